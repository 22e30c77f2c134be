// The translation of player-level actions into player calls.
#include "skinscript/javascriptskinbase.h"
#include "skinscript/javascriptskinplayeractions.h"

#include "skinscript/javascriptskin.h"
#include "skinscript/jsliteral.h"
#include "skinscript/jstextvalue.h"
#include "skinscript/logicmarginvalue.h"
#include "skinscript/skinvalueparsing.h"

#include "skin/skin.h"
#include "skin/skinelementaction.h"
#include "skin/skinvariable.h"

#include <QMap>
#include <QRegularExpression>

namespace javascriptskinactions {

// The expression tries the element's own hotspot first, then the player's active one, and ends in
// an empty string, so the generated call gets an argument even when there is no hotspot. It is
// pasted in as code, without quotes. javascriptskinbase.cpp holds the same text as
// kHotspotIdExpression; if the two differed, an action could write one hotspot's property while a
// text reads another's.
const char *const kHotspotId = "me.hotspot ? me.hotspot.id : (player.hotspot ? player.hotspot.id : '')";

QString number(double value)
{
    return jsGeneralNumber(value);
}

// Parsing the text and printing the result means that just the digits of an integer reach the
// script, whatever the skin holds in that place. asNumber does the same for fractions.
QString asInt(const QString &text)
{
    return QString::number(parseSkinInt(text));
}

QString asNumber(const QString &text)
{
    return jsGeneralNumber(parseSkinNumber(text));
}

QString timingFunctionCss(int id)
{
    // The bound in the next line has to follow the length of this table. An id of 2 gives
    // "ease-in"; a negative id or one from 6 up gives an empty string instead of reading past the
    // end.
    static const char *const names[] = {"ease", "linear", "ease-in", "ease-out", "ease-in-out", "step-end"};
    return id >= 0 && id < 6 ? QLatin1String(names[id]) : QString();
}

} // namespace javascriptskinactions

