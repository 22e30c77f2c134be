// The skin editor window's insertion of ready-made pieces: skin components from the
// library or a dropped component file, icons with their over and active pictures,
// Lottie animations, and node markers copied from the skin's marker template. Every
// change goes through the controller, so each insertion is one undo step.
#include "skineditor/dialogskin2.h"

#include "common/bcdialogrunner.h"
#include "common/bcmessagebox.h"
#include "skin/skin.h"
#include "skin/skinelement.h"
#include "skin/skinelementmarker.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinvariable.h"
#include "skin/skinxmlio.h"
#include "skin/vlmconfigskin.h"
#include "skin/vlmconfigskinelement.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/bcskinsearch.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/skineditor2.h"
#include "skineditor/skintree.h"

#include <QAbstractButton>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int insertPercentUnit = 1;
// The newest component format this program writes; a higher one comes from a newer program.
constexpr int insertNewestComponentVersion = 3;

// A component element dropped at (x, y): a top-left anchored element moves by the drop
// offset from the place it stores; any other element goes onto the drop point, its
// anchor set again so that it keeps that place.
void insertPlaceAtDrop(SkinElement &element, double storedX, double storedY, int x, int y)
{
    if (element.anchor == 0) {
        element.setAbsoluteX(float(storedX + x));
        element.setAbsoluteY(float(storedY + y));
        return;
    }
    element.setAbsoluteX(float(x));
    element.setAbsoluteY(float(y));
    element.setAnchor(element.anchor);
}

// Components of formats 0 and 1 kept their places in the older conventions: format 0
// stored percentages as absolute places, format 1 in the element's own unit, and other
// anchors through the older position rule.
void insertKeepOlderPlace(SkinElement &element, int version, double storedX, double storedY, int x, int y)
{
    if (element.anchor != 0) {
        element.setXFromLegacy(float(storedX));
        element.setYFromLegacy(float(storedY));
        return;
    }
    if (element.xUnit() != insertPercentUnit)
        element.setAbsoluteX(float(storedX + x));
    else if (version == 0)
        element.setAbsoluteX(float(storedX));
    else
        element.setCssX(float(storedX));
    if (element.yUnit() != insertPercentUnit)
        element.setAbsoluteY(float(storedY + y));
    else if (version == 0)
        element.setAbsoluteY(float(storedY));
    else
        element.setCssY(float(storedY));
}

// The grid on which a free place is looked for, and the room kept around what is placed.
constexpr int insertFreeStep = 10;
constexpr int insertFreeGap = 5;

// The first place, row by row from the top left of area, where a box of the size covers
// none of the occupied rectangles (each kept a gap away) and stays inside area; none when
// there is no such place. The area is cut into cells, so the search takes time by the
// area's cells and the number of rectangles, never by their product.
std::optional<QPoint> insertFreePlace(const QSize &size, const QList<QRect> &occupied, const QRect &area)
{
    constexpr int step = insertFreeStep;
    const int columns = (area.width() + step - 1) / step;
    const int rows = (area.height() + step - 1) / step;
    const int needColumns = std::max(1, (size.width() + step - 1) / step);
    const int needRows = std::max(1, (size.height() + step - 1) / step);
    if (area.isEmpty() || size.width() > area.width() || size.height() > area.height())
        return std::nullopt;
    // Each rectangle marks the cells it touches through the corners of a difference table;
    // its running sums then count the rectangles over each cell.
    const int stride = columns + 1;
    std::vector<int> cover(size_t(stride) * size_t(rows + 1), 0);
    for (const QRect &rect : occupied) {
        const QRect kept = rect.adjusted(-insertFreeGap, -insertFreeGap, insertFreeGap, insertFreeGap) & area;
        if (kept.isEmpty())
            continue;
        const int c0 = (kept.left() - area.left()) / step;
        const int c1 = (kept.right() - area.left()) / step + 1;
        const int r0 = (kept.top() - area.top()) / step;
        const int r1 = (kept.bottom() - area.top()) / step + 1;
        ++cover[size_t(r0) * stride + c0];
        --cover[size_t(r0) * stride + c1];
        --cover[size_t(r1) * stride + c0];
        ++cover[size_t(r1) * stride + c1];
    }
    // taken(r, c): taken cells above and left of (r, c), so any block's count is four reads.
    std::vector<int> taken(size_t(stride) * size_t(rows + 1), 0);
    std::vector<int> running(size_t(columns), 0);
    for (int r = 0; r < rows; ++r) {
        int across = 0;
        for (int c = 0; c < columns; ++c) {
            across += cover[size_t(r) * stride + c];
            running[size_t(c)] += across;
            const int here = running[size_t(c)] > 0 ? 1 : 0;
            taken[size_t(r + 1) * stride + c + 1] =
                here + taken[size_t(r) * stride + c + 1] + taken[size_t(r + 1) * stride + c] - taken[size_t(r) * stride + c];
        }
    }
    for (int r = 0; r + needRows <= rows && r * step + size.height() <= area.height(); ++r) {
        for (int c = 0; c + needColumns <= columns && c * step + size.width() <= area.width(); ++c) {
            const int r1 = r + needRows;
            const int c1 = c + needColumns;
            const int count = taken[size_t(r1) * stride + c1] - taken[size_t(r) * stride + c1]
                              - taken[size_t(r1) * stride + c] + taken[size_t(r) * stride + c];
            if (count == 0)
                return area.topLeft() + QPoint(c * step, r * step);
        }
    }
    return std::nullopt;
}

} // namespace

