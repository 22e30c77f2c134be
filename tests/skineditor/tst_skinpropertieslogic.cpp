// The properties panel's larger editors and option slots: the logic button of a property
// opens the logic block editor for the selection (or asks first when the selected
// elements disagree), the text and value dialogs edit once, and the z-index default and
// the key-code clearing push their values.
#include "testsupport/testsupport.h"

#include "skinpropertiestestscene.h"

#include "common/bccollapseheader.h"
#include "common/bcdialogrunner.h"
#include "common/bcenablespinbox.h"
#include "common/bcmultilineinputdialog.h"
#include "skin/skinelement.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementtext.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/logic/keycodelineedit.h"
#include "skineditor/logic/logiceditor.h"
#include "skineditor/logic/placeholdersmenu.h"
#include "skineditor/skinproperties.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

namespace skinpropertieslogictest {

// The panel with every section open, and ways to its rows.
struct LogicPanelScene : SkinPropertiesTestScene {
    // The loop takes the section values as running without gaps from 0 to SectionCount - 1. It
    // walks the enum, so a section added before SectionCount is opened here too.
    LogicPanelScene()
    {
        for (int i = 0; i < SkinProperties::SectionCount; ++i)
            panel->sectionHeader(SkinProperties::Section(i))->setOpen(true, true);
    }

    // The widget of the section's body that holds the label with the text.
    QWidget *rowOf(SkinProperties::Section section, const QString &labelText) const
    {
        // The label must match the whole text, colon included, and the first match wins. A section
        // without such a label gives null.
        QWidget *body = panel->sectionHeader(section)->body;
        for (QLabel *label : body->findChildren<QLabel *>()) {
            if (label->text() != labelText)
                continue;
            // findChildren searches at any depth, so the label may sit inside nested widgets.
            // Climbing stops at the direct child of the body, which is the widget the body's own
            // layout can know. The loop ends because the label was found below the body. A label
            // placed straight into the body is its own row.
            QWidget *row = label;
            while (row->parentWidget() != body)
                row = row->parentWidget();
            return row;
        }
        return nullptr;
    }

    // The logic button beside the row label.
    QPushButton *logicButton(SkinProperties::Section section, const QString &labelText) const
    {
        // The search takes the first push button found below the row widget, so it only fits rows
        // that keep label and button in one common widget. A bare label as row yields null.
        QWidget *row = rowOf(section, labelText);
        return row ? row->findChild<QPushButton *>() : nullptr;
    }

    // The line edit and the edit button of the row label of a grid section.
    std::pair<QLineEdit *, QPushButton *> editRow(SkinProperties::Section section, const QString &labelText) const
    {
        // The cast is unchecked, so this may only be called for sections whose body has a grid
        // layout. The indexOf call below needs the direct child of the body, which is why the
        // label goes through rowOf first.
        auto *grid = static_cast<QGridLayout *>(panel->sectionHeader(section)->body->layout());
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(rowOf(section, labelText)), &row, &column, &rowSpan, &columnSpan);
        // The field lies beside its label, or below it where the panel is too narrow for both.
        QLayoutItem *item = grid->itemAtPosition(row, column + 1);
        // For a label at row 2, column 0 the field is looked up at (2, 1) first and then at (3,
        // 0).
        if (!item)
            item = grid->itemAtPosition(row + 1, column);
        // The field must be a nested layout with the line edit first and the button second. A cell
        // that holds a plain widget has no layout and ends in the pair of nulls.
        QLayout *box = item ? item->layout() : nullptr;
        if (!box || box->count() < 2)
            return {nullptr, nullptr};
        // Each cast can fail by itself and give null, so callers have to check both halves of the
        // pair.
        return {qobject_cast<QLineEdit *>(box->itemAt(0)->widget()),
                qobject_cast<QPushButton *>(box->itemAt(1)->widget())};
    }
};

