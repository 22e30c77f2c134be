// Logic blocks: conditions, the code that switches an element property between states,
// the wrappers that run it on the events its conditions depend on, and action filters.
#include "skinscript/javascriptskinbase.h"

#include "skinscript/javascriptskin.h"
#include "skinscript/jsliteral.h"
#include "skinscript/jsskinelement.h"
#include "skinscript/jstextvalue.h"
#include "skinscript/skinvalueparsing.h"

#include "common/bctextutils.h"
#include "config/bcenumerationtables.h"
#include "skin/skin.h"
#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementabstractrectangle.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementresizable.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinlogictrigger.h"
#include "skin/skinvariable.h"

#include <QRegularExpression>

namespace javascriptskinlogic {

// Script expression for the id of the hotspot a template instance belongs to, else of the player's
// current hotspot, else an empty string. It has no outer parentheses, so it is fit for use as a
// function argument but not as an operand next to another operator.
const char *const kHotspotId = "me.hotspot ? me.hotspot.id : (player.hotspot ? player.hotspot.id : '')";

// Turns a timing id into its CSS keyword: 2 gives ease-in. An id outside 0 to 5 gives an empty
// string; the bound has to follow the length of the table.
QString timingCss(int id)
{
    static const char *const names[] = {"ease", "linear", "ease-in", "ease-out", "ease-in-out", "step-end"};
    return id >= 0 && id < 6 ? QLatin1String(names[id]) : QString();
}

// The compare value as an operand of its own: the words true and false and numbers as
// they are (a decimal comma read as a point), every other text as its string literal.
QString bareCompareValue(const QString &stored, const QString &quoted)
{
    const QString trimmed = stored.trimmed();
    if (trimmed == QLatin1String("true") || trimmed == QLatin1String("false"))
        return trimmed;
    // The whole text must be a number with digits before the point, so '.5' or '10px' does not
    // match and is compared as a string.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$"));
    // '1,5' becomes 1.5 and is written as a number. '1,234.5' becomes '1.234.5', which does not
    // match, so the quoted text is returned instead.
    QString numberText = trimmed;
    numberText.replace(QLatin1Char(','), QLatin1Char('.'));
    return decimal.match(numberText).hasMatch() ? numberText : quoted;
}

// The time part of one entry in a CSS transition list, to be put after a property name: a time of
// 300, timing id 0 and a delay of 50 give '300ms ease 50ms'.
QString timePart(const SkinElementLogicBlock &block)
{
    // A disabled transition still yields a valid duration, so its entry can stay in the list and
    // the property changes at once.
    if (!block.transitionEnabled)
        return QStringLiteral("0s");
    return QStringLiteral("%1ms %2 %3ms")
        .arg(QString::number(block.transitionTime), timingCss(block.transitionTimingFunction),
             QString::number(block.transitionDelay));
}

} // namespace javascriptskinlogic

// Gives the script expression a condition reads, taken from the trigger's table row with the
// scriptName of the element or its parent filled in. An empty result means there is nothing to
// read: no row, no script, or no named element.
QString JavaScriptSkinBase::conditionSource(const SkinElementSPtr &element, int source) const
{
    const SkinLogicTriggerRow *row = skinLogicTriggerRow(source);
    if (!row || !row->script)
        return QString();
    const QString script = QString::fromUtf8(row->script);
    switch (row->subject) {
    case SkinTriggerSubject::None:
        // These scripts take no element name, so they are returned without a replacement.
        return script;
    case SkinTriggerSubject::Element: {
        // The conditions of a variable's block have no element to look at.
        const QString n = element ? element->scriptName : QString();
        return n.isEmpty() ? QString() : script.arg(n);
    }
    case SkinTriggerSubject::Parent: {
        // An element without a parent gives an empty name here and so an empty result.
        const SkinElementSPtr parent = element ? element->parent() : SkinElementSPtr();
        const QString p = parent ? parent->scriptName : QString();
        return p.isEmpty() ? QString() : script.arg(p);
    }
    }
    return QString();
}

// Fills the comparison's test template with both operands, or returns an empty string when the
// comparison has none, which callers use to pick another form. Both operands are replaced in one
// step, so a percent marker inside the left one is not taken for a place to fill.
QString JavaScriptSkinBase::comparisonExpression(int comparison, const QString &left, const QString &right) const
{
    const SkinLogicComparisonRow *row = skinLogicComparisonRow(comparison);
    return row && row->test ? QString::fromLatin1(row->test).arg(left, right) : QString();
}

// Writes one condition as a parenthesised script test. The kind of the trigger decides where the
// left side comes from and whether values are compared as strings, numbers or booleans; unless the
// condition is the last, its connector to the next one is appended.
QString JavaScriptSkinBase::conditionOperand(const SkinElementLogicConditionSPtr &condition,
                                             const SkinElementSPtr &element, bool isLast)
{
    using namespace javascriptskinlogic;
    if (!condition)
        return QStringLiteral("(true)");
    const int comparison = condition->logicComparison;
    const SkinLogicComparisonRow *comparisonRow = skinLogicComparisonRow(comparison);
    // Only comparisons with an operator of the script's own are written with it.
    const QString op = comparisonRow && comparisonRow->scriptOperator ? QLatin1String(comparisonRow->scriptOperator)
                                                                      : QString();
    // May be empty, for instance for an element condition in a variable's block, which has no
    // element; the last branches below deal with that.
    const QString v = conditionSource(element, condition->logicTrigger);
    // From here on q is the compare value as a string literal, while r may be a bare number or
    // boolean.
    JsTextValue compare(condition->compareValue);
    quoteJsString(compare, true);
    const QString q = compare.script;
    // The stored compare value is what the editor wrote: a number or the word true or
    // false. It is never spliced as it stands, so that a text can never become code;
    // any other text is compared as the string it is.
    const QString r = bareCompareValue(condition->compareValue, q);
    const QString right = condition->compareValue.contains(QLatin1Char('$')) ? q : r;
    // Ordering operators compare the values; the word operators use the string tests,
    // since a key word between two operands is no script.
    auto generic = [&](const QString &left, const QString &rightOperand) {
        // With the operator >, a left side x and the operand 5 this gives (x > 5). Without an
        // operator the template test is used with the string form of the compare value, and
        // without a template the condition is false.
        if (!op.isEmpty())
            return QStringLiteral("(%1 %2 %3)").arg(left, op, rightOperand);
        const QString text = comparisonExpression(comparison, left, q);
        return text.isEmpty() ? QStringLiteral("false") : text;
    };
    auto stringTest = [&](const QString &left) {
        // Text prefers the reverse order: the template test first and the plain operator only when
        // there is none. The compare value stays quoted in both forms, so a text that looks like a
        // number is still compared as text.
        const QString text = comparisonExpression(comparison, left, q);
        if (!text.isEmpty())
            return text;
        return !op.isEmpty() ? QStringLiteral("(%1 %2 %3)").arg(left, op, q) : QStringLiteral("false");
    };

    QString text;
    const SkinLogicTriggerRow *trigger = skinLogicTriggerRow(condition->logicTrigger);
    const SkinTriggerValue kind = trigger ? trigger->value : SkinTriggerValue::Fixed;
    if (kind == SkinTriggerValue::Tags) {
        // indexOf gives -1 for a tag that is not in the list. Contain therefore tests for != -1,
        // and each other comparison is treated as does not contain.
        text = QStringLiteral("(me.bcUserdata.tags.indexOf(%1) %2 -1)")
                   .arg(q, comparison == static_cast<int>(SkinLogicComparison::Contain) ? QStringLiteral("!=")
                                                                                         : QStringLiteral("=="));
    } else if (kind == SkinTriggerValue::Variable) {
        // The skin's declaration of the variable decides which player call reads it and how the
        // compare value is converted.
        const SkinSPtr skin = this->skin();
        const SkinVariableSPtr variable = skin ? skin->findVariable(condition->variableName) : SkinVariableSPtr();
        const QString name = jsSingleQuoted(condition->variableName);
        if (!variable) {
            // A variable the skin does not declare has no known type, so it is read by name
            // together with the hotspot id. An empty compare value is written as an explicit empty
            // string to keep the expression complete.
            text = generic(QStringLiteral("player.getVariableValue(%1, %2)").arg(name, QLatin1String(kHotspotId)),
                           condition->compareValue.isEmpty() ? QStringLiteral("''") : r);
        } else {
            QString left;
            // Property type 0 reads from the user data of the scope's node and type 1 from a
            // hotspot of the current node; other values read a plain player variable.
            if (variable->propertyType == 0)
                left = QStringLiteral("player.getNodeUserdataPropValue(me.bcUserdata.nodeid, %1)").arg(name);
            else if (variable->propertyType == 1)
                left = QStringLiteral("player.getHotspotPropValue(player.getCurrentNode(), %1, %2)")
                           .arg(QLatin1String(kHotspotId), name);
            else
                left = QStringLiteral("player.getVariableValue(%1)").arg(name);
            switch (variable->type) {
            case 0:
                text = stringTest(left);
                break;
            case 1:
                // The compare value is converted at run time: a stored 5 becomes Number('5'), so
                // 10 > 5 is compared by value and not by characters.
                text = generic(left, QStringLiteral("Number(%1)").arg(q));
                break;
            case 2: {
                // The two words are recognised first in whatever case they are written, because
                // Boolean('false') is true in script, as for every non-empty string. Only other
                // texts go through Boolean.
                const QString flag = condition->compareValue.trimmed().toLower();
                const QString value = flag == QLatin1String("true")    ? QStringLiteral("true")
                                      : flag == QLatin1String("false") ? QStringLiteral("false")
                                                                       : QStringLiteral("Boolean(%1)").arg(q);
                text = generic(left, value);
                break;
            }
            default:
                // A hotspot variable has no value to compare.
                text = QStringLiteral("false");
                break;
            }
        }
    } else if (kind == SkinTriggerValue::Placeholder) {
        // The placeholder is quoted as a text of its own, so that it can stand as the left side.
        // Numeric placeholders are compared by value, the others with the string tests.
        JsTextValue placeholder(condition->placeholderName);
        quoteJsString(placeholder, false);
        text = isNumericPlaceholder(condition->placeholderName) ? generic(placeholder.script, right)
                                                                : stringTest(placeholder.script);
    } else if (trigger && isTextTrigger(*trigger)) {
        text = stringTest(v);
    } else if (v.isEmpty()) {
        // With nothing to read the condition fails, while the chain around it remains valid
        // script.
        text = QStringLiteral("false");
    } else {
        text = generic(v, right);
    }
    // The parentheses keep each test whole beside its neighbours. The operator stored with the
    // last condition is ignored, since no operand follows it.
    text = QLatin1Char('(') + text + QLatin1Char(')');
    if (!isLast)
        text += QLatin1String(skinLogicOperatorRow(condition->logicOperator).script);
    return text;
}

