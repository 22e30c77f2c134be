// Reading and writing skin files: a ZIP package with skin.xml and the skin's assets.
#include "skin/skin.h"

#include "skin/skinelementbutton.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"
#include "skin/skinexternalfile.h"
#include "skin/skinexternalizedcolor.h"
#include "skin/skinsound.h"
#include "skin/skinvariable.h"
#include "skin/skinxmlio.h"
#include "skin/vlmconfigskin.h"
#include "skin/zipcontainer.h"

#include "common/bclogging.h"
#include "common/bcplatformhelpers.h"
#include "common/bcxmlwriter.h"
#include "config/bcxmlelement.h"

#include <QDomDocument>
#include <QSet>
#include <QThread>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// The skin's messages when no caller gave a sink: the document layer opens no window.
class SkinLogSink : public SkinMessageSink
{
public:
    void show(Kind kind, const QString &title, const QString &text) override
    {
        if (kind == Critical)
            qCCritical(lcSkin).noquote() << title << text;
        else
            qCWarning(lcSkin).noquote() << title << text;
    }
};

SkinMessageSink *&skinInstalledSink()
{
    static SkinMessageSink *sink = nullptr;
    return sink;
}

// How many elements, children included, one batch of the elements' text holds.
constexpr int elementsPerBatch = 256;

// The root's children with all they hold, saved a few hundred elements at a time as
// plain elements (config/bcxmlelement.h) and written to the lines they take in skin.xml's
// "elements" node, each batch of lines handed to takeBatch as UTF-8. Saved into a DOM,
// every setting of every element would become node objects only to be written out and
// freed; as plain elements it costs a small record, the time grows with the number of
// elements, and a batch's text can be deflated on another thread while the next is saved.
// takeBatch may leave a spare buffer in place of the bytes it takes.
void saveElementBatches(const SkinElement &root, ZipContainer *container,
                        const std::function<void(QByteArray &)> &takeBatch)
{
    // One tree serves every batch, and with it the memory of the one before.
    BcXmlElement batch(QStringLiteral("elements"));
    std::unique_ptr<VlmConfigSkinElement> batchNode;
    QByteArray bytes;
    // The root counts as element -1 and writes no settings of its own: its children
    // count from 0.
    int counter = 0;
    int batchStart = 0;
    const auto flush = [&]() {
        if (!batchNode)
            return;
        batchNode.reset();
        // The batch's elements sit where the skin's "elements" node holds them, two
        // levels in. The buffer is kept from batch to batch (or a spare one comes
        // back): grown anew each time, its large blocks would make the allocator sort
        // every small block freed meanwhile.
        bytes.resize(0);
        for (const auto &element : batch.children())
            element->writeUtf8(bytes, 2, 2);
        batch.clear();
        takeBatch(bytes);
    };
    for (const SkinElementSPtr &child : root.children) {
        if (!batchNode) {
            batchNode = std::make_unique<VlmConfigSkinElement>(&batch);
            batchStart = counter;
        }
        child->save(batchNode->addElement(), container, &counter);
        if (counter - batchStart >= elementsPerBatch)
            flush();
    }
    flush();
}

// Deflates skin.xml's batches of elements on worker threads while the next batches are
// saved: the text of a large skin is never held whole, only its deflated pieces, and
// deflating a batch runs beside the saving of the next. The pieces come out in the order
// the batches went in. The buffers of deflated batches come back for the next ones: a
// large block allocated anew for every batch would make the allocator sort every small
// block the saving freed meanwhile.
class BatchDeflater
{
public:
    void take(QByteArray &batch)
    {
        // With one core a worker would only take turns with the saving: the batch is
        // deflated here, where its text is still fresh in the cache, and no thread is
        // started for it.
        if (m_oneCore) {
            m_done.push_back(DeflatedPiece::of(batch, false));
            return;
        }
        const QByteArray text = std::exchange(batch, QByteArray());
        const auto work = [text]() { return DeflatedPiece::of(text, false); };
        while (m_pending.size() >= m_ahead)
            collectOne();
        try {
            m_pending.push_back(std::async(std::launch::async, work));
            m_inFlight.push_back(text);
        } catch (const std::system_error &) {
            // No thread to be had: the batch is deflated here.
            collectAll();
            m_done.push_back(work());
            m_spare.push_back(text);
        }
        if (!m_spare.empty()) {
            batch = std::move(m_spare.back());
            m_spare.pop_back();
        }
    }

    // Every piece so far, in order.
    const std::vector<DeflatedPiece> &pieces()
    {
        collectAll();
        return m_done;
    }

private:
    void collectOne()
    {
        m_done.push_back(m_pending.front().get());
        // The finished work, and its copy of the text, go with the future: the buffer is
        // this one's alone again.
        m_pending.pop_front();
        m_spare.push_back(std::move(m_inFlight.front()));
        m_inFlight.pop_front();
    }
    void collectAll()
    {
        while (!m_pending.empty())
            collectOne();
    }

    // A few batches in flight: enough to keep pace with the saving, and enough that on
    // a busy machine or few cores the saving seldom waits for a worker to be given its
    // turn; few enough that their text takes a few megabytes.
    const size_t m_ahead = 4;
    // The cores this process may run on, as its affinity allows.
    const bool m_oneCore = QThread::idealThreadCount() <= 1;
    std::deque<std::future<DeflatedPiece>> m_pending;
    std::deque<QByteArray> m_inFlight;
    std::vector<QByteArray> m_spare;
    std::vector<DeflatedPiece> m_done;
};