// A visibility block with one expression whose condition compares with the value.
SkinElementLogicBlockSPtr logicTestVisibleBlock(const SkinElementSPtr &element, const QString &compareValue)
{
    // The block and its expression are given the same property number, 4. The condition and the
    // expression know their parent by raw pointer, while addCondition and addExpression receive
    // shared pointers.
    auto block = std::make_shared<SkinElementLogicBlock>(element, 4);
    auto expression = std::make_shared<SkinElementLogicExpression>(block.get(), 4);
    expression->newValue = QStringLiteral("false");
    auto condition = std::make_shared<SkinElementLogicCondition>(expression.get());
    // The compared value is the only thing that varies between blocks built here. Two blocks made
    // with "a" are therefore equal in content though they are separate objects, and "a" against
    // "b" differs.
    condition->compareValue = compareValue;
    expression->addCondition(condition);
    block->addExpression(expression);
    return block;
}

// Answers message boxes with a button and the logic editor or the text dialogs through
// a handler; keeps what it saw.
struct LogicDialogAnswers {
    // Gets one entry for each message box, so its size also tells how often a question was asked.
    QStringList boxTexts;
    QMessageBox::StandardButton boxAnswer = QMessageBox::No;
    // The tests only read the size. The pointers are recorded while a dialog runs and should not
    // be followed later, since nothing here keeps the editors alive.
    QList<LogicEditor *> editors;
    int editorsNew = 0;
    int editorsApplying = 0;
    // Called for each dialog that is not a message box. While it is empty such dialogs count as
    // cancelled. Tests may replace it between two openings.
    std::function<int(QDialog *)> handler;
    std::shared_ptr<BcDialogRunner> previous;

    // The runner's lambda captures this, so the object must stay where it is while installed and
    // must exist before the click or call that opens a dialog.
    LogicDialogAnswers()
    {
        auto runner = std::make_shared<BcFakeDialogRunner>();
        runner->respond = [this](QDialog *dialog) {
            // Message boxes are handled first and never reach the handler, so a handler only has
            // to deal with the editors and text dialogs.
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                boxTexts << box->text();
                // Clicking the real button lets the box record which one was chosen. The returned
                // Accepted is the same for Yes and No, so it does not carry the answer. A box
                // without the wanted button is left unclicked.
                if (QAbstractButton *button = box->button(boxAnswer))
                    button->click();
                return int(QDialog::Accepted);
            }
            if (auto *editor = qobject_cast<LogicEditor *>(dialog)) {
                editors << editor;
                // A disabled delete button is taken as the sign of a new block, as there is
                // nothing to delete yet. Both counters add up over all openings of one test.
                editorsNew += editor->deleteButton()->isEnabled() ? 0 : 1;
                editorsApplying += editor->applyToSelection() ? 1 : 0;
            }
            return handler ? handler(dialog) : int(QDialog::Rejected);
        };
        // setCurrent hands back the runner that was active, which the destructor needs to put in
        // place again.
        previous = BcDialogRunner::setCurrent(runner);
    }
    // Tests declare this object after the scene, so the former runner is back before the scene is
    // torn down, also when a failed check leaves a test early.
    ~LogicDialogAnswers() { BcDialogRunner::setCurrent(previous); }
};

} // namespace skinpropertieslogictest

using namespace skinpropertieslogictest;
using Section = SkinProperties::Section;

class TstSkinPropertiesLogic : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row.
    // The column names there must match the QFETCH names.
    void logicButtonAsksOnlyWhenTheSelectionDiffers_data();
    void logicButtonAsksOnlyWhenTheSelectionDiffers();
    void newLogicBlockLandsOnEverySelectedElementInOneStep();
    void valueEditorEditsOnce_data();
    void valueEditorEditsOnce();
    void textEditorEditsTheSelectionOnce();
    void placeholderGoesIntoTheTextField();
    void zIndexDefaultPushesItsValues();
    void clearPushesNoKeyCode();
};

