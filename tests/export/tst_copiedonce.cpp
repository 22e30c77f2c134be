// A file many elements of a project or its skin name is copied into the output once for
// each place it goes to, and counted once against what the export may write: a thousand
// hotspots showing one picture write one picture. Found: 40 hotspots naming one 8 MiB
// picture failed the export, the budget charged for 40 copies of a file the output held
// once. And nothing a user keeps apart (a name beginning with a dot below the project's
// folder) is copied out, whatever element names it, with a refusal that says so.
#include "exporttesthelpers.h"

#include "common/boundary/bcoutputbudget.h"
#include "export/bcobjectexport.h"
#include "skin/skin.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementvideo.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using ExportTest::firstOutput;
using ExportTest::writeText;

// Half a mebibyte: a thousand copies pass any budget a project of a few photos has.
QByteArray sharedBytes()
{
    QByteArray bytes(512 * 1024, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + i / 251) & 0xff);
    return bytes;
}

// What the elements past those naming the file name instead: nothing to copy.
const QString elsewhere = QStringLiteral("https://example.com/elsewhere.jpg");

// A skin of count elements of the kind, the first naming of them naming file.
QString writeSkin(const QString &path, const QString &kind, const QString &file, int count, int naming)
{
    const SkinSPtr skin = makeSkin();
    for (int i = 0; i < count; ++i) {
        const QString named = i < naming ? file : elsewhere;
        if (kind == QLatin1String("skin pdf")) {
            auto pdf = makeSkinElement<SkinElementPdf>(skin);
            pdf->setId(QStringLiteral("pdf%1").arg(i));
            pdf->setPdfFile(i < naming ? file : QString());
            skin->rootElement->appendNewChild(pdf);
        } else if (kind == QLatin1String("included text")) {
            auto text = makeSkinElement<SkinElementText>(skin);
            text->setId(QStringLiteral("text%1").arg(i));
            text->text = QStringLiteral("<!-- @%1 -->").arg(named);
            skin->rootElement->appendNewChild(text);
        } else {
            auto video = makeSkinElement<SkinElementVideo>(skin);
            video->setId(QStringLiteral("video%1").arg(i));
            video->videoType = 0;
            if (kind == QLatin1String("skin poster")) {
                video->fileOrUrl = QStringLiteral("https://example.com/clip.mp4");
                video->posterFile = i < naming ? file : QString();
            } else {
                video->fileOrUrl = named;
            }
            skin->rootElement->appendNewChild(video);
        }
    }
    return skin->save(path) == 0 ? path : QString();
}

// What a hotspot of the kind stores to name file.
QString hotspotXml(const QString &kind, const QString &file, int index)
{
    const QString head = QStringLiteral("<hotspot><id>h%1</id><type>point</type>").arg(index);
    if (kind == QLatin1String("hotspot image") || kind == QLatin1String("translated media"))
        return head + QStringLiteral("<linktype>image</linktype><url>%1</url></hotspot>").arg(file);
    if (kind == QLatin1String("hotspot video"))
        return head + QStringLiteral("<linktype>video</linktype><linksubtype>videofile</linksubtype><url>%1</url></hotspot>").arg(file);
    if (kind == QLatin1String("hotspot pdf"))
        return head + QStringLiteral("<linktype>pdf</linktype><url>%1</url></hotspot>").arg(file);
    return head + QStringLiteral("<customimage>%1</customimage></hotspot>").arg(file);
}

const QStringList &fileKinds()
{
    static const QStringList kinds{"hotspot image", "hotspot video", "hotspot pdf", "hotspot custom image", "skin video",
                                   "skin poster",   "skin pdf",      "asset",       "translated media"};
    return kinds;
}

// A project in folder of count elements of the kind, the first naming of them naming file
// (relative to the folder); for translated media, hotspots name "files/shown.jpg", which
// the German catalogue translates into file.
BcObjectProjectSPtr projectNaming(const QString &folder, const QString &kind, const QString &file, int count, int naming)
{
    ExportTest::ProjectSetup setup;
    setup.columns = 2;
    setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled>");
    if (kind.startsWith(QLatin1String("skin")) || kind == QLatin1String("included text")) {
        const QString skin = writeSkin(folder + QStringLiteral("/skin.bcsk"), kind, file, count, naming);
        setup.outputXml += QStringLiteral("<skinfile>%1</skinfile>").arg(skin);
    } else if (kind == QLatin1String("asset")) {
        for (int i = 0; i < naming; ++i)
            setup.outputXml += QStringLiteral("<assets>%1</assets>").arg(file);
    } else {
        const QString named = kind == QLatin1String("translated media") ? QStringLiteral("files/shown.jpg") : file;
        setup.objectXml = QStringLiteral("<hotspots>");
        for (int i = 0; i < count; ++i)
            setup.objectXml += hotspotXml(kind, i < naming ? named : elsewhere, i);
        setup.objectXml += QStringLiteral("</hotspots>");
        if (kind == QLatin1String("translated media")) {
            writeText(folder + QStringLiteral("/files/shown.jpg"), "shown");
            writeText(folder + QStringLiteral("/translations/project.pot"),
                      "msgid \"\"\nmsgstr \"\"\n\nmsgid \"files/shown.jpg\"\nmsgstr \"\"\n");
            writeText(folder + QStringLiteral("/translations/de.po"),
                      "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\nmsgid \"files/shown.jpg\"\nmsgstr \"" + file.toUtf8() + "\"\n");
        }
    }
    return ExportTest::makeProject(folder, setup);
}

