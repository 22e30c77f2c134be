// An output's assets: never what the user keeps apart (names beginning with a dot), never
// the program's own folders, never the output itself; what comes from outside the
// project's folder is copied and listed.
#include "exporttesthelpers.h"
#include "export/bcassetrules.h"
#include "export/bcobjectexport.h"
#include "testsupport/testsupport.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using ExportTest::filesBelow;
using ExportTest::firstOutput;
using ExportTest::writeText;

} // namespace

class TstAssetRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ExportTest::prepareApplication(); }

    void refusedAssetsAreNamedAndNotCopied_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("why");
        // %1 the home folder, %2 the data base folder, %3 the settings base folder; the
        // project lies in project/ with its output in project/output.
        QTest::newRow("a folder of the user's secrets outside the project") << "%1/.ssh" << "'.ssh' begins with a dot";
        QTest::newRow("a file in it") << "%1/.ssh/id_rsa" << "'.ssh' begins with a dot";
        QTest::newRow("a link in the project to that folder") << "keys" << "'.ssh' begins with a dot";
        QTest::newRow("a hidden file of the project") << ".env" << "'.env' begins with a dot";
        QTest::newRow("the output folder itself") << "output" << "it is the output folder";
        QTest::newRow("the project's folder, which holds the output") << "." << "it holds the output folder";
        QTest::newRow("a folder inside the output") << "output/assets" << "it lies in the output folder";
        QTest::newRow("the program's data folder") << "%2/BrambleCrestSoftware" << "program's own folder";
        QTest::newRow("a folder holding the program's data folder") << "%2" << "program's own folder";
        QTest::newRow("the program's settings") << "%3/BrambleCrestSoftware/Turnscope.conf" << "program's own folder";
    }

    // Found: ~/.ssh as an asset put id_rsa into the output; the output or the project
    // folder as an asset copied the output into itself, 733 levels deep.
    void refusedAssetsAreNamedAndNotCopied()
    {
        QFETCH(QString, entry);
        QFETCH(QString, why);
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        const QString home = QDir::homePath();
        writeText(home + QStringLiteral("/.ssh/id_rsa"), "PRIVATE KEY");
        const QString settings = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/BrambleCrestSoftware/Turnscope.conf");
        if (!QFileInfo::exists(settings))
            writeText(settings, "[General]\n");
        // The data folder is there as it is for any user who exported once.
        QVERIFY(QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/BrambleCrestSoftware")));
        const QString project = tmp.filePath(QStringLiteral("project"));
        writeText(project + QStringLiteral("/.env"), "TOKEN=1");
        writeText(project + QStringLiteral("/output/assets/old.txt"), "old");
        QVERIFY(QFile::link(home + QStringLiteral("/.ssh"), project + QStringLiteral("/keys")));
        const QString named = QString(entry)
                                  .replace(QStringLiteral("%1"), home)
                                  .replace(QStringLiteral("%2"), qEnvironmentVariable("XDG_DATA_HOME"))
                                  .replace(QStringLiteral("%3"), qEnvironmentVariable("XDG_CONFIG_HOME"));
        ExportTest::ProjectSetup setup;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><assets>%1</assets>").arg(named);
        const BcObjectProjectSPtr loaded = ExportTest::makeProject(project, setup);
        // The second export is where the output went into itself.
        for (int run = 0; run < 2; ++run) {
            BcObjectExport exporter(loaded, firstOutput(loaded));
            QCOMPARE(exporter.exportOutput(firstOutput(loaded), BcProgressSPtr()), int(BcExport::FinishedWithErrors));
            const QString errors = exporter.errors().join(QLatin1Char('\n'));
            QVERIFY2(errors.contains(QStringLiteral("Refused the asset")) && errors.contains(why), qPrintable(errors));
            QVERIFY2(errors.contains(QDir::toNativeSeparators(QDir::cleanPath(QDir(project).absoluteFilePath(named)))),
                     qPrintable(errors));
        }
        const QStringList copied = filesBelow(project + QStringLiteral("/output/assets"));
        QCOMPARE(copied, QStringList{QStringLiteral("old.txt")});
    }

    // Over a generated tree of names with and without a leading dot: exactly the files
    // without a dot-named part on their way are copied, and the folder, lying outside the
    // project, is listed; a folder of the project is not.
    void assetFoldersLeaveOutDotNamesAndListWhatCameFromOutside()
    {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        const QString shared = tmp.filePath(QStringLiteral("shared"));
        QRandomGenerator random(1216);
        const QStringList names{QStringLiteral("a"), QStringLiteral(".git"), QStringLiteral("b.txt"), QStringLiteral(".env"),
                                QStringLiteral("c"), QStringLiteral(".."), QStringLiteral(".hidden.png"), QStringLiteral("d.png")};
        QStringList expected;
        for (int i = 0; i < 60; ++i) {
            QStringList parts;
            const int depth = random.bounded(1, 4);
            for (int d = 0; d < depth; ++d) {
                QString name = names.at(random.bounded(int(names.size())));
                if (name == QLatin1String(".."))
                    name = QStringLiteral("..x");
                // Files get names of their own, so no file stands where a folder goes.
                parts << name + (d == depth - 1 ? QStringLiteral("f%1").arg(i) : QString::number(d));
            }
            const QString relative = parts.join(QLatin1Char('/'));
            writeText(shared + QLatin1Char('/') + relative, relative.toUtf8());
            bool kept = true;
            for (const QString &part : std::as_const(parts))
                kept = kept && !part.startsWith(QLatin1Char('.'));
            if (kept)
                expected << QStringLiteral("shared/") + relative;
        }
        const QString project = tmp.filePath(QStringLiteral("project"));
        writeText(project + QStringLiteral("/docs/readme.txt"), "inside");
        expected << QStringLiteral("docs/readme.txt");
        expected.sort();
        ExportTest::ProjectSetup setup;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><assets>%1</assets><assets>docs</assets>").arg(shared);
        const BcObjectProjectSPtr loaded = ExportTest::makeProject(project, setup);
        BcObjectExport exporter(loaded, firstOutput(loaded));
        QCOMPARE(exporter.exportOutput(firstOutput(loaded), BcProgressSPtr()), int(BcExport::Done));
        QCOMPARE(filesBelow(project + QStringLiteral("/output/assets")), expected);
        QCOMPARE(exporter.notes(), QStringList{BcAssetRules::outsideNote(shared)});
        QCOMPARE(exporter.status(BcExport::Done).notes, exporter.notes());
    }

    // A link inside an asset folder is judged by what it leads to.
    void aLinkInsideAnAssetFolderCannotReachASecret()
    {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        writeText(QDir::homePath() + QStringLiteral("/.ssh/id_rsa"), "PRIVATE KEY");
        const QString project = tmp.filePath(QStringLiteral("project"));
        writeText(project + QStringLiteral("/docs/readme.txt"), "inside");
        QVERIFY(QFile::link(QDir::homePath() + QStringLiteral("/.ssh/id_rsa"), project + QStringLiteral("/docs/key.txt")));
        ExportTest::ProjectSetup setup;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><assets>docs</assets>");
        const BcObjectProjectSPtr loaded = ExportTest::makeProject(project, setup);
        BcObjectExport exporter(loaded, firstOutput(loaded));
        QCOMPARE(exporter.exportOutput(firstOutput(loaded), BcProgressSPtr()), int(BcExport::FinishedWithErrors));
        QVERIFY2(exporter.errors().join(QLatin1Char('\n')).contains(QStringLiteral("key.txt")),
                 qPrintable(exporter.errors().join(QLatin1Char('\n'))));
        // The export failed: nothing of it is put in place, the key nowhere.
        QCOMPARE(filesBelow(project + QStringLiteral("/output")), QStringList());
    }
};

TURNSCOPE_TEST(TstAssetRules);
#include "tst_assetrules.moc"
