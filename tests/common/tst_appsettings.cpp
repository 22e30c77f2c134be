// Every declared application setting reads its default while none is stored, reads back
// what was written, and keeps reading what an older run left in the settings file.
#include "common/bcappsettings.h"
#include "testsupport/testsupport.h"

#include <QSettings>
#include <QtTest>

#include <functional>

namespace {

// A value of each type that differs from any default of the table.
bool otherSettingValue(bool value) { return !value; }
int otherSettingValue(int value) { return value + 7; }
qint64 otherSettingValue(qint64 value) { return value + 1234567890123; }
double otherSettingValue(double value) { return value + 2.5; }
QString otherSettingValue(const QString &value) { return value + QStringLiteral("/other ä"); }
QStringList otherSettingValue(const QStringList &value) { return value + QStringList{QStringLiteral("a b"), QStringLiteral("c,d")}; }
QVariantMap otherSettingValue(const QVariantMap &value)
{
    QVariantMap changed = value;
    changed.insert(QStringLiteral("window 1"), QStringList{QStringLiteral("/p.tscr"), QStringLiteral("/b.tscr")});
    return changed;
}
QByteArray otherSettingValue(const QByteArray &value) { return value + QByteArray("\x01\x00\xff", 3); }
QPoint otherSettingValue(const QPoint &value) { return value + QPoint(-3, 11); }
QSize otherSettingValue(const QSize &value) { return QSize(value.width() + 640, value.height() + 480); }

// One declared setting, seen through its own accessors.
struct AppSettingProbe {
    QString key;
    std::function<bool()> readsDefault;
    std::function<bool()> roundTrips;
};

template <typename T>
AppSettingProbe appSettingProbe(const BcAppSetting<T> &setting)
{
    return {setting.key(), [&setting] { return setting.value() == setting.defaultValue(); },
            [&setting] {
                const T written = otherSettingValue(setting.defaultValue());
                setting.setValue(written);
                return setting.isStored() && setting.value() == written;
            }};
}

using AppSettingReader = std::function<QVariant()>;

} // namespace

Q_DECLARE_METATYPE(AppSettingProbe)
Q_DECLARE_METATYPE(AppSettingReader)

class TestAppSettings : public QObject
{
    Q_OBJECT

private slots:
    void init() { QSettings().clear(); }
    void cleanup() { QSettings().clear(); }

    void everySetting_data();
    void everySetting();
    void keysAreDeclaredOnce();
    void valuesOfAnIniFileReadAsTheirType_data();
    void valuesOfAnIniFileReadAsTheirType();
    void composedKeys_data();
    void composedKeys();
    void arrangementsAreListedAndRemovedWhole();
};

void TestAppSettings::everySetting_data()
{
    QTest::addColumn<AppSettingProbe>("setting");
#define BC_TEST_ROW(Type, name, stored, fallback) QTest::newRow(#name) << appSettingProbe(BcAppSettings::name);
    BC_APP_SETTINGS(BC_TEST_ROW)
#undef BC_TEST_ROW
}

void TestAppSettings::everySetting()
{
    QFETCH(AppSettingProbe, setting);
    QVERIFY2(setting.readsDefault(), "a missing setting reads its default");
    QVERIFY2(setting.roundTrips(), "a written setting reads back as written");
    QVERIFY(QSettings().contains(setting.key));
}

void TestAppSettings::keysAreDeclaredOnce()
{
    QStringList keys;
#define BC_TEST_KEY(Type, name, stored, fallback) keys << BcAppSettings::name.key();
    BC_APP_SETTINGS(BC_TEST_KEY)
#undef BC_TEST_KEY
    for (const QString &key : keys)
        QVERIFY2(keys.count(key) == 1, qPrintable(key));
}

