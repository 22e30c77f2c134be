// The About box: its text, the Legal page and how it looks.
#include "app/dlgobjectabout.h"
#include "preferences/bclanguage.h"

#include "testsupport/testsupport.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

// Each test builds its own dialog, so layout direction and size do not carry over; the current
// language is set outside the dialog and does.
class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void textShowsTheBuild()
    {
        DlgObjectAbout about;
        const QString text = about.aboutText();
        // The Qt version is joined into the literal at compile time, so this expectation follows
        // the Qt the test is built with, while the revision is a fixed string.
        QVERIFY(text.contains(QLatin1String("Revision&nbsp;20869/" QT_VERSION_STR "<br>")));
        QVERIFY(text.contains(QLatin1String("Build&nbsp;date:&nbsp;May&nbsp;28&nbsp;2024,&nbsp;16:55:47<br>")));
        QVERIFY(!text.contains(QLatin1String("Commit:")));
        QCOMPARE(about.windowTitle(), QStringLiteral("About Turnscope"));
    }

    void commitLineOnlyWithShift()
    {
        DlgObjectAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // The text is fetched between press and release, because the commit line is there only
        // while Shift is held.
        QTest::keyPress(&about, Qt::Key_Shift, Qt::ShiftModifier);
        const QString held = about.aboutText();
        QTest::keyRelease(&about, Qt::Key_Shift, Qt::NoModifier);
        QVERIFY(held.contains(QLatin1String("Commit:&nbsp;0566e33b<br>")));
        QVERIFY(!about.aboutText().contains(QLatin1String("Commit:")));
    }

    void noCreditInEnglish()
    {
        setCurrentLanguage(QStringLiteral("en"));
        DlgObjectAbout about;
        QVERIFY(!about.aboutText().contains(QLatin1String("Translation by")));
        // A translation that keeps the placeholder name credits nobody either.
        setCurrentLanguage(QStringLiteral("de"));
        // Asked of the dialog that was built under English, so the text has to follow the language
        // at the time of the call.
        QVERIFY(!about.aboutText().contains(QLatin1String("Translation by")));
        setCurrentLanguage(QStringLiteral("en"));
    }

    void rightToLeftSwapsTheCells()
    {
        DlgObjectAbout about;
        QVERIFY(about.aboutText().contains(QLatin1String("<tr><td>Web:</td><td><a href")));
        about.setLayoutDirection(Qt::RightToLeft);
        const QString text = about.aboutText();
        QVERIFY(text.contains(QLatin1String("</a></td><td>Web:</td></tr>")));
        // U+202D forces left-to-right order, which keeps the revision and the version after the
        // slash from being rearranged in right-to-left text.
        QVERIFY(text.contains(QLatin1String("Revision&nbsp;") + QChar(0x202D) + QLatin1String("20869/")));
    }

    void legalPageNamesTheLibraries()
    {
        DlgObjectAbout about;
        const auto *area = about.findChild<QScrollArea *>();
        QVERIFY(area);
        const QString legal = qobject_cast<QLabel *>(area->widget())->text();
        // QVERIFY2 prints the library's name, so a failure tells which one is absent from the
        // page.
        for (const char *library : {"Qt", "QuaZip", "zlib", "libpng", "OpenSSL", "three.js"})
            QVERIFY2(legal.contains(QLatin1String(library)), library);
    }

    void legalMarker_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("shown");
        // The marker stands at index 2, so the two characters before it remain.
        QTest::newRow("cut after the marker") << QByteArray("ab<!-- MACAPPSTORE -->cd") << "ab";
        // At index 0 a cut would leave an empty page, so the text stays whole, marker included.
        QTest::newRow("marker first: whole page") << QByteArray("<!-- MACAPPSTORE -->cd")
                                                  << "<!-- MACAPPSTORE -->cd";
        // Five UTF-8 bytes become three characters, which shows that the page is not read as
        // Latin-1.
        QTest::newRow("no marker") << QByteArray("\xc3\xa9t\xc3\xa9") << QString::fromUtf8("\xc3\xa9t\xc3\xa9");
    }

    void legalMarker()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, shown);
        QCOMPARE(DlgObjectAbout::legalText(page), shown);
    }

    void legalLinesWrapAtTheDialogsWidth()
    {
        DlgObjectAbout about;
        // Small enough that the wrapped page is taller than the viewport, which the last two
        // checks depend on.
        about.resize(520, 450);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto *tabs = about.findChild<QTabWidget *>();
        auto *area = about.findChild<QScrollArea *>();
        QVERIFY(tabs && area);
        // A label on a tab that is not current is never visible, so the Legal tab has to come
        // forward before anything is measured.
        tabs->setCurrentWidget(area);
        auto *legal = qobject_cast<QLabel *>(area->widget());
        QTRY_VERIFY(legal->isVisible());
        // Every line of the page is readable without scrolling sideways, and the page
        // still scrolls downwards.
        QTRY_COMPARE(legal->width(), area->viewport()->width());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        QVERIFY(legal->height() > area->viewport()->height());
        QVERIFY(area->verticalScrollBar()->isVisible());
    }

    void isNotBlank()
    {
        DlgObjectAbout about;
        about.resize(700, 450);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // Renders the dialog and compares pixels with one taken near the right edge, where only
        // background is expected.
        const QImage image = about.grab().toImage();
        // The program's picture sits in the left half of the About tab.
        const QColor background = image.pixelColor(image.width() - 5, image.height() / 2);
        int differing = 0;
        // One row, a third of the way down, is sampled every four pixels: a 700 pixel wide image
        // gives 83 samples from x = 20 to 348, and more than ten must differ from the background.
        for (int x = 20; x < image.width() / 2; x += 4)
            differing += image.pixelColor(x, image.height() / 3) != background ? 1 : 0;
        QVERIFY(differing > 10);
    }
};

TURNSCOPE_TEST(TestAbout);
#include "tst_about.moc"
