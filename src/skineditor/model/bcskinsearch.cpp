/*
 * Walks the text fields of skin elements and variables, tests each against the search text and
 * appends a described hit for every reported match. searchElementInScope picks the searchers by
 * scope number; they reach the fields through check, which can also rewrite, or through matches,
 * which only tests. The public fields searchText, scope, exactMatch and renameMode steer them all
 * and must be set before a searcher runs. The two rename methods set these themselves, then drive
 * the check-based searchers over whole subtrees with a hit list that stays empty.
 */
#include "skineditor/model/bcskinsearch.h"

#include "skin/skincodeheader.h"
#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinlogictrigger.h"
#include "skin/skinvariable.h"


namespace bcskinsearch {

// These numbers are compared with action.type, the same number that EnumTable::ActionType turns
// into a name, so they have to agree with that table. They decide which field of an action holds a
// URL, a free text, an element id or a variable name.
constexpr int ActionGoToUrl = 7;
constexpr int ActionOpenNextPanorama = 8;
constexpr int ActionSetValue = 45;
// With this type the action's target is a variable name and its new value sits in actionValue2,
// not in actionValue. The searchers for targets, variables and values each branch on it for that
// reason.
constexpr int ActionSetVariableValue = 62;

// Compare values that hold free text worth searching as a value.
bool isValueTrigger(int trigger)
{
    const auto t = SkinLogicTrigger(trigger);
    return t == SkinLogicTrigger::Variable || t == SkinLogicTrigger::Host || t == SkinLogicTrigger::Placeholder;
}

// Shares no trigger with isValueTrigger, so a run of both the value and the tag searcher reports a
// compare value at most once. Conditions with a trigger that neither test accepts never have their
// compare value searched.
bool isTagTrigger(int trigger)
{
    const auto t = SkinLogicTrigger(trigger);
    return t == SkinLogicTrigger::Tags || t == SkinLogicTrigger::ClonerTagId;
}

QString eventName(const SkinElementAction &action)
{
    return EnumTable::ActionSource.name(action.source);
}

QString typeName(const SkinElementAction &action)
{
    return EnumTable::ActionType.name(action.type);
}

QString propertyName(const SkinElementLogicBlock &block)
{
    return EnumTable::LogicProperty.name(block.logicProperty);
}

QString triggerName(int trigger)
{
    return EnumTable::LogicTrigger.name(trigger);
}

} // namespace bcskinsearch

using namespace bcskinsearch;

// The model is kept as a weak pointer, so a search object does not keep a closed skin alive. Code
// that needs the model has to lock it and cope with null, as searchElements does.
BcSkinSearch::BcSkinSearch(const SkinModel2SPtr &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
}

// For the name "score" this gives "$(*score)". The closing bracket is part of the pattern, so a
// search for it does not hit "$(*score2)".
QString BcSkinSearch::placeholder(const QString &name)
{
    return QStringLiteral("$(*%1)").arg(name);
}

// Only the value is simplified; the search text is used as given, so in an exact search one with
// outer or doubled blanks matches nothing. The placeholder form is tested first and ignores
// exactMatch, because a placeholder usually stands inside a longer text. An empty search text
// matches every value in the plain "contains" test.
bool BcSkinSearch::matches(const QString &value, bool placeholderForm) const
{
    const QString simplified = value.simplified();
    if (placeholderForm)
        return simplified.contains(placeholder(searchText), Qt::CaseInsensitive);
    if (exactMatch)
        return simplified.compare(searchText, Qt::CaseInsensitive) == 0;
    return simplified.contains(searchText, Qt::CaseInsensitive);
}

