/*
 * Maps ids to the words that stand for them, with an optional name and value per id. An id may
 * have several keys: valueOf() accepts each of them, while key() gives out the last one added, so
 * a word can be replaced and the former one still be read.
 */
#include "config/bcenumtable.h"


void BcEnumTable::clear()
{
    m_keys.clear();
    m_names.clear();
    m_values.clear();
}

void BcEnumTable::addKey(int id, const QString &key)
{
    QStringList &keys = m_keys[id];
    // Adding a key again moves it to the end and so makes it the one key() returns: "a", "b" plus
    // "a" becomes "b", "a".
    keys.removeAll(key);
    keys.append(key);
}

void BcEnumTable::setName(int id, const QString &name)
{
    m_names.insert(id, name);
}

void BcEnumTable::setValue(int id, const QString &value)
{
    m_values.insert(id, value);
}

void BcEnumTable::add(int id, const QString &key, const QString &name)
{
    addKey(id, key);
    // Without a name, one set earlier for the id stays.
    if (!name.isNull())
        setName(id, name);
}

int BcEnumTable::valueOf(const QString &key, int fallback) const
{
    for (auto it = m_keys.constBegin(); it != m_keys.constEnd(); ++it) {
        if (it.value().contains(key))
            return it.key();
    }
    return fallback;
}

bool BcEnumTable::containsKey(const QString &key) const
{
    for (const QStringList &keys : m_keys) {
        if (keys.contains(key))
            return true;
    }
    return false;
}

QString BcEnumTable::key(int id) const
{
    const auto it = m_keys.constFind(id);
    if (it == m_keys.constEnd() || it.value().isEmpty())
        return QString();
    return it.value().constLast();
}

QList<int> BcEnumTable::ids() const
{
    QList<int> result = m_keys.keys();
    // Adds ids that have a name but no key; an id with only a value is not listed.
    for (auto it = m_names.constBegin(); it != m_names.constEnd(); ++it) {
        if (!m_keys.contains(it.key()))
            result.append(it.key());
    }
    std::sort(result.begin(), result.end());
    return result;
}
