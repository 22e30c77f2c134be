// The levels histogram: bar heights from the counts, the handle drags with their limits,
// the double-click resets, and the empty histogram.
#include "panelfixture.h"

#include "common/widgettestsupport.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "image/bcimage.h"
#include "panels/histogramwidget.h"
#include "testsupport/testsupport.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace {

// Width 276 gives a drawing width of 256: one pixel per level, level v at x = 10 + v.
constexpr int kWidth = 276;
// The row the mouse acts on in these tests, 13 pixels below the bars. levelX() supplies the
// matching x, so a press at (levelX(v), kHandleY) lands on a handle standing at level v.
constexpr int kHandleY = HistogramWidget::kDrawingHeight + 13;

// A picture whose grey levels occur count times each.
BcImageSPtr greyPicture(const QList<QPair<int, int>> &levels)
{
    // The picture is a single row as wide as the sum of the counts, so each entry contributes
    // exactly its own number of pixels. {{50, 800}, {100, 50}, {200, 100}} gives 950 x 1.
    int total = 0;
    for (const auto &level : levels)
        total += level.second;
    QImage image(total, 1, QImage::Format_RGB32);
    int x = 0;
    for (const auto &level : levels)
        for (int i = 0; i < level.second; ++i)
            image.setPixel(x++, 0, qRgb(level.first, level.first, level.first));
    return BcImageSPtr(new BcImage(image));
}

// Writes straight into the config without an undo step. The tests call it after the widget exists
// and refresh nothing afterwards, so the widget has to take the new points from the config by
// itself.
void storeLevels(TscConfigObject &config, int black, double gamma, int white)
{
    TscConfigObjectLevels *node = config.imageprocessing->levels;
    node->setInt(TscConfigObjectLevels::Enable.key(), 1);
    node->setInt(TscConfigObjectLevels::BlackPoint.key(), black);
    node->setDouble(TscConfigObjectLevels::Gamma.key(), gamma);
    node->setInt(TscConfigObjectLevels::WhitePoint.key(), white);
}

// The fixture is declared before the widget because the widget is built from its controller.
// Members are destroyed in reverse order, so the controller also outlives the widget.
struct Histogram
{
    Histogram()
        : widget(fixture.controller)
    {
        // The fixed width keeps the mapping of one pixel per level that the pixel checks and the
        // drag distances rely on. The height leaves room below the bars for the row at kHandleY.
        widget.setFixedSize(kWidth, 140);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
    }

    void showPicture(const BcImageSPtr &image)
    {
        // setImage() takes no argument and finds the picture through the project, so the project
        // has to hold it first.
        fixture.project()->setCurrentImage(image);
        widget.setImage();
    }

    PanelTest::Fixture fixture;
    HistogramWidget widget;
};

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestHistogram : public QObject
{
    Q_OBJECT
private slots:
    void dominantLevelAtFullHeight();
    void emptyHistogram_data();
    void emptyHistogram();
    void dragLimits_data();
    void dragLimits();
    void doubleClick_data();
    void doubleClick();
    void overlappingHandlesDragGamma();
};

void TestHistogram::dominantLevelAtFullHeight()
{
    Histogram h;
    h.showPicture(greyPicture({{50, 800}, {100, 50}, {200, 100}}));
    // The grey pixels count once for red, green and blue: 800 * 3 = 2400. The scale is the second
    // largest count, 100 * 3 = 300, so one dominant level cannot flatten the others.
    QCOMPARE(h.widget.count(50), 2400);
    QCOMPARE(h.widget.scale(), 300);

    const QImage picture = h.widget.grab().toImage();
    QVERIFY(WidgetTestSupport::isNotBlank(picture));
    const QColor bar = QColor(Qt::lightGray).lighter(120);
    // Level v is looked up at x = 10 + v, and y counts down from the top. Small y values therefore
    // test tall bars, and 119 is the bottom row.
    const auto barAt = [&](int level, int y) { return picture.pixel(10 + level, y) == bar.rgb(); };
    // The dominant level and the second one both reach the full 120 pixels.
    QVERIFY(barAt(50, 1));
    QVERIFY(barAt(200, 1));
    QVERIFY(barAt(200, 119));
    // Half the second count: half the height.
    QVERIFY(!barAt(100, 59));
    // Level 100 counts 50 * 3 = 150, and 150 / 300 * 120 = 60 pixels, which fills rows 60 to 119.
    // Row 59 is the first one above the bar.
    QVERIFY(barAt(100, 60));
    QVERIFY(barAt(100, 119));
    // No pixel has level 150, so even near the bottom there is no bar.
    QVERIFY(!barAt(150, 110));
}

