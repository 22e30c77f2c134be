// Custom properties and the user data panel: the name check, the skin-variable menu, the
// value editors, the row labels' menu, and the user data's texts as undo steps.
#include "panelfixture.h"

#include "common/bcfocusdoublespinbox.h"
#include "common/bcmarkdownhtmllineedit.h"
#include "common/widgettestsupport.h"
#include "config/bcconfigcustomproperty.h"
#include "config/bcconfigcustompropsvalues.h"
#include "config/tscconfigobjectuserdata.h"
#include "panels/bcaddcustompropbutton.h"
#include "panels/bccustompropedit.h"
#include "panels/bccustomproplabel.h"
#include "panels/bccustompropswidgets.h"
#include "panels/userdatapropertieswidget.h"
#include "skin/skin.h"
#include "skin/skinvariable.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

// One skin variable for writeVariableSkin(). The plain char pointer lets tests write brace lists
// of string literals, which live as long as the program.
struct Definition
{
    const char *name;
    SkinVariableType type;
    // Decides which panel's menu may offer the variable. In skinMenu() only those marked
    // SkinVariablePropertyUserdata reach the user data panel.
    SkinVariablePropertyType owner;
};

// A skin whose variables are the given ones, saved into dir.
QString writeVariableSkin(const QTemporaryDir &dir, const QString &file, const QList<Definition> &variables)
{
    // The start value and description are built from the name, so a test can tell which variable a
    // property came from: "zeta" gets "init_zeta" and "About zeta".
    SkinSPtr skin = makeSkin();
    for (const Definition &d : variables) {
        auto variable = std::make_shared<SkinVariable>();
        variable->name = QLatin1String(d.name);
        variable->type = d.type;
        variable->propertyType = d.owner;
        variable->initValue = QStringLiteral("init_") + variable->name;
        variable->description = QStringLiteral("About ") + variable->name;
        skin->variables << variable;
    }
    const QString path = dir.filePath(file);
    // save() reports success as 0. QVERIFY cannot be used here, because it expands to a bare
    // return and this function returns a QString, so a failure ends the run.
    if (skin->save(path, false) != 0)
        qFatal("skin not written");
    return path;
}

QStringList actionTexts(const QMenu *menu)
{
    // Separators become "--", so one list comparison covers the entries, their order and their
    // grouping.
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
    return texts;
}

// The submenu sits at index 1 of the popup, behind "Add Custom Property". The tests call
// populateMenu() before this, since at(1) needs both entries to exist. Tests must call it as
// ::skinMenu, because inside the class the test slot of the same name hides it.
QMenu *skinMenu(const BcAddCustomPropButton &button)
{
    return button.popupMenu()->actions().at(1)->menu();
}

// Matches the whole text and takes the first hit. The result is null when nothing matches and
// callers use it unchecked, so the text passed in has to equal the menu's wording exactly.
QAction *actionNamed(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// A project fixture with the user data panel on top. The panel is created in the constructor body,
// when the base has already made the controller, and as a member of the derived struct it is
// destroyed before the base goes away.
struct UserdataPanel : PanelTest::ProjectFixture
{
    UserdataPanel() { panel = std::make_unique<UserdataPropertiesWidget>(controller); }

    template <typename T>
    T *field(const char *name) const
    {
        return PanelTest::child<T>(panel.get(), name);
    }
    // The live object, not a copy. Setting a text through it records no undo step, and tests that
    // do so call updateValues() afterwards to bring the panel in line.
    TscConfigObjectUserdata &userdata() const { return *project().configuration()->userdata; }
    // Goes through the controller slot, as the panel's rows follow from that. The description
    // stays empty, so the row's label falls back to the name, as in "count:". Tests that count
    // undo steps read the stack after their calls to this.
    void addProperty(const QString &name, SkinVariableType type, const QString &defaultValue) const
    {
        controller->slotCustomPropertiesAddProp(name, type, QString(), SkinVariablePropertyUserdata, defaultValue);
    }

    std::unique_ptr<UserdataPropertiesWidget> panel;
};

} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name plus
// _data, which supplies its rows. Every test builds its own project or panel, so none depends on
// what another left behind.
class TestCustomProperties : public QObject
{
    Q_OBJECT
private slots:
    void nameCheck_data();
    void nameCheck();
    void addDialog_data();
    void addDialog();
    void refusedNameShowsOneWarning();
    void skinMenu();
    void skinMenuOfOneVariable();
    void valueEditors();
    void rowsRebuiltOnlyWhenDefinitionsChange();
    void labelMenu();
    void descriptionShownAsTyped();
    void userdataFieldCarriesAllTexts();
    void unchangedFieldRecordsNothing();
    void freeTextDate();
    void deletingAPropertyIsOneStep();
    void withoutConfiguration();
    void notBlank();
};

