// Settings of the group "general" survive a restart of the program. The keys are spelt out:
// what matters is how the settings file holds them.
#include "common/bcuisettings.h"
#include "testsupport/testsupport.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestUiSettings : public QObject
{
    Q_OBJECT

private slots:
    void generalKeysSurviveARestart();
    void aValueOfThisRunWins();
};

void TestUiSettings::generalKeysSurviveARestart()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("program.conf"));
    {
        QSettings first(file, QSettings::IniFormat);
        first.setValue(QStringLiteral("general/welcomescreen"), false);
        first.setValue(QStringLiteral("general/recentfiles"), QStringList{QStringLiteral("/a b/c.tscr")});
        first.setValue(QStringLiteral("output/solomode"), false);
    }
    // Two restarts: the repair is done at every start and changes nothing the second time.
    for (int start = 0; start < 2; ++start) {
        QSettings next(file, QSettings::IniFormat);
        BcUiSettings::restoreGeneralGroup(next);
        QCOMPARE(next.value(QStringLiteral("general/welcomescreen"), true).toBool(), false);
        QCOMPARE(next.value(QStringLiteral("general/recentfiles")).toStringList(),
                 QStringList{QStringLiteral("/a b/c.tscr")});
        QCOMPARE(next.value(QStringLiteral("output/solomode"), true).toBool(), false);
        QVERIFY(!next.allKeys().contains(QStringLiteral("General/welcomescreen")));
    }
}

void TestUiSettings::aValueOfThisRunWins()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("program.conf"));
    {
        QSettings first(file, QSettings::IniFormat);
        first.setValue(QStringLiteral("general/darktheme"), true);
    }
    QSettings next(file, QSettings::IniFormat);
    next.setValue(QStringLiteral("general/darktheme"), false);
    BcUiSettings::restoreGeneralGroup(next);
    QCOMPARE(next.value(QStringLiteral("general/darktheme")).toBool(), false);
}

TURNSCOPE_TEST(TestUiSettings);
#include "tst_uisettings.moc"
