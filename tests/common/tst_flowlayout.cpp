/*
 * Checks how the flow layout breaks boxes of equal size into lines and which size it reports. A
 * height-for-width query only computes, while setGeometry places the items and stores the size
 * that sizeHint and minimumSize return afterwards, so the arranging test queries first and lays
 * out second. Spacer items serve where only geometry matters; real child widgets are used once, to
 * go through addWidget.
 */
#include "common/bcflowlayout.h"

#include "testsupport/testsupport.h"

#include <QSpacerItem>
#include <QWidget>

namespace {

QSpacerItem *box(int width, int height)
{
    return new QSpacerItem(width, height, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace

class TestFlowLayout : public QObject
{
    Q_OBJECT

private slots:
    // Boxes are 50 by 20 with a spacing of 5. With three of them in 120, the first line holds two
    // and measures 2 * (50 + 5) = 110, the spacing after its last box included, while two lines
    // are 20 + 5 + 20 = 45 high with no spacing below.
    void arranges_data()
    {
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("itemCount");
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QPoint>>("positions");
        QTest::newRow("three items wrap after two in 120")
            << 0 << 3 << 120 << QSize(110, 45) << QList<QPoint>{{0, 0}, {55, 0}, {0, 25}};
        QTest::newRow("one item measures its trailing spacing") << 0 << 1 << 120 << QSize(55, 20) << QList<QPoint>{{0, 0}};
        QTest::newRow("empty layout measures its margins") << 7 << 0 << 120 << QSize(14, 14) << QList<QPoint>();
        // A box wider than the room still gets a line of its own, so the size exceeds the given
        // width: 3 + 55 + 3 = 61 across and 3 + 20 + 5 + 20 + 5 + 20 + 3 = 76 down.
        QTest::newRow("too narrow for any item: one line each, at the margin")
            << 3 << 3 << 30 << QSize(61, 76) << QList<QPoint>{{3, 3}, {3, 28}, {3, 53}};
    }

    void arranges()
    {
        QFETCH(int, margin);
        QFETCH(int, itemCount);
        QFETCH(int, width);
        QFETCH(QSize, size);
        QFETCH(QList<QPoint>, positions);
        QWidget owner;
        auto *layout = new BcFlowLayout(&owner, margin, 5, 5);
        QList<QSpacerItem *> items;
        for (int i = 0; i < itemCount; ++i) {
            items.append(box(50, 20));
            layout->addItem(items.last());
        }
        QVERIFY(!layout->sizeHint().isValid());
        QCOMPARE(layout->heightForWidth(width), size.height());
        QVERIFY(!layout->minimumSize().isValid()); // a trial moves nothing and keeps nothing
        layout->setGeometry(QRect(0, 0, width, 300));
        QCOMPARE(layout->sizeHint(), size);
        QCOMPARE(layout->minimumSize(), size);
        for (int i = 0; i < itemCount; ++i)
            QCOMPARE(items.at(i)->geometry().topLeft(), positions.at(i));
        // A later trial at another width leaves the stored size alone.
        layout->heightForWidth(1000);
        QCOMPARE(layout->sizeHint(), size);
    }

    void outOfRangeIndexes()
    {
        QWidget owner;
        auto *layout = new BcFlowLayout(&owner, 0, 5, 5);
        layout->addItem(box(10, 10));
        QVERIFY(!layout->itemAt(-1));
        QVERIFY(!layout->takeAt(1));
        QCOMPARE(layout->count(), 1);
        // takeAt hands the item over to the caller, who has to delete it.
        QLayoutItem *taken = layout->takeAt(0);
        QVERIFY(taken);
        delete taken;
        QCOMPARE(layout->count(), 0);
        QVERIFY(layout->hasHeightForWidth());
        QCOMPARE(layout->expandingDirections(), Qt::Orientations());
    }

    // A widget in the layout grows taller as it gets narrower.
    void widgetFollowsHeightForWidth()
    {
        QWidget owner;
        auto *layout = new BcFlowLayout(&owner, 0, 5, 5);
        for (int i = 0; i < 4; ++i) {
            auto *child = new QWidget(&owner);
            child->setFixedSize(50, 20);
            layout->addWidget(child);
        }
        // Four boxes need 4 * 55 = 220, so 400 holds them in one line. In 120 only two fit per
        // line, which makes two lines.
        QCOMPARE(layout->heightForWidth(400), 20);
        QCOMPARE(layout->heightForWidth(120), 45);
    }
};

TURNSCOPE_TEST(TestFlowLayout);
#include "tst_flowlayout.moc"
