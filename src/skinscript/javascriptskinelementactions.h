// The writer of one element action (an action that changes or drives a single skin
// element, or the player's sounds): the values derived from the action once, the way
// the target is named from the current scope, and one writer per family of action
// types. JavaScriptSkinBase::writeElementAction is its only user.
#pragma once

#include "skinscript/jstextvalue.h"

#include "skin/skintypes.h"

#include <QString>
#include <QStringList>

class JavaScriptSkinBase;
class SkinElementAction;

class JavaScriptSkinElementActions
{
public:
    // Action types handled here (skin.xml type keys in brackets).
    enum Type {
        SetPosition = 16,            // setposition
        ChangePosition = 17,         // changeposition
        TogglePosition = 18,         // toggleposition
        SetRelativePosition = 19,    // setrelativeposition
        ChangeRelativePosition = 20, // changerelativeposition
        ScrollIntoView = 21,         // scrollintoview
        SetRotation = 22,            // setrotation
        ChangeRotation = 23,         // changerotation
        ToggleRotation = 24,         // togglerotation
        SetScale = 28,               // setscale
        ChangeScale = 29,            // changescale
        ToggleScale = 30,            // togglescale
        SetAlpha = 31,               // setalpha
        ChangeAlpha = 32,            // changealpha
        ToggleAlpha = 33,            // togglealpha
        Hide = 34,                   // hide
        Show = 35,                   // show
        ToggleVisible = 43,          // togglevisible
        TriggerClick = 44,           // triggerclick
        SetText = 45,                // settext
        PlaySound = 46,              // playsound
        StopSound = 47,              // stopsound
        PauseSound = 48,             // pausesound
        PlayPauseSound = 49,         // playpausesound
        ActivateSound = 50,          // activatesound
        SeekSound = 51,              // seeksound
        MediaVisibility = 52,        // mediavisibility
        MediaSpeed = 53,             // mediaspeed
        PlayStopSound = 63,          // playstopsound
        ScrollBy = 77,               // scrollby
        Add = 81,                    // add
        Remove = 82,                 // remove
        SetSize = 83,                // setsize
        ChangeSize = 84,             // changesize
        SetZIndex = 87,              // setzindex
    };

    JavaScriptSkinElementActions(JavaScriptSkinBase &scope, const SkinElementAction &action,
                                 const SkinElementSPtr &element, const SkinElementSPtr &scopeRoot);

    // The lines of the action; empty when it has nothing to act on.
    QStringList write();

    static bool isMediaType(int type);
    // The CSS name of a transition timing-function index; empty outside the table.
    static QString timingFunctionName(int index);

private:
    void prepare();
    void resolveReference();
    QString referenceThroughEnclosingCloners() const;
    void dispatch();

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