// An empty problem text means that the name is accepted. The texts are compared in full, so
// rewording a message in the program means changing it here too.
void TestCustomProperties::nameCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");
    const QString empty = QStringLiteral("The variable name must not be empty!");
    const QString characters = QStringLiteral("Variable names may only contain letters, digits and _.");
    const QString used = QStringLiteral("The variable name is already used in this project.\n"
                                        "Variable names must be unique.");
    QTest::newRow("empty") << "" << empty;
    // Blanks are not trimmed by the check itself, so three of them count as wrong characters and
    // not as an empty name. The add dialog removes blanks before it gets that far, see
    // addDialog_data().
    QTest::newRow("blanks only") << "   " << characters;
    QTest::newRow("hyphen") << "a-b" << characters;
    QTest::newRow("dot") << "a.b" << characters;
    // Only ASCII letters pass, although Unicode counts this character as a letter. The escaped
    // UTF-8 bytes keep the row independent of the source file's encoding.
    QTest::newRow("non-ASCII letter") << QString::fromUtf8("\xc3\xa4") << characters;
    QTest::newRow("tab") << "a\tb" << characters;
    QTest::newRow("leading digit is accepted") << "1abc" << "";
    QTest::newRow("used by a property of the other type") << "shared" << used;
    // Uniqueness is case-sensitive: "Shared" may stand beside the "shared" that nameCheck()
    // defines.
    QTest::newRow("differing only in case is accepted") << "Shared" << "";
}

void TestCustomProperties::nameCheck()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    PanelTest::ProjectFixture f;
    // The taken name belongs to a hotspot property, while variableNameProblem() is told only the
    // project and the name. A name is therefore refused whichever kind of property uses it.
    f.controller->slotCustomPropertiesAddProp(QStringLiteral("shared"), SkinVariableTypeText, QString(),
                                              SkinVariablePropertyHotspot, QString());
    QCOMPARE(variableNameProblem(f.project(), name), problem);
}

// The type travels as an int, which can be handed directly to the combo box's findData(). The last
// column is the default as the text that is stored, so a number nobody touched is "0.00" and not
// "0".
void TestCustomProperties::addDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("defaultValue");
    QTest::newRow("blanks are removed, text default") << " my var " << int(SkinVariableTypeText) << "myvar" << "";
    QTest::newRow("untouched number is zero with two decimals")
        << "count" << int(SkinVariableTypeNumber) << "count" << "0.00";
    QTest::newRow("untouched boolean is false") << "flag" << int(SkinVariableTypeBoolean) << "flag" << "false";
}

void TestCustomProperties::addDialog()
{
    QFETCH(QString, typed);
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, defaultValue);
    PanelTest::ProjectFixture f;
    BcCustomPropsWidgets widgets(f.controller->project(), SkinVariablePropertyHotspot);
    QSignalSpy created(&widgets, &BcCustomPropsWidgets::signalPropertyCreated);
    WidgetTestSupport::FakeDialogs dialogs;
    // Plays the user: it fills in the dialog and returns the result code the dialog would have
    // given. It has to be installed before showAddPropertyDialog(), which has already produced its
    // signal when it returns.
    dialogs.fake->respond = [&](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("variableName"))->setText(typed);
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("type"));
        // Selects the entry by the type stored as its data, so the order of the list and its
        // visible texts do not matter.
        types->setCurrentIndex(types->findData(type));
        return int(QDialog::Accepted);
    };
    widgets.showAddPropertyDialog();
    QCOMPARE(created.count(), 1);
    QCOMPARE(created.first().at(0).toString(), name);
    QCOMPARE(created.first().at(1).value<SkinVariableType>(), SkinVariableType(type));
    // The owner is not asked for in the dialog but comes from the second constructor argument of
    // the widgets object, here hotspot.
    QCOMPARE(created.first().at(3).value<SkinVariablePropertyType>(), SkinVariablePropertyHotspot);
    QCOMPARE(created.first().at(4).toString(), defaultValue);
}

