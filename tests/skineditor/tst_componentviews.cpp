// The library's thumbnail grids, category list and preview picture, offscreen.
#include "testsupport/testsupport.h"

#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/components/iconsthumbnailview.h"
#include "skineditor/components/lottiesthumbnailview.h"
#include "skineditor/components/previewwidget.h"
#include "skineditor/components/widgetscategoriesview.h"
#include "skineditor/components/widgetsthumbnailview.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds count records titled "Item 1" to "Item count", so the record at index 6 is "Item 7". The
// returned vector owns them while the views get plain pointers, so a caller must keep it alive for
// as long as a view uses the records.
std::vector<std::unique_ptr<SkinWidget>> componentViewsRecords(int count, const QString &category)
{
    std::vector<std::unique_ptr<SkinWidget>> records;
    for (int i = 0; i < count; ++i) {
        auto widget = std::make_unique<SkinWidget>();
        widget->title = QStringLiteral("Item %1").arg(i + 1);
        widget->category = category;
        widget->preview = QImage(80, 60, QImage::Format_ARGB32);
        // The hue moves on by 30 degrees a record and wraps at 360, which keeps it in the range
        // fromHsv takes. Twelve neighbours differ in colour; i = 12 gives 360 % 360 = 0 and starts
        // again with the first hue.
        widget->preview.fill(QColor::fromHsv(i * 30 % 360, 200, 220));
        // Moving the unique_ptr leaves the record at its heap address, so pointers taken from it
        // later hold even though the vector grows and is returned.
        records.push_back(std::move(widget));
    }
    return records;
}

// Borrows the records in their own order, so that thumbnails.at(i) of a view can be compared with
// records[i]. Ownership stays with the vector.
QList<SkinWidget *> componentViewsPointers(const std::vector<std::unique_ptr<SkinWidget>> &records)
{
    QList<SkinWidget *> list;
    for (const auto &record : records)
        list.append(record.get());
    return list;
}

// Counts the different colours found on every third pixel in both directions, a cheap way to tell
// a painted view from a blank one. A 300 x 300 grab is read at 100 x 100 points; an empty image
// gives 0, and a detail thinner than three pixels may slip through.
int componentViewsColourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

} // namespace

// The slots share no members: each builds its own records and views and reads the views' public
// fields. A slot ending in _data supplies rows to the slot named without that ending, which Qt
// Test runs once per row. The components folder setting and the current dialog runner are global,
// and the slot that changes them has to put them back.
class TestComponentViews : public QObject
{
    Q_OBJECT

private slots:
    // Ten items in three columns make rows of 3, 3, 3 and 1. The scroll bar counts such rows and
    // not pixels, which the numbers below rely on.
    void gridShowsWholeRowsAndScrollsByRows()
    {
        const auto records = componentViewsRecords(10, QStringLiteral("C"));
        WidgetsThumbnailView view(nullptr, nullptr);
        view.setCellWidth(100);
        QCOMPARE(view.cellSize, QSize(100, 75));
        view.setWidgets(componentViewsPointers(records));
        // Thumbnails are admitted by category, so without this call there is no grid to measure.
        view.setActiveCategories({QStringLiteral("C")});
        // Room for three columns whether the scroll bar shows or not, and two rows of
        // 75 + 22 pixels.
        view.resize(350, 2 * 97 + 10);
        // The height of 204 holds two rows of 97 pixels and 10 pixels of a third; that remainder
        // must not count as a row in the page step.
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.updateLayout();
        QCOMPARE(view.columnCount(), 3);
        // Four rows less the two in view leave 0 to 2 as the possible top row.
        QCOMPARE(view.verticalScrollBar()->maximum(), 2);
        QCOMPARE(view.verticalScrollBar()->pageStep(), 2);
        QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        // With row 2 at the top, the six items of rows 0 and 1 are scrolled off and hidden; items
        // 6 to 9 remain.
        view.verticalScrollBar()->setValue(2);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(view.thumbnails.at(i)->isVisible(), i >= 6);
        // Item 6 opens row 2 and item 9 opens row 3. Positions are relative to the visible area,
        // so they become y = 0 and y = 97, not 194 and 291.
        QCOMPARE(view.thumbnails.at(6)->geometry(), QRect(0, 0, 100, 75));
        QCOMPARE(view.thumbnails.at(9)->geometry(), QRect(0, 97, 100, 75));
        // The picture gets 10 pixels less than the cell in width and 23 less in height, so a
        // change to the margins inside a cell shows here.
        QCOMPARE(view.thumbnails.at(6)->imageArea().size(), QSize(90, 52));

        // Everything fits: no scrolling, the scroll bar off.
        view.resize(350, 2000);
        view.updateLayout();
        QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        for (WidgetThumbnail *thumbnail : std::as_const(view.thumbnails))
            QVERIFY(thumbnail->isVisible());

        // Narrower than a cell: still one column.
        view.resize(40, 2000);
        view.updateLayout();
        // A whole-number division of 40 by the cell width of 100 gives 0, so the column count
        // needs a floor of one.
        QCOMPARE(view.columnCount(), 1);
        QCOMPARE(view.thumbnails.at(1)->geometry().topLeft(), QPoint(0, 97));
    }

