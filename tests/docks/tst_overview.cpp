// The overview dock: the pixel total in the user's locale and the default-view lines.
#include "dockstesthelpers.h"

#include "docks/dockwidgetoverview.h"
#include "testsupport/testsupport.h"
#include "../common/widgettestsupport.h"

#include <QLabel>
#include <QLocale>
#include <QtTest>

// pixelsText() and totalPixels() are called on the class without a dock; only defaultViewLines()
// builds the widget and reads its labels.
class TestOverview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    // Runs after each data row too, so a locale set by pixelsText() does not leak into the next
    // row or test.
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void pixelsText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("C: below a million in pixels") << "C" << qint64(999999) << "999999 Pixels";
        QTest::newRow("C: a million is a megapixel") << "C" << qint64(1000000) << "1.00 Megapixels";
        // 2500000000 is above 2147483647, the largest signed 32-bit value, so a total narrowed to
        // int would give another text.
        QTest::newRow("C: beyond 32 bits in gigapixels") << "C" << qint64(2500000000) << "2.50 Gigapixels";
        QTest::newRow("de_DE: grouped pixels") << "de_DE" << qint64(999999) << "999.999 Pixels";
        QTest::newRow("de_DE: decimal comma") << "de_DE" << qint64(1000000) << "1,00 Megapixels";
        QTest::newRow("de_DE: gigapixels") << "de_DE" << qint64(2500000000) << "2,50 Gigapixels";
    }

    void pixelsText()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, total);
        QFETCH(QString, text);
        // pixelsText() takes only the total, so the locale has to reach it through the application
        // default.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(DockWidgetOverview::pixelsText(total), text);
    }

    // Only cells with a file and a recorded size count, summed in 64 bits.
    void totalPixels()
    {
        const auto controller = DocksTest::controllerWithGrid(2, 2, 1, QStringLiteral("ab|c."));
        const BcObjectProjectSPtr project = controller->project();
        // Each product is 1500000000 and still fits a signed 32-bit int; the sum of the two,
        // 3000000000, does not.
        project->imageAt(0)->size = QSize(50000, 30000);
        project->imageAt(1)->size = QSize(50000, 30000);
        // An unrecorded size has to be skipped, not multiplied: -1 × -1 would add one pixel.
        project->imageAt(2)->size = QSize(-1, -1);
        // This is the '.' cell: its 10000 pixels are absent from the expected total although the
        // size is valid.
        project->imageAt(3)->size = QSize(100, 100);
        QCOMPARE(DockWidgetOverview::totalPixels(*project), qint64(3000000000));
    }

    // Row and state lines only where the project has several of them.
    void defaultViewLines()
    {
        const auto controller = DocksTest::controllerWithGrid(3, 1, 1, QStringLiteral("abc"));
        DockWidgetOverview dock(controller);
        // isHidden() works before the dock is shown; isVisible() would be false for every label at
        // this point.
        QVERIFY(dock.startRowLabel()->isHidden());
        QVERIFY(dock.startStateLabel()->isHidden());
        QCOMPARE(dock.startColumnLabel()->text(), QStringLiteral("0"));
        QCOMPARE(dock.pixelsLabel()->text(), QStringLiteral("0 Pixels"));

        controller->project()->setDimensions(3, 2, 2, 1);
        controller->project()->imageAt(0)->size = QSize(1000, 1000);
        // The dock is still not shown, so the slot is called by hand to make the labels follow the
        // changed project.
        dock.slotVisibilityChanged(true);
        QVERIFY(!dock.startRowLabel()->isHidden());
        QVERIFY(!dock.startStateLabel()->isHidden());
        QCOMPARE(dock.pixelsLabel()->text(), DockWidgetOverview::pixelsText(1000000));
        dock.resize(300, 300);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        QVERIFY(WidgetTestSupport::isNotBlank(dock.grab().toImage()));
    }
};

TURNSCOPE_TEST(TestOverview);
#include "tst_overview.moc"
