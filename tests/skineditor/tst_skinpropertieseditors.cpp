// The properties panel's common sections: every editor edits the whole selection as one
// undo step, and after every change shows the selection's value or its mixed state.
#include "testsupport/testsupport.h"

#include "skinpropertiestestscene.h"

#include "common/bcanchorwidget.h"
#include "common/bcdialogrunner.h"
#include "common/bcdoublespinbox.h"
#include "common/bcwarningicon.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementtext.h"
#include "skin/skinsound.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/logic/resetlabel.h"
#include "skineditor/logic/splitvalueswidget.h"
#include "skineditor/skinproperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QUndoStack>
#include <QtTest>

namespace skinpropertieseditorstest {

// A panel in a window over a fresh skin, with its controller.
struct EditorsPanelScene : SkinPropertiesTestScene {
    // Returns the first label below the panel whose caption matches exactly, trailing colon
    // included, or nullptr when there is none. Callers hand the result straight to
    // QTest::mouseDClick(), so a changed caption breaks them here.
    ResetLabel *resetLabel(const QString &text) const
    {
        for (ResetLabel *label : panel->findChildren<ResetLabel *>()) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    }
};

// Answers every message box with OK and keeps the texts it saw.
struct EditorsBoxAnswers {
    // Filled in the order the boxes appear. Dialogs that are not message boxes are accepted too
    // but leave no text.
    QStringList texts;
    std::shared_ptr<BcDialogRunner> previous;

    EditorsBoxAnswers()
    {
        // The lambda writes into this object through the captured pointer, so the runner may be
        // current only while the object lives.
        auto runner = std::make_shared<BcFakeDialogRunner>();
        runner->respond = [this](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                texts << box->text();
            return int(QDialog::Accepted);
        };
        // setCurrent() hands back the runner it replaces, which is kept so that the destructor can
        // put it back.
        previous = BcDialogRunner::setCurrent(runner);
    }
    ~EditorsBoxAnswers() { BcDialogRunner::setCurrent(previous); }
};

} // namespace skinpropertieseditorstest

using namespace skinpropertieseditorstest;

// Each slot builds its own scene and so starts from an empty undo stack. A slot whose name ends in
// _data supplies the rows for the slot of the same name without that ending.
class TstSkinPropertiesEditors : public QObject
{
    Q_OBJECT

private slots:
    void idOfMoreThanFiftyCharactersIsRefused();
    void uniqueIdsFollowTheSelectionOrder();
    void unitSwitches_data();
    void unitSwitches();
    void scaleEditsMergeAndReachEveryElement();
    void maskingOnATextPushesNothing();
    void mixedValuesShowEmpty();
    void anchorsOfDifferentRowsKeepTheColumnPicture();
    void cssPositionIsNotOfferedTheCentre();
    void checkBoxesShowPartialOnlyWhenMixed_data();
    void checkBoxesShowPartialOnlyWhenMixed();
    void resetGestures();
    void soundLevelEditsTheSelectedSound();
    void splitBorderWidthPushesOnlyWhatDiffers();
    void fontSizeFollowsTheDefaultFont();
};

// Tests both sides of the length limit: 51 characters are refused with a message, 50 are taken
// silently.
void TstSkinPropertiesEditors::idOfMoreThanFiftyCharactersIsRefused()
{
    EditorsPanelScene scene;
    auto box = scene.add<SkinElementRectangle>(QStringLiteral("box"));
    scene.select({box});
    // Has to be in place before the edit below, because the refusal opens a message box that would
    // otherwise wait for a user.
    EditorsBoxAnswers answers;
    auto *id = scene.editor<QLineEdit>("elementId");
    QVERIFY(id && id->isEnabled());
    QCOMPARE(id->text(), QStringLiteral("box"));

    // QLineEdit::setText() emits textChanged() but not textEdited(), so the panel has to judge the
    // id without waiting for typed input.
    id->setText(QString(51, QLatin1Char('a')));
    QCOMPARE(answers.texts,
             QStringList{QStringLiteral("The Element ID cannot contain line breaks, and can only be 50 characters long.")});
    // After a refusal the field falls back to the last accepted id, and the element never takes
    // the long one.
    QCOMPARE(id->text(), QStringLiteral("box"));
    QCOMPARE(box->id(), QStringLiteral("box"));

    id->setText(QString(50, QLatin1Char('b')));
    QCOMPARE(box->id(), QString(50, QLatin1Char('b')));
    // Still the one message from the refused id, so the accepted one raised none.
    QCOMPARE(answers.texts.size(), 1);
}

