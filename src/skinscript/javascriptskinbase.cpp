/*
 * Builds the script of one scope of the skin by walking its elements and collecting lines in named
 * sections. For the main skin listenerRuns drives the work: writeAppendChild visits the tree,
 * takes each element's code from its generator, adds actions, mouse states and logic, and files
 * the result in eventCode, from which the listeners are made at the end. An element's own sections
 * have to be complete before its handlers are written, so the order of the steps in
 * writeMouseActions matters. Texts pass through quoteJsString, which makes a literal and replaces
 * its placeholders. The scope's kind decides there which placeholders are known, and elsewhere
 * whether elements hang on "me" or on "skin".
 */
#include "skinscript/javascriptskinbase.h"

#include "skinscript/javascriptskin.h"
#include "skinscript/jsliteral.h"
#include "skinscript/jsskinelement.h"
#include "skinscript/jstextvalue.h"

#include "common/bctextutils.h"
#include "common/boundary/bcoutputbudget.h"
#include "project/bcobjectproject.h"
#include "skin/skin.h"
#include "skin/skinactionsource.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinelement.h"
#include "skin/skinelementabstractrectangle.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementmodifier.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementvideo.h"
#include "skin/skinlogictrigger.h"
#include "skin/skinvariable.h"

#include <QRegularExpression>

namespace javascriptskinbase {

// Sections of an element that become player listeners of the scope.
bool isPlayerSection(const QString &name)
{
    // writeEventHandlers copies the sections named here from an element's generator to the scope.
    // A section that is missing from the list stays with the element and gets no listener from the
    // scope, so a new player event has to be added. Names such as click are absent because they
    // become handlers of the element itself.
    static const QStringList names = {
        QStringLiteral("_lateinit"), QStringLiteral("viewerinit"), QStringLiteral("configloaded"),
        QStringLiteral("beforechangenode"), QStringLiteral("changenode"), QStringLiteral("tilesready"),
        QStringLiteral("tilesrequested"), QStringLiteral("fullscreenenter"),
        QStringLiteral("fullscreenexit"), QStringLiteral("_timer"), QStringLiteral("playerstatechanged"),
        QStringLiteral("positionchanged"), QStringLiteral("imagesready"),
        QStringLiteral("changevisitednodes"), QStringLiteral("viewmodechanged"),
        QStringLiteral("projectionchanged"), QStringLiteral("polymodechanged"),
        QStringLiteral("autorotatechanged"), QStringLiteral("gyroavailable"),
        QStringLiteral("gyrochanged"), QStringLiteral("hastouch"), QStringLiteral("vrchanged"),
        QStringLiteral("entervr"), QStringLiteral("exitvr"), QStringLiteral("clonerchanged"),
        QStringLiteral("playerclick"), QStringLiteral("playerdblclick"), QStringLiteral("playerdown"),
        QStringLiteral("playerup"),
    };
    // Variables have a section each, named after the variable by playerEventName, so they are
    // recognised by their prefix.
    return names.contains(name) || name.startsWith(QLatin1String("varchanged_"));
}

// Logic condition sources that the mouse bookkeeping watches.
constexpr int kMouseOver = static_cast<int>(SkinLogicTrigger::MouseOver);
constexpr int kMouseDown = static_cast<int>(SkinLogicTrigger::MouseDown);
constexpr int kMouseOverParent = static_cast<int>(SkinLogicTrigger::MouseOverParent);
constexpr int kMouseDownParent = static_cast<int>(SkinLogicTrigger::MouseDownParent);

} // namespace javascriptskinbase

JavaScriptSkinBase::JavaScriptSkinBase(JavaScriptSkin *writer)
    : m_writer(writer)
{
    // A scope can stand without a writer; skin, project and generatorFor then give null. The image
    // folder is taken over once, at this point, so the writer's folder has to be set before its
    // scopes are made.
    if (writer)
        imageFolder = writer->imageFolder;
}

JavaScriptSkinBase::~JavaScriptSkinBase() = default;

QStringList JavaScriptSkinBase::writeDeferredUpdatePosition(const QString &reference, double delay) const
{
    // The timer's function runs later, when "me" may stand for another object, so the present one
    // is kept in "that" and put back first. The extra 50 ms let a transition finish before
    // measuring: a delay of 500 gives a timeout of 550.
    return {QStringLiteral("var that = me;"), QStringLiteral("var el = %1;").arg(reference),
            QStringLiteral("setTimeout(function() {me = that; el.bcUpdatePosition();}, %1);")
                .arg(jsGeneralNumber(delay + 50))};
}

QStringList JavaScriptSkinBase::writeDeferredUpdateSize(const QString &reference, double delay) const
{
    return {QStringLiteral("setTimeout(function() {skin.updateSize(%1);}, %2);")
                .arg(reference, jsGeneralNumber(delay + 50))};
}


// Looks the generator up without adding an entry. Null means that there is no writer or that the
// element has no generator, and callers have to test for it. The generator stays the writer's
// property.
JsSkinElement *JavaScriptSkinBase::generatorFor(const SkinElementSPtr &element) const
{
    if (!m_writer)
        return nullptr;
    const auto it = m_writer->generators.find(element.get());
    return it == m_writer->generators.end() ? nullptr : it->second;
}

// The writer holds the skin weakly, so this is null once the skin is gone. Callers keep the
// returned pointer in a local variable, which holds the skin alive while they work; project works
// the same way.
SkinSPtr JavaScriptSkinBase::skin() const
{
    return m_writer ? m_writer->skin() : SkinSPtr();
}

std::shared_ptr<BcObjectProject> JavaScriptSkinBase::project() const
{
    return m_writer ? m_writer->project() : std::shared_ptr<BcObjectProject>();
}

QStringList JavaScriptSkinBase::extraCode(const QString &) const
{
    return QStringList();
}

// Writes the scope's sections as member functions instead of player listeners. With the argument
// "event", the section configloaded becomes me.bcEvent_configloaded=function(event) { with its
// lines inside.
QStringList JavaScriptSkinBase::writeEventFunctions(const QString &argument) const
{
    QStringList body;
    body << eventCode.value(QStringLiteral("_init"));
    body << eventCode.value(QStringLiteral("_lateinit"));
    for (auto it = eventCode.constBegin(); it != eventCode.constEnd(); ++it) {
        // Names with a leading underscore are internal sections, not events; _init and _lateinit
        // have been written above. Empty sections would just give functions without a body.
        if (it.key().startsWith(QLatin1Char('_')) || it.value().isEmpty())
            continue;
        body << QStringLiteral("\tme%1=function(%2) {").arg(eventFunctionMember(it.key()), argument);
        body << indentLines(it.value().lines(), 2);
        body << QStringLiteral("\t};");
    }
    return body;
}

// A run stores its lines without their indentation, which is added here from its depth. The result
// is a second, complete copy of the lines.
QStringList flattenedRuns(const ScriptRuns &runs)
{
    QStringList lines;
    for (const ScriptRun &run : runs)
        lines << indentLines(run.lines.lines(), run.depth);
    return lines;
}

QStringList JavaScriptSkinBase::writeListeners()
{
    return flattenedRuns(listenerRuns());
}

// Fills eventCode on the way to the result, so it is meant to run once for a scope: a second call,
// also through writeListeners, would append the elements' code again.
ScriptRuns JavaScriptSkinBase::listenerRuns()
{
    const SkinSPtr skin = this->skin();
    if (!skin || !skin->rootElement)
        return ScriptRuns();
    // The kind has to be set before the first line is made, since quoteJsString and the element
    // references read it.
    kind = SkinScript;
    writeVariableLogic();
    // The root element is passed with skipOwn set: its own code is not written here, and its
    // children are attached to the skin's div.
    writeAppendChild(skin->rootElement, skin->rootElement, true);
    ScriptRuns runs;
    // The _init code makes the elements and _lateinit may already use them, so the two run in this
    // order, directly in the skin's body and ahead of the listeners.
    runs << ScriptRun{1, eventCode.section(QStringLiteral("_init"))};
    runs << ScriptRun{1, eventCode.section(QStringLiteral("_lateinit"))};
    for (auto it = eventCode.constBegin(); it != eventCode.constEnd(); ++it) {
        if (it.key().startsWith(QLatin1Char('_')) || it.value().isEmpty())
            continue;
        // The section's name can contain a variable's name, so it is quoted as a string literal.
        // The section changenode gives player.addListener('changenode', function(event) { and its
        // lines follow at depth 2.
        runs << ScriptRun{0, ScriptSection() << QStringLiteral("\tplayer.addListener(%1, function(event) {").arg(jsSingleQuoted(it.key()))};
        runs << ScriptRun{2, it.value()};
        runs << ScriptRun{0, ScriptSection() << QStringLiteral("\t});")};
    }
    return runs;
}

