/*
 * Shows the skin's elements as a tree of rows of equal height, with a list of sounds below, and
 * finds which row lies at a given height. slotUpdateTree walks the open branches, measures the
 * names, sets the widget's height and asks for a repaint; paintEvent then walks the same branches
 * on its own. A parent's later children stand above its earlier ones, and displayedRows,
 * rowIndexOf and the painting must agree on that order, or a click would hit a row other than the
 * one seen. The row height, the deepest level and the room for names are shared by measuring, hit
 * tests and painting.
 */
#include "skineditor/skintree.h"

#include <algorithm>
#include <charconv>

#include "common/bcappsettings.h"
#include "common/bcimageutils.h"
#include "common/bctextutils.h"
#include "config/bcxmlreader.h"
#include "skin/bcskinimage.h"
#include "skin/skin.h"
#include "skin/skinelement.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementsvg.h"
#include "skin/skinsound.h"
#include "skineditor/model/bcskincontroller.h"

#include <QSet>
#include <QDomDocument>
#include <QLocale>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QTransform>

namespace skintree {

// A strip under the last element row that marks a drop at the end of the tree. It counts in the
// content height, in the painting and in the top of the sound area, so the three have to change
// together.
constexpr int endBandHeight = 5;
constexpr int iconSize = 16;
constexpr int triangleSize = 12;

// Unit 1 is a percentage with two decimals, so 12.5 reads "12.50%". Any other unit is rounded to a
// whole number, so 40.6 reads "41".
QString positionValueText(double value, int unit)
{
    // Plain decimal notation: the text reads the same in every locale.
    if (unit == 1)
        return QString::number(value, 'f', 2) + QLatin1Char('%');
    return QString::number(value, 'f', 0);
}

// The faded form of an icon: the same picture at half its opacity.
QPixmap fadedIcon(QWidget *widget, const QString &path)
{
    // The conversion gives the picture an alpha channel even if its file has none; without one
    // there would be no opacity to halve.
    QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    multiplyImageAlpha(image, 0.5f);
    return scaledPixmapFromImage(widget, image, QSize(iconSize, iconSize), Qt::IgnoreAspectRatio);
}

} // namespace skintree

using namespace skintree;

SkinTree::SkinTree(const std::shared_ptr<BcSkinController> &controller, const SkinModel2SPtr &model,
                   QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_model(model)
    , m_window(parent)
    , m_idEditor(this)
{
    // The theme is read before the icons are built, because buildIcons picks the light or the dark
    // pictures by it.
    m_darkTheme = BcAppSettings::darkTheme.value();
    buildIcons();
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // Qt emits customContextMenuRequested only under this policy, so the connection below depends
    // on it.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &SkinTree::showContextMenu);
    // One line edit serves the whole tree. It is a child of this widget and stays hidden until an
    // id is to be edited.
    m_idEditor.hide();
    connect(&m_idEditor, &QLineEdit::editingFinished, this, &SkinTree::slotIdEdited);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    m_separatorColor = m_darkTheme ? palette().color(QPalette::Text) : palette().color(QPalette::Dark);
    // Only the interval is set here; the timer is not running yet.
    m_autoScrollTimer.setInterval(200);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, &SkinTree::slotScrollTimer);
    // Comes last because it uses the members set up above. The model may already be filled, so the
    // height has to be right before the first paint.
    slotUpdateTree();
}

SkinTree::~SkinTree() = default;

void SkinTree::buildIcons()
{
    const QSize icon(iconSize, iconSize);
    m_visibleIcon = scaledPixmap(this, m_darkTheme ? QStringLiteral(":/images/visible_light.png")
                                                   : QStringLiteral(":/images/visible.png"),
                                 icon, Qt::IgnoreAspectRatio);
    m_invisibleIcon = scaledPixmap(this, QStringLiteral(":/images/invisible.png"), icon, Qt::IgnoreAspectRatio);
    m_lockedIcon = scaledPixmap(this, m_darkTheme ? QStringLiteral(":/images/locked_light.png")
                                                  : QStringLiteral(":/images/locked.png"),
                                icon, Qt::IgnoreAspectRatio);
    m_visibleFadedIcon = fadedIcon(this, QStringLiteral(":/images/visible.png"));
    m_invisibleFadedIcon = fadedIcon(this, QStringLiteral(":/images/invisible.png"));
    m_lockedFadedIcon = fadedIcon(this, QStringLiteral(":/images/locked.png"));
    m_collapsedIcon = scaledPixmap(this, QStringLiteral(":/images/triangle.png"), QSize(triangleSize, triangleSize),
                                   Qt::IgnoreAspectRatio);
    // The open triangle is the closed one turned clockwise by a quarter. The pixel ratio is set
    // again so that both have the same logical size on dense screens.
    m_expandedIcon = m_collapsedIcon.transformed(QTransform().rotate(90), Qt::SmoothTransformation);
    m_expandedIcon.setDevicePixelRatio(m_collapsedIcon.devicePixelRatio());
    m_warningIcon = scaledPixmap(this, QStringLiteral(":/images/warning.png"),
                                 QSize(m_warningIconSize, m_warningIconSize), Qt::IgnoreAspectRatio);
}

