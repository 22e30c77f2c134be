// The properties panel's code sections: the custom-property form a code element's header
// declares, the stored values that follow the declaration, code files that the panel
// reads, watches and writes, and the file tables of the shown code element.
#include "testsupport/testsupport.h"

#include "skinpropertiestestscene.h"

#include "common/bcdialogrunner.h"
#include "common/bcmultilineinputdialog.h"
#include "common/boundary/bcsavefile.h"
#include "common/bctextedit.h"
#include "skin/skinelementcode.h"
#include "skin/skinexternalfile.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/logic/externalfilestable.h"
#include "skineditor/logic/localfilestable.h"
#include "skineditor/skinproperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace skinpropertiescodetest {

// A panel over a skin saved in a temporary folder, so code files there are the skin's own.
struct CodePanelScene : SkinPropertiesTestScene {
    // The folder and its contents are removed when the scene ends. As a member of the derived
    // struct it goes before the inherited model and panel do.
    QTemporaryDir folder;

    // Only the file name is set and no skin file is written. The name is enough to give the skin a
    // folder, against which a relative code file such as shared.js is then found.
    CodePanelScene()
    {
        model->fileName = folder.filePath(QStringLiteral("skin.bcsk"));
    }

    // The code is assigned straight to the element instead of going through the panel, so it adds
    // no undo step and its declaration is not parsed here. Tests that want the panel's reaction
    // use typeCode instead.
    std::shared_ptr<SkinElementCode> addCode(const QString &id, const QString &code = QString())
    {
        auto element = skinEditorTestElement<SkinElementCode>(model, id);
        element->code = code;
        return element;
    }

    // Searches the whole widget tree below the panel by type and object name and gives null when
    // nothing matches, so the object names used in the tests have to stay in step with those the
    // panel sets.
    template<class T>
    T *child(const QString &name) const
    {
        return panel->findChild<T *>(name);
    }

    BcTextEdit *codeEdit() const { return child<BcTextEdit>(QStringLiteral("codeEdit")); }
    // The box is found by its visible text, so a changed or translated label makes this return
    // null.
    QCheckBox *fromFile() const
    {
        for (QCheckBox *box : panel->findChildren<QCheckBox *>()) {
            if (box->text() == QLatin1String("From File"))
                return box;
        }
        return nullptr;
    }
    // Searched by type alone, without a name: with a second watcher below the panel, the result
    // could be the wrong one.
    QFileSystemWatcher *watcher() const { return panel->findChild<QFileSystemWatcher *>(); }

    // Types the code as the user does: the edit reports when it loses the focus.
    void typeCode(const QString &code)
    {
        codeEdit()->setPlainText(code);
        // The signal is emitted by hand, so the test does not depend on the window having the
        // focus. The callers check the element right afterwards, so they rely on the panel
        // handling it before emit returns.
        emit codeEdit()->editingFinished();
    }

    QString message() const
    {
        // A label that does not exist counts as an empty message, so tests that expect no message
        // pass whether the panel hides the text or has no label at all.
        auto *label = child<QLabel>(QStringLiteral("codePropertiesMessage"));
        return label ? label->text() : QString();
    }

    QStringList propertyEditors() const
    {
        QStringList ids;
        for (QWidget *widget : panel->findChildren<QWidget *>()) {
            // The prefix is 13 characters long, which is what mid(13) cuts off: codeProperty_size
            // becomes size. Changing the prefix means changing that number too.
            if (widget->objectName().startsWith(QLatin1String("codeProperty_")))
                ids << widget->objectName().mid(13);
        }
        // Sorted so that the result does not depend on the order of the child widgets; expected
        // lists have to be in alphabetical order as well.
        ids.sort();
        return ids;
    }

    QString write(const QString &name, const QByteArray &text)
    {
        const QString path = folder.filePath(name);
        writeFileWhole(path, text);
        return path;
    }
};

// Answers file dialogs with savePath and every message box with its accepting button,
// keeping the texts of the boxes.
struct CodeDialogAnswers {
    // Left empty, file dialogs are rejected, as if the user had cancelled.
    QString savePath;
    // Holds the text of each message box in the order shown, so an empty list proves that no
    // message box came up.
    QStringList texts;
    // The runner that was current before this object, put back by the destructor.
    std::shared_ptr<BcDialogRunner> previous;

