/*
 * Builds a scrollable dock with two empty group boxes, each with a grid layout, and passes them to
 * the turntable object, which fills them. The dock keeps only pointers; Qt's parent chain owns the
 * widgets and deletes them with the dock.
 */
#include "capture/dockwidgetturntablecontrol.h"

#include "capture/bcturntablecontrol.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QScrollArea>
#include <QVBoxLayout>

DockWidgetTurntableControl::DockWidgetTurntableControl(QSharedPointer<BcObjectProjectController> controller,
                                                       BcTurntableControl *table, QWidget *parent)
    : BcObjectDockWidget(controller, tr("Turntable Control"), QStringLiteral(":/images/Toolbar_Turntable.png"), parent)
    , m_turntable(table)
{
    setObjectName(QStringLiteral("dockWidgetTurntableControl"));
    auto *scroll = new QScrollArea(this);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets the inner widget follow the viewport's width and grow as controls are added to the
    // grids after construction.
    scroll->setWidgetResizable(true);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    auto *inner = new QWidget(scroll);
    auto *layout = new QVBoxLayout(inner);
    m_setupBox = new QGroupBox(tr("Table Setup"), inner);
    auto *setupGrid = new QGridLayout(m_setupBox);
    m_controlBox = new QGroupBox(tr("Table Control"), inner);
    auto *controlGrid = new QGridLayout(m_controlBox);
    layout->addWidget(m_setupBox);
    layout->addWidget(m_controlBox);
    layout->addStretch();
    scroll->setWidget(inner);
    setWidget(scroll);
    // Runs once the boxes are in the widget tree; with a null table they stay empty.
    if (m_turntable)
        m_turntable->setPanelAreas(m_setupBox, setupGrid, m_controlBox, controlGrid);
    resize(600, 400);
}