// ---------------------------------------------------------------- rows and hit tests

QList<SkinTree::Row> SkinTree::displayedRows(const SkinModel2SPtr &model) const
{
    // Gives the rows from top to bottom, each with its level, where 1 is a child of the displayed
    // root. Without a model or a root the list is empty.
    QList<Row> rows;
    const SkinElementSPtr root = model ? model->currentRoot() : nullptr;
    if (!root)
        return rows;
    // The displayed root is always walked, whatever its own expanded flag.
    QList<Row> stack;
    // Children are pushed in order and taken from the end, so the last child comes out first. With
    // children A, B, C, where B is open and holds b1 and b2, the rows are C, B, b2, b1, A.
    for (const SkinElementSPtr &child : std::as_const(root->children))
        stack.append({child, 1});
    while (!stack.isEmpty()) {
        const Row row = stack.takeLast();
        rows.append(row);
        if (!row.element->guiTreeOpen)
            continue;
        for (const SkinElementSPtr &child : std::as_const(row.element->children))
            stack.append({child, row.level + 1});
    }
    return rows;
}

// Levels are indented by the full step while the tree is wide enough and move closer together as
// it narrows, so that the names on the deepest level keep their room.
int SkinTree::indentAt(int level, int treeWidth) const
{
    // This return also keeps the division below from dividing by zero when the tree has a single
    // level.
    if (level <= 1 || m_deepestLevel <= 1)
        return level * levelIndent;
    // Everything in a deepest row that does not depend on the step: the first indent, the
    // triangle, the thumbnail, the margins and the name. What is left of the width is shared among
    // the levels after the first. If nothing is left the quotient is zero or negative, and the
    // clamp gives the least step.
    const int fixed = levelIndent + 22 + m_thumbnailSize + 4 + m_rightMargin + m_deepestNameRoom;
    const int step = std::clamp((treeWidth - fixed) / (m_deepestLevel - 1), leastLevelIndent, levelIndent);
    return levelIndent + (level - 1) * step;
}

// The 22 and the 4 follow the layout in paintElementRow: the thumbnail starts 22 pixels after the
// indent, and the name 4 pixels after the thumbnail. A change there needs the same change here and
// in indentAt.
int SkinTree::nameLeft(int level, int treeWidth) const
{
    return indentAt(level, treeWidth) + 22 + m_thumbnailSize + 4;
}

// The result can be zero or negative in a very narrow tree. The space taken for a warning has to
// equal the gap that paintElementRow leaves for its icon.
int SkinTree::roomAt(int level, bool warned, int treeWidth) const
{
    return treeWidth - nameLeft(level, treeWidth) - m_rightMargin - (warned ? m_warningIconSize + 5 : 0);
}

int SkinTree::nameRoom(const SkinModel2SPtr &model, const SkinElementSPtr &element, int level, int treeWidth) const
{
    return roomAt(level, model && model->elementWarnings.contains(element.get()), treeWidth);
}

int SkinTree::nameWidth(const QString &id) const
{
    return m_distinctNames.width(fontMetrics(), id);
}

// Works out the text of a name once and keeps it until the room, the id or the generation of the
// distinct names changes. The reference points into the hash, so it is good only until another
// entry is added or entries are removed.
const SkinTree::ShownName &SkinTree::shownName(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                               int level) const
{
    const int room = nameRoom(model, element, level, width());
    ShownName &shown = m_shownNames[element.get()];
    if (shown.room != room || shown.generation != m_distinctNames.generation() || shown.id != element->id()) {
        shown.id = element->id();
        shown.room = room;
        shown.generation = m_distinctNames.generation();
        shown.text = nameWidth(shown.id) <= room ? shown.id : m_distinctNames.elided(fontMetrics(), shown.id, room);
        // The old rectangle belonged to the old text. A null one tells paintedName that the new
        // text has not been painted yet.
        shown.painted = QRect();
    }
    return shown;
}

QString SkinTree::displayedName(const SkinModel2SPtr &model, const SkinElementSPtr &element, int level) const
{
    return shownName(model, element, level).text;
}

QString SkinTree::displayedName(const SkinElementSPtr &element) const
{
    const SkinModel2SPtr model = m_model.lock();
    int level = 1;
    // An element without a row, such as one in a folded branch, has no displayed name. The same
    // call also fills in the level, on which the room for the name depends.
    if (!element || rowIndexOf(model, element, &level) < 0)
        return QString();
    return displayedName(model, element, level);
}