namespace javascriptskinbase {

// One line of a placeholder table. A "%" in the key stands for a part that the skin's author
// chooses, and the "%" in the expression takes it over: with 2 in "hDm:%", the expression ends in
// toFixed(2).
struct Placeholder
{
    const char *key;
    const char *expression;
    int event; // -1: untracked
};

// The entries are applied one after another to the same value, so an entry sees what the earlier
// ones have left. The tables put longer names such as statetitle and cols before state and col;
// keep that order when adding entries.
void replaceAll(JsTextValue &value, std::initializer_list<Placeholder> table)
{
    for (const Placeholder &p : table) {
        const QString key = QLatin1String(p.key);
        const QString expression = QLatin1String(p.expression);
        const bool indexed = key.contains(QLatin1Char('%'));
        // Untracked entries are replaced without noting an event. The others pass on the number of
        // the event after which the value may have changed.
        if (p.event < 0) {
            if (indexed)
                value.replaceIndexedPlaceholders(key, expression);
            else
                value.replacePlaceholder(key, expression, true);
        } else if (indexed) {
            value.replaceIndexedPlaceholdersTracked(key, expression, p.event);
        } else {
            value.replacePlaceholderTracked(key, expression, p.event);
        }
    }
}

constexpr int kConfigLoaded = 11;
constexpr int kPositionChanged = 12;
constexpr int kViewStateChanged = 15;
constexpr int kClonerChanged = 28;
constexpr int kDownloadProgress = 29;
constexpr int kActiveHotspotChanged = 33;

const char *const kHotspotIdExpression = "me.hotspot ? me.hotspot.id : (player.hotspot ? player.hotspot.id : '')";

} // namespace javascriptskinbase

void JavaScriptSkinBase::expandPlayerValues(JsTextValue &value)
{
    using namespace javascriptskinbase;
    // The raw text is tested, not the script. Without a "$" it holds no placeholder, and the
    // searches below are saved.
    if (!value.text.contains(QLatin1Char('$')))
        return;
    // The loading values come in pairs of amount and total. At half of the download p gives "50",
    // b gives "50000" against the fixed "100000" of t, and B gives "50.0" against the "100.0" of
    // T.
    replaceAll(value, {
        {"ap", "player.getPanN().toFixed(1)", kPositionChanged},
        {"at", "player.getTilt().toFixed(1)", kPositionChanged},
        {"af", "player.getFov().toFixed(2)", kPositionChanged},
        {"az", "player.getZoom().toFixed(2)", kPositionChanged},
        {"cols", "player.getColumnsCount()", kConfigLoaded},
        {"rows", "player.getRowsCount()", kConfigLoaded},
        {"states", "player.getStatesCount()", kConfigLoaded},
        {"col", "player.getX()", kPositionChanged},
        {"row", "player.getY()", kPositionChanged},
        {"statetitle", "player.getStateTitle()", kViewStateChanged},
        {"state", "player.getState()", kViewStateChanged},
        {"p", "(player.getPercentLoaded()*100.0).toFixed(0)", kDownloadProgress},
        {"b", "(player.getPercentLoaded()*100000.0).toFixed(0)", kDownloadProgress},
        {"t", "(100000.0).toFixed(0)", kDownloadProgress},
        {"B", "(player.getPercentLoaded()*100.0).toFixed(1)", kDownloadProgress},
        {"T", "(100.0).toFixed(1)", kDownloadProgress},
        {"r", "player.getBasePath()", -1},
        {"sr", "basePath", -1},
        {"ver", "navigator.appVersion", -1},
    });
    expandUserData(value);
    // These entries read the player's active hotspot. quoteJsString runs the expansions of
    // templates and cloners first, so a placeholder such as hs has been bound to the instance's
    // own hotspot or node there and is no longer found here.
    replaceAll(value, {
        {"hs", "player.hotspot.title", kActiveHotspotChanged},
        {"hd", "player.hotspot.description", kActiveHotspotChanged},
        {"hu", "player.hotspot.url", kActiveHotspotChanged},
        {"ht", "player.hotspot.target", kActiveHotspotChanged},
        {"hid", "player.hotspot.id", kActiveHotspotChanged},
    });
    expandVariables(value);
}

// Binds the hotspot placeholders to the hotspot of the instance. The distance is taken in metres,
// and the factors give miles, kilometres, feet and yards: for 1000 the default forms show 0.6,
// 1.0, 3280.8 and 1093.6.
void JavaScriptSkinBase::expandHotspotValues(JsTextValue &value)
{
    using namespace javascriptskinbase;
    replaceAll(value, {
        {"hs", "player._(me.hotspot.title)", kConfigLoaded},
        {"hd", "player._(me.hotspot.description)", kConfigLoaded},
        {"hu", "player._(me.hotspot.url)", kConfigLoaded},
        {"ht", "player._(me.hotspot.target)", kConfigLoaded},
        {"hid", "me.hotspot.id", kConfigLoaded},
        {"hi", "me.hotspot.id", kConfigLoaded},
        {"hap", "me.hotspot.pan", kConfigLoaded},
        {"hat", "me.hotspot.tilt", kConfigLoaded},
        {"cnode", "me.bcUserdata.nodeid", kConfigLoaded},
        {"hc", "me.hotspot.customimage", kConfigLoaded},
        {"hSid", "me.hotspot.skinid", kConfigLoaded},
        {"hDmi:%", "(Number(me.hotspot.distance * 0.000621371)).toFixed(%)", kConfigLoaded},
        {"hDmi", "(Number(me.hotspot.distance * 0.000621371)).toFixed(1)", kConfigLoaded},
        {"hDm:%", "(Number(me.hotspot.distance)).toFixed(%)", kConfigLoaded},
        {"hDm", "(Number(me.hotspot.distance)).toFixed(1)", kConfigLoaded},
        {"hDk:%", "(Number(me.hotspot.distance * 0.001)).toFixed(%)", kConfigLoaded},
        {"hDk", "(Number(me.hotspot.distance * 0.001)).toFixed(1)", kConfigLoaded},
        {"hDf:%", "(Number(me.hotspot.distance * 3.28084)).toFixed(%)", kConfigLoaded},
        {"hDf", "(Number(me.hotspot.distance * 3.28084)).toFixed(1)", kConfigLoaded},
        {"hDy:%", "(Number(me.hotspot.distance * 1.09361)).toFixed(%)", kConfigLoaded},
        {"hDy", "(Number(me.hotspot.distance * 1.09361)).toFixed(1)", kConfigLoaded},
    });
}

