// Path forms, base folders and placeholders of the project base. These rules are part
// of the stored format: a project must resolve the same way in every build.
#include "project/bcproject.h"
#include "skin/skin.h"
#include "testsupport/testsupport.h"

#include <QtTest>

namespace {

// Concrete project with nothing of its own but a settable name, so the tests reach the path code
// of BcProject. A test usually calls setFileName() first, which fixes the project folder, and then
// compares the result of a path function with a literal. A project without a file name is the
// untitled case.
class PlainProject : public BcProject
{
public:
    // Returned by projectName() for both values of its argument. It starts empty, and
    // namelessProjectKeepsPlaceholders() relies on that.
    QString name;
    QString projectName(bool) const override { return name; }
    void cloudDescriptor(QJsonObject &) const override {}
};

} // namespace

class TestProjectPaths : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls a slot ending in _data before its namesake, which then runs once for each row
    // of the table.
    void baseFolderForms_data();
    void baseFolderForms();
    void relativeOrUrlPath_data();
    void relativeOrUrlPath();
    void absolutePathKeepsUrlsAndForeignPaths_data();
    void absolutePathKeepsUrlsAndForeignPaths();
    void untitledRelativeBase();
    void placeholders_data();
    void placeholders();
    void placeholderRoundLimit();
    void namelessProjectKeepsPlaceholders();
    void commentBlocks_data();
    void commentBlocks();
    void includesStayInsideTheProject();
    void skinFilePath();

private:
    // Lives as long as the test object and is deleted with it, so the files one test writes are
    // still there for the tests after it.
    QTemporaryDir m_dir;
    // Absolute and without a trailing slash; the code that joins a name to it adds the "/".
    QString m_projectFolder;
};

void TestProjectPaths::initTestCase()
{
    // If the folder could not be made, path() is empty and the steps below would try to build
    // "/work/proj" at the root of the disk.
    QVERIFY(m_dir.isValid());
    // <tmp>/work/proj/project.tscr with siblings and subfolders around it.
    m_projectFolder = m_dir.path() + QStringLiteral("/work/proj");
    QVERIFY(QDir().mkpath(m_projectFolder + QStringLiteral("/images/sub")));
    QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/work/images")));
}

void TestProjectPaths::baseFolderForms_data()
{
    QTest::addColumn<QString>("folder");      // relative to the temporary folder
    QTest::addColumn<QString>("stored");      // "<abs>" stands for the absolute folder
    QTest::addColumn<QString>("absolute");    // relative to the temporary folder

    QTest::newRow("subfolder is stored relative") << "work/proj/images" << "images" << "work/proj/images/";
    QTest::newRow("project folder is stored empty") << "work/proj" << "" << "work/proj/";
    // Seen from work/proj, work/images is "../images". The absolute form keeps the ".." as it is
    // and does not shorten it to work/images/.
    QTest::newRow("sibling climbs one folder") << "work/images" << "../images" << "work/proj/../images/";
    // An empty folder means the temporary folder itself, two levels above work/proj. The third
    // column is not read for an "<abs>" row.
    QTest::newRow("two levels up stays absolute") << "" << "<abs>" << "";
}

void TestProjectPaths::baseFolderForms()
{
    QFETCH(QString, folder);
    QFETCH(QString, stored);
    QFETCH(QString, absolute);
    PlainProject project;
    project.setFileName(m_projectFolder + QStringLiteral("/project.tscr"));
    // With an empty folder, plain joining would leave a slash at the end, and the comparison below
    // would then add a second one.
    const QString folderPath = folder.isEmpty() ? m_dir.path() : m_dir.path() + QLatin1Char('/') + folder;
    project.setBaseFolder(folderPath);
    if (stored == QLatin1String("<abs>")) {
        QCOMPARE(project.baseFolder(false), folderPath + QLatin1Char('/'));
        QCOMPARE(project.baseFolder(true), folderPath + QLatin1Char('/'));
    } else {
        // The relative stored form has no slash at its end, the absolute form has one: "images"
        // against "work/proj/images/" below the temporary folder.
        QCOMPARE(project.baseFolder(false), stored);
        QCOMPARE(project.baseFolder(true), m_dir.path() + QLatin1Char('/') + absolute);
    }
}

