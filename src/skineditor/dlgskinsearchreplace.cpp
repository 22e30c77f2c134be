// Search and replace of the skin search window: each checked hit has its field
// rewritten through the skin controller, all of them in one undo step.
#include "skineditor/dlgskinsearch.h"

#include "skin/skincodeheader.h"
#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementvideo.h"
#include "skin/skinvariable.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skinproperties.h"

#include <QLineEdit>
#include <QSet>

#include <functional>

namespace dlgskinsearchreplace {

// An action with copies of its filter states and their conditions, so that editing the
// copy leaves the skin's action as it is until the command swaps them.
SkinElementActionSPtr fullActionCopy(const SkinElementAction &action)
{
    // The result goes to slotModifyAction as the element's new action, so it has to be complete:
    // settings come from the copy constructor, filter states from the loop below.
    auto copy = std::make_shared<SkinElementAction>(action);
    // Empties the list before the loop appends its own states. Without this the copy would hold
    // the states it was constructed with plus the new ones.
    copy->filterExpressions.clear();
    for (const SkinElementLogicExpressionSPtr &state : action.filterExpressions) {
        auto stateCopy = std::make_shared<SkinElementLogicExpression>(*state);
        stateCopy->newValue = state->newValue;
        // The state points back at the list that holds it, which must be the one inside this copy.
        // The address stays valid as long as the shared action lives, since the list is a member
        // of it.
        stateCopy->filterList = &copy->filterExpressions;
        copy->filterExpressions.append(stateCopy);
    }
    return copy;
}

// Every setting of the variable, its logic block deep-copied and bound to the copy.
SkinVariableSPtr fullVariableCopy(const SkinVariable &variable)
{
    // Starts from an empty variable and carries the settings over one by one. The copy later takes
    // the variable's place in the skin, so a setting added to SkinVariable has to be added here
    // too, or a replace would reset it.
    auto copy = std::make_shared<SkinVariable>();
    copy->name = variable.name;
    copy->type = variable.type;
    copy->initValue = variable.initValue;
    copy->description = variable.description;
    copy->propertyType = variable.propertyType;
    copy->expose = variable.expose;
    if (variable.logicBlock) {
        copy->logicBlock = std::make_shared<SkinElementLogicBlock>(*variable.logicBlock);
        // The block refers to its variable by plain pointer. It has to name the copy, because the
        // copied block belongs to that one and not to the variable it was read from.
        copy->logicBlock->variable = copy.get();
    }
    return copy;
}

// A cloner table row with one of its parts rewritten, keeping the row's bars: a row
// without a bar is one text, its tag and title at once.
QString rewrittenRow(const QString &row, int part, const std::function<QString(QString)> &rewrite)
{
    // The number of bars decides the shape of the result. With "12|Room", part 1 and Room
    // rewritten to Hall, the result is "12|Hall" and gains no second bar; a row with two bars
    // keeps its third field even when that is empty.
    const qsizetype bars = row.count(QLatin1Char('|'));
    // A row without a bar has no description, so a rewrite of part 2 returns it unchanged.
    if (bars == 0)
        return part == 2 ? row : rewrite(row);
    QString tag = barField0(row);
    QString title = barField1(row);
    QString description = barField2(row);
    if (part == 0)
        tag = rewrite(tag);
    else if (part == 1)
        title = rewrite(title);
    else
        description = rewrite(description);
    if (bars == 1)
        return tag + QLatin1Char('|') + title;
    return tag + QLatin1Char('|') + title + QLatin1Char('|') + description;
}

// Applies the hits of one replace, one at a time. Each hit reads the element or variable as it
// stands at that moment, edits a copy and hands the copy to the controller, so the skin's own
// objects are not edited here. The visited fields are remembered across hits, which is why one
// object has to serve the whole run and a new run needs a new object.
class ReplaceRun
{
public:
    // The search text is copied and stays fixed for the run. The engine is kept by reference, so
    // it must outlive this object.
    ReplaceRun(BcSkinController *controller, const SkinModel2SPtr &model, const BcSkinSearch &engine,
               const QString &replacement)
        : m_controller(controller)
        , m_model(model)
        , m_engine(engine)
        , m_search(engine.searchText)
        , m_replacement(replacement)
    {
    }

