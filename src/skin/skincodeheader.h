// Header comments of code elements ("/*!" ... "*/" with a style block and JSON lists)
// and the splitters of "|"-separated entries.
#pragma once

#include <QString>

struct SkinCodeHeader {
    QString header;
    QString rest;
};

SkinCodeHeader splitHeaderComment(const QString &code);
QString headerStyle(const QString &code);
QString headerJsonSection(const QString &code, const QString &key);
inline QString headerProperties(const QString &code)
{
    return headerJsonSection(code, QStringLiteral("bcproperties"));
}
inline QString headerVariables(const QString &code)
{
    return headerJsonSection(code, QStringLiteral("bcvariables"));
}

QString barField0(const QString &text);
QString barField1(const QString &text);
QString barField2(const QString &text);

// A JavaScript-safe identifier made of lower-case letters, digits and "_".
QString sanitizeIdentifier(const QString &text);
// The same, with the capitals A to Z first taken as small letters when lowerAscii is set:
// for a text of ASCII characters, sanitizeIdentifier(text.toLower()) without the copy.
QString identifierOf(const QString &text, bool lowerAscii);
