// Each boundary has one gate: reading a file or a reply from outside, parsing outside XML,
// writing an output file, registering a folder or package with the preview server.
// This test scans the program's sources for calls that go around a gate, one rule a row:
// the pattern of such a call, the gate files that may make it, and the named exceptions,
// each with its reason. A new way around fails with its file and line; an exception that
// matches nothing any more fails too, so that the list stays what the sources are.
#include "testsupport/testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

struct GateException
{
    const char *file; // relative to the source tree
    const char *marker; // text on each line it covers
    const char *reason;
};

struct GateRule
{
    const char *name;
    const char *pattern;
    std::vector<const char *> gates;
    std::vector<GateException> exceptions;
    // Where the rule holds, as folders of the source tree; everywhere when empty.
    std::vector<const char *> scope = {};
};

// Photos are read a piece at a time by the image readers, once the loader has found them
// to be regular files.
constexpr const char *photoPieces = "a photo, read a piece at a time after the loader's regular-file check";
constexpr const char *serving = "serving: the preview server's files, under the serving rule";

const std::vector<GateRule> &gateRules()
{
    static const std::vector<GateRule> rules{
        {"files opened for reading around the gate of outside files",
         R"((?<![bB]uffer)(\.|->)open\((QIODevice|QIODeviceBase|QFile|QFileDevice)::ReadOnly)",
         {"src/common/boundary/bcoutsidefile.cpp"},
         {
             {"src/app/dlgobjectabout.cpp", "page.open(", "the program's own legal page, a resource"},
             {"src/image/bcimagepixelaccess.cpp", "file.open(", "the program's own colour profile, a resource"},
             {"src/webserver/bcwebpages.cpp", ".open(", "the preview server's own style sheet and script, resources"},
             {"src/webserver/bcsslmaterial.cpp", ".open(", "the server's own certificate and secret in the data folder"},
             {"src/app/dlgsupportpackage.cpp", "file.open(", "the support package's own temporary folder"},
             {"src/image/bcimagereaderwriter.cpp", "file->open(", photoPieces},
             {"src/image/bcimagereaderwritertiff.cpp", "file->open(", photoPieces},
             {"src/image/bcimagereaderwriterjpeg.cpp", "m_file.open(", photoPieces},
             {"src/skineditor/preview/updatepreviewworker.cpp", "existing.open(", "the preview's own script file, compared before it is replaced"},
             {"src/skinscript/scriptsection.cpp", ".open(", "the script writer's own temporary spill files"},
             {"src/cloud/bcloudapi.cpp", "file->open(", "an output file sent to the service, a piece at a time"},
             {"src/skineditor/preview/skinpreviewschemehandler.cpp", "device->open(", serving},
             {"src/webserver/bchttpresponse.cpp", "file.open(", serving},
             {"src/webserver/bchttprouter.cpp", "open(QIODevice::ReadOnly)", serving},
             {"src/common/boundary/bcexportrecord.cpp", "file.open(", "the user's own key of the export records in the data folder, found to be the user's regular file first"},
         }},
        {"files opened by the system's calls around the gate of outside files",
         R"(std::ifstream|\bfopen\(|(?<![\w.>:])::open\()",
         {"src/common/boundary/bcoutsidefile.cpp"},
         {
             {"src/image/bcimagecache.cpp", "::open(", "the image cache's own files, checked and opened without waiting or following links"},
             {"src/common/boundary/bcbeneathfolder.cpp", "O_DIRECTORY", "the folder that files below it are then opened beneath, through its descriptor"},
             {"src/capture/bcserialscriptport.cpp", "O_NOCTTY | O_NONBLOCK", "a serial line opened without waiting to ask whether another program holds it; nothing is read"},
         }},
        {"XML parsed around the reader of outside XML",
         R"(setContent\(|\bQXmlStreamReader\b(?!::))",
         {"src/config/bcxmlreader.cpp", "src/skin/skinfile.cpp"},
         {
             {"src/image/bcxmp.cpp", "setContent(packet", "what parses of an XMP packet cut short, once the reader found it within its limits"},
             {"src/resources/tools/turnscope_skingen.cpp", "setContent(", "the build tool reads the skin it has just written"},
             {"src/app/dialogwelcome.h", "QXmlStreamReader", "the news feed, parsed as it arrives within its reply's limit; only texts are kept"},
         }},
        {"reply bodies read around the gate of replies",
         R"(\b\w*[rR]eply\w*\s*->\s*(readAll|read|peek|readLine)\s*\()",
         {"src/common/boundary/bcoutsidereply.cpp"},
         {}},
        // Every file of an output is written through the output gate, which replaces only
        // files an export wrote; the export and the skin script writer hold nothing else
        // that writes a file but what is named here.
        {"output files written around the output gate",
         R"(\bwriteFileSafely\(|\bwriteFileWhole\(|\bQSaveFile\s+\w|(?<![bB]uffer)\.open\(QIODevice::WriteOnly|\bQFile::copy\(|\bcopyDirectoryTree\(|\bcopyThirdPartyLibrary\(|\bQFile::rename\()",
         {"src/common/boundary/bcoutputgate.cpp"},
         {
             {"src/export/bcexport.cpp", "file.open(QIODevice::WriteOnly, bcZipEntryInfo", "a member inside the package, which the gate writes as one file"},
             {"src/export/translations/bctranslationsgenerator.cpp", "writeFileSafely(potPath", "a translation template saved where the user chose, no output"},
             {"src/export/outputtemplates.cpp", "writeFileWhole(path", "an output template the user saves among the templates, no output"},
             {"src/export/bcsaveassets.cpp", "copyDirectoryTree(", "saving the project with its files into a folder the user chose, no output"},
             {"src/export/bcsaveassets.cpp", "QFile::copy(", "saving the project with its files into a folder the user chose, no output"},
             {"src/export/bcsaveassets.cpp", "writeFileWhole(written", "saving the project with its files into a folder the user chose, no output"},
             {"src/export/bcfolderutils.cpp", "copyDirectoryTree(source, target)", "the program's own resources installed into its data folder, no output"},
         },
         {"src/export/", "src/skinscript/"}},
        // The preview server serves what its one rule allows (BcHttpServer::mayServe), and
        // its registrations refuse the rest; only its window registers.
        {"folders and packages registered with the preview server around its window",
         R"(\b(setPrefix|setPackage|addOpenedFile)\()",
         {"src/webserver/bchttpserver.h", "src/webserver/bchttpserver.cpp", "src/webserver/bcwebserverdialog.h",
          "src/webserver/bcwebserverdialog.cpp"},
         {}},
        {"folders and packages offered to the preview server's window outside the main window",
         R"(\b(addBasePath|addProjectFolder|addPackagePath)\()",
         {"src/webserver/bcwebserverdialog.h", "src/webserver/bcwebserverdialog.cpp"},
         {
             {"src/app/dlgobjectmainwindow.cpp", "server->addProjectFolder(", "the project window shows its own project"},
             {"src/app/dlgobjectmainwindowapp.cpp", "server->addProjectFolder(", "the project window shows its own project"},
             {"src/app/dlgobjectmainwindowapp.cpp", "server->addPackagePath(", "a package the user opens"},
             {"src/app/dlgobjectmainwindowdocks.cpp", "server->addBasePath(", "the output dock's preview of an output folder"},
         }},
    };
    return rules;
}

