// One enumeration: integer ids, the words stored in documents and the names shown.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// An enumerated setting is an integer in the program, a key word in the document and,
// for most settings, a translated name in the user interface. Tables are filled once at
// start-up (and again when the interface language changes) and only read afterwards.
class BcEnumTable
{
public:
    void clear();

    // Adds a key to the id. An id may carry several keys: all of them read as the id,
    // and the one added last is the one written.
    void addKey(int id, const QString &key);
    void setName(int id, const QString &name);
    // A further text per id (a default skin id, a CSS value, ...).
    void setValue(int id, const QString &value);
    void add(int id, const QString &key, const QString &name = QString());

    // The id of the first entry, in ascending id order, whose key equals the text
    // exactly; fallback when none does.
    int valueOf(const QString &key, int fallback) const;
    bool containsKey(const QString &key) const;
    // The key written for the id; empty when the id has none.
    QString key(int id) const;
    QStringList keys(int id) const { return m_keys.value(id); }
    QString name(int id) const { return m_names.value(id); }
    QString value(int id) const { return m_values.value(id); }

    QList<int> ids() const;
    const QMap<int, QString> &names() const { return m_names; }
    bool isEmpty() const { return m_keys.isEmpty() && m_names.isEmpty() && m_values.isEmpty(); }

private:
    QMap<int, QStringList> m_keys;
    QMap<int, QString> m_names;
    QMap<int, QString> m_values;
};