    // The shown column lists titles in record order, as the comparison is sensitive to order as
    // well as to membership.
    void filtersAdmitItems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QStringList>("shown");
        // "x" has to find the author "XAVER", so matching ignores case and looks beyond the title.
        QTest::newRow("one lower-case letter matches an upper-case author")
            << QStringLiteral("x") << QStringList{} << QStringList{"Knob"};
        QTest::newRow("text in the description") << QStringLiteral("ROUND") << QStringList{} << QStringList{"Dial"};
        // "Dial" carries b and a, "Knob" just a. Both tags are needed, and the order in which they
        // were given plays no part.
        QTest::newRow("two tags must both be carried") << QString() << QStringList{"a", "b"} << QStringList{"Dial"};
        QTest::newRow("one tag") << QString() << QStringList{"a"} << QStringList{"Knob", "Dial"};
        QTest::newRow("no filter") << QString() << QStringList{} << QStringList{"Knob", "Dial", "Plain"};
    }
    void filtersAdmitItems()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tags);
        QFETCH(QStringList, shown);
        auto records = componentViewsRecords(4, QStringLiteral("C"));
        records[0]->title = QStringLiteral("Knob");
        records[0]->author = QStringLiteral("XAVER");
        records[0]->tags = {QStringLiteral("a")};
        records[1]->title = QStringLiteral("Dial");
        records[1]->description = QStringLiteral("a round dial");
        records[1]->tags = {QStringLiteral("b"), QStringLiteral("a")};
        records[2]->title = QStringLiteral("Plain");
        records[3]->title = QStringLiteral("Elsewhere x");
        // The title would match the "x" row, but this category is not active. The record must stay
        // out in each row, the one without a filter included.
        records[3]->category = QStringLiteral("Other");
        WidgetsThumbnailView view(nullptr, nullptr);
        view.setWidgets(componentViewsPointers(records));
        view.setActiveCategories({QStringLiteral("C")});
        view.setFilterString(text);
        view.setFilterTags(tags);
        QStringList titles;
        for (const WidgetThumbnail *thumbnail : view.filteredThumbnails())
            titles.append(thumbnail->widget->title);
        QCOMPARE(titles, shown);
    }

    // The picker's restriction works on top of the category filter: both icons pass the category,
    // and the kind then decides between them.
    void iconPickerAdmitsOneKind()
    {
        SkinIcon png;
        png.category = QStringLiteral("C");
        png.filePath = QStringLiteral("/lib/C/a.png");
        SkinIcon svg = png;
        svg.fileType = 3;
        svg.filePath = QStringLiteral("/lib/C/b.svg");
        IconsThumbnailView view(nullptr, nullptr);
        view.setIcons({&png, &svg});
        view.setActiveCategories({QStringLiteral("C")});
        QCOMPARE(view.filteredThumbnails().size(), 2);
        view.pickerMode = true;
        // The picker value 1 admits the icon whose fileType is 3, so the two fields use different
        // numbering and must not be compared directly.
        view.pickerFileType = 1;
        QCOMPARE(view.filteredThumbnails().size(), 1);
        QCOMPARE(view.filteredThumbnails().first()->icon, &svg);
        // No icon of this kind is in the list; the result has to be empty and not fall back to the
        // unrestricted one.
        view.pickerFileType = 2;
        QVERIFY(view.filteredThumbnails().isEmpty());
    }

    // From index 2 of three, a step of 1 goes on to 3 and wraps to 0. A step of -1 from there has
    // to reach 2, where the plain C++ remainder of -1 by 3 would be -1.
    void stepsWrapAround()
    {
        const auto records = componentViewsRecords(3, QStringLiteral("C"));
        WidgetsThumbnailView view(nullptr, nullptr);
        view.setWidgets(componentViewsPointers(records));
        view.setActiveCategories({QStringLiteral("C")});
        view.setActiveWidget(records[2].get());
        // The spy is created after the first selection, so the count of 2 covers just the two
        // steps.
        QSignalSpy spy(&view, &WidgetsThumbnailView::activeWidgetChanged);
        view.selectNeighbour(1);
        QCOMPARE(view.activeWidget, records[0].get());
        view.selectNeighbour(-1);
        QCOMPARE(view.activeWidget, records[2].get());
        QCOMPARE(spy.count(), 2);
        // The highlight is kept in the thumbnails and not read from activeWidget, so it is checked
        // on its own: the new one has it and the one left has lost it.
        QVERIFY(view.thumbnails.at(2)->selected);
        QVERIFY(!view.thumbnails.at(0)->selected);
    }

    // The active column is the state before the click, asked is the list the view then emits. Its
    // order matters: a shift range starts at the anchor B2 and runs towards the clicked row, so
    // going backwards gives B2, B1.
    void categorySelection_data()
    {
        QTest::addColumn<QStringList>("active");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("asked");
        const QStringList b2{"B2"};
        QTest::newRow("shift from the anchor") << b2 << "U2" << int(Qt::ShiftModifier)
                                               << QStringList{"B2", "User Defined", "U1", "U2"};
        QTest::newRow("shift backwards from the anchor")
            << b2 << "B1" << int(Qt::ShiftModifier) << QStringList{"B2", "B1"};
        QTest::newRow("shift on the active anchor adds nothing") << b2 << "B2" << int(Qt::ShiftModifier) << b2;
        // Switching off the last active category would leave nothing to show, so the click keeps
        // it.
        QTest::newRow("ctrl keeps the only active category") << b2 << "B2" << int(Qt::ControlModifier) << b2;
        QTest::newRow("ctrl switches one of two off")
            << QStringList{"B2", "U1"} << "U1" << int(Qt::ControlModifier) << b2;
        QTest::newRow("ctrl adds") << b2 << "U2" << int(Qt::ControlModifier) << QStringList{"B2", "U2"};
        QTest::newRow("a plain click asks for one") << QStringList{"B2", "U1"} << "U1" << 0 << QStringList{"U1"};
    }
    void categorySelection()
    {
        QFETCH(QStringList, active);
        QFETCH(QString, clicked);
        QFETCH(int, modifiers);
        QFETCH(QStringList, asked);
        WidgetsCategoriesView view(nullptr);
        // Handed over unsorted on purpose. The flagged categories come first in order of name,
        // then "User Defined", then the others; shift ranges follow this displayed order.
        view.setCategories({{QStringLiteral("U1"), false},
                            {QStringLiteral("B1"), true},
                            {QStringLiteral("User Defined"), false},
                            {QStringLiteral("B2"), true},
                            {QStringLiteral("U2"), false}});
        QCOMPARE(view.categories, QStringList({"B1", "B2", "User Defined", "U1", "U2"}));
        // The anchor is the last plain click.
        QTest::mousePress(view.row(QStringLiteral("B2")), Qt::LeftButton);
        view.setActiveCategories(active);
        // Watching starts after the press that set the anchor, so that press is not counted.
        QSignalSpy spy(&view, &WidgetsCategoriesView::activeCategoriesChanged);
        QTest::mousePress(view.row(clicked), Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
        // The signal goes out once even where the list stays as it was, as with ctrl on the sole
        // active category.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toStringList(), asked);
    }

    // A rename here is a request: the view emits the old and new name, and the row keeps its text
    // until renameCategory confirms the change.
    void renameInPlace()
    {
        WidgetsCategoriesView view(nullptr);
        view.setCategories({{QStringLiteral("Mine"), false}, {QStringLiteral("User Defined"), false}});
        QSignalSpy spy(&view, &WidgetsCategoriesView::categoryRenamed);
        CategoryWidget *row = view.row(QStringLiteral("Mine"));
        QTest::mouseDClick(row, Qt::LeftButton);
        QVERIFY(!row->nameEdit->isHidden());
        row->nameEdit->setText(QStringLiteral("Mine"));
        // Emitted by hand in place of Return or a loss of focus. An unchanged name must not send a
        // request.
        emit row->nameEdit->editingFinished();
        QVERIFY(spy.isEmpty());
        QTest::mouseDClick(row, Qt::LeftButton);
        row->nameEdit->setText(QStringLiteral("Ours"));
        emit row->nameEdit->editingFinished();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(1).toString(), QStringLiteral("Ours"));
        // The row changes only when the dialog has renamed the folder.
        QCOMPARE(row->name, QStringLiteral("Mine"));
        // The row is read through the same pointer afterwards, so a rename has to update the
        // existing row and not rebuild it.
        view.renameCategory(QStringLiteral("Mine"), QStringLiteral("Ours"));
        QCOMPARE(row->nameLabel->text(), QStringLiteral("Ours"));
        QTest::mouseDClick(view.row(QStringLiteral("User Defined")), Qt::LeftButton);
        QVERIFY(view.row(QStringLiteral("User Defined"))->nameEdit->isHidden());
    }

    // The letters outside ASCII in both paths make sure that a path comes through the drag data
    // unharmed. Three drops follow: one moves, one is refused with a message, and one does
    // nothing.
    void draggedPathsSurviveAndBuiltInItemsStay()
    {
        QTemporaryDir folder;
        const QString library = folder.filePath(QStringLiteral("library"));
        BcAppSettings::skinComponentsFolder.setValue(library);
        const QString builtInFile = library + QStringLiteral("/Built-in_Turnscope4/Arrows/ärrow.svg");
        const QString userFile = library + QString::fromUtf8("/My Built-in grün/knöb.bcskc");
        QVERIFY(QDir().mkpath(QFileInfo(builtInFile).absolutePath()));
        QVERIFY(QDir().mkpath(QFileInfo(userFile).absolutePath()));
        QVERIFY(QDir().mkpath(library + QStringLiteral("/Target")));
        for (const QString &path : {builtInFile, userFile}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        SkinWidget record;
        record.filePath = userFile;
        WidgetsThumbnailView view(nullptr, nullptr);
        view.setWidgets({&record});
        // The caller owns the returned data, hence the unique_ptr.
        std::unique_ptr<QMimeData> data(view.thumbnails.first()->createMimeData());
        QString path;
        // The result tells the kind of the dragged item, 0 for one from the widget grid, and the
        // path is written to the second argument.
        QCOMPARE(CategoryWidget::draggedItem(data.get(), &path), 0);
        QCOMPARE(path, userFile);

        WidgetsCategoriesView categories(nullptr);
        categories.setCategories({{QStringLiteral("Arrows"), true},
                                  {QString::fromUtf8("My Built-in grün"), false},
                                  {QStringLiteral("Target"), false}});
        CategoryWidget *target = categories.row(QStringLiteral("Target"));
        QSignalSpy moved(&categories, &WidgetsCategoriesView::widgetMoved);
        auto runner = std::make_shared<BcFakeDialogRunner>();
        QStringList warnings;
        // The lambda refers to the local list, so this runner must not stay current after the
        // function has ended.
        runner->respond = [&warnings](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                warnings.append(box->text());
            return int(QDialog::Accepted);
        };
        const auto previous = BcDialogRunner::setCurrent(runner);

        // A user folder whose name holds "Built-in" gives its items away.
        target->dropItem(data.get());
        QMimeData iconData;
        iconData.setData(QLatin1String(SkinLibraryMime::icon), builtInFile.toUtf8());
        target->dropItem(&iconData);
        // Dropped on its own category: nothing.
        categories.row(QString::fromUtf8("My Built-in grün"))->dropItem(data.get());
        // Both globals are put back before the outcome is checked, because a failing QCOMPARE
        // returns at once and would leave them changed for the next slot.
        BcDialogRunner::setCurrent(previous);
        BcAppSettings::skinComponentsFolder.remove();

        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.first().at(0).toString(), userFile);
        QCOMPARE(moved.first().at(1).toString(), QStringLiteral("Target"));
        QCOMPARE(warnings, QStringList{QStringLiteral("You cannot move icons from any of the built-in categories!")});
    }

    void filesDroppedOnAView_data()
    {
        QTest::addColumn<QStringList>("active");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("accepted");
        // The first file decides. Its suffix is in capitals, so the comparison has to ignore case,
        // and the text file at the end does no harm.
        const QStringList pictures{"/tmp/A.PNG", "/tmp/b.svg", "/tmp/c.txt"};
        QTest::newRow("one user category, a picture first") << QStringList{"Mine"} << pictures << true;
        QTest::newRow("two active categories") << QStringList{"Mine", "Other"} << pictures << false;
        QTest::newRow("a built-in category") << QStringList{"Shapes"} << pictures << false;
        QTest::newRow("another kind first") << QStringList{"Mine"} << QStringList{"/tmp/c.txt", "/tmp/A.PNG"} << false;
    }
    void filesDroppedOnAView()
    {
        QFETCH(QStringList, active);
        QFETCH(QStringList, files);
        QFETCH(bool, accepted);
        // None of the dropped files exists on disk, so the answer has to come from their names and
        // the active categories.
        IconsThumbnailView view(nullptr, nullptr);
        view.setBuiltInCategories({QStringLiteral("Shapes")});
        view.setActiveCategories(active);
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &file : files)
            urls.append(QUrl::fromLocalFile(file));
        data.setUrls(urls);
        QCOMPARE(view.acceptsFiles(&data), accepted);
    }

    // The label is 300 x 200. A picture of 1000 x 500 is bound by the width and shrinks by 0.3 to
    // 300 x 150; one of 500 x 1000 is bound by the height and shrinks by 0.2 to 100 x 200.
    void previewFitsTheLabel_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("wide") << QSize(1000, 500) << QSize(300, 150);
        QTest::newRow("tall") << QSize(500, 1000) << QSize(100, 200);
    }
    void previewFitsTheLabel()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, shown);
        PreviewWidget preview(nullptr);
        preview.resize(300, 200);
        preview.image = QImage(image, QImage::Format_ARGB32);
        preview.image.fill(Qt::darkCyan);
        // The image field was set directly, so the pixmap has to be renewed by hand. Its size is
        // then read independent of the device's pixel ratio, which keeps the numbers the same on a
        // scaled screen.
        preview.updatePixmap();
        QCOMPARE(preview.pixmap().deviceIndependentSize().toSize(), shown);
    }

    void viewsAreNotBlank()
    {
        QTemporaryDir folder;
        const QString icon = folder.filePath(QStringLiteral("dot.svg"));
        QFile svg(icon);
        QVERIFY(svg.open(QIODevice::WriteOnly));
        svg.write("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><circle cx='5' cy='5' r='4' "
                  "fill='#d03030'/></svg>");
        // Closing writes out the buffered bytes before the icon view reads the file.
        svg.close();
        SkinIcon iconRecord;
        iconRecord.filePath = icon;
        iconRecord.fileType = 3;
        iconRecord.category = QStringLiteral("C");
        SkinLottie lottieRecord;
        lottieRecord.name = QStringLiteral("spin.json");
        // No file is written at this path, so the lottie grid has to paint something even for an
        // entry it cannot load.
        lottieRecord.filePath = folder.filePath(QStringLiteral("spin.json"));
        lottieRecord.category = QStringLiteral("C");
        const auto records = componentViewsRecords(2, QStringLiteral("C"));

        WidgetsThumbnailView widgets(nullptr, nullptr);
        widgets.setWidgets(componentViewsPointers(records));
        IconsThumbnailView icons(nullptr, nullptr);
        icons.setIcons({&iconRecord});
        LottiesThumbnailView lotties(nullptr, nullptr);
        lotties.setLotties({&lottieRecord});
        WidgetsCategoriesView categories(nullptr);
        categories.setCategories({{QStringLiteral("C"), true}, {QStringLiteral("User Defined"), false}});
        categories.setActiveCategories({QStringLiteral("C")});
        for (ItemsThumbnailView *view : {static_cast<ItemsThumbnailView *>(&widgets),
                                         static_cast<ItemsThumbnailView *>(&icons),
                                         static_cast<ItemsThumbnailView *>(&lotties)}) {
            view->setActiveCategories({QStringLiteral("C")});
            view->resize(300, 300);
            view->show();
        }
        categories.resize(200, 100);
        categories.show();
        for (QWidget *view : {static_cast<QWidget *>(&widgets), static_cast<QWidget *>(&icons),
                              static_cast<QWidget *>(&lotties), static_cast<QWidget *>(&categories)}) {
            QVERIFY(QTest::qWaitForWindowExposed(view));
            // The grab is repeated for up to five seconds, which leaves time for pictures that
            // arrive after the view is shown. Two colours would be no more than a background with
            // plain lines on it.
            QTRY_VERIFY_WITH_TIMEOUT(componentViewsColourCount(view->grab().toImage()) > 2, 5000);
        }
        // The icon's thumbnail shows the red circle.
        const QImage iconShot = icons.grab().toImage();
        bool red = false;
        // Blending at the circle's edge changes the colour, but its inside keeps the exact value
        // from the SVG. This search reads single pixels and stops at the first match.
        for (int y = 0; y < iconShot.height() && !red; ++y) {
            for (int x = 0; x < iconShot.width() && !red; ++x)
                red = iconShot.pixelColor(x, y) == QColor(0xd0, 0x30, 0x30);
        }
        QVERIFY(red);
    }

    void iconCompositeHoldsEveryState()
    {
        QTemporaryDir folder;
        // The endings _o and _active let findIconStateFiles find the other two states from the
        // path of a.png alone.
        for (const char *name : {"a.png", "a_o.png", "a_active.png"}) {
            QImage image(20, 10, QImage::Format_ARGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(folder.filePath(QLatin1String(name))));
        }
        SkinIcon icon;
        findIconStateFiles(QFileInfo(folder.filePath(QStringLiteral("a.png"))), icon.filePath, icon.overFilePath,
                           icon.activeFilePath);
        IconThumbnail::fillCompositeImage(&icon);
        // Each state gets a square of 500 x 500, and three side by side make 1500 x 500. The third
        // begins at x = 1000, so its centre is (1250, 250).
        QCOMPARE(icon.image.size(), QSize(1500, 500));
        QCOMPARE(icon.image.format(), QImage::Format_RGBA64);
        // Wide pictures sit in the middle band of each square.
        QCOMPARE(icon.image.pixelColor(1250, 250), QColor(Qt::red));
        // A 20 x 10 picture as wide as its square is 250 high and spans y 125 to 374; y = 50 lies
        // above it and stays transparent.
        QCOMPARE(icon.image.pixelColor(1250, 50).alpha(), 0);
        // An unreadable picture leaves its square empty, without a crash.
        SkinIcon broken;
        broken.filePath = folder.filePath(QStringLiteral("missing.png"));
        IconThumbnail::fillCompositeImage(&broken);
        // One path gives one square, whether or not its file can be read.
        QCOMPARE(broken.image.size(), QSize(500, 500));
        QCOMPARE(broken.image.pixelColor(250, 250).alpha(), 0);
    }
};

TURNSCOPE_TEST(TestComponentViews);

#include "tst_componentviews.moc"
