// A cell of the image grid (column, row, state) together with the grid's size, as the
// capture run and the turntable view walk it.
#pragma once

#include <QObject>

class BcObjectProject;

class BcTurntablePosition : public QObject
{
    Q_OBJECT

public:
    explicit BcTurntablePosition(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    void setPosition(int column, int row, int state);
    void setSize(int columns, int rows, int states);
    void setColumn(int column) { this->column = column; }
    void setState(int state) { this->state = state; }
    void setSizeFromProject(const BcObjectProject &project);

    // The linear image index, or -1 outside the grid.
    int index() const;
    // Only the upper bounds count: a negative position is not outside.
    bool isOutside() const;
    // One column further; wraps into the next row, and the rows into the next state.
    void advance();

    int row = 0;
    int column = 0;
    int state = 0;
    int rows = 1;
    int columns = 1;
    int states = 1;
};
