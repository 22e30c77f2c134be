// The keyboard-shortcut registry: every command registers its id with a default key
// sequence; the user's overrides are read from general/shortcuts and written back when
// the registry goes.
#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

class BcGlobalShortcuts
{
public:
    struct Entry {
        QString id;
        QKeySequence defaultSequence;
        QKeySequence sequence;
        QString description;
        QString category;
        QString group;
    };

    BcGlobalShortcuts() = default;
    ~BcGlobalShortcuts();

    BcGlobalShortcuts(const BcGlobalShortcuts &) = delete;
    BcGlobalShortcuts &operator=(const BcGlobalShortcuts &) = delete;

    // Reads the user's overrides ("id" -> key sequence in portable text).
    void loadUserShortcuts();
    // Writes the overrides of the entries that differ from their defaults.
    void saveUserShortcuts() const;

    void registerShortcut(const QString &id, const QKeySequence &defaultSequence, const QString &description,
                          const QString &category, const QString &group);
    // The current sequence of a registered id; empty for an unknown one.
    QKeySequence shortcut(const QString &id) const;
    void setShortcut(const QString &id, const QKeySequence &sequence);

    const QList<Entry> &entries() const { return m_entries; }
    QStringList categories() const { return m_categories; }

private:
    QList<Entry> m_entries;
    QHash<QString, int> m_index;
    QStringList m_categories;
    QHash<QString, QKeySequence> m_overrides;
    bool m_loaded = false;
};
