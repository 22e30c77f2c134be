// A rarely set text: it reads back what was last assigned, an empty or null text reads as
// the one shared null text (no block of its own), and a copy is a text of its own.
#include "common/bcrarestring.h"

#include "testsupport/testsupport.h"

#include <QtTest>

class TestRareString : public QObject
{
    Q_OBJECT

private slots:
    void assignments_data()
    {
        QTest::addColumn<QStringList>("assigned");
        QTest::addColumn<QString>("expected");
        QTest::newRow("never set") << QStringList() << QString();
        QTest::newRow("an empty text") << QStringList{QLatin1String("")} << QString();
        QTest::newRow("a null text") << QStringList{QString()} << QString();
        QTest::newRow("a text") << QStringList{QStringLiteral("btn-play")} << QStringLiteral("btn-play");
        QTest::newRow("a text replaced by another")
            << QStringList{QStringLiteral("btn-play"), QStringLiteral("x")} << QStringLiteral("x");
        QTest::newRow("a text, then an empty text")
            << QStringList{QStringLiteral("btn-play"), QLatin1String("")} << QString();
        QTest::newRow("a text, then a null text") << QStringList{QStringLiteral("btn-play"), QString()} << QString();
        QTest::newRow("an empty text, then a text")
            << QStringList{QLatin1String(""), QStringLiteral("Überschrift")} << QStringLiteral("Überschrift");
    }

    void assignments()
    {
        QFETCH(QStringList, assigned);
        QFETCH(QString, expected);
        BcRareString text;
        for (const QString &value : assigned)
            text = value;

        QCOMPARE(text.toString(), expected);
        QVERIFY(text == expected);
        QVERIFY(!(text != expected));
        QCOMPARE(text.isEmpty(), expected.isEmpty());
        // An empty text reads as the shared null text, not as an empty one of its own.
        QCOMPARE(text.toString().isNull(), expected.isEmpty());
        QCOMPARE(&text.toString() == &BcRareString().toString(), expected.isEmpty());

        BcRareString constructed(text);
        BcRareString assignedCopy;
        assignedCopy = text;
        QVERIFY(constructed == text && assignedCopy == text);
        constructed = QStringLiteral("changed");
        assignedCopy = QString();
        QCOMPARE(text.toString(), expected);
        QCOMPARE(constructed.toString(), QStringLiteral("changed"));
        QVERIFY(assignedCopy.isEmpty());

        const BcRareString moved(std::move(constructed));
        QCOMPARE(moved.toString(), QStringLiteral("changed"));
        QCOMPARE(BcRareString(expected) != text, false);
    }
};

TURNSCOPE_TEST(TestRareString);
#include "tst_bcrarestring.moc"