// Appends only the head of an if statement, from the keyword to the closing parenthesis. The
// caller has to add the braces and the branch directly after it.
void JavaScriptSkinBase::writeIfChain(QStringList &lines, const SkinElementLogicExpressionSPtr &expression,
                                      const SkinElementSPtr &element, bool elseForm)
{
    lines << (elseForm ? QStringLiteral("else if (") : QStringLiteral("if ("));
    QList<SkinElementLogicConditionSPtr> conditions;
    if (expression)
        conditions = expression->conditions;
    // An expression without conditions always holds.
    if (conditions.isEmpty())
        lines << QStringLiteral("\ttrue");
    // The conditions stand side by side without grouping, so the script's own operator precedence
    // decides how mixed connectors combine.
    for (int i = 0; i < conditions.size(); ++i)
        lines << QLatin1Char('\t') + conditionOperand(conditions.at(i), element, i == conditions.size() - 1);
    lines << QStringLiteral(")");
}

// Wraps an action's statements in its filter. Each filter expression stands in parentheses of its
// own and they are joined by ||, so the action runs as soon as one expression holds.
QStringList JavaScriptSkinBase::writeConditionChain(const SkinElementActionSPtr &action, const QStringList &statements)
{
    // Without a filter the statements come back unwrapped, and an empty list stays empty instead
    // of becoming an if with an empty body.
    if (!action || action->filterExpressions.isEmpty() || statements.isEmpty())
        return statements;
    // The filter conditions are read against the element that owns the action, which need not be
    // the element the action works on.
    const SkinElementSPtr owner = action->element();
    QStringList lines;
    lines << QStringLiteral("if (");
    for (int e = 0; e < action->filterExpressions.size(); ++e) {
        const SkinElementLogicExpressionSPtr expression = action->filterExpressions.at(e);
        lines << QStringLiteral("\t(");
        const QList<SkinElementLogicConditionSPtr> conditions =
            expression ? expression->conditions : QList<SkinElementLogicConditionSPtr>();
        // An expression that is null or has no conditions is written as true, and with || between
        // the expressions it lets the action run in any case.
        if (conditions.isEmpty())
            lines << QStringLiteral("\t\ttrue");
        for (int i = 0; i < conditions.size(); ++i)
            lines << QStringLiteral("\t\t") + conditionOperand(conditions.at(i), owner, i == conditions.size() - 1);
        lines << QStringLiteral("\t)");
        // The connector goes only between expressions; one after the last would leave || without a
        // right side.
        if (e + 1 < action->filterExpressions.size())
            lines << QStringLiteral("||");
    }
    lines << QStringLiteral(") {") << indentLines(statements, 1) << QStringLiteral("}");
    return lines;
}

// Makes the block's code a function on the element and registers calls to it for the events its
// conditions depend on. The code itself compares the new state with the stored one, so a call that
// changes nothing is harmless.
void JavaScriptSkinBase::writeLogicBlockWrappers(const SkinElementSPtr &element, const SkinElementLogicBlockSPtr &block,
                                                 const QStringList &code)
{
    JsSkinElement *generator = generatorFor(element);
    if (!generator || !block)
        return;
    const QString n = element->scriptName;
    // The property's key is part of the function name, so the blocks of different properties on
    // one element do not overwrite each other.
    const QString key = EnumTable::LogicProperty.key(block->logicProperty);
    QStringList function;
    function << QStringLiteral("me._%1.logicBlock_%2 = function() {").arg(n, key) << indentLines(code, 1)
             << QStringLiteral("}");
    const QString call = QStringLiteral("me._%1.logicBlock_%2();").arg(n, key);
    // The definition has to be added before the first call. The block is then evaluated once
    // during initialisation and once more in the late phase.
    addInitCode(function);
    addInitCode({call});
    addLateInitCode({call});

    // The writer's map leads from event id to variable name; it is turned round here because
    // triggerEvents looks the ids up by name.
    QMap<QString, int> variableEvents;
    if (writer()) {
        for (auto it = writer()->conditionVariableIds.constBegin(); it != writer()->conditionVariableIds.constEnd(); ++it)
            variableEvents.insert(it.value(), it.key());
    }
    QList<int> events = block->triggerEvents(variableEvents).values();
    // Sorting gives the registrations a fixed order, so the same block produces the same script
    // each time.
    std::sort(events.begin(), events.end());
    const bool seekbar = dynamic_cast<const SkinElementSeekbar *>(element.get()) != nullptr;
    for (int index : std::as_const(events)) {
        switch (index) {
        // The condition changes both when the pointer enters and when it leaves, so the block is
        // evaluated on both.
        case PlayerMouseOver:
            generator->addMouseOverCode({call});
            generator->addMouseOutCode({call});
            break;
        // Leaving the element counts as well, because a button released outside it gives the
        // element no mouse up.
        case PlayerMouseDown:
            generator->addMouseDownCode({call});
            generator->addMouseUpCode({call});
            generator->addMouseOutCode({call});
            break;
        // Nothing is registered here for the parent's mouse states.
        case PlayerParentMouseOver:
        case PlayerParentMouseDown:
            break;
        case PlayerActiveChanged: {
            // A timer evaluates the block from its own condition code, and a marker also when the
            // node changes.
            if (dynamic_cast<const SkinElementTimer *>(element.get()))
                generator->addConditionTimerCode({call});
            else if (dynamic_cast<const SkinElementMarker *>(element.get()))
                variableChangedEvents(PlayerChangeNode, {call});
            // The script expression of the medium the element plays or controls. It stays empty
            // for elements that are neither a video nor a seekbar.
            QString media;
            if (dynamic_cast<const SkinElementVideo *>(element.get()))
                media = QStringLiteral("me._%1__vid").arg(n);
            else if (seekbar)
                media = QStringLiteral("me._%1.mediaEl").arg(n);
            if (!media.isEmpty()) {
                variableChangedEvents(PlayerConfigLoaded, {call});
                // Video events tell which medium they are about. The guard evaluates the block for
                // a call without arguments or for this element's medium, and ignores the events of
                // other videos.
                const QString guarded =
                    QStringLiteral("if (typeof args == 'undefined' || args['video'] == %1) { %2 };").arg(media, call);
                for (int videoEvent : {PlayerVideoEnded, PlayerVideoPaused, PlayerVideoStarted})
                    variableChangedEvents(videoEvent, {guarded});
            }
            // A seekbar follows the events of its medium registered above instead of the change of
            // the active state; timers, markers and videos get this registration in addition to
            // their own.
            if (!seekbar)
                variableChangedEvents(PlayerActiveChanged, {call});
            break;
        }
        default:
            // The remaining indexes, the ids of variable events among them, are registered under
            // their own number.
            variableChangedEvents(index, {call});
            break;
        }
    }
}