void TstSkinPropertiesLogic::logicButtonAsksOnlyWhenTheSelectionDiffers_data()
{
    // The blocks of the selected elements, current first: 0 none, 1 and 2 two different
    // blocks, 3 a block equal to 1.
    QTest::addColumn<QList<int>>("blocks");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    // The last four columns are expectations: whether a question appears, whether the editor
    // opens, whether it starts a new block, and whether it is set to apply to the whole selection.
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<bool>("applying");

    // Having no block on any element counts as agreement, so the No in this row is never used.
    QTest::newRow("three elements without a block open the editor for a new one")
        << QList<int>{0, 0, 0} << QMessageBox::No << false << true << true << false;
    QTest::newRow("two with different blocks, answered No, open nothing")
        << QList<int>{1, 2} << QMessageBox::No << true << false << false << false;
    QTest::newRow("two with different blocks, answered Yes, edit the current one for all")
        << QList<int>{1, 2} << QMessageBox::Yes << true << true << false << true;
    // The active element having nothing is still a difference when another one has a block, so the
    // order of the selection does not hide it.
    QTest::newRow("the current one without a block, another with one, answered No")
        << QList<int>{0, 1} << QMessageBox::No << true << false << false << false;
    QTest::newRow("a block missing on another element differs")
        << QList<int>{1, 0} << QMessageBox::Yes << true << true << false << true;
    // Kinds 1 and 3 are separate objects built from "a". The row fails if blocks were compared by
    // pointer instead of content. Without a question the editor is not set to apply to the
    // selection.
    QTest::newRow("equal blocks open the editor without a question")
        << QList<int>{1, 3} << QMessageBox::No << false << true << false << false;
    QTest::newRow("one element never asks") << QList<int>{1} << QMessageBox::No << false << true << false << false;
}

void TstSkinPropertiesLogic::logicButtonAsksOnlyWhenTheSelectionDiffers()
{
    QFETCH(QList<int>, blocks);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, asked);
    QFETCH(bool, opened);
    QFETCH(bool, isNew);
    QFETCH(bool, applying);

    LogicPanelScene scene;
    QList<SkinElementSPtr> selection;
    for (int i = 0; i < blocks.size(); ++i) {
        auto box = scene.add<SkinElementRectangle>(QStringLiteral("box%1").arg(i));
        const int kind = blocks.at(i);
        // Kinds 1 and 3 both become "a" and kind 2 becomes "b". The block is put straight into the
        // element before it is selected, so the undo stack stays empty for the check at the end.
        if (kind != 0)
            box->logicBlocks << logicTestVisibleBlock(box, kind == 2 ? QStringLiteral("b") : QStringLiteral("a"));
        selection << box;
    }
    scene.select(selection);
    LogicDialogAnswers answers;
    answers.boxAnswer = answer;

    QPushButton *button = scene.logicButton(SkinProperties::SectionAppearance, QStringLiteral("Visible:"));
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(answers.boxTexts.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(answers.boxTexts.first(),
                 QStringLiteral("You have selected a number of skin elements with different logic blocks for this "
                                "property.\nDo you want to assign the active element's logic block to all elements in "
                                "the selection?"));
    }
    // No handler is set in this test, so an opened editor is recorded and then cancelled.
    QCOMPARE(answers.editors.size(), opened ? 1 : 0);
    QCOMPARE(answers.editorsNew, opened && isNew ? 1 : 0);
    QCOMPARE(answers.editorsApplying, applying ? 1 : 0);
    // The dialog runs while the click is being handled. The button must not be left looking
    // pressed afterwards.
    QVERIFY(!button->isDown());
    // Cancelled or refused, the skin is as it was.
    QCOMPARE(scene.stack()->count(), 0);
}

