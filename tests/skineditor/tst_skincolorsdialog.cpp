// "Change Colors": the rows in colour order, selecting swatches by click, the hue,
// saturation and lightness shifts, copying and pasting colours, exposing a colour and
// closing without Apply, and Apply as one undo step.
#include "testsupport/testsupport.h"

#include "skindialogtestpixels.h"
#include "skineditortestscene.h"

#include "common/bcdialogrunner.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementsvg.h"
#include "skin/skinexternalizedcolor.h"
#include "skin/zipcontainer.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/dlgskincolors.h"

#include <QClipboard>
#include <QGroupBox>
#include <QMenu>
#include <QMessageBox>
#include <QSlider>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace skincolorsdialogtest {

// Background and border get the same colour, so one box yields one row in the dialog: a main
// swatch for the colour as a whole and two sub swatches, one per place. Tests that select such a
// row through its main swatch rely on this when they expect a selection of 3.
std::shared_ptr<SkinElementRectangle> colorsDialogBox(const SkinModel2SPtr &model, const QString &id,
                                                      const QColor &background)
{
    auto box = skinEditorTestElement<SkinElementRectangle>(model, id);
    box->backgroundColor = background;
    box->borderColor = background;
    return box;
}

// Installs a dialog runner that answers every dialog by rejecting it and remembers the
// texts of the message boxes, while it lives.
class ColorsDialogRunner
{
public:
    // The callback handed to the fake runner captures this object's address, so an instance has to
    // stay where it was built for as long as it is installed.
    ColorsDialogRunner()
        : m_fake(std::make_shared<BcFakeDialogRunner>())
    {
        m_fake->respond = [this](QDialog *dialog) {
            // Only message boxes leave a text behind; a dialog of another kind is rejected without
            // a trace in the list.
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                messages << box->text();
            return int(QDialog::Rejected);
        };
        // Installing the fake hands back the runner that was current before. It is kept so that
        // the destructor can reinstate it, which also makes nested instances unwind correctly when
        // they are destroyed in reverse order.
        m_previous = BcDialogRunner::setCurrent(m_fake);
    }
    ~ColorsDialogRunner() { BcDialogRunner::setCurrent(m_previous); }

    QStringList messages;

private:
    std::shared_ptr<BcFakeDialogRunner> m_fake;
    std::shared_ptr<BcDialogRunner> m_previous;
};

// Looks through the rows in order, the main swatch of each before its sub swatches, and returns
// the first whose original colour and source type both match. The original colour is compared, not
// the new one, so a swatch is still found after it was recoloured. With no match the result is
// null, so callers check it before use.
BcSkinColorWidget *colorsDialogSwatch(const DlgSkinColors &dialog, const QColor &color, int sourceType)
{
    for (BcSkinColorRow *row : dialog.rows()) {
        // A local copy of the list: prepending the main swatch here leaves the row's own sub
        // swatches as they were.
        QList<BcSkinColorWidget *> swatches = row->subSwatches;
        swatches.prepend(row->mainSwatch);
        for (BcSkinColorWidget *swatch : swatches) {
            if (swatch && swatch->entry->originalColor == color && swatch->entry->sourceType == sourceType)
                return swatch;
        }
    }
    return nullptr;
}

} // namespace skincolorsdialogtest

using namespace skincolorsdialogtest;

// The tests share no model; the enumeration tables filled in initTestCase are their common set-up.
// Most pass a null controller to the dialog, which is enough until colours are applied: the tests
// that call applyColors pass a real one, since they go on to check its undo stack.
class TstSkinColorsDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initSkinEnumerationTables(); }
    void noColoursWarns_data();
    void noColoursWarns();
    void rowsInColourOrder();
    void selectionByClicks();
    void sliderShifts_data();
    void sliderShifts();
    void slidersCommitOnTheNextClick();
    void copyAndPaste();
    void exposeThenCloseRestores();
    void mainSwatchExposesEveryPlace();
    void applyIsOneUndoStep();
    void applyThenUndoSavesTheSameSkin();
    void applyKeepsAnimationPlaceholders();
    void grabIsNotBlank();
};

