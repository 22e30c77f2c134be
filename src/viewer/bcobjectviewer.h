// The central widget of a project window and the editing view of its object project:
// the image view framed by rulers, the tool column on the left, the selector bar that
// picks column, row and view state, the warning bar and the bottom bar with display
// mode, ruler and hint toggles and the zoom box. The viewer never changes the project:
// every edit leaves it as one of its signals, which the window connects to the project
// controller, and the project's change signals come back to its update slots.
#pragma once

#include "common/bcprogress.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectrecords.h"
#include "viewer/bcviewertypes.h"

#include <QButtonGroup>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class AddGuideWidget;
class DlgCameraLiveView;
class BcObjectImageViewer;
class BcSwitchWidget;
class QAbstractButton;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class RulerWidget;

class BcObjectViewer : public QWidget
{
    Q_OBJECT
public:
    // The viewer has no parent until the window makes it its centre; the window opens
    // its docks on signalOpenProperties and signalOpenHotspotList.
    explicit BcObjectViewer(const BcObjectProjectSPtr &project);
    ~BcObjectViewer() override;

    void setProgress(BcProgressSPtr progress) { m_progress = progress; }

    BcObjectImageViewer *imageView() const { return m_imageView; }
    RulerWidget *horizontalRuler() const { return m_horizontalRuler; }
    RulerWidget *verticalRuler() const { return m_verticalRuler; }
    QComboBox *zoomBox() const { return m_zoomBox; }
    QSpinBox *columnSelector() const { return m_selectors[0]; }
    QSpinBox *rowSelector() const { return m_selectors[1]; }
    QSpinBox *stateSelector() const { return m_selectors[2]; }
    QSpinBox *animationSelector() const { return m_selectors[3]; }
    QWidget *selectorBar() const { return m_selectorBar; }
    QWidget *warningBar() const { return m_warningBar; }
    QWidget *bottomBar() const { return m_bottomBar; }
    BcSwitchWidget *enableSwitch(int index) const { return m_enableSwitches[index]; }
    QToolButton *processingToolButton(int index) const { return m_toolButtons[index]; }
    QToolButton *hotspotToolButton(int index) const { return m_hotspotButtons[index]; }
    QPushButton *showHideButton(int index) const { return m_showHideButtons[index]; }
    QToolButton *rulerToggle() const { return m_rulerToggle; }
    QToolButton *hintToggle() const { return m_hintToggle; }
    QAction *hintRowsAction() const { return m_hintRowsAction; }
    QAction *hintColumnsAction() const { return m_hintColumnsAction; }
    QAction *normalAction() const { return m_normalAction; }
    QAction *highlightsAction() const { return m_highlightsAction; }
    BcImageSPtr displayedImage() const { return m_displayedImage; }
    BcImageSPtr helperImage() const { return m_helperImage; }
    bool fitOnNextImage() const { return m_fitOnNextImage; }
    // Whether the zoom is the fit of the picture to the view, which it follows as the
    // view's size settles or changes, until the user picks a zoom of their own.
    bool followsViewSize() const { return m_fitted; }
    ObjectViewerTool currentTool() const { return m_currentTool; }
    QAbstractButton *toolButton(ObjectViewerTool tool) const;
    bool cropWarningShown() const { return m_cropWarningShown; }
    bool dewobbleWarningShown() const { return m_dewobbleWarningShown; }
    QLabel *cropWarningLabel() const { return m_cropWarning; }
    QSlider *helperAlphaSlider() const { return m_helperAlphaSlider; }

    // The largest part of rect that every image of the grid still covers after its own
    // offset; null when the project is gone.
    QRect clampedCropRect(QRect rect) const;