void TstSkinPropertiesLogic::newLogicBlockLandsOnEverySelectedElementInOneStep()
{
    LogicPanelScene scene;
    auto a = scene.add<SkinElementRectangle>(QStringLiteral("a"));
    auto b = scene.add<SkinElementRectangle>(QStringLiteral("b"));
    // A text element joins the two rectangles, so the new block has to land on elements of
    // different types.
    auto c = scene.add<SkinElementText>(QStringLiteral("c"));
    scene.select({a, b, c});
    LogicDialogAnswers answers;
    answers.handler = [](QDialog *dialog) {
        auto *editor = qobject_cast<LogicEditor *>(dialog);
        if (!editor)
            return int(QDialog::Rejected);
        // The new block's one expression needs a condition before OK takes it.
        const SkinElementLogicExpressionSPtr expression = editor->workingCopy()->expressions.value(0);
        expression->addCondition(std::make_shared<SkinElementLogicCondition>(expression.get()));
        // accept may refuse the block, so the editor's own result is returned. A fixed Accepted
        // would hide a refusal.
        editor->accept();
        return editor->result();
    };

    QTest::mouseClick(scene.logicButton(SkinProperties::SectionAppearance, QStringLiteral("Alpha:")), Qt::LeftButton);
    QCOMPARE(answers.editors.size(), 1);
    // Three elements get a block, yet the stack may grow by one step only, so that a single undo
    // takes all of them back.
    QCOMPARE(scene.stack()->count(), 1);
    QCOMPARE(scene.stack()->text(0), QStringLiteral("Create Logic Blocks"));
    for (const SkinElementSPtr &element : QList<SkinElementSPtr>{a, b, c})
        QVERIFY(element->logicBlockForProperty(5));

    // Opened again for another of them, the editor edits that element's block.
    scene.select({b});
    // This second handler only looks at whose block the editor holds and then cancels, so the
    // stack keeps its one step for the undo below.
    SkinElementSPtr edited;
    answers.handler = [&edited](QDialog *dialog) {
        if (auto *editor = qobject_cast<LogicEditor *>(dialog))
            edited = editor->workingCopy()->element();
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(scene.logicButton(SkinProperties::SectionAppearance, QStringLiteral("Alpha:")), Qt::LeftButton);
    // The counter still holds the 1 from the first opening. A 2 would mean that the editor started
    // a new block although b already had one.
    QCOMPARE(answers.editorsNew, 1);
    QCOMPARE(edited, SkinElementSPtr(b));

    scene.stack()->undo();
    for (const SkinElementSPtr &element : QList<SkinElementSPtr>{a, b, c})
        QVERIFY(!element->logicBlockForProperty(5));
}

void TstSkinPropertiesLogic::valueEditorEditsOnce_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("accept");

    QTest::newRow("CSS classes") << SkinProperties::SectionAdvanced << QStringLiteral("CSS Classes:") << true;
    QTest::newRow("CSS styles") << SkinProperties::SectionAdvanced << QStringLiteral("CSS Styles:") << true;
    QTest::newRow("CSS styles of the inner element")
        << SkinProperties::SectionAdvanced << QStringLiteral("CSS Styles Inner Element:") << true;
    QTest::newRow("embedded style sheet") << SkinProperties::SectionCanvas << QStringLiteral("Embedded Stylesheet:")
                                          << true;
    QTest::newRow("cancelled changes nothing") << SkinProperties::SectionAdvanced << QStringLiteral("CSS Styles:")
                                               << false;
}

void TstSkinPropertiesLogic::valueEditorEditsOnce()
{
    QFETCH(Section, section);
    QFETCH(QString, label);
    QFETCH(bool, accept);

    LogicPanelScene scene;
    auto a = scene.add<SkinElementText>(QStringLiteral("a"));
    auto b = scene.add<SkinElementText>(QStringLiteral("b"));
    // The advanced rows edit the selected elements, while the style sheet belongs to the skin
    // itself and is edited with nothing selected.
    if (section == SkinProperties::SectionAdvanced)
        scene.select({a, b});
    else
        scene.select({});
    const auto [edit, button] = scene.editRow(section, label);
    QVERIFY(edit && button);

    const QString value = QStringLiteral("first\nsecond");
    QStringList seen;
    LogicDialogAnswers answers;
    answers.handler = [&](QDialog *dialog) {
        auto *input = qobject_cast<BcMultiLineInputDialog *>(dialog);
        if (!input)
            return int(QDialog::Rejected);
        // Each opening adds two entries, the title and the first label. Comparing with a list of
        // exactly two therefore also proves that the dialog opened just once.
        seen << input->windowTitle() << input->findChild<QLabel *>()->text();
        // The text is entered even when the dialog is then rejected, so the cancelled row shows
        // that typed text is dropped.
        input->plainEdit->setPlainText(value);
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    };
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(seen, (QStringList{QStringLiteral("Enter Value"), label}));
    QCOMPARE(scene.stack()->count(), accept ? 1 : 0);
    // The value contains a line break and the line edit must give it back unchanged. After a
    // cancel it is still empty, as the elements start without a value.
    QCOMPARE(edit->text(), accept ? value : QString());
    if (!accept)
        return;
    if (section == SkinProperties::SectionCanvas) {
        QCOMPARE(scene.model->embeddedStylesheet, value);
        return;
    }
    // The label picks the member to check. The inner element's label matches neither comparison
    // and falls through to the last one.
    const QString stored = label == QLatin1String("CSS Classes:") ? a->cssClasses
                           : label == QLatin1String("CSS Styles:") ? a->cssStyles
                                                                  : a->cssStylesInner;
    QCOMPARE(stored, value);
    // The second element must hold the same value, which shows that the single step covered the
    // whole selection.
    QCOMPARE(label == QLatin1String("CSS Classes:") ? b->cssClasses
             : label == QLatin1String("CSS Styles:") ? b->cssStyles
                                                    : b->cssStylesInner,
             value);
}

