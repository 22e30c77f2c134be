// The element tree's context menus: the element menu with the window's commands, the
// paste, delete and enter entries of its own and the colour tags; the sound menu.
#include "skineditor/skintree.h"

#include "common/bchighlightcolormenu.h"
#include "config/tagcolor.h"
#include "skin/skinelement.h"
#include "skin/skinsound.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skinproperties.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>

namespace skintreemenu {

// An action the window has not set is a null pointer here. Its entry is left out and the other
// entries keep their order.
void addIfPresent(QMenu *menu, QAction *action)
{
    if (action)
        menu->addAction(action);
}

} // namespace skintreemenu

using namespace skintreemenu;

// TreeScrollArea also calls this for its own menu, with elementsOnly true. An empty text from
// pasteEntryText means there is nothing to offer, and then no separator is added either, so the
// menu does not end in a bare line.
void SkinTree::addPasteEntry(QMenu *menu, const std::weak_ptr<BcSkinController> &controller, bool elementsOnly)
{
    const QString paste = pasteEntryText(QApplication::clipboard()->text(), elementsOnly);
    if (paste.isEmpty())
        return;
    menu->addSeparator();
    QAction *action = menu->addAction(QIcon(QStringLiteral(":/images/paste.png")), paste);
    // The menu is the connection's context, so the connection ends when the menu is deleted. The
    // controller is locked at the click, and if it is gone by then the entry does nothing.
    connect(action, &QAction::triggered, menu, [controller] {
        if (const auto c = controller.lock())
            c->slotPaste(true);
    });
}

// Returns a new menu that the caller must delete, or null when there is no model, or when pos hits
// no element and no sound it can serve. Building the menu also changes state: it selects what was
// clicked before adding the entries.
QMenu *SkinTree::createContextMenu(const QPoint &pos)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return nullptr;
    const std::weak_ptr<BcSkinController> weakController = m_controller;
    const SkinElementSPtr element = elementAt(pos.x(), pos.y());
    if (!element) {
        SkinSound *sound = soundAt(pos.y());
        // Sounds answer to the right of x 24 only: 24 itself gives no menu, 25 does.
        if (!sound || pos.x() <= 24)
            return nullptr;
        // The signal goes out before the sound is selected. In the other order a receiver that
        // clears the selection would drop the sound again.
        emit signalDeselect();
        selectSound(model, sound);
        update();
        const SkinSoundSPtr handle = soundHandle(model, sound);
        auto *menu = new QMenu(this);
        QAction *remove = menu->addAction(QIcon(QStringLiteral(":/images/actions/remove.png")), tr("Delete"));
        connect(remove, &QAction::triggered, this, [weakController, handle] {
            if (const auto controller = weakController.lock())
                controller->slotDeleteSound(handle);
        });
        return menu;
    }

    // A right click inside a multiple selection keeps it, so the entries act on all of it. A click
    // on an unselected element replaces the selection first.
    if (!model->selectedElements.contains(element)) {
        model->selectOnly(element);
        emit signalSelectionChanged();
    }
    bool hasActions = false;
    bool hasModifiers = false;
    // One selected element with actions is enough to offer the delete entry, even if the clicked
    // element has none.
    for (const SkinElementSPtr &e : std::as_const(model->selectedElements)) {
        hasActions = hasActions || !e->actions.isEmpty();
        hasModifiers = hasModifiers || !e->modifiers.isEmpty();
    }

    auto *menu = new QMenu(this);
    addIfPresent(menu, m_menuActions.copy);
    addIfPresent(menu, m_menuActions.cut);
    menu->addSeparator();
    addIfPresent(menu, m_menuActions.hide);
    addIfPresent(menu, m_menuActions.lock);
    menu->addSeparator();
    addIfPresent(menu, m_menuActions.revealInCanvas);
    addIfPresent(menu, m_menuActions.findUsage);
    addIfPresent(menu, m_menuActions.rename);
    auto *colors = new BcHighlightColorMenu(menu);
    connect(colors, &BcHighlightColorMenu::colorSelected, this, &SkinTree::slotElementColorSelected);
    menu->addMenu(colors);

    addPasteEntry(menu, weakController, false);
    if (hasActions || hasModifiers) {
        menu->addSeparator();
        const QIcon removeIcon(QStringLiteral(":/images/actions/remove.png"));
        // The outer lambda runs only inside this function and may refer to locals. The inner one
        // runs at the click, so it holds copies.
        const auto addDelete = [&](const QString &text, bool modifiers) {
            QAction *action = menu->addAction(removeIcon, text);
            connect(action, &QAction::triggered, this, [weakController, modifiers] {
                if (const auto controller = weakController.lock())
                    controller->slotDeleteActionsModifiers(modifiers);
            });
        };
        if (hasActions)
            addDelete(tr("Delete All Actions"), false);
        if (hasModifiers)
            addDelete(tr("Delete All Modifiers"), true);
    }
    // Entering concerns the clicked element alone, not the rest of the selection.
    if (SkinModel2::isEnterableContainer(element)) {
        menu->addSeparator();
        QAction *expand = menu->addAction(QIcon(QStringLiteral(":/images/expand.png")), tr("Expand Element"));
        // Held weakly, so that an open menu does not keep an element alive; the click checks the
        // element and the model again.
        const SkinElementWPtr weakElement = element;
        connect(expand, &QAction::triggered, this, [this, weakElement] {
            const SkinModel2SPtr m = m_model.lock();
            const SkinElementSPtr e = weakElement.lock();
            if (!m || !e)
                return;
            emit signalDeselect();
            m->setEnteredContainer(e);
        });
    }
    if (m_menuActions.createComponent) {
        menu->addSeparator();
        menu->addAction(m_menuActions.createComponent);
    }
    return menu;
}

void SkinTree::showContextMenu(const QPoint &pos)
{
    QMenu *menu = createContextMenu(pos);
    if (!menu)
        return;
    menu->exec(mapToGlobal(pos));
    // The menu's own entries go with it; the window's actions stay with the window.
    delete menu;
    update();
}

void SkinTree::slotElementColorSelected(const QString &color)
{
    const SkinModel2SPtr model = m_model.lock();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    if (!model || !controller)
        return;
    const SkinElementSPtr current = model->currentElement();
    if (!current)
        return;
    // The tree changes a copy and leaves the model's element as it is. The controller gets the
    // copy with the one property that differs.
    auto copy = std::make_shared<SkinElement>(*current);
    // The menu reports a tag key: its colour is the tag's own shade, not the colour name
    // that the key may also spell. "No Color" (transparent) and unknown keys give an
    // invalid colour, which removes the tag.
    const QColor tag = tagColor(color);
    copy->highlightColor = tag.isValid() && tag.alpha() > 0 ? tag : QColor();
    controller->slotModifyElement(nullptr, copy, SkinProperties::PropHighlightColor);
}
