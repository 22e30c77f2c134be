/*
 * Supplies what the logic tables share: the context menu, the hover highlight and the name lists
 * for the action editor. Menu entries only emit signals or call the virtual insertRowAbove, so a
 * subclass and the receivers do the editing. The name lists are built by the first targetIds call
 * and kept until slotUpdateEditTable drops them. The skin is held weakly, and each use locks it
 * and copes with its being gone.
 */
#include "skineditor/logic/edittable.h"

#include "config/bcxmlreader.h"
#include "skin/skinelement.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementvideo.h"
#include "skin/skinsound.h"
#include "skin/skinvariable.h"
#include "skineditor/model/skinmodel2.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>


namespace {

// Decides which elements enter valueTargetIds, and whether the current element and its parent are
// offered there as _self and _parent.
bool isValueTargetKind(const SkinElement *element)
{
    switch (element->typeId()) {
    case SkinTypeText:
    case SkinTypeTimer:
    case SkinTypeExternal:
    case SkinTypeCloner:
    case SkinTypeVideo:
    case SkinTypeSeekbar:
    case SkinTypePdf:
        return true;
    default:
        return false;
    }
}

void removeLaterDuplicates(QStringList &list)
{
    list.removeDuplicates();
}

// The root tag of the clipboard's text when it is an XML document, else empty.
QString clipboardRootTag()
{
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return QString();
    // Text that does not parse as XML is treated like an empty clipboard, so no paste entry
    // appears for it.
    QDomDocument doc;
    if (!BcXmlReader::readClipboard(text, &doc))
        return QString();
    return doc.documentElement().tagName();
}

} // namespace

EditTable::EditTable(const std::shared_ptr<SkinModel2> &model, QWidget *host)
    : BcEditTable(host)
    , m_model(model)
    , m_host(host)
{
    multiSelection = true;
    contextMenuEnabled = true;
    // Sources, action names and targets differ much in length.
    fitToContent = true;
}

EditTable::~EditTable() = default;

void EditTable::slotUpdateEditTable()
{
    // Only discards the lists; the next targetIds call gathers them again. Skipping this after a
    // change to the skin would leave the editor offering old names.
    m_targetIds.reset();
}

const EditTable::TargetIds &EditTable::targetIds() const
{
    if (m_targetIds)
        return *m_targetIds;
    // The empty lists are stored before the skin is checked, so with the skin gone the caller
    // still gets a valid reference, and later calls return the same empty lists until the next
    // reset.
    TargetIds &ids = m_targetIds.emplace();
    const std::shared_ptr<SkinModel2> skin = model();
    if (!skin)
        return ids;
    QStringList &elementIds = ids.elementIds;
    QStringList &soundIds = ids.soundIds;
    QStringList &mediaIds = ids.mediaIds;
    QStringList &videoServiceIds = ids.videoServiceIds;
    QStringList &valueTargetIds = ids.valueTargetIds;
    QStringList &variableNames = ids.variableNames;

    if (skin->rootElement)
        skin->rootElement->collectIds(elementIds);
    elementIds.sort(Qt::CaseSensitive);
    // Added after the sort so that they stay on top; the list begins with _self, then _parent,
    // then the sorted ids.
    elementIds.prepend(QStringLiteral("_parent"));
    elementIds.prepend(QStringLiteral("_self"));

    for (const SkinSoundSPtr &sound : skin->sounds)
        soundIds.append(sound->id);
    soundIds.sort(Qt::CaseSensitive);
    // Copied before the videos are appended below: soundIds then receives every video, mediaIds
    // only those whose videoType is neither 2 nor 3.
    mediaIds = soundIds;

    for (const SkinVariableSPtr &variable : skin->variables)
        variableNames.append(variable->name);

    // Breadth-first, so that the lists follow the tree level by level.
    skinBreadthFirst(skin->rootElement, [&](const SkinElementSPtr &element) {
        // The root is no target itself; only the elements below it are looked at.
        if (element == skin->rootElement)
            return;
        if (const auto *video = dynamic_cast<const SkinElementVideo *>(element.get())) {
            soundIds.append(video->id());
            if (video->videoType == 2 || video->videoType == 3)
                videoServiceIds.append(video->id());
            else
                mediaIds.append(video->id());
        } else if (dynamic_cast<const SkinElementLottie *>(element.get())) {
            mediaIds.append(element->id());
        }
        if (isValueTargetKind(element.get()))
            valueTargetIds.append(element->id());
    });

    if (const SkinElementSPtr current = skin->currentElement()) {
        const SkinElementSPtr parent = current->parent();
        // _parent goes in first because _self is prepended after it and has to end up at the top.
        // A parent that is the root is left out, as in the walk above.
        if (parent && parent != skin->rootElement && isValueTargetKind(parent.get()))
            valueTargetIds.prepend(QStringLiteral("_parent"));
        if (isValueTargetKind(current.get()))
            valueTargetIds.prepend(QStringLiteral("_self"));
    }
    // A sound and a video may share an id. The first occurrence stays, so the sorted sound ids
    // keep their places ahead of the video ids.
    removeLaterDuplicates(soundIds);
    removeLaterDuplicates(mediaIds);
    return ids;
}

