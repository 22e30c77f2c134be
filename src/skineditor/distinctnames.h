// The names of the rows a view shows, cut to their room so that two different names never
// read the same. A cut keeps the part that tells a name from the others: where names share
// a long start, the shared start is cut rather than the end that differs; where they share
// both the start and the end and differ in the middle, the middle is kept between two cuts
// ("…zoomout…_1"). A view gives each name at least its least room and scrolls beyond that.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class QFontMetrics;

class DistinctNames
{
public:
    DistinctNames() = default;
    // The names shown together; a name given twice is one name.
    explicit DistinctNames(const QStringList &names);

    // The name as it fits in room pixels: whole where it fits, else cut with "…" so that it
    // keeps more of its start than it shares with any other name, or more of its end, or
    // else the middle part no other name holds between the same start and end. Only with
    // less than its least room is it cut in the middle as it comes.
    QString elided(const QFontMetrics &metrics, const QString &name, int room) const;
    // The least room in which the name still reads apart from the others.
    int leastRoom(const QFontMetrics &metrics, const QString &name) const;

private:
    struct Shared
    {
        int start = 0;
        int end = 0;
    };
    Shared sharedParts(const QString &name) const;
    // The cut that keeps the words in the middle of the name that tell it apart
    // ("…middle…end"), read by no other name; empty where there is none.
    QString middleCut(const QString &name) const;
    // Whether a name other than this one reads as "start…middle…end".
    bool heldByAnother(const QString &name, const QString &start, const QString &middle, const QString &end) const;

    // The longest start and end each name shares with another name.
    QHash<QString, Shared> m_shared;
    // The names, each written backwards, in order: the names that end alike lie together.
    QStringList m_reversed;
    // The middle cut of each name asked for so far.
    mutable QHash<QString, QString> m_middleCuts;
};