// Three selected elements share the id "button", and an unselected one already holds "button_1".
// Numbering therefore starts at 2 and runs in selection order: third gets 2, first gets 3, second
// gets 4. None of them keeps the bare id.
void TstSkinPropertiesEditors::uniqueIdsFollowTheSelectionOrder()
{
    EditorsPanelScene scene;
    auto first = scene.add<SkinElementRectangle>(QStringLiteral("button"));
    auto second = scene.add<SkinElementRectangle>(QStringLiteral("button"));
    auto third = scene.add<SkinElementRectangle>(QStringLiteral("button"));
    scene.add<SkinElementRectangle>(QStringLiteral("button_1"));
    // The elements were added with duplicate ids, so the warnings are brought up to date before
    // the selection makes the panel show them.
    scene.model->updateElementWarnings();
    scene.select({third, first, second});
    // value(0) yields nullptr on an empty list, where indexing would assert, so the check below
    // can report a missing icon.
    auto *warning = scene.panel->findChildren<BcWarningIcon *>().value(0);
    QVERIFY(warning);
    QVERIFY(warning->isVisible());
    // Emits the icon's signal directly in place of a user's click on it.
    emit warning->fixMe();
    QCOMPARE(third->id(), QStringLiteral("button_2"));
    QCOMPARE(first->id(), QStringLiteral("button_3"));
    QCOMPARE(second->id(), QStringLiteral("button_4"));
    // The three renames form one step, so a single undo brings the shared id back.
    QCOMPARE(scene.stack()->count(), 1);
    QCOMPARE(scene.stack()->text(0), QStringLiteral("Make element IDs unique"));
    scene.stack()->undo();
    QCOMPARE(third->id(), QStringLiteral("button"));
}

// Units 0 and 1 are values the element stores. 4 is the CSS entry of the combo box, which is not
// stored as a unit: choosing it sets a flag, and unitAfter keeps the old 0 or 1.
void TstSkinPropertiesEditors::unitSwitches_data()
{
    QTest::addColumn<int>("storedUnit");
    QTest::addColumn<bool>("usesCss");
    QTest::addColumn<QString>("storedCss");
    QTest::addColumn<int>("newUnit");
    QTest::addColumn<QList<int>>("pushed");
    QTest::addColumn<QString>("cssAfter");
    QTest::addColumn<bool>("usesCssAfter");
    QTest::addColumn<int>("unitAfter");

    // With no stored text, the value 12.5 and the unit pixels are written out as "12.5px". Two
    // properties change, the flag first and the text second.
    QTest::newRow("pixels to CSS fills the text from the value")
        << 0 << false << QString() << 4 << QList<int>{SkinProperties::PropUseXPosCss, SkinProperties::PropXPosCss}
        << QStringLiteral("12.5px") << true << 0;
    // The text is not empty, so it is kept and the flag is the one property pushed. The 12.5
    // percent is not converted.
    QTest::newRow("percent to CSS keeps a stored text")
        << 1 << false << QStringLiteral("calc(50% - 3px)") << 4 << QList<int>{SkinProperties::PropUseXPosCss}
        << QStringLiteral("calc(50% - 3px)") << true << 1;
    // The element still stores pixels beneath its CSS flag, so choosing percent has to clear the
    // flag and change the unit. The text stays stored, although it is no longer used.
    QTest::newRow("CSS to percent over pixels switches both")
        << 0 << true << QStringLiteral("3px") << 1 << QList<int>{SkinProperties::PropUseXPosCss, SkinProperties::PropXUnit}
        << QStringLiteral("3px") << false << 1;
}

