// The small round picture of the capture dock: one dot per cell of the captured block on
// a ring per row and an angle per column, coloured by done, current and still to come,
// the table's own position as a grey marker and the progress in percent in the middle.
#pragma once

#include "capture/bcturntableposition.h"

#include <QWidget>

#include <memory>

class BcObjectProject;
class BcTurntableSequence;

class BcTurnTableView2 : public QWidget
{
    Q_OBJECT

public:
    explicit BcTurnTableView2(const std::shared_ptr<BcObjectProject> &project, QWidget *parent = nullptr);

    // The progress text in the middle, "%1 %" with one decimal.
    QString progressText() const;

public slots:
    void currentImageChanged(int column, int row, int state);
    void currentTableChanged(int column, int row, int state);
    void updateRowsColumns();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const BcTurntableSequence *captureSequence() const;
    // The table's and the picture's positions: the capture's, or the view's own.
    const BcTurntablePosition &tablePosition(const BcTurntableSequence *sequence) const;
    const BcTurntablePosition &imagePosition(const BcTurntableSequence *sequence) const;

    std::weak_ptr<BcObjectProject> m_project;
    bool m_darkTheme = true;
    // Stands in for the capture's positions while there is no capture.
    BcTurntablePosition m_position;
};
