/*
 * Keeps the pages in icon-only tabs and translates between a tab's index and its PropertiesPanel
 * value. addPanel fills the map, setCurrentPanel looks an index up in it, and activePanelChanged
 * searches it the other way before telling listeners.
 */
#include "docks/objectpropertieswidget.h"

#include <QTabWidget>
#include <QVBoxLayout>

ObjectPropertiesWidget::ObjectPropertiesWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent)
    : BcObjectWidget(controller, parent)
    , m_tabs(new QTabWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabs->setIconSize(QSize(30, 30));
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabWidget::currentChanged, this, &ObjectPropertiesWidget::activePanelChanged);
}

ObjectPropertiesWidget::~ObjectPropertiesWidget() = default;

void ObjectPropertiesWidget::addPanel(QWidget *widget, const QIcon &icon, const QString &title,
                                      PropertiesPanel panel)
{
    // The first tab becomes current while it is added; the map must know it by then.
    const int index = m_tabs->count();
    m_tabOfPanel.insert(panel, index);
    m_tabs->addTab(widget, icon, QString());
    m_tabs->setTabToolTip(index, title);
}

void ObjectPropertiesWidget::setCurrentPanel(PropertiesPanel panel)
{
    const auto it = m_tabOfPanel.constFind(panel);
    if (it == m_tabOfPanel.constEnd())
        return;
    // Set here as well as in activePanelChanged, because the tab widget sends no change when this
    // tab is already current.
    m_currentPanel = panel;
    m_tabs->setCurrentIndex(it.value());
}

void ObjectPropertiesWidget::activePanelChanged(int index)
{
    // Stays PanelNone for an index without a panel, such as the -1 sent when no tabs are left.
    PropertiesPanel panel = PanelNone;
    for (auto it = m_tabOfPanel.constBegin(); it != m_tabOfPanel.constEnd(); ++it) {
        if (it.value() == index) {
            panel = it.key();
            break;
        }
    }
    m_currentPanel = panel;
    emit signalActivePanelChanged(panel, false);
}
