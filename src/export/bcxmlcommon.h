// What every writer of a player configuration shares: the configuration document, the
// list of files written into the output, the external scripts and style sheets the page
// must load, the translations, the custom properties and the copying of files into the
// output folder.
#pragma once

#include "common/bcfilehash.h"
#include "common/boundary/bcoutputgate.h"
#include "common/outputfilelist.h"
#include "export/translations/bctranslationsprocessor.h"
#include "project/bcobjectproject.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class BcAssetRules;
class BcConfigCustomPropsValues;
class BcXmlTextElement;
class Skin;
class TscConfigObjectHotspotItem;

class BcXmlCommon
{
public:
    explicit BcXmlCommon(const BcObjectProjectSPtr &project);
    virtual ~BcXmlCommon();

    BcXmlCommon(const BcXmlCommon &) = delete;
    BcXmlCommon &operator=(const BcXmlCommon &) = delete;

    BcObjectProjectSPtr project() const { return m_project.lock(); }

    virtual void writeTranslations(QDomElement &element);
    // Names of files inside the output. The base resolves nothing; the object writer
    // resolves in the configuration file's folder (outputFilePath) or the page's folder
    // (outputFileName) and refuses names that would land outside it (empty result).
    virtual QString outputFilePath(const QString &name);
    virtual QString outputFileName(const QString &name);
    virtual void reportFileWritten(const QString &path);
    virtual void addError(const QString &message) = 0;
    // A file that could not be written or copied into the output. Told apart from other
    // problems: it leaves the output folder a mix of old and new files.
    void addWriteFailure(const QString &message);
    // message followed by the reason the system gave (a full disk), where there is one.
    static QString withReason(const QString &message, const QString &reason);
    // Failures whose messages were added already.
    void countWriteFailures(int count) { m_writeFailures += count; }
    int writeFailures() const { return m_writeFailures; }
    // Copies source into the output as targetName (resolved by outputFilePath); the target
    // path, or empty when the name leaves the output or the source is refused. Every copy
    // out of a project goes through here: a file one of whose names below the folders it
    // comes from (sourceRoots) begins with a dot is refused, and a source already copied to
    // the same target in this export is neither copied nor counted again, however many
    // elements name it.
    virtual QString copyFile(const QString &source, const QString &targetName, bool report);
    // Why source may not be copied into the output: a part of it below the folders it
    // comes from begins with a dot. Empty when it may.
    QString copyRefusal(const QString &source) const;
    virtual bool copyFolder(const QString &source, const QString &target, bool report);
    virtual void copyTranslatedFiles(const QString &sourceName, const QString &newName, const QString &folder);
    virtual void writeCustomPropertyDefinitions(QDomElement &element);
    virtual QDomElement createCustomPropertyValue(const QString &name, const QString &value);
    virtual void writeUserdataCustomPropertyValues(QDomElement &element);
    virtual void writeHotspotCustomPropertyValues(TscConfigObjectHotspotItem *hotspot, QDomElement &element);
    // The same written as text, for hotspots written straight from the project.
    void writeHotspotCustomPropertyValues(TscConfigObjectHotspotItem *hotspot, BcXmlTextElement &element);

    // What the skin's elements need in the browser: external scripts and style sheets,
    // the video services' player scripts and the Lottie and PDF libraries.
    void addPlayerLibraries(const BcObjectProjectSPtr &project, const QString &skinScriptPath,
                            const std::shared_ptr<Skin> &skin);
    // (type, address) pairs: type 0 a script, 1 a style sheet.
    void addExternalFiles(const QList<QPair<int, QString>> &files);
    void copyLibraryFolder(const QString &besideFile, const QString &name);

    QDomDocument document;
    std::unique_ptr<BcTranslationsProcessor> translations;
    OutputFileList writtenFiles;
    // Every output file is written through it; the export sets its own.
    BcOutputGate *outputGate = &BcOutputGate::unrecorded();
    // What the export says beside its errors: the assets it copied from outside the
    // project's folder.
    QStringList notes;
    // While an output's assets are copied, their rules: what copyFolder leaves out.
    const BcAssetRules *copyRules = nullptr;
    QStringList externalCss;
    QStringList externalJs;
    // Every file an export compares with its earlier copy is read once, however many
    // elements name it.
    BcFileHashCache fileHashes;

protected:
    // The project's own folders (its file's and its base folder), and extraFolder when
    // given: the only places from which names that outside files give (translations,
    // a skin's media) may be copied into the output.
    QStringList sourceFolders(const QString &extraFolder = QString()) const;
    // The absolute path of name (relative names resolve in the first folder) when it
    // lies inside one of the folders or is an address; empty otherwise.
    static QString containedSource(const QString &name, const QStringList &folders);
    // A folder files are copied from besides the project's own (a skin's, an asset
    // folder): below it the dot rule judges them.
    void addSourceRoot(const QString &folder);
    // The folders copies come from: the project's file's folder, its base folder when its
    // rule lets it serve, and those added.
    QStringList sourceRoots() const;
    // The translated "Export" message with the arguments filled in.
    static QString exportMessage(const char *text, const QString &arg1, const QString &arg2 = QString());

private:
    // A custom property's definition as the export reads it, once per export: every
    // hotspot looks through the definitions of its kind only.
    struct PropertyDefinition
    {
        QString name;
        QString defaultValue;
        bool text = false;
    };
    const QList<PropertyDefinition> &customPropertyDefinitions(int propertyType);
    // The name and value of each custom property of the kind, the stored value or the
    // default.
    QList<QPair<QString, QString>> propertyValues(int propertyType, BcConfigCustomPropsValues *values);
    void writePropertyValues(int propertyType, BcConfigCustomPropsValues *values, QDomElement &element);

    // Copies a library's files into target through the gate, leaving those already there
    // at least as new, and lists them as written.
    void copyLibraryTree(const QDir &source, const QString &target);

    std::weak_ptr<BcObjectProject> m_project;
    int m_writeFailures = 0;
    QStringList m_extraRoots;
    mutable QStringList m_projectRoots;
    mutable bool m_projectRootsKnown = false;
    // What each target of this export was copied from (the source as it really is),
    // whether the copy succeeded or was reported already.
    struct Copied
    {
        QString source;
        bool copied = false;
        bool reported = false;
        bool refused = false;
    };
    QHash<QString, Copied> m_copied;
    std::map<int, QList<PropertyDefinition>> m_definitions;
};

// Player addresses of the video services' embed APIs.
QString youtubeIframeApiUrl();
QString vimeoPlayerApiUrl();
