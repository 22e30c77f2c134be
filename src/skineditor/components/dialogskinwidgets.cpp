/*
 * Shows components, icons and Lottie animations in three tabbed thumbnail views beside panes for
 * categories, filter, information and preview. buildWindow creates the widgets and then connects
 * them; the constructor applies the stored settings on top. A selection made in a view goes
 * through setActiveWidget, setActiveIcon or setActiveLottie, which bring the other views, the
 * information fields and the preview into line and leave at most one of the three active pointers
 * set. Category and filter changes are likewise passed to all three views. An insertion leaves as
 * a signal with a file path, except that a picker closes on an icon or animation.
 */
#include "skineditor/components/dialogskinwidgets.h"

#include "common/bcappsettings.h"
#include "common/bcimageutils.h"
#include "common/bctagswidget.h"
#include "common/bctextedit.h"
#include "skineditor/components/iconsthumbnailview.h"
#include "skineditor/components/lottiesthumbnailview.h"
#include "skineditor/components/previewwidget.h"
#include "skineditor/components/widgetscategoriesview.h"
#include "skineditor/components/widgetsthumbnailview.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPushButton *skinWidgetsFlatButton(const QString &iconPath, int iconSide, int maximumWidth, const QString &toolTip,
                                   QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setIcon(QIcon(scaledPixmap(button, iconPath, QSize(iconSide, iconSide), Qt::IgnoreAspectRatio)));
    button->setIconSize(QSize(iconSide, iconSide));
    button->setMaximumWidth(maximumWidth);
    button->setToolTip(toolTip);
    // Push buttons in a QDialog are auto-default, so Enter in a text field could press one of
    // them; both flags are switched off to prevent that.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLabel *skinWidgetsZoomPicture(const QString &path, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(scaledPixmap(label, path, QSize(16, 16), Qt::IgnoreAspectRatio));
    return label;
}

} // namespace

DialogSkinWidgets::DialogSkinWidgets(const std::shared_ptr<BcObjectProject> &project,
                                     const std::shared_ptr<SkinModel2> &skinModel, QWidget *parent)
    : BcDialog(parent)
    , m_project(project)
    , m_skinModel(skinModel)
{
    // Comes first, since everything below works on the widgets and connections made there.
    buildWindow();
    cellSizeSlider->setValue(BcAppSettings::skinToolboxThumbSize.value());
    // Called by hand because setValue() sends no signal when the value does not change: the slider
    // already stands at its minimum of 80, so a stored 80 would otherwise never reach the views.
    cellSizeChanged(cellSizeSlider->value());
    restoreLayoutSettings();
    setWindowTitle(tr("Components Toolbox"));
    const QString dialogName = QStringLiteral("skinwidgets");
    if (BcAppSettings::dialogGeometry(dialogName).isStored()) {
        loadSettings(dialogName);
    } else {
        // Nothing is stored yet, so only the name is set and a default size is used. Each side is
        // limited by itself: a free area of 1280 x 800 allows 1152 x 720, which replaces 1200 x
        // 900.
        settingsName = dialogName;
        QSize size(1200, 900);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableGeometry().size() * 0.9);
        resize(size);
    }
    clearInfoFields();
    setActiveCategories(usableCategoryNames(BcAppSettings::skinToolboxCategories.value()));
}

DialogSkinWidgets::~DialogSkinWidgets()
{
    // The thumbnails point at the records: they go first.
    widgetsView->setWidgets({});
    iconsView->setIcons({});
    lottiesView->setLotties({});
    // The dialog owns the records through plain pointers. The views are child widgets, destroyed
    // only after this body by the base class, so without the emptying above they would hold
    // pointers to deleted records until then.
    qDeleteAll(widgets);
    qDeleteAll(icons);
    qDeleteAll(lotties);
}

