/*
 * Turns a page template into script, runs it and collects the page and the files it asks for.
 * compileHtmlTemplate() splits the text into an output script and a form script, with plain page
 * text turned into write calls. runHtmlTemplate() evaluates the output script in an engine of its
 * own, where an HtmlTemplateDocument gathers page text and file entries in memory; nothing is
 * written to disk here. Calls that add text or entries are first checked against the current
 * output budget, and a refusal becomes a script error. Script errors and timeouts leave as a
 * BcException.
 */
#include "export/htmltemplate.h"

#include "common/bcappsettings.h"
#include "common/bcexception.h"
#include "common/boundary/bccontainedpath.h"
#include "common/boundary/bcoutputbudget.h"
#include "common/bclogging.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/bcscriptwatchdog.h"
#include "common/bcplatformhelpers.h"
#include "project/bcprojectmessagesink.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QJSEngine>
#include <QRegularExpression>
#include <QStandardPaths>

#include <atomic>

namespace {

// In milliseconds, so a script gets ten seconds by default. It is atomic so that it can be read
// and changed from different threads.
std::atomic<int> htmlTemplateTimeoutMs{10000};

// A template call as a refusal names it: document.addfile("blob.bin", "copy7.bin").
QString templateCall(const char *function, const QStringList &arguments)
{
    QStringList quoted;
    for (const QString &argument : arguments)
        quoted << QLatin1Char('"') + argument + QLatin1Char('"');
    return QStringLiteral("document.%1(%2)").arg(QLatin1String(function), quoted.join(QStringLiteral(", ")));
}

// The argument of a call whose text is too long to name.
const QStringList &templateElided()
{
    static const QStringList elided{QStringLiteral("…")};
    return elided;
}

// Page text goes into a double-quoted script literal.
QString escapeTemplateText(const QString &text)
{
    QString out = text;
    // Backslashes must come first, since the next two replacements add backslashes of their own.
    // Done last, it would double those too, and the quote would end the literal early.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('"'), QLatin1String("\\\""));
    out.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return out;
}

} // namespace

int htmlTemplateScriptTimeout()
{
    return htmlTemplateTimeoutMs.load();
}

void setHtmlTemplateScriptTimeout(int milliseconds)
{
    // Zero and negative values become 1, so the limit cannot be switched off this way.
    htmlTemplateTimeoutMs.store(qMax(1, milliseconds));
}

HtmlTemplateDocument::HtmlTemplateDocument(const BcProjectSPtr &project, const QString &pageFileName)
    : m_project(project)
    , m_pageFileName(pageFileName)
{
}

// The size is counted in UTF-16 units. A refused text is dropped whole: neither the page nor the
// count changes.
void HtmlTemplateDocument::write(const QString &val)
{
    if (!admit(val.size(), 0, "write", templateElided()))
        return;
    m_pendingBytes += val.size();
    m_pageText += val;
}

void HtmlTemplateDocument::writeln(const QString &val)
{
    // The line break counts as one unit, here and in the sum below, so both stay in step.
    if (!admit(val.size() + 1, 0, "writeln", templateElided()))
        return;
    m_pendingBytes += val.size() + 1;
    m_pageText += val;
    m_pageText += QLatin1Char('\n');
}

// Encodes first, so the budget counts what really goes into the page: a single "<" costs four
// units as "&lt;".
void HtmlTemplateDocument::writeEncoded(const QString &val, bool onlyUC)
{
    write(encode(val, onlyUC));
}

void HtmlTemplateDocument::writelnEncoded(const QString &val, bool onlyUC)
{
    writeln(encode(val, onlyUC));
}

