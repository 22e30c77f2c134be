// The statements that logic blocks write for the appearance and content of elements,
// and the logic blocks of skin variables.
#include "skinscript/javascriptskin.h"
#include "skinscript/javascriptskinbase.h"

#include "skin/skin.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementtext.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinvariable.h"

#include "logicfixtures.h"
#include "scriptcheck.h"
#include "testsupport/testsupport.h"

#include <QtTest>

namespace {

using namespace LogicFixtures;

// An element of the kind named, with the id "e" and known own values.
SkinElementSPtr makeElement(const SkinSPtr &skin, const QString &kind)
{
    SkinElementSPtr element;
    if (kind == QLatin1String("text") || kind == QLatin1String("autosize text")) {
        auto text = makeSkinElement<SkinElementText>(skin);
        text->text = QStringLiteral("Hello");
        text->textColor = QColor(10, 20, 30);
        // Both text kinds share one class and differ in this flag alone. Rows with the autosize
        // kind expect most statements on me._e__text, those with the plain kind on me._e.
        text->autosize = kind == QLatin1String("autosize text");
        element = text;
    } else if (kind == QLatin1String("image")) {
        auto image = makeSkinElement<SkinElementImage>(skin);
        image->imageBorderRadius = 4;
        element = image;
    } else if (kind == QLatin1String("external")) {
        auto external = makeSkinElement<SkinElementExternal>(skin);
        // A relative address, so the fallback branch of every address row is expected to put
        // basePath in front of it.
        external->setUrl(QStringLiteral("images/pic.png"));
        external->unloadOnHide = true;
        element = external;
    } else if (kind == QLatin1String("pdf")) {
        auto pdf = makeSkinElement<SkinElementPdf>(skin);
        // The path mixes both kinds of separator on purpose. The "pdf file" row expects
        // media/manual.pdf from it, so only the part after the last separator may survive.
        pdf->setPdfFile(QStringLiteral("docs\\sub/manual.pdf"));
        element = pdf;
    } else if (kind == QLatin1String("scroll area")) {
        element = makeSkinElement<SkinElementScrollarea>(skin);
    } else if (kind == QLatin1String("cloner")) {
        auto cloner = makeSkinElement<SkinElementCloner>(skin);
        // 2.5 has an exact binary form, so the float comes out as plain 2.5 in the fallback of the
        // repeat rows.
        cloner->clonerRepeat = 2.5f;
        element = cloner;
    } else {
        // Any name not matched above ends here, so a misspelt kind in a row gives a rectangle and
        // not an error. The values set below are the ones the rows expect in their default lists:
        // changing one, such as the width of 100 or the alpha of 0.5, means changing those rows
        // too.
        auto rectangle = makeSkinElement<SkinElementRectangle>(skin);
        rectangle->setWidth(100, true);
        rectangle->setHeight(50, true);
        rectangle->backgroundColor = QColor(255, 255, 255);
        rectangle->borderColor = QColor(0, 0, 0);
        rectangle->setBorderWidth(2);
        rectangle->borderRadius = 3;
        rectangle->alpha = 0.5f;
        rectangle->tabIndex = 7;
        rectangle->cssClasses = QStringLiteral("own");
        element = rectangle;
    }
    // The id decides the names in the written script: "e" becomes me._e, which the expected lines
    // and the search for the logic function rely on.
    element->setId(QStringLiteral("e"));
    skin->rootElement->addChild(element);
    return element;
}

// The lines between an opening line and the closing "}" at the same indent.
QStringList branch(const QStringList &lines, const QString &opening)
{
    // The whole line has to match, tabs included, and the first match is taken.
    const int start = lines.indexOf(opening);
    // A missing opening line must not look like an empty branch, since one row expects an empty
    // list. The returned text matches no expectation and shows in the failure message which line
    // was sought.
    if (start < 0)
        return {QStringLiteral("no line ") + opening};
    // The indent is what trimming removes from the front, so the opening line must not end in
    // white space. For "\telse {" that is 7 - 6 = 1 character, the tab.
    const QString indent = opening.left(opening.size() - opening.trimmed().size());
    QStringList body;
    // Nested blocks end in a brace with more tabs and so do not stop the loop. Without a closing
    // line the body runs to the end of the list.
    for (int i = start + 1; i < lines.size() && lines.at(i) != indent + QLatin1Char('}'); ++i)
        body << lines.at(i);
    return body;
}

// Lines of a variable's logic function and the events that call it.
struct VariableCode
{
    // Runs from the line that creates the variable's object to the unindented closing brace, both
    // included. Empty if the scope has no such object.
    QStringList function;
    // Event names in the order in which eventCode is walked, so comparisons with this list depend
    // on that order.
    QStringList events;
    // Set when code under a key with a leading underscore calls the block, which is how a run at
    // start-up would show.
    bool inInit = false;
};

// The definition and the calls are looked up separately: the function in the "_init" code, the
// calls in the code of every event. A variable can therefore have an empty function list and still
// be asked for safely.
VariableCode variableCode(const JavaScriptSkinBase &scope, const QString &name)
{
    VariableCode code;
    const QString object = QStringLiteral("me._variable_") + name;
    const QStringList init = scope.eventCode.value(QStringLiteral("_init"));
    // The search is for a complete line and gives -1 when the scope does not define the variable.
    // The loop below then does not start, and the tests use the empty function list as proof of
    // absence.
    const int start = init.indexOf(object + QStringLiteral(" = {};"));
    for (int i = start; start >= 0 && i < init.size(); ++i) {
        code.function << init.at(i);
        // Only the brace that closes the logic function stands without an indent, so the inner
        // blocks are kept whole.
        if (init.at(i) == QLatin1String("}"))
            break;
    }
    const QString call = object + QStringLiteral(".logicBlock();");
    for (auto it = scope.eventCode.constBegin(); it != scope.eventCode.constEnd(); ++it) {
        // The call has to be a line of its own without indent. A call nested inside other code
        // would not be counted.
        if (!it.value().lines().contains(call))
            continue;
        // Keys that start with an underscore, like "_init", hold code of the script itself and are
        // not events of the player, so they only set the flag.
        if (it.key().startsWith(QLatin1Char('_')))
            code.inInit = true;
        else
            code.events << it.key();
    }
    return code;
}

// The variable logic of the main scope run in Node against a small player: every
// listener the scope files, the variables in a map, and a log of what is set.
QString runVariableLogic(const Written &written, const QString &steps, bool *ok)
{
    const JavaScriptSkinBase *scope = written.writer->mainScope;
    // The starting values are chosen to differ from the skin's where that shows something: tag is
    // 'x' here but 't' in the skin, so a first log with 't' proves that the block wrote it.
    // setVariableValue calls its listeners at once, so blocks that depend on the variable have
    // finished when it returns. It does nothing for an unchanged value, which keeps blocks that
    // set variables from triggering each other without end.
    QString script = QStringLiteral(
        "var listeners = {}; var vars = {level: 0, count: 0, total: 100, tag: 'x', flag: false};\n"
        "function fire(name) { (listeners[name] || []).forEach(function(f) { f(); }); }\n"
        "var player = { hotspot: null,\n"
        "  getVariableValue: function(n) { return vars[n]; },\n"
        "  setVariableValue: function(n, v) { if (vars[n] === v) return; vars[n] = v; fire('varchanged_' + n); },\n"
        "  getCurrentNode: function() { return 'node1'; } };\n"
        "function addListener(name, f) { (listeners[name] = listeners[name] || []).push(f); }\n"
        "var me = {};\n");
    for (const QString &line : scope->eventCode.value(QStringLiteral("_init"))) {
        // Lines are chosen by how they begin: the variables' objects, indented bodies and lone
        // closing braces. The test looks at single lines and does not track which function an
        // indented line belongs to, which matters if a skin with more code in "_init" is passed
        // in.
        if (line.startsWith(QLatin1String("me._variable_")) || line.startsWith(QLatin1Char('\t'))
            || line == QLatin1String("}"))
            script += line + QLatin1Char('\n');
    }
    for (auto it = scope->eventCode.constBegin(); it != scope->eventCode.constEnd(); ++it) {
        // The needed part of "_init" already stands at the top of the script. Filing it as a
        // listener as well would create the blocks anew whenever that name was fired.
        if (it.key().startsWith(QLatin1Char('_')))
            continue;
        // arg() is applied to the opening text alone and the event's code is appended afterwards,
        // so a "%1" inside the generated code stays as it is.
        script += QStringLiteral(";addListener('%1', function() {\n").arg(it.key())
                  + it.value().lines().join(QLatin1Char('\n')) + QStringLiteral("\n});\n");
    }
    // The steps come last because they need every listener in place. Each log() adds one group
    // such as 20:101:t-a:false, in the order count, total, tag, flag, and the groups are printed
    // with a space between them.
    script += QStringLiteral("var out = [];\nfunction log() { out.push([vars.count, vars.total, vars.tag, vars.flag].join(':')); }\n")
              + steps + QStringLiteral("\nprocess.stdout.write(out.join(' '));\n");
    return ScriptCheck::run(script, ok);
}

// A skin whose variables follow the number variable "level": "count" absolutely (10
// above 5, 20 above 1, else its initial 0), "total" and "tag" additively, "flag" as
// a true/false value.
SkinSPtr levelSkin()
{
    const SkinSPtr skin = emptySkin();
    // Type 1 is a number, type 0 a text and type 2 a true/false value. "count" is not added here
    // because emptySkin() already brings it.
    addVariable(skin, QStringLiteral("level"), 1, QStringLiteral("0"));
    const SkinVariableSPtr count = skin->findVariable(QStringLiteral("count"));
    count->logicBlock = std::make_shared<SkinElementLogicBlock>(count.get());
    // Operation 2 is "greater than". The stricter condition has to come first: at level 7 both are
    // true and the first one wins, giving 10. In the other order the value 10 could never be
    // reached.
    addExpression(count->logicBlock, QStringLiteral("10"), {makeVariableCondition(QStringLiteral("level"), 2, QStringLiteral("5"))});
    // Decides only for levels above 1 and up to 5, so level 3 gives 20.
    addExpression(count->logicBlock, QStringLiteral("20"), {makeVariableCondition(QStringLiteral("level"), 2, QStringLiteral("1"))});

    const SkinVariableSPtr total = addVariable(skin, QStringLiteral("total"), 1, QStringLiteral("100"));
    total->logicBlock = std::make_shared<SkinElementLogicBlock>(total.get());
    // In this mode every true state adds to the initial value instead of the first one replacing
    // it.
    total->logicBlock->additiveMode = true;
    addExpression(total->logicBlock, QStringLiteral("1"), {makeVariableCondition(QStringLiteral("level"), 2, QStringLiteral("1"))});
    // The decimal comma is read as a point. At level 3 only the state above counts, 100 + 1 = 101;
    // at level 7 both do, 100 + 1 + 2.5 = 103.5.
    addExpression(total->logicBlock, QStringLiteral("2,5"), {makeVariableCondition(QStringLiteral("level"), 2, QStringLiteral("5"))});

    const SkinVariableSPtr tag = addVariable(skin, QStringLiteral("tag"), 0, QStringLiteral("t"));
    tag->logicBlock = std::make_shared<SkinElementLogicBlock>(tag.get());
    tag->logicBlock->additiveMode = true;
    // For a text, adding means appending in the order of the states: "t" becomes "t-a" at level 3
    // and "t-a-'b" at level 7. The quote in the second part checks that the value is escaped in
    // the script.
    addExpression(tag->logicBlock, QStringLiteral("-a"), {makeVariableCondition(QStringLiteral("level"), 2, QStringLiteral("1"))});
    addExpression(tag->logicBlock, QStringLiteral("-'b"), {makeVariableCondition(QStringLiteral("level"), 2, QStringLiteral("5"))});

    const SkinVariableSPtr flag = addVariable(skin, QStringLiteral("flag"), 2, QStringLiteral("false"));
    flag->logicBlock = std::make_shared<SkinElementLogicBlock>(flag.get());
    // This condition looks at "count" and not at "level", so it is met through a chain: level 7
    // sets count to 10, that change fires varchanged_count, and only then does flag turn true.
    addExpression(flag->logicBlock, QStringLiteral("true"), {makeVariableCondition(QStringLiteral("count"), 0, QStringLiteral("10"))});
    return skin;
}

} // namespace