void TstSkinPropertiesEditors::unitSwitches()
{
    QFETCH(int, storedUnit);
    QFETCH(bool, usesCss);
    QFETCH(QString, storedCss);
    QFETCH(int, newUnit);
    QFETCH(QList<int>, pushed);
    QFETCH(QString, cssAfter);
    QFETCH(bool, usesCssAfter);
    QFETCH(int, unitAfter);

    EditorsPanelScene scene;
    auto box = scene.add<SkinElementRectangle>(QStringLiteral("box"));
    // These setters write to the element directly and bypass the undo stack. The check after
    // select() then shows that filling the panel pushes nothing either.
    box->setXUnit(storedUnit);
    box->setXValue(12.5f);
    box->setXPosCss(storedCss);
    box->setUseXPosCss(usesCss);
    scene.select({box});
    QCOMPARE(scene.stack()->count(), 0);

    auto *unit = scene.editor<QComboBox>("positionXUnit");
    // Looks the entry up by its unit value, since the value 4 need not be the position in the
    // list.
    unit->setCurrentIndex(unit->findData(newUnit));
    QCOMPARE(scene.stack()->count(), 1);
    // Compares as a list, so the order of the ids within the step counts as well as their number.
    QCOMPARE(scene.lastStepIds(), pushed);
    QCOMPARE(box->xPosCss(), cssAfter);
    QCOMPARE(box->useXPosCss(), usesCssAfter);
    QCOMPARE(box->xUnit(), unitAfter);
    // The field that shows follows the unit.
    QCOMPARE(scene.editor<QLineEdit>("positionXCss")->isVisible(), usesCssAfter);
}

// Covers two rules: repeated edits of one property collapse into one undo step, and an edit
// reaches every selected element whatever its type.
void TstSkinPropertiesEditors::scaleEditsMergeAndReachEveryElement()
{
    EditorsPanelScene scene;
    auto a = scene.add<SkinElementRectangle>(QStringLiteral("a"));
    auto b = scene.add<SkinElementText>(QStringLiteral("b"));
    auto c = scene.add<SkinElementImage>(QStringLiteral("c"));
    scene.select({a, b, c});
    auto *scaleX = scene.editor<BcDoubleSpinBox>("scaleX");
    // The field shows percent while the element stores a factor, so 150 becomes 1.5.
    scaleX->setValue(150);
    QCOMPARE(a->scaleX, 1.5f);
    scaleX->setValue(160);
    scaleX->setValue(170);
    // 150, 160 and 170 were set one after another, yet they count as one step that holds the last
    // value.
    QCOMPARE(scene.stack()->count(), 1);
    // The list is spelled out with the base pointer type because a, b and c point to three
    // different classes.
    for (const SkinElementSPtr &element : QList<SkinElementSPtr>{a, b, c})
        QCOMPARE(element->scaleX, 1.7f);

    auto *alpha = scene.editor<BcDoubleSpinBox>("alpha");
    // Alpha is not shown in percent: 0.25 is stored as 0.25. Being another property, it does not
    // merge with the scaling and opens the second step.
    alpha->setValue(0.25);
    for (const SkinElementSPtr &element : QList<SkinElementSPtr>{a, b, c})
        QCOMPARE(element->alpha, 0.25f);
    QCOMPARE(scene.stack()->count(), 2);
}