// Characters above 127 always become numeric references. With onlyUC set, the rest is left alone,
// so markup survives: "é&" becomes "&#233;&" with it and "&#233;&amp;" without.
QString HtmlTemplateDocument::encode(const QString &s, bool onlyUC) const
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const ushort u = c.unicode();
        // A character beyond 16 bits is one reference: a reference to half of a
        // surrogate pair is no character, and browsers show it as a replacement mark.
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, s.at(i + 1)));
            ++i;
        } else if (u > 127) {
            out += QStringLiteral("&#%1;").arg(u);
        } else if (onlyUC) {
            out += c;
        } else if (c == QLatin1Char('"')) {
            out += QLatin1String("&quot;");
        } else if (c == QLatin1Char('&')) {
            out += QLatin1String("&amp;");
        } else if (c == QLatin1Char('\'')) {
            out += QLatin1String("&apos;");
        } else if (c == QLatin1Char('<')) {
            out += QLatin1String("&lt;");
        } else if (c == QLatin1Char('>')) {
            out += QLatin1String("&gt;");
        } else {
            out += c;
        }
    }
    return out;
}

// Writes Latin-1 codes: "ä b" becomes "%e4%20b". Backslashes turn into slashes first, and
// characters above 255 pass through unchanged; encodeUrlUtf8() is the one that covers them.
QString HtmlTemplateDocument::encodeUrl(const QString &s) const
{
    static const QString escaped = QStringLiteral(" #$%&'+,:;<=>?@[]^`{|}~");
    QString in = s;
    in.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString out;
    out.reserve(in.size());
    for (const QChar c : in) {
        const ushort u = c.unicode();
        if ((u >= 128 && u <= 255) || escaped.contains(c))
            out += QLatin1Char('%') + QStringLiteral("%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// Encodes the UTF-8 bytes, so "ä" becomes "%C3%A4". Slashes are kept, which leaves the folders of
// a path readable.
QString HtmlTemplateDocument::encodeUrlUtf8(const QString &s) const
{
    return QString::fromLatin1(s.toUtf8().toPercentEncoding("/"));
}

QString HtmlTemplateDocument::removeTags(const QString &s) const
{
    // Matches from "<" up to the next ">", so "a <b>c</b>" becomes "a c". The text between the
    // tags stays.
    static const QRegularExpression tag(QStringLiteral("<(.)[^>]*>"));
    QString out = s;
    out.remove(tag);
    return out;
}

// Asks whether the budget has room for this much more. With no budget set, everything is admitted.
// With three entries collected, one more file asks for five: the three, the page and the new one.
// Replacing an entry passes 0 files.
bool HtmlTemplateDocument::admit(qint64 bytes, qint64 files, const char *function, const QStringList &arguments)
{
    BcOutputBudget *budget = BcOutputBudget::current();
    // The page is one file more than the entries.
    if (!budget || budget->wouldFit(m_pendingBytes + bytes, m_files.size() + 1 + files))
        return true;
    const QString message =
        budget->refuse(QCoreApplication::translate("Export", "the template call %1").arg(templateCall(function, arguments)));
    // Raises a RangeError in the script, which ends it unless the template catches it. The C++
    // code still runs on after this, so callers must return at once when they get false.
    if (QJSEngine *engine = qjsEngine(this))
        engine->throwError(QJSValue::RangeError, message);
    return false;
}

qint64 HtmlTemplateDocument::sourceSize(const QString &src) const
{
    if (m_sourceFolders.isEmpty())
        return 0;
    // A relative source is resolved against the first folder only. The loop then asks whether that
    // one path lies inside any of the allowed folders; it does not search for the file in each.
    const QString absolute = QDir::cleanPath(QDir(m_sourceFolders.first()).absoluteFilePath(src));
    for (const QString &folder : m_sourceFolders) {
        if (containedPath(folder, QDir(folder).relativeFilePath(absolute)).isEmpty())
            continue;
        const QFileInfo info(absolute);
        // A missing file costs nothing here.
        if (!info.isFile())
            return 0;
        // The export reads it to copy it: it sets what the export may write, once.
        if (BcOutputBudget *budget = BcOutputBudget::current())
            budget->addInput(absolute);
        return info.size();
    }
    // Refused when the export comes to copy it.
    return 0;
}

// Keeps destinations unique. An entry with a known destination is replaced at its old place, and
// just the difference is charged: 40 bytes in place of 100 lower the sum by 60. If the budget
// refuses, the old entry stays.
void HtmlTemplateDocument::putEntry(const HtmlTemplateFileEntry &entry, const char *function,
                                    const QStringList &arguments)
{
    for (HtmlTemplateFileEntry &existing : m_files) {
        if (existing.destination == entry.destination) {
            if (!admit(entry.size - existing.size, 0, function, arguments))
                return;
            m_pendingBytes += entry.size - existing.size;
            existing = entry;
            return;
        }
    }
    if (!admit(entry.size, 1, function, arguments))
        return;
    m_pendingBytes += entry.size;
    m_files.append(entry);
}

void HtmlTemplateDocument::addfile(const QString &src, const QString &dst, bool process)
{
    HtmlTemplateFileEntry entry;
    entry.source = src;
    // Without a destination the folders are dropped: "img/a.png" is stored as "a.png".
    entry.destination = dst.isEmpty() ? QFileInfo(src).fileName() : dst;
    entry.process = process;
    entry.size = sourceSize(src);
    putEntry(entry, "addfile", dst.isEmpty() ? QStringList{src} : QStringList{src, dst});
}

void HtmlTemplateDocument::createfile(const QString &dst, const QString &content)
{
    HtmlTemplateFileEntry entry;
    entry.destination = dst;
    // Uses the system's local 8-bit encoding, while createutf8file() gives the same bytes on each
    // system. The size is taken after encoding, as that is what will be written.
    entry.data = content.toLocal8Bit();
    entry.size = entry.data.size();
    putEntry(entry, "createfile", {dst, QStringLiteral("…")});
}

void HtmlTemplateDocument::createutf8file(const QString &dst, const QString &content)
{
    HtmlTemplateFileEntry entry;
    entry.destination = dst;
    entry.data = content.toUtf8();
    entry.size = entry.data.size();
    putEntry(entry, "createutf8file", {dst, QStringLiteral("…")});
}

// Gives the entry's bytes back to the sum. Destinations are unique, so the first match is the only
// one; an unknown name changes nothing.
void HtmlTemplateDocument::removefile(const QString &fn)
{
    for (int i = 0; i < m_files.size(); ++i) {
        if (m_files.at(i).destination == fn) {
            m_pendingBytes -= m_files.at(i).size;
            m_files.removeAt(i);
            return;
        }
    }
}

void HtmlTemplateDocument::zipoutput(const QString &documentName)
{
    m_zipOutput = true;
    m_zipDocumentName = documentName;
}

// Returns the size of the image to the script, or -1 for both sides when the project no longer
// exists.
QVariantMap HtmlTemplateDocument::addPreviewImage(const QString &dst, int w, int h, int q)
{
    QVariantMap size{{QStringLiteral("width"), -1}, {QStringLiteral("height"), -1}};
    const BcProjectSPtr project = m_project.lock();
    if (!project)
        return size;
    const QImage image = project->previewImage(w, h, BcProgressSPtr());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The file suffix picks the image format: "thumb.jpg" asks for JPG. If encoding fails, the
    // entry is still added, but without content.
    const QByteArray format = QFileInfo(dst).suffix().toUpper().toLatin1();
    QImageWriter writer(&buffer, format);
    writer.setQuality(q);
    if (!writer.write(image))
        bytes.clear();
    HtmlTemplateFileEntry entry;
    entry.destination = dst;
    entry.data = bytes;
    entry.size = bytes.size();
    putEntry(entry, "addPreviewImage", {dst});
    size[QStringLiteral("width")] = image.width();
    size[QStringLiteral("height")] = image.height();
    return size;
}

// Resolves against the project, while expandOutputFilename() resolves against the folder of the
// page. If the project is gone, the name comes back unchanged.
QString HtmlTemplateDocument::expandFilename(const QString &fn) const
{
    const BcProjectSPtr project = m_project.lock();
    if (!project)
        return fn;
    return QDir::fromNativeSeparators(project->absolutePath(fn, true));
}

QString HtmlTemplateDocument::relativeFilename(const QString &fn) const
{
    const BcProjectSPtr project = m_project.lock();
    if (!project)
        return fn;
    return QDir::fromNativeSeparators(project->relativeOrUrlPath(fn));
}

QString HtmlTemplateDocument::expandVariables(const QString &fn) const
{
    const BcProjectSPtr project = m_project.lock();
    if (!project)
        return fn;
    return project->expandPlaceholders(fn);
}

QString HtmlTemplateDocument::expandOutputFilename(const QString &fn) const
{
    const QDir pageDir = QFileInfo(m_pageFileName).absoluteDir();
    return QDir::fromNativeSeparators(QDir::cleanPath(pageDir.absoluteFilePath(fn)));
}

QString HtmlTemplateDocument::relativeOutputFilename(const QString &fn) const
{
    const QDir pageDir = QFileInfo(m_pageFileName).absoluteDir();
    return QDir::fromNativeSeparators(pageDir.relativeFilePath(fn));
}

void HtmlTemplateDocument::alert(const QString &text)
{
    BcProjectMessageSink::instance().information(nullptr, QStringLiteral("HTML"), text);
}

// Returns 0 on success and 1 when the file cannot be read. The file name is set in both cases; the
// scripts change only on success.
int loadHtmlTemplate(HtmlTemplateScripts &scripts, const QString &filePath)
{
    scripts.fileName = filePath;
    // Templates come from the user's folders and shared archives.
    QByteArray bytes;
    QString error;
    if (!BcOutsideFile::read(filePath, BcOutsideFile::HtmlTemplate, &bytes, &error)) {
        qCWarning(lcExport).noquote() << error;
        return 1;
    }
    // The text ends at the first zero byte; what follows is not compiled.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    compileHtmlTemplate(scripts, QString::fromUtf8(bytes));
    return 0;
}

// Code after "<?bcs" goes to the output script and code after "<?bcf" to the form script. A line
// "a<?bcs x(); ?>b" gives three output lines: document.write("a"), then x(), then
// document.writeln("b").
void compileHtmlTemplate(HtmlTemplateScripts &scripts, const QString &text)
{
    QString normalized = text;
    // The two-character line ends are replaced before the single "\r"; otherwise each would turn
    // into two line breaks.
    normalized.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    const QString open = QStringLiteral("<?bc");
    const QString close = QStringLiteral("?>");
    QStringList output;
    QStringList form;
    // The block state and its kind are kept across lines, so a block can span several of them.
    bool inBlock = false;
    QChar kind;
    const QStringList lines = normalized.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        qsizetype p = 0;
        while (true) {
            if (inBlock) {
                const qsizetype end = line.indexOf(close, p);
                const QString piece = line.mid(p, end < 0 ? -1 : end - p);
                if (!piece.isEmpty()) {
                    // Blocks of any other kind go to neither script, so their content vanishes
                    // from the page.
                    if (kind == QLatin1Char('f'))
                        form << piece;
                    else if (kind == QLatin1Char('s'))
                        output << piece;
                }
                if (end < 0)
                    break;
                inBlock = false;
                p = end + close.size();
                continue;
            }
            const qsizetype start = line.indexOf(open, p);
            if (start < 0) {
                // Nothing is written if no text is left, so a line that ends with a block adds no
                // line break, and neither does an empty line.
                if (p < line.size())
                    output << QStringLiteral("document.writeln(\"%1\");").arg(escapeTemplateText(line.mid(p)));
                break;
            }
            // The kind is the letter right after the four characters of the opening mark, which is
            // why the code starts five characters on. A mark at the end of a line has no letter,
            // and its block is dropped.
            kind = start + 4 < line.size() ? line.at(start + 4) : QChar();
            if (start > p)
                output << QStringLiteral("document.write(\"%1\");").arg(escapeTemplateText(line.mid(p, start - p)));
            inBlock = true;
            p = start + 5;
        }
    }
    scripts.outputScript = output.join(QLatin1Char('\n'));
    scripts.formScript = form.join(QLatin1Char('\n'));
}

// The document is created before the engine and outlives it, so the caller gets the collected
// result after the engine is gone. If the script fails, the exception passes through and the
// document is freed.
std::unique_ptr<HtmlTemplateDocument> runHtmlTemplate(const QString &outputScript, const QVariantMap &formValues,
                                                      const BcProjectSPtr &project, QObject *configurationRoot,
                                                      QObject *outputItem, const QString &pageFileName,
                                                      const QStringList &sourceFolders)
{
    auto document = std::make_unique<HtmlTemplateDocument>(project, pageFileName);
    document->setSourceFolders(sourceFolders);

    QJSEngine engine;
    engine.installExtensions(QJSEngine::ConsoleExtension);
    QJSValue global = engine.globalObject();
    // The program keeps ownership of these objects; the engine must never delete them.
    for (QObject *owned : {static_cast<QObject *>(document.get()), configurationRoot, outputItem}) {
        if (owned)
            QJSEngine::setObjectOwnership(owned, QJSEngine::CppOwnership);
    }
    global.setProperty(QStringLiteral("document"), engine.newQObject(document.get()));
    // A missing object becomes null in the script, so a template can test for it without the name
    // being undefined.
    global.setProperty(QStringLiteral("config"), configurationRoot ? engine.newQObject(configurationRoot) : QJSValue(QJSValue::NullValue));
    global.setProperty(QStringLiteral("output"), outputItem ? engine.newQObject(outputItem) : QJSValue(QJSValue::NullValue));
    global.setProperty(QStringLiteral("formvalue"), engine.toScriptValue(formValues));

    // Given relative to the page's folder. With the page in /p/out and the configuration at
    // /p/out/data/pano.xml, the script sees "data/pano.xml" and the base "data"; with both in one
    // folder the base is ".".
    QString outputFile;
    if (project && outputItem) {
        const QString stored = outputItem->property("filename").toString();
        const QString absolute = project->absolutePath(stored, true);
        outputFile = QDir::fromNativeSeparators(QFileInfo(pageFileName).absoluteDir().relativeFilePath(absolute));
    }
    QString outputBase = QFileInfo(outputFile).path();
    if (outputBase.isEmpty())
        outputBase = QStringLiteral(".");
    global.setProperty(QStringLiteral("outputfile"), outputFile);
    global.setProperty(QStringLiteral("outputvrskinfile"), false);
    global.setProperty(QStringLiteral("outputbase"), outputBase);

    evaluateHtmlTemplateScript(engine, outputScript);
    return document;
}

// Runs a script under the time limit and throws if it fails or runs out of time. On success it
// returns nothing, since scripts work through the objects set in the engine.
void evaluateHtmlTemplateScript(QJSEngine &engine, const QString &script)
{
    QJSValue result;
    bool timedOut = false;
    {
        // A template that loops forever must not hang the program.
        BcScriptWatchdog watchdog(htmlTemplateScriptTimeout(), [&engine] { engine.setInterrupted(true); });
        result = engine.evaluate(script, QString(), 1);
        // The watchdog is finished before it is asked whether it fired, so the answer covers the
        // whole run.
        watchdog.finish();
        timedOut = watchdog.fired();
    }
    // The engine belongs to the caller. Left set, the interrupt would also stop the next script
    // run in it.
    engine.setInterrupted(false);
    if (!result.isError() && !timedOut)
        return;
    const QStringList lines = script.split(QLatin1Char('\n'));
    const int lineNumber = result.property(QStringLiteral("lineNumber")).toInt();
    // Line numbers start at 1, as passed to evaluate(). After a timeout there may be no usable
    // number, and the quoted line stays empty then.
    const QString failing = (lineNumber >= 1 && lineNumber <= lines.size()) ? lines.at(lineNumber - 1) : QString();
    const QString error = timedOut ? QStringLiteral("Error: the template script ran too long and was stopped")
                                   : result.toString();
    qCDebug(lcExport).noquote() << "Uncaught exception at line" << QStringLiteral("%1:").arg(lineNumber) << error;
    throw BcException(QStringLiteral("Template script:\nException: ") + error + QStringLiteral("\n@\n") + failing);
}
