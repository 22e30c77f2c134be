// The viewer as an editor: the current tool and its buttons, the enable switches of the
// processing steps, the crop and dewobble checks, and the helper images that the
// transformation sub-modes lay behind the displayed image.
#include "viewer/bcobjectviewer.h"

#include "common/bcprogressdialog.h"
#include "common/bcprogresswidget.h"
#include "common/bcswitchwidget.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjecttransform.h"
#include "image/bcimage.h"
#include "project/bcobjectelementmaskpoly.h"
#include "viewer/bcobjectimageviewer.h"

#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <memory>

namespace bcobjectviewertools {

// The undo texts of the enable switches, on and off, in the order of the tool rows.
struct SwitchTexts {
    const char *on;
    const char *off;
};
// The macro only marks the texts for translation under the viewer's context; the lookup happens
// through tr() in enableTools, which indexes this table with the number of the switch.
const SwitchTexts switchTexts[5] = {
    {QT_TRANSLATE_NOOP("BcObjectViewer", "Enable Crop"), QT_TRANSLATE_NOOP("BcObjectViewer", "Disable Crop")},
    {QT_TRANSLATE_NOOP("BcObjectViewer", "Enable Levels"), QT_TRANSLATE_NOOP("BcObjectViewer", "Disabel Levels")},
    {QT_TRANSLATE_NOOP("BcObjectViewer", "Enable Sharpen"), QT_TRANSLATE_NOOP("BcObjectViewer", "Disable Sharpen")},
    {QT_TRANSLATE_NOOP("BcObjectViewer", "Enable Masks"), QT_TRANSLATE_NOOP("BcObjectViewer", "Disable Masks")},
    {QT_TRANSLATE_NOOP("BcObjectViewer", "Enable Transformations"),
     QT_TRANSLATE_NOOP("BcObjectViewer", "Disable Transformations")}};

// Tools that have no elements of their own, such as the crop tool, match nothing. toolSelected
// therefore drops the active element when one of them is picked.
bool elementMatchesTool(const BcObjectElement *element, ObjectViewerTool tool)
{
    if (!element)
        return false;
    switch (tool) {
    case MasksTool: return element->elementType() == BcObjectElement::MaskPoly;
    case PointHotspotsTool: return element->elementType() == BcObjectElement::PointHotspot;
    case PolygonHotspotsTool: return element->elementType() == BcObjectElement::PolyHotspot;
    default: return false;
    }
}

} // namespace bcobjectviewertools

// Turns a tool into an array index by subtraction, so the enum values from CropTool to
// TransformationTool must be consecutive and in the order of the tool rows, and the two hotspot
// tools must be neighbours. NoTool gives null.
QAbstractButton *BcObjectViewer::toolButton(ObjectViewerTool tool) const
{
    if (tool >= CropTool && tool <= TransformationTool)
        return m_toolButtons[tool - CropTool];
    if (tool == PointHotspotsTool || tool == PolygonHotspotsTool)
        return m_hotspotButtons[tool - PointHotspotsTool];
    return nullptr;
}

// The numbers are 0 for individual offsets, 1 and 2 for the major and minor dewobble axes and 3
// for the row offset; -1 equals none of them and so clears all four. Only flags change here: the
// kept mode is not switched on, and the callers update the image view and schedule the images.
void BcObjectViewer::clearTransformModes(int keep)
{
    if (keep != 0)
        m_individualOffsetMode = false;
    if (keep != 1)
        m_dewobbleMajorMode = false;
    if (keep != 2)
        m_dewobbleMinorMode = false;
    if (keep != 3)
        m_rowOffsetMode = false;
}