SkinTree::PaintedName SkinTree::paintedName(const SkinElementSPtr &element) const
{
    const SkinModel2SPtr model = m_model.lock();
    int level = 1;
    if (!element || rowIndexOf(model, element, &level) < 0)
        return {};
    // The lookup must not create an entry, so constFind is used and not the index operator.
    const auto it = m_shownNames.constFind(element.get());
    // Only what was painted for the names, the id and the room as they are now.
    if (it == m_shownNames.constEnd() || it->painted.isNull() || it->id != element->id()
        || it->generation != m_distinctNames.generation() || it->room != nameRoom(model, element, level, width()))
        return {};
    return {it->text, it->painted};
}

// Widens the given width until the row has the wanted room, and never narrows it. The first jump
// cannot go too far: nameLeft does not shrink as the width grows, so no smaller width could fit.
int SkinTree::widthFitting(const RowKey &row, int room, int width) const
{
    // The room of a name grows with the width, though not always by as much: the levels
    // come apart first. The least width that fits is found by walking up.
    width = std::max(width, nameLeft(row.level, width) + room + m_rightMargin);
    // Adds what the jump left out: the space of a warning icon, and the indent that grows with the
    // width itself. The loop ends because the indent stops growing at the full step.
    while (roomAt(row.level, row.warned, width) < room)
        ++width;
    return width;
}

template<class Width>
int SkinTree::leastWidthFor(Width wanted) const
{
    // Each row starts from the width the rows before it needed, so the result only grows from row
    // to row.
    int width = 0;
    for (const RowKey &row : m_rowKeys)
        width = widthFitting(row, wanted(row), width);
    return width;
}

template<class Width, class Bound>
int SkinTree::leastWidthFor(Width wanted, Bound bound) const
{
    // A row whose bound fits the width so far takes it as it stands, and so would the
    // room the function gives, which is no more.
    int width = 0;
    // The bound must not be less than the wanted room, or a row that needs more width would be
    // passed over. It is there to save the dearer measuring of the wanted room.
    for (const RowKey &row : m_rowKeys) {
        if (widthFitting(row, bound(row), width) != width)
            width = widthFitting(row, wanted(row), width);
    }
    return width;
}

// Measures the widths the tree needs for its names and reports a change. The model must not be
// null, and m_deepestLevel must already match the rows.
void SkinTree::updateNamesWidth(const SkinModel2SPtr &model, const QList<Row> &rows)
{
    QList<RowKey> keys;
    keys.reserve(rows.size());
    for (const Row &row : rows)
        keys.append({row.element.get(), row.element->id(), row.level, model->elementWarnings.contains(row.element.get())});
    // Equal rows need the same widths, so nothing is measured again. Whoever changes something the
    // keys do not hold, such as the font or the thumbnail size, has to clear m_rowKeys first.
    if (keys == m_rowKeys)
        return;
    m_rowKeys = std::move(keys);
    // What no row shows any more (an element deleted or folded away) is forgotten, so the
    // names painted are those of the rows and no more. (The names' widths are kept with
    // the names, for as long as the font stays.)
    QSet<const SkinElement *> elements;
    for (const RowKey &row : std::as_const(m_rowKeys))
        elements.insert(row.element);
    m_shownNames.removeIf([&](QHash<const SkinElement *, ShownName>::iterator it) { return !elements.contains(it.key()); });
    QStringList names;
    names.reserve(m_rowKeys.size());
    // This has to be settled before any width is worked out, since indentAt reads it. It never
    // falls below leastNameRoom, even when the deepest names are short.
    m_deepestNameRoom = leastNameRoom;
    for (const RowKey &row : std::as_const(m_rowKeys)) {
        names << row.id;
        if (row.level == m_deepestLevel)
            m_deepestNameRoom = std::max(m_deepestNameRoom, nameWidth(row.id));
    }
    // Where a name may be cut depends on the other names shown, so the full set is handed over
    // before the cut rooms are asked for.
    m_distinctNames.setNames(names);
    const QFontMetrics metrics = fontMetrics();
    const int whole = leastWidthFor([&](const RowKey &row) { return nameWidth(row.id); });
    // A name reads apart from the others once its start or its end that no other shares
    // fits; the tree is never made narrower than that.
    // The start cut of a name is measured only where its whole name and end cut leave it
    // wider than the names measured before.
    const int distinct = leastWidthFor([&](const RowKey &row) { return m_distinctNames.cutRoom(metrics, row.id); },
                                       [&](const RowKey &row) { return m_distinctNames.endCutRoom(metrics, row.id); });
    // The signal is sent only when one of the two widths differs, so updates that leave the names
    // alone do not disturb the layout around the tree.
    if (whole != m_namesWidth || distinct != m_distinctWidth) {
        m_namesWidth = whole;
        m_distinctWidth = distinct;
        emit signalNamesWidthChanged();
    }
}

