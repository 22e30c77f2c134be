// The light table: grid geometry and hit test, selection and dragging by mouse, the
// context-menu edits, dropped files, the keyboard and the painted frames.
#include "dockstesthelpers.h"

#include "common/bcappsettings.h"
#include "common/bcfilemanager.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectinput.h"
#include "docks/dockwidgetlighttable.h"
#include "docks/imagesthumbnailscrollarea.h"
#include "docks/imagesthumbnailview.h"
#include "project/bcobjectelementpointhotspot.h"
#include "testsupport/testsupport.h"
#include "../common/widgettestsupport.h"

#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QMainWindow>
#include <QSignalSpy>
#include <QSlider>
#include <QToolTip>
#include <QUndoStack>
#include <QUrl>
#include <QtTest>

Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// A shown light table over a grid; at size 120 a cell is 140 pixels wide with the
// thumbnail from 10 to 130 inside it.
class LightTable
{
public:
    LightTable(int columns, int rows, int states, const QString &cells)
        : controller(DocksTest::controllerWithGrid(columns, rows, states, cells))
        , dock(std::make_unique<DockWidgetLightTable>(controller))
    {
        // As the window does: a click makes its image the project's current view.
        QObject::connect(dock.get(), &DockWidgetLightTable::signalSetCurrentView, controller->project().get(),
                         &BcObjectProject::setCurrentView);
        dock->resize(1300, 560);
        dock->show();
    }

    ImagesThumbnailView *view() const { return dock->view(); }
    BcObjectProjectSPtr project() const { return controller->project(); }
    QPoint centre(int column, int gridRow = 0) const
    {
        const int p = view()->pitch();
        return QPoint(column * p + p / 2, gridRow * p + p / 2);
    }
    // The file names of the selected images in list order.
    QString selected() const
    {
        QString text;
        for (const BcObjectImageSPtr &image : project()->selectedImages())
            text += image->fileName;
        return text;
    }
    void select(const QString &names) const
    {
        for (const BcObjectImageSPtr &image : std::as_const(project()->images))
            image->selected = !image->fileName.isEmpty() && names.contains(image->fileName);
    }
    void click(const QPoint &pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::mousePress(view(), Qt::LeftButton, modifiers, pos);
        QTest::mouseRelease(view(), Qt::LeftButton, modifiers, pos);
    }

    BcObjectProjectControllerSPtr controller;
    std::unique_ptr<DockWidgetLightTable> dock;
};

QList<QString> menuTexts(ImagesThumbnailView *view, const QPoint &pos)
{
    QList<QString> texts;
    QTimer::singleShot(0, [&texts] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                texts << action->text();
            menu->close();
        }
    });
    view->showContextMenu(pos);
    return texts;
}

} // namespace

class TestLightTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    void init() { QSettings().setValue(BcAppSettings::lightTableCellSize.key(), 120); }

    void geometry_data();
    void geometry();
    void storedSizeIsBounded_data();
    void storedSizeIsBounded();
    void statesAsRows();
    void release_data();
    void release();
    void selection_data();
    void selection();
    void shiftReleaseOverGap();
    void rubberBand_data();
    void rubberBand();
    void invertFour();
    void invertNeedsRange();
    void sortSwapsOnce();
    void contextMenu();
    void droppableFiles_data();
    void droppableFiles();
    void dropIndex();
    void removeKeys();
    void paintedFrames();
    void oneCurrentFrameAfterMoves();
    void toolTips();
    void toolTipsNumberCellsAsTheViewerDoes();
    void modelInput();
    void bottomDockShowsAWholeRow();
};

// Margin, pitch and the hit test at several sizes, on a grid of 3 columns and 2 rows.
void TestLightTable::geometry_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("pitch");
    QTest::newRow("smallest size keeps a margin of 4") << 20 << 4 << 28;
    QTest::newRow("49 still has a margin of 4") << 49 << 4 << 57;
    QTest::newRow("50 has a margin of 5") << 50 << 5 << 60;
    QTest::newRow("30 is clamped up to a margin of 4") << 30 << 4 << 38;
    QTest::newRow("100 has a margin of 10") << 100 << 10 << 120;
    QTest::newRow("default size") << 120 << 10 << 140;
    QTest::newRow("largest size keeps a margin of 10") << 200 << 10 << 220;
}

