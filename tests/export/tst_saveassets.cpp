// Saving a project with all its files into a folder of its own.
#include "exporttesthelpers.h"
#include "export/bcsaveassets.h"
#include "export/translations/bctranslationsprocessor.h"
#include "project/projecttesthelpers.h"
#include "project/bcobjectelementpointhotspot.h"

#include <QDirIterator>
#include <QtTest>

namespace {

// Makes the parent folders and replaces a file that is already there. QVERIFY returns from the
// function it stands in, so a failure is recorded against the running test, but the caller carries
// on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The marker text sets a file that is absent apart from one that is empty, which would otherwise
// both read as no bytes.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every entry below folder, relative, sorted; folders end in "/".
QStringList tree(const QString &folder)
{
    QStringList entries;
    // Links to folders are listed but not entered, as following them is not asked for. The System
    // filter adds entries such as broken links, so a stray one in the target shows up in the
    // comparison.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries << QDir(folder).relativeFilePath(path) + (it.fileInfo().isDir() ? QStringLiteral("/") : QString());
    }
    // Sorts by character code, and the expected lists must use the same order: a dot comes before
    // an underscore, so dark.bcsk stands before dark_1.bcsk, and digits come before letters.
    entries.sort();
    return entries;
}

// The file name places the project in the folder, and relative paths in it, such as images/a.jpg,
// are looked up from there.
BcObjectProjectSPtr sourceProject(const QString &folder)
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    project->setFileName(folder + QStringLiteral("/project.tscr"));
    return project;
}

// The copy the window saves: the source's text under the new file name.
BcObjectProjectSPtr copyOf(BcObjectProject &source, const QString &fileName)
{
    // A separate object, so that saving can rewrite its paths without touching the source. Until
    // then it holds the source's relative paths although its own file name lies in another folder.
    auto copy = std::make_shared<BcObjectProject>();
    copy->setDocumentText(source.documentText());
    copy->setFileName(fileName);
    return copy;
}

// Gives null for an index out of range or an element of another type. The callers use the result
// without a check, so the index must be that of a point hotspot.
BcObjectElementPointHotspotSPtr hotspotAt(const BcObjectProject &project, int index)
{
    return std::dynamic_pointer_cast<BcObjectElementPointHotspot>(project.elements.value(index));
}

// A gettext template: the entry with the empty msgid is the header, the others have media paths as
// texts to translate. This is how a project swaps a clip or an icon by language.
const QByteArray projectTemplate = "msgid \"\"\nmsgstr \"\"\n\"Language: \\n\"\n\n"
                                   "msgid \"clips/intro.mp4\"\nmsgstr \"\"\n\n"
                                   "msgid \"other/intro.mp4\"\nmsgstr \"\"\n\n"
                                   "msgid \"icons/pin.png\"\nmsgstr \"\"\n";
// The same entries for German. The translated paths intro_de.mp4 and pin_de.png are named nowhere
// else, so a save finds these files through the catalogue alone. The entry for other/intro.mp4 is
// left untranslated.
const QByteArray germanCatalogue = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\n"
                                   "msgid \"clips/intro.mp4\"\nmsgstr \"clips/intro_de.mp4\"\n\n"
                                   "msgid \"other/intro.mp4\"\nmsgstr \"\"\n\n"
                                   "msgid \"icons/pin.png\"\nmsgstr \"icons/pin_de.png\"\n";

} // namespace

// The tests lay out a source folder, make a source project and its copy, and run BcSaveAssets on
// the pair. They then check the files in the target, the paths rewritten in the copy, and what was
// reported through failedFiles or as a message.
class TestSaveAssets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ExportTest::prepareApplication(); }
    void savesASelfContainedFolder();
    void failedCopiesKeepTheirValues();
    void subfolderThatCannotBeMade();
    void earlierCopiesAreReplaced();
    void dotFoldersAreCopiedUnderTheirNames();
    void assetsAnExportRefusesAreNotSaved();
    void translationsFolderStaysInside_data();
    void translationsFolderStaysInside();
    void cataloguePathsRenamed_data();
    void cataloguePathsRenamed();
};