// The same lack of colours is reported in two wordings, depending on whether the dialog was asked
// about a selection or about the whole skin.
void TstSkinColorsDialog::noColoursWarns_data()
{
    QTest::addColumn<bool>("withSelection");
    QTest::addColumn<QString>("message");
    QTest::newRow("whole skin") << false << QStringLiteral("Your current skin has no elements with colorizable properties!");
    QTest::newRow("selection") << true
                               << QStringLiteral("Your current selection of skin elements has no colorizable properties!");
}

void TstSkinColorsDialog::noColoursWarns()
{
    QFETCH(bool, withSelection);
    QFETCH(QString, message);
    const SkinModel2SPtr model = skinEditorTestModel();
    // The element is of the base type and gets no colour, so the selection is not empty yet offers
    // nothing to change.
    if (withSelection)
        model->addToSelection(skinEditorTestElement<SkinElement>(model, QStringLiteral("plain")));
    // Has to be in place before the dialog is built: the warning comes up during construction, and
    // a real message box would wait for a user there.
    ColorsDialogRunner runner;
    DlgSkinColors dialog(nullptr, model, nullptr);
    QVERIFY(dialog.nothingToShow());
    // Comparing the whole list also shows that the warning came exactly once.
    QCOMPARE(runner.messages, QStringList{message});
}

// The boxes are added as green, half-transparent red and blue, an order that differs from the
// expected one, so the result cannot simply be the order of insertion.
void TstSkinColorsDialog::rowsInColourOrder()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    colorsDialogBox(model, QStringLiteral("a"), QColor(0, 0xff, 0));
    colorsDialogBox(model, QStringLiteral("b"), QColor(0xff, 0, 0, 0x80));
    colorsDialogBox(model, QStringLiteral("c"), QColor(0, 0, 0xff));
    DlgSkinColors dialog(nullptr, model, nullptr);
    QStringList keys;
    for (BcSkinColorRow *row : dialog.rows())
        keys << row->mainSwatch->entry->originalColor.name(QColor::HexArgb);
    // The expected order is ascending by the #AARRGGBB text. Alpha counts first, so 80ff0000 comes
    // before both opaque colours although its red is the highest; between those, 0000ff is below
    // 00ff00, which puts blue ahead of green.
    QCOMPARE(keys, (QStringList{QStringLiteral("#80ff0000"), QStringLiteral("#ff0000ff"), QStringLiteral("#ff00ff00")}));
    // Each row: the colour as a whole, then its background and its border.
    QCOMPARE(dialog.rows().first()->subSwatches.size(), 2);
    // Sub rows start folded, which is why the click test below presses the expand buttons before
    // it reaches for a sub swatch.
    QVERIFY(dialog.rows().first()->subRows.first()->isHidden());
}