QString BcSkinSearch::highlight(const QString &value) const
{
    QString shown = value;
    // Escaping has to come before the bold tags are inserted, or those tags would be escaped too
    // and shown as text.
    shown.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    shown.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    shown.remove(QLatin1Char('\n'));
    shown = shown.simplified();
    // An empty text is found at every position, so the loop below would go on inserting tags
    // without end.
    if (searchText.isEmpty())
        return shown;
    const qsizetype length = searchText.size();
    qsizetype at = shown.indexOf(searchText, 0, Qt::CaseInsensitive);
    while (at >= 0) {
        // The match keeps its own letter case.
        const QString bold = QStringLiteral("<b>%1</b>").arg(shown.mid(at, length));
        shown.replace(at, length, bold);
        // Resumes behind the inserted tags, so that a search for "b" does not find the tag's own
        // letter. With "ab" in "xABy" the match is at 1, the bold piece has 9 characters and the
        // search goes on at 10, the "y".
        at = shown.indexOf(searchText, at + bold.size(), Qt::CaseInsensitive);
    }
    return shown;
}

// Keeps up to 15 characters on each side of the first match. For a 4-letter search text found at
// 20 in a value of 50 characters, start is 5 and end is 39, so 34 characters are shown with dots
// at both ends. Callers pass a value that has already matched.
QString BcSkinSearch::excerpt(const QString &value) const
{
    const QString simplified = value.simplified();
    const qsizetype length = simplified.size();
    const qsizetype at = simplified.indexOf(searchText, 0, Qt::CaseInsensitive);
    qsizetype start = at - 15;
    // A match within the first 15 characters shows the value from its beginning, and start 0 also
    // suppresses the leading dots.
    if (start <= 0)
        start = 0;
    qsizetype end = at + searchText.size() + 15;
    if (end >= length)
        end = length;
    QString result;
    if (start > 0)
        result += QLatin1String("...");
    result += simplified.mid(start, end - start);
    if (end < length)
        result += QLatin1String("...");
    return result;
}

SearchResult *BcSkinSearch::addElementHit(const SkinElementSPtr &element, const QString &text, int kind,
                                          QList<SearchResult *> &hits)
{
    SearchResult *hit = addHit(text, kind, hits);
    hit->element = element;
    return hit;
}

SearchResult *BcSkinSearch::addVariableHit(SkinVariable *variable, const QString &text, int kind,
                                           QList<SearchResult *> &hits)
{
    SearchResult *hit = addHit(text, kind, hits);
    hit->variable = variable;
    return hit;
}

// The hit is created without a QObject parent, and a list of raw pointers does not delete what it
// points to, so whoever holds the list has to delete its hits. The two wrappers add the element or
// the variable that the hit stands for.
SearchResult *BcSkinSearch::addHit(const QString &text, int kind, QList<SearchResult *> &hits)
{
    auto *hit = new SearchResult;
    hit->text = text;
    hit->kind = kind;
    hits.append(hit);
    return hit;
}

bool BcSkinSearch::check(QString &field, bool placeholderForm)
{
    // In rename mode every path below returns false, so a caller's "if (check(...))" adds no hit
    // while the field behind the reference has already been changed.
    if (!renameMode)
        return matches(field, placeholderForm);
    // The map takes precedence over searchText and replaceText. One lookup per field is what keeps
    // swapped ids apart: with a -> b and b -> c in the map, a field "a" becomes "b" and stays so.
    if (m_renames) {
        // An exact match ignoring case whose case-sensitive rewrite changes nothing leaves
        // the field as it is, so only the key the field spells exactly can rename it.
        const auto found = m_renames->constFind(field.simplified());
        if (found != m_renames->constEnd())
            field.replace(found.key(), found.value(), Qt::CaseSensitive);
        return false;
    }
    if (!matches(field, placeholderForm))
        return false;
    // Replaces the whole placeholder, not just the name in it, so the same word elsewhere in the
    // text stays. Renaming "score" to "total" turns "score: $(*score)" into "score: $(*total)".
    if (placeholderForm)
        field.replace(placeholder(searchText), placeholder(replaceText), Qt::CaseSensitive);
    else
        field.replace(searchText, replaceText, Qt::CaseSensitive);
    return false;
}