void TestSaveAssets::savesASelfContainedFolder()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + QStringLiteral("/src");
    const QString out = tmp.path() + QStringLiteral("/out");
    // Files of the same name from different folders meet in one target folder, so the second image
    // must come out as img_001_1.jpg, and the second clip likewise as intro_1.mp4.
    writeBytes(src + QStringLiteral("/images/img_001.jpg"), "first");
    writeBytes(src + QStringLiteral("/other/img_001.jpg"), "second");
    writeBytes(src + QStringLiteral("/clips/intro.mp4"), "intro");
    writeBytes(src + QStringLiteral("/clips/intro_de.mp4"), "intro de");
    writeBytes(src + QStringLiteral("/other/intro.mp4"), "other intro");
    writeBytes(src + QStringLiteral("/icons/pin.png"), "pin");
    writeBytes(src + QStringLiteral("/icons/pin_de.png"), "pin de");
    writeBytes(src + QStringLiteral("/translations/project.pot"), projectTemplate);
    writeBytes(src + QStringLiteral("/translations/de.po"), germanCatalogue);
    // Lies among the catalogues without being one, and must not turn up in the copied folder.
    writeBytes(src + QStringLiteral("/translations/notes.txt"), "not a catalogue");
    // Two skins share a file name, and each has a translations folder named after it. When the
    // second skin becomes dark_1.bcsk, its folder has to become dark_1_translations, or the skin
    // would lose its catalogues.
    writeBytes(src + QStringLiteral("/skins/dark.bcsk"), "skin one");
    writeBytes(src + QStringLiteral("/skins/dark_translations/de.po"), "msgid \"Play\"\nmsgstr \"Abspielen\"\n");
    writeBytes(src + QStringLiteral("/skins/dark_translations/skin.pot"), "msgid \"Play\"\nmsgstr \"\"\n");
    writeBytes(src + QStringLiteral("/skins2/dark.bcsk"), "skin two");
    writeBytes(src + QStringLiteral("/skins2/dark_translations/fr.po"), "msgid \"Play\"\nmsgstr \"Jouer\"\n");
    writeBytes(src + QStringLiteral("/docs/a.txt"), "a");
    writeBytes(src + QStringLiteral("/docs/sub/b.txt"), "b");
    // The link points back to a folder above it, so a copy that followed it would descend without
    // end. The expected tree has docs/sub without the loop entry.
    QVERIFY(QFile::link(src + QStringLiteral("/docs"), src + QStringLiteral("/docs/sub/loop")));
    writeBytes(src + QStringLiteral("/readme.txt"), "read me");
    // Both names are taken beforehand, even though the folders are empty, so the catalogues have
    // to go to translations_2.
    QVERIFY(QDir().mkpath(out + QStringLiteral("/translations")));
    QVERIFY(QDir().mkpath(out + QStringLiteral("/translations_1")));

    const BcObjectProjectSPtr source = sourceProject(src);
    // Three images, of which the third gets no file name. It must stay empty in the copy and not
    // count as a failure.
    source->setDimensions(3, 1, 1, 1);
    source->imageAt(0)->fileName = QStringLiteral("images/img_001.jpg");
    source->imageAt(1)->fileName = QStringLiteral("other/img_001.jpg");
    ProjectTest::addPointHotspot(*source, 4, 1, QStringLiteral("clips/intro.mp4"), QStringLiteral("icons/pin.png"));
    ProjectTest::addPointHotspot(*source, 4, 1, QStringLiteral("other/intro.mp4"));
    // A web address is no file to copy and must come through unchanged.
    ProjectTest::addPointHotspot(*source, 1, 0, QStringLiteral("https://example.com/"));
    // The missing.txt asset does not exist in the source. It keeps its value in the copy and is
    // not listed as a failed file.
    ProjectTest::addHtmlOutput(*source, QStringLiteral("$d/skins/dark.bcsk"), {"docs", "readme.txt", "missing.txt"});
    ProjectTest::addHtmlOutput(*source, QStringLiteral("$d/skins2/dark.bcsk"), {});
    // Names the skin and one asset of the first output again. Both are copied once, and the two
    // outputs point to the same copies instead of a numbered second one.
    ProjectTest::addHtmlOutput(*source, QStringLiteral("$d/skins/dark.bcsk"), {"readme.txt"});
    const BcObjectProjectSPtr copy = copyOf(*source, out + QStringLiteral("/new.tscr"));
    // Taken before the save, to show afterwards that rewriting paths in the copy left the source
    // project as it was.
    const QString sourceText = source->documentText();

    // Stands ahead of the save, so that messages raised during it are recorded.
    ProjectTest::RecordingSink sink;
    BcSaveAssets saver(source, copy);
    QVERIFY(saver.save(QDir(out)));
    QVERIFY(sink.messages.isEmpty());
    QCOMPARE(saver.failedFiles(), QStringList());
    QCOMPARE(source->documentText(), sourceText);

    // The complete content of the target, so an unwanted file fails the test as surely as a
    // missing one. The folders translations and translations_1 are still empty.
    QCOMPARE(tree(out), (QStringList{
                            "assets/",
                            "assets/docs/",
                            "assets/docs/a.txt",
                            "assets/docs/sub/",
                            "assets/docs/sub/b.txt",
                            "assets/readme.txt",
                            "dark.bcsk",
                            "dark_1.bcsk",
                            "dark_1_translations/",
                            "dark_1_translations/fr.po",
                            "dark_translations/",
                            "dark_translations/de.po",
                            "dark_translations/skin.pot",
                            "media/",
                            "media/intro.mp4",
                            "media/intro_1.mp4",
                            "media/intro_de.mp4",
                            "media/pin.png",
                            "media/pin_de.png",
                            "objectimages/",
                            "objectimages/img_001.jpg",
                            "objectimages/img_001_1.jpg",
                            "translations/",
                            "translations_1/",
                            "translations_2/",
                            "translations_2/de.po",
                            "translations_2/project.pot",
                        }));
    // The tree shows names alone. Reading the bytes proves which source went under which name: the
    // first one met keeps the plain name and the later one gets the number.
    QCOMPARE(readBytes(out + QStringLiteral("/objectimages/img_001.jpg")), QByteArray("first"));
    QCOMPARE(readBytes(out + QStringLiteral("/objectimages/img_001_1.jpg")), QByteArray("second"));
    QCOMPARE(readBytes(out + QStringLiteral("/media/intro_1.mp4")), QByteArray("other intro"));
    QCOMPARE(readBytes(out + QStringLiteral("/dark_1.bcsk")), QByteArray("skin two"));

    QCOMPARE(copy->imageAt(0)->fileName, QStringLiteral("objectimages/img_001.jpg"));
    QCOMPARE(copy->imageAt(1)->fileName, QStringLiteral("objectimages/img_001_1.jpg"));
    QCOMPARE(copy->imageAt(2)->fileName, QString());
    QCOMPARE(hotspotAt(*copy, 0)->url, QStringLiteral("media/intro.mp4"));
    QCOMPARE(hotspotAt(*copy, 0)->customImagePath, QStringLiteral("media/pin.png"));
    QCOMPARE(hotspotAt(*copy, 1)->url, QStringLiteral("media/intro_1.mp4"));
    QCOMPARE(hotspotAt(*copy, 2)->url, QStringLiteral("https://example.com/"));
    const QList<TscConfigObjectOutputHtmlCss *> outputs = copy->htmlOutputs();
    // The $d prefix of the skin path is kept and just the part behind it changes. Assets and the
    // translations path are written without a prefix.
    QCOMPARE(outputs.at(0)->skinFile(), QStringLiteral("$d/dark.bcsk"));
    QCOMPARE(outputs.at(1)->skinFile(), QStringLiteral("$d/dark_1.bcsk"));
    QCOMPARE(outputs.at(2)->skinFile(), QStringLiteral("$d/dark.bcsk"));
    QCOMPARE(outputs.at(0)->assets(), (QStringList{"assets/docs", "assets/readme.txt", "missing.txt"}));
    QCOMPARE(outputs.at(2)->assets(), QStringList{"assets/readme.txt"});
    QCOMPARE(copy->configuration()->projectsettings->translationsPath(), QStringLiteral("translations_2"));

    // The copied catalogues name the copied media; the custom image was not renamed.
    const QString german = QString::fromUtf8(readBytes(out + QStringLiteral("/translations_2/de.po")));
    // Both sides are renamed, the msgid to match the hotspot's new url and the msgstr to match the
    // copied translation. If one were left behind, the lookup by url or the file it leads to would
    // fail.
    QVERIFY(german.contains(QStringLiteral("msgid \"media/intro.mp4\"\nmsgstr \"media/intro_de.mp4\"")));
    QVERIFY(german.contains(QStringLiteral("msgid \"media/intro_1.mp4\"")));
    QVERIFY(german.contains(QStringLiteral("msgid \"icons/pin.png\"\nmsgstr \"icons/pin_de.png\"")));
    QVERIFY(!german.contains(QStringLiteral("clips/")));
    const QString pot = QString::fromUtf8(readBytes(out + QStringLiteral("/translations_2/project.pot")));
    QVERIFY(pot.contains(QStringLiteral("msgid \"media/intro.mp4\"")));
    // Skin catalogues hold texts and no media paths of the project, and arrive byte for byte.
    QCOMPARE(readBytes(out + QStringLiteral("/dark_translations/de.po")), QByteArray("msgid \"Play\"\nmsgstr \"Abspielen\"\n"));

    // Read back as an export would.
    BcTranslationsProcessor processor(copy);
    // The processor gets nothing but the copy, so it has to find translations_2 through the path
    // stored there. The renamed clip must then lead to its German version.
    processor.loadTranslations();
    QCOMPARE(processor.projectTranslations.value(QStringLiteral("de")).value(QStringLiteral("media/intro.mp4")),
             QStringLiteral("media/intro_de.mp4"));
    QVERIFY(processor.projectMsgids.contains(QStringLiteral("media/intro_1.mp4")));
}

