// The properties panel's Image, SVG Image and Lottie Animation sections: which rows show,
// what a chosen file becomes, and the links of the media to their source files.
#include "testsupport/testsupport.h"

#include "skinpropertiestestscene.h"

#include "common/bccollapseheader.h"
#include "common/bcfilemanager.h"
#include "skin/bcskinimage.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementsvg.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/logic/imagelabel.h"
#include "skineditor/lottiepreview.h"
#include "skineditor/skinproperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

namespace skinpropertiesimagetest {

// A panel in a window over a fresh skin, with its controller and a folder for files.
struct ImagePanelScene : SkinPropertiesTestScene {
    // The directory and its files are deleted with the scene, so paths from write() and
    // writeImage() are valid only while the scene lives.
    QTemporaryDir folder;

    // As the shared select, with another current element when one is given.
    void select(const QList<SkinElementSPtr> &elements, const SkinElementSPtr &current = nullptr)
    {
        SkinPropertiesTestScene::select(elements);
        // Without a given element the current one stays as the shared select() left it. With one,
        // the panel must be notified again, because it was filled before the current element
        // changed.
        if (current) {
            model->setCurrentElement(current);
            model->notifyChanged();
        }
    }

    // Searches the whole tree below the panel by object name and type. It returns nullptr when
    // either does not match, so a renamed widget or a wrong T fails at the caller.
    template<class T>
    T *widget(const QString &name) const
    {
        return panel->findChild<T *>(name);
    }

    // Opening for writing truncates, so a second call with the same name replaces the file. The
    // refresh tests use this to change a source file under the skin. A failed open or a short
    // write gives an empty path.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        // The file object is local and closes on return, so the bytes are on disk before the
        // caller uses the path.
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    // The encoder is named explicitly, so the spelling of the suffix does not matter for writing.
    // An empty path tells the caller that saving failed.
    QString writeImage(const QString &name, const QColor &color, const char *format, QSize size = QSize(4, 3)) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = folder.filePath(name);
        return image.save(path, format) ? path : QString();
    }

    // Triggers an entry of a refresh button's context menu.
    void triggerRefreshMenu(QPushButton *refresh, const QString &entry)
    {
        // Raises the signal a right click would raise. The slot has to open its menu without
        // blocking, because the search below runs only after this emit returns.
        emit refresh->customContextMenuRequested(QPoint(1, 1));
        const QList<QMenu *> menus = panel->findChildren<QMenu *>();
        for (QMenu *menu : menus) {
            for (QAction *action : menu->actions()) {
                if (action->text() == entry) {
                    // Triggers the entry first and closes the menu afterwards, then leaves at once
                    // so that neither loop goes on with menus the action may have affected.
                    action->trigger();
                    menu->close();
                    return;
                }
            }
        }
        // QFAIL records the failure and returns from this helper only. The calling test goes on to
        // its next check.
        QFAIL(qPrintable(QStringLiteral("no menu entry %1").arg(entry)));
    }
};

// The result depends on nothing but the arguments, so tests can call it again to get the bytes
// they expect. Each arg() replaces both occurrences of its placeholder.
QByteArray svgOfSize(int width, int height, const char *color = "red")
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"%1\" height=\"%2\" fill=\"%3\"/></svg>")
        .arg(width)
        .arg(height)
        .arg(QLatin1String(color))
        .toUtf8();
}

// A picture of one colour, as the elements store them.
BcSkinImageSPtr plainSkinImage(const QColor &color, const QString &source = QString())
{
    // Every call creates a separate object, even for the same colour and source. The source is
    // merely recorded as a name and no file is read, so the picture need not match it.
    auto image = std::make_shared<BcSkinImage>();
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(color);
    image->setImage(picture);
    image->sourceFileName = source;
    return image;
}

// Installs a Lottie preview that answers with a fixed picture, and a file manager that
// records; both go back when the test ends.
struct MediaFakes {
    // The fakes stay reachable here after they are installed, so a test can read the requests and
    // shown files they recorded.
    std::shared_ptr<FakeLottiePreview> lottie = std::make_shared<FakeLottiePreview>();
    std::shared_ptr<BcFakeFileManager> files = std::make_shared<BcFakeFileManager>();
    std::shared_ptr<LottiePreview> previousLottie;
    std::shared_ptr<BcFileManager> previousFiles;

