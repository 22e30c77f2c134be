// The properties panel's Cloner, Scroll Area, Node Marker, External Image and Timer
// sections, and the Rectangle and Text rows whose state follows the selection: each edit
// is one undo step, and each refresh shows the selection's values or their mixed state.
#include "testsupport/testsupport.h"

#include "skinpropertiestestscene.h"

#include "common/bccollapseheader.h"
#include "common/bcdoublespinbox.h"
#include "common/bcwarningicon.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/logic/splitvalueswidget.h"
#include "skineditor/logic/urldroplineedit.h"
#include "skineditor/skinproperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

namespace skinpropertiescontainerstest {

// A panel in a window over a fresh skin, with its controller.
struct ContainersPanelScene : SkinPropertiesTestScene {
    // Qt's isVisible() is true only when every ancestor of a widget is shown too. The tests below
    // check visibility of rows and buttons, so their sections are opened here, before anything is
    // selected.
    ContainersPanelScene()
    {
        for (const SkinProperties::Section section :
             {SkinProperties::SectionRectangle, SkinProperties::SectionScrollArea, SkinProperties::SectionText,
              SkinProperties::SectionExternal, SkinProperties::SectionMarker, SkinProperties::SectionCloner,
              SkinProperties::SectionTimer, SkinProperties::SectionHotspot})
            panel->sectionHeader(section)->setOpen(true, false);
    }

    // The first widget of the kind in the section whose text (or object name) is given.
    template<class T>
    T *inSection(SkinProperties::Section section, const QString &text = QString()) const
    {
        // The search covers the whole subtree of the section's body and compares the "text"
        // property exactly, so a label must be given with its colon, as in "Vertical:". Without a
        // text the first widget of the type wins, which ties such calls to the order of the rows.
        // No match gives nullptr, and callers that chain straight onto the result rely on the
        // widget being there.
        for (T *widget : panel->sectionHeader(section)->body->findChildren<T *>()) {
            if (text.isEmpty() || widget->property("text").toString() == text)
                return widget;
        }
        return nullptr;
    }
};

// Returns the item texts in list order, so a comparison checks the order of the choices as well as
// their presence.
QStringList containersComboTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace skinpropertiescontainerstest

using namespace skinpropertiescontainerstest;

// Each test slot builds its own scene, so undo counts start from an empty stack and no selection
// leaks between tests. QTest pairs a slot with the slot of the same name plus _data and runs it
// once per row, which is why the two names must be changed together.
class TstSkinPropertiesContainers : public QObject
{
    Q_OBJECT

private slots:
    void hotspotTemplateOffersOneCustomImage();
    void clonerDirectionShapesTheRepeatRow_data();
    void clonerDirectionShapesTheRepeatRow();
    void clonersOfDifferentDirectionsSelectNone();
    void invertOrderFollowsInvert();
    void clonerSourceOffersOnlyTheSkinsSources();
    void innerSizeUnitSwitches_data();
    void innerSizeUnitSwitches();
    void innerSizeFieldsFollowTheUnit();
    void nodeMarkerShowsOfferedNodesAndBrokenClones();
    void droppedLinkIsOneStep_data();
    void droppedLinkIsOneStep();
    void scrollbarsNeedClippedContent();
    void newTimerAndManualType();
    void timeoutIsStoredInNearestMilliseconds_data();
    void timeoutIsStoredInNearestMilliseconds();
    void timersWithDifferentTimeoutsShowEmpty();
    void differingRadiiShowEmpty();
    void paddingsDifferingOnOneSideClearOnlyThatSide();
    void generatedTextHidesThePlaceholderButton();
    void wrappedTextCannotBeCut_data();
    void wrappedTextCannotBeCut();
};

TURNSCOPE_TEST(TstSkinPropertiesContainers);

// The button is expected only while the selected template lacks an external element with the URL
// "_custom". The template that has one is selected first, so the same button is seen hidden, then
// shown, then hidden again by its own click.
void TstSkinPropertiesContainers::hotspotTemplateOffersOneCustomImage()
{
    ContainersPanelScene scene;
    auto plain = scene.add<SkinElementHotspot>(QStringLiteral("ht_plain"));
    plain->distortDistance = 250;
    auto custom = scene.add<SkinElementHotspot>(QStringLiteral("ht_custom"));
    // This element, created with the custom template as its last argument and given the URL below,
    // puts that template in the state that hides the button.
    auto image = skinEditorTestElement<SkinElementExternal>(scene.model, QStringLiteral("image"), custom);
    image->setUrl(QStringLiteral("_custom"));
    auto *button =
        scene.inSection<QPushButton>(SkinProperties::SectionHotspot, QStringLiteral("Add Custom Image Element"));
    QVERIFY(button);

    scene.select({custom});
    QVERIFY(!button->isVisible());
    scene.select({plain});
    QVERIFY(button->isVisible());
    // No text is given, so this reads the first double spin box in the section. A new one placed
    // above the distance field would break the check.
    QCOMPARE(scene.inSection<BcDoubleSpinBox>(SkinProperties::SectionHotspot)->value(), 250.0);

    // The click must add the image in a single undo step, and the button must vanish without the
    // template being selected again.
    button->click();
    QCOMPARE(scene.stack()->count(), 1);
    QVERIFY(!button->isVisible());
}

// Directions 0 and 2 go with the "Vertical:" label and a unit list that starts with Rows, 1 and 3
// with "Horizontal:" and Columns. Directions 2 and 3 make a single row or column, so they have
// nothing to repeat. Unit 1 is percent and is the one case here that shows decimals.
void TstSkinPropertiesContainers::clonerDirectionShapesTheRepeatRow_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<bool>("repeats");
    QTest::addColumn<int>("decimals");

