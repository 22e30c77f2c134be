// A typed view of one element of a configuration document.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QDomNode>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

class BcEnumTable;
class BcSettingList;

// Every setting of a node is the text of the child element whose tag is the setting's
// key. The node keeps no copy of any value: reads go to the document and writes change
// it at once, so saving the document is all it takes to keep the settings. Several nodes
// may wrap the same element; they all see each other's writes.
class BcConfigNode : public QObject
{
    Q_OBJECT
public:
    explicit BcConfigNode(const QDomNode &node);
    ~BcConfigNode() override;

    QDomNode node() const { return m_node; }

    QString getString(const QByteArray &key, const QString &defaultValue = QString()) const;
    int getInt(const QByteArray &key, int defaultValue = 0) const;
    double getDouble(const QByteArray &key, double defaultValue = 0.0) const;
    QByteArray getByteArray(const QByteArray &key, const QByteArray &defaultValue = QByteArray()) const;
    QColor getColor(const QByteArray &key, const QColor &defaultValue = QColor()) const;
    QDate getDate(const QByteArray &key, const QDate &defaultValue = QDate()) const;
    QDateTime getDateTime(const QByteArray &key, const QDateTime &defaultValue = QDateTime()) const;
    QVariant getVariant(const QByteArray &key, const QVariant &defaultValue = QVariant()) const;
    QStringList getStringList(const QByteArray &key, const QStringList &defaultValue = QStringList()) const;
    QMap<QString, QVariant> getMap(const QByteArray &key) const;

    void setString(const QByteArray &key, const QString &value);
    void setInt(const QByteArray &key, int value);
    void setDouble(const QByteArray &key, double value);
    void setColor(const QByteArray &key, const QColor &value);
    void setDate(const QByteArray &key, const QDate &value);
    void setDateTime(const QByteArray &key, const QDateTime &value);
    void setVariant(const QByteArray &key, const QVariant &value);
    void setStringList(const QByteArray &key, const QStringList &value);
    void setMap(const QByteArray &key, const QMap<QString, QVariant> &value);

    // Enumerated settings: the stored word is looked up in the table; a word the table
    // does not hold (or a table not filled yet) gives the setting's own fallback.
    int getEnum(const QByteArray &key, const BcEnumTable &table, const QString &defaultKey,
                int fallback) const;
    void setEnum(const QByteArray &key, const BcEnumTable &table, int value);

    // The first child element with the tag, created empty at the end when missing.
    QDomNode childElement(const QByteArray &key);

    Q_INVOKABLE QString value(const QByteArray &id) const;
    Q_INVOKABLE QString value(const QString &id) const;

    // The settings this node declares (config/bcsetting.h), in table order; none for a
    // node that reads only by key.
    virtual BcSettingList declaredSettings() const;

    virtual void reload();
    virtual void deleteChildren();
    virtual void buildChildren();

    // Text forms shared with code that writes the same values outside a node.
    static QString doubleToText(double value);
    static QString colorToText(const QColor &color);
    static QColor colorFromText(const QString &text);

protected:
    // The child node on the first child element with the tag (appended empty when
    // missing); it becomes this node's QObject child, named after the tag.
    template <class T>
    T *buildChild(const QByteArray &tag)
    {
        T *child = new T(childElement(tag));
        child->setParent(this);
        child->setObjectName(QString::fromLatin1(tag));
        return child;
    }

    // Appends a node of class T to the list for every child element with the tag, in
    // document order; nested elements are not searched.
    template <class T>
    void scanChildren(const QString &tag, QList<T *> &list) const
    {
        for (QDomElement e = m_node.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
            list.append(new T(e));
    }

    // A new item element with the tag, wrapped in a node of class T that is this node's
    // QObject child. The caller writes its settings and then calls appendItem.
    template <class T>
    T *createItem(const QString &tag)
    {
        T *item = new T(m_node.ownerDocument().createElement(tag));
        item->setParent(this);
        return item;
    }

    template <class T>
    void appendItem(T *item, QList<T *> &list)
    {
        list.append(item);
        if (!m_node.isNull())
            m_node.appendChild(item->node());
    }

    // Takes the item out of the document and the list. A detached item belongs to whoever
    // holds it (an undo command, typically), so it leaves its QObject parent too: a
    // rebuilt tree must neither delete it nor leave it to be deleted twice.
    template <class T>
    void detachItem(T *item, QList<T *> &list)
    {
        if (!item)
            return;
        QDomNode element = item->node();
        if (element.parentNode() == m_node)
            m_node.removeChild(element);
        list.removeAll(item);
        if (item->parent() == this)
            item->setParent(nullptr);
    }

    // Takes every item of the list out of the document and the list, as detachItem does
    // one, in one pass: item by item would search the list for each and take quadratic
    // time on a project of many items.
    template <class T>
    void detachAll(QList<T *> &list)
    {
        const QList<T *> items = std::exchange(list, QList<T *>());
        for (T *item : items) {
            QDomNode element = item->node();
            if (element.parentNode() == m_node)
                m_node.removeChild(element);
            if (item->parent() == this)
                item->setParent(nullptr);
        }
    }

private:
    QDomElement firstElement(const QByteArray &key) const;
    void removeElements(const QString &tag);
    // Text of the setting; *present tells a missing element from an empty one.
    QString text(const QByteArray &key, bool *present = nullptr) const;

    QDomNode m_node;
};
