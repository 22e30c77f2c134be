/*
 * Exercises the colour menu and the categorised combo box by building the widgets directly and
 * triggering their actions, so no mouse input is needed. The colour tests read the menu's actions
 * by position and expect each action's data to be the key that colorSelected emits. The combo box
 * tests add items with a category and inspect the nested menus behind popupMenu(), where choosing
 * an entry must change the combo's current index. The colour table has to be set up before the
 * first colour test, which initTestCase() takes care of.
 */
#include "common/bccategoriescombobox.h"
#include "common/bchighlightcolormenu.h"
#include "config/tagcolor.h"

#include "testsupport/testsupport.h"

#include <QMenu>
#include <QSignalSpy>

class TestMenus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test calls initTestCase() once before the other slots, so EnumTable::TagColor is
        // ready when the colour menu's size is compared with it.
        initTagColorTable();
    }

    void colorMenuOffersEveryColor()
    {
        BcHighlightColorMenu menu(nullptr);
        QCOMPARE(menu.title(), QStringLiteral("Assign Color"));
        const QList<QAction *> actions = menu.actions();
        // A failed QVERIFY returns from the test, so the at(0) to at(2) calls below never index
        // past the end of the list.
        QVERIFY(actions.size() >= 3);
        QCOMPARE(actions.at(0)->data().toString(), QStringLiteral("nocolor"));
        QVERIFY(actions.at(1)->isSeparator());
        QCOMPARE(actions.at(2)->data().toString(), QStringLiteral("orange"));
        QCOMPARE(actions.at(2)->text(), QStringLiteral("Orange"));
        // The one extra action is the separator at index 1: it belongs to the menu but has no id
        // in the table.
        QCOMPARE(actions.size(), int(EnumTable::TagColor.ids().size()) + 1);
    }

    // The no-colour swatch is a ring with nothing inside; colours are filled discs.
    void swatches()
    {
        // Pixel (32, 32) lies inside the ring and (0, 0) outside the disc, so these two points
        // tell an empty ring from a filled disc and show that the corner stays transparent.
        const QImage none = BcHighlightColorMenu::swatch(QColor(0, 0, 0, 0), true).toImage();
        const QImage orange = BcHighlightColorMenu::swatch(QColor(QStringLiteral("#ffc427")), true).toImage();
        QCOMPARE(none.pixelColor(32, 32).alpha(), 0);
        QCOMPARE(orange.pixelColor(32, 32), QColor(QStringLiteral("#ffc427")));
        QCOMPARE(orange.pixelColor(0, 0).alpha(), 0);
        // The solid ring is white all round; the dotted one has gaps on its way.
        int ringPixels = 0;
        int solidRing = 0;
        // Row 5 is sampled at 48 columns, x from 8 to 55, and a pixel counts as ring when its
        // alpha is above 128. Faint antialiased edges are thereby left out, and gaps in the dotted
        // ring lower its count.
        for (int x = 8; x < 56; ++x) {
            ringPixels += none.pixelColor(x, 5).alpha() > 128 ? 1 : 0;
            solidRing += orange.pixelColor(x, 5).alpha() > 128 ? 1 : 0;
        }
        QVERIFY2(ringPixels < solidRing, qPrintable(QStringLiteral("%1 %2").arg(ringPixels).arg(solidRing)));
    }

    void choosingEmitsTheKey_data()
    {
        QTest::addColumn<int>("actionIndex");
        QTest::addColumn<QString>("key");
        QTest::newRow("no colour") << 0 << QStringLiteral("nocolor");
        QTest::newRow("orange, not its colour or name") << 2 << QStringLiteral("orange");
        // The index counts every action including the separator at 1, so colours start at 2 and
        // violet, at 9, is the eighth colour.
        QTest::newRow("violet") << 9 << QStringLiteral("violet");
    }

    void choosingEmitsTheKey()
    {
        QFETCH(int, actionIndex);
        QFETCH(QString, key);
        BcHighlightColorMenu menu(nullptr);
        QSignalSpy spy(&menu, &BcHighlightColorMenu::colorSelected);
        // trigger() emits synchronously, so the spy already holds the key on the next line without
        // the menu being shown or an event loop running.
        menu.actions().at(actionIndex)->trigger();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), key);
    }

    // A submenu takes the position of the first item of its category. X appears with A, B has no
    // category and sits directly in the top menu, W follows with C, and D joins the existing X
    // submenu instead of opening a second one.
    void categoriesInOrderFirstSeen()
    {
        BcCategoriesComboBox combo;
        combo.addItem(QStringLiteral("A"), 1, QStringLiteral("X"));
        combo.addItem(QStringLiteral("B"), 2, QString());
        combo.addItem(QStringLiteral("C"), 3, QStringLiteral("W"));
        combo.addItem(QStringLiteral("D"), 4, QStringLiteral("X"));
        QCOMPARE(combo.count(), 4);
        const QList<QAction *> top = combo.popupMenu()->actions();
        QStringList texts;
        for (QAction *action : top)
            texts.append(action->menu() ? QStringLiteral("menu ") + action->text() : action->text());
        QCOMPARE(texts, (QStringList{QStringLiteral("menu X"), QStringLiteral("B"), QStringLiteral("menu W")}));
        const QList<QAction *> inX = top.at(0)->menu()->actions();
        QCOMPARE(inX.size(), 2);
        QCOMPARE(inX.at(0)->text(), QStringLiteral("A"));
        QCOMPARE(inX.at(1)->text(), QStringLiteral("D"));
        // D is at combo index 3, so the 4 found here is the data passed to addItem(), not the
        // item's index.
        QCOMPARE(inX.at(1)->data().toInt(), 4);
        QCOMPARE(top.at(0)->menu()->accessibleName(), QStringLiteral("categoriesMenu"));
    }

    void choosingSelects_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("expectedIndex");
        QTest::addColumn<int>("emissions");
        // Moving from index 0 to 2 is expected to emit twice, while choosing the item that is
        // already current must still emit once, which a plain setCurrentIndex() would not do.
        QTest::newRow("another item: heard twice") << 0 << QStringLiteral("W") << 2 << 2;
        QTest::newRow("the current item: heard once") << 2 << QStringLiteral("W") << 2 << 1;
        QTest::newRow("same name in the first category selects itself") << 2 << QStringLiteral("X") << 0 << 2;
    }

    void choosingSelects()
    {
        QFETCH(int, current);
        QFETCH(QString, category);
        QFETCH(int, expectedIndex);
        QFETCH(int, emissions);
        BcCategoriesComboBox combo;
        combo.addItem(QStringLiteral("Same"), 1, QStringLiteral("X"));
        combo.addItem(QStringLiteral("Other"), 2, QString());
        // Two items share the text "Same", at index 0 and 2. A selection that looked the text up
        // would find index 0 for both, so the W rows would fail.
        combo.addItem(QStringLiteral("Same"), 3, QStringLiteral("W"));
        combo.setCurrentIndex(current);
        // The spy is created after setCurrentIndex(), so that the starting selection is not
        // counted among the emissions.
        QSignalSpy spy(&combo, &QComboBox::currentIndexChanged);
        QMenu *submenu = nullptr;
        for (QAction *action : combo.popupMenu()->actions())
            if (action->menu() && action->text() == category)
                submenu = action->menu();
        QVERIFY(submenu);
        submenu->actions().at(0)->trigger();
        QCOMPARE(combo.currentIndex(), expectedIndex);
        QCOMPARE(spy.size(), emissions);
        QCOMPARE(spy.last().at(0).toInt(), expectedIndex);
        QVERIFY(!combo.popupMenu()->isVisible());
    }

    void popupStaysOnScreen()
    {
        BcCategoriesComboBox combo;
        for (int i = 0; i < 5; ++i)
            combo.addItem(QStringLiteral("Item %1").arg(i), i, QStringLiteral("Group"));
        combo.show();
        const QRect screen = combo.screen()->geometry();
        // Only 10 pixels remain to the right and below the combo's corner, so a menu opened there
        // without adjustment would reach past the screen.
        combo.move(screen.width() - 10, screen.height() - 10);
        combo.showPopup();
        QMenu *menu = combo.popupMenu();
        QVERIFY(menu->isVisible());
        // QRect::right() is x + width - 1, so a menu that ends exactly on the last column still
        // passes; bottom() works the same way.
        QVERIFY2(menu->geometry().right() < screen.width(),
                 qPrintable(QStringLiteral("%1 %2 %3").arg(menu->geometry().x()).arg(menu->width()).arg(screen.width())));
        QVERIFY(menu->geometry().bottom() < screen.height());
        menu->hide();
    }
};

TURNSCOPE_TEST(TestMenus);
#include "tst_menus.moc"
