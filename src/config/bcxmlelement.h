// An element of a configuration document kept as plain data and written straight to
// text. Saving thousands of skin elements through a DOM builds a node object, a text
// node and an attribute map for every setting only to turn them into text and free them;
// kept as plain data, the same settings cost a small record each and come out as the
// very bytes the DOM writer gives for the same tree.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class BcXmlElement
{
    class Store;

public:
    // A tree's first element; it owns every element made below it, which live as long
    // as it does (one taken out of the tree too).
    explicit BcXmlElement(const QString &name);
    ~BcXmlElement();
    BcXmlElement(const BcXmlElement &) = delete;
    BcXmlElement &operator=(const BcXmlElement &) = delete;

    const QString &name() const { return m_name; }

    // The text child, which the program's writers only ever put first. An element whose
    // text was set, even to nothing, writes a start and an end tag; one without, a single
    // empty tag.
    bool hasText() const { return m_hasText; }
    const QString &text() const { return m_text; }
    void setText(const QString &text)
    {
        m_text = text;
        m_hasText = true;
    }
    // The text of the element and everything below it, in document order, as the DOM's
    // QDomElement::text gives it.
    QString allText() const;

    bool isEmpty() const { return !m_hasText && m_children.empty(); }
    const std::vector<BcXmlElement *> &children() const { return m_children; }
    BcXmlElement *appendElement(const QString &name);
    // The same with the tag for a key (tagOf), which later lookups tell by its address.
    BcXmlElement *appendTag(QByteArrayView key);
    // The first child element with the tag, or null; the next after `after` when given.
    BcXmlElement *firstElement(QLatin1StringView tag, const BcXmlElement *after = nullptr) const;
    // The same for a tag as tagOf gives it, found the faster.
    BcXmlElement *firstElement(const QString &tag) const;
    // Removes every child element with the tag; true when there was one.
    bool removeElements(QLatin1StringView tag);

    void setAttribute(const QString &name, const QString &value);
    QString attribute(const QString &name) const;

    // The element at the depth, indented by indent spaces a level (-1: no line breaks),
    // appended to the text.
    void write(QString &out, int depth, int indent) const;
    // The same appended to UTF-8 bytes.
    void writeUtf8(QByteArray &out, int depth, int indent) const;

    // The tag for a key: each tag is made once and shared by every element that has it,
    // so an element costs no allocation for its name, and two such tags are equal when
    // their texts are the same block.
    static QString tagOf(QByteArrayView key);

private:
    BcXmlElement(const QString &name, Store *store);

    template <class Sink>
    void writeTo(Sink &sink, int depth, int indent, bool startIndented) const;

    QString m_name;
    QString m_text;
    bool m_hasText = false;
    std::vector<std::pair<QString, QString>> m_attributes;
    std::vector<BcXmlElement *> m_children;
    // Beside each child, its name's text where the name is a tagOf tag, else null.
    std::vector<const QChar *> m_sharedNames;
    // The elements of the tree are made in blocks of the first element's store: a tree
    // of thousands of settings costs a few allocations, not one a setting.
    Store *m_store;
    std::unique_ptr<Store> m_ownStore;
};

// The escapes the DOM writes: attribute values also escape quotes, line breaks and tabs
// (so they survive attribute-value normalisation); all text escapes carriage returns and
// the ">" that closes "]]>".
void bcXmlAppendEscaped(QString &out, QStringView text, bool encodeQuotes, bool attributeValue);