void TestLightTable::geometry()
{
    QFETCH(int, size);
    QFETCH(int, margin);
    QFETCH(int, pitch);
    const auto controller = DocksTest::controllerWithGrid(3, 2, 1, QStringLiteral("abc|def"));
    ImagesThumbnailView view(controller->project());
    view.setThumbnailSize(size);
    QCOMPARE(view.margin(), margin);
    QCOMPARE(view.pitch(), pitch);
    QCOMPARE(view.size(), QSize(3 * pitch, 2 * pitch));

    const auto name = [&view](int x, int y, bool anyPoint) {
        const BcObjectImageSPtr image = view.imageAtPos(x, y, anyPoint);
        return image ? image->fileName : QStringLiteral("-");
    };
    const int m = margin;
    // Inside the thumbnail of cell (1, 1), and on its edges.
    QCOMPARE(name(pitch + m + 1, pitch + m + 1, false), QStringLiteral("e"));
    QCOMPARE(name(pitch + m + size - 1, pitch + m + size - 1, false), QStringLiteral("e"));
    QCOMPARE(name(pitch + m, pitch + m + 1, false), QStringLiteral("-"));
    QCOMPARE(name(pitch + m + size, pitch + m + 1, false), QStringLiteral("-"));
    // The gap between cells 0 and 1 of row 1: nothing, or with anyPoint the cell
    // whose pitch square holds the point.
    QCOMPARE(name(pitch - 1, pitch + m + 1, false), QStringLiteral("-"));
    QCOMPARE(name(pitch - 1, pitch + m + 1, true), QStringLiteral("d"));
    QCOMPARE(name(pitch, pitch + m + 1, true), QStringLiteral("e"));
    // Beyond the grid.
    QCOMPARE(name(3 * pitch + m + 1, m + 1, true), QStringLiteral("-"));
    QCOMPARE(name(m + 1, 2 * pitch + m + 1, true), QStringLiteral("-"));
    QCOMPARE(name(-1, m + 1, true), QStringLiteral("-"));
}

// The stored size is bounded before the view uses it, so the pitch stays positive.
void TestLightTable::storedSizeIsBounded_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("size");
    QTest::newRow("negative size gives the smallest") << -8 << 20;
    QTest::newRow("too small") << 5 << 20;
    QTest::newRow("in range") << 77 << 77;
    QTest::newRow("too large") << 500 << 200;
}

void TestLightTable::storedSizeIsBounded()
{
    QFETCH(int, stored);
    QFETCH(int, size);
    QSettings().setValue(BcAppSettings::lightTableCellSize.key(), stored);
    LightTable table(3, 1, 1, QStringLiteral("abc"));
    QCOMPARE(table.view()->thumbnailSize(), size);
    QCOMPARE(table.dock->sizeSlider()->value(), size);
    QVERIFY(table.view()->pitch() > 0);
    table.dock->sizeSlider()->setValue(60);
    QCOMPARE(table.view()->thumbnailSize(), 60);
    table.dock.reset();
    QCOMPARE(QSettings().value(BcAppSettings::lightTableCellSize.key()).toInt(), 60);
}