// Where one child of the skin's "elements" node lies in skin.xml.
using ElementPiece = SkinElementPieces::Piece;

// Why a reading of skin.xml's text refused it, and where: as an offset in the units of
// the text, or as a line and column.
struct SkinTextRefusal
{
    QString message;
    qsizetype offset = -1;
    int line = 0;
    int column = 0;
};

QString skinTooManyElementsText()
{
    return QStringLiteral("more than %1 elements").arg(skinMaxElements);
}

QString skinTextTooLongText()
{
    return BcXmlReader::textTooLongText(skinMaxTextLength);
}

QString skinTooMuchTextText()
{
    return BcXmlReader::tooMuchTextText(skinMaxTotalText);
}

QString skinDocumentTypeText()
{
    return QStringLiteral("a document type declaration, which a skin does not have");
}

// The line and column of a refusal given as an offset into the text.
template<typename Text>
void placeRefusal(const Text &text, SkinTextRefusal *refusal)
{
    if (refusal->offset < 0)
        return;
    const auto *p = text.constData();
    const qsizetype end = std::min<qsizetype>(refusal->offset, text.size());
    int line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < end; ++i) {
        if (p[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    refusal->line = line;
    refusal->column = int(end - lineStart) + 1;
}

// Where the pieces lie: the children of skin.xml's "elements" node, or the "element"
// children of the document's root, as copied elements lie on the clipboard.
enum class PieceLayout {
    ElementsNode,
    RootChildren,
};

// What the quick cut made of the text.
enum class QuickCut {
    Cut, // the pieces are cut out (none when there are no elements to cut)
    GaveUp, // the text holds what the quick cut does not read
    Refused, // the text asks for more than a skin may (SkinTextRefusal)
};

// A quick cut for the texts the program itself writes: tags without attributes, text
// and the XML declaration at the start. It reads each character once, where the full
// reader below takes some fifty times as long, and is most of the time a large skin
// takes to load. It gives up, leaving the text to the full reader, at anything else:
// attributes, comments, CDATA, processing instructions, a document type, a character or
// reference a parser could refuse, tags that do not match, nesting beyond the limit
// (which the full reader reports with its place). What it cuts is well-formed, and the
// document parser still reads every byte of it.
//
// It reads UTF-16 (char16_t) or valid UTF-8 (char), the pieces' offsets counting the
// units of the text it is given. In UTF-16 a character outside the basic plane stops
// it, as the full reader would count it once where the string counts two; UTF-8 has no
// such pairs.
template<typename Unit>
QuickCut quickElementPiecesIn(const Unit *p, qsizetype n, std::vector<ElementPiece> &pieces, SkinTextRefusal *refusal,
                              PieceLayout layout)
{
    const QuickCut gaveUp = QuickCut::GaveUp;
    using Code = std::make_unsigned_t<Unit>;
    const auto unit = [p](qsizetype at) { return char32_t(Code(p[at])); };
    const auto space = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; };
    // Whether the characters from `at` on spell the ASCII word.
    const auto spells = [p, n](qsizetype at, qsizetype size, const char *word) {
        const qsizetype length = qsizetype(std::strlen(word));
        if (size != length || at + length > n)
            return false;
        for (qsizetype i = 0; i < length; ++i) {
            if (char32_t(Code(p[at + i])) != char32_t(static_cast<unsigned char>(word[i])))
                return false;
        }
        return true;
    };
    const auto find = [p, n](qsizetype from, char32_t c) {
        for (qsizetype at = from; at < n; ++at) {
            if (char32_t(Code(p[at])) == c)
                return at;
        }
        return qsizetype(-1);
    };
    qsizetype at = 0;
    if (n >= 5 && spells(0, 5, "<?xml")) {
        qsizetype close = find(5, U'?');
        while (close >= 0 && (close + 1 >= n || unit(close + 1) != U'>'))
            close = find(close + 1, U'?');
        if (close < 0)
            return gaveUp;
        at = close + 2;
    }
    // Open tags as where their names start and how long they are.
    std::vector<std::pair<qsizetype, qsizetype>> open;
    const auto sameName = [p](std::pair<qsizetype, qsizetype> a, qsizetype from, qsizetype size) {
        return a.second == size && std::equal(p + a.first, p + a.first + size, p + from);
    };
    const bool rootChildren = layout == PieceLayout::RootChildren;
    const size_t pieceDepth = rootChildren ? 2 : 3;
    bool inElements = rootChildren;
    bool elementsSeen = false;
    bool rootSeen = false;
    qsizetype pieceStart = -1;
    qsizetype elements = 0;
    // Where the text since the last tag began, whether it holds more than blanks (which
    // no tree keeps), and the length of all such texts.
    qsizetype textFrom = at;
    bool textKept = false;
    qint64 totalText = 0;
    const auto refuse = [refusal](const QString &message, qsizetype offset) {
        refusal->message = message;
        refusal->offset = offset;
        return QuickCut::Refused;
    };
    while (at < n) {
        const char32_t c = unit(at);
        if (c != U'<') {
            if (at - textFrom >= skinMaxTextLength)
                return refuse(skinTextTooLongText(), textFrom);
            if (open.empty() && !space(c))
                return gaveUp;
            textKept = textKept || !space(c);
            if (c == U'&') {
                const qsizetype semicolon = find(at, U';');
                if (semicolon < 0)
                    return gaveUp;
                const qsizetype nameFrom = at + 1;
                const qsizetype nameSize = semicolon - nameFrom;
                char32_t referenced = 0;
                if constexpr (sizeof(Unit) == 1)
                    referenced = bcXmlReferencedChar(QByteArrayView(p + nameFrom, nameSize));
                else
                    referenced = bcXmlReferencedChar(QStringView(p + nameFrom, nameSize));
                if (referenced == 0)
                    return gaveUp;
                at = semicolon + 1;
                continue;
            }
            if constexpr (sizeof(Unit) == 1) {
                // The text is valid UTF-8: a lead byte names how many bytes follow. Of
                // the characters past ASCII only U+FFFE and U+FFFF are not XML's, and
                // encoded surrogates are refused though the check before should have.
                if (c >= 0x80) {
                    const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
                    if (at + length > n)
                        return gaveUp;
                    if (c == 0xED && unit(at + 1) >= 0xA0)
                        return gaveUp;
                    if (c == 0xEF && unit(at + 1) == 0xBF && unit(at + 2) >= 0xBE)
                        return gaveUp;
                    at += length;
                    continue;
                }
            }
            if (!bcXmlAllowedChar(c) || (c == U'>' && at >= 2 && unit(at - 1) == U']' && unit(at - 2) == U']'))
                return gaveUp;
            ++at;
            continue;
        }
        const qsizetype tagStart = at;
        if (textKept && (totalText += tagStart - textFrom) > skinMaxTotalText)
            return refuse(skinTooMuchTextText(), textFrom);
        textKept = false;
        BcXmlPlainTag read;
        bool tagRead = false;
        if constexpr (sizeof(Unit) == 1)
            tagRead = bcXmlReadPlainTag(QByteArrayView(p, n), tagStart, &read);
        else
            tagRead = bcXmlReadPlainTag(QStringView(p, n), tagStart, &read);
        if (!tagRead)
            return gaveUp;
        at = read.end;
        const qsizetype nameFrom = read.nameFrom;
        const qsizetype nameSize = read.nameSize;
        const bool closing = read.closing;
        const bool empty = read.empty;
        textFrom = at;
        if (!closing) {
            if ((open.empty() && rootSeen) || open.size() >= size_t(skinMaxXmlDepth))
                return gaveUp;
            if (spells(nameFrom, nameSize, "element") && ++elements > skinMaxElements)
                return refuse(skinTooManyElementsText(), tagStart);
            rootSeen = true;
            open.emplace_back(nameFrom, nameSize);
            if (!rootChildren && open.size() == 2 && !elementsSeen && spells(nameFrom, nameSize, "elements")) {
                inElements = true;
                elementsSeen = true;
            } else if (open.size() == pieceDepth && inElements && spells(nameFrom, nameSize, "element")) {
                pieceStart = tagStart;
            }
        }
        if (closing || empty) {
            if (open.empty() || !sameName(open.back(), nameFrom, nameSize))
                return gaveUp;
            if (open.size() == pieceDepth && pieceStart >= 0) {
                pieces.push_back({pieceStart, at});
                pieceStart = -1;
            } else if (!rootChildren && open.size() == 2) {
                inElements = false;
            }
            open.pop_back();
        }
    }
    return rootSeen && open.empty() ? QuickCut::Cut : gaveUp;
}

QuickCut quickElementPieces(QStringView text, std::vector<ElementPiece> &pieces, SkinTextRefusal *refusal,
                            PieceLayout layout = PieceLayout::ElementsNode)
{
    return quickElementPiecesIn(text.utf16(), text.size(), pieces, refusal, layout);
}

// For UTF-8 that has been checked to be valid.
QuickCut quickElementPieces(QByteArrayView utf8, std::vector<ElementPiece> &pieces, SkinTextRefusal *refusal)
{
    return quickElementPiecesIn(utf8.data(), utf8.size(), pieces, refusal, PieceLayout::ElementsNode);
}

// What one reading of skin.xml's text found.
enum class PieceCut {
    Cut, // the pieces are cut out
    Whole, // the text is read as one
    Refused, // too deep, too many elements, too long a text, a document type
};

// The children of the skin's "elements" node called "element", as pieces of the text.
// Read as one DOM tree, a skin of many thousands of elements would hold all of them as
// nodes at once; read a batch of pieces at a time, the memory of one batch serves the
// next. The same reading checks how deep elements nest, which the document parser would
// follow to any depth, and that the text asks no more than a skin may: elements, the
// length of one text, no document type. The text is read whole when the pieces cannot
// be cut out safely: a text that does not parse (the whole-text parse names the error),
// a character outside the basic plane (the reader counts it once where the string counts
// two) or offsets that do not land on the element's tags. The quick cut is left out where the caller tried it on the same text
// as UTF-8, which it reads wherever it reads the text as a string.
PieceCut elementPieces(const QString &text, std::vector<ElementPiece> &pieces, SkinTextRefusal *refusal,
                       bool quickCut)
{
    if (quickCut) {
        const QuickCut quick = quickElementPieces(text, pieces, refusal);
        if (quick == QuickCut::Refused) {
            pieces.clear();
            placeRefusal(text, refusal);
            return PieceCut::Refused;
        }
        if (quick == QuickCut::Cut)
            return pieces.empty() ? PieceCut::Whole : PieceCut::Cut;
    }
    pieces.clear();
    const auto refuse = [&](const QXmlStreamReader &reader, const QString &message) {
        refusal->message = message;
        refusal->line = int(reader.lineNumber());
        refusal->column = int(reader.columnNumber());
        pieces.clear();
        return PieceCut::Refused;
    };
    qint64 elements = 0;
    qint64 totalText = 0;
    bool cuttable = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    bool inElements = false;
    bool elementsSeen = false;
    qsizetype tokenStart = 0;
    qsizetype pieceStart = -1;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const qsizetype tokenEnd = qsizetype(reader.characterOffset());
        if (token == QXmlStreamReader::DTD) {
            // Its entities would make a short text long and its declarations would have
            // the whole text read as one tree: the program writes none.
            return refuse(reader, skinDocumentTypeText());
        } else if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::Comment) {
            if (reader.text().size() > skinMaxTextLength)
                return refuse(reader, skinTextTooLongText());
            if ((reader.isCDATA() || !reader.isWhitespace()) && (totalText += reader.text().size()) > skinMaxTotalText)
                return refuse(reader, skinTooMuchTextText());
        } else if (token == QXmlStreamReader::StartElement) {
            if (++depth > skinMaxXmlDepth)
                return refuse(reader, BcXmlReader::tooDeepText());
            if (reader.qualifiedName() == QLatin1String("element") && ++elements > skinMaxElements)
                return refuse(reader, skinTooManyElementsText());
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                if (attribute.value().size() > skinMaxTextLength)
                    return refuse(reader, skinTextTooLongText());
                if ((totalText += attribute.value().size()) > skinMaxTotalText)
                    return refuse(reader, skinTooMuchTextText());
            }
            if (depth == 2 && !elementsSeen && reader.qualifiedName() == QLatin1String("elements")) {
                inElements = true;
                elementsSeen = true;
            } else if (depth == 3 && inElements && reader.qualifiedName() == QLatin1String("element")) {
                pieceStart = tokenStart;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 3 && pieceStart >= 0) {
                if (cuttable)
                    pieces.push_back({pieceStart, tokenEnd});
                pieceStart = -1;
            } else if (depth == 2) {
                inElements = false;
            }
            --depth;
        }
        tokenStart = tokenEnd;
    }
    if (reader.hasError() || !cuttable || pieces.empty()) {
        pieces.clear();
        return PieceCut::Whole;
    }
    const QStringView view(text);
    for (const ElementPiece &piece : pieces) {
        bool onTags = piece.start >= 0 && piece.end <= view.size() && piece.end - piece.start >= 10;
        if (onTags) {
            const QStringView tag = view.sliced(piece.start);
            const QChar after = tag.at(8);
            onTags = tag.startsWith(QLatin1String("<element")) && (after == u'>' || after == u'/' || after.isSpace())
                && view.at(piece.end - 1) == u'>';
        }
        if (!onTags) {
            pieces.clear();
            return PieceCut::Whole;
        }
    }
    return PieceCut::Cut;
}