QMenu *EditTable::createContextMenu(int row)
{
    // A row equal to rowCount is the add line and is let through; it can offer nothing but
    // pasting.
    if (row < 0 || row > rowCount)
        return nullptr;
    const bool dataRow = row < rowCount;
    const bool actions = rowName == QLatin1String("Action");
    auto *menu = new QMenu(this);
    if (dataRow) {
        QAction *copy = menu->addAction(QIcon(QStringLiteral(":/images/copy.png")), tr("Copy"));
        connect(copy, &QAction::triggered, this, [this] { emit signalCutCopy(false); });
        QAction *cut = menu->addAction(QIcon(QStringLiteral(":/images/cut.png")), tr("Cut"));
        connect(cut, &QAction::triggered, this, [this] {
            emit signalCutCopy(true);
            // Cleared after the signal, so that a directly connected receiver can still read which
            // rows to cut.
            selectedRows.clear();
        });
    }
    const QString root = clipboardRootTag();
    // The root tag has to match the table: a table of actions takes actions or logicblock, a table
    // of modifiers only modifiers.
    const bool paste = (actions && (root == QLatin1String("actions") || root == QLatin1String("logicblock")))
                       || (rowName == QLatin1String("Modifier") && root == QLatin1String("modifiers"));
    if (paste) {
        if (dataRow)
            menu->addSeparator();
        QAction *entry = menu->addAction(QIcon(QStringLiteral(":/images/paste.png")),
                                         root == QLatin1String("logicblock") ? tr("Paste Action Filter")
                                                                             : tr("Paste"));
        connect(entry, &QAction::triggered, this, [this] { emit signalPaste(); });
    }
    if (dataRow) {
        menu->addSeparator();
        QAction *insert = menu->addAction(tr("Insert %1 Above").arg(rowName));
        connect(insert, &QAction::triggered, this, [this, row] { insertRowAbove(row); });
        QAction *deleteAll = menu->addAction(QIcon(QStringLiteral(":/images/actions/remove.png")),
                                             actions ? tr("Delete All Actions") : tr("Delete All Modifiers"));
        connect(deleteAll, &QAction::triggered, this, [this, actions] {
            // The signal's flag means modifiers, hence the negation.
            emit signalDeleteActionsModifiers(!actions);
            selectedRows.clear();
        });
    }
    // Happens on the add line when the clipboard holds nothing that fits; the caller then shows no
    // menu.
    if (menu->actions().isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void EditTable::showContextMenu(const QPoint &pos)
{
    // The header takes up the first row height, hence the minus one: with rows 20 high, y = 45
    // gives 2 - 1 = row 1. A click on the header gives -1, for which no menu is created.
    const int row = pos.y() / rowHeight - 1;
    hoveredRow = row;
    QMenu *menu = createContextMenu(row);
    if (!menu)
        return;
    // exec runs its own event loop, so the table can get events while the menu is up; the flag
    // marks that time.
    menuOpen = true;
    menu->exec(mapToGlobal(pos));
    menuOpen = false;
    delete menu;
    setFocus(Qt::OtherFocusReason);
    update();
}

void EditTable::mouseMoveEvent(QMouseEvent *event)
{
    const std::shared_ptr<SkinModel2> skin = model();
    if (!skin)
        return;
    setFocus(Qt::OtherFocusReason);
    BcEditTable::mouseMoveEvent(event);
    if (!dragging && !resizing) {
        // Cleared on each move outside a drag or resize, so the highlight goes away when the
        // pointer reaches a cell without a target.
        skin->setHighlightedElement(nullptr);
        const QPoint pos = event->position().toPoint();
        // The strips for the handle on the left and the buttons on the right belong to no cell,
        // nor does the add line point at an element.
        if (pos.x() > handleWidth && pos.x() < totalWidth - buttonWidth && hoveredRow >= 0 && hoveredRow < rowCount) {
            if (const int column = columnAt(pos); column >= 0)
                highlightRowTarget(hoveredRow, column);
        }
    }
    update();
}

void EditTable::leaveEvent(QEvent *event)
{
    const std::shared_ptr<SkinModel2> skin = model();
    if (!skin)
        return;
    // Without this the last element hovered would stay highlighted once the pointer is outside the
    // table.
    skin->setHighlightedElement(nullptr);
    BcEditTable::leaveEvent(event);
}
