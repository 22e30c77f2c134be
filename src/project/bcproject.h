// The project base: the XML document of a project, its file name and base folder, and
// the rules that turn paths stored in a project into file-system paths and back and
// expand the placeholders users write into names and texts. The stored forms are part
// of the file format, so these rules must not drift between builds.
#pragma once

#include "common/bcprogress.h"
#include "common/bcthreadcurrent.h"
#include "common/bcxmlwriter.h"
#include "config/bcoutsidekind.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <memory>
#include <QString>

class BcProject : public QObject
{
    Q_OBJECT
public:
    BcProject();
    ~BcProject() override;

    virtual void setBaseFolder(const QString &folder);
    virtual QString baseFolder(bool absolute) const;
    virtual int load(const QString &fileName, BcProgressSPtr progress, const QString &asFileName);
    virtual int saveAs(const QString &newFileName, BcProgressSPtr progress);
    virtual int save(const QString &fileName);
    virtual QString expandPlaceholders(const QString &text) const;
    // extraIncludeFolder: a second folder includes may come from (a skin's own folder).
    virtual QString convertCustomPropertyPlaceholders(const QString &text,
                                                      const QString &extraIncludeFolder = QString()) const;
    virtual QString placeholderValue(const QString &key) const;
    virtual QString absolutePath(const QString &path, bool expand) const;
    virtual QString projectName(bool withFolder) const;
    virtual QString fileExtension() const;
    virtual QString resolvePath(const QString &path, bool absoluteBase) const;
    virtual QString relativeOrUrlPath(const QString &path) const;
    virtual void markSaved();
    virtual bool isModified();
    virtual bool isEmpty() const;
    virtual QImage previewImage(int width, int height, BcProgressSPtr progress);
    virtual QString fileName() const;
    // The project file's path in the platform's separators, for showing; the stored path
    // stays as it is.
    QString nativePath() const;
    virtual void setFileName(const QString &fileName);
    virtual QDir autoBackupDirectory() const;
    virtual QString cloudId() const;
    virtual void setCloudId(const QString &id, const QString &account);
    virtual void cloudDescriptor(QJsonObject &object) const = 0;
    virtual QString cloudAccountId() const;
    virtual QString skinFilePath(const QString &path, bool vrSkins) const;

    QDomDocument &domDocument() { return document; }
    const QDomDocument &domDocument() const { return document; }

    QString lastImageFolder;
    // Modification time of the first image file; the "$t" placeholder shows it.
    QDateTime imageDate;

signals:
    void outputSkinsChanged();
    void newSkinEditorWindow(bool newWindow);
    void bcloudIdChanged(const QString &id, const QString &account);

public slots:
    void emitOutputSkinsChanged() { emit outputSkinsChanged(); }
    void emitNewSkinEditorWindow(bool v) { emit newSkinEditorWindow(v); }

protected:
    // A digest of the document's text, which the saved state compares: the text itself
    // of a large project runs to hundreds of megabytes. A project that writes parts of
    // its text from its own model includes them.
    virtual QByteArray documentDigest() const { return xmlDigest(document, 2); }
    // What the project writes beside the document's own nodes (a project's grid of
    // cells), as a fingerprint that changes whenever that text would; 0 for nothing.
    virtual size_t writtenBesideDocument() const { return 0; }
    // The present state becomes the saved one.
    void rememberSavedState();
    // The base folder exactly as setBaseFolder stored it.
    QString storedBaseFolderText() const { return storedBaseFolder; }
    // Puts back a stored base folder as it was, without re-storing it.
    void restoreStoredBaseFolder(const QString &stored) { storedBaseFolder = stored; }

    QByteArray savedDigest;
    size_t savedBesideDocument = 0;
    QDomDocument document;

private:
    QString storedBaseFolder;
    QString m_fileName;
};

// BcProject::relativeOrUrlPath for many paths at a time (a grid of cells): the base
// folder is read and checked once, not once a path.
class BcRelativePaths
{
public:
    explicit BcRelativePaths(const BcProject &project);
    QString operator()(const QString &path) const;

private:
    QString m_base;
    QDir m_dir;
    bool m_usable = false;
};

using BcProjectSPtr = std::shared_ptr<BcProject>;

// What the includes of texts may add: no text comes to more than its kind's one-text
// limit once expanded, and the includes of all texts expanded while a scope lives (a
// skin's texts, while its script is written) add no more than the kind's all-texts limit
// together. An include that would pass either is refused before it is read; so is every
// include after it, and the refusal names the element being written (see
// BcOutputBudget::Part) and the file.
class BcTextExpansion
{
public:
    explicit BcTextExpansion(BcOutsideKind::Kind kind);
    BcTextExpansion(const BcTextExpansion &) = delete;
    BcTextExpansion &operator=(const BcTextExpansion &) = delete;

    // While a scope lives, processCommentBlocks on its thread counts against expansion.
    using Scope = BcThreadCurrent<BcTextExpansion>::Scope;
    static BcTextExpansion *current() { return BcThreadCurrent<BcTextExpansion>::current(); }

    bool refused() const { return !m_refusal.isEmpty(); }
    QString refusal() const { return m_refusal; }
    // The bytes the includes added so far.
    qint64 included() const { return m_included; }

    // Whether a text of textSize that its includes grew by grown already may take bytes
    // more from file; a refusal is remembered.
    bool admit(qint64 textSize, qint64 grown, qint64 bytes, const QString &file);
    // Refuses the texts for another reason than their size (a file kept apart).
    void refuse(const QString &message);

private:
    const BcOutsideKind::Limits m_limits;
    qint64 m_included = 0;
    QString m_refusal;
};

// Leading "<!-- /md ... -->" and "<!-- /... -->" comment blocks and "<!-- @file -->"
// includes. Includes are read only from regular files inside the project's base
// folder (or inside extraIncludeFolder, when given), with limits on nesting, count and
// size, and what they add counts against the current BcTextExpansion (or, outside any, a
// text's limit alone); a refused include inserts nothing.
QString processCommentBlocks(const QString &text, const BcProject *project,
                             const QString &extraIncludeFolder = QString());

// The folder of project templates (setting general/template/dir, else the per-user one).
QDir templatesDirectory();

// A folder below the per-user application-data folder, each level entered or, when
// missing, created and entered.
QDir userDataFolder(const QStringList &levels);

// The backup folder of the maker's programs (maker folder, then "Autobackup").
QDir makerBackupDirectory();

// The default folder of this program's auto-backups (maker folder, "Turnscope4", then
// "Autobackup"): where projects and skins are backed up while the setting
// general/autobackupfolder names no folder, and what the preferences show then.
QDir objectAutoBackupDirectory();