// Field is a reference into the action at actionIndex, so a rename writes straight into the
// element. The format gets the event as %1, the action type as %2 and the value as %3.
void BcSkinSearch::actionFieldHit(const SkinElementSPtr &element, int actionIndex, QString &field, const QString &format,
                                  int kind, bool placeholderForm, QList<SearchResult *> &hits)
{
    if (!check(field, placeholderForm))
        return;
    const SkinElementAction &action = *element->actions.at(actionIndex);
    // All three texts go into one arg call, which fills the places in a single pass. With chained
    // calls a "%3" inside the user's own text would be taken for a place to fill.
    SearchResult *hit =
        addElementHit(element, format.arg(eventName(action), typeName(action), highlight(field)), kind, hits);
    hit->actionIndex = actionIndex;
    hit->placeholderForm = placeholderForm;
}

// The empty result doubles as a filter: searchValues skips the new values of a block without a
// label, while searchSkinVariable falls back to a general label. A further property becomes
// searchable on elements by getting a label here.
QString BcSkinSearch::valueLabel(int logicProperty)
{
    if (logicProperty == LogicText)
        return tr("Text");
    if (logicProperty == LogicExternalUrl)
        return tr("External URL");
    if (logicProperty == LogicPdfFile)
        return tr("PDF File");
    return QString();
}

void BcSkinSearch::searchIds(const SkinElementSPtr &element, QList<SearchResult *> &hits)
{
    if (check(element->m_id, false))
        addElementHit(element, tr("Element ID: %1").arg(highlight(element->m_id)), KindElementId, hits);
}

// Tests with matches instead of check, so notes are never rewritten, whatever the mode.
void BcSkinSearch::searchNotes(const SkinElementSPtr &element, QList<SearchResult *> &hits)
{
    if (matches(element->notes, false))
        addElementHit(element, tr("Element Notes: %1").arg(highlight(element->notes)), KindNotes, hits);
}

void BcSkinSearch::searchActionTargets(const SkinElementSPtr &element, QList<SearchResult *> &hits)
{
    // Counts by index because the hit records the action's position in the element, not a pointer
    // to it.
    for (int i = 0; i < element->actions.size(); ++i) {
        SkinElementAction &action = *element->actions.at(i);
        // A Set Variable Value action names a variable there, not an element.
        if (action.type == ActionSetVariableValue)
            continue;
        actionFieldHit(element, i, action.actionTarget, tr("Action (%1 -> %2) - Target: %3"), KindActionTarget, false,
                       hits);
    }
}

// Covers each place that names another element by id: action targets, the two clone ids of a
// marker and the values that drive a seek bar, plus the element's own id. renameElementIds relies
// on this being complete, since a reference not tested here would keep the old id.
void BcSkinSearch::searchElements(const SkinElementSPtr &element, QList<SearchResult *> &hits)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    // In scope 0 the scope table runs these two searchers itself, so calling them here as well
    // would report every id and target twice.
    if (scope != 0) {
        searchIds(element, hits);
        searchActionTargets(element, hits);
    }
    if (auto *marker = dynamic_cast<SkinElementMarker *>(element.get())) {
        if (check(marker->normalCloneId, false))
            addElementHit(element, tr("Clone As Normal: %1").arg(highlight(marker->normalCloneId)), KindCloneNormal,
                          hits);
        if (check(marker->activeCloneId, false))
            addElementHit(element, tr("Clone As Active: %1").arg(highlight(marker->activeCloneId)), KindCloneActive,
                          hits);
    }
    // The loop below has to look up targets from the root. The id, target and clone checks above
    // do not need it and have already run.
    if (!model->rootElement)
        return;
    for (int i = 0; i < element->actions.size(); ++i) {
        SkinElementAction &action = *element->actions.at(i);
        if (action.type != ActionSetValue)
            continue;
        // For a seek bar the value of Set Value names the media element it follows.
        const SkinElementSPtr target = model->rootElement->findElement(action.actionTarget, false);
        // If the lookup finds nothing, the cast of the null pointer gives null as well, so an
        // action with an unknown target is skipped just like one whose target is no seek bar.
        if (!dynamic_cast<SkinElementSeekbar *>(target.get()))
            continue;
        actionFieldHit(element, i, action.actionValue, tr("Action (%1 -> %2) - Value: %3"), KindActionValue, false,
                       hits);
    }
}