// Counts the rows above an element without building the list of rows. It returns -1 if the element
// has no row, and then leaves the level untouched. With children A, B, C, where B is open and
// holds b1 and b2, b1 gets 3: one for C, one for B itself and one for b2.
int SkinTree::rowIndexOf(const SkinModel2SPtr &model, const SkinElementSPtr &element, int *level) const
{
    if (!model || !element)
        return -1;
    const SkinElementSPtr root = model->currentRoot();
    // Walk up to the displayed root: every ancestor on the way must be expanded.
    QList<SkinElementSPtr> chain;
    SkinElementSPtr e = element;
    while (e && e != root) {
        chain.prepend(e);
        e = e->parent();
    }
    // A null end means the element is not below the displayed root. An empty chain means it is the
    // displayed root, which has no row.
    if (!e || chain.isEmpty())
        return -1;
    // The last link is left out: whether the element itself is open does not matter for its own
    // row.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
        if (!chain.at(i)->guiTreeOpen)
            return -1;
    }
    // Rows before an element: its parent's row, plus every later sibling's visible subtree.
    const auto visibleRows = [](const SkinElementSPtr &top) {
        // The order in which the stack is emptied plays no part here, since the rows are only
        // counted.
        int count = 0;
        QList<SkinElementSPtr> stack{top};
        while (!stack.isEmpty()) {
            const SkinElementSPtr s = stack.takeLast();
            ++count;
            if (s->guiTreeOpen)
                stack.append(s->children);
        }
        return count;
    };
    int index = 0;
    SkinElementSPtr parent = root;
    for (qsizetype i = 0; i < chain.size(); ++i) {
        const SkinElementSPtr &c = chain.at(i);
        const qsizetype at = parent->children.indexOf(c);
        for (qsizetype k = parent->children.size() - 1; k > at; --k)
            index += visibleRows(parent->children.at(k));
        if (i + 1 < chain.size())
            ++index; // the row of c itself, before its children
        parent = c;
    }
    // The chain holds one link for each level below the displayed root, so its length is the
    // level.
    if (level)
        *level = int(chain.size());
    return index;
}

SkinElementSPtr SkinTree::elementAt(int, int y) const
{
    const SkinModel2SPtr model = m_model.lock();
    // A negative y has to be refused here: integer division rounds towards zero, so -5 / 36 would
    // give row 0.
    if (!model || y < 0)
        return nullptr;
    // With rows of 36 pixels, y = 80 falls in row 2. Below the last element row the index is past
    // the list and the result is null.
    const int index = y / m_rowHeight;
    const QList<Row> rows = displayedRows(model);
    return index < rows.size() ? rows.at(index).element : nullptr;
}

int SkinTree::rowCenterY(const SkinElementSPtr &element) const
{
    const int index = rowIndexOf(m_model.lock(), element);
    return index < 0 ? -1 : index * m_rowHeight + m_rowHeight / 2;
}

int SkinTree::elementRowsEnd() const
{
    return int(displayedRows(m_model.lock()).size()) * m_rowHeight;
}

bool SkinTree::hasEndBand(const SkinModel2SPtr &model) const
{
    const SkinElementSPtr root = model ? model->currentRoot() : nullptr;
    return root && !root->children.isEmpty();
}

// Has to equal the y that paintEvent has reached when it calls paintSounds.
int SkinTree::soundAreaTop(const SkinModel2SPtr &model) const
{
    return int(displayedRows(model).size()) * m_rowHeight + (hasEndBand(model) ? endBandHeight : 0);
}

// Row 0 is the "Sounds" header and the sounds follow from row 1. With three element rows of 36
// pixels the area starts at 3 * 36 + 5 = 113, so y = 150 is in row 1. The result may lie past the
// last sound, so callers check the upper end.
int SkinTree::soundAreaRow(const SkinModel2SPtr &model, int y) const
{
    if (!model || model->sounds.isEmpty())
        return -1;
    const int top = soundAreaTop(model);
    return y < top ? -1 : (y - top) / m_rowHeight;
}

SkinSound *SkinTree::soundAt(int y) const
{
    const SkinModel2SPtr model = m_model.lock();
    const int row = soundAreaRow(model, y);
    // The header is no sound, and while the list is folded there are no rows below it. The row is
    // one more than the index in the model.
    if (row < 1 || !m_soundsExpanded || row - 1 >= model->sounds.size())
        return nullptr;
    return model->sounds.at(row - 1).get();
}

// Finds the shared pointer that belongs to a plain one. The plain pointer is only compared, not
// followed, so one whose sound has left the model simply gives null.
SkinSoundSPtr SkinTree::soundHandle(const SkinModel2SPtr &model, SkinSound *sound) const
{
    if (!model || !sound)
        return nullptr;
    for (const SkinSoundSPtr &s : std::as_const(model->sounds)) {
        if (s.get() == sound)
            return s;
    }
    return nullptr;
}

QString SkinTree::elementPositionText(const SkinElementSPtr &element)
{
    if (!element)
        return QString();
    static const char16_t arrows[9] = {0x2B68, 0x2B63, 0x2B69, 0x2B62, 0x2B25, 0x2B60, 0x2B67, 0x2B61, 0x2B66};
    // The anchor is the index into the arrows; the clamp keeps a value outside 0 to 8 from reading
    // past the table.
    const int anchor = std::clamp(element->anchor, 0, 8);
    return QStringLiteral("  %1%2,%3")
        .arg(QString(QChar(arrows[anchor])), positionValueText(element->xValue(), element->xUnit()),
             positionValueText(element->yValue(), element->yUnit()));
}