    const QStringList rows{QStringLiteral("Rows"), QStringLiteral("Percent"), QStringLiteral("Pixels")};
    const QStringList columns{QStringLiteral("Columns"), QStringLiteral("Percent"), QStringLiteral("Pixels")};
    QTest::newRow("horizontal repeats rows") << 0 << 2 << QStringLiteral("Vertical:") << rows << true << 0;
    QTest::newRow("vertical repeats columns") << 1 << 3 << QStringLiteral("Horizontal:") << columns << true << 0;
    QTest::newRow("single row rests the repeat") << 2 << 2 << QStringLiteral("Vertical:") << rows << false << 0;
    QTest::newRow("single column rests the repeat") << 3 << 3 << QStringLiteral("Horizontal:") << columns << false
                                                    << 0;
    QTest::newRow("percent shows two decimals") << 1 << 1 << QStringLiteral("Horizontal:") << columns << true << 2;
}

void TstSkinPropertiesContainers::clonerDirectionShapesTheRepeatRow()
{
    QFETCH(int, direction);
    QFETCH(int, unit);
    QFETCH(QString, label);
    QFETCH(QStringList, units);
    QFETCH(bool, repeats);
    QFETCH(int, decimals);

    ContainersPanelScene scene;
    auto cloner = scene.add<SkinElementCloner>(QStringLiteral("cloner"));
    cloner->clonerDirection = direction;
    cloner->clonerRepeatUnit = unit;
    // One value serves every row: it reads "12.25" with two decimals and "12" with none. It has an
    // exact binary form, so passing from float to double adds no stray digits.
    cloner->clonerRepeat = 12.25f;
    scene.select({cloner});

    // Finding the label by its expected text is itself the check of that text, since a label
    // reading otherwise gives nullptr and fails the next line.
    auto *repeatLabel = scene.inSection<QLabel>(SkinProperties::SectionCloner, label);
    QVERIFY(repeatLabel);
    // isEnabledTo() looks at the label and its parents below the panel, so the result does not
    // depend on whether the panel itself is enabled.
    QCOMPARE(repeatLabel->isEnabledTo(scene.panel), repeats);
    auto *unitBox = scene.editor<QComboBox>("clonerRepeatUnit");
    QCOMPARE(containersComboTexts(unitBox), units);
    QCOMPARE(unitBox->currentData().toInt(), unit);
    QCOMPARE(unitBox->isEnabled(), repeats);
    auto *repeat = scene.editor<BcDoubleSpinBox>("clonerRepeat");
    QCOMPARE(repeat->isEnabled(), repeats);
    QCOMPARE(repeat->decimals(), decimals);
    QCOMPARE(repeat->text(), decimals == 2 ? QStringLiteral("12.25") : QStringLiteral("12"));
    // Centring is the exact opposite of repeating: it is enabled for directions 2 and 3 and
    // disabled for 0 and 1.
    QCOMPARE(scene.inSection<QCheckBox>(SkinProperties::SectionCloner, QStringLiteral("Center in Parent"))->isEnabled(),
             !repeats);
    QCOMPARE(scene.editor<QComboBox>("clonerDirection")->currentData().toInt(), direction);
    // Filling the combo boxes and spin boxes during a refresh changes their values, and this makes
    // sure that none of those changes is taken for a user's edit.
    QCOMPARE(scene.stack()->count(), 0);
}