    MediaFakes()
    {
        // The frame is 8 x 8 and blue whatever file is asked for, so a test can recognise it in
        // the element.
        lottie->frame = QImage(8, 8, QImage::Format_ARGB32);
        lottie->frame.fill(Qt::blue);
        // Both setCurrent() calls return what was installed before, which the destructor needs to
        // restore it.
        previousLottie = LottiePreview::setCurrent(lottie);
        previousFiles = BcFileManager::setCurrent(files);
    }
    // Tests declare this object before the scene. Locals are destroyed in reverse order, so the
    // panel is gone before the fakes are taken away.
    ~MediaFakes()
    {
        LottiePreview::setCurrent(previousLottie);
        BcFileManager::setCurrent(previousFiles);
    }
};

} // namespace skinpropertiesimagetest

using namespace skinpropertiesimagetest;

// Most slots drive the panel through its widgets and then check three places: the element, the
// undo stack and the preview. The last slot needs no panel and runs the real Lottie renderer.
class TstSkinPropertiesImage : public QObject
{
    Q_OBJECT

private slots:
    void imageSectionRows_data();
    void imageSectionRows();
    void formatAndQualityEditOnce();
    void svgFileBecomesTheNormalSvg();
    void imageReaders_data();
    void imageReaders();
    void badFilesChangeNothing();
    void removeEmptiesTheStateImage();
    void pickedIconFillsTheRowThatAsked();
    void refreshAssetsReloadsTheWholeSkin();
    void unlinkTextsFollowTheCaller();
    void revealActsOnTheCurrentElement();
    void buttonsWithDifferentOverImages();
    void identicalSvgsAgree();
    void lottieFileAndHover();
    void desktopLottiePreviewDrawsTheFirstFrame();
};

// The state rows appear only if every selected element is a button. One image among them brings
// back the single "Image:" row and the convert button.
void TstSkinPropertiesImage::imageSectionRows_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("stateRows");
    QTest::addColumn<bool>("convert");
    QTest::newRow("one image") << QStringList{"image"} << "Image:" << false << true;
    QTest::newRow("only buttons") << QStringList{"button", "button"} << "Normal:" << true << false;
    QTest::newRow("image and button as images") << QStringList{"image", "button"} << "Image:" << false << true;
}

void TstSkinPropertiesImage::imageSectionRows()
{
    QFETCH(QStringList, types);
    QFETCH(QString, label);
    QFETCH(bool, stateRows);
    QFETCH(bool, convert);
    ImagePanelScene scene;
    QList<SkinElementSPtr> elements;
    for (const QString &type : types) {
        // Any type other than "button" becomes an image element. The running number keeps the ids
        // unique, as in "button0" and "button1".
        if (type == QLatin1String("button"))
            elements << scene.add<SkinElementButton>(type + QString::number(elements.size()));
        else
            elements << scene.add<SkinElementImage>(type + QString::number(elements.size()));
    }
    scene.select(elements);

    QVERIFY(scene.panel->sectionHeader(SkinProperties::SectionImage)->isVisibleTo(scene.panel));
    QCOMPARE(scene.widget<QLabel>("imageLabel")->text(), label);
    // isVisibleTo() asks whether the widget would show if the body did, so the answer does not
    // depend on the section being expanded.
    QCOMPARE(scene.widget<QToolButton>("imageConvert")->isVisibleTo(scene.panel->sectionHeader(SkinProperties::SectionImage)->body),
             convert);
    QWidget *body = scene.panel->sectionHeader(SkinProperties::SectionImage)->body;
    QCOMPARE(scene.widget<QToolButton>("imageChange1")->isVisibleTo(body), stateRows);
    QCOMPARE(scene.widget<QToolButton>("imageRemove2")->isVisibleTo(body), stateRows);
    // Row 0 is present in each case. Only its caption changes, between "Image:" and "Normal:".
    QVERIFY(scene.widget<QToolButton>("imageChange0")->isVisibleTo(body));
}

