/*
 * Lists the library's categories as rows and turns clicks, renames and dropped items into signals.
 * A row reports to the view, which works out the new selection or passes the request on; no folder
 * or file is changed here. A click or an edited name takes effect in the view when
 * setActiveCategories or renameCategory is called in answer. The names in categories follow the
 * order on screen, which range selection relies on, while rows holds the widgets, looked up by
 * name.
 */
#include "skineditor/components/widgetscategoriesview.h"

#include "common/bcimageutils.h"
#include "common/bcmessagebox.h"
#include "common/bcplatformhelpers.h"
#include "common/bcuisettings.h"
#include "skin/skin.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/components/skinlibraryitems.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The name as stored and compared; only the label shows it translated.
const QString categoriesUserDefined = QStringLiteral("User Defined");

} // namespace

CategoryWidget::CategoryWidget(const QString &categoryName, bool isBuiltIn, QWidget *parent)
    : QWidget(parent)
    , name(categoryName)
    , builtIn(isBuiltIn)
    , iconLabel(new QLabel(this))
    , nameLabel(new QLabel(this))
    , nameEdit(new QLineEdit(this))
{
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(10, 5, 0, 5);
    iconLabel->setPixmap(scaledPixmap(this,
                                      builtIn ? QStringLiteral(":/images/element_container_starred.png")
                                              : QStringLiteral(":/images/element_container.png"),
                                      QSize(22, 22), Qt::IgnoreAspectRatio));
    box->addWidget(iconLabel, 0, Qt::AlignVCenter);
    QFont font = nameLabel->font();
    font.setPixelSize(14);
    nameLabel->setFont(font);
    nameLabel->setText(name == categoriesUserDefined ? tr("User Defined") : name);
    box->addWidget(nameLabel, 0, Qt::AlignVCenter);
    nameEdit->setFont(font);
    nameEdit->setText(name);
    nameEdit->hide();
    box->addWidget(nameEdit, 0, Qt::AlignVCenter);
    box->addStretch();
    setFixedHeight(32);
    // A provisional width, wider than the view; the view's resizeEvent later fits the rows to the
    // viewport.
    setFixedWidth(2000);
    // Needed for setActive, whose background role would otherwise not be painted.
    setAutoFillBackground(true);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(nameEdit, &QLineEdit::editingFinished, this, &CategoryWidget::categoryEdited);
    connect(this, &QWidget::customContextMenuRequested, this, &CategoryWidget::showContextMenu);
}

void CategoryWidget::setActive(bool active)
{
    if (active) {
        setBackgroundRole(BcUiSettings::darkTheme() ? QPalette::Base : QPalette::Dark);
        nameLabel->setStyleSheet(QStringLiteral("QLabel { color : white; }"));
    } else {
        // NoRole makes the row take its parent's background role again.
        setBackgroundRole(QPalette::NoRole);
        nameLabel->setStyleSheet(QStringLiteral("QLabel { }"));
    }
    update();
}

// startEmpty suits a new category: if the editor is left empty, categoryEdited emits no rename and
// the given name stays.
void CategoryWidget::startEditing(bool startEmpty)
{
    nameLabel->hide();
    if (startEmpty)
        nameEdit->clear();
    nameEdit->show();
    nameEdit->setFocus();
}

void CategoryWidget::setName(const QString &newName)
{
    name = newName;
    nameLabel->setText(name == categoriesUserDefined ? tr("User Defined") : name);
    nameEdit->setText(name);
    update();
}

QString CategoryWidget::folderPath() const
{
    QDir dir = Skin::skinComponentsDirectory();
    // Built-in categories lie one level deeper: "Clock" is the folder Clock inside the built-in
    // folder, while a user's "Clock" lies directly in the components directory.
    const QString sub = builtIn ? DialogSkinWidgets::builtInFolderName() + QLatin1Char('/') + name : name;
    return dir.absoluteFilePath(sub);
}

void CategoryWidget::categoryEdited()
{
    // editingFinished comes again when the hidden editor loses the focus.
    if (nameEdit->isHidden())
        return;
    nameEdit->hide();
    nameLabel->show();
    const QString edited = nameEdit->text();
    // The editor goes back to the old name until setName confirms the new one, so a refused rename
    // leaves the row as it was.
    nameEdit->setText(nameLabel->text());
    if (edited != nameLabel->text() && !edited.isEmpty())
        emit categoryRenamed(nameLabel->text(), edited);
}

void CategoryWidget::showContextMenu(const QPoint &pos)
{
    QMenu menu(this);
    QAction *show = menu.addAction(tr("Show Category Folder in Explorer"));
    if (menu.exec(mapToGlobal(pos)) == show)
        showInExplorer(folderPath());
}

void CategoryWidget::mousePressEvent(QMouseEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    emit categoryClicked(name, modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier);
}

