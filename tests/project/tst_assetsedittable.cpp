/*
 * Checks an assets table widget through drops, mouse presses and its add menu, comparing the
 * resulting file list and the number of change signals. The project behind the table is a stub
 * that marks each path it converts, which shows whether an entry went through the project. Clicks
 * are aimed by arithmetic: rows are 24 pixels high, the first row below the top one starts at y =
 * 24, and the buttons sit near the right edge of a table 300 pixels wide.
 */
#include "common/widgettestsupport.h"
#include "project/assetsedittable.h"
#include "project/bcproject.h"
#include "testsupport/testsupport.h"

#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <QtTest>

namespace {

// A project whose relative form is visible in the result.
class MarkingProject : public BcProject
{
public:
    void cloudDescriptor(QJsonObject &) const override {}
    QString relativeOrUrlPath(const QString &path) const override { return QStringLiteral("rel:") + path; }
};

// Opens the inherited constructors and the rowCount member to the tests and adds a way to simulate
// a drop.
class OpenAssetsTable : public AssetsEditTable
{
public:
    using AssetsEditTable::AssetsEditTable;
    using AssetsEditTable::rowCount;

    // The drop reaches the handler directly: the application's own delivery of a drop
    // expects a drag in progress.
    void drop(const QList<QUrl> &urls)
    {
        // The events keep only a pointer to the mime data, so it has to live until both have been
        // handled.
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(this, &enter);
        // Checks that the table agrees to the drag, since a widget that refuses the enter event
        // would get no drop.
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(5, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        dropEvent(&dropped);
    }
};

} // namespace

class TestAssetsEditTable : public QObject
{
    Q_OBJECT

private slots:
    // The web address is skipped and the two local files keep their order. The second drop adds
    // a.mp3 again, so duplicates are allowed.
    void dropsAddLocalFilesInOrder()
    {
        auto project = std::make_shared<MarkingProject>();
        OpenAssetsTable table(project, nullptr);
        QSignalSpy changed(&table, &AssetsEditTable::signalAssetsChanged);
        const QUrl file = QUrl::fromLocalFile(QStringLiteral("/data/a.mp3"));
        table.drop({file, QUrl(QStringLiteral("https://example.com/b.mp3")), QUrl::fromLocalFile(QStringLiteral("/data/c.png"))});
        table.drop({file});
        QCOMPARE(table.files(), (QStringList{"rel:/data/a.mp3", "rel:/data/c.png", "rel:/data/a.mp3"}));
        QCOMPARE(table.rowCount, 3);
        // Three entries plus two further rows of 24 pixels and 2 more pixels make 122, so the
        // height follows the number of entries.
        QCOMPARE(table.height(), (3 + 2) * 24 + 2);
        // One signal for each drop, not for each file: the first drop adds two entries and still
        // counts once.
        QCOMPARE(changed.count(), 2);
    }

    void deleteButtonRemovesTheEntry()
    {
        auto project = std::make_shared<MarkingProject>();
        OpenAssetsTable table(project, nullptr);
        table.setFiles({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        table.resize(300, table.height());
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // Created after setFiles, so that only the deletion is counted.
        QSignalSpy changed(&table, &AssetsEditTable::signalAssetsChanged);
        // y = 60 is the middle of the row from 48 to 72, which holds the second entry, b. The
        // press alone removes it, no release is sent.
        QTest::mousePress(&table, Qt::LeftButton, Qt::NoModifier, QPoint(292, 2 * 24 + 12));
        QCOMPARE(table.files(), (QStringList{"a", "c"}));
        QCOMPARE(changed.count(), 1);
    }

    void doubleClickOnAnEntryDoesNothing()
    {
        auto project = std::make_shared<MarkingProject>();
        OpenAssetsTable table(project, nullptr);
        table.setFiles({QStringLiteral("a")});
        table.resize(300, table.height());
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QSignalSpy changed(&table, &AssetsEditTable::signalAssetsChanged);
        // y = 36 lies in the row of the only entry, and x = 100 is well away from the button at
        // the right edge.
        QTest::mouseDClick(&table, Qt::LeftButton, Qt::NoModifier, QPoint(100, 24 + 12));
        QCOMPARE(table.files(), QStringList{"a"});
        QCOMPARE(changed.count(), 0);
    }

    void addFilesFromTheMenu()
    {
        auto project = std::make_shared<MarkingProject>();
        OpenAssetsTable table(project, nullptr);
        table.resize(300, table.height());
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("clip.mp3")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        WidgetTestSupport::FakeDialogs dialogs;
        QString title;
        dialogs.fake->respond = [&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            title = files->windowTitle();
            files->setDirectory(folder.path());
            files->selectFile(file.fileName());
            return int(QDialog::Accepted);
        };
        // The add line opens a menu; choose "Add Files" in it.
        QTimer::singleShot(0, this, [] {
            // The timer is set before the press because the menu is handled while mousePress is
            // still running. Without an open popup the callback does nothing, and the comparisons
            // at the end fail.
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions())
                if (action->text() == QLatin1String("Add Files"))
                    action->trigger();
            menu->close();
        });
        // The table is empty, so the add line is the row directly below the top one, at y = 24 to
        // 48.
        QTest::mousePress(&table, Qt::LeftButton, Qt::NoModifier, QPoint(292, 24 + 12));
        QCOMPARE(title, QStringLiteral("Choose Files"));
        // The prefix shows that files chosen in the dialog are converted by the project just as
        // dropped ones are.
        QCOMPARE(table.files(), QStringList{QStringLiteral("rel:") + file.fileName()});
    }
};

TURNSCOPE_TEST(TestAssetsEditTable);
#include "tst_assetsedittable.moc"