class TestSkinScriptLogicStates : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before all the others. The tables must be filled by then, because
    // propertyStatements() looks up the name of a property in them.
    void initTestCase() { initSkinEnumerationTables(); }
    // Qt Test pairs this slot with propertyStatements() by the "_data" ending and runs the test
    // once for each row.
    void propertyStatements_data();
    void propertyStatements();
    void numberVariableBlocks();
    void variablesFollowTheirConditions();
    void hotspotPropertiesBelongToHotspotTemplates();
    void variableBlockEvents();
    void oddVariableNamesAndValues();
};

// Each row streams its values in the order of these columns, and the types have to match the
// QFETCH lines of the test. That is why the property is cast to int. The expected lines carry two
// tabs, their indent inside the branch once propertyStatements() has removed one character.
void TestSkinScriptLogicStates::propertyStatements_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("property");
    QTest::addColumn<bool>("transition");
    QTest::addColumn<QString>("value");
    // The node whose style must receive the transition. It can differ from the node the statements
    // write to, as in the text colour row.
    QTest::addColumn<QString>("transitionTarget");
    QTest::addColumn<QStringList>("state");
    // The lines of the else branch, which bring back the element's own value. A single "*" means
    // that this branch is not compared.
    QTest::addColumn<QStringList>("defaults");

    // Any alpha other than 0 first restores the visibility from bcVisible, so an element hidden by
    // an earlier alpha of 0 shows again, but one hidden by its visible state does not.
    const QStringList shown{"\t\tme._e.style.visibility=me._e.bcVisible?'inherit':'hidden';"};
    QTest::newRow("angle keeps its fraction") << "rectangle" << 0 << int(LogicAngle) << false << "12,5" << "me._e"
                                              << QStringList{"\t\tme._e.bcParameter.a = 12.5;",
                                                             "\t\tme._e.style.transform=parameterToTransform(me._e.bcParameter);"}
                                              << QStringList{"\t\tme._e.bcParameter.a = 0;",
                                                             "\t\tme._e.style.transform=parameterToTransform(me._e.bcParameter);"};
    // The "-" is no number, so the second factor stays at 1. The delayed calls keep me in a local
    // variable and set it again, because me may stand for another object by the time they run. The
    // way back is animated as well, so the default branch has the same two timers.
    QTest::newRow("scaling a scroll area waits for its transition")
        << "scroll area" << 0 << int(LogicScaling) << true << "2/-" << "me._e"
        << QStringList{"\t\tme._e.bcParameter.sx = 2;", "\t\tme._e.bcParameter.sy = 1;",
                       "\t\tme._e.style.transform=parameterToTransform(me._e.bcParameter);", "\t\tvar that = me;",
                       "\t\tvar el = me._e;", "\t\tsetTimeout(function() {me = that; el.bcUpdatePosition();}, 350);",
                       "\t\tsetTimeout(function() {skin.updateSize(me._e);}, 450);"}
        << QStringList{"\t\tme._e.bcParameter.sx = 1;", "\t\tme._e.bcParameter.sy = 1;",
                       "\t\tme._e.style.transform=parameterToTransform(me._e.bcParameter);", "\t\tvar that = me;",
                       "\t\tvar el = me._e;", "\t\tsetTimeout(function() {me = that; el.bcUpdatePosition();}, 350);",
                       "\t\tsetTimeout(function() {skin.updateSize(me._e);}, 450);"};
    // A component that is no number still gets a statement, here with 0px.
    QTest::newRow("position keeps a component") << "rectangle" << 0 << int(LogicPosition) << false << "-/50" << "me._e"
                                                << QStringList{"\t\tme._e.style.left='0px';", "\t\tme._e.style.top='50px';"}
                                                << QStringList{"*"};
    // The empty list means that the branch exists but has no lines. If the branch itself were
    // missing, branch() would return its "no line" text and the row would fail.
    QTest::newRow("position with one part writes nothing") << "rectangle" << 8 << int(LogicPosition) << false << "100"
                                                           << "me._e" << QStringList() << QStringList{"*"};
    // A cloner gets its size through bcWidth and bcHeight as plain numbers, followed by
    // bcUpdate(), and not through its style.
    QTest::newRow("size of a cloner") << "cloner" << 0 << int(LogicSize) << false << "200/100,5" << "me._e"
                                      << QStringList{"\t\tme._e.bcWidth=200;", "\t\tme._e.bcHeight=100.5;",
                                                     "\t\tme._e.bcUpdate();", "\t\tskin.updateSize(me._e);"}
                                      << QStringList{"*"};
    // The part "x" is no number and becomes 0px. The fallback is 'auto' and not a pixel size,
    // since the text of this kind sets its own size.
    QTest::newRow("size of an autosize text") << "autosize text" << 4 << int(LogicSize) << false << "200/x" << "me._e__text"
                                              << QStringList{"\t\tme._e__text.style.width='200px';",
                                                             "\t\tme._e__text.style.height='0px';",
                                                             "\t\tskin.updateSize(me._e);"}
                                              << QStringList{"\t\tme._e__text.style.width='auto';",
                                                             "\t\tme._e__text.style.height='auto';",
                                                             "\t\tskin.updateSize(me._e);"};
    // Showing an element must not override an opacity of 0. The opacity '0.5' passes the first
    // test, an empty opacity passes the second because it was never set, and '0' fails both and
    // stays hidden.
    QTest::newRow("visible") << "rectangle" << 0 << int(LogicVisible) << false << "true" << "me._e"
                             << QStringList{"\t\tme._e.style.visibility=(Number(me._e.style.opacity)>0||!me._e.style.opacity)?'inherit':'hidden';",
                                            "\t\tme._e.bcVisible=true;"}
                             << QStringList{"\t\tme._e.style.visibility=(Number(me._e.style.opacity)>0||!me._e.style.opacity)?'inherit':'hidden';",
                                            "\t\tme._e.bcVisible=true;"};
    // Only "true" in lower case shows the element, any other text hides it. makeElement() sets
    // unloadOnHide for this kind, so hiding also clears src and the way back loads it again from
    // bcText.
    QTest::newRow("visible needs the exact word")
        << "external" << 0 << int(LogicVisible) << false << "True" << "me._e"
        << QStringList{"\t\tme._e.style.visibility=\"hidden\";", "\t\tme._e.bcSubElement.src='';", "\t\tme._e.bcVisible=false;"}
        << QStringList{"\t\tme._e.style.visibility=(Number(me._e.style.opacity)>0||!me._e.style.opacity)?'inherit':'hidden';",
                       "\t\tme._e.bcSubElement.src=me._e.bcText;", "\t\tme._e.bcVisible=true;"};
    // Hiding at once would cut off the fade. With a time of 300 and a delay of 100 the fade ends
    // at 400, and the timer fires at 405. It checks the opacity again, because another state may
    // have brought the element back in the meantime.
    QTest::newRow("alpha 0 waits for its transition")
        << "rectangle" << 0 << int(LogicAlpha) << true << "0" << "me._e"
        << QStringList{"\t\tsetTimeout(function() { if (me._e.style.opacity == 0.0) { me._e.style.visibility=\"hidden\"; } }, 405);",
                       "\t\tme._e.style.opacity=0;"}
        << (shown + QStringList{"\t\tme._e.style.opacity=0.5;"});
    QTest::newRow("alpha 0 without a transition hides at once")
        << "rectangle" << 0 << int(LogicAlpha) << false << "0" << "me._e"
        << QStringList{"\t\tme._e.style.visibility=\"hidden\";", "\t\tme._e.style.opacity=0;"}
        << (shown + QStringList{"\t\tme._e.style.opacity=0.5;"});
    QTest::newRow("alpha with a decimal comma") << "rectangle" << 0 << int(LogicAlpha) << false << "0,25" << "me._e"
                                                << (shown + QStringList{"\t\tme._e.style.opacity=0.25;"})
                                                << (shown + QStringList{"\t\tme._e.style.opacity=0.5;"});
    // The percent sign makes the whole value unreadable as a number. It counts as 0 and not as 50
    // or 0.5, so the element is hidden.
    QTest::newRow("alpha in percent is no number")
        << "rectangle" << 0 << int(LogicAlpha) << false << "50%" << "me._e"
        << QStringList{"\t\tme._e.style.visibility=\"hidden\";", "\t\tme._e.style.opacity=0;"}
        << (shown + QStringList{"\t\tme._e.style.opacity=0.5;"});
    // The fourth part is the alpha from 0 to 255: 128 / 255 is about 0.50196078. The digits after
    // that come from single precision, so a change of number type or of formatting shows up in
    // this row.
    QTest::newRow("background colour") << "rectangle" << 0 << int(LogicBackgroundColor) << false << "255/0/0/128"
                                       << "me._e"
                                       << QStringList{"\t\tme._e.style.backgroundColor=\"rgba(255,0,0,0.501960813999176)\";"}
                                       << QStringList{"\t\tme._e.style.backgroundColor=\"rgba(255,255,255,1)\";"};
    // With three parts the alpha is 1.
    QTest::newRow("background colour of an autosize text") << "autosize text" << 0 << int(LogicBackgroundColor) << false
                                                           << "0/0/255" << "me._e__text"
                                                           << QStringList{"\t\tme._e__text.style.backgroundColor=\"rgba(0,0,255,1)\";"}
                                                           << QStringList{"\t\tme._e__text.style.backgroundColor=\"rgba(255,255,255,1)\";"};
    // The four colours go into one value in the order given, which CSS reads as top, right,
    // bottom, left.
    QTest::newRow("four border colours")
        << "rectangle" << 0 << int(LogicBorderColor) << false << "255/0/0/255|0/255/0/255|0/0/255/255|0/0/0/255" << "me._e"
        << QStringList{"\t\tme._e.style.borderColor=\"rgba(255,0,0,1) rgba(0,255,0,1) rgba(0,0,255,1) rgba(0,0,0,1)\";"}
        << QStringList{"\t\tme._e.style.borderColor=\"rgba(0,0,0,1)\";"};
    // A list is written only when it has four entries. With two, the first colour serves all
    // sides.
    QTest::newRow("two border colours use the first")
        << "rectangle" << 0 << int(LogicBorderColor) << false << "255/0/0|0/255/0" << "me._e"
        << QStringList{"\t\tme._e.style.borderColor=\"rgba(255,0,0,1)\";"}
        << QStringList{"\t\tme._e.style.borderColor=\"rgba(0,0,0,1)\";"};
    QTest::newRow("four radii") << "rectangle" << 0 << int(LogicBorderRadius) << false << "1|2|3|4" << "me._e"
                                << QStringList{"\t\tme._e.style.borderRadius=\"1px 2px 3px 4px\";"}
                                << QStringList{"\t\tme._e.style.borderRadius=\"3px\";"};
    // The value starts with a digit but is no number as a whole, so 0px is written and nothing of
    // its text reaches the script.
    QTest::newRow("radius that is code") << "rectangle" << 0 << int(LogicBorderRadius) << false << "5\";alert(1)//"
                                         << "me._e" << QStringList{"\t\tme._e.style.borderRadius=\"0px\";"}
                                         << QStringList{"\t\tme._e.style.borderRadius=\"3px\";"};
    QTest::newRow("image radius on the image node") << "image" << 0 << int(LogicImageBorderRadius) << false << "8"
                                                    << "me._e.bcSubElement"
                                                    << QStringList{"\t\tme._e.bcSubElement.style.borderRadius=\"8px\";"}
                                                    << QStringList{"\t\tme._e.bcSubElement.style.borderRadius=\"4px\";"};
    // Anchor 4 is centred, so the offset depends on the border and has to be written again with
    // it. Left takes the right and left widths, 2 + 4 = 6, and top takes the upper and lower ones,
    // 1 + 3 = 4. In the default branch all sides are 2, so both sums are 4.
    QTest::newRow("border widths re-centre")
        << "rectangle" << 4 << int(LogicBorderWidth) << false << "1|2|3|4" << "me._e"
        << QStringList{"\t\tme._e.style.borderWidth=\"1px 2px 3px 4px\";",
                       "\t\tme._e.style.left = 'calc(50% - (100px / 2) - (6px / 2))';",
                       "\t\tme._e.style.top = 'calc(50% - (50px / 2) - (4px / 2))';"}
        << QStringList{"\t\tme._e.style.borderWidth=\"2px\";", "\t\tme._e.style.left = 'calc(50% - (100px / 2) - (4px / 2))';",
                       "\t\tme._e.style.top = 'calc(50% - (50px / 2) - (4px / 2))';"};
    // The function is replaced and called only if the element already has a bcUpdateText;
    // otherwise just the position is updated. The new function touches innerHTML only when the
    // text has changed.
    const QStringList updateHello{"\t\tif (me._e.bcUpdateText) {",
                                  "\t\tme._e.bcUpdateText=function() {",
                                  "\t\t\tvar params = [];",
                                  "\t\t\tvar hs = player._(\"Hello\", params);",
                                  "\t\t\tif (hs!=this.bcText) {",
                                  "\t\t\t\tthis.bcText=hs;",
                                  "\t\t\t\tthis.bcTextDiv.innerHTML=hs;",
                                  "\t\t\t\tif (this.bcUpdatePosition) this.bcUpdatePosition();",
                                  "\t\t\t}",
                                  "\t\t}",
                                  "\t\tme._e.bcUpdateText();",
                                  "\t\t} else {",
                                  "\t\t\tif (me._e.bcUpdatePosition) me._e.bcUpdatePosition();",
                                  "\t\t}"};
    // The placeholder turns into %1 in the text, and its value, the pan with one decimal, goes
    // into params. The quotes of the value are escaped for the script.
    QTest::newRow("text with a placeholder")
        << "text" << 0 << int(LogicText) << false << "Pan \"$ap\"" << "me._e"
        << QStringList{"\t\tif (me._e.bcUpdateText) {",
                       "\t\tme._e.bcUpdateText=function() {",
                       "\t\t\tvar params = [];",
                       "\t\t\tparams.push(player._(String(player.getPanN().toFixed(1))));",
                       "\t\t\tvar hs = player._(\"Pan \\\"%1\\\"\", params);",
                       "\t\t\tif (hs!=this.bcText) {",
                       "\t\t\t\tthis.bcText=hs;",
                       "\t\t\t\tthis.bcTextDiv.innerHTML=hs;",
                       "\t\t\t\tif (this.bcUpdatePosition) this.bcUpdatePosition();",
                       "\t\t\t}",
                       "\t\t}",
                       "\t\tme._e.bcUpdateText();",
                       "\t\t} else {",
                       "\t\t\tif (me._e.bcUpdatePosition) me._e.bcUpdatePosition();",
                       "\t\t}"}
        << updateHello;
    // The colour is written to the outer node and reaches the inner one by CSS inheritance, while
    // the transition has to be on the inner node that shows the text.
    QTest::newRow("text colour carried by the inner text node")
        << "autosize text" << 0 << int(LogicTextColor) << false << "1/2/3" << "me._e__text"
        << QStringList{"\t\tme._e.style.color=\"rgba(1,2,3,1)\";"} << QStringList{"\t\tme._e.style.color=\"rgba(10,20,30,1)\";"};
    QTest::newRow("repeat count") << "cloner" << 0 << int(LogicClonerRepeat) << false << "3" << "me._e"
                                  << QStringList{"\t\tme._e.bcNumRepeat = 3;", "\t\tme._e.bcUpdate();"}
                                  << QStringList{"\t\tme._e.bcNumRepeat = 2.5;", "\t\tme._e.bcUpdate();"};
    // Not a number as a whole, so 0 is written and not the leading 3.
    QTest::newRow("repeat count that is no number") << "cloner" << 0 << int(LogicClonerRepeat) << false << "3);x(" << "me._e"
                                                    << QStringList{"\t\tme._e.bcNumRepeat = 0;", "\t\tme._e.bcUpdate();"}
                                                    << QStringList{"\t\tme._e.bcNumRepeat = 2.5;", "\t\tme._e.bcUpdate();"};
    // The fallback of all the address rows. Slashes are written as \/ inside the script's strings.
    const QStringList ownPicture{"\t\tme._e.bcSetImage(basePath + \"images\\/pic.png\");"};
    QTest::newRow("address with a scheme") << "external" << 0 << int(LogicExternalUrl) << false
                                           << "https://example.com/a.png" << "me._e"
                                           << QStringList{"\t\tme._e.bcSetImage(\"https:\\/\\/example.com\\/a.png\");"}
                                           << ownPicture;
    // The quote in front is an ordinary character here: the address still counts as relative, and
    // the quote is escaped.
    QTest::newRow("quoted relative address gets the base path")
        << "external" << 0 << int(LogicExternalUrl) << false << "\"b.png" << "me._e"
        << QStringList{"\t\tme._e.bcSetImage(basePath + \"\\\"b.png\");"} << ownPicture;
    QTest::newRow("plain file name gets the base path")
        << "external" << 0 << int(LogicExternalUrl) << false << "b.png" << "me._e"
        << QStringList{"\t\tme._e.bcSetImage(basePath + \"b.png\");"} << ownPicture;
    // A leading slash already fixes where the path starts, so basePath must not come before it.
    // The next row expects the same for "./".
    QTest::newRow("absolute path stands on its own")
        << "external" << 0 << int(LogicExternalUrl) << false << "/pics/b.png" << "me._e"
        << QStringList{"\t\tme._e.bcSetImage(\"\\/pics\\/b.png\");"} << ownPicture;
    QTest::newRow("explicitly relative path stands on its own")
        << "external" << 0 << int(LogicExternalUrl) << false << "./b.png" << "me._e"
        << QStringList{"\t\tme._e.bcSetImage(\".\\/b.png\");"} << ownPicture;
    // The placeholder splits the string and its value is joined in at run time. Whether basePath
    // is added follows from the fixed beginning "img".
    QTest::newRow("file name with a player value gets the base path")
        << "external" << 0 << int(LogicExternalUrl) << false << "img$col.png" << "me._e"
        << QStringList{"\t\tme._e.bcSetImage(basePath + \"img\"+player.getX()+\".png\");"} << ownPicture;
    // What follows ":=" is written as code, without quotes and without basePath.
    QTest::newRow("expression stands on its own")
        << "external" << 0 << int(LogicExternalUrl) << false << ":=me.bcPicture" << "me._e"
        << QStringList{"\t\tme._e.bcSetImage(me.bcPicture);"} << ownPicture;
    // The state's file name is used as given, with its quote escaped, while the element's own file
    // is expected under media/.
    QTest::newRow("pdf file") << "pdf" << 0 << int(LogicPdfFile) << false << "it's.pdf" << "me._e"
                              << QStringList{"\t\tme._e.bcInitPdf('it\\'s.pdf');"}
                              << QStringList{"\t\tme._e.bcInitPdf('media\\/manual.pdf');"};
    QTest::newRow("tab index") << "rectangle" << 0 << int(LogicTabIndex) << false << "3" << "me._e"
                               << QStringList{"\t\tme._e.setAttribute('tabindex', '3');"}
                               << QStringList{"\t\tme._e.setAttribute('tabindex', '7');"};
    // A tab index has to be a whole number. 1.5 gives 0, neither rounded nor replaced by the
    // element's own 7.
    QTest::newRow("tab index that is no number") << "rectangle" << 0 << int(LogicTabIndex) << false << "1.5" << "me._e"
                                                 << QStringList{"\t\tme._e.setAttribute('tabindex', '0');"}
                                                 << QStringList{"\t\tme._e.setAttribute('tabindex', '7');"};
    // Commas and spaces both separate classes, and empty parts are dropped. The kind's own classes
    // stay in front, so className can be replaced as a whole. Without own classes the default text
    // ends in a space.
    QTest::newRow("classes are cleaned") << "text" << 0 << int(LogicCssClasses) << false << " a, b,,c 'd" << "me._e"
                                         << QStringList{"\t\tme._e.className = 'bcskin bcskin_text a b c \\'d';"}
                                         << QStringList{"\t\tme._e.className = 'bcskin bcskin_text ';"};
}