// The text without the pieces; Text is a QString or a QByteArray of UTF-8.
template<typename Text>
Text textWithoutPieces(const Text &text, const std::vector<ElementPiece> &pieces)
{
    Text rest;
    qsizetype from = 0;
    for (const ElementPiece &piece : pieces) {
        rest += text.sliced(from, piece.start - from);
        from = piece.end;
    }
    rest += text.sliced(from);
    return rest;
}

// A batch of pieces as read: plain elements, or a document; neither when it does not
// parse.
struct ParsedBatch
{
    std::unique_ptr<BcXmlElement> plain;
    std::unique_ptr<QDomDocument> document;
};

// Hands the pieces' nodes to take in document order, parsed a batch at a time; false
// when a batch does not parse.
template<typename Text>
bool readElementPieces(const Text &text, const std::vector<ElementPiece> &pieces,
                       const std::function<void(VlmConfigSkinElement *)> &take)
{
    using View = std::conditional_t<std::is_same_v<Text, QString>, QStringView, QByteArrayView>;
    const View view(text);
    // Parsing a batch takes longer than reading its elements: while one batch's elements
    // are read, the next two batches are parsed on other threads. Each document is used
    // by one thread at a time, and handed over when its parse has ended.
    constexpr size_t batchesAhead = 2;
    // A batch ends at so many elements or, for elements that hold many others, at so much
    // text: batches of about one size let each tree's memory serve the next.
    constexpr qsizetype batchUnits = qsizetype(1) << 20;
    std::vector<std::pair<size_t, size_t>> batches;
    for (size_t first = 0; first < pieces.size();) {
        size_t last = first;
        qsizetype units = 0;
        while (last < pieces.size() && last - first < size_t(elementsPerBatch) && units < batchUnits) {
            units += pieces[last].end - pieces[last].start;
            ++last;
        }
        batches.emplace_back(first, last);
        first = last;
    }
    // The trees of batches read are emptied and serve later batches: memory handed back
    // after every batch would be cleared page by page again for the next.
    std::mutex spareLock;
    std::vector<std::unique_ptr<BcXmlElement>> spareTrees;
    const auto spare = [&spareLock, &spareTrees](std::unique_ptr<BcXmlElement> tree) {
        tree->clear();
        const std::lock_guard<std::mutex> locker(spareLock);
        spareTrees.push_back(std::move(tree));
    };
    const auto parseBatch = [view, &pieces, &batches, &spareLock, &spareTrees, &spare](size_t index) {
        const auto [first, last] = batches[index];
        // The pieces are read as plain elements where they are in the form the program
        // writes, which is most of the time; else as a document.
        ParsedBatch batch;
        {
            const std::lock_guard<std::mutex> locker(spareLock);
            if (!spareTrees.empty()) {
                batch.plain = std::move(spareTrees.back());
                spareTrees.pop_back();
            }
        }
        if (!batch.plain)
            batch.plain = std::make_unique<BcXmlElement>(QStringLiteral("elements"));
        bool plain = true;
        for (size_t i = first; i < last && plain; ++i)
            plain = batch.plain->appendParsed(view.sliced(pieces[i].start, pieces[i].end - pieces[i].start));
        if (plain)
            return batch;
        spare(std::move(batch.plain));
        // Without a declaration, bytes are read as UTF-8.
        const auto ascii = [](const char *tag) {
            if constexpr (std::is_same_v<Text, QString>)
                return QLatin1String(tag);
            else
                return QByteArrayView(tag);
        };
        Text batchText;
        batchText += ascii("<elements>");
        for (size_t i = first; i < last; ++i)
            batchText += view.sliced(pieces[i].start, pieces[i].end - pieces[i].start);
        batchText += ascii("</elements>");
        batch.document = std::make_unique<QDomDocument>();
        if (!batch.document->setContent(batchText))
            batch.document.reset();
        return batch;
    };
    std::deque<std::future<ParsedBatch>> ahead;
    size_t nextBatch = 0;
    const auto parseAhead = [&]() {
        // A skin of one batch is parsed where it is read.
        if (batches.size() <= 1)
            return;
        while (ahead.size() < batchesAhead && nextBatch < batches.size()) {
            try {
                ahead.push_back(std::async(std::launch::async, parseBatch, nextBatch));
            } catch (const std::system_error &) {
                // No thread to be had: the batches are parsed where they are read.
                return;
            }
            ++nextBatch;
        }
    };
    for (size_t index = 0; index < batches.size(); ++index) {
        parseAhead();
        ParsedBatch batch;
        if (ahead.empty()) {
            batch = parseBatch(index);
            nextBatch = std::max(nextBatch, index + 1);
        } else {
            batch = ahead.front().get();
            ahead.pop_front();
            parseAhead();
        }
        if (batch.plain) {
            {
                VlmConfigSkinElement node(batch.plain.get());
                for (VlmConfigSkinElement *child : std::as_const(node.elements))
                    take(child);
            }
            spare(std::move(batch.plain));
            continue;
        }
        if (!batch.document)
            return false;
        VlmConfigSkinElement node(batch.document->documentElement());
        for (VlmConfigSkinElement *child : std::as_const(node.elements))
            take(child);
    }
    return true;
}

} // namespace