void TestProjectPaths::relativeOrUrlPath_data()
{
    QTest::addColumn<QString>("path");     // relative to the project folder, or a URL
    QTest::addColumn<QString>("expected"); // "<same>": the path comes back unchanged

    QTest::newRow("file in a subfolder") << "images/a.jpg" << "images/a.jpg";
    QTest::newRow("file one level up") << "../a.jpg" << "../a.jpg";
    // From work/proj this is a.jpg in the temporary folder itself. One climb is stored relative
    // and two are not, the same bound as for base folders.
    QTest::newRow("file two levels up stays absolute") << "../../a.jpg" << "<same>";
    QTest::newRow("URL unchanged") << "https://example.com/a.jpg" << "<same>";
}

void TestProjectPaths::relativeOrUrlPath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    PlainProject project;
    project.setFileName(m_projectFolder + QStringLiteral("/project.tscr"));
    // cleanPath() resolves the dots first, so "../a.jpg" goes in as work/a.jpg below the temporary
    // folder. A "../" in the result must then come from relativeOrUrlPath() itself.
    const QString input = path.contains(QLatin1String("://"))
        ? path
        : QDir::cleanPath(m_projectFolder + QLatin1Char('/') + path);
    QCOMPARE(project.relativeOrUrlPath(input), expected == QLatin1String("<same>") ? input : expected);

    // Without a file name there is no folder to be relative to, so even images/a.jpg comes back as
    // the absolute path that went in.
    PlainProject untitled;
    QCOMPARE(untitled.relativeOrUrlPath(input), input);
}

void TestProjectPaths::absolutePathKeepsUrlsAndForeignPaths_data()
{
    QTest::addColumn<QString>("path");
    // Both values of the flag are tried for each row, so this column decides just which comes
    // first.
    QTest::addColumn<bool>("expand");
    QTest::newRow("URL with expansion") << "http://host/$n.jpg" << false;
    QTest::newRow("URL without expansion") << "ftp://host/a.jpg" << false;
    QTest::newRow("Windows drive path") << "C:/Photos/a.jpg" << true;
    QTest::newRow("Windows share") << "\\\\server\\share\\a.jpg" << true;
    QTest::newRow("empty") << "" << true;
}

void TestProjectPaths::absolutePathKeepsUrlsAndForeignPaths()
{
    QFETCH(QString, path);
    QFETCH(bool, expand);
    PlainProject project;
    project.setFileName(m_projectFolder + QStringLiteral("/project.tscr"));
    QCOMPARE(project.absolutePath(path, expand), path);
    QCOMPARE(project.absolutePath(path, !expand), path);
}

// With no file name there is no project folder to join, so the base stays relative even when the
// absolute form is asked for. Unlike the "images" of a project with a file name, the stored form
// here does end in a slash.
void TestProjectPaths::untitledRelativeBase()
{
    PlainProject project;
    project.setBaseFolder(QStringLiteral("pics"));
    QCOMPARE(project.baseFolder(false), QStringLiteral("pics/"));
    QCOMPARE(project.baseFolder(true), QStringLiteral("pics/"));
    // Resolved against the working folder.
    QCOMPARE(project.resolvePath(QStringLiteral("a.jpg"), true),
             QDir::currentPath() + QStringLiteral("/pics/a.jpg"));
}

void TestProjectPaths::placeholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // "<P>" stands for the project folder with "/"

    // The folder put in for $d already ends in a slash, so the one that follows in the text is
    // swallowed: <P>x.png, not <P>/x.png.
    QTest::newRow("$d/ names a file in the base folder") << "$d/x.png" << "<P>x.png";
    QTest::newRow("$d without slash") << "$dx" << "<P>x";
    QTest::newRow("$f is folder and name") << "$f.html" << "<P>project.html";
    QTest::newRow("$n and $p are the name") << "$n-$p" << "project-project";
    QTest::newRow("bracketed name") << "a$(n)b" << "aprojectb";
    QTest::newRow("bracketed folder then more text") << "$(d)y" << "<P>y";
    // The key is taken whole up to the bracket. "ntitle" begins with n but is not read as $n
    // followed by "title".
    QTest::newRow("unknown bracketed key is empty") << "a$(ntitle)b" << "ab";
    // Just the two characters "$(" go. No closing bracket marks the end of a key, so what follows
    // is kept.
    QTest::newRow("unmatched $( is dropped, text kept") << "a$(b" << "ab";
    QTest::newRow("two unmatched $(") << "$($(x" << "x";
    QTest::newRow("$t before any image date is empty") << "[$t]" << "[]";
    // Expansion removes the reference altogether, while convertCustomPropertyPlaceholders(), tried
    // in placeholderRoundLimit(), rewrites the same form.
    QTest::newRow("custom property reference vanishes") << "v=$(*speed)" << "v=";
    QTest::newRow("plain text untouched") << "no placeholders" << "no placeholders";
}

