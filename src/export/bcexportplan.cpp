/*
 * Works out, without writing anything, which files on disk an export would replace or remove, and
 * words the result as lines for the user. BcExportPlan::of drives the export's own configuration
 * writer through a subclass that skips the file steps, compares the outcome with the file on disk,
 * then judges the tiles photo by photo. Tiles and their records are gathered in batches by folder,
 * named relative to the configuration's folder. The order matters: the document must be complete
 * before it is compared, and the tiles of the photos must be listed before stale ones are sought.
 * An early return leaves the plan with what was found so far.
 */
#include "export/bcexportplan.h"

#include "common/bcxmlwriter.h"
#include "common/boundary/bcexportrecord.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/outputfilelist.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "export/bchtmlobject.h"
#include "export/bcobjectexport.h"
#include "export/imagetiling.h"
#include "project/bcimageprocessingchain.h"
#include "project/bcobjectimage.h"
#include "project/bcobjectproject.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QStringDecoder>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>

namespace bcexportplan {

// The export's configuration writer with every step that would write a file left out:
// the configuration is made in memory, hotspot media are named but not copied.
class DryWriter : public BcHtmlObject
{
public:
    DryWriter(const BcObjectProjectSPtr &project, TscConfigObjectOutputHtmlCss *output, QVariantMap *values)
        : BcHtmlObject(project, output, values)
    {
    }

    // The document is made as the export makes it; its file is written only to compare.
    void writeConfiguration(QDomElement &root) override { BcXmlVrObject::writeConfiguration(root); }
    QString copyFile(const QString &source, const QString &targetName, bool) override
    {
        // A source with "://" is an address and stays as it is. For a file, the path under the
        // output is returned as if the copy had been made, so the document can name it.
        return source.contains(QLatin1String("://")) ? source : outputFilePath(targetName);
    }
    bool copyFolder(const QString &, const QString &, bool) override { return true; }
    void copyTranslatedFiles(const QString &, const QString &, const QString &) override {}
};

// Whether path is a regular file holding exactly the text the writer writes into its
// configuration file, compared by digest: the writer's text is never held whole (a
// configuration of many hotspots runs to hundreds of megabytes).
bool holdsConfiguration(const QString &path, DryWriter &writer)
{
    QFile file;
    if (BcOutsideFile::openRegular(&file, path, QIODevice::ReadOnly) != BcOutsideFile::Read)
        return false;
    // The head is compared on its own because the digest below covers only what follows it. A file
    // shorter than the head fails here too, since read returns fewer bytes.
    const QByteArray head = BcHtmlObject::configurationHead();
    if (file.read(head.size()) != head)
        return false;
    // The file is read, decoded and digested a block at a time, so that its text is
    // never held whole either.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (QByteArray block = file.read(1 << 20); !block.isEmpty(); block = file.read(1 << 20)) {
        // The decoder keeps its state between blocks: a character whose UTF-8 bytes are split at
        // the 1 MiB boundary is completed by the next call. A fresh decoder for each block would
        // spoil it and make equal files differ.
        const QString part = decode(block);
        // The digest runs over the UTF-16 units, two bytes each, so a part of 10 units adds 20
        // bytes. It can only match if xmlDigest digests its text in the same form.
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(part.constData()), part.size() * qsizetype(sizeof(QChar))));
    }
    // The digest is made from the document and the hotspot appendix as they stand now, so
    // writeConfiguration must have run on this writer before.
    return hash.result() == xmlDigest(writer.document, 2, {writer.hotspotAppendix()});
}

// Adds path to the batch of its folder, named relative to base.
void count(QMap<QString, BcExportPlan::Batch> &batches, const QDir &base, const QString &path)
{
    // With base /p/out, the file /p/out/images/a.jpg goes to the batch "images/". One lying
    // directly in /p/out gives ".", which is turned into the empty name.
    QString folder = base.relativeFilePath(QFileInfo(path).absolutePath());
    if (folder == QLatin1String("."))
        folder.clear();
    else
        folder += QLatin1Char('/');
    BcExportPlan::Batch &batch = batches[folder];
    batch.folder = folder;
    // Paths are not checked for duplicates, so a caller must pass each one once or it is counted
    // twice.
    ++batch.count;
    // Only a file already on disk can be replaced, so replaced never grows faster than count.
    // batchLine relies on this when it compares the two.
    if (QFileInfo(path).isFile())
        ++batch.replaced;
}