void DialogSkinWidgets::buildWindow()
{
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setFocusPolicy(Qt::StrongFocus);
    // Closing only hides the dialog; the object and its loaded records stay until its owner
    // deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    const std::shared_ptr<SkinModel2> model = m_skinModel.lock();

    auto *horizontal = new QSplitter(Qt::Horizontal, this);
    m_horizontalSplitter = horizontal;
    horizontal->setHandleWidth(5);
    // Neither side can be dragged down to nothing.
    horizontal->setChildrenCollapsible(false);

    auto *content = new QGroupBox(tr("Content"), horizontal);
    auto *contentLayout = new QVBoxLayout(content);
    tabs = new QTabWidget(content);
    widgetsView = new WidgetsThumbnailView(model, tabs);
    iconsView = new IconsThumbnailView(model, tabs);
    lottiesView = new LottiesThumbnailView(model, tabs);
    tabs->addTab(widgetsView, tr("Components"));
    tabs->addTab(iconsView, tr("Icons"));
    tabs->addTab(lottiesView, tr("Lottie Animations"));
    contentLayout->addWidget(tabs);
    auto *sizeRow = new QHBoxLayout;
    categoryDescriptionLabel = new QLabel(content);
    // A link in a category description opens outside the program, so no slot is needed for it.
    categoryDescriptionLabel->setOpenExternalLinks(true);
    // A description wraps in the room beside the slider and never widens the window: on
    // one line a long one pushed the window past the screen's edge.
    categoryDescriptionLabel->setWordWrap(true);
    categoryDescriptionLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sizeRow->addWidget(categoryDescriptionLabel, 1);
    sizeRow->setSpacing(4);
    sizeRow->addWidget(skinWidgetsZoomPicture(QStringLiteral(":/images/zoomout_small.png"), content), 0,
                       Qt::AlignVCenter);
    cellSizeSlider = new QSlider(Qt::Horizontal, content);
    // These limits are the cell widths of components and animations; cellSizeChanged halves them
    // for icons.
    cellSizeSlider->setRange(80, 250);
    cellSizeSlider->setPageStep(20);
    cellSizeSlider->setFixedWidth(200);
    cellSizeSlider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    sizeRow->addWidget(cellSizeSlider);
    sizeRow->addWidget(skinWidgetsZoomPicture(QStringLiteral(":/images/zoomin_small.png"), content), 0,
                       Qt::AlignVCenter);
    contentLayout->addLayout(sizeRow);

    // The side panes together are taller than a small screen's free area: rather than push
    // the Close button off the screen, they scroll.
    auto *side = new QScrollArea(horizontal);
    side->setFrameShape(QFrame::NoFrame);
    // Lets the splitter fill the whole area while there is room; the scroll bar appears only once
    // the area is lower than the panes' minimum height.
    side->setWidgetResizable(true);
    side->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent: the scroll area takes ownership when setWidget() is called further
    // down.
    auto *vertical = new QSplitter(Qt::Vertical);
    m_verticalSplitter = vertical;
    vertical->setChildrenCollapsible(false);
    // Widgets join a splitter through their parent argument in the order of creation, so index 0
    // is the content box; it takes the additional width when the window grows.
    horizontal->setStretchFactor(0, 2);

    auto *categoriesBox = new QGroupBox(tr("Categories"), vertical);
    auto *categoriesLayout = new QVBoxLayout(categoriesBox);
    categoriesLayout->setSpacing(0);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    QPushButton *selectAll = skinWidgetsFlatButton(QStringLiteral(":/images/actions/select_all.png"), 40, 40,
                                                   tr("Select All Categories"), categoriesBox);
    buttonRow->addWidget(selectAll);
    buttonRow->addStretch();
    QPushButton *addButton =
        skinWidgetsFlatButton(QStringLiteral(":/images/actions/add.png"), 20, 32, tr("Add Category"), categoriesBox);
    QPushButton *removeButton = skinWidgetsFlatButton(QStringLiteral(":/images/actions/remove.png"), 20, 32,
                                                      tr("Remove Category"), categoriesBox);
    buttonRow->addWidget(addButton);
    buttonRow->addWidget(removeButton);
    categoriesLayout->addLayout(buttonRow);
    categoriesView = new WidgetsCategoriesView(categoriesBox);
    categoriesLayout->addWidget(categoriesView);

    auto *filterBox = new QGroupBox(tr("Filter"), vertical);
    auto *filterGrid = new QGridLayout(filterBox);
    filterGrid->setSizeConstraint(QLayout::SetMaximumSize);
    filterGrid->addWidget(new QLabel(tr("Text:"), filterBox), 0, 0);
    filterText = new QLineEdit(filterBox);
    filterGrid->addWidget(filterText, 0, 1);
    filterGrid->addWidget(new QLabel(tr("Tags:"), filterBox), 1, 0);
    filterTagsWidget = new BcTagsWidget(false, false, false, filterBox);
    filterTagsWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    filterGrid->addWidget(filterTagsWidget, 1, 1);
    auto *resetRow = new QHBoxLayout;
    auto *resetButton = new QPushButton(tr("Reset Filter"), filterBox);
    resetButton->setAutoDefault(false);
    resetRow->addWidget(resetButton);
    resetRow->addStretch();
    filterGrid->addLayout(resetRow, 2, 1);

    auto *infoBox = new QGroupBox(tr("Information"), vertical);
    m_infoBox = infoBox;
    auto *infoLayout = new QVBoxLayout(infoBox);
    auto *infoGrid = new QGridLayout;
    titleEdit = new QLineEdit(infoBox);
    authorEdit = new QLineEdit(infoBox);
    copyrightEdit = new QLineEdit(infoBox);
    infoTags = new BcTagsWidget(true, false, false, infoBox);
    descriptionEdit = new BcTextEdit(infoBox);
    // Pasted formatting is dropped, in keeping with setInfoFields, which fills the field as plain
    // text.
    descriptionEdit->setAcceptRichText(false);
    // Each entry becomes one grid row with its caption, so the order here is the order on screen.
    const QList<QPair<QString, QWidget *>> infoRows = {{tr("Title:"), titleEdit},
                                                       {tr("Author:"), authorEdit},
                                                       {tr("Copyright:"), copyrightEdit},
                                                       {tr("Tags:"), infoTags},
                                                       {tr("Description:"), descriptionEdit}};
    for (int i = 0; i < infoRows.size(); ++i) {
        // The description field is several lines high, so its caption is aligned with its top; the
        // other captions keep the default alignment.
        infoGrid->addWidget(new QLabel(infoRows.at(i).first, infoBox), i, 0,
                            infoRows.at(i).second == descriptionEdit ? Qt::AlignTop : Qt::Alignment());
        infoGrid->addWidget(infoRows.at(i).second, i, 1);
    }
    infoLayout->addLayout(infoGrid);
    infoLayout->addStretch();

    auto *previewBox = new QGroupBox(tr("Preview"), vertical);
    auto *previewLayout = new QVBoxLayout(previewBox);
    previewWidget = new PreviewWidget(previewBox);
    previewWidget->setMinimumHeight(120);
    previewLayout->addWidget(previewWidget);
    // The indices follow the order of creation: 0 categories, 1 filter, 2 information, 3 preview.
    // Categories and preview share the additional height; a new pane placed among them shifts the
    // numbers.
    vertical->setStretchFactor(0, 2);
    vertical->setStretchFactor(3, 2);
    // Done after all four panes have been filled, because the minimum width set next is measured
    // from their contents.
    side->setWidget(vertical);
    // Only the height scrolls: the column is never narrower than its panes.
    side->setMinimumWidth(vertical->minimumSizeHint().width()
                          + side->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, side));

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setAutoDefault(false);
    // Starts hidden, which leaves Close as the one visible button. Close ends the dialog with
    // accept(), Cancel with reject().
    cancelButton->hide();
    closeButton = new QPushButton(tr("Close"), this);
    closeButton->setAutoDefault(false);
    bottom->addWidget(cancelButton);
    bottom->addWidget(closeButton);

    auto *main = new QVBoxLayout(this);
    main->addWidget(horizontal, 1);
    main->addLayout(bottom);

    // The connections come after the whole window is built. Adding the first tab already sends
    // currentChanged, and currentTabChanged would then reach for fields and a preview that do not
    // exist yet.
    connect(tabs, &QTabWidget::currentChanged, this, &DialogSkinWidgets::currentTabChanged);
    connect(cellSizeSlider, &QSlider::valueChanged, this, &DialogSkinWidgets::cellSizeChanged);
    connect(widgetsView, &WidgetsThumbnailView::activeWidgetChanged, this, &DialogSkinWidgets::setActiveWidget);
    connect(widgetsView, &WidgetsThumbnailView::insertWidgetIntoSkin, this, &DialogSkinWidgets::insertWidgetIntoSkin);
    connect(widgetsView, &WidgetsThumbnailView::removeWidget, this, &DialogSkinWidgets::removeWidget);
    connect(iconsView, &IconsThumbnailView::removeIcon, this, &DialogSkinWidgets::removeIcon);
    connect(lottiesView, &LottiesThumbnailView::removeLottie, this, &DialogSkinWidgets::removeLottie);
    // The casts give the list one common type; addWidgets is declared in the base class of the
    // three views.
    for (ItemsThumbnailView *view : {static_cast<ItemsThumbnailView *>(widgetsView),
                                     static_cast<ItemsThumbnailView *>(iconsView),
                                     static_cast<ItemsThumbnailView *>(lottiesView)})
        connect(view, &ItemsThumbnailView::addWidgets, this, &DialogSkinWidgets::addWidgets);
    // addCategory is overloaded, and the empty argument list picks the version without parameters.
    connect(addButton, &QPushButton::pressed, this, qOverload<>(&DialogSkinWidgets::addCategory));
    connect(removeButton, &QPushButton::pressed, this, &DialogSkinWidgets::removeCategories);
    connect(categoriesView, &WidgetsCategoriesView::categoryRenamed, this, &DialogSkinWidgets::renameCategory);
    connect(categoriesView, &WidgetsCategoriesView::widgetMoved, this, &DialogSkinWidgets::moveWidget);
    connect(iconsView, &IconsThumbnailView::activeIconChanged, this, &DialogSkinWidgets::setActiveIcon);
    connect(iconsView, &IconsThumbnailView::insertIconIntoSkin, this, &DialogSkinWidgets::insertIconIntoSkin);
    connect(lottiesView, &LottiesThumbnailView::activeLottieChanged, this, &DialogSkinWidgets::setActiveLottie);
    connect(lottiesView, &LottiesThumbnailView::insertLottieIntoSkin, this, &DialogSkinWidgets::insertLottieIntoSkin);
    connect(selectAll, &QPushButton::pressed, categoriesView, &WidgetsCategoriesView::selectAllCategories);
    connect(categoriesView, &WidgetsCategoriesView::activeCategoriesChanged, this,
            &DialogSkinWidgets::setActiveCategories);
    // textEdited comes from typing only, not from clear() or setText(), which is why resetFilter
    // applies the filter itself.
    connect(filterText, &QLineEdit::textEdited, this, &DialogSkinWidgets::filterEdited);
    connect(filterTagsWidget, &BcTagsWidget::tagsChanged, this, &DialogSkinWidgets::filterEdited);
    connect(resetButton, &QPushButton::clicked, this, &DialogSkinWidgets::resetFilter);
    // editingFinished comes when Enter is pressed or the field loses the focus, so an edit is
    // taken over once and not with every key.
    for (QLineEdit *edit : {titleEdit, authorEdit, copyrightEdit})
        connect(edit, &QLineEdit::editingFinished, this, &DialogSkinWidgets::informationEdited);
    connect(infoTags, &BcTagsWidget::tagsChanged, this, &DialogSkinWidgets::informationEdited);
    connect(descriptionEdit, &BcTextEdit::editingFinished, this, &DialogSkinWidgets::informationEdited);
    connect(previewWidget, &PreviewWidget::imageChanged, this, &DialogSkinWidgets::previewImageChanged);
    connect(cancelButton, &QPushButton::pressed, this, &DialogSkinWidgets::reject);
    connect(closeButton, &QPushButton::pressed, this, &DialogSkinWidgets::accept);
}

