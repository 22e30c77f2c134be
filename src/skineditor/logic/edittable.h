// The common base of the tables that show the logic of one skin element (its actions or
// its modifiers): a context menu that only raises signals, the hover highlight of the
// element a row points at, undo-macro signals, and the name lists the action editor
// offers. The table never changes the skin: every edit leaves as a signal.
#pragma once

#include "common/bcedittable.h"
#include "skin/skintypes.h"

#include <QStringList>

#include <memory>
#include <optional>

class QMenu;
class QMimeData;
class SkinModel2;

class EditTable : public BcEditTable
{
    Q_OBJECT

public:
    EditTable(const std::shared_ptr<SkinModel2> &model, QWidget *host);
    ~EditTable() override;

    // The menu for a right click on the row (the row count: the add line); null when it
    // would hold no entry. The caller owns and runs it.
    QMenu *createContextMenu(int row);

    SkinElementSPtr element() const { return m_element; }
    QWidget *host() const { return m_host; }

    // The names the action editor offers.
    struct TargetIds
    {
        QStringList elementIds;
        QStringList soundIds;
        QStringList mediaIds;
        QStringList videoServiceIds;
        QStringList valueTargetIds;
        QStringList variableNames;
    };
    // Gathered from the skin when first asked for after a slotUpdateEditTable: a skin of
    // thousands of elements is not walked and sorted on every update of the tables (each
    // change of the selection) for an editor seldom opened.
    const TargetIds &targetIds() const;

signals:
    void signalCutCopy(bool cut);
    void signalPaste();
    void signalDeleteActionsModifiers(bool modifiers);
    void signalBeginUndoMacro(const QString &text);
    void signalEndUndoMacro();

public slots:
    void slotUpdateEditTable();
    void showContextMenu(const QPoint &pos) override;

protected:
    // Marks the element that the cell of a data row points at; the highlight was cleared
    // just before.
    virtual void highlightRowTarget(int row, int column) = 0;

    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

    std::shared_ptr<SkinModel2> model() const { return m_model.lock(); }

    SkinElementSPtr m_element;

private:
    std::weak_ptr<SkinModel2> m_model;
    QWidget *m_host;
    mutable std::optional<TargetIds> m_targetIds;
};