// Writes the test for disabled transitions into the script, so the choice is made when the skin
// runs and not when it is generated. A duration of 500ms, ease and a delay of 0ms give 'all 500ms
// ease 0ms'.
QStringList transitionStyleCode(const QString &element, const QString &duration, const QString &timing,
                                const QString &delay)
{
    return {QStringLiteral("if (player.transitionsDisabled) {"),
            QStringLiteral("\t%1.style.transition='none';").arg(element), QStringLiteral("} else {"),
            QStringLiteral("\t%1.style.transition='all %2 %3 %4';").arg(element, duration, timing, delay),
            QStringLiteral("}")};
}

namespace javascriptskinlogic {

// A CSS value as the content of a single-quoted literal: escaped text, or a value that
// holds player placeholders spliced in as expressions.
QString literalContent(const QString &css)
{
    // The leading exclamation mark marks an expression. '!w' becomes ' + w + ' with a quote at
    // each end, so that between the caller's quotes the script reads '' + w + ''.
    if (css.startsWith(QLatin1Char('!')))
        return QStringLiteral("' + ") + css.mid(1) + QStringLiteral(" + '");
    return jsStringContent(css);
}

// Writes the statements of one element's logic block: for each state the statements
// that give the property the state's value, and the statements that restore the
// element's own value (defaults) or, in additive mode, apply the summed offsets (finals).
class LogicBlockWriter
{
public:
    // Works out once what the statement writers share: the element's names in the script, its
    // kinds as cast pointers or flags, and its place in the 3 by 3 anchor grid. Anchor 5 gives
    // column 2 and row 1, the right edge at middle height. Members are initialised in the order
    // they are declared, so i must stay ahead of me, and text and autosizeText ahead of
    // valueTarget.
    LogicBlockWriter(JavaScriptSkinBase *scope, const SkinElementSPtr &element, const SkinElementLogicBlock *block,
                     JsSkinElement *generator)
        : scope(scope)
        , element(element)
        , block(block)
        , generator(generator)
        , i(element->scriptName)
        , me(QStringLiteral("me._") + i)
        , additive(block->additiveMode)
        , text(dynamic_cast<const SkinElementText *>(element.get()))
        , autosizeText(text && text->autosize)
        , wordWrap(text && text->wordWrap)
        // An autosize text sizes, colours and frames its inner text node.
        , valueTarget(autosizeText ? QStringLiteral("_%1__text").arg(i) : QStringLiteral("_") + i)
        , resizable(dynamic_cast<const SkinElementResizable *>(element.get()))
        , rectangle(dynamic_cast<const SkinElementAbstractRectangle *>(element.get()))
        , scrollArea(dynamic_cast<const SkinElementScrollarea *>(element.get()) != nullptr)
        , cloner(dynamic_cast<const SkinElementCloner *>(element.get()) != nullptr)
        , column(element->anchor % 3)
        , row(element->anchor / 3)
    {
    }