void TestCustomProperties::refusedNameShowsOneWarning()
{
    PanelTest::ProjectFixture f;
    BcCustomPropsWidgets widgets(f.controller->project(), SkinVariablePropertyUserdata);
    QSignalSpy created(&widgets, &BcCustomPropsWidgets::signalPropertyCreated);
    WidgetTestSupport::FakeDialogs dialogs;
    QStringList warnings;
    dialogs.fake->respond = [&](QDialog *dialog) {
        // The same callback answers both the add dialog and the warning that follows it. The
        // message box must be recognised first, because it has no "variableName" field to fill in.
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            warnings << box->text();
            return int(QMessageBox::Ok);
        }
        dialog->findChild<QLineEdit *>(QStringLiteral("variableName"))->setText(QStringLiteral("a-b"));
        return int(QDialog::Accepted);
    };
    widgets.showAddPropertyDialog();
    QCOMPARE(created.count(), 0);
    // Comparing the whole list checks the number of warnings along with the text: a second message
    // box would make it two entries long.
    QCOMPARE(warnings, QStringList{QStringLiteral("Variable names may only contain letters, digits and _.")});
}

void TestCustomProperties::skinMenu()
{
    // Declared before the panel so that it is destroyed after it, and the skin file stays on disk
    // for as long as the panel exists.
    QTemporaryDir dir;
    UserdataPanel p;
    p.addProperty(QStringLiteral("taken"), SkinVariableTypeText, QString());
    // Each variable tests one rule. "zeta" and "alpha" are to be offered; "spot" and "hidden"
    // belong to other owners; "taken" is already defined, even though with a different type;
    // "bad-name" fails the name check.
    const QString skin = writeVariableSkin(dir, QStringLiteral("vars.bcsk"),
                                           {{"zeta", SkinVariableTypeNumber, SkinVariablePropertyUserdata},
                                            {"alpha", SkinVariableTypeText, SkinVariablePropertyUserdata},
                                            {"spot", SkinVariableTypeText, SkinVariablePropertyHotspot},
                                            {"hidden", SkinVariableTypeText, SkinVariablePropertyNone},
                                            {"taken", SkinVariableTypeBoolean, SkinVariablePropertyUserdata},
                                            {"bad-name", SkinVariableTypeText, SkinVariablePropertyUserdata}});
    // Two outputs share the skin on purpose: its variables must still be listed once each.
    ProjectTest::addHtmlOutput(p.project(), skin, {});
    ProjectTest::addHtmlOutput(p.project(), skin, {});
    BcAddCustomPropButton &button = *p.panel->addButton();
    button.populateMenu();
    QCOMPARE(actionTexts(button.popupMenu()),
             QStringList({"Add Custom Property", "Create Property from Skin Variable"}));
    QMenu *variables = ::skinMenu(button);
    QVERIFY(variables->isEnabled());
    // The entries keep the skin's order, so "zeta" stands before "alpha". The separator and "all"
    // come last.
    QCOMPARE(actionTexts(variables), QStringList({"zeta", "alpha", "--", "all"}));

    const int before = p.stack().count();
    actionNamed(variables, QStringLiteral("all"))->trigger();
    // "all" adds both properties as a single undo step with a plural title, so the one undo()
    // further down has to remove both.
    QCOMPARE(p.stack().count(), before + 1);
    QCOMPARE(p.lastStep(), QStringLiteral("Add Custom Properties"));
    BcConfigCustomProperty *zeta = p.project().configuration()->customProperty(QStringLiteral("zeta"));
    QVERIFY(zeta);
    // The skin's start value is taken over as it is. "init_zeta" is kept even though the property
    // is a number.
    QCOMPARE(zeta->defaultValue(), QStringLiteral("init_zeta"));
    QCOMPARE(zeta->description(), QStringLiteral("About zeta"));
    QCOMPARE(zeta->type(), int(SkinVariableTypeNumber));
    QStringList rows;
    for (const BcCustomPropEdit *edit : p.panel->customProperties()->edits())
        rows << edit->varName();
    // The property that was there first keeps its place. The two new rows stand in the opposite
    // order to the menu, "alpha" before "zeta".
    QCOMPARE(rows, QStringList({"taken", "alpha", "zeta"}));

    p.stack().undo();
    QVERIFY(!p.project().configuration()->customProperty(QStringLiteral("zeta")));
    QVERIFY(!p.project().configuration()->customProperty(QStringLiteral("alpha")));

    // Defined names are not offered again, and nothing left disables the submenu.
    p.stack().redo();
    // The menu is filled again and the submenu fetched anew, as the earlier pointer belongs to the
    // previous filling. Now all suitable names are defined, so the submenu is disabled.
    button.populateMenu();
    QVERIFY(!::skinMenu(button)->isEnabled());
}