QString gateSourceRoot()
{
    return QStringLiteral(TURNSCOPE_SOURCE_DIR);
}

} // namespace

class TestGates : public QObject
{
    Q_OBJECT
private slots:
    void nothingGoesAroundAGate_data();
    void nothingGoesAroundAGate();
    void eachRuleSeesAWayAround_data();
    void eachRuleSeesAWayAround();
};

void TestGates::nothingGoesAroundAGate_data()
{
    QTest::addColumn<int>("rule");
    for (size_t i = 0; i < gateRules().size(); ++i)
        QTest::newRow(gateRules()[i].name) << int(i);
}

void TestGates::nothingGoesAroundAGate()
{
    QFETCH(int, rule);
    const GateRule &gate = gateRules()[size_t(rule)];
    const QRegularExpression pattern(QString::fromLatin1(gate.pattern));
    QVERIFY2(pattern.isValid(), qPrintable(pattern.errorString()));
    const QDir root(gateSourceRoot());
    QVERIFY(root.exists(QStringLiteral("src")));

    QStringList around;
    std::vector<bool> used(gate.exceptions.size(), false);
    QDirIterator files(root.filePath(QStringLiteral("src")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = root.relativeFilePath(path);
        if (std::any_of(gate.gates.cbegin(), gate.gates.cend(), [&](const char *g) { return relative == QLatin1String(g); }))
            continue;
        if (!gate.scope.empty()
            && std::none_of(gate.scope.cbegin(), gate.scope.cend(), [&](const char *f) { return relative.startsWith(QLatin1String(f)); }))
            continue;
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(path));
        int number = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++number;
            // What a comment says is no call.
            const QString code = line.trimmed().startsWith(QLatin1String("//")) ? QString() : line;
            if (code.isEmpty() || !pattern.match(code).hasMatch())
                continue;
            bool excepted = false;
            for (size_t i = 0; i < gate.exceptions.size(); ++i) {
                if (relative == QLatin1String(gate.exceptions[i].file)
                    && code.contains(QLatin1String(gate.exceptions[i].marker))) {
                    used[i] = true;
                    excepted = true;
                }
            }
            if (!excepted)
                around << QStringLiteral("%1:%2: %3").arg(relative).arg(number).arg(line.trimmed());
        }
    }
    for (size_t i = 0; i < gate.exceptions.size(); ++i) {
        if (!used[i]) {
            around << QStringLiteral("%1: the exception \"%2\" (%3) matches nothing any more")
                          .arg(QLatin1String(gate.exceptions[i].file), QLatin1String(gate.exceptions[i].marker),
                               QLatin1String(gate.exceptions[i].reason));
        }
    }
    QVERIFY2(around.isEmpty(), qPrintable(QStringLiteral("\n") + around.join(QLatin1Char('\n'))));
}