    void elementHit(const SkinElementSPtr &element, const SearchResult &hit);
    // variable is both input and output: after a change of name, description or initial value it
    // refers to the copy that replaced it, so the next hit continues from there. original serves
    // just as the key for visited fields and is not dereferenced.
    void variableHit(SkinVariableSPtr &variable, SkinVariable *original, const SearchResult &hit);

private:
    // Whether the field is met for the first time in this run: a field that two hits
    // reach is rewritten once, so a replacement holding the search text is not replaced
    // again.
    bool firstVisit(const void *owner, const QString &field)
    {
        // The address keeps equal field names of different owners apart: an owner at 0x1f40 with
        // the field "action0/value" gives "1f40/action0/value". The owner's address therefore has
        // to stay the same through the run.
        const QString key = QString::number(quintptr(owner), 16) + QLatin1Char('/') + field;
        if (m_visited.contains(key))
            return false;
        // The field counts as visited from here on, even if the rewrite then leaves it as it was.
        // Callers therefore ask for this last, after their other conditions have passed.
        m_visited.insert(key);
        return true;
    }
    // Replaces every occurrence whatever its case: with "door" and "gate", "Door1 door2" becomes
    // "gate1 gate2". The parameter is taken by value because QString::replace changes the string
    // it is called on.
    QString plain(QString value) const { return value.replace(m_search, m_replacement, Qt::CaseInsensitive); }
    QString inPlaceholder(QString value) const
    {
        // Changes the name just where it stands in placeholder form, so the same word elsewhere in
        // the text stays.
        return value.replace(BcSkinSearch::placeholder(m_search), BcSkinSearch::placeholder(m_replacement),
                             Qt::CaseInsensitive);
    }
    QString rewrite(const QString &value, bool placeholderForm) const
    {
        return placeholderForm ? inPlaceholder(value) : plain(value);
    }
    // Rewrites one text field of the element through a scratch element of class T.
    template<class T, class Get, class Set>
    void scratchField(const SkinElementSPtr &element, const QString &field, SkinProperties::PropertiesElements property,
                      Get get, Set set, bool placeholderForm = false);
    void actionHit(const SkinElementSPtr &element, const SearchResult &hit);
    // Rewrites the matching conditions and states of a block copy; false when nothing changed.
    bool rewriteBlock(SkinElementLogicBlock &copy, const void *owner, const SearchResult &hit);
    void clonerRowsHit(const SkinElementSPtr &element, const SearchResult &hit);

