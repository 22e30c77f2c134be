// The lookup the skin's vocabularies share (action types, event sources, triggers,
// comparisons): each is a table in ascending stored number without gaps.
#pragma once

#include <QList>

// The row whose number is stored; null for a number no row has. The number is the index;
// the check keeps a table with a gap from answering for the wrong row.
template<class Row, class Number>
const Row *skinRowOfNumber(const QList<Row> &rows, int stored, Number Row::*number)
{
    if (stored < 0 || stored >= rows.size() || static_cast<int>(rows.at(stored).*number) != stored)
        return nullptr;
    return &rows.at(stored);
}