void TestProjectPaths::placeholders()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    PlainProject project;
    project.name = QStringLiteral("project");
    project.setFileName(m_projectFolder + QStringLiteral("/project.tscr"));
    expected.replace(QLatin1String("<P>"), m_projectFolder + QLatin1Char('/'));
    QCOMPARE(project.expandPlaceholders(text), expected);
}

void TestProjectPaths::placeholderRoundLimit()
{
    PlainProject project;
    project.name = QStringLiteral("p");
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("$(n)");
    // The name alone is enough for $(n); no file name is set. Of 2000 tokens of four characters,
    // 1000 become "p" and 1000 stay, 5000 characters in total.
    const QString result = project.expandPlaceholders(text);
    // Only the first 1000 are expanded; the rest stay as they were.
    QCOMPARE(result, QString(QStringLiteral("p").repeated(1000) + QStringLiteral("$(n)").repeated(1000)));

    QCOMPARE(project.convertCustomPropertyPlaceholders(QStringLiteral("$(*speed) and $(*a.b)")),
             QStringLiteral("$(;speed) and $(;a.b)"));
    // References side by side must be converted one by one. A search that ran on to the last
    // bracket would take both for a single key.
    QCOMPARE(project.convertCustomPropertyPlaceholders(QStringLiteral("$(*a)$(*b)")), QStringLiteral("$(;a)$(;b)"));
}

void TestProjectPaths::namelessProjectKeepsPlaceholders()
{
    // Neither name nor file name is set, so the text comes back whole, with $d and $f kept as well
    // as $n.
    PlainProject project;
    QCOMPARE(project.expandPlaceholders(QStringLiteral("$n/$d/$f")), QStringLiteral("$n/$d/$f"));
}

void TestProjectPaths::commentBlocks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The keyword after the slash picks the treatment of the text behind the comment, here up to
    // the end of the text.
    QTest::newRow("markdown block") << "<!-- /md -->*hi*"
                                    << "<div class=\"bcmarkdown\"><p><em>hi</em></p>\n</div>";
    QTest::newRow("smart punctuation") << "<!-- /mv -->\"q\""
                                       << "<div class=\"bcmarkdown\"><p>\u201cq\u201d</p>\n</div>";
    QTest::newRow("raw HTML in markdown is not passed through")
        << "<!-- /md --><script>x()</script>"
        << "<div class=\"bcmarkdown\"><!-- raw HTML omitted -->\n</div>";
    QTest::newRow("other keyword drops the comment") << "<!-- /note -->rest" << "rest";
    QTest::newRow("unterminated block loses two characters") << "<!-- /x rest" << "-- /x rest";
    QTest::newRow("comment without slash stays") << "<!-- note -->rest" << "<!-- note -->rest";
}

void TestProjectPaths::commentBlocks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(processCommentBlocks(text, nullptr), expected);
}

