// The real batch export of a folder of photos, as the benchmarks run it in a child
// process: the template project whose HTML5 output makes level tiles of 510 pixels with a
// one-pixel overlap at quality 90, and the child that exports it to its output folder or,
// as the output window's package button does, to a package.
#pragma once

#include "app/batchexport.h"
#include "config/bcenumerationtables.h"
#include "export/bcobjectexport.h"
#include "skin/skinenumerationtables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace BenchExport {

// The template: cells are filled from the folder; the output is HTML5 with level tiles,
// its configuration output/object.xml and its page output/index.html beside the photos
// (one name for both would have the page take the configuration's place, which the
// export refuses).
inline QString writeTemplate(const QString &folder, int images)
{
    const QString path = QDir(folder).filePath(QStringLiteral("template.tscr"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\n"
                              "<turnscopeconfig rev=\"20869\" version=\"4.0.1a\"><object><input><images/>"
                              "<columns>%1</columns><rows>1</rows><states>1</states><animations>1</animations>"
                              "</input><output><htmlcss><filename>output/object.xml</filename>"
                              "<leveltileenabled>1</leveltileenabled><leveltilesize>510</leveltilesize>"
                              "<leveltileoverlap>1</leveltileoverlap><quality>90</quality>"
                              "</htmlcss></output></object></turnscopeconfig>\n")
                   .arg(images)
                   .toUtf8());
    return path;
}

// Writes each output into a package, as the output window's package button has it written.
class PackageExporter : public BcBatchOutputExporter
{
public:
    explicit PackageExporter(const QString &package) : m_package(package) {}

    BcExportStatus exportOutput(const BcObjectProjectSPtr &project, TscConfigObjectOutputItem *item,
                                const BcProgressSPtr &asyncProgress) override
    {
        BcObjectExport exporter(project, item);
        exporter.packageFileName = m_package;
        const int result = exporter.exportOutput(item, asyncProgress);
        return exporter.status(result);
    }

private:
    QString m_package;
};

// Child: one batch run of the template over the folder ("TEMPLATE FOLDER"), or into a
// package ("TEMPLATE FOLDER PACKAGE").
inline int batchChild(const QStringList &arguments)
{
    if (arguments.size() != 2 && arguments.size() != 3)
        return 2;
    QCoreApplication::instance()->setProperty("buildNumber", QStringLiteral("20869"));
    registerEnumerationTables();
    initSkinEnumerationTables();
    if (arguments.size() == 3)
        BcBatchOutputExporter::setCurrent(std::make_shared<PackageExporter>(arguments.at(2)));
    const BcProgressSPtr progress(new BcProgress);
    // Ended as the program ends a batch run, not through the destructors.
    BcObjectProjectSPtr kept;
    endBatchProcess(batchExportProject(arguments.at(0), progress, arguments.at(1), 0, &kept) == BatchSucceeded ? 0 : 1);
}

} // namespace BenchExport