// Serves the constructor as well as the category view's own signal. In the second case the view is
// handed back the list it has just reported, so its setter must not announce an unchanged list
// again, or the two would call each other endlessly.
void DialogSkinWidgets::setActiveCategories(const QStringList &list)
{
    activeCategories = list;
    categoriesView->setActiveCategories(list);
    widgetsView->setActiveCategories(list);
    iconsView->setActiveCategories(list);
    lottiesView->setActiveCategories(list);
    updateCategoryDescription();
}

void DialogSkinWidgets::updateCategoryDescription()
{
    // A description appears only for a single active category. None or several give an empty text,
    // as does a category that has no entry in categoryDescriptions.
    categoryDescriptionLabel->setText(activeCategories.size() == 1
                                          ? categoryDescriptions.value(activeCategories.first())
                                          : QString());
}

void DialogSkinWidgets::currentTabChanged()
{
    // A change of tab drops the selection in all three views, since setActiveWidget also clears
    // the active icon and animation.
    setActiveWidget(nullptr);
    // Tags describe components only.
    filterTagsWidget->setEnabled(tabs->currentWidget() == widgetsView);
}

void DialogSkinWidgets::setInfoFields(const SkinWidget *widget)
{
    // Filling the fields is no edit of the component.
    const QSignalBlocker blockTags(infoTags);
    // The line edits need no blocker, because setText() does not send editingFinished.
    titleEdit->setText(widget ? widget->title : QString());
    authorEdit->setText(widget ? widget->author : QString());
    copyrightEdit->setText(widget ? widget->copyright : QString());
    descriptionEdit->setPlainText(widget ? widget->description : QString());
    infoTags->setTags(widget ? widget->tags : QStringList());
    // There are three states: without a component the fields are empty and disabled; a read-only
    // component leaves them enabled, so that their text can still be selected and copied; any
    // other component can be edited.
    const bool enabled = widget != nullptr;
    const bool readOnly = widget && widget->readOnly;
    for (QWidget *field : {static_cast<QWidget *>(titleEdit), static_cast<QWidget *>(authorEdit),
                           static_cast<QWidget *>(copyrightEdit), static_cast<QWidget *>(descriptionEdit),
                           static_cast<QWidget *>(infoTags)})
        field->setEnabled(enabled);
    titleEdit->setReadOnly(readOnly);
    authorEdit->setReadOnly(readOnly);
    copyrightEdit->setReadOnly(readOnly);
    descriptionEdit->setReadOnly(readOnly);
    infoTags->setReadOnly(readOnly);
}

