/*
 * Lays out the input images in a thumbnail grid and relays what the user does there to the project
 * controller. The scroll area reports selection rectangles to the grid and file drops to the dock,
 * which adds the drop index and signals them on. Changes of the project's dimensions arrive at
 * setShowStates(), which settles how states are displayed and then has updateLightTable() choose
 * between grid and 3D model notice and rebuild the state list. The slider drives the thumbnail
 * size, which is read from the settings on construction and written back on destruction.
 */
#include "docks/dockwidgetlighttable.h"

#include "common/bcappsettings.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectprojectsettings.h"
#include "docks/imagesthumbnailscrollarea.h"
#include "docks/imagesthumbnailview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Scales the same icon to fit a square of the given edge; the slider has a small one (16) at its
// left and a larger one (26) at its right, showing which way thumbnails grow.
QLabel *pictureLabel(int edge)
{
    auto *label = new QLabel;
    label->setPixmap(QPixmap(QStringLiteral(":/images/image_icon.png"))
                         .scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    label->setAlignment(Qt::AlignVCenter);
    return label;
}

} // namespace

DockWidgetLightTable::DockWidgetLightTable(const BcObjectProjectControllerSPtr &controller, QWidget *parent)
    : BcObjectDockWidget(controller, tr("Light Table"), QStringLiteral(":/images/Toolbar_LightTable.png"), parent)
{
    setObjectName(QStringLiteral("dockWidgetLighttable"));
    setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    const BcObjectProjectSPtr project = this->project();

    // Title bar: the state list at the left, the size slider at the right.
    while (QLayoutItem *item = titleBarTools->takeAt(0))
        delete item;
    // The base class's title bar items were removed above, so the order of the additions below is
    // the whole layout of the bar.
    m_viewStateLabel = new QLabel(tr("View State:"));
    m_viewStateList = new QComboBox;
    m_sizeWidget = new QWidget;
    auto *sizeLayout = new QHBoxLayout(m_sizeWidget);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->setSpacing(4);
    m_slider = new QSlider(Qt::Horizontal);
    // The slider shares the grid's limits, so dragging it cannot ask for a size outside them.
    m_slider->setRange(ImagesThumbnailView::minimumThumbnailSize, ImagesThumbnailView::maximumThumbnailSize);
    m_slider->setPageStep(10);
    m_slider->setFixedWidth(150);
    m_slider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    sizeLayout->addWidget(pictureLabel(16), 0, Qt::AlignVCenter);
    sizeLayout->addWidget(m_slider);
    sizeLayout->addWidget(pictureLabel(26), 0, Qt::AlignVCenter);
    titleBarTools->addSpacing(25);
    titleBarTools->addWidget(m_viewStateLabel);
    titleBarTools->addSpacing(5);
    titleBarTools->addWidget(m_viewStateList);
    titleBarTools->addStretch();
    titleBarTools->addWidget(m_sizeWidget);
    titleBarTools->addSpacing(25);

    // Content: the grid, or the notice that a 3D model has no images to lay out.
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    m_view = new ImagesThumbnailView(project);
    m_scrollArea = new ImagesThumbnailScrollArea(project);
    m_scrollArea->setWidget(m_view);
    m_scrollArea->setWidgetResizable(true);
    contentLayout->addWidget(m_scrollArea, 10);
    m_modelPanel = new QWidget;
    auto *modelLayout = new QHBoxLayout(m_modelPanel);
    auto *modelLabel = new QLabel(tr("3D Model Mode"));
    QFont font = modelLabel->font();
    font.setPointSize(40);
    modelLabel->setFont(font);
    modelLayout->addStretch();
    modelLayout->addWidget(modelLabel);
    modelLayout->addStretch();
    contentLayout->addWidget(m_modelPanel, 10);
    setWidget(content);

    // Edits go through the dock's own slots because they need the controller, which may be absent.
    // The current-view signal needs none and is passed straight on.
    connect(m_view, &ImagesThumbnailView::signalSwapImages, this, &DockWidgetLightTable::emitSignalSwapImages);
    connect(m_view, &ImagesThumbnailView::signalMoveImages, this, &DockWidgetLightTable::emitSignalMoveImages);
    connect(m_view, &ImagesThumbnailView::signalBeginUndoMacro, this, &DockWidgetLightTable::emitSignalBeginUndoMacro);
    connect(m_view, &ImagesThumbnailView::signalEndUndoMacro, this, &DockWidgetLightTable::emitSignalEndUndoMacro);
    connect(m_view, &ImagesThumbnailView::signalSetCurrentView, this, &DockWidgetLightTable::signalSetCurrentView);
    connect(m_slider, &QSlider::valueChanged, m_view, &ImagesThumbnailView::setThumbnailSize);
    connect(m_viewStateList, &QComboBox::currentIndexChanged, this, &DockWidgetLightTable::viewStateSelected);
    connect(m_scrollArea, &ImagesThumbnailScrollArea::signalSelectionRectChanged, m_view,
            &ImagesThumbnailView::setSelectionRect);
    connect(m_scrollArea, &ImagesThumbnailScrollArea::signalClearSelectionRect, m_view,
            &ImagesThumbnailView::clearSelectionRect);
    connect(m_scrollArea, &ImagesThumbnailScrollArea::signalDeselect, m_view, &ImagesThumbnailView::deselect);
    connect(m_scrollArea, &ImagesThumbnailScrollArea::signalImagesDropped, this, &DockWidgetLightTable::imagesDropped);

    // The view bounds the stored size itself; the slider shows it within its range.
    const int cellSize = BcAppSettings::lightTableCellSize.value();
    m_view->setThumbnailSize(cellSize);
    {
        // Without the blocker, setValue() would send the size to the grid a second time through
        // valueChanged.
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(cellSize);
    }

    // The dock can be built without a project; then there is nothing to observe, and
    // setShowStates() below returns at once.
    if (project)
        connect(project.get(), &BcObjectProject::dimensionsChanged, this, &DockWidgetLightTable::setShowStates);
    setShowStates();
}