void TestSkinScriptLogicStates::propertyStatements()
{
    QFETCH(QString, kind);
    QFETCH(int, anchor);
    QFETCH(int, property);
    QFETCH(bool, transition);
    QFETCH(QString, value);
    QFETCH(QString, transitionTarget);
    QFETCH(QStringList, state);
    QFETCH(QStringList, defaults);
    const SkinSPtr skin = emptySkin();
    const SkinElementSPtr element = makeElement(skin, kind);
    // Has to be set before writeSkin(), since the statements depend on it, for example those that
    // re-centre an element with a border.
    element->anchor = anchor;
    auto block = std::make_shared<SkinElementLogicBlock>(element, property);
    block->transitionEnabled = transition;
    // The timers in the expected lines come from this time and delay, so both must change together
    // with those rows.
    block->transitionTime = 300;
    block->transitionDelay = 100;
    // There is a single state, so state 0 is the tested value and the else branch holds the
    // defaults. The condition itself does not matter to the comparison.
    addExpression(block, value, {makeCondition(7, 0, QStringLiteral("1"))});
    element->logicBlocks << block;
    const Written written = writeSkin(skin);
    const QString key = EnumTable::LogicProperty.key(property);
    QStringList function = initFunction(written, QStringLiteral("me._e.logicBlock_%1 = function() {").arg(key));
    // The function's lines come one indent deeper than the openings given to branch() below, so
    // the first character of each is removed.
    for (QString &line : function)
        line.remove(0, 1);
    // The spelling used in bcCurrentLogicState, listed here by property number. A number without
    // an entry, such as 14, gives an empty name and branch() then finds no line, so a row for a
    // further property needs an entry first.
    static const QMap<int, QString> names = {
        {0, "Position"}, {1, "Size"}, {2, "Scaling"}, {3, "Angle"}, {4, "Visible"}, {5, "Alpha"}, {6, "BackgroundColor"}, {7, "BorderColor"}, {8, "BorderRadius"},
        {9, "ImageBorderRadius"}, {10, "Text"}, {11, "TextColor"}, {12, "ClonerRepeat"}, {13, "ExternalUrl"},
        {15, "PdfFile"}, {16, "TabIndex"}, {17, "CssClasses"}, {18, "BorderWidth"}};
    QCOMPARE(branch(function, QStringLiteral("\tif (me._e.bcCurrentLogicState%1 == 0) {").arg(names.value(property))), state);
    if (defaults != QStringList{QStringLiteral("*")})
        QCOMPARE(branch(function, QStringLiteral("\telse {")), defaults);
    // The transition line is required in every row, also in those with the transition switched
    // off. Only its target is checked, not its value, and a failure prints the whole function.
    QVERIFY2(std::any_of(function.cbegin(), function.cend(),
                         [&](const QString &line) {
                             return line.startsWith(QStringLiteral("\t%1.style.transition='").arg(transitionTarget));
                         }),
             qPrintable(function.join(QLatin1Char('\n'))));
}

