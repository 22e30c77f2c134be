// The one reader of XML documents that come from outside the program: project files,
// skin and component packages, metadata in photos, replies of devices and services, the
// clipboard. Such a document may be made to hurt: nested a hundred thousand levels deep
// it makes the document parser crawl and every recursive walk over the tree exhaust the
// stack; hundreds of megabytes of it make a tree many times that size. The reader
// refuses both before a tree is built, and says what was wrong, where, and in which
// file or source.
#pragma once

#include "config/bcoutsidekind.h"

#include <QByteArray>
#include <QDomElement>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QDomDocument;

class BcXmlReader : public BcOutsideKind
{
public:
    // How deeply any outside document may nest. No document the program writes comes near.
    static constexpr int maxDepth = 256;

    // The kinds of outside documents and their limits are those of BcOutsideKind:
    // BcXmlReader::ProjectFile, BcXmlReader::sizeLimit(kind) and so on.

    // The items of one element of a large document, read as the text streams past rather
    // than built into the tree: a project's grid of a million cells would make a tree of
    // millions of nodes. The element is found by its path of tags below the root, each the
    // first child element with that tag (an empty tag: the first child element, whatever
    // its name). Each of its child elements tagged itemTag is an item; take gets, in the
    // order of keys, the text of the item's first child element of each key (all the text
    // within it, as QDomElement::text() gives it; empty when there is none). Items are
    // handed over in document order and left out of the document. take may see items of
    // a document that is then refused: the caller keeps them only when the read succeeds.
    struct ItemStream
    {
        QStringList path;
        QString itemTag;
        QStringList keys;
        std::function<void(const QStringList &texts)> take;
    };

    // source names the document in messages: a file's path, or what it is ("the clipboard").
    BcXmlReader(Kind kind, const QString &source);

    // Parses the document into document (without namespace processing unless asked);
    // false, with the document empty and the reason in errorString(), when it is refused
    // or does not parse.
    bool read(const QByteArray &bytes, QDomDocument *document, bool namespaceProcessing = false);
    bool read(const QString &text, QDomDocument *document, bool namespaceProcessing = false);
    // The same with the items of one element handed to items.take instead of kept in the
    // document (without namespace processing).
    bool read(const QByteArray &bytes, QDomDocument *document, const ItemStream &items);

    // Checks the document as read() with items would, counting as it counts, without
    // building anything: whether the program's own reader takes it back.
    bool check(const QByteArray &bytes, const ItemStream &items);

    // What the last read or check counted, as far as it went: the elements (an item of a
    // stream once), the longest text and all texts together.
    struct Counts
    {
        qint64 elements = 0;
        qint64 longestText = 0;
        qint64 totalText = 0;
        // The memory reading it takes, as far as it is bounded (boundMemory): the bytes,
        // the tree and what the caller builds; 0 when unbounded.
        qint64 memory = 0;
    };
    Counts counts() const { return m_counts; }

    // A tree costs far more than the text it is read from: on this Qt an element takes
    // some 300 bytes, the first attribute of one another 2 KiB (its map of attributes), a
    // character two bytes. A document within every count may still take gigabytes, so a
    // caller that builds from the tree bounds the memory the whole read takes by the
    // kind's memory limit: the document's bytes (held while it is read, and what is left
    // of them once the items are cut out), the tree of what remains and what the caller
    // builds for each item of its stream and each element of the named tags. Refused with
    // the estimate before any tree is built; a save counting its text with WrittenText
    // reckons the same.
    struct BuiltCosts
    {
        // What any read of the kind takes, whatever the document holds.
        qint64 base = 0;
        qint64 perItem = 0;
        std::vector<std::pair<QString, qint64>> perTag;
    };
    void boundMemory(const BuiltCosts &costs);

    // Called by a read with items once the document has passed every check that can
    // refuse it, before its tree is built, with what the check counted: what is done for
    // the memory the read will take is done only for a document that is taken.
    void whenTaken(std::function<void(const Counts &counts)> taken) { m_taken = std::move(taken); }

