// Saving a project with every file it refers to: copies input images, hotspot media,
// skins, output assets and translation catalogues into one folder and points a copy of
// the project at them, so that the folder can be moved as a whole.
#pragma once

#include "common/outputfilelist.h"
#include "project/bcobjectproject.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class BcTranslationsProcessor;

class BcSaveAssets : public QObject
{
    Q_OBJECT
public:
    // Stored path -> its new form ("media/<file name>"), for the catalogue rewrite.
    using RenameTable = QMap<QString, QString>;

    // source: the open project, through which every stored path is resolved and which is
    // never changed; target: its copy, whose file name already is the new project file.
    BcSaveAssets(const BcObjectProjectSPtr &source, const BcObjectProjectSPtr &target);
    ~BcSaveAssets() override;

    // False when a project is gone or a subfolder cannot be made; single failed copies
    // leave their value unchanged and are listed in failedFiles().
    bool save(const QDir &target);
    // Copies path and its translated alternatives into folder, replacing files left there
    // by an earlier run. True when path itself was copied; copiedFile then names the
    // copy. renames (when given) learns the new form of every file written.
    bool copyWithAlternatives(const QDir &folder, const QString &path, const BcTranslationsProcessor &processor,
                              RenameTable *renames = nullptr, QString *copiedFile = nullptr);
    // Copies the catalogues of the skin's "<base name>_translations" folder into target,
    // under the name that follows skinCopyName (the skin's own file name when empty).
    void copySkinTranslations(const QDir &target, const QString &skinPath, const QString &skinCopyName = QString());

    // The source files (and folders) that could not be copied or rewritten, in order.
    QStringList failedFiles() const { return m_failed; }

    // The catalogue text with every msgid (and for a translation, msgstr) that names a
    // key of renames pointing at its new form instead.
    static QString renamedCataloguePaths(const QString &text, const RenameTable &renames, bool translation);

private:
    enum class Copy { Plain, Replace };

    // The name a source gets in folder during this run: its own name, or a numbered one
    // when another source took that name first. One source keeps one name.
    QString destinationName(const QDir &folder, const QString &source);
    // Copies a regular file (or, for a folder, the tree) once per run; a second request
    // for the same source and folder reports the first result.
    bool copyOnce(const QString &source, const QDir &folder, Copy mode, QString *copiedFile);
    // Makes target/name and copies the ".po" and ".pot" files of from into it, with the
    // paths of renames rewritten when given. False when the folder cannot be made.
    bool copyCatalogues(const QDir &from, const QDir &target, const QString &name, const RenameTable *renames);
    void copyProjectTranslations(const QDir &target, BcObjectProject &source, BcObjectProject &copy,
                                 const RenameTable &renames);
    void copyOutputFiles(const QDir &target, const QDir &assets, BcObjectProject &source, BcObjectProject &copy);
    void addFailure(const QString &path);

    std::weak_ptr<BcObjectProject> m_source;
    std::weak_ptr<BcObjectProject> m_target;
    std::map<QString, OutputFileList> m_names;   // per destination folder
    QHash<QString, QString> m_destinations;      // folder + source -> name
    QHash<QString, bool> m_copied;               // destination -> copied
    QStringList m_failed;
};
