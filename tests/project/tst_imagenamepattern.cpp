// Image-name patterns: evaluation, the padding functions, hostile patterns, the default
// pattern and sequence inputs.
#include "projecttesthelpers.h"
#include "common/bcappsettings.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectuserdata.h"
#include "project/bcimagenamepattern.h"
#include "testsupport/testsupport.h"

#include <QtTest>

// Evaluates image name patterns, which are JavaScript text, and compares the resulting names. The
// position is passed as column, row, state and animation, followed by the four grid sizes in the
// same order and the configuration. A pattern that fails yields its error text in place of a name,
// so the tests look for that text. The time limit and the application settings outlive a single
// test, which is why tests that change them put them back.
class TestImageNamePattern : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    void evaluate_data();
    void evaluate();
    void hostilePatternsEndInAnErrorName_data();
    void hostilePatternsEndInAnErrorName();
    void aWalkNamesEachCellAsAlone_data();
    void aWalkNamesEachCellAsAlone();
    void userDataGlobals();
    void defaultPattern();
    void sequenceInput();
};

void TestImageNamePattern::evaluate_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default sequence pattern") << "'image_'+ (row) + '_' + (column) + '.jpg'" << "image_1_10.jpg";
    QTest::newRow("fill pads left") << "fill(5,3,'0')" << "005";
    QTest::newRow("lfill is fill") << "lfill(column,3,'0')" << "010";
    QTest::newRow("rfill pads right") << "rfill(5,3,'0')" << "500";
    QTest::newRow("long text unchanged") << "fill(1234,3,'0')" << "1234";
    // The pad text is repeated whole until the width is reached, so the result may be longer than
    // asked: 7 becomes ab7 with three characters, then abab7 with five.
    QTest::newRow("pad added whole") << "fill(7,4,'ab')" << "abab7";
    QTest::newRow("empty pad is a blank") << "fill(7,3,'')" << "  7";
    QTest::newRow("one argument") << "fill(7)" << "7";
    // The sum runs from left to right and is text from the first 'x' on, so state and anim are
    // joined as 1 and 1 to 11 instead of being added.
    QTest::newRow("counts") << "columns + 'x' + rows + 'x' + states + 'x' + anims + '/' + state + anim" << "36x3x2x1/11";
    QTest::newRow("thrown error") << "throw new Error('boom')" << "Error: boom";
}

void TestImageNamePattern::evaluate()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(evaluateImageNamePattern(pattern, 10, 1, 1, 1, 36, 3, 2, 1, nullptr), expected);
}

void TestImageNamePattern::hostilePatternsEndInAnErrorName_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected"); // a prefix of the result
    // Only the endless loop meets the time limit; the others get a limit no loaded
    // machine reaches, so they end the way they are meant to.
    QTest::addColumn<int>("limit");
    QTest::newRow("syntax error gives the error text") << "'a' +" << "SyntaxError: " << 60000;
    QTest::newRow("endless loop is interrupted") << "while (true) {}" << "Error: the image name pattern took too long" << 200;
    // The brackets do not balance, so as a plain script the text is a syntax error. Only inside a
    // wrapping function call would they close that call and let the loop run.
    QTest::newRow("a loop smuggled past the expression form is interrupted")
        << "1) })(), (function () { while (true) {} })(), (function () { return (1" << "SyntaxError" << 200;
    QTest::newRow("endless recursion") << "function f() { return f(); } f()" << "RangeError" << 60000;
    QTest::newRow("overlong name") << "'x'.repeat(5000)" << "Error: the image name is too long" << 60000;
    // The requested width of a thousand million is cut to 4096 characters. The pattern returns the
    // length, because the padded text itself would say less about the cap.
    QTest::newRow("huge padding is capped") << "fill(1, 1e9, 'x').length" << "4096" << 60000;
    // For an undeclared name typeof gives undefined without throwing, so three missing objects
    // join to one long word.
    QTest::newRow("no application objects") << "typeof Qt + typeof console + typeof helper" << "undefinedundefinedundefined" << 60000;
}

void TestImageNamePattern::hostilePatternsEndInAnErrorName()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QFETCH(int, limit);
    // The limit applies to all evaluations. The setter returns the old value, which is put back
    // before the check, since a failing QVERIFY2 leaves the function at once.
    const int previous = setImageNamePatternTimeout(limit);
    const QString name = evaluateImageNamePattern(pattern, 0, 0, 0, 0, 1, 1, 1, 1, nullptr);
    setImageNamePatternTimeout(previous);
    QVERIFY2(name.startsWith(expected), qPrintable(name.left(200)));
}

