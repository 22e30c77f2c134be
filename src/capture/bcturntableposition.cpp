/*
 * Steps a grid cell through columns, then rows, then states, and turns it into a linear image
 * index; the sizes set beforehand decide where it wraps.
 */
#include "capture/bcturntableposition.h"

#include "project/bcobjectproject.h"

void BcTurntablePosition::setPosition(int column, int row, int state)
{
    this->column = column;
    this->row = row;
    this->state = state;
}

void BcTurntablePosition::setSize(int columns, int rows, int states)
{
    this->columns = columns;
    this->rows = rows;
    this->states = states;
}

void BcTurntablePosition::setSizeFromProject(const BcObjectProject &project)
{
    setSize(project.columnCount(), project.rowCount(), project.stateCount());
}

int BcTurntablePosition::index() const
{
    if (column < 0 || column >= columns || row < 0 || row >= rows || state < 0 || state >= states)
        return -1;
    // Columns vary fastest, then rows, then states: in a grid of 36 by 3, column 5, row 2, state 1
    // gives 5 + 36 * (2 + 3 * 1) = 185.
    return column + columns * (row + rows * state);
}

bool BcTurntablePosition::isOutside() const
{
    return !(column < columns && row < rows && state < states);
}

void BcTurntablePosition::advance()
{
    if (++column < columns)
        return;
    column = 0;
    if (++row < rows)
        return;
    row = 0;
    ++state;
}
