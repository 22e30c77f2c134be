/*
 * Builds the placeholder menu, in which an entry carries the text to insert as its action data.
 * The constructor fills the fixed topics from EnumTable::Placeholder and the variables from the
 * skin; the Cloner submenu stays empty until updateForCurrentElement is called. Choosing an entry
 * runs slotEmitInsertPlaceholder, which sends the stored text out through insertPlaceholder.
 * installPlaceholdersMenuFactory connects all this to the multi-line text dialog.
 */
#include "skineditor/logic/placeholdersmenu.h"

#include "common/bcmultilineinputdialog.h"
#include "config/bcenumerationtables.h"
#include "skin/skinelement.h"
#include "skin/skinelementcloner.h"
#include "skin/skinvariable.h"
#include "skineditor/model/skinmodel2.h"

#include <QIcon>

namespace {

// The cloner sources whose children have placeholders of their own, and the list of
// the placeholder table that holds them.
constexpr int clonerSourceTranslations = 2;
constexpr int clonerSourceHotspots = 3;
constexpr int clonerSourceStates = 5;

QStringList placeholdersClonerKeys(int source)
{
    const QList<QStringList> &lists = EnumTable::Placeholder.cloner;
    // Source numbers and list positions run in different orders: source 3 reads list 0, source 2
    // list 1 and source 5 list 2. Other sources, or a table with too few lists, give no keys.
    const int index = source == clonerSourceHotspots       ? 0
                      : source == clonerSourceTranslations ? 1
                      : source == clonerSourceStates       ? 2
                                                           : -1;
    return index >= 0 && index < lists.size() ? lists.at(index) : QStringList();
}

} // namespace

QIcon variablePropertyTypeIcon(int propertyType)
{
    // Made once: an icon read from its file costs a look at the picture, and menus of
    // hundreds of variables ask for the same three again and again.
    static const QIcon icons[] = {QIcon(QStringLiteral(":/images/Toolbar_UserData.png")),
                                  QIcon(QStringLiteral(":/images/Tool_PointHS.png")),
                                  QIcon(QStringLiteral(":/images/Toolbar_Animation.png"))};
    // A number outside 0 to 2 gives a null icon, so the entry shows its text alone.
    return propertyType >= 0 && propertyType < 3 ? icons[propertyType] : QIcon();
}

void installPlaceholdersMenuFactory()
{
    BcMultiLineInputDialog::setPlaceholderMenuFactory(
        [](const std::shared_ptr<QObject> &source, std::function<void(const QString &)> insert) -> QMenu * {
            // The dialog knows its source only as a QObject. If that is not a skin model, there is
            // no menu to offer.
            const auto skin = std::dynamic_pointer_cast<SkinModel2>(source);
            if (!skin)
                return nullptr;
            // Made without a parent, so the menu's lifetime is up to whoever receives it from the
            // factory.
            auto *menu = new PlaceholdersMenu(skin, nullptr);
            menu->updateForCurrentElement(skin);
            // Variables are read again each time the menu opens, so ones added or renamed since
            // its creation show up. The Cloner submenu keeps the state of the element that was
            // current when the menu was made.
            QObject::connect(menu, &QMenu::aboutToShow, menu, &PlaceholdersMenu::initVariablesPlaceholders);
            QObject::connect(menu, &PlaceholdersMenu::insertPlaceholder, menu,
                             [insert](const QString &placeholder) { insert(placeholder); });
            return menu;
        });
}

PlaceholdersMenu::PlaceholdersMenu(const std::shared_ptr<SkinModel2> &skin, QWidget *parent)
    : QMenu(parent)
    , m_skin(skin)
{
    m_loading = addMenu(tr("Loading"));
    m_position = addMenu(tr("Position"));
    m_hotspots = addMenu(tr("Hotspots"));
    m_userData = addMenu(tr("User Data"));
    m_cloner = addMenu(tr("Cloner"));
    m_object = addMenu(tr("Object"));
    m_variables = addMenu(tr("Variables"));
    const BcPlaceholderTable &table = EnumTable::Placeholder;
    addPlaceholderActions(table.loading, m_loading);
    addPlaceholderActions(table.position, m_position);
    addPlaceholderActions(table.hotspots, m_hotspots);
    addPlaceholderActions(table.userData, m_userData);
    addPlaceholderActions(table.object, m_object);
    initVariablesPlaceholders();
}

PlaceholdersMenu::~PlaceholdersMenu() = default;

void PlaceholdersMenu::addPlaceholderActions(const QStringList &keys, QMenu *submenu)
{
    for (const QString &key : keys) {
        const QString description = EnumTable::Placeholder.descriptions.value(key);
        // Both parts are filled in one pass, so a percent sign in a description is not taken for a
        // place marker. Key "hs" is labelled with its description and "$(hs)", and the data line
        // below stores just "$(hs)".
        QAction *action = submenu->addAction(QStringLiteral("%1: $(%2)").arg(description, key));
        action->setData(QStringLiteral("$(%1)").arg(key));
        connect(action, &QAction::triggered, this, &PlaceholdersMenu::slotEmitInsertPlaceholder);
    }
}

void PlaceholdersMenu::initVariablesPlaceholders()
{
    // The menu holds the model weakly and does not keep it alive. Once the model is gone, the
    // entries stay as they were.
    const std::shared_ptr<SkinModel2> skin = m_skin.lock();
    if (!skin)
        return;
    // Also deletes the old actions, which the submenu owns; without it each opening would list the
    // variables once more.
    m_variables->clear();
    for (const SkinVariableSPtr &variable : skin->variables) {
        // The star marks a variable: "speed" is shown as "Variable - speed: $(*speed)" and inserts
        // "$(*speed)".
        QAction *action = m_variables->addAction(variablePropertyTypeIcon(variable->propertyType),
                                                 tr("Variable - %1: $(*%1)").arg(variable->name));
        // Overrides the platforms and styles that hide icons in menus.
        action->setIconVisibleInMenu(true);
        action->setData(QStringLiteral("$(*%1)").arg(variable->name));
        connect(action, &QAction::triggered, this, &PlaceholdersMenu::slotEmitInsertPlaceholder);
    }
}

void PlaceholdersMenu::updateForCurrentElement(const std::shared_ptr<SkinModel2> &skin)
{
    // Emptied and disabled first, so that the early return below leaves no entries of an earlier
    // cloner behind.
    m_cloner->clear();
    m_cloner->setEnabled(false);
    const SkinElementSPtr current = skin ? skin->currentElement() : nullptr;
    const SkinElementSPtr cloner = current ? current->clonerAncestor() : nullptr;
    const auto *clonerElement = dynamic_cast<const SkinElementCloner *>(cloner.get());
    if (!clonerElement)
        return;
    const int source = clonerElement->clonerSource;
    addPlaceholderActions(placeholdersClonerKeys(source), m_cloner);
    m_cloner->setEnabled(source >= 1 && source <= 5);
}

void PlaceholdersMenu::slotEmitInsertPlaceholder()
{
    // One slot serves all entries and tells them apart by the sender, so a direct call, which has
    // no sender, emits nothing.
    if (auto *action = qobject_cast<QAction *>(sender()))
        emit insertPlaceholder(action->data().toString());
}