// Two ways to reach a scale of 0: no picture at all, and a picture whose single level leaves no
// second largest count to scale by.
void TestHistogram::emptyHistogram_data()
{
    QTest::addColumn<bool>("withPicture");
    QTest::newRow("before the first picture") << false;
    QTest::newRow("a picture of one grey level") << true;
}

void TestHistogram::emptyHistogram()
{
    QFETCH(bool, withPicture);
    Histogram h;
    if (withPicture)
        h.showPicture(greyPicture({{80, 40}}));
    else
        h.widget.setImage();
    QCOMPARE(h.widget.scale(), 0);
    const QImage picture = h.widget.grab().toImage();
    const QColor bar = QColor(Qt::lightGray).lighter(120);
    // Bars stand on row 119, so looking along that row finds a bar of any height.
    for (int level = 0; level < 256; ++level)
        QVERIFY(picture.pixel(10 + level, 119) != bar.rgb());
}

// At one pixel per level, dx is also the distance in levels. Black would go from 20 to 320 and is
// held at 200 - 10 = 190; white would go from 200 to -100 and is held at 20 + 10 = 30.
void TestHistogram::dragLimits_data()
{
    QTest::addColumn<int>("handleValue");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("black");
    QTest::addColumn<double>("gamma");
    QTest::addColumn<int>("white");

    // Stored: black 20, gamma 1, white 200; the gamma handle sits at 110.
    QTest::newRow("black stops 10 before the white point") << 20 << 300 << 190 << 1.0 << 200;
    QTest::newRow("black stops at 0") << 20 << -100 << 0 << 1.0 << 200;
    QTest::newRow("white stops 10 after the black point") << 200 << -300 << 20 << 1.0 << 30;
    // The expected gamma is log(f) / log(0.5), where f is the handle's place between black and
    // white. At 110 that is 90 / 180 = 0.5, so gamma 1. One level after black gives f = 1 / 180
    // and a gamma of about 7.49.
    QTest::newRow("white stops at 255") << 200 << 200 << 20 << 1.0 << 255;
    QTest::newRow("gamma stops one level after black")
        << 110 << -300 << 20 << std::log(1.0 / 180.0) / std::log(0.5) << 200;
    // One level before white gives f = 179 / 180 and a gamma of about 0.008.
    QTest::newRow("gamma stops one level before white")
        << 110 << 300 << 20 << std::log(179.0 / 180.0) / std::log(0.5) << 200;
}

void TestHistogram::dragLimits()
{
    QFETCH(int, handleValue);
    QFETCH(int, dx);
    QFETCH(int, black);
    QFETCH(double, gamma);
    QFETCH(int, white);
    Histogram h;
    storeLevels(h.fixture.config(), 20, 1.0, 200);
    QSignalSpy spy(&h.widget, &HistogramWidget::signalLevelsChanged);
    const QPoint press(int(h.widget.levelX(handleValue)), kHandleY);
    QTest::mousePress(&h.widget, Qt::LeftButton, {}, press);
    // The drag takes two moves, so a limit can be met on the way or at the end. Black dragged by
    // 300 is at 170 after the first move and past its limit after the second.
    QTest::mouseMove(&h.widget, press + QPoint(dx / 2, 0));
    QTest::mouseMove(&h.widget, press + QPoint(dx, 0));
    QTest::mouseRelease(&h.widget, Qt::LeftButton, {}, press + QPoint(dx, 0));
    QVERIFY(!spy.isEmpty());
    // The signal can come once per move, so the result of the drag is the last one.
    const QList<QVariant> last = spy.last();
    QCOMPARE(last.at(0).toInt(), black);
    // With the gamma handle right on the black point, f would be 0 and its logarithm infinite. The
    // gap of one level prevents that.
    QVERIFY(std::isfinite(last.at(1).toDouble()));
    QCOMPARE(last.at(1).toDouble(), gamma);
    QCOMPARE(last.at(2).toInt(), white);
}