// With directions 0 and 1 selected together no direction can be shown, so the combo box goes to
// index -1 and the whole repeat row is disabled. The second half starts from a single-row cloner
// to check the one control that a mixed selection must leave alone.
void TstSkinPropertiesContainers::clonersOfDifferentDirectionsSelectNone()
{
    ContainersPanelScene scene;
    auto single = scene.add<SkinElementCloner>(QStringLiteral("single"));
    single->clonerDirection = 2;
    auto horizontal = scene.add<SkinElementCloner>(QStringLiteral("horizontal"));
    horizontal->clonerDirection = 0;
    auto vertical = scene.add<SkinElementCloner>(QStringLiteral("vertical"));
    vertical->clonerDirection = 1;
    // Gives this cloner a repeat of its own, so that the two selected cloners disagree and the
    // field is expected to be empty.
    vertical->clonerRepeat = 4;
    scene.select({horizontal, vertical});
    QCOMPARE(scene.editor<QComboBox>("clonerDirection")->currentIndex(), -1);
    QVERIFY(!scene.editor<BcDoubleSpinBox>("clonerRepeat")->isEnabled());
    QVERIFY(!scene.editor<QComboBox>("clonerRepeatUnit")->isEnabled());
    // The label still reads "Vertical:" for the mixed selection; with another text the lookup
    // would return nullptr.
    QVERIFY(!scene.inSection<QLabel>(SkinProperties::SectionCloner, QStringLiteral("Vertical:"))->isEnabledTo(
        scene.panel));
    QCOMPARE(scene.editor<BcDoubleSpinBox>("clonerRepeat")->text(), QString());

    // Mixed directions say nothing of centring, so the box keeps what it was.
    scene.select({single});
    auto *center = scene.inSection<QCheckBox>(SkinProperties::SectionCloner, QStringLiteral("Center in Parent"));
    QVERIFY(center->isEnabled());
    // The selection is extended, not replaced, so directions 2 and 1 are now mixed. The vertical
    // cloner alone would disable the centring box, so finding it still enabled shows that the
    // refresh did not touch it.
    scene.model->addToSelection(vertical);
    scene.model->notifyChanged();
    QCOMPARE(scene.editor<QComboBox>("clonerDirection")->currentIndex(), -1);
    QVERIFY(center->isEnabled());
    QCOMPARE(scene.stack()->count(), 0);
}

// The clone order box is usable only while Invert is on, and must follow it through clicks and
// undo alike.
void TstSkinPropertiesContainers::invertOrderFollowsInvert()
{
    ContainersPanelScene scene;
    auto cloner = scene.add<SkinElementCloner>(QStringLiteral("cloner"));
    scene.select({cloner});
    auto *invert = scene.inSection<QCheckBox>(SkinProperties::SectionCloner, QStringLiteral("Invert"));
    auto *order = scene.inSection<QCheckBox>(SkinProperties::SectionCloner, QStringLiteral("Invert clone order"));
    QVERIFY(invert && order);
    QVERIFY(!order->isEnabled());

    invert->click();
    QCOMPARE(scene.stack()->count(), 1);
    // The step holds the Invert property alone, so switching it on does not write the clone order
    // as well.
    QCOMPARE(scene.lastStepIds(), QList<int>{SkinProperties::PropClonerInvert});
    QVERIFY(cloner->clonerInvert);
    QVERIFY(order->isEnabled());
    order->click();
    QVERIFY(cloner->clonerInvertOrder);

    // The first undo takes back the order click and the second the Invert click. Only after the
    // second must the order box be disabled again.
    scene.stack()->undo();
    scene.stack()->undo();
    QVERIFY(!cloner->clonerInvert);
    QVERIFY(!order->isEnabled());
}

// The source list is built from what the skin can offer, so a stored source may be absent from it.
// Source 3 is Hotspots and 5 is View States, while 0, held by the second cloner, is not in the
// list.
void TstSkinPropertiesContainers::clonerSourceOffersOnlyTheSkinsSources()
{
    ContainersPanelScene scene;
    scene.add<SkinElementHotspot>(QStringLiteral("ht_poi"));
    auto hotspots = scene.add<SkinElementCloner>(QStringLiteral("hotspots"));
    hotspots->clonerSource = 3;
    // The filter names the hotspot template added above, so it must appear both among the choices
    // and as the current text.
    hotspots->clonerFilterHsSkinId = QStringLiteral("ht_poi");
    auto nodes = scene.add<SkinElementCloner>(QStringLiteral("nodes"));
    nodes->clonerSource = 0;
    auto states = scene.add<SkinElementCloner>(QStringLiteral("states"));
    states->clonerSource = 5;

    scene.select({hotspots});
    auto *source = scene.editor<QComboBox>("clonerSource");
    QCOMPARE(containersComboTexts(source),
             (QStringList{QStringLiteral("Hotspots"), QStringLiteral("Translations"), QStringLiteral("View States")}));
    auto *filter = scene.editor<QComboBox>("clonerFilter");
    QVERIFY(filter->isVisible());
    QVERIFY(containersComboTexts(filter).contains(QStringLiteral("ht_poi")));
    QCOMPARE(filter->currentText(), QStringLiteral("ht_poi"));
    QVERIFY(scene.inSection<QLabel>(SkinProperties::SectionCloner, QStringLiteral("Skin ID:"))->isVisible());

    scene.select({nodes});
    // Source 0 has no entry, so the box shows no choice instead of falling back to another source.
    // The stack count checked further down is 1 after one edit, which shows that this selection
    // did not write anything to the cloner.
    QCOMPARE(source->currentIndex(), -1);

    scene.select({states});
    QCOMPARE(source->currentData().toInt(), 5);
    QVERIFY(!filter->isVisible());
    QVERIFY(!scene.inSection<QLabel>(SkinProperties::SectionCloner, QStringLiteral("Filter:"))->isVisible());

    // The entry is found by its stored value, not its position, as positions depend on which
    // sources the skin offers. Changing the index acts as an edit, and the filter must then appear
    // without a new selection.
    source->setCurrentIndex(source->findData(3));
    QCOMPARE(scene.stack()->count(), 1);
    QCOMPARE(states->clonerSource, 3);
    QVERIFY(filter->isVisible());
}