void TestSkinScriptLogicStates::numberVariableBlocks()
{
    // The number variable "count" with the initial value 0, in both modes.
    for (bool additive : {false, true}) {
        const SkinSPtr skin = emptySkin();
        const SkinVariableSPtr count = skin->findVariable(QStringLiteral("count"));
        count->logicBlock = std::make_shared<SkinElementLogicBlock>(count.get());
        count->logicBlock->additiveMode = additive;
        // Condition 7 with operation 2 is written as player.getPanN() > 5.
        addExpression(count->logicBlock, additive ? QStringLiteral("1") : QStringLiteral("5"),
                      {makeCondition(7, 2, QStringLiteral("5"))});
        // A second state, written as player.getTilt() < 0, shows that in additive mode the
        // conditions are tested one by one and not as a chain of else branches.
        if (additive)
            addExpression(count->logicBlock, QStringLiteral("2"), {makeCondition(8, 4, QStringLiteral("0"))});
        const Written written = writeSkin(skin);
        const VariableCode code = variableCode(*written.writer->mainScope, QStringLiteral("count"));
        // The stored state starts at -1, which is also the value for "no state true". If nothing
        // is true on the first run, the two are equal and nothing is written, so the variable
        // keeps its initial value.
        const QStringList absolute{"me._variable_count = {};",
                                   "me._variable_count.bcCurrentLogicState = -1;",
                                   "me._variable_count.logicBlock = function() {",
                                   "\tvar newLogicState_count;",
                                   "\tif (",
                                   "\t\t((player.getPanN() > 5))",
                                   "\t)",
                                   "\t{",
                                   "\t\tnewLogicState_count = 0;",
                                   "\t}",
                                   "\telse {",
                                   "\t\tnewLogicState_count = -1;",
                                   "\t}",
                                   "\tif (me._variable_count.bcCurrentLogicState != newLogicState_count) {",
                                   "\t\tme._variable_count.bcCurrentLogicState = newLogicState_count;",
                                   "\t\tif (me._variable_count.bcCurrentLogicState == 0) {",
                                   "\t\t\tplayer.setVariableValue('count', 5);",
                                   "\t\t}",
                                   "\t\telse {",
                                   "\t\t\tplayer.setVariableValue('count', 0);",
                                   "\t\t}",
                                   "\t}",
                                   "}"};
        // bcConditionsTrue is not set at first, and JSON.stringify of undefined differs from "[]",
        // so the first run always writes a value. delta is added to the initial value and not to
        // the current one, so repeated runs do not pile up: with both states true the result is 0
        // + 1 + 2 = 3.
        const QStringList summed{"me._variable_count = {};",
                                 "me._variable_count.bcCurrentLogicState = -1;",
                                 "me._variable_count.logicBlock = function() {",
                                 "\tvar newConditionsTrue_count = [];",
                                 "\tvar delta = 0;",
                                 "\tif (",
                                 "\t\t((player.getPanN() > 5))",
                                 "\t)",
                                 "\t{",
                                 "\t\tnewConditionsTrue_count.push(0);",
                                 "\t}",
                                 "\tif (",
                                 "\t\t((player.getTilt() < 0))",
                                 "\t)",
                                 "\t{",
                                 "\t\tnewConditionsTrue_count.push(1);",
                                 "\t}",
                                 "\tif (JSON.stringify(me._variable_count.bcConditionsTrue) != JSON.stringify(newConditionsTrue_count)) {",
                                 "\t\tme._variable_count.bcConditionsTrue = newConditionsTrue_count;",
                                 "\t\tif (me._variable_count.bcConditionsTrue.includes(0)) {",
                                 "\t\t\tdelta += 1;",
                                 "\t\t}",
                                 "\t\tif (me._variable_count.bcConditionsTrue.includes(1)) {",
                                 "\t\t\tdelta += 2;",
                                 "\t\t}",
                                 "\t\tplayer.setVariableValue('count', 0 + delta);",
                                 "\t}",
                                 "}"};
        QCOMPARE(code.function, additive ? summed : absolute);
        // Pan and tilt conditions: the block runs when the view moves, not at start-up.
        QCOMPARE(code.events, QStringList{"positionchanged"});
        QVERIFY(!code.inInit);
    }
}