// Empties the preview along with the fields, so a caller with a picture to show has to set it
// afterwards.
void DialogSkinWidgets::clearInfoFields()
{
    setInfoFields(nullptr);
    previewWidget->widget = nullptr;
    previewWidget->image = QImage();
    previewWidget->updatePixmap();
}

void DialogSkinWidgets::setActiveWidget(SkinWidget *widget)
{
    // The three pointers are set before the views and fields are touched, so a slot called in
    // between already finds the new selection.
    activeWidget = widget;
    activeIcon = nullptr;
    activeLottie = nullptr;
    setInfoFields(widget);
    previewWidget->widget = widget;
    // A null widget is the way to select nothing: the preview gets an empty image and the fields
    // are cleared.
    previewWidget->image = widget ? widget->preview : QImage();
    previewWidget->updatePixmap();
    widgetsView->setActiveWidget(widget);
    iconsView->setActiveIcon(nullptr);
    lottiesView->setActiveLottie(nullptr);
}

void DialogSkinWidgets::setActiveIcon(SkinIcon *icon)
{
    activeIcon = icon;
    activeWidget = nullptr;
    activeLottie = nullptr;
    // Has to come before the preview image is set below, because it replaces that image with an
    // empty one. Icons have no information to show, so the fields stay disabled.
    clearInfoFields();
    widgetsView->setActiveWidget(nullptr);
    iconsView->setActiveIcon(icon);
    lottiesView->setActiveLottie(nullptr);
    previewWidget->image = icon ? icon->image : QImage();
    previewWidget->updatePixmap();
}

