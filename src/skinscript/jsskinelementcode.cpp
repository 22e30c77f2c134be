#include "skinscript/jsskinelementcode.h"

#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"

#include "skin/skincodeheader.h"
#include "skin/skinelementcode.h"
#include "skin/skinexternalfile.h"

#include <QRegularExpression>

JsSkinElementCode::JsSkinElementCode(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementResizable(scopeArg, modelElement)
{
}

namespace jsskinelementcode {

// The member name as it goes into the object literal; names that are not identifiers
// are quoted, so a property name from a skin file cannot change the code around it.
QString memberName(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    return identifier.match(name).hasMatch() ? name : jsSingleQuoted(name);
}

// One member line of the properties object, or an empty text for a type without a form.
QString memberLine(const QString &name, const QVariant &value, const QString &type)
{
    QString written;
    if (type == QLatin1String("checkbox")) {
        written = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    } else if (type == QLatin1String("text") || type == QLatin1String("color")
               || type == QLatin1String("combobox")) {
        written = jsSingleQuoted(value.toString());
    } else if (type == QLatin1String("spinbox")) {
        bool whole = false;
        const qlonglong number = value.toLongLong(&whole);
        written = QString::number(whole ? number : qlonglong(value.toDouble()));
    } else if (type == QLatin1String("doublespinbox")) {
        written = jsShortestNumber(value.toDouble());
    } else {
        return QString();
    }
    return QStringLiteral("\t%1: %2,").arg(memberName(name), written);
}

} // namespace jsskinelementcode

QStringList JsSkinElementCode::writeBehaviour()
{
    const auto *model = modelAs<SkinElementCode>();
    if (!model)
        return QStringList();
    const QString n = QStringLiteral("me._") + scriptName();
    QStringList lines;
    if (!model->codeProps.isEmpty()) {
        lines << n + QStringLiteral(".bcproperties = {");
        for (auto it = model->codeProps.constBegin(); it != model->codeProps.constEnd(); ++it) {
            const QString line = jsskinelementcode::memberLine(it.key(), it.value(),
                                                               model->codePropsTypes.value(it.key()).toString());
            if (!line.isEmpty())
                lines << line;
        }
        lines << QStringLiteral("};");
    }
    lines << QStringLiteral("el = %1;").arg(n);
    QString code = model->code;
    // The header comment holds the skin's style sheet, which the writer collects; an
    // unclosed header leaves the code as it is.
    if (code.startsWith(QLatin1String("/*!"))) {
        const SkinCodeHeader split = splitHeaderComment(code);
        if (!split.header.isEmpty() || !split.rest.isEmpty())
            code = split.rest;
    }
    if (!code.endsWith(QLatin1Char(';')))
        code.append(QLatin1Char(';'));
    lines << code;
    if (scope) {
        for (const SkinLocalFileSPtr &file : model->localFiles) {
            if (file)
                scope->addFile(file->fileName, file->data);
        }
    }
    return lines;
}