// A single row with several states shows one grid row per state; with several rows
// the list picks the state, and it offers every state even with no stored titles.
void TestLightTable::statesAsRows()
{
    LightTable single(2, 1, 3, QStringLiteral("ab/cd/ef"));
    QVERIFY(single.view()->showStates());
    QCOMPARE(single.view()->gridRows(), 3);
    QVERIFY(single.dock->viewStateList()->isHidden());
    QCOMPARE(single.view()->imageAtPos(single.centre(1, 2), false)->fileName, QStringLiteral("f"));

    LightTable plain(3, 1, 1, QStringLiteral("abc"));
    QVERIFY(!plain.view()->showStates());

    LightTable two(3, 2, 3, QStringLiteral("abc|def/ghi|jkl/mno|pqr"));
    QVERIFY(two.project()->configuration()->projectsettings->statesTitles().isEmpty());
    QVERIFY(!two.view()->showStates());
    QCOMPARE(two.view()->gridRows(), 2);
    QVERIFY(!two.dock->viewStateList()->isHidden());
    QCOMPARE(two.dock->viewStateList()->count(), 3);
    two.dock->viewStateList()->setCurrentIndex(2);
    QCOMPARE(two.view()->viewState(), 2);
    QCOMPARE(two.view()->imageAtPos(two.centre(0, 1), false)->fileName, QStringLiteral("p"));
    // Fewer states: the chosen entry is gone, and state 0 is shown again.
    two.project()->setDimensions(3, 2, 2, 1);
    emit two.project()->dimensionsChanged();
    QCOMPARE(two.dock->viewStateList()->count(), 2);
    QCOMPARE(two.view()->viewState(), 0);
}

// Dragging image 2 of one row of eight (anchor at list position 2) and releasing it.
void TestLightTable::release_data()
{
    QTest::addColumn<int>("pressX");
    QTest::addColumn<int>("releaseX");
    QTest::addColumn<bool>("drags");
    QTest::addColumn<int>("index");
    QTest::newRow("x mod p 64 inserts before") << 350 << 5 * 140 + 64 << true << 4;
    QTest::newRow("x mod p 65 inserts after") << 350 << 5 * 140 + 65 << true << 5;
    QTest::newRow("onto the right part of 5 gives 5") << 350 << 5 * 140 + 100 << true << 5;
    QTest::newRow("onto the left part of 1 gives 1") << 350 << 140 + 30 << true << 1;
    QTest::newRow("5 pixels never drag") << 405 << 410 << false << -1;
    QTest::newRow("6 pixels drag, over a gap nothing moves") << 405 << 411 << true << -1;
    QTest::newRow("release over a gap emits nothing") << 350 << 5 * 140 + 2 << true << -1;
}

void TestLightTable::release()
{
    QFETCH(int, pressX);
    QFETCH(int, releaseX);
    QFETCH(bool, drags);
    QFETCH(int, index);
    LightTable table(8, 1, 1, QStringLiteral("abcdefgh"));
    QVERIFY(QTest::qWaitForWindowExposed(table.dock.get()));
    QSignalSpy moves(table.view(), &ImagesThumbnailView::signalMoveImages);
    QTest::mousePress(table.view(), Qt::LeftButton, Qt::NoModifier, QPoint(pressX, 70));
    QCOMPARE(table.view()->anchorImage()->fileName, QStringLiteral("c"));
    QTest::mouseMove(table.view(), QPoint(releaseX, 75));
    QCOMPARE(table.view()->isDragging(), drags);
    QTest::mouseRelease(table.view(), Qt::LeftButton, Qt::NoModifier, QPoint(releaseX, 75));
    QVERIFY(!table.view()->isDragging());
    if (index < 0) {
        QCOMPARE(moves.count(), 0);
        if (drags)
            QCOMPARE(table.selected(), QString());
        return;
    }
    QCOMPARE(moves.count(), 1);
    QCOMPARE(moves.at(0).at(0).toString(), QStringLiteral("Rearrange Input Images"));
    const auto images = moves.at(0).at(1).value<BcObjectImages>();
    QCOMPARE(images.size(), 1);
    QCOMPARE(images.first()->fileName, QStringLiteral("c"));
    QCOMPARE(moves.at(0).at(2).toInt(), index);
    QCOMPARE(DocksTest::undoTexts(*table.controller), QStringList{QStringLiteral("Rearrange Input Images")});
}

