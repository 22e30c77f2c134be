/*
 * Tests the tables that edit multi-resolution levels, menu links and state titles. The level and
 * link tables leave the item passed to setOutputItem() untouched and emit a signal with a changed
 * copy and a title for the undo step; the tests take ownership of the copy, compare it and often
 * check the original as well. Some row operations are called directly through small subclasses,
 * others start with a mouse click on a computed cell position. The state titles table works on a
 * plain string list and reports the new list.
 */
#include "panels/levelsedittabel.h"
#include "panels/menulinksedittable.h"
#include "panels/statestitlesedittable.h"

#include "common/edittablelineedit.h"
#include "common/edittablespinbox.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutput.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectrecords.h"
#include "testsupport/testsupport.h"
#include "common/widgettestsupport.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// An HTML5 output item over an element of its own document.
struct OutputFixture {
    // The item works on an element of this document, so the document is declared first and thereby
    // destroyed last.
    QDomDocument document;
    std::unique_ptr<TscConfigObjectOutputHtmlCss> item;

    OutputFixture()
    {
        QDomElement element = document.createElement(QStringLiteral("htmlcss"));
        document.appendChild(element);
        item = std::make_unique<TscConfigObjectOutputHtmlCss>(element);
    }
    void addLevels(const QList<int> &widths)
    {
        // Tests pass the widths from largest to smallest, the order on which the ranges in
        // levelRanges() are based.
        for (int width : widths)
            item->addLevelTile()->setWidth(width);
    }
    void addLinks(const QStringList &texts)
    {
        for (const QString &text : texts) {
            TscConfigObjectOutputMenuLink *link = item->addMenuLink();
            link->setText(text);
            // The address ends in the link's text, which lets a test notice when a text and its
            // address get separated.
            link->setUrl(QStringLiteral("https://example.com/") + text);
        }
    }
};

QList<int> levelWidths(const TscConfigObjectOutputItem *item)
{
    QList<int> widths;
    for (const TscConfigObjectOutputLevelTile *level : item->levelTiles)
        widths << level->width();
    return widths;
}

QStringList linkTexts(const TscConfigObjectOutputItem *item)
{
    QStringList texts;
    // The links are a member of the player class, hence the cast. Any other kind of item gives an
    // empty list.
    if (const auto *player = qobject_cast<const TscConfigObjectOutputPlayer *>(item)) {
        for (const TscConfigObjectOutputMenuLink *link : player->menuLinks)
            texts << link->text();
    }
    return texts;
}

// The copy a table reported, owned by the test from then on.
std::unique_ptr<TscConfigObjectOutputItem> takeCopy(const QSignalSpy &spy, int index = 0)
{
    // Argument 1 of the signal is a raw pointer. Call this once per recorded signal, since a
    // second call would delete the same copy twice.
    return std::unique_ptr<TscConfigObjectOutputItem>(spy.at(index).at(1).value<TscConfigObjectOutputItem *>());
}

// The using lines make row operations callable from the tests, which can then skip the mouse
// handling. rows() reads the table's own count.
class TestLevels : public LevelsEditTabel
{
public:
    using LevelsEditTabel::LevelsEditTabel;
    using LevelsEditTabel::addRow;
    using LevelsEditTabel::deleteRow;
    int rows() const { return rowCount; }
};

class TestLinks : public MenuLinksEditTable
{
public:
    using MenuLinksEditTable::MenuLinksEditTable;
    using MenuLinksEditTable::moveRow;
};

QPoint cellCentre(const QWidget &table, int row, int column, int columns)
{
    // Rows are 24 pixels high and begin below a strip of the same height. In a table 400 wide, row
    // 1 of column 1 of 2 gives x = 12 + 372 * 3 / 4 = 291 and y = 24 * 2 + 12 = 60.
    return QPoint(12 + (table.width() - 28) * (2 * column + 1) / (2 * columns), 24 * (row + 1) + 12);
}

} // namespace

