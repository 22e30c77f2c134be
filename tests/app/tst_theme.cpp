// The program's look and language: the palettes, the wheel over unfocused controls and
// the translators of the chosen language.
#include "app/bctheme.h"
#include "common/bcappsettings.h"
#include "preferences/bclanguage.h"

#include "testsupport/testsupport.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest/qtestspontaneevent.h>
#include <QVBoxLayout>
#include <QtTest>

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void init() { QSettings().clear(); }
    void cleanup() { QSettings().clear(); }

    void darkPalette_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("role");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("window") << int(QPalette::Active) << int(QPalette::Window) << QColor(53, 53, 53);
        QTest::newRow("disabled text is grey") << int(QPalette::Disabled) << int(QPalette::Text) << QColor(90, 90, 90);
        QTest::newRow("disabled base") << int(QPalette::Disabled) << int(QPalette::Base) << QColor(60, 60, 60);
        QTest::newRow("links") << int(QPalette::Inactive) << int(QPalette::Link) << QColor(84, 140, 217);
        QTest::newRow("enabled text is white") << int(QPalette::Active) << int(QPalette::Text) << QColor(Qt::white);
    }

    void darkPalette()
    {
        QFETCH(int, group);
        QFETCH(int, role);
        QFETCH(QColor, colour);
        const QPalette dark = BcTheme::darkPalette(QPalette());
        QCOMPARE(dark.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)), colour);
    }

    void lightAndSystemPalettes()
    {
        const QPalette light = BcTheme::lightPalette(QPalette());
        QCOMPARE(light.color(QPalette::Disabled, QPalette::Text), QColor(QRgb(0x787878)));
        QCOMPARE(light.color(QPalette::Inactive, QPalette::Highlight), QColor(QRgb(0xf0f0f0)));
        QCOMPARE(light.color(QPalette::Active, QPalette::Highlight), QColor(QRgb(0x0078d7)));

        QPalette platform;
        platform.setColor(QPalette::Window, QColor(1, 2, 3));
        const QPalette system = BcTheme::systemPalette(platform);
        QCOMPARE(system.color(QPalette::Window), QColor(1, 2, 3));
        QCOMPARE(system.color(QPalette::Link), QColor(84, 140, 217));
    }

    void wheelOverAnUnfocusedSpinBoxScrollsItsPanel()
    {
        BcDisableWheelOnControls filter;
        qApp->installEventFilter(&filter);
        QScrollArea area;
        auto *panel = new QWidget;
        auto *layout = new QVBoxLayout(panel);
        auto *spin = new QSpinBox;
        spin->setRange(0, 100);
        spin->setValue(50);
        layout->addWidget(spin);
        layout->addSpacing(2000);
        area.setWidget(panel);
        area.resize(200, 200);
        area.setFocusPolicy(Qt::StrongFocus);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        area.setFocus();
        QTRY_VERIFY(!spin->hasFocus());

        auto wheel = [&] {
            const QPoint at = spin->rect().center();
            QWheelEvent event(at, spin->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // As from the window system: such wheel events travel up to the parents.
            QSpontaneKeyEvent::setSpontaneous(&event);
            qApp->notify(spin, &event);
        };
        wheel();
        QCOMPARE(spin->value(), 50);
        QVERIFY(area.verticalScrollBar()->value() > 0);
        QCOMPARE(spin->focusPolicy(), Qt::StrongFocus);

        spin->setFocus();
        QTRY_VERIFY(spin->hasFocus());
        wheel();
        QCOMPARE(spin->value(), 49);
        qApp->removeEventFilter(&filter);
    }

    void aLanguageWithoutFilesInstallsNothing()
    {
        QTemporaryDir folder;
        QSettings().setValue(BcAppSettings::languageFolder.key(), folder.path());
        QSettings().setValue(BcAppSettings::language.key(), QStringLiteral("xx"));
        setCurrentLanguage(QStringLiteral("de"));
        const QList<QTranslator *> installed = BcTheme::installLanguage(qApp);
        QVERIFY(installed.isEmpty());
        QCOMPARE(currentLanguage(), QStringLiteral("en"));
        QCOMPARE(qApp->layoutDirection(), Qt::LeftToRight);
    }

    void aTranslationInstallsItsLanguage()
    {
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral(TURNSCOPE_SOURCE_DIR "/tests/preferences/data/languages/turnscope_de.qm"),
                            folder.filePath(QStringLiteral("turnscope_de.qm"))));
        QSettings().setValue(BcAppSettings::languageFolder.key(), folder.path());
        QSettings().setValue(BcAppSettings::language.key(), QStringLiteral("de"));
        const QList<QTranslator *> installed = BcTheme::installLanguage(qApp);
        QVERIFY(!installed.isEmpty());
        QCOMPARE(currentLanguage(), QStringLiteral("de"));
        for (QTranslator *translator : installed) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        setCurrentLanguage(QStringLiteral("en"));
    }

    void aFolderWithOnlyQtTranslationsDoesNotCount()
    {
        QTemporaryDir folder;
        QFile other(folder.filePath(QStringLiteral("qt_de.qm")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        QVERIFY(!holdsTranslations(folder.path()));
        QFile ours(folder.filePath(QStringLiteral("turnscope_de.qm")));
        QVERIFY(ours.open(QIODevice::WriteOnly));
        ours.close();
        QVERIFY(holdsTranslations(folder.path()));
    }
};

TURNSCOPE_TEST(TestTheme);
#include "tst_theme.moc"
