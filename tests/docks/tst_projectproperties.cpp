/*
 * Drives the project properties panel through its own controls and checks what reaches the project
 * and the undo stack. PropertiesFixture builds a project of one row and one state, and Panel puts
 * the widget on the fixture's controller and looks up its controls. Most tests set boxes, commit
 * through Update, an editingFinished signal or a change of type, then compare stack,
 * configuration, grid and boxes, often again after undo and redo. Dialogs are answered by the
 * respond callback of FakeDialogs, which is therefore set before the action that may ask.
 */
#include "config/tscconfigobjectinput.h"
#include "docks/projectpropertieswidget.h"

#include "common/bcwarningicon.h"
#include "common/bcfilelabeledit.h"
#include "config/bcenumerationtables.h"
#include "config/tscconfigobject.h"
#include "export/translations/bcprojecttranslationspanel.h"
#include "project/bcimagenamepattern.h"
#include "project/bcobjectimage.h"
#include "testsupport/testsupport.h"
#include "common/widgettestsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The member order matters: project and stack are initialised from controller, and members are
// initialised in the order of their declaration.
struct PropertiesFixture {
    BcObjectProjectControllerSPtr controller = QSharedPointer<BcObjectProjectController>::create();
    BcObjectProjectSPtr project = controller->project();
    QUndoStack *stack = controller->undoStack();

    // A 12-column project whose first `filled` cells hold files.
    explicit PropertiesFixture(int columns = 12, int filled = 0)
    {
        // The setup writes to the project directly and not through the undo stack, so tests can
        // count their own steps from 0.
        project->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
        // The column count is kept in the configuration and in the grid. Both are set here, so
        // that the panel starts with nothing pending.
        project->configuration()->input->setInt(TscConfigObjectInput::Columns.key(), columns);
        project->setDimensions(columns, 1, 1, 1);
        // With one row and one state there are exactly `columns` cells, so filled must not exceed
        // columns. The names are only text in the cells; no such files are created.
        for (int i = 0; i < filled; ++i)
            project->imageAt(i)->fileName = QStringLiteral("/images/img_%1.jpg").arg(i);
    }
};

// The pointers refer to children of widget and are valid only as long as this struct lives. They
// are found by type, position or text, so reordering the spin boxes or renaming a button in the
// panel breaks the lookup here.
struct Panel {
    ProjectPropertiesWidget widget;
    QSpinBox *columns;
    QSpinBox *rows;
    QSpinBox *states;
    QPushButton *update;
    BcWarningIcon *warning;
    QComboBox *type;
    QLineEdit *pattern;

    explicit Panel(const PropertiesFixture &f)
        : widget(f.controller)
    {
        // findChildren() gives the boxes in the order of the widget tree, which has to be columns,
        // rows, states for the three indexes below.
        const QList<QSpinBox *> boxes = widget.findChildren<QSpinBox *>();
        columns = boxes.at(0);
        rows = boxes.at(1);
        states = boxes.at(2);
        for (QPushButton *button : widget.findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Update"))
                update = button;
        }
        warning = widget.findChild<BcWarningIcon *>();
        type = widget.findChild<QComboBox *>();
        // The pattern field is recognised by its content, the default pattern starting with
        // 'image_, so the values are loaded before the line edits are searched.
        widget.updateValues();
        for (QLineEdit *edit : widget.findChildren<QLineEdit *>()) {
            if (edit->text().startsWith(QLatin1String("'image_")))
                pattern = edit;
        }
    }
    // Clicks each button with this text. Without a match nothing happens, so the caller has to
    // check for an effect, as testPattern() does by counting the messages.
    void press(const QString &text)
    {
        for (QPushButton *button : widget.findChildren<QPushButton *>()) {
            if (button->text() == text)
                button->click();
        }
    }
};

} // namespace