bool SkinElementPieces::cut(const QString &text, QDomDocument *rest)
{
    m_pieces.clear();
    m_text.clear();
    // Bounded as a skin's own description is: the cut counts the elements, how deep they
    // nest and the length of each text, as a skin's load does.
    if (text.size() > BcXmlReader::effectiveLimits(BcXmlReader::SkinDescription).size)
        return false;
    SkinTextRefusal refusal;
    if (quickElementPieces(QStringView(text), m_pieces, &refusal, PieceLayout::RootChildren) != QuickCut::Cut
        || m_pieces.empty() || !rest->setContent(textWithoutPieces(text, m_pieces))) {
        m_pieces.clear();
        return false;
    }
    m_text = text;
    return true;
}

bool SkinElementPieces::read(const std::function<void(VlmConfigSkinElement *)> &take) const
{
    return readElementPieces(m_text, m_pieces, take);
}

SkinMessageSink *SkinMessageSink::current()
{
    static SkinLogSink log;
    SkinMessageSink *sink = skinInstalledSink();
    return sink ? sink : &log;
}

SkinMessageSink *SkinMessageSink::setCurrent(SkinMessageSink *sink)
{
    SkinMessageSink *previous = skinInstalledSink();
    skinInstalledSink() = sink;
    return previous;
}