// A file that could not be copied keeps its old path in the copy and is listed, while the rest of
// the save goes on.
void TestSaveAssets::failedCopiesKeepTheirValues()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + QStringLiteral("/src");
    const QString out = tmp.path() + QStringLiteral("/out");
    writeBytes(src + QStringLiteral("/skins/dark.bcsk"), "skin");
    writeBytes(src + QStringLiteral("/skins/dark_translations/de.po"), "msgid \"Play\"\nmsgstr \"Abspielen\"\n");
    writeBytes(src + QStringLiteral("/readme.txt"), "read me");
    writeBytes(src + QStringLiteral("/images/a.jpg"), "a");
    // Left by someone else: plain copies never overwrite them.
    writeBytes(out + QStringLiteral("/dark.bcsk"), "theirs");
    writeBytes(out + QStringLiteral("/assets/readme.txt"), "theirs");

    const BcObjectProjectSPtr source = sourceProject(src);
    source->setDimensions(2, 1, 1, 1);
    source->imageAt(0)->fileName = QStringLiteral("images/a.jpg");
    // The file is never made. Its path stays as it was in the copy, and it does not appear among
    // the failed files.
    source->imageAt(1)->fileName = QStringLiteral("images/gone.jpg");
    ProjectTest::addHtmlOutput(*source, QStringLiteral("$d/skins/dark.bcsk"), {"readme.txt"});
    const BcObjectProjectSPtr copy = copyOf(*source, out + QStringLiteral("/new.tscr"));

    ProjectTest::RecordingSink sink;
    BcSaveAssets saver(source, copy);
    // The save still counts as done: single files that fail are reported through failedFiles and
    // do not turn the result to false.
    QVERIFY(saver.save(QDir(out)));
    // Failures are listed by the absolute path of the source, the skin ahead of the asset.
    QCOMPARE(saver.failedFiles(), (QStringList{QFileInfo(src + QStringLiteral("/skins/dark.bcsk")).absoluteFilePath(),
                                               QFileInfo(src + QStringLiteral("/readme.txt")).absoluteFilePath()}));
    QCOMPARE(copy->htmlOutputs().at(0)->skinFile(), QStringLiteral("$d/skins/dark.bcsk"));
    QCOMPARE(copy->htmlOutputs().at(0)->assets(), QStringList{"readme.txt"});
    QCOMPARE(readBytes(out + QStringLiteral("/dark.bcsk")), QByteArray("theirs"));
    QCOMPARE(readBytes(out + QStringLiteral("/assets/readme.txt")), QByteArray("theirs"));
    // The skin's catalogues still come along; a missing image is no failed copy.
    QVERIFY(QFileInfo::exists(out + QStringLiteral("/dark_translations/de.po")));
    QCOMPARE(copy->imageAt(0)->fileName, QStringLiteral("objectimages/a.jpg"));
    QCOMPARE(copy->imageAt(1)->fileName, QStringLiteral("images/gone.jpg"));
}