    // The State functions share one signature so that the property table can point to them. Each
    // appends the statements for one state's value, given whole and also split at slashes;
    // functions that need just one form leave the other unused.
    void positionState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    // The Defaults functions fill defaults with statements for the else branch and may fill finals
    // with statements that add the running offsets. When finals stays empty, an additive block
    // ends with the defaults.
    void positionDefaults(QStringList &defaults, QStringList &finals) const;
    void sizeState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void sizeDefaults(QStringList &defaults, QStringList &finals) const;
    void scalingState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void scalingDefaults(QStringList &defaults, QStringList &finals) const;
    void angleState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void angleDefaults(QStringList &defaults, QStringList &finals) const;
    void visibleState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void visibleDefaults(QStringList &defaults, QStringList &finals) const;
    void alphaState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void alphaDefaults(QStringList &defaults, QStringList &finals) const;
    void backgroundColorState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void backgroundColorDefaults(QStringList &defaults, QStringList &finals) const;
    void borderColorState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void borderColorDefaults(QStringList &defaults, QStringList &finals) const;
    void borderWidthState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void borderWidthDefaults(QStringList &defaults, QStringList &finals) const;
    void borderRadiusState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void borderRadiusDefaults(QStringList &defaults, QStringList &finals) const;
    void imageBorderRadiusState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void imageBorderRadiusDefaults(QStringList &defaults, QStringList &finals) const;
    void textState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void textDefaults(QStringList &defaults, QStringList &finals) const;
    void textColorState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void textColorDefaults(QStringList &defaults, QStringList &finals) const;
    void clonerRepeatState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void clonerRepeatDefaults(QStringList &defaults, QStringList &finals) const;
    void externalUrlState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void externalUrlDefaults(QStringList &defaults, QStringList &finals) const;
    void pdfFileState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void pdfFileDefaults(QStringList &defaults, QStringList &finals) const;
    void tabIndexState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void tabIndexDefaults(QStringList &defaults, QStringList &finals) const;
    void cssClassesState(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void cssClassesDefaults(QStringList &defaults, QStringList &finals) const;

    QStringList sizeUpdate(int indent = 2) const
    {
        // While a transition runs the element still has an intermediate size, so the update is
        // deferred by delay plus duration: 50 and 300 give 350.
        if (block->transitionEnabled)
            return indentLines(scope->writeDeferredUpdateSize(me, double(block->transitionDelay + block->transitionTime)),
                               indent);
        return QStringList{QString(indent, QLatin1Char('\t')) + QStringLiteral("skin.updateSize(%1);").arg(me)};
    }
    QStringList positionUpdate() const
    {
        // Without a transition the position is updated at once, if the element has such a function
        // at run time.
        if (block->transitionEnabled)
            return indentLines(scope->writeDeferredUpdatePosition(me, double(block->transitionTime)), 2);
        return QStringList{QStringLiteral("\t\tif (%1.bcUpdatePosition) %1.bcUpdatePosition();").arg(me)};
    }
    // A component given as CSS: "-" keeps the generator's value, any other text is the
    // CSS with "|" for "/" and player placeholders read at run time.
    QString cssComponent(const QString &part, const QString &own, bool expand) const
    {
        // The generator's own value may be an expression, so it is converted by literalContent and
        // not simply escaped.
        if (part == QLatin1String("-"))
            return literalContent(own);
        QString css = part;
        // A state's value is split at slashes into its components, so a division has to be stored
        // with a bar: 'calc(100% | 2)/50px' splits into two parts, and the first becomes
        // 'calc(100% / 2)' here.
        css.replace(QLatin1Char('|'), QLatin1Char('/'));
        css = evaluateCssCalc(css);
        // Without a dollar sign there is no placeholder to expand, and escaped text is enough.
        if (!expand || !css.contains(QLatin1Char('$')))
            return jsStringContent(css);
        JsTextValue value(css);
        value.singleQuotes = true;
        value.script = jsSingleQuoted(css);
        scope->expandPlayerValues(value);
        // The first and last characters are the literal's own quotes. They are removed because the
        // callers place the result between quotes again.
        return value.script.mid(1, value.script.size() - 2);
    }
    // The numeric counterpart of cssComponent: a dash stands for the element's own number.
    static double componentNumber(const QString &part, double own)
    {
        return part == QLatin1String("-") ? own : parseSkinNumber(part);
    }

    // Statements shared by the state and the default branches of the appearance properties.
    QStringList visible(bool shown) const
    {
        QStringList lines;
        // Even a state that shows the element leaves it hidden while its opacity is 0, so an
        // invisible element does not catch the mouse.
        if (shown)
            lines << QStringLiteral("\t\t%1.style.visibility=(Number(%1.style.opacity)>0||!%1.style.opacity)?'inherit':'hidden';").arg(me);
        else
            lines << QStringLiteral("\t\t%1.style.visibility=\"hidden\";").arg(me);
        lines << indentLines(scope->writeElementUpdates(element, shown, false, QString()), 2);
        // Remembered apart from the style, so that the opacity statements know whether the element
        // is meant to be seen when its opacity rises above 0.
        lines << QStringLiteral("\t\t%1.bcVisible=%2;").arg(me, shown ? QStringLiteral("true") : QStringLiteral("false"));
        return lines;
    }
    // The opacity is written as the number it was read as, never as the stored text.
    // The element's own opacity below 0 neither shows nor hides it.
    QStringList alpha(double value, bool own = false) const
    {
        QStringList lines;
        if (own && value < 0) {
        } else if (value > 0) {
            // A positive opacity shows the element only if it has not been hidden by other means,
            // which is what bcVisible records.
            lines << QStringLiteral("\t\t%1.style.visibility=%1.bcVisible?'inherit':'hidden';").arg(me);
            lines << indentLines(scope->writeElementUpdates(element, true, false, QString()), 2);
        } else {
            // Hiding waits until the fade has ended, with 5 ms to spare: a delay of 0 and a time
            // of 500 give 505. The opacity is tested again at that moment, because another state
            // may have raised it in the meantime.
            if (block->transitionEnabled)
                lines << QStringLiteral("\t\tsetTimeout(function() { if (%1.style.opacity == 0.0) { %1.style.visibility=\"hidden\"; } }, %2);")
                             .arg(me, QString::number(block->transitionDelay + block->transitionTime + 5));
            else
                lines << QStringLiteral("\t\t%1.style.visibility=\"hidden\";").arg(me);
            lines << indentLines(scope->writeElementUpdates(element, false, false, QString()), 2);
        }
        lines << QStringLiteral("\t\t%1.style.opacity=%2;").arg(me, jsGeneralNumber(value));
        return lines;
    }
    // A state's value for the four sides ("t|r|b|l") or for all of them.
    static QList<double> sideNumbers(const QString &value)
    {
        // '1|2|3|4' gives four numbers and '5' gives one. With any other count just the first
        // entry is used, so '1|2' gives 1.
        const QStringList values = value.split(QLatin1Char('|'));
        QList<double> numbers;
        for (const QString &side : values.size() == 4 ? values : values.mid(0, 1))
            numbers << parseSkinNumber(side);
        return numbers;
    }
    static QList<double> four(const QList<int> &values)
    {
        QList<double> numbers;
        // value(k) yields 0 for an index that does not exist, so a shorter list still gives four
        // sides.
        for (int k = 0; k < 4; ++k)
            numbers << double(values.value(k));
        return numbers;
    }
    // Joins the numbers as CSS lengths, '1px 2px 3px 4px' in the CSS order top, right, bottom,
    // left, or a single one for all sides. Border widths also move a centred element, because its
    // offset depends on its outer size.
    QStringList pixels(SkinLogicProperty property, const QList<double> &numbers) const
    {
        QStringList css;
        for (double n : numbers)
            css << jsGeneralNumber(n) + QStringLiteral("px");
        const QString value = css.join(QLatin1Char(' '));
        QStringList lines;
        if (property == LogicBorderRadius)
            lines << QStringLiteral("\t\tme.%1.style.borderRadius=\"%2\";").arg(valueTarget, value);
        else if (property == LogicImageBorderRadius)
            lines << QStringLiteral("\t\t%1.bcSubElement.style.borderRadius=\"%2\";").arg(me, value);
        // A corner radius does not change the element's extent, so only the border width goes on
        // to the centring below.
        if (property != LogicBorderWidth)
            return lines;
        lines << QStringLiteral("\t\tme.%1.style.borderWidth=\"%2\";").arg(valueTarget, value);
        const bool split = numbers.size() == 4;
        // The border's share of the outer size, in whole pixels. For '1|2|3|4' the horizontal
        // share is 2 + 4 = 6 and the vertical 1 + 3 = 4; a single 5 counts twice and gives 10.
        const int horizontal = split ? int(numbers.at(1)) + int(numbers.at(3)) : 2 * int(numbers.value(0));
        const int vertical = split ? int(numbers.at(0)) + int(numbers.at(2)) : 2 * int(numbers.value(0));
        // An autosize text without word wrap takes its width from its content, so no fixed width
        // is at hand to centre with.
        if (element->anchor % 3 == 1 && !(autosizeText && !wordWrap))
            writeCenteredPosition(lines, 2, true, me, javascriptskinlogic::literalContent(generator->widthCss()),
                                  horizontal, jsGeneralNumber(element->xValue()) + element->xUnitText());
        // An autosize text has its height set by the content whether it wraps or not, so the
        // vertical test is wider than the horizontal one.
        if (element->anchor / 3 == 1 && !autosizeText)
            writeCenteredPosition(lines, 2, false, me, javascriptskinlogic::literalContent(generator->heightCss()),
                                  vertical, jsGeneralNumber(element->yValue()) + element->yUnitText());
        return lines;
    }
    // The text's bcUpdateText is defined anew for the state's text and run; elements
    // without one only follow their new size.
    QStringList updatedText(const QString &value) const
    {
        // Quoting with expansion keeps player values in the text live, because the function
        // written below evaluates the script when it runs.
        JsTextValue textValue(value);
        scope->quoteJsString(textValue, true);
        QStringList lines;
        lines << QStringLiteral("\t\tif (%1.bcUpdateText) {").arg(me)
              << indentLines(scope->writeUpdateText(me, textValue), 2)
              << QStringLiteral("\t\t%1.bcUpdateText();").arg(me) << QStringLiteral("\t\t} else {")
              << QStringLiteral("\t\t\tif (%1.bcUpdatePosition) %1.bcUpdatePosition();").arg(me)
              << QStringLiteral("\t\t}");
        return lines;
    }
    // The address keeps its player placeholders, read at run time. The test for the
    // base path looks at the address as the literal it is written as, before player
    // values are spliced in: a plain file name is relative to the base path like the
    // element's own picture, and only a scheme, an absolute or explicitly relative
    // path or an expression stands on its own.
    QStringList image(const QString &url) const
    {
        JsTextValue value(url);
        value.script = value.isExpression ? value.text : jsDoubleQuoted(value.text);
        value.translationTemplate = value.script;
        // Kept as a copy because expandPlayerValues changes the script, and the test for the base
        // path needs the form before that.
        const QString literal = value.script;
        scope->expandPlayerValues(value);
        const QString source = needsNoBasePath(literal) ? value.script
                                                        : QStringLiteral("basePath + ") + value.script;
        return {QStringLiteral("\t\t%1.bcSetImage(%2);").arg(me, source)};
    }
    QStringList pdf(const QString &file) const
    {
        return {QStringLiteral("\t\t%1.bcInitPdf(%2);").arg(me, jsSingleQuoted(file))};
    }
    QStringList classes(const QString &value) const
    {
        // Commas and repeated blanks both end as single blanks: 'a, b' becomes 'a b'.
        QString list = value;
        list.replace(QLatin1Char(','), QLatin1Char(' '));
        // Assigning className replaces the whole list, so the skin's own two classes, the common
        // one and the one for the element type, are written again in front.
        return {QStringLiteral("\t\t%1.className = %2;")
                    .arg(me, jsSingleQuoted(QStringLiteral("bcskin bcskin_") + EnumTable::ElementType.key(element->typeId())
                                            + QLatin1Char(' ') + list.simplified()))};
    }

    // The order of these members is also the order in which the constructor initialises them, and
    // some are computed from earlier ones.
    JavaScriptSkinBase *scope;
    SkinElementSPtr element;
    // Borrowed, like scope and generator: the writer is a short-lived local object and must not
    // outlive them.
    const SkinElementLogicBlock *block;
    JsSkinElement *generator;
    QString i;
    // The element with its scope, ready to stand at the start of a statement.
    QString me;
    bool additive;
    // Null for elements that are not texts, as are resizable and rectangle for elements of other
    // kinds.
    const SkinElementText *text;
    bool autosizeText;
    bool wordWrap;
    // Holds the name without the leading 'me.', which the statements using it add themselves.
    QString valueTarget;
    const SkinElementResizable *resizable;
    const SkinElementAbstractRectangle *rectangle;
    bool scrollArea;
    bool cloner;
    // 0 is left, 1 centred and 2 right; row counts top, middle and bottom in the same way.
    int column;
    int row;
};

// Takes a value of the form x/y and treats both axes alike. For anchor 8, '10/20' in pixels writes
// right='10px' and bottom='20px'.
void LogicBlockWriter::positionState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    // A value without both components writes no statement, so the state leaves the position alone.
    if (parts.size() < 2)
        return;
    for (int axis = 0; axis < 2; ++axis) {
        const bool horizontal = axis == 0;
        const bool css = horizontal ? element->useXPosCss() : element->useYPosCss();
        const QString part = parts.at(axis);
        const QString unit = horizontal ? element->xUnitText() : element->yUnitText();
        QString valueText;
        if (css) {
            // A position given as CSS cannot be summed as a number, so an additive block passes
            // over this axis.
            if (additive)
                continue;
            valueText = cssComponent(part, horizontal ? generator->horizontalPositionJs()
                                                      : generator->verticalPositionJs(),
                                     true);
        } else {
            const double n = componentNumber(part, horizontal ? element->xValue() : element->yValue());
            if (additive) {
                // In additive mode a state only raises the offset. The statements in finals set
                // the style once the states that hold have been added up.
                lines << QStringLiteral("\t\tdelta%1 += %2;").arg(horizontal ? QLatin1Char('X') : QLatin1Char('Y'))
                                                             .arg(jsGeneralNumber(n));
                continue;
            }
            valueText = jsGeneralNumber(n) + unit;
        }
        const int place = horizontal ? column : row;
        if (place == 1) {
            // A centred axis depends on the element's extent and border as well as on the offset,
            // so it is not written as a plain style value.
            writeCenteredPosition(lines, 2, horizontal, me,
                                  literalContent(horizontal ? generator->widthCss() : generator->heightCss()),
                                  horizontal ? element->borderHorizontal() : element->borderVertical(),
                                  valueText);
        } else {
            // The offset is counted from the edge the element is anchored to, so the style has to
            // name that same edge.
            const QString side = horizontal ? (place == 2 ? QStringLiteral("right") : QStringLiteral("left"))
                                            : (place == 2 ? QStringLiteral("bottom") : QStringLiteral("top"));
            lines << QStringLiteral("\t\t%1.style.%2='%3';").arg(me, side, valueText);
        }
    }
}

// The defaults restore the position the generator itself writes, while finals adds the offsets to
// the element's own numbers.
void LogicBlockWriter::positionDefaults(QStringList &defaults, QStringList &finals) const
{
    const QString h = generator->horizontalPositionJs();
    const QString v = generator->verticalPositionJs();
    defaults << QStringLiteral("\t\t%1.style.%2='%3';")
                    .arg(me, column == 2 ? QStringLiteral("right") : QStringLiteral("left"), literalContent(h))
             << QStringLiteral("\t\t%1.style.%2='%3';")
                    .arg(me, row == 2 ? QStringLiteral("bottom") : QStringLiteral("top"), literalContent(v));
    for (int axis = 0; axis < 2; ++axis) {
        const bool horizontal = axis == 0;
        // A CSS axis has no offset to add. If both axes are CSS, finals stays empty and an
        // additive block falls back to the defaults.
        if (horizontal ? element->useXPosCss() : element->useYPosCss())
            continue;
        const QString value = jsGeneralNumber(horizontal ? element->xValue() : element->yValue());
        const QString unit = horizontal ? element->xUnitText() : element->yUnitText();
        const QString delta = horizontal ? QStringLiteral("deltaX") : QStringLiteral("deltaY");
        const int place = horizontal ? column : row;
        if (place == 1) {
            // The last argument closes the literal, adds the sum and opens it again: an own value
            // of 10 in px gives '' + (10+deltaX) + 'px' between the quotes around it.
            writeCenteredPosition(finals, 1, horizontal, me,
                                  literalContent(horizontal ? generator->widthCss() : generator->heightCss()),
                                  horizontal ? element->borderHorizontal() : element->borderVertical(),
                                  QStringLiteral("' + (%1+%2) + '%3").arg(value, delta, unit));
        } else {
            const QString side = horizontal ? (place == 2 ? QStringLiteral("right") : QStringLiteral("left"))
                                            : (place == 2 ? QStringLiteral("bottom") : QStringLiteral("top"));
            // Here the sum stands outside a literal: 10 with an offset of 5 evaluates to 15 and
            // gives '15px' at run time.
            finals << QStringLiteral("\t%1.style.%2=(%3+%4) + '%5';").arg(me, side, value, delta, unit);
        }
    }
}

// Takes a value of the form width/height. Each axis is resolved to a CSS text for the style and to
// a number for offsets and cloners.
void LogicBlockWriter::sizeState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    // Only resizable elements have a stored size and units to work with.
    if (parts.size() < 2 || !resizable)
        return;
    QString texts[2];
    double numbers[2] = {0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        const bool horizontal = axis == 0;
        const bool css = horizontal ? resizable->useWidthCss : resizable->useHeightCss;
        const bool percent = (horizontal ? resizable->wUnit : resizable->hUnit) == 1;
        if (css) {
            // For a CSS axis the number stays 0, so in additive mode the axis adds nothing. Player
            // placeholders are not expanded here, unlike in a position.
            texts[axis] = cssComponent(parts.at(axis), horizontal ? generator->widthCss() : generator->heightCss(),
                                       false);
        } else {
            // A dash takes the stored size, and the unit is always the element's own: 50 is
            // written as '50%' or '50px', depending on wUnit and hUnit.
            numbers[axis] = componentNumber(parts.at(axis), double(horizontal ? resizable->storedWidth()
                                                                              : resizable->storedHeight()));
            texts[axis] = jsGeneralNumber(numbers[axis]) + (percent ? QStringLiteral("%") : QStringLiteral("px"));
        }
    }
    if (additive) {
        lines << QStringLiteral("\t\tdeltaW += %1;").arg(jsGeneralNumber(numbers[0]))
              << QStringLiteral("\t\tdeltaH += %1;").arg(jsGeneralNumber(numbers[1]));
        return;
    }
    if (cloner) {
        // A cloner's own width and height describe one instance, so they are given as plain
        // numbers and bcUpdate applies them.
        lines << QStringLiteral("\t\t%1.bcWidth=%2;").arg(me, jsGeneralNumber(numbers[0]))
              << QStringLiteral("\t\t%1.bcHeight=%2;").arg(me, jsGeneralNumber(numbers[1]))
              << QStringLiteral("\t\t%1.bcUpdate();").arg(me);
    } else {
        lines << QStringLiteral("\t\tme.%1.style.width='%2';").arg(valueTarget, texts[0])
              << QStringLiteral("\t\tme.%1.style.height='%2';").arg(valueTarget, texts[1]);
    }
    // A centred element has to be placed again with its new size, or it would grow to one side
    // only. An unwrapped autosize text has no fixed width to use.
    if (column == 1 && !(autosizeText && !text->wordWrap))
        writeCenteredPosition(lines, 2, true, me, texts[0], element->borderHorizontal(),
                              jsGeneralNumber(element->xValue()) + element->xUnitText());
    if (row == 1 && !autosizeText)
        writeCenteredPosition(lines, 2, false, me, texts[1], element->borderVertical(),
                              jsGeneralNumber(element->yValue()) + element->yUnitText());
    // Comes last, after the new size and position have been written.
    lines << sizeUpdate();
}

