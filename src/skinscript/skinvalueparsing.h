// Readers of the values that skin actions and logic states store as text. They are used
// wherever such a value is turned into generated code, so that what lands in the script
// is a parsed number or colour and never the raw text.
#pragma once

#include <QColor>
#include <QString>

// True when an image source (a script literal or expression) must not get the output's
// base path in front: it has a scheme or drive (a colon), it is a quoted absolute or
// explicitly relative path (its slashes escaped as "\/" or not), or it is an expression
// rather than a double-quoted literal.
bool needsNoBasePath(const QString &text);

// The last component of a path stored in a skin: skins made elsewhere may use
// backslashes, so either separator ends a folder.
QString skinFileNameOf(const QString &path);

// Where the page finds a media file of the skin that the export copies into "media":
// "media/" and the file's name, URL-encoded when asked. Empty for an element without a
// file, which must not send the page asking for the folder itself.
QString skinMediaPath(const QString &path, bool urlEncoded);

// "r/g/b" or "r/g/b/a"; fewer than three parts log "<text> is not a color value!" and
// give an invalid colour. Parts that are not numbers read as 0.
QColor parseSkinColor(const QString &text);

// One pair of surrounding double quotes is dropped, decimal commas become points; 0 when
// the rest is no number.
double parseSkinNumber(const QString &text);

// One pair of surrounding double quotes is dropped; *ok tells whether the rest was a
// decimal integer (0 when not).
int parseSkinInt(const QString &text, bool *ok = nullptr);