void TestSaveAssets::subfolderThatCannotBeMade()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + QStringLiteral("/src");
    const QString out = tmp.path() + QStringLiteral("/out");
    // A plain file that bears the name of a needed subfolder, which makes creating that folder
    // fail.
    writeBytes(out + QStringLiteral("/media"), "a file in the way");
    const BcObjectProjectSPtr source = sourceProject(src);
    const BcObjectProjectSPtr copy = copyOf(*source, out + QStringLiteral("/new.tscr"));
    ProjectTest::RecordingSink sink;
    BcSaveAssets saver(source, copy);
    // Unlike a single file that fails, a subfolder that cannot be made ends the save with false
    // and a warning.
    QVERIFY(!saver.save(QDir(out)));
    QCOMPARE(sink.messages, QStringList{QStringLiteral("Warning: Error creating subfolders inside the target folder!")});
    // The folder already made is left in place, with nothing rolled back, and the assets folder is
    // not there.
    QVERIFY(QFileInfo(out + QStringLiteral("/objectimages")).isDir());
    QVERIFY(!QFileInfo::exists(out + QStringLiteral("/assets")));
}

// Images are handled differently from skins and assets: a file already in objectimages is
// overwritten, so saving into the same folder again refreshes it. The name stays a.jpg and does
// not become a_1.jpg, as no other image of this save has claimed it.
void TestSaveAssets::earlierCopiesAreReplaced()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + QStringLiteral("/src");
    const QString out = tmp.path() + QStringLiteral("/out");
    writeBytes(src + QStringLiteral("/a.jpg"), "new");
    writeBytes(out + QStringLiteral("/objectimages/a.jpg"), "old");
    const BcObjectProjectSPtr source = sourceProject(src);
    source->setDimensions(1, 1, 1, 1);
    source->imageAt(0)->fileName = QStringLiteral("a.jpg");
    const BcObjectProjectSPtr copy = copyOf(*source, out + QStringLiteral("/new.tscr"));
    ProjectTest::RecordingSink sink;
    BcSaveAssets saver(source, copy);
    QVERIFY(saver.save(QDir(out)));
    QCOMPARE(readBytes(out + QStringLiteral("/objectimages/a.jpg")), QByteArray("new"));
    QCOMPARE(copy->imageAt(0)->fileName, QStringLiteral("objectimages/a.jpg"));
}