// An INI file holds text only; what users' files hold must keep its meaning.
void TestAppSettings::valuesOfAnIniFileReadAsTheirType_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<AppSettingReader>("read");
    QTest::addColumn<QVariant>("expected");
    using namespace BcAppSettings;
    const AppSettingReader welcome = [] { return QVariant(welcomeScreen.value()); };
    QTest::newRow("false as a word") << welcomeScreen.key() << "false" << welcome << QVariant(false);
    QTest::newRow("true as a word") << welcomeScreen.key() << "true" << welcome << QVariant(true);
    QTest::newRow("a number") << autoBackupCount.key() << "3"
                              << AppSettingReader([] { return QVariant(autoBackupCount.value()); }) << QVariant(3);
    QTest::newRow("a large number") << lastUpdateCheck.key() << "1765432100"
                                    << AppSettingReader([] { return QVariant(lastUpdateCheck.value()); })
                                    << QVariant(qint64(1765432100));
    QTest::newRow("a fraction") << capturePreTriggerDelay.key() << "2.5"
                                << AppSettingReader([] { return QVariant(capturePreTriggerDelay.value()); })
                                << QVariant(2.5);
}

void TestAppSettings::valuesOfAnIniFileReadAsTheirType()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(AppSettingReader, read);
    QFETCH(QVariant, expected);
    QSettings().setValue(key, text);
    QCOMPARE(read(), expected);
}

void TestAppSettings::composedKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dock open") << BcAppSettings::dockVisible(QStringLiteral("output"), true).key()
                               << "dockwidgets/output/isvisible";
    QTest::newRow("dock area") << BcAppSettings::dockArea(QStringLiteral("output"), QString()).key()
                               << "dockwidgets/output/dockarea";
    QTest::newRow("arrangement dock geometry")
        << BcAppSettings::arrangementDockGeometry(QStringLiteral("Two Screens"), QStringLiteral("output")).key()
        << "mainwindow/savedWindowGeometries/Two Screens/output";
    QTest::newRow("panel section, blanks as underscores")
        << BcAppSettings::panelSectionOpen(QStringLiteral("Project Dimensions"), true).key()
        << "mainwindow/savedPropsPanelOpen/Project_Dimensions";
    QTest::newRow("skin properties section open")
        << BcAppSettings::skinPropertiesSectionOpen(QStringLiteral("text")).key() << "skineditor/textopen";
    QTest::newRow("dialog size") << BcAppSettings::dialogSize(QStringLiteral("convert")).key() << "convert/size";
    QTest::newRow("ignored message") << BcAppSettings::messageIgnored(QStringLiteral("nosave")).key()
                                     << "ignoremessage/nosave";
    QTest::newRow("vertical guides") << BcAppSettings::guides(Qt::Vertical).key() << "imageprocessing/guidesvert";
}

void TestAppSettings::composedKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(key, expected);
}

void TestAppSettings::arrangementsAreListedAndRemovedWhole()
{
    for (const QString &name : {QStringLiteral("Left"), QStringLiteral("Right")}) {
        BcAppSettings::arrangementState(name).setValue(QByteArray("state"));
        BcAppSettings::arrangementDocks(name).setValue({{QStringLiteral("output"), true}});
        BcAppSettings::arrangementDockGeometry(name, QStringLiteral("output")).setValue(QByteArray("geometry"));
    }
    QCOMPARE(BcAppSettings::arrangementNames(), (QStringList{QStringLiteral("Left"), QStringLiteral("Right")}));
    BcAppSettings::removeArrangement(QStringLiteral("Left"));
    QCOMPARE(BcAppSettings::arrangementNames(), QStringList{QStringLiteral("Right")});
    const QStringList left = QSettings().allKeys().filter(QStringLiteral("/Left"));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    QCOMPARE(BcAppSettings::arrangementDockGeometry(QStringLiteral("Right"), QStringLiteral("output")).value(),
             QByteArray("geometry"));
}

TURNSCOPE_TEST(TestAppSettings);
#include "tst_appsettings.moc"
