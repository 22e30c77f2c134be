// The names of the rows a view shows, cut to their room so that two different names never
// read the same. A cut keeps the part that tells a name from the others: where names share
// a long start, the shared start is cut rather than the end that differs.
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
    // keeps more of its start than it shares with any other name, or more of its end.
    // Only where even that does not fit is it cut in the middle as it comes.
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

    // The longest start and end each name shares with another name.
    QHash<QString, Shared> m_shared;
};
