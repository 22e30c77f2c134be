// Copying files into an output: the rules that skip needless copies, the failures that
// are reported, translated media and the folder utilities.
#include "exporttesthelpers.h"
#include "config/tscconfigobject.h"
#include "export/bchtmlobject.h"
#include "skin/skin.h"
#include "skin/skinelementvideo.h"
#include "testsupport/testsupport.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using ExportTest::writeText;

QByteArray readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct Writer
{
    explicit Writer(const QString &folder)
    {
        ExportTest::ProjectSetup setup;
        project = ExportTest::makeProject(folder, setup);
        output = qobject_cast<TscConfigObjectOutputHtmlCss *>(project->configuration()->output->outputs.value(0));
        writer = std::make_unique<BcHtmlObject>(project, output, nullptr);
    }
    BcObjectProjectSPtr project;
    TscConfigObjectOutputHtmlCss *output = nullptr;
    std::unique_ptr<BcHtmlObject> writer;
};

} // namespace

class TstOutputFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ExportTest::prepareApplication(); }

    void copyRules_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("sourceAge");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("targetAge");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("recorded");
        QTest::addColumn<bool>("kept");
        QTest::newRow("a new file is copied") << QByteArray("abc") << 100 << QByteArray() << 0 << QByteArray("abc") << 1 << false;
        QTest::newRow("an equal target not older stays") << QByteArray("abc") << 100 << QByteArray("abc") << 50 << QByteArray("abc") << 1 << true;
        QTest::newRow("an equal-size target not older with other content is replaced")
            << QByteArray("abc") << 100 << QByteArray("xyz") << 50 << QByteArray("abc") << 1 << false;
        QTest::newRow("a source swapped keeping size and time is copied again")
            << QByteArray("abc") << 50 << QByteArray("xyz") << 50 << QByteArray("abc") << 1 << false;
        QTest::newRow("an equal-size target that is older is replaced") << QByteArray("abc") << 50 << QByteArray("xyz") << 100 << QByteArray("abc") << 1 << false;
        QTest::newRow("a target of another size is replaced") << QByteArray("abcd") << 100 << QByteArray("xyz") << 50 << QByteArray("abcd") << 1 << false;
        QTest::newRow("an empty source copies as an empty file") << QByteArray("") << 100 << QByteArray() << 0 << QByteArray("") << 1 << false;
    }

    void copyRules()
    {
        QFETCH(QByteArray, source);
        QFETCH(int, sourceAge);
        QFETCH(QByteArray, target);
        QFETCH(int, targetAge);
        QFETCH(QByteArray, expected);
        QFETCH(int, recorded);
        QFETCH(bool, kept);
        QTemporaryDir tmp;
        Writer w(tmp.path());
        const QDateTime now = QDateTime::currentDateTime();
        writeText(tmp.path() + QStringLiteral("/src/file.txt"), source, now.addSecs(-sourceAge));
        if (!target.isNull())
            writeText(tmp.path() + QStringLiteral("/output/assets/file.txt"), target, now.addSecs(-targetAge));
        const QString written = w.writer->copyFile(tmp.path() + QStringLiteral("/src/file.txt"), QStringLiteral("assets/file.txt"), true);
        QCOMPARE(written, tmp.path() + QStringLiteral("/output/assets/file.txt"));
        QCOMPARE(readText(written), expected);
        // A kept target is not even rewritten.
        QCOMPARE(QFileInfo(written).lastModified().secsTo(now) >= targetAge - 1 && !target.isNull(), kept);
        QCOMPARE(w.writer->writtenFiles.count(), recorded);
        QVERIFY(w.writer->errors.isEmpty());
    }

    // However many elements name one file, an export reads it and its earlier copy once;
    // a source swapped between two references, keeping its size and time, is copied again.
    void manyReferencesReadAFileOnce()
    {
        QTemporaryDir tmp;
        Writer w(tmp.path());
        const QString source = tmp.path() + QStringLiteral("/src/clip.mp4");
        const QString copy = tmp.path() + QStringLiteral("/output/media/clip.mp4");
        const QDateTime sourceTime = QDateTime::currentDateTime().addSecs(-100);
        writeText(source, "clip", sourceTime);
        writeText(copy, "clip", sourceTime.addSecs(50));
        // Files written a moment ago are read at each reference until their last change
        // lies safely back.
        QElapsedTimer waited;
        waited.start();
        int read = -1;
        while (read != w.writer->fileHashes.filesRead() && waited.elapsed() < 30000) {
            read = w.writer->fileHashes.filesRead();
            QTest::qWait(20);
            w.writer->copyFile(source, QStringLiteral("media/clip.mp4"), true);
        }
        read = w.writer->fileHashes.filesRead();
        // The source and its copy, each read at least once through the export's hashes.
        QVERIFY(read >= 2);
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(w.writer->copyFile(source, QStringLiteral("media/clip.mp4"), true), copy);
        QCOMPARE(w.writer->fileHashes.filesRead(), read);
        QCOMPARE(readText(copy), QByteArray("clip"));

        QVERIFY(w.writer->errors.isEmpty());

        // The next export tells a source of the same size and time apart by its content.
        writeText(source, "film", sourceTime);
        BcHtmlObject next(w.project, w.output, nullptr);
        next.copyFile(source, QStringLiteral("media/clip.mp4"), true);
        QCOMPARE(readText(copy), QByteArray("film"));
        QVERIFY(next.errors.isEmpty());
    }

    void copyFailuresAndRefusals()
    {
        QTemporaryDir tmp;
        Writer w(tmp.path());
        writeText(tmp.path() + QStringLiteral("/src/a.txt"), "a");

        // An address is never copied.
        QCOMPARE(w.writer->copyFile(QStringLiteral("https://example.com/a.txt"), QStringLiteral("a.txt"), true),
                 QStringLiteral("https://example.com/a.txt"));
        // A missing source is an error and nothing is recorded.
        w.writer->copyFile(tmp.path() + QStringLiteral("/src/none.txt"), QStringLiteral("none.txt"), true);
        QCOMPARE(w.writer->errors.size(), 1);
        // A target that cannot be written (a folder stands in its place) is an error, not a written file.
        QDir().mkpath(tmp.path() + QStringLiteral("/output/blocked.txt"));
        w.writer->copyFile(tmp.path() + QStringLiteral("/src/a.txt"), QStringLiteral("blocked.txt"), true);
        QCOMPARE(w.writer->errors.size(), 2);
        // Targets outside the output are refused.
        QVERIFY(w.writer->copyFile(tmp.path() + QStringLiteral("/src/a.txt"), QStringLiteral("../escaped.txt"), true).isEmpty());
        QVERIFY(w.writer->copyFile(tmp.path() + QStringLiteral("/src/a.txt"), tmp.path() + QStringLiteral("/abs.txt"), true).isEmpty());
        QCOMPARE(w.writer->errors.size(), 4);
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/escaped.txt")));
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/abs.txt")));
        QCOMPARE(w.writer->writtenFiles.count(), 0);

        // A file copied onto itself is left alone; letter case makes another file here.
        writeText(tmp.path() + QStringLiteral("/output/self.txt"), "self");
        w.writer->copyFile(tmp.path() + QStringLiteral("/output/self.txt"), QStringLiteral("self.txt"), true);
        QCOMPARE(readText(tmp.path() + QStringLiteral("/output/self.txt")), QByteArray("self"));
        w.writer->copyFile(tmp.path() + QStringLiteral("/output/self.txt"), QStringLiteral("SELF.txt"), true);
        QCOMPARE(readText(tmp.path() + QStringLiteral("/output/SELF.txt")), QByteArray("self"));
        QCOMPARE(w.writer->errors.size(), 4);
    }

    void folderCopyRecordsEachFileTwice()
    {
        QTemporaryDir tmp;
        Writer w(tmp.path());
        writeText(tmp.path() + QStringLiteral("/docs/a.txt"), "a");
        writeText(tmp.path() + QStringLiteral("/docs/sub/b.txt"), "b");
        QVERIFY(w.writer->copyFolder(tmp.path() + QStringLiteral("/docs"), QStringLiteral("assets/docs"), true));
        QCOMPARE(w.writer->writtenFiles.count(), 4);
        QCOMPARE(readText(tmp.path() + QStringLiteral("/output/assets/docs/sub/b.txt")), QByteArray("b"));
        QVERIFY(!w.writer->copyFolder(tmp.path() + QStringLiteral("/nothing"), QStringLiteral("assets/x"), true));
    }

    void translatedMediaStayInsideTheProject()
    {
        QTemporaryDir tmp;
        QTemporaryDir elsewhere;
        Writer w(tmp.path());
        writeText(tmp.path() + QStringLiteral("/media/movie.mp4"), "en");
        writeText(tmp.path() + QStringLiteral("/media/movie_de.mp4"), "de");
        writeText(elsewhere.path() + QStringLiteral("/private.txt"), "private");
        BcTranslationsProcessor &translations = *w.writer->translations;
        translations.projectMsgids = {QStringLiteral("media/movie.mp4")};
        translations.projectTranslations[QStringLiteral("de")].insert(QStringLiteral("media/movie.mp4"), QStringLiteral("media/movie_de.mp4"));
        translations.projectTranslations[QStringLiteral("fr")].insert(QStringLiteral("media/movie.mp4"),
                                                                      elsewhere.path() + QStringLiteral("/private.txt"));
        w.writer->copyTranslatedFiles(QStringLiteral("media/movie.mp4"), QStringLiteral("media/movie.mp4"), QStringLiteral("media/"));
        QVERIFY2(w.writer->errors.size() == 1, qPrintable(w.writer->errors.join('\n')));
        QCOMPARE(readText(tmp.path() + QStringLiteral("/output/media/movie_de.mp4")), QByteArray("de"));
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/output/media/private.txt")));
        QCOMPARE(w.writer->errors.size(), 1);
        QCOMPARE(translations.projectTranslations.value(QStringLiteral("de")).value(QStringLiteral("media/movie.mp4")),
                 QStringLiteral("media/movie_de.mp4"));
    }

    void translatedMediaOfOneNameKeepTheirOwnFiles()
    {
        QTemporaryDir tmp;
        Writer w(tmp.path());
        writeText(tmp.path() + QStringLiteral("/media/movie.mp4"), "en");
        writeText(tmp.path() + QStringLiteral("/de/movie.mp4"), "de");
        writeText(tmp.path() + QStringLiteral("/fr/movie.mp4"), "fr");
        BcTranslationsProcessor &translations = *w.writer->translations;
        translations.projectMsgids = {QStringLiteral("media/movie.mp4")};
        translations.projectTranslations[QStringLiteral("de")].insert(QStringLiteral("media/movie.mp4"), QStringLiteral("de/movie.mp4"));
        translations.projectTranslations[QStringLiteral("fr")].insert(QStringLiteral("media/movie.mp4"), QStringLiteral("fr/movie.mp4"));
        w.writer->copyFile(tmp.path() + QStringLiteral("/media/movie.mp4"), QStringLiteral("media/movie.mp4"), true);
        w.writer->copyTranslatedFiles(QStringLiteral("media/movie.mp4"), QStringLiteral("media/movie.mp4"), QStringLiteral("media/"));
        QVERIFY2(w.writer->errors.isEmpty(), qPrintable(w.writer->errors.join('\n')));
        // The original and every language stay apart, each under the name the tables give.
        QCOMPARE(readText(tmp.path() + QStringLiteral("/output/media/movie.mp4")), QByteArray("en"));
        for (const QString &language : {QStringLiteral("de"), QStringLiteral("fr")}) {
            const QString name = translations.projectTranslations.value(language).value(QStringLiteral("media/movie.mp4"));
            QVERIFY2(name != QLatin1String("media/movie.mp4"), qPrintable(language));
            QCOMPARE(readText(tmp.path() + QStringLiteral("/output/") + name), language.toLatin1());
        }
    }

    void skinMediaGetUniqueNames()
    {
        QTemporaryDir tmp;
        Writer w(tmp.path());
        writeText(tmp.path() + QStringLiteral("/a/clip.mp4"), "first");
        writeText(tmp.path() + QStringLiteral("/b/clip.mp4"), "second");
        const SkinSPtr skin = makeSkin(w.project);
        for (const QString &file : {QStringLiteral("a/clip.mp4"), QStringLiteral("b/clip.mp4")}) {
            auto video = makeSkinElement<SkinElementVideo>(skin);
            video->fileOrUrl = file;
            QVERIFY(video->setParent(skin->rootElement));
        }
        auto web = makeSkinElement<SkinElementVideo>(skin);
        web->videoType = 2;
        web->fileOrUrl = QStringLiteral("a/clip.mp4");
        QVERIFY(web->setParent(skin->rootElement));
        w.writer->copySkinMedia(skin, QString());
        QCOMPARE(readText(tmp.path() + QStringLiteral("/output/media/clip.mp4")), QByteArray("first"));
        QCOMPARE(readText(tmp.path() + QStringLiteral("/output/media/clip_1.mp4")), QByteArray("second"));
        QCOMPARE(w.writer->writtenFiles.count(), 2);
    }

    void skinMediaStayInsideTheSkinAndProject()
    {
        QTemporaryDir tmp;
        QTemporaryDir skinFolder;
        QTemporaryDir elsewhere;
        Writer w(tmp.path());
        writeText(tmp.path() + QStringLiteral("/media/own.mp4"), "project");
        writeText(skinFolder.path() + QStringLiteral("/intro.mp4"), "skin");
        writeText(elsewhere.path() + QStringLiteral("/private.mp4"), "private");
        const SkinSPtr skin = makeSkin(w.project);
        skin->fileName = skinFolder.path() + QStringLiteral("/player.bcsk");
        for (const QString &file : {QStringLiteral("media/own.mp4"), skinFolder.path() + QStringLiteral("/intro.mp4"),
                                    elsewhere.path() + QStringLiteral("/private.mp4"),
                                    QStringLiteral("../") + QDir(tmp.path()).relativeFilePath(elsewhere.path()) + QStringLiteral("/private.mp4")}) {
            auto video = makeSkinElement<SkinElementVideo>(skin);
            video->fileOrUrl = file;
            QVERIFY(video->setParent(skin->rootElement));
        }
        w.writer->copySkinMedia(skin, QString());
        QCOMPARE(readText(tmp.path() + QStringLiteral("/output/media/own.mp4")), QByteArray("project"));
        QCOMPARE(readText(tmp.path() + QStringLiteral("/output/media/intro.mp4")), QByteArray("skin"));
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/output/media/private.mp4")));
        QCOMPARE(w.writer->errors.size(), 2);
        QVERIFY(w.writer->errors.first().contains(QLatin1String("lies outside the skin and project folders")));
    }

    void folderCopiesNeverFollowFolderLinks_data()
    {
        QTest::addColumn<bool>("assetCopy");
        QTest::newRow("the tree copy into the user's folders") << false;
        QTest::newRow("an assets folder copied into the output") << true;
    }

    void folderCopiesNeverFollowFolderLinks()
    {
        QFETCH(bool, assetCopy);
        QTemporaryDir tmp;
        Writer w(tmp.path());
        const QString from = tmp.path() + QStringLiteral("/from");
        writeText(from + QStringLiteral("/a.txt"), "a");
        writeText(from + QStringLiteral("/sub/b.txt"), "b");
        writeText(tmp.path() + QStringLiteral("/linked.txt"), "linked file");
        // Two links back to the folder itself would make the copy endless.
        QVERIFY(QFile::link(from, from + QStringLiteral("/loop")));
        QVERIFY(QFile::link(from, from + QStringLiteral("/sub/loop")));
        QVERIFY(QFile::link(tmp.path() + QStringLiteral("/linked.txt"), from + QStringLiteral("/linked.txt")));
        QString to = tmp.path() + QStringLiteral("/to");
        if (assetCopy) {
            QVERIFY(w.writer->copyFolder(from, QStringLiteral("assets/from"), true));
            to = tmp.path() + QStringLiteral("/output/assets/from");
        } else {
            copyDirectoryTree(QDir(from), QDir(to));
        }
        QStringList copied;
        QDirIterator it(to, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            copied << QDir(to).relativeFilePath(it.next());
        copied.sort();
        // Linked files are copied as files; linked folders are left out.
        QCOMPARE(copied, (QStringList{"a.txt", "linked.txt", "sub", "sub/b.txt"}));
    }

    void directoryTreeCopy()
    {
        QTemporaryDir tmp;
        const QDateTime now = QDateTime::currentDateTime();
        writeText(tmp.path() + QStringLiteral("/from/same.txt"), "abc", now.addSecs(-100));
        writeText(tmp.path() + QStringLiteral("/from/sized.txt"), "abcd", now.addSecs(-100));
        writeText(tmp.path() + QStringLiteral("/from/sub/new.txt"), "n");
        writeText(tmp.path() + QStringLiteral("/to/same.txt"), "xyz", now.addSecs(-50));
        writeText(tmp.path() + QStringLiteral("/to/sized.txt"), "xyz", now.addSecs(-50));
        writeText(tmp.path() + QStringLiteral("/to/qt_temp.123"), "junk");
        QFile::setPermissions(tmp.path() + QStringLiteral("/to/sized.txt"), QFile::ReadOwner);
        copyDirectoryTree(QDir(tmp.path() + QStringLiteral("/from")), QDir(tmp.path() + QStringLiteral("/to")));
        QCOMPARE(readText(tmp.path() + QStringLiteral("/to/same.txt")), QByteArray("xyz"));
        QCOMPARE(readText(tmp.path() + QStringLiteral("/to/sized.txt")), QByteArray("abcd"));
        QCOMPARE(readText(tmp.path() + QStringLiteral("/to/sub/new.txt")), QByteArray("n"));
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/to/qt_temp.123")));

        // Installing copies into an empty folder even without force, never into a filled one.
        QDir().mkpath(tmp.path() + QStringLiteral("/empty"));
        installDirectoryTree(QDir(tmp.path() + QStringLiteral("/from")), QDir(tmp.path() + QStringLiteral("/empty")), false);
        QVERIFY(QFileInfo::exists(tmp.path() + QStringLiteral("/empty/same.txt")));
        writeText(tmp.path() + QStringLiteral("/filled/one.txt"), "1");
        installDirectoryTree(QDir(tmp.path() + QStringLiteral("/from")), QDir(tmp.path() + QStringLiteral("/filled")), false);
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/filled/same.txt")));
    }
};

TURNSCOPE_TEST(TstOutputFiles);
#include "tst_outputfiles.moc"