void BcObjectViewer::setCurrentTool(ObjectViewerTool tool)
{
    // A gesture under way belongs to the tool being left: it ends here as its release would.
    m_imageView->canvas()->finishGesture();
    // While this is set, toolSelected returns at once. Without it, checking and unchecking the
    // buttons below would lead back into this function through that slot.
    m_updating = true;
    if (tool != TransformationTool) {
        // A dewobble axis mode may have disabled the column selector, and leaving the
        // transformation tool must give it back.
        m_selectors[0]->setEnabled(true);
        m_individualOffsetMode = false;
        m_imageView->setViewerMode(ViewerNormal);
        const int axes[3] = {DewobbleMajorAxis, DewobbleMinorAxis, DewobbleRowOffset};
        clearTransformModes(-1);
        for (const int axis : axes)
            m_imageView->setDewobbleMode(false, axis);
        // A sub-mode may have left the picture of another column on display, so the selected
        // cell's own image has to be loaded again.
        m_imageReloadPending = true;
        emit signalTurnOffTransformModes();
        m_helperAlphaLabel->hide();
        m_helperAlphaSlider->hide();
    }
    // Tests the tool being left, so it must come before m_currentTool is replaced. When another
    // tool follows, the sub-mode flags are already cleared and setHelperImages takes its last
    // branch, which drops the helper image. When the transformation tool is set again, the flags
    // still stand and the images of the running sub-mode are kept up.
    if (m_currentTool == TransformationTool)
        setHelperImages();
    m_currentTool = tool;
    // Listeners already see the new currentTool(), but the buttons and the new tool's viewer mode
    // follow only afterwards.
    emit viewerToolChanged(tool);

    for (QAbstractButton *button : m_toolGroup.buttons())
        button->setChecked(false);
    if (QAbstractButton *button = toolButton(tool))
        button->setChecked(true);
    switch (tool) {
    case CropTool: m_imageView->setViewerMode(ViewerCrop); break;
    case MasksTool: m_imageView->setViewerMode(ViewerMaskPolygons); break;
    case TransformationTool:
        m_imageView->setDewobbleMode(true, DewobbleNone);
        m_helperAlphaLabel->show();
        m_helperAlphaSlider->show();
        break;
    case PointHotspotsTool: m_imageView->setViewerMode(ViewerPointHotspots); break;
    case PolygonHotspotsTool: m_imageView->setViewerMode(ViewerPolygonHotspots); break;
    default: m_imageView->setViewerMode(ViewerNormal); break;
    }
    // NoTool opens neither dock; the tools that are not for hotspots open the properties.
    if (tool == PointHotspotsTool || tool == PolygonHotspotsTool)
        emit signalOpenHotspotList();
    else if (tool != NoTool)
        emit signalOpenProperties();
    m_updating = false;
}

void BcObjectViewer::toolSelected(QAbstractButton *toolButton, bool selected)
{
    if (m_updating)
        return;
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    // Unchecking the button of the current tool ends in NoTool and also deselects the active
    // element.
    if (!selected) {
        project->setActiveObjectElement(BcObjectElementSPtr());
        setCurrentTool(NoTool);
        return;
    }
    // The group is not exclusive, so that the checked tool can also be unchecked; the
    // other buttons are unchecked here, each running the branch above.
    for (QAbstractButton *button : m_toolGroup.buttons()) {
        if (button != toolButton && button->isChecked())
            button->setChecked(false);
    }
    ObjectViewerTool tool = NoTool;
    // Inverts toolButton() by trying each tool value. The parameter hides the method of the same
    // name, hence the explicit this.
    for (int value = CropTool; value <= PolygonHotspotsTool; ++value) {
        if (this->toolButton(ObjectViewerTool(value)) == toolButton)
            tool = ObjectViewerTool(value);
    }
    // An active element survives only if it belongs to the new tool: an active mask stays for the
    // masks tool but is dropped for the point hotspots tool.
    if (!bcobjectviewertools::elementMatchesTool(project->activeElement.get(), tool))
        project->setActiveObjectElement(BcObjectElementSPtr());
    // Must come after the loop over the other buttons. Unchecking the old one runs
    // setCurrentTool(NoTool), which unchecks the clicked button too, and this call checks it
    // again.
    setCurrentTool(tool);
}

void BcObjectViewer::activeObjectElementChanged(BcObjectElementSPtr objectEl)
{
    // Deselecting leaves the current tool as it is; only a newly active element picks the tool
    // that fits it.
    if (!m_project.lock() || !objectEl)
        return;
    switch (objectEl->elementType()) {
    case BcObjectElement::PointHotspot: setCurrentTool(PointHotspotsTool); break;
    case BcObjectElement::PolyHotspot: setCurrentTool(PolygonHotspotsTool); break;
    case BcObjectElement::MaskPoly: setCurrentTool(MasksTool); break;
    default: break;
    }
}

