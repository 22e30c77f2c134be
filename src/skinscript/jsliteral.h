// The one way in which text reaches a JavaScript literal of the skin script. Every text
// of a skin (ids, classes, aria texts, file names, URLs, CSS values, variable values)
// that the writer puts between quotes goes through these, so that quotes, backslashes,
// line breaks, "</script>" and characters outside the basic plane keep the script valid.
#pragma once

#include <QString>

// The text escaped for a string literal of either quote, without the quotes.
QString jsStringContent(const QString &text);

// The text as a complete string literal in single, respectively double, quotes.
QString jsSingleQuoted(const QString &text);
QString jsDoubleQuoted(const QString &text);

// A number as printf's %g writes it (six significant digits). Non-finite values are
// written as the JavaScript names NaN, Infinity and -Infinity.
QString jsGeneralNumber(double value);

// The shortest decimal form that reads back as the same 64-bit value.
QString jsShortestNumber(double value);

// A text for a "//" comment line: line breaks of any kind become blanks, so nothing
// escapes the comment.
QString jsCommentText(const QString &text);

class QColor;

// A colour as CSS "rgba(r,g,b,a)" with the alpha as the shortest decimal form of its
// single-precision fraction (1 for opaque, 0 for fully transparent).
QString cssRgba(const QColor &color);