void TestCustomProperties::skinMenuOfOneVariable()
{
    QTemporaryDir dir;
    UserdataPanel p;
    ProjectTest::addHtmlOutput(
        p.project(),
        writeVariableSkin(dir, QStringLiteral("one.bcsk"), {{"only", SkinVariableTypeText, SkinVariablePropertyUserdata}}),
        {});
    BcAddCustomPropButton &button = *p.panel->addButton();
    button.populateMenu();
    // With a single variable there is neither a separator nor "all", and the step recorded below
    // has the singular title.
    QCOMPARE(actionTexts(::skinMenu(button)), QStringList{QStringLiteral("only")});
    actionNamed(::skinMenu(button), QStringLiteral("only"))->trigger();
    QCOMPARE(p.lastStep(), QStringLiteral("Add Custom Property"));
    QCOMPARE(p.project().configuration()->customProperty(QStringLiteral("only"))->defaultValue(),
             QStringLiteral("init_only"));
}

void TestCustomProperties::valueEditors()
{
    UserdataPanel p;
    p.addProperty(QStringLiteral("count"), SkinVariableTypeNumber, QStringLiteral("5"));
    p.addProperty(QStringLiteral("flag"), SkinVariableTypeBoolean, QStringLiteral("true"));
    p.addProperty(QStringLiteral("note"), SkinVariableTypeText, QStringLiteral("hello"));
    // The rows follow the order in which the properties were added: 0 is the number, 1 the
    // boolean, 2 the text. Each kind has its own editor accessor.
    const QList<BcCustomPropEdit *> edits = p.panel->customProperties()->edits();
    QCOMPARE(edits.size(), 3);
    const int before = p.stack().count();

    // Left alone, nothing is an edit: "5" and 5.00 are the same number.
    emit edits.at(0)->numberEdit()->editingFinished();
    // Setting the index a combo box already has emits no change signal, so this stands for a user
    // who picks the same entry again.
    edits.at(1)->booleanEdit()->setCurrentIndex(edits.at(1)->booleanEdit()->currentIndex());
    emit edits.at(2)->textEdit()->editingFinished();
    QCOMPARE(p.stack().count(), before);

    // The entries carry the stored text "true" or "false" as data. Choosing another one is
    // recorded at once, without an editingFinished signal as the number and text editors have.
    edits.at(1)->booleanEdit()->setCurrentIndex(edits.at(1)->booleanEdit()->findData(QStringLiteral("false")));
    QCOMPARE(p.stack().count(), before + 1);
    QCOMPARE(p.lastStep(), QStringLiteral("Modify Custom Property Value"));
    // The edit is stored as a value in the user data, apart from the property's default, which was
    // "true".
    const BcConfigCustomPropValue *value = p.userdata().customprops->findValue(QStringLiteral("flag"));
    QVERIFY(value);
    QCOMPARE(value->propValue(), QStringLiteral("false"));

    // A stored value that is no number shows 0.
    p.controller->slotCustomPropertiesModifyUserdataCustomProp(QStringLiteral("count"), QStringLiteral("many"));
    QCOMPARE(p.panel->customProperties()->edits().at(0)->numberEdit()->value(), 0.0);
}

void TestCustomProperties::rowsRebuiltOnlyWhenDefinitionsChange()
{
    UserdataPanel p;
    p.addProperty(QStringLiteral("note"), SkinVariableTypeText, QStringLiteral("a"));
    BcCustomPropEdit *edit = p.panel->customProperties()->edits().first();
    // Only the default changes here, from "a" to "b". The row has to keep its widget and just show
    // the new text, which it takes from the default because the user data holds no value of its
    // own.
    p.controller->slotCustomPropertiesModifyProp(QStringLiteral("note"), QString(), QStringLiteral("b"), false);
    QCOMPARE(p.panel->customProperties()->edits().first(), edit);
    QCOMPARE(edit->textEdit()->text(), QStringLiteral("b"));

    p.controller->slotCustomPropertiesModifyProp(QStringLiteral("note"), QStringLiteral("A note"),
                                                 QStringLiteral("b"), true);
    // A new description does rebuild the rows. From here on the old pointer may only be compared,
    // not followed.
    QVERIFY(p.panel->customProperties()->edits().first() != edit);
    // Once there is a description the label shows it in place of the name, again with a colon.
    QCOMPARE(p.panel->customProperties()->labels().first()->text(), QStringLiteral("A note:"));
}