// The slider and the spin box show one quality value and update each other. An edit in either must
// reach the element once, not come back from the other as a second step.
void TstSkinPropertiesImage::formatAndQualityEditOnce()
{
    ImagePanelScene scene;
    auto image = scene.add<SkinElementImage>(QStringLiteral("picture"));
    scene.select({image});
    auto *format = scene.widget<QComboBox>("imageFormat");
    auto *quality = scene.widget<QSpinBox>("imageQuality");
    auto *slider = scene.widget<QSlider>("imageQualitySlider");
    // A new image has format 0, for which quality has no meaning.
    QVERIFY(!quality->isEnabled());

    format->setCurrentIndex(1);
    QCOMPARE(image->imageFormat, 1);
    QVERIFY(quality->isEnabled());
    QVERIFY(slider->isEnabled());
    // Counted after the format change, so the comparison below measures the quality edit alone.
    const int steps = scene.stack()->count();
    // 42 must arrive in the spin box and in the element, with a single step for the whole round.
    slider->setValue(42);
    QCOMPARE(quality->value(), 42);
    QCOMPARE(image->quality, 42);
    QCOMPARE(scene.stack()->count(), steps + 1);
    // The same check in the other direction, from the spin box to the slider.
    quality->setValue(60);
    QCOMPARE(slider->value(), 60);
    QCOMPARE(image->quality, 60);

    format->setCurrentIndex(0);
    QCOMPARE(image->imageFormat, 0);
    QVERIFY(!quality->isEnabled());
    QVERIFY(!slider->isEnabled());

    // Only a picture that keeps its file's bytes offers to write the original file.
    auto *list = qobject_cast<QListView *>(format->view());
    QVERIFY(list);
    QVERIFY(list->isRowHidden(2));
    // Loading from a file fills rawData, which is what makes the entry at row 2 appear. Up to here
    // the element had no such bytes and the entry was hidden.
    scene.panel->setImageFromFilename(scene.writeImage(QStringLiteral("picture.png"), Qt::red, "png"), false,
                                      scene.widget<QToolButton>("imageChange0"));
    QVERIFY(!image->images.value(0)->rawData.isEmpty());
    QVERIFY(!list->isRowHidden(2));
}

void TstSkinPropertiesImage::svgFileBecomesTheNormalSvg()
{
    ImagePanelScene scene;
    auto svg = scene.add<SkinElementSvg>(QStringLiteral("drawing"));
    scene.select({svg});
    const QByteArray bytes = svgOfSize(800, 300);
    const QString path = scene.write(QStringLiteral("wide.svg"), bytes);
    const int steps = scene.stack()->count();

    // The flag says the file is an SVG, and the button says which row it is for. svgChange0 stands
    // for the normal state.
    scene.panel->setImageFromFilename(path, true, scene.widget<QToolButton>("svgChange0"));

    // The preview is drawn 1024 pixels wide with the proportions kept: 300 * 1024 / 800 = 384.
    QCOMPARE(scene.panel->pendingMedia(0).image.size(), QSize(1024, 384));
    QCOMPARE(scene.stack()->count(), steps + 1);
    // The document is stored byte for byte as in the file. The scaled picture is for display and
    // does not replace it.
    QCOMPARE(svg->svgNormal, bytes);
    QCOMPARE(svg->imageNormalSource, path);
    QVERIFY(svg->svgOver.isEmpty());
    // The folder of the chosen file is remembered, not the file itself.
    QCOMPARE(scene.panel->lastPath(), scene.folder.path());
    QVERIFY(!scene.widget<ImageLabel>("svgPreview0")->pixmap().isNull());
}

// The suffixes differ in case on purpose, so choosing a reader must not depend on it. The format
// column tells the test how to produce the file.
void TstSkinPropertiesImage::imageReaders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("upper-case PNG by Qt's reader") << "red.PNG" << QByteArray("png");
    QTest::newRow("mixed-case Gif by Qt's reader") << "red.Gif" << QByteArray("gif");
    QTest::newRow("JPEG by the program's reader") << "red.jpg" << QByteArray("jpg");
}