namespace javascriptskinactions {

void writeGoToUrl(const PlayerActionCall &c, QStringList &lines)
{
    // The raw action value is tested because quoteJsString has already cut the "javascript:"
    // prefix from the quoted one. What remains is the user's own statement, so it becomes the line
    // as it stands and the second value is not used.
    if (c.action.actionValue.toLower().startsWith(QLatin1String("javascript:")))
        lines << c.valueText;
    else
        lines << QStringLiteral("player.openUrl(%1,%2);").arg(c.valueText, c.value2Text);
}

void writeGoToNext(const PlayerActionCall &c, QStringList &lines)
{
    // The marker is searched in the quoted text, so it counts wherever it stands inside the
    // literal. The first value is then dropped and goBack receives the second one alone.
    if (c.valueText.contains(QLatin1String("{$(goback)}")))
        lines << QStringLiteral("player.goBack(%1);").arg(c.value2Text);
    else
        lines << QStringLiteral("player.openNext(%1,%2);").arg(c.valueText, c.value2Text);
}

void writeMoveToDefaultView(const PlayerActionCall &c, QStringList &lines)
{
    if (!c.value2Text.isEmpty())
        lines << QStringLiteral("player.moveToDefaultView(%1,%2);").arg(number(c.valueNumber), asInt(c.value2Text));
    else
        lines << QStringLiteral("player.moveToDefaultView(%1);").arg(number(c.valueNumber));
}

// Move to View and Move to Column / Row: the short form for up to three parts, else one
// call for each length of arguments the player may take.
void writeMoveTo(const PlayerActionCall &c, QStringList &lines, const QString &f, const QString &shortForm)
{
    // With up to three parts the joined parts stay quoted and the second value follows them:
    // 30/10/70 with a second value of 2 gives player.moveTo("30","10","70","2"). Both texts go
    // into one arg call, so a "%2" inside the first is not taken for a place marker.
    if (c.parts.size() <= 3) {
        lines << shortForm.arg(c.joinedParts, c.value2Text);
        return;
    }
    // From four parts on the parts are written as plain numbers and the second value is left out.
    // 30/10/70/1 gives player.moveTo(30, 10, 70); followed by player.moveTo(30, 10, 70, 1); and
    // the generated handler runs both in this order.
    lines << f + QStringLiteral("(%1, %2, %3);").arg(asInt(c.part(0)), asInt(c.part(1)), asNumber(c.part(2)));
    lines << f + QStringLiteral("(%1, %2, %3, %4);")
                     .arg(asInt(c.part(0)), asInt(c.part(1)), asNumber(c.part(2)), asNumber(c.part(3)));
    // Five parts stay with the two calls above, so the fifth is not written. Parts after the sixth
    // are not written either.
    if (c.parts.size() >= 6)
        lines << f + QStringLiteral("(%1, %2, %3, %4, %5, %6);")
                         .arg(asInt(c.part(0)), asInt(c.part(1)), asNumber(c.part(2)), asNumber(c.part(3)),
                              asNumber(c.part(4)), asNumber(c.part(5)));
}

void writeVideoSeek(const PlayerActionCall &c, QStringList &lines, QChar sign)
{
    // A value of 0 falls back to a step of 15, so an action without an amount still moves the
    // video. With the sign '-' and the value 5 the line is
    // player.setVideoPanoTime(player.getVideoPanoTime()-5);
    lines << QStringLiteral("player.setVideoPanoTime(player.getVideoPanoTime()%1%2);")
                 .arg(sign)
                 .arg(number(c.valueNumber == 0 ? 15 : c.valueNumber));
}

void writePolygonMode(const PlayerActionCall &c, QStringList &lines)
{
    // Modes 4 to 6 act on one hotspot and take it from the second value; other numbers go to
    // changePolygonMode. There a second part, if the value has one, becomes the second argument:
    // 1/0 gives player.changePolygonMode(1,0);
    const int mode = parseSkinInt(c.part(0));
    if (mode == 4)
        lines << QStringLiteral("player.showOnePolyHotspot(%1);").arg(c.value2Text);
    else if (mode == 5)
        lines << QStringLiteral("player.hideOnePolyHotspot(%1);").arg(c.value2Text);
    else if (mode == 6)
        lines << QStringLiteral("player.toggleOnePolyHotspot(%1);").arg(c.value2Text);
    else if (c.parts.size() == 1)
        lines << QStringLiteral("player.changePolygonMode(%1);").arg(asInt(c.valueText));
    else
        lines << QStringLiteral("player.changePolygonMode(%1,%2);").arg(asInt(c.part(0)), asInt(c.part(1)));
}

void writePolygonColor(const PlayerActionCall &c, QStringList &lines)
{
    // The raw second value is split here, not the quoted one, because the quotes would keep the
    // colours from matching the pattern below. It has to hold exactly two colours; otherwise the
    // action writes nothing.
    const QStringList colors = c.action.actionValue2.split(QLatin1Char('/'));
    if (colors.size() != 2)
        return;
    QStringList args{c.valueText};
    bool valid = true;
    static const QRegularExpression hex(QStringLiteral("^0x[0-9a-fA-F]{6}$"));
    // The loop takes a copy of each colour, since the lines below rewrite it from "#" notation to
    // a script number.
    for (QString color : colors) {
        double alpha = 1.0;
        // Nine characters mean that two alpha digits stand between the "#" and the colour.
        // "#80ff0000" gives alpha 128 / 255, about 0.502, and after the removal "#ff0000", which
        // then becomes 0xff0000. Shorter forms keep alpha 1.
        if (color.size() == 9) {
            alpha = color.mid(1, 2).toInt(nullptr, 16) / 255.0;
            color.remove(1, 2);
        }
        color.replace(QLatin1Char('#'), QLatin1String("0x"));
        // Only colour numbers reach the script.
        valid = valid && hex.match(color).hasMatch();
        // Both items are appended even for a bad colour, so args holds five entries by the end:
        // the value, then colour and alpha twice. One bad colour is enough to drop the whole call
        // below.
        args << color << number(alpha);
    }
    if (valid)
        lines << QStringLiteral("player.changePolyHotspotColor(%1, %2, %3, %4, %5);")
                     .arg(args.at(0), args.at(1), args.at(2), args.at(3), args.at(4));
}

void writeTransition(const PlayerActionCall &c, QStringList &lines)
{
    const QStringList &parts = c.parts;
    // Type, before and after are required, so a value with fewer than three parts writes no call.
    // The value crossdissolve/0/0 gives {type:"crossdissolve", before:0, after:0,
    // transitiontime:1.0}.
    if (parts.size() < 3)
        return;
    QString object =
        QStringLiteral("{type:%1, before:%2, after:%3").arg(c.part(0), asInt(c.part(1)), asInt(c.part(2)));
    // Every field that the value holds is kept, not only the last one.
    if (parts.size() == 3)
        object += QStringLiteral(", transitiontime:1.0");
    // This branch and the one above exclude each other, so transitiontime stands in the object
    // once: the given time from four parts on, the default of 1.0 with exactly three.
    if (parts.size() >= 4)
        object += QStringLiteral(", transitiontime:%1").arg(asNumber(c.part(3)));
    if (parts.size() >= 5) {
        // The part arrives as a quoted literal, and in JavaScript the string "false" counts as
        // true. The two words therefore lose their quotes and become real booleans; an expression
        // is passed on unchanged.
        const QString wait = c.part(4);
        object += QStringLiteral(", waitfortransition:%1")
                      .arg(wait == QLatin1String("\"true\"")    ? QStringLiteral("true")
                           : wait == QLatin1String("\"false\"") ? QStringLiteral("false")
                                                                : wait);
    }
    if (parts.size() >= 6)
        object += QStringLiteral(", zoomedfov:%1").arg(asNumber(c.part(5)));
    if (parts.size() >= 7)
        object += QStringLiteral(", zoomspeed:%1").arg(asNumber(c.part(6)));
    if (parts.size() >= 8)
        object += QStringLiteral(", softedge:%1").arg(asInt(c.part(7)));
    // The colour keeps its quotes, unlike the numeric fields above it. Parts after the ninth are
    // ignored.
    if (parts.size() >= 9)
        object += QStringLiteral(", dipcolor:%1").arg(c.part(8));
    object += QLatin1Char('}');
    lines << QStringLiteral("player.setTransition(%1);").arg(object);
}

void writeGyro(const PlayerActionCall &c, QStringList &lines)
{
    static const char *const calls[] = {"player.setUseGyro(true);", "player.setUseGyro(false);",
                                        "player.setUseGyro(!(player.getUseGyro()));",
                                        "player.setUseGyro(true, false);"};
    // The mode is the index into the table above, so the two bounds below have to match its
    // length. A mode outside 0 to 3 writes nothing.
    const int mode = parseSkinInt(c.part(0));
    if (mode >= 0 && mode < 4)
        lines << QLatin1String(calls[mode]);
}

void writeMargin(const PlayerActionCall &c, QStringList &lines)
{
    const SkinElementAction &action = c.action;
    const QString side = action.actionValue;
    // The side becomes part of a variable name and a property: only the four sides.
    static const QStringList sides = {QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("right"),
                                      QStringLiteral("bottom")};
    if (!sides.contains(side))
        return;
    // For the side left with size 20 and unit px, the generated block sets margins_left.left.value
    // = 20 and margins_left.left.unit = 'px', and then hands margins_left to player.setMargins.
    double size = 0;
    QString unit;
    parseMarginValue(action.actionValue2, &size, &unit);
    // A block of its own, so that two margin actions in one handler each declare
    // their own variable.
    lines << QStringLiteral("{") << QStringLiteral("\tlet margins_%1 = {};").arg(side)
          << QStringLiteral("\tmargins_%1.%1 = {};").arg(side)
          << QStringLiteral("\tmargins_%1.%1.value = %2;").arg(side, number(size))
          << QStringLiteral("\tmargins_%1.%1.unit = '%2';").arg(side, unit);
    // The transition object is left out for a time of 0 or less, and the delay and timing function
    // then have no effect. The chained arg calls work here because the side, one of four fixed
    // words, holds no place marker.
    if (action.actionTransitionTime > 0) {
        lines << QStringLiteral("\tmargins_%1.transition = {};").arg(side)
              << QStringLiteral("\tmargins_%1.transition.duration = %2;").arg(side).arg(action.actionTransitionTime)
              << QStringLiteral("\tmargins_%1.transition.delay = %2;").arg(side).arg(action.actionTransitionDelay)
              << QStringLiteral("\tmargins_%1.transition.timingfunction = '%2';")
                     .arg(side, timingFunctionCss(action.actionTransitionTimingFunction));
    }
    lines << QStringLiteral("\tplayer.setMargins(margins_%1);").arg(side) << QStringLiteral("}");
}

// The writer of every player-level type. A type the action table marks as a player
// call and that is missing here writes nothing; the action type test catches that.
const QMap<SkinActionType, PlayerActionWriter> &playerActionWriters()
{
    using A = SkinActionType;
    using C = const PlayerActionCall &;
    using L = QStringList &;
    // The map is built on the first call and kept. For pan, tilt and zoom the sign gives the
    // direction, as step is positive: Pan Right without an amount gives
    // player.changePanLog(-1,true); and Zoom In passes a negative step. Entries use bareParts
    // where the player call takes plain numbers, and valueText where it takes a string.
    static const QMap<SkinActionType, PlayerActionWriter> writers = {
        {A::PanLeft, [](C c, L l) { l << QStringLiteral("player.changePanLog(%1,true);").arg(number(c.step)); }},
        {A::PanRight, [](C c, L l) { l << QStringLiteral("player.changePanLog(%1,true);").arg(number(-c.step)); }},
        {A::TiltUp, [](C c, L l) { l << QStringLiteral("player.changeTiltLog(%1,true);").arg(number(c.step)); }},
        {A::TiltDown, [](C c, L l) { l << QStringLiteral("player.changeTiltLog(%1,true);").arg(number(-c.step)); }},
        {A::ZoomIn, [](C c, L l) { l << QStringLiteral("player.changeZoom(%1,true);").arg(number(-c.step)); }},
        {A::ZoomOut, [](C c, L l) { l << QStringLiteral("player.changeZoom(%1,true);").arg(number(c.step)); }},
        {A::GoToUrl, writeGoToUrl},
        {A::GoToNext, writeGoToNext},
        {A::DefaultView, [](C, L l) { l << QStringLiteral("player.setDefaultView();"); }},
        {A::MoveToDefaultView, writeMoveToDefaultView},
        {A::SetView, [](C c, L l) { l << QStringLiteral("player.setPanTiltFov(%1);").arg(c.bareParts); }},
        {A::MoveToView,
         [](C c, L l) {
             writeMoveTo(c, l, QStringLiteral("player.moveTo"), QStringLiteral("player.moveTo(%1,%2);"));
         }},
        {A::MoveToColumnRow,
         [](C c, L l) {
             writeMoveTo(c, l, QStringLiteral("player.moveToXYZoom"), QStringLiteral("player.moveToXYZoom(%1, %2);"));
         }},
        {A::ToggleFullScreen, [](C, L l) { l << QStringLiteral("player.toggleFullscreen();"); }},
        {A::EnterFullScreen, [](C, L l) { l << QStringLiteral("player.enterFullscreen();"); }},
        {A::ExitFullScreen, [](C, L l) { l << QStringLiteral("player.exitFullscreen();"); }},
        {A::StartAutoRotate, [](C c, L l) { l << QStringLiteral("player.startAutorotate(%1);").arg(c.bareParts); }},
        {A::StopAutoRotate, [](C, L l) { l << QStringLiteral("player.stopAutorotate();"); }},
        {A::ToggleAutoRotate, [](C, L l) { l << QStringLiteral("player.toggleAutorotate();"); }},
        {A::PlayVideo, [](C, L l) { l << QStringLiteral("player.videoPanoPlay();"); }},
        {A::StopVideo, [](C, L l) { l << QStringLiteral("player.videoPanoStop();"); }},
        {A::PauseVideo, [](C, L l) { l << QStringLiteral("player.videoPanoPause();"); }},
        {A::FastForwardVideo, [](C c, L l) { writeVideoSeek(c, l, QLatin1Char('+')); }},
        {A::RewindVideo, [](C c, L l) { writeVideoSeek(c, l, QLatin1Char('-')); }},
        {A::StepForwardVideo,
         [](C, L l) { l << QStringLiteral("player.setVideoPanoTime(player.getVideoPanoTime()+1.0);"); }},
        {A::StepBackwardVideo,
         [](C, L l) { l << QStringLiteral("player.setVideoPanoTime(player.getVideoPanoTime()-1.0);"); }},
        {A::SetVolume,
         [](C c, L l) { l << QStringLiteral("player.setVolume(%1,%2);").arg(c.targetText, number(c.valueNumber)); }},
        {A::ChangeVolume,
         [](C c, L l) { l << QStringLiteral("player.changeVolume(%1,%2);").arg(c.targetText, number(c.valueNumber)); }},
        {A::Mute, [](C c, L l) { l << QStringLiteral("player.mute(%1);").arg(c.targetText); }},
        {A::Unmute, [](C c, L l) { l << QStringLiteral("player.unmute(%1);").arg(c.targetText); }},
        {A::ToggleMuted, [](C c, L l) { l << QStringLiteral("player.toggleMuted(%1);").arg(c.targetText); }},
        {A::SetViewState,
         [](C c, L l) {
             l << QStringLiteral("player.changeViewState(%1,%2);").arg(c.valueText, asNumber(c.value2Text));
         }},
        {A::SetViewMode, [](C c, L l) { l << QStringLiteral("player.changeViewMode(%1);").arg(asInt(c.valueText)); }},
        {A::SetPolygonMode, writePolygonMode},
        {A::SetVariableValue, [](C c, L l) { l << c.scope.writeVariableAction(c.action, c.value2Text); }},
        {A::ChangeProjection,
         [](C c, L l) {
             l << QStringLiteral("player.changeProjectionEx(%1,%2);").arg(asInt(c.valueText), asNumber(c.value2Text));
         }},
        {A::StartAnimation, [](C c, L l) { l << QStringLiteral("player.startAnimation(%1);").arg(c.valueText); }},
        {A::SetLensFlares,
         [](C c, L l) { l << QStringLiteral("player.changeLensflares(%1);").arg(asInt(c.valueText)); }},
        {A::SetPolygonColor, writePolygonColor},
        {A::SetTransition, writeTransition},
        {A::Gyro, writeGyro},
        {A::EnterVR, [](C, L l) { l << QStringLiteral("player.enterVR();"); }},
        {A::ExitVR, [](C, L l) { l << QStringLiteral("player.exitVR();"); }},
        {A::ToggleVR, [](C, L l) { l << QStringLiteral("player.toggleVR();"); }},
        {A::SetLanguage, [](C c, L l) { l << QStringLiteral("player.setLanguage(%1);").arg(c.valueText); }},
        {A::SetAutoRotateFilter,
         [](C c, L l) { l << QStringLiteral("player.setAutorotateNodeFilter(%1);").arg(c.valueText); }},
        {A::ResumeAnimation, [](C c, L l) { l << QStringLiteral("player.resumeAnimation(%1);").arg(c.valueText); }},
        {A::PauseAutoRotate, [](C, L l) { l << QStringLiteral("player.pauseAutorotate();"); }},
        {A::ResumeAutoRotate, [](C, L l) { l << QStringLiteral("player.resumeAutorotate();"); }},
        {A::StartAutoplay, [](C, L l) { l << QStringLiteral("player.startAutoplayMedia();"); }},
        {A::VRSkinVisibility,
         [](C c, L l) { l << QStringLiteral("player.setVRSkinVisibility(%1);").arg(c.valueText); }},
        {A::ChangeMargin, writeMargin},
        {A::SetZoom, [](C c, L l) { l << QStringLiteral("player.setZoom(%1);").arg(number(c.valueNumber)); }},
        {A::SetColumnRow, [](C c, L l) { l << QStringLiteral("player.setXYZoom(%1);").arg(c.bareParts); }},
    };
    return writers;
}

} // namespace javascriptskinactions