int Skin::load(const QString &path, bool showMessages)
{
    // Reading a large description leaves tens of megabytes freed but resident, much of it
    // in the heaps of the threads that parsed its batches; they go back to the system once
    // the package and its text are let go too (declared first, this ends last).
    struct FreedMemoryRelease
    {
        bool large = false;
        ~FreedMemoryRelease()
        {
            if (large)
                releaseFreedMemory();
        }
    } release;
    ZipContainer container;
    showLoadMessages = showMessages;
    if (container.read(path) != 0)
        return refuseLoad(container.readError(), 0, 0);
    // A package without its description is named as such, not as an XML document that
    // ended early.
    const QString description = QStringLiteral("skin.xml");
    if (container.indexOf(description) < 0) {
        const QString reason = container.dropReason(description);
        return refuseLoad(reason.isEmpty() ? QStringLiteral("the package holds no skin.xml")
                                           : QStringLiteral("skin.xml is left out: %1").arg(reason),
                          0, 0);
    }
    const QByteArray xml = container.entryData(description);
    release.large = xml.size() >= (qsizetype(1) << 20);
    const int result = fromXml(xml, &container);
    // A skin that failed to load keeps its old content and its old name, so that a later
    // save cannot write that content over the file that failed.
    if (result == 0) {
        fileName = path;
        droppedEntries = container.droppedEntries();
    }
    return result;
}