// Clicks on a row of eight after a plain click on position 2.
void TestLightTable::selection_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("currentColumn");
    QTest::newRow("click selects one and makes it current") << QString() << 5 << Qt::KeyboardModifiers() << "f" << 5;
    QTest::newRow("ctrl-click adds without a new current view")
        << QString() << 5 << Qt::KeyboardModifiers(Qt::ControlModifier) << "cf" << -1;
    QTest::newRow("ctrl-click on a selected image deselects it")
        << "g" << 6 << Qt::KeyboardModifiers(Qt::ControlModifier) << "c" << -1;
    QTest::newRow("shift 2..6 selects the range alone")
        << "a" << 6 << Qt::KeyboardModifiers(Qt::ShiftModifier) << "cdefg" << -1;
    QTest::newRow("shift with ctrl keeps the earlier selection")
        << "a" << 6 << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << "acdefg" << -1;
}

void TestLightTable::selection()
{
    QFETCH(QString, before);
    QFETCH(int, column);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, selected);
    QFETCH(int, currentColumn);
    LightTable table(8, 1, 1, QStringLiteral("abcdefgh"));
    QVERIFY(QTest::qWaitForWindowExposed(table.dock.get()));
    QSignalSpy views(table.dock.get(), &DockWidgetLightTable::signalSetCurrentView);
    table.click(table.centre(2));
    QCOMPARE(table.selected(), QStringLiteral("c"));
    QCOMPARE(views.count(), 1);
    QCOMPARE(views.takeFirst(), (QList<QVariant>{2, 0, 0}));
    // Further images selected by other means than the mouse.
    for (const QChar name : before)
        table.project()->imageAt(name.unicode() - 'a')->selected = true;

    table.click(table.centre(column), modifiers);
    QCOMPARE(table.selected(), selected);
    if (currentColumn < 0) {
        QCOMPARE(views.count(), 0);
    } else {
        QCOMPARE(views.count(), 1);
        QCOMPARE(views.first(), (QList<QVariant>{currentColumn, 0, 0}));
    }
}

// A shift release over a gap has no end image: no range, and nothing outside the list.
// The bare view, so that no scroll area clears the selection after the release.
void TestLightTable::shiftReleaseOverGap()
{
    const auto controller = DocksTest::controllerWithGrid(8, 1, 1, QStringLiteral("abcdefgh"));
    ImagesThumbnailView view(controller->project());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(2 * 140 + 70, 70));
    const QPoint gap(5 * 140 + 3, 70);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, gap);
    QCOMPARE(controller->project()->selectedImages().size(), 1);
    QCOMPARE(controller->project()->selectedImages().first()->fileName, QStringLiteral("c"));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, gap);
    QVERIFY(controller->project()->selectedImages().isEmpty());
}

// A band from the gap left of cell 1 across cells 1 and 2 of the first row.
void TestLightTable::rubberBand_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("current");
    QTest::newRow("without ctrl the band replaces the selection") << Qt::KeyboardModifiers() << "bc"
                                                                  << "b";
    QTest::newRow("with ctrl it adds to the selection") << Qt::KeyboardModifiers(Qt::ControlModifier) << "bcf"
                                                        << "f";
}

void TestLightTable::rubberBand()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, selected);
    QFETCH(QString, current);
    LightTable table(4, 2, 1, QStringLiteral("abcd|efgh"));
    QVERIFY(QTest::qWaitForWindowExposed(table.dock.get()));
    table.click(table.centre(1, 1));
    QCOMPARE(table.selected(), QStringLiteral("f"));
    QTest::mousePress(table.view(), Qt::LeftButton, modifiers, QPoint(140 + 3, 3));
    QVERIFY(table.dock->scrollArea()->overlay()->active);
    QTest::mouseMove(table.view(), QPoint(2 * 140 + 40, 60));
    QTest::mouseRelease(table.view(), Qt::LeftButton, modifiers, QPoint(2 * 140 + 40, 60));
    QVERIFY(!table.dock->scrollArea()->overlay()->active);
    QCOMPARE(table.selected(), selected);
    const BcObjectProjectSPtr project = table.project();
    QCOMPARE(project->image(project->currentColumn, project->currentRow, project->currentState, 0)->fileName,
             current);
}

