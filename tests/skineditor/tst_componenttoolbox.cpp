// The toolbox as a window: its stored layout, the graphic picker, the keys it ignores,
// and the information and preview edits that rewrite a component file.
#include "testsupport/testsupport.h"

#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "common/bctagswidget.h"
#include "common/bctextedit.h"
#include "skin/zipcontainer.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/components/iconsthumbnailview.h"
#include "skineditor/components/lottiesthumbnailview.h"
#include "skineditor/components/previewwidget.h"
#include "skineditor/components/widgetsthumbnailview.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Creates the parent folders first, since QFile does not. The content is no valid picture or
// animation, so tests using it look at paths and lists and not at the drawn graphic.
void componentToolboxTouch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
}

void componentToolboxWriteComponent(const QString &path, const QString &title, bool withPreview = true)
{
    ZipContainer zip;
    zip.addEntry(("<componentinfo>\n <title>" + title + "</title>\n <author>Ann</author>\n <copyright>C</copyright>\n"
                  " <tags>a|b</tags>\n</componentinfo>\n")
                     .toUtf8(),
                 QStringLiteral("info.xml"));
    zip.addEntry(QByteArrayLiteral("<skin><elements/></skin>"), QStringLiteral("component.xml"));
    if (withPreview) {
        // Four by four pixels, so its size alone tells it from the 6 x 3 picture that the preview
        // tests put in its place.
        QImage red(4, 4, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QByteArray png;
        // The buffer writes straight into png, so the array holds the encoded picture once save
        // returns.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        zip.addEntry(png, QStringLiteral("preview.png"));
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    zip.write(path);
}

// Opens the package anew on every call, so a test compares what is stored on disk and not what the
// dialog remembers.
QByteArray componentToolboxEntry(const QString &path, const QString &name)
{
    ZipContainer zip;
    zip.read(path);
    return zip.entryData(name);
}

// Answers every box with OK and keeps the texts.
struct ComponentToolboxBoxes {
    // Swaps in the fake runner and keeps the one that setCurrent hands back. This relies on runner
    // being declared before previous, because members are initialised in that order.
    ComponentToolboxBoxes()
        : runner(std::make_shared<BcFakeDialogRunner>())
        , previous(BcDialogRunner::setCurrent(runner))
    {
        // Captures this, so the object must not be copied or moved while its runner is installed.
        // Dialogs that are no message box get OK too but leave no text.
        runner->respond = [this](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                texts.append(box->text());
            return int(QMessageBox::Ok);
        };
    }
    // Restores the earlier runner at the end of the scope, also when a failed check returns from
    // the test early.
    ~ComponentToolboxBoxes() { BcDialogRunner::setCurrent(previous); }
    std::shared_ptr<BcFakeDialogRunner> runner;
    std::shared_ptr<BcDialogRunner> previous;
    QStringList texts;
};

} // namespace

// The dialog reads its stored layout in its constructor, so a test has to prepare the settings
// before building one. The library's contents come in with loadLibrary, which is a separate step,
// and files made after it are unknown to the dialog.
class TestComponentToolbox : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Removing a group name removes all keys beneath it, so each test starts as on a first
        // opening.
        QSettings().remove(QStringLiteral("skinwidgets"));
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_library = m_folder->filePath(QStringLiteral("library"));
        QVERIFY(QDir().mkpath(m_library));
        BcAppSettings::skinComponentsFolder.setValue(m_library);
    }
    void cleanup()
    {
        // The dialogs of these tests store a layout of their own; clearing both here keeps it and
        // the temporary path from reaching later test classes.
        BcAppSettings::skinComponentsFolder.remove();
        QSettings().remove(QStringLiteral("skinwidgets"));
    }

    void firstOpeningUsesTheDefaultLayout()
    {
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        // 1200 x 900 where the screen has room for it.
        QCOMPARE(dialog.size(), QSize(1200, 900).boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size() * 0.9));
        QCOMPARE(dialog.cellSizeSlider->value(), 120);
        // The icon cells follow the same slider at half its value here: 120 gives 60.
        QCOMPARE(dialog.iconsView->cellSize.width(), 60);
        QCOMPARE(dialog.activeCategories, QStringList{QString()});
    }

    void layoutIsKeptButNotStaleCategories()
    {
        // The folder has to exist, because a stored category is taken up again only if it is a
        // folder of the library.
        QVERIFY(QDir().mkpath(m_library + QStringLiteral("/Mine")));
        {
            // The first dialog lives only in this block, so the next one can learn its layout from
            // nothing but the settings.
            DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
            dialog.loadLibrary();
            dialog.cellSizeSlider->setValue(200);
            dialog.setActiveCategories({QStringLiteral("Mine")});
            // Leaves the dialog the way Escape does; the layout has to be in the settings
            // afterwards.
            dialog.reject();
        }
        QCOMPARE(QSettings().value(BcAppSettings::skinToolboxThumbSize.key()).toInt(), 200);
        QVERIFY(QSettings().contains(BcAppSettings::skinToolboxHSplitter.key()));
        {
            DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
            // Checked without loadLibrary: the constructor alone brings back the cell size and the
            // active category.
            QCOMPARE(dialog.cellSizeSlider->value(), 200);
            QCOMPARE(dialog.activeCategories, QStringList{QStringLiteral("Mine")});
        }
        // A name that is no folder of the library never becomes active.
        QSettings().setValue(BcAppSettings::skinToolboxCategories.key(),
                             QStringList{QStringLiteral("../.."), QStringLiteral("a/b"), QStringLiteral("Mine")});
        // Of the three stored names, one leads out of the library and one into a sub-folder, so
        // just Mine is left.
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        QCOMPARE(dialog.activeCategories, QStringList{QStringLiteral("Mine")});
        dialog.loadLibrary();
        // Gone is well formed but has no folder, so being a proper name is not enough.
        QCOMPARE(dialog.usableCategoryNames({QStringLiteral("Gone"), QStringLiteral("Mine")}),
                 QStringList{QStringLiteral("Mine")});
    }

    // The expected paths are given from the library's root, because the temporary folder is
    // different for each row; the test puts m_library in front. The kind travels as an int and is
    // cast back to PickGraphicType.
    void pickerHandsBackTheChosenGraphic_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("picked");
        const QString mine = QStringLiteral("/Mine/");
        // An icon hands back three places: main, over and active picture. A missing variant keeps
        // its place as an empty string, so a receiver can go by position.
        QTest::newRow("svg icon without variants: three paths, two empty")
            << int(PickGraphicSvg) << true << QStringList{mine + "arrow.svg", QString(), QString()};
        QTest::newRow("bitmap icon with its variants")
            << int(PickGraphicImage) << true << QStringList{mine + "star.png", mine + "star_o.png", mine + "star_a.png"};
        QTest::newRow("lottie animation: one path") << int(PickGraphicLottie) << true << QStringList{mine + "spin.json"};
        QTest::newRow("cancel hands back nothing") << int(PickGraphicSvg) << false << QStringList();
    }
    void pickerHandsBackTheChosenGraphic()
    {
        QFETCH(int, kind);
        QFETCH(bool, ok);
        QFETCH(QStringList, picked);
        // Every row gets the same files, so what is offered depends on the picker mode alone.
        for (const char *name : {"star.png", "star_o.png", "star_a.png", "arrow.svg", "spin.json"})
            componentToolboxTouch(m_library + QStringLiteral("/Mine/") + QLatin1String(name));
        componentToolboxWriteComponent(m_library + QStringLiteral("/Mine/c.bcskc"), QStringLiteral("C"));
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        dialog.setActiveCategories({QStringLiteral("Mine")});
        dialog.setPickGraphicMode(PickGraphicType(kind));
        dialog.show();
        // The checks below use isVisible, which is true for a child only once its window is shown.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        const bool lottie = kind == PickGraphicLottie;
        QVERIFY(!dialog.tabs->isTabVisible(0));
        // Page 1 holds the icons and page 2 the animations. Both icon modes, svg and image, show
        // page 1, and the animation mode shows page 2 instead.
        QCOMPARE(dialog.tabs->isTabVisible(1), !lottie);
        QCOMPARE(dialog.tabs->isTabVisible(2), lottie);
        QCOMPARE(dialog.closeButton->text(), QStringLiteral("Ok"));
        QVERIFY(dialog.cancelButton->isVisible());
        QVERIFY(!dialog.titleEdit->isVisible());
        // The folder holds a bitmap icon as well, so finding arrow.svg alone proves that the svg
        // mode filters the thumbnails.
        if (kind == PickGraphicSvg) {
            QCOMPARE(dialog.iconsView->filteredThumbnails().size(), 1);
            QCOMPARE(QFileInfo(dialog.iconsView->filteredThumbnails().first()->icon->filePath).fileName(),
                     QStringLiteral("arrow.svg"));
        }
        if (!picked.isEmpty() || !ok) {
            // The cancel row chooses arrow.svg too. Its empty result then comes from the Cancel
            // button and not from a missing choice.
            const QString wanted = QFileInfo(ok ? picked.first() : QStringLiteral("arrow.svg")).fileName();
            // In the animation row no icon is called spin.json, so this loop chooses nothing and
            // the animation is set after it.
            for (SkinIcon *icon : std::as_const(dialog.icons)) {
                if (QFileInfo(icon->filePath).fileName() == wanted)
                    dialog.setActiveIcon(icon);
            }
            if (lottie)
                dialog.setActiveLottie(dialog.lotties.first());
        }

        const QImage shot = dialog.grab().toImage();
        // Set this variable to a file path to keep the picture for looking at; otherwise nothing
        // is written.
        if (!qEnvironmentVariableIsEmpty("TURNSCOPE_SHOT"))
            shot.save(qEnvironmentVariable("TURNSCOPE_SHOT"));
        QSet<QRgb> colours;
        // Looks at every seventh pixel both ways, about one in 49, which is enough to tell a
        // painted window from a blank one.
        for (int y = 0; y < shot.height(); y += 7) {
            for (int x = 0; x < shot.width(); x += 7)
                colours.insert(shot.pixel(x, y));
        }
        QVERIFY(colours.size() > 4);

        // Set up after the choice and right before the click, so a signal counted here was caused
        // by the button.
        QSignalSpy spy(&dialog, &DialogSkinWidgets::signalGraphicPicked);
        // The Close button serves as Ok while picking, so there is no separate button to press.
        QTest::mouseClick(ok ? dialog.closeButton : dialog.cancelButton, Qt::LeftButton);
        QTRY_VERIFY(!dialog.isVisible());
        if (ok) {
            QCOMPARE(spy.size(), 1);
            QStringList expected;
            // Empty places stay empty; putting the library's path before them would turn a missing
            // variant into a folder.
            for (const QString &path : picked)
                expected << (path.isEmpty() ? QString() : m_library + path);
            QCOMPARE(spy.first().first().toStringList(), expected);
        } else {
            QCOMPARE(spy.size(), 0);
        }
        // Either way the toolbox is back in library mode on the components.
        QVERIFY(!dialog.pickerMode());
        // The window is hidden by now, but isTabVisible tells the tab's own state and does not
        // depend on that.
        QVERIFY(dialog.tabs->isTabVisible(0) && dialog.tabs->isTabVisible(1) && dialog.tabs->isTabVisible(2));
        QCOMPARE(dialog.tabs->currentIndex(), 0);
        QCOMPARE(dialog.closeButton->text(), QStringLiteral("Close"));
        QVERIFY(!dialog.iconsView->pickerMode);
    }

    // A QDialog normally lets Enter press its default button, which here could close the toolbox
    // in the middle of an edit. Escape must still close it, and finished must be sent exactly
    // once.
    void escapeClosesAndEnterLeavesTheToolboxOpen()
    {
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy finished(&dialog, &QDialog::finished);
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(finished.size(), 0);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(finished.size(), 1);
    }

    void opensWithinTheScreensFreeArea()
    {
        QSettings().remove(QStringLiteral("skinwidgets"));
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Taken from the screen the window really opened on. The frame is part of frameGeometry,
        // so the title bar and borders have to fit as well.
        const QRect free = dialog.screen()->availableGeometry();
        QVERIFY2(free.contains(dialog.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                                .arg(dialog.frameGeometry().x())
                                .arg(dialog.frameGeometry().y())
                                .arg(dialog.frameGeometry().width())
                                .arg(dialog.frameGeometry().height())
                                .arg(free.width())
                                .arg(free.height())));
        // Checks the corner nearest the window's lower right in screen coordinates, as Close is
        // what a window that is too tall would push off the screen first.
        QVERIFY(free.contains(dialog.closeButton->mapToGlobal(dialog.closeButton->rect().bottomRight())));
    }

    // On a 1024 x 700 screen (a panel takes some of its height) the whole window, Close
    // included, fits: the panes give up height rather than push the buttons out.
    void fitsASmallScreen()
    {
        QSettings().remove(QStringLiteral("skinwidgets"));
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        // The panel takes 40 of the 700, which leaves 660 in height.
        const QSize free(1024, 700 - 40);
        // Assumed borders of 4 on each side, with a title bar of 30 and 4 below: 8 by 34 in all.
        // The window itself then gets 1016 x 626.
        const QSize frame(2 * 4, 30 + 4);
        // Qt does not let a layout's window become smaller than its minimum, so a minimum above
        // 626 could never fit, whatever size is asked for.
        QVERIFY2(dialog.minimumSizeHint().height() + frame.height() <= free.height(),
                 qPrintable(QString::number(dialog.minimumSizeHint().height())));
        QVERIFY(dialog.minimumSizeHint().width() + frame.width() <= free.width());
        dialog.resize(free - frame);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The test screen is narrower than 1024: only the height is the small screen's.
        QCOMPARE(dialog.height(), (free - frame).height());
        // Maps the button into the dialog's own coordinates, since its position is otherwise
        // relative to its parent.
        const QRect close(dialog.closeButton->mapTo(&dialog, QPoint(0, 0)), dialog.closeButton->size());
        QVERIFY(dialog.closeButton->isVisible());
        QVERIFY(dialog.rect().contains(close));
    }

    // Choosing a category whose description is long, or holds a long link, wraps the
    // description under the grids: the window keeps its width and height on a 1024 x 700
    // screen, whichever category and page is chosen, and everything in it stays inside.
    void everyCategoryAndPageKeepsTheWindowOnASmallScreen()
    {
        const QString sentence = QStringLiteral("Round buttons for turning, zooming and full screen, each with a "
                                                "hover and a pressed picture. ");
        // The cases that strain the layout: six sentences need many lines, and the link is one run
        // of 150 letters with no blank to wrap at. Both places in the link are filled by the
        // single arg call. The short and the empty text check that the window does not shrink
        // either.
        const QList<QPair<QString, QString>> categories = {
            {QStringLiteral("Navigation"), sentence},
            {QStringLiteral("Short"), QStringLiteral("Markers.")},
            {QStringLiteral("Long"), sentence.repeated(6)},
            {QStringLiteral("Link"), sentence + QStringLiteral("<a href=\"https://example.com/%1\">https://example.com/%1</a>")
                                                    .arg(QStringLiteral("a").repeated(150))},
            {QStringLiteral("Empty"), QString()}};
        for (const auto &[name, description] : categories) {
            const QString folder = m_library + QLatin1Char('/') + name;
            // Also creates the category's folder, so it has to come before the info.json is opened
            // for writing.
            componentToolboxWriteComponent(folder + QStringLiteral("/one.bcskc"), name + QStringLiteral(" One"));
            // The description shown under the grids is read from this file in the category's own
            // folder.
            QFile info(folder + QStringLiteral("/info.json"));
            QVERIFY(info.open(QIODevice::WriteOnly));
            info.write(QJsonDocument(QJsonObject{{QStringLiteral("description"), description}}).toJson());
        }
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        // Cut down to the test screen where that is smaller: on a screen with 800 x 800 free this
        // gives 800 x 660.
        const QSize free = QSize(1024, 700 - 40).boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size());
        const QSize frame(2 * 4, 30 + 4);
        dialog.resize(free - frame);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The size as really shown is the measure for all later choices, since the window may not
        // get exactly what resize asked for.
        const QSize opened = dialog.size();
        for (int tab = 0; tab < dialog.tabs->count(); ++tab) {
            dialog.tabs->setCurrentIndex(tab);
            for (const auto &[name, description] : categories) {
                dialog.categoriesView->setActiveCategories({name});
                dialog.setActiveCategories({name});
                // Layout changes reach the widgets through posted events. Without this the sizes
                // below could still be those of the category before.
                QCoreApplication::processEvents();
                const QString where = QStringLiteral("%1, page %2").arg(name).arg(tab);
                QCOMPARE(dialog.categoryDescriptionLabel->text(), description);
                QVERIFY2(dialog.size() == opened,
                         qPrintable(QStringLiteral("%1: %2x%3").arg(where).arg(dialog.width()).arg(dialog.height())));
                // The minimum is checked besides the size: a minimum that has grown too wide would
                // make the window grow at a later layout.
                QVERIFY2(dialog.minimumSizeHint().width() + frame.width() <= free.width(), qPrintable(where));
                QVERIFY2(dialog.minimumSizeHint().height() + frame.height() <= free.height(), qPrintable(where));
                // The casts give all entries one type, which a braced list in a range loop needs.
                for (QWidget *part : {static_cast<QWidget *>(dialog.closeButton),
                                      static_cast<QWidget *>(dialog.categoryDescriptionLabel),
                                      static_cast<QWidget *>(dialog.cellSizeSlider)}) {
                    const QRect inDialog(part->mapTo(&dialog, QPoint(0, 0)), part->size());
                    QVERIFY2(dialog.rect().contains(inDialog), qPrintable(where));
                }
                // The description reads whole in the lines it wraps to.
                QLabel *label = dialog.categoryDescriptionLabel;
                // heightForWidth is the height the wrapped text needs at the label's present
                // width. If it were more than the label has, the last lines would be cut off.
                if (!description.isEmpty())
                    QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(where));
            }
        }
    }

    // The program's own components offer no "Delete Component" and stay when asked to go;
    // a user's component can be deleted. Titles read whole, on two lines where one is too
    // narrow, at every cell size whose width holds their words.
    void builtInComponentsStayAndTitlesReadWhole()
    {
        // Built with the dialog's own folder name, so the component lies in the folder that the
        // program treats as its own.
        const QString builtIn = m_library + QLatin1Char('/') + DialogSkinWidgets::builtInFolderName()
                                + QStringLiteral("/Navigation/navigation_buttons.bcskc");
        const QString mine = m_library + QStringLiteral("/Mine/mine.bcskc");
        componentToolboxWriteComponent(builtIn, QStringLiteral("Navigation Buttons"));
        componentToolboxWriteComponent(mine, QStringLiteral("My Loading Bar Widget"));
        // Answers a box, should one open, so that the test cannot hang on it. The texts are not
        // compared here.
        ComponentToolboxBoxes boxes;
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        // Makes all categories active in the view, so that the thumbnails of both components take
        // part below.
        dialog.widgetsView->setActiveCategories(dialog.categories);
        QCOMPARE(dialog.widgets.size(), 2);
        // Compares both ways: the built-in component must be read-only and the user's must not be.
        for (SkinWidget *widget : std::as_const(dialog.widgets))
            QCOMPARE(widget->readOnly, widget->filePath == builtIn);
        // Finds the built-in component whichever of the two was loaded first.
        SkinWidget *own = dialog.widgets.at(dialog.widgets.at(0)->filePath == builtIn ? 0 : 1);
        dialog.removeWidget(own);
        QVERIFY(QFileInfo::exists(builtIn));
        QCOMPARE(dialog.widgets.size(), 2);

        // Goes through every width in steps of one, because a line break that just fails to fit
        // may do so at a single width.
        for (int width = dialog.cellSizeSlider->minimum(); width <= dialog.cellSizeSlider->maximum(); ++width) {
            dialog.cellSizeSlider->setValue(width);
            for (CompToolboxThumbnail *base : dialog.widgetsView->allThumbnails()) {
                auto *thumbnail = static_cast<WidgetThumbnail *>(base);
                const QString title = thumbnail->widget->title;
                const QString shown = thumbnail->shownTitle();
                // The width left for text once the margin is taken off on both sides.
                const int room = thumbnail->cellSize.width() - 2 * thumbnail->margin;
                bool wordsFit = true;
                for (const QString &word : title.split(QLatin1Char(' ')))
                    wordsFit = wordsFit && thumbnail->fontMetrics().horizontalAdvance(word) <= room;
                // Two lines can be promised to hold a title of at most two words, each of which
                // fits. "Navigation Buttons" must therefore read whole, perhaps as "Navigation"
                // above "Buttons", while "My Loading Bar Widget" has three blanks and is held only
                // to the width check below.
                if (wordsFit && title.count(QLatin1Char(' ')) <= 1)
                    QCOMPARE(QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' ')), title);
                // Holds for every title and width, also where the title cannot be shown whole.
                for (const QString &line : shown.split(QLatin1Char('\n')))
                    QVERIFY2(thumbnail->fontMetrics().horizontalAdvance(line) <= room, qPrintable(line));
            }
        }
    }

    void informationEditWritesOnlyTheChangedItem()
    {
        const QString path = m_library + QStringLiteral("/Mine/c.bcskc");
        componentToolboxWriteComponent(path, QStringLiteral("C"));
        const QByteArray before = componentToolboxEntry(path, QStringLiteral("info.xml"));
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        dialog.setActiveWidget(dialog.widgets.first());
        // Choosing a component fills the edit fields, and that alone must not write the file.
        QCOMPARE(componentToolboxEntry(path, QStringLiteral("info.xml")), before);

        dialog.authorEdit->setText(QStringLiteral("Bob"));
        // setText does not send editingFinished, which comes from Enter or from leaving the field,
        // so the test sends it itself.
        emit dialog.authorEdit->editingFinished();
        QDomDocument written;
        QVERIFY(written.setContent(componentToolboxEntry(path, QStringLiteral("info.xml"))));
        QDomDocument original;
        QVERIFY(original.setContent(before));
        // Builds the expected document from the old one by changing the author's text alone. Both
        // are then printed with the same indent, so a difference in layout does not count but a
        // lost or altered item does.
        original.documentElement().firstChildElement(QStringLiteral("author")).firstChild().setNodeValue(
            QStringLiteral("Bob"));
        QCOMPARE(written.toString(1), original.toString(1));
        // The record in memory has to follow the file.
        QCOMPARE(dialog.widgets.first()->author, QStringLiteral("Bob"));
        // The rest of the package is untouched.
        QCOMPARE(componentToolboxEntry(path, QStringLiteral("component.xml")),
                 QByteArrayLiteral("<skin><elements/></skin>"));
    }

    void informationEditFindsTheFileByPath()
    {
        // Two imported files carrying one title in one category.
        const QString first = m_library + QStringLiteral("/Mine/a.bcskc");
        const QString second = m_library + QStringLiteral("/Mine/b.bcskc");
        componentToolboxWriteComponent(first, QStringLiteral("Same"));
        componentToolboxWriteComponent(second, QStringLiteral("Same"));
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        // The second of the two is edited, so a search by title, which would meet a.bcskc first,
        // would change the wrong file.
        SkinWidget *edited = dialog.widgets.at(1);
        // Makes sure of the loading order that the choice above depends on.
        QCOMPARE(edited->filePath, second);
        dialog.setActiveWidget(edited);
        dialog.copyrightEdit->setText(QStringLiteral("Mine"));
        emit dialog.copyrightEdit->editingFinished();
        QVERIFY(componentToolboxEntry(second, QStringLiteral("info.xml")).contains("<copyright>Mine</copyright>"));
        QVERIFY(componentToolboxEntry(first, QStringLiteral("info.xml")).contains("<copyright>C</copyright>"));
    }

    // Each row makes one edit fail for its own reason and names the one box it must bring up.
    void informationEditsThatCannotBeStored_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("warning");
        QTest::newRow("file gone") << QStringLiteral("author") << QStringLiteral("Could not save component 'C'!");
        QTest::newRow("title of another component")
            << QStringLiteral("title")
            << QStringLiteral("This title is already used by another component.\nComponent titles must be unique "
                              "inside each category!");
    }
    void informationEditsThatCannotBeStored()
    {
        QFETCH(QString, field);
        QFETCH(QString, warning);
        const QString path = m_library + QStringLiteral("/Mine/c.bcskc");
        componentToolboxWriteComponent(path, QStringLiteral("C"));
        componentToolboxWriteComponent(m_library + QStringLiteral("/Mine/d.bcskc"), QStringLiteral("D"));
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        // C is loaded before D, so the first record is the component that gets edited.
        SkinWidget *widget = dialog.widgets.first();
        dialog.setActiveWidget(widget);
        QLineEdit *edit = field == QLatin1String("title") ? dialog.titleEdit : dialog.authorEdit;
        const QString old = edit->text();
        // Removed after loading, so the dialog still has the record and only the saving can fail.
        if (field == QLatin1String("author"))
            QVERIFY(QFile::remove(path));
        ComponentToolboxBoxes boxes;
        edit->setText(field == QLatin1String("title") ? QStringLiteral("D") : QStringLiteral("Bob"));
        emit edit->editingFinished();
        QCOMPARE(boxes.texts, QStringList{warning});
        // The field goes back to its old text, so it does not show a value that was never stored;
        // the record keeps both values as well.
        QCOMPARE(edit->text(), old);
        QCOMPARE(widget->title, QStringLiteral("C"));
        QCOMPARE(widget->author, QStringLiteral("Ann"));
    }

    // The same change once over an existing entry and once where the package has none.
    void previewChangeStoresThePicture_data()
    {
        QTest::addColumn<bool>("withPreview");
        QTest::newRow("replaces preview.png") << true;
        QTest::newRow("adds a missing preview.png") << false;
    }
    void previewChangeStoresThePicture()
    {
        QFETCH(bool, withPreview);
        const QString path = m_library + QStringLiteral("/Mine/c.bcskc");
        componentToolboxWriteComponent(path, QStringLiteral("C"), withPreview);
        QImage blue(6, 3, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        // Lies beside the library, as a picture the user picks from elsewhere would.
        const QString picture = m_folder->filePath(QStringLiteral("blue.png"));
        QVERIFY(blue.save(picture));
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        dialog.setActiveWidget(dialog.widgets.first());
        // Sends the preview widget's signal and does not call the slot, so the connection between
        // the two is tested as well.
        emit dialog.previewWidget->imageChanged(picture);
        const QImage stored = QImage::fromData(componentToolboxEntry(path, QStringLiteral("preview.png")));
        QCOMPARE(stored.size(), QSize(6, 3));
        QCOMPARE(stored.pixelColor(1, 1), QColor(Qt::blue));
        // The record's preview must change along with the file: 6 x 3 now, where the packed
        // picture was 4 x 4.
        QCOMPARE(dialog.widgets.first()->preview.size(), QSize(6, 3));
        // The package is rewritten to store the picture, and the other entries have to survive
        // that.
        QVERIFY(!componentToolboxEntry(path, QStringLiteral("component.xml")).isEmpty());
    }

    void previewChangeStopsOnAnUnreadablePackage()
    {
        const QString path = m_library + QStringLiteral("/Mine/c.bcskc");
        componentToolboxWriteComponent(path, QStringLiteral("C"));
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        dialog.setActiveWidget(dialog.widgets.first());
        // Overwritten once the component is loaded and active, so the dialog still holds good data
        // for a file it can no longer read.
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a package");
        // Closed here so that the bytes are on disk before the dialog opens the same file.
        broken.close();
        QImage blue(6, 3, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        const QString picture = m_folder->filePath(QStringLiteral("blue.png"));
        QVERIFY(blue.save(picture));
        ComponentToolboxBoxes boxes;
        dialog.previewImageChanged(picture);
        QCOMPARE(boxes.texts.size(), 1);
        QFile check(path);
        QVERIFY(check.open(QIODevice::ReadOnly));
        // The file must be left byte for byte. Writing a new package with just the picture in it
        // would destroy whatever could still be rescued.
        QCOMPARE(check.readAll(), QByteArrayLiteral("not a package"));
        // Still the red 4 x 4 preview from loading, as a picture that was not stored must not be
        // shown as if it were.
        QCOMPARE(dialog.widgets.first()->preview.size(), QSize(4, 4));
    }

private:
    // Made anew by init for each test; assigning the next one deletes the folder before it.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_library;
};

TURNSCOPE_TEST(TestComponentToolbox);

#include "tst_componenttoolbox.moc"