int Skin::refuseLoad(const QString &message, int line, int column)
{
    loadError = line > 0 ? QStringLiteral("Skin error: %1\nLine %2, Column %3").arg(message).arg(line).arg(column)
                         : QStringLiteral("Skin error: %1").arg(message);
    if (showLoadMessages)
        SkinMessageSink::current()->show(SkinMessageSink::Critical, QStringLiteral("Loading Skin"), loadError);
    return -2;
}

int Skin::save(const QString &path, bool setFileName)
{
    ZipContainer container;
    BatchDeflater deflater;
    QByteArray head;
    QByteArray tail;
    const bool hasElements =
        writeXml(&container, [&deflater](QByteArray &batch) { deflater.take(batch); }, &head, &tail);
    if (hasElements) {
        // The text before the elements comes first in the entry though it is made last.
        DeflatedPiece xml = DeflatedPiece::of(head, false);
        for (const DeflatedPiece &piece : deflater.pieces())
            xml.append(piece);
        xml.append(DeflatedPiece::of(tail, true));
        if (std::any_of(deflater.pieces().cbegin(), deflater.pieces().cend(),
                        [](const DeflatedPiece &piece) { return piece.deflated.isEmpty(); })
            || xml.deflated.isEmpty() || xml.size >= qint64(0xFFFFFFFFu)) {
            qCWarning(lcSkin) << "The skin's description could not be compressed:" << path;
            return 2;
        }
        container.addDeflatedEntry(xml.deflated, xml.crc, xml.size, QStringLiteral("skin.xml"));
    } else {
        container.addEntry(head, QStringLiteral("skin.xml"));
    }
    if (setFileName)
        fileName = path;
    const int result = container.write(path);
    saveError = container.errorString();
    if (result == 0 && setFileName)
        droppedEntries.clear();
    return result;
}

void Skin::assign(const Skin &other)
{
    ZipContainer container;
    // toXml names the elements of the source; that changes no content of it.
    const QByteArray xml = const_cast<Skin &>(other).toXml(&container);
    fromXml(xml, &container);
}

