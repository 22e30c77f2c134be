#include "skineditor/distinctnames.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>

namespace distinctnames {

const QChar ellipsis(0x2026);

int commonStart(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a.at(i) == b.at(i))
        ++i;
    return int(i);
}

QString reversed(const QString &text)
{
    QString result(text);
    std::reverse(result.begin(), result.end());
    return result;
}

// For each name, the longest start it shares with another: in sorted order the longest
// shared start is always with a neighbour.
QList<int> longestSharedStarts(const QStringList &sorted)
{
    QList<int> shared(sorted.size(), 0);
    for (qsizetype i = 0; i + 1 < sorted.size(); ++i) {
        const int common = commonStart(sorted.at(i), sorted.at(i + 1));
        shared[i] = std::max(shared.at(i), common);
        shared[i + 1] = std::max(shared.at(i + 1), common);
    }
    return shared;
}

QString cut(const QString &name, qsizetype head, qsizetype tail)
{
    return name.left(head) + ellipsis + name.right(tail);
}

} // namespace distinctnames

using namespace distinctnames;

DistinctNames::DistinctNames(const QStringList &names)
{
    QStringList starts = names;
    starts.removeDuplicates();
    std::sort(starts.begin(), starts.end());
    const QList<int> sharedStarts = longestSharedStarts(starts);
    QStringList ends;
    ends.reserve(starts.size());
    for (const QString &name : std::as_const(starts))
        ends << reversed(name);
    std::sort(ends.begin(), ends.end());
    const QList<int> sharedEnds = longestSharedStarts(ends);
    for (qsizetype i = 0; i < starts.size(); ++i)
        m_shared[starts.at(i)].start = sharedStarts.at(i);
    for (qsizetype i = 0; i < ends.size(); ++i)
        m_shared[reversed(ends.at(i))].end = sharedEnds.at(i);
}

DistinctNames::Shared DistinctNames::sharedParts(const QString &name) const
{
    return m_shared.value(name);
}

QString DistinctNames::elided(const QFontMetrics &metrics, const QString &name, int room) const
{
    if (metrics.horizontalAdvance(name) <= room)
        return name;
    // Two cut names read the same only if both keep the same start and the same end; a
    // start longer than what the name shares with any other (or such an end) tells it apart.
    const Shared shared = sharedParts(name);
    const qsizetype n = name.size();
    auto fits = [&](qsizetype head, qsizetype tail) {
        return head >= 0 && tail >= 0 && head + tail < n && metrics.horizontalAdvance(cut(name, head, tail)) <= room;
    };
    for (qsizetype kept = n - 1; kept > 0; --kept) {
        const qsizetype head = (kept + 1) / 2;
        const qsizetype tail = kept - head;
        if ((head > shared.start || tail > shared.end) && fits(head, tail))
            return cut(name, head, tail);
        // Nearest to an even cut: the least start or the least end that tells it apart.
        const qsizetype byStart = shared.start + 1;
        const qsizetype byEnd = shared.end + 1;
        const bool startFits = fits(byStart, kept - byStart);
        const bool endFits = fits(kept - byEnd, byEnd);
        if (startFits && endFits)
            return std::abs(byStart - head) <= std::abs(byEnd - tail) ? cut(name, byStart, kept - byStart)
                                                                      : cut(name, kept - byEnd, byEnd);
        if (startFits)
            return cut(name, byStart, kept - byStart);
        if (endFits)
            return cut(name, kept - byEnd, byEnd);
    }
    return metrics.elidedText(name, Qt::ElideMiddle, room);
}

int DistinctNames::leastRoom(const QFontMetrics &metrics, const QString &name) const
{
    const Shared shared = sharedParts(name);
    const qsizetype n = name.size();
    int least = metrics.horizontalAdvance(name);
    if (shared.start + 1 < n)
        least = std::min(least, metrics.horizontalAdvance(cut(name, shared.start + 1, 0)));
    if (shared.end + 1 < n)
        least = std::min(least, metrics.horizontalAdvance(cut(name, 0, shared.end + 1)));
    return least;
}