void TstSkinPropertiesEditors::maskingOnATextPushesNothing()
{
    EditorsPanelScene scene;
    auto text = scene.add<SkinElementText>(QStringLiteral("t"));
    scene.select({text});
    auto *mask = scene.editor<QCheckBox>("masking");
    // Inverts whatever the box shows, because setChecked() with the present state emits nothing
    // and the test would pass without testing anything.
    mask->setChecked(!mask->isChecked());
    QCOMPARE(scene.stack()->count(), 0);

    auto box = scene.add<SkinElementRectangle>(QStringLiteral("r"));
    scene.select({box});
    // The same check box now serves a rectangle, where the edit does count. This shows that the
    // text's type stopped the push above, not a dead connection.
    mask->setChecked(!box->mask);
    QCOMPARE(scene.stack()->count(), 1);
}

// The positions 10 and 20 disagree, so the field is empty and does not show one of them. The id
// field is also disabled, as one id cannot be given to two elements.
void TstSkinPropertiesEditors::mixedValuesShowEmpty()
{
    EditorsPanelScene scene;
    auto a = scene.add<SkinElementRectangle>(QStringLiteral("a"));
    auto b = scene.add<SkinElementRectangle>(QStringLiteral("b"));
    a->setXValue(10);
    b->setXValue(20);
    scene.select({a, b});
    auto *x = scene.editor<BcDoubleSpinBox>("positionX");
    QCOMPARE(x->text(), QString());
    auto *id = scene.editor<QLineEdit>("elementId");
    QVERIFY(!id->isEnabled());
    QCOMPARE(id->text(), QString());
    // Emptying the fields must not be taken for an edit, or merely selecting would change the
    // elements.
    QCOMPARE(scene.stack()->count(), 0);

    scene.select({b});
    // Narrowing the selection to one element brings the value and the id field back from the mixed
    // state.
    QCOMPARE(x->value(), 20.0);
    QVERIFY(id->isEnabled());
}

// Anchors count row by row through a grid of three columns. 0 is row 0, column 0, and 3 is row 1,
// column 0: the columns agree and the rows do not.
void TstSkinPropertiesEditors::anchorsOfDifferentRowsKeepTheColumnPicture()
{
    EditorsPanelScene scene;
    auto a = scene.add<SkinElementRectangle>(QStringLiteral("a"));
    auto b = scene.add<SkinElementRectangle>(QStringLiteral("b"));
    a->anchor = 0;
    b->anchor = 3;
    scene.select({a, b});
    // -1 stands for no common anchor, as neither 0 nor 3 holds for both elements.
    QCOMPARE(scene.editor<BcAnchorWidget>("positionAnchor")->id(), -1);
    // The X picture stays (same column), the Y picture goes (rows differ).
    QList<QLabel *> pictures;
    // The pictures are found by tool tip and by having no text. The exclusion drops the label that
    // resets both coordinates, which leaves one picture for X and one for Y, in the order the
    // panel holds them.
    for (QLabel *label : scene.panel->findChildren<QLabel *>()) {
        if (label->toolTip().startsWith(QLatin1String("Double-click to set")) && label->text().isEmpty()
            && label->toolTip() != QLatin1String("Double-click to set position to 0/0."))
            pictures << label;
    }
    // Must come before the indexing below, which relies on there being two entries.
    QCOMPARE(pictures.size(), 2);
    QVERIFY(!pictures[0]->pixmap().isNull());
    QVERIFY(pictures[1]->pixmap().isNull());
    QCOMPARE(scene.stack()->count(), 0);
}

// The state travels as an int, so the test casts the check state before comparing. Tristate is
// expected only in the row whose two values differ.
void TstSkinPropertiesEditors::checkBoxesShowPartialOnlyWhenMixed_data()
{
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("tristate");

    QTest::newRow("agree checked") << true << true << int(Qt::Checked) << false;
    QTest::newRow("agree unchecked") << false << false << int(Qt::Unchecked) << false;
    QTest::newRow("mixed") << true << false << int(Qt::PartiallyChecked) << true;
}