void TstSkinColorsDialog::selectionByClicks()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    colorsDialogBox(model, QStringLiteral("a"), QColor(0, 0xff, 0));
    colorsDialogBox(model, QStringLiteral("b"), QColor(0, 0, 0xff));
    DlgSkinColors dialog(nullptr, model, nullptr);
    dialog.show();
    // Simulated clicks go to positions inside the widgets, so the window has to be on screen and
    // laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Unfolds every row, because the sub swatches clicked below are hidden until then.
    for (BcSkinColorRow *row : dialog.rows())
        QTest::mouseClick(row->expandButton, Qt::LeftButton);
    // Rows ascend by ARGB value: ff0000ff is blue and comes first, ff00ff00 is green and comes
    // last.
    BcSkinColorRow *green = dialog.rows().last();
    BcSkinColorRow *blue = dialog.rows().first();

    QTest::mouseClick(green->mainSwatch, Qt::LeftButton);
    // The main swatch brings its two sub swatches with it: 1 + 2 = 3.
    QCOMPARE(dialog.selection().size(), 3);
    QVERIFY(dialog.transformGroup()->isEnabled());

    // Ctrl takes one sub swatch out of the selection. The main swatch stands for the whole colour
    // and so drops out as well, which leaves 3 - 2 = 1, the other sub swatch.
    QTest::mouseClick(green->subSwatches.first(), Qt::LeftButton, Qt::ControlModifier);
    QVERIFY(!green->mainSwatch->selected);
    QCOMPARE(dialog.selection(), QList<BcSkinColorWidget *>{green->subSwatches.last()});

    // A click on a selected swatch keeps the selection; one on another starts anew.
    QTest::mouseClick(green->subSwatches.last(), Qt::LeftButton);
    QCOMPARE(dialog.selection(), QList<BcSkinColorWidget *>{green->subSwatches.last()});
    QTest::mouseClick(blue->subSwatches.first(), Qt::LeftButton);
    QCOMPARE(dialog.selection(), QList<BcSkinColorWidget *>{blue->subSwatches.first()});
    // The swatch's own flag has to follow the dialog's list; both are checked because they are
    // kept in separate places.
    QVERIFY(!green->subSwatches.last()->selected);

    // The free area: with Ctrl nothing, without it the selection goes.
    QWidget *area = dialog.scrollArea()->widget();
    // Five pixels in from the lower left corner lies below the rows as long as the two unfolded
    // rows do not fill the area. With more rows in this test the point could land on one of them.
    QTest::mouseClick(area, Qt::LeftButton, Qt::ControlModifier, QPoint(5, area->height() - 5));
    QCOMPARE(dialog.selection().size(), 1);
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(5, area->height() - 5));
    QVERIFY(dialog.selection().isEmpty());
    // The sliders' group is usable only while something is selected, so it has to go back to
    // disabled together with the selection.
    QVERIFY(!dialog.transformGroup()->isEnabled());
    QVERIFY(!blue->subSwatches.first()->selected);

    // The original swatch takes no clicks.
    QTest::mouseClick(green->originalSwatch, Qt::LeftButton);
    QVERIFY(dialog.selection().isEmpty());
}

void TstSkinColorsDialog::sliderShifts_data()
{
    QTest::addColumn<QColor>("start");
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("saturation");
    QTest::addColumn<int>("lightness");
    QTest::addColumn<QColor>("expected");

    // Hue wraps round the circle: 359 + 180 = 539, and 539 - 360 = 179.
    QTest::newRow("hue +180 on 359") << QColor::fromHsl(359, 200, 100) << 180 << 0 << 0 << QColor::fromHsl(179, 200, 100);
    // The wrap in the other direction: 100 - 180 = -80, and -80 + 360 = 280.
    QTest::newRow("hue -180 on 100") << QColor::fromHsl(100, 200, 100) << -180 << 0 << 0
                                     << QColor::fromHsl(280, 200, 100);
    // The shift is not simply added. The expected 177 is 100 plus half of the 155 that remain up
    // to 255, which is 77.5, with the fraction dropped.
    QTest::newRow("saturation +50 on 100") << QColor::fromHsl(30, 100, 100) << 0 << 50 << 0
                                           << QColor::fromHsl(30, 177, 100);
    // At lightness 0 a colour held as RGB is plain black and has lost its hue and saturation. The
    // row still expects hue 30 and saturation 100, so it passes only if the preview stays in HSL
    // form.
    QTest::newRow("lightness -100") << QColor::fromHsl(30, 100, 100) << 0 << 0 << -100 << QColor::fromHsl(30, 100, 0);
}