int Skin::fromXml(const QByteArray &bytes, ZipContainer *container)
{
    // Readers look keys up in the tables; a caller that reads before the application
    // filled them (a batch run, a tool) still gets the right ids.
    if (EnumTable::ElementType.isEmpty())
        initSkinEnumerationTables();
    loadError.clear();
    // A description of only zeros or blanks is named for what it is; the parser would
    // only say that it ended early.
    const QString blank = BcXmlReader::blankError(bytes);
    if (!blank.isEmpty())
        return refuseLoad(blank, 0, 0);
    // Zero characters are dropped, as ever; they are zero bytes in UTF-8 too.
    QByteArray utf8 = bytes;
    if (utf8.contains('\0'))
        utf8.removeIf([](char c) { return c == 0; });
    // The elements are read apart from the rest of the document where they can be cut
    // out of the text; otherwise the whole text is read as one. Valid UTF-8 is cut as it
    // is: its text as a string would take twice its bytes for the whole load. The rest is
    // read as text, the document's encoding declaration not heeded, as before.
    std::vector<ElementPiece> pieces;
    QString text;
    const auto wholeText = [&]() -> const QString & {
        if (text.isNull())
            text = QString::fromUtf8(utf8);
        return text;
    };
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    PieceCut cut = PieceCut::Whole;
    bool utf8Pieces = false;
    SkinTextRefusal refusal;
    const bool validUtf8 = QByteArrayView(utf8).isValidUtf8();
    const QuickCut quick =
        validUtf8 ? quickElementPieces(QByteArrayView(utf8), pieces, &refusal) : QuickCut::GaveUp;
    if (quick == QuickCut::Refused) {
        placeRefusal(utf8, &refusal);
        cut = PieceCut::Refused;
    } else if (quick == QuickCut::Cut) {
        utf8Pieces = !pieces.empty();
        cut = utf8Pieces ? PieceCut::Cut : PieceCut::Whole;
    } else {
        pieces.clear();
        cut = elementPieces(wholeText(), pieces, &refusal, !validUtf8);
    }
    bool parsed = cut != PieceCut::Refused;
    if (!parsed) {
        message = refusal.message;
        line = refusal.line;
        column = refusal.column;
    }
    const auto restParses = [&]() {
        return utf8Pieces ? document.setContent(QString::fromUtf8(textWithoutPieces(utf8, pieces)))
                          : document.setContent(textWithoutPieces(text, pieces));
    };
    if (cut == PieceCut::Whole || (cut == PieceCut::Cut && !restParses())) {
        pieces.clear();
        document = QDomDocument();
        parsed = document.setContent(wholeText(), &message, &line, &column);
    }
    const auto refuse = [&]() {
        if (cut != PieceCut::Refused)
            BcXmlReader::nameDisallowedCharacter(wholeText(), &message, &line, &column);
        return refuseLoad(message, line, column);
    };
    if (!parsed)
        return refuse();
    const SkinSPtr self = selfReference.lock();
    if (!self)
        return -2;

    // The elements are read into a root of their own: a batch that does not parse leaves
    // the skin as it was, and the whole text names the fault. The elements read the
    // skin's version and may mark it changed; both go back on failure.
    VlmConfigSkin config(document.documentElement());
    const int previousVersion = version;
    const bool previouslyChanged = changedOnLoad;
    version = Version.read(config);
    const SkinElementSPtr root = makeSkinElement<SkinElement>(self);
    root->load(config.elements, container);
    const auto readOne = [&root, container](VlmConfigSkinElement *node) { readSkinElement(root, node, container); };
    const bool piecesRead = utf8Pieces && !pieces.empty() ? readElementPieces(utf8, pieces, readOne)
                                                          : readElementPieces(text, pieces, readOne);
    if (!piecesRead) {
        version = previousVersion;
        changedOnLoad = previouslyChanged;
        QDomDocument whole;
        if (whole.setContent(wholeText(), &message, &line, &column))
            message = QStringLiteral("elements that cannot be read");
        return refuse();
    }
    rootElement = root;
    SKIN_READ_RECORD(SKIN_SKIN_SETTINGS, *this, config);
    // An empty style sheet is never written, so empty reads as the default too.
    if (embeddedStylesheet.isEmpty())
        embeddedStylesheet = defaultStylesheet();

    sounds.clear();
    for (VlmConfigSkinSound *node : std::as_const(config.sounds)) {
        auto sound = std::make_shared<SkinSound>(self);
        readSound(*sound, node, container);
        sounds.append(sound);
    }
    variables.clear();
    for (VlmConfigSkinVariable *node : std::as_const(config.variables)) {
        auto variable = std::make_shared<SkinVariable>();
        readVariable(*variable, node);
        variables.append(variable);
    }
    externalFiles.clear();
    for (VlmConfigSkinExternalFile *node : std::as_const(config.externalFiles)) {
        auto file = std::make_shared<SkinExternalFile>();
        readExternalFile(*file, node);
        externalFiles.append(file);
    }
    localFiles.clear();
    for (VlmConfigSkinLocalFile *node : std::as_const(config.localFiles)) {
        auto file = std::make_shared<SkinLocalFile>();
        readLocalFile(*file, node, container);
        localFiles.append(file);
    }
    externalizedColors.clear();
    for (VlmConfigSkinExternalizedColor *node : std::as_const(config.externalizedColors)) {
        auto color = std::make_shared<SkinExternalizedColor>();
        readExternalizedColor(*color, node);
        externalizedColors.append(color);
    }

    assignScriptNames();
    if (version < 3) {
        skinBreadthFirst(rootElement, [this](const SkinElementSPtr &e) {
            if (e != rootElement)
                upgradeElementGeometry(this, e, true);
        });
    }
    return 0;
}

QByteArray Skin::toXml(ZipContainer *container)
{
    std::vector<QByteArray> elements;
    QByteArray head;
    QByteArray tail;
    if (!writeXml(
            container, [&elements](QByteArray &batch) { elements.push_back(std::exchange(batch, QByteArray())); }, &head,
            &tail))
        return head;
    // Each piece is copied once into the text, where one growing buffer would be copied
    // again at every growth.
    qsizetype size = head.size() + tail.size();
    for (const QByteArray &piece : elements)
        size += piece.size();
    QByteArray xml;
    xml.reserve(size);
    xml += head;
    for (const QByteArray &piece : elements)
        xml += piece;
    xml += tail;
    return xml;
}