void TstSkinPropertiesEditors::checkBoxesShowPartialOnlyWhenMixed()
{
    QFETCH(bool, first);
    QFETCH(bool, second);
    QFETCH(int, state);
    QFETCH(bool, tristate);

    EditorsPanelScene scene;
    auto a = scene.add<SkinElementRectangle>(QStringLiteral("a"));
    auto b = scene.add<SkinElementRectangle>(QStringLiteral("b"));
    a->mask = first;
    b->mask = second;
    scene.select({a, b});
    auto *mask = scene.editor<QCheckBox>("masking");
    QCOMPARE(int(mask->checkState()), state);
    // A tristate QCheckBox passes through the partial state when clicked, so the flag has to be
    // off as soon as the elements agree.
    QCOMPARE(mask->isTristate(), tristate);
    // A click from the mixed state sets one value, never the partial state again.
    QTest::mouseClick(mask, Qt::LeftButton);
    QVERIFY(mask->checkState() != Qt::PartiallyChecked);
    // Holds for each row: a mixed pair is brought to one value, and an agreeing pair flips
    // together.
    QCOMPARE(a->mask, b->mask);
}

// X already sits at its reset value 0 and Y does not. The position gesture should therefore push Y
// alone, while the scaling gesture has both factors to change.
void TstSkinPropertiesEditors::resetGestures()
{
    EditorsPanelScene scene;
    auto box = scene.add<SkinElementRectangle>(QStringLiteral("box"));
    box->scaleX = 0.5;
    box->scaleY = 0.8;
    box->setXValue(0);
    box->setYValue(50);
    scene.select({box});

    QTest::mouseDClick(scene.resetLabel(QStringLiteral("Scaling:")), Qt::LeftButton);
    QCOMPARE(scene.stack()->count(), 1);
    // Both factors share one step, X before Y.
    QCOMPARE(scene.lastStepIds(), (QList<int>{SkinProperties::PropScaleX, SkinProperties::PropScaleY}));
    QCOMPARE(box->scaleX, 1.0);
    QCOMPARE(box->scaleY, 1.0);
    // At 100 % the gesture leaves no step.
    QTest::mouseDClick(scene.resetLabel(QStringLiteral("Scaling:")), Qt::LeftButton);
    QCOMPARE(scene.stack()->count(), 1);

    const int before = scene.stack()->count();
    QTest::mouseDClick(scene.resetLabel(QStringLiteral("Position:")), Qt::LeftButton);
    QVERIFY(scene.stack()->count() > before);
    // X was 0 from the start, so a reset that pushed unchanged values as well would show up here
    // as an extra id.
    QCOMPARE(scene.lastStepIds(), QList<int>{SkinProperties::PropY});
    QCOMPARE(box->yValue(), 0.0);
}

void TstSkinPropertiesEditors::soundLevelEditsTheSelectedSound()
{
    EditorsPanelScene scene;
    auto sound = std::make_shared<SkinSound>(scene.model);
    sound->id = QStringLiteral("click");
    // Added straight to the model's list, not through an undo command, so the stack is still empty
    // when the level is edited.
    scene.model->sounds << sound;
    scene.model->setSelectedSound(sound.get());
    // The sound and its selection were set behind the panel's back. This makes the panel read them
    // before the field is checked.
    scene.model->notifyChanged();
    auto *level = scene.editor<BcDoubleSpinBox>("soundLevel");
    // Nothing has set a level yet, so 1.0 is what a new sound starts with.
    QCOMPARE(level->value(), 1.0);
    level->setValue(0.5);
    QCOMPARE(scene.stack()->count(), 1);
    // The step is a plain command here, whose own id names the property, so it is read from the
    // stack directly.
    QCOMPARE(scene.stack()->command(0)->id(), int(SkinProperties::PropSoundLevel));
    QCOMPARE(scene.model->sounds.first()->level, 0.5f);
}

