// The small property widgets of the logic editors: split values, the key field, the
// link drop field, the reset caption, the image preview and the optional number.
#include "testsupport/testsupport.h"

#include "common/bccolorbutton.h"
#include "common/widgettestsupport.h"
#include "skin/skinenumerationtables.h"
#include "skineditor/logic/defaultvaluespinbox.h"
#include "skineditor/logic/imagelabel.h"
#include "skineditor/logic/keycodelineedit.h"
#include "skineditor/logic/resetlabel.h"
#include "skineditor/logic/splitvalueswidget.h"
#include "skineditor/logic/urldroplineedit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

// Drives the small property widgets through simulated clicks, key presses and drag events, then
// compares their visible state, stored values and emitted signals. Each test builds its own
// widgets, so the only setup the tests share is the table initialisation that Qt Test runs once
// before the first of them. The split value, key field and link drop tests take their input from
// rows or literals and check both what is shown and what is reported. Signal spies are attached
// before the action under test, so their counts separate silent setters from reported edits.
class TstLogicWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initSkinEnumerationTables(); }

    void splitModeToggles_data()
    {
        // Value type 0 builds the editors as QSpinBox, type 1 as BcColorButton; the casts in the
        // later tests depend on this pairing.
        QTest::addColumn<int>("valueType");
        QTest::newRow("integers") << 0;
        QTest::newRow("colours") << 1;
    }

    void splitModeToggles()
    {
        QFETCH(int, valueType);
        QWidget host;
        auto *widget = new SplitValuesWidget(valueType, 0, &host);
        // isVisible() is true only when the ancestors are shown too, so without this every
        // visibility check below would fail or pass for the wrong reason.
        host.show();
        QSignalSpy modes(widget, &SplitValuesWidget::valueModeChanged);
        QVERIFY(widget->singleEditor()->isVisible());
        for (int i = 0; i < 4; ++i)
            QVERIFY(!widget->splitEditor(i)->isVisible() && !widget->sideLabel(i)->isVisible());
        // The icon property stays empty until the first switch. After that it names the mode the
        // next click leads to: "valuesSingle" while split, "valuesSplit" while single.
        QCOMPARE(widget->modeToggle()->property("modeIcon").toString(), QString());
        QTest::mouseClick(widget->modeToggle(), Qt::LeftButton);
        QCOMPARE(modes.size(), 1);
        QCOMPARE(modes.last().at(0).toBool(), true);
        QVERIFY(!widget->singleEditor()->isVisible());
        for (int i = 0; i < 4; ++i)
            QVERIFY(widget->splitEditor(i)->isVisible() && widget->sideLabel(i)->isVisible());
        QCOMPARE(widget->modeToggle()->property("modeIcon").toString(), QStringLiteral("valuesSingle"));
        QTest::mouseClick(widget->modeToggle(), Qt::LeftButton);
        QCOMPARE(modes.last().at(0).toBool(), false);
        QCOMPARE(widget->modeToggle()->property("modeIcon").toString(), QStringLiteral("valuesSplit"));
        QVERIFY(widget->singleEditor()->isVisible());
        QVERIFY(WidgetTestSupport::isNotBlank(host.grab().toImage()));
    }

    void settersAreSilentAndEditsReported()
    {
        SplitValuesWidget widget(0, 1, nullptr);
        widget.setRange(0, 99);
        QSignalSpy single(&widget, &SplitValuesWidget::singleValueChanged);
        QSignalSpy split(&widget, &SplitValuesWidget::splitValueChanged);
        QSignalSpy modes(&widget, &SplitValuesWidget::valueModeChanged);
        // None of these setter calls may emit. The fifth element of the longer list is surplus, as
        // there are only four split editors, whereas a list of three is dropped whole and leaves
        // index 0 at 0.
        widget.setValue(3);
        widget.setSplitMode(true);
        widget.setSplitValue(4, 1);
        widget.setSplitValues({1, 2, 3}); // too short: ignored
        QCOMPARE(widget.splitValue(0).toInt(), 0);
        widget.setSplitValues({5, 6, 1, 8, 9});
        QVERIFY(single.isEmpty() && split.isEmpty() && modes.isEmpty());
        QCOMPARE(widget.splitValue(3).toInt(), 8);

        // Setting the inner spin box directly stands in for a user edit, since the silent setters
        // are bypassed. Index 2 holds 1 beforehand; a QSpinBox emits only on a real change, so the
        // new value has to differ. The signal carries the value first and the index second: 7,
        // then 2.
        static_cast<QSpinBox *>(widget.splitEditor(2))->setValue(7);
        QCOMPARE(split.size(), 1);
        QCOMPARE(split.first().at(0).toInt(), 7);
        QCOMPARE(split.first().at(1).toInt(), 2);
        QCOMPARE(widget.splitValue(2).toInt(), 7);
        QCOMPARE(widget.splitValue(1).toInt(), 6);
        static_cast<QSpinBox *>(widget.singleEditor())->setValue(11);
        QCOMPARE(single.size(), 1);
        QCOMPARE(single.first().at(0).toInt(), 11);
        // The second constructor argument picks the set of side labels: 1 gives "valueTL" at index
        // 0, while 0 gives "valueT".
        QCOMPARE(widget.sideLabel(0)->objectName(), QStringLiteral("valueTL"));
        QVERIFY(!widget.sideLabel(0)->pixmap().isNull());
    }

    void differsFrom()
    {
        SplitValuesWidget widget(0, 0, nullptr);
        QCOMPARE(widget.sideLabel(0)->objectName(), QStringLiteral("valueT"));
        widget.setValue(3);
        QVERIFY(widget.differsFrom(0));
        // An invalid default means there is nothing to compare with, so even a value of 3 does not
        // count as different.
        QVERIFY(!widget.differsFrom(QVariant()));
        widget.setValue(0);
        QVERIFY(!widget.differsFrom(0));
        widget.setSplitMode(true);
        // One deviating side is enough: three zeros and a 2 differ from the default 0.
        widget.setSplitValues({0, 0, 0, 2});
        QVERIFY(widget.differsFrom(0));

        SplitValuesWidget colours(1, 0, nullptr);
        // An unset colour counts as equal to the default 0; only a valid colour makes a
        // difference.
        QVERIFY(!colours.differsFrom(0));
        colours.setValue(QColor(Qt::red));
        QVERIFY(colours.differsFrom(0));
        colours.clearValue();
        QVERIFY(!static_cast<BcColorButton *>(colours.singleEditor())->color().isValid());
        colours.setSplitMode(true);
        colours.setSplitColors({QColor(), QColor(), QColor(Qt::blue), QColor()});
        QVERIFY(colours.differsFrom(0));
    }

    void clearAndEnable()
    {
        QWidget host;
        auto *widget = new SplitValuesWidget(0, 0, &host);
        host.show();
        widget->setValue(5);
        widget->clearValue();
        // A spin box always holds some number, so the cleared state is visible in its empty text
        // and not in value().
        QCOMPARE(static_cast<QSpinBox *>(widget->singleEditor())->text(), QString());
        widget->setEditorsEnabled(false);
        QVERIFY(!widget->singleEditor()->isEnabled());
        QVERIFY(!widget->modeToggle()->isVisible());
        widget->setEditorsEnabled(true);
        QVERIFY(widget->modeToggle()->isVisible());
        // Hiding the toggle this way is lasting. Enabling the editors brought it back a moment
        // ago, but must not do so after this call.
        widget->hideModeToggle();
        widget->setEditorsEnabled(true);
        QVERIFY(!widget->modeToggle()->isVisible());
    }

    void keyField_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("letter") << int(Qt::Key_A) << "a" << "A" << "a";
        // The event text "\r" is not what gets stored; the key is kept under the name "Enter". The
        // shown text comes from QKeySequence because native key names vary by platform.
        QTest::newRow("Return") << int(Qt::Key_Return) << "\r"
                                << QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText) << "Enter";
        QTest::newRow("Left") << int(Qt::Key_Left) << ""
                              << QKeySequence(Qt::Key_Left).toString(QKeySequence::NativeText) << "ArrowLeft";
        QTest::newRow("Control") << int(Qt::Key_Control) << "" << "Ctrl" << "Control";
        // No stored name exists for this key, yet the field still shows it, keeps its code and
        // reports the edit.
        QTest::newRow("AltGr") << int(Qt::Key_AltGr) << "" << "AltGr" << "";
    }

    void keyField()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        KeycodeLineEdit field(nullptr);
        QSignalSpy edited(&field, &KeycodeLineEdit::keyEdited);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        // sendEvent delivers synchronously and straight to the field, so it needs neither focus
        // nor a visible window.
        QApplication::sendEvent(&field, &press);
        QCOMPARE(field.text(), shown);
        QCOMPARE(field.keyText(), stored);
        QCOMPARE(field.keycode(), key);
        QCOMPARE(edited.size(), 1);
    }

    void keyFieldIgnoresMetaAndClears()
    {
        KeycodeLineEdit field(nullptr);
        // A known key is set first so that the ignored Meta press can be seen to leave it in
        // place. The spy is created afterwards and counts nothing from this call.
        field.setKeycode(Qt::Key_B, QStringLiteral("b"), false);
        QSignalSpy edited(&field, &KeycodeLineEdit::keyEdited);
        QKeyEvent meta(QEvent::KeyPress, Qt::Key_Meta, Qt::MetaModifier);
        QApplication::sendEvent(&field, &meta);
        QCOMPARE(field.text(), QStringLiteral("B"));
        QCOMPARE(edited.size(), 0);
        // Code -1 is the empty state. With true as the last argument the change is reported,
        // taking the count from 0 to 1.
        field.setKeycode(-1, QString(), true);
        QCOMPARE(field.text(), QString());
        QCOMPARE(field.keycode(), -1);
        QCOMPARE(field.keyText(), QString());
        QCOMPARE(edited.size(), 1);
    }

    void urlDrops_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("link") << "" << "https://example.org/page";
        // An image source in the HTML wins over the dropped URL, which is the page the image links
        // to. In the next row the source has no quotes, is not picked up, and the URL is used
        // instead.
        QTest::newRow("web image") << "<a href=\"https://example.org/page\"><img src=\"https://example.org/p.png\"></a>"
                                   << "https://example.org/p.png";
        QTest::newRow("unquoted address") << "<img src=https://example.org/p.png>" << "https://example.org/page";
    }

    void urlDrops()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        UrlDropLineEdit field(nullptr);
        QSignalSpy edited(&field, &QLineEdit::textEdited);
        QMimeData data;
        data.setUrls({QUrl(QStringLiteral("https://example.org/page"))});
        if (!html.isEmpty())
            data.setHtml(html);
        QDragEnterEvent enter(QPoint(5, 5), Qt::LinkAction | Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&field, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::LinkAction | Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&field, &drop);
        QCOMPARE(field.text(), expected);
        // QLineEdit does not emit textEdited for setText(), so this count shows that a drop is
        // reported like typing.
        QCOMPARE(edited.size(), 1);
        QCOMPARE(edited.first().at(0).toString(), expected);

        QMimeData plain;
        plain.setText(QStringLiteral("words"));
        // Plain text without a URL is refused, although an ordinary QLineEdit would take it.
        QDragEnterEvent other(QPoint(5, 5), Qt::CopyAction, &plain, Qt::LeftButton, {});
        QApplication::sendEvent(&field, &other);
        QVERIFY(!other.isAccepted());
    }

    void resetLabelAndImageLabel()
    {
        ResetLabel label(QStringLiteral("Alpha:"), nullptr);
        QCOMPARE(label.toolTip(), QStringLiteral("Double-click to reset property."));
        QSignalSpy reset(&label, &ResetLabel::doubleClicked);
        QTest::mouseDClick(&label, Qt::LeftButton);
        QCOMPARE(reset.size(), 1);

        ImageLabel image(nullptr);
        QCOMPARE(image.height(), 24);
        QSignalSpy changed(&image, &ImageLabel::signalImageChanged);
        QPixmap pixmap(8, 8);
        pixmap.fill(Qt::green);
        image.setImage(pixmap);
        QCOMPARE(changed.size(), 1);
        // The pixmap keeps its own 8 by 8 size and is not scaled to the label height of 24.
        QCOMPARE(image.pixmap().size(), QSize(8, 8));
    }

    void defaultValueSpinBox()
    {
        DefaultValueSpinBox box(nullptr);
        box.setRange(-1, 100);
        box.setValue(-1);
        QCOMPARE(box.text(), QString());
        // Not just the minimum reads as empty: -0.5 shows no text either, while 0 is a real value
        // and shows two decimals in the locale's format.
        box.setValue(-0.5);
        QCOMPARE(box.text(), QString());
        box.setValue(0);
        QCOMPARE(box.text(), QLocale().toString(0.0, 'f', 2));
        // Starting from 50 makes sure the -1 below results from the emptied text and is not left
        // over. interpretText() commits the pending input without waiting for a focus change.
        box.setValue(50);
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Backspace);
        box.interpretText();
        QCOMPARE(box.value(), -1.0);
        QVERIFY(!box.toolTip().isEmpty());
        box.setValue(-1);
        // The same -1 becomes an ordinary number once empty is disallowed, so its text appears and
        // the tooltip goes away.
        box.setAllowEmpty(false);
        QCOMPARE(box.text(), QLocale().toString(-1.0, 'f', 2));
        QVERIFY(box.toolTip().isEmpty());
    }
};

TURNSCOPE_TEST(TstLogicWidgets);
#include "tst_logicwidgets.moc"