QString SkinTree::soundLevelText(const SkinSound &sound)
{
    // The level is a float: its shortest text is taken first, so 0.8 reads "0.8" and not
    // the digits of its nearest double.
    char digits[32];
    // The characters written are not closed by a zero, so the length is taken from the end
    // pointer. Turned straight into a double, a float of 0.8 would read 0.800000011920929.
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof(digits), sound.level);
    const double level = QByteArray(digits, int(end.ptr - digits)).toDouble();
    // The L in the marker writes the number in the user's locale, so 0.8 can read "0,8". The
    // argument goes to the lowest marker present, which is why a lone %L2 works.
    return tr(" (Level: %L2)").arg(level, 0, 'g', QLocale::FloatingPointShortest);
}

// Gives the text of the menu entry, or an empty string if the clipboard holds nothing that can be
// pasted here.
QString SkinTree::pasteEntryText(const QString &clipboardText, bool elementsOnly)
{
    if (clipboardText.isEmpty())
        return QString();
    // Elements as the program copies them are cut out of the text, as the paste reads them,
    // and counted: a menu opened after a copy of thousands of elements does not wait for
    // their settings to be read as one tree.
    QDomDocument document;
    SkinElementPieces pieces;
    if (!pieces.cut(clipboardText, &document)
        && !BcXmlReader::readClipboard(clipboardText, &document))
        return QString();
    // Elements cut out are no longer under the root, so both counts are added: two pieces and an
    // empty root make 0 + 2, the plural. A root with nothing in it also takes the plural.
    const QDomElement root = document.documentElement();
    // Every child node counts, comments included, as the paste reads them.
    const bool one = root.childNodes().count() + pieces.size() == 1;
    const QString tag = root.tagName();
    if (tag == QLatin1String("skin"))
        return one ? tr("Paste Element") : tr("Paste Elements");
    // From here on only logic parts can match, and these are not offered where elements alone may
    // be pasted.
    if (elementsOnly)
        return QString();
    if (tag == QLatin1String("actions"))
        return one ? tr("Paste Action") : tr("Paste Actions");
    if (tag == QLatin1String("modifiers"))
        return one ? tr("Paste Modifier") : tr("Paste Modifiers");
    return QString();
}

// ---------------------------------------------------------------- updating

void SkinTree::slotUpdateTree()
{
    if (m_updatesSuspended)
        return;
    const SkinModel2SPtr model = m_model.lock();
    int height = 0;
    if (model && model->currentRoot()) {
        const int elementRows = model->currentRoot()->updateTreeDepth(-1);
        // The deepest level has to be known before updateNamesWidth, whose measuring spaces the
        // levels by it.
        m_deepestLevel = 1;
        const QList<Row> rows = displayedRows(model);
        for (const Row &row : rows)
            m_deepestLevel = std::max(m_deepestLevel, row.level);
        updateNamesWidth(model, rows);
        const int soundRows = m_soundsExpanded ? int(model->sounds.size()) : 0;
        const int header = model->sounds.isEmpty() ? 0 : 1;
        // With rows of 24 pixels, 10 element rows and 3 unfolded sounds with their header, the
        // height is (10 + 3 + 1) * 24 + 5 = 341.
        height = (elementRows + soundRows + header) * m_rowHeight + (hasEndBand(model) ? endBandHeight : 0);
    }
    // The widget keeps a height of at least one pixel even with no model or no rows.
    height = qMax(height, 1);
    if (height != m_contentHeight || this->height() != height) {
        m_contentHeight = height;
        resize(width(), height);
    }
    if (model) {
        // A sound is marked only while no element is selected, so the two kinds of selection do
        // not show together.
        m_highlightedSound = model->selectedElements.isEmpty() ? model->selectedSound : nullptr;
        if (const SkinElementSPtr current = model->currentElement()) {
            // The flag holds for one update: it is cleared here and the next update scrolls again.
            // It stays set as long as there is no current element.
            if (m_skipNextScroll) {
                m_skipNextScroll = false;
            } else {
                const int center = rowCenterY(current);
                // An element in a folded branch has no row to scroll to, and while a modifier key
                // is held the view stays where it is.
                if (center >= 0 && QGuiApplication::keyboardModifiers() == Qt::NoModifier)
                    emit signalScrollToYPos(center);
            }
        }
    }
    update();
}

void SkinTree::slotDeselectSounds()
{
    m_highlightedSound = nullptr;
    if (const SkinModel2SPtr model = m_model.lock()) {
        // The model's selection has to go too, since slotUpdateTree takes the marked sound from it
        // and would bring the mark back.
        model->selectedSound = nullptr;
        emit model->changed();
    }
    update();
}