// Inverting four images swaps the inner pair, then the outer pair, in one step.
void TestLightTable::invertFour()
{
    LightTable table(6, 1, 1, QStringLiteral("abcdef"));
    table.select(QStringLiteral("bcde"));
    QSignalSpy swaps(table.view(), &ImagesThumbnailView::signalSwapImages);
    table.view()->invertOrder();
    QCOMPARE(swaps.count(), 2);
    const auto pair = [&swaps](int i) {
        return swaps.at(i).at(1).value<BcObjectImageSPtr>()->fileName
            + swaps.at(i).at(2).value<BcObjectImageSPtr>()->fileName;
    };
    QCOMPARE(pair(0), QStringLiteral("cd"));
    QCOMPARE(pair(1), QStringLiteral("be"));
    QCOMPARE(ProjectTest::gridText(*table.project()), QStringLiteral("aedcbf"));
    QCOMPARE(DocksTest::undoTexts(*table.controller), QStringList{QStringLiteral("Invert Images Order")});
    QCOMPARE(table.controller->undoStack()->command(0)->childCount(), 2);
    table.controller->undoStack()->undo();
    QCOMPARE(ProjectTest::gridText(*table.project()), QStringLiteral("abcdef"));
}

void TestLightTable::invertNeedsRange()
{
    WidgetTestSupport::FakeDialogs dialogs;
    QString shown;
    dialogs.fake->respond = [&shown](QDialog *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        shown = box ? box->windowTitle() + QLatin1String(": ") + box->text() : QString();
        return int(QMessageBox::Ok);
    };
    LightTable table(4, 1, 1, QStringLiteral("abcd"));
    table.select(QStringLiteral("b"));
    table.view()->invertOrder();
    QCOMPARE(shown, QStringLiteral("Warning: You first have to select a range of images."));
    QCOMPARE(table.controller->undoStack()->count(), 0);
}

void TestLightTable::sortSwapsOnce()
{
    LightTable table(3, 1, 1, QStringLiteral("bac"));
    table.select(QStringLiteral("abc"));
    table.view()->sortFilenames();
    QCOMPARE(ProjectTest::gridText(*table.project()), QStringLiteral("abc"));
    QCOMPARE(DocksTest::undoTexts(*table.controller), QStringList{QStringLiteral("Sort Images by Filename")});
    const QUndoCommand *macro = table.controller->undoStack()->command(0);
    QCOMPARE(macro->childCount(), 1);
    QCOMPARE(macro->child(0)->text(), QStringLiteral("Swap Images"));
    table.controller->undoStack()->undo();
    QCOMPARE(ProjectTest::gridText(*table.project()), QStringLiteral("bac"));
}

// The menu's entries by input type, and "Show in Explorer" for the image under it.
void TestLightTable::contextMenu()
{
    LightTable table(3, 1, 1, QStringLiteral("ab."));
    QVERIFY(QTest::qWaitForWindowExposed(table.dock.get()));
    QCOMPARE(menuTexts(table.view(), table.centre(0)),
             (QList<QString>{QStringLiteral("Invert order"), QStringLiteral("Sort by filename"),
                             QStringLiteral("Show in Explorer")}));

    auto files = std::make_shared<BcFakeFileManager>();
    const auto previous = BcFileManager::setCurrent(files);
    DocksTest::chooseFromNextMenu(QStringLiteral("Show in Explorer"));
    table.view()->showContextMenu(table.centre(1));
    // An empty cell has no file to show.
    DocksTest::chooseFromNextMenu(QStringLiteral("Show in Explorer"));
    table.view()->showContextMenu(table.centre(2));
    BcFileManager::setCurrent(previous);
    QCOMPARE(files->shownFiles, QStringList{table.project()->imageAt(1)->absoluteFileName()});

    table.project()->configuration()->input->setInputType(1);
    QCOMPARE(menuTexts(table.view(), table.centre(0)), QList<QString>{QStringLiteral("Show in Explorer")});
}

