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
    struct Tag;

public:
    // A tree's first element; it owns every element made below it, which live as long
    // as it does (one taken out of the tree too).
    explicit BcXmlElement(const QString &name);
    ~BcXmlElement();
    BcXmlElement(const BcXmlElement &) = delete;
    BcXmlElement &operator=(const BcXmlElement &) = delete;

    const QString &name() const { return *m_name; }

    // The text child, which the program's writers only ever put first. An element whose
    // text was set, even to nothing, writes a start and an end tag; one without, a single
    // empty tag. The text is kept as the UTF-8 it is written as, in the tree's own
    // memory: a value costs no allocation of its own.
    bool hasText() const { return m_hasText; }
    QString text() const { return QString::fromUtf8(m_text, m_textSize); }
    QByteArrayView textUtf8() const { return QByteArrayView(m_text, m_textSize); }
    void setText(const QString &text);
    void setTextUtf8(QByteArrayView utf8);
    // The text of the element and everything below it, in document order, as the DOM's
    // QDomElement::text gives it.
    QString allText() const;

    bool isEmpty() const { return !m_hasText && m_children.empty(); }
    // Takes the text, the attributes and the children away. On a tree's first element
    // every element below ends, and the tree's memory serves what is made next: a tree
    // filled and written over and over (a batch of skin elements) costs its memory once.
    void clear();
    const std::vector<BcXmlElement *> &children() const { return m_children; }
    BcXmlElement *appendElement(const QString &name);
    // The same with the tag for a key (tagOf), which later lookups tell by its address.
    BcXmlElement *appendTag(QByteArrayView key);

    // Reads elements written in the form this class writes (tags without attributes, each
    // text before its element's children, the five named references and numeric ones) and
    // appends them, in order, as children of this element. The tree then reads as the
    // DOM's would from the same text: a text of only blanks is dropped, line ends are
    // normalised, references resolved. False at anything else (attributes, comments,
    // CDATA, processing instructions, a text after a child element, tags that do not
    // match, a name outside ASCII, a character XML does not allow), with what was appended
    // left in place: the caller then reads the text with a full parser. The text is
    // UTF-16, or valid UTF-8.
    bool appendParsed(QStringView text);
    bool appendParsed(QByteArrayView utf8);
    // The first child element with the tag, or null; the next after `after` when given.
    BcXmlElement *firstElement(QLatin1StringView tag, const BcXmlElement *after = nullptr) const;
    // The same for a tag as tagOf gives it, found the faster.
    BcXmlElement *firstElement(const QString &tag) const;
    // The same for a key.
    BcXmlElement *firstTag(QByteArrayView key) const;
    // Removes every child element with the tag; true when there was one.
    bool removeElements(QLatin1StringView tag);

    // The element that takes a setting's text, as a document's setter picks it: the first
    // element of the key when it has no children or has text; when the key is missing, a
    // new element for a value (hasValue), else none.
    BcXmlElement *settingElement(QByteArrayView key, bool hasValue);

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
    BcXmlElement(const Tag *tag, Store *store);

    static const Tag *internedTag(QByteArrayView key);
    // The shared tag for a name read from a text, or null when it has none: names read
    // get tags only while few tags exist, so that texts of endless names cannot fill the
    // table, which is never emptied. An element without a tag keeps its name itself and
    // is found by it all the same.
    static const Tag *readTag(QByteArrayView name);
    static const Tag *sharedTag(QByteArrayView key, bool make);
    BcXmlElement *appendNamed(QByteArrayView name);
    template <class Unit>
    bool parseInto(const Unit *text, qsizetype size);
    BcXmlElement *firstTagged(const Tag *tag) const;
    BcXmlElement *append(BcXmlElement *child);
    void indexChild(size_t position);
    void insertIntoIndex(size_t position);
    void rebuildIndex();
    void dropIndex();

    template <class Sink>
    void writeTo(Sink &sink, int depth, int indent, bool startIndented) const;

    // The name: a shared tag's text, or the element's own.
    const QString *m_name;
    const Tag *m_tag = nullptr;
    QString m_ownName;
    const char *m_text = nullptr;
    qsizetype m_textSize = 0;
    bool m_hasText = false;
    // The text holds no character a text must escape: it is written as it stands.
    bool m_textPlain = true;
    std::vector<std::pair<QString, QString>> m_attributes;
    std::vector<BcXmlElement *> m_children;
    // An element of many settings finds a key's first element through a small table by
    // the tag's address, kept in the tree's memory, instead of a walk of all its children
    // per setting. Children named by other than a shared tag are few (the lists of
    // actions); their places are kept apart and checked as well.
    quint32 *m_index = nullptr;
    quint32 m_indexMask = 0;
    quint32 m_indexUsed = 0;
    quint32 m_taggedChildren = 0;
    std::vector<quint32> m_ownNamedAt;
    // The elements of the tree are made in blocks of the first element's store: a tree
    // of thousands of settings costs a few allocations, not one a setting.
    Store *m_store;
    std::unique_ptr<Store> m_ownStore;
};

// The escapes the DOM writes: attribute values also escape quotes, line breaks and tabs
// (so they survive attribute-value normalisation); all text escapes carriage returns and
// the ">" that closes "]]>".
void bcXmlAppendEscaped(QString &out, QStringView text, bool encodeQuotes, bool attributeValue);

// Whether XML allows the character in a document. Inline: readers ask it of every
// character they pass.
inline bool bcXmlAllowedChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// The character a reference names, from the text between "&" and ";": one of the five
// named ones, or a number of at most eight digits (decimal, or hexadecimal after "x")
// naming a character XML allows. 0 for anything else.
char32_t bcXmlReferencedChar(QStringView name);
char32_t bcXmlReferencedChar(QByteArrayView name);

// A tag of the plain form, as bcXmlReadPlainTag finds it: where its name lies and where
// the tag ends, in units of the text; whether it ends an element, or is one that is empty.
struct BcXmlPlainTag
{
    qsizetype nameFrom = 0;
    qsizetype nameSize = 0;
    qsizetype end = 0;
    bool closing = false;
    bool empty = false;
};

// Reads the tag whose "<" is at `at`: a start, end or empty tag without attributes whose
// name is ASCII letters, digits, "_", "-" and "." (no colon: some parsers refuse some
// names that hold one), blanks allowed before its end. False for anything else.
bool bcXmlReadPlainTag(QStringView text, qsizetype at, BcXmlPlainTag *tag);
bool bcXmlReadPlainTag(QByteArrayView text, qsizetype at, BcXmlPlainTag *tag);
