/*
 * Checks small widgets and helper functions one by one: icons with tool tips, a click label, spin
 * boxes, a text edit, a focus filter, and screen and palette helpers. Mouse and key events are
 * sent to the widgets, and signals are counted to show both that they come and that they stay
 * away. Tests that depend on keyboard focus show a real window with a second field and wait for
 * the focus to move. Two tests change state shared by the whole program, the help handler and the
 * placeholder table, and put it back themselves.
 */
#include "common/bcclicklabel.h"
#include "common/bcdoublespinbox.h"
#include "common/bcenablespinbox.h"
#include "common/bcinfoicon.h"
#include "common/bctextedit.h"
#include "common/bcwarningicon.h"
#include "common/bcwidgethelpers.h"
#include "common/focuseventfilter.h"
#include "config/bcenumerationtables.h"
#include "testsupport/testsupport.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

class TestSmallWidgets : public QObject
{
    Q_OBJECT

private slots:
    void infoIconToolTip_data()
    {
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("helpPage");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("cursor");
        const QString hint = QStringLiteral("(Click the info icon to see the documentation.)");
        // The tip and the hint are joined by a line break, which must not appear when the tip is
        // empty, as in the next row.
        QTest::newRow("help page adds the documentation hint on a new line")
            << "Sets the speed." << "panning" << QStringLiteral("Sets the speed.\n") + hint << int(Qt::PointingHandCursor);
        QTest::newRow("empty tip with a help page has no leading line break")
            << "" << "panning" << hint << int(Qt::PointingHandCursor);
        // The cursor shows whether a click leads anywhere: a pointing hand with a help page, the
        // question mark without.
        QTest::newRow("no help page keeps the tip alone") << "Sets the speed." << "" << "Sets the speed."
                                                          << int(Qt::WhatsThisCursor);
    }

    void infoIconToolTip()
    {
        QFETCH(QString, toolTip);
        QFETCH(QString, helpPage);
        QFETCH(QString, expected);
        QFETCH(int, cursor);
        BcInfoIcon icon(toolTip, helpPage, QStringLiteral("sub"));
        QCOMPARE(icon.toolTip(), expected);
        QCOMPARE(int(icon.cursor().shape()), cursor);
        QVERIFY(!icon.pixmap().isNull());
    }

