#include "config/bcxmlreader.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QXmlStreamReader>

#include <algorithm>

namespace bcxmlreader {

QString kindName(BcXmlReader::Kind kind)
{
    switch (kind) {
    case BcXmlReader::ProjectFile: return QCoreApplication::translate("BcXmlReader", "a project file");
    case BcXmlReader::SkinDescription: return QCoreApplication::translate("BcXmlReader", "a skin description");
    case BcXmlReader::ComponentDescription: return QCoreApplication::translate("BcXmlReader", "a component's description");
    case BcXmlReader::ComponentInfo: return QCoreApplication::translate("BcXmlReader", "a component's information");
    case BcXmlReader::Xmp: return QCoreApplication::translate("BcXmlReader", "XMP metadata");
    case BcXmlReader::DeviceReply: return QCoreApplication::translate("BcXmlReader", "a device's reply");
    case BcXmlReader::ServiceReply: return QCoreApplication::translate("BcXmlReader", "a service's reply");
    case BcXmlReader::UpdateFeed: return QCoreApplication::translate("BcXmlReader", "the update feed");
    case BcXmlReader::Clipboard: return QCoreApplication::translate("BcXmlReader", "the clipboard");
    }
    return QString();
}

char16_t unit(char c)
{
    return char16_t(uchar(c));
}

char16_t unit(QChar c)
{
    return c.unicode();
}

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// What is wrong with an input of nothing but blanks and NUL characters: a file of zeros
// (a cut-off copy, a disk that lost the data) is no XML, and the parser would only say
// that the document ended early. Empty for any other input.
template<typename Input>
QString blankError(const Input &input)
{
    bool nul = false;
    for (const auto c : input) {
        const char16_t u = unit(c);
        if (u == 0)
            nul = true;
        else if (!isSpace(u))
            return QString();
    }
    return nul ? QCoreApplication::translate("BcXmlReader", "not XML: it holds only NUL bytes")
               : QCoreApplication::translate("BcXmlReader", "empty, no XML");
}

// One pass of the stream reader over the text: the nesting is counted as it goes and the
// pass stops at the first tag too deep, so a document of any depth costs one reading.
struct Scan
{
    bool tooDeep = false;
    bool tooMany = false;
    bool rootSeen = false;
    QString error;
    int line = 0;
    int column = 0;
};

template<typename Input>
Scan scan(const Input &input, bool namespaceProcessing, qint64 elementLimit = 0)
{
    Scan result;
    QXmlStreamReader reader(input);
    reader.setNamespaceProcessing(namespaceProcessing);
    int depth = 0;
    qint64 elements = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            result.rootSeen = true;
            if (++depth > BcXmlReader::maxDepth) {
                result.tooDeep = true;
                break;
            }
            if (elementLimit > 0 && ++elements > elementLimit) {
                result.tooMany = true;
                break;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (result.tooDeep || result.tooMany || reader.hasError()) {
        result.line = int(reader.lineNumber());
        result.column = int(reader.columnNumber());
        if (!result.tooDeep && !result.tooMany)
            result.error = reader.errorString();
    }
    return result;
}

bool xmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

QString asText(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

const QString &asText(const QString &text)
{
    return text;
}

template<typename Input>
bool depthWithinLimit(const Input &input, int *line, int *column)
{
    const Scan result = scan(input, false);
    if (!result.tooDeep)
        return true;
    if (line)
        *line = result.line;
    if (column)
        *column = result.column;
    return false;
}

} // namespace bcxmlreader

BcXmlReader::BcXmlReader(Kind kind, const QString &source)
    : m_kind(kind)
    , m_source(source)
{
}

QString BcXmlReader::tooDeepText()
{
    return QCoreApplication::translate("BcXmlReader", "nested more than %1 levels deep").arg(maxDepth);
}

void BcXmlReader::nameDisallowedCharacter(const QString &text, QString *error, int *line, int *column)
{
    int atLine = 1;
    int atColumn = 1;
    for (qsizetype i = 0; i < text.size() && atLine <= *line; ++i) {
        char32_t c = text.at(i).unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        if (atLine == *line && atColumn > *column)
            return;
        if (!bcxmlreader::xmlChar(c)) {
            *error = QCoreApplication::translate("BcXmlReader", "the character U+%1 is not allowed in XML")
                         .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
            *line = atLine;
            *column = atColumn;
            return;
        }
        if (c == U'\n') {
            ++atLine;
            atColumn = 1;
        } else {
            // Columns count UTF-16 units, as the parser counts them.
            atColumn += int(units);
        }
        i += units - 1;
    }
}

QString BcXmlReader::tooManyElementsText(qint64 limit)
{
    return QCoreApplication::translate("BcXmlReader", "more than %1 elements").arg(limit);
}

QString BcXmlReader::message() const
{
    if (m_error.isEmpty())
        return QString();
    if (m_line <= 0)
        return QStringLiteral("%1: %2").arg(m_source, m_error);
    return QCoreApplication::translate("BcXmlReader", "%1, line %2, column %3: %4")
        .arg(m_source)
        .arg(m_line)
        .arg(m_column)
        .arg(m_error);
}

bool BcXmlReader::refuseForLimit(const QString &error, int line, int column)
{
    refuse(error, line, column);
    m_limit = true;
    return false;
}

bool BcXmlReader::refuse(const QString &error, int line, int column)
{
    m_limit = false;
    m_error = error;
    m_line = line;
    m_column = column;
    return false;
}

bool BcXmlReader::sizeWithinLimit(qint64 size)
{
    m_error.clear();
    m_line = 0;
    m_column = 0;
    m_limit = false;
    const qint64 limit = sizeLimit(m_kind);
    if (size <= limit)
        return true;
    return refuseForLimit(QCoreApplication::translate("BcXmlReader", "too large for %1 (%2 MiB, at most %3 MiB)")
                      .arg(bcxmlreader::kindName(m_kind))
                      .arg(double(size) / (1024 * 1024), 0, 'f', 1)
                      .arg(limit / (1024 * 1024)));
}

template<typename Input>
bool BcXmlReader::checkInput(const Input &input, qint64 size, bool namespaceProcessing)
{
    if (!sizeWithinLimit(size))
        return false;
    const QString blank = bcxmlreader::blankError(input);
    if (!blank.isEmpty())
        return refuse(blank);

    const bcxmlreader::Scan scan = bcxmlreader::scan(input, namespaceProcessing, elementLimit(m_kind));
    if (scan.tooDeep)
        return refuseForLimit(tooDeepText(), scan.line, scan.column);
    if (scan.tooMany)
        return refuseForLimit(tooManyElementsText(elementLimit(m_kind)), scan.line, scan.column);
    if (!scan.error.isEmpty()) {
        QString parserError = scan.error;
        int line = scan.line;
        int column = scan.column;
        nameDisallowedCharacter(bcxmlreader::asText(input), &parserError, &line, &column);
        const QString error =
            scan.rootSeen ? parserError : QCoreApplication::translate("BcXmlReader", "not XML: %1").arg(parserError);
        return refuse(error, line, column);
    }
    return true;
}

template<typename Input>
bool BcXmlReader::readInput(const Input &input, qint64 size, QDomDocument *document, bool namespaceProcessing)
{
    *document = QDomDocument();
    if (!checkInput(input, size, namespaceProcessing))
        return false;
    QString error;
    int line = 0;
    int column = 0;
    if (!document->setContent(input, namespaceProcessing, &error, &line, &column)) {
        *document = QDomDocument();
        return refuse(error, line, column);
    }
    return true;
}

bool BcXmlReader::read(const QByteArray &bytes, QDomDocument *document, bool namespaceProcessing)
{
    return readInput(bytes, bytes.size(), document, namespaceProcessing);
}

bool BcXmlReader::read(const QString &text, QDomDocument *document, bool namespaceProcessing)
{
    return readInput(text, text.size(), document, namespaceProcessing);
}

bool BcXmlReader::depthWithinLimit(const QByteArray &bytes, int *line, int *column)
{
    return bcxmlreader::depthWithinLimit(bytes, line, column);
}

bool BcXmlReader::depthWithinLimit(const QString &text, int *line, int *column)
{
    return bcxmlreader::depthWithinLimit(text, line, column);
}

QString BcXmlReader::blankError(const QByteArray &bytes)
{
    return bcxmlreader::blankError(bytes);
}

bool BcXmlReader::readClipboard(const QString &text, QDomDocument *document)
{
    BcXmlReader reader(Clipboard, QCoreApplication::translate("BcXmlReader", "The clipboard"));
    return reader.read(text, document);
}
