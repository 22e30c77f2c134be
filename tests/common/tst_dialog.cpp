/*
 * Shows, moves and closes dialogs, then checks what they left in QSettings and what the next
 * dialog takes from there. The tests share one settings group, emptied before each of them. A
 * dialog is given its group with loadSettings() before show(), because the stored geometry is
 * applied at the first show; accept() and close() write it back. Some tests store a position or
 * size by hand to stand for older entries.
 */
#include "common/bcdialog.h"
#include "testsupport/testsupport.h"

#include <QScreen>
#include <QSettings>
#include <QtTest>

class TestDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so a size stored by one row
    // cannot reach the next.
    void init() { QSettings().remove(QStringLiteral("testdialog")); }

    void geometryKeptAcrossDialogObjects()
    {
        {
            // The inner scope destroys this dialog before the second one is built, so the geometry
            // can only travel through the settings.
            BcDialog dialog(nullptr);
            dialog.loadSettings(QStringLiteral("testdialog"));
            dialog.show();
            dialog.setGeometry(40, 50, 321, 234);
            dialog.accept();
        }
        QVERIFY(QSettings().contains(QStringLiteral("testdialog/geometry")));

        BcDialog again(nullptr);
        again.loadSettings(QStringLiteral("testdialog"));
        again.show();
        QVERIFY(again.geometryRestored);
        QCOMPARE(again.geometry(), QRect(40, 50, 321, 234));
    }

    void closeButtonSaves()
    {
        BcDialog dialog(nullptr);
        dialog.loadSettings(QStringLiteral("testdialog"));
        dialog.show();
        dialog.resize(333, 222);
        dialog.close();
        BcDialog again(nullptr);
        again.loadSettings(QStringLiteral("testdialog"));
        again.show();
        QCOMPARE(again.size(), QSize(333, 222));
    }

    void restoredOnlyOnFirstShow()
    {
        // With a position stored, the first show has something to restore. If the second show
        // restored it again, the dialog would jump back to 10, 20.
        QSettings().setValue(QStringLiteral("testdialog/pos"), QPoint(10, 20));
        BcDialog dialog(nullptr);
        dialog.loadSettings(QStringLiteral("testdialog"));
        dialog.show();
        dialog.setGeometry(60, 70, 250, 150);
        dialog.hide();
        dialog.show();
        QCOMPARE(dialog.geometry(), QRect(60, 70, 250, 150));
    }

    void olderPositionAndSize_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QVariant>("size"); // invalid: not stored
        QTest::addColumn<QRect>("expected");  // in a screen of screenW x screenH; -1 stands for "fits the screen"

        QTest::newRow("only the position: 500 x 300") << QPoint(30, 40) << QVariant() << QRect(30, 40, 500, 300);
        // The width of 100000 is cut to the free width, and x drops from 100 to 0 because no room
        // is left beside the dialog.
        QTest::newRow("too wide: cut to the screen and moved to 0")
            << QPoint(100, 20) << QVariant(QSize(100000, 200)) << QRect(0, 20, -1, 200);
        QTest::newRow("off the bottom: moved up") << QPoint(10, 100000) << QVariant(QSize(200, 100))
                                                  << QRect(10, -1, 200, 100);
    }

    void olderPositionAndSize()
    {
        QFETCH(QPoint, pos);
        QFETCH(QVariant, size);
        QFETCH(QRect, expected);

        QSettings settings;
        settings.setValue(QStringLiteral("testdialog/pos"), pos);
        // A row without a size leaves the key out altogether, instead of storing an empty value.
        if (size.isValid())
            settings.setValue(QStringLiteral("testdialog/size"), size);
        settings.sync();

        BcDialog dialog(nullptr);
        dialog.loadSettings(QStringLiteral("testdialog"));
        dialog.show();
        // The whole frame, with what the window system adds round the dialog, lies in the
        // screen's free area: a cut side spans it, a moved one ends at its edge.
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = dialog.frameGeometry();
        QVERIFY(free.contains(frame));
        if (expected.width() < 0) {
            QCOMPARE(frame.width(), free.width());
        } else {
            // An uncut size is that of the dialog's inside, while positions and cut sides are
            // measured on the frame around it.
            QCOMPARE(dialog.width(), expected.width());
        }
        QCOMPARE(dialog.height(), expected.height());
        QCOMPARE(frame.left(), expected.x());
        if (expected.y() < 0) {
            QCOMPARE(frame.bottom(), free.bottom());
        } else {
            QCOMPARE(frame.top(), expected.y());
        }
    }

    void shiftSkipsTheStoredGeometry()
    {
        QSettings().setValue(QStringLiteral("testdialog/pos"), QPoint(30, 40));
        QWidget focus;
        focus.show();
        QTest::keyPress(&focus, Qt::Key_Shift, Qt::ShiftModifier);
        // The test means something only while Shift counts as held during show().
        if (!(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier))
            QSKIP("this platform does not report a simulated Shift");
        BcDialog dialog(nullptr);
        dialog.loadSettings(QStringLiteral("testdialog"));
        dialog.resize(210, 110);
        dialog.show();
        // Shift stays down until the dialog is shown, and is up again before the second dialog
        // reads the settings.
        QTest::keyRelease(&focus, Qt::Key_Shift);
        // A stored position without a size would otherwise have led to 500 x 300.
        QCOMPARE(dialog.size(), QSize(210, 110));
        // The flag is set although nothing was applied, and closing still saves the new size for
        // the next dialog.
        QVERIFY(dialog.geometryRestored);
        dialog.close();

        BcDialog again(nullptr);
        again.loadSettings(QStringLiteral("testdialog"));
        again.show();
        QCOMPARE(again.size(), QSize(210, 110));
    }

    void unnamedDialogKeepsNothing()
    {
        BcDialog dialog(nullptr);
        dialog.show();
        dialog.accept();
        QSettings settings;
        // Without a group name the key could come out with or without the leading slash, so both
        // spellings are checked.
        QVERIFY(!settings.contains(QStringLiteral("/geometry")));
        QVERIFY(!settings.contains(QStringLiteral("geometry")));
    }
};

TURNSCOPE_TEST(TestDialog);
#include "tst_dialog.moc"