QString batchLine(const char *one, const char *many, const BcExportPlan::Batch &batch)
{
    const QString folder = batch.folder.isEmpty() ? QStringLiteral("./") : QDir::toNativeSeparators(batch.folder);
    QString line = QCoreApplication::translate("BcExportPlan", batch.count == 1 ? one : many, nullptr, batch.count).arg(folder);
    // Of 5 files, 5 on disk read "all of them" and 2 on disk read "2 of them". With none on disk
    // the line stays bare, as the files are simply new.
    if (batch.replaced == batch.count)
        line += batch.count == 1 ? QCoreApplication::translate("BcExportPlan", ", removed and made anew")
                                 : QCoreApplication::translate("BcExportPlan", ", all of them removed and made anew");
    else if (batch.replaced > 0)
        line += QCoreApplication::translate("BcExportPlan", ", %n of them removed and made anew", nullptr, batch.replaced);
    return line;
}

} // namespace bcexportplan

BcExportPlan BcExportPlan::of(const BcObjectProjectSPtr &project, TscConfigObjectOutputItem *output)
{
    using namespace bcexportplan;
    BcExportPlan plan;
    auto *html = qobject_cast<TscConfigObjectOutputHtmlCss *>(output);
    if (!project || !html)
        return plan;
    // Announced files not yet on disk are left out: creating them replaces nothing.
    for (const QString &file : BcObjectExport::announcedFiles(*project, html, false)) {
        if (QFileInfo(file).isFile())
            plan.rewrittenWhereChanged << file;
    }
    QVariantMap values;
    DryWriter writer(project, html, &values);
    const QString configurationFile = writer.configurationFile();
    // The plan still carries the announced files when it ends here, but says nothing of the
    // configuration or the tiles.
    if (configurationFile.isEmpty() || writer.prepareRun() != 0)
        return plan;
    QDomElement root = writer.document.createElement(QStringLiteral("vrobject"));
    writer.document.appendChild(root);
    writer.writeConfiguration(root);
    // A changed configuration gets a line of its own and leaves the general list, so it is not
    // named twice. A configuration file that does not exist yet is no change, as nothing is lost.
    if (QFileInfo(configurationFile).isFile() && !holdsConfiguration(configurationFile, writer)) {
        plan.changedConfiguration = configurationFile;
        plan.rewrittenWhereChanged.removeAll(configurationFile);
    }

    // Without tiles to generate, the plan ends with the configuration, and stale tiles are not
    // looked for either.
    if (html->levelTileEnabled() == 0 || html->levelTileGenerateFiles() == 0)
        return plan;
    html->sortLevelTiles();
    const QList<QSize> levels = writer.levelSizes();
    const QString pattern = writer.tilePattern();
    if (levels.isEmpty() || pattern.isEmpty())
        return plan;
    // The photos whose tiles the export cuts again, judged by their tile records as the
    // export judges them; their tiles and records are the files it replaces.
    const QDir base = QFileInfo(configurationFile).absoluteDir();
    const BcImageProcessingChain chain(*project);
    // The maps are keyed by folder, which also puts the batches, and later the lines, in folder
    // order.
    QMap<QString, Batch> tiles;
    QMap<QString, Batch> records;
    for (const BcObjectImageSPtr &cell : std::as_const(project->images)) {
        const QString source = cell ? cell->absoluteFileName() : QString();
        if (source.isEmpty() || !QFileInfo(source).isFile())
            continue;
        // The number is asked for by cell rather than counted along in the loop, so the cells
        // skipped above do not shift the numbers of later photos.
        const int imageNumber = project->indexOfImage(cell);
        {
            // Every tile the export lists, whether cut again or not: what else lies there
            // of the previous export is no longer used.
            ImageTiling listed;
            writer.prepareTiling(listed, levels, pattern);
            listed.registerTileFiles(imageNumber);
        }
        OutputFileList names;
        ImageTiling tiling;
        writer.prepareTiling(tiling, levels, pattern);
        // Set after prepareTiling so that this photo's tiles go into names alone. The list is made
        // anew for each photo and declared before tiling, which points to it and so must not
        // outlive it.
        tiling.fileList = &names;
        tiling.source = source;
        // The manifest has to be in place before tilesUpToDate is asked. Its fingerprint is taken
        // for this cell's column, row and state, so photos are judged one by one.
        tiling.manifest = tiling.sourceManifest(source, chain.fingerprint(cell->column(), cell->row(), cell->state()));
        if (tiling.tilesUpToDate(imageNumber))
            continue;
        tiling.registerTileFiles(imageNumber);
        // A photo cut into 21 tiles adds 21 to the tile batches and one record to the record
        // batches.
        for (const QString &tile : names.files())
            count(tiles, base, tile);
        count(records, base, tiling.recordPath(imageNumber));
    }
    plan.tiles = tiles.values();
    plan.tileRecords = records.values();
    // Asked for only after the loop has listed the tiles of the photos. If the writer gives no
    // test, both stale lists stay empty.
    if (const auto isStale = writer.staleTileTest()) {
        QMap<QString, Batch> staleTiles;
        QMap<QString, Batch> staleRecords;
        QStringList folders;
        for (const QString &file : BcObjectExport::announcedFiles(*project, html, false)) {
            const QString folder = QFileInfo(file).absolutePath();
            // Several announced files can share a folder. Reading it again for each would count
            // its stale files more than once.
            if (folders.contains(folder))
                continue;
            folders << folder;
            const QString real = exportRecordRealPath(folder);
            if (real.isEmpty())
                continue;
            const BcBeneathFolder opened(real);
            for (const QString &own : ownRecordedFiles(opened, real)) {
                // The recorded files carry the folder's real path, which is swapped for the path
                // the export uses. If /home/out is a link to /data/out, then /data/out/t/1.jpg
                // becomes /home/out/t/1.jpg, the spelling the stale test and the batches work
                // with.
                const QString path = folder + own.mid(real.size());
                if (isStale(path))
                    count(path.endsWith(QLatin1String(".source")) ? staleRecords : staleTiles, base, path);
            }
        }
        plan.staleTiles = staleTiles.values();
        plan.staleTileRecords = staleRecords.values();
    }
    return plan;
}