void SkinTree::setCompactMode(bool compact)
{
    // If updates are suspended, the call at the end does nothing, but the emptied keys still make
    // the next update measure the names anew.
    m_compact = compact;
    m_thumbnailSize = compact ? 20 : 30;
    m_rowHeight = compact ? 24 : 36;
    // The names start elsewhere beside thumbnails of another size.
    m_rowKeys.clear();
    slotUpdateTree();
}

void SkinTree::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The shortened texts and their rectangles fit the old font. The keys are cleared as well,
        // or updateNamesWidth would see the same rows and stop early.
        m_shownNames.clear();
        m_rowKeys.clear();
        slotUpdateTree();
    }
}

void SkinTree::revealElement(const SkinElementSPtr &element)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !element)
        return;
    // Only the ancestors are opened; the element's own branch stays as it was.
    for (SkinElementSPtr p = element->parent(); p; p = p->parent())
        p->guiTreeOpen = true;
    model->updateElementsBoundingRect();
    emit model->changed();
    // The row scrolled to is that of the model's current element. Asking for its upper and then
    // its lower edge brings the whole row into view: row 4 at 36 pixels has its centre at 162, so
    // 144 and 180 are asked for.
    const int center = rowCenterY(model->currentElement());
    if (center >= 0) {
        emit signalScrollToYPos(center - m_rowHeight / 2);
        emit signalScrollToYPos(center + m_rowHeight / 2);
    }
}

// Both pointers must be valid. The bounds are brought up to date before the signal, so that its
// listeners do not see old ones.
void SkinTree::setExpanded(const SkinModel2SPtr &model, const SkinElementSPtr &element, bool expanded)
{
    element->guiTreeOpen = expanded;
    model->updateElementsBoundingRect();
    emit model->changed();
}

// ---------------------------------------------------------------- painting

void SkinTree::paintEvent(QPaintEvent *event)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !model->rootElement)
        return;
    QPainter painter(this);
    // Kept for paintElementRow, which skips the drawing of rows outside it.
    m_exposed = event->rect();
    m_firstRowElement.reset();
    m_lastRowElement.reset();
    int y = 0;
    const SkinElementSPtr root = model->currentRoot();
    // The displayed root has no row of its own; its children are the rows of level 1.
    for (auto it = root->children.crbegin(); it != root->children.crend(); ++it)
        paintElementRow(painter, model, *it, 1, y, PaintFlags());
    if (hasEndBand(model)) {
        if (m_dropTarget && m_dropPosition == DropAtEnd)
            painter.fillRect(QRect(0, y, width(), endBandHeight), Qt::black);
        y += endBandHeight;
    }
    paintSounds(painter, model, y);
}