void DialogSkinWidgets::setActiveLottie(SkinLottie *lottie)
{
    activeLottie = lottie;
    activeWidget = nullptr;
    activeIcon = nullptr;
    // Leaves the preview empty; unlike an icon, an animation sets no picture here.
    clearInfoFields();
    widgetsView->setActiveWidget(nullptr);
    iconsView->setActiveIcon(nullptr);
    lottiesView->setActiveLottie(lottie);
}

void DialogSkinWidgets::insertWidgetIntoSkin(SkinElementSPtr parent, SkinWidget *widget, int x, int y)
{
    // Only the file path leaves the dialog, so a receiver never holds a pointer to a record that
    // the dialog may delete.
    if (widget)
        emit signalInsertWidgetIntoSkin(parent, widget->filePath, x, y);
}

void DialogSkinWidgets::insertIconIntoSkin(SkinElementSPtr parent, SkinIcon *icon, int x, int y)
{
    // In a picker, inserting means choosing: the dialog closes as accepted and no insert signal is
    // sent. Otherwise a null icon is ignored.
    if (m_picker)
        accept();
    else if (icon)
        emit signalInsertIconIntoSkin(parent, icon->filePath, x, y);
}

void DialogSkinWidgets::insertLottieIntoSkin(SkinElementSPtr parent, SkinLottie *lottie, int x, int y)
{
    // Follows the same rule as icons: a picker closes, an ordinary toolbox sends the path.
    if (m_picker)
        accept();
    else if (lottie)
        emit signalInsertLottieIntoSkin(parent, lottie->filePath, x, y);
}