bool BcExportPlan::replacesFiles() const
{
    // A batch with nothing on disk only adds files and does not count. Stale batches count by
    // being there at all, since their files are removed. The files in rewrittenWhereChanged are
    // left out because they may turn out the same.
    const auto replaces = [](const QList<Batch> &batches) {
        return std::any_of(batches.cbegin(), batches.cend(), [](const Batch &batch) { return batch.replaced > 0; });
    };
    return !changedConfiguration.isEmpty() || replaces(tiles) || replaces(tileRecords) || !staleTiles.isEmpty()
           || !staleTileRecords.isEmpty();
}

QStringList BcExportPlan::lines() const
{
    using namespace bcexportplan;
    QStringList lines;
    if (!changedConfiguration.isEmpty())
        lines << QCoreApplication::translate("BcExportPlan", "%1 (its settings changed)")
                     .arg(QDir::toNativeSeparators(changedConfiguration));
    // The two texts are marked here for translation because batchLine passes them on as variables,
    // where the tool that collects texts cannot see them.
    for (const Batch &batch : tiles)
        lines << batchLine(QT_TRANSLATE_NOOP("BcExportPlan", "1 tile in %1"), QT_TRANSLATE_NOOP("BcExportPlan", "%n tiles in %1"),
                           batch);
    for (const Batch &batch : tileRecords)
        lines << batchLine(QT_TRANSLATE_NOOP("BcExportPlan", "1 tile record in %1"),
                           QT_TRANSLATE_NOOP("BcExportPlan", "%n tile records in %1"), batch);
    // Unlike batchLine, this adds nothing about replaced files: stale ones are removed and not
    // made again.
    const auto staleLine = [](const char *one, const char *many, const Batch &batch) {
        const QString folder = batch.folder.isEmpty() ? QStringLiteral("./") : QDir::toNativeSeparators(batch.folder);
        return QCoreApplication::translate("BcExportPlan", batch.count == 1 ? one : many, nullptr, batch.count).arg(folder);
    };
    for (const Batch &batch : staleTiles)
        lines << staleLine(QT_TRANSLATE_NOOP("BcExportPlan", "1 tile in %1 no longer used, removed"),
                           QT_TRANSLATE_NOOP("BcExportPlan", "%n tiles in %1 no longer used, removed"), batch);
    for (const Batch &batch : staleTileRecords)
        lines << staleLine(QT_TRANSLATE_NOOP("BcExportPlan", "1 tile record in %1 no longer used, removed"),
                           QT_TRANSLATE_NOOP("BcExportPlan", "%n tile records in %1 no longer used, removed"), batch);
    // These lines can appear even when replacesFiles is false, so an empty list of lines is not
    // the test for whether files are replaced.
    for (const QString &file : rewrittenWhereChanged)
        lines << QCoreApplication::translate("BcExportPlan", "%1, written again only where its content differs")
                     .arg(QDir::toNativeSeparators(file));
    return lines;
}
