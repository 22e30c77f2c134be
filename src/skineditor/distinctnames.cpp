#include "skineditor/distinctnames.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>
#include <iterator>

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

// For the name, the longest start it shares with another of the sorted names: the longest
// shared start is always with a neighbour in sorted order. The name's own copies do not count.
int longestSharedStart(const std::vector<QString> &sorted, const QString &name)
{
    const auto first = std::lower_bound(sorted.cbegin(), sorted.cend(), name);
    const auto after = std::upper_bound(first, sorted.cend(), name);
    int shared = 0;
    if (first != sorted.cbegin())
        shared = commonStart(name, *std::prev(first));
    if (after != sorted.cend())
        shared = std::max(shared, commonStart(name, *after));
    return shared;
}

// The names of the sorted list that lie beside the name, its own copies passed over.
QStringList neighboursOf(const std::vector<QString> &sorted, const QString &name)
{
    QStringList beside;
    const auto first = std::lower_bound(sorted.cbegin(), sorted.cend(), name);
    const auto after = std::upper_bound(first, sorted.cend(), name);
    if (first != sorted.cbegin())
        beside << *std::prev(first);
    if (after != sorted.cend())
        beside << *after;
    return beside;
}

void insertSorted(std::vector<QString> &sorted, const QString &name)
{
    sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), name), name);
}

void eraseSorted(std::vector<QString> &sorted, const QString &name)
{
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), name);
    if (at != sorted.end() && *at == name)
        sorted.erase(at);
}

// Beyond this many names ending alike, a middle cut is not looked for: the start and end
// cuts, which need no search, keep them apart.
constexpr qsizetype middleSearchLimit = 256;
// A change of more names than this (and than an eighth of all) sorts every name again.
constexpr qsizetype sortAgainAbove = 64;

} // namespace distinctnames

using namespace distinctnames;

DistinctNames::DistinctNames(const QStringList &names)
{
    setNames(names);
}

void DistinctNames::rebuild()
{
    m_starts.assign(m_names.cbegin(), m_names.cend());
    std::sort(m_starts.begin(), m_starts.end());
    m_ends.clear();
    m_ends.reserve(m_names.size());
    for (const QString &name : std::as_const(m_names))
        m_ends.push_back(reversed(name));
    std::sort(m_ends.begin(), m_ends.end());
    m_shared.clear();
    m_cutRooms.clear();
}

void DistinctNames::forgetAround(const QString &name)
{
    QStringList reached = neighboursOf(m_starts, name);
    for (const QString &end : neighboursOf(m_ends, reversed(name)))
        reached << reversed(end);
    reached << name;
    for (const QString &other : std::as_const(reached)) {
        m_shared.remove(other);
        m_cutRooms.remove(other);
    }
}

void DistinctNames::insertName(const QString &name)
{
    insertSorted(m_starts, name);
    insertSorted(m_ends, reversed(name));
    forgetAround(name);
}

void DistinctNames::removeName(const QString &name)
{
    forgetAround(name);
    eraseSorted(m_starts, name);
    eraseSorted(m_ends, reversed(name));
}

bool DistinctNames::setNames(const QStringList &names)
{
    const qsizetype before = m_names.size();
    const qsizetype after = names.size();
    qsizetype front = 0;
    while (front < before && front < after && m_names.at(front) == names.at(front))
        ++front;
    qsizetype back = 0;
    while (back < before - front && back < after - front
           && m_names.at(before - 1 - back) == names.at(after - 1 - back))
        ++back;
    const qsizetype gone = before - front - back;
    const qsizetype come = after - front - back;
    if (gone == 0 && come == 0)
        return false;
    if (gone + come > sortAgainAbove && gone + come > qsizetype(m_starts.size()) / 8) {
        m_names = names;
        rebuild();
    } else {
        for (qsizetype i = front; i < front + gone; ++i)
            removeName(m_names.at(i));
        for (qsizetype i = front; i < front + come; ++i)
            insertName(names.at(i));
        m_names = names;
    }
    m_middleCuts.clear();
    ++m_generation;
    return true;
}

bool DistinctNames::heldByAnother(const QString &name, const QString &start, const QString &middle,
                                  const QString &end) const
{
    const QString endBackwards = reversed(end);
    const auto first = std::lower_bound(m_ends.cbegin(), m_ends.cend(), endBackwards);
    const auto last = std::partition_point(first, m_ends.cend(),
                                           [&](const QString &other) { return other.startsWith(endBackwards); });
    if (last - first > middleSearchLimit)
        return true;
    const qsizetype least = start.size() + middle.size() + end.size();
    for (auto it = first; it != last; ++it) {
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
    const auto known = m_shared.constFind(name);
    if (known != m_shared.constEnd())
        return *known;
    const Shared shared{longestSharedStart(m_starts, name), longestSharedStart(m_ends, reversed(name))};
    m_shared.insert(name, shared);
    return shared;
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

int DistinctNames::cutRoom(const QFontMetrics &metrics, const QString &name) const
{
    useMetrics(metrics);
    const auto known = m_cutRooms.constFind(name);
    if (known != m_cutRooms.constEnd())
        return *known;
    int least = wholeOrEndCut(name);
    const Shared shared = sharedParts(name);
    if (shared.start + 1 < name.size())
        least = std::min(least, advance(cut(name, shared.start + 1, 0)));
    m_cutRooms.insert(name, least);
    return least;
}

int DistinctNames::endCutRoom(const QFontMetrics &metrics, const QString &name) const
{
    useMetrics(metrics);
    const auto known = m_cutRooms.constFind(name);
    return known != m_cutRooms.constEnd() ? *known : wholeOrEndCut(name);
}

int DistinctNames::wholeOrEndCut(const QString &name) const
{
    const Shared shared = sharedParts(name);
    int least = advance(name);
    if (shared.end + 1 < name.size())
        least = std::min(least, advance(cut(name, 0, shared.end + 1)));
    return least;
}

int DistinctNames::width(const QFontMetrics &metrics, const QString &text) const
{
    useMetrics(metrics);
    return advance(text);
}

void DistinctNames::useMetrics(const QFontMetrics &metrics) const
{
    if (!m_cutRoomMetrics || !(*m_cutRoomMetrics == metrics)) {
        m_cutRooms.clear();
        m_advances.clear();
        m_cutRoomMetrics = metrics;
    }
}

int DistinctNames::advance(const QString &text) const
{
    const auto known = m_advances.constFind(text);
    if (known != m_advances.constEnd())
        return *known;
    // A few widths a name shown at most (a name and its two cuts, of the names shown
    // now and of as many more just taken away): texts of names long gone are let go.
    if (m_advances.size() > 8 * m_names.size() + 4096)
        m_advances.clear();
    const int width = m_cutRoomMetrics->horizontalAdvance(text);
    m_advances.insert(text, width);
    return width;
}

int DistinctNames::leastRoom(const QFontMetrics &metrics, const QString &name) const
{
    int least = cutRoom(metrics, name);
    if (const QString middle = middleCut(name); !middle.isEmpty())
        least = std::min(least, metrics.horizontalAdvance(middle));
    return least;
}