void BcObjectViewer::enableTools()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    const TscConfigObject *config = project->configuration();
    if (!config || !config->imageprocessing)
        return;
    int step = -1;
    // The switches share this slot and are told apart by sender(), so it works only when called
    // through one of their signals. From any other caller step stays -1 and nothing is emitted.
    for (int i = 0; i < 5; ++i) {
        if (sender() == m_enableSwitches[i])
            step = i;
    }
    if (step < 0)
        return;
    // The switch has already flipped when this runs, so its state is the wanted value. The
    // configuration itself is not written here; the change leaves as a signal.
    const bool on = m_enableSwitches[step]->isChecked();
    const QString text = tr(on ? bcobjectviewertools::switchTexts[step].on : bcobjectviewertools::switchTexts[step].off);
    const TscConfigObjectImageProcessing &processing = *config->imageprocessing;
    // The record carries the step's complete settings, with only the switch changed.
    const auto record = [&](auto *made) {
        // The order matters: enabled is set after readFrom, so that the stored value does not
        // overwrite the new one.
        made->readFrom(*config);
        made->enabled = on;
        return made;
    };
    switch (step) {
    case StepCrop: {
        // Without stored settings for the step there is nothing to base a record on, so no signal
        // goes out. The levels, sharpen and masks cases do the same, while the transformations
        // send just the flag and need no record.
        if (!processing.crop)
            return;
        BcObjectCrop *crop = record(new BcObjectCrop);
        crop->startAsWholePicture(*project);
        emit signalModifyCropObject(text, crop, CropEnable);
        break;
    }
    case StepLevels:
        if (processing.levels)
            emit signalModifyLevels(text, record(new BcObjectLevels), LevelsEnable);
        break;
    case StepSharpen:
        if (processing.sharpen)
            emit signalModifySharpen(text, record(new BcObjectSharpen), SharpenEnable);
        break;
    case StepMasks:
        if (processing.masks)
            emit signalModifyMasks(text, record(new BcObjectMasks), MasksEnable);
        break;
    default: emit signalEnableTransformations(text, on); break;
    }
}

// ---- crop and dewobble checks ----

QRect BcObjectViewer::projectCropRect(const BcObjectProject &project) const
{
    // Asking for the size first lets the project learn it from the first cell when no
    // thumbnail has told it yet.
    project.imageSize(true);
    return project.cropRect(BcImageSPtr());
}

QRect BcObjectViewer::clampedCropRect(QRect rect) const
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return QRect();
    // Without a displayed picture the image size is unknown, so the rectangle comes back unchanged
    // and checkCropWarning finds no difference to warn about.
    if (!m_displayedImage || project->stateCount() < 1)
        return rect;
    const int width = m_displayedImage->width();
    const int height = m_displayedImage->height();
    // Each image can only shrink the rectangle, so the result is what all of them have in common.
    // The displayed picture's size is used for every cell.
    for (int state = 0; state < project->stateCount(); ++state) {
        for (int column = 0; column < project->columnCount(); ++column) {
            for (int row = 0; row < project->rowCount(); ++row) {
                const QPoint offset = project->imageOffset(row, column, state);
                // An image shifted by offset covers -offset.x() to width - offset.x(). Take width
                // 1000 and a crop of x 0, width 1000: offset 10 cuts the width to 990, then offset
                // -20 moves the left edge to 20. setLeft keeps the right edge, so the width
                // becomes 970. For that reason the left and top edges must be moved before the
                // width and height are tested.
                rect.setLeft(std::max(rect.left(), -offset.x()));
                rect.setTop(std::max(rect.top(), -offset.y()));
                if (rect.x() + rect.width() > width - offset.x())
                    rect.setWidth(width - offset.x() - rect.x());
                if (rect.y() + rect.height() > height - offset.y())
                    rect.setHeight(height - offset.y() - rect.y());
            }
        }
    }
    return rect;
}

void BcObjectViewer::checkCropWarning()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    const QRect crop = projectCropRect(*project);
    // Any difference means that at least one image does not cover the whole crop rectangle after
    // its offset.
    showWarnings(clampedCropRect(crop) != crop, false);
}