void CategoryWidget::mouseDoubleClickEvent(QMouseEvent *)
{
    // Built-in categories and "User Defined" keep their names. The first press of the double click
    // has already reported a normal click.
    if (!builtIn && name != categoriesUserDefined)
        startEditing(false);
}

// Returns 0 for a component, 1 for an icon, 2 for a Lottie animation and -1 for anything else, in
// which case path is untouched. dropItem uses the number as an index into its texts, so both
// orders must agree.
int CategoryWidget::draggedItem(const QMimeData *data, QString *path)
{
    const char *types[] = {SkinLibraryMime::widget, SkinLibraryMime::icon, SkinLibraryMime::lottie};
    for (int kind = 0; kind < 3; ++kind) {
        const QString type = QLatin1String(types[kind]);
        if (data->hasFormat(type)) {
            *path = QString::fromUtf8(data->data(type));
            return kind;
        }
    }
    return -1;
}

void CategoryWidget::dragEnterEvent(QDragEnterEvent *event)
{
    QString path;
    if (!builtIn && draggedItem(event->mimeData(), &path) >= 0) {
        // accept() keeps the move action set here; acceptProposedAction() would put the drag's
        // proposed action back.
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}

void CategoryWidget::dropEvent(QDropEvent *event)
{
    dropItem(event->mimeData());
}

void CategoryWidget::dropItem(const QMimeData *data)
{
    QString path;
    const int kind = draggedItem(data, &path);
    if (kind < 0 || builtIn)
        return;
    const QFileInfo file(path);
    // An item dropped on the category it already lies in needs no move; the folder's name alone is
    // compared.
    if (file.absoluteDir().dirName() == name)
        return;
    // Built-in material stays where it is; a user folder whose name merely contains
    // "Built-in" gives its items away like any other.
    if (isBuiltInFile && isBuiltInFile(path)) {
        const QString texts[] = {tr("You cannot move components from any of the built-in categories!"),
                                 tr("You cannot move icons from any of the built-in categories!"),
                                 tr("You cannot move lottie animations from any of the built-in categories!")};
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"), texts[kind], QMessageBox::Ok, this);
        return;
    }
    emit widgetMoved(path, name);
}

WidgetsCategoriesView::WidgetsCategoriesView(QWidget *parent)
    : QScrollArea(parent)
    , content(new QWidget(this))
    , layout(new QVBoxLayout(content))
{
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setWidget(content);
}

// The row belongs to content but is neither in the layout nor in rows yet; the callers add it to
// both.
CategoryWidget *WidgetsCategoriesView::createRow(const QString &name, bool builtIn)
{
    auto *row = new CategoryWidget(name, builtIn, content);
    row->isBuiltInFile = [this](const QString &path) { return isBuiltInFile(path); };
    connect(row, &CategoryWidget::categoryClicked, this, &WidgetsCategoriesView::emitActiveCategoriesChanged);
    connect(row, &CategoryWidget::categoryRenamed, this, &WidgetsCategoriesView::emitCategoryRenamed);
    connect(row, &CategoryWidget::widgetMoved, this, &WidgetsCategoriesView::emitWidgetMoved);
    return row;
}

bool WidgetsCategoriesView::isBuiltInFile(const QString &filePath) const
{
    // canonicalPath resolves symbolic links and is empty for a folder that does not exist. The
    // emptiness test below keeps two missing folders from counting as the same one. Only files
    // lying directly in a built-in category's folder match.
    const QString folder = QFileInfo(filePath).absoluteDir().canonicalPath();
    for (const CategoryWidget *row : rows) {
        if (row->builtIn && !folder.isEmpty() && QDir(row->folderPath()).canonicalPath() == folder)
            return true;
    }
    return false;
}

// Rebuilds the list from name and built-in flag. activeCategories is kept, but the new rows show
// no active look until setActiveCategories is called.
void WidgetsCategoriesView::setCategories(const QList<QPair<QString, bool>> &pairs)
{
    qDeleteAll(rows);
    rows.clear();
    // takeAt hands over ownership of the item, so it is deleted here.
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
    categories.clear();

    // Order on screen: built-in categories, then "User Defined", then the rest as given. Built-in
    // rows are collected in reverse because each is later inserted at the top. Given built-in A,
    // X, User Defined, built-in B, Y, the list here is B, A, and the result A, B, User Defined, X,
    // Y.
    QList<CategoryWidget *> builtInRows;
    CategoryWidget *userDefined = nullptr;
    int height = 0;
    for (const auto &pair : pairs) {
        CategoryWidget *row = createRow(pair.first, pair.second);
        if (pair.second)
            builtInRows.prepend(row);
        else if (pair.first == categoriesUserDefined)
            userDefined = row;
        else
            layout->addWidget(row);
        categories.append(pair.first);
        rows.append(row);
        height += row->height();
    }
    if (userDefined) {
        layout->insertWidget(0, userDefined);
        // Each move in the layout is repeated in categories, or a Shift click would select a range
        // other than the one seen.
        categories.move(categories.indexOf(userDefined->name), 0);
    }
    for (CategoryWidget *row : std::as_const(builtInRows)) {
        layout->insertWidget(0, row);
        categories.move(categories.indexOf(row->name), 0);
    }
    // The content has a fixed size, so the height is summed by hand: five rows of 32 give 160.
    content->setFixedSize(2000, height);
    content->show();
}

void WidgetsCategoriesView::addCategory(const QString &name, bool edit)
{
    categories.append(name);
    CategoryWidget *row = createRow(name, false);
    rows.append(row);
    layout->addWidget(row);
    row->setFixedWidth(viewport()->width());
    // Grows the fixed content by the new row, which would otherwise have no room.
    content->setFixedSize(viewport()->width(), content->height() + row->height());
    row->show();
    // Lets pending layout and resize events run, so that the scroll bar's maximum takes in the new
    // row.
    QApplication::processEvents();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    if (edit)
        row->startEditing(true);
}

void WidgetsCategoriesView::removeActiveCategories()
{
    // activeCategories is only read, so it still holds the removed names until setActiveCategories
    // is called.
    for (const QString &name : std::as_const(activeCategories)) {
        categories.removeOne(name);
        CategoryWidget *found = row(name);
        if (found) {
            // Taken out of rows before the deletion, so that no lookup meets a dangling pointer;
            // the layout drops a deleted widget by itself.
            rows.removeOne(found);
            delete found;
        }
    }
}

// The name is kept in three places, categories, the row and activeCategories, and they must agree
// because rows are found by name. Replacing it in place keeps the order and the selection; an
// unknown name changes nothing.
void WidgetsCategoriesView::renameCategory(const QString &oldName, const QString &newName)
{
    const int index = int(categories.indexOf(oldName));
    if (index >= 0) {
        categories[index] = newName;
        if (CategoryWidget *found = row(oldName))
            found->setName(newName);
    }
    const int active = int(activeCategories.indexOf(oldName));
    if (active >= 0)
        activeCategories[active] = newName;
}

CategoryWidget *WidgetsCategoriesView::row(const QString &name) const
{
    for (CategoryWidget *candidate : rows) {
        if (candidate->name == name)
            return candidate;
    }
    return nullptr;
}

void WidgetsCategoriesView::setActiveCategories(const QStringList &list)
{
    activeCategories = list;
    for (CategoryWidget *candidate : std::as_const(rows))
        candidate->setActive(list.contains(candidate->name));
    viewport()->update();
}

void WidgetsCategoriesView::selectAllCategories()
{
    // Unlike a click, this applies the selection itself before announcing it.
    setActiveCategories(categories);
    emit activeCategoriesChanged(categories);
}

// Works out the selection a click asks for and announces it without applying it. Shift takes
// precedence over Ctrl, and only a plain click moves the anchor from which ranges start.
void WidgetsCategoriesView::emitActiveCategoriesChanged(const QString &category, bool ctrlPressed, bool shiftPressed)
{
    QStringList result = activeCategories;
    const int position = int(categories.indexOf(category));
    if (shiftPressed) {
        const int step = position >= anchorIndex ? 1 : -1;
        // Walks from the anchor up to, but not including, the clicked row, which is added after
        // the loop. In A, B, C, D, E with anchor 1, a Shift click on D adds B and C, then D; what
        // was selected before stays. The bounds end the walk when the anchor lies past the end of
        // a list that has become shorter.
        for (int i = anchorIndex; i != position && i >= 0 && i < categories.size(); i += step) {
            if (!result.contains(categories.at(i)))
                result.append(categories.at(i));
        }
        if (!result.contains(category))
            result.append(category);
    } else if (ctrlPressed) {
        if (result.contains(category)) {
            // The last active category cannot be switched off.
            if (result.size() > 1)
                result.removeOne(category);
        } else {
            result.append(category);
        }
    } else {
        result = QStringList{category};
        // A name not in the list gives position -1, which becomes 0 so that the anchor is never
        // negative.
        anchorIndex = std::max(0, position);
    }
    emit activeCategoriesChanged(result);
}

void WidgetsCategoriesView::emitCategoryRenamed(const QString &oldName, const QString &newName)
{
    emit categoryRenamed(oldName, newName);
}

void WidgetsCategoriesView::emitWidgetMoved(const QString &fileName, const QString &category)
{
    emit widgetMoved(fileName, category);
}

void WidgetsCategoriesView::resizeEvent(QResizeEvent *event)
{
    // Rows have a fixed width, so the layout cannot fit them and it is set here. The left margin
    // counts for both sides: a 300 pixel viewport with margin 9 gives 282.
    const int width = viewport()->width() - 2 * layout->contentsMargins().left();
    for (CategoryWidget *candidate : std::as_const(rows))
        candidate->setFixedWidth(width);
    QScrollArea::resizeEvent(event);
}