void DialogSkinWidgets::cellSizeChanged(int value)
{
    widgetsView->setCellWidth(value);
    // Icon cells are half as wide, with fractions cut off: 80 gives 40, 175 gives 87 and 250 gives
    // 125.
    iconsView->setCellWidth(int(value * 0.5));
    lottiesView->setCellWidth(value);
}

void DialogSkinWidgets::filterEdited()
{
    const QStringList tags = filterTagsWidget->tags;
    for (ItemsThumbnailView *view : {static_cast<ItemsThumbnailView *>(widgetsView),
                                     static_cast<ItemsThumbnailView *>(iconsView),
                                     static_cast<ItemsThumbnailView *>(lottiesView)}) {
        // filterString is assigned as a plain member, which does not call the view; setFilterTags
        // is the only call it gets here, so the text has to be in place before it.
        view->filterString = filterText->text();
        view->setFilterTags(tags);
    }
}

void DialogSkinWidgets::resetFilter()
{
    filterText->clear();
    {
        // Without the blocker the tags widget could start a filter run of its own; this way the
        // views are filtered once, by the call below, with both text and tags already empty.
        const QSignalBlocker block(filterTagsWidget);
        filterTagsWidget->setTags({});
    }
    filterEdited();
}

void DialogSkinWidgets::showEvent(QShowEvent *event)
{
    BcDialog::showEvent(event);
    // A size stored on a larger screen, or the default on a small one, would put the
    // buttons beyond reach: the window stays within the screen's free area.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Without any screen there is nothing to fit the window to, so size and position stay as they
    // are.
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    // resize() counts the window without its title bar and borders, so their size is taken off the
    // free area. With 1280 x 760 free and a frame adding 16 x 39, the window may be at most 1264 x
    // 721.
    const QSize frameExtra = frameGeometry().size() - size();
    const QSize fitting = size().boundedTo(free.size() - frameExtra);
    if (fitting != size())
        resize(fitting);
    // Read again after the resize, so that the position is worked out from the new size.
    QRect frame = frameGeometry();
    // right() is left plus width minus 1, hence the 1 added: on a free area from 0 to 1279 a frame
    // 1000 wide may start at 280 at the latest.
    frame.moveLeft(qBound(free.left(), frame.left(), free.right() - frame.width() + 1));
    frame.moveTop(qBound(free.top(), frame.top(), free.bottom() - frame.height() + 1));
    // A window that already lies within the free area is not moved.
    if (frame.topLeft() != frameGeometry().topLeft())
        move(frame.topLeft());
}

// The base class is not called, so QDialog's own handling, in which Enter clicks the default
// button, does not take place. A key not named here has no effect in the dialog.
void DialogSkinWidgets::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the toolbox as any window of its kind; Enter presses no button.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Qt passes a key on to the dialog only if the focused child ignored it, so Backspace typed in
    // an editable field deletes a character and not the selected component.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        if (activeWidget)
            removeWidget(activeWidget);
        else
            removeIcon(activeIcon);
    } else if (event->key() == Qt::Key_Left)
        widgetsView->selectNeighbour(-1);
    else if (event->key() == Qt::Key_Right)
        widgetsView->selectNeighbour(1);
}
