// Where an export may put what it writes: never in the program's own folders, whatever the
// project or its template names; and under names a folder can hold, one rule for the files
// of a folder and the members of a package, whose names beyond ASCII say they are UTF-8.
#include "exporttesthelpers.h"
#include "common/boundary/bcexportrecord.h"
#include "export/bcobjectexport.h"
#include "testsupport/testsupport.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using ExportTest::firstOutput;
using ExportTest::writeText;

// The base folder of a kind as the environment names it; the program's own folder is
// BrambleCrestSoftware in it.
QString baseOf(const QString &kind)
{
    return qEnvironmentVariable(kind == QLatin1String("data")       ? "XDG_DATA_HOME"
                                : kind == QLatin1String("settings") ? "XDG_CONFIG_HOME"
                                                                    : "XDG_CACHE_HOME");
}

// Every file and folder below folder with its bytes, so that anything written, made or
// changed there shows.
QMap<QString, QByteArray> treeOf(const QString &folder)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        tree.insert(QDir(folder).relativeFilePath(path), QFileInfo(path).isFile() ? TestSupport::fileBytes(path) : "folder");
    }
    return tree;
}

// Python's zipfile on a package: per member whether its UTF-8 flag (bit 11) is set.
QJsonObject utf8FlagsByPython(const QString &package)
{
    return ExportTest::pythonJson(QStringLiteral("import sys, zipfile, json\n"
                                                 "z = zipfile.ZipFile(sys.argv[1])\n"
                                                 "assert z.testzip() is None\n"
                                                 "print(json.dumps({i.filename: bool(i.flag_bits & 0x800) for i in z.infolist()}))\n"),
                                  package);
}

} // namespace

class TstOutputPlaces : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_templates;

    // A project in folder whose output writes its configuration and page at page (its
    // folder holding both) with the template whose script is given.
    BcObjectProjectSPtr projectWith(const QString &folder, const QString &page, const QByteArray &script,
                                    const QString &templateName = QStringLiteral("places.bct"))
    {
        writeText(m_templates.path() + QStringLiteral("/html5/") + templateName, "<?bcs " + script + " ?>page");
        ExportTest::ProjectSetup setup;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><filename>%1/object.xml</filename>"
                                        "<html><filename>%2</filename><template>%3</template></html>")
                              .arg(QFileInfo(page).absolutePath(), page, templateName);
        return ExportTest::makeProject(folder, setup);
    }