PlayerActionWriter playerActionWriter(SkinActionType type)
{
    // A type without an entry gives null, which writeAction reads as "no player call here".
    return javascriptskinactions::playerActionWriters().value(type, nullptr);
}

// Translates an action that the player itself carries out. An empty result is also a signal:
// writeActionSections then tries writeElementAction for the same action.
QStringList JavaScriptSkinBase::writeAction(const SkinElementActionSPtr &action)
{
    using namespace javascriptskinactions;
    QStringList lines;
    if (!action)
        return lines;
    const SkinActionTypeRow *row = skinActionTypeRow(action->type);
    const PlayerActionWriter writer =
        row && row->script == SkinActionScript::Player ? playerActionWriter(row->type) : nullptr;
    // The return stands before the quoting on purpose of order: quoteJsString can register
    // variable events with the writer, and an action that is not a player call must not do that
    // here.
    if (!writer)
        return lines;

    auto quote = [this](const QString &text, bool allowScript) {
        JsTextValue value(text);
        quoteJsString(value, allowScript);
        return value.script;
    };
    PlayerActionCall call(*this, *action);
    call.valueText = quote(action->actionValue, true);
    call.value2Text = quote(action->actionValue2, true);
    // A target names something, so it may not switch to script: text that begins with
    // "javascript:" stays a string literal here, while the two values above are taken as code.
    call.targetText = quote(action->actionTarget, false);
    call.valueNumber = parseSkinNumber(call.valueText);
    // The raw value is split before quoting, so that each part becomes a literal of its own;
    // splitting the finished literal would leave an opening quote on the first part and a closing
    // one on the last. An empty value still gives one empty part.
    const QStringList rawParts = action->actionValue.split(QLatin1Char('/'));
    for (const QString &raw : rawParts)
        call.parts << quote(raw, true);
    QStringList joined;
    QStringList bare;
    for (const QString &part : std::as_const(call.parts)) {
        QString form = part;
        // A decimal comma becomes a point, so "1,5" turns into "1.5". A part with a player call is
        // left alone, because its commas separate arguments.
        if (!form.contains(QLatin1String("player.")))
            form.replace(QLatin1Char(','), QLatin1Char('.'));
        // An empty form is written as false, so that the arguments after it keep their positions.
        joined << (form.isEmpty() ? QStringLiteral("false") : form);
        // Without quotes a part is code: literals are read as numbers so that a text
        // never turns into statements; expressions stay expressions.
        if (part.isEmpty())
            bare << QStringLiteral("false");
        else if (part.startsWith(QLatin1Char('"')))
            bare << number(parseSkinNumber(part));
        else
            bare << form;
    }
    // The two joined texts differ in their quotes: the value 10/20 gives "10","20" here and 10,20
    // in bareParts.
    call.joinedParts = joined.join(QLatin1Char(','));
    call.bareParts = bare.join(QLatin1Char(','));
    // Zero and negative amounts fall back to a step of 1, which keeps the direction in the hands
    // of the writer table.
    call.step = call.valueNumber > 0 ? call.valueNumber : 1.0;
    writer(call, lines);
    return lines;
}

