#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>

class QMenu;
class QPushButton;

// A line edit for a path, with an "Open..." button, drops of files the filter accepts
// and the base-folder rule of the file label edit. Its value is its text. Its dialogs
// report completion through QLineEdit's editingFinished().
class BcFileLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    BcFileLineEdit();
    ~BcFileLineEdit() override;

    // Sets the text from a path, relative to the base folder by the keep rule.
    void setPath(const QString &path);

    // The menu this edit offers now; the caller deletes it.
    QMenu *createContextMenu();

    QString baseFolder;
    QString dialogCaption;
    QString fileFilter;
    // Created parentless; the owner lays it out (or leaves it, and this edit deletes it).
    QPushButton *openButton = nullptr;
    bool directoryMode = false;
    bool openExisting = true;

signals:
    void fileDropped();

public slots:
    void openFileDialog();

protected slots:
    void updateToolTip();
    void openInFinder();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The text with "/" separators, absolute against the base folder when relative.
    QString absoluteText() const;

    QPointer<QPushButton> m_openButton;
};
