// The camera setting widgets bound to a stand-in setting: placeholders, read-only and
// writable forms, battery images, the dragged quick combo box with its arrows, and the
// exposure scale's marker.

#include "testsupport/testsupport.h"

#include "camera/bccameracontrol.h"
#include "camera/bccameraproperty.h"
#include "camera/bccamerapropertywidget.h"
#include "camera/bcsonycameracontrol.h"

#include <QAbstractItemView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A setting whose value, values and write state the test sets; records index changes.
class PropertyWidgetTestSetting : public BcCameraProperty
{
public:
    // A new setting has an invalid value and no list of values, which a widget shows as "n/a"
    // until the test fills them in.
    explicit PropertyWidgetTestSetting(BcCameraControl *camera)
        : BcCameraProperty(camera)
    {
    }
    QVariant value() override { return current; }
    void changeIndex(int index) override
    {
        // As every driver: a widget being filled writes nothing.
        if (control && control->updatingUi)
            return;
        // Recorded before the range check, so an index outside the list still appears in changes
        // although current keeps its value.
        changes.append(index);
        if (index >= 0 && index < values.size())
            current = values.at(index);
    }
    QVariant current;
    // Indexes that got past the updatingUi check, in order. An empty list therefore proves that a
    // widget wrote nothing back, even if it moved its combo box.
    QList<int> changes;
};