void JavaScriptSkinBase::expandNodeValues(JsTextValue &value)
{
    using namespace javascriptskinbase;
    // The replacement brings its own quotes: it closes the literal, adds the node's id and opens
    // the literal again, so "$(hu)" becomes "{"+me.bcNodeId+"}" and reads {node2} at run time for
    // the id node2. That is why the last argument is false here, while expandNodeTitle passes true
    // with a bare expression.
    value.replacePlaceholder(QStringLiteral("hu"), QStringLiteral("{\"+me.bcNodeId+\"}"), false);
    // Here the distance is not stored but asked from the player, between the current node and the
    // node of this instance, with the same factors as for hotspots. cptag and cpptag reach one and
    // two scopes up, for cloners inside cloners.
    replaceAll(value, {
        {"hs", "me.bcUserdata.title", -1},
        {"hDmi:%", "(player.getNodeDistance(player.getCurrentNode(), me.bcNodeId) * 0.000621371).toFixed(%)", -1},
        {"hDmi", "(player.getNodeDistance(player.getCurrentNode(), me.bcNodeId) * 0.000621371).toFixed(1)", -1},
        {"hDm:%", "player.getNodeDistance(player.getCurrentNode(), me.bcNodeId).toFixed(%)", -1},
        {"hDm", "player.getNodeDistance(player.getCurrentNode(), me.bcNodeId).toFixed(1)", -1},
        {"hDk:%", "(player.getNodeDistance(player.getCurrentNode(), me.bcNodeId) * 0.001).toFixed(%)", -1},
        {"hDk", "(player.getNodeDistance(player.getCurrentNode(), me.bcNodeId) * 0.001).toFixed(1)", -1},
        {"hDf:%", "(player.getNodeDistance(player.getCurrentNode(), me.bcNodeId) * 3.28084).toFixed(%)", -1},
        {"hDf", "(player.getNodeDistance(player.getCurrentNode(), me.bcNodeId) * 3.28084).toFixed(1)", -1},
        {"hDy:%", "(player.getNodeDistance(player.getCurrentNode(), me.bcNodeId) * 1.09361).toFixed(%)", -1},
        {"hDy", "(player.getNodeDistance(player.getCurrentNode(), me.bcNodeId) * 1.09361).toFixed(1)", -1},
        {"ctag", "me.bcTag", kClonerChanged},
        {"cptag", "me.parentScope.bcTag", -1},
        {"cpptag", "me.parentScope.parentScope.bcTag", -1},
        {"ctitle", "me.bcTitle", kClonerChanged},
        {"cdesc", "me.bcDescription", kClonerChanged},
        {"cnode", "me.bcNodeId", -1},
    });
    expandUserData(value);
}

// Node markers know the node's address, its title and the user data. The distance and cloner
// placeholders of expandNodeValues are not replaced for them.
void JavaScriptSkinBase::expandNodeTitle(JsTextValue &value)
{
    value.replacePlaceholder(QStringLiteral("hu"), QStringLiteral("{\"+me.bcNodeId+\"}"), false);
    value.replacePlaceholder(QStringLiteral("hs"), QStringLiteral("me.bcUserdata.title"), true);
    expandUserData(value);
}

// Turns a text of the skin into script: includes are resolved first, then the text becomes a
// literal, then the placeholders inside it are replaced by expressions. The scope's own expansions
// run before the general ones and so win where both know a name.
void JavaScriptSkinBase::quoteJsString(JsTextValue &value, bool allowScript)
{
    using namespace javascriptskinbase;
    // The prefix is 11 characters long. The rest is the author's own code, so it gets no quotes,
    // and the return also skips the replacement of placeholders.
    if (allowScript && value.text.toLower().startsWith(QLatin1String("javascript:"))) {
        value.setText(value.text.mid(11).trimmed());
        return;
    }
    // Comment blocks and includes follow the project's rules: only files inside the
    // project's folder or the skin's own folder; anything else inserts nothing.
    const std::shared_ptr<BcObjectProject> owner = project();
    const SkinSPtr skin = this->skin();
    // A skin without a file name has no folder, and an empty one is passed on.
    const QString skinFolder = skin && !skin->fileName.isEmpty() ? QFileInfo(skin->fileName).absolutePath() : QString();
    const QString converted = owner ? owner->convertCustomPropertyPlaceholders(value.text, skinFolder)
                                    : processCommentBlocks(value.text, nullptr, skinFolder);
    // An expression stays code: it gets the quotes that the expansions expect, but no
    // escaping, so that "a/b" stays a division. Its translation template is a string
    // literal all the same, as the player's translation function takes one.
    const QChar quote = value.singleQuotes ? QLatin1Char('\'') : QLatin1Char('"');
    const QString literal = value.singleQuotes ? jsSingleQuoted(converted) : jsDoubleQuoted(converted);
    // The unescaped form is kept for expressions alone; plain text goes through the literal
    // functions, so a quote inside it cannot end the string.
    value.script = value.isExpression ? quote + converted + quote : literal;
    value.translationTemplate = literal;
    const auto *cloner = dynamic_cast<const SkinElementCloner *>(element.get());
    // Instances of a cloner with source 3 carry a hotspot, so the hotspot values are expanded as
    // well, and before the node values. In such a cloner hs therefore means me.hotspot.title,
    // while in other cloners it means me.bcUserdata.title.
    const bool hotspotCloner = kind == ClonerScript && cloner && cloner->clonerSource == 3;
    if (kind == HotspotTemplateScript || hotspotCloner)
        expandHotspotValues(value);
    if (kind == ClonerScript)
        expandNodeValues(value);
    if (kind == NodeMarkerScript)
        expandNodeTitle(value);
    expandPlayerValues(value);
    value.trimEmptyConcatenation();
}

void JavaScriptSkinBase::expandUserData(JsTextValue &value)
{
    using namespace javascriptskinbase;
    const QString &source = value.text;
    if (!source.contains(QLatin1Char('$')))
        return;
    // Both spellings, with and without the bracket, are tested in the raw text, so a text without
    // user data skips the whole table.
    if (source.contains(QLatin1String("$u")) || source.contains(QLatin1String("$(u"))) {
        replaceAll(value, {
            {"utag", "me.bcUserdata.tags", kConfigLoaded},
            {"ut", "player._(me.bcUserdata.title)", kConfigLoaded},
            {"ud", "player._(me.bcUserdata.description)", kConfigLoaded},
            {"ua", "player._(me.bcUserdata.author)", kConfigLoaded},
            {"ue", "player._(me.bcUserdata.datetime)", kConfigLoaded},
            {"uc", "player._(me.bcUserdata.copyright)", kConfigLoaded},
            {"us", "player._(me.bcUserdata.source)", kConfigLoaded},
            {"ui", "player._(me.bcUserdata.information)", kConfigLoaded},
            {"uo", "player._(me.bcUserdata.comment)", kConfigLoaded},
        });
    }
    // These names begin with "a" and so stand outside the tests for "$u". An altitude of 100 with
    // one decimal gives "100.0", and in feet "328.1".
    replaceAll(value, {
        {"alt:%", "(me.bcUserdata.altitude).toFixed(%)", kConfigLoaded},
        {"altf:%", "(me.bcUserdata.altitude * 3.28084).toFixed(%)", kConfigLoaded},
    });
    if (source.contains(QLatin1String("$uf")) || source.contains(QLatin1String("$(uf"))) {
        // The same fields as above, but read from the user data that the player returns for
        // '_first' instead of the scope's own node.
        replaceAll(value, {
            {"uft", "player._(player.getNodeUserdata('_first').title)", kConfigLoaded},
            {"ufd", "player._(player.getNodeUserdata('_first').description)", kConfigLoaded},
            {"ufa", "player._(player.getNodeUserdata('_first').author)", kConfigLoaded},
            {"ufe", "player._(player.getNodeUserdata('_first').datetime)", kConfigLoaded},
            {"ufc", "player._(player.getNodeUserdata('_first').copyright)", kConfigLoaded},
            {"ufs", "player._(player.getNodeUserdata('_first').source)", kConfigLoaded},
            {"ufi", "player._(player.getNodeUserdata('_first').information)", kConfigLoaded},
            {"ufo", "player._(player.getNodeUserdata('_first').comment)", kConfigLoaded},
        });
    }
}