void TstSkinPropertiesEditors::splitBorderWidthPushesOnlyWhatDiffers()
{
    EditorsPanelScene scene;
    auto box = scene.add<SkinElementRectangle>(QStringLiteral("box"));
    // The single width and the four sides hold the same number, so switching modes alters no width
    // and only the flag is left to push.
    box->setBorderWidth(2);
    box->setBorderWidthSplitValues({2, 2, 2, 2});
    scene.select({box});
    auto *width = scene.editor<SplitValuesWidget>("borderWidth");
    QVERIFY(width);
    QVERIFY(!width->splitMode());
    QTest::mouseClick(width->modeToggle(), Qt::LeftButton);
    QCOMPARE(scene.stack()->count(), 1);
    QCOMPARE(scene.lastStepIds(), QList<int>{SkinProperties::PropSplitBorderWidth});
    QVERIFY(box->splitBorderWidth);

    // One side changed: only the four values.
    auto *top = qobject_cast<QSpinBox *>(width->splitEditor(0));
    QVERIFY(top);
    // Side 0 is the top, so {2, 2, 2, 2} becomes {5, 2, 2, 2}. The split flag is already set and
    // must not be pushed again.
    top->setValue(5);
    QCOMPARE(scene.stack()->count(), 2);
    QCOMPARE(scene.lastStepIds(), QList<int>{SkinProperties::PropBorderWidthSplitValues});
    QCOMPARE(box->borderWidthSplitValues(), (QList<int>{5, 2, 2, 2}));
}

// The selection mixes a text with a rectangle. The font size field has to follow the text and must
// not be blocked by the element without a font.
void TstSkinPropertiesEditors::fontSizeFollowsTheDefaultFont()
{
    EditorsPanelScene scene;
    auto text = scene.add<SkinElementText>(QStringLiteral("t"));
    auto box = scene.add<SkinElementRectangle>(QStringLiteral("r"));
    text->defaultFont = true;
    scene.select({text, box});
    auto *size = scene.editor<QSpinBox>("fontSize");
    QVERIFY(size);
    QVERIFY(!size->isEnabled());
    text->defaultFont = false;
    // defaultFont was changed directly on the element, so the panel needs this call to enable the
    // field.
    scene.model->notifyChanged();
    QVERIFY(size->isEnabled());
    // 14 is the size a new text carries, shown once the default font no longer applies.
    QCOMPARE(size->value(), 14);
    size->setValue(20);
    QCOMPARE(text->fontSize, 20);
    QCOMPARE(scene.stack()->count(), 1);
    QCOMPARE(scene.lastStepIds(), QList<int>{SkinProperties::PropFontSize});
}

TURNSCOPE_TEST(TstSkinPropertiesEditors);
// An element whose X position is a CSS expression is not offered the centre column. Its Y position
// is an ordinary value, so the centre row stays available.
void TstSkinPropertiesEditors::cssPositionIsNotOfferedTheCentre()
{
    EditorsPanelScene scene;
    auto css = scene.add<SkinElementRectangle>(QStringLiteral("css"));
    auto plain = scene.add<SkinElementRectangle>(QStringLiteral("plain"));
    css->setUseXPosCss(true);
    css->setXPosCss(QStringLiteral("calc(50% - 10px)"));
    auto *anchor = scene.editor<BcAnchorWidget>("positionAnchor");
    scene.select({css});
    QVERIFY(!anchor->centerColumnOffered());
    QVERIFY(anchor->centerRowOffered());
    // A click on the centre column picks the left one.
    QTest::mousePress(anchor, Qt::LeftButton, Qt::NoModifier, QPoint(11, 11));
    // 3 is the left column of the middle row. The press would otherwise have given 4, the centre.
    QCOMPARE(anchor->id(), 3);
    // The same widget serves both selections, so the restriction has to be lifted again for an
    // element without CSS.
    scene.select({plain});
    QVERIFY(anchor->centerColumnOffered());
    QVERIFY(anchor->centerRowOffered());
}

#include "tst_skinpropertieseditors.moc"
