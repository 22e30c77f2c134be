/*
 * Checks the two functions that pad a text on the left or right up to a length. padding calls them
 * directly, while paddingReachableByName goes through Qt's meta-object system with trailing
 * arguments left out.
 */
#include "config/bcjshelperfunctions.h"
#include "testsupport/testsupport.h"

#include <QtTest>

class TestJsHelperFunctions : public QObject
{
    Q_OBJECT
private slots:
    void padding_data();
    void padding();
    void paddingReachableByName();
};

void TestJsHelperFunctions::padding_data()
{
    QTest::addColumn<bool>("left");
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("pad");
    QTest::addColumn<QString>("result");

    QTest::newRow("zeros on the left") << true << "7" << 3 << "0" << "007";
    QTest::newRow("hyphens on the right") << false << "ab" << 4 << "-" << "ab--";
    // Whole copies of the padding are added and none is cut: "7" lacks three characters to reach
    // 4, two copies of "ab" cover that, and the result has five.
    QTest::newRow("long padding overshoots") << true << "7" << 4 << "ab" << "abab7";
    QTest::newRow("empty padding pads with blanks") << true << "7" << 3 << "" << "  7";
    QTest::newRow("length not greater keeps the text") << false << "abc" << 2 << "x" << "abc";
}

void TestJsHelperFunctions::padding()
{
    QFETCH(bool, left);
    QFETCH(QString, s);
    QFETCH(int, length);
    QFETCH(QString, pad);
    QFETCH(QString, result);
    BcJsHelperFunctions f;
    QCOMPARE(left ? f.scriptLFill(s, length, pad) : f.scriptRFill(s, length, pad), result);
}

// The pattern engine calls the functions by name with one, two or three arguments.
void TestJsHelperFunctions::paddingReachableByName()
{
    BcJsHelperFunctions f;
    QString out;
    // A call by name with fewer arguments succeeds only while the omitted ones have default values
    // in the declaration. The default padding must give blanks here, and the default length below
    // must leave "7" as it is.
    QVERIFY(QMetaObject::invokeMethod(&f, "scriptLFill", Q_RETURN_ARG(QString, out),
                                      Q_ARG(QString, QStringLiteral("7")), Q_ARG(int, 3)));
    QCOMPARE(out, QStringLiteral("  7"));
    QVERIFY(QMetaObject::invokeMethod(&f, "scriptRFill", Q_RETURN_ARG(QString, out),
                                      Q_ARG(QString, QStringLiteral("7"))));
    QCOMPARE(out, QStringLiteral("7"));
}

TURNSCOPE_TEST(TestJsHelperFunctions);
#include "tst_jshelperfunctions.moc"