// The unit numbers are 0 for pixels, 1 for percent, 4 for CSS and 5 for auto. Switching to CSS
// writes a starting text only if none is stored and the old size can be expressed, and then both
// ids are in the step. Switching between pixels and percent converts the number, yet the step
// lists the unit id alone.
void TstSkinPropertiesContainers::innerSizeUnitSwitches_data()
{
    QTest::addColumn<int>("storedUnit");
    QTest::addColumn<double>("storedValue");
    QTest::addColumn<QString>("storedCss");
    QTest::addColumn<int>("newUnit");
    QTest::addColumn<QList<int>>("pushed");
    QTest::addColumn<QString>("cssAfter");
    QTest::addColumn<double>("valueAfter");

    const int unit = SkinProperties::PropInnerWidthUnit;
    const int css = SkinProperties::PropInnerWidthCss;
    // The text is cut to whole pixels, not rounded: 300.6 gives "300px", not "301px". The stored
    // number keeps its fraction.
    QTest::newRow("pixels to CSS seeds whole pixels")
        << 0 << 300.6 << QString() << 4 << QList<int>{unit, css} << QStringLiteral("300px") << 300.6;
    QTest::newRow("percent to CSS seeds the percentage")
        << 1 << 50.5 << QString() << 4 << QList<int>{unit, css} << QStringLiteral("50.5%") << 50.5;
    // Under auto only the value 100 has a CSS counterpart, "100%". The next row uses 99 to show
    // that any nearby value leaves the text empty and the CSS id out of the step.
    QTest::newRow("auto of 100 to CSS seeds the whole area")
        << 5 << 100.0 << QString() << 4 << QList<int>{unit, css} << QStringLiteral("100%") << 100.0;
    QTest::newRow("auto of 99 to CSS seeds nothing") << 5 << 99.0 << QString() << 4 << QList<int>{unit} << QString()
                                                     << 99.0;
    QTest::newRow("a stored CSS text is kept") << 0 << 300.0 << QStringLiteral("calc(100% - 4px)") << 4
                                               << QList<int>{unit} << QStringLiteral("calc(100% - 4px)") << 300.0;
    // The area is 200 wide, so 300 pixels become 300 / 200 = 150 percent. The next row goes the
    // other way: 50 percent of 200 is 100 pixels.
    QTest::newRow("pixels to percent keeps the size")
        << 0 << 300.0 << QString() << 1 << QList<int>{unit} << QString() << 150.0;
    QTest::newRow("percent to pixels keeps the size")
        << 1 << 50.0 << QString() << 0 << QList<int>{unit} << QString() << 100.0;
}