// An empty list in the last column means that the double-click must not emit anything. The gamma
// handle sits at black + (white - black) * 0.5^gamma: for gamma 2 that is 10 + 240 * 0.25 = 70.
void TestHistogram::doubleClick_data()
{
    QTest::addColumn<int>("black");
    QTest::addColumn<double>("gamma");
    QTest::addColumn<int>("white");
    QTest::addColumn<int>("clickLevel");
    QTest::addColumn<QVariantList>("emitted");

    // gamma 1 puts the gamma handle at 130 for black 10, white 250; gamma 2 at 70.
    QTest::newRow("gamma handle back to 1") << 10 << 2.0 << 250 << 70 << QVariantList{10, 1.0, 250};
    QTest::newRow("gamma handle already at 1") << 10 << 1.0 << 250 << 130 << QVariantList{};
    QTest::newRow("white handle back to 255") << 10 << 1.0 << 240 << 240 << QVariantList{10, 1.0, 255};
    QTest::newRow("white handle already at 255") << 10 << 1.0 << 255 << 255 << QVariantList{};
    QTest::newRow("black handle back to 0") << 10 << 1.0 << 250 << 10 << QVariantList{0, 1.0, 250};
    QTest::newRow("black handle already at 0") << 0 << 1.0 << 250 << 0 << QVariantList{};
    // Level 190 is 60 levels away from both the gamma handle at 130 and the white handle at 250.
    QTest::newRow("beside the handles") << 10 << 1.0 << 250 << 190 << QVariantList{};
}

void TestHistogram::doubleClick()
{
    QFETCH(int, black);
    QFETCH(double, gamma);
    QFETCH(int, white);
    QFETCH(int, clickLevel);
    QFETCH(QVariantList, emitted);
    Histogram h;
    storeLevels(h.fixture.config(), black, gamma, white);
    QSignalSpy spy(&h.widget, &HistogramWidget::signalLevelsChanged);
    QTest::mouseDClick(&h.widget, Qt::LeftButton, {}, QPoint(int(h.widget.levelX(clickLevel)), kHandleY));
    // A handle already at its default has nothing to reset, and a click beside the handles hits
    // none, so the signal stays silent in both cases.
    if (emitted.isEmpty()) {
        QVERIFY(spy.isEmpty());
        return;
    }
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().at(0).toInt(), emitted.at(0).toInt());
    QCOMPARE(spy.first().at(1).toDouble(), emitted.at(1).toDouble());
    QCOMPARE(spy.first().at(2).toInt(), emitted.at(2).toInt());
}

void TestHistogram::overlappingHandlesDragGamma()
{
    Histogram h;
    // Gamma 0.01 puts the gamma handle at 198, two levels below the white point: both are hit.
    storeLevels(h.fixture.config(), 0, 0.01, 200);
    QSignalSpy spy(&h.widget, &HistogramWidget::signalLevelsChanged);
    const QPoint press(int(h.widget.levelX(200)), kHandleY);
    QTest::mousePress(&h.widget, Qt::LeftButton, {}, press);
    QTest::mouseMove(&h.widget, press - QPoint(100, 0));
    QTest::mouseRelease(&h.widget, Qt::LeftButton, {}, press - QPoint(100, 0));
    QVERIFY(!spy.isEmpty());
    // The white point stays at 200 although the press was exactly on its handle: where the two
    // overlap, the gamma handle takes the drag.
    QCOMPARE(spy.last().at(2).toInt(), 200);
    // The drag is relative to the handle. The press was two levels right of the gamma handle and
    // that offset is kept, so 198 - 100 = 98 and f = 98 / 200. Jumping to the mouse would give 100
    // / 200 and gamma 1.
    QCOMPARE(spy.last().at(1).toDouble(), std::log(98.0 / 200.0) / std::log(0.5));
}

TURNSCOPE_TEST(TestHistogram);
#include "tst_histogram.moc"