// The files of a folder and the members of the packages in it, by their bytes.
QList<QByteArray> contents(const QString &folder)
{
    QList<QByteArray> found;
    for (const QString &file : ExportTest::filesBelow(folder)) {
        const QString path = folder + QLatin1Char('/') + file;
        if (!file.endsWith(QLatin1String(".bcpkg"))) {
            found << ExportTest::fileBytes(path);
            continue;
        }
        QuaZip zip(path);
        if (!zip.open(QuaZip::mdUnzip))
            continue;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFile member(&zip);
            if (member.open(QIODevice::ReadOnly))
                found << member.readAll();
        }
    }
    return found;
}

} // namespace

class TestCopiedOnce : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_templates;

private slots:
    void initTestCase()
    {
        ExportTest::prepareApplication();
        ExportTest::installTemplates(m_templates.path());
        initSkinEnumerationTables();
    }
    void aFileManyNameIsCopiedOnce_data();
    void aFileManyNameIsCopiedOnce();
    void nothingKeptApartLeavesTheProject_data();
    void nothingKeptApartLeavesTheProject();
    void everyElementNamingARefusedFileIsTold_data();
    void everyElementNamingARefusedFileIsTold();
};

void TestCopiedOnce::aFileManyNameIsCopiedOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("package");
    for (const QString &kind : fileKinds()) {
        for (const int count : {1, 2, 1000}) {
            for (const bool package : {false, true})
                QTest::addRow("%s, %d, %s", qPrintable(kind), count, package ? "package" : "folder") << kind << count << package;
        }
    }
}

// The export of count elements all naming the file against that of count elements only
// the first of which names it: one copy, and no more charged for it.
void TestCopiedOnce::aFileManyNameIsCopiedOnce()
{
    QFETCH(QString, kind);
    QFETCH(int, count);
    QFETCH(bool, package);
    const QByteArray bytes = sharedBytes();
    const QString file = kind == QLatin1String("hotspot video") || kind == QLatin1String("skin video") ? QStringLiteral("files/clip.mp4")
                         : kind.endsWith(QLatin1String("pdf"))                                          ? QStringLiteral("files/doc.pdf")
                                                                                                        : QStringLiteral("files/picture.jpg");
    qint64 charged[2] = {0, 0};
    for (const int naming : {1, count}) {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        const QString folder = tmp.filePath(QStringLiteral("project"));
        writeText(folder + QLatin1Char('/') + file, bytes);
        const BcObjectProjectSPtr project = projectNaming(folder, kind, file, count, naming);
        BcObjectExport exporter(project, firstOutput(project));
        if (package)
            exporter.packageFileName = folder + QStringLiteral("/output/movie.bcpkg");
        const int result = exporter.exportOutput(firstOutput(project), BcProgressSPtr());
        QVERIFY2(result == BcExport::Done, qPrintable(exporter.errors().join(QLatin1Char('\n'))));
        // One copy in the folder, and in the package one member more that holds it.
        QCOMPARE(contents(folder + QStringLiteral("/output")).count(bytes), package ? 2 : 1);
        QVERIFY(!exporter.outputBudget().exceeded());
        charged[naming == count ? 1 : 0] = exporter.outputBudget().bytesWritten();
        if (count == 1)
            break;
    }
    if (count > 1)
        QVERIFY2(charged[1] - charged[0] < bytes.size(), qPrintable(QStringLiteral("%1 against %2").arg(charged[1]).arg(charged[0])));
}