// Writes the same sequence twice: with the generator's size for defaults, and with the stored size
// plus the running offsets for finals.
void LogicBlockWriter::sizeDefaults(QStringList &defaults, QStringList &finals) const
{
    const QString width = literalContent(generator->widthCss());
    const QString height = literalContent(generator->heightCss());
    // The w and h texts are used for centring, while the two statements set the size itself, so
    // each caller can phrase its assignment as a literal or a sum.
    auto sizeLines = [&](QStringList &lines, const QString &w, const QString &h, int indent,
                         const QString &wStatement, const QString &hStatement) {
        const QString tabs(indent, QLatin1Char('\t'));
        // An autosize text gets its width from the content unless it wraps. Its height follows the
        // content in both cases, so the statements passed in are then set aside.
        lines << tabs + (autosizeText && !text->wordWrap ? QStringLiteral("me._%1__text.style.width='auto';").arg(i)
                                                         : wStatement);
        lines << tabs + (autosizeText ? QStringLiteral("me._%1__text.style.height='auto';").arg(i) : hStatement);
        if (column == 1 && !(autosizeText && !text->wordWrap))
            writeCenteredPosition(lines, indent, true, me, w, element->borderHorizontal(),
                                  jsGeneralNumber(element->xValue()) + element->xUnitText());
        if (row == 1 && !autosizeText)
            writeCenteredPosition(lines, indent, false, me, h, element->borderVertical(),
                                  jsGeneralNumber(element->yValue()) + element->yUnitText());
        lines << sizeUpdate(indent);
    };
    sizeLines(defaults, width, height, 2, QStringLiteral("me.%1.style.width='%2';").arg(valueTarget, width),
              QStringLiteral("me.%1.style.height='%2';").arg(valueTarget, height));
    // Without a stored size there are no numbers to add offsets to; finals then stays empty.
    if (resizable) {
        const QString wValue = jsGeneralNumber(double(resizable->storedWidth()));
        const QString hValue = jsGeneralNumber(double(resizable->storedHeight()));
        const QString wUnit = resizable->wUnit == 1 ? QStringLiteral("%") : QStringLiteral("px");
        const QString hUnit = resizable->hUnit == 1 ? QStringLiteral("%") : QStringLiteral("px");
        // For a stored width of 200 px and an offset of 20, the centring uses '' + (200+deltaW)
        // +'px', which gives '220px' at run time.
        sizeLines(finals, QStringLiteral("' + (%1+deltaW) +'%2").arg(wValue, wUnit),
                  QStringLiteral("' + (%1+deltaH) +'%2").arg(hValue, hUnit), 1,
                  QStringLiteral("me.%1.style.width=(%2+deltaW) + '%3';").arg(valueTarget, wValue, wUnit),
                  QStringLiteral("me.%1.style.height=(%2+deltaH) + '%3';").arg(valueTarget, hValue, hUnit));
    }
}