void TestSkinScriptLogicStates::variablesFollowTheirConditions()
{
    SCRIPTCHECK_REQUIRE_NODE();
    const Written written = writeSkin(levelSkin());
    bool ok = false;
    // Firing configloaded first makes the blocks write their base values before the level changes.
    // Going back to 0 at the end shows that the additive values return to 100 and "t".
    const QString output = runVariableLogic(written,
                                            QStringLiteral("fire('configloaded'); log();"
                                                           "player.setVariableValue('level', 3); log();"
                                                           "player.setVariableValue('level', 7); log();"
                                                           "player.setVariableValue('level', 0); log();"),
                                            &ok);
    QVERIFY2(ok, qPrintable(output));
    // level 3: count takes the second state, the first additive state counts;
    // level 7: the first true state wins, both additive states count, and "flag"
    // follows "count" although no element compares it; level 0: initial values.
    QCOMPARE(output, QStringLiteral("0:100:t:false 20:101:t-a:false 10:103.5:t-a-'b:true 0:100:t:false"));
    SCRIPTCHECK_VERIFY_PARSES(written.script);
}

void TestSkinScriptLogicStates::hotspotPropertiesBelongToHotspotTemplates()
{
    const SkinSPtr skin = emptySkin();
    const SkinVariableSPtr door = skin->findVariable(QStringLiteral("door"));
    door->logicBlock = std::make_shared<SkinElementLogicBlock>(door.get());
    // "door" and "count" get the same condition, so the different scopes they end up in follow
    // from the variables alone.
    addExpression(door->logicBlock, QStringLiteral("true"), {makeCondition(7, 2, QStringLiteral("5"))});
    const SkinVariableSPtr count = skin->findVariable(QStringLiteral("count"));
    count->logicBlock = std::make_shared<SkinElementLogicBlock>(count.get());
    addExpression(count->logicBlock, QStringLiteral("1"), {makeCondition(7, 2, QStringLiteral("5"))});
    // The hotspot element gives the script a child scope for its template, which is where the
    // block of "door" has to go.
    auto hotspot = makeSkinElement<SkinElementHotspot>(skin);
    hotspot->setId(QStringLiteral("ht"));
    skin->rootElement->addChild(hotspot);
    const Written written = writeSkin(skin);

    QVERIFY(variableCode(*written.writer->mainScope, QStringLiteral("door")).function.isEmpty());
    QVERIFY(!variableCode(*written.writer->mainScope, QStringLiteral("count")).function.isEmpty());
    const JavaScriptSkinBase *template_ = nullptr;
    for (const JavaScriptSkinBase *scope : written.writer->mainScope->childScopes) {
        // Entries of childScopes may be null and are passed over. Kind 1 marks the scope of a
        // hotspot template.
        if (scope && scope->kind == 1)
            template_ = scope;
    }
    // The checks below dereference the pointer, so a missing template has to end the test here.
    QVERIFY(template_);
    QVERIFY(variableCode(*template_, QStringLiteral("count")).function.isEmpty());
    const QStringList function = variableCode(*template_, QStringLiteral("door")).function;
    // The id comes from the template's own hotspot, else from the player's current one, else it is
    // empty.
    const QString hotspotId = QStringLiteral("me.hotspot ? me.hotspot.id : (player.hotspot ? player.hotspot.id : '')");
    // -100 is neither a state number nor the -1 that number blocks use for "no state true". The
    // first run therefore always finds a difference and writes the property, even when that is
    // only its default.
    QVERIFY(function.contains(QStringLiteral("me._variable_door.bcCurrentLogicState = -100;")));
    QVERIFY(function.contains(
        QStringLiteral("\t\t\tplayer.setHotspotPropValue(player.getCurrentNode(), %1, 'door', 'true');").arg(hotspotId)));
    // The fallback asks the player for the default at run time, whereas a number variable has its
    // initial value written into the script.
    QVERIFY(function.contains(QStringLiteral("\t\t\tplayer.setHotspotPropValue(player.getCurrentNode(), %1, 'door', "
                                             "player.getCustomPropertyDefaultValue('door'));")
                                  .arg(hotspotId)));
    // The comparisons above do not need Node, so it is asked for only before the parse check.
    SCRIPTCHECK_REQUIRE_NODE();
    SCRIPTCHECK_VERIFY_PARSES(written.script);
}