void TstSkinPropertiesImage::imageReaders()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    ImagePanelScene scene;
    QString path;
    if (format == "gif") {
        // Qt writes no GIF: a 4 x 3 red picture, by hand.
        const QByteArray gif = QByteArray::fromHex("47494638396104000300800000ff00000000002c"
                                                   "0000000004000300000204840fad00003b");
        path = scene.write(name, gif);
    } else {
        path = scene.writeImage(name, Qt::red, format.constData());
    }
    // An empty path means the file could not be written, which would otherwise look like a reader
    // that fails.
    QVERIFY(!path.isEmpty());
    QImage decoded;
    // Tests the decoding alone first, so that a failure here is not confused with one in the
    // panel, which comes next.
    SkinProperties::loadImageFile(path, decoded);
    QCOMPARE(decoded.size(), QSize(4, 3));
    const QColor pixel = decoded.pixelColor(1, 1);
    // JPEG is lossy and may shift the colour slightly, so the pixel is held to limits instead of
    // to pure red.
    QVERIFY2(pixel.red() > 230 && pixel.green() < 30 && pixel.blue() < 30, qPrintable(pixel.name()));

    // The picture reaches the element with its file as source, as one step.
    auto image = scene.add<SkinElementImage>(QStringLiteral("picture"));
    scene.select({image});
    const int steps = scene.stack()->count();
    scene.panel->setImageFromFilename(path, false, scene.widget<QToolButton>("imageChange0"));
    QCOMPARE(scene.stack()->count(), steps + 1);
    QCOMPARE(image->normalImage().size(), QSize(4, 3));
    QCOMPARE(image->images.value(0)->sourceFileName, path);
}

// A good picture is loaded first, so there is something to lose. Each bad attempt must then leave
// the undo stack and the pending picture as they were.
void TstSkinPropertiesImage::badFilesChangeNothing()
{
    MediaFakes fakes;
    ImagePanelScene scene;
    auto image = scene.add<SkinElementImage>(QStringLiteral("picture"));
    auto svg = scene.add<SkinElementSvg>(QStringLiteral("drawing"));
    scene.select({image});
    const QString good = scene.writeImage(QStringLiteral("good.png"), Qt::green, "png");
    scene.panel->setImageFromFilename(good, false, scene.widget<QToolButton>("imageChange0"));
    const int steps = scene.stack()->count();
    // Taken after the good file, as the state that has to survive the failures below.
    const QImage before = scene.panel->pendingMedia(0).image;

    // A second folder, so that the remembered path differs visibly from the one left by the good
    // file.
    QTemporaryDir elsewhere;
    scene.panel->setImageFromFilename(elsewhere.filePath(QStringLiteral("missing.png")), false,
                                      scene.widget<QToolButton>("imageChange0"));
    // The folder is remembered even though the file in it does not exist.
    QCOMPARE(scene.panel->lastPath(), elsewhere.path());
    // The suffix promises a PNG but the content cannot be decoded, so the failure comes from the
    // reader and not from a missing file.
    const QString garbage = scene.write(QStringLiteral("broken.png"), "not a picture");
    scene.panel->setImageFromFilename(garbage, false, scene.widget<QToolButton>("imageChange0"));
    // A button of no media row takes nothing.
    scene.panel->setImageFromFilename(good, false, scene.widget<QPushButton>("imageRefresh0"));
    QCOMPARE(scene.stack()->count(), steps);
    QCOMPARE(scene.panel->pendingMedia(0).image, before);
    QCOMPARE(scene.panel->pendingMedia(0).fileName, good);

    scene.select({svg});
    // The tag is never closed, so the document does not parse and must not reach the element.
    const QString badSvg = scene.write(QStringLiteral("broken.svg"), "<svg");
    scene.panel->setImageFromFilename(badSvg, true, scene.widget<QToolButton>("svgChange0"));
    QCOMPARE(scene.stack()->count(), steps);
    QVERIFY(svg->svgNormal.isEmpty());

    // A Lottie file that is gone leaves nothing to refresh from.
    auto lottie = scene.add<SkinElementLottie>(QStringLiteral("animation"));
    lottie->lottieSourceFile = elsewhere.filePath(QStringLiteral("gone.json"));
    scene.select({lottie});
    auto *refresh = scene.widget<QPushButton>("lottieRefresh0");
    // The row shows its refresh button because a source is recorded, but disables it because the
    // file is not there.
    QVERIFY(refresh->isVisibleTo(scene.panel->sectionHeader(SkinProperties::SectionLottie)->body));
    QVERIFY(!refresh->isEnabled());
    scene.panel->setLottieFromFilename(lottie->lottieSourceFile);
    QCOMPARE(scene.stack()->count(), steps);
    // The missing file must be noticed before the renderer is asked, so the fake has seen no
    // request.
    QVERIFY(fakes.lottie->requests.isEmpty());
}