// What gets stored is the slider's value, so a setting that lay outside the slider's range is
// replaced by the bounded one.
DockWidgetLightTable::~DockWidgetLightTable()
{
    BcAppSettings::lightTableCellSize.setValue(m_slider->value());
}

// The grid's size is worked out again on show.
void DockWidgetLightTable::slotVisibilityChanged(bool visible)
{
    if (visible)
        m_view->updateSize();
}

// The selection is kept in the project rather than in the grid, hence the explicit repaint after
// changing it.
void DockWidgetLightTable::slotSelectAll()
{
    if (const BcObjectProjectSPtr p = project()) {
        p->setAllImagesSelected(true);
        m_view->update();
    }
}

void DockWidgetLightTable::slotDeselect()
{
    if (const BcObjectProjectSPtr p = project()) {
        p->setAllImagesSelected(false);
        m_view->update();
    }
}

void DockWidgetLightTable::projectChanged()
{
    updateLightTable();
}

void DockWidgetLightTable::activeObjectElementChanged()
{
    m_view->update();
}

// States are laid out in the grid only when there is a single row. With 1 row and 3 states the
// grid shows the states; with 2 rows and 3 states it does not, and updateLightTable() offers the
// state list instead.
void DockWidgetLightTable::setShowStates()
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    m_view->setShowStates(p->stateCount() >= 2 && p->rowCount() == 1);
    updateLightTable();
}