void TestSaveAssets::dotFoldersAreCopiedUnderTheirNames()
{
    QTemporaryDir tmp;
    // The project lies one level down, so that the dot paths have named folders to resolve to: .
    // is sub and .. is src. The target is beside src and thus not inside either.
    const QString src = tmp.path() + QStringLiteral("/src/sub");
    const QString out = tmp.path() + QStringLiteral("/out");
    writeBytes(src + QStringLiteral("/inner.txt"), "inner");
    writeBytes(tmp.path() + QStringLiteral("/src/outer.txt"), "outer");
    QVERIFY(QDir().mkpath(out));
    const BcObjectProjectSPtr source = sourceProject(src);
    ProjectTest::addHtmlOutput(*source, QString(), {"..", "."});
    const BcObjectProjectSPtr copy = copyOf(*source, out + QStringLiteral("/new.tscr"));
    ProjectTest::RecordingSink sink;
    BcSaveAssets saver(source, copy);
    QVERIFY(saver.save(QDir(out)));
    // The copies take the names of the real folders. With the stored names, assets/.. would be the
    // target folder itself and assets/. the assets folder.
    QCOMPARE(copy->htmlOutputs().at(0)->assets(), (QStringList{"assets/src", "assets/sub"}));
    // The folder sub appears twice, once within the copy of src and once as the copy of its own
    // asset.
    QCOMPARE(tree(out), (QStringList{"assets/", "assets/src/", "assets/src/outer.txt", "assets/src/sub/",
                                     "assets/src/sub/inner.txt", "assets/sub/", "assets/sub/inner.txt", "media/",
                                     "objectimages/"}));
}

