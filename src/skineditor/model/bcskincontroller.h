// The object through which every edit of a skin's content passes: each slot turns one
// editing request into undo commands on the skin's undo stack, grouped into one undo
// step by a macro where needed. It asks its window (BcSkinEditorWindow) for whatever the
// user must answer; without a window it opens no dialog. The slots stay the one entry
// point; the work is done by one part per kind of edit (see bcskincontrollerpart.h), all
// going through one edit context that holds the model, the undo stack and the window.
#pragma once

#include "skineditor/model/skinmodel2.h"
#include "skineditor/model/skinpropertyids.h"

#include "skin/bcskinimage.h"
#include "skin/skinexternalfile.h"
#include "skineditor/model/skineditortools.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QUndoStack>

#include <memory>

class BcSkinArrangement;
class BcSkinBehaviourEdits;
class BcSkinCopyPaste;
class BcSkinEditContext;
class BcSkinEditorWindow;
class BcSkinElementCreation;
class BcSkinResourceEdits;
class BcSkinSelectionEdits;

class BcSkinController : public QObject
{
    Q_OBJECT

public:
    // The edge or centre line that elements are aligned or distributed by.
    enum AlignDistributePosition { Left = 0, HorCenter = 1, Right = 2, Top = 3, VertCenter = 4, Bottom = 5 };
    Q_ENUM(AlignDistributePosition)

    // The parent is the controller's window when it implements BcSkinEditorWindow.
    explicit BcSkinController(const SkinModel2SPtr &model, QObject *parent = nullptr);
    ~BcSkinController() override;

    QUndoStack *undoStack() const;
    SkinModel2SPtr model() const;
    // The window the controller works for; null without one.
    BcSkinEditorWindow *window() const;

    // The names of the skin variables that the selected elements and their descendants
    // use (actions, filters, logic, code headers), and those that these variables' own
    // logic uses, in the order found.
    QStringList collectUsedVariables() const;

    // The element's edge or centre line in whole canvas pixels (truncated toward zero).
    static int alignCoordinate(const SkinElementSPtr &element, AlignDistributePosition pos);

signals:
    void signalDeselect();
    void signalSelectionChanged();
    // A canvas setting changed: the canvas redraws its frame.
    void signalUpdateEditor();

public slots:
    // A rectangle drawn (or a click) with a canvas tool, in canvas pixels: one element; the
    // image, button, SVG and Lottie tools ask for files, one element each; the container,
    // scroll area, timer and cloner tools take the selected elements in.
    void slotCreateElement(SkinEditorTools::ElementTool tool, int x, int y, int w, int h,
                           SkinElementSPtr parentElement = SkinElementSPtr());
    // Reads a Lottie file and its "w" and "h", which are left as they are when the file
    // lacks them; false when the file cannot be read (or is no regular file or too large).
    bool getLottieData(const QString &path, QByteArray &bytes, int &w, int &h);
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
                                    SkinPropertyIds::PropertiesElements modifiedProperty);
    // Gives se (every selected element when null) the value of one property taken from
    // modifiedElement.
    void slotModifyElement(SkinElementSPtr se, SkinElementSPtr modifiedElement,
                           SkinPropertyIds::PropertiesElements modifiedProperty);
    void slotConvertSelectedToButton();
    void slotConvertSelectedSVGToButton();
    // The picture's own size (or half of it) for each selected image and SVG element.
    void slotResetImageSize(bool halfSize);
    // Gives the other selected elements the current element's width and/or height (both
    // when neither is asked for).
    void slotMatchSizes(bool hor, bool vert);
    // Centres the selection as a group on the canvas.
    void slotCenterElements(bool hor, bool vert);
    // Lines the selected elements up with the current element.
    void slotAlignElements(AlignDistributePosition pos);
    // Spaces the selected elements evenly between the outermost two.
    void slotDistributeElements(AlignDistributePosition pos);
    // Drops of assets at canvas position (x, y). In the canvas's mouse-over and selected
    // views a picture dropped on a button (an SVG on an SVG element) replaces that state's
    // picture instead.
    void slotAddDragDropImage(SkinElementSPtr parent, BcSkinImage img, int x, int y, QString sourceFilename);
    void slotAddDragDropImage(SkinElementSPtr parent, QImage img, int x, int y, QString sourceFilename = QString());
    void slotAddDragDropImage(SkinElementSPtr parent, QString sourceFilename, int x, int y);
    void slotAddDragDropVideo(SkinElementSPtr parent, QString filename, QSize videoSize, int x, int y);
    void slotAddDragDropSvgSwf(SkinElementSPtr parent, QByteArray svgData, int x, int y, bool isSvg,
                               QString sourceFilename = QString());
    void slotAddDragDropImageIcon(SkinElementSPtr parent, QString normalFilename, QString overFilename,
                                  QString activeFilename, int x, int y);
    void slotAddDragDropSvgIcon(SkinElementSPtr parent, QString normalFilename, QString overFilename,
                                QString activeFilename, int x, int y);
    void slotAddDragDropLottie(SkinElementSPtr parent, QString lottieFilename, int x, int y);
    // Gives a hotspot template a custom image element, shown while the hotspot has content.
    void slotAddHotspotCustomImageElement(SkinElementSPtr parent);
    void slotModifySkinSettings(int value, SkinPropertyIds::CanvasProperties prop);
    void slotModifySkinSettings(const QString &value, SkinPropertyIds::CanvasProperties prop);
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
                         SkinPropertyIds::PropertiesElements modifyProperty);
    void slotDeleteSound(SkinSoundSPtr sound);
    // Puts the actions, modifiers or variables selected in the panel, else the selected
    // elements with the variables they use, on the clipboard as XML; cut deletes them.
    void slotCutCopy(bool cut);
    // Inserts what the clipboard holds: a picture as an image, skin XML as actions,
    // modifiers, variables, elements or an action filter, other text as a text element.
    // Elements go under the current element with keepSelection, else the skin's root.
    void slotPaste(bool keepSelection);
    void slotPaste();
    void slotBeginUndoMacro(const QString &text);
    void slotEndUndoMacro();
    // The text of a step that edits the selection: the element's id when only one is
    // selected.
    static QString modifySelectionText(const QList<SkinElementSPtr> &selection);
    // Attaches a built element (an inserted component) under parent as one undo step.
    void slotPasteElement(SkinElementSPtr element, SkinElementSPtr parent, const QString &text);

private:
    // The model, the undo stack and the window every edit goes through.
    std::unique_ptr<BcSkinEditContext> m_context;
    // The parts that do the work of the slots above, one per kind of edit.
    std::unique_ptr<BcSkinSelectionEdits> m_selection;
    std::unique_ptr<BcSkinArrangement> m_arrangement;
    std::unique_ptr<BcSkinBehaviourEdits> m_behaviour;
    std::unique_ptr<BcSkinResourceEdits> m_resources;
    std::unique_ptr<BcSkinElementCreation> m_creation;
    std::unique_ptr<BcSkinCopyPaste> m_copypaste;
};