void TstSkinColorsDialog::sliderShifts()
{
    QFETCH(QColor, start);
    QFETCH(int, hue);
    QFETCH(int, saturation);
    QFETCH(int, lightness);
    QFETCH(QColor, expected);
    // The swatch gets the address of this entry, so the entry is declared first and is destroyed
    // last.
    BcSkinColor entry(ColorRectangleBackground, start);
    BcSkinColorWidget swatch(&entry, nullptr, true);
    swatch.hueOffset = hue;
    swatch.saturationOffset = saturation;
    swatch.lightnessOffset = lightness;
    // Setting the offsets alone is not relied on to change the preview; this call works it out
    // from the entry's colour and the three offsets.
    swatch.updatePreview();
    // The parts are compared one by one because QColor's equality also looks at the colour model
    // and at finer steps than the 8-bit values given here.
    QCOMPARE(swatch.preview.hslHue(), expected.hslHue());
    QCOMPARE(swatch.preview.hslSaturation(), expected.hslSaturation());
    QCOMPARE(swatch.preview.lightness(), expected.lightness());
}

// A slider movement is provisional: it stays out of the entry's new colour until the selection
// changes. Then the shifted colour is stored and the slider returns to 0, so the next selection
// starts without a leftover shift.
void TstSkinColorsDialog::slidersCommitOnTheNextClick()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    colorsDialogBox(model, QStringLiteral("a"), QColor(0xff, 0, 0));
    colorsDialogBox(model, QStringLiteral("b"), QColor(0, 0, 0xff));
    DlgSkinColors dialog(nullptr, model, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Blue, ff0000ff, sorts before red, ffff0000, so red is the last row.
    BcSkinColorRow *red = dialog.rows().last();
    QTest::mouseClick(red->mainSwatch, Qt::LeftButton);
    dialog.hueSlider()->setValue(120);
    // The slider stands at 120, yet the entry still holds the colour it started with.
    QCOMPARE(red->mainSwatch->entry->newColor, QColor(0xff, 0, 0));
    QTest::mouseClick(dialog.rows().first()->mainSwatch, Qt::LeftButton);
    QCOMPARE(dialog.hueSlider()->value(), 0);
    // Stored as RGB: equal to the same colour set directly.
    const QColor hsl = QColor(0xff, 0, 0).toHsl();
    // The expected green takes the same way through HSL as the shifted colour instead of being
    // written as 0, 255, 0. The lightness of pure red lies at 127.5, between two 8-bit steps, so
    // the round trip may not give exactly full green.
    const QColor green = QColor::fromHsl(120, hsl.hslSaturation(), hsl.lightness()).toRgb();
    // Looks trivial but is not: QColor values of different models are unequal even when they show
    // the same colour, so this fails if the entry was left in HSL.
    QCOMPARE(red->mainSwatch->entry->newColor, red->mainSwatch->entry->newColor.toRgb());
    QCOMPARE(red->mainSwatch->entry->newColor, green);
    // The sub swatches were selected along with the main swatch, so the shift has to be stored in
    // their entries too.
    QCOMPARE(red->subSwatches.first()->entry->newColor, green);
}