// Can be called repeatedly: each branch sets the visibility of both the grid's widgets and the
// model notice, so switching the input type back and forth leaves no remains of the other mode.
void DockWidgetLightTable::updateLightTable()
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    if (p->isModelInput()) {
        m_sizeWidget->hide();
        m_scrollArea->hide();
        m_viewStateLabel->hide();
        m_viewStateList->hide();
        m_modelPanel->show();
        return;
    }
    m_modelPanel->hide();
    m_sizeWidget->show();
    m_scrollArea->show();
    // The list is needed only if rows and states both exceed one; in the other cases there is one
    // state, or the single row leaves room for all of them.
    const bool chooseState = p->rowCount() > 1 && p->stateCount() > 1;
    m_viewStateList->setVisible(chooseState);
    m_viewStateLabel->setVisible(chooseState);

    // One entry per view state, whatever the stored titles hold.
    const TscConfigObject *config = p->configuration();
    const QStringList stored =
        config && config->projectsettings ? config->projectsettings->statesTitles() : QStringList();
    const QStringList titles = TscConfigObjectProjectSettings::fitStatesTitles(stored, p->stateCount());
    // Must be read before clear(), which resets the index. With index 2 selected, a refill to
    // three titles returns to 2, while a refill to two titles falls back to 0. The list's signals
    // are not blocked, so the grid follows the index through viewStateSelected().
    const int previous = m_viewStateList->currentIndex();
    m_viewStateList->clear();
    for (int i = 0; i < titles.size(); ++i)
        m_viewStateList->addItem(titles.at(i), i);
    m_viewStateList->setCurrentIndex(previous >= 0 && previous < m_viewStateList->count() ? previous : 0);
    m_view->updateSize();
}

// Example: a cell 101 pixels wide at x = 200 gives the centre 250 and a margin of 51, which
// reaches 301 and so covers the odd last column. A null rectangle means there is no cell to scroll
// to.
void DockWidgetLightTable::scrollToCurrentCell()
{
    const QRect cell = m_view->currentCellRect();
    if (cell.isNull())
        return;
    // Margins from the middle to both edges, so that the last pixel row and column count.
    const int halfWidth = cell.width() / 2;
    const int halfHeight = cell.height() / 2;
    m_scrollArea->ensureVisible(cell.x() + halfWidth, cell.y() + halfHeight, cell.width() - halfWidth,
                                cell.height() - halfHeight);
}

// The state comes from the item's data, not from the signal's index. While the list is being
// emptied there is no current item, its data is invalid, and state 0 is used.
void DockWidgetLightTable::viewStateSelected(int)
{
    const QVariant data = m_viewStateList->currentData();
    m_view->setViewState(data.isValid() ? data.toInt() : 0);
}

// Turns the drop position into an index in the project's image sequence; -1 tells the receiver
// that no image was found at that position.
void DockWidgetLightTable::imagesDropped(const QStringList &filenames, int x, int y)
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    const BcObjectImageSPtr image = m_view->imageAtPos(x, y, true);
    emit signalImagesDropped(filenames, image ? p->indexOfImage(image) : -1);
}

// Delete and Backspace remove the selected images; other keys go to the base class.
void DockWidgetLightTable::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Delete && event->key() != Qt::Key_Backspace) {
        BcObjectDockWidget::keyPressEvent(event);
        return;
    }
    const BcObjectProjectSPtr p = project();
    const BcObjectProjectControllerSPtr c = controller();
    if (!p || !c)
        return;
    // With nothing selected nothing is removed, and no empty step enters the history.
    const BcObjectImages selection = p->selectedImages();
    if (selection.isEmpty())
        return;
    // The macro groups the single removals, so that one undo brings back the whole selection. Its
    // begin and end must stay paired around the loop, which is why the early returns come before
    // it.
    c->slotBeginUndoMacro(selection.size() < 2 ? tr("Remove Input Image") : tr("Remove Input Images"));
    // The loop runs over a local list, so it does not depend on the project's selection staying
    // the same while images are removed.
    for (const BcObjectImageSPtr &image : selection)
        c->slotRemoveInputImage(image);
    c->slotEndUndoMacro();
}

// The text names the step in the undo history and is chosen by the grid. Without a controller the
// edit is dropped.
void DockWidgetLightTable::emitSignalSwapImages(const QString &text, BcObjectImageSPtr img1, BcObjectImageSPtr img2)
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotSwapInputImages(text, img1, img2);
}

void DockWidgetLightTable::emitSignalMoveImages(const QString &text, BcObjectImages images, int index)
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotMoveInputImages(text, images, index);
}

// The grid opens and closes its own macros through this slot and emitSignalEndUndoMacro(), so each
// begin it signals needs a matching end.
void DockWidgetLightTable::emitSignalBeginUndoMacro(const QString &text)
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotBeginUndoMacro(text);
}

void DockWidgetLightTable::emitSignalEndUndoMacro()
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotEndUndoMacro();
}
