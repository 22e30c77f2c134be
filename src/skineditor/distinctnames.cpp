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

// Whether a word of the name begins at: after a separator, or where a small letter meets a capital.
bool wordStarts(const QString &name, qsizetype at)
{
    if (at <= 0 || at >= name.size())
        return true;
    const QChar before = name.at(at - 1);
    const QChar after = name.at(at);
    if (!before.isLetterOrNumber() || !after.isLetterOrNumber())
        return true;
    return before.isLower() && after.isUpper();
}

// Where the words of the name begin and end.
QList<std::pair<qsizetype, qsizetype>> wordsOf(const QString &name)
{
    QList<std::pair<qsizetype, qsizetype>> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        const bool letter = i < name.size() && name.at(i).isLetterOrNumber();
        if (start >= 0 && (!letter || wordStarts(name, i))) {
            words.append({start, i});
            start = -1;
        }
        if (letter && start < 0)
            start = i;
    }
    return words;
}

// Beyond this many names ending alike, a middle cut is not looked for: the start and end
// cuts, which need no search, keep them apart.
constexpr qsizetype middleSearchLimit = 4096;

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
    m_reversed = std::move(ends);
}

bool DistinctNames::heldByAnother(const QString &name, const QString &start, const QString &middle,
                                  const QString &end) const
{
    const QString endBackwards = reversed(end);
    auto it = std::lower_bound(m_reversed.cbegin(), m_reversed.cend(), endBackwards);
    const qsizetype least = start.size() + middle.size() + end.size();
    for (qsizetype seen = 0; it != m_reversed.cend() && it->startsWith(endBackwards); ++it, ++seen) {
        if (seen >= middleSearchLimit)
            return true;
        const QString other = reversed(*it);
        if (other == name || other.size() < least || !other.startsWith(start))
            continue;
        const qsizetype at = other.indexOf(middle, start.size());
        if (at >= 0 && at + middle.size() <= other.size() - end.size())
            return true;
    }
    return false;
}

QString DistinctNames::middleCut(const QString &name) const
{
    const auto known = m_middleCuts.constFind(name);
    if (known != m_middleCuts.constEnd())
        return *known;
    // Whole words read better than the letters that differ ("…zoomout…", not "…ou…"): the
    // middle kept is one word or two, the end kept is whole words with the separator before
    // them ("_1"), and of those that no other name holds, the shortest is taken.
    const QList<std::pair<qsizetype, qsizetype>> words = wordsOf(name);
    const Shared shared = sharedParts(name);
    const qsizetype n = name.size();
    QString kept;
    for (qsizetype first = 0; first < words.size(); ++first) {
        for (qsizetype last = first; last < std::min(first + 2, words.size()); ++last) {
            const qsizetype left = words.at(first).first;
            const qsizetype right = words.at(last).second;
            // Something is cut on both sides of the middle; a middle at the start is a start cut.
            if (left <= 0)
                continue;
            const QString middle = name.mid(left, right - left);
            for (qsizetype tail = n; tail > right + 1 && n - tail <= shared.end; --tail) {
                if (tail < n && name.at(tail).isLetterOrNumber() && !wordStarts(name, tail))
                    continue;
                if (tail < n && name.at(tail).isLetterOrNumber() && !name.at(tail - 1).isLetterOrNumber())
                    continue; // the separator goes with the end it leads
                const qsizetype length = middle.size() + (n - tail) + 2;
                if (!kept.isEmpty() && length >= kept.size())
                    break;
                if (!heldByAnother(name, QString(), middle, name.mid(tail))) {
                    kept = ellipsis + middle + ellipsis + name.mid(tail);
                    break;
                }
            }
        }
    }
    m_middleCuts.insert(name, kept);
    return kept;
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
    // What tells the name apart stands in the middle.
    const QString middle = middleCut(name);
    if (!middle.isEmpty() && metrics.horizontalAdvance(middle) <= room)
        return middle;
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
    if (const QString middle = middleCut(name); !middle.isEmpty())
        least = std::min(least, metrics.horizontalAdvance(middle));
    return least;
}