void JavaScriptSkinBase::expandVariables(JsTextValue &value)
{
    using namespace javascriptskinbase;
    const SkinSPtr skin = this->skin();
    if (!skin)
        return;
    // Each turn replaces the first reference that is found and searches again from the start, so
    // the loop ends when no reference is left. A turn that cannot change the script has to return,
    // or the next one would find the same reference without end.
    for (;;) {
        qsizetype start = value.script.indexOf(QLatin1String("$(*"));
        if (start < 0)
            start = value.script.indexOf(QLatin1String("$(;"));
        if (start < 0)
            return;
        const qsizetype end = value.script.indexOf(QLatin1Char(')'), start + 3);
        if (end < 0)
            return;
        // The opening is three characters long in both spellings. In "$(*score)" the start is 0
        // and the bracket stands at 8, so five characters from position 3 give "score".
        const QString name = value.script.mid(start + 3, end - start - 3);
        const SkinVariableSPtr variable = skin->findVariable(name);
        // The reference stays in the script as it is. Searching on would find it again at the same
        // place.
        if (!variable)
            return;
        // The name reaches the script only inside a string literal.
        const QString quotedName = jsSingleQuoted(name);
        const QString hotspotId = QLatin1String(kHotspotIdExpression);
        QString expression = QStringLiteral("player.getVariableValue(%1, %2)").arg(quotedName, hotspotId);
        // Templates and cloners read the property of their own node or hotspot. In the skin's own
        // script, and for other property types, the value comes from getVariableValue above.
        if (kind != SkinScript) {
            if (variable->propertyType == 0)
                expression = QStringLiteral("player.getNodeUserdataPropValue(me.bcUserdata.nodeid, %1)").arg(quotedName);
            else if (variable->propertyType == 1)
                expression = QStringLiteral("player.getHotspotPropValue(player.getCurrentNode(), %1, %2)")
                                 .arg(hotspotId, quotedName);
        }
        // The variable needs its change event number before the replacement below, which receives
        // the writer as well. Registering a name again keeps its number.
        if (writer())
            writer()->registerVariableEvent(variable.get());
        const QString before = value.script;
        value.replaceVariable(*variable, expression, writer());
        if (value.script == before)
            return; // the name was escaped into another form; nothing more to find
    }
}

// Writes the function that renews an element's text. The template is translated with its
// placeholders still in it, and the values go in as parameters, so one translation serves whatever
// the values are.
QStringList JavaScriptSkinBase::writeUpdateText(const QString &reference, const JsTextValue &value) const
{
    QStringList lines;
    lines << reference + QStringLiteral(".bcUpdateText=function() {") << QStringLiteral("\tvar params = [];");
    for (const QString &parameter : value.parameters) {
        // A value that has been through the translation function already is just turned into a
        // string; others are translated here, so that none is translated twice.
        if (parameter.contains(QLatin1String("player._(")))
            lines << QStringLiteral("\tparams.push(String(") + parameter + QStringLiteral("));");
        else
            lines << QStringLiteral("\tparams.push(player._(String(") + parameter + QStringLiteral(")));");
    }
    // The text is compared with the one shown last, and the page is touched just when it differs.
    // A new text can change the element's extent, so its position is updated as well where it has
    // such a function.
    lines << QStringLiteral("\tvar hs = player._(") + value.translationTemplate + QStringLiteral(", params);")
          << QStringLiteral("\tif (hs!=this.bcText) {") << QStringLiteral("\t\tthis.bcText=hs;")
          << QStringLiteral("\t\tthis.bcTextDiv.innerHTML=hs;")
          << QStringLiteral("\t\tif (this.bcUpdatePosition) this.bcUpdatePosition();") << QStringLiteral("\t}")
          << QStringLiteral("}");
    return lines;
}

// altText is placed between single quotes as it is, so the caller has to pass it escaped for such
// a literal. The main image is expected to exist, while the images for the mouse-over and active
// states are optional and tested in the script.
QStringList JavaScriptSkinBase::writeAltText(const QString &reference, const QString &altText) const
{
    return {reference + QStringLiteral(".bcUpdateText=function() {"),
            QStringLiteral("\tlet altText = player._('") + altText + QStringLiteral("');"),
            QLatin1Char('\t') + reference + QStringLiteral(".bcSubElement.setAttribute('alt', altText);"),
            QStringLiteral("\tif (") + reference + QStringLiteral(".bcSubElementOver) {"),
            QStringLiteral("\t\t") + reference + QStringLiteral(".bcSubElementOver.setAttribute('alt', altText);"),
            QStringLiteral("\t}"),
            QStringLiteral("\tif (") + reference + QStringLiteral(".bcSubElementActive) {"),
            QStringLiteral("\t\t") + reference + QStringLiteral(".bcSubElementActive.setAttribute('alt', altText);"),
            QStringLiteral("\t}"),
            QStringLiteral("}")};
}

void JavaScriptSkinBase::variableChangedEvents(int eventIndex, const QStringList &lines)
{
    // The number is turned into the section's name, and the section is created when it is missing.
    // Numbers of variable events lead to the varchanged_ sections.
    eventCode[playerEventName(eventIndex, writer())] << lines;
}