    CodeDialogAnswers()
    {
        auto runner = std::make_shared<BcFakeDialogRunner>();
        // The lambda keeps a pointer to this object, so the object must stay where it is while the
        // runner is current: a copy would leave the runner writing to the first one.
        runner->respond = [this](QDialog *dialog) {
            if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
                if (savePath.isEmpty())
                    return int(QDialog::Rejected);
                files->selectFile(savePath);
                return int(QDialog::Accepted);
            }
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                texts << box->text();
                // Yes is chosen when the box offers it, otherwise Ok. A plain notice therefore
                // gets Ok and a question gets agreement.
                return int(box->standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok);
            }
            return int(QDialog::Accepted);
        };
        previous = BcDialogRunner::setCurrent(runner);
    }
    // Locals are destroyed in reverse order, so in tests that declare the answers after the scene
    // the former runner is back before the panel goes away.
    ~CodeDialogAnswers() { BcDialogRunner::setCurrent(previous); }
};

// Wraps the entries in a header comment at the very start of the code, followed by one line of
// ordinary code. The caller passes the comma-separated entries without the surrounding brackets.
QString codeDeclaring(const QString &properties)
{
    return QStringLiteral("/*!\n \"bcproperties\": [%1]\n*/\nplayer.run();").arg(properties);
}

// The marker %1 stands in both entries and a single arg call replaces both, so arg(5) gives a and
// b the default 5. Fill it in before handing it to codeDeclaring.
const char codeTwoSpinBoxes[] = R"({"id":"a","type":"spinbox","label":"A","default":%1},
{"id":"b","type":"spinbox","label":"B","default":%1})";

} // namespace skinpropertiescodetest

using namespace skinpropertiescodetest;

// QtTest runs the private slots in order, and a slot ending in _data supplies the rows for the
// slot of the same name without the ending. Each test builds its own scene, so no element, file or
// undo step carries over from one to the next.
class TstSkinPropertiesCode : public QObject
{
    Q_OBJECT

private slots:
    void declarationBuildsTheForm_data();
    void declarationBuildsTheForm();
    void editorsShowTheDeclaredDefaults();
    void changedDefaultMovesOnlyUntouchedValues();
    void removedPropertyLeavesAllThreeMaps();
    void unreadableDeclarationKeepsStoredValues();
    void propertyEditSetsValueTypesAndDefaults();
    void twoCodeElementsOnOneFileFollowIt();
    void fromFileReadsAndWatchesTheFile();
    void codeFileOutsideTheSkinFolderIsReadOnlyWhenAllowed();
    void saveToTemporaryFolderMakesCodeExternal();
    void unwritablePathWarnsAndChangesNothing();
    void tablesLetGoOfADeletedCodeElement();
    void localFilesAddedInThePanelAreOneStep();
    void editorDialogFollowsFromFile_data();
    void editorDialogFollowsFromFile();
};