// Handles both ways of naming a variable: fields that hold the bare name, tested in plain form,
// and texts that embed it as "$(*name)", tested in placeholder form. renameVariable runs this
// searcher, so each field tested here is also one that a rename rewrites.
void BcSkinSearch::searchVariables(const SkinElementSPtr &element, QList<SearchResult *> &hits)
{
    for (int i = 0; i < element->actions.size(); ++i) {
        SkinElementAction &action = *element->actions.at(i);
        const QString event = eventName(action);
        const QString type = typeName(action);
        const QString variableText = tr("Action (%1 -> %2) - Variable: %3");
        actionFieldHit(element, i, action.actionVariableName, variableText, KindActionVariable, false, hits);
        // The target is a bare variable name here, so it is tested as a name and reported with the
        // variable wording. For other types the two action values are texts that may contain
        // placeholders.
        if (action.type == ActionSetVariableValue) {
            actionFieldHit(element, i, action.actionTarget, variableText, KindActionTarget, false, hits);
        } else {
            const QString valueText = tr("Action (%1 -> %2) - Action Value: %3");
            actionFieldHit(element, i, action.actionValue, valueText, KindActionValue, true, hits);
            actionFieldHit(element, i, action.actionValue2, valueText, KindActionValue2, true, hits);
        }
        // One hit per action is enough to find it; a rename rewrites every condition.
        bool reported = false;
        for (const SkinElementLogicExpressionSPtr &state : std::as_const(action.filterExpressions)) {
            for (const SkinElementLogicConditionSPtr &condition : std::as_const(state->conditions)) {
                // While renaming, check never returns true, so reported stays false and each
                // condition is still visited and rewritten.
                if (check(condition->variableName, false) && !reported) {
                    reported = true;
                    addElementHit(element,
                                  tr("Action (%1 -> %2) - Action Filter - Variable in Condition: %3")
                                      .arg(event, type, highlight(condition->variableName)),
                                  KindFilterVariable, hits)
                        ->actionIndex = i;
                }
            }
        }
    }
    // Declared outside the block loop, so the element gets one such hit in total, carrying the
    // first block with a match. Later blocks with the same variable are not listed.
    bool reported = false;
    for (const SkinElementLogicBlockSPtr &block : std::as_const(element->logicBlocks)) {
        for (const SkinElementLogicExpressionSPtr &state : std::as_const(block->expressions)) {
            for (const SkinElementLogicConditionSPtr &condition : std::as_const(state->conditions)) {
                if (check(condition->variableName, false) && !reported) {
                    reported = true;
                    addElementHit(element,
                                  tr("Logic Block (%1) - Variable in Condition: %2")
                                      .arg(propertyName(*block), highlight(condition->variableName)),
                                  KindLogicVariable, hits)
                        ->logicBlock = block;
                }
            }
        }
    }
    // In scope Everywhere the value searcher visits these texts already.
    if (scope == 0)
        return;
    if (auto *text = dynamic_cast<SkinElementText *>(element.get())) {
        if (check(text->text, true)) {
            addElementHit(element, tr("Text: %1").arg(highlight(excerpt(text->text))), KindTextVariable, hits)
                ->placeholderForm = true;
        }
        for (const SkinElementLogicBlockSPtr &block : std::as_const(element->logicBlocks)) {
            if (block->logicProperty != LogicText)
                continue;
            // Reset for each block, so here every text block with a match gets its own hit, unlike
            // the condition search above.
            bool blockReported = false;
            for (const SkinElementLogicExpressionSPtr &state : std::as_const(block->expressions)) {
                if (check(state->newValue, true) && !blockReported) {
                    blockReported = true;
                    SearchResult *hit = addElementHit(
                        element,
                        tr("Logic Block (%1) - Text: %2").arg(propertyName(*block), highlight(excerpt(state->newValue))),
                        KindLogicTextVariable, hits);
                    hit->logicBlock = block;
                    // Tells a later replace to rewrite the placeholder only and leave the bare
                    // word in the same text alone.
                    hit->placeholderForm = true;
                }
            }
        }
    }
    if (auto *external = dynamic_cast<SkinElementExternal *>(element.get())) {
        if (check(external->m_url, true)) {
            addElementHit(element, tr("External URL: %1").arg(highlight(external->m_url)), KindExternalUrl, hits)
                ->placeholderForm = true;
        }
    }
}

