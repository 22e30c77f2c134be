#include "common/bcanchorwidget.h"
#include "common/bccolorbutton.h"
#include "common/bcdialogrunner.h"
#include "common/bcsoundfile.h"
#include "testsupport/testsupport.h"
#include "widgettestsupport.h"

#include <QColorDialog>
#include <QSignalSpy>
#include <QtTest>

class TestAnchorColor : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WidgetTestSupport::FakeDialogs> m_dialogs;
    BcFakeDialogRunner *m_fake = nullptr;

private slots:
    void init()
    {
        m_dialogs = std::make_unique<WidgetTestSupport::FakeDialogs>();
        m_fake = m_dialogs->fake.get();
    }

    void cleanup() { m_dialogs.reset(); }

    void setIdKeepsTheRange()
    {
        BcAnchorWidget anchor;
        QCOMPARE(anchor.id(), -1);
        QCOMPARE(anchor.size(), QSize(23, 23));
        QSignalSpy spy(&anchor, &BcAnchorWidget::idChanged);
        anchor.setId(4);
        anchor.setId(4);
        QCOMPARE(spy.count(), 1);
        anchor.setId(9);
        QCOMPARE(anchor.id(), -1);
        anchor.setId(4);
        anchor.setId(-5);
        QCOMPARE(anchor.id(), -1);
    }

    void pressChoosesTheCell_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("centerColumn");
        QTest::addColumn<bool>("centerRow");
        QTest::newRow("the gap pixel belongs to the cell above and left") << QPoint(7, 7) << 0 << true << true;
        QTest::newRow("bottom right corner") << QPoint(22, 22) << 8 << true << true;
        QTest::newRow("centre") << QPoint(11, 11) << 4 << true << true;
        QTest::newRow("beyond the grid changes nothing") << QPoint(24, 11) << 2 << true << true;
        QTest::newRow("centre column not offered: left column") << QPoint(11, 19) << 6 << false << true;
        QTest::newRow("centre row not offered: top row") << QPoint(19, 11) << 2 << true << false;
        QTest::newRow("neither offered: top left") << QPoint(11, 11) << 0 << false << false;
        QTest::newRow("right column stays offered") << QPoint(19, 19) << 8 << false << false;
    }

    void pressChoosesTheCell()
    {
        QFETCH(QPoint, pos);
        QFETCH(int, id);
        QFETCH(bool, centerColumn);
        QFETCH(bool, centerRow);
        BcAnchorWidget anchor;
        anchor.setId(2);
        anchor.setCenterColumnOffered(centerColumn);
        anchor.setCenterRowOffered(centerRow);
        QTest::mousePress(&anchor, Qt::LeftButton, Qt::NoModifier, pos);
        QCOMPARE(anchor.id(), id);
    }

    void dragBeyondTheWidgetChangesNothing()
    {
        BcAnchorWidget anchor;
        QTest::mousePress(&anchor, Qt::LeftButton, Qt::NoModifier, QPoint(11, 11));
        QMouseEvent move(QEvent::MouseMove, QPointF(30, 11), anchor.mapToGlobal(QPointF(30, 11)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&anchor, &move);
        QCOMPARE(anchor.id(), 4);
        QMouseEvent moveLeft(QEvent::MouseMove, QPointF(3, 11), anchor.mapToGlobal(QPointF(3, 11)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&anchor, &moveLeft);
        QCOMPARE(anchor.id(), 3);
    }

    void paintsChosenAndDisabledCells()
    {
        BcAnchorWidget anchor;
        QPalette palette = anchor.palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        palette.setColor(QPalette::Dark, Qt::blue);
        palette.setColor(QPalette::Disabled, QPalette::Mid, Qt::green);
        anchor.setPalette(palette);
        anchor.setId(4);
        QImage image = anchor.grab().toImage();
        QCOMPARE(QColor(image.pixel(11, 11)), QColor(Qt::red));
        QCOMPARE(QColor(image.pixel(3, 3)), QColor(Qt::blue));
        anchor.setEnabled(false);
        image = anchor.grab().toImage();
        QCOMPARE(QColor(image.pixel(11, 11)), QColor(Qt::green));
        QCOMPARE(QColor(image.pixel(3, 3)), QColor(Qt::green));
    }

    void swatch_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("noColor");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QColor>("expected");
        const QColor halfRed(255, 0, 0, 128);
        QTest::newRow("half-transparent red: white frame") << halfRed << false << QPoint(0, 0) << QColor(Qt::white);
        QTest::newRow("half-transparent red: opaque upper left") << halfRed << false << QPoint(4, 4) << QColor(Qt::red);
        QTest::newRow("half-transparent red: see-through lower right")
            << halfRed << false << QPoint(15, 15) << QColor(255, 0, 0, 128);
        QTest::newRow("transparent colour: white top left square")
            << QColor(0, 0, 255, 0) << false << QPoint(2, 2) << QColor(Qt::white);
        QTest::newRow("transparent colour: grey top right square")
            << QColor(0, 0, 255, 0) << false << QPoint(12, 2) << QColor(Qt::lightGray);
        QTest::newRow("transparent colour: last column stays empty")
            << QColor(0, 0, 255, 0) << false << QPoint(18, 5) << QColor(0, 0, 0, 0);
        QTest::newRow("no colour: empty swatch") << QColor(Qt::red) << true << QPoint(9, 9) << QColor(0, 0, 0, 0);
    }

    void swatch()
    {
        QFETCH(QColor, color);
        QFETCH(bool, noColor);
        QFETCH(QPoint, pos);
        QFETCH(QColor, expected);
        BcColorButton button;
        button.setColor(color, noColor);
        const QImage image = button.icon().pixmap(19, 19).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(19, 19));
        const QColor got = QColor::fromRgba(image.pixel(pos));
        QVERIFY2(std::abs(got.red() - expected.red()) <= 2 && std::abs(got.green() - expected.green()) <= 2
                     && std::abs(got.blue() - expected.blue()) <= 2 && std::abs(got.alpha() - expected.alpha()) <= 2,
                 qPrintable(got.name(QColor::HexArgb)));
    }

    void clickSignalsBeforeTheDialog_data()
    {
        QTest::addColumn<bool>("dialogEnabled");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("accepted dialog changes the colour")
            << true << true << QStringList{"clicked", "dialog", "changed #ff00ff00"};
        QTest::newRow("cancelled dialog changes nothing") << true << false << QStringList{"clicked", "dialog"};
        QTest::newRow("dialog turned off only signals the click") << false << true << QStringList{"clicked"};
    }

    void clickSignalsBeforeTheDialog()
    {
        QFETCH(bool, dialogEnabled);
        QFETCH(bool, accept);
        QFETCH(QStringList, expected);
        BcColorButton button;
        button.setColor(Qt::red);
        button.setDialogEnabled(dialogEnabled);
        QStringList seen;
        connect(&button, &BcColorButton::signalClicked, this, [&] { seen << QStringLiteral("clicked"); });
        connect(&button, &BcColorButton::signalColorChanged, this,
                [&](const QColor &c) { seen << QStringLiteral("changed ") + c.name(QColor::HexArgb); });
        bool alphaOffered = false;
        m_fake->respond = [&](QDialog *dialog) {
            auto *colours = qobject_cast<QColorDialog *>(dialog);
            seen << QStringLiteral("dialog");
            alphaOffered = colours->testOption(QColorDialog::ShowAlphaChannel);
            colours->setCurrentColor(Qt::green);
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        button.click();
        QCOMPARE(seen, expected);
        QCOMPARE(button.color(), accept && dialogEnabled ? QColor(Qt::green) : QColor(Qt::red));
        QCOMPARE(alphaOffered, dialogEnabled);
    }

    void soundFilters()
    {
        QCOMPARE(BcSoundFile::suffixes(), (QStringList{"mp3", "ogg", "ac3"}));
        QCOMPARE(BcSoundFile::fileFilter(), QStringLiteral("Sound Files (*.mp3 *.ogg *.ac3)"));
        QCOMPARE(BcSoundFile::fileDialogFilter(), QStringLiteral("Sound Files (*.mp3 *.ogg *.ac3);; All Files(*.*)"));
    }
};

TURNSCOPE_TEST(TestAnchorColor);
#include "tst_anchorcolor.moc"