// Paints a row and then, if it is open, its children from last to first. The y is shared by the
// whole walk and moves on by one row height each time, so it ends just below the last row.
void SkinTree::paintElementRow(QPainter &painter, const SkinModel2SPtr &model, const SkinElementSPtr &e,
                               int level, int &y, PaintFlags flags)
{
    if (!m_firstRowElement)
        m_firstRowElement = e;
    m_lastRowElement = e;
    const int h = m_rowHeight;
    const int w = width();
    // Rows outside the exposed area are only counted; their branches still are walked so
    // that the first and the last row element stay right.
    const bool visible = y + h > m_exposed.top() && y <= m_exposed.bottom();
    if (visible) {
        // Fills and drop marks sit on whole pixels; only the icons are smoothed.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::NoPen);
        const SkinElementSPtr current = model->currentElement();
        // A folded branch that hides the current element is tinted, so the selection can still be
        // traced. A highlight painted next covers the tint.
        if (!e->guiTreeOpen && current && model->isDescendantOf(current, e))
            painter.fillRect(QRect(25, y, w - 25, h - 1), QColor(Qt::lightGray));
        if (e == current || model->selectedElements.contains(e)) {
            const QColor highlight = palette().color(QPalette::Highlight);
            painter.fillRect(QRect(25, y, w - 25, h - 1), e == current ? highlight : highlight.lighter(150));
        }
        if (e == m_dropTarget) {
            const QRect r(0, y, w - 1, h - 2);
            if (m_dropPosition == DropInto) {
                painter.setPen(QPen(Qt::black, 1));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            } else if (m_dropPosition == DropAbove) {
                painter.setPen(QPen(Qt::black, 3));
                painter.drawLine(r.topLeft(), r.topRight());
            } else if (m_dropPosition == DropBelow) {
                painter.setPen(QPen(Qt::black, 3));
                painter.drawLine(QPoint(0, y + h - 3), QPoint(w - 1, y + h - 3));
            }
            painter.setPen(Qt::NoPen);
        }
        const QRect iconRect(4, y + (h - iconSize) / 2, iconSize, iconSize);
        if (e->highlightColor.isValid()) {
            // The tag shows as a frame around the toggle icon.
            QPainterPath tag;
            // With this fill rule the area inside both rectangles stays empty, which leaves the
            // hole for the icon.
            tag.setFillRule(Qt::OddEvenFill);
            tag.addRect(QRect(0, y, toggleColumnWidth, h - 1));
            tag.addRect(iconRect);
            painter.fillPath(tag, e->highlightColor);
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPixmap *toggle = nullptr;
        // The first case that applies wins. An element that is hidden, and also lies in a locked
        // parent, shows the faded lock and not its own state.
        if (flags.ancestorLocked)
            toggle = &m_lockedFadedIcon;
        else if (e->guiLock)
            toggle = &m_lockedIcon;
        else if (flags.ancestorsVisible)
            toggle = e->guiVisible ? &m_visibleIcon : &m_invisibleIcon;
        else
            toggle = e->guiVisible ? &m_visibleFadedIcon : &m_invisibleFadedIcon;
        painter.drawPixmap(iconRect, *toggle);
        painter.setPen(m_separatorColor);
        painter.drawLine(toggleColumnWidth, y, toggleColumnWidth, y + h - 1);
        if (!e->children.isEmpty()) {
            painter.drawPixmap(QRect(indentOf(level) + 7, y + (h - triangleSize) / 2, triangleSize, triangleSize),
                               e->guiTreeOpen ? m_expandedIcon : m_collapsedIcon);
        }
        paintThumbnail(painter, e, indentOf(level) + 22, y);

        const int x = nameLeft(level, w);
        painter.setPen(palette().color(QPalette::ButtonText));
        const QString position = elementPositionText(e);
        const int positionWidth = painter.fontMetrics().horizontalAdvance(position);
        const bool warned = model->elementWarnings.contains(e.get());
        const int gap = warned ? m_warningIconSize + 5 : 0;
        // In a narrow tree the name comes first: the position gives way before the name
        // is cut.
        const ShownName &shown = shownName(model, e, level);
        // With a room of 200 and a position 70 wide, a name of 120 leaves the position in place,
        // while one of 140 pushes it out.
        const bool showPosition = nameWidth(e->id()) <= shown.room - positionWidth;
        const QRect nameRect(x, y, w - x - 8, h);
        // drawText writes the rectangle the name took into the cached entry, where paintedName
        // finds it. shownName has just made sure of that entry, so this lookup adds nothing and
        // the reference stays good.
        painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, shown.text, &m_shownNames[e.get()].painted);
        if (showPosition)
            painter.drawText(QRect(w - gap - positionWidth - 8, y, positionWidth, h),
                             Qt::AlignLeft | Qt::AlignVCenter, position);
        if (warned) {
            painter.drawPixmap(QRect(w - 8 - m_warningIconSize, y + (h - m_warningIconSize) / 2, m_warningIconSize,
                                     m_warningIconSize),
                               m_warningIcon);
        }
    }
    y += h;
    if (visible) {
        painter.setPen(m_separatorColor);
        painter.drawLine(0, y - 1, w, y - 1);
    }
    if (e->guiTreeOpen) {
        // One hidden ancestor is enough to fade the visibility icons of the whole branch, and one
        // locked ancestor to show the faded lock on it.
        const PaintFlags inner{flags.ancestorsVisible && e->guiVisible, flags.ancestorLocked || e->guiLock};
        for (auto it = e->children.crbegin(); it != e->children.crend(); ++it)
            paintElementRow(painter, model, *it, level + 1, y, inner);
    }
}

QPixmap SkinTree::fittedThumbnail(const SkinElementSPtr &element, const QImage &image)
{
    if (image.isNull())
        return QPixmap();
    CachedThumbnail &cached = m_thumbnails[element.get()];
    const int size = m_thumbnailSize;
    // The cache is keyed by address, and a new element may get the address of a deleted one; the
    // weak pointer tells them apart. The image's cache key changes when the picture does, and the
    // size changes with the compact mode.
    if (cached.element.lock() != element || cached.imageKey != image.cacheKey() || cached.size != size) {
        cached.element = element;
        cached.imageKey = image.cacheKey();
        cached.size = size;
        cached.pixmap = scaledPixmapFromImage(this, image, QSize(size, size), Qt::KeepAspectRatio);
    }
    return cached.pixmap;
}

// Elements with pictures of their own show the first one that is not null. If all are null the
// pixmap is null too, and paintThumbnail draws nothing for it.
QPixmap SkinTree::thumbnailFor(const SkinElementSPtr &element)
{
    const auto firstOf = [](std::initializer_list<QImage> images) {
        for (const QImage &image : images) {
            if (!image.isNull())
                return image;
        }
        return QImage();
    };
    if (auto *button = dynamic_cast<SkinElementButton *>(element.get()))
        return fittedThumbnail(element, firstOf({button->normalImage(), button->overImage(), button->downImage()}));
    if (auto *image = dynamic_cast<SkinElementImage *>(element.get()))
        return fittedThumbnail(element, image->normalImage());
    if (auto *svg = dynamic_cast<SkinElementSvg *>(element.get()))
        return fittedThumbnail(element, firstOf({svg->svgNormalImage, svg->svgOverImage, svg->svgActiveImage}));
    const int size = m_thumbnailSize;
    // Other elements share one icon per type and size. The "type" prefix keeps these keys apart
    // from the resource paths that cachedIcon stores in the same hash.
    const QString key = QStringLiteral("type %1:%2").arg(element->typeId()).arg(size);
    auto it = m_icons.find(key);
    if (it == m_icons.end()) {
        const qreal ratio = devicePixelRatioF();
        // The icon is asked for in device pixels and then marked with the ratio: 30 logical pixels
        // at a ratio of 2 make a picture of 60 that is still laid out as 30.
        QPixmap icon = SkinModel2::elementIcon(element, qRound(size * ratio));
        icon.setDevicePixelRatio(ratio);
        it = m_icons.insert(key, icon);
    }
    return *it;
}

