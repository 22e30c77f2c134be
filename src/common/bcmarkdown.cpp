/*
 * Turns Markdown into HTML and detects or cuts off the marker comment of a stored text.
 */
#include "common/bcmarkdown.h"

#include <cmark.h>

#include <cstdlib>

QString markdownToHtml(const QString &markdown)
{
    const QByteArray utf8 = markdown.toUtf8();
    char *html = cmark_markdown_to_html(utf8.constData(), size_t(utf8.size()), CMARK_OPT_SMART);
    if (!html)
        return QString();
    const QString result = QString::fromUtf8(html);
    // cmark hands over an allocated string that the caller must free.
    free(html);
    return result;
}

bool hasTextMarker(const QString &text)
{
    return text.startsWith(QLatin1String("<!-- /"));
}

QString removeTextMarker(const QString &text)
{
    const int end = text.indexOf(QLatin1String("-->"));
    // For "<!-- /md -->Hi" the search finds 9, so the text from 12 on, "Hi", remains.
    return end < 0 ? text.mid(2) : text.mid(end + 3);
}