    // Used but not owned; every change to the skin made by this class goes through it.
    BcSkinController *m_controller;
    SkinModel2SPtr m_model;
    const BcSkinSearch &m_engine;
    QString m_search;
    QString m_replacement;
    // Keys of the fields already handled, made by firstVisit. They gather over all elements and
    // variables of the run and are not cleared in between.
    QSet<QString> m_visited;
};

// Reads the field with get, rewrites it, and stores the result with set in a new element of class
// T. The controller receives that element together with the property that names the field to take
// from it. T may be the base class, for fields that every element has.
template<class T, class Get, class Set>
void ReplaceRun::scratchField(const SkinElementSPtr &element, const QString &field,
                              SkinProperties::PropertiesElements property, Get get, Set set, bool placeholderForm)
{
    const T *typed = dynamic_cast<const T *>(element.get());
    // The class is checked first, so an element that is not a T is left alone and its field is not
    // marked as visited.
    if (!typed || !firstVisit(element.get(), field))
        return;
    const QString value = get(*typed);
    const QString changed = rewrite(value, placeholderForm);
    if (changed == value)
        return;
    // Just the one field is filled in; the rest of the scratch element keeps its initial values.
    // property must therefore name exactly the field that set writes.
    auto scratch = makeSkinElement<T>(m_model);
    set(*scratch, changed);
    m_controller->slotModifyElement(element, scratch, property);
}

// Rewrites the part of an action that the hit names and sends the whole action back under the same
// index.
void ReplaceRun::actionHit(const SkinElementSPtr &element, const SearchResult &hit)
{
    const int index = hit.actionIndex;
    // The index was recorded when the hit was found, so it is checked against the actions the
    // element has now.
    if (index < 0 || index >= element->actions.size())
        return;
    const SkinElementActionSPtr copy = fullActionCopy(*element->actions.at(index));
    // The index is part of the key, so "action0/target" and "action1/target" count as two fields
    // of the same element.
    const QString owner = QStringLiteral("action%1/").arg(index);
    bool changed = false;
    // Rewrites a string of the copy in place, once per run. changed is worked out before the
    // assignment, as the old text is gone afterwards, and it stays true once any field has
    // changed.
    const auto field = [&](QString &value, const QString &name, bool placeholderForm) {
        if (!firstVisit(element.get(), owner + name))
            return;
        const QString rewritten = rewrite(value, placeholderForm);
        changed = changed || rewritten != value;
        value = rewritten;
    };
    switch (hit.kind) {
    case KindActionTarget:
        field(copy->actionTarget, QStringLiteral("target"), false);
        break;
    case KindActionValue:
        field(copy->actionValue, QStringLiteral("value"), hit.placeholderForm);
        break;
    case KindActionValue2:
        field(copy->actionValue2, QStringLiteral("value2"), hit.placeholderForm);
        break;
    case KindActionVariable:
        field(copy->actionVariableName, QStringLiteral("variable"), false);
        break;
    case KindFilterVariable:
    case KindFilterCompareValue:
        // The hit names a kind and a trigger but no position, so all conditions are walked. The
        // first hit of a kind rewrites every condition that fits, and later ones find them
        // visited. With "a" replaced by "ab", a second pass would still match "ab" and make it
        // "abb" without that mark.
        for (int s = 0; s < copy->filterExpressions.size(); ++s) {
            const SkinElementLogicExpressionSPtr &state = copy->filterExpressions.at(s);
            for (int c = 0; c < state->conditions.size(); ++c) {
                SkinElementLogicCondition &condition = *state->conditions.at(c);
                // Only the conditions the search itself would report: with Exact Match a
                // longer name beside the searched one stays.
                const QString where = QStringLiteral("filter%1/%2/").arg(s).arg(c);
                if (hit.kind == KindFilterVariable) {
                    if (m_engine.matches(condition.variableName, false))
                        field(condition.variableName, where + QStringLiteral("variable"), false);
                } else if (condition.logicTrigger == hit.trigger && m_engine.matches(condition.compareValue, false)) {
                    field(condition.compareValue, where + QStringLiteral("compare"), false);
                }
            }
        }
        break;
    default:
        return;
    }
    // Without a real difference, such as a replacement equal to the text already there, the
    // controller is not called.
    if (changed)
        m_controller->slotModifyAction(element, copy, index);
}

// Works on a copy supplied by the caller, who passes it to the controller when the result is true.
// owner is used just as a key, so elements and variables can both use this method.
bool ReplaceRun::rewriteBlock(SkinElementLogicBlock &copy, const void *owner, const SearchResult &hit)
{
    // An element can hold several blocks, one for each property, so the property goes into the
    // key. With property 3, the variable of the second condition in the first state is
    // "block3/0/1/variable".
    const QString block = QStringLiteral("block%1/").arg(copy.logicProperty);
    bool changed = false;
    const auto field = [&](QString &value, const QString &name, bool placeholderForm) {
        if (!firstVisit(owner, block + name))
            return;
        const QString rewritten = rewrite(value, placeholderForm);
        changed = changed || rewritten != value;
        value = rewritten;
    };
    for (int s = 0; s < copy.expressions.size(); ++s) {
        SkinElementLogicExpression &state = *copy.expressions.at(s);
        const QString where = QStringLiteral("%1/").arg(s);
        // This kind and the text variable kind below share the key "value", so a state's new value
        // is rewritten at most once, in the form of the hit that arrives first.
        if (hit.kind == KindLogicValue && m_engine.matches(state.newValue, false))
            field(state.newValue, where + QStringLiteral("value"), false);
        if (hit.kind == KindLogicTextVariable && m_engine.matches(state.newValue, true))
            field(state.newValue, where + QStringLiteral("value"), true);
        for (int c = 0; c < state.conditions.size(); ++c) {
            SkinElementLogicCondition &condition = *state.conditions.at(c);
            const QString at = where + QStringLiteral("%1/").arg(c);
            if (hit.kind == KindLogicVariable && m_engine.matches(condition.variableName, false))
                field(condition.variableName, at + QStringLiteral("variable"), false);
            // The trigger must agree with the hit's, so equal compare values under another trigger
            // wait for a hit of their own.
            if (hit.kind == KindLogicCompareValue && condition.logicTrigger == hit.trigger
                && m_engine.matches(condition.compareValue, false)) {
                // The new text has to go in through setValue, so the lambda edits a local string.
                // If the field was visited before, setValue receives the text it already had.
                QString value = condition.compareValue;
                field(value, at + QStringLiteral("compare"), false);
                condition.setValue(value);
            }
        }
    }
    return changed;
}

// The hit identifies rows by tag, not by position, so all rows with that tag are considered. The
// changes are gathered in a copy of the list, which is sent to the controller once at the end.
void ReplaceRun::clonerRowsHit(const SkinElementSPtr &element, const SearchResult &hit)
{
    const auto *cloner = dynamic_cast<const SkinElementCloner *>(element.get());
    if (!cloner)
        return;
    // The same numbering as in rewrittenRow: 0 is the tag, 1 the title, 2 the description.
    const int part = hit.kind == KindTableTag ? 0 : (hit.kind == KindTableTitle ? 1 : 2);
    QStringList rows = cloner->clonerTitles;
    bool changed = false;
    for (int r = 0; r < rows.size(); ++r) {
        const QString row = rows.at(r);
        if (barField0(row) != hit.tag)
            continue;
        const QString text = part == 0 ? barField0(row) : (part == 1 ? barField1(row) : barField2(row));
        // Several rows can share a tag while just some contain the text in this part; the others
        // are passed over without being marked.
        if (!text.contains(m_search, Qt::CaseInsensitive))
            continue;
        // Tag and title of a row without a bar are the one text of the row.
        const bool whole = !row.contains(QLatin1Char('|'));
        // For row 4 without a bar, a tag hit and a title hit both use the key "row4/0"; with bars,
        // the title has its own key "row4/1".
        if (!firstVisit(element.get(), QStringLiteral("row%1/%2").arg(r).arg(whole ? 0 : part)))
            continue;
        const QString rewritten = rewrittenRow(row, part, [this](const QString &v) { return plain(v); });
        changed = changed || rewritten != row;
        rows[r] = rewritten;
    }
    if (!changed)
        return;
    // The rows form a single property, so the full list is sent, including the rows that did not
    // change.
    auto scratch = makeSkinElement<SkinElementCloner>(m_model);
    scratch->clonerTitles = rows;
    m_controller->slotModifyElement(element, scratch, SkinProperties::PropClonerTitles);
}

// Chooses the rewriting by the kind of hit. Simple text fields go through scratchField; actions,
// logic blocks and lists are copied as a whole, changed and sent back. Kinds without a case here,
// such as a variable's name, leave the element as it is.
void ReplaceRun::elementHit(const SkinElementSPtr &element, const SearchResult &hit)
{
    switch (hit.kind) {
    case KindElementId:
        scratchField<SkinElement>(
            element, QStringLiteral("id"), SkinProperties::PropElementId, [](const SkinElement &e) { return e.id(); },
            [](SkinElement &e, const QString &v) { e.setId(v); });
        break;
    case KindActionTarget:
    case KindActionValue:
    case KindActionValue2:
    case KindActionVariable:
    case KindFilterVariable:
    case KindFilterCompareValue:
        actionHit(element, hit);
        break;
    case KindLogicVariable:
    case KindLogicCompareValue:
    case KindLogicValue:
    case KindLogicTextVariable: {
        // The block tells which property the hit belongs to, so a logic hit without one is
        // skipped.
        if (!hit.logicBlock)
            break;
        // A variable is renamed in every block of the element that names it; the other
        // kinds concern the block of the hit's property as the element holds it now.
        QList<SkinElementLogicBlockSPtr> blocks;
        if (hit.kind == KindLogicVariable)
            blocks = element->logicBlocks;
        else if (const SkinElementLogicBlockSPtr current = element->logicBlockForProperty(hit.logicBlock->logicProperty))
            blocks.append(current);
        // blocks is a list of its own, so the loop does not depend on the element's list while the
        // controller exchanges blocks in it.
        for (const SkinElementLogicBlockSPtr &block : std::as_const(blocks)) {
            auto copy = std::make_shared<SkinElementLogicBlock>(*block);
            if (rewriteBlock(*copy, element.get(), hit))
                m_controller->slotModifyLogicBlockOfElement(element, copy);
        }
        break;
    }
    // Both kinds concern the same field under the key "text", so the text is rewritten at most
    // once; the first hit decides between plain and placeholder form.
    case KindText:
    case KindTextVariable:
        scratchField<SkinElementText>(
            element, QStringLiteral("text"), SkinProperties::PropText, [](const SkinElementText &e) { return e.text; },
            [](SkinElementText &e, const QString &v) { e.text = v; }, hit.kind == KindTextVariable);
        break;
    case KindTableTag:
    case KindTableTitle:
    case KindTableDescription:
        clonerRowsHit(element, hit);
        break;
    case KindFilterTag: {
        const auto *cloner = dynamic_cast<const SkinElementCloner *>(element.get());
        if (!cloner)
            break;
        QStringList tags = cloner->clonerFilterTags;
        bool changed = false;
        for (int i = 0; i < tags.size(); ++i) {
            // firstVisit stands last because it marks the tag: one that differs from the hit or
            // lacks the search text must not be marked.
            if (tags.at(i) != hit.tag || !tags.at(i).contains(m_search, Qt::CaseInsensitive)
                || !firstVisit(element.get(), QStringLiteral("filtertag%1").arg(i)))
                continue;
            const QString rewritten = plain(tags.at(i));
            changed = changed || rewritten != tags.at(i);
            tags[i] = rewritten;
        }
        if (changed) {
            // As with the table rows, the list is one property and is sent complete, with the
            // unchanged tags in their places.
            auto scratch = makeSkinElement<SkinElementCloner>(m_model);
            scratch->clonerFilterTags = tags;
            m_controller->slotModifyElement(element, scratch, SkinProperties::PropClonerFilterTags);
        }
        break;
    }
    case KindMarkerTag:
        scratchField<SkinElementMarker>(
            element, QStringLiteral("nodeid"), SkinProperties::PropMarkerNodeId,
            [](const SkinElementMarker &e) { return e.nodeId; },
            [](SkinElementMarker &e, const QString &v) { e.nodeId = v; });
        break;
    case KindExternalUrl:
        scratchField<SkinElementExternal>(
            element, QStringLiteral("url"), SkinProperties::PropExternalUrl,
            [](const SkinElementExternal &e) { return e.url(); },
            [](SkinElementExternal &e, const QString &v) { e.setUrl(v); }, hit.placeholderForm);
        break;
    case KindCloneNormal:
        scratchField<SkinElementMarker>(
            element, QStringLiteral("normalcloneid"), SkinProperties::PropNormalCloneId,
            [](const SkinElementMarker &e) { return e.normalCloneId; },
            [](SkinElementMarker &e, const QString &v) { e.normalCloneId = v; });
        break;
    case KindCloneActive:
        scratchField<SkinElementMarker>(
            element, QStringLiteral("activecloneid"), SkinProperties::PropActiveCloneId,
            [](const SkinElementMarker &e) { return e.activeCloneId; },
            [](SkinElementMarker &e, const QString &v) { e.activeCloneId = v; });
        break;
    case KindVideoFile:
        scratchField<SkinElementVideo>(
            element, QStringLiteral("fileorurl"), SkinProperties::PropVideoFileOrUrl,
            [](const SkinElementVideo &e) { return e.fileOrUrl; },
            [](SkinElementVideo &e, const QString &v) { e.fileOrUrl = v; });
        break;
    case KindPosterFrame:
        scratchField<SkinElementVideo>(
            element, QStringLiteral("posterfile"), SkinProperties::PropVideoPosterFile,
            [](const SkinElementVideo &e) { return e.posterFile; },
            [](SkinElementVideo &e, const QString &v) { e.posterFile = v; });
        break;
    case KindPdfFile:
        scratchField<SkinElementPdf>(
            element, QStringLiteral("pdffile"), SkinProperties::PropPdfFile,
            [](const SkinElementPdf &e) { return e.pdfFile(); },
            [](SkinElementPdf &e, const QString &v) { e.setPdfFile(v); });
        break;
    case KindNotes:
        scratchField<SkinElement>(
            element, QStringLiteral("notes"), SkinProperties::PropNotes, [](const SkinElement &e) { return e.notes; },
            [](SkinElement &e, const QString &v) { e.notes = v; });
        break;
    case KindCode:
        // The code is one field, so a single hit replaces every occurrence in it, and further hits
        // in the same code stop at firstVisit.
        scratchField<SkinElementCode>(
            element, QStringLiteral("code"), SkinProperties::PropCode, [](const SkinElementCode &e) { return e.code; },
            [](SkinElementCode &e, const QString &v) { e.code = v; });
        break;
    case KindHotspotProxyId:
        scratchField<SkinElement>(
            element, QStringLiteral("hotspotproxy"), SkinProperties::PropHotspotProxy,
            [](const SkinElement &e) { return e.hotspotProxy; },
            [](SkinElement &e, const QString &v) { e.hotspotProxy = v; });
        break;
    case KindCssClasses:
        scratchField<SkinElement>(
            element, QStringLiteral("cssclasses"), SkinProperties::PropCssClasses,
            [](const SkinElement &e) { return e.cssClasses; },
            [](SkinElement &e, const QString &v) { e.cssClasses = v; });
        break;
    case KindCssStyles:
        scratchField<SkinElement>(
            element, QStringLiteral("cssstyles"), SkinProperties::PropCssStyles,
            [](const SkinElement &e) { return e.cssStyles; },
            [](SkinElement &e, const QString &v) { e.cssStyles = v; });
        break;
    case KindCssStylesInner:
        scratchField<SkinElement>(
            element, QStringLiteral("cssstylesinner"), SkinProperties::PropCssStylesInner,
            [](const SkinElement &e) { return e.cssStylesInner; },
            [](SkinElement &e, const QString &v) { e.cssStylesInner = v; });
        break;
    default:
        break;
    }
}

void ReplaceRun::variableHit(SkinVariableSPtr &variable, SkinVariable *original, const SearchResult &hit)
{
    // Null when the variable the hit was found in is no longer in the model; there is nothing to
    // change then.
    if (!variable)
        return;
    switch (hit.kind) {
    case KindVariableName:
    case KindVariableDescription:
    case KindVariableInitValue: {
        const QString name = hit.kind == KindVariableName
                                 ? QStringLiteral("name")
                                 : (hit.kind == KindVariableDescription ? QStringLiteral("description")
                                                                        : QStringLiteral("initvalue"));
        // original is the key because variable points to another object after each change. With
        // the current address, a field already rewritten would look new.
        if (!firstVisit(original, name))
            return;
        // The whole variable is exchanged, not one setting, so the copy has to bring its logic
        // block and all other settings along.
        SkinVariableSPtr copy = fullVariableCopy(*variable);
        // A reference into the copy, so the assignment further down writes straight into the
        // chosen setting.
        QString &field = hit.kind == KindVariableName
                             ? copy->name
                             : (hit.kind == KindVariableDescription ? copy->description : copy->initValue);
        const QString rewritten = plain(field);
        if (rewritten == field)
            return;
        field = rewritten;
        m_controller->slotModifyVariable(variable, copy);
        // The copy is the skin's variable from now on.
        variable = copy;
        break;
    }
    case KindLogicVariable:
    case KindLogicCompareValue:
    case KindLogicValue: {
        if (!variable->logicBlock)
            return;
        auto copy = std::make_shared<SkinElementLogicBlock>(*variable->logicBlock);
        // Binds the block to the variable as it is now, which may be the copy made by an earlier
        // hit of this run.
        copy->variable = variable.get();
        if (rewriteBlock(*copy, original, hit))
            m_controller->slotModifyVariableLogicBlock(variable, copy);
        break;
    }
    default:
        break;
    }
}

} // namespace dlgskinsearchreplace