// Only local files of a readable image format enter, whatever the case of the suffix.
void TestLightTable::droppableFiles_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QStringList>("files");
    const QUrl jpg = QUrl::fromLocalFile(QStringLiteral("/data/shots/IMG_2.JPG"));
    const QUrl tif = QUrl::fromLocalFile(QStringLiteral("/data/shots/IMG_1.tif"));
    const QUrl text = QUrl::fromLocalFile(QStringLiteral("/data/shots/notes.txt"));
    const QUrl remote(QStringLiteral("https://example.com/shots/IMG_3.jpg"));
    QTest::newRow("capital JPG, text file and remote URL give only the image")
        << QList<QUrl>{text, jpg, remote} << QStringList{jpg.toLocalFile()};
    QTest::newRow("files are sorted") << QList<QUrl>{jpg, tif} << QStringList{tif.toLocalFile(), jpg.toLocalFile()};
    QTest::newRow("nothing readable left") << QList<QUrl>{text, remote} << QStringList();
}

void TestLightTable::droppableFiles()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QStringList, files);
    QMimeData data;
    data.setUrls(urls);
    QCOMPARE(ImagesThumbnailScrollArea::droppableFiles(&data), files);
}

// A drop becomes a list index: the cell under the point counts with its margin, and
// beyond the last column the index is -1. A drop with no image file is refused.
void TestLightTable::dropIndex()
{
    LightTable table(3, 2, 1, QStringLiteral("abc|def"));
    QVERIFY(QTest::qWaitForWindowExposed(table.dock.get()));
    QSignalSpy drops(table.dock.get(), &DockWidgetLightTable::signalImagesDropped);
    QWidget *viewport = table.dock->scrollArea()->viewport();
    const auto drop = [viewport](const QList<QUrl> &urls, const QPoint &pos) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent event(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
        return enter.isAccepted() && event.isAccepted();
    };
    const QUrl image = QUrl::fromLocalFile(QStringLiteral("/data/new.jpg"));
    QVERIFY(drop({image, QUrl(QStringLiteral("https://example.com/x.jpg"))}, QPoint(140 + 2, 140 + 70)));
    QVERIFY(drop({image}, QPoint(3 * 140 + 20, 70)));
    QVERIFY(!drop({QUrl::fromLocalFile(QStringLiteral("/data/notes.txt"))}, QPoint(70, 70)));
    QCOMPARE(drops.count(), 2);
    QCOMPARE(drops.at(0), (QList<QVariant>{QStringList{image.toLocalFile()}, 4}));
    QCOMPARE(drops.at(1).at(1).toInt(), -1);
}

// Delete and Backspace remove the selection in one step; with nothing selected
// nothing is recorded.
void TestLightTable::removeKeys()
{
    LightTable table(4, 1, 1, QStringLiteral("abcd"));
    QTest::keyClick(table.dock.get(), Qt::Key_Delete);
    QCOMPARE(table.controller->undoStack()->count(), 0);
    table.select(QStringLiteral("bd"));
    QTest::keyClick(table.dock.get(), Qt::Key_Backspace);
    QCOMPARE(DocksTest::undoTexts(*table.controller), QStringList{QStringLiteral("Remove Input Images")});
    QCOMPARE(ProjectTest::gridText(*table.project()).remove(QLatin1Char('.')), QStringLiteral("ac"));
    table.select(QStringLiteral("a"));
    QTest::keyClick(table.dock.get(), Qt::Key_Delete);
    QCOMPARE(DocksTest::undoTexts(*table.controller).last(), QStringLiteral("Remove Input Image"));
}