QPixmap SkinTree::cachedIcon(const QString &path)
{
    // The size is part of the key, so a switch of the compact mode does not bring back icons of
    // the other size.
    const QString key = QStringLiteral("%1:%2").arg(path).arg(m_thumbnailSize);
    auto it = m_icons.find(key);
    if (it == m_icons.end()) {
        it = m_icons.insert(key, scaledPixmap(this, path, QSize(m_thumbnailSize, m_thumbnailSize),
                                              Qt::IgnoreAspectRatio));
    }
    return *it;
}

void SkinTree::paintThumbnail(QPainter &painter, const SkinElementSPtr &element, int x, int y)
{
    const int t = m_thumbnailSize;
    const int h = m_rowHeight;
    auto *svg = dynamic_cast<SkinElementSvg *>(element.get());
    // The previews are made when the row is first painted, and have to exist before thumbnailFor
    // reads them.
    if (svg && svg->svgNormalImage.isNull())
        svg->updatePreviews();
    if (svg && svg->svgNormalImage.isNull()) {
        // No normal picture: the placeholder, with the hover or pressed picture over it.
        painter.drawPixmap(QRect(x, y + (h - t) / 2, t, t), cachedIcon(QStringLiteral(":/images/skin_svg.png")));
    }
    const QPixmap pixmap = thumbnailFor(element);
    if (pixmap.isNull())
        return;
    // The logical size is used, because the pixel count is larger on dense screens. A picture of
    // 30 by 15 in a row of 36 is drawn 10 pixels below the top of the row.
    const QSizeF logical = pixmap.deviceIndependentSize();
    const int pw = qRound(logical.width());
    const int ph = qRound(logical.height());
    painter.drawPixmap(QRect(x + (t - pw) / 2, y + (h - ph) / 2, pw, ph), pixmap);
}

// Starts at the y that the element rows and the end band have reached. The header takes one row
// and each sound one more, as soundAreaRow counts them.
void SkinTree::paintSounds(QPainter &painter, const SkinModel2SPtr &model, int y)
{
    if (model->sounds.isEmpty())
        return;
    const int h = m_rowHeight;
    const int w = width();
    const int t = m_thumbnailSize;
    painter.setPen(m_separatorColor);
    painter.drawLine(toggleColumnWidth, y, toggleColumnWidth, y + h - 1);
    if (!model->rootElement->children.isEmpty())
        painter.drawLine(0, y + 1, w, y + 1);
    painter.drawPixmap(QRect(27, y + (h - triangleSize) / 2, triangleSize, triangleSize),
                       m_soundsExpanded ? m_expandedIcon : m_collapsedIcon);
    painter.drawPixmap(QRect(42, y + (h - t) / 2, t, t), cachedIcon(QStringLiteral(":/images/element_container.png")));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(t + 46, y, 200, h), Qt::AlignLeft | Qt::AlignVCenter, tr("Sounds"));
    y += h;
    painter.setPen(m_separatorColor);
    painter.drawLine(0, y - 1, w, y - 1);
    if (!m_soundsExpanded)
        return;
    const QPixmap soundIcon = cachedIcon(QStringLiteral(":/images/skin_sound.png"));
    for (const SkinSoundSPtr &sound : std::as_const(model->sounds)) {
        painter.setPen(m_separatorColor);
        painter.drawLine(toggleColumnWidth, y, toggleColumnWidth, y + h - 1);
        if (sound.get() == m_highlightedSound) {
            painter.setBrush(QColor(179, 217, 253));
            painter.drawRect(QRect(24, y - 1, w - 24, h));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawPixmap(QRect(57, y + (h - t) / 2, t, t), soundIcon);
        const QString level = soundLevelText(*sound);
        QString id = sound->id;
        // The level is measured first and the id is shortened to what remains, so a long id does
        // not push the level out of the row.
        elideTextForPainter(id, w - painter.fontMetrics().horizontalAdvance(level) - 94, &painter);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(t + 61, y, w - 89, h), Qt::AlignLeft | Qt::AlignVCenter, id + level);
        y += h;
        painter.setPen(m_separatorColor);
        painter.drawLine(0, y - 1, w, y - 1);
    }
}