void TestSkinScriptLogicStates::variableBlockEvents()
{
    const SkinSPtr skin = emptySkin();
    // No condition uses this variable, so varchanged_level must not appear among the events below.
    addVariable(skin, QStringLiteral("level"), 1, QStringLiteral("0"));
    const SkinVariableSPtr count = skin->findVariable(QStringLiteral("count"));
    count->logicBlock = std::make_shared<SkinElementLogicBlock>(count.get());
    addExpression(count->logicBlock, QStringLiteral("1"), {makeVariableCondition(QStringLiteral("door"), 0, QStringLiteral("true"))});
    addExpression(count->logicBlock, QStringLiteral("2"), {makeCondition(14, 6, QStringLiteral("x"))});
    // A block without states writes nothing.
    const SkinVariableSPtr label = skin->findVariable(QStringLiteral("label"));
    // The variable has a block, but the block has no expressions.
    label->logicBlock = std::make_shared<SkinElementLogicBlock>(label.get());
    const Written written = writeSkin(skin);
    const VariableCode code = variableCode(*written.writer->mainScope, QStringLiteral("count"));
    // The complete list is compared, so an additional event fails the test just as a missing one
    // does.
    QCOMPARE(code.events, QStringList({"activehotspotchanged", "changenode", "configloaded", "varchanged_door"}));
    // The whole script is searched, which covers the object, the function and every call.
    QVERIFY(!written.script.contains(QLatin1String("_variable_label")));
}