class TestProjectProperties : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerEnumerationTables(); }

    void sizeHints_data()
    {
        QTest::addColumn<int>("images");
        QTest::addColumn<int>("states");
        QTest::addColumn<QString>("text");
        QTest::newRow("36 in one state")
            << 36 << 1
            << "The project contains 36 images.<br>Possible arrangements:<br><a href='36|1'>36 × 1</a>, "
               "<a href='18|2'>18 × 2</a>, <a href='12|3'>12 × 3</a>, <a href='9|4'>9 × 4</a>, <a href='6|6'>6 × 6</a>";
        // The states divide the images first: 24 / 2 leaves 12 cells for each state, and every
        // pair offered multiplies to 12, as in 4 × 3 / 2. The link target gets a third number only
        // when there are several states.
        QTest::newRow("24 in two states")
            << 24 << 2
            << "The project contains 24 images.<br>Possible arrangements:<br><a href='12|1|2'>12 × 1 / 2</a>, "
               "<a href='6|2|2'>6 × 2 / 2</a>, <a href='4|3|2'>4 × 3 / 2</a>, <a href='3|4|2'>3 × 4 / 2</a>";
        QTest::newRow("7: none") << 7 << 1 << "The project contains 7 images.";
        QTest::newRow("8: only one, so no list") << 8 << 1 << "The project contains 8 images.";
    }

    void sizeHints()
    {
        QFETCH(int, images);
        QFETCH(int, states);
        QFETCH(QString, text);
        QCOMPARE(ProjectPropertiesWidget::sizeHintText(images, states), text);
    }

    void updateFollowsTheBoxes()
    {
        WidgetTestSupport::FakeDialogs dialogs;
        PropertiesFixture f;
        Panel p(f);
        QVERIFY(!p.update->isEnabled());
        p.columns->setValue(10);
        QVERIFY(p.update->isEnabled());
        QVERIFY(!p.warning->isHidden());
        // Update depends on the difference from the project, not on the box having been touched:
        // back at the stored 12 there is nothing to apply.
        p.columns->setValue(12);
        QVERIFY(!p.update->isEnabled());
        QVERIFY(p.warning->isHidden());

        p.columns->setValue(10);
        p.rows->setValue(3);
        // A click on the warning drops all pending values at once. Both boxes return to the stored
        // 12 × 1, and as the project never changed, no undo step appears.
        emit p.warning->clicked();
        QCOMPARE(p.columns->value(), 12);
        QCOMPARE(p.rows->value(), 1);
        QCOMPARE(f.stack->count(), 0);
    }

    void dimensionEdits_data()
    {
        // The project starts at 12 × 1. The text and the id of the command follow from which of
        // the two numbers differ: 10 × 2 changes both, 12 × 2 only the rows, 6 × 1 only the
        // columns.
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("columns and rows") << 10 << 2 << "Modify Project Dimensions" << int(InputDimensions);
        QTest::newRow("rows only") << 12 << 2 << "Modify Project Rows" << int(InputRows);
        QTest::newRow("columns only") << 6 << 1 << "Modify Project Columns" << int(InputColumns);
    }

    void dimensionEdits()
    {
        WidgetTestSupport::FakeDialogs dialogs;
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(QString, text);
        QFETCH(int, kind);
        // No cell holds a file, so shrinking the grid loses no image and needs no answer from the
        // dialogs.
        PropertiesFixture f;
        Panel p(f);
        p.columns->setValue(columns);
        p.rows->setValue(rows);
        p.update->click();
        QCOMPARE(f.stack->count(), 1);
        QCOMPARE(f.stack->text(0), text);
        // QUndoStack offers neighbouring commands with the same id for merging, so the id has to
        // tell the kinds of edit apart.
        QCOMPARE(f.stack->command(0)->id(), kind);
        QCOMPARE(f.project->columnCount(), columns);
        QCOMPARE(f.project->rowCount(), rows);
        QVERIFY(!p.update->isEnabled());
        QCOMPARE(p.columns->value(), columns);
    }

    void patternEditCarriesPendingColumns_data()
    {
        QTest::addColumn<int>("columns");
        QTest::newRow("fewer columns") << 10;
        QTest::newRow("more columns") << 14;
    }

    // A pattern edit with columns typed but not yet applied carries them, and the grid
    // takes them in the same step: panel, configuration and grid agree, through undo and redo.
    void patternEditCarriesPendingColumns()
    {
        QFETCH(int, columns);
        // The sequence names every cell, so fewer columns drop files: answer the question.
        WidgetTestSupport::FakeDialogs dialogs;
        dialogs.fake->respond = [](QDialog *) { return int(QMessageBox::Yes); };
        PropertiesFixture f;
        Panel p(f);
        // findData() looks an entry up by its stored value, so the test does not depend on the
        // order of the list; 3 is the sequence type. The switch is a step of its own, which makes
        // the pattern edit step number two.
        p.type->setCurrentIndex(p.type->findData(3));
        QCOMPARE(f.stack->count(), 1);
        QCOMPARE(f.stack->text(0), QStringLiteral("Modify Input Type"));
        const QString before = f.project->configuration()->input->sequencePattern();
        // This only leaves the number pending. Update is not pressed; the pattern edit below has
        // to apply it.
        p.columns->setValue(columns);
        p.pattern->setText(QStringLiteral("'a_' + column + '.jpg'"));
        // setText() does not emit editingFinished, so the commit that Enter or a loss of focus
        // would cause is triggered by hand.
        emit p.pattern->editingFinished();
        QCOMPARE(f.stack->count(), 2);
        QCOMPARE(f.stack->text(1), QStringLiteral("Modify Sequence Pattern"));
        // Going from 12 to 10 drops two named cells and asks once; going to 14 drops none and must
        // not ask.
        QCOMPARE(dialogs.fake->runs, columns < 12 ? 1 : 0);
        // Checks every place that holds the column count: the configuration, the grid with its
        // image list, and the box. A disabled Update button shows that nothing is left pending.
        const auto agree = [&](int count) {
            QCOMPARE(f.project->configuration()->input->getInt(TscConfigObjectInput::Columns.key(), 0), count);
            QCOMPARE(f.project->columnCount(), count);
            QCOMPARE(int(f.project->images.size()), count);
            QCOMPARE(p.columns->value(), count);
            QVERIFY(!p.update->isEnabled());
        };
        agree(columns);
        f.stack->undo();
        // One undo has to take back the columns together with the pattern; if they were separate
        // steps, the grid would not be at 12 here.
        agree(12);
        QCOMPARE(f.project->configuration()->input->sequencePattern(), before);
        f.stack->redo();
        agree(columns);
        QCOMPARE(f.project->configuration()->input->sequencePattern(), QStringLiteral("'a_' + column + '.jpg'"));
    }

    void losingImagesIsAsked_data()
    {
        QTest::addColumn<int>("filled");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("columns");
        // The test shrinks 36 columns to 30, which removes cells 30 to 35. All of them are filled
        // here, so the question comes, and No keeps the 36 columns.
        QTest::newRow("last filled cell dropped, No") << 36 << int(QMessageBox::No) << 1 << 36;
        QTest::newRow("last filled cell dropped, Yes") << 36 << int(QMessageBox::Yes) << 1 << 30;
        // Files sit in cells 0 to 19 only, so the removed cells are empty. No question is asked,
        // the No stays unused, and the grid becomes 30 wide.
        QTest::newRow("only the first 20 filled") << 20 << int(QMessageBox::No) << 0 << 30;
    }

    void losingImagesIsAsked()
    {
        QFETCH(int, filled);
        QFETCH(int, answer);
        QFETCH(int, questions);
        QFETCH(int, columns);
        WidgetTestSupport::FakeDialogs dialogs;
        QStringList asked;
        // The callback runs while click() is still in progress, so the captured locals are alive.
        // The cast relies on the dialogs in this test being message boxes.
        dialogs.fake->respond = [&](QDialog *dialog) {
            asked << static_cast<QMessageBox *>(dialog)->text();
            return answer;
        };
        PropertiesFixture f(36, filled);
        Panel p(f);
        p.columns->setValue(30);
        p.update->click();
        QCOMPARE(asked.size(), questions);
        if (questions)
            QVERIFY(asked.first().startsWith(QStringLiteral("By changing the dimensions of your project")));
        QCOMPARE(f.project->columnCount(), columns);
        // After a refusal the box must return to 36 too, not keep the 30 that was typed.
        QCOMPARE(p.columns->value(), columns);
        QCOMPARE(f.stack->count(), columns == 36 ? 0 : 1);
    }

    void switchToASequenceKeepsTheNamesItDoesNotRecord_data()
    {
        QTest::addColumn<int>("pendingColumns");
        QTest::addColumn<int>("answer");
        QTest::newRow("undoing the switch gives the images their names back") << 12 << int(QMessageBox::Yes);
        // The switch carries the pending 10 columns with it and would drop two filled cells.
        // Answering No has to cancel the whole switch, including the new names.
        QTest::newRow("refusing to lose images leaves the names alone") << 10 << int(QMessageBox::No);
    }

    void switchToASequenceKeepsTheNamesItDoesNotRecord()
    {
        QFETCH(int, pendingColumns);
        QFETCH(int, answer);
        WidgetTestSupport::FakeDialogs dialogs;
        dialogs.fake->respond = [answer](QDialog *) { return answer; };
        PropertiesFixture f(12, 12);
        Panel p(f);
        p.columns->setValue(pendingColumns);
        p.type->setCurrentIndex(p.type->findData(3));
        const QString named = f.project->imageAt(0)->fileName;
        // The sequence renames the first image only if the switch went through, so a changed name
        // and the answer Yes have to occur together.
        QCOMPARE(named != QStringLiteral("/images/img_0.jpg"), answer == int(QMessageBox::Yes));
        // Going to index 0 undoes whatever was recorded, so the same lines serve the accepted
        // switch and the refused one. Going to count() below redoes it in the same way.
        f.stack->setIndex(0);
        QCOMPARE(f.project->configuration()->input->inputType(), 0);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(f.project->imageAt(i)->fileName, QStringLiteral("/images/img_%1.jpg").arg(i));
        f.stack->setIndex(f.stack->count());
        QCOMPARE(f.project->imageAt(0)->fileName, named);
    }

    // The count is of the photos the grid holds after the change, whatever made it: the panel's own
    // Update, an undo, or a sequence that names every cell of a wider grid.
    void theCountFollowsTheGrid_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("filled");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("states");
        QTest::addColumn<int>("expected");
        // For type 0 the expected number is the count of filled cells that survive: 12 stay 12 in
        // a wider grid, and 6 of them are left at 6 columns.
        QTest::newRow("images, wider") << 0 << 12 << 24 << 1 << 1 << 12;
        QTest::newRow("images, narrower") << 0 << 12 << 6 << 1 << 1 << 6;
        QTest::newRow("images, more rows") << 0 << 5 << 12 << 3 << 1 << 5;
        QTest::newRow("sequence, wider") << 3 << 12 << 24 << 1 << 1 << 24;
        QTest::newRow("sequence, narrower") << 3 << 12 << 6 << 1 << 1 << 6;
        QTest::newRow("sequence, more rows") << 3 << 0 << 12 << 3 << 1 << 36;
        QTest::newRow("sequence, more states") << 3 << 0 << 12 << 1 << 2 << 24;
        // For type 3 the pattern fills the whole grid, so the number of files at the start does
        // not matter: 5 × 2 × 3 = 30.
        QTest::newRow("sequence, all three") << 3 << 3 << 5 << 2 << 3 << 30;
    }

    void theCountFollowsTheGrid()
    {
        QFETCH(int, type);
        QFETCH(int, filled);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, states);
        QFETCH(int, expected);
        WidgetTestSupport::FakeDialogs dialogs;
        dialogs.fake->respond = [](QDialog *) { return int(QMessageBox::Yes); };
        PropertiesFixture f(12, filled);
        Panel p(f);
        if (type != 0)
            p.type->setCurrentIndex(p.type->findData(type));
        // Reads the number the panel displays. Split at spaces, "The project contains 36 images."
        // has 36 at index 3. Without such a label the result is -1, which cannot match a real
        // count.
        const auto countSaid = [&p] {
            for (QLabel *label : p.widget.findChildren<QLabel *>()) {
                const QString text = label->text();
                if (text.startsWith(QLatin1String("The project contains ")))
                    return text.section(QLatin1Char(' '), 3, 3).toInt();
            }
            return -1;
        };
        // Counts the grid itself, independently of the label. A null image or an empty file name
        // adds 0.
        const auto photos = [&f] {
            int n = 0;
            for (const BcObjectImageSPtr &image : std::as_const(f.project->images))
                n += image && !image->fileName.isEmpty();
            return n;
        };
        const int before = countSaid();
        QCOMPARE(before, photos());
        // Taken after the switch of type, because the single undo further down reverts the Update
        // only and leaves the sequence in place.
        const QStringList namesBefore = f.project->imageFileNames();
        p.columns->setValue(columns);
        p.rows->setValue(rows);
        p.states->setValue(states);
        p.update->click();
        QCOMPARE(f.project->imageCount(), columns * rows * states);
        QCOMPARE(photos(), expected);
        QCOMPARE(countSaid(), expected);
        if (type == 3) {
            // Every cell carries the name its pattern gives it (the default pattern
            // names no state, so the states share their names).
            const QStringList names = f.project->imageFileNames();
            // The index runs through columns, then rows, then states. With 5 × 2 × 3, cell 17
            // gives row 17 / 5 % 2 = 1 and column 17 % 5 = 2, so image_1_2.jpg, the same name as
            // cell 7 one state earlier.
            for (int i = 0; i < names.size(); ++i)
                QCOMPARE(names.at(i), QStringLiteral("image_%1_%2.jpg").arg(i / columns % rows).arg(i % columns));
        }
        f.stack->undo();
        QCOMPARE(f.project->imageFileNames(), namesBefore);
        QCOMPARE(countSaid(), photos());
        f.stack->redo();
        QCOMPARE(countSaid(), expected);
    }

    // A new pattern names every cell at once, and the undo gives the cells their names back.
    void aNewPatternNamesEveryCell()
    {
        WidgetTestSupport::FakeDialogs dialogs;
        PropertiesFixture f(12, 0);
        Panel p(f);
        p.type->setCurrentIndex(p.type->findData(3));
        const QStringList before = f.project->imageFileNames();
        p.pattern->setText(QStringLiteral("'turn_' + column + '.png'"));
        p.pattern->editingFinished();
        // Columns count from 0, so the last of the 12 cells gets number 11.
        QCOMPARE(f.project->imageAt(11)->fileName, QStringLiteral("turn_11.png"));
        f.stack->undo();
        QCOMPARE(f.project->imageFileNames(), before);
    }

    void aGridTooLargeIsRefused()
    {
        WidgetTestSupport::FakeDialogs dialogs;
        dialogs.fake->respond = [](QDialog *) { return int(QMessageBox::Ok); };
        PropertiesFixture f;
        Panel p(f);
        // Together the boxes ask for 10000 × 10000 × 10000 = 10^12 cells, far more than a 32-bit
        // int can count. The refusal shows one message, records no step and puts the stored size
        // back.
        p.columns->setValue(10000);
        p.rows->setValue(10000);
        p.states->setValue(10000);
        p.update->click();
        QCOMPARE(dialogs.fake->runs, 1);
        QCOMPARE(f.stack->count(), 0);
        QCOMPARE(p.columns->value(), 12);
    }

    void anUnofferedTypeStays()
    {
        WidgetTestSupport::FakeDialogs dialogs;
        PropertiesFixture f;
        // Set before the panel is built, so that the panel loads a type its list has no entry for
        // and selects nothing.
        f.project->configuration()->input->setString(TscConfigObjectInput::InputType.key(), QStringLiteral("3dmodel"));
        Panel p(f);
        QCOMPARE(p.type->currentIndex(), -1);
        p.columns->setValue(8);
        p.update->click();
        QCOMPARE(f.stack->count(), 1);
        // Applying the columns must not write the empty selection back, or the stored type would
        // be lost with an unrelated edit.
        QCOMPARE(f.project->configuration()->input->getString(TscConfigObjectInput::InputType.key(), QString()), QStringLiteral("3dmodel"));
    }

    void basePathIsStoredWithSlashes()
    {
        WidgetTestSupport::FakeDialogs dialogs;
        PropertiesFixture f;
        f.project->configuration()->setBasePath(QStringLiteral("old\\shots"));
        Panel p(f);
        auto *field = p.widget.findChild<BcFileLabelEdit *>();
        QCOMPARE(field->filePath, QStringLiteral("old/shots"));
        // Another edit does not count the old separators as a change of the path.
        p.columns->setValue(8);
        p.update->click();
        // The step is named after the columns alone, so the path, shown with other separators than
        // stored, was not taken for a second change.
        QCOMPARE(f.stack->text(0), QStringLiteral("Modify Project Columns"));
        field->setFileName(QStringLiteral("new/shots"));
        emit field->editingFinished();
        QCOMPARE(f.stack->count(), 2);
        QCOMPARE(f.stack->text(1), QStringLiteral("Modify Files Path"));
        QCOMPARE(f.project->configuration()->getString(TscConfigObject::BasePath.key(), QString()), QStringLiteral("new/shots"));
    }

    void testPattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("message");
        QTest::newRow("all found") << "'img_' + column + '.jpg'" << 3 << "All files found!";
        // Only img_0.jpg exists in this row, so the check stops at column 1 and names that file.
        QTest::newRow("first missing") << "'img_' + column + '.jpg'" << 1 << "img_1.jpg' not found!";
        QTest::newRow("throwing") << "(function(){ throw 'no'; })()" << 3 << "' not found!";
        // The script never returns by itself; the row ends only because evaluation is cut off by
        // the timeout that the test sets.
        QTest::newRow("endless") << "(function(){ for(;;){} })()" << 3 << "' not found!";
    }

    void testPattern()
    {
        QFETCH(QString, pattern);
        QFETCH(int, files);
        QFETCH(QString, message);
        QTemporaryDir dir;
        for (int i = 0; i < files; ++i) {
            QFile file(dir.filePath(QStringLiteral("img_%1.jpg").arg(i)));
            // Opening for writing is enough to create an empty file; the pattern test needs the
            // names to exist, not any content.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Shortened so that the endless script does not hold up the run. The setter hands back the
        // old value, which is kept for restoring.
        const int previousTimeout = setImageNamePatternTimeout(100);
        WidgetTestSupport::FakeDialogs dialogs;
        QStringList shown;
        dialogs.fake->respond = [&](QDialog *dialog) {
            shown << static_cast<QMessageBox *>(dialog)->text();
            return int(QMessageBox::Ok);
        };
        PropertiesFixture f(3);
        Panel p(f);
        const QString before = f.project->documentText();
        // Path and pattern are filled in without editingFinished, so they stay uncommitted. The
        // button has to work from the fields as they are and leave document and undo stack
        // untouched.
        p.widget.findChild<BcFileLabelEdit *>()->setFileName(dir.path());
        p.pattern->setText(pattern);
        p.press(QStringLiteral("Test Pattern"));
        // Restored before the first check, because a failing QCOMPARE returns at once and would
        // leave the short timeout to the tests that follow.
        setImageNamePatternTimeout(previousTimeout);
        QCOMPARE(shown.size(), 1);
        // Only the end is compared, as the message also contains the temporary directory, which
        // differs in every run.
        QVERIFY2(shown.first().endsWith(message), qPrintable(shown.first()));
        QCOMPARE(f.project->documentText(), before);
        QCOMPARE(f.stack->count(), 0);
    }

    void reloadRecordsNothing()
    {
        WidgetTestSupport::FakeDialogs dialogs;
        PropertiesFixture f;
        Panel p(f);
        f.project->configuration()->input->setString(TscConfigObjectInput::InputType.key(), QStringLiteral("sequence"));
        f.project->configuration()->input->setInt(TscConfigObjectInput::States.key(), 3);
        // The configuration was changed behind the panel's back, so the signal is emitted by hand
        // to make it reload. Filling the type list and the boxes changes their values, and that
        // must not be recorded as an edit by the user.
        emit f.project->inputModified(false);
        QCOMPARE(p.type->currentData().toInt(), 3);
        QCOMPARE(p.states->value(), 3);
        QCOMPARE(f.stack->count(), 0);
    }

    void translationsSettings()
    {
        WidgetTestSupport::FakeDialogs dialogs;
        PropertiesFixture f;
        Panel p(f);
        auto *hotspots = p.widget.findChild<BcProjectTranslationsPanel *>()->hotspotsCheckBox;
        const bool before = hotspots->isChecked();
        hotspots->click();
        QCOMPARE(f.stack->count(), 1);
        QCOMPARE(f.stack->text(0), QStringLiteral("Modify Translations Settings"));
        QCOMPARE(f.project->configuration()->projectsettings->translateHotspotMedia(), !before);
        // The reload that follows records nothing; undo puts the box back.
        f.stack->undo();
        QCOMPARE(hotspots->isChecked(), before);
        QCOMPARE(f.stack->count(), 1);
    }

    // Each input field is bound once: an edit is one step named by the field, and undo
    // shows the stored value again without recording anything.
    void inputFieldEditIsOneStepThatUndoRestores_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("the pattern") << "pattern" << "Modify Sequence Pattern" << int(InputSequencePattern);
        QTest::newRow("the files path") << "files path" << "Modify Files Path" << int(InputBasePath);
        QTest::newRow("the input type") << "type" << "Modify Input Type" << int(InputType);
    }

    void inputFieldEditIsOneStepThatUndoRestores()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, kind);
        WidgetTestSupport::FakeDialogs dialogs;
        PropertiesFixture f;
        Panel p(f);
        BcFileLabelEdit *files = nullptr;
        // The panel may hold more than one field of this class, so the right one is picked by its
        // dialog caption.
        for (BcFileLabelEdit *edit : p.widget.findChildren<BcFileLabelEdit *>()) {
            if (edit->dialogCaption == QLatin1String("Input Files Path"))
                files = edit;
        }
        QVERIFY(files);
        // Reads all three fields whichever one is edited, so the comparison after undo also
        // notices a neighbour that was changed along the way.
        const auto shown = [&] {
            return QStringList{p.pattern->text(), files->filePath, p.type->currentText()};
        };
        const QStringList before = shown();
        if (field == QLatin1String("pattern")) {
            p.pattern->setText(QStringLiteral("'shot_' + column + '.jpg'"));
            emit p.pattern->editingFinished();
        } else if (field == QLatin1String("files path")) {
            files->setFileName(QStringLiteral("shots"));
            emit files->editingFinished();
        } else {
            // The list needs no further signal: changing the index already commits the type.
            p.type->setCurrentIndex(p.type->findData(3));
        }
        QCOMPARE(f.stack->count(), 1);
        QCOMPARE(f.stack->text(0), text);
        QCOMPARE(f.stack->command(0)->id(), kind);
        QVERIFY(shown() != before);
        f.stack->undo();
        QCOMPARE(shown(), before);
        QCOMPARE(f.stack->count(), 1);
        // The index is what proves that the undo recorded nothing. A push after an undo discards
        // the undone command, so the count would be 1 again, but the index would be 1 instead of
        // 0.
        QCOMPARE(f.stack->index(), 0);
    }

    void panelPaints()
    {
        PropertiesFixture f(12, 12);
        Panel p(f);
        p.widget.resize(400, 600);
        // grab() renders the widget without showing it, so no window has to be exposed first.
        QVERIFY(WidgetTestSupport::isNotBlank(p.widget.grab().toImage()));
    }
};

TURNSCOPE_TEST(TestProjectProperties);
#include "tst_projectproperties.moc"
