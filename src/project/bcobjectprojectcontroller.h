// The one entry point through which a project window changes its object project: every
// slot builds one undo command and pushes it on the window's undo stack.
#pragma once

#include "project/bcobjectelementpolyhotspot.h"
#include "project/bcobjectimage.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectrecords.h"

#include "config/skinvariabletype.h"

#include <QDomNode>
#include <QObject>
#include <QPointer>
#include <QUndoStack>

// Keeps one shared project beside the undo stack that records the edits to it, and offers those
// edits as slots that widgets can connect to. Many slots take a whole changed object with an enum
// naming the property that differs, and a text for the undo step. Saving, recent files and
// inserting an image file are plain methods outside the slots. Cells, elements and outputs passed
// in must come from the project as it stands now, because a load rebuilds them.
class QWidget;
class TscConfigObjectOutputItem;

class BcObjectProjectController : public QObject
{
    Q_OBJECT
public:
    explicit BcObjectProjectController(QObject *parent = nullptr);
    ~BcObjectProjectController() override;

    // Hold this pointer rather than the project's config: BcObjectProject::load refills the same
    // object but deletes its config and builds another.
    BcObjectProjectSPtr project() const { return m_project; }
    QUndoStack *undoStack() const { return m_undoStack; }
    bool isClean() const;
    bool isUntouched() const;
    // BcObjectProject::save and saveAs return 0 for success and -1 for failure, so their result
    // must be compared with 0, not converted to this bool.
    bool save();
    bool saveAs();
    // An empty name must not be passed on to BcObjectProject::saveAs: there it does not cancel,
    // but skips the renaming and writes under the present name.
    QString askSaveFileName(const QString &caption);
    void addRecentFile(const QString &fileName);
    void insertImageFile(const QString &fileName, int index, bool columnOverflow);

    static constexpr int maxRecentFiles = 10;

signals:
    void signalOpenProperties();
    void signalRecentFilesChanged();

public slots:
    // Commands recorded before a load would act on elements that have left the project, so the
    // stack must not carry them across one.
    void clearUndoStack();
    void cleanUndoStack();
    // A QUndoStack can neither undo nor redo while a macro is open, so each begin needs its end,
    // on early returns too.
    void slotBeginUndoMacro(const QString &text);
    void slotEndUndoMacro();
    void slotModifyProjectSettings(BcProjectSettings *modifiedSettings);
    void slotModifyObjectInput(const QString &text, BcObjectInput *editedInput, InputProperty modifiedProp);
    void slotReplaceInputImage(BcObjectImageSPtr img, const QString &filename);
    void slotInsertInputImage(BcObjectImageSPtr img, int index, bool columnOverflow);
    void slotRemoveInputImage(BcObjectImageSPtr img);
    void slotSwapInputImages(const QString &text, BcObjectImageSPtr img1, BcObjectImageSPtr img2);
    void slotMoveInputImages(const QString &text, BcObjectImages images, int index);
    void slotModifyStatesTitles(const QStringList &modifiedStatesTitles);
    void slotCreateObjectElement(const QString &text, BcObjectElementSPtr objectEl, bool openProperties);
    // With two overloads, a connect by member pointer needs qOverload to pick one.
    void slotCreateObjectElement(const QString &text, BcObjectElementSPtr objectEl);
    void slotModifyObjectElement(const QString &text, BcObjectElementSPtr objectElOld, BcObjectElementSPtr objectElNew,
                                 int objectElProp);
    void slotDeleteObjectElement(const QString &text, BcObjectElementSPtr objectEl);
    void slotPastePolygons();
    void slotCopyPolyHsItemToImage(BcObjectElementPolyHotspotSPtr polyHs,
                                   BcObjectElementPolyHotspot::PolyHotspotItem *hsItem, int column, int row,
                                   int state);
    void copyPolyHsItemToOneImage(BcObjectElementPolyHotspotSPtr &polyHs,
                                  BcObjectElementPolyHotspot::PolyHotspotItem *hsItem, int column, int row, int state);
    void slotModifyUserdata(BcUserdata *editedUserdata, const QString &text);
    void slotModifyViewingParameters(BcViewingParameters *editedViewingParameters, ViewingParametersProperty vpProp,
                                     const QString &text);
    void slotModifyCropObject(const QString &text, BcObjectCrop *modifiedCrop, CropProperty modifiedProp);
    void slotModifyCrop(const QString &text, int x, int y, int width, int height, CropProperty modifiedProp);
    void slotModifyLevels(const QString &text, BcObjectLevels *modifiedLevels, LevelsProperty modifiedProp);
    void slotModifySharpen(const QString &text, BcObjectSharpen *modifiedSharpen, SharpenProperty modifiedProp);
    void slotModifyMasks(const QString &text, BcObjectMasks *modifiedMasks, MasksProperty modifiedProp);
    void slotEnableTransformations(const QString &text, bool enabled);
    // QUndoStack merges neighbouring commands only if their id() is equal and not -1, and outside
    // a macro never across the clean index.
    void slotModifyIndividualTransform(const QString &text, int offsetX, int offsetY, int column, int row, int state,
                                       bool mergable);
    // Takes a row and a state but no column. The nine integers convert silently, so a swapped pair
    // still compiles.
    void slotModifyDewobbleTransform(const QString &text, int anchorImage, int majorOffX, int majorOffY, int minorOffX,
                                     int minorOffY, int rowOffX, int rowOffY, int row, int state, bool mergable);
    void slotModify3dTransform(const QString &text, double translationX, double translationY, double translationZ,
                               double rotationX, double rotationY, double rotationZ, double scale,
                               Transform3DProperty prop);
    void slotAddGuide(const QString &text, BcGuide *guide);
    void slotModifyGuide(const QString &text, BcGuide *modifiedGuide);
    void slotDeleteGuide(const QString &text, BcGuide *guide);
    void slotModifyGlobalGuides(const QString &text, Qt::Orientation orientation, const QString &guidesString);
    void slotCreateOutput(TscConfigObjectOutputItem *outputConfig, const QDomNode &node, const QString &text);
    void slotDeleteOutput(TscConfigObjectOutputItem *outputConfig, const QString &text);
    void slotModifyOutput(TscConfigObjectOutputItem *outputConfig, TscConfigObjectOutputItem *modifiedOutputConfig,
                          int editedProperty, const QString &text);
    void slotCustomPropertiesAddProp(const QString &varName, SkinVariableType varType, const QString &description,
                                     SkinVariablePropertyType propType, const QString &defaultValue);
    void slotCustomPropertiesModifyProp(const QString &varName, const QString &newDescription,
                                        const QString &newDefaultValue, bool description);
    void slotCustomPropertiesDeleteProp(const QString &varName);
    void slotCustomPropertiesModifyUserdataCustomProp(const QString &varName, const QString &value);
    void slotSetBcloudId(const QString &newBcloudId, const QString &newAccountId);
    void slotAddUndoDummy(const QString &text);

private:
    // QUndoStack::push runs redo() at once and may delete a command it merges, so the change must
    // not be applied beforehand nor the pointer used afterwards.
    void push(QUndoCommand *command, const QString &text);
    QWidget *mainWindow() const;

    // Released before QObject's destructor deletes children: commands on a stack parented here
    // outlive this reference.
    BcObjectProjectSPtr m_project;
    // Becomes null when the stack is destroyed elsewhere, and undoStack() then returns null.
    QPointer<QUndoStack> m_undoStack;
};