// Selected frames are green, the cell of a visible active hotspot yellow, and a cell
// without file hatched.
void TestLightTable::paintedFrames()
{
    LightTable table(4, 1, 1, QStringLiteral("abc."));
    QVERIFY(QTest::qWaitForWindowExposed(table.dock.get()));
    QImage thumbnail(256, 256, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    for (int i = 0; i < 3; ++i)
        table.project()->imageAt(i)->thumbnail = thumbnail;
    table.project()->setCurrentView(3, 0, 0);
    table.select(QStringLiteral("a"));
    auto hotspot = std::make_shared<BcObjectElementPointHotspot>();
    hotspot->addPosition(1, 0, 0, 10, 10);
    table.project()->elements.append(hotspot);
    table.project()->setActiveObjectElement(hotspot);

    const QImage picture = table.view()->grab().toImage();
    QVERIFY(WidgetTestSupport::isNotBlank(picture));
    // The frame runs one pixel outside the thumbnail, at x = 9 of each cell. A single
    // selection away from the current image gives way to it: one green frame only.
    QCOMPARE(picture.pixelColor(9, 70), QColor(127, 127, 127));
    QCOMPARE(picture.pixelColor(140 + 9, 70), QColor(QStringLiteral("#E8BF54")));
    QCOMPARE(picture.pixelColor(2 * 140 + 9, 70), QColor(127, 127, 127));
    QCOMPARE(picture.pixelColor(2 * 140 + 70, 70), QColor(Qt::white));
    // The hatching of the empty cell leaves both grey and background inside it.
    QSet<QRgb> inside;
    for (int x = 3 * 140 + 20; x < 3 * 140 + 40; ++x)
        inside.insert(picture.pixel(x, 30));
    QVERIFY(inside.contains(QColor(127, 127, 127).rgb()));
    QVERIFY(inside.size() >= 2);
    // With a single selection the current image counts as selected; with two it does not.
    QVERIFY(picture.pixelColor(3 * 140 + 9, 70) == QColor(QStringLiteral("#73b233")));
    table.select(QStringLiteral("ab"));
    const QImage twoSelected = table.view()->grab().toImage();
    QCOMPARE(twoSelected.pixelColor(3 * 140 + 9, 70), QColor(127, 127, 127));
    QCOMPARE(twoSelected.pixelColor(9, 70), QColor(QStringLiteral("#73b233")));

    QVERIFY(WidgetTestSupport::isNotBlank(table.dock->grab().toImage()));
}

// Moving images, undoing the move and stepping on: one thumbnail at a time carries the
// green frame, the current cell's, whose new image the viewer shows.
void TestLightTable::oneCurrentFrameAfterMoves()
{
    LightTable table(4, 1, 1, QStringLiteral("abcd"));
    QVERIFY(QTest::qWaitForWindowExposed(table.dock.get()));
    QImage thumbnail(256, 256, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    for (int i = 0; i < 4; ++i)
        table.project()->imageAt(i)->thumbnail = thumbnail;
    const auto greenCells = [&table] {
        const QImage picture = table.view()->grab().toImage();
        QString cells;
        for (int c = 0; c < 4; ++c) {
            if (picture.pixelColor(c * 140 + 9, 70) == QColor(QStringLiteral("#73b233")))
                cells += table.project()->imageAt(c)->fileName;
        }
        return cells;
    };
    table.click(table.centre(1));
    QCOMPARE(greenCells(), QStringLiteral("b"));

    // The selected image moves away; the current cell stays and shows what came into it.
    const BcObjectImageSPtr moved = table.project()->imageAt(1);
    table.controller->slotMoveInputImages(QStringLiteral("Rearrange Input Images"), {moved}, 3);
    QCOMPARE(table.project()->indexOfImage(moved), 3);
    QVERIFY(moved->selected);
    QCOMPARE(greenCells(), QStringLiteral("c"));

    table.controller->undoStack()->undo();
    QCOMPARE(table.project()->indexOfImage(moved), 1);
    QCOMPARE(greenCells(), QStringLiteral("b"));

    // A step in the viewer moves the current view, as the column actions do.
    table.controller->undoStack()->redo();
    table.project()->setCurrentView(2, 0, 0);
    QCOMPARE(greenCells(), QStringLiteral("d"));
    table.controller->undoStack()->undo();
    QCOMPARE(greenCells().size(), 1);
}

// Every cell of grids of several shapes is named by the numbers the viewer's selectors
// show for it: its own column, row and state, counted from 0.
void TestLightTable::toolTipsNumberCellsAsTheViewerDoes()
{
    for (const QList<int> &shape : QList<QList<int>>{{5, 1, 1}, {4, 3, 1}, {3, 2, 3}}) {
        LightTable table(shape.at(0), shape.at(1), shape.at(2), QString(shape.at(0) * shape.at(1) * shape.at(2), QLatin1Char('x')));
        QVERIFY(QTest::qWaitForWindowExposed(table.dock.get()));
        QSet<const BcObjectImage *> seen;
        const int pitch = table.view()->pitch();
        for (int gridRow = 0; (gridRow + 1) * pitch <= table.view()->height(); ++gridRow) {
            for (int column = 0; (column + 1) * pitch <= table.view()->width(); ++column) {
                const BcObjectImageSPtr image = table.view()->imageAtPos(table.centre(column, gridRow), false);
                if (!image)
                    continue;
                QHelpEvent help(QEvent::ToolTip, table.centre(column, gridRow),
                                table.view()->mapToGlobal(table.centre(column, gridRow)));
                QApplication::sendEvent(table.view(), &help);
                const QString tip = QToolTip::text();
                QToolTip::hideText();
                const QString place = QStringLiteral("Column %1, Row %2, State %3")
                                          .arg(image->column())
                                          .arg(image->row())
                                          .arg(image->state());
                QVERIFY2(tip.contains(place), qPrintable(tip + QStringLiteral(" | ") + place));
                seen.insert(image.get());
            }
        }
        // Every cell the dock shows at its size was asked; a larger grid goes on below it.
        QVERIFY(!seen.isEmpty());
        QVERIFY(seen.size() <= qsizetype(table.project()->imageCount()));
    }
}

// A cell's file, size and place; an empty cell only its place; a gap nothing.
void TestLightTable::toolTips()
{
    LightTable table(3, 1, 1, QStringLiteral("ab."));
    QVERIFY(QTest::qWaitForWindowExposed(table.dock.get()));
    table.project()->imageAt(0)->size = QSize(640, 480);
    const auto tip = [&table](const QPoint &pos) {
        QHelpEvent help(QEvent::ToolTip, pos, table.view()->mapToGlobal(pos));
        QApplication::sendEvent(table.view(), &help);
        const QString text = help.isAccepted() ? QToolTip::text() : QStringLiteral("(none)");
        QToolTip::hideText();
        return text;
    };
    QCOMPARE(tip(table.centre(0)), QStringLiteral("File: a\nSize: 640 x 480\nColumn 0, Row 0, State 0\n"
                                                  "Double-click to show it in the viewer."));
    QCOMPARE(tip(table.centre(2)), QStringLiteral("Column 2, Row 0, State 0"));
    QCOMPARE(tip(QPoint(140 + 3, 70)), QStringLiteral("(none)"));
}

void TestLightTable::modelInput()
{
    LightTable table(3, 1, 1, QStringLiteral("abc"));
    table.project()->configuration()->input->setInputType(4);
    table.dock->updateLightTable();
    QVERIFY(table.dock->scrollArea()->isHidden());
    QVERIFY(table.dock->sizeSlider()->isHidden() || !table.dock->sizeSlider()->isVisibleTo(table.dock.get()));
    table.project()->configuration()->input->setInputType(0);
    table.dock->updateLightTable();
    QVERIFY(!table.dock->scrollArea()->isHidden());
}

// Docked at the bottom of a window, the table first opens tall enough for one whole row
// of thumbnails beside its scroll bar, at any thumbnail size.
void TestLightTable::bottomDockShowsAWholeRow()
{
    for (const int size : {ImagesThumbnailView::defaultThumbnailSize, ImagesThumbnailView::maximumThumbnailSize}) {
        QMainWindow window;
        window.setCentralWidget(new QWidget);
        auto controller = DocksTest::controllerWithGrid(30, 1, 1, QStringLiteral("abcdefghijklmnopqrstuvwxyzABCD"));
        auto *dock = new DockWidgetLightTable(controller, &window);
        dock->view()->setThumbnailSize(size);
        window.addDockWidget(Qt::BottomDockWidgetArea, dock);
        window.resize(1200, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(dock->scrollArea()->viewport()->height() >= dock->view()->pitch(),
                 qPrintable(QStringLiteral("size %1: viewport %2 high, a row %3")
                                .arg(size)
                                .arg(dock->scrollArea()->viewport()->height())
                                .arg(dock->view()->pitch())));
    }
}

TURNSCOPE_TEST(TestLightTable);
#include "tst_lighttable.moc"