void BcObjectViewer::checkDewobbleWarning(int row, int state)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    const TscConfigObject *config = project->configuration();
    const TscConfigObjectTransform *transform =
        config && config->imageprocessing ? config->imageprocessing->transform : nullptr;
    const TscConfigObjectTransformDewobble *dewobble = transform ? transform->dewobbleTransform(row, state) : nullptr;
    // With no dewobble data for this row and view state, the warnings stay as they are.
    if (!dewobble)
        return;
    // Axes of nearly equal length leave the ellipse of the correction undetermined.
    const auto nearlyEqual = [](int major, int minor) {
        // Division by zero is ruled out first, and a zero minor value counts as not equal. Values
        // of 90 and 100 give 0.9 and count as nearly equal, 150 and 100 give 1.5 and do not.
        // Opposite signs give a negative ratio and never match.
        if (minor == 0)
            return false;
        const double ratio = double(major) / double(minor);
        return ratio > 0.8 && ratio < 1.2;
    };
    // One direction is enough: the warning shows when the axes come too close in x or in y.
    showWarnings(false, nearlyEqual(dewobble->majorOffX(), dewobble->minorOffX())
                            || nearlyEqual(dewobble->majorOffY(), dewobble->minorOffY()));
}

void BcObjectViewer::autoCrop()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project || !project->configuration() || !project->configuration()->imageprocessing
        || !project->configuration()->imageprocessing->crop)
        return;
    // While cropping is off, projectCropRect gives the whole image, so auto crop then starts from
    // the full picture and not from the stored rectangle.
    const QRect clamped = clampedCropRect(projectCropRect(*project));
    auto crop = std::make_unique<BcObjectCrop>();
    crop->readFrom(*project->configuration());
    // Copied before the record is changed, as the comparison below needs the untouched settings.
    // Because enabled is set as well, a disabled crop differs from its stored state even when the
    // rectangle fits, and is still sent.
    const BcObjectCrop stored = *crop;
    crop->enabled = true;
    crop->x = clamped.x();
    crop->y = clamped.y();
    crop->width = clamped.width();
    crop->height = clamped.height();
    // A crop that already fits leaves no empty step in the history.
    if (*crop == stored) {
        // No signal goes out on this path, so the warning is brought up to date here directly.
        checkCropWarning();
        return;
    }
    // The property value of a crop that auto crop made; the panels know it by that.
    emit signalModifyCropObject(tr("Auto Crop"), crop.release(), CropProperty(12));
}

// ---- helper images of the transformation sub-modes ----

void BcObjectViewer::setHelperImages()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    BcProgressDialog dialog(this);
    const BcProgressSPtr progress = dialog.progress();
    int column = 0;
    int row = 0;
    int state = 0;
    selectedCell(column, row, state);
    const int columns = std::max(1, project->columnCount());
    // Column 0 serves as the anchor when the row and view state have no dewobble data.
    int anchor = 0;
    const TscConfigObject *config = project->configuration();
    const TscConfigObjectTransform *transform =
        config && config->imageprocessing ? config->imageprocessing->transform : nullptr;
    if (const TscConfigObjectTransformDewobble *dewobble = transform ? transform->dewobbleTransform(row, state) : nullptr)
        anchor = dewobble->anchorImage();

    // A missing cell, a failed load and an empty image all come back as null, so the callers test
    // only the pointer.
    const auto load = [&](int c, int r, int s) {
        const BcObjectImageSPtr cell = project->image(c, r, s, 0);
        BcImageSPtr image = cell ? cell->loadImage(progress) : BcImageSPtr();
        return image && !image->isNull() ? image : BcImageSPtr();
    };
    // A cell that cannot be loaded shows the selected cell's stand-in picture.
    const auto withFallback = [&](BcImageSPtr image) {
        if (image)
            return image;
        const BcObjectImageSPtr cell = project->image(column, row, state, 0);
        return cell ? cell->placeholderImage(progress) : BcImageSPtr();
    };
    const auto setCell = [](int *cell, int c, int r, int s) {
        cell[0] = c;
        cell[1] = r;
        cell[2] = s;
    };
    // Loads nothing if the displayed picture already belongs to the selected cell. The recorded
    // cell must therefore be updated along with each change of m_displayedImage.
    const auto showSelectedCell = [&]() {
        if (m_displayedCell[0] == column && m_displayedCell[1] == row && m_displayedCell[2] == state)
            return;
        m_displayedImage = withFallback(load(column, row, state));
        setCell(m_displayedCell, column, row, state);
    };

    if (m_individualOffsetMode) {
        m_helperImage.reset();
        m_helperImage = load(wrapIndex(column - 1, columns), row, state);
        showSelectedCell();
    } else if (m_dewobbleMajorMode || m_rowOffsetMode) {
        // The major axis pairs the anchor with the image half a turn on: with 36 columns and
        // anchor 4, column 4 is shown over column 4 + 18 = 22. The row offset mode instead shows
        // the selected column over the same column of the previous row.
        const int shown = m_dewobbleMajorMode ? wrapIndex(anchor, columns) : column;
        m_displayedImage.reset();
        m_displayedImage = withFallback(load(shown, row, state));
        setCell(m_displayedCell, shown, row, state);
        int helperColumn = column;
        int helperRow = wrapIndex(row - 1, std::max(1, project->rowCount()));
        if (m_dewobbleMajorMode) {
            helperColumn = wrapIndex(anchor + columns / 2, columns);
            helperRow = row;
        }
        m_helperImage.reset();
        m_helperImage = withFallback(load(helperColumn, helperRow, state));
        setCell(m_helperCell, helperColumn, helperRow, state);
    } else if (m_dewobbleMinorMode) {
        // The minor axis uses the images a quarter and three quarters of a turn from the anchor:
        // with 36 columns and anchor 4 these are columns 13 and 31.
        const int shown = wrapIndex(anchor + columns / 4, columns);
        m_displayedImage.reset();
        m_displayedImage = withFallback(load(shown, row, state));
        setCell(m_displayedCell, shown, row, state);
        // Multiplying before dividing keeps the rounding small: 10 columns give 30 / 4 = 7, where
        // 3 * (10 / 4) would give 6.
        const int behind = wrapIndex(anchor + (3 * columns) / 4, columns);
        m_helperImage.reset();
        m_helperImage = withFallback(load(behind, row, state));
        setCell(m_helperCell, behind, row, state);
    } else {
        m_helperImage.reset();
        // -1 matches no real cell and so marks that no helper image is loaded.
        setCell(m_helperCell, -1, -1, -1);
        showSelectedCell();
    }
    // Holds the selected cell's image even when a sub-mode displays another column, because
    // cellImageReplaced compares against the selected cell.
    m_displayedSource = project->image(column, row, state, 0);
    m_imageView->setBackImage(m_helperImage);
    m_imageView->setImage(m_displayedImage);
}