QPoint DialogSkin2::freePlaceFor(const QRect &box) const
{
    const QRect skinArea(0, 0, m_model->width, m_model->height);
    // The part of the skin the canvas shows now.
    const QWidget *viewport = m_editorScrollArea->viewport();
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    m_canvas->toSkinPosition(m_canvas->mapFrom(viewport, QPoint(0, 0)), left, top);
    m_canvas->toSkinPosition(m_canvas->mapFrom(viewport, QPoint(viewport->width(), viewport->height())), right, bottom);
    QRect shown = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & skinArea;
    if (shown.width() < box.width() || shown.height() < box.height())
        shown = skinArea;
    // What the skin shows of its elements; containers draw only an outline, their
    // contents count.
    QList<QRect> occupied;
    QList<SkinElementSPtr> pending(m_model->rootElement->children.cbegin(), m_model->rootElement->children.cend());
    while (!pending.isEmpty()) {
        const SkinElementSPtr element = pending.takeLast();
        if (element->typeId() != SkinTypeContainer)
            occupied.append(element->rect());
        pending.append(QList<SkinElementSPtr>(element->children.cbegin(), element->children.cend()));
    }
    // Where it stores itself is kept when that covers nothing and shows.
    if (shown.contains(box)) {
        const bool free = std::none_of(occupied.cbegin(), occupied.cend(), [&box](const QRect &rect) {
            return rect.adjusted(-insertFreeGap, -insertFreeGap, insertFreeGap, insertFreeGap).intersects(box);
        });
        if (free)
            return box.topLeft();
    }
    if (const std::optional<QPoint> place = insertFreePlace(box.size(), occupied, shown))
        return *place;
    // No room anywhere: the shown part's top left, stepped down and right past each
    // element that already starts there, so that no copy lies exactly on another.
    QPoint place = shown.topLeft();
    for (bool onAnother = true; onAnother;) {
        onAnother = std::any_of(occupied.cbegin(), occupied.cend(),
                                [&place](const QRect &rect) { return rect.topLeft() == place; });
        if (onAnother)
            place += QPoint(2 * insertFreeStep, 2 * insertFreeStep);
    }
    return place;
}

void DialogSkin2::connectInsertion()
{
    connect(m_canvas, &SkinEditor2::signalAddDragDropWidget, this, &DialogSkin2::slotAddDragDropWidget);
    connect(m_canvas, &SkinEditor2::signalAddDragDropIcon, this, &DialogSkin2::slotAddDragDropIcon);
    connect(m_canvas, &SkinEditor2::signalAddDragDropLottie, this, &DialogSkin2::slotAddDragDropLottie);
    connect(m_canvas, &SkinEditor2::signalAddDragDropMarker, this, &DialogSkin2::slotAddDragDropMarker);
    connect(m_tree, &SkinTree::signalAddDragDropWidget, this, &DialogSkin2::slotAddDragDropWidget);
    connect(m_tree, &SkinTree::signalAddDragDropIcon, this, &DialogSkin2::slotAddDragDropIcon);
    connect(m_tree, &SkinTree::signalAddDragDropLottie, this, &DialogSkin2::slotAddDragDropLottie);
}

void DialogSkin2::slotAddDragDropWidget(SkinElementSPtr parent, QString file, int x, int y)
{
    insertComponent(std::move(parent), file, x, y, false);
}

