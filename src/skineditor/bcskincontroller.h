// The object through which every edit of a skin's content passes: each slot turns one
// editing request into undo commands on the skin's undo stack, grouped into one undo
// step by a macro where needed. The export builds one without a window to recolour its
// own copy of a skin.
#pragma once

#include "skineditor/skinmodel2.h"
#include "skineditor/skinproperties.h"

#include <QObject>
#include <QPointer>
#include <QUndoStack>

class BcSkinController : public QObject
{
    Q_OBJECT

public:
    explicit BcSkinController(const SkinModel2SPtr &model, QObject *parent = nullptr);
    ~BcSkinController() override;

    QUndoStack *undoStack() const { return m_undoStack; }
    SkinModel2SPtr model() const { return m_model.lock(); }

signals:
    void signalDeselect();
    void signalSelectionChanged();
    void signalUpdateEditor();

public slots:
    // Gives se (every selected element when null) the value of one property taken from
    // modifiedElement.
    void slotModifyElement(SkinElementSPtr se, SkinElementSPtr modifiedElement,
                           SkinProperties::PropertiesElements modifiedProperty);
    void slotModifyLogicBlockOfElement(SkinElementSPtr el, SkinElementLogicBlockSPtr modLB);
    void slotBeginUndoMacro(const QString &text);
    void slotEndUndoMacro();

private:
    QPointer<QUndoStack> m_undoStack;
    SkinModel2WPtr m_model;
};