void BcObjectViewer::toggleAxisMode(int axis, bool on)
{
    // The array has the same numbering as clearTransformModes, with the DewobbleType values 1 to 3
    // as indices, so axis can serve for both.
    bool *flags[4] = {&m_individualOffsetMode, &m_dewobbleMajorMode, &m_dewobbleMinorMode, &m_rowOffsetMode};
    *flags[axis] = on;
    // The two dewobble axes show images that follow the anchor image, not the selected column.
    if (axis != DewobbleRowOffset)
        m_selectors[0]->setEnabled(!on);
    if (on) {
        // Comes after the flag is set and spares it, so at most one sub-mode is on at a time.
        clearTransformModes(axis);
        m_imageView->setViewerMode(ViewerNormal);
        // The images are only marked here and loaded at a later timer tick, so the switch itself
        // does not wait for them. Switching off marks the plain image in the same way.
        m_helperImagesPending = true;
    } else {
        m_imageReloadPending = true;
    }
    m_imageView->setDewobbleMode(on, axis);
}

void BcObjectViewer::toggleDewobbleMajorMode(bool on)
{
    toggleAxisMode(DewobbleMajorAxis, on);
}

void BcObjectViewer::toggleDewobbleMinorMode(bool on)
{
    toggleAxisMode(DewobbleMinorAxis, on);
}

void BcObjectViewer::toggleRowOffsetMode(bool on)
{
    // Unlike the two dewobble axes, this mode leaves the column selector usable, since it compares
    // two rows at the selected column.
    toggleAxisMode(DewobbleRowOffset, on);
}

void BcObjectViewer::toggleIndividualTransformMode(bool on)
{
    m_individualOffsetMode = on;
    // Individual offsets belong to the selected column, so the selector must work here even if a
    // dewobble axis had disabled it.
    m_selectors[0]->setEnabled(true);
    if (on) {
        // Clears the other three flags before the pending helper images are loaded.
        // setHelperImages tests the individual mode first, but a leftover flag would take over as
        // soon as this mode ends.
        clearTransformModes(0);
        m_imageView->setDewobbleMode(false, DewobbleNone);
        m_helperImagesPending = true;
    }
    m_imageView->setViewerMode(on ? ViewerIndividualOffsets : ViewerNormal);
}
