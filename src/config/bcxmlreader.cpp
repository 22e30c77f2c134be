#include "config/bcxmlreader.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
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
    bool rootSeen = false;
    QString error;
    int line = 0;
    int column = 0;
};

template<typename Input>
Scan scan(const Input &input, bool namespaceProcessing)
{
    Scan result;
    QXmlStreamReader reader(input);
    reader.setNamespaceProcessing(namespaceProcessing);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            result.rootSeen = true;
            if (++depth > BcXmlReader::maxDepth) {
                result.tooDeep = true;
                break;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (result.tooDeep || reader.hasError()) {
        result.line = int(reader.lineNumber());
        result.column = int(reader.columnNumber());
        if (!result.tooDeep)
            result.error = reader.errorString();
    }
    return result;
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

    const bcxmlreader::Scan scan = bcxmlreader::scan(input, namespaceProcessing);
    if (scan.tooDeep)
        return refuseForLimit(tooDeepText(), scan.line, scan.column);
    if (!scan.error.isEmpty()) {
        const QString error =
            scan.rootSeen ? scan.error : QCoreApplication::translate("BcXmlReader", "not XML: %1").arg(scan.error);
        return refuse(error, scan.line, scan.column);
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

bool BcXmlReader::readFile(const QString &path, QDomDocument *document, bool namespaceProcessing)
{
    *document = QDomDocument();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QCoreApplication::translate("BcXmlReader", "cannot be opened (%1)").arg(file.errorString()));
    // A file too large is refused before it is read; one that grows meanwhile is cut one
    // byte past the limit, which the check then refuses.
    if (!sizeWithinLimit(file.size()))
        return false;
    // The read asks for what the file holds, not for the limit: a read of the limit
    // reserves that much memory for every file, however small.
    const qint64 limit = sizeLimit(m_kind);
    QByteArray bytes = file.read(std::min(file.size(), limit) + 1);
    while (bytes.size() <= limit) {
        const QByteArray more = file.read(std::min<qint64>(limit + 1 - bytes.size(), 1 << 20));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    return readInput(bytes, bytes.size(), document, namespaceProcessing);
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