// A project someone sent that names ~/.ssh, or a folder holding the target, as an asset:
// saving it with its files copies neither into the folder made to be passed on.
void TestSaveAssets::assetsAnExportRefusesAreNotSaved()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + QStringLiteral("/src");
    const QString out = tmp.path() + QStringLiteral("/out");
    const QString secrets = QDir::homePath() + QStringLiteral("/.ssh");
    writeBytes(secrets + QStringLiteral("/id_rsa"), "PRIVATE KEY");
    writeBytes(src + QStringLiteral("/docs/a.txt"), "a");
    QVERIFY(QDir().mkpath(out));
    const BcObjectProjectSPtr source = sourceProject(src);
    // The temporary folder contains the target, so copying it would mean copying the target into
    // itself. The docs folder is an ordinary asset and must still come along, which shows that a
    // refusal affects just the entry concerned.
    ProjectTest::addHtmlOutput(*source, QString(), {secrets, tmp.path(), QStringLiteral("docs")});
    const BcObjectProjectSPtr copy = copyOf(*source, out + QStringLiteral("/new.tscr"));
    ProjectTest::RecordingSink sink;
    BcSaveAssets saver(source, copy);
    QVERIFY(saver.save(QDir(out)));
    QCOMPARE(tree(out), (QStringList{"assets/", "assets/docs/", "assets/docs/a.txt", "media/", "objectimages/"}));
    // Refused assets are reported like failed copies, under their source paths and in the order
    // the output lists them, so the person saving can learn what was left out.
    QCOMPARE(saver.failedFiles(), (QStringList{secrets, tmp.path()}));
}

void TestSaveAssets::translationsFolderStaysInside_data()
{
    QTest::addColumn<QString>("stored");   // translationspath, relative to the project folder
    QTest::addColumn<QString>("catalogues"); // where the catalogues lie, relative to the temporary folder
    QTest::addColumn<QString>("copyName");
    QTest::newRow("a folder of the project") << "lang" << "src/lang" << "lang";
    // Only the last part of the path names the copied folder: ../shared/lang is read from beside
    // the project but saved as lang inside the target. Kept in full, the path would lead out of
    // the target again.
    QTest::newRow("a folder beside the project keeps only its last name")
        << "../shared/lang" << "shared/lang" << "lang";
    // The last part is a climb and no usable name, so translations is used. Seen from src, the
    // parent is the temporary folder itself, hence the empty place for the catalogues.
    QTest::newRow("the parent folder gets the standard name") << ".." << "" << "translations";
    // Resolves from src to shared/lang and back up two levels, which is the temporary folder
    // again. The path must be judged by its end, since lang occurs in it but is not where it
    // leads.
    QTest::newRow("a path ending in a climb gets the standard name") << "../shared/lang/../.." << "" << "translations";
}