// Sends press, move and release straight to the widget, so the real mouse pointer plays no part.
// The whole distance comes in a single move event, so a drag over several entries must be worked
// out from the distance and not from the number of events.
void propertyWidgetDragBy(QWidget *widget, int dx)
{
    const QPoint start(5, widget->height() / 2);
    const QPoint global = widget->mapToGlobal(start);
    QMouseEvent press(QEvent::MouseButtonPress, start, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // A move event names no button of its own and lists the left one as held. The local and global
    // positions shift by the same dx, so a widget may measure the drag by either.
    QMouseEvent move(QEvent::MouseMove, start + QPoint(dx, 0), global + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    // For the release it is the other way round: the left button caused the event and no button is
    // held any more.
    QMouseEvent release(QEvent::MouseButtonRelease, start + QPoint(dx, 0), global + QPoint(dx, 0), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace

class TestCameraPropertyWidget : public QObject
{
    Q_OBJECT

private slots:
    void placeholders_data()
    {
        // Selects the widget class in the switch of placeholders(): 0 is the plain widget, 1 the
        // focal length, 2 the exposure scale, and 3 reaches the quick combo box through default.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withCamera");
        QTest::addColumn<QString>("text");
        QTest::newRow("no camera") << 0 << false << "-";
        QTest::newRow("a camera without the setting") << 0 << true << "n/a";
        // The focal length and the exposure scale leave their label empty for a missing setting,
        // where the plain widget writes "n/a".
        QTest::newRow("focal length without the setting") << 1 << true << "";
        QTest::newRow("exposure scale without the setting") << 2 << true << "";
        QTest::newRow("quick combo without a camera") << 3 << false << "-";
        QTest::newRow("quick combo without the setting") << 3 << true << "n/a";
    }

    void placeholders()
    {
        QFETCH(int, kind);
        QFETCH(bool, withCamera);
        QFETCH(QString, text);
        // Declared before the parent, so the widgets, which the parent owns, are destroyed while
        // the camera still exists.
        BcCameraControl camera;
        QWidget parent;
        BcCameraPropertyWidget *widget = nullptr;
        switch (kind) {
        case 0:
            widget = new BcCameraPropertyWidget(true, &parent);
            break;
        case 1:
            widget = new BcCameraPropertyWidgetFocalLength(&parent);
            break;
        case 2:
            widget = new BcCameraPropertyWidgetExposureIndicator(&parent);
            break;
        default:
            widget = new BcCameraPropertyWidgetQuickCombobox(&parent);
            break;
        }
        // The setting is null in every row. Only the camera pointer tells "no camera" from "a
        // camera that lacks this setting", which is what separates "-" from "n/a".
        widget->bindProperty(nullptr, withCamera ? &camera : nullptr);
        // A child widget counts as visible only when its parent is shown. Without this call the
        // checks for hidden parts would pass for the wrong reason.
        parent.show();
        QCOMPARE(widget->label()->text(), text);
        QVERIFY(widget->label()->isVisible());
        // Not each form has a combo box, so the pointer is tested first. The casts below do the
        // same for the parts that belong to one class only and skip the others.
        if (widget->comboBox())
            QVERIFY(!widget->comboBox()->isVisible());
        if (auto *focal = qobject_cast<BcCameraPropertyWidgetFocalLength *>(widget))
            QVERIFY(!focal->icon()->isVisible());
        if (auto *exposure = qobject_cast<BcCameraPropertyWidgetExposureIndicator *>(widget))
            QVERIFY(!exposure->scale()->isVisible());
        if (auto *quick = qobject_cast<BcCameraPropertyWidgetQuickCombobox *>(widget))
            QVERIFY(!quick->quickCombo()->isVisible() && !quick->leftButton()->isVisible());
    }

    void settingWithoutValueShowsNotAvailable()
    {
        // A network camera makes its settings before the camera names them; one that
        // never does lacks them.
        BcSonyCameraControl sony(QUrl(QStringLiteral("http://127.0.0.1:1/desc.xml")), nullptr);
        QWidget parent;
        auto *whiteBalance = new BcCameraPropertyWidgetWB(true, &parent);
        auto *imageFormat = new BcCameraPropertyWidget(true, &parent);
        whiteBalance->bindProperty(sony.whiteBalance(), &sony);
        imageFormat->bindProperty(sony.imageFormat(), &sony);
        parent.show();
        // Both settings do exist, so the "n/a" below comes from the missing value and not from a
        // missing setting, as it did in placeholders().
        QVERIFY(sony.whiteBalance() && sony.imageFormat());
        QCOMPARE(whiteBalance->label()->text(), QStringLiteral("n/a"));
        QCOMPARE(imageFormat->label()->text(), QStringLiteral("n/a"));
        QVERIFY(whiteBalance->label()->isVisible() && !whiteBalance->comboBox()->isVisible());

        BcCameraControl camera;
        PropertyWidgetTestSetting setting(&camera);
        auto *widget = new BcCameraPropertyWidget(true, &parent);
        widget->bindProperty(&setting, &camera);
        QCOMPARE(widget->label()->text(), QStringLiteral("n/a"));
        emit setting.changedText(QStringLiteral("Daylight"));
        QCOMPARE(widget->label()->text(), QStringLiteral("Daylight"));
        emit setting.changedText(QString());
        QCOMPARE(widget->label()->text(), QStringLiteral("n/a"));
    }

    void readOnlyAndWritableForms()
    {
        BcCameraControl camera;
        PropertyWidgetTestSetting setting(&camera);
        setting.values = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        setting.current = QStringLiteral("B");
        QWidget parent;
        auto *widget = new BcCameraPropertyWidget(true, &parent);
        widget->bindProperty(&setting, &camera);
        parent.show();
        QVERIFY(!widget->comboBox()->isVisible());
        QCOMPARE(widget->label()->text(), QStringLiteral("B"));

        // The setting becomes writable: the combo box shows the values, the current one
        // chosen, and choosing another writes it.
        setting.readOnly = false;
        // readOnly is a plain field and assigning it tells nobody. The widget looks at it again on
        // this signal, so the assignment has to come first.
        emit setting.changedEnum();
        QVERIFY(widget->comboBox()->isVisible());
        QVERIFY(!widget->label()->isVisible());
        QCOMPARE(widget->comboBox()->count(), 3);
        QCOMPARE(widget->comboBox()->currentIndex(), 1);
        // Filling the combo box moves its index from nothing to 1. That must not go back to the
        // camera as if the user had chosen it.
        QVERIFY(setting.changes.isEmpty());
        // Setting the index from code after the filling counts as a choice, and so reaches
        // changeIndex() with 2.
        widget->comboBox()->setCurrentIndex(2);
        QCOMPARE(setting.changes, QList<int>{2});
        // The camera's own change moves the combo box.
        emit setting.changedIndex(0);
        QCOMPARE(widget->comboBox()->currentIndex(), 0);
    }

    void batteryLevels_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("image");
        // The rows sit on both sides of each limit: above 75 gives image 4, above 50 image 3,
        // above 25 image 2, above 5 image 1, and 5 gives image 0.
        const std::pair<int, int> rows[] = {{76, 4}, {75, 3}, {51, 3}, {50, 2}, {26, 2}, {25, 1}, {6, 1}, {5, 0}};
        for (const auto &[percent, image] : rows)
            QTest::addRow("%d %%", percent) << QVariant(double(percent)) << image;
        // A setting may report false in place of a number. It must lead to the lowest image and
        // not leave the previous one standing.
        QTest::newRow("no level reads as empty") << QVariant(false) << 0;
    }

    void batteryLevels()
    {
        QFETCH(QVariant, value);
        QFETCH(int, image);
        BcCameraControl camera;
        PropertyWidgetTestSetting setting(&camera);
        // Starts at a full battery, so the binding alone gives level 4. In every row but the
        // first, the level then has to move because of the signal.
        setting.current = 100.0;
        BcCameraPropertyWidgetBattery widget(nullptr);
        widget.bindProperty(&setting, &camera);
        QCOMPARE(widget.level(), 4);
        emit setting.changedValue(value);
        QCOMPARE(widget.level(), image);
        // Level 0 needs a picture as well, so an empty battery is drawn and not left blank.
        QVERIFY(!widget.icon()->pixmap().isNull());
    }

    void batteryTextFollowsTheLevel_data()
    {
        QTest::addColumn<QJsonValue>("numerator");
        QTest::addColumn<QJsonValue>("denominator");
        QTest::addColumn<int>("image");
        QTest::addColumn<QString>("text");
        // 5 / 8 is 62.5 %. The text rounds it up to 63, while the image follows from the range
        // above 50 and up to 75, which gives 3.
        QTest::newRow("5 of 8 shows three bars and its percentage") << QJsonValue(5) << QJsonValue(8) << 3 << "63%";
        QTest::newRow("a full battery") << QJsonValue(4) << QJsonValue(4) << 4 << "100%";
        // A denominator of 0 allows no division, so the level counts as lacking: image 0, and
        // "n/a" where a percentage would stand.
        QTest::newRow("no level reads as lacking") << QJsonValue(2) << QJsonValue(0) << 0 << "n/a";
    }

    void batteryTextFollowsTheLevel()
    {
        QFETCH(QJsonValue, numerator);
        QFETCH(QJsonValue, denominator);
        QFETCH(int, image);
        QFETCH(QString, text);
        // The network camera announces its level only as a value, never as a text.
        BcSonyCameraControl sony(QUrl(QStringLiteral("http://127.0.0.1:1/desc.xml")), nullptr);
        QWidget parent;
        auto *widget = new BcCameraPropertyWidgetBattery(&parent);
        widget->bindProperty(sony.battery(), &sony);
        parent.show();
        QCOMPARE(widget->label()->text(), QStringLiteral("n/a"));
        // The level sits in an array inside an event of type batteryInfo, which in turn sits in
        // the result array of the reply. parseEvent() gets the finished document, so no camera has
        // to answer.
        const QJsonObject level{{QStringLiteral("levelNumer"), numerator}, {QStringLiteral("levelDenom"), denominator}};
        const QJsonObject event{{QStringLiteral("type"), QStringLiteral("batteryInfo")},
                                {QStringLiteral("batteryInfo"), QJsonArray{level}}};
        sony.parseEvent(QJsonDocument(QJsonObject{{QStringLiteral("result"), QJsonArray{event}}}));
        QCOMPARE(widget->level(), image);
        QCOMPARE(widget->label()->text(), text);
        QVERIFY(widget->label()->isVisible());
    }

    void readOnlyValueWithoutTextSignalIsShown()
    {
        BcCameraControl camera;
        PropertyWidgetTestSetting setting(&camera);
        QWidget parent;
        auto *widget = new BcCameraPropertyWidget(true, &parent);
        widget->bindProperty(&setting, &camera);
        parent.show();
        QCOMPARE(widget->label()->text(), QStringLiteral("n/a"));
        setting.current = QStringLiteral("Daylight");
        // changedText is never emitted in this test, so the label has to be made from the value.
        // current is set before the signal, so a widget gets the same answer from the argument and
        // from value().
        emit setting.changedValue(setting.current);
        QCOMPARE(widget->label()->text(), QStringLiteral("Daylight"));
        // An invalid value has to remove "Daylight" again; otherwise the label would go on showing
        // a value that the setting no longer has.
        setting.current = QVariant();
        emit setting.changedValue(setting.current);
        QCOMPARE(widget->label()->text(), QStringLiteral("n/a"));
    }

    void batteryWithoutSettingHidesItsIcon()
    {
        BcCameraControl camera;
        QWidget parent;
        auto *widget = new BcCameraPropertyWidgetBattery(&parent);
        widget->bindProperty(nullptr, &camera);
        parent.show();
        // With no setting there is no level to draw, so the icon is hidden and the placeholder
        // text stands alone.
        QVERIFY(!widget->icon()->isVisible());
        QCOMPARE(widget->label()->text(), QStringLiteral("n/a"));
    }

    void quickComboDrag_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("index");
        // Each full 5 pixels move one entry and the remainder is dropped: 4 gives 0, 5 gives 1 and
        // 12 gives 2.
        QTest::newRow("4 pixels change nothing") << 2 << 4 << 2;
        // The division must round towards zero. Rounding down would turn -4 / 5 into -1 and move
        // to the previous entry.
        QTest::newRow("-4 pixels change nothing") << 2 << -4 << 2;
        QTest::newRow("5 pixels right, the next entry") << 2 << 5 << 3;
        QTest::newRow("5 pixels left, the previous entry") << 2 << -5 << 1;
        QTest::newRow("12 pixels right, two entries") << 2 << 12 << 4;
        // 500 pixels would be 100 entries, so the result is held to the last index, 5, and in the
        // next row to the first, 0.
        QTest::newRow("past the last entry stays on it") << 2 << 500 << 5;
        QTest::newRow("past the first entry stays on it") << 2 << -500 << 0;
    }

    void quickComboDrag()
    {
        QFETCH(int, start);
        QFETCH(int, dx);
        QFETCH(int, index);
        BcCameraControl camera;
        PropertyWidgetTestSetting setting(&camera);
        // Must be set before the binding, as the widget offers its combo box for a writable
        // setting only.
        setting.readOnly = false;
        setting.values = {1, 2, 3, 4, 5, 6};
        setting.current = setting.values.at(start);
        BcCameraPropertyWidgetQuickCombobox widget(nullptr);
        widget.bindProperty(&setting, &camera);
        widget.show();
        QCOMPARE(widget.quickCombo()->currentIndex(), start);
        propertyWidgetDragBy(widget.quickCombo(), dx);
        QCOMPARE(widget.quickCombo()->currentIndex(), index);
        // The combo box and the setting are compared separately: a drag has to write its result as
        // well as show it.
        QCOMPARE(setting.current, setting.values.at(index));
        // A drag never opens the list.
        QVERIFY(!widget.quickCombo()->view()->isVisible());
    }

    void quickComboArrowsAtBothEnds()
    {
        BcCameraControl camera;
        PropertyWidgetTestSetting setting(&camera);
        setting.readOnly = false;
        setting.values = {QStringLiteral("1/60"), QStringLiteral("1/125"), QStringLiteral("1/250")};
        setting.current = setting.values.first();
        BcCameraPropertyWidgetQuickCombobox widget(nullptr);
        widget.bindProperty(&setting, &camera);
        widget.show();
        QVERIFY(widget.leftArrowShownDisabled());
        QVERIFY(!widget.rightArrowShownDisabled());
        // A press on the arrow at its end must neither wrap round to the last entry nor write the
        // first one again.
        QTest::mousePress(widget.leftButton(), Qt::LeftButton);
        QCOMPARE(widget.quickCombo()->currentIndex(), 0);
        QVERIFY(setting.changes.isEmpty());
        QVERIFY(widget.leftArrowShownDisabled());
        // Arrows act on the press.
        QTest::mousePress(widget.rightButton(), Qt::LeftButton);
        QCOMPARE(widget.quickCombo()->currentIndex(), 1);
        QVERIFY(!widget.leftArrowShownDisabled() && !widget.rightArrowShownDisabled());
        QTest::mousePress(widget.rightButton(), Qt::LeftButton);
        // The second press reached the last entry, index 2, so this third one has nowhere to go.
        QTest::mousePress(widget.rightButton(), Qt::LeftButton);
        QCOMPARE(widget.quickCombo()->currentIndex(), 2);
        QVERIFY(widget.rightArrowShownDisabled());
        // The button only looks disabled and stays enabled as a widget. Its look has to be read
        // from rightArrowShownDisabled(), not from isEnabled().
        QVERIFY(widget.rightButton()->isEnabled());
        // Three presses on the right arrow leave two writes, as the one at the end is dropped.
        QCOMPARE(setting.changes, (QList<int>{1, 2}));
        QCOMPARE(setting.current, QVariant(QStringLiteral("1/250")));
    }

    void exposureMarker_data()
    {
        QTest::addColumn<double>("value");
        // A pixel that the marker must cover. The column after it names a pixel that must stay
        // light, so a marker drawn in the wrong place or a scale filled dark fails too.
        QTest::addColumn<QPoint>("dark");
        QTest::addColumn<QPoint>("light");
        // Scale from x 10 to 130, the centre at 70.
        QTest::newRow("0 points up at the centre") << 0.0 << QPoint(70, 21) << QPoint(129, 21);
        QTest::newRow("0.005 is still the centre") << 0.005 << QPoint(70, 21) << QPoint(129, 21);
        // The marker stands at x 135, 5 pixels beyond the end of the line at 130. The light pixel
        // is now near the centre, where the marker would be if the value had been ignored.
        QTest::newRow("2.5 sits at the right end") << 2.5 << QPoint(135, 21) << QPoint(70, 23);
        QTest::newRow("-2.5 sits at the left end") << -2.5 << QPoint(5, 21) << QPoint(129, 21);
    }

    void exposureMarker()
    {
        QFETCH(double, value);
        QFETCH(QPoint, dark);
        QFETCH(QPoint, light);
        BcExposureIndicatorWidget scale;
        scale.setValue(float(value));
        QImage image(scale.size(), QImage::Format_RGB32);
        // A new QImage holds undefined memory, so it is filled before anything is drawn or read.
        image.fill(Qt::white);
        // The image has the widget's own size, so the points in the table are widget coordinates.
        scale.render(&image);
        QVERIFY2(qGray(image.pixel(dark)) < 100, qPrintable(QString::number(qGray(image.pixel(dark)))));
        QVERIFY(qGray(image.pixel(light)) > 200);
    }
};

TURNSCOPE_TEST(TestCameraPropertyWidget);
#include "tst_camerapropertywidget.moc"