void DialogSkin2::insertComponent(SkinElementSPtr parent, const QString &file, int x, int y, bool placeFreely)
{
    DialogSkinWidgets *library = componentsToolbox();
    // A version that is not a number reads as 0, the oldest format.
    const int version = library->widgetVersion(file).trimmed().toInt();
    if (version > insertNewestComponentVersion)
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                          tr("This skin component was created with a newer version of Turnscope.\nSome features may "
                             "not work."),
                          QMessageBox::Ok, this);
    const bool altHeld = keyboardModifiers().testFlag(Qt::AltModifier);
    const QDomDocument document = library->widgetDocument(file);
    const QDomNode list = document.documentElement().firstChild();
    if (!list.hasChildNodes()) {
        // The library lists a component by its info alone; only now does its content show.
        const QString reason = !QFileInfo(file).isFile() ? tr("the file does not exist.")
                               : document.isNull() ? tr("its component.xml is missing or is not well-formed XML.")
                                                   : tr("it holds no elements.");
        BcMessageBox::ask(QMessageBox::Warning, tr("Insert Component"),
                          tr("The component \"%1\" cannot be inserted: %2")
                              .arg(QDir::toNativeSeparators(QFileInfo(file).fileName()), reason),
                          QMessageBox::Ok, this);
        return;
    }
    if (!parent)
        parent = m_model->rootElement;
    if (EnumTable::ElementType.isEmpty())
        initSkinEnumerationTables();

    // Each element node read under the parent, placed and converted to the current
    // conventions; it is still the parent's child.
    const auto readPlaced = [&](const QDomNode &child) -> SkinElementSPtr {
        VlmConfigSkinElement node(child.toElement());
        const SkinElementSPtr element = readSkinElement(parent, &node, nullptr);
        if (!element)
            return nullptr;
        const double storedX = SkinElement::XValue.read(node);
        const double storedY = SkinElement::YValue.read(node);
        const bool keep = altHeld || (x == 0 && y == 0) || element->xUnit() == insertPercentUnit
                          || element->yUnit() == insertPercentUnit;
        if (!keep)
            insertPlaceAtDrop(*element, storedX, storedY, x, y);
        else if (version < 2)
            insertKeepOlderPlace(*element, version, storedX, storedY, x, y);
        if (version < 2) {
            skinBreadthFirst(element, [&](const SkinElementSPtr &inner) {
                upgradeElementGeometry(m_model.get(), inner, inner != element);
            });
        }
        return element;
    };

    QPoint shift;
    if (placeFreely && !altHeld) {
        // The component is read once to learn the room it takes where it stores itself.
        QRect box;
        for (QDomNode child = list.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (!child.isElement())
                continue;
            if (const SkinElementSPtr element = readPlaced(child)) {
                box = box.united(element->boundingRect());
                element->setParent(nullptr);
            }
        }
        shift = freePlaceFor(box) - box.topLeft();
    }

    QList<SkinElementSPtr> inserted;
    QMap<QString, QString> idRenames;
    SkinModel2::IdIndex ids(*m_model);
    for (QDomNode child = list.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const SkinElementSPtr element = readPlaced(child);
        if (!element)
            continue;
        if (!shift.isNull()) {
            element->moveByX(float(shift.x()));
            element->moveByY(float(shift.y()));
        }
        // Every id of the new subtree that the skin already has gets a new one, not only
        // the top element's: two elements of one id would make the skin's references
        // ambiguous.
        BcSkinSearch::collectIdRenames(ids, element, idRenames);
        element->setParent(nullptr);
        inserted.append(element);
    }

    QList<SkinVariableSPtr> variables;
    for (QDomNode child = list.nextSibling(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        auto variable = std::make_shared<SkinVariable>();
        VlmConfigSkinVariable node(child.toElement());
        readVariable(*variable, &node);
        variables.append(variable);
    }

    // A component variable whose name the skin has takes the first free "<name>_<n>";
    // names the component brings itself count as taken, so that two of its variables
    // never end under one name.
    QStringList takenNames;
    for (const SkinVariableSPtr &variable : std::as_const(variables))
        takenNames.append(variable->name);
    QHash<const SkinVariable *, QString> newNames;
    QSet<const SkinVariable *> sameType;
    QString collisionList;
    for (const SkinVariableSPtr &variable : std::as_const(variables)) {
        const SkinVariableSPtr existing = m_model->findVariable(variable->name);
        if (!existing)
            continue;
        QString candidate;
        for (int n = 1;; ++n) {
            candidate = QStringLiteral("%1_%2").arg(variable->name).arg(n);
            if (!m_model->findVariable(candidate) && !takenNames.contains(candidate))
                break;
        }
        takenNames.append(candidate);
        newNames.insert(variable.get(), candidate);
        if (existing->type == variable->type) {
            sameType.insert(variable.get());
            collisionList += QStringLiteral("%1\n").arg(variable->name);
        }
    }
    bool renameSameType = false;
    if (!sameType.isEmpty()) {
        QMessageBox box(QMessageBox::Question, tr("Variable Collision"),
                        tr("The component needs to add variables that are already defined in your skin:\n%1Do you "
                           "want to rename the variables in the component, or let it use the variables in your skin?")
                            .arg(collisionList),
                        QMessageBox::NoButton, this);
        QAbstractButton *renameButton = box.addButton(tr("Rename variable(s)"), QMessageBox::YesRole);
        box.addButton(tr("Use skin variable(s)"), QMessageBox::NoRole);
        BcDialogRunner::current()->run(&box);
        renameSameType = box.clickedButton() == renameButton;
    }
    if (!newNames.isEmpty()) {
        BcSkinSearch search(m_model);
        for (auto it = variables.begin(); it != variables.end();) {
            const QString newName = newNames.value(it->get());
            if (newName.isEmpty()) {
                ++it;
            } else if (sameType.contains(it->get()) && !renameSameType) {
                // The skin's variable of that name serves the component.
                it = variables.erase(it);
            } else {
                search.renameVariable((*it)->name, newName, inserted);
                (*it)->name = newName;
                ++it;
            }
        }
    }
    if (!idRenames.isEmpty())
        BcSkinSearch(m_model).renameElementIds(idRenames, inserted);

    // Only what the component adds ends selected: an element selected before would go
    // with it under the next Delete or move.
    if (!inserted.isEmpty()) {
        m_model->clearSelection();
        m_model->setCurrentElement(nullptr);
    }
    m_controller->slotBeginUndoMacro(tr("Insert Component"));
    for (const SkinElementSPtr &element : std::as_const(inserted))
        m_controller->slotPasteElement(element, parent, QString());
    for (const SkinVariableSPtr &variable : std::as_const(variables))
        m_controller->slotCreateVariable(variable);
    m_controller->slotEndUndoMacro();
    activateWindow();
    m_canvas->setFocus();
    slotSelectionChanged();
}