    void infoIconClickReachesTheHelpHandler()
    {
        QStringList asked;
        // The handler is static and captures a local list by reference. It is therefore cleared
        // below, before the list goes out of scope.
        BcInfoIcon::setHelpHandler([&](const QString &page, const QString &sub) { asked << page + QLatin1Char('#') + sub; });
        BcInfoIcon withPage(QStringLiteral("tip"), QStringLiteral("panning"), QStringLiteral("speed"));
        BcInfoIcon withoutPage(QStringLiteral("tip"), QString(), QString());
        QSignalSpy clicked(&withPage, &BcInfoIcon::clicked);
        QSignalSpy clickedWithout(&withoutPage, &BcInfoIcon::clicked);
        QTest::mouseClick(&withPage, Qt::LeftButton);
        // The right button counts as a click too. Without a help page the signal still comes, but
        // the handler is not asked, so asked holds one entry.
        QTest::mouseClick(&withoutPage, Qt::RightButton);
        BcInfoIcon::setHelpHandler({});
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clickedWithout.count(), 1);
        QCOMPARE(asked, QStringList{QStringLiteral("panning#speed")});
    }

    void warningIconClick_data()
    {
        QTest::addColumn<QString>("details");
        QTest::addColumn<QStringList>("signalsSeen");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("without details only clicked") << QString() << QStringList{"clicked"} << "Missing file";
        QTest::newRow("with details fixMe then clicked")
            << "Choose another file." << QStringList{"fixMe", "clicked"} << "Missing file\nChoose another file.";
    }

    void warningIconClick()
    {
        QFETCH(QString, details);
        QFETCH(QStringList, signalsSeen);
        QFETCH(QString, toolTip);
        // Starts with another text, so the checks show that setWarning() replaces it.
        BcWarningIcon icon(QStringLiteral("Other"), QString());
        icon.setWarning(QStringLiteral("Missing file"), details);
        QStringList seen;
        // Both signals write to one list, which records their order; two separate spies would give
        // only counts.
        connect(&icon, &BcWarningIcon::fixMe, this, [&] { seen << QStringLiteral("fixMe"); });
        connect(&icon, &BcWarningIcon::clicked, this, [&] { seen << QStringLiteral("clicked"); });
        QTest::mouseClick(&icon, Qt::LeftButton);
        QCOMPARE(seen, signalsSeen);
        QCOMPARE(icon.toolTip(), toolTip);
        // The flag follows from the details: a warning without them has nothing to offer as a
        // remedy.
        QCOMPARE(icon.fixable, !details.isEmpty());
    }

    void clickLabelReportsPressAndDoubleClick()
    {
        BcClickLabel label(QStringLiteral("text"));
        QSignalSpy press(&label, &BcClickLabel::mousePress);
        QSignalSpy twice(&label, &BcClickLabel::mouseDoubleClick);
        QTest::mousePress(&label, Qt::LeftButton);
        // A simulated double click contains presses of its own, so the number of presses is only
        // checked for a minimum, while the double click must be reported once.
        QTest::mouseDClick(&label, Qt::LeftButton);
        QVERIFY(press.count() >= 1);
        QCOMPARE(twice.count(), 1);
    }

    void disabledSpinBoxTurnsOnWhenClicked_data()
    {
        QTest::addColumn<bool>("doubleBox");
        QTest::addColumn<bool>("enabledBefore");
        QTest::newRow("disabled integer box") << false << false;
        // A box that is already enabled must not ask to be enabled again, so no signal is
        // expected.
        QTest::newRow("enabled integer box stays quiet") << false << true;
        QTest::newRow("disabled double box") << true << false;
        QTest::newRow("enabled double box stays quiet") << true << true;
    }

    void disabledSpinBoxTurnsOnWhenClicked()
    {
        QFETCH(bool, doubleBox);
        QFETCH(bool, enabledBefore);
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        // Takes the focus first, so that the box can be seen to gain it.
        auto *other = new QLineEdit;
        layout->addWidget(other);
        QAbstractSpinBox *box = nullptr;
        // The signal belongs to two unrelated classes, so the spy is made in each branch, where
        // the exact type is still known.
        std::unique_ptr<QSignalSpy> spy;
        if (doubleBox) {
            auto *b = new BcDoubleSpinBox;
            spy = std::make_unique<QSignalSpy>(b, &BcDoubleSpinBox::signalEnable);
            box = b;
        } else {
            auto *b = new BcEnableSpinBox;
            spy = std::make_unique<QSignalSpy>(b, &BcEnableSpinBox::signalEnable);
            box = b;
        }
        layout->addWidget(box);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        other->setFocus();
        box->setEnabled(enabledBefore);
        // QWidget discards mouse events while it is disabled, so the box has to catch the release
        // before that handling. The event is sent directly to the box, and a release alone is
        // enough.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &release);
        QVERIFY(box->isEnabled());
        QCOMPARE(spy->count(), enabledBefore ? 0 : 1);
        // The focus may arrive only after further events have run, so this polls for up to five
        // seconds.
        if (!enabledBefore)
            QTRY_VERIFY_WITH_TIMEOUT(box->hasFocus(), 5000);
    }

    void doubleSpinBoxSetsOnlyRealChanges_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("changes");
        // Rounded to 2 decimals, 1.234 equals the 1.23 already there, so setting it must not emit
        // valueChanged.
        QTest::newRow("1.234 shows as the 1.23 already there") << 2 << 1.23 << 1.234 << 1.23 << 0;
        QTest::newRow("1.236 rounds up to 1.24") << 2 << 1.23 << 1.236 << 1.24 << 1;
        // Halves round away from zero on the negative side as well: -0.005 becomes -0.01, not 0.
        QTest::newRow("-0.005 rounds away from zero") << 2 << 0.0 << -0.005 << -0.01 << 1;
        // Scaled by 10000 for 4 decimals, 1e9 becomes 1e13, far beyond a 32-bit integer.
        QTest::newRow("1e9 at 4 decimals does not overflow") << 4 << 0.0 << 1e9 << 1e9 << 1;
        QTest::newRow("same large value again stays quiet") << 4 << 1e9 << 1e9 << 1e9 << 0;
    }

    void doubleSpinBoxSetsOnlyRealChanges()
    {
        QFETCH(int, decimals);
        QFETCH(double, start);
        QFETCH(double, value);
        QFETCH(double, expected);
        QFETCH(int, changes);
        BcDoubleSpinBox box;
        // Range and decimals come first: the default maximum of 99.99 would clamp the large
        // values, and the start value is rounded to the decimals in force.
        box.setRange(-1e12, 1e12);
        box.setDecimals(decimals);
        // Sets the start value through the base class, so the method under test is not needed to
        // prepare its own test.
        box.QDoubleSpinBox::setValue(start);
        // Created after the start value is set, so that change is not counted.
        QSignalSpy spy(&box, &QDoubleSpinBox::valueChanged);
        box.setValue(value);
        QCOMPARE(spy.count(), changes);
        QCOMPARE(box.value(), expected);
    }

    void textEditReportsOnlyChangedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<int>("reports");
        QTest::newRow("left without changes") << QString() << false << 0;
        QTest::newRow("typed and left") << QStringLiteral("abc") << false << 1;
        // Going back to the first text counts as no change, even though keys were typed in
        // between.
        QTest::newRow("typed, restored and left") << QStringLiteral("abc") << true << 0;
    }

    void textEditReportsOnlyChangedText()
    {
        QFETCH(QString, typed);
        QFETCH(bool, restore);
        QFETCH(int, reports);
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *edit = new BcTextEdit;
        auto *other = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(other);
        edit->setPlainText(QStringLiteral("start"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Widgets get the keyboard focus only in the active window.
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        // Typing has to wait for the focus, since leaving the field is what triggers the report.
        QTRY_VERIFY(edit->hasFocus());
        QSignalSpy spy(edit, &BcTextEdit::editingFinished);
        // With an empty string no key is sent, which is the case of a field left untouched.
        QTest::keyClicks(edit, typed);
        if (restore)
            edit->setPlainText(QStringLiteral("start"));
        // Moving the focus away ends the editing. The spy is read only after the move has taken
        // place.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(spy.count(), reports);
    }

    void focusFilterReportsPresses()
    {
        QLineEdit watched;
        FocusEventFilter filter;
        watched.installEventFilter(&filter);
        QSignalSpy spy(&filter, &FocusEventFilter::signalFocusIn);
        QTest::mouseClick(&watched, Qt::LeftButton);
        // The key press adds no signal but still arrives in the field as "a", so the filter
        // observes events without swallowing them.
        QTest::keyClick(&watched, Qt::Key_A);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(watched.text(), QStringLiteral("a"));
    }

    void placeholderToolTipNamesTheCode()
    {
        // The table is shared by the whole program, so the entry is made for this test and removed
        // at its end.
        EnumTable::Placeholder.codes.insert(901, QStringLiteral("ap"));
        QCOMPARE(placeholderToolTip(901), QStringLiteral("Placeholder: $(ap)"));
        // An unknown code gives an empty name and no error.
        QCOMPARE(placeholderToolTip(-77), QStringLiteral("Placeholder: $()"));
        EnumTable::Placeholder.codes.remove(901);
    }

    void clampToScreen_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("expectedX");
        QTest::addColumn<int>("expectedY");
        QScreen *screen = QGuiApplication::primaryScreen();
        const QSize size = screen->geometry().size();
        QTest::newRow("inside stays") << 10 << 10 << 10 << 10;
        // The tests clamp a box of 100 by 50 with a margin of 5. On a screen of 1920 by 1080, x =
        // 1900 moves to 1920 - 100 - 5 = 1815 and y = 1060 to 1080 - 50 - 5 = 1025.
        QTest::newRow("near the right and bottom edges moves in")
            << size.width() - 20 << size.height() - 20 << size.width() - 100 - 5 << size.height() - 50 - 5;
        // A position past the screen's width is left as it is, in both directions: on the same
        // screen 1930 stays 1930 and 1090 stays 1090.
        QTest::newRow("beyond the screen width stays") << size.width() + 10 << size.height() + 10
                                                       << size.width() + 10 << size.height() + 10;
    }

    void clampToScreen()
    {
        // x and y are local copies of the row's data that the call below changes in place. The
        // leading :: there picks the free function, as the test method of the same name would hide
        // it.
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, expectedX);
        QFETCH(int, expectedY);
        ::clampToScreen(QGuiApplication::primaryScreen(), x, y, 100, 50, 5);
        QCOMPARE(x, expectedX);
        QCOMPARE(y, expectedY);
    }

    void indentedLabelAndToolTipLook()
    {
        // The helper returns a widget without a parent, so the caller owns it; the smart pointer
        // deletes it along with its label.
        std::unique_ptr<QWidget> widget(createIndentedLabel(QStringLiteral("Indented")));
        QVERIFY(!widget->parent());
        auto *label = widget->findChild<QLabel *>();
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Indented"));

        QFrame frame;
        setToolTipLook(&frame);
        // The expected colour comes from the inactive group and is made fully opaque, so a
        // see-through tool tip colour of the platform must not carry over to the frame.
        QColor base = QApplication::palette().color(QPalette::Inactive, QPalette::ToolTipBase);
        base.setAlpha(255);
        QCOMPARE(frame.palette().color(QPalette::Active, QPalette::Window), base);
        QCOMPARE(frame.frameStyle(), int(QFrame::Panel | QFrame::Plain));
    }
};

TURNSCOPE_TEST(TestSmallWidgets);
#include "tst_smallwidgets.moc"
