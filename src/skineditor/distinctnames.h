// The names of the rows a view shows, cut to their room so that two different names never
// read the same. A cut keeps the part that tells a name from the others: where names share
// a long start, the shared start is cut rather than the end that differs; where they share
// both the start and the end and differ in the middle, the middle is kept between two cuts
// ("…zoomout…_1"). A view gives each name at least its least room.
//
// The names are kept sorted by their starts and by their ends, so that what a name shares
// with the others is read from its two neighbours in each order. A change of the names
// shown sorts in only the names that came or went, and forgets only what was known of
// their neighbours: renaming one row of thousands costs about as little as of a few.
#pragma once

#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class DistinctNames
{
public:
    DistinctNames() = default;
    // The names shown together; a name given twice is one name.
    explicit DistinctNames(const QStringList &names);

    // Makes the names shown these, in this order. Only the run of names that differs from
    // the names shown before is sorted in again. Returns whether anything changed.
    bool setNames(const QStringList &names);
    // Counts the changes: a cut made for one value reads apart from the cuts of the same value.
    quint64 generation() const { return m_generation; }

    // The name as it fits in room pixels: whole where it fits, else cut with "…" so that it
    // keeps more of its start than it shares with any other name, or more of its end, or
    // else the middle part no other name holds between the same start and end. Only with
    // less than its least room is it cut in the middle as it comes.
    QString elided(const QFontMetrics &metrics, const QString &name, int room) const;
    // The least room in which the name still reads apart from the others.
    int leastRoom(const QFontMetrics &metrics, const QString &name) const;
    // The least room in which the name reads whole or cut at its start or end, apart from
    // the others: never less than leastRoom, and known without looking for a middle cut.
    // Remembered by name until the name or its neighbours change.
    int cutRoom(const QFontMetrics &metrics, const QString &name) const;
    // The room of the whole name or its end cut, whichever is less: never less than
    // cutRoom, and known without measuring the start cut.
    int endCutRoom(const QFontMetrics &metrics, const QString &name) const;
    // The width of text in metrics' font, measured once: a width depends on the text and
    // the font alone, so it outlives every change of the names (undoing and redoing the
    // paste of thousands of rows measures none of them again) and goes with the font.
    int width(const QFontMetrics &metrics, const QString &text) const;

private:
    struct Shared
    {
        int start = 0;
        int end = 0;
    };
    Shared sharedParts(const QString &name) const;
    // Takes metrics as the font of the widths and cut rooms, forgetting those of another.
    void useMetrics(const QFontMetrics &metrics) const;
    // The width of text in the font taken.
    int advance(const QString &text) const;
    // The width of the name or of its end cut, whichever is less, in the font taken.
    int wholeOrEndCut(const QString &name) const;
    // The cut that keeps the words in the middle of the name that tell it apart
    // ("…middle…end"), read by no other name; empty where there is none.
    QString middleCut(const QString &name) const;
    // Whether a name other than this one reads as "start…middle…end".
    bool heldByAnother(const QString &name, const QString &start, const QString &middle, const QString &end) const;
    void rebuild();
    void insertName(const QString &name);
    void removeName(const QString &name);
    // Forgets what is known of the name and of the names beside it in either order.
    void forgetAround(const QString &name);

    // The names in the order shown.
    QStringList m_names;
    // The names sorted, and each written backwards, sorted: names that end alike lie
    // together. A name given twice is there twice.
    std::vector<QString> m_starts;
    std::vector<QString> m_ends;
    quint64 m_generation = 0;
    // What is known of single names, forgotten where a change reaches them.
    mutable QHash<QString, Shared> m_shared;
    mutable QHash<QString, int> m_cutRooms;
    mutable std::optional<QFontMetrics> m_cutRoomMetrics;
    mutable QHash<QString, int> m_advances;
    // The middle cut of each name asked for so far; forgotten on every change.
    mutable QHash<QString, QString> m_middleCuts;
};
