// The export driver: runs an output's writer and expands its HTML template into the
// page and its extra files, or into a package.
#pragma once

#include "common/boundary/bcoutputbudget.h"
#include "common/boundary/bcoutputgate.h"
#include "common/bcprogress.h"
#include "project/bcproject.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class BcConfigNode;
class QDateTime;
class HtmlTemplateDocument;
struct HtmlTemplateFileEntry;

// The outcome of one output's export: its result (a BcExport::Result) and why it failed,
// in the order the problems were met. Only the command line turns it into an exit code.
struct BcExportStatus
{
    int code = 0;
    QStringList messages;
    // What the export says whether it succeeded or not (the assets it copied from
    // outside the project's folder).
    QStringList notes;

    bool succeeded() const { return code == 0; }
};

class BcExport : public QObject
{
    Q_OBJECT
public:
    // Results of an export.
    enum Result {
        NotHtml5 = -1,
        Done = 0,
        ProjectGone = 1,
        // The writer or the template run recorded errors (they have been shown).
        FinishedWithErrors = 2,
        // Nothing could be exported: the size of the project's images is unknown.
        NoImageSize = 3,
        // The output names no configuration file.
        NoConfigurationFile = 4,
        // The template script failed ("Template Error" was shown).
        TemplateError = 5,
        // The package could not be created.
        PackageFailed = 6,
        // The user cancelled the export; no page was written.
        Canceled = 7,
        PageNotWritable = 22
    };

    explicit BcExport(const BcProjectSPtr &project);
    ~BcExport() override;

    virtual QObject *configurationRoot() = 0;
    virtual QObject *outputItem() = 0;
    virtual int runExport(const QString &templateSubFolder, QVariantMap values, BcProgressSPtr progress);
    virtual QString templateName() = 0;
    virtual QString outputFileName() = 0;
    virtual void fileWritten(const QString &path) = 0;
    virtual void values(QVariantMap &map) = 0;

    // Every problem of the last export, in the order met.
    QStringList errors() const { return m_errors; }
    // What followed from the problems (the previous output kept), said after them.
    QStringList consequences() const { return m_consequences; }
    // What the last export said beside its problems, in the order met.
    QStringList notes() const { return m_notes; }
    // The result with its reasons; a failure that recorded no problem is described by
    // its result alone.
    BcExportStatus status(int result) const;

    QString packageFileName;

    // Every output file of the export is written through it. The files it refused are
    // the user's own files the export would have replaced.
    BcOutputGate &outputGate() { return m_outputGate; }
    // What the export may write, from what it reads; the gate counts every file against it.
    BcOutputBudget &outputBudget() { return m_outputBudget; }

    // The part of an export its writer's files belong to (tiles, media, configuration,
    // scripts), as refusals name it.
    static QString writerPart();

protected:
    void addError(const QString &message) { m_errors << message; }
    void addConsequence(const QString &message) { m_consequences << message; }
    void addNote(const QString &message) { m_notes << message; }
    // Shows the collected errors once, at the end of an export.
    void showErrors() const;
    // What follows once the export's files are in place: the package made readable by
    // all, the pages of the output open in a browser reloaded to show the new export.
    void outputPlaced() const;
    // Whether the gate lets the export write every one of files (empty names are
    // skipped); each refused file is added to the errors, naming it.
    bool mayWriteAll(const QStringList &files);
    // Writes what the output's writer held back to be written last, once the template
    // has run and before its page or package is made; false when they could not all be
    // written (the errors say why), and the page must not follow.
    virtual bool writeHeldOutput() { return true; }

private:
    // Removes the files of the export's own that a failed package would have taken in
    // from the package's folder.
    void removeFilesBesidePackage(const QString &zipName, const QList<HtmlTemplateFileEntry> &files, const QDir &templateDir);
    int writePackage(const BcProjectSPtr &project, const HtmlTemplateDocument &document, const QDir &templateDir,
                     BcProgressSPtr progress);
    int writeFolder(const HtmlTemplateDocument &document, const QString &pageFile, const QDir &templateDir);
    // The bytes of a template entry's source, and its time when modified is given: only
    // files of the template's own folder (or, for a template of the project, the
    // project's folder) may be read.
    bool readTemplateSource(const QString &source, const QDir &templateDir, QByteArray *bytes,
                            QDateTime *modified = nullptr);

    std::weak_ptr<BcProject> m_project;
    BcOutputBudget m_outputBudget;
    BcOutputGate m_outputGate;
    QStringList m_errors;
    QStringList m_consequences;
    QStringList m_notes;
    QStringList m_sourceFolders;
    // The folder of the page and the package the last export wrote.
    QString m_pageFolder;
    QString m_packageFile;
};
