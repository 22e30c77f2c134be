// The keyboard-shortcut registry: every command registers its id with a default key
// sequence; windows ask it for the sequence in force when they build their actions. The
// user's overrides are read from general/shortcuts and written back when the registry
// goes, but only by a registry that read them first.
#pragma once

#include "preferences/bcshortcutentry.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <map>
#include <memory>

class BcGlobalShortcuts : public QObject
{
    Q_OBJECT

public:
    BcGlobalShortcuts();
    ~BcGlobalShortcuts() override;

    // Replaces the overrides with the stored ones (id -> key sequence, key code, or the
    // portable text older builds wrote); applies nothing.
    void loadUserShortcuts();
    // loadUserShortcuts, then gives every registered id of the stored map its override.
    void reloadUserShortcuts();
    // Writes the overrides, those of unregistered ids included.
    void saveUserShortcuts();

    // Registers a key-sequence entry; its shortcut is the loaded override, else the
    // default. Registering an id again refreshes its entry in place.
    void registerShortcut(const QString &id, const QKeySequence &defaultSequence, const QString &description,
                          const QString &category, const QString &scope);
    // Registers an entry that takes one key without modifiers.
    void registerSingleKey(const QString &id, qint32 defaultKey, const QString &description, const QString &category,
                           const QString &scope);
    // The main window's table in its order, then the skin editor's.
    void registerMainShortcuts();
    void registerSkinEditorShortcuts();

    // The sequence in force for id; empty for an unknown id.
    QKeySequence shortcut(const QString &id) const;
    // Null for an unknown id.
    BcShortcutEntry *entry(const QString &id) const;
    QStringList categories() const { return m_categories; }
    QList<BcShortcutEntry *> entriesOfCategory(const QString &category) const;
    // All entries in registration order.
    const QList<BcShortcutEntry *> &entries() const { return m_registered; }
    const QVariantMap &overrides() const { return m_overrides; }

    // An empty sequence is a valid override: the action keeps no shortcut.
    void setUserShortcut(const QString &id, const QKeySequence &sequence);
    void setShortcut(const QString &id, const QKeySequence &sequence) { setUserShortcut(id, sequence); }
    void setUserKey(const QString &id, qint32 key);
    void restoreDefault(const QString &id);
    void restoreAllDefaults();

    // True when another entry of edited's scope uses the shortcut; that entry goes to
    // conflict. An empty sequence (or key 0) is never taken.
    bool isShortcutTaken(const QKeySequence &sequence, const BcShortcutEntry *edited,
                         BcShortcutEntry **conflict = nullptr) const;
    bool isKeyTaken(qint32 key, const BcShortcutEntry *edited, BcShortcutEntry **conflict = nullptr) const;

    // A stored override as a key sequence: a sequence as it is, text as portable text,
    // anything else through the variant conversion (empty when that fails).
    static QKeySequence sequenceFromOverride(const QVariant &value);

private:
    BcShortcutEntry *addEntry(std::unique_ptr<BcShortcutEntry> entry);
    void applyOverride(BcShortcutEntry &entry, const QVariant &value) const;
    bool isTextTaken(const QString &text, const BcShortcutEntry *edited, BcShortcutEntry **conflict) const;

    // Ordered by id: the conflict search walks this order.
    std::map<QString, std::unique_ptr<BcShortcutEntry>> m_byId;
    QList<BcShortcutEntry *> m_registered;
    QStringList m_categories;
    QVariantMap m_overrides;
    bool m_loaded = false;
};
