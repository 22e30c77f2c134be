/*
 * Keeps a set of collapsible headers in step through the registered list and the solo flag.
 * addCollapseHeader() wires each header both ways, so a solo switch made on one header reaches the
 * panel, which sends it on to all of them. Opening a header closes the rest only while the flag is
 * set.
 */
#include "docks/base/bcpropspanel.h"

#include "common/bcappsettings.h"
#include "common/bccollapseheader.h"

#include <QVBoxLayout>

BcPropsPanel::BcPropsPanel(QWidget *parent)
    : QWidget(parent)
    , mainLayout(new QVBoxLayout(this))
{
}

BcPropsPanel::~BcPropsPanel()
{
    // The headers must still be alive here; as child widgets they are deleted later, by the
    // QWidget destructor.
    for (BcCollapseHeader *header : std::as_const(m_headers))
        BcAppSettings::panelSectionOpen(header->title, false).setValue(header->open);
}

QString BcPropsPanel::openStateKey(const QString &title)
{
    return BcAppSettings::panelSectionOpen(title, false).key();
}

void BcPropsPanel::addCollapseHeader(BcCollapseHeader *header, bool defaultOpen)
{
    const bool open = BcAppSettings::panelSectionOpen(header->title, defaultOpen).value();
    // Restored before the connections below are made, so it cannot reach
    // slotPropertiesHeaderToggled() and close other sections in solo mode.
    header->setOpen(open, true);
    header->setSoloMode(m_soloMode);
    m_headers.append(header);
    connect(this, &BcPropsPanel::signalToggleSoloMode, header, &BcCollapseHeader::setSoloMode);
    connect(header, &BcCollapseHeader::toggled, this, &BcPropsPanel::slotPropertiesHeaderToggled);
    connect(header, &BcCollapseHeader::toggleSoloMode, this, &BcPropsPanel::slotPropertiesHeaderSoloMode);
}

void BcPropsPanel::setSoloMode(bool on)
{
    m_soloMode = on;
    for (BcCollapseHeader *header : std::as_const(m_headers))
        header->setSoloMode(on);
}

void BcPropsPanel::slotPropertiesHeaderToggled(bool value)
{
    if (!value || !m_soloMode)
        return;
    // Works only when called through a signal: after a direct call sender() is null, no header
    // matches and all would be closed.
    const QObject *opened = sender();
    for (BcCollapseHeader *header : std::as_const(m_headers))
        header->setOpen(header == opened, true);
}

void BcPropsPanel::slotPropertiesHeaderSoloMode(bool value)
{
    m_soloMode = value;
    emit signalToggleSoloMode(value);
}

void BcPropsPanel::openPropertiesHeader(BcCollapseHeader *h)
{
    if (!h)
        return;
    h->setOpen(true, true);
    if (!m_soloMode)
        return;
    for (BcCollapseHeader *header : std::as_const(m_headers))
        header->setOpen(header == h, true);
}