void TstSkinPropertiesContainers::innerSizeUnitSwitches()
{
    QFETCH(int, storedUnit);
    QFETCH(double, storedValue);
    QFETCH(QString, storedCss);
    QFETCH(int, newUnit);
    QFETCH(QList<int>, pushed);
    QFETCH(QString, cssAfter);
    QFETCH(double, valueAfter);

    ContainersPanelScene scene;
    // The width of 200 is the base for the conversions between pixels and percent; changing it
    // would change the expected values in the data rows.
    auto area = skinEditorTestPlaced<SkinElementScrollarea>(scene.model, QStringLiteral("area"), 0, 0, 200, 100);
    area->innerWidthUnit = storedUnit;
    area->innerWidthV7 = float(storedValue);
    area->innerWidthCss = storedCss;
    scene.select({area});
    // The stored values are set directly on the element, so the stack must still be empty here and
    // the count of 1 below belongs to the unit switch alone.
    QCOMPARE(scene.stack()->count(), 0);

    auto *unit = scene.editor<QComboBox>("innerWidthUnit");
    QCOMPARE(unit->currentData().toInt(), storedUnit);
    unit->setCurrentIndex(unit->findData(newUnit));
    QCOMPARE(scene.stack()->count(), 1);
    QCOMPARE(scene.stack()->text(0), QStringLiteral("Modify Element \"area\""));
    QCOMPARE(scene.lastStepIds(), pushed);
    QCOMPARE(area->innerWidthUnit, newUnit);
    QCOMPARE(area->innerWidthCss, cssAfter);
    // The element stores a float, so the expected double is narrowed in the same way; 300.6 has no
    // exact form and would otherwise compare unequal.
    QCOMPARE(area->innerWidthV7, float(valueAfter));
    // The height still has the auto unit it was created with, so a change of the width unit does
    // not spill over to the other dimension.
    QCOMPARE(area->innerHeightUnit, 5);

    // One undo must bring back the unit and the CSS text together, and the combo box must follow
    // the model back.
    scene.stack()->undo();
    QCOMPARE(area->innerWidthUnit, storedUnit);
    QCOMPARE(area->innerWidthCss, storedCss);
    QCOMPARE(unit->currentData().toInt(), storedUnit);
}

// A size has two editors that take turns. Auto keeps the number visible but disabled, CSS replaces
// it with the text field, and percent shows it enabled with two decimals.
void TstSkinPropertiesContainers::innerSizeFieldsFollowTheUnit()
{
    ContainersPanelScene scene;
    auto automatic = scene.add<SkinElementScrollarea>(QStringLiteral("automatic"));
    automatic->innerWidthUnit = 5;
    auto css = scene.add<SkinElementScrollarea>(QStringLiteral("css"));
    css->innerWidthUnit = 4;
    css->innerWidthCss = QStringLiteral("120%");
    auto percent = scene.add<SkinElementScrollarea>(QStringLiteral("percent"));
    percent->innerWidthUnit = 1;
    percent->innerWidthV7 = 33.25f;
    auto *spin = scene.editor<BcDoubleSpinBox>("innerWidth");
    auto *text = scene.editor<QLineEdit>("innerWidthCss");

    scene.select({automatic});
    QVERIFY(spin->isVisible());
    QVERIFY(!spin->isEnabled());
    QVERIFY(!text->isVisible());

    scene.select({css});
    QVERIFY(!spin->isVisible());
    QVERIFY(text->isVisible());
    QCOMPARE(text->text(), QStringLiteral("120%"));

    scene.select({percent});
    QVERIFY(spin->isVisible() && spin->isEnabled());
    QCOMPARE(spin->text(), QStringLiteral("33.25"));

    // Units 1 and 4 differ, so the unit box shows no choice. The empty stack covers this selection
    // and the three before it.
    scene.select({percent, css});
    QCOMPARE(scene.editor<QComboBox>("innerWidthUnit")->currentIndex(), -1);
    QCOMPARE(scene.stack()->count(), 0);
}

// A marker can refer to elements that do not exist. The clone fields keep showing such an id with
// a warning icon beside it, while the node field stays empty for "node7".
void TstSkinPropertiesContainers::nodeMarkerShowsOfferedNodesAndBrokenClones()
{
    ContainersPanelScene scene;
    scene.add<SkinElementRectangle>(QStringLiteral("pin"));
    scene.add<SkinElementRectangle>(QStringLiteral("Active"));
    auto marker = scene.add<SkinElementMarker>(QStringLiteral("marker"));
    marker->nodeId = QStringLiteral("node7");
    marker->normalCloneId = QStringLiteral("missing");
    marker->activeCloneId = QStringLiteral("Active");
    auto other = scene.add<SkinElementMarker>(QStringLiteral("other"));
    other->normalCloneId = QStringLiteral("pin");
    other->activeCloneId = QStringLiteral("Active");
    // The ids above are set directly on the elements, so the warnings are brought up to date here,
    // before the selection that is expected to show them.
    scene.model->updateElementWarnings();
    scene.select({marker});

    auto *node = scene.editor<QComboBox>("markerNode");
    QCOMPARE(node->currentText(), QString());
    auto *normal = scene.editor<QComboBox>("markerNormalClone");
    // Every element but the markers, in case-sensitive order.
    QCOMPARE(containersComboTexts(normal), (QStringList{QStringLiteral("Active"), QStringLiteral("pin")}));
    // "missing" is not among the choices, yet it stays readable as the text of the box, so the
    // user can see which id is broken.
    QCOMPARE(normal->currentText(), QStringLiteral("missing"));
    QCOMPARE(scene.editor<QComboBox>("markerActiveClone")->currentText(), QStringLiteral("Active"));
    const QList<BcWarningIcon *> icons =
        scene.panel->sectionHeader(SkinProperties::SectionMarker)->body->findChildren<BcWarningIcon *>();
    // The icons are told apart by position: the first belongs to the normal clone and the second
    // to the active clone. The count guards the indexing below.
    QCOMPARE(icons.size(), 2);
    QVERIFY(icons[0]->isVisible());
    QVERIFY(!icons[1]->isVisible());

    // The normal clones are "missing" and "pin", so the field empties and its warning goes too,
    // although one marker is still broken. Both active clones are "Active", so that name stays.
    scene.select({marker, other});
    QCOMPARE(normal->currentText(), QString());
    QVERIFY(!icons[0]->isVisible());
    QCOMPARE(scene.editor<QComboBox>("markerActiveClone")->currentText(), QStringLiteral("Active"));
    QCOMPARE(scene.stack()->count(), 0);

    scene.select({other});
    // The text is set as if typed into the box, without picking an entry, and must reach the
    // marker as one step.
    normal->setEditText(QStringLiteral("Active"));
    QCOMPARE(scene.stack()->count(), 1);
    QCOMPARE(other->normalCloneId, QStringLiteral("Active"));
}