void TstSkinPropertiesCode::declarationBuildsTheForm_data()
{
    QTest::addColumn<QString>("code");
    // Only the beginning of the expected message, since a parse error goes on with details. An
    // empty string means that no message may be shown.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("editors");

    const QString none = QStringLiteral("This code element does not have any custom properties.");
    const QString one = QStringLiteral(R"({"id":"size","type":"text","label":"Size [px]","default":"4"})");
    // The inner comment has an empty list of its own and its own end mark. If the inner list were
    // taken there would be no editor, and if the inner end mark closed the header the real key
    // would be lost.
    QTest::newRow("nested comment inside the header is skipped")
        << QStringLiteral("/*! /* \"bcproperties\": [] */ \"bcproperties\": [%1] */").arg(one) << QString()
        << QStringList{QStringLiteral("size")};
    // The style text contains the key followed by an opening bracket, so a plain search for the
    // first match would start reading inside the style sheet.
    QTest::newRow("a style block cannot hide the key")
        << QStringLiteral("/*! <style>.p::after { content: '\"bcproperties\": ['; }</style>\n"
                          "\"bcproperties\": [%1] */")
               .arg(one)
        << QString() << QStringList{QStringLiteral("size")};
    // No space or line break stands between the header mark and the key, so the search must not
    // expect one.
    QTest::newRow("key right at the header start")
        << QStringLiteral("/*!\"bcproperties\":[%1]*/").arg(one) << QString() << QStringList{QStringLiteral("size")};
    // The end of the list is found without regard to strings: the bracket in the label a] closes
    // it, the JSON is cut off in the middle of the label and parsing fails.
    QTest::newRow("a lone ] inside a string ends the list early")
        << codeDeclaring(QStringLiteral(R"({"id":"x","type":"text","label":"a]","default":""})"))
        << QStringLiteral("The bcproperties JSON object could not be parsed: ") << QStringList();
    // The header counts only at the start of the code. Here a statement comes first, so the
    // comment after it declares nothing.
    QTest::newRow("code without a header") << QStringLiteral("var a = 1; /*! \"bcproperties\": [] */") << none
                                           << QStringList();
    // The comma after the last member is not valid JSON.
    QTest::newRow("invalid JSON names the place")
        << codeDeclaring(QStringLiteral(R"({"id":"a",})"))
        << QStringLiteral("The bcproperties JSON object could not be parsed: ") << QStringList();
    // Entry a has no default and entry b has the unknown type slider. The JSON itself is valid, so
    // instead of a parse error the panel shows the same text as for code that declares nothing.
    QTest::newRow("entries missing a member or of unknown type are left out")
        << codeDeclaring(QStringLiteral(R"({"id":"a","type":"text","label":"A"},
                                           {"id":"b","type":"slider","label":"B","default":1})"))
        << none << QStringList();
}

void TstSkinPropertiesCode::declarationBuildsTheForm()
{
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QStringList, editors);
    CodePanelScene scene;
    CodeDialogAnswers answers;
    auto element = scene.addCode(QStringLiteral("code 1"));
    scene.select({element});
    scene.typeCode(code);

    QCOMPARE(element->code, code);
    QVERIFY2(scene.message().startsWith(message), qPrintable(scene.message()));
    // Needed beside the check above, because every text starts with an empty string: without this
    // line an unexpected message would pass in the rows that expect none.
    QCOMPARE(scene.message().isEmpty(), message.isEmpty());
    QCOMPARE(scene.propertyEditors(), editors);
    // A parse error must also say where it happened, in the part after the beginning that the row
    // gives.
    if (message.startsWith(QLatin1String("The bcproperties")))
        QVERIFY2(scene.message().contains(QLatin1String("(Error at: '")), qPrintable(scene.message()));
    // Problems in the declaration are reported in the label only, so that typing is not
    // interrupted by a message box.
    QVERIFY(answers.texts.isEmpty());
}