void TstSkinColorsDialog::copyAndPaste()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    colorsDialogBox(model, QStringLiteral("a"), QColor(0xff, 0, 0));
    DlgSkinColors dialog(nullptr, model, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    BcSkinColorRow *row = dialog.rows().first();
    QTest::mouseClick(row->mainSwatch, Qt::LeftButton);

    // The menus run modally: each step picks its item once the menu is up.
    const auto chooseInMenu = [](const QString &text) {
        // Has to be queued before the menu is opened, since showContextMenu returns only after the
        // menu has closed; the timer fires inside the menu's own event loop. The text is captured
        // by value because the callback runs after chooseInMenu has returned.
        QTimer::singleShot(0, [text] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction *found = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->text() == text)
                    found = action;
            }
            if (found)
                menu->setActiveAction(found);
            // Escape closes the menu when the wanted item is missing. Without it the menu would
            // stay open and the test would hang instead of failing at the next check.
            QTest::keyClick(menu, found ? Qt::Key_Return : Qt::Key_Escape);
        });
    };
    chooseInMenu(QStringLiteral("Copy Color"));
    row->mainSwatch->showContextMenu(QPoint(5, 5));
    // The copied text carries the alpha in front, so opaque red reads ff for alpha and then
    // ff0000.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("#ffff0000"));

    // Written without alpha this time, which QColor reads as opaque, so pasting has to accept the
    // short form as well.
    QApplication::clipboard()->setText(QStringLiteral("#00ff00"));
    chooseInMenu(QStringLiteral("Paste Color"));
    row->mainSwatch->showContextMenu(QPoint(5, 5));
    for (BcSkinColorWidget *swatch : dialog.selection())
        QCOMPARE(swatch->entry->newColor, QColor(0, 0xff, 0));
    // Shows that the loop above really went over three swatches, and that pasting left the
    // selection alone.
    QCOMPARE(dialog.selection().size(), 3);

    // No colour on the clipboard: no paste offered.
    QApplication::clipboard()->setText(QStringLiteral("not a colour"));
    QStringList offered;
    // Capturing the list by reference is sound here because showContextMenu blocks until the menu
    // is closed, so the list outlives the callback's use of it.
    QTimer::singleShot(0, [&offered] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions())
            offered << action->text();
        // The texts are gathered first; closing the menu then lets the blocked showContextMenu
        // return.
        menu->close();
    });
    row->mainSwatch->showContextMenu(QPoint(5, 5));
    // Proves that a menu did open. Without this the next check would also pass on an empty list.
    QVERIFY(offered.contains(QStringLiteral("Copy Color")));
    QVERIFY(!offered.contains(QStringLiteral("Paste Color")));
}

// An exposure shows up in the bound list at once, before Apply, so leaving the dialog has to put
// the list back. The entry that was there beforehand must survive this.
void TstSkinColorsDialog::exposeThenCloseRestores()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    colorsDialogBox(model, QStringLiteral("a"), QColor(0xff, 0, 0));
    auto before = std::make_shared<SkinExternalizedColor>();
    before->title = QStringLiteral("Old");
    model->externalizedColors << before;
    DlgSkinColors dialog(nullptr, model, nullptr);
    // The dialog gets the address of the model's own list and works on it directly, so the model
    // must outlive the dialog.
    dialog.bindExternalizedColors(&model->externalizedColors);
    BcSkinColorWidget *background = colorsDialogSwatch(dialog, QColor(0xff, 0, 0), ColorRectangleBackground);
    QVERIFY(background);
    dialog.externalizeColor(background->entry, QStringLiteral("Accent"), false);
    QCOMPARE(model->externalizedColors.size(), 2);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Escape rejects a QDialog, the same way out as closing it without Apply.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(model->externalizedColors.size(), 1);
    QCOMPARE(model->externalizedColors.first()->title, QStringLiteral("Old"));
}

void TstSkinColorsDialog::mainSwatchExposesEveryPlace()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    colorsDialogBox(model, QStringLiteral("a"), QColor(0xff, 0, 0));
    DlgSkinColors dialog(nullptr, model, nullptr);
    dialog.bindExternalizedColors(&model->externalizedColors);
    BcSkinColorRow *row = dialog.rows().first();
    // Called with the main swatch's entry and true, one call exposes each place that uses the
    // colour, here the background and the border, under a single title.
    dialog.externalizeColor(row->mainSwatch->entry, QStringLiteral("Accent"), true);
    QCOMPARE(model->externalizedColors.size(), 1);
    QList<int> categories;
    for (const SkinExternalizedSubColorSPtr &sub : model->externalizedColors.first()->subColors)
        categories << sub->colorCategory;
    // Sorted so that the test does not depend on the order in which the places were added. The
    // expected list therefore has to be in ascending order of the enumeration values.
    std::sort(categories.begin(), categories.end());
    QCOMPARE(categories, (QList<int>{ColorRectangleBackground, ColorRectangleBorder}));
    QVERIFY(row->mainSwatch->entry->externalized);

    // The same item withdraws all of them.
    dialog.externalizeColor(row->mainSwatch->entry, QStringLiteral("Accent"), true);
    // Two outcomes are accepted: the emptied colour may be removed from the list or stay there
    // without any sub colours.
    QVERIFY(model->externalizedColors.isEmpty() || model->externalizedColors.first()->subColors.isEmpty());
    QVERIFY(!row->mainSwatch->entry->externalized);
}