// Builds one setter call from up to four pieces: the setter's opening, the variable's name, its
// current value and the operand. For a number variable score, operation 1 and the operand "5", the
// result is player.setVariableValue('score', player.getVariableValue('score') + Number("5")); An
// unknown variable gives an empty list.
QStringList JavaScriptSkinBase::writeVariableAction(const SkinElementAction &action, const QString &operand)
{
    using namespace javascriptskinactions;
    const SkinSPtr skin = this->skin();
    if (!skin)
        return QStringList();
    const SkinVariableSPtr variable = skin->findVariable(action.actionTarget);
    if (!variable)
        return QStringList();
    // An operation that is no number is the plain assignment.
    const int operation = parseSkinInt(action.actionValue);
    // Both texts end just where the name has to follow, so the templates below fit either kind of
    // variable. For a hotspot property the current node and the hotspot's id are already filled
    // in.
    QString setter = QStringLiteral("player.setVariableValue(");
    QString getter = QStringLiteral("player.getVariableValue(");
    if (variable->propertyType == 1) {
        setter = QStringLiteral("player.setHotspotPropValue(player.getCurrentNode(), %1, ").arg(QLatin1String(kHotspotId));
        getter = QStringLiteral("player.getHotspotPropValue(player.getCurrentNode(), %1, ").arg(QLatin1String(kHotspotId));
    }
    const QString name = jsSingleQuoted(variable->name);
    const QString current = getter + name + QLatin1Char(')');
    const bool text = variable->type == 0;
    QString statement;
    switch (operation) {
    case 0:
        if (text) {
            statement = QStringLiteral("%1%2, %3);").arg(setter, name, operand);
        } else if (variable->type == 1) {
            statement = QStringLiteral("%1%2, Number(%3));").arg(setter, name, operand);
        } else if (variable->type == 2) {
            // In JavaScript Boolean("false") is true, as is the Boolean of other non-empty
            // strings. The two literal words are therefore turned into flags here, and just the
            // remaining operands are converted at run time.
            const QString flag = operand == QLatin1String("\"true\"")    ? QStringLiteral("true")
                                 : operand == QLatin1String("\"false\"") ? QStringLiteral("false")
                                                                         : QStringLiteral("Boolean(") + operand + QLatin1Char(')');
            statement = QStringLiteral("%1%2, %3);").arg(setter, name, flag);
        }
        break;
    case 1:
        // Text is joined, numbers are added. Without Number the "+" would join them too: 7 + "5"
        // gives "75", while 7 + Number("5") gives 12.
        statement = text ? QStringLiteral("%1%2, %3 + %4);").arg(setter, name, current, operand)
                         : QStringLiteral("%1%2, %3 + Number(%4));").arg(setter, name, current, operand);
        break;
    case 2:
        // For text, subtracting means removing. With a string as its pattern, replace takes out
        // the first occurrence alone, so "ab" removed from "abcab" leaves "cab".
        statement = text ? QStringLiteral("%1%2, %3.replace(%4, ''));").arg(setter, name, current, operand)
                         : QStringLiteral("%1%2, %3 - Number(%4));").arg(setter, name, current, operand);
        break;
    case 3: statement = QStringLiteral("%1%2, %3 * Number(%4));").arg(setter, name, current, operand); break;
    case 4: statement = QStringLiteral("%1%2, %3 / Number(%4));").arg(setter, name, current, operand); break;
    // The "% " in the middle is the remainder operator of the script. QString::arg leaves it in
    // place because no digit follows it.
    case 5: statement = QStringLiteral("%1%2, %3 % Number(%4));").arg(setter, name, current, operand); break;
    case 6: statement = QStringLiteral("%1%2, Math.max(%3, Number(%4)));").arg(setter, name, current, operand); break;
    case 7: statement = QStringLiteral("%1%2, Math.min(%3, Number(%4)));").arg(setter, name, current, operand); break;
    case 8: statement = QStringLiteral("%1%2, %3 && %4);").arg(setter, name, current, operand); break;
    case 9: statement = QStringLiteral("%1%2, %3 || %4);").arg(setter, name, current, operand); break;
    case 10: statement = QStringLiteral("%1%2, !%3);").arg(setter, name, current); break;
    default: break;
    }
    // No statement gives an empty list, not a list with one empty line, as writeActionSections
    // decides by the emptiness of the list.
    return statement.isEmpty() ? QStringList() : QStringList{statement};
}
