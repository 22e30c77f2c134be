#pragma once

#include "common/bcthirdpartyfiles.h"
#include "project/bcproject.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <QVariant>

#include <memory>

class QJSEngine;

// A loaded HTML template: the page text compiled into an output script of
// document.write calls interleaved with the template's own output code, and the
// code of its form blocks.
struct HtmlTemplateScripts {
    QString outputScript;
    QString formScript;
    QString fileName;
};

// One extra file a template run asks the export to write next to the page (or into
// the package): copied from `source`, or made of `data` when `source` is empty.
struct HtmlTemplateFileEntry {
    QString source;
    QString destination;
    QByteArray data;
    bool process = false;
    // The bytes it will write: its data's, or its source's when it is copied.
    qint64 size = 0;
};

// The `document` object of a template's output script. It collects the page text and
// the extra files; the export writes them after the script has run. What they come to is
// weighed against the budget of the export on this thread as the script asks for them
// (see common/boundary/bcoutputbudget.h): a call that would pass it stops the script
// with an error naming the call, before anything of the template is written.
class HtmlTemplateDocument : public QObject
{
    Q_OBJECT
public:
    HtmlTemplateDocument(const BcProjectSPtr &project, const QString &pageFileName);

    Q_INVOKABLE void write(const QString &val);
    Q_INVOKABLE void writeln(const QString &val);
    Q_INVOKABLE void writeEncoded(const QString &val, bool onlyUC = false);
    Q_INVOKABLE void writelnEncoded(const QString &val, bool onlyUC = false);
    Q_INVOKABLE QString encode(const QString &s, bool onlyUC = false) const;
    Q_INVOKABLE QString encodeUrl(const QString &s) const;
    Q_INVOKABLE QString encodeUrlUtf8(const QString &s) const;
    Q_INVOKABLE QString removeTags(const QString &s) const;
    Q_INVOKABLE void addfile(const QString &src, const QString &dst = QString(), bool process = false);
    Q_INVOKABLE void createfile(const QString &dst, const QString &content);
    Q_INVOKABLE void createutf8file(const QString &dst, const QString &content);
    Q_INVOKABLE void removefile(const QString &fn);
    Q_INVOKABLE void zipoutput(const QString &documentName);
    Q_INVOKABLE QVariantMap addPreviewImage(const QString &dst, int w, int h, int q = 90);
    Q_INVOKABLE QString expandFilename(const QString &fn) const;
    Q_INVOKABLE QString relativeFilename(const QString &fn) const;
    Q_INVOKABLE QString expandVariables(const QString &fn) const;
    Q_INVOKABLE QString expandOutputFilename(const QString &fn) const;
    Q_INVOKABLE QString relativeOutputFilename(const QString &fn) const;
    Q_INVOKABLE void alert(const QString &text);

    // The folders whose files addfile may copy; relative sources lie in the first.
    void setSourceFolders(const QStringList &folders) { m_sourceFolders = folders; }

    const QList<HtmlTemplateFileEntry> &files() const { return m_files; }
    QString pageText() const { return m_pageText; }
    bool zipOutput() const { return m_zipOutput; }
    QString zipDocumentName() const { return m_zipDocumentName; }
    QString pageFileName() const { return m_pageFileName; }

private:
    void putEntry(const HtmlTemplateFileEntry &entry, const char *function, const QStringList &arguments);
    // Whether bytes and files more fit the export's budget; otherwise the budget is
    // spent, naming the call of function with arguments, and the script stops with that
    // message.
    bool admit(qint64 bytes, qint64 files, const char *function, const QStringList &arguments);
    // The bytes a copy of src will write, counting src as read when the export may read it.
    qint64 sourceSize(const QString &src) const;

    std::weak_ptr<BcProject> m_project;
    QList<HtmlTemplateFileEntry> m_files;
    QString m_pageText;
    bool m_zipOutput = false;
    QString m_zipDocumentName;
    QString m_pageFileName;
    QStringList m_sourceFolders;
    // The page's bytes and the entries' together.
    qint64 m_pendingBytes = 0;
};

// 0 when the file was read and compiled, 1 when it cannot be opened.
int loadHtmlTemplate(HtmlTemplateScripts &scripts, const QString &filePath);
void compileHtmlTemplate(HtmlTemplateScripts &scripts, const QString &text);

// Runs an output script and returns the filled document.
// Throws BcException when the script ends with an uncaught error or runs longer
// than the script time limit.
// sourceFolders: those whose files the template's addfile may copy (the first holds its
// relative names).
std::unique_ptr<HtmlTemplateDocument> runHtmlTemplate(const QString &outputScript, const QVariantMap &formValues,
                                                      const BcProjectSPtr &project, QObject *configurationRoot,
                                                      QObject *outputItem, const QString &pageFileName,
                                                      const QStringList &sourceFolders = QStringList());

// Evaluates a template script (output or form) in the engine under the script time limit.
// Throws BcException quoting the failing line of the script when the script ends with an
// uncaught error or runs too long.
void evaluateHtmlTemplateScript(QJSEngine &engine, const QString &script);

// How long an output script may run before it is interrupted (milliseconds).
int htmlTemplateScriptTimeout();
void setHtmlTemplateScriptTimeout(int milliseconds);
