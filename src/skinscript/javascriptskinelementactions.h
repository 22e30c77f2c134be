// The writer of one element action (an action that changes or drives a single skin
// element, or the player's sounds): the values derived from the action once, the way
// the target is named from the current scope, and one writer per family of action
// types. JavaScriptSkinBase::writeElementAction is its only user.
#pragma once

#include "skinscript/jstextvalue.h"

#include "skin/skinactiontype.h"
#include "skin/skintypes.h"

#include <QMap>
#include <QString>
#include <QStringList>

class JavaScriptSkinBase;
class SkinElementAction;

class JavaScriptSkinElementActions
{
public:
    // The stored numbers of the types handled here, under the names the writers use.
    enum Type {
        SetPosition = skinActionNumber(SkinActionType::SetPosition),
        ChangePosition = skinActionNumber(SkinActionType::ChangePosition),
        TogglePosition = skinActionNumber(SkinActionType::TogglePosition),
        SetRelativePosition = skinActionNumber(SkinActionType::SetRelativePosition),
        ChangeRelativePosition = skinActionNumber(SkinActionType::ChangeRelativePosition),
        ScrollIntoView = skinActionNumber(SkinActionType::ScrollIntoView),
        SetRotation = skinActionNumber(SkinActionType::SetAngle),
        ChangeRotation = skinActionNumber(SkinActionType::ChangeAngle),
        ToggleRotation = skinActionNumber(SkinActionType::ToggleAngle),
        SetScale = skinActionNumber(SkinActionType::SetScale),
        ChangeScale = skinActionNumber(SkinActionType::ChangeScale),
        ToggleScale = skinActionNumber(SkinActionType::ToggleScale),
        SetAlpha = skinActionNumber(SkinActionType::SetAlpha),
        ChangeAlpha = skinActionNumber(SkinActionType::ChangeAlpha),
        ToggleAlpha = skinActionNumber(SkinActionType::ToggleAlpha),
        Hide = skinActionNumber(SkinActionType::Hide),
        Show = skinActionNumber(SkinActionType::Show),
        ToggleVisible = skinActionNumber(SkinActionType::ToggleVisible),
        TriggerClick = skinActionNumber(SkinActionType::TriggerClick),
        SetText = skinActionNumber(SkinActionType::SetValue),
        PlaySound = skinActionNumber(SkinActionType::PlayMedia),
        StopSound = skinActionNumber(SkinActionType::StopMedia),
        PauseSound = skinActionNumber(SkinActionType::PauseMedia),
        PlayPauseSound = skinActionNumber(SkinActionType::PlayPauseMedia),
        ActivateSound = skinActionNumber(SkinActionType::ActivateMedia),
        SeekSound = skinActionNumber(SkinActionType::SeekMedia),
        MediaVisibility = skinActionNumber(SkinActionType::VisibilityMedia),
        MediaSpeed = skinActionNumber(SkinActionType::MediaSpeed),
        PlayStopSound = skinActionNumber(SkinActionType::PlayStopMedia),
        ScrollBy = skinActionNumber(SkinActionType::ScrollBy),
        Add = skinActionNumber(SkinActionType::AddElement),
        Remove = skinActionNumber(SkinActionType::RemoveElement),
        SetSize = skinActionNumber(SkinActionType::SetSize),
        ChangeSize = skinActionNumber(SkinActionType::ChangeSize),
        SetZIndex = skinActionNumber(SkinActionType::SetZIndex),
    };

    JavaScriptSkinElementActions(JavaScriptSkinBase &scope, const SkinElementAction &action,
                                 const SkinElementSPtr &element, const SkinElementSPtr &scopeRoot);

    // The lines of the action; empty when it has nothing to act on.
    QStringList write();

    static bool isMediaType(int type);
    // Whether a writer here handles the type.
    static bool writes(SkinActionType type);
    // The CSS name of a transition timing-function index; empty outside the table.
    static QString timingFunctionName(int index);

private:
    void prepare();
    void resolveReference();
    QString referenceThroughEnclosingCloners() const;
    void dispatch();
    using FamilyWriter = void (JavaScriptSkinElementActions::*)();
    static const QMap<SkinActionType, FamilyWriter> &familyWriters();

    // One writer per family of action types; they fill declarations and body.
    void writeTransform();
    void writeVisibility();
    void writeSizeOrScroll();
    void writeContent();
    void writeMedia();

    // The transition block of an animated action for a target expression; the type's
    // default duration stands in for a transition time of -1.
    QStringList transitionBlock(const QString &target, int defaultMilliseconds) const;
    QString styleTransitionNone() const;

    JavaScriptSkinBase &m_scope;
    const SkinElementAction &m_action;
    SkinElementSPtr m_element;
    SkinElementSPtr m_scopeRoot;

    JsTextValue m_value1; // actionvalue after quoting; its script is V1
    QString m_v1;
    QString m_v2;
    QString m_targetExpression; // TQ
    double m_number = 0;        // NUM
    QStringList m_parts;
    QString m_x;
    QString m_y;
    double m_scaleX = 0;
    double m_scaleY = 0;
    double m_alpha = 1;
    SkinElementSPtr m_target;
    QString m_reference;
    bool m_pattern = false;
    bool m_regExpPattern = false;

    QStringList m_declarations;
    QStringList m_body;
};
