/*
 * Presses a collapse header with simulated mouse events or calls its setters, then compares the
 * signals it sent, its open and soloMode flags, its frame shadow and whether its body widget is
 * hidden. A helper writes three of its signals as text into one list, so a comparison covers their
 * values and their order at once. The press rows run through one test function; the other tests
 * cover a mirrored layout, silent setter calls, a header without a body, and painting.
 */
#include "common/bccollapseheader.h"
#include "testsupport/testsupport.h"
#include "widgettestsupport.h"

#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QString text(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

// Records the header's signals in the order they came.
QStringList *record(BcCollapseHeader *header, QStringList *seen)
{
    // The header is the context object too, so the connections end with it. The list is only
    // pointed to and must stay alive while the header can still signal. A press that opens the
    // section appends "toggled(true)".
    QObject::connect(header, &BcCollapseHeader::toggled, header,
                     [seen](bool v) { *seen << QStringLiteral("toggled(%1)").arg(text(v)); });
    QObject::connect(header, &BcCollapseHeader::toggleSoloMode, header,
                     [seen](bool v) { *seen << QStringLiteral("toggleSoloMode(%1)").arg(text(v)); });
    QObject::connect(header, &BcCollapseHeader::toggleAllOpen, header,
                     [seen](bool v) { *seen << QStringLiteral("toggleAllOpen(%1)").arg(text(v)); });
    return seen;
}

} // namespace