// Takes a value of the form sx/sy, with a dash for the element's own factor. The factors go into
// bcParameter and the transform is rebuilt from it, so the other parameters, such as the angle,
// are kept.
void LogicBlockWriter::scalingState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    if (parts.size() < 2)
        return;
    lines << QStringLiteral("\t\t%1.bcParameter.sx = %2;")
                 .arg(me, jsGeneralNumber(componentNumber(parts.at(0), double(element->scaleX))))
          << QStringLiteral("\t\t%1.bcParameter.sy = %2;")
                 .arg(me, jsGeneralNumber(componentNumber(parts.at(1), double(element->scaleY))))
          << QStringLiteral("\t\t%1.style.transform=parameterToTransform(%1.bcParameter);").arg(me);
    // A scaled scroll area also has to update its position, not just report its new size.
    if (scrollArea)
        lines << positionUpdate();
    lines << sizeUpdate();
}

// Restores both factors through the same parameter object the states change, followed by the same
// updates.
void LogicBlockWriter::scalingDefaults(QStringList &defaults, QStringList &finals) const
{
    defaults << QStringLiteral("\t\t%1.bcParameter.sx = %2;").arg(me, jsGeneralNumber(double(element->scaleX)))
             << QStringLiteral("\t\t%1.bcParameter.sy = %2;").arg(me, jsGeneralNumber(double(element->scaleY)))
             << QStringLiteral("\t\t%1.style.transform=parameterToTransform(%1.bcParameter);").arg(me);
    if (scrollArea)
        defaults << positionUpdate();
    defaults << sizeUpdate();
    finals = defaults;
}

void LogicBlockWriter::angleState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    // Angles are numbers of degrees; a decimal one keeps its fraction.
    const QString angle = jsGeneralNumber(parseSkinNumber(newValue));
    // Additive states only sum their degrees, and the transform is rebuilt once at the end.
    // Otherwise the state's angle replaces the element's own.
    if (additive) {
        lines << QStringLiteral("\t\tdeltaAngle += %1;").arg(angle);
    } else {
        lines << QStringLiteral("\t\t%1.bcParameter.a = %2;").arg(me, angle)
              << QStringLiteral("\t\t%1.style.transform=parameterToTransform(%1.bcParameter);").arg(me);
    }
}

void LogicBlockWriter::angleDefaults(QStringList &defaults, QStringList &finals) const
{
    defaults << QStringLiteral("\t\t%1.bcParameter.a = %2;").arg(me, jsGeneralNumber(double(element->angle)))
             << QStringLiteral("\t\t%1.style.transform=parameterToTransform(%1.bcParameter);").arg(me);
    // An own angle of 10 with two states of 30 and 15 in force gives 10 + 45 = 55 degrees.
    finals << QStringLiteral("\t%1.bcParameter.a = %2 + deltaAngle;").arg(me, jsGeneralNumber(double(element->angle)))
           << QStringLiteral("\t%1.style.transform=parameterToTransform(%1.bcParameter);").arg(me);
}

void LogicBlockWriter::visibleState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    // Only the exact word true shows the element; any other value hides it.
    lines << visible(newValue == QLatin1String("true"));
}

void LogicBlockWriter::visibleDefaults(QStringList &defaults, QStringList &finals) const
{
    // Restores the visibility set in the skin. There is no sum of visibilities, so finals is left
    // empty.
    defaults << visible(element->visible);
}

void LogicBlockWriter::alphaState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    // The state's value is not marked as the element's own, so a negative one hides the element
    // like 0 does.
    lines << alpha(parseSkinNumber(newValue));
}

void LogicBlockWriter::alphaDefaults(QStringList &defaults, QStringList &finals) const
{
    // The second argument marks the element's own opacity, for which a negative value writes the
    // opacity alone and leaves the visibility untouched.
    defaults << alpha(double(element->alpha), true);
}

void LogicBlockWriter::backgroundColorState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    // The stored text is parsed into a colour and written out again as CSS, so the text itself
    // does not reach the script.
    lines << QStringLiteral("\t\tme.%1.style.backgroundColor=\"%2\";").arg(valueTarget, cssRgba(parseSkinColor(newValue)));
}

void LogicBlockWriter::backgroundColorDefaults(QStringList &defaults, QStringList &finals) const
{
    // Elements without a rectangle have no background colour of their own, so nothing is restored
    // for them.
    if (rectangle)
        defaults << QStringLiteral("\t\tme.%1.style.backgroundColor=\"%2\";").arg(valueTarget, cssRgba(rectangle->backgroundColor));
}

void LogicBlockWriter::borderColorState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    const QStringList colors = newValue.split(QLatin1Char('|'));
    QStringList css;
    // Four colours are used side by side in the CSS order; with any other count the first one
    // serves all sides.
    for (const QString &color : colors.size() == 4 ? colors : colors.mid(0, 1))
        css << cssRgba(parseSkinColor(color));
    lines << QStringLiteral("\t\tme.%1.style.borderColor=\"%2\";").arg(valueTarget, css.join(QLatin1Char(' ')));
}

void LogicBlockWriter::borderColorDefaults(QStringList &defaults, QStringList &finals) const
{
    if (rectangle) {
        QStringList css;
        // Mirrors the two forms a state can have: one colour for each side, or a single colour for
        // all.
        if (rectangle->splitBorderColor) {
            for (int side = 0; side < 4; ++side)
                css << cssRgba(rectangle->borderColorAt(side));
        } else {
            css << cssRgba(rectangle->borderColor);
        }
        defaults << QStringLiteral("\t\tme.%1.style.borderColor=\"%2\";").arg(valueTarget, css.join(QLatin1Char(' ')));
    }
}

void LogicBlockWriter::borderWidthState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    // pixels also centres the element again, because a wider border changes its outer size.
    lines << pixels(LogicBorderWidth, sideNumbers(newValue));
}

void LogicBlockWriter::borderWidthDefaults(QStringList &defaults, QStringList &finals) const
{
    // Goes through pixels like the states, so that leaving a state also undoes the shift of a
    // centred element.
    if (rectangle)
        defaults << pixels(LogicBorderWidth, rectangle->splitBorderWidth
                                              ? four(rectangle->borderWidthSplitValues())
                                              : QList<double>{double(rectangle->borderWidth())});
}

void LogicBlockWriter::borderRadiusState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    lines << pixels(LogicBorderRadius, sideNumbers(newValue));
}

void LogicBlockWriter::borderRadiusDefaults(QStringList &defaults, QStringList &finals) const
{
    // The test is for SkinElementRectangle and not for the abstract base used by the colours,
    // because the radius is read from that class.
    if (const auto *rounded = dynamic_cast<const SkinElementRectangle *>(element.get()))
        defaults << pixels(LogicBorderRadius, rounded->splitBorderRadius ? four(rounded->borderRadiusSplitValues)
                                                                    : QList<double>{double(rounded->borderRadius)});
}

void LogicBlockWriter::imageBorderRadiusState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    // The radius is set on bcSubElement, the element's inner node, and not on the element itself.
    lines << pixels(LogicImageBorderRadius, sideNumbers(newValue));
}

void LogicBlockWriter::imageBorderRadiusDefaults(QStringList &defaults, QStringList &finals) const
{
    // Any resizable element carries the image radius, so the cast made in the constructor is
    // enough.
    if (resizable)
        defaults << pixels(LogicImageBorderRadius, resizable->splitImageBorderRadius
                                             ? four(resizable->imageBorderRadiusSplitValues)
                                             : QList<double>{double(resizable->imageBorderRadius)});
}

void LogicBlockWriter::textState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    // The function that updates the text is written anew and run, so player values in the state's
    // text stay live while the state lasts.
    lines << updatedText(newValue);
}

void LogicBlockWriter::textDefaults(QStringList &defaults, QStringList &finals) const
{
    // Only a text has its own content to return to; for other elements the else branch stays
    // empty.
    if (text)
        defaults << updatedText(text->text);
}

void LogicBlockWriter::textColorState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    lines << QStringLiteral("\t\t%1.style.color=\"%2\";").arg(me, cssRgba(parseSkinColor(newValue)));
}

void LogicBlockWriter::textColorDefaults(QStringList &defaults, QStringList &finals) const
{
    // The text's colour is restored on the same node that the states set it on.
    if (text)
        defaults << QStringLiteral("\t\t%1.style.color=\"%2\";").arg(me, cssRgba(text->textColor));
}

void LogicBlockWriter::clonerRepeatState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    // The number is parsed first, so only digits reach the script, and the cloner has to rebuild
    // its instances afterwards.
    lines << QStringLiteral("\t\t%1.bcNumRepeat = %2;").arg(me, QString::number(parseSkinInt(newValue)))
          << QStringLiteral("\t\t%1.bcUpdate();").arg(me);
}

