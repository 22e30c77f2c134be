// Texts shown to the viewer's user are stored as one string: plain text, or Markdown
// marked by a comment at the very start.
#pragma once

#include <QString>

// Markdown typed by the user.
inline constexpr char markdownTextMarker[] = "<!-- /md -->";
// Markdown produced from the visual editor.
inline constexpr char markdownVisualMarker[] = "<!-- /mv -->";

// Markdown to HTML through cmark with smart punctuation; raw HTML in the Markdown is
// not passed through.
QString markdownToHtml(const QString &markdown);

// True for every text that starts with a marker comment "<!-- /".
bool hasTextMarker(const QString &text);
// The text without its leading marker: everything up to and including the first
// "-->" goes. A marker that never ends loses only the comment's first two characters,
// so no text is dropped unseen.
QString removeTextMarker(const QString &text);