// Runs all checked hits, elements first and then variables, through one ReplaceRun inside one undo
// macro. The unchecked hits are skipped, and an empty replace field removes the found text.
void DlgSkinSearch::replaceHits(const QMap<SkinElementSPtr, QList<SearchResult *>> &elementHits,
                                const QMap<SkinVariable *, QList<SearchResult *>> &variableHits)
{
    // The locked pointer keeps the model alive until the method returns, while the controller
    // works on it.
    const SkinModel2SPtr model = m_model.lock();
    BcSkinController *controller = m_controller;
    // QString::replace with an empty search text would insert the replacement around every
    // character, so such a run is refused. All early exits come before the macro is opened, so
    // begin and end stay paired.
    if (!model || !controller || m_engine->searchText.isEmpty())
        return;
    dlgskinsearchreplace::ReplaceRun run(controller, model, *m_engine, m_replaceField->text());
    controller->slotBeginUndoMacro(tr("Replace Text"));
    for (auto it = elementHits.constBegin(); it != elementHits.constEnd(); ++it) {
        for (const SearchResult *hit : it.value()) {
            if (hit->selected)
                run.elementHit(it.key(), *hit);
        }
    }
    for (auto it = variableHits.constBegin(); it != variableHits.constEnd(); ++it) {
        // The map holds plain pointers, while the controller needs the shared one. It is looked up
        // by address alone, so a key whose variable has left the model is not dereferenced and
        // gives null. This is done once before the variable's hits, since variableHit then keeps
        // the pointer current.
        SkinVariableSPtr variable;
        for (const SkinVariableSPtr &candidate : std::as_const(model->variables)) {
            if (candidate.get() == it.key())
                variable = candidate;
        }
        for (const SearchResult *hit : it.value()) {
            if (hit->selected)
                run.variableHit(variable, it.key(), *hit);
        }
    }
    // Closes the macro after the last variable; a change made later would be outside this undo
    // step.
    controller->slotEndUndoMacro();
}
