/*
 * Builds a dock with two create buttons above a hotspot table and turns their clicks into project
 * edits. Creating and deleting go through the project controller, while the table is read back
 * from the project by refreshTable(), which also swaps in a notice when there is nothing to list.
 * Project and controller are fetched at each use and checked, so a slot that needs a missing one
 * does nothing.
 */
#include "docks/dockwidgethotspotlist.h"

#include "docks/hotspotstable.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The button gets no parent here; it gains one when the layout it is added to is installed on a
// widget.
QPushButton *createButton(const QString &iconPath, const QString &toolTip)
{
    auto *button = new QPushButton;
    button->setIcon(QIcon(iconPath));
    button->setIconSize(QSize(32, 32));
    button->setToolTip(toolTip);
    return button;
}

} // namespace

DockWidgetHotspotList::DockWidgetHotspotList(const BcObjectProjectControllerSPtr &controller, QWidget *parent)
    : BcObjectDockWidget(controller, tr("Hotspot List"), QStringLiteral(":/images/Toolbar_Listview.png"), parent)
{
    setObjectName(QStringLiteral("dockWidgetHotspotList"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto *scrollArea = new QScrollArea;
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget;
    auto *layout = new QVBoxLayout(contents);

    m_createLabel = new QLabel(tr("Create Hotspot:"));
    m_pointButton = createButton(QStringLiteral(":/images/Tool_PointHS.png"), tr("Create Point Hotspot"));
    m_polygonButton = createButton(QStringLiteral(":/images/Tool_PolyHS.png"), tr("Create Polygon Hotspot"));
    auto *grid = new QGridLayout;
    auto *buttons = new QHBoxLayout;
    buttons->addSpacing(10);
    buttons->addWidget(m_pointButton);
    buttons->addSpacing(5);
    buttons->addWidget(m_polygonButton);
    buttons->addStretch();
    grid->addWidget(m_createLabel, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->setColumnStretch(1, 10);
    m_table = new HotspotsTable(controller);
    m_emptyLabel = new QLabel(tr("This project has no hotspots yet."));
    m_emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->setEnabled(false);

    layout->addSpacing(10);
    layout->addLayout(grid);
    layout->addSpacing(20);
    layout->addWidget(m_table);
    layout->addWidget(m_emptyLabel);
    layout->addStretch();
    scrollArea->setWidget(contents);
    setWidget(scrollArea);

    // Both buttons share one slot, which tells them apart by sender().
    connect(m_pointButton, &QPushButton::clicked, this, &DockWidgetHotspotList::slotEmitCreateHotspot);
    connect(m_polygonButton, &QPushButton::clicked, this, &DockWidgetHotspotList::slotEmitCreateHotspot);
    connect(m_table, &HotspotsTable::signalDeleteHotspot, this, &DockWidgetHotspotList::slotEmitDeleteHotspot);
    refreshTable();
}

// The table must be refilled first, because its own hotspot list then decides whether the table or
// the notice shows.
void DockWidgetHotspotList::refreshTable()
{
    m_table->updateHotspotsTable();
    const bool empty = m_table->hotspots().isEmpty();
    m_table->setVisible(!empty);
    m_emptyLabel->setVisible(empty);
}

void DockWidgetHotspotList::updateHotspotsTable()
{
    refreshTable();
}

void DockWidgetHotspotList::activeHotspotChanged()
{
    m_table->activeHotspotChanged();
}

// With a 3D model as input, hotspots cannot be created from this dock, so the label and both
// buttons disappear. The table stays, and existing hotspots remain listed.
void DockWidgetHotspotList::projectInputModified()
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    const bool canCreate = !p->isModelInput();
    m_createLabel->setVisible(canCreate);
    m_pointButton->setVisible(canCreate);
    m_polygonButton->setVisible(canCreate);
}

// Refilling on show picks up changes made while the dock was hidden. On hide the table is told to
// drop its tooltip, which would otherwise be left without its table.
void DockWidgetHotspotList::slotVisibilityChanged(bool visible)
{
    if (visible)
        refreshTable();
    else
        m_table->hideTooltip();
}

// Works only as the target of a button's signal: called directly, sender() is null and the slot
// returns without creating anything.
void DockWidgetHotspotList::slotEmitCreateHotspot()
{
    const BcObjectProjectSPtr p = project();
    const BcObjectProjectControllerSPtr c = controller();
    if (!p || !c)
        return;
    std::shared_ptr<BcObjectElementHotspot> hotspot;
    QString text;
    if (sender() == m_pointButton) {
        hotspot = std::make_shared<BcObjectElementPointHotspot>();
        text = tr("Create Point Hotspot");
    } else if (sender() == m_polygonButton) {
        hotspot = std::make_shared<BcObjectElementPolyHotspot>();
        text = tr("Create Polygon Hotspot");
    } else {
        return;
    }
    // The id depends on the element type and has to be set before the controller receives the
    // hotspot.
    hotspot->id = p->newElementId(hotspot->elementType());
    c->slotCreateObjectElement(text, hotspot, true);
    // Activation comes last, so that the hotspot has already been handed to the controller when it
    // becomes the active element.
    p->setActiveObjectElement(hotspot);
}

void DockWidgetHotspotList::slotEmitDeleteHotspot(const QString &text, BcObjectElementHotspotSPtr hotspotEl)
{
    if (const BcObjectProjectControllerSPtr c = controller())
        c->slotDeleteObjectElement(text, hotspotEl);
}