void TestCustomProperties::labelMenu()
{
    UserdataPanel p;
    p.addProperty(QStringLiteral("count"), SkinVariableTypeNumber, QStringLiteral("1"));
    // Type and owner are separate: this property is of hotspot type but belongs to the user data,
    // so it gets a row in this panel.
    p.controller->slotCustomPropertiesAddProp(QStringLiteral("spot"), SkinVariableTypeHotspot, QString(),
                                              SkinVariablePropertyUserdata, QStringLiteral("keep"));
    const QList<BcCustomPropLabel *> labels = p.panel->customProperties()->labels();
    QCOMPARE(labels.size(), 2);
    QCOMPARE(labels.at(0)->text(), QStringLiteral("count:"));

    // A hotspot-type property has no default to type in.
    std::unique_ptr<QMenu> spotMenu(labels.at(1)->createContextMenu());
    QVERIFY(!actionNamed(spotMenu.get(), QStringLiteral("Edit Default Value"))->isEnabled());

    WidgetTestSupport::FakeDialogs dialogs;
    // The cast is unchecked because the only dialog this test opens is the number prompt. The 2.5
    // entered is stored with two decimals, as "2.50".
    dialogs.fake->respond = [](QDialog *dialog) {
        static_cast<QInputDialog *>(dialog)->setDoubleValue(2.5);
        return int(QDialog::Accepted);
    };
    std::unique_ptr<QMenu> menu(labels.at(0)->createContextMenu());
    actionNamed(menu.get(), QStringLiteral("Edit Default Value"))->trigger();
    QCOMPARE(p.lastStep(), QStringLiteral("Modify Custom Property Default Value"));
    QCOMPARE(p.project().configuration()->customProperty(QStringLiteral("count"))->defaultValue(),
             QStringLiteral("2.50"));
    // Editing one property's default must leave the others alone.
    QCOMPARE(p.project().configuration()->customProperty(QStringLiteral("spot"))->defaultValue(),
             QStringLiteral("keep"));
}

void TestCustomProperties::descriptionShownAsTyped()
{
    UserdataPanel p;
    const QString description = QStringLiteral("<b>Size</b> in <i>cm</i>");
    p.controller->slotCustomPropertiesAddProp(QStringLiteral("size"), SkinVariableTypeNumber, description,
                                              SkinVariablePropertyUserdata, QStringLiteral("1"));
    const QLabel *shown = p.panel->customProperties()->labels().first()->findChild<QLabel *>();
    QVERIFY(shown);
    // The characters as typed, not a page rendered from them.
    QLabel typed(description + QLatin1Char(':'));
    // By default a QLabel guesses the format and would treat these tags as rich text. Plain text
    // makes this label measure the tags as characters.
    typed.setTextFormat(Qt::PlainText);
    typed.setFont(shown->font());
    // Compares sizes instead of pixels. If the tags were interpreted, only "Size in cm:" would
    // remain and the label would come out narrower than the typed text.
    QCOMPARE(shown->sizeHint(), typed.sizeHint());
}

void TestCustomProperties::userdataFieldCarriesAllTexts()
{
    UserdataPanel p;
    p.userdata().setTitle(QStringLiteral("Vase"));
    p.userdata().setComment(QStringLiteral("Blue"));
    // Shows the texts set directly above, so that the panel starts from the same state as the data
    // before the author is edited.
    p.panel->updateValues();
    QLineEdit *author = p.field<QLineEdit>("author");
    author->selectAll();
    QTest::keyClicks(author, QStringLiteral("Ann"));
    // Return makes the line edit emit editingFinished, which commits the text. The typing before
    // it must not add steps of its own, hence the count of 1 below.
    QTest::keyClick(author, Qt::Key_Return);
    QCOMPARE(p.stack().count(), 1);
    QCOMPARE(p.lastStep(), QStringLiteral("Modify Author"));
    QCOMPARE(p.userdata().author(), QStringLiteral("Ann"));
    QCOMPARE(p.userdata().title(), QStringLiteral("Vase"));
    QCOMPARE(p.userdata().comment(), QStringLiteral("Blue"));
    p.stack().undo();
    // Undo has to reach both the data and the visible field. The title survives because it was set
    // before the recorded step.
    QVERIFY(p.userdata().author().isEmpty());
    QVERIFY(author->text().isEmpty());
    QCOMPARE(p.field<BcMarkdownHtmlLineEdit>("title")->text(), QStringLiteral("Vase"));
}