// Reports the free texts a user may have typed: styles, texts, titles, file names, URLs, code and
// compare values. Everything goes through matches, so this searcher never changes a field and has
// no part in renames.
void BcSkinSearch::searchValues(const SkinElementSPtr &element, QList<SearchResult *> &hits)
{
    const auto plain = [&](const QString &value, const QString &format, int kind) {
        if (matches(value, false))
            addElementHit(element, format.arg(highlight(value)), kind, hits);
    };
    plain(element->hotspotProxy, tr("Hotspot Proxy ID: %1"), KindHotspotProxyId);
    plain(element->cssClasses, tr("CSS Classes: %1"), KindCssClasses);
    plain(element->cssStyles, tr("CSS Styles: %1"), KindCssStyles);
    plain(element->cssStylesInner, tr("CSS Styles Inner Element: %1"), KindCssStylesInner);
    if (auto *text = dynamic_cast<SkinElementText *>(element.get())) {
        // The excerpt is cut from the raw value and highlighted afterwards. The other way round,
        // the cut could fall inside a bold tag or an escaped bracket.
        if (matches(text->text, false))
            addElementHit(element, tr("Text: %1").arg(highlight(excerpt(text->text))), KindText, hits);
    }
    if (auto *cloner = dynamic_cast<SkinElementCloner *>(element.get())) {
        // A row packs its tag, title and description into one string. The tag is stored in the hit
        // because element and kind alone do not tell which row matched; title and description are
        // tested apart, so one row can give two hits.
        for (const QString &row : std::as_const(cloner->clonerTitles)) {
            const QString tag = barField0(row);
            const QString title = barField1(row);
            const QString description = barField2(row);
            if (matches(title, false)) {
                addElementHit(element, tr("Table Title - Tag (%1): %2").arg(tag, highlight(title)), KindTableTitle, hits)
                    ->tag = tag;
            }
            if (matches(description, false)) {
                addElementHit(element, tr("Table Description - Tag (%1): %2").arg(tag, highlight(description)),
                              KindTableDescription, hits)
                    ->tag = tag;
            }
        }
    }
    if (auto *external = dynamic_cast<SkinElementExternal *>(element.get()))
        plain(external->m_url, tr("External URL: %1"), KindExternalUrl);
    if (auto *pdf = dynamic_cast<SkinElementPdf *>(element.get()))
        plain(pdf->m_pdfFile, tr("PDF File: %1"), KindPdfFile);
    if (auto *video = dynamic_cast<SkinElementVideo *>(element.get())) {
        // Only a file source keeps a file name there; the others keep a URL or an id.
        if (video->videoType == 0)
            plain(video->fileOrUrl, tr("File: %1"), KindVideoFile);
        plain(video->posterFile, tr("Poster Frame File: %1"), KindPosterFrame);
    }
    if (auto *code = dynamic_cast<SkinElementCode *>(element.get()))
        plain(code->code, tr("Code: %1"), KindCode);
    // No once-only flag here: each state with a matching new value gives its own hit, and the
    // compare values of the same block are added after them.
    for (const SkinElementLogicBlockSPtr &block : std::as_const(element->logicBlocks)) {
        const QString label = valueLabel(block->logicProperty);
        if (!label.isEmpty()) {
            for (const SkinElementLogicExpressionSPtr &state : std::as_const(block->expressions)) {
                if (matches(state->newValue, false)) {
                    addElementHit(element,
                                  tr("Logic Block (%1) - %2: %3")
                                      .arg(propertyName(*block), label, highlight(excerpt(state->newValue))),
                                  KindLogicValue, hits)
                        ->logicBlock = block;
                }
            }
        }
        blockCompareHits(element, block, &isValueTrigger, hits);
    }
    for (int i = 0; i < element->actions.size(); ++i) {
        const SkinElementAction &action = *element->actions.at(i);
        const QString event = eventName(action);
        const QString type = typeName(action);
        // Adds the event and type names and the action's index, so the branches below only choose
        // the wording and the field that holds the text for that type.
        const auto actionHit = [&](const QString &format, const QString &value, int kind) {
            if (matches(value, false))
                addElementHit(element, format.arg(event, type, highlight(excerpt(value))), kind, hits)->actionIndex = i;
        };
        if (action.type == ActionGoToUrl || action.type == ActionOpenNextPanorama) {
            // A value in braces is a placeholder of the player, not a URL.
            if (!action.actionValue.startsWith(QLatin1Char('{')))
                actionHit(tr("Action (%1 -> %2) - URL: %3"), action.actionValue, KindActionValue);
        } else if (action.type == ActionSetValue) {
            actionHit(tr("Action (%1 -> %2) - Action Value: %3"), action.actionValue, KindActionValue);
        } else if (action.type == ActionSetVariableValue) {
            actionHit(tr("Action (%1 -> %2) - Action Value: %3"), action.actionValue2, KindActionValue2);
        }
        filterCompareHits(element, i, &isValueTrigger, hits);
    }
}