// An empty html means that only the URL is dropped. The url column holds the address expected in
// the element afterwards.
void TstSkinPropertiesContainers::droppedLinkIsOneStep_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("url");

    QTest::newRow("a link") << QString() << QStringLiteral("https://example.com/page.html");
    QTest::newRow("an image from a page takes its own address")
        << QStringLiteral("<a href=\"https://example.com/page.html\"><img src=\"https://example.com/pic.png\"></a>")
        << QStringLiteral("https://example.com/pic.png");
}

void TstSkinPropertiesContainers::droppedLinkIsOneStep()
{
    QFETCH(QString, html);
    QFETCH(QString, url);

    ContainersPanelScene scene;
    auto external = scene.add<SkinElementExternal>(QStringLiteral("external"));
    scene.select({external});
    auto *edit = scene.editor<UrlDropLineEdit>("externalUrl");
    QVERIFY(edit);

    QMimeData data;
    // The dropped URL is the page in both rows. In the second row "pic.png" can therefore come
    // only from the image tag in the HTML, which must win over both the URL list and the
    // surrounding link.
    data.setUrls({QUrl(QStringLiteral("https://example.com/page.html"))});
    if (!html.isEmpty())
        data.setHtml(html);
    // Qt creates drag and drop events in the ignored state, so isAccepted() below is true only if
    // the field took them.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &enter);
    QVERIFY(enter.isAccepted());
    // The application delivers a drop only while a drag runs; the field's own handling
    // is what is tested.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    // event() is protected in the widget class but public in QObject, hence the cast. The call is
    // virtual, so it still reaches the field's own handlers.
    static_cast<QObject *>(edit)->event(&drop);
    QVERIFY(drop.isAccepted());

    QCOMPARE(scene.stack()->count(), 1);
    QCOMPARE(scene.lastStepIds(), QList<int>{SkinProperties::PropExternalUrl});
    QCOMPARE(external->url(), url);
    QCOMPARE(edit->text(), url);
}

// Scrollbars can be switched on only for clipped content. With several elements selected the tick
// boxes show the mixture, but whether scrollbars are enabled depends on one element, the first
// selected.
void TstSkinPropertiesContainers::scrollbarsNeedClippedContent()
{
    ContainersPanelScene scene;
    auto external = scene.add<SkinElementExternal>(QStringLiteral("external"));
    scene.select({external});
    auto *clip = scene.editor<QCheckBox>("externalClip");
    auto *scrollbars = scene.editor<QCheckBox>("externalScrollbars");
    // A new external element unloads on hide and never enlarges.
    QVERIFY(scene.inSection<QCheckBox>(SkinProperties::SectionExternal, QStringLiteral("Unload content on hide"))
                ->isChecked());
    QVERIFY(scene.inSection<QCheckBox>(SkinProperties::SectionExternal, QStringLiteral("Never enlarge"))->isChecked());
    QVERIFY(!clip->isChecked());
    QVERIFY(!scrollbars->isEnabled());

    clip->click();
    QCOMPARE(scene.stack()->count(), 1);
    QVERIFY(external->externalClip);
    QVERIFY(scrollbars->isEnabled());
    scrollbars->click();
    QVERIFY(external->externalScrollbars);

    auto unclipped = scene.add<SkinElementExternal>(QStringLiteral("unclipped"));
    // Despite its name, externalEnlarge set to true ticks "Never enlarge". Clearing it on one
    // element gives the mixed state checked below.
    unclipped->externalEnlarge = false;
    scene.select({external, unclipped});
    QCOMPARE(clip->checkState(), Qt::PartiallyChecked);
    QCOMPARE(scene.inSection<QCheckBox>(SkinProperties::SectionExternal, QStringLiteral("Never enlarge"))->checkState(),
             Qt::PartiallyChecked);
    // The current element clips its content.
    QVERIFY(scrollbars->isEnabled());
    // The same two elements in the opposite order: the unclipped one now comes first, so the
    // scrollbars box is disabled.
    scene.select({unclipped, external});
    QVERIFY(!scrollbars->isEnabled());
}