void TstSkinPropertiesImage::removeEmptiesTheStateImage()
{
    ImagePanelScene scene;
    auto button = scene.add<SkinElementButton>(QStringLiteral("button"));
    // Index 1 is the state that overImage() returns and that row 1 of the section shows.
    button->images[1] = plainSkinImage(Qt::yellow);
    scene.select({button});
    QVERIFY(!scene.widget<ImageLabel>("imagePreview1")->pixmap().isNull());
    const int steps = scene.stack()->count();

    scene.widget<QToolButton>("imageRemove1")->click();

    QCOMPARE(scene.stack()->count(), steps + 1);
    // Both the element and the preview become empty, so the row does not go on showing the removed
    // picture.
    QVERIFY(button->overImage().isNull());
    QVERIFY(scene.widget<ImageLabel>("imagePreview1")->pixmap().isNull());
    // The undo step has to hold the old picture itself, since this one has no source file to be
    // read from again.
    scene.stack()->undo();
    QCOMPARE(button->overImage().pixelColor(0, 0), QColor(Qt::yellow));
}

void TstSkinPropertiesImage::pickedIconFillsTheRowThatAsked()
{
    ImagePanelScene scene;
    auto button = scene.add<SkinElementButton>(QStringLiteral("button"));
    scene.select({button});
    // One file per state, in the order of the rows. Different colours show which one was taken.
    const QStringList icon{scene.writeImage(QStringLiteral("normal.png"), Qt::red, "png"),
                           scene.writeImage(QStringLiteral("over.png"), Qt::green, "png"),
                           scene.writeImage(QStringLiteral("pressed.png"), Qt::blue, "png")};

    // Outside the editor window the toolbox does not open; the row is remembered all the same.
    scene.widget<QPushButton>("imagePick1")->click();
    // The panel receives all three files, but row 1 asked, so icon[1] fills the over state and the
    // other two are left out.
    scene.panel->compToolboxGraphicPicked(icon);

    QCOMPARE(button->overImage().pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(button->images.value(1)->sourceFileName, icon[1]);
    // The normal state stays empty, which rules out filling every row from the list.
    QVERIFY(button->normalImage().isNull());
    QCOMPARE(scene.stack()->count(), 1);
}

void TstSkinPropertiesImage::refreshAssetsReloadsTheWholeSkin()
{
    ImagePanelScene scene;
    QCOMPARE(scene.stack()->count(), 0);
    // With no elements there is nothing to reload, and not even an empty step may appear.
    scene.panel->slotRefreshAssets();
    QCOMPARE(scene.stack()->count(), 0);

    const QString picturePath = scene.writeImage(QStringLiteral("picture.png"), Qt::red, "png");
    const QString drawingPath = scene.write(QStringLiteral("drawing.svg"), svgOfSize(10, 10, "red"));
    const QString animationPath = scene.write(QStringLiteral("animation.json"), "{\"v\":\"5\"}");
    auto image = scene.add<SkinElementImage>(QStringLiteral("picture"));
    // Loading the picture and recording its source are done separately. Together they put the
    // element in step with its file, as the SVG and the Lottie animation below are with theirs.
    image->images[0]->loadFile(picturePath);
    image->images[0]->sourceFileName = picturePath;
    auto svg = scene.add<SkinElementSvg>(QStringLiteral("drawing"));
    svg->svgNormal = svgOfSize(10, 10, "red");
    svg->imageNormalSource = drawingPath;
    auto lottie = scene.add<SkinElementLottie>(QStringLiteral("animation"));
    lottie->lottieData = "{\"v\":\"5\"}";
    lottie->lottieSourceFile = animationPath;
    // Nothing is selected from here on, so the reload further down has to walk through the skin
    // and not the selection.
    scene.select({});
    // Unchanged files: nothing to reload, no step.
    scene.panel->slotRefreshAssets();
    QCOMPARE(scene.stack()->count(), 0);

    // Overwrites the three files under their old names, so the recorded sources now lead to new
    // content.
    scene.writeImage(QStringLiteral("picture.png"), Qt::blue, "png");
    scene.write(QStringLiteral("drawing.svg"), svgOfSize(10, 10, "blue"));
    scene.write(QStringLiteral("animation.json"), "{\"v\":\"6\"}");
    scene.panel->slotRefreshAssets();

    // The picture and the drawing are both reloaded within one step, so a single undo takes both
    // back.
    QCOMPARE(scene.stack()->count(), 1);
    QCOMPARE(scene.stack()->text(0), QStringLiteral("Refresh Assets"));
    QCOMPARE(image->normalImage().pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(svg->svgNormal, svgOfSize(10, 10, "blue"));
    // The animation keeps its old data here although its file changed too. The refresh button of
    // the Lottie row does read the file again, as lottieFileAndHover() shows.
    QCOMPARE(lottie->lottieData, QByteArray("{\"v\":\"5\"}"));
    scene.stack()->undo();
    QCOMPARE(image->normalImage().pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(svg->svgNormal, svgOfSize(10, 10, "red"));
}

// Removing a link works from two places with different undo texts. The row's menu speaks of one
// link, and slotRemoveAssetsLinks(nullptr) of links in the plural.
void TstSkinPropertiesImage::unlinkTextsFollowTheCaller()
{
    ImagePanelScene scene;
    const QString path = scene.writeImage(QStringLiteral("picture.png"), Qt::red, "png");
    auto image = scene.add<SkinElementImage>(QStringLiteral("picture"));
    image->images[0] = plainSkinImage(Qt::red, path);
    scene.select({image});

    scene.triggerRefreshMenu(scene.widget<QPushButton>("imageRefresh0"), QStringLiteral("Remove Link to Source File"));
    QCOMPARE(scene.stack()->count(), 1);
    QCOMPARE(scene.stack()->text(0), QStringLiteral("Remove Link to Source File"));
    // Only the name of the source is cleared. The picture was stored in the element and stays as
    // it is.
    QVERIFY(image->images[0]->sourceFileName.isEmpty());
    QCOMPARE(image->normalImage().pixelColor(0, 0), QColor(Qt::red));
    // Without a link there is nothing to refresh from.
    QVERIFY(!scene.widget<QPushButton>("imageRefresh0")->isVisibleTo(scene.panel));

    // Brings the link back, so that the second caller has one to remove.
    scene.stack()->undo();
    QCOMPARE(image->images[0]->sourceFileName, path);
    scene.panel->slotRemoveAssetsLinks(nullptr);
    // The undone step is dropped when a new one is pushed, so the newest text is read at count - 1
    // and not at a fixed index.
    QCOMPARE(scene.stack()->text(scene.stack()->count() - 1), QStringLiteral("Remove Links to Source Files"));
    QVERIFY(image->images[0]->sourceFileName.isEmpty());
}

void TstSkinPropertiesImage::revealActsOnTheCurrentElement()
{
    MediaFakes fakes;
    ImagePanelScene scene;
    auto first = scene.add<SkinElementImage>(QStringLiteral("first"));
    // The first element has a real source file too, so acting on the wrong element would put its
    // path into the recorded list.
    first->images[0] = plainSkinImage(Qt::red, scene.writeImage(QStringLiteral("first.png"), Qt::red, "png"));
    auto second = scene.add<SkinElementImage>(QStringLiteral("second"));
    const QString secondPath = scene.writeImage(QStringLiteral("second.png"), Qt::red, "png");
    second->images[0] = plainSkinImage(Qt::red, secondPath);
    // Both are selected, and the second is made current. The menu entry must follow the current
    // element, not the first of the selection.
    scene.select({first, second}, second);

    scene.triggerRefreshMenu(scene.widget<QPushButton>("imageRefresh0"), QStringLiteral("Show Source File in Explorer"));

    // The fake file manager records the path, so no file window opens during the test.
    QCOMPARE(fakes.files->shownFiles, QStringList{secondPath});
    // Showing a file changes nothing in the skin, so there is no step to undo.
    QCOMPARE(scene.stack()->count(), 0);
}

// The two buttons agree on the normal picture and its file but differ in the over state. The first
// row therefore shows a preview and a path, while the second shows neither.
void TstSkinPropertiesImage::buttonsWithDifferentOverImages()
{
    ImagePanelScene scene;
    const QString normalPath = scene.writeImage(QStringLiteral("normal.png"), Qt::red, "png");
    auto one = scene.add<SkinElementButton>(QStringLiteral("one"));
    auto two = scene.add<SkinElementButton>(QStringLiteral("two"));
    for (const auto &button : {one, two})
        button->images[0] = plainSkinImage(Qt::red, normalPath);
    one->images[1] = plainSkinImage(Qt::green, scene.writeImage(QStringLiteral("over1.png"), Qt::green, "png"));
    two->images[1] = plainSkinImage(Qt::blue, scene.writeImage(QStringLiteral("over2.png"), Qt::blue, "png"));
    scene.select({one, two});

    QVERIFY(!scene.widget<ImageLabel>("imagePreview0")->pixmap().isNull());
    QCOMPARE(scene.widget<QPushButton>("imageRefresh0")->toolTip(), QStringLiteral("Refresh from '%1'").arg(normalPath));
    QVERIFY(scene.widget<ImageLabel>("imagePreview1")->pixmap().isNull());
    // With two different sources there is no single path to name, so the tool tip is the bare
    // word.
    QCOMPARE(scene.widget<QPushButton>("imageRefresh1")->toolTip(), QStringLiteral("Refresh"));
    // The button stays enabled because each element still has an existing file of its own to
    // reload from.
    QVERIFY(scene.widget<QPushButton>("imageRefresh1")->isEnabled());
}

void TstSkinPropertiesImage::identicalSvgsAgree()
{
    ImagePanelScene scene;
    auto one = scene.add<SkinElementSvg>(QStringLiteral("one"));
    auto two = scene.add<SkinElementSvg>(QStringLiteral("two"));
    // Equal bytes in two separate documents, which has to be enough for a common preview.
    one->svgNormal = svgOfSize(20, 10);
    two->svgNormal = svgOfSize(20, 10);
    // Stored previews made at the elements' own sizes differ; the documents do not.
    one->svgNormalImage = QImage(20, 10, QImage::Format_ARGB32);
    two->svgNormalImage = QImage(40, 20, QImage::Format_ARGB32);
    // These differ in one colour word, and that already makes the over state mixed.
    one->svgOver = svgOfSize(20, 10, "green");
    two->svgOver = svgOfSize(20, 10, "blue");
    scene.select({one, two});

    QVERIFY(!scene.widget<ImageLabel>("svgPreview0")->pixmap().isNull());
    QVERIFY(scene.widget<ImageLabel>("svgPreview1")->pixmap().isNull());
    // No source file was recorded for either element, so the tool tip has no path to show.
    QCOMPARE(scene.widget<QPushButton>("svgRefresh1")->toolTip(), QStringLiteral("Refresh"));
}

void TstSkinPropertiesImage::lottieFileAndHover()
{
    MediaFakes fakes;
    ImagePanelScene scene;
    auto lottie = scene.add<SkinElementLottie>(QStringLiteral("animation"));
    scene.select({lottie});
    const QByteArray bytes = "{\"v\":\"5\",\"w\":8,\"h\":8}";
    const QString path = scene.write(QStringLiteral("animation.json"), bytes);

    scene.panel->setLottieFromFilename(path);

    // Data, source path and preview all arrive in one step.
    QCOMPARE(scene.stack()->count(), 1);
    QCOMPARE(lottie->lottieData, bytes);
    QCOMPARE(lottie->lottieSourceFile, path);
    QCOMPARE(fakes.lottie->requests, QStringList{path});
    // The preview comes from the fake, so a match means the answer of the renderer reached the
    // element.
    QCOMPARE(lottie->lottiePreview, fakes.lottie->frame);
    QVERIFY(!scene.widget<ImageLabel>("lottiePreview0")->pixmap().isNull());
    QCOMPARE(scene.widget<QPushButton>("lottieRefresh0")->toolTip(), QStringLiteral("Refresh from '%1'").arg(path));
    QVERIFY(scene.widget<QPushButton>("lottieRefresh0")->isEnabled());

    auto *hover = scene.widget<QComboBox>("lottieHover");
    auto *autoplay = scene.widget<QCheckBox>("lottieAutoplay");
    auto *loop = scene.widget<QSpinBox>("lottieLoop");
    auto *backwards = scene.widget<QCheckBox>("lottieBackwards");
    QVERIFY(autoplay->isEnabled());
    // The hover action decides whether the playback options can be edited. Action 2 disables
    // autoplay, loop and backwards, and action 0 below enables autoplay again.
    hover->setCurrentIndex(hover->findData(2));
    QCOMPARE(lottie->lottieHoverAction, 2);
    QVERIFY(!autoplay->isEnabled());
    QVERIFY(!loop->isEnabled());
    QVERIFY(!backwards->isEnabled());
    QCOMPARE(loop->maximum(), 9999);
    auto *scaling = scene.widget<QComboBox>("lottieScaling");
    scaling->setCurrentIndex(2);
    // The position in this list is not the stored value: entry 2 stands for 5. The element must
    // receive the value that belongs to the entry.
    QCOMPARE(lottie->lottieScaling, 5);
    hover->setCurrentIndex(hover->findData(0));
    QVERIFY(autoplay->isEnabled());

    // The row's own refresh reads the changed file again and draws its first frame anew.
    const QByteArray changed = "{\"v\":\"6\",\"w\":8,\"h\":8}";
    scene.write(QStringLiteral("animation.json"), changed);
    // The old count is also the index of the next step, so text(steps) below reads the one the
    // refresh pushes.
    const int steps = scene.stack()->count();
    scene.widget<QPushButton>("lottieRefresh0")->click();
    QCOMPARE(scene.stack()->count(), steps + 1);
    QCOMPARE(scene.stack()->text(steps), QStringLiteral("Refresh Assets"));
    QCOMPARE(lottie->lottieData, changed);
    // The second entry shows that the refresh asked for a new picture and did not keep the first
    // one.
    QCOMPARE(fakes.lottie->requests, (QStringList{path, path}));
    QCOMPARE(lottie->lottiePreview, fakes.lottie->frame);
}

// Uses the real renderer in place of the fake, from a file on disk to finished pixels.
void TstSkinPropertiesImage::desktopLottiePreviewDrawsTheFirstFrame()
{
    // A red square of 20 x 20 pixels, one frame long.
    const QByteArray animation =
        "{\"v\":\"5.5.2\",\"fr\":30,\"ip\":0,\"op\":30,\"w\":20,\"h\":20,\"layers\":[{\"ty\":4,\"ind\":1,"
        "\"ip\":0,\"op\":30,\"st\":0,\"ks\":{\"o\":{\"a\":0,\"k\":100},\"r\":{\"a\":0,\"k\":0},"
        "\"p\":{\"a\":0,\"k\":[0,0,0]},\"a\":{\"a\":0,\"k\":[0,0,0]},\"s\":{\"a\":0,\"k\":[100,100,100]}},"
        "\"shapes\":[{\"ty\":\"gr\",\"it\":[{\"ty\":\"rc\",\"p\":{\"a\":0,\"k\":[10,10]},"
        "\"s\":{\"a\":0,\"k\":[20,20]},\"r\":{\"a\":0,\"k\":0}},{\"ty\":\"fl\",\"c\":{\"a\":0,"
        "\"k\":[1,0,0,1]},\"o\":{\"a\":0,\"k\":100}},{\"ty\":\"tr\",\"p\":{\"a\":0,\"k\":[0,0]},"
        "\"a\":{\"a\":0,\"k\":[0,0]},\"s\":{\"a\":0,\"k\":[100,100]},\"r\":{\"a\":0,\"k\":0},"
        "\"o\":{\"a\":0,\"k\":100}}]}]}]}";
    QTemporaryDir folder;
    // A quote in the name would break a document pasted together from text.
    const QString path = folder.filePath(QStringLiteral("square \" name.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(animation);
    // Closing flushes the buffered bytes, so the renderer finds the complete file.
    file.close();

    QuickLottiePreview preview;
    QObject receiver;
    bool answered = false;
    QImage frame;
    // The callback writes to local variables by reference, so the test must not leave this scope
    // before the answer has come or the wait below has run out.
    preview.render(path, QSize(20, 20), &receiver, [&](const QImage &image) {
        answered = true;
        frame = image;
    });
    // The answer may come later through the event loop, which this macro keeps running for up to
    // 20 seconds. A plain check would fail before the picture is ready.
    QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
    QVERIFY(!frame.isNull());
    QCOMPARE(frame.size(), QSize(20, 20));
    // The middle of the 20 x 20 square is far from any smoothed edge, and the limits allow for
    // small colour shifts in drawing.
    const QColor centre = frame.pixelColor(10, 10);
    QVERIFY2(centre.red() > 200 && centre.green() < 50 && centre.blue() < 50, qPrintable(centre.name()));
}

TURNSCOPE_TEST(TstSkinPropertiesImage);

#include "tst_skinpropertiesimage.moc"