void TestImageNamePattern::aWalkNamesEachCellAsAlone_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("expression") << "'img_' + fill(column, 3, '0') + '_' + row + '.jpg'";
    // With several statements, the value of the last one is the name. Column 3 of row 1 gives n =
    // 7 and so img_7.jpg.
    QTest::newRow("statements") << "var n = column * 2 + row; 'img_' + n + '.jpg'";
    // A line comment swallows whatever follows on its line, so code placed behind the pattern has
    // to start on a new line.
    QTest::newRow("comment at the end") << "'img_' + column // the column";
}

void TestImageNamePattern::aWalkNamesEachCellAsAlone()
{
    QFETCH(QString, pattern);
    // One evaluator serves all eight cells, while the comparison evaluates each cell afresh. A
    // variable left over from one cell must not change the next name.
    BcImageNamePatternEvaluator evaluator(pattern, 4, 2, 1, 1, nullptr);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 4; ++c)
            QCOMPARE(evaluator.name(c, r, 0, 0), evaluateImageNamePattern(pattern, c, r, 0, 0, 4, 2, 1, 1, nullptr));
    }
    // Two equal error texts would pass the comparison above, so the last cell is also checked for
    // being a real name.
    QVERIFY(!evaluator.name(3, 1, 0, 0).contains(QStringLiteral("Error")));
}

void TestImageNamePattern::userDataGlobals()
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    project->configuration()->userdata->setString(TscConfigObjectUserdata::Title.key(), QStringLiteral("Vase"));
    QCOMPARE(evaluateImageNamePattern(QStringLiteral("title + '_' + column"), 3, 0, 0, 0, 12, 1, 1, 1,
                                      project->configuration()),
             QStringLiteral("Vase_3"));
    // Without a configuration the user data reads as empty.
    QCOMPARE(evaluateImageNamePattern(QStringLiteral("title + '_' + column"), 3, 0, 0, 0, 12, 1, 1, 1, nullptr),
             QStringLiteral("_3"));
}

void TestImageNamePattern::defaultPattern()
{
    BcObjectProject project;
    project.setDimensions(12, 1, 1, 1);
    QCOMPARE(project.defaultImageNamePattern(), QStringLiteral("'image_'+ fill(column,3,'0') + '.jpg'"));
    // Rows and states get a part in the pattern once there is more than one of them. The text is
    // compared character by character, including the double blank in front of the state part.
    project.setDimensions(36, 3, 2, 4);
    QCOMPARE(project.defaultImageNamePattern(),
             QStringLiteral("'image_'+ fill(column,3,'0') + '_' + fill(row,3,'0')  + '_' + fill(state,3,'0') + '.jpg'"));
    project.setDimensions(4, 2, 1, 1);
    QSettings().setValue(BcAppSettings::convertFormat.key(), QStringLiteral("png"));
    QCOMPARE(project.defaultImageNamePattern(), QStringLiteral("'image_'+ fill(column,3,'0') + '_' + fill(row,3,'0') + '.png'"));
    QSettings().remove(BcAppSettings::convertFormat.key());
}

void TestImageNamePattern::sequenceInput()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/shots")));
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    TscConfigObject *config = project->configuration();
    config->input->setInputType(3);
    config->input->setSequencePattern(QStringLiteral("'shot' + fill(column,2,'0') + '.png'"));
    // The base path is relative. It is resolved against the folder of the project file, so the
    // absolute form needs the file name set below.
    config->setBasePath(QStringLiteral("shots"));
    config->userdata->setString(TscConfigObjectUserdata::Title.key(), QStringLiteral("Vase"));
    project->setDimensions(3, 1, 1, 1);
    project->setFileName(dir.path() + QStringLiteral("/p.tscr"));
    QCOMPARE(project->baseFolder(false), QStringLiteral("shots/"));
    QCOMPARE(project->baseFolder(true), dir.path() + QStringLiteral("/shots/"));

    // The names are filled in without looking at the disk: at this point the folder is still
    // empty, yet column 2 gets shot02.png with its full path.
    project->applySequencePattern();
    QCOMPARE(project->imageAt(2)->fileName, dir.path() + QStringLiteral("/shots/shot02.png"));
    QVERIFY(!project->isEmpty());

    QVERIFY(!project->hasFilesForPattern(QStringLiteral("'shot' + fill(column,2,'0') + '.png'")));
    // An empty file is enough, as only its existence matters. It fits column 2 alone, so one match
    // among the three cells makes the answer true.
    QFile file(dir.path() + QStringLiteral("/shots/Vase-2.png"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(project->hasFilesForPattern(QStringLiteral("title + '-' + column + '.png'")));
    QVERIFY(!project->hasFilesForPattern(QStringLiteral("'a' +")));
}

TURNSCOPE_TEST(TestImageNamePattern);
#include "tst_imagenamepattern.moc"