    // The window's undo, redo and default-view actions that the context menu offers;
    // any may be null.
    void setWindowActions(QAction *undo, QAction *redo, QAction *goDefaultView, QAction *setDefaultView);
    // The context menu as showContextMenu runs it; each entry carries its own handler.
    std::unique_ptr<QMenu> createContextMenu();
    void checkCropWarning();
    void checkDewobbleWarning(int row, int state);

public slots:
    void projectChanged();
    void projectInputModified();
    void updateEnableSwitches();
    void updateCurrentView();
    void updateViewer(bool reload);
    void updateViewer();
    void updateMaskPolys();
    void updateCrop();
    void updateTransformations();
    void undoRedo();
    void zoomIn();
    void zoomOut();
    void zoomFit();
    void zoom100();
    void zoomChanged();
    void showWarnings(bool cropWarning, bool dewobbleWarning);
    void toggleRulers();
    void toggleViewerSettings(bool toggle);
    void changeColumn(int inc);
    void changeRow(int inc);
    void changeState(int inc);
    void setCurrentView(int column, int row, int state);
    void setEyedropperMode(bool eyedropperOn);
    void setImage(BcImageSPtr image);
    void hotspotsVisibility();
    void currentViewChanged();
    void displayModeChanged();
    void showRulers(bool show);
    void showHotspotHints(bool show);
    void configHotspotHints();
    void setHotspotHintsCheckboxes();
    void focusDewobbleAnchorImage();
    void slotTimer();
    void slotDontShowContextMenu();
    void showContextMenu(const QPoint &pos);
    void slotCopyPolygons();
    void slotPastePolygons();
    void updateGuides();
    void addGuide();
    void guideAdded(BcGuide *guide);
    void slotObjectClicked();
    void setCurrentTool(ObjectViewerTool tool);
    void toolSelected(QAbstractButton *toolButton, bool selected);
    void activeObjectElementChanged(BcObjectElementSPtr objectEl);
    void enableTools();
    void autoCrop();
    void setHelperImages();
    void toggleIndividualTransformMode(bool on);
    void toggleDewobbleMajorMode(bool on);
    void toggleDewobbleMinorMode(bool on);
    void toggleRowOffsetMode(bool on);
    // The capture buttons drive the first camera of the project's capture sequence.
    void takeShot();
    void showLiveView();
    void updateControlButtons();

signals:
    void viewerToolChanged(ObjectViewerTool tool);
    void signalColorSampled(QColor originalColor, QColor processedColor);
    void signalCreateObjectElement(QString text, BcObjectElementSPtr objectEl, bool openProperties);
    void signalModifyObjectElement(QString text, BcObjectElementSPtr objectElOld, BcObjectElementSPtr objectElNew,
                                   ObjectElementProperty objectElProp);
    void signalDeleteObjectElement(QString text, BcObjectElementSPtr objectEl);
    void signalModifyGlobalGuides(QString text, Qt::Orientation orientation, QString guidesString);
    void signalAddGuide(QString text, BcGuide *guide);
    void signalModifyGuide(QString text, BcGuide *modifiedGuide);
    void signalDeleteGuide(QString text, BcGuide *guide);
    void signalModifyCrop(QString text, int x, int y, int width, int height, CropProperty modifiedProp);
    void signalModifyCropObject(QString text, BcObjectCrop *modifiedCrop, CropProperty modifiedProp);
    void signalModifyLevels(QString text, BcObjectLevels *modifiedLevels, LevelsProperty modifiedProp);
    void signalModifySharpen(QString text, BcObjectSharpen *modifiedSharpen, SharpenProperty modifiedProp);
    void signalModifyMasks(QString text, BcObjectMasks *modifiedMasks, MasksProperty modifiedProp);
    void signalEnableTransformations(QString text, bool enabled);
    void signalTurnOffTransformModes();
    // The window opens its Properties or hotspot list dock on these.
    void signalOpenProperties();
    void signalOpenHotspotList();
    void signalModifyIndividualTransform(QString text, int x, int y, int column, int row, int state, bool mergable);
    void signalModifyDewobbleTransform(QString text, int anchorImage, int majorX, int majorY, int minorX, int minorY,
                                       int rowX, int rowY, int row, int state, bool mergable);
    void signalFocusDewobbleAnchorImage();
    void signalBeginUndoMacro(QString text);
    void signalEndUndoMacro();
    void addCaptureLogMsg(QString msg, bool error);
    void signalPastePolygons();
    void signalCopyPolyHsItemToImage(BcObjectElementPolyHotspotSPtr polyHs,
                                     BcObjectElementPolyHotspot::PolyHotspotItem *item, int column, int row,
                                     int state);

private slots:
    void emitSignalModifyCrop(int x, int y, int width, int height, CropProperty modifiedProp);
    void emitSignalCreateObjectElement(QString text, BcObjectElementSPtr objectEl);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addProcessingToolRow(QVBoxLayout *panel, int index, const QString &toolTip, const QString &icon);
    void addHotspotToolRow(QVBoxLayout *column, int index, const QString &toolTip, const QString &icon, bool shown);
    QToolButton *makeToolButton(const QString &toolTip, const QString &icon, const QString &styleSheet);
    QString showHideIcon(bool shown) const;
    void connectImageView();
    void reloadImage();
    void loadDisplayedImage(int column, int row, int state);
    // Column, row and view state of the selectors; a hidden selector counts as 0.
    void selectedCell(int &column, int &row, int &state) const;
    // Marks the work a change of the selected cell's image needs at the next tick: the
    // plain image, the helper images of a transformation sub-mode, or both.
    void markCellImagesPending();
    // Whether the selected cell now holds another image than the one last shown for it.
    bool cellImageReplaced() const;
    // Switches every transformation sub-mode off but the one given (-1: all).
    void clearTransformModes(int keep);
    // The crop rectangle for no particular image: the stored one while cropping is on,
    // else the whole image (invalid while no image size is known).
    QRect projectCropRect(const BcObjectProject &project) const;
    // One of the three axis sub-modes (DewobbleType 1 to 3) on or off.
    void toggleAxisMode(int axis, bool on);
    // The copy entries of a polygon hotspot along one axis of the grid (0 column, 1 row,
    // 2 view state).
    void addCopySubmenu(QMenu *menu, const BcObjectElementPolyHotspotSPtr &hotspot, int axis);

