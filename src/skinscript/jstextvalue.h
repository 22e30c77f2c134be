// A skin text on its way into the skin script: the text as entered, the JavaScript
// expression that computes it, the translation template with numbered parameters, the
// parameter expressions and the player events after which it must be recomputed.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class JavaScriptSkin;
class SkinVariable;

class JsTextValue
{
public:
    JsTextValue() = default;
    explicit JsTextValue(const QString &text);

    // A text that begins with ":=" is a JavaScript expression: the prefix is dropped and
    // isExpression set (never cleared). The rest becomes text, script and template.
    void setText(const QString &text);

    // Drops an empty string literal joined by "+" at the start and at the end of the
    // script; an expression value then loses its first and last character (the quotes
    // that the literal writer put around it).
    void trimEmptyConcatenation();

    // Replaces one placeholder, "$(name)" and then "$name", by an expression. With
    // concatenate set and a literal value the expression is spliced into the string
    // literal; the translation template gets a numbered marker and the parameter list
    // the expression, kept in the order in which the markers appear.
    void replacePlaceholder(const QString &name, const QString &expression, bool concatenate);
    // The same for the digits 0 to 9 put in place of every "%" of name and expression.
    void replaceIndexedPlaceholders(const QString &namePattern, const QString &expressionPattern);
    // The same, recording the event after which the value changes.
    void replacePlaceholderTracked(const QString &name, const QString &expression, int eventNumber);
    void replaceIndexedPlaceholdersTracked(const QString &namePattern, const QString &expressionPattern,
                                           int eventNumber);
    // Both placeholder forms of a skin variable ("*" and ";" before its name).
    void replaceVariable(const SkinVariable &variable, const QString &expression, JavaScriptSkin *writer);

    QString text;
    QString script;
    QString translationTemplate;
    QStringList parameters;
    QList<int> dependencies;
    bool singleQuotes = false;
    bool isExpression = false;
};