void TestSaveAssets::translationsFolderStaysInside()
{
    QFETCH(QString, stored);
    QFETCH(QString, catalogues);
    QFETCH(QString, copyName);
    QTemporaryDir tmp;
    const QString src = tmp.path() + QStringLiteral("/src");
    // One level deeper than in the other tests, so that a folder written one step above the target
    // would land in out, where the last check finds it.
    const QString out = tmp.path() + QStringLiteral("/out/project");
    writeBytes(tmp.path() + QLatin1Char('/') + catalogues + QStringLiteral("/de.po"), germanCatalogue);
    QVERIFY(QDir().mkpath(out));
    const BcObjectProjectSPtr source = sourceProject(src);
    // Has to be set before the copy is made, because the copy takes its settings from the source's
    // text.
    source->configuration()->projectsettings->setTranslationsPath(stored);
    const BcObjectProjectSPtr copy = copyOf(*source, out + QStringLiteral("/new.tscr"));
    ProjectTest::RecordingSink sink;
    BcSaveAssets saver(source, copy);
    QVERIFY(saver.save(QDir(out)));
    QCOMPARE(copy->configuration()->projectsettings->translationsPath(), copyName);
    // Checks that the catalogue itself arrived, so a right path with an empty folder behind it
    // would not pass.
    QVERIFY(QFileInfo(out + QLatin1Char('/') + copyName + QStringLiteral("/de.po")).isFile());
    // Nothing was written beside the target folder.
    QCOMPARE(QDir(tmp.path() + QStringLiteral("/out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("project")});
}

// The rows share the rename table in the test below. A row gives a catalogue text, whether it is a
// translation or a template, and the text expected back.
void TestSaveAssets::cataloguePathsRenamed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("translation");
    QTest::addColumn<QString>("expected");

    QTest::newRow("msgid and msgstr of a translation")
        << "msgid \"a/x.mp4\"\nmsgstr \"a/x_de.mp4\"\n" << true << "msgid \"media/x.mp4\"\nmsgstr \"media/x_de.mp4\"\n";
    // The same text as in the row above, but as a template: the msgid is renamed while the msgstr
    // stays, even though its path is in the table.
    QTest::newRow("a template keeps its msgstr lines")
        << "msgid \"a/x.mp4\"\nmsgstr \"a/x_de.mp4\"\n" << false << "msgid \"media/x.mp4\"\nmsgstr \"a/x_de.mp4\"\n";
    // The table holds a/x.mp4, which is the beginning of this path. Entries are compared as whole
    // strings, so plain text replacement would be wrong here.
    QTest::newRow("a longer path is another text")
        << "msgid \"a/x.mp4.bak\"\nmsgstr \"\"\n" << true << "msgid \"a/x.mp4.bak\"\nmsgstr \"\"\n";
    // The table maps b/x.mp4 to media/x_1.mp4 and that in turn to media/x_2.mp4. A path is looked
    // up once in its original form, so the result must stop at x_1.
    QTest::newRow("a renamed path is not renamed again")
        << "msgid \"b/x.mp4\"\nmsgstr \"\"\n" << true << "msgid \"media/x_1.mp4\"\nmsgstr \"\"\n";
    // The catalogue writes a quote with a backslash, the table holds it plain. The text has to be
    // unescaped for the lookup, and the new path escaped again, or the msgid line would end at the
    // first quote.
    QTest::newRow("escaped quotes are matched and written escaped")
        << "msgid \"q/\\\"x\\\".mp4\"\n" << true << "msgid \"media/\\\"x\\\".mp4\"\n";
}

void TestSaveAssets::cataloguePathsRenamed()
{
    QFETCH(QString, text);
    QFETCH(bool, translation);
    QFETCH(QString, expected);
    // Old path to new path, both as plain text without the catalogue's escapes. The third and
    // fourth entries form a chain, as happens when the source already has a media folder of its
    // own.
    const BcSaveAssets::RenameTable renames = {
        {"a/x.mp4", "media/x.mp4"},
        {"a/x_de.mp4", "media/x_de.mp4"},
        {"b/x.mp4", "media/x_1.mp4"},
        {"media/x_1.mp4", "media/x_2.mp4"},
        {"q/\"x\".mp4", "media/\"x\".mp4"},
    };
    // Works on text alone, so these cases need no project and no folders.
    QCOMPARE(BcSaveAssets::renamedCataloguePaths(text, renames, translation), expected);
}

TURNSCOPE_TEST(TestSaveAssets);
#include "tst_saveassets.moc"
