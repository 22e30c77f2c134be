// The "Keyboard Shortcuts" page of the preferences: the registry's categories and their
// entries, an editor in the shortcut cell on double click, a context menu to remove or
// restore one shortcut, and the exchange of the user's overrides as an INI file. Every
// accepted change goes into the registry at once.
#pragma once

#include <QPointer>
#include <QWidget>

class BcGlobalShortcuts;
class QKeySequenceEdit;
class QMenu;
class QTableWidget;
class QTableWidgetItem;
class ShortcutSingleKeyEdit;

class ShortcutsSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutsSettingsWidget(BcGlobalShortcuts *shortcuts, QWidget *parent = nullptr);

    // The context menu of the row at pos (viewport coordinates of the shortcut table);
    // null where there is no row. The caller deletes it.
    QMenu *createContextMenu(const QPoint &pos);

    QTableWidget *categoryTable() const { return m_categoryTable; }
    QTableWidget *shortcutTable() const { return m_shortcutTable; }

    // The exchange file's single key.
    static constexpr const char *exchangeKey = "shortcuts";

private slots:
    void updateShortcutsTable();
    void resetShortcuts();
    void saveShortcuts();
    void loadShortcuts();
    void resetShortcut(const QString &id);
    void showShortcutsContextMenu(const QPoint &pos);
    void removeKeySequence(QTableWidgetItem *tableItem, const QString &id);
    void editShortcut(int row, int column);
    void shortcutEdited();
    void currentShortcutCellChanged(int row, int column, int prevRow, int prevCol);

private:
    void warnTaken(const QString &text, const QString &category, const QString &description);
    // The exchange files' dialogs start in the folder last used for them, else the home folder.
    QString exchangeFileStart() const;
    void rememberExchangeFolder(const QString &file);

    BcGlobalShortcuts *m_shortcuts = nullptr;
    QTableWidget *m_categoryTable = nullptr;
    QTableWidget *m_shortcutTable = nullptr;
    QPointer<ShortcutSingleKeyEdit> m_singleKeyEditor;
    QPointer<QKeySequenceEdit> m_sequenceEditor;
};