void LogicBlockWriter::clonerRepeatDefaults(QStringList &defaults, QStringList &finals) const
{
    // Restores the element's own repeat count and rebuilds the instances, as a state does.
    if (const auto *repeating = dynamic_cast<const SkinElementCloner *>(element.get()))
        defaults << QStringLiteral("\t\t%1.bcNumRepeat = %2;").arg(me, jsGeneralNumber(double(repeating->clonerRepeat)))
                 << QStringLiteral("\t\t%1.bcUpdate();").arg(me);
}

void LogicBlockWriter::externalUrlState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    // The state's address follows the same base path rule as the element's own one, since both go
    // through image.
    lines << image(newValue);
}

void LogicBlockWriter::externalUrlDefaults(QStringList &defaults, QStringList &finals) const
{
    if (const auto *external = dynamic_cast<const SkinElementExternal *>(element.get()))
        defaults << image(external->url());
}

void LogicBlockWriter::pdfFileState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    lines << pdf(newValue);
}

void LogicBlockWriter::pdfFileDefaults(QStringList &defaults, QStringList &finals) const
{
    // The document's path inside the skin output is worked out before it is handed to bcInitPdf.
    if (const auto *document = dynamic_cast<const SkinElementPdf *>(element.get()))
        defaults << pdf(skinMediaPath(document->pdfFile(), false));
}

void LogicBlockWriter::tabIndexState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    // Parsed as a whole number and written back, so the attribute holds a number whatever the
    // stored text was.
    lines << QStringLiteral("\t\t%1.setAttribute('tabindex', '%2');").arg(me, QString::number(parseSkinInt(newValue)));
}

void LogicBlockWriter::tabIndexDefaults(QStringList &defaults, QStringList &finals) const
{
    defaults << QStringLiteral("\t\t%1.setAttribute('tabindex', '%2');").arg(me, QString::number(element->tabIndex));
}

void LogicBlockWriter::cssClassesState(QStringList &lines, const QString &newValue, const QStringList &parts) const
{
    // The state's classes replace the element's own instead of being added to them.
    lines << classes(newValue);
}

void LogicBlockWriter::cssClassesDefaults(QStringList &defaults, QStringList &finals) const
{
    defaults << classes(element->cssClasses);
}

// Where the transition of a property is set.
enum TransitionTarget { ElementTarget, ValueTarget, SubElement };

// The entries a property adds to the element's list of CSS transitions, beyond one
// entry for one CSS property.
using TransitionEntries = void (*)(QStringList &entries, const SkinElement &element);

// Names the same edges that positionState writes, since a transition on another property would not
// animate the move. Anchor 5 gives 'right' and 'top'; a centred axis counts as left or top.
void positionTransition(QStringList &entries, const SkinElement &element)
{
    if (const auto b = element.logicBlockForProperty(LogicPosition)) {
        const QString time = timePart(*b);
        entries << (element.anchor % 3 == 2 ? QStringLiteral("right ") : QStringLiteral("left ")) + time
                << (element.anchor / 3 == 2 ? QStringLiteral("bottom ") : QStringLiteral("top ")) + time;
    }
}

// A centred element moves while its extent changes.
void centredTransition(QStringList &entries, const SkinElementLogicBlock &block, int anchor, const QString &time)
{
    // A disabled block adds no entry here: in CSS the last entry for a property wins, so a 'left
    // 0s' would cancel the transition the position block has put earlier in the list.
    if (block.transitionEnabled && anchor % 3 == 1)
        entries << QStringLiteral("left ") + time;
    if (block.transitionEnabled && anchor / 3 == 1)
        entries << QStringLiteral("top ") + time;
}

// Width and height share the time of the size block, and a centred element's offset moves with the
// same time so that it stays centred while it grows.
void sizeTransition(QStringList &entries, const SkinElement &element)
{
    if (const auto b = element.logicBlockForProperty(LogicSize)) {
        const QString time = timePart(*b);
        entries << QStringLiteral("width ") + time << QStringLiteral("height ") + time;
        centredTransition(entries, *b, element.anchor, time);
    }
}

void borderWidthTransition(QStringList &entries, const SkinElement &element)
{
    // Like the size, a border width changes the outer extent, so a centred axis gets an entry with
    // the same time.
    if (const auto b = element.logicBlockForProperty(LogicBorderWidth)) {
        const QString time = timePart(*b);
        entries << QStringLiteral("border-width ") + time;
        centredTransition(entries, *b, element.anchor, time);
    }
}

// The element's and its image's corner radius share one transition.
void borderRadiusTransition(QStringList &entries, const SkinElement &element)
{
    const auto radius = element.logicBlockForProperty(LogicBorderRadius);
    const auto imageRadius = element.logicBlockForProperty(LogicImageBorderRadius);
    if (radius || imageRadius) {
        // One enabled block is enough to animate both radii. The times come from the element's own
        // radius block if there is one, otherwise from the image's.
        const bool enabled = (radius && radius->transitionEnabled) || (imageRadius && imageRadius->transitionEnabled);
        const auto source = radius ? radius : imageRadius;
        // A copy is changed, so that the switch does not alter the skin's own block.
        SkinElementLogicBlock copy(*source);
        copy.transitionEnabled = enabled;
        entries << QStringLiteral("border-radius ") + timePart(copy);
    }
}

// One row per property a logic block can switch, in the order the blocks are written.
struct LogicPropertyWriter
{
    // The key by which rows are found; the lookup returns the first match, so a property should
    // have one row.
    SkinLogicProperty property;
    // The name the generated code gives the block's state variables.
    const char *name;
    // Called with the number of the state already decided, so it writes plain statements without
    // any test.
    void (LogicBlockWriter::*state)(QStringList &lines, const QString &newValue, const QStringList &parts) const;
    void (LogicBlockWriter::*defaults)(QStringList &defaults, QStringList &finals) const;
    TransitionTarget transitionTarget;
    // The running offsets of the additive mode.
    const char *deltas[2];
    // The CSS property its transition animates, or the entries it adds otherwise.
    const char *transitionCss;
    // When set, this function is used in place of transitionCss. A row with neither adds no entry,
    // and its property changes without a transition of its own.
    TransitionEntries transition;
};

// The variable property has no row: the variables' own writer handles it.
const std::vector<LogicPropertyWriter> &logicPropertyWriters()
{
    // Built at the first call and not changed afterwards, so pointers to its rows stay valid. The
    // order of the rows also fixes the order of the transition entries and of the functions
    // written for an element, and so which of two entries for one CSS property comes last.
    static const std::vector<LogicPropertyWriter> rows{
        {LogicPosition, "Position", &LogicBlockWriter::positionState, &LogicBlockWriter::positionDefaults,
         ElementTarget, {"deltaX", "deltaY"}, nullptr, positionTransition},
        {LogicSize, "Size", &LogicBlockWriter::sizeState, &LogicBlockWriter::sizeDefaults,
         ValueTarget, {"deltaW", "deltaH"}, nullptr, sizeTransition},
        {LogicScaling, "Scaling", &LogicBlockWriter::scalingState, &LogicBlockWriter::scalingDefaults,
         ElementTarget, {nullptr, nullptr}, "transform", nullptr},
        {LogicAngle, "Angle", &LogicBlockWriter::angleState, &LogicBlockWriter::angleDefaults,
         ElementTarget, {"deltaAngle", nullptr}, "transform", nullptr},
        {LogicVisible, "Visible", &LogicBlockWriter::visibleState, &LogicBlockWriter::visibleDefaults,
         ElementTarget, {nullptr, nullptr}, nullptr, nullptr},
        {LogicAlpha, "Alpha", &LogicBlockWriter::alphaState, &LogicBlockWriter::alphaDefaults,
         ElementTarget, {nullptr, nullptr}, "opacity", nullptr},
        {LogicBackgroundColor, "BackgroundColor", &LogicBlockWriter::backgroundColorState, &LogicBlockWriter::backgroundColorDefaults,
         ValueTarget, {nullptr, nullptr}, "background-color", nullptr},
        {LogicBorderColor, "BorderColor", &LogicBlockWriter::borderColorState, &LogicBlockWriter::borderColorDefaults,
         ValueTarget, {nullptr, nullptr}, "border-color", nullptr},
        {LogicBorderWidth, "BorderWidth", &LogicBlockWriter::borderWidthState, &LogicBlockWriter::borderWidthDefaults,
         ElementTarget, {nullptr, nullptr}, nullptr, borderWidthTransition},
        {LogicBorderRadius, "BorderRadius", &LogicBlockWriter::borderRadiusState, &LogicBlockWriter::borderRadiusDefaults,
         ElementTarget, {nullptr, nullptr}, nullptr, borderRadiusTransition},
        {LogicImageBorderRadius, "ImageBorderRadius", &LogicBlockWriter::imageBorderRadiusState, &LogicBlockWriter::imageBorderRadiusDefaults,
         SubElement, {nullptr, nullptr}, nullptr, nullptr},
        {LogicText, "Text", &LogicBlockWriter::textState, &LogicBlockWriter::textDefaults,
         ElementTarget, {nullptr, nullptr}, nullptr, nullptr},
        {LogicTextColor, "TextColor", &LogicBlockWriter::textColorState, &LogicBlockWriter::textColorDefaults,
         ValueTarget, {nullptr, nullptr}, "color", nullptr},
        {LogicClonerRepeat, "ClonerRepeat", &LogicBlockWriter::clonerRepeatState, &LogicBlockWriter::clonerRepeatDefaults,
         ElementTarget, {nullptr, nullptr}, nullptr, nullptr},
        {LogicExternalUrl, "ExternalUrl", &LogicBlockWriter::externalUrlState, &LogicBlockWriter::externalUrlDefaults,
         ElementTarget, {nullptr, nullptr}, nullptr, nullptr},
        {LogicPdfFile, "PdfFile", &LogicBlockWriter::pdfFileState, &LogicBlockWriter::pdfFileDefaults,
         ElementTarget, {nullptr, nullptr}, nullptr, nullptr},
        {LogicTabIndex, "TabIndex", &LogicBlockWriter::tabIndexState, &LogicBlockWriter::tabIndexDefaults,
         ElementTarget, {nullptr, nullptr}, nullptr, nullptr},
        {LogicCssClasses, "CssClasses", &LogicBlockWriter::cssClassesState, &LogicBlockWriter::cssClassesDefaults,
         ElementTarget, {nullptr, nullptr}, nullptr, nullptr},
    };
    return rows;
}