void TestCopiedOnce::nothingKeptApartLeavesTheProject_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("inHome");
    const QList<std::pair<const char *, const char *>> names{
        {".env", ".env"}, {".git/config", ".git"}, {"sub/.env", ".env"}, {"files/link.txt", ".env"}};
    for (const QString &kind : fileKinds() + QStringList{"template file", "included text"}) {
        for (const auto &[file, part] : names) {
            for (const bool home : {true, false})
                QTest::addRow("%s, %s, %s", qPrintable(kind), file, home ? "in the home folder" : "elsewhere")
                    << kind << QString::fromLatin1(file) << QString::fromLatin1(part) << home;
        }
    }
}

// Whatever names it, and wherever the project lies, a file with a part below the project's
// folder that begins with a dot (or a link leading to one) is refused with that reason, and
// nothing of it reaches the output.
void TestCopiedOnce::nothingKeptApartLeavesTheProject()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);
    QFETCH(QString, part);
    QFETCH(bool, inHome);
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    const QByteArray home = qgetenv("HOME");
    const auto restore = qScopeGuard([&home] { qputenv("HOME", home); });
    qputenv("HOME", QFile::encodeName(tmp.filePath(QStringLiteral("home"))));
    const QString folder = tmp.filePath(inHome ? QStringLiteral("home/work/project") : QStringLiteral("work/project"));
    const QByteArray secret = "TOKEN=not-for-the-output\n";
    for (const char *hidden : {".env", ".git/config", "sub/.env"})
        writeText(folder + QLatin1Char('/') + QLatin1String(hidden), secret);
    QDir().mkpath(folder + QStringLiteral("/files"));
    QVERIFY(QFile::link(QStringLiteral("../.env"), folder + QStringLiteral("/files/link.txt")));
    BcObjectProjectSPtr project;
    if (kind == QLatin1String("template file")) {
        writeText(folder + QStringLiteral("/page.bct"),
                  "<?bcs\ndocument.addfile(\"" + file.toUtf8() + "\", \"copy.txt\");\n?>\n<html><body>object</body></html>\n");
        ExportTest::ProjectSetup setup;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><html><enabled>1</enabled>"
                                         "<filename>output/index.html</filename><template>$d/page.bct</template></html>");
        project = ExportTest::makeProject(folder, setup);
    } else {
        project = projectNaming(folder, kind, file, 2, 2);
    }
    BcObjectExport exporter(project, firstOutput(project));
    QVERIFY(exporter.exportOutput(firstOutput(project), BcProgressSPtr()) != BcExport::Done);
    const QString errors = exporter.errors().join(QLatin1Char('\n'));
    QVERIFY2(errors.contains(QStringLiteral("'%1' begins with a dot").arg(part)), qPrintable(errors));
    QVERIFY2(!errors.contains(QLatin1String("lies outside")), qPrintable(errors));
    for (const QByteArray &bytes : contents(folder + QStringLiteral("/output")))
        QVERIFY(!bytes.contains(secret.trimmed()));
}

void TestCopiedOnce::everyElementNamingARefusedFileIsTold_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("outside");
    for (const QString &kind : fileKinds()) {
        if (!kind.startsWith(QLatin1String("hotspot")) && !kind.startsWith(QLatin1String("skin")))
            continue;
        for (const bool outside : {false, true})
            QTest::addRow("%s, %s", qPrintable(kind), outside ? "outside the project" : "kept apart") << kind << outside;
    }
}

// A file judged once for the many elements naming it still refuses each of them, as it
// refuses one: the errors list it once for every element.
void TestCopiedOnce::everyElementNamingARefusedFileIsTold()
{
    QFETCH(QString, kind);
    QFETCH(bool, outside);
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    const QString file = outside ? tmp.filePath(QStringLiteral("elsewhere/picture.jpg")) : QStringLiteral("files/.env");
    if (outside)
        writeText(file, "TOKEN=not-for-the-output\n");
    const QString reason = outside ? QStringLiteral("lies outside") : QStringLiteral("'.env' begins with a dot");
    int told[2] = {0, 0};
    for (const int naming : {1, 3}) {
        QTemporaryDir run;
        const QString copy = run.filePath(QStringLiteral("project"));
        QVERIFY(QDir().mkpath(copy));
        if (!outside)
            writeText(copy + QLatin1Char('/') + file, "TOKEN=not-for-the-output\n");
        const BcObjectProjectSPtr project = projectNaming(copy, kind, file, 3, naming);
        BcObjectExport exporter(project, firstOutput(project));
        QVERIFY(exporter.exportOutput(firstOutput(project), BcProgressSPtr()) != BcExport::Done);
        for (const QString &error : exporter.errors())
            told[naming == 1 ? 0 : 1] += error.contains(reason) ? 1 : 0;
    }
    QVERIFY(told[0] > 0);
    QCOMPARE(told[1], 3 * told[0]);
}

TURNSCOPE_TEST(TestCopiedOnce);
#include "tst_copiedonce.moc"