class TestEditTables : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the other tests. The pointer type has to be registered before a QSignalSpy can
    // store arguments of that type.
    void initTestCase() { qRegisterMetaType<TscConfigObjectOutputItem *>(); }

    void levelRanges()
    {
        OutputFixture output;
        output.addLevels({2000, 1000, 500});
        TestLevels table(nullptr, nullptr);
        table.setOutputItem(output.item.get());
        QCOMPARE(table.rows(), 3);
        QCOMPARE(table.widthRange(0), qMakePair(1001, 100000));
        // A level must stay strictly between its neighbours: 500 + 1 to 2000 - 1. The first row
        // has no larger neighbour and ends at a fixed limit, and the last one may go down to 0.
        QCOMPARE(table.widthRange(1), qMakePair(501, 1999));
        QCOMPARE(table.widthRange(2), qMakePair(0, 999));
    }

    void addingHalvesTheLastLevel()
    {
        auto project = std::make_shared<BcObjectProject>();
        project->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
        BcObjectCrop crop;
        crop.enabled = true;
        // An odd width shows the rounding. The first level takes the full crop width, then 1999 /
        // 2 gives 999 and 999 / 2 gives 499.
        crop.width = 1999;
        crop.height = 100;
        crop.writeTo(*project->configuration());

        OutputFixture output;
        TestLevels table(project, nullptr);
        table.setOutputItem(output.item.get());
        QSignalSpy spy(&table, &LevelsEditTabel::signalAddOrModifyLevel);
        QList<int> expected;
        for (int width : {1999, 999, 499}) {
            table.addRow(table.rows());
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("Add Multi Res Level"));
            QCOMPARE(spy.at(0).at(0).value<TscConfigObjectOutputItem *>(), output.item.get());
            std::unique_ptr<TscConfigObjectOutputItem> copy = takeCopy(spy);
            expected << width;
            QCOMPARE(levelWidths(copy.get()), expected);
            // What the panel does after recording the edit: show the new item.
            output.item->addLevelTile()->setWidth(width);
            // The table does not alter the item itself, so the test adds the level and loads the
            // item again. Otherwise the next addRow() would start from the old levels. Clearing
            // the spy keeps index 0 the newest signal.
            table.setOutputItem(output.item.get());
            spy.clear();
        }
        QCOMPARE(levelWidths(output.item.get()), expected);

        table.deleteRow(1);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("Delete Multi Res Level"));
        // Only the middle level goes; the remaining widths are not recalculated.
        QCOMPARE(levelWidths(takeCopy(spy).get()), (QList<int>{1999, 499}));
        QCOMPARE(levelWidths(output.item.get()), expected);

        // Gives up the test's reference to the project. Adding a level needs the project's crop
        // width, so without a project no signal is sent.
        project.reset();
        spy.clear();
        table.addRow(table.rows());
        QCOMPARE(spy.count(), 0);
    }

    void editingALevel()
    {
        OutputFixture output;
        output.addLevels({2000, 1000, 500});
        TestLevels table(nullptr, nullptr);
        table.resize(300, 200);
        table.setOutputItem(output.item.get());
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QSignalSpy spy(&table, &LevelsEditTabel::signalAddOrModifyLevel);
        // One spin box serves the different rows clicked below. Its value and range are set on
        // opening and match what levelRanges() expects.
        auto *editor = table.findChild<EditTableSpinBox *>();
        QVERIFY(editor);

        QTest::mouseClick(&table, Qt::LeftButton, Qt::NoModifier, cellCentre(table, 1, 0, 1));
        QVERIFY(!editor->isHidden());
        QCOMPARE(editor->value(), 1000);
        QCOMPARE(editor->minimum(), 501);
        QCOMPARE(editor->maximum(), 1999);
        // Finishing with the value unchanged reports nothing. The test clicks the cell again
        // before its next edit.
        emit editor->editingFinished();
        QCOMPARE(spy.count(), 0);

        QTest::mouseClick(&table, Qt::LeftButton, Qt::NoModifier, cellCentre(table, 1, 0, 1));
        editor->setValue(800);
        emit editor->editingFinished();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("Modify Multi Res Level"));
        QCOMPARE(levelWidths(takeCopy(spy).get()), (QList<int>{2000, 800, 500}));

        // The table was reloaded with fewer levels while its editor was open.
        QTest::mouseClick(&table, Qt::LeftButton, Qt::NoModifier, cellCentre(table, 2, 0, 1));
        editor->setValue(400);
        output.item->removeAllLevelTiles();
        table.setOutputItem(output.item.get());
        // The pending 400 belongs to row 2, which no longer exists after the reload, so it must be
        // dropped. The count stays at the 1 from the earlier edit.
        emit editor->editingFinished();
        QCOMPARE(spy.count(), 1);
    }

    void movingLinks_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        // The base passes one more than the target row for a move down.
        QTest::newRow("first onto the third row") << 0 << 3 << QStringList{"b", "c", "a", "d"};
        // A target beyond the end counts as the end: 5 is more than the four rows allow, and "a"
        // becomes the last link.
        QTest::newRow("first below the last row") << 0 << 5 << QStringList{"b", "c", "d", "a"};
        // For a move up the target is the row itself, without the extra one.
        QTest::newRow("last onto the first row") << 3 << 0 << QStringList{"d", "a", "b", "c"};
    }

    void movingLinks()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        OutputFixture output;
        output.addLinks({"a", "b", "c", "d"});
        TestLinks table(nullptr);
        table.setOutputItem(output.item.get());
        QSignalSpy spy(&table, &MenuLinksEditTable::signalAddOrModifyMenuLink);
        table.moveRow(from, to, 4);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("Rearrange Menu Link"));
        std::unique_ptr<TscConfigObjectOutputItem> copy = takeCopy(spy);
        QCOMPARE(linkTexts(copy.get()), order);
        const auto *player = qobject_cast<TscConfigObjectOutputPlayer *>(copy.get());
        // Looks up where "a" ended up and checks its address there: the link has to move as a
        // whole, not just its text.
        QCOMPARE(player->menuLinks.at(order.indexOf(QStringLiteral("a")))->url(), QStringLiteral("https://example.com/a"));
        QCOMPARE(linkTexts(output.item.get()), (QStringList{"a", "b", "c", "d"}));
    }

    void editingALink()
    {
        OutputFixture output;
        output.addLinks({"a", "b"});
        TestLinks table(nullptr);
        table.resize(400, 200);
        table.setOutputItem(output.item.get());
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QSignalSpy spy(&table, &MenuLinksEditTable::signalAddOrModifyMenuLink);
        const QList<EditTableLineEdit *> editors = table.findChildren<EditTableLineEdit *>();
        QCOMPARE(editors.size(), 2);

        QTest::mouseClick(&table, Qt::LeftButton, Qt::NoModifier, cellCentre(table, 1, 1, 2));
        // The second editor belongs to the address column, which the text comparison below
        // confirms.
        EditTableLineEdit *url = editors.at(1);
        QVERIFY(!url->isHidden());
        QCOMPARE(url->text(), QStringLiteral("https://example.com/b"));
        QTest::keyClick(url, Qt::Key_Return);
        QCOMPARE(spy.count(), 0);

        QTest::mouseClick(&table, Qt::LeftButton, Qt::NoModifier, cellCentre(table, 1, 1, 2));
        url->setText(QString());
        QTest::keyClick(url, Qt::Key_Return);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("Modify Menu Link"));
        std::unique_ptr<TscConfigObjectOutputItem> copy = takeCopy(spy);
        const auto *player = qobject_cast<TscConfigObjectOutputPlayer *>(copy.get());
        QCOMPARE(player->menuLinks.at(1)->text(), QStringLiteral("b"));
        // An address may be cleared, and the link's text stays. An empty and a null QString
        // compare as equal.
        QCOMPARE(player->menuLinks.at(1)->url(), QString());
    }

    // An empty list in "sent" means that no signal is expected. Bars are removed from the typed
    // text, so "a|b" becomes "ab", while "|||" leaves nothing and is handled like a cleared field.
    void stateTitles_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("a bar between two words") << "a|b" << QStringList{"zero", "ab"};
        QTest::newRow("only bars") << "|||" << QStringList();
        QTest::newRow("cleared") << "" << QStringList();
        QTest::newRow("unchanged") << "one" << QStringList();
    }

    void stateTitles()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, sent);
        StatesTitlesEditTable table(nullptr);
        table.resize(600, 120);
        table.setStatesTitles({"zero", "one"});
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QSignalSpy spy(&table, &StatesTitlesEditTable::signalModifyStatesTitles);
        auto *editor = table.findChild<EditTableLineEdit *>();

        // The ID column is not editable.
        QTest::mouseClick(&table, Qt::LeftButton, Qt::NoModifier, QPoint(20, 24 + 24 + 12));
        QVERIFY(editor->isHidden());

        QTest::mouseClick(&table, Qt::LeftButton, Qt::NoModifier, QPoint(400, 24 + 24 + 12));
        QVERIFY(!editor->isHidden());
        // Opening the editor selects the whole title, so typing replaces it.
        QCOMPARE(editor->selectedText(), QStringLiteral("one"));
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // When a change is reported, the signal carries the complete list, including the untouched
        // "zero".
        QCOMPARE(spy.count(), sent.isEmpty() ? 0 : 1);
        if (!sent.isEmpty())
            QCOMPARE(spy.at(0).at(0).toStringList(), sent);
    }

    void tablesPaint()
    {
        OutputFixture output;
        output.addLevels({2000, 1000});
        TestLevels table(nullptr, nullptr);
        table.resize(300, 120);
        table.setOutputItem(output.item.get());
        QVERIFY(!!WidgetTestSupport::isNotBlank(table.grab().toImage()));
    }
};

TURNSCOPE_TEST(TestEditTables);
#include "tst_edittables.moc"
