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

class BcSkinEditorWindow;

class BcSkinController : public QObject
{
    Q_OBJECT

public:
    // The parent is the controller's window when it implements BcSkinEditorWindow.
    explicit BcSkinController(const SkinModel2SPtr &model, QObject *parent = nullptr);
    ~BcSkinController() override;

    QUndoStack *undoStack() const { return m_undoStack; }
    SkinModel2SPtr model() const { return m_model.lock(); }
    // The window the controller works for; null without one.
    BcSkinEditorWindow *window() const { return m_window; }

signals:
    void signalDeselect();
    void signalSelectionChanged();
    // A canvas setting changed: the canvas redraws its frame.
    void signalUpdateEditor();

public slots:
    // Gives every selected element (the entered container while nothing is selected) the
    // value of one property taken from modifiedElement.
    void slotModifySelectedElements(SkinElementSPtr modifiedElement,
                                    SkinProperties::PropertiesElements modifiedProperty);
    // Gives se (every selected element when null) the value of one property taken from
    // modifiedElement.
    void slotModifyElement(SkinElementSPtr se, SkinElementSPtr modifiedElement,
                           SkinProperties::PropertiesElements modifiedProperty);
    void slotModifySkinSettings(int value, SkinProperties::CanvasProperties prop);
    void slotModifySkinSettings(const QString &value, SkinProperties::CanvasProperties prop);
    void slotModifyLogicBlockOfElement(SkinElementSPtr el, SkinElementLogicBlockSPtr modLB);
    void slotBeginUndoMacro(const QString &text);
    void slotEndUndoMacro();

private:
    // Builds a command over the live model with make and pushes it (make may decline with
    // null); false when the model or the stack is gone.
    template<class Make>
    bool pushCommand(Make &&make);

    BcSkinEditorWindow *m_window = nullptr;
    QPointer<QUndoStack> m_undoStack;
    SkinModel2WPtr m_model;

public slots:
    // Puts modifiedAction in place of the element's action at originalActionIndex.
    void slotModifyAction(SkinElementSPtr element, SkinElementActionSPtr modifiedAction, int originalActionIndex);
    // Puts modVar in var's place in the skin's variable list; from then on it is the variable.
    void slotModifyVariable(SkinVariableSPtr var, SkinVariableSPtr modVar);
    void slotModifyVariableLogicBlock(SkinVariableSPtr var, SkinElementLogicBlockSPtr lb);
};