// Covers the tags of cloners and markers and the compare values of tag conditions. Cloner hits
// also carry the raw tag, since one cloner can hold several; a marker has a single nodeId, so its
// element is enough.
void BcSkinSearch::searchTags(const SkinElementSPtr &element, QList<SearchResult *> &hits)
{
    if (auto *cloner = dynamic_cast<SkinElementCloner *>(element.get())) {
        for (const QString &tag : std::as_const(cloner->clonerFilterTags)) {
            if (matches(tag, false))
                addElementHit(element, tr("Filter Tag: %1").arg(highlight(tag)), KindFilterTag, hits)->tag = tag;
        }
        for (const QString &row : std::as_const(cloner->clonerTitles)) {
            const QString tag = barField0(row);
            if (matches(tag, false))
                addElementHit(element, tr("Table Tag: %1").arg(highlight(tag)), KindTableTag, hits)->tag = tag;
        }
    }
    if (auto *marker = dynamic_cast<SkinElementMarker *>(element.get())) {
        // A tag in braces is filled in by the player.
        if (!marker->nodeId.startsWith(QLatin1Char('{')) && matches(marker->nodeId, false))
            addElementHit(element, tr("Marker Tag: %1").arg(highlight(marker->nodeId)), KindMarkerTag, hits);
    }
    for (const SkinElementLogicBlockSPtr &block : std::as_const(element->logicBlocks))
        blockCompareHits(element, block, &isTagTrigger, hits);
    for (int i = 0; i < element->actions.size(); ++i)
        filterCompareHits(element, i, &isTagTrigger, hits);
}

// Gives one hit for each matching condition. The accepts test decides which triggers count, which
// lets the value and the tag searcher share this walk without reporting each other's conditions.
void BcSkinSearch::blockCompareHits(const SkinElementSPtr &element, const SkinElementLogicBlockSPtr &block,
                                    bool (*accepts)(int trigger), QList<SearchResult *> &hits)
{
    for (const SkinElementLogicExpressionSPtr &state : std::as_const(block->expressions)) {
        for (const SkinElementLogicConditionSPtr &condition : std::as_const(state->conditions)) {
            if (!accepts(condition->logicTrigger) || !matches(condition->compareValue, false))
                continue;
            SearchResult *hit = addElementHit(element,
                                              tr("Logic Block (%1) - Trigger (%2) - Compare Value: %3")
                                                  .arg(propertyName(*block), triggerName(condition->logicTrigger),
                                                       highlight(condition->compareValue)),
                                              KindLogicCompareValue, hits);
            hit->logicBlock = block;
            // The trigger is stored because one block can hold the same compare value under
            // different triggers, and the block alone would not tell them apart.
            hit->trigger = condition->logicTrigger;
        }
    }
}

