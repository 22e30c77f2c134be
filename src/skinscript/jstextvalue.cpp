/*
 * Puts JavaScript expressions in place of the placeholders of a skin text, while keeping a second
 * version of the text with numbered markers for translation. setText() sets the starting strings;
 * each replacement then goes through replacePlaceholder(), which changes script and
 * translationTemplate together and keeps parameters ordered so that entry n - 1 belongs to marker
 * %n. The tracked variants and replaceVariable() compare script before and after to learn whether
 * a placeholder occurred, and only then add to dependencies.
 */
#include "skinscript/jstextvalue.h"

#include "skinscript/javascriptskin.h"

#include "skin/skinvariable.h"

#include <QRegularExpression>

namespace jstextvalue {

QRegularExpression markerPattern(int number)
{
    // The lookahead rejects a following digit, so the pattern for 1 finds "%1" but not the start
    // of "%10".
    return QRegularExpression(QLatin1Char('%') + QString::number(number) + QStringLiteral("(?!\\d)"));
}

// The first position of a marker, -1 when it does not occur.
qsizetype markerPosition(const QString &text, int number)
{
    return text.indexOf(markerPattern(number));
}

// Every marker %a becomes %b and every %b becomes %a, in one pass.
void swapMarkers(QString &text, int a, int b)
{
    // One pass is needed because two plain replacements would merge the markers: turning %1 into
    // %2 first leaves no way to tell the new %2 from the old one.
    static const QRegularExpression anyMarker(QStringLiteral("%(\\d+)"));
    QString result;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = anyMarker.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int number = match.captured(1).toInt();
        // from stays where it is, so a skipped marker is copied with the text before the next
        // swapped one.
        if (number != a && number != b)
            continue;
        result += QStringView(text).mid(from, match.capturedStart() - from);
        result += QLatin1Char('%') + QString::number(number == a ? b : a);
        from = match.capturedEnd();
    }
    result += QStringView(text).mid(from);
    text = result;
}

} // namespace jstextvalue

JsTextValue::JsTextValue(const QString &text)
{
    setText(text);
}

// parameters and dependencies are left as they are, so the text has to be set before the first
// replacement.
void JsTextValue::setText(const QString &value)
{
    QString rest = value;
    if (rest.startsWith(QLatin1String(":="))) {
        isExpression = true;
        rest.remove(0, 2);
    }
    text = rest;
    script = rest;
    translationTemplate = rest;
}

// For example, ""+x+"" becomes x, while ""+""+x keeps its second empty literal. A repeated call on
// an expression value would cut two further characters.
void JsTextValue::trimEmptyConcatenation()
{
    // Each form is tested once, in this order, at each end.
    for (const QLatin1String empty : {QLatin1String("\"\"+"), QLatin1String("''+")}) {
        if (script.startsWith(empty))
            script.remove(0, empty.size());
    }
    for (const QLatin1String empty : {QLatin1String("+''"), QLatin1String("+\"\"")}) {
        if (script.endsWith(empty))
            script.chop(empty.size());
    }
    if (isExpression && script.size() >= 2)
        script = script.mid(1, script.size() - 2);
}

void JsTextValue::replacePlaceholder(const QString &name, const QString &expression, bool concatenate)
{
    // An empty name would make the bare form a lone "$" and hit every dollar sign.
    if (name.isEmpty())
        return;
    const QChar quote = singleQuotes ? QLatin1Char('\'') : QLatin1Char('"');
    // Closing and reopening the literal turns "Hi $x!" into "Hi "+expr+"!"; the quote has to match
    // the one around the literal.
    const QString replacement = concatenate && !isExpression
                                    ? quote + QLatin1Char('+') + expression + QLatin1Char('+') + quote
                                    : expression;
    const QString wrapped = QStringLiteral("$(") + name + QLatin1Char(')');
    // The bare form matches as a plain substring, so $ab is also found inside $abc; the longer
    // name has to be replaced first.
    const QString bare = QLatin1Char('$') + name;
    const QString before = script;
    script.replace(wrapped, replacement);
    script.replace(bare, replacement);
    if (script == before)
        return;
    const int k = int(parameters.size());
    // Markers count from 1 and the list from 0: with two parameters present, the new one is %3 at
    // index 2.
    int n = k + 1;
    const QString marker = QLatin1Char('%') + QString::number(n);
    translationTemplate.replace(wrapped, marker);
    translationTemplate.replace(bare, marker);
    parameters.append(expression);
    // Markers are compared and renumbered as whole numbers, so that %1 is never taken for
    // the start of %10 in a text with ten or more placeholders.
    for (int j = k; j >= 1; --j) {
        const qsizetype posN = jstextvalue::markerPosition(translationTemplate, n);
        const qsizetype posJ = jstextvalue::markerPosition(translationTemplate, j);
        if (!(posN < posJ))
            continue;
        // If $b of "$a $b" was replaced first, replacing $a gives "%2 %1" with the list b, a.
        // Swapping both the entries and the markers gives "%1 %2" with a, b.
        parameters.swapItemsAt(n - 1, j - 1);
        jstextvalue::swapMarkers(translationTemplate, n, j);
        n = j;
    }
}

void JsTextValue::replaceIndexedPlaceholders(const QString &namePattern, const QString &expressionPattern)
{
    for (int digit = 0; digit <= 9; ++digit) {
        QString name = namePattern;
        QString expression = expressionPattern;
        name.replace(QLatin1Char('%'), QString::number(digit));
        expression.replace(QLatin1Char('%'), QString::number(digit));
        replacePlaceholder(name, expression, true);
    }
}

void JsTextValue::replacePlaceholderTracked(const QString &name, const QString &expression, int eventNumber)
{
    const QString before = script;
    replacePlaceholder(name, expression, true);
    if (script != before && !dependencies.contains(eventNumber))
        dependencies.append(eventNumber);
}

void JsTextValue::replaceIndexedPlaceholdersTracked(const QString &namePattern, const QString &expressionPattern,
                                                    int eventNumber)
{
    // All ten digits share one event, so it is recorded once even when several of them occur.
    const QString before = script;
    replaceIndexedPlaceholders(namePattern, expressionPattern);
    if (script != before && !dependencies.contains(eventNumber))
        dependencies.append(eventNumber);
}

void JsTextValue::replaceVariable(const SkinVariable &variable, const QString &expression, JavaScriptSkin *writer)
{
    const QString before = script;
    replacePlaceholder(QLatin1Char('*') + variable.name, expression, true);
    replacePlaceholder(QLatin1Char(';') + variable.name, expression, true);
    if (script == before)
        return;
    // Stays 0 without a writer or a matching id, and 0 is then what gets recorded; if several ids
    // match, the last one visited counts.
    int number = 0;
    if (writer) {
        for (auto it = writer->conditionVariableIds.constBegin(); it != writer->conditionVariableIds.constEnd(); ++it) {
            if (it.value() == variable.name)
                number = it.key();
        }
    }
    if (!dependencies.contains(number))
        dependencies.append(number);
    // Type 0 adds 11, type 1 adds 11 and 33, and other types add neither.
    if (variable.propertyType == 0 || variable.propertyType == 1)
        dependencies.append(11);
    if (variable.propertyType == 1)
        dependencies.append(33);
}