void TstSkinColorsDialog::applyIsOneUndoStep()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    auto a = colorsDialogBox(model, QStringLiteral("a"), QColor(0xff, 0, 0));
    // Declared before the dialog so that it is still alive when the dialog is destroyed.
    BcSkinController controller(model);
    DlgSkinColors dialog(&controller, model, nullptr);
    BcSkinColorRow *row = dialog.rows().first();
    // Selects the row through the dialog's own method instead of a click, so the window need not
    // be shown.
    dialog.selectionChanged(row->mainSwatch, false);
    dialog.colorSet(QColor(0, 0, 0xff));
    dialog.applyColors();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(a->backgroundColor, QColor(0, 0, 0xff));
    QCOMPARE(a->borderColor, QColor(0, 0, 0xff));
    // Two properties changed, but the user has to be able to take both back with a single undo.
    QCOMPARE(controller.undoStack()->count(), 1);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Colorize Elements"));
    controller.undoStack()->undo();
    QCOMPARE(a->backgroundColor, QColor(0xff, 0, 0));
    QCOMPARE(a->borderColor, QColor(0xff, 0, 0));
}

// Covers the places a colour can hide in besides plain properties: the value of a logic expression
// and the text of an SVG image. The packages saved before Apply and after undo are compared as a
// whole, so a place that undo misses shows up even if no check names it.
void TstSkinColorsDialog::applyThenUndoSavesTheSameSkin()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    auto a = colorsDialogBox(model, QStringLiteral("a"), QColor(0xff, 0, 0));
    auto block = std::make_shared<SkinElementLogicBlock>(a, LogicBackgroundColor);
    // The expression gets a plain pointer to its block, while the block itself is kept alive by
    // the shared pointer added to the element below.
    auto state = std::make_shared<SkinElementLogicExpression>(block.get(), LogicBackgroundColor);
    // Red, green, blue and alpha in decimal, separated by slashes. Once blue is applied the same
    // text has to read 0/0/255/255.
    state->newValue = QStringLiteral("255/0/0/255");
    block->addExpression(state);
    a->logicBlocks << block;
    auto picture = skinEditorTestElement<SkinElementSvg>(model, QStringLiteral("picture"));
    picture->svgNormal = QByteArrayLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
        "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>");
    QTemporaryDir folder;
    // Every file of the saved package, skin.xml and the SVG images beside it, by name.
    const auto savedXml = [&model, &folder](const QString &name) {
        QMap<QString, QByteArray> files;
        const QString path = folder.path() + QLatin1Char('/') + name;
        // A failed save gives an empty map, which the check for skin.xml catches on the first
        // call.
        if (model->save(path, false) != 0)
            return files;
        ZipContainer container;
        container.read(path);
        for (const ZipEntry &entry : std::as_const(container.entries))
            files.insert(entry.name, entry.data);
        return files;
    };
    const QMap<QString, QByteArray> before = savedXml(QStringLiteral("before.bcsk"));
    QVERIFY(before.contains(QStringLiteral("skin.xml")));
    // skin.xml and the one picture.
    QCOMPARE(before.size(), 2);
    const QByteArray svgBefore = picture->svgNormal;

    BcSkinController controller(model);
    DlgSkinColors dialog(&controller, model, nullptr);
    // The rectangle, the logic value and the SVG fill are all the same red, so selecting the first
    // row's main swatch covers all of them.
    dialog.selectionChanged(dialog.rows().first()->mainSwatch, false);
    dialog.colorSet(QColor(0, 0, 0xff));
    dialog.applyColors();
    QCOMPARE(a->logicBlocks.first()->expressions.first()->newValue, QStringLiteral("0/0/255/255"));
    QVERIFY(picture->svgNormal != svgBefore);
    const QMap<QString, QByteArray> applied = savedXml(QStringLiteral("applied.bcsk"));
    QCOMPARE(applied.keys(), before.keys());
    // Each file has to differ after Apply. Otherwise the comparison after undo would pass for a
    // file that was never touched.
    for (const QString &name : before.keys())
        QVERIFY2(applied.value(name) != before.value(name), qPrintable(name));
    controller.undoStack()->undo();
    QCOMPARE(picture->svgNormal, svgBefore);
    QCOMPARE(savedXml(QStringLiteral("undone.bcsk")), before);
}

