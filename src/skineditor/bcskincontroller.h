// The object through which every edit of a skin's content passes: each slot turns one
// editing request into undo commands on the skin's undo stack, grouped into one undo
// step by a macro where needed. The export builds one without a window to recolour its
// own copy of a skin.
#pragma once

#include "skineditor/skinmodel2.h"
#include "skineditor/skinproperties.h"

#include "skin/skinexternalfile.h"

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
    // Shifts every selected element that has no selected ancestor, in canvas pixels.
    void slotMoveSelectedElements(int dx, int dy);
    // A drag of a left or top edge comes as a move together with the resize.
    void slotResizeSelectedElements(int dx, int dy, int dw, int dh);
    // Deletes the top-most selected elements (their selected descendants go with them).
    void slotDeleteSelectedElements();
    // A drop in the element tree: the selected elements go under newParentElement (they
    // keep their place on the canvas; with Alt held they land at its x and y 0), at
    // newIndex among its children when that is not -1.
    void slotRearrangeSelectedElements(SkinElementSPtr newParentElement, int newIndex);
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
    void slotCreateAction(SkinElementSPtr element, SkinElementActionSPtr action);
    // modifiedAction replaces the action at originalActionIndex.
    void slotModifyAction(SkinElementSPtr element, SkinElementActionSPtr modifiedAction, int originalActionIndex);
    // newIndex is a drop position: the place before which the action goes.
    void slotRearrangeAction(SkinElementSPtr element, SkinElementActionSPtr action, int newIndex);
    void slotDeleteAction(SkinElementSPtr element, SkinElementActionSPtr action);
    void slotCreateModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier);
    void slotModifyModifier(SkinElementSPtr element, SkinElementModifierSPtr modifiedModifier,
                            SkinElementModifierSPtr originalModifier);
    void slotRearrangeModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier, int newIndex);
    void slotDeleteModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier);
    // Every action (or modifier) of every selected element, as one step.
    void slotDeleteActionsModifiers(bool modifiers);
    // Gives every selected element the one block lb.
    void slotCreateLogicBlock(SkinElementLogicBlockSPtr lb);
    void slotCreateLogicBlockForElement(SkinElementSPtr element, SkinElementLogicBlockSPtr lb);
    void slotModifyLogicBlock(SkinElementLogicBlockSPtr lb);
    void slotModifyLogicBlockOfElement(SkinElementSPtr el, SkinElementLogicBlockSPtr modLB);
    // Takes the block of lb's logic property from every selected element that has one.
    void slotRemoveLogicBlock(SkinElementLogicBlockSPtr lb);
    void slotCreateVariable(SkinVariableSPtr var);
    // modVar, an edited copy of var, takes its place.
    void slotModifyVariable(SkinVariableSPtr var, SkinVariableSPtr modVar);
    void slotDeleteVariable(SkinVariableSPtr var);
    void slotDeleteAllVariables();
    // newIndex is the place the moved variable ends at.
    void slotRearrangeVariable(int oldIndex, int newIndex);
    void slotCreateVariableLogicBlock(SkinVariableSPtr var, SkinElementLogicBlockSPtr lb);
    void slotModifyVariableLogicBlock(SkinVariableSPtr var, SkinElementLogicBlockSPtr lb);
    void slotRemoveVariableLogicBlock(SkinVariableSPtr var);
    // The file lists are the skin's or a code element's.
    void slotAddExternalFile(SkinExternalFileSPtr extFile, QList<SkinExternalFileSPtr> *externalFiles);
    void slotRemoveExternalFile(SkinExternalFileSPtr extFile, QList<SkinExternalFileSPtr> *externalFiles);
    void slotModifyExternalFile(int index, SkinExternalFileSPtr modifiedExtFile,
                                QList<SkinExternalFileSPtr> *externalFiles);
    void slotRearrangeExternalFile(int oldIndex, int newIndex, QList<SkinExternalFileSPtr> *externalFiles);
    void slotAddLocalFile(SkinLocalFileSPtr localFile, QList<SkinLocalFileSPtr> *localFiles);
    void slotModifyLocalFile(int index, SkinLocalFileSPtr modifiedLocalFile, QList<SkinLocalFileSPtr> *localFiles);
    void slotRemoveLocalFile(SkinLocalFileSPtr localFile, QList<SkinLocalFileSPtr> *localFiles);
    // Asks for sound files and adds each one.
    void slotAddSound();
    // Adds the sound file as a sound named after the file; a missing file adds nothing,
    // one that cannot be read is reported.
    void slotAddOneSound(const QString &filename);
    void slotAddMultipleSounds(const QStringList &sounds);
    void slotModifySound(SkinSoundSPtr sound, SkinSoundSPtr modifySound,
                         SkinProperties::PropertiesElements modifyProperty);
    void slotDeleteSound(SkinSoundSPtr sound);
    void slotBeginUndoMacro(const QString &text);
    void slotEndUndoMacro();
    // Attaches a built element (an inserted component) under parent as one undo step.
    void slotPasteElement(SkinElementSPtr element, SkinElementSPtr parent, const QString &text);

private:
    // Builds a command over the live model with make and pushes it (make may decline with
    // null); false when the model or the stack is gone.
    template<class Make>
    bool pushCommand(Make &&make);
    // Opens a macro with text, runs push with the live model and closes the macro; false,
    // with no macro, when the model or the stack is gone.
    template<class Push>
    bool inMacro(const QString &text, Push &&push);
    // Lets the first and last command of the macro just ended open and close the model's
    // batch whenever the stack undoes or redoes it.
    void markMacroEdges();
    // The keyboard modifiers held, read from the window when there is one.
    Qt::KeyboardModifiers keyboardModifiers() const;

    BcSkinEditorWindow *m_window = nullptr;
    QPointer<QUndoStack> m_undoStack;
    SkinModel2WPtr m_model;
    // Macros open on the stack through this controller.
    int m_macroDepth = 0;
};