class TestCollapseHeader : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the state before the press, where and with which modifier it lands, and the
    // state after it. toggled carries the resulting open state and is expected even when that
    // state did not change, as in the rows that stay open.
    void press_data()
    {
        QTest::addColumn<bool>("startOpen");
        QTest::addColumn<bool>("startSolo");
        QTest::addColumn<bool>("inSoloArea");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("signalsSeen");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("solo");
        QTest::addColumn<int>("shadowAfterRelease");
        const int none = int(Qt::NoModifier);
        const int alt = int(Qt::AltModifier);
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("plain press closes an open section")
            << true << false << false << none << QStringList{"toggled(false)"} << false << false << int(QFrame::Raised);
        QTest::newRow("solo area of a closed section opens it, solo first")
            << false << false << true << none << QStringList{"toggleSoloMode(true)", "toggled(true)"} << true << true
            << int(QFrame::Raised);
        // Leaving solo mode through the solo area keeps the section open, while leaving it with
        // Alt, two rows further down, closes it.
        QTest::newRow("solo area again turns solo off and stays open")
            << true << true << true << none << QStringList{"toggleSoloMode(false)", "toggled(true)"} << true << false
            << int(QFrame::Raised);
        QTest::newRow("Alt on an open section turns solo on and stays open")
            << true << false << false << alt << QStringList{"toggleSoloMode(true)", "toggled(true)"} << true << true
            << int(QFrame::Raised);
        QTest::newRow("Alt again turns solo off and closes")
            << true << true << false << alt << QStringList{"toggleSoloMode(false)", "toggled(false)"} << false << false
            << int(QFrame::Raised);
        QTest::newRow("Control only asks to open or close all")
            << true << false << false << ctrl << QStringList{"toggleAllOpen(false)"} << true << false << int(QFrame::Raised);
        // The frame is plain after the release only where the section ends closed with solo mode
        // still on; the other rows end raised.
        QTest::newRow("closing in solo mode leaves a plain frame")
            << true << true << false << none << QStringList{"toggled(false)"} << false << true << int(QFrame::Plain);
    }

    void press()
    {
        QFETCH(bool, startOpen);
        QFETCH(bool, startSolo);
        QFETCH(bool, inSoloArea);
        QFETCH(int, modifiers);
        QFETCH(QStringList, signalsSeen);
        QFETCH(bool, open);
        QFETCH(bool, solo);
        QFETCH(int, shadowAfterRelease);
        // Declared before the header, so the body outlives the header that points to it.
        QWidget body;
        BcCollapseHeader header(QStringLiteral("Output"), &body);
        header.resize(200, 25);
        // The starting state is set before recording begins, so the list can hold only what the
        // press itself caused.
        header.setOpen(startOpen, true);
        header.setSoloMode(startSolo);
        QStringList seen;
        record(&header, &seen);
        // The header is 200 pixels wide, so x = 186 lies 14 pixels from its right edge, inside the
        // solo area; x = 60 lies on the title side.
        const QPoint pos = inSoloArea ? QPoint(186, 12) : QPoint(60, 12);
        const int shadowBefore = header.frameShadow();
        QTest::mousePress(&header, Qt::LeftButton, Qt::KeyboardModifiers(modifiers), pos);
        QCOMPARE(seen, signalsSeen);
        QCOMPARE(header.open, open);
        QCOMPARE(header.soloMode, solo);
        QCOMPARE(!body.isHidden(), open);
        // A Control press leaves this section as it is, so its frame must not sink either; other
        // presses sink it until the release.
        if (modifiers == int(Qt::ControlModifier))
            QCOMPARE(int(header.frameShadow()), shadowBefore);
        else
            QCOMPARE(header.frameShadow(), QFrame::Sunken);
        QTest::mouseRelease(&header, Qt::LeftButton, Qt::KeyboardModifiers(modifiers), pos);
        QCOMPARE(int(header.frameShadow()), shadowAfterRelease);
    }

    void rightToLeftSoloArea()
    {
        // The direction holds for the whole application, so it is switched only while the header
        // is built and then put back, or later tests would run mirrored. The header has to
        // remember the direction it was built with.
        QApplication::setLayoutDirection(Qt::RightToLeft);
        BcCollapseHeader header(QStringLiteral("Output"), nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
        header.resize(200, 25);
        QStringList seen;
        record(&header, &seen);
        // The mirror image of x = 186 in a header 200 pixels wide: 200 - 186 = 14.
        QTest::mouseClick(&header, Qt::LeftButton, Qt::NoModifier, QPoint(14, 12));
        QCOMPARE(seen, (QStringList{"toggleSoloMode(true)", "toggled(true)"}));
        QVERIFY(header.rightToLeft);
    }

    void setOpenAndVisibility()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *body = new QWidget;
        auto *header = new BcCollapseHeader(QStringLiteral("Output"), body);
        layout->addWidget(header);
        layout->addWidget(body);
        window.show();
        QStringList seen;
        record(header, &seen);

        body->hide();
        // A false second argument only holds back showing: opening leaves the hidden body hidden,
        // while closing still hides a visible one.
        header->setOpen(true, false);
        QVERIFY(body->isHidden());
        header->setOpen(true, true);
        QVERIFY(!body->isHidden());
        header->setOpen(false, false);
        QVERIFY(body->isHidden());

        // The body hides together with its header, but comes back with it only if the section is
        // open.
        header->hide();
        QVERIFY(body->isHidden());
        header->show();
        QVERIFY(body->isHidden());
        header->setOpen(true, true);
        header->hide();
        QVERIFY(body->isHidden());
        header->show();
        QVERIFY(!body->isHidden());
        // Neither setOpen() nor hiding and showing the header sends a signal; the recorded ones
        // are kept for presses.
        QVERIFY(seen.isEmpty());
    }

    void headerWithoutBodyToggles()
    {
        BcCollapseHeader header(QStringLiteral("Output"), nullptr);
        header.resize(200, 25);
        QSignalSpy spy(&header, &BcCollapseHeader::toggled);
        QTest::mouseClick(&header, Qt::LeftButton, Qt::NoModifier, QPoint(60, 12));
        QCOMPARE(spy.count(), 1);
        // One click ends closed, which holds only if a new header starts open.
        QVERIFY(!header.open);
    }

    void paintsTitleAndTriangle()
    {
        BcCollapseHeader header(QStringLiteral("Output"), nullptr);
        header.resize(200, 25);
        QVERIFY(!header.openImage.isNull());
        QCOMPARE(header.height(), 25);
        // grab() renders the widget by itself, so the header need not be shown first.
        QVERIFY(WidgetTestSupport::isNotBlank(header.grab().toImage()));
    }
};

TURNSCOPE_TEST(TestCollapseHeader);
#include "tst_collapseheader.moc"