void TstSkinColorsDialog::applyKeepsAnimationPlaceholders()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    auto a = colorsDialogBox(model, QStringLiteral("a"), QColor(0xff, 0, 0));
    auto animation = skinEditorTestElement<SkinElementLottie>(model, QStringLiteral("anim"));
    // The placeholder refers to the exposed colour by its title, so replacing it with a plain
    // colour value would cut the link between the two.
    const QByteArray data("{\"c\":{<bcColor['Accent']>}}");
    animation->lottieData = data;
    auto accent = std::make_shared<SkinExternalizedColor>();
    accent->title = QStringLiteral("Accent");
    auto sub = std::make_shared<SkinExternalizedSubColor>();
    sub->color = QColor(0xff, 0, 0);
    sub->colorCategory = ColorRectangleBackground;
    // The exposure names no particular element, yet the box's background swatch has to count as
    // exposed, as checked below.
    sub->skinElements = QStringList{QStringLiteral("*")};
    accent->subColors << sub;
    model->externalizedColors << accent;

    BcSkinController controller(model);
    DlgSkinColors dialog(&controller, model, nullptr);
    dialog.bindExternalizedColors(&model->externalizedColors);
    // The background alone, not the main swatch: the exposure above covers only the background
    // category.
    BcSkinColorWidget *background = colorsDialogSwatch(dialog, QColor(0xff, 0, 0), ColorRectangleBackground);
    QVERIFY(background);
    QVERIFY(background->entry->externalized);
    dialog.selectionChanged(background, false);
    dialog.colorSet(QColor(0, 0, 0xff));
    dialog.applyColors();
    QCOMPARE(a->backgroundColor, QColor(0, 0, 0xff));
    // The animation still names its colour; the exposure follows the colour it named.
    QCOMPARE(animation->lottieData, data);
    QCOMPARE(model->externalizedColors.size(), 1);
    QCOMPARE(model->externalizedColors.first()->subColors.first()->color, QColor(0, 0, 0xff));
    // The element's colour and the exposed colour change together in one step, so the undo and
    // redo below have to move both.
    QCOMPARE(controller.undoStack()->count(), 1);

    controller.undoStack()->undo();
    QCOMPARE(a->backgroundColor, QColor(0xff, 0, 0));
    QCOMPARE(model->externalizedColors.first()->subColors.first()->color, QColor(0xff, 0, 0));
    controller.undoStack()->redo();
    QCOMPARE(model->externalizedColors.first()->subColors.first()->color, QColor(0, 0, 0xff));
}

void TstSkinColorsDialog::grabIsNotBlank()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    colorsDialogBox(model, QStringLiteral("a"), QColor(0xff, 0, 0));
    DlgSkinColors dialog(nullptr, model, nullptr);
    dialog.show();
    // The grab waits until the window has been exposed, so that the layout is done and there is
    // something to paint.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(skinDialogShowsSomething(dialog.grab().toImage()));
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here, after the class.
TURNSCOPE_TEST(TstSkinColorsDialog);
#include "tst_skincolorsdialog.moc"
