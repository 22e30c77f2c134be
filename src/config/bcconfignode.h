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
#include <vector>

class BcEnumTable;
class BcSettingList;
class BcXmlElement;

// Every setting of a node is the text of the child element whose tag is the setting's
// key. The node keeps no copy of any value: reads go to the document and writes change
// it at once, so saving the document is all it takes to keep the settings. Several nodes
// may wrap the same element; they all see each other's writes.
//
// A node may instead wrap a plain element (BcXmlElement), which code that writes many
// settings only to turn them into text at once uses in place of a document: the same
// calls store the same tree, which is written to the same text without a DOM. Code that
// reads many elements in the form the program writes reads them the same way, from plain
// elements parsed from that text. Such a node has no DOM node (node() is null).
class BcConfigNode : public QObject
{
    Q_OBJECT
public:
    explicit BcConfigNode(const QDomNode &node);
    explicit BcConfigNode(BcXmlElement *element);
    ~BcConfigNode() override;

    QDomNode node() const { return m_node; }
    // The plain element this node wraps, or null for a node over a document.
    BcXmlElement *plainElement() const { return m_plain; }

    QString getString(QByteArrayView key, const QString &defaultValue = QString()) const;
    int getInt(QByteArrayView key, int defaultValue = 0) const;
    double getDouble(QByteArrayView key, double defaultValue = 0.0) const;
    QByteArray getByteArray(QByteArrayView key, const QByteArray &defaultValue = QByteArray()) const;
    QColor getColor(QByteArrayView key, const QColor &defaultValue = QColor()) const;
    QDate getDate(QByteArrayView key, const QDate &defaultValue = QDate()) const;
    QDateTime getDateTime(QByteArrayView key, const QDateTime &defaultValue = QDateTime()) const;
    QVariant getVariant(QByteArrayView key, const QVariant &defaultValue = QVariant()) const;
    QStringList getStringList(QByteArrayView key, const QStringList &defaultValue = QStringList()) const;
    QMap<QString, QVariant> getMap(QByteArrayView key) const;

    void setString(QByteArrayView key, const QString &value);
    void setInt(QByteArrayView key, int value);
    void setDouble(QByteArrayView key, double value);
    void setColor(QByteArrayView key, const QColor &value);
    void setDate(QByteArrayView key, const QDate &value);
    void setDateTime(QByteArrayView key, const QDateTime &value);
    void setVariant(QByteArrayView key, const QVariant &value);
    void setStringList(QByteArrayView key, const QStringList &value);
    void setMap(QByteArrayView key, const QMap<QString, QVariant> &value);

    // Enumerated settings: the stored word is looked up in the table; a word the table
    // does not hold (or a table not filled yet) gives the setting's own fallback.
    int getEnum(QByteArrayView key, const BcEnumTable &table, const QString &defaultKey,
                int fallback) const;
    void setEnum(QByteArrayView key, const BcEnumTable &table, int value);

    // The first child element with the tag, created empty at the end when missing.
    QDomNode childElement(QByteArrayView key);

    // Reading or writing a setting walks the node's children once per key, which is most
    // of the time a skin of many elements takes to load and to save. A node that is read
    // or written many times, and by no other node meanwhile (an element being loaded or
    // saved), can index its children once instead. Reads and writes through this node
    // keep the index up to date, or drop it where they would have to walk anyway; a change
    // made through another node wrapping the same element would not be seen, so only code
    // that holds the element alone calls this.
    void indexKeys();
    void dropKeyIndex()
    {
        m_keyIndex.clear();
        m_indexed = false;
    }
    // Code that appends a child element to this node past its setters tells the index:
    // the element is the first of its tag when the index holds none yet.
    void noteAppended(const QDomElement &element);

    // A node that leaves defaults out stores a declared setting only where its value is
    // not the one the reader gives for a missing key, and takes out the setting's element
    // where it is: the stored form a file keeps, no larger than it needs to be. Nodes
    // this node has made or makes for its items and parts leave defaults out as it does.
    void setLeavesDefaultsOut(bool leaves);
    bool leavesDefaultsOut() const { return m_leavesDefaultsOut; }
    // Takes out every child element with the tag.
    void removeSetting(QByteArrayView key);
    // Takes out the first child element with the tag when it holds nothing (a part whose
    // settings were all left out), which reads the same as no element.
    void removeEmptyPart(QByteArrayView key);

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
        child->setLeavesDefaultsOut(m_leavesDefaultsOut);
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
        item->setLeavesDefaultsOut(m_leavesDefaultsOut);
        item->setParent(this);
        return item;
    }

    template <class T>
    void appendItem(T *item, QList<T *> &list)
    {
        list.append(item);
        if (!m_node.isNull()) {
            m_node.appendChild(item->node());
            noteAppended(item->node().toElement());
        }
    }

    // Takes the item out of the document and the list. A detached item belongs to whoever
    // holds it (an undo command, typically), so it leaves its QObject parent too: a
    // rebuilt tree must neither delete it nor leave it to be deleted twice.
    template <class T>
    void detachItem(T *item, QList<T *> &list)
    {
        if (!item)
            return;
        dropKeyIndex();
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
        dropKeyIndex();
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
    QDomElement firstElement(QByteArrayView key) const;
    // A number setting: read by quick from the text where it can, else by slow from the
    // text as a string.
    template <class T, class Quick, class Slow>
    T number(QByteArrayView key, T defaultValue, Quick quick, Slow slow) const;
    void removeElements(const QString &tag);
    // Text of the setting; *present tells a missing element from an empty one.
    QString text(QByteArrayView key, bool *present = nullptr) const;

    BcXmlElement *plainFirstElement(QByteArrayView key) const;
    // Sets the text of a setting on a plain element as setString does.
    void setPlainUtf8(QByteArrayView key, QByteArrayView utf8);

    QDomNode m_node;
    BcXmlElement *m_plain = nullptr;
    // The first child element of each tag, while indexed (indexKeys).
    struct KeyIndexEntry
    {
        QByteArray tag;
        QDomElement element;
        BcXmlElement *plain = nullptr;
    };
    std::vector<KeyIndexEntry> m_keyIndex;
    bool m_indexed = false;
    bool m_leavesDefaultsOut = false;
};