// The same walk for an action's filter. The hit records the action's index instead of a logic
// block, as the conditions belong to the action.
void BcSkinSearch::filterCompareHits(const SkinElementSPtr &element, int actionIndex, bool (*accepts)(int trigger),
                                     QList<SearchResult *> &hits)
{
    const SkinElementAction &action = *element->actions.at(actionIndex);
    for (const SkinElementLogicExpressionSPtr &state : std::as_const(action.filterExpressions)) {
        for (const SkinElementLogicConditionSPtr &condition : std::as_const(state->conditions)) {
            if (!accepts(condition->logicTrigger) || !matches(condition->compareValue, false))
                continue;
            SearchResult *hit = addElementHit(element,
                                              tr("Action (%1 -> %2) - Action Filter - Trigger (%3) - Compare Value: %4")
                                                  .arg(eventName(action), typeName(action),
                                                       triggerName(condition->logicTrigger),
                                                       highlight(condition->compareValue)),
                                              KindFilterCompareValue, hits);
            hit->actionIndex = actionIndex;
            hit->trigger = condition->logicTrigger;
        }
    }
}

// Tests with matches only, so a skin variable itself is never rewritten here. The hits keep the
// raw pointer, so they must not be used after the variable is deleted.
void BcSkinSearch::searchSkinVariable(SkinVariable *variable, QList<SearchResult *> &hits)
{
    if (!variable)
        return;
    if (matches(variable->name, false))
        addVariableHit(variable, tr("Variable Name: %1").arg(highlight(variable->name)), KindVariableName, hits);
    if (matches(variable->description, false)) {
        addVariableHit(variable, tr("Variable Description: %1").arg(highlight(variable->description)),
                       KindVariableDescription, hits);
    }
    // Only a text variable starts with a text worth searching.
    const bool textVariable = variable->type == 0;
    if (textVariable && matches(variable->initValue, false)) {
        addVariableHit(variable, tr("Variable Init Value: %1").arg(highlight(variable->initValue)),
                       KindVariableInitValue, hits);
    }
    const SkinElementLogicBlockSPtr block = variable->logicBlock;
    // Everything that follows reads the logic block, so a variable without one is finished here.
    if (!block)
        return;
    // Only the first condition that names the variable is reported, whichever state it is in.
    bool reported = false;
    for (const SkinElementLogicExpressionSPtr &state : std::as_const(block->expressions)) {
        for (const SkinElementLogicConditionSPtr &condition : std::as_const(state->conditions)) {
            if (!reported && matches(condition->variableName, false)) {
                reported = true;
                addVariableHit(variable,
                               tr("Logic Block - Variable in Condition: %1").arg(highlight(condition->variableName)),
                               KindLogicVariable, hits)
                    ->logicBlock = block;
            }
        }
    }
    // The new values of the states are texts only for a text variable, the same limit as for the
    // initial value.
    if (textVariable) {
        QString label = valueLabel(block->logicProperty);
        if (label.isEmpty())
            label = tr("Variable Value");
        for (const SkinElementLogicExpressionSPtr &state : std::as_const(block->expressions)) {
            if (matches(state->newValue, false)) {
                addVariableHit(variable, tr("Logic Block - %1: %2").arg(label, highlight(excerpt(state->newValue))),
                               KindLogicValue, hits)
                    ->logicBlock = block;
            }
        }
    }
    // A second walk over the same conditions, so that one condition can be reported both for the
    // variable it names and for its compare value.
    for (const SkinElementLogicExpressionSPtr &state : std::as_const(block->expressions)) {
        for (const SkinElementLogicConditionSPtr &condition : std::as_const(state->conditions)) {
            if (!isValueTrigger(condition->logicTrigger) || !matches(condition->compareValue, false))
                continue;
            // The arg call fills the lowest-numbered places first, so %2 takes the trigger name
            // and %3 the compare value although the text has no %1.
            SearchResult *hit = addVariableHit(variable,
                                               tr("Logic Block - Trigger (%2) - Compare Value: %3")
                                                   .arg(triggerName(condition->logicTrigger),
                                                        highlight(condition->compareValue)),
                                               KindLogicCompareValue, hits);
            hit->logicBlock = block;
            hit->trigger = condition->logicTrigger;
        }
    }
}