void TstSkinPropertiesLogic::textEditorEditsTheSelectionOnce()
{
    // Installed before the dialog opens, because the check for the placeholder button below
    // depends on it.
    installPlaceholdersMenuFactory();
    LogicPanelScene scene;
    auto a = scene.add<SkinElementText>(QStringLiteral("a"));
    auto b = scene.add<SkinElementText>(QStringLiteral("b"));
    // Both elements start with the same text, so the selection has one common value for the dialog
    // to show.
    a->text = QStringLiteral("old");
    b->text = QStringLiteral("old");
    scene.select({a, b});

    QString title;
    QString selected;
    bool placeholders = false;
    bool pages = false;
    LogicDialogAnswers answers;
    answers.handler = [&](QDialog *dialog) {
        auto *input = qobject_cast<BcMultiLineInputDialog *>(dialog);
        if (!input)
            return int(QDialog::Rejected);
        title = input->windowTitle();
        // Read before the text is replaced. It must be the whole old text, meaning that the dialog
        // opens with everything selected and typing overwrites it.
        selected = input->plainEdit->textCursor().selectedText();
        placeholders = input->findChild<QToolButton *>(QStringLiteral("placeholderButton")) != nullptr;
        pages = input->tabs && input->tabs->count() == 2;
        // With Markdown ticked the stored text is more than what was typed. It starts with a
        // comment marker and ends with the source, hence the startsWith and endsWith checks below.
        input->markdownCheck->setChecked(true);
        input->plainEdit->setPlainText(QStringLiteral("**new** $(hs)"));
        return int(QDialog::Accepted);
    };
    scene.panel->openTextEdit();

    QCOMPARE(title, QStringLiteral("Enter Text"));
    QCOMPARE(selected, QStringLiteral("old"));
    QVERIFY(placeholders);
    QVERIFY(pages);
    QCOMPARE(scene.stack()->count(), 1);
    QVERIFY(a->text.endsWith(QLatin1String("**new** $(hs)")));
    QVERIFY(a->text.startsWith(QLatin1String("<!-- /md")));
    QCOMPARE(b->text, a->text);

    // Cancelled, nothing changes.
    answers.handler = [](QDialog *) { return int(QDialog::Rejected); };
    // The count stays at the 1 left by the accepted edit, so a cancelled dialog adds no empty
    // step.
    scene.panel->openTextEdit();
    QCOMPARE(scene.stack()->count(), 1);
}

void TstSkinPropertiesLogic::placeholderGoesIntoTheTextField()
{
    LogicPanelScene scene;
    auto text = scene.add<SkinElementText>(QStringLiteral("t"));
    text->text = QStringLiteral("Pan: ");
    scene.select({text});
    auto *menu = scene.panel->findChild<PlaceholdersMenu *>();
    QVERIFY(menu);
    auto *field = scene.panel->sectionHeader(SkinProperties::SectionText)->body->findChild<QPlainTextEdit *>();
    QVERIFY(field);
    // The placeholder is expected at the cursor, so the cursor goes to the end first. "Pan: " then
    // becomes "Pan: $(pan)".
    field->moveCursor(QTextCursor::End);
    // Emitting the signal takes the place of choosing an entry, so the menu need not be opened.
    emit menu->insertPlaceholder(QStringLiteral("$(pan)"));
    QCOMPARE(text->text, QStringLiteral("Pan: $(pan)"));
    QCOMPARE(scene.stack()->count(), 1);
}