    BcProgressSPtr m_progress;
    std::weak_ptr<BcObjectProject> m_project;
    QWidget *m_selectorBar = nullptr;
    QWidget *m_warningBar = nullptr;
    QWidget *m_bottomBar = nullptr;
    QWidget *m_toolPanel = nullptr;
    QToolButton *m_toolButtons[5] = {};
    BcSwitchWidget *m_enableSwitches[5] = {};
    QToolButton *m_hotspotButtons[2] = {};
    QPushButton *m_showHideButtons[2] = {};
    QButtonGroup m_toolGroup;
    QLabel *m_selectorLabels[4] = {};
    QSpinBox *m_selectors[4] = {};
    QLabel *m_helperAlphaLabel = nullptr;
    QSlider *m_helperAlphaSlider = nullptr;
    QToolButton *m_takeShotButton = nullptr;
    QToolButton *m_liveViewButton = nullptr;
    // Shows the frames of the camera the live-view button drives; closes itself.
    QPointer<DlgCameraLiveView> m_liveViewWindow;
    QComboBox *m_zoomBox = nullptr;
    QToolButton *m_displayModeButton = nullptr;
    QToolButton *m_rulerToggle = nullptr;
    QToolButton *m_hintToggle = nullptr;
    QAction *m_hintRowsAction = nullptr;
    QAction *m_hintColumnsAction = nullptr;
    QAction *m_normalAction = nullptr;
    QAction *m_highlightsAction = nullptr;
    BcObjectImageViewer *m_imageView = nullptr;
    RulerWidget *m_horizontalRuler = nullptr;
    RulerWidget *m_verticalRuler = nullptr;
    AddGuideWidget *m_addGuideWidget = nullptr;
    QLabel *m_warningIcon = nullptr;
    QLabel *m_cropWarning = nullptr;
    QLabel *m_dewobbleWarning = nullptr;
    QTimer m_timer;
    bool m_timerPassRunning = false;
    bool m_imageReloadPending = false;
    // A crop change that also replaces the picture (a turn, cropping switched on or off)
    // is checked once the new picture is shown.
    bool m_cropCheckPending = false;
    bool m_helperImagesPending = false;
    BcImageSPtr m_displayedImage;
    BcImageSPtr m_helperImage;
    // The cell the displayed image was last loaded for as a fallback picture.
    int m_displayedCell[3] = {0, 0, 0};
    // The project image the selected cell held when the displayed image was loaded.
    std::weak_ptr<BcObjectImage> m_displayedSource;
    int m_helperCell[3] = {-1, -1, -1};
    bool m_individualOffsetMode = false;
    bool m_dewobbleMajorMode = false;
    bool m_dewobbleMinorMode = false;
    bool m_rowOffsetMode = false;
    ObjectViewerTool m_currentTool = NoTool;
    bool m_updating = false;
    bool m_fitOnNextImage = true;
    bool m_fitted = false;
    bool m_fitting = false;
    bool m_showPointHotspots = true;
    bool m_showPolygonHotspots = true;
    bool m_suppressContextMenu = false;
    QPointer<QAction> m_undoAction;
    QPointer<QAction> m_redoAction;
    QPointer<QAction> m_goDefaultViewAction;
    QPointer<QAction> m_setDefaultViewAction;
    bool m_cropWarningShown = false;
    bool m_dewobbleWarningShown = false;
};
