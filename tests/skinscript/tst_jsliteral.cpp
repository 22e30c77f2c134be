/*
 * Checks the functions that turn text, numbers and colours into JavaScript or CSS source. Text is
 * tested by a round trip: it is written as literals into a script, Node evaluates them and prints
 * JSON, and the decoded values must equal the original. Numbers and colours are compared with
 * fixed strings and need no Node.
 */
#include "skinscript/jsliteral.h"

#include "scriptcheck.h"
#include "testsupport/testsupport.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

class TestJsLiteral : public QObject
{
    Q_OBJECT

private slots:
    void literalsEvaluateBack_data();
    void literalsEvaluateBack();
    void numbers();
};

void TestJsLiteral::literalsEvaluateBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe and double quote") << QStringLiteral("it's \"quoted\"");
    QTest::newRow("backslashes") << QStringLiteral("C:\\path\\ \\u0041 \\");
    QTest::newRow("line breaks of every kind") << QStringLiteral("a\nb\rc") + QChar(0x2028) + QChar(0x2029);
    QTest::newRow("closing script tag") << QStringLiteral("</script>");
    QTest::newRow("control characters") << QStringLiteral("nul") + QChar(0) + QStringLiteral("\t\x01\x7f");
    QTest::newRow("latin-1 and beyond") << QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC");
    QTest::newRow("outside the basic plane") << QString::fromUtf8("\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E");
}

void TestJsLiteral::literalsEvaluateBack()
{
    QFETCH(QString, text);
    SCRIPTCHECK_REQUIRE_NODE();
    // The result of jsStringContent is placed in both kinds of quotes, so it has to escape both.
    const QString script = QStringLiteral("const v=[%1,%2,'%3',\"%3\"];\nprocess.stdout.write(JSON.stringify(v));")
                               .arg(jsSingleQuoted(text), jsDoubleQuoted(text), jsStringContent(text));
    bool ok = false;
    const QString output = ScriptCheck::run(script, &ok);
    QVERIFY2(ok, qPrintable(output));
    const QJsonArray values = QJsonDocument::fromJson(output.toUtf8()).array();
    QCOMPARE(values.size(), 4);
    for (const QJsonValue &value : values)
        QCOMPARE(value.toString(), text);
    // A line break would end a single-line comment and turn the rest of the text into code.
    QVERIFY(!jsCommentText(text).contains(QLatin1Char('\n')));
    QVERIFY(!jsCommentText(text).contains(QLatin1Char('\r')));
}

void TestJsLiteral::numbers()
{
    // Six significant digits are kept, so 1234567 becomes 1.23457e+06.
    QCOMPARE(jsGeneralNumber(1234567.0), QStringLiteral("1.23457e+06"));
    QCOMPARE(jsGeneralNumber(0.5), QStringLiteral("0.5"));
    QCOMPARE(jsGeneralNumber(qQNaN()), QStringLiteral("NaN"));
    QCOMPARE(jsShortestNumber(double(0.1f)), QStringLiteral("0.10000000149011612"));
    QCOMPARE(jsShortestNumber(100.0), QStringLiteral("100"));
    QCOMPARE(cssRgba(QColor(255, 0, 0)), QStringLiteral("rgba(255,0,0,1)"));
    QCOMPARE(cssRgba(QColor(0, 0, 0, 0)), QStringLiteral("rgba(0,0,0,0)"));
    // An alpha of 51 is 51/255 = 0.2, held in single precision and written with the digits of its
    // double value.
    QCOMPARE(cssRgba(QColor(0, 0, 0, 51)), QStringLiteral("rgba(0,0,0,0.20000000298023224)"));
}

TURNSCOPE_TEST(TestJsLiteral);
#include "tst_jsliteral.moc"