void TestGates::eachRuleSeesAWayAround_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("line");
    QTest::newRow("a project file opened by hand") << "files opened for reading around the gate of outside files"
                                                   << "    if (!file.open(QIODevice::ReadOnly))";
    QTest::newRow("a catalogue read with the system's call") << "files opened by the system's calls around the gate of outside files"
                                                             << "    std::ifstream in(path.toStdString());";
    QTest::newRow("a document parsed whole") << "XML parsed around the reader of outside XML"
                                             << "    document.setContent(bytes);";
    QTest::newRow("a reply read whole") << "reply bodies read around the gate of replies" << "    const QByteArray body = reply->readAll();";
    QTest::newRow("a page written past the gate") << "output files written around the output gate"
                                                  << "    writeFileWhole(pageFile, page.toUtf8());";
    QTest::newRow("a tile copied past the gate") << "output files written around the output gate"
                                                 << "    QFile::copy(source, target);";
    QTest::newRow("a folder registered past the window") << "folders and packages registered with the preview server around its window"
                                                         << "    server->setPrefix(prefix, folder);";
    QTest::newRow("a base folder offered from elsewhere")
        << "folders and packages offered to the preview server's window outside the main window"
        << "    dialog->addBasePath(folder);";
}

// The scan is only as good as its patterns: each must see the plain way around its gate.
void TestGates::eachRuleSeesAWayAround()
{
    QFETCH(QString, rule);
    QFETCH(QString, line);
    const auto found = std::find_if(gateRules().cbegin(), gateRules().cend(),
                                    [&](const GateRule &gate) { return rule == QLatin1String(gate.name); });
    QVERIFY2(found != gateRules().cend(), qPrintable(rule));
    QVERIFY(QRegularExpression(QString::fromLatin1(found->pattern)).match(line).hasMatch());
}

TURNSCOPE_TEST(TestGates);
#include "tst_gates.moc"
