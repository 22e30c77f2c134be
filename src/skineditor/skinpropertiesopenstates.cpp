// Which sections of the panel are open: the states remembered between runs, solo mode,
// opening and closing all, stepping to the previous or next section, and the Actions and
// Modifiers toggle. Sound never takes part in any of them but its state is remembered.
#include "skineditor/skinproperties.h"

#include "common/bcappsettings.h"
#include "common/bccollapseheader.h"

void SkinProperties::restoreSectionStates()
{
    if (!BcAppSettings::rememberSkinPropertiesOpen.value())
        return;
    // Each section has its own setting, found by its index. When remembering is off, the loop is
    // skipped and the headers keep the state they were built with.
    for (int i = 0; i < SectionCount; ++i)
        m_headers[i]->setOpen(sectionOpenSetting(Section(i)).value(), false);
}

// Writes the states even when rememberSkinPropertiesOpen is off, since that setting is tested only
// on restoring.
void SkinProperties::saveSectionStates()
{
    for (int i = 0; i < SectionCount; ++i)
        sectionOpenSetting(Section(i)).setValue(m_headers[i]->open);
}

void SkinProperties::setSectionOpen(BcCollapseHeader *header, bool open)
{
    // A hidden section keeps its body hidden until its header shows again.
    header->setOpen(open, !header->isHidden());
}

// Gives the headers in m_navigation order, which the stepping and the logic toggle count positions
// in. isVisibleTo(this) asks about the header relative to the panel, so the answer holds even
// while the panel itself is hidden.
QList<BcCollapseHeader *> SkinProperties::visibleHeaders() const
{
    QList<BcCollapseHeader *> visible;
    for (BcCollapseHeader *header : m_navigation) {
        if (header->isVisibleTo(this))
            visible.append(header);
    }
    return visible;
}

void SkinProperties::setSoloMode(bool solo)
{
    m_soloMode = solo;
    emit signalToggleSoloMode(solo);
    if (!solo)
        return;
    // Turning solo on keeps the first open section in navigation order and closes the later ones.
    // With sections 2, 4 and 5 open, 2 stays. With none open, nothing changes.
    bool keptOne = false;
    for (BcCollapseHeader *header : std::as_const(m_navigation)) {
        if (!header->open)
            continue;
        if (keptOne)
            setSectionOpen(header, false);
        keptOne = true;
    }
}

// Records and announces the mode but closes nothing, unlike setSoloMode.
void SkinProperties::slotEmitToggleSoloMode(bool solo)
{
    m_soloMode = solo;
    emit signalToggleSoloMode(solo);
}

void SkinProperties::slotPropertiesHeaderToggled(bool open)
{
    if (!open || !m_soloMode)
        return;
    // sender() is set only while a signal is being delivered, so this slot must be reached from a
    // header's signal. Called directly it would get null, and every section in m_navigation would
    // close.
    const QObject *opened = sender();
    for (BcCollapseHeader *header : std::as_const(m_navigation))
        setSectionOpen(header, header == opened);
}

void SkinProperties::slotToggleAllOpen(bool open)
{
    // Solo mode must be off before the loop opens anything, or slotPropertiesHeaderToggled would
    // close the other sections each time one opens.
    if (open && m_soloMode) {
        emit signalToggleSoloMode(false);
        m_soloMode = false;
    }
    for (BcCollapseHeader *header : visibleHeaders())
        setSectionOpen(header, open);
}

void SkinProperties::slotShowPrevNextPane(bool next)
{
    const QList<BcCollapseHeader *> visible = visibleHeaders();
    const int count = int(visible.size());
    // Positions count from 1 here, so that 0 can mean that no open section has been found yet.
    int openPosition = 0;
    bool closedAny = false;
    for (int i = 0; i < count; ++i) {
        if (!visible[i]->open)
            continue;
        if (openPosition == 0) {
            openPosition = i + 1;
        } else {
            setSectionOpen(visible[i], false);
            closedAny = true;
        }
    }
    // With several open, the first step only leaves the first of them open.
    if (closedAny || count == 0)
        return;
    // The step wraps at both ends. With four visible sections and the fourth open, next gives 1;
    // with the first open, previous gives 4. With none open, next gives 1.
    const int target = next ? (openPosition == count ? 1 : openPosition + 1) : (openPosition == 1 ? count : openPosition - 1);
    for (int i = 0; i < count; ++i)
        setSectionOpen(visible[i], i + 1 == target);
}

void SkinProperties::slotShowActions()
{
    showLogicSection(m_headers[SectionActions]);
}

void SkinProperties::slotShowModifiers()
{
    showLogicSection(m_headers[SectionModifiers]);
}

// Works as a toggle: the first call shows the target alone, and a call while it is the only open
// section brings back the sections that were open before.
void SkinProperties::showLogicSection(BcCollapseHeader *target)
{
    const QList<BcCollapseHeader *> visible = visibleHeaders();
    int openCount = 0;
    for (BcCollapseHeader *header : visible)
        openCount += header->open ? 1 : 0;
    if (openCount == 1 && target->open) {
        for (int i = 0; i < visible.size(); ++i)
            setSectionOpen(visible[i], m_savedOpenSections.contains(i + 1));
        return;
    }
    // Saved positions count from 1 within the visible headers. If the first and third are open,
    // the list becomes 1 and 3, and the toggle back opens those two.
    m_savedOpenSections.clear();
    for (int i = 0; i < visible.size(); ++i) {
        if (visible[i]->open)
            m_savedOpenSections.append(i + 1);
        setSectionOpen(visible[i], false);
    }
    // The loop above has closed the target along with the rest, so it has to be opened last.
    setSectionOpen(target, true);
}
