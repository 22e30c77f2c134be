// The translation of player-level actions into player calls.
#include "skinscript/javascriptskinbase.h"

#include "skinscript/javascriptskin.h"
#include "skinscript/jsliteral.h"
#include "skinscript/jstextvalue.h"
#include "skinscript/logicmarginvalue.h"
#include "skinscript/skinvalueparsing.h"

#include "skin/skin.h"
#include "skin/skinelementaction.h"
#include "skin/skinvariable.h"

#include <QRegularExpression>

namespace javascriptskinactions {

const char *const kHotspotId = "me.hotspot ? me.hotspot.id : (player.hotspot ? player.hotspot.id : '')";

QString number(double value)
{
    return jsGeneralNumber(value);
}

QString timingFunctionCss(int id)
{
    static const char *const names[] = {"ease", "linear", "ease-in", "ease-out", "ease-in-out", "step-end"};
    return id >= 0 && id < 6 ? QLatin1String(names[id]) : QString();
}

} // namespace javascriptskinactions

QStringList JavaScriptSkinBase::writeAction(const SkinElementActionSPtr &action)
{
    using namespace javascriptskinactions;
    QStringList lines;
    if (!action)
        return lines;

    auto quote = [this](const QString &text, bool allowScript) {
        JsTextValue value(text);
        quoteJsString(value, allowScript);
        return value.script;
    };
    const QString valueText = quote(action->actionValue, true);
    const QString value2Text = quote(action->actionValue2, true);
    const QString targetText = quote(action->actionTarget, false);
    const double valueNumber = parseSkinNumber(valueText);
    const QStringList rawParts = action->actionValue.split(QLatin1Char('/'));
    QStringList parts;
    for (const QString &raw : rawParts)
        parts << quote(raw, true);
    QStringList joined;
    QStringList bare;
    for (const QString &part : std::as_const(parts)) {
        QString form = part;
        if (!form.contains(QLatin1String("player.")))
            form.replace(QLatin1Char(','), QLatin1Char('.'));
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
    const QString joinedParts = joined.join(QLatin1Char(','));
    const QString bareParts = bare.join(QLatin1Char(','));
    const double step = valueNumber > 0 ? valueNumber : 1.0;
    auto asInt = [](const QString &text) { return QString::number(parseSkinInt(text)); };
    auto asNumber = [](const QString &text) { return jsGeneralNumber(parseSkinNumber(text)); };
    auto part = [&parts](int i) { return i < parts.size() ? parts.at(i) : QString(); };

    switch (action->type) {
    case 1: lines << QStringLiteral("player.changePanLog(%1,true);").arg(number(step)); break;
    case 2: lines << QStringLiteral("player.changePanLog(%1,true);").arg(number(-step)); break;
    case 3: lines << QStringLiteral("player.changeTiltLog(%1,true);").arg(number(step)); break;
    case 4: lines << QStringLiteral("player.changeTiltLog(%1,true);").arg(number(-step)); break;
    case 5: lines << QStringLiteral("player.changeZoom(%1,true);").arg(number(-step)); break;
    case 6: lines << QStringLiteral("player.changeZoom(%1,true);").arg(number(step)); break;
    case 7:
        if (action->actionValue.toLower().startsWith(QLatin1String("javascript:")))
            lines << valueText;
        else
            lines << QStringLiteral("player.openUrl(%1,%2);").arg(valueText, value2Text);
        break;
    case 8:
        if (valueText.contains(QLatin1String("{$(goback)}")))
            lines << QStringLiteral("player.goBack(%1);").arg(value2Text);
        else
            lines << QStringLiteral("player.openNext(%1,%2);").arg(valueText, value2Text);
        break;
    case 9: lines << QStringLiteral("player.setDefaultView();"); break;
    case 10:
        if (!value2Text.isEmpty())
            lines << QStringLiteral("player.moveToDefaultView(%1,%2);").arg(number(valueNumber), asInt(value2Text));
        else
            lines << QStringLiteral("player.moveToDefaultView(%1);").arg(number(valueNumber));
        break;
    case 11: lines << QStringLiteral("player.setPanTiltFov(%1);").arg(bareParts); break;
    case 12:
    case 97: {
        const QString f = action->type == 12 ? QStringLiteral("player.moveTo") : QStringLiteral("player.moveToXYZoom");
        if (parts.size() <= 3) {
            lines << (action->type == 12 ? QStringLiteral("player.moveTo(%1,%2);")
                                         : QStringLiteral("player.moveToXYZoom(%1, %2);"))
                         .arg(joinedParts, value2Text);
            break;
        }
        lines << f + QStringLiteral("(%1, %2, %3);").arg(asInt(part(0)), asInt(part(1)), asNumber(part(2)));
        lines << f + QStringLiteral("(%1, %2, %3, %4);")
                         .arg(asInt(part(0)), asInt(part(1)), asNumber(part(2)), asNumber(part(3)));
        if (parts.size() >= 6)
            lines << f + QStringLiteral("(%1, %2, %3, %4, %5, %6);")
                             .arg(asInt(part(0)), asInt(part(1)), asNumber(part(2)), asNumber(part(3)),
                                  asNumber(part(4)), asNumber(part(5)));
        break;
    }
    case 13: lines << QStringLiteral("player.toggleFullscreen();"); break;
    case 14: lines << QStringLiteral("player.enterFullscreen();"); break;
    case 15: lines << QStringLiteral("player.exitFullscreen();"); break;
    case 25: lines << QStringLiteral("player.startAutorotate(%1);").arg(bareParts); break;
    case 26: lines << QStringLiteral("player.stopAutorotate();"); break;
    case 27: lines << QStringLiteral("player.toggleAutorotate();"); break;
    case 36: lines << QStringLiteral("player.videoPanoPlay();"); break;
    case 37: lines << QStringLiteral("player.videoPanoStop();"); break;
    case 38: lines << QStringLiteral("player.videoPanoPause();"); break;
    case 39:
    case 40:
        lines << QStringLiteral("player.setVideoPanoTime(player.getVideoPanoTime()%1%2);")
                     .arg(action->type == 39 ? QLatin1Char('+') : QLatin1Char('-'))
                     .arg(number(valueNumber == 0 ? 15 : valueNumber));
        break;
    case 41: lines << QStringLiteral("player.setVideoPanoTime(player.getVideoPanoTime()+1.0);"); break;
    case 42: lines << QStringLiteral("player.setVideoPanoTime(player.getVideoPanoTime()-1.0);"); break;
    case 54: lines << QStringLiteral("player.setVolume(%1,%2);").arg(targetText, number(valueNumber)); break;
    case 55: lines << QStringLiteral("player.changeVolume(%1,%2);").arg(targetText, number(valueNumber)); break;
    case 56: lines << QStringLiteral("player.mute(%1);").arg(targetText); break;
    case 57: lines << QStringLiteral("player.unmute(%1);").arg(targetText); break;
    case 58: lines << QStringLiteral("player.toggleMuted(%1);").arg(targetText); break;
    case 59: lines << QStringLiteral("player.changeViewState(%1,%2);").arg(valueText, asNumber(value2Text)); break;
    case 60: lines << QStringLiteral("player.changeViewMode(%1);").arg(asInt(valueText)); break;
    case 61: {
        const int mode = parseSkinInt(part(0));
        if (mode == 4)
            lines << QStringLiteral("player.showOnePolyHotspot(%1);").arg(value2Text);
        else if (mode == 5)
            lines << QStringLiteral("player.hideOnePolyHotspot(%1);").arg(value2Text);
        else if (mode == 6)
            lines << QStringLiteral("player.toggleOnePolyHotspot(%1);").arg(value2Text);
        else if (parts.size() == 1)
            lines << QStringLiteral("player.changePolygonMode(%1);").arg(asInt(valueText));
        else
            lines << QStringLiteral("player.changePolygonMode(%1,%2);").arg(asInt(part(0)), asInt(part(1)));
        break;
    }
    case 62: lines << writeVariableAction(*action, value2Text); break;
    case 64:
        lines << QStringLiteral("player.changeProjectionEx(%1,%2);").arg(asInt(valueText), asNumber(value2Text));
        break;
    case 65: lines << QStringLiteral("player.startAnimation(%1);").arg(valueText); break;
    case 66: lines << QStringLiteral("player.changeLensflares(%1);").arg(asInt(valueText)); break;
    case 67: {
        const QStringList colors = action->actionValue2.split(QLatin1Char('/'));
        if (colors.size() != 2)
            break;
        QStringList args{valueText};
        bool valid = true;
        static const QRegularExpression hex(QStringLiteral("^0x[0-9a-fA-F]{6}$"));
        for (QString color : colors) {
            double alpha = 1.0;
            if (color.size() == 9) {
                alpha = color.mid(1, 2).toInt(nullptr, 16) / 255.0;
                color.remove(1, 2);
            }
            color.replace(QLatin1Char('#'), QLatin1String("0x"));
            // Only colour numbers reach the script.
            valid = valid && hex.match(color).hasMatch();
            args << color << number(alpha);
        }
        if (valid)
            lines << QStringLiteral("player.changePolyHotspotColor(%1, %2, %3, %4, %5);")
                         .arg(args.at(0), args.at(1), args.at(2), args.at(3), args.at(4));
        break;
    }
    case 75: {
        if (parts.size() < 3)
            break;
        QString object = QStringLiteral("{type:%1, before:%2, after:%3").arg(part(0), asInt(part(1)), asInt(part(2)));
        // Every field that the value holds is kept, not only the last one.
        if (parts.size() == 3)
            object += QStringLiteral(", transitiontime:1.0");
        if (parts.size() >= 4)
            object += QStringLiteral(", transitiontime:%1").arg(asNumber(part(3)));
        if (parts.size() >= 5) {
            const QString wait = part(4);
            object += QStringLiteral(", waitfortransition:%1")
                          .arg(wait == QLatin1String("\"true\"")    ? QStringLiteral("true")
                               : wait == QLatin1String("\"false\"") ? QStringLiteral("false")
                                                                    : wait);
        }
        if (parts.size() >= 6)
            object += QStringLiteral(", zoomedfov:%1").arg(asNumber(part(5)));
        if (parts.size() >= 7)
            object += QStringLiteral(", zoomspeed:%1").arg(asNumber(part(6)));
        if (parts.size() >= 8)
            object += QStringLiteral(", softedge:%1").arg(asInt(part(7)));
        if (parts.size() >= 9)
            object += QStringLiteral(", dipcolor:%1").arg(part(8));
        object += QLatin1Char('}');
        lines << QStringLiteral("player.setTransition(%1);").arg(object);
        break;
    }
    case 76:
        switch (parseSkinInt(part(0))) {
        case 0: lines << QStringLiteral("player.setUseGyro(true);"); break;
        case 1: lines << QStringLiteral("player.setUseGyro(false);"); break;
        case 2: lines << QStringLiteral("player.setUseGyro(!(player.getUseGyro()));"); break;
        case 3: lines << QStringLiteral("player.setUseGyro(true, false);"); break;
        default: break;
        }
        break;
    case 78: lines << QStringLiteral("player.enterVR();"); break;
    case 79: lines << QStringLiteral("player.exitVR();"); break;
    case 80: lines << QStringLiteral("player.toggleVR();"); break;
    case 85: lines << QStringLiteral("player.setLanguage(%1);").arg(valueText); break;
    case 86: lines << QStringLiteral("player.setAutorotateNodeFilter(%1);").arg(valueText); break;
    case 89: lines << QStringLiteral("player.resumeAnimation(%1);").arg(valueText); break;
    case 90: lines << QStringLiteral("player.pauseAutorotate();"); break;
    case 91: lines << QStringLiteral("player.resumeAutorotate();"); break;
    case 92: lines << QStringLiteral("player.startAutoplayMedia();"); break;
    case 93: lines << QStringLiteral("player.setVRSkinVisibility(%1);").arg(valueText); break;
    case 94: {
        const QString side = action->actionValue;
        // The side becomes part of a variable name and a property: only the four sides.
        static const QStringList sides = {QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("right"),
                                          QStringLiteral("bottom")};
        if (!sides.contains(side))
            break;
        double size = 0;
        QString unit;
        parseMarginValue(action->actionValue2, &size, &unit);
        // A block of its own, so that two margin actions in one handler each declare
        // their own variable.
        lines << QStringLiteral("{") << QStringLiteral("\tlet margins_%1 = {};").arg(side)
              << QStringLiteral("\tmargins_%1.%1 = {};").arg(side)
              << QStringLiteral("\tmargins_%1.%1.value = %2;").arg(side, number(size))
              << QStringLiteral("\tmargins_%1.%1.unit = '%2';").arg(side, unit);
        if (action->actionTransitionTime > 0) {
            lines << QStringLiteral("\tmargins_%1.transition = {};").arg(side)
                  << QStringLiteral("\tmargins_%1.transition.duration = %2;").arg(side).arg(action->actionTransitionTime)
                  << QStringLiteral("\tmargins_%1.transition.delay = %2;").arg(side).arg(action->actionTransitionDelay)
                  << QStringLiteral("\tmargins_%1.transition.timingfunction = '%2';")
                         .arg(side, timingFunctionCss(action->actionTransitionTimingFunction));
        }
        lines << QStringLiteral("\tplayer.setMargins(margins_%1);").arg(side) << QStringLiteral("}");
        break;
    }
    case 95: lines << QStringLiteral("player.setZoom(%1);").arg(number(valueNumber)); break;
    case 96: lines << QStringLiteral("player.setXYZoom(%1);").arg(bareParts); break;
    default: break;
    }
    return lines;
}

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
            const QString flag = operand == QLatin1String("\"true\"")    ? QStringLiteral("true")
                                 : operand == QLatin1String("\"false\"") ? QStringLiteral("false")
                                                                         : QStringLiteral("Boolean(") + operand + QLatin1Char(')');
            statement = QStringLiteral("%1%2, %3);").arg(setter, name, flag);
        }
        break;
    case 1:
        statement = text ? QStringLiteral("%1%2, %3 + %4);").arg(setter, name, current, operand)
                         : QStringLiteral("%1%2, %3 + Number(%4));").arg(setter, name, current, operand);
        break;
    case 2:
        statement = text ? QStringLiteral("%1%2, %3.replace(%4, ''));").arg(setter, name, current, operand)
                         : QStringLiteral("%1%2, %3 - Number(%4));").arg(setter, name, current, operand);
        break;
    case 3: statement = QStringLiteral("%1%2, %3 * Number(%4));").arg(setter, name, current, operand); break;
    case 4: statement = QStringLiteral("%1%2, %3 / Number(%4));").arg(setter, name, current, operand); break;
    case 5: statement = QStringLiteral("%1%2, %3 % Number(%4));").arg(setter, name, current, operand); break;
    case 6: statement = QStringLiteral("%1%2, Math.max(%3, Number(%4)));").arg(setter, name, current, operand); break;
    case 7: statement = QStringLiteral("%1%2, Math.min(%3, Number(%4)));").arg(setter, name, current, operand); break;
    case 8: statement = QStringLiteral("%1%2, %3 && %4);").arg(setter, name, current, operand); break;
    case 9: statement = QStringLiteral("%1%2, %3 || %4);").arg(setter, name, current, operand); break;
    case 10: statement = QStringLiteral("%1%2, !%3);").arg(setter, name, current); break;
    default: break;
    }
    return statement.isEmpty() ? QStringList() : QStringList{statement};
}