void TestProjectPaths::includesStayInsideTheProject()
{
    // The file is closed when f goes out of scope, so its bytes are written before the next step.
    // QVERIFY returns from the lambda alone, not from the test.
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(m_projectFolder + QStringLiteral("/part.txt"), "[<!-- @images/sub/inner.txt -->]");
    write(m_projectFolder + QStringLiteral("/images/sub/inner.txt"), "inner");
    // A file that includes itself, and below it two that include each other: they would expand
    // without end if a file already being expanded were taken in again.
    write(m_projectFolder + QStringLiteral("/self.txt"), "S<!-- @self.txt -->");
    write(m_projectFolder + QStringLiteral("/ping.txt"), "ping<!-- @pong.txt -->");
    write(m_projectFolder + QStringLiteral("/pong.txt"), "pong<!-- @ping.txt -->");
    write(m_dir.path() + QStringLiteral("/work/secret.txt"), "secret");
    // The link's own name lies inside the project folder, its target outside.
    QVERIFY(QFile::link(m_dir.path() + QStringLiteral("/work/secret.txt"), m_projectFolder + QStringLiteral("/link.txt")));

    PlainProject project;
    project.setFileName(m_projectFolder + QStringLiteral("/project.tscr"));
    // A space after the @ is allowed. part.txt gives "[", its own include gives "inner", then
    // comes "]".
    QCOMPARE(processCommentBlocks(QStringLiteral("a<!-- @ part.txt -->b"), &project), QStringLiteral("a[inner]b"));
    QCOMPARE(processCommentBlocks(QStringLiteral("<!-- @self.txt -->"), &project), QStringLiteral("S"));
    QCOMPARE(processCommentBlocks(QStringLiteral("<!-- @ping.txt -->"), &project), QStringLiteral("pingpong"));
    // A refused include leaves nothing behind, so x and y meet. The file named does exist, so the
    // gap shows a refusal and not a missing file.
    QCOMPARE(processCommentBlocks(QStringLiteral("x<!-- @../secret.txt -->y"), &project), QStringLiteral("xy"));
    QCOMPARE(processCommentBlocks(QStringLiteral("x<!-- @") + m_dir.path()
                                      + QStringLiteral("/work/secret.txt -->y"), &project),
             QStringLiteral("xy"));
    // The path as written looks like one inside the project, so the bound has to hold for the
    // link's target.
    QCOMPARE(processCommentBlocks(QStringLiteral("x<!-- @link.txt -->y"), &project), QStringLiteral("xy"));
    QCOMPARE(processCommentBlocks(QStringLiteral("x<!-- @images -->y"), &project), QStringLiteral("xy"));
    QCOMPARE(processCommentBlocks(QStringLiteral("x<!-- @part.txt -->y"), nullptr), QStringLiteral("xy"));
    // A second home of the text (a skin's folder) may supply includes, under the same rules.
    const QString skinFolder = m_dir.path() + QStringLiteral("/skins");
    QVERIFY(QDir().mkpath(skinFolder));
    write(skinFolder + QStringLiteral("/note.txt"), "note");
    QCOMPARE(processCommentBlocks(QStringLiteral("<!-- @note.txt -->"), nullptr, skinFolder), QStringLiteral("note"));
    // note.txt was written to the skin folder and part.txt to the project folder, so one text
    // draws on both places.
    QCOMPARE(processCommentBlocks(QStringLiteral("<!-- @note.txt --><!-- @part.txt -->"), &project, skinFolder),
             QStringLiteral("note[inner]"));
    QCOMPARE(processCommentBlocks(QStringLiteral("x<!-- @../work/secret.txt -->y"), nullptr, skinFolder),
             QStringLiteral("xy"));
    // Placeholder expansion runs the includes too.
    QCOMPARE(project.expandPlaceholders(QStringLiteral("<!-- @images/sub/inner.txt -->!")), QStringLiteral("inner!"));
}

void TestProjectPaths::skinFilePath()
{
    PlainProject project;
    project.name = QStringLiteral("project");
    project.setFileName(m_projectFolder + QStringLiteral("/project.tscr"));
    const QString skins = QFileInfo(Skin::skinDirectory(false).absolutePath()).absoluteFilePath();
    QCOMPARE(project.skinFilePath(QStringLiteral("simple"), false), skins + QStringLiteral("/simple.bcsk"));
    // The backslash counts as a separator, and after $d it is swallowed just as "/" is.
    QCOMPARE(project.skinFilePath(QStringLiteral("$d\\my.bcsk"), false), m_projectFolder + QStringLiteral("/my.bcsk"));
    // An absolute path is taken as it stands, with its own extension; neither the skin folder nor
    // ".bcsk" is added.
    QCOMPARE(project.skinFilePath(QStringLiteral("/abs/x.zip"), false), QStringLiteral("/abs/x.zip"));
}

TURNSCOPE_TEST(TestProjectPaths);
#include "tst_projectpaths.moc"