void TestCustomProperties::unchangedFieldRecordsNothing()
{
    UserdataPanel p;
    p.userdata().setCopyright(QStringLiteral("(c) us"));
    p.panel->updateValues();
    // Leaving a field emits editingFinished even if nothing was typed, so the panel has to compare
    // before it records. One field here holds a text and the other is empty.
    emit p.field<BcMarkdownHtmlLineEdit>("copyright")->editingFinished();
    emit p.field<QLineEdit>("dateTime")->editingFinished();
    QCOMPARE(p.stack().count(), 0);
}

void TestCustomProperties::freeTextDate()
{
    UserdataPanel p;
    QLineEdit *date = p.field<QLineEdit>("dateTime");
    QTest::keyClicks(date, QStringLiteral("spring, maybe 1999?"));
    QTest::keyClick(date, Qt::Key_Return);
    QCOMPARE(p.lastStep(), QStringLiteral("Modify Date and Time"));
    // The date is plain text: nothing is parsed, and the comma and question mark come back
    // unchanged.
    QCOMPARE(p.userdata().dateTime(), QStringLiteral("spring, maybe 1999?"));
}

void TestCustomProperties::deletingAPropertyIsOneStep()
{
    UserdataPanel p;
    p.addProperty(QStringLiteral("first"), SkinVariableTypeText, QString());
    p.addProperty(QStringLiteral("second"), SkinVariableTypeText, QString());
    // Gives "first" a value besides its definition, so the deletion has two things to remove and
    // the undo two things to restore.
    p.controller->slotCustomPropertiesModifyUserdataCustomProp(QStringLiteral("first"), QStringLiteral("v"));
    const int before = p.stack().count();
    std::unique_ptr<QMenu> menu(p.panel->customProperties()->labels().first()->createContextMenu());
    actionNamed(menu.get(), QStringLiteral("Delete Custom Property"))->trigger();
    QCOMPARE(p.stack().count(), before + 1);
    QCOMPARE(p.lastStep(), QStringLiteral("Delete Custom Property"));
    QVERIFY(!p.project().configuration()->customProperty(QStringLiteral("first")));
    QVERIFY(!p.userdata().customprops->findValue(QStringLiteral("first")));
    QCOMPARE(p.panel->customProperties()->edits().size(), 1);

    p.stack().undo();
    QStringList rows;
    for (const BcCustomPropEdit *edit : p.panel->customProperties()->edits())
        rows << edit->varName();
    // Undo puts the property back at the end and not in its former place, so the order is now
    // "second", "first".
    QCOMPARE(rows, QStringList({"second", "first"}));
    // The value "v" returns together with the definition; the default was empty, so the text
    // cannot come from there.
    QCOMPARE(p.panel->customProperties()->edits().last()->textEdit()->text(), QStringLiteral("v"));
}

void TestCustomProperties::withoutConfiguration()
{
    // A controller that was given no project. The panel must still be constructible, and it shows
    // "-" in its fields while disabled.
    const BcObjectProjectControllerSPtr controller(new BcObjectProjectController);
    UserdataPropertiesWidget panel(controller);
    QVERIFY(!panel.isEnabled());
    QCOMPARE(PanelTest::child<QLineEdit>(&panel, "author")->text(), QStringLiteral("-"));
    QCOMPARE(PanelTest::child<BcMarkdownHtmlLineEdit>(&panel, "title")->text(), QStringLiteral("-"));
}

void TestCustomProperties::notBlank()
{
    UserdataPanel p;
    p.addProperty(QStringLiteral("count"), SkinVariableTypeNumber, QStringLiteral("1"));
    // The panel is never shown, so it gets a size by hand; grab() can render a hidden widget.
    p.panel->resize(420, 480);
    QVERIFY(WidgetTestSupport::isNotBlank(p.panel->grab().toImage()));
}

TURNSCOPE_TEST(TestCustomProperties);
#include "tst_customproperties.moc"