// Null means the property has no row here, as for the variable property, and the caller then
// writes nothing.
const LogicPropertyWriter *logicPropertyWriter(SkinLogicProperty property)
{
    for (const LogicPropertyWriter &row : logicPropertyWriters()) {
        if (row.property == property)
            return &row;
    }
    return nullptr;
}

} // namespace javascriptskinlogic

// Works in two passes over the table: the first gathers the transitions of all the element's
// blocks, the second writes each block with the complete list. A block assigns the whole
// transition style, so one that carried only its own entry would erase the others.
void JavaScriptSkinBase::writeElementLogic(const SkinElementSPtr &element)
{
    using namespace javascriptskinlogic;
    if (!element || element->logicBlocks.isEmpty())
        return;
    auto block = [&element](int property) { return element->logicBlockForProperty(property); };
    QStringList entries;
    for (const LogicPropertyWriter &writer : logicPropertyWriters()) {
        // These functions look up their blocks themselves, because an entry may depend on the
        // anchor or on two blocks together.
        if (writer.transition) {
            writer.transition(entries, *element);
        } else if (writer.transitionCss) {
            // A property the element does not switch adds no entry.
            if (const auto b = block(writer.property))
                entries << QLatin1String(writer.transitionCss) + QLatin1Char(' ') + timePart(*b);
        }
    }
    const QString list = entries.join(QStringLiteral(", "));

    for (const LogicPropertyWriter &writer : logicPropertyWriters()) {
        if (const auto b = block(writer.property))
            writeLogicBlockChange(element, writer.property, b, list);
    }
}

// Builds the function body of one block in three steps: evaluate the conditions, compare the
// result with the stored one, and run statements only if it differs. In the normal mode the first
// state whose conditions hold wins; with the conditions false, true, true it is state 1. In
// additive mode every state that holds takes part.
void JavaScriptSkinBase::writeLogicBlockChange(const SkinElementSPtr &element, SkinLogicProperty property,
                                               const SkinElementLogicBlockSPtr &block, const QString &transitionList)
{
    using namespace javascriptskinlogic;
    JsSkinElement *generator = generatorFor(element);
    const LogicPropertyWriter *writer = logicPropertyWriter(property);
    // A block without states has nothing to switch (every new block starts so); the
    // variable property belongs to the variables' own writer.
    if (!generator || !block || block->expressions.isEmpty() || !writer)
        return;
    const LogicBlockWriter statements(this, element, block.get(), generator);
    const QString name = QLatin1String(writer->name);
    const QString &me = statements.me;
    const bool additive = block->additiveMode;

    QStringList defaults;
    QStringList finals;
    QList<QStringList> states;
    for (const SkinElementLogicExpressionSPtr &expression : std::as_const(block->expressions)) {
        // A null expression still adds an entry, so the index in states stays the index of its
        // conditions. Its value is empty.
        const QString newValue = expression ? expression->newValue : QString();
        QStringList lines;
        (statements.*writer->state)(lines, newValue, newValue.split(QLatin1Char('/')));
        states << lines;
    }
    (statements.*writer->defaults)(defaults, finals);

    QStringList lines;
    if (additive) {
        lines << QStringLiteral("var newConditionsTrue%1 = [];").arg(name);
        // The offsets are declared inside the function and start at 0, so each evaluation adds up
        // afresh.
        for (const char *delta : writer->deltas) {
            if (delta)
                lines << QStringLiteral("var %1 = 0;").arg(QLatin1String(delta));
        }
    } else {
        lines << QStringLiteral("var newLogicState%1;").arg(name);
    }
    for (int e = 0; e < block->expressions.size(); ++e) {
        // Exclusive states form one if and else-if chain that stops at the first match. Additive
        // ones are separate if statements, so several can hold together.
        writeIfChain(lines, block->expressions.at(e), element, e > 0 && !additive);
        // The state's index stands for it from here on; it is what gets stored and tested below.
        lines << QStringLiteral("{")
              << (additive ? QStringLiteral("\tnewConditionsTrue%1.push(%2);") : QStringLiteral("\tnewLogicState%1 = %2;"))
                     .arg(name, QString::number(e))
              << QStringLiteral("}");
    }
    // When no condition holds the state is -1, which no expression uses and which leads to the
    // else branch with the defaults.
    if (!additive)
        lines << QStringLiteral("else {") << QStringLiteral("\tnewLogicState%1 = -1;").arg(name) << QStringLiteral("}");
    // Arrays in script are compared by identity, so the two lists are compared as text: [0,2] and
    // [0,2] count as equal. On the first run a property that is not set yet differs from any list,
    // so the statements run.
    if (additive)
        lines << QStringLiteral("if (JSON.stringify(%1.bcConditionsTrue%2) != JSON.stringify(newConditionsTrue%2)) {").arg(me, name)
              << QStringLiteral("\t%1.bcConditionsTrue%2 = newConditionsTrue%2;").arg(me, name);
    else
        lines << QStringLiteral("if (%1.bcCurrentLogicState%2 != newLogicState%2) {").arg(me, name)
              << QStringLiteral("\t%1.bcCurrentLogicState%2 = newLogicState%2;").arg(me, name);
    // The transition has to sit on the node whose style the statements change: the inner image,
    // the text node of an autosize text, or the element itself.
    const QString transitionTarget = writer->transitionTarget == SubElement    ? QStringLiteral("_%1.bcSubElement").arg(statements.i)
                                     : writer->transitionTarget == ValueTarget ? statements.valueTarget
                                                                               : QStringLiteral("_") + statements.i;
    // Set before the properties change, because the browser takes the transition in force at the
    // moment of the change. It has to be the full list, as this assignment replaces the earlier
    // one.
    lines << QStringLiteral("\tme.%1.style.transition='%2';").arg(transitionTarget, jsStringContent(transitionList));
    for (int e = 0; e < states.size(); ++e) {
        // Each additive state tests for its index by itself, so with [0,2] stored the statements
        // of states 0 and 2 both run, one after the other.
        if (additive)
            lines << QStringLiteral("\tif (%1.bcConditionsTrue%2.includes(%3)) {").arg(me, name, QString::number(e));
        else
            lines << QStringLiteral("\t%1 (%2.bcCurrentLogicState%3 == %4) {")
                         .arg(e == 0 ? QStringLiteral("if") : QStringLiteral("else if"), me, name, QString::number(e));
        // The state's statements already carry two tabs, which matches their depth inside this
        // branch.
        lines << states.at(e) << QStringLiteral("\t}");
    }
    // The sums are complete only after all states have run, so the closing statements stand behind
    // them and run for each change, also when no state holds and the offsets are 0.
    if (additive)
        lines << (finals.isEmpty() ? defaults : finals);
    else
        lines << QStringLiteral("\telse {") << defaults << QStringLiteral("\t}");
    lines << QStringLiteral("}");
    // Hands the finished body over to become the block's function and to be tied to its events.
    writeLogicBlockWrappers(element, block, lines);
}