void TstSkinPropertiesCode::editorsShowTheDeclaredDefaults()
{
    CodePanelScene scene;
    auto element = scene.addCode(QStringLiteral("code 1"));
    scene.select({element});
    scene.typeCode(codeDeclaring(QStringLiteral(R"(
        {"id":"count","type":"spinbox","label":"Count","default":150},
        {"id":"ratio","type":"doublespinbox","label":"Ratio","default":1.23456},
        {"id":"on","type":"checkbox","label":"On","default":true},
        {"id":"title","type":"text","label":"Title","default":"Hello"},
        {"id":"tint","type":"color","label":"Tint","default":"#ff8000"},
        {"id":"mode","type":"combobox","label":"Mode","default":"b",
         "values":[{"label":"First","value":"a"},{"label":"Second","value":"b"},{"label":"Broken"}]})")));

    // The declared default is 150, but the spin box ends at 99 and shows that. The element must
    // still hold 150, as checked below, so filling the form must not write the limited value back.
    QCOMPARE(scene.child<QSpinBox>(QStringLiteral("codeProperty_count"))->value(), 99);
    // Four decimals are shown, so 1.23456 is rounded up to 1.2346.
    QCOMPARE(scene.child<QDoubleSpinBox>(QStringLiteral("codeProperty_ratio"))->text(), QStringLiteral("1.2346"));
    QVERIFY(scene.child<QCheckBox>(QStringLiteral("codeProperty_on"))->isChecked());
    QCOMPARE(scene.child<QLineEdit>(QStringLiteral("codeProperty_title"))->text(), QStringLiteral("Hello"));
    auto *mode = scene.child<QComboBox>(QStringLiteral("codeProperty_mode"));
    // Three choices are declared, but the one labelled Broken has no value and is left out.
    QCOMPARE(mode->count(), 2);
    // The default b is matched against the values of the choices, while the box displays the label
    // that belongs to it.
    QCOMPARE(mode->currentText(), QStringLiteral("Second"));
    QVERIFY(scene.message().isEmpty());

    // The new declaration gave the element its values, types and defaults in one step.
    QCOMPARE(element->codeProps.value(QStringLiteral("count")), QVariant(150));
    QCOMPARE(element->codeProps.value(QStringLiteral("tint")), QVariant(QStringLiteral("#ff8000")));
    QCOMPARE(element->codePropsTypes.value(QStringLiteral("ratio")), QVariant(QStringLiteral("doublespinbox")));
    // The keys of a QVariantMap come sorted, so comparing the two lists compares the sets of ids.
    QCOMPARE(element->codePropsDefaults.keys(), element->codeProps.keys());
    // The typed code is one step, and the values, types and defaults taken from its declaration
    // are the other.
    QCOMPARE(scene.stack()->count(), 2);
}

void TstSkinPropertiesCode::changedDefaultMovesOnlyUntouchedValues()
{
    CodePanelScene scene;
    auto element = scene.addCode(QStringLiteral("code 1"));
    scene.select({element});
    scene.typeCode(codeDeclaring(QString::fromLatin1(codeTwoSpinBoxes).arg(5)));
    // This counts as an edit by the user: b now differs from its stored default 5, while a still
    // equals it.
    scene.child<QSpinBox>(QStringLiteral("codeProperty_b"))->setValue(7);
    QCOMPARE(element->codeProps.value(QStringLiteral("b")), QVariant(7));

    scene.typeCode(codeDeclaring(QString::fromLatin1(codeTwoSpinBoxes).arg(9)));
    // a still had the old default 5 and so moves to 9; b had been set to 7 and keeps it, although
    // its default changes as well.
    QCOMPARE(element->codeProps.value(QStringLiteral("a")), QVariant(9));
    QCOMPARE(element->codeProps.value(QStringLiteral("b")), QVariant(7));
    QCOMPARE(element->codePropsDefaults.value(QStringLiteral("a")), QVariant(9));
    QCOMPARE(scene.child<QSpinBox>(QStringLiteral("codeProperty_a"))->value(), 9);
    QCOMPARE(scene.child<QSpinBox>(QStringLiteral("codeProperty_b"))->value(), 7);

    // Parsed again, the declaration finds nothing more to store.
    const int steps = scene.stack()->count();
    // Values, types and defaults already match the declaration, so a second pass must not push an
    // empty step onto the undo stack.
    scene.panel->slotParseCodeProperties(element->code);
    QCOMPARE(scene.stack()->count(), steps);
    QCOMPARE(element->codeProps.value(QStringLiteral("b")), QVariant(7));
}

void TstSkinPropertiesCode::removedPropertyLeavesAllThreeMaps()
{
    CodePanelScene scene;
    auto element = scene.addCode(QStringLiteral("code 1"));
    scene.select({element});
    scene.typeCode(codeDeclaring(QString::fromLatin1(codeTwoSpinBoxes).arg(5)));
    QCOMPARE(element->codeProps.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    scene.typeCode(codeDeclaring(QStringLiteral(R"({"id":"a","type":"spinbox","label":"A","default":5})")));
    // The id has to leave the values, the types and the defaults together; one left behind in a
    // single map would put the three out of step.
    QCOMPARE(element->codeProps.keys(), QStringList{QStringLiteral("a")});
    QCOMPARE(element->codePropsTypes.keys(), QStringList{QStringLiteral("a")});
    QCOMPARE(element->codePropsDefaults.keys(), QStringList{QStringLiteral("a")});
    QCOMPARE(scene.propertyEditors(), QStringList{QStringLiteral("a")});

    // Undo brings the property back with its value.
    scene.stack()->undo();
    // Typing a declaration gave two steps, one for the code and one for the stored values, so it
    // takes two undos to return to the state with both entries.
    scene.stack()->undo();
    QCOMPARE(element->codeProps.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

void TstSkinPropertiesCode::unreadableDeclarationKeepsStoredValues()
{
    CodePanelScene scene;
    auto element = scene.addCode(QStringLiteral("code 1"));
    scene.select({element});
    scene.typeCode(codeDeclaring(QString::fromLatin1(codeTwoSpinBoxes).arg(5)));
    scene.child<QSpinBox>(QStringLiteral("codeProperty_b"))->setValue(7);
    // A copy of its own: later changes to the element do not reach it, so it can serve as the
    // expected state twice below.
    const QVariantMap values = element->codeProps;

    // A typo while the declaration is being typed.
    scene.typeCode(codeDeclaring(QStringLiteral(R"({"id":"a","type":"spinbox" "label":"A","default":5})")));
    // The comma between the type and the label is missing. An unreadable list must not be treated
    // like an empty one, which would remove a and b and with them the 7 the user set.
    QVERIFY(scene.message().startsWith(QLatin1String("The bcproperties JSON object could not be parsed: ")));
    QCOMPARE(element->codeProps, values);
    QCOMPARE(element->codePropsTypes.size(), 2);

    // Mended, the declaration takes over again and the value the user set is still there.
    scene.typeCode(codeDeclaring(QString::fromLatin1(codeTwoSpinBoxes).arg(5)));
    QCOMPARE(element->codeProps, values);
}

void TstSkinPropertiesCode::propertyEditSetsValueTypesAndDefaults()
{
    CodePanelScene scene;
    auto first = scene.addCode(QStringLiteral("code 1"));
    auto second = scene.addCode(QStringLiteral("code 2"));
    const QString code = codeDeclaring(QStringLiteral(R"(
        {"id":"mode","type":"combobox","label":"Mode","default":"a",
         "values":[{"label":"First","value":"a"},{"label":"Second","value":"b"}]},
        {"id":"name","type":"text","label":"Name","default":""})"));
    scene.select({first, second});
    // With both elements selected, the typed code goes to each of them.
    scene.typeCode(code);
    QCOMPARE(second->code, code);

    const int steps = scene.stack()->count();
    scene.child<QComboBox>(QStringLiteral("codeProperty_mode"))->setCurrentIndex(1);
    // One edit is one step even though it changes two elements, so a single undo takes it back for
    // both.
    QCOMPARE(scene.stack()->count(), steps + 1);
    for (const auto &element : {first, second}) {
        QCOMPARE(element->codeProps.value(QStringLiteral("mode")), QVariant(QStringLiteral("b")));
        QCOMPARE(element->codePropsDefaults.value(QStringLiteral("mode")), QVariant(QStringLiteral("a")));
        QCOMPARE(element->codePropsTypes.value(QStringLiteral("name")), QVariant(QStringLiteral("text")));
    }

    // Showing another element's values stores nothing.
    second->codeProps.insert(QStringLiteral("mode"), QStringLiteral("a"));
    // The value was put into the second element directly, without a step. Selecting it moves the
    // box from Second to First, and that change must not be mistaken for an edit by the user,
    // which would add a step.
    scene.select({second});
    QCOMPARE(scene.child<QComboBox>(QStringLiteral("codeProperty_mode"))->currentText(), QStringLiteral("First"));
    QCOMPARE(scene.stack()->count(), steps + 1);
}

void TstSkinPropertiesCode::twoCodeElementsOnOneFileFollowIt()
{
    CodePanelScene scene;
    const QString path = scene.write(QStringLiteral("shared.js"), "var a = 1;\n");
    auto first = scene.addCode(QStringLiteral("code 1"));
    auto second = scene.addCode(QStringLiteral("code 2"));
    auto other = scene.addCode(QStringLiteral("code 3"), QStringLiteral("own code"));
    for (const auto &element : {first, second}) {
        // The path is relative and is resolved against the folder of the skin file, which is where
        // the scene wrote shared.js.
        element->codeFromFile = true;
        element->codeFile = QStringLiteral("shared.js");
    }
    // Nothing has been selected yet, so this shows that the files are read for the code elements
    // of the skin, not just for the one on display.
    scene.panel->slotSkinChanged();
    QCOMPARE(first->code, QStringLiteral("var a = 1;\n"));
    QCOMPARE(second->code, QStringLiteral("var a = 1;\n"));
    // The element on display is one that does not use the file, so the updates below have to reach
    // elements that are not selected.
    scene.select({other});

    const int steps = scene.stack()->count();
    QVERIFY(writeFileWhole(path, "var a = 2;\n"));
    // The watcher reports changes through the event loop, so the check is repeated for up to ten
    // seconds instead of being made once.
    QTRY_COMPARE_WITH_TIMEOUT(first->code, QStringLiteral("var a = 2;\n"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(second->code, QStringLiteral("var a = 2;\n"), 10000);
    QCOMPARE(other->code, QStringLiteral("own code"));
    // Each of the two elements gets a step of its own when the file changes.
    QCOMPARE(scene.stack()->count(), steps + 2);

    // The file was replaced, not rewritten; the panel keeps watching it.
    QVERIFY(writeFileWhole(path, "var a = 3;\n"));
    // QFileSystemWatcher stops watching a path once the file there is removed or renamed, so the
    // panel has to add it again after each replacement. Without that, the first change would
    // arrive and this one would not.
    QTRY_COMPARE_WITH_TIMEOUT(first->code, QStringLiteral("var a = 3;\n"), 10000);
}

void TstSkinPropertiesCode::fromFileReadsAndWatchesTheFile()
{
    CodePanelScene scene;
    CodeDialogAnswers answers;
    const QString path = scene.write(QStringLiteral("code.js"), "/*! \"bcproperties\": "
                                                                "[{\"id\":\"n\",\"type\":\"spinbox\",\"label\":\"N\",\"default\":3}] */");
    auto element = scene.addCode(QStringLiteral("code 1"), QStringLiteral("typed"));
    // Only the path is set and codeFromFile stays off. A path alone must neither lock the edit nor
    // start a watch, as the checks before the click show.
    element->codeFile = path;
    scene.select({element});
    QVERIFY(scene.codeEdit()->isReadOnly() == false);
    QVERIFY(!scene.watcher()->files().contains(path));

    // Ticking the box replaces the typed code with the text of the file, locks the edit and the
    // save button, and builds the form from the declaration found in the file.
    scene.fromFile()->click();
    QVERIFY(element->codeFromFile);
    QVERIFY(element->code.startsWith(QLatin1String("/*!")));
    QCOMPARE(scene.codeEdit()->toPlainText(), element->code);
    QVERIFY(scene.codeEdit()->isReadOnly());
    QVERIFY(!scene.child<QPushButton>(QStringLiteral("codeSaveButton"))->isEnabled());
    QVERIFY(scene.watcher()->files().contains(path));
    QCOMPARE(scene.propertyEditors(), QStringList{QStringLiteral("n")});

    scene.fromFile()->click();
    QVERIFY(!element->codeFromFile);
    QVERIFY(!scene.watcher()->files().contains(path));
    QVERIFY(!scene.codeEdit()->isReadOnly());
    // The file lies in the skin's own folder, so it is read without asking, unlike a file from
    // elsewhere.
    QVERIFY(answers.texts.isEmpty());
}

void TstSkinPropertiesCode::codeFileOutsideTheSkinFolderIsReadOnlyWhenAllowed()
{
    CodePanelScene scene;
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath(QStringLiteral("outside.js"));
    QVERIFY(writeFileWhole(path, "outside code"));
    auto element = scene.addCode(QStringLiteral("code 1"), QStringLiteral("stored"));
    element->codeFile = path;
    element->codeFromFile = true;

    // CodeDialogAnswers would agree to the question, so this test installs a runner of its own
    // that answers No.
    auto runner = std::make_shared<BcFakeDialogRunner>();
    QStringList questions;
    runner->respond = [&questions](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            questions << box->text();
        return int(QMessageBox::No);
    };
    const auto previous = BcDialogRunner::setCurrent(runner);
    scene.select({element});
    // Put back before the checks: a failing QCOMPARE leaves the function at once, and the runner
    // would stay current with a reference to the local list of questions.
    BcDialogRunner::setCurrent(previous);

    // Exactly one question is expected for one selection, so the panel must not ask again while it
    // fills its fields.
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions.first().contains(QDir::toNativeSeparators(path)));
    // After No the element keeps the code it had, and the file is not watched either.
    QCOMPARE(element->code, QStringLiteral("stored"));
    QVERIFY(!scene.watcher()->files().contains(path));
}

void TstSkinPropertiesCode::saveToTemporaryFolderMakesCodeExternal()
{
    CodePanelScene scene;
    QTemporaryDir elsewhere;
    CodeDialogAnswers answers;
    // The target lies outside the skin's folder. The file was just chosen by the user, so the only
    // box expected below is the notice of success, with no question about reading it.
    answers.savePath = elsewhere.filePath(QStringLiteral("saved.js"));
    auto element = scene.addCode(QStringLiteral("code 1"), QStringLiteral("var saved = true;"));
    scene.select({element});
    const int steps = scene.stack()->count();

    scene.child<QPushButton>(QStringLiteral("codeSaveButton"))->click();

    QFile saved(answers.savePath);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("var saved = true;"));
    QCOMPARE(answers.texts, QStringList{QStringLiteral("Code file successfully saved.")});
    // The path and the switch to external code belong to one step; undoing it further down clears
    // both together.
    QCOMPARE(scene.stack()->count(), steps + 1);
    QCOMPARE(scene.stack()->text(scene.stack()->count() - 1), QStringLiteral("Make Code External"));
    QVERIFY(element->codeFromFile);
    QCOMPARE(element->codeFile, answers.savePath);
    QCOMPARE(element->code, QStringLiteral("var saved = true;"));
    QCOMPARE(scene.fromFile()->checkState(), Qt::Checked);
    // The saved file is now the source of the code, so it is watched like one picked by hand.
    QVERIFY(scene.watcher()->files().contains(answers.savePath));

    scene.stack()->undo();
    QVERIFY(!element->codeFromFile);
    QVERIFY(element->codeFile.isEmpty());
    QCOMPARE(scene.fromFile()->checkState(), Qt::Unchecked);
}

void TstSkinPropertiesCode::unwritablePathWarnsAndChangesNothing()
{
    CodePanelScene scene;
    CodeDialogAnswers answers;
    // The folders in this path do not exist and saving does not create them, so the write fails.
    answers.savePath = scene.folder.filePath(QStringLiteral("missing/folder/saved.js"));
    auto element = scene.addCode(QStringLiteral("code 1"), QStringLiteral("var saved = false;"));
    scene.select({element});
    const int steps = scene.stack()->count();

    scene.child<QPushButton>(QStringLiteral("codeSaveButton"))->click();

    // One text only: the warning must not be followed by the notice of success.
    QCOMPARE(answers.texts.size(), 1);
    QVERIFY2(answers.texts.first().startsWith(QLatin1String("Problem saving code file (")),
             qPrintable(answers.texts.first()));
    QVERIFY(answers.texts.first().endsWith(QLatin1String(")!")));
    QVERIFY(!QFile::exists(answers.savePath));
    // The element may be switched to the file only after a successful write; otherwise it would
    // point to a file that does not exist.
    QCOMPARE(scene.stack()->count(), steps);
    QVERIFY(!element->codeFromFile);
    QVERIFY(element->codeFile.isEmpty());
    QCOMPARE(scene.fromFile()->checkState(), Qt::Unchecked);
}

void TstSkinPropertiesCode::tablesLetGoOfADeletedCodeElement()
{
    CodePanelScene scene;
    auto element = scene.addCode(QStringLiteral("code 1"));
    auto file = std::make_shared<SkinLocalFile>();
    element->localFiles.append(file);
    scene.select({element});
    auto *local = scene.child<LocalFilesTable>(QStringLiteral("codeLocalFiles"));
    auto *external = scene.child<ExternalFilesTable>(QStringLiteral("codeExternalFiles"));
    // The addresses are compared, not the contents: the table works on the element's own list,
    // which is why it has to let go of the list when the element is deleted.
    QCOMPARE(local->files(), &element->localFiles);
    QCOMPARE(external->files(), &element->externalFiles);

    // The local shared pointer keeps the element alive here, so a table that still held the old
    // address would be caught by the comparison with null.
    scene.controller->slotDeleteSelectedElements();
    QVERIFY(scene.model->selectedElements.isEmpty());
    QCOMPARE(local->files(), nullptr);
    QCOMPARE(external->files(), nullptr);

    // Back in the skin, it is shown (and edited) again once selected.
    scene.stack()->undo();
    scene.select({element});
    QCOMPARE(local->files(), &element->localFiles);
}

// The table's undo macro reaches the controller as its edits do: two files, one step.
void TstSkinPropertiesCode::localFilesAddedInThePanelAreOneStep()
{
    CodePanelScene scene;
    auto element = scene.addCode(QStringLiteral("code 1"));
    scene.select({element});
    const int steps = scene.stack()->count();
    auto *local = scene.child<LocalFilesTable>(QStringLiteral("codeLocalFiles"));
    // Two files in one call, so the single step checked below can only come from grouping the two
    // additions.
    local->addFiles({scene.write(QStringLiteral("a.css"), "a"), scene.write(QStringLiteral("b.js"), "b")});
    QCOMPARE(element->localFiles.size(), 2);
    QCOMPARE(scene.stack()->count(), steps + 1);
    QCOMPARE(scene.stack()->undoText(), QStringLiteral("Add Local Files"));
    scene.stack()->undo();
    QVERIFY(element->localFiles.isEmpty());
}

void TstSkinPropertiesCode::editorDialogFollowsFromFile_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QString>("title");
    // The dialog's answer is the same in both rows, so this column shows whether the panel took it
    // over.
    QTest::addColumn<QString>("codeAfter");
    QTest::newRow("typed code is edited in the dialog") << false << QStringLiteral("Enter Value")
                                                         << QStringLiteral("edited");
    QTest::newRow("code from a file is only shown") << true << QStringLiteral("Value") << QStringLiteral("from file");
}

void TstSkinPropertiesCode::editorDialogFollowsFromFile()
{
    QFETCH(bool, fromFile);
    QFETCH(QString, title);
    QFETCH(QString, codeAfter);
    CodePanelScene scene;
    const QString path = scene.write(QStringLiteral("code.js"), "from file");
    // The stored code equals the text of the file, so both rows start from the same code and any
    // difference at the end comes from the dialog.
    auto element = scene.addCode(QStringLiteral("code 1"), QStringLiteral("from file"));
    element->codeFile = path;
    element->codeFromFile = fromFile;
    scene.select({element});
    QCOMPARE(scene.codeEdit()->isReadOnly(), fromFile);

    auto runner = std::make_shared<BcFakeDialogRunner>();
    QString shownTitle;
    bool readOnly = false;
    int buttons = 0;
    runner->respond = [&](QDialog *dialog) {
        auto *editor = qobject_cast<BcMultiLineInputDialog *>(dialog);
        // Another kind of dialog is turned down, which leaves the title empty and makes the check
        // of it fail.
        if (!editor)
            return int(QDialog::Rejected);
        shownTitle = editor->windowTitle();
        readOnly = editor->plainEdit->isReadOnly();
        // The editable dialog has two buttons, the one that only shows the code has one.
        buttons = int(editor->findChildren<QPushButton *>().size());
        // A read-only QPlainTextEdit still accepts text set by the program. The text is therefore
        // changed and accepted in both rows, and the panel itself has to ignore it when the code
        // comes from a file.
        editor->plainEdit->setPlainText(QStringLiteral("edited"));
        return int(QDialog::Accepted);
    };
    const auto previous = BcDialogRunner::setCurrent(runner);
    // The runner answers the dialog during the click, so title, mode and button count are filled
    // in when click returns.
    scene.child<QPushButton>(QStringLiteral("codeEditorButton"))->click();
    BcDialogRunner::setCurrent(previous);

    QCOMPARE(shownTitle, title);
    QCOMPARE(readOnly, fromFile);
    QCOMPARE(buttons, fromFile ? 1 : 2);
    QCOMPARE(element->code, codeAfter);
}

TURNSCOPE_TEST(TstSkinPropertiesCode);

#include "tst_skinpropertiescode.moc"