private slots:
    void initTestCase()
    {
        ExportTest::prepareApplication();
        ExportTest::installTemplates(m_templates.path());
    }

    void noOutputLandsInTheProgramsOwnFolders_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("package");
        // %1 is the base folder of the kind, the program's own folder BrambleCrestSoftware in it.
        for (const QString &kind : {QStringLiteral("data"), QStringLiteral("settings"), QStringLiteral("cache")}) {
            const QByteArray k = kind.toUtf8();
            QTest::newRow(k + ": the preview server's secret and key pair from a page beside them")
                << kind << "%1/BrambleCrestSoftware/Turnscope/sslserver/index.html"
                << QByteArray("document.createfile(\"prefix.secret\", \"0123456789abcdef0123456789abcdef\");"
                              " document.createfile(\"cert.pem\", \"planted\"); document.createfile(\"key.pem\", \"planted\");")
                << false;
            QTest::newRow(k + ": the export key from a page beside it")
                << kind << "%1/BrambleCrestSoftware/Turnscope/index.html"
                << QByteArray("document.createfile(\"export.key\", \"0123456789abcdef0123456789abcdef\");") << false;
            QTest::newRow(k + ": a template's file reaching in from the folder above")
                << kind << "%1/index.html"
                << QByteArray("document.createfile(\"BrambleCrestSoftware/Turnscope/export.key\", \"0123456789abcdef0123456789abcdef\");")
                << false;
            QTest::newRow(k + ": a template's copy reaching in from the folder above")
                << kind << "%1/index.html" << QByteArray("document.addfile(\"places.bct\", \"BrambleCrestSoftware/Turnscope.conf\");")
                << false;
            QTest::newRow(k + ": a package in it") << kind << "%1/BrambleCrestSoftware/Turnscope/movie.bcpkg" << QByteArray() << true;
        }
    }

    // Found: such exports ended with success, the files written readable by all, and the
    // program then used what they planted.
    void noOutputLandsInTheProgramsOwnFolders()
    {
        QFETCH(QString, kind);
        QFETCH(QString, page);
        QFETCH(QByteArray, script);
        QFETCH(bool, package);
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        const QString base = baseOf(kind);
        QVERIFY(!base.isEmpty());
        const QString own = base + QStringLiteral("/BrambleCrestSoftware");
        QDir().mkpath(own);
        const QMap<QString, QByteArray> before = treeOf(own);
        const BcObjectProjectSPtr project =
            projectWith(tmp.path(), package ? tmp.filePath(QStringLiteral("output/index.html")) : page.arg(base), script);
        BcObjectExport exporter(project, firstOutput(project));
        if (package)
            exporter.packageFileName = page.arg(base);
        QVERIFY(exporter.exportOutput(firstOutput(project), BcProgressSPtr()) != int(BcExport::Done));
        const QString errors = exporter.errors().join(QLatin1Char('\n'));
        QVERIFY2(errors.contains(QStringLiteral("program's own folder")), qPrintable(errors));
        // Nothing was written or made there; the key the records need may have been made
        // by the program itself, never with the planted bytes.
        QMap<QString, QByteArray> after = treeOf(own);
        const QString key = QStringLiteral("Turnscope/export.key");
        QVERIFY(after.value(key) != "0123456789abcdef0123456789abcdef");
        if (!before.contains(key)) {
            after.remove(key);
            if (!before.contains(QStringLiteral("Turnscope")))
                after.remove(QStringLiteral("Turnscope"));
        }
        QCOMPARE(after.keys(), before.keys());
        QVERIFY(after == before);
    }

    void namesFollowOneRuleInFoldersAndPackages_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("package");
        const QList<QPair<const char *, QByteArray>> names{
            {"5,000 characters", "\"a\".repeat(5000)"},
            {"5,000 characters in folders", "\"abcd/\".repeat(1000) + \"x.txt\""},
            {"a newline", "\"a\\nb.txt\""},
            {"a carriage return", "\"a\\rb.txt\""},
            {"the export's record", "\".turnscope-export\""},
            {"the export's record below", "\"sub/.turnscope-export\""},
            {"the record's lock", "\".turnscope-export.lock\""},
        };
        for (const auto &[what, name] : names) {
            QTest::newRow(QByteArray("folder: ") + what) << name << false;
            QTest::newRow(QByteArray("package: ") + what) << name << true;
        }
    }

    // Found: a package took names its folder export refuses or cannot write.
    void namesFollowOneRuleInFoldersAndPackages()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, package);
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        const QByteArray script = "document.createfile(" + name + ", \"x\"); document.createfile(\"fine.txt\", \"y\");";
        writeText(m_templates.path() + QStringLiteral("/html5/names_bcpkg.bct"),
                  "<?bcs document.zipoutput(\"index.html\"); " + script + " ?>page");
        const BcObjectProjectSPtr project = projectWith(tmp.path(), tmp.filePath(QStringLiteral("output/index.html")), script,
                                                        QStringLiteral("names.bct"));
        BcObjectExport exporter(project, firstOutput(project));
        if (package)
            exporter.packageFileName = tmp.filePath(QStringLiteral("names.bcpkg"));
        QVERIFY(exporter.exportOutput(firstOutput(project), BcProgressSPtr()) != int(BcExport::Done));
        const QString errors = exporter.errors().join(QLatin1Char('\n'));
        QVERIFY2(errors.contains(QStringLiteral("Refused the name")), qPrintable(errors));
        if (package) {
            QVERIFY(!QFileInfo::exists(exporter.packageFileName));
        } else {
            QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("output/fine.txt"))));
            QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("output/index.html"))));
        }
    }

    void namesBeyondAsciiSayTheyAreUtf8_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("a package with names beyond ASCII says so for every member")
            << QByteArray("document.createfile(\"caf\xc3\xa9.txt\", \"x\");"
                          " document.createfile(\"d\xc3\xa9j\xc3\xa0/na\xc3\xafve/\xe4\xb8\xad.txt\", \"y\");"
                          " document.createfile(\"plain.txt\", \"z\");")
            << true;
        QTest::newRow("a package of ASCII names stays as it was written before")
            << QByteArray("document.createfile(\"plain.txt\", \"z\");") << false;
    }

    // Found: names beyond ASCII were written as UTF-8 without saying so, and Python's
    // zipfile showed them in its old code page.
    void namesBeyondAsciiSayTheyAreUtf8()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, flagged);
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        writeText(m_templates.path() + QStringLiteral("/html5/utf8_bcpkg.bct"),
                  "<?bcs document.zipoutput(\"index.html\"); " + script + " ?>page");
        const BcObjectProjectSPtr project = projectWith(tmp.path(), tmp.filePath(QStringLiteral("output/index.html")), script,
                                                        QStringLiteral("utf8.bct"));
        BcObjectExport exporter(project, firstOutput(project));
        exporter.packageFileName = tmp.filePath(QStringLiteral("utf8.bcpkg"));
        QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
        const QJsonObject flags = utf8FlagsByPython(exporter.packageFileName);
        if (flags.isEmpty())
            QSKIP("python3 is not installed");
        QVERIFY2(!flags.contains(QStringLiteral("error")), qPrintable(flags.value(QStringLiteral("error")).toString()));
        // Python reads each name as the template wrote it.
        QStringList expected{QStringLiteral("index.html"), QStringLiteral("plain.txt")};
        if (flagged)
            expected << QString::fromUtf8("caf\xc3\xa9.txt") << QString::fromUtf8("d\xc3\xa9j\xc3\xa0/na\xc3\xafve/\xe4\xb8\xad.txt");
        for (const QString &name : std::as_const(expected)) {
            QVERIFY2(flags.contains(name), qPrintable(name + QLatin1Char(' ') + QJsonDocument(flags).toJson()));
            QCOMPARE(flags.value(name).toBool(), flagged);
        }
    }
};

TURNSCOPE_TEST(TstOutputPlaces);
#include "tst_outputplaces.moc"
