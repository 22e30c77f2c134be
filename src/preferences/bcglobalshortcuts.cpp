#include "preferences/bcglobalshortcuts.h"

#include <QSettings>
#include <QVariantMap>

namespace bcglobalshortcuts {
const char settingsKey[] = "general/shortcuts";
}

BcGlobalShortcuts::~BcGlobalShortcuts()
{
    // Only a registry that read the user's choices may write them back; otherwise a
    // short-lived registry would wipe them.
    if (m_loaded)
        saveUserShortcuts();
}

void BcGlobalShortcuts::loadUserShortcuts()
{
    m_loaded = true;
    m_overrides.clear();
    const QVariantMap stored = QSettings().value(QLatin1String(bcglobalshortcuts::settingsKey)).toMap();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        m_overrides.insert(it.key(), QKeySequence(it.value().toString(), QKeySequence::PortableText));
    for (Entry &entry : m_entries)
        entry.sequence = m_overrides.value(entry.id, entry.defaultSequence);
}

void BcGlobalShortcuts::saveUserShortcuts() const
{
    QVariantMap stored;
    for (auto it = m_overrides.cbegin(); it != m_overrides.cend(); ++it) {
        if (!m_index.contains(it.key()))
            stored.insert(it.key(), it.value().toString(QKeySequence::PortableText));
    }
    for (const Entry &entry : m_entries) {
        if (entry.sequence != entry.defaultSequence)
            stored.insert(entry.id, entry.sequence.toString(QKeySequence::PortableText));
    }
    QSettings settings;
    if (stored.isEmpty())
        settings.remove(QLatin1String(bcglobalshortcuts::settingsKey));
    else
        settings.setValue(QLatin1String(bcglobalshortcuts::settingsKey), stored);
}

void BcGlobalShortcuts::registerShortcut(const QString &id, const QKeySequence &defaultSequence,
                                         const QString &description, const QString &category, const QString &group)
{
    Entry entry{id, defaultSequence, m_overrides.value(id, defaultSequence), description, category, group};
    const auto found = m_index.constFind(id);
    if (found != m_index.constEnd()) {
        // Registering again (after the overrides were reloaded) refreshes the entry.
        m_entries[found.value()] = entry;
    } else {
        m_index.insert(id, int(m_entries.size()));
        m_entries.append(entry);
    }
    if (!m_categories.contains(category))
        m_categories.append(category);
}

QKeySequence BcGlobalShortcuts::shortcut(const QString &id) const
{
    const auto found = m_index.constFind(id);
    return found == m_index.constEnd() ? QKeySequence() : m_entries.at(found.value()).sequence;
}

void BcGlobalShortcuts::setShortcut(const QString &id, const QKeySequence &sequence)
{
    const auto found = m_index.constFind(id);
    if (found != m_index.constEnd())
        m_entries[found.value()].sequence = sequence;
}