    // Counts text the program writes, a piece at a time as it is written, as check() with
    // the items would count the whole: a save learns whether its reader takes the file
    // back without reading it again. For the program's own well-formed text, which it
    // counts rather than parses; where it cannot tell, it counts more, never less. The
    // reader's limits, costs and messages are those of the reader it is given.
    class WrittenText
    {
    public:
        WrittenText(BcXmlReader *reader, const ItemStream *items = nullptr);
        ~WrittenText();
        WrittenText(const WrittenText &) = delete;
        WrittenText &operator=(const WrittenText &) = delete;
        // false once the text asks more than a limit allows; the reader says why.
        bool append(const char *data, qint64 size);
        // The text is through: false, with the reason in the reader, when it is no document
        // the reader takes back.
        bool finish();

    private:
        struct State;
        std::unique_ptr<State> d;
    };

    // The limits of a kind as the reader applies them: the table's, unless a test put
    // smaller ones in their place (none: the table's again). Whatever reads or checks a
    // document of the kind through this reader follows them.
    static Limits effectiveLimits(Kind kind);
    static void setTestLimits(Kind kind, const Limits *limits);

    // What was wrong, without the place: "nested more than 256 levels deep", "more than
    // 100000 elements", "a text longer than 16 MiB", "more than 128 MiB of text in all".
    QString errorString() const { return m_error; }
    // Where, counted from 1; 0 when the fault has no place (size, an empty document).
    int errorLine() const { return m_line; }
    int errorColumn() const { return m_column; }
    // The whole message: source, place and what was wrong.
    QString message() const;
    // Whether the document was refused for its size or depth rather than for not being XML.
    bool refusedForLimit() const { return m_limit; }

    // XML text on the clipboard, read with the clipboard's limits; false for text that is
    // no such document.
    static bool readClipboard(const QString &text, QDomDocument *document);

    // Only the depth, for readers of their own whose other limits lie elsewhere: false,
    // with the place of the first tag too deep, when the document nests beyond maxDepth.
    // Text that is no well-formed XML is left to the caller's parser.
    static bool depthWithinLimit(const QByteArray &bytes, int *line = nullptr, int *column = nullptr);
    static bool depthWithinLimit(const QString &text, int *line = nullptr, int *column = nullptr);

    // Why a document of nothing but blanks and NUL bytes is no XML; empty for any other.
    static QString blankError(const QByteArray &bytes);

    // A parser names a character XML does not allow as "Unexpected ''", which shows
    // nothing of it: where text holds such a character on or before the line of the
    // error, the error names it ("the character U+FFFE is not allowed in XML") and its
    // place. Anything else is left as it is.
    static void nameDisallowedCharacter(const QString &text, QString *error, int *line, int *column);

    // The text of a refusal for depth, for readers that count the depth themselves.
    static QString tooDeepText();

    // Takes the tag's child elements out of parent, in document order: the items of a
    // stream, which are read past the tree, or kept apart from it.
    static std::vector<QDomElement> takeChildElements(QDomElement parent, const QString &tag);

private:
    template<typename Input>
    bool checkInput(const Input &input, qint64 size, bool namespaceProcessing, const ItemStream *items = nullptr,
                    QByteArray *rest = nullptr);
    template<typename Input>
    bool readInput(const Input &input, qint64 size, QDomDocument *document, bool namespaceProcessing);
    bool sizeWithinLimit(qint64 size);
    bool refuse(const QString &error, int line = 0, int column = 0);
    bool refuseForLimit(const QString &error, int line = 0, int column = 0);

    Kind m_kind;
    QString m_source;
    QString m_error;
    int m_line = 0;
    int m_column = 0;
    bool m_limit = false;
    Counts m_counts;
    std::shared_ptr<const BuiltCosts> m_costs;
    std::function<void(const Counts &counts)> m_taken;
};