void DialogSkin2::slotAddDragDropIcon(SkinElementSPtr parent, QString file, int x, int y)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return;
    m_model->clearSelection();
    m_model->setCurrentElement(nullptr);
    QString normal;
    QString over;
    QString active;
    findIconStateFiles(info, normal, over, active);
    if (info.suffix() == QLatin1String("svg"))
        m_controller->slotAddDragDropSvgIcon(parent, normal, over, active, x, y);
    else
        m_controller->slotAddDragDropImageIcon(parent, normal, over, active, x, y);
}

void DialogSkin2::slotAddDragDropLottie(SkinElementSPtr parent, QString file, int x, int y)
{
    if (!QFileInfo(file).isFile())
        return;
    m_model->clearSelection();
    m_model->setCurrentElement(nullptr);
    m_controller->slotAddDragDropLottie(parent, file, x, y);
}

void DialogSkin2::slotAddDragDropMarker(SkinElementSPtr, QString nodeId, int x, int y)
{
    const SkinElementSPtr markerTemplate = m_model->rootElement->findElement(QStringLiteral("markertemplate"), false);
    if (!markerTemplate || markerTemplate->typeId() != SkinTypeMarker) {
        BcMessageBox::ask(QMessageBox::Warning, tr("No Marker Template"),
                          tr("You need to define a marker template with the element id 'markertemplate'!"),
                          QMessageBox::Ok, this);
        return;
    }
    if (EnumTable::ElementType.isEmpty())
        initSkinEnumerationTables();
    // The copy is made through the element's own file form, so that it takes everything
    // the template holds (children, actions, logic) as a saved skin would.
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("skin"));
    document.appendChild(root);
    QDomElement element = document.createElement(QStringLiteral("element"));
    root.appendChild(element);
    VlmConfigSkinElement node(element);
    int counter = 0;
    markerTemplate->save(&node, nullptr, &counter);
    SkinElement::XValue.write(node, double(markerTemplate->absoluteX()));
    SkinElement::YValue.write(node, double(markerTemplate->absoluteY()));

    // The marker goes into the current element, wherever it was dropped.
    const SkinElementSPtr parent = m_model->currentElement() ? m_model->currentElement() : m_model->rootElement;
    m_model->clearSelection();
    if (parent != m_model->rootElement)
        m_model->addToSelection(parent);
    const SkinElementSPtr copy = readSkinElement(parent, &node, nullptr);
    auto *marker = dynamic_cast<SkinElementMarker *>(copy.get());
    if (!marker) {
        if (copy)
            copy->setParent(nullptr);
        return;
    }
    copy->setAbsoluteX(float(x));
    copy->setAbsoluteY(float(y));
    copy->setParent(nullptr);
    marker->nodeId = nodeId;
    // "{node3}" names its marker "marker_node3".
    copy->setId(QStringLiteral("marker_") + nodeId.mid(1, nodeId.size() - 2));
    copy->visible = true;
    m_controller->slotPasteElement(copy, parent, tr("Create Marker from Tour Node"));
}