void BcSkinSearch::searchElementInScope(const SkinElementSPtr &element, QList<SearchResult *> &hits)
{
    using Searcher = void (BcSkinSearch::*)(const SkinElementSPtr &, QList<SearchResult *> &);
    // One row per scope number: the element searchers it runs, in their order.
    static const QList<Searcher> scopes[] = {
        {&BcSkinSearch::searchIds, &BcSkinSearch::searchNotes, &BcSkinSearch::searchActionTargets,
         &BcSkinSearch::searchElements, &BcSkinSearch::searchVariables, &BcSkinSearch::searchValues,
         &BcSkinSearch::searchTags},
        {&BcSkinSearch::searchIds},
        {&BcSkinSearch::searchActionTargets},
        {&BcSkinSearch::searchElements},
        {&BcSkinSearch::searchVariables},
        {&BcSkinSearch::searchValues},
        {&BcSkinSearch::searchTags},
        {&BcSkinSearch::searchNotes}};
    // Keeps an unknown scope from indexing past the table; such a scope finds nothing.
    if (scope < 0 || scope >= int(std::size(scopes)))
        return;
    for (const Searcher searcher : scopes[scope])
        (this->*searcher)(element, hits);
}

void BcSkinSearch::renameElementIds(QMap<QString, QString> renames, QList<SkinElementSPtr> elements)
{
    // searchElements is called directly below, but it reads scope: any value other than 0 makes it
    // handle the ids and action targets too. Scope, exactMatch and renameMode stay set afterwards,
    // so an object that is to search again needs them reset.
    scope = 3;
    exactMatch = true;
    renameMode = true;
    if (renames.isEmpty())
        return;
    searchText = renames.lastKey();
    replaceText = renames.last();
    // Points at the by-value parameter, which dies when the method returns, hence the reset to
    // null after the walk.
    m_renames = &renames;
    QList<SearchResult *> none;
    skinBreadthFirst(elements, [&](const SkinElementSPtr &element) { searchElements(element, none); });
    m_renames = nullptr;
}

// The subtree is added to the index first, so that a clash shows as an id that is no longer
// unique. The map has one entry per old id, shared by all calls of one paste.
void BcSkinSearch::collectIdRenames(SkinModel2::IdIndex &ids, const SkinElementSPtr &element,
                                    QMap<QString, QString> &renames)
{
    ids.add(element);
    skinBreadthFirst(element, [&](const SkinElementSPtr &inner) {
        const QString id = inner->id();
        // An id already in the map keeps its first new name, so elements that share an old id also
        // share the new one and references to it stay unambiguous to rewrite.
        if (id.isEmpty() || renames.contains(id) || ids.isIdUnique(inner))
            return;
        QString candidate;
        // Takes the lowest free number: if "button" clashes and "button_1" is in use, the result
        // is "button_2".
        for (int n = 1;; ++n) {
            candidate = QStringLiteral("%1_%2").arg(id).arg(n);
            if (!ids.isIdInUse(candidate))
                break;
        }
        // Taken by this element, so that no later one is given it too.
        ids.reserve(candidate);
        renames.insert(id, candidate);
    });
    // The subtree leaves the skin again after the question.
    ids.remove(element);
}

// With "score" renamed to "score_1", a condition on "score" and a text with "$(*score)" both
// change, while a condition on "score2" does not, because bare names have to match as a whole.
void BcSkinSearch::renameVariable(const QString &oldName, const QString &newName,
                                  const QList<SkinElementSPtr> &elements)
{
    // Scope 4 runs searchVariables alone. Scope 0 would not do: there it returns before the texts
    // and URLs with placeholders, and the searchers that only test would put hits into the list
    // that is thrown away here.
    scope = 4;
    exactMatch = true;
    renameMode = true;
    searchText = oldName;
    replaceText = newName;
    QList<SearchResult *> none;
    skinBreadthFirst(elements, [&](const SkinElementSPtr &element) { searchElementInScope(element, none); });
}
