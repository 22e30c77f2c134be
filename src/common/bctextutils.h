#pragma once

#include <QByteArray>
#include <QChar>
#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class QPainter;

// Small text helpers for web output, scripts, templates, file names and user-facing
// texts. All are pure functions.

// Code units above 127 become "&#n;"; unless keepAscii, the five markup characters
// " & ' < > become entities as well.
QString htmlEscape(const QString &text, bool keepAscii = false);

// Pure-ASCII text that can stand between quotes in generated JavaScript.
QByteArray jsonEscape(const QString &text);
QString jsonEscapedString(const QString &text);

// Fills placeholders "%", any number of "0", one letter, in a file-name pattern. The
// lower-case letter selects the value; an upper-case letter counts from 1 for int
// values. Zeros pad the text to their count plus one digits; unknown letters give "0".
void replacePlaceholders(const QMap<QChar, QVariant> &values, QString &pattern);

// A byte count with a decimal unit (B, kB, MB, GB, TB) in the system locale, at most
// five characters of number.
QString formatFileSize(qint64 bytes);

// The text of a console view after a chunk of process output arrived; "\r" returns to
// the start of the last line, so progress lines overwrite themselves.
QString applyCarriageReturns(const QString &text, const QString &chunk);

// Percent-encodes everything but letters, digits, "-", ".", "_", "~" and "/".
QString urlEncodePath(const QString &text);

// Removes every tag "<…>" that has at least one character.
QString stripTags(const QString &text);

// Spaces the "+" and "-" operators of a CSS calc() length as CSS requires.
QString evaluateCssCalc(const QString &text);

// Elides the text at the right, in place, to width pixels in the painter's font.
void elideTextForPainter(QString &text, int width, QPainter *painter);

QStringList indentLines(const QStringList &lines, int depth);

// "#rrggbb" for opaque colours, else "rgba(r,g,b,alpha)".
QString colorToCss(const QColor &colour);
// Reads what colorToCss writes, plus the named forms QColor knows.
QColor colorFromCss(const QString &text);

// A file-name stem of only lower-case ASCII letters, digits, "_", "-", blank and "."
// (other characters are dropped, not transliterated). May be empty.
QString sanitizeFileName(const QString &name);

// Orders names as a person reads them: runs of digits compare by their value
// ("frame_2" before "frame_10"), the rest as plain text. Equal values with more leading
// zeros come first, so zero-padded names keep their order.
bool naturalLess(const QString &a, const QString &b);