namespace javascriptskinbase {

bool isBelow(const SkinElementSPtr &element, const SkinElementSPtr &ancestor)
{
    if (!element || !ancestor)
        return false;
    // The walk starts at the parent, so an element does not count as being below itself.
    // elementBase relies on that: a cloner's own element is not part of its instances.
    for (SkinElementSPtr p = element->parent(); p; p = p->parent()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

// The object that holds an element's node when the caller names none: template
// classes keep their own elements on the instance ("me"); anything else of the skin
// hangs on the skin object. The template element of a hotspot class is the class's own
// element, and a cloner's children live in its instances, so both are reached through
// "me" (through "skin" they would be undefined there).
QString elementBase(int kind, const SkinElementSPtr &scopeElement, const SkinElementSPtr &element)
{
    // Stays true for the kinds not named below, whose elements are reached through "me". In a
    // cloner, a child named title gives me._title, and an element elsewhere in the skin gives
    // skin._title.
    bool own = true;
    if (kind == HotspotTemplateScript)
        own = element && (element == scopeElement || element->isInsideHotspot());
    else if (kind == ClonerScript)
        own = isBelow(element, scopeElement);
    return own ? QStringLiteral("me") : QStringLiteral("skin");
}

QString defaultReference(int kind, const SkinElementSPtr &scopeElement, const SkinElementSPtr &element)
{
    return elementBase(kind, scopeElement, element) + QStringLiteral("._")
           + (element ? element->scriptName : QString());
}


// Whether a child's logic block watches the element's mouse state through the trigger.
bool childrenWatching(const SkinElementSPtr &element, int trigger)
{
    // Direct children alone are asked, since a logic block that watches its parent means the
    // element right above it.
    for (const SkinElementSPtr &child : std::as_const(element->children)) {
        if (child && child->usesLogicTrigger(trigger))
            return true;
    }
    return false;
}

// The calls of the logic blocks that use the trigger, in the children that watch the
// element's mouse state. A child that watches both states is visited twice, as it is
// listed once per state it watches.
QStringList parentLogicCalls(const SkinElementSPtr &element, int trigger)
{
    QStringList watchingIds;
    for (const SkinElementSPtr &child : std::as_const(element->children)) {
        if (!child)
            continue;
        if (child->usesLogicTrigger(kMouseDownParent))
            watchingIds << child->id();
        if (child->usesLogicTrigger(kMouseOverParent))
            watchingIds << child->id();
    }
    QStringList calls;
    for (const QString &id : std::as_const(watchingIds)) {
        const SkinElementSPtr found = element->findElement(id, false);
        if (!found)
            continue;
        // The list of ids was made for both mouse states, so a child that watches just the other
        // state is visited too; it has no block for this trigger and adds no call. A child that
        // watches both, with one block for this trigger, adds that call twice.
        const QList<SkinElementLogicBlockSPtr> blocks = found->logicBlocksUsingTrigger(trigger);
        for (const SkinElementLogicBlockSPtr &block : blocks)
            calls << QStringLiteral("me._%1.logicBlock_%2();")
                         .arg(found->scriptName, EnumTable::LogicProperty.key(block->logicProperty));
    }
    return calls;
}

} // namespace javascriptskinbase

QStringList JavaScriptSkinBase::writeVisibilityCode(const SkinElementSPtr &element, double alpha,
                                                    const QString &reference)
{
    // Without a reference from the caller, the one that fits the scope's kind is used.
    const QString ref = reference.isEmpty() ? javascriptskinbase::defaultReference(kind, this->element, element)
                                            : reference;
    QStringList lines;
    lines << QStringLiteral("%1.style.opacity='%2';").arg(ref, jsGeneralNumber(alpha));
    if (alpha > 0) {
        // A positive alpha does not show the element by force: bcVisible decides, so an element
        // hidden by an action stays hidden. 'inherit' rather than 'visible' lets a hidden parent
        // hide it too.
        lines << QStringLiteral("%1.style.visibility=%1.bcVisible?'inherit':'hidden';").arg(ref);
        lines << writeElementUpdates(element, true, false, ref);
    } else {
        // An element with alpha 0 would still catch the mouse, so it is hidden as well.
        lines << QStringLiteral("%1.style.visibility='hidden';").arg(ref);
        lines << writeElementUpdates(element, false, false, ref);
    }
    return lines;
}

QStringList JavaScriptSkinBase::writeElementUpdates(const SkinElementSPtr &element, bool visible, bool toggle,
                                                    const QString &reference)
{
    QStringList showLines;
    QStringList hideLines;
    if (!element)
        return QStringList();
    const QString r = reference.isEmpty() ? javascriptskinbase::defaultReference(kind, this->element, element)
                                          : reference;
    // Video and PDF content that never loaded is loaded when shown, whatever the unload
    // setting says; only unloading on hide follows it.
    if (const auto *external = dynamic_cast<const SkinElementExternal *>(element.get())) {
        // The address is put back just for elements that unload, because the others never lose it;
        // setting it again would load the page anew.
        if (external->unloadOnHide) {
            showLines << QStringLiteral("%1.bcSubElement.src=%1.bcText;").arg(r);
            hideLines << QStringLiteral("%1.bcSubElement.src='';").arg(r);
        }
    } else if (const auto *video = dynamic_cast<const SkinElementVideo *>(element.get())) {
        // The script tests a flag, so a video that is already loaded is not started over when it
        // is shown. The PDF branch below works the same way.
        showLines << QStringLiteral("if (%1.bcVideoNotLoaded) {").arg(r)
                  << QStringLiteral("\t%1.bcInitMedia(%1.bcVideoSource);").arg(r) << QStringLiteral("}");
        if (video->unloadOnHide)
            hideLines << QStringLiteral("%1.bcInitMedia('');").arg(r);
    } else if (const auto *pdf = dynamic_cast<const SkinElementPdf *>(element.get())) {
        showLines << QStringLiteral("if (%1.bcPdfNotLoaded) {").arg(r)
                  << QStringLiteral("\t%1.bcInitPdf(%1.bcPdfSource);").arg(r) << QStringLiteral("}");
        if (pdf->unloadOnHide)
            hideLines << QStringLiteral("if (%1.bcInitPdf) %1.bcInitPdf();").arg(r);
    } else {
        // Other elements hold no content to load or unload.
        return QStringList();
    }
    if (!toggle)
        return visible ? showLines : hideLines;
    // For a toggle the choice is made in the script. The lines read bcVisible as the new state, so
    // they have to run after it has been switched: true loads the content, false unloads it.
    return QStringList() << QStringLiteral("if (%1.bcVisible) {").arg(r) << indentLines(showLines, 1)
                         << QStringLiteral("} else {") << indentLines(hideLines, 1) << QStringLiteral("}");
}

// The first text that differs from the current target wins for a key, and later ones for the same
// key are ignored. A text equal to the target does not use up the key.
void JavaScriptSkinBase::registerText(QList<int> *keys, int key, const QString &text, QString *target)
{
    if (!keys || !target || text == *target || keys->contains(key))
        return;
    keys->append(key);
    *target = text;
}

// Lets the generator file its own handler code in its sections. writeMouseActions calls this
// before it adds the actions.
void JavaScriptSkinBase::writeElementEvents(const SkinElementSPtr &element)
{
    if (JsSkinElement *generator = generatorFor(element)) {
        generator->writeEventHandlers();
        generator->writeActiveChange();
    }
}

// Writes an element and then its subtree. With skipOwn just the children are written, which is how
// a scope's root is passed when its own code is not wanted.
void JavaScriptSkinBase::writeAppendChild(const SkinElementSPtr &element,
                                          const SkinElementSPtr &scopeRoot, bool skipOwn)
{
    if (!element)
        return;
    if (!skipOwn) {
        // A refusal while the element's code is made (its texts' includes, the script
        // passing the export's budget) names it.
        const BcOutputBudget::Part part(QT_TRANSLATE_NOOP("Export", "for the element '%1'"), element->id());
        // The properties are filed in _init before writeMouseActions adds the handlers there,
        // since the handlers are set on the element's object, which has to exist by then.
        writeElementSections(element);
        writeMouseActions(element, scopeRoot);
        panTiltExpression(element);
    }
    // A cloner's children are written by the cloner's own class.
    if (dynamic_cast<const SkinElementCloner *>(element.get()) && !(kind == ClonerScript && element == scopeRoot))
        return;
    // The children of a scroll area hang on its content node, not on the area itself, so that they
    // move when it scrolls.
    const bool scrollArea = dynamic_cast<const SkinElementScrollarea *>(element.get()) != nullptr;
    for (const SkinElementSPtr &child : std::as_const(element->children)) {
        // The children skipped here are left out together with everything below them, and no line
        // attaches them to this parent.
        if (!child || child->isPreFlag() || child->activeStateUsed
            || dynamic_cast<const SkinElementHotspot *>(child.get()))
            continue;
        writeAppendChild(child, scopeRoot, false);
        QString line;
        // Directly below the root the target depends on the scope: a skin has divSkin, a cloner
        // instance has __div, and a template uses its own element. Deeper down the parent's object
        // is used.
        if (element == scopeRoot) {
            if (kind == SkinScript)
                line = QStringLiteral("me.divSkin.appendChild(me._%1);").arg(child->scriptName);
            else if (kind == ClonerScript)
                line = QStringLiteral("me.__div.appendChild(me._%1);").arg(child->scriptName);
            else
                line = QStringLiteral("me._%1.appendChild(me._%2);").arg(element->scriptName, child->scriptName);
        } else if (scrollArea) {
            line = QStringLiteral("me._%1__content.appendChild(me._%2);").arg(element->scriptName, child->scriptName);
        } else {
            line = QStringLiteral("me._%1.appendChild(me._%2);").arg(element->scriptName, child->scriptName);
        }
        // The line is added after the child and its subtree have been written, so the child exists
        // when it is attached.
        addInitCode({line});
    }
}

void JavaScriptSkinBase::writeElementSections(const SkinElementSPtr &element)
{
    JsSkinElement *generator = generatorFor(element);
    if (!generator)
        return;
    // The generator's code is spread over the moments at which it can work: the object at once,
    // its behaviour when the scope's elements exist, the updates at viewerinit, and the position
    // when a configuration has been loaded.
    eventCode[QStringLiteral("_init")] << generator->writeProperties() << generator->writeIsActive()
                                       << generator->writeElementNodeId();
    eventCode[QStringLiteral("_lateinit")] << generator->writeBehaviour();
    eventCode[QStringLiteral("viewerinit")] << generator->writeAfterUpdate();
    eventCode[QStringLiteral("configloaded")] << generator->writeUpdatePosition();
}


// Gives each logic block of the element its starting state. A text block on the element label
// gives me._label.bcCurrentLogicStateText = -1; and an additive angle block gives
// me._label.bcConditionsTrueAngle = [];
QStringList JavaScriptSkinBase::writeLogicStateInit(const SkinElementSPtr &element)
{
    static const QList<QPair<int, const char *>> properties = {
        {0, "Position"}, {1, "Size"}, {2, "Scaling"}, {3, "Angle"}, {4, "Visible"}, {5, "Alpha"},
        {6, "BackgroundColor"}, {7, "BorderColor"}, {18, "BorderWidth"}, {8, "BorderRadius"},
        {10, "Text"}, {11, "TextColor"}, {12, "ClonerRepeat"}, {13, "ExternalUrl"}, {15, "PdfFile"},
        {16, "TabIndex"}, {17, "CssClasses"},
    };
    QStringList lines;
    if (!element)
        return lines;
    for (const auto &property : properties) {
        const SkinElementLogicBlockSPtr block = element->logicBlockForProperty(property.first);
        if (!block)
            continue;
        // Position, size and angle can add up the effects of several true conditions, so they keep
        // a list. Other properties keep the number of one state, even when the block has the
        // additive flag.
        const bool additive = block->additiveMode && (property.first == 0 || property.first == 1 || property.first == 3);
        lines << (additive ? QStringLiteral("me._%1.bcConditionsTrue%2 = [];")
                           : QStringLiteral("me._%1.bcCurrentLogicState%2 = -1;"))
                     .arg(element->scriptName, QLatin1String(property.second));
    }
    return lines;
}

QRect JavaScriptSkinBase::elementRect(const SkinElementSPtr &element) const
{
    int left = 0;
    int top = 0;
    if (const auto *rectangle = dynamic_cast<const SkinElementAbstractRectangle *>(element.get())) {
        left = rectangle->borderLeft();
        top = rectangle->borderTop();
    }
    // Half of the border is taken off the position, rounded up: with x at 10, a border of 3 gives
    // (3 + 1) / 2 = 2 and a left of 8. Without a border the integer division gives 0. The
    // conversions to int cut off fractions.
    return QRect(int(element->x() - (left + 1) / 2), int(element->y() - (top + 1) / 2),
                 int(element->width()), int(element->height()));
}

// The steps build on each other through the generator's sections: actions fill them, the mouse
// states read them and add to them, and writeEventHandlers comes last because it turns the
// finished sections into functions. Code filed after that would miss the handlers.
void JavaScriptSkinBase::writeMouseActions(const SkinElementSPtr &element, const SkinElementSPtr &scopeRoot)
{
    JsSkinElement *generator = generatorFor(element);
    if (!generator)
        return;
    const bool hotspotRoot = kind == HotspotTemplateScript && element == scopeRoot;
    if (hotspotRoot) {
        // Added ahead of the element's own actions, for the root of a hotspot template alone, so
        // that texts which show the active hotspot follow the mouse.
        generator->addMouseOverCode({QStringLiteral("player.setActiveHotspot(me.hotspot);")});
        generator->addMouseOutCode({QStringLiteral("player.setActiveHotspot(null);")});
    }
    writeElementEvents(element);
    writeActionSections(element, scopeRoot, *generator);
    writeMouseStates(element, *generator);
    if (hotspotRoot)
        writeHotspotProxyEvents(*generator);
    writeElementLogic(element);
    writeEventHandlers(element, *generator);
}

// The action code of an element, filed under the section of each action's event.
void JavaScriptSkinBase::writeActionSections(const SkinElementSPtr &element, const SkinElementSPtr &scopeRoot,
                                             JsSkinElement &generator)
{
    using namespace javascriptskinbase;
    // Lives for one element and is shared by its actions, so that registerKeyTrigger can tell
    // which calls it has already written for that element.
    QSet<int> keyCallsWritten;
    for (const SkinElementActionSPtr &action : std::as_const(element->actions)) {
        if (!action)
            continue;
        // The player's actions are tried first. An empty answer means that the action concerns an
        // element, or that nothing could be written for it.
        QStringList statements = writeAction(action);
        if (statements.isEmpty())
            statements = writeElementAction(action, scopeRoot, element);
        statements = writeConditionChain(action, statements);
        // An action whose source has no section gives an empty key and is not filed, but it can
        // still be reached through the element's key below.
        const QString key = skinActionSourceSection(action->source, action->actionVariableName);
        if (!key.isEmpty() && !statements.isEmpty())
            generator.appendEventCode(key, statements);
        // A key code of -1 means that the element has no key.
        if (element->keyCode != -1 && writer())
            writer()->registerKeyTrigger(element, action->source, statements, &keyCallsWritten);
    }
}

void JavaScriptSkinBase::writeMouseStates(const SkinElementSPtr &element, JsSkinElement &generator)
{
    using namespace javascriptskinbase;
    writeMouseDownState(element, generator, childrenWatching(element, kMouseDownParent));
    writeMouseOverState(element, generator, childrenWatching(element, kMouseOverParent));
}

// The pressed state the element keeps for its pressed section and for logic blocks, its
// own and those of children that watch their parent.
void JavaScriptSkinBase::writeMouseDownState(const SkinElementSPtr &element, JsSkinElement &generator,
                                             bool childrenWatch)
{
    using namespace javascriptskinbase;
    const QString name = element->scriptName;
    const QStringList pressed = generator.eventCode.value(QStringLiteral("pressed"));
    // The bookkeeping is written just when something reads it: a pressed section, a logic block of
    // the element or a watching child.
    if (pressed.isEmpty() && !element->usesLogicTrigger(kMouseDown) && !childrenWatch)
        return;
    generator.addMouseDownCode({QStringLiteral("me.elementMouseDown['%1']=true;").arg(name)});
    generator.addMouseUpCode({QStringLiteral("me.elementMouseDown['%1']=false;").arg(name)});
    // Leaving the element ends the pressed state too, because a button released outside does not
    // reach the element's own mouse-up handler.
    generator.addMouseOutCode({QStringLiteral("me.elementMouseDown['%1']=false;").arg(name)});
    if (childrenWatch) {
        // The calls are added after the lines that set the flag, so the children's logic blocks
        // see the new state when they run.
        const QStringList calls = parentLogicCalls(element, kMouseDownParent);
        generator.addMouseDownCode(calls);
        generator.addMouseUpCode(calls);
        generator.addMouseOutCode(calls);
    }
    if (!pressed.isEmpty()) {
        // The pressed code is repeated by the condition timer for as long as the flag is set,
        // which makes holding the button work.
        generator.addConditionTimerCode(QStringList() << QStringLiteral("if (me.elementMouseDown['%1']) {").arg(name)
                                                      << indentLines(pressed, 1) << QStringLiteral("}"));
    }
}

// The hover state the element keeps for its mouse-over and hover sections and for logic
// blocks, its own and those of children that watch their parent.
void JavaScriptSkinBase::writeMouseOverState(const SkinElementSPtr &element, JsSkinElement &generator,
                                             bool childrenWatch)
{
    using namespace javascriptskinbase;
    const QString name = element->scriptName;
    const QStringList hover = generator.eventCode.value(QStringLiteral("mousehover"));
    // A mouse-over section also asks for the flag, though its code is not written here: it becomes
    // the onmouseenter function in writeEventHandlers.
    if (generator.eventCode.value(QStringLiteral("mouseover")).isEmpty() && hover.isEmpty()
        && !element->usesLogicTrigger(kMouseOver) && !childrenWatch)
        return;
    generator.addMouseOverCode({QStringLiteral("me.elementMouseOver['%1']=true;").arg(name)});
    generator.addMouseOutCode({QStringLiteral("me.elementMouseOver['%1']=false;").arg(name)});
    // Gives the flag a defined value before the mouse has first touched the element.
    generator.addLateInitCode({QStringLiteral("me.elementMouseOver['%1']=false;").arg(name)});
    if (childrenWatch) {
        const QStringList calls = parentLogicCalls(element, kMouseOverParent);
        generator.addMouseOverCode(calls);
        generator.addMouseOutCode(calls);
    }
    if (!hover.isEmpty()) {
        generator.addConditionTimerCode(QStringList() << QStringLiteral("if (me.elementMouseOver['%1']) {").arg(name)
                                                      << indentLines(hover, 1) << QStringLiteral("}"));
    }
}

// A hotspot template's own mouse events are also sent on as the player's proxy events.
void JavaScriptSkinBase::writeHotspotProxyEvents(JsSkinElement &generator)
{
    // Elements outside the template can react to these events through their hotspotProxy setting.
    // The id and url sent along are the fields that hotspotProxyFilter compares. As the four
    // sections get a line here, a template's root has these handlers even without actions of its
    // own.
    static const QList<QPair<QString, QString>> proxyEvents = {
        {QStringLiteral("click"), QStringLiteral("hsproxyclick")},
        {QStringLiteral("dblclick"), QStringLiteral("hsproxydblclick")},
        {QStringLiteral("mouseover"), QStringLiteral("hsproxyover")},
        {QStringLiteral("mouseout"), QStringLiteral("hsproxyout")},
    };
    for (const auto &entry : proxyEvents)
        generator.appendEventCode(
            entry.first,
            {QStringLiteral("player.triggerEvent('%1', {'id': me.hotspot.id, 'url': me.hotspot.url});")
                 .arg(entry.second)});
}

// The handler functions of the element's DOM and player events, its condition updates
// and its timer's activation switch.
void JavaScriptSkinBase::writeEventHandlers(const SkinElementSPtr &element, JsSkinElement &target)
{
    using namespace javascriptskinbase;
    JsSkinElement *const generator = &target;
    const QString x = QStringLiteral("me._") + element->scriptName;
    auto section = [generator](const QString &key) { return generator->eventCode.value(key); };
    auto has = [generator](const QString &key) { return !generator->eventCode.value(key).isEmpty(); };

    // The functions are collected here and filed in _init at the very end, so the scope receives
    // them in one piece.
    QStringList handlers;
    // Mouse-over and mouse-out use onmouseenter and onmouseleave, which do not fire when the mouse
    // moves between the element and its own children; onmouseover would, and would run the code
    // again.
    static const QList<QPair<QString, QString>> handlerTable = {
        {QStringLiteral("click"), QStringLiteral(".onclick=function (e) {")},
        {QStringLiteral("dblclick"), QStringLiteral(".ondblclick=function (e) {")},
        {QStringLiteral("mouseover"), QStringLiteral(".onmouseenter=function (e) {")},
        {QStringLiteral("mousedown"), QStringLiteral(".onmousedown=function (e) {")},
        {QStringLiteral("mouseup"), QStringLiteral(".onmouseup=function (e) {")},
        {QStringLiteral("mousemove"), QStringLiteral(".onmousemove=function (e) {")},
        {QStringLiteral("touchend"), QStringLiteral(".ontouchend=function (e) {")},
        {QStringLiteral("mouseout"), QStringLiteral(".onmouseleave=function (e) {")},
        {QStringLiteral("activate"), QStringLiteral(".bcActivate=function () {")},
        {QStringLiteral("deactivate"), QStringLiteral(".bcDeactivate=function () {")},
        {QStringLiteral("mediaended"), QStringLiteral(".bcMediaEnded=function () {")},
    };
    for (const auto &entry : handlerTable) {
        if (!has(entry.first))
            continue;
        handlers << x + entry.second;
        // Dragging the content of a scroll area can end in a click on the element under the mouse,
        // which must not run the click actions.
        if (entry.first == QLatin1String("click") && element->enclosingScrollarea())
            handlers << QStringLiteral("\tif (%1.isDragging()) return;").arg(x);
        handlers << indentLines(section(entry.first), 1) << QStringLiteral("}");
    }
    const bool conditions = has(QStringLiteral("c_sizechanged")) || has(QStringLiteral("c_timer"))
                            || has(QStringLiteral("c_changenode"));
    // The starting states are written before the functions that compare with them, and just for
    // elements that have such functions.
    if (conditions) {
        handlers << writeLogicStateInit(element);
        if (has(QStringLiteral("c_sizechanged"))) {
            handlers << x + QStringLiteral(".bcUpdateConditionResize=function () {")
                     << indentLines(section(QStringLiteral("c_sizechanged")), 1) << QStringLiteral("}");
            // This call goes into the sizechanged section, which is written out further down as
            // the body of bcUpdatePosition. It therefore has to be added before that point.
            generator->addSizeChangedCode({x + QStringLiteral(".bcUpdateConditionResize();")});
        }
        if (has(QStringLiteral("c_timer"))) {
            handlers << x + QStringLiteral(".bcUpdateConditionTimer=function () {")
                     << indentLines(section(QStringLiteral("c_timer")), 1) << QStringLiteral("}");
            generator->addTimerCode({x + QStringLiteral(".bcUpdateConditionTimer();")});
        }
        if (has(QStringLiteral("c_changenode"))) {
            handlers << x + QStringLiteral(".bcUpdateConditionNodeChange=function () {")
                     << indentLines(section(QStringLiteral("c_changenode")), 1) << QStringLiteral("}");
            // Like the timer call above, this has to be filed before the generator's player
            // sections are copied to the scope below.
            generator->addChangeNodeCode({x + QStringLiteral(".bcUpdateConditionNodeChange();")});
        }
    }
    // Written even when its body is empty, because other generated code, such as that of
    // writeDeferredUpdatePosition, calls it without a test.
    handlers << x + QStringLiteral(".bcUpdatePosition=function (useTransition) {")
             << indentLines(section(QStringLiteral("sizechanged")), 1) << QStringLiteral("}");

    if (!element->hotspotProxy.isEmpty()) {
        const QString proxy = element->hotspotProxy;
        // The proxy code calls the element's own handler, which exists just when the section has
        // lines, so the same test guards it here and in the three cases below. The handler is
        // called without an event argument.
        if (has(QStringLiteral("click")))
            addHotspotProxyClickCode(hotspotProxyFilter(proxy, x + QStringLiteral(".onclick();")));
        if (has(QStringLiteral("dblclick")))
            addHotspotProxyDblClickCode(hotspotProxyFilter(proxy, x + QStringLiteral(".ondblclick();")));
        if (has(QStringLiteral("mouseover")))
            addHotspotProxyOverCode(hotspotProxyFilter(proxy, x + QStringLiteral(".onmouseenter();")));
        if (has(QStringLiteral("mouseout")))
            addHotspotProxyOutCode(hotspotProxyFilter(proxy, x + QStringLiteral(".onmouseleave();")));
    }

    // From here on the element's lines for player events belong to the scope, appended in the
    // order in which the elements are visited. Sections for the element's own mouse events are
    // left behind, as they have become functions above.
    for (auto it = generator->eventCode.constBegin(); it != generator->eventCode.constEnd(); ++it) {
        if (isPlayerSection(it.key()))
            eventCode[it.key()] << it.value();
    }

    if (const auto *timer = dynamic_cast<const SkinElementTimer *>(element.get())) {
        QStringList timerLines;
        // A timer of type 2 counts from the user's last activity, so its time stamp is renewed on
        // each pass.
        if (timer->timerType == 2)
            timerLines << x + QStringLiteral(".bcTimestamp=player.getLastActivity();");
        // The timer's state is polled, and the stored bcLastIsActive makes sure that the activate
        // or deactivate lines run once per change, not on each pass.
        if (has(QStringLiteral("activate")) || has(QStringLiteral("deactivate"))) {
            timerLines << QStringLiteral("if (%1.bcLastIsActive!=%1.bcIsActive()) {").arg(x)
                       << QStringLiteral("\t%1.bcLastIsActive=%1.bcIsActive();").arg(x)
                       << QStringLiteral("\tif (%1.bcLastIsActive) {").arg(x)
                       << indentLines(section(QStringLiteral("activate")), 2) << QStringLiteral("\t} else {")
                       << indentLines(section(QStringLiteral("deactivate")), 2) << QStringLiteral("\t}")
                       << QStringLiteral("}");
        }
        addTimerCode(timerLines);
    }
    addInitCode(handlers);
}

// Writes the timer code that sets an element's transform from the view, the mouse or the loading
// state, one term for each modifier.
void JavaScriptSkinBase::panTiltExpression(const SkinElementSPtr &element)
{
    // The numbering starts at 1, so the first entry is empty. The range test in the loop has to be
    // changed together with this table and the next.
    static const char *const sources[] = {
        nullptr,
        "%1 * player.getPanN() + %2",
        "%1 * player.getPanNorth() + %2",
        "Math.cos(%1*player.getPan()*Math.PI/180.0 + %2)",
        "%1 * player.getTilt() + %2",
        "Math.cos(%1*player.getTilt()*Math.PI/180.0 + %2)",
        "%1 * player.getFov() + %2",
        "Math.tan(player.getFov()/2.0*Math.PI/180.0)*%1 + %2",
        "1.0/Math.tan(player.getFov()/2.0*Math.PI/180.0)*%1 + %2",
        "%1 * player.mouse.x + %2",
        "%1 * player.mouse.y + %2",
        "%1 * player.getPercentLoaded() + %2",
        "%1 * player.getRoll() + %2",
    };
    // The entries are cut out of a single-quoted string: each closes the literal, adds the value
    // and opens it again, and the loop supplies the outer quotes.
    static const char *const types[] = {
        nullptr,
        "rotate(' + (-1.0*%1) + 'deg)",
        "scale(' + %1 + ')",
        "scale(' + %1 + ',1.0)",
        "scale(1.0,' + %1 + ')",
        "translate(' + %1 + 'px,0px)",
        "translate(0px,' + %1 + 'px)",
    };
    if (!element)
        return;
    QStringList modifierLines;
    for (const SkinElementModifierSPtr &modifier : std::as_const(element->modifiers)) {
        if (!modifier || modifier->source < 1 || modifier->source > 12 || modifier->type < 1 || modifier->type > 6)
            continue;
        // With factor 2, offset 5, source 4 and type 1, the line is hs+='rotate(' + (-1.0*(2 *
        // player.getTilt() + 5)) + 'deg) '; The brackets put around the source make the factor of
        // the type apply to the whole sum.
        const QString source = QLatin1String(sources[modifier->source])
                                   .arg(jsGeneralNumber(double(modifier->factor)),
                                        jsGeneralNumber(double(modifier->offset)));
        modifierLines << QStringLiteral("hs+='") + QLatin1String(types[modifier->type]).arg(QLatin1Char('(') + source + QLatin1Char(')'))
                             + QStringLiteral(" ';");
    }
    // Without a usable modifier the element gets no timer code, and its transform is left alone.
    if (modifierLines.isEmpty())
        return;
    const QString n = element->scriptName;
    QStringList lines;
    // Setting style.transform replaces the whole value, so the element's own transform in
    // bcParameter is put in first and the modifiers follow, in the order of the list.
    lines << QStringLiteral("var hs='';") << QStringLiteral("if (me._%1.bcParameter) {").arg(n)
          << QStringLiteral("\ths+=parameterToTransform(me._%1.bcParameter) + ' ';").arg(n) << QStringLiteral("}")
          << modifierLines << QStringLiteral("me._%1.style.transform=hs;").arg(n);
    addTimerCode(lines);
}

// Gives the section name for an event number, or an empty string when the number is unknown.
// Several numbers may share a name, so the way back from name to number is not unique.
QString playerEventName(int eventIndex, const JavaScriptSkin *writer)
{
    struct EventName
    {
        SkinPlayerEvent event;
        const char *name;
    };
    // The parent's mouse events and an element's active state are heard through the
    // element's own mouse events and the node change.
    static const EventName names[] = {
        {PlayerSizeChanged, "sizechanged"},
        {PlayerImagesReady, "imagesready"},
        {PlayerTilesReady, "tilesready"},
        {PlayerTilesRequested, "tilesrequested"},
        {PlayerNodeChanged, "nodechanged"},
        {PlayerTimer, "timer"},
        {PlayerRepaint, "repaint"},
        {PlayerFullscreenEnter, "fullscreenenter"},
        {PlayerFullscreenExit, "fullscreenexit"},
        {PlayerBeforeChangeNode, "beforechangenode"},
        {PlayerChangeNode, "changenode"},
        {PlayerConfigLoaded, "configloaded"},
        {PlayerPositionChanged, "positionchanged"},
        {PlayerProjectionChanged, "projectionchanged"},
        {PlayerViewModeChanged, "viewmodechanged"},
        {PlayerViewStateChanged, "viewstatechanged"},
        {PlayerPolyModeChanged, "polymodechanged"},
        {PlayerAutorotateChanged, "autorotatechanged"},
        {PlayerMouseOver, "mouseover"},
        {PlayerMouseDown, "mousedown"},
        {PlayerParentMouseOver, "mouseover"},
        {PlayerParentMouseDown, "mousedown"},
        {PlayerActiveChanged, "changenode"},
        {PlayerVideoStarted, "videostarted"},
        {PlayerVideoPaused, "videopaused"},
        {PlayerVideoEnded, "videoended"},
        {PlayerGyroAvailable, "gyroavailable"},
        {PlayerGyroChanged, "gyrochanged"},
        {PlayerClonerChanged, "clonerchanged"},
        {PlayerDownloadProgress, "downloadprogress"},
        {PlayerVrChanged, "vrchanged"},
        {PlayerChangeVisitedNodes, "changevisitednodes"},
        {PlayerHasTouch, "hastouch"},
        {PlayerActiveHotspotChanged, "activehotspotchanged"},
        {PlayerHotspotsUpdated, "hotspotsupdated"},
        {PlayerLanguageChanged, "languagechanged"},
        {PlayerSoundsPermittedChanged, "soundspermittedchanged"},
    };
    // Variable events have no entry in the table; their name comes from the writer. If number 100
    // stands for score, the result is varchanged_score. Without a writer just the prefix is
    // returned.
    if (eventIndex >= PlayerFirstVariableEvent)
        return QStringLiteral("varchanged_") + (writer ? writer->conditionVariableIds.value(eventIndex) : QString());
    for (const EventName &entry : names) {
        if (entry.event == eventIndex)
            return QLatin1String(entry.name);
    }
    return QString();
}

void JavaScriptSkinBase::addFile(const QString &name, const QByteArray &data)
{
    // Without a writer there is no output to add to, and the file is dropped; addSvgFile does the
    // same.
    if (m_writer)
        m_writer->addFile(name, data);
}

void JavaScriptSkinBase::addSvgFile(const QString &name, const QByteArray &data, const QSize &size)
{
    if (m_writer)
        m_writer->addSvgFile(name, data, size);
}

// Centres an element by a CSS calc: from the middle go half of its extent and half of its border,
// and the offset is added. With extent 100px, border 4 and offset 20px the value is calc(50% -
// (100px / 2) - (4px / 2) + 20px), which is 32px left of the middle.
void writeCenteredPosition(QStringList &lines, int indent, bool horizontal, const QString &reference,
                           const QString &extent, int border, const QString &offset)
{
    // extent and offset are contents of the single-quoted literal already (escaped, or
    // with spliced expressions), so they are inserted as they are.
    const QString property = horizontal ? QStringLiteral("left") : QStringLiteral("top");
    QString line;
    // An offset of zero in either unit is left out of the formula. With another offset the border
    // term is written even for a border of 0, where it changes nothing.
    if (offset != QLatin1String("0px") && offset != QLatin1String("0%"))
        line = QStringLiteral("%1.style.%2 = 'calc(50% - (%3 / 2) - (%4px / 2) + %5)';")
                   .arg(reference, property, extent, QString::number(border), offset);
    else if (border != 0)
        line = QStringLiteral("%1.style.%2 = 'calc(50% - (%3 / 2) - (%4px / 2))';")
                   .arg(reference, property, extent, QString::number(border));
    else
        line = QStringLiteral("%1.style.%2 = 'calc(50% - (%3 / 2))';").arg(reference, property, extent);
    lines << QString(indent, QLatin1Char('\t')) + line;
}

// Returns the member with its dot or brackets, ready to be set behind "me". A variable's name may
// contain a space, which cannot follow a dot: changenode gives .bcEvent_changenode, and
// varchanged_my var gives ['bcEvent_varchanged_my var'].
QString eventFunctionMember(const QString &event)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$]*$"));
    const QString name = QStringLiteral("bcEvent_") + event;
    if (plain.match(event).hasMatch())
        return QLatin1Char('.') + name;
    return QLatin1Char('[') + jsSingleQuoted(name) + QLatin1Char(']');
}

// Wraps the statement in the condition under which a hotspot's event concerns the element. The
// generated lines read "event", so the function around them has to name its parameter so.
QStringList hotspotProxyFilter(const QString &filter, const QString &statement)
{
    if (filter == QLatin1String("*"))
        return {statement};
    QStringList lines;
    // A filter in braces is a node address and is compared with the hotspot's url, braces
    // included. A filter such as #^door tests the id against the pattern ^door, and other texts
    // have to equal the id.
    if (filter.startsWith(QLatin1Char('{'))) {
        lines << QStringLiteral("if (event.url==%1) {").arg(jsSingleQuoted(filter));
    } else if (filter.startsWith(QLatin1Char('#'))) {
        // The pattern is declared with var because several filters can stand in the same function:
        // var allows a name to be declared again, let would not.
        lines << QStringLiteral("var pat=new RegExp(%1, '');").arg(jsSingleQuoted(filter.mid(1)))
              << QStringLiteral("if (pat.test(event.id)) {");
    } else {
        lines << QStringLiteral("if (event.id==%1) {").arg(jsSingleQuoted(filter));
    }
    lines << QLatin1Char('\t') + statement << QStringLiteral("}");
    return lines;
}