// Checks the values a new timer shows, then the rule that a manual timer has no timeout to edit.
// The field shows seconds while the element stores milliseconds.
void TstSkinPropertiesContainers::newTimerAndManualType()
{
    ContainersPanelScene scene;
    auto timer = scene.add<SkinElementTimer>(QStringLiteral("timer"));
    scene.select({timer});
    auto *type = scene.editor<QComboBox>("timerType");
    auto *timeout = scene.editor<BcDoubleSpinBox>("timerTimeout");
    QCOMPARE(timeout->value(), 5.0);
    QCOMPARE(type->currentText(), QStringLiteral("Images Ready"));
    QCOMPARE(scene.editor<QComboBox>("timerRepeat")->currentText(), QStringLiteral("One Time"));
    QVERIFY(timeout->isEnabled());

    // Entries are picked by their visible text, and the stored numbers are checked separately:
    // Manual is 3 and Start is 1.
    type->setCurrentIndex(type->findText(QStringLiteral("Manual")));
    QCOMPARE(scene.stack()->count(), 1);
    QCOMPARE(timer->timerType, 3);
    QVERIFY(!timeout->isEnabled());
    type->setCurrentIndex(type->findText(QStringLiteral("Start")));
    QCOMPARE(timer->timerType, 1);
    QVERIFY(timeout->isEnabled());

    // This writes to the element behind the panel's back, so notifyChanged() is needed before the
    // field shows the new value. 2500 milliseconds appear as "2.500", with three decimals, one for
    // each digit down to a millisecond.
    timer->timeout = 2500;
    scene.model->notifyChanged();
    QCOMPARE(timeout->text(), QStringLiteral("2.500"));
}

void TstSkinPropertiesContainers::timeoutIsStoredInNearestMilliseconds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("milliseconds");

    QTest::newRow("2.5 s") << QStringLiteral("2.5") << 2500;
    // In binary floating point 1.001 * 1000 comes out just below 1001, so a plain cast to int
    // would store 1000. The value has to be rounded.
    QTest::newRow("1.001 s is not cut to 1000") << QStringLiteral("1.001") << 1001;
    QTest::newRow("600 s") << QStringLiteral("600") << 600000;
    // 0.0004 seconds is 0.4 milliseconds, which rounds to 0; a timeout of zero is accepted.
    QTest::newRow("0.0004 s") << QStringLiteral("0.0004") << 0;
}

void TstSkinPropertiesContainers::timeoutIsStoredInNearestMilliseconds()
{
    QFETCH(QString, typed);
    QFETCH(int, milliseconds);

    ContainersPanelScene scene;
    auto timer = scene.add<SkinElementTimer>(QStringLiteral("timer"));
    // 7000 differs from every expected result, so setting the field is a real change in each row.
    // A spin box given the value it already has emits no signal, and there would be no step to
    // check.
    timer->timeout = 7000;
    scene.select({timer});
    auto *timeout = scene.editor<BcDoubleSpinBox>("timerTimeout");
    timeout->setValue(typed.toDouble());
    QCOMPARE(timer->timeout, milliseconds);
    QCOMPARE(scene.lastStepIds(), QList<int>{SkinProperties::PropTimerTimeout});
}

// Only the timeout and the repeat differ, so those two go blank, while the type, equal in both
// timers, must still be shown.
void TstSkinPropertiesContainers::timersWithDifferentTimeoutsShowEmpty()
{
    ContainersPanelScene scene;
    auto first = scene.add<SkinElementTimer>(QStringLiteral("first"));
    auto second = scene.add<SkinElementTimer>(QStringLiteral("second"));
    second->timeout = 1500;
    second->timerRepeat = 1;
    scene.select({first, second});
    QCOMPARE(scene.editor<BcDoubleSpinBox>("timerTimeout")->text(), QString());
    QCOMPARE(scene.editor<QComboBox>("timerRepeat")->currentIndex(), -1);
    QCOMPARE(scene.editor<QComboBox>("timerType")->currentText(), QStringLiteral("Images Ready"));
    QCOMPARE(scene.stack()->count(), 0);
}

