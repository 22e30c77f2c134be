// The request lines of a preview server, kept for its window: connection threads append,
// the window takes them in batches. Only the newest lines are kept, each cut to a length,
// so no amount of traffic nor any length of what a request names grows it or makes the
// window fall behind.
#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

#include <deque>
#include <utility>

class BcHttpRequestLog
{
public:
    explicit BcHttpRequestLog(int maxLines = 5000)
        : m_maxLines(maxLines)
    {
    }

    // The longest line kept, in characters; a longer one is cut and ends in an ellipsis.
    static constexpr int maxLineLength = 1024;
    // The line as a log keeps it.
    static QString cutLine(const QString &line);

    // A line in the two parts it was appended in, joined only where it is shown: a busy
    // server logs thousands of lines between two looks at them, and most are never shown.
    using Line = std::pair<QString, QString>;
    using Lines = std::deque<Line>;
    static QString joined(const Line &line) { return line.second.isEmpty() ? line.first : line.first + line.second; }

    void append(const QString &line);
    // A line in two parts, joined when the lines are taken: a serving loop hands over the
    // peer and the rest of a line it keeps, without making the line itself.
    void append(const QString &start, const QString &rest);
    // The lines appended since the last call that are still kept, oldest first.
    QStringList take();
    // The same in their parts, handed over whole.
    Lines takeLines();
    int maxLines() const { return m_maxLines; }
    // The bytes the kept lines take, roughly.
    qint64 bytes() const;

private:
    mutable QMutex m_mutex;
    Lines m_lines;
    const int m_maxLines;
};