void TestSkinScriptLogicStates::oddVariableNamesAndValues()
{
    const SkinSPtr skin = emptySkin();
    // Four types in two modes give eight variables. The two digits in the name, such as 00 or 31,
    // keep the names apart.
    for (int type = 0; type <= 3; ++type) {
        for (bool additive : {false, true}) {
            const SkinVariableSPtr variable =
                addVariable(skin, QStringLiteral("odd name'%1%2\\").arg(type).arg(int(additive)), type, QStringLiteral("x'y\\"));
            variable->logicBlock = std::make_shared<SkinElementLogicBlock>(variable.get());
            variable->logicBlock->additiveMode = additive;
            // The quote in this value would end the string in the script if it were not escaped.
            addExpression(variable->logicBlock, QStringLiteral("1'); alert('1"), {makeCondition(7, 2, QStringLiteral("5"))});
            // A state without any conditions has to be written as well; its 2.5 is looked for
            // below.
            addExpression(variable->logicBlock, QStringLiteral("2,5"), {});
        }
    }
    const Written written = writeSkin(skin);
    // In identifiers, characters that are not allowed become "$" and their code in four hex
    // digits. The fixed length keeps the name readable: $002700 is the quote, $0027, followed by
    // the digits 00.
    QVERIFY(written.script.contains(QLatin1String("me._variable_odd$0020name$002700$005c = {};")));
    // A text variable keeps the value as an escaped string. The name passed to the player is the
    // real one and is only escaped, not encoded as in the identifier.
    QVERIFY(written.script.contains(QLatin1String("player.setVariableValue('odd name\\'00\\\\', '1\\'); alert(\\'1');")));
    // For a number variable the decimal comma is turned into a point and the value stands without
    // quotes.
    QVERIFY(written.script.contains(QLatin1String("player.setVariableValue('odd name\\'10\\\\', 2.5);")));
    SCRIPTCHECK_REQUIRE_NODE();
    // The checks above look at types 0 and 1 only. Parsing the whole script covers the other types
    // and the additive blocks too.
    SCRIPTCHECK_VERIFY_PARSES(written.script);
}

// The class with Q_OBJECT is defined in a .cpp file, so the code that moc generates for it has to
// be included after the class, at the end.
TURNSCOPE_TEST(TestSkinScriptLogicStates);
#include "tst_skinscriptlogicstates.moc"