void TstSkinPropertiesContainers::differingRadiiShowEmpty()
{
    ContainersPanelScene scene;
    auto four = scene.add<SkinElementRectangle>(QStringLiteral("four"));
    four->borderRadius = 4;
    // Only this rectangle splits its radius, so the mode check at the end can tell the first
    // rectangle's mode from the second's.
    four->splitBorderRadius = true;
    auto eight = scene.add<SkinElementRectangle>(QStringLiteral("eight"));
    eight->borderRadius = 8;
    scene.select({four});
    // Border width, radius, border colour, image border radius.
    const QList<SplitValuesWidget *> rows =
        scene.panel->sectionHeader(SkinProperties::SectionRectangle)->body->findChildren<SplitValuesWidget *>();
    // The rows are addressed by position, and the radius is the second. A row added to the section
    // fails here first, before the index can pick the wrong widget.
    QCOMPARE(rows.size(), 4);
    auto *radiusField = qobject_cast<QSpinBox *>(rows[1]->singleEditor());
    QVERIFY(radiusField);
    QCOMPARE(radiusField->value(), 4);

    // Radii 4 and 8 leave no common value, so the field shows an empty text and not the first
    // rectangle's 4.
    scene.select({four, eight});
    QCOMPARE(radiusField->text(), QString());
    // The mode is the first rectangle's.
    QVERIFY(rows[1]->splitMode());
    QCOMPARE(scene.stack()->count(), 0);
}

// Sides are compared one by one. The lists {1, 2, 3, 4} and {1, 9, 3, 4} differ only at index 1,
// so the fields must read 1, empty, 3 and 4.
void TstSkinPropertiesContainers::paddingsDifferingOnOneSideClearOnlyThatSide()
{
    ContainersPanelScene scene;
    auto first = scene.add<SkinElementText>(QStringLiteral("first"));
    first->splitPadding = true;
    first->paddingSplitValues = {1, 2, 3, 4};
    auto second = scene.add<SkinElementText>(QStringLiteral("second"));
    second->splitPadding = true;
    second->paddingSplitValues = {1, 9, 3, 4};
    scene.select({first});
    auto *padding = scene.inSection<SplitValuesWidget>(SkinProperties::SectionText);
    QVERIFY(padding);

    scene.select({first, second});
    QStringList shown;
    // Both texts use split padding, so the four side editors are read and not the single one.
    for (int side = 0; side < 4; ++side)
        shown << qobject_cast<QSpinBox *>(padding->splitEditor(side))->text();
    QCOMPARE(shown, (QStringList{QStringLiteral("1"), QString(), QStringLiteral("3"), QStringLiteral("4")}));
    QCOMPARE(scene.stack()->count(), 0);
}

void TstSkinPropertiesContainers::generatedTextHidesThePlaceholderButton()
{
    ContainersPanelScene scene;
    auto plain = scene.add<SkinElementText>(QStringLiteral("plain"));
    auto generated = scene.add<SkinElementText>(QStringLiteral("generated"));
    // The text starts with a generated marker comment, which is what sets this element apart from
    // the plain one.
    generated->text = QStringLiteral("<!-- /generated --><b>x</b>");
    QToolButton *button = nullptr;
    // The button is recognised by its tooltip because inSection() compares only the "text"
    // property.
    for (QToolButton *candidate :
         scene.panel->sectionHeader(SkinProperties::SectionText)->body->findChildren<QToolButton *>()) {
        if (candidate->toolTip() == QStringLiteral("Insert Placeholder"))
            button = candidate;
    }
    QVERIFY(button);

    scene.select({plain});
    QVERIFY(button->isVisible());
    scene.select({generated});
    QVERIFY(!button->isVisible());
    // The first selected text decides, whatever the others hold.
    scene.select({plain, generated});
    QVERIFY(button->isVisible());
}

// Trailing ellipses need a text of one line in a box of fixed size, so either word wrap or auto
// size alone is enough to disable the option.
void TstSkinPropertiesContainers::wrappedTextCannotBeCut_data()
{
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<bool>("ellipsesEnabled");

    QTest::newRow("one line may be cut") << false << false << true;
    QTest::newRow("word wrap") << true << false << false;
    QTest::newRow("auto size") << false << true << false;
}

void TstSkinPropertiesContainers::wrappedTextCannotBeCut()
{
    QFETCH(bool, wordWrap);
    QFETCH(bool, autoSize);
    QFETCH(bool, ellipsesEnabled);

    ContainersPanelScene scene;
    auto text = scene.add<SkinElementText>(QStringLiteral("text"));
    // Both flags are set before the selection, so the state of the box comes from the refresh and
    // not from an edit in the panel.
    text->wordWrap = wordWrap;
    text->autosize = autoSize;
    scene.select({text});
    auto *ellipses =
        scene.inSection<QCheckBox>(SkinProperties::SectionText, QStringLiteral("Enable trailing ellipses"));
    QVERIFY(ellipses);
    QCOMPARE(ellipses->isEnabled(), ellipsesEnabled);
}

#include "tst_skinpropertiescontainers.moc"