void TstSkinPropertiesLogic::zIndexDefaultPushesItsValues()
{
    LogicPanelScene scene;
    auto box = scene.add<SkinElementRectangle>(QStringLiteral("box"));
    // The start value is neither 0 nor -10000, the two values the check box pushes, so the undo at
    // the end can be told apart from both.
    box->zIndex = 5;
    scene.select({box});
    QWidget *body = scene.panel->sectionHeader(SkinProperties::SectionAdvanced)->body;
    auto *spin = body->findChild<BcEnableSpinBox *>();
    QCheckBox *useDefault = nullptr;
    // The check box is found by its visible text, as the section may hold others.
    for (QCheckBox *check : body->findChildren<QCheckBox *>()) {
        if (check->text() == QLatin1String("default"))
            useDefault = check;
    }
    QVERIFY(spin && useDefault);
    QVERIFY(spin->isEnabled());
    QVERIFY(!useDefault->isChecked());

    // Ticking stores -10000, the value that means default, and the spin box shows a word in place
    // of the number.
    useDefault->setChecked(true);
    QCOMPARE(box->zIndex, -10000);
    QVERIFY(!spin->isEnabled());
    QCOMPARE(spin->text(), QStringLiteral("default"));

    // Unticking gives 0 and does not bring back the 5 from before.
    useDefault->setChecked(false);
    QCOMPARE(box->zIndex, 0);
    QVERIFY(spin->isEnabled());

    // A click on the disabled box takes the default away.
    useDefault->setChecked(true);
    QCOMPARE(box->zIndex, -10000);
    // The signal is emitted directly in place of a real click on the disabled spin box. It must
    // untick the check box, which in turn pushes 0.
    emit spin->signalEnable();
    QVERIFY(!useDefault->isChecked());
    QVERIFY(spin->isEnabled());
    QCOMPARE(box->zIndex, 0);
    // The z-index edits of one element merge into one step, undone at once.
    QCOMPARE(scene.stack()->count(), 1);
    // The values went 5, -10000, 0, -10000, 0. One undo has to reach the first 5, not the value
    // before the last edit.
    scene.stack()->undo();
    QCOMPARE(box->zIndex, 5);

    // Showing a stored default pushes nothing.
    auto other = scene.add<SkinElementRectangle>(QStringLiteral("other"));
    other->zIndex = -10000;
    // Selecting has to set the check box from the element, and that change must not be taken for a
    // user's edit.
    scene.select({other});
    QVERIFY(useDefault->isChecked());
    QVERIFY(!spin->isEnabled());
    QCOMPARE(other->zIndex, -10000);
    // The index is checked because the undone step may still be on the stack for redo. It is 0
    // after the undo, and a new push would make it 1.
    QCOMPARE(scene.stack()->index(), 0);
}

void TstSkinPropertiesLogic::clearPushesNoKeyCode()
{
    LogicPanelScene scene;
    auto a = scene.add<SkinElementRectangle>(QStringLiteral("a"));
    auto b = scene.add<SkinElementRectangle>(QStringLiteral("b"));
    // Both elements get the same key and text, so the field has one common value to show.
    for (const auto &element : {a, b}) {
        element->keyCode = Qt::Key_A;
        element->keyText = QStringLiteral("A");
    }
    scene.select({a, b});
    auto *keyCode = scene.panel->findChild<KeycodeLineEdit *>();
    QVERIFY(keyCode);
    QCOMPARE(keyCode->text(), QStringLiteral("A"));
    QPushButton *clear = nullptr;
    for (QPushButton *button : scene.panel->findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Clear"))
            clear = button;
    }
    QVERIFY(clear);
    QTest::mouseClick(clear, Qt::LeftButton);
    // Two elements with two members each are changed, yet this must be a single undo step.
    QCOMPARE(scene.stack()->count(), 1);
    for (const auto &element : {a, b}) {
        // No key is stored as -1 together with an empty text. Both have to be reset, or the
        // element would keep a name for a key it no longer has.
        QCOMPARE(element->keyCode, -1);
        QCOMPARE(element->keyText, QString());
    }
    QCOMPARE(keyCode->text(), QString());
}

TURNSCOPE_TEST(TstSkinPropertiesLogic);

#include "tst_skinpropertieslogic.moc"