bool Skin::writeXml(ZipContainer *container, const std::function<void(QByteArray &)> &takeBatch,
                    QByteArray *head, QByteArray *tail)
{
    // Element types are written as keys of the tables: without them every element would
    // be saved without its type and be gone at the next load.
    if (EnumTable::ElementType.isEmpty())
        initSkinEnumerationTables();
    assignScriptNames();
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("skin"));
    document.appendChild(root);
    VlmConfigSkin config(root);
    SKIN_WRITE_RECORD(SKIN_SKIN_SETTINGS, *this, config, skinNoHandSettings);

    // The elements are written apart from the document and take the place of its empty
    // "elements" node at the end.
    bool hasElements = false;
    if (rootElement) {
        saveElementBatches(*rootElement, container, [&](QByteArray &batch) {
            hasElements = true;
            takeBatch(batch);
        });
    }
    config.removeAllSounds();
    for (int i = 0; i < sounds.size(); ++i)
        saveSound(*sounds.at(i), config.addSound(), container, i);
    config.removeAllVariables();
    for (const SkinVariableSPtr &variable : std::as_const(variables))
        saveVariable(*variable, config.addVariable());
    config.removeAllExternalFiles();
    for (const SkinExternalFileSPtr &file : std::as_const(externalFiles))
        saveExternalFile(*file, config.addExternalFile());
    config.removeAllLocalFiles();
    for (const SkinLocalFileSPtr &file : std::as_const(localFiles))
        saveLocalFile(*file, config.addLocalFile(), container);

    // Colours that no element uses any more are dropped from the file.
    // Only colours need the ids: a large skin without any is not walked for them.
    QStringList idList;
    if (rootElement && !externalizedColors.isEmpty())
        rootElement->collectIds(idList);
    const QSet<QString> ids(idList.cbegin(), idList.cend());
    config.removeAllExternalizedColors();
    for (const SkinExternalizedColorSPtr &color : std::as_const(externalizedColors)) {
        bool used = false;
        for (const SkinExternalizedSubColorSPtr &sub : std::as_const(color->subColors)) {
            if (sub->colorCategory == 0)
                continue;
            // "*" exposes the colour on every element of the skin.
            for (const QString &id : std::as_const(sub->skinElements))
                used = used || ids.contains(id) || (id == QLatin1String("*") && !ids.isEmpty());
        }
        if (used)
            saveExternalizedColor(*color, config.addExternalizedColor());
    }
    const QByteArray declaration("<?xml version='1.0' encoding='utf-8'?>\n");
    const QByteArray rest = xmlBytes(document, 2);
    // The "elements" node is the first child of the skin, so its empty form is the first
    // of its kind in the text.
    static const QByteArray emptyNode("<elements/>");
    static const QByteArray openNode("<elements>\n");
    static const QByteArray closeNode("  </elements>");
    // Every skin node is made with its "elements" node in place, so it is always found.
    const qsizetype at = hasElements ? rest.indexOf(emptyNode) : -1;
    if (at < 0) {
        *head = declaration + rest;
        tail->clear();
        return false;
    }
    *head = declaration + rest.first(at) + openNode;
    *tail = closeNode + rest.sliced(at + emptyNode.size());
    return true;
}

SkinElementSPtr readSkinElement(const SkinElementSPtr &parent, VlmConfigSkinElement *node,
                                ZipContainer *container)
{
    if (!parent)
        return nullptr;
    const SkinSPtr skin = parent->owner();
    if (!skin)
        return nullptr;
    // The element's settings are read one by one, some sixty of them: through an index
    // of its children made once, not a walk of them per setting. The index goes when the
    // reading ends, as a later writer may hold the same element through another node.
    struct ReadingIndex
    {
        explicit ReadingIndex(VlmConfigSkinElement *n)
            : node(n)
        {
            node->indexKeys();
        }
        ~ReadingIndex() { node->dropKeyIndex(); }
        VlmConfigSkinElement *node;
    } readingIndex(node);
    SkinElementSPtr element;
    switch (skinElementTypeId(node)) {
    case SkinTypeImage:
        element = makeSkinElement<SkinElementImage>(skin);
        break;
    case SkinTypeButton:
        element = makeSkinElement<SkinElementButton>(skin);
        break;
    case SkinTypeText:
        element = makeSkinElement<SkinElementText>(skin);
        break;
    case SkinTypeRectangle:
        element = makeSkinElement<SkinElementRectangle>(skin);
        break;
    case SkinTypeScrollarea:
        element = makeSkinElement<SkinElementScrollarea>(skin);
        break;
    case SkinTypeSvg:
        element = makeSkinElement<SkinElementSvg>(skin);
        break;
    case SkinTypeLottie:
        element = makeSkinElement<SkinElementLottie>(skin);
        break;
    case SkinTypePdf:
        element = makeSkinElement<SkinElementPdf>(skin);
        break;
    case SkinTypeExternal:
        element = makeSkinElement<SkinElementExternal>(skin);
        break;
    case SkinTypeContainer:
        element = makeSkinElement<SkinElementContainer>(skin);
        break;
    case SkinTypeHotspot:
        element = makeSkinElement<SkinElementHotspot>(skin);
        break;
    case SkinTypeMarker:
        element = makeSkinElement<SkinElementMarker>(skin);
        break;
    case SkinTypeCloner:
        element = makeSkinElement<SkinElementCloner>(skin);
        break;
    case SkinTypeTimer:
        element = makeSkinElement<SkinElementTimer>(skin);
        break;
    case SkinTypeVideo:
        element = makeSkinElement<SkinElementVideo>(skin);
        break;
    case SkinTypeSeekbar:
        element = makeSkinElement<SkinElementSeekbar>(skin);
        break;
    case SkinTypeCode:
        element = makeSkinElement<SkinElementCode>(skin);
        break;
    case SkinTypeSwf:
        if (skin->showLoadMessages) {
            SkinMessageSink::current()->show(
                SkinMessageSink::Warning, QStringLiteral("Loading Skin"),
                QStringLiteral("This skin contains SWF elements which are no longer supported.\n"
                               "SWF elements will be removed from the skin when you save it."));
            skin->changedOnLoad = true;
        }
        return nullptr;
    case SkinTypeNone:
        // Old files named the kind by the images an element had.
        if (node->imageNormal().isEmpty())
            return nullptr;
        if (!node->imageOver().isEmpty())
            element = makeSkinElement<SkinElementButton>(skin);
        else
            element = makeSkinElement<SkinElementImage>(skin);
        break;
    default:
        return nullptr;
    }
    element->load(node, container);
    parent->appendNewChild(element);
    return element;
}
