/*
 * Checks how the text of a skin value is read as a colour, a double or an int, and whether it does
 * without a base path. Qt Test runs the _data function of a test first, then calls the test once
 * for each row, where QFETCH picks the row's values out by column name and type. Those names and
 * types must therefore agree with addColumn, which is checked only at run time. The rows share no
 * state, so a case can be added or moved freely.
 */
#include "skinscript/skinvalueparsing.h"

#include "testsupport/testsupport.h"

#include <QtTest>

class TestSkinValueParsing : public QObject
{
    Q_OBJECT

private slots:
    void basePath_data();
    void basePath();
    void color_data();
    void color();
    void number_data();
    void number();
    void integer_data();
    void integer();
};

void TestSkinValueParsing::basePath_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("noBasePath");
    QTest::newRow("quoted file name needs the base path") << "\"images/a.png\"" << false;
    QTest::newRow("quoted absolute path") << "\"/images/a.png\"" << true;
    QTest::newRow("quoted explicitly relative path") << "\"./a.png\"" << true;
    QTest::newRow("url with a scheme") << "\"https://example.org/a.png\"" << true;
    QTest::newRow("unquoted expression") << "me.bcImage" << true;
    // Literals as the escaping writes them, every "/" as "\/".
    QTest::newRow("escaped file name needs the base path") << "\"images\\/a.png\"" << false;
    QTest::newRow("escaped absolute path") << "\"\\/images\\/a.png\"" << true;
    QTest::newRow("escaped explicitly relative path") << "\".\\/a.png\"" << true;
    // The text under test is "\\\/a.png", which unescapes to \/a.png. It starts with a backslash,
    // not a slash, so it must not pass as an absolute path.
    QTest::newRow("escaped backslash before a slash is a file name") << "\"\\\\\\/a.png\"" << false;
}

void TestSkinValueParsing::basePath()
{
    QFETCH(QString, text);
    QFETCH(bool, noBasePath);
    QCOMPARE(needsNoBasePath(text), noBasePath);
}

void TestSkinValueParsing::color_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("three parts are opaque") << "255/0/0" << QColor(255, 0, 0);
    QTest::newRow("fourth part is the alpha") << "0/0/255/128" << QColor(0, 0, 255, 128);
    QTest::newRow("non-numbers read as zero") << "x/10/20" << QColor(0, 10, 20);
    // The invalid QColor is also what makes color() expect the debug message.
    QTest::newRow("two parts are no colour") << "10/20" << QColor();
}

void TestSkinValueParsing::color()
{
    QFETCH(QString, text);
    QFETCH(QColor, expected);
    // The expectation has to be set before the parser runs. Qt Test fails the row if the message
    // never comes, so the log output is tested along with the result.
    if (!expected.isValid())
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("is not a color value!")));
    QCOMPARE(parseSkinColor(text), expected);
}

void TestSkinValueParsing::number_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("quoted decimal comma") << "\"1,5\"" << 1.5;
    QTest::newRow("plain number") << "12.25" << 12.25;
    QTest::newRow("leading quote only stays and spoils the number") << "\"3" << 0.0;
    QTest::newRow("percent text is no number") << "50%" << 0.0;
    QTest::newRow("script text is no number") << "alert(1)" << 0.0;
    QTest::newRow("infinity is no usable number") << "inf" << 0.0;
}

void TestSkinValueParsing::number()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // QCOMPARE compares doubles with a relative tolerance, which shrinks to nothing at 0.0, so the
    // rejected texts must give exactly zero.
    QCOMPARE(parseSkinNumber(text), expected);
}

void TestSkinValueParsing::integer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("ok");
    QTest::newRow("quoted integer") << "\"42\"" << 42 << true;
    QTest::newRow("decimal point is no integer") << "4.2" << 0 << false;
    QTest::newRow("negative") << "-7" << -7 << true;
}

void TestSkinValueParsing::integer()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QFETCH(bool, ok);
    // Starts as the opposite of the expected flag, so a parser that leaves the flag unwritten
    // fails: for "42" it starts false and must become true.
    bool converted = !ok;
    QCOMPARE(parseSkinInt(text, &converted), expected);
    QCOMPARE(converted, ok);
}

TURNSCOPE_TEST(TestSkinValueParsing);
#include "tst_skinvalueparsing.moc"
