/*
 * Paints the state of a capture as a round picture and works out its percentage. Each repaint asks
 * the project afresh for its capture sequence and reads the table's and the picture's position
 * from it, or falls back on the view's own position. The slots ignore their arguments and only ask
 * for a repaint. The project is held weakly, so the view goes on with its own position once the
 * project has gone.
 */
#include "capture/bcturntableview2.h"

#include "capture/bcturntablesequence.h"
#include "common/bcappsettings.h"
#include "project/bcobjectproject.h"

#include <QPainter>

#include <cmath>

namespace {

const QColor viewTableGrey(128, 128, 128);
const QColor viewDoneGreen(0, 255, 0);
const QColor viewDoneInRow(115, 179, 51);
const QColor viewCurrentOrange(235, 89, 0);

// A dot of diameter d centred on the cell (column, row) of a grid of rows × columns.
void paintCellDot(QPainter &painter, int cx, int cy, int scale, int column, int row, int columns, int rows, int d,
                  const QColor &colour)
{
    // Row 0 lies on the outer ring and higher rows move inwards, but stay outside half its radius:
    // with scale 100 and two rows the radii are 90 and 67.5. Column 0 points up and the columns
    // run clockwise, so column 9 of 36 sits at three o'clock.
    const double radius = ((rows - row) * 0.5 / rows + 0.5) * 0.9 * scale;
    const double angle = column * 2.0 * M_PI / columns;
    const double x = cx + std::sin(angle) * radius;
    const double y = cy - std::cos(angle) * radius;
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawEllipse(int(std::lround(x - d / 2.0)), int(std::lround(y - d / 2.0)), d, d);
}

} // namespace

BcTurnTableView2::BcTurnTableView2(const std::shared_ptr<BcObjectProject> &project, QWidget *parent)
    : QWidget(parent)
    , m_project(project)
    , m_darkTheme(BcAppSettings::darkTheme.value())
{
    setFixedSize(200, 200);
    updateRowsColumns();
}

void BcTurnTableView2::currentImageChanged(int, int, int)
{
    update();
}

void BcTurnTableView2::currentTableChanged(int, int, int)
{
    update();
}

void BcTurnTableView2::updateRowsColumns()
{
    if (const auto project = m_project.lock())
        m_position.setSizeFromProject(*project);
    update();
}

void BcTurnTableView2::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const int cx = width() / 2;
    const int cy = height() / 2;
    const int scale = std::min(cx, cy);

    const BcTurntableSequence *sequence = captureSequence();
    const BcTurntablePosition &table = tablePosition(sequence);
    const BcTurntablePosition &image = imagePosition(sequence);

    paintCellDot(painter, cx, cy, scale, table.column, table.row, table.columns, table.rows, 10, viewTableGrey);

    const QColor later = m_darkTheme ? Qt::white : Qt::black;
    for (int i = 0; i < image.rows; ++i) {
        for (int j = 0; j < image.columns; ++j) {
            QColor colour = viewTableGrey;
            int d = 4;
            // The tests build on each other: past the first, i is the current row or a later one,
            // past the second it is the current row. In state 0 with row 1 and column 5, row 0 is
            // done, columns 0 to 4 are done in the row, and column 5 gets the larger orange dot.
            if (i < image.row || image.state > 0) {
                colour = viewDoneGreen;
            } else if (i != image.row) {
                colour = later;
            } else if (j < image.column) {
                colour = viewDoneInRow;
            } else if (j == image.column) {
                colour = viewCurrentOrange;
                d = 6;
            }
            paintCellDot(painter, cx, cy, scale, j, i, image.columns, image.rows, d, colour);
        }
    }

    const QString text = progressText();
    if (text.isEmpty())
        return;
    QFont font(QStringLiteral("helvetica"), 16, QFont::Normal, false);
    painter.setFont(font);
    painter.setPen(later);
    painter.drawText(rect(), Qt::AlignCenter, text);
}

const BcTurntableSequence *BcTurnTableView2::captureSequence() const
{
    const auto project = m_project.lock();
    return project ? qobject_cast<const BcTurntableSequence *>(project->captureSequence.data()) : nullptr;
}

const BcTurntablePosition &BcTurnTableView2::tablePosition(const BcTurntableSequence *sequence) const
{
    // A sequence without a turntable, such as the idle one made when a camera connects, has no
    // table to follow.
    return sequence && sequence->turntable ? sequence->tablePosition : m_position;
}

const BcTurntablePosition &BcTurnTableView2::imagePosition(const BcTurntableSequence *sequence) const
{
    return sequence && sequence->state() != BcTurntableSequence::Unknown ? sequence->position : m_position;
}

QString BcTurnTableView2::progressText() const
{
    const BcTurntableSequence *sequence = captureSequence();
    const BcTurntablePosition &table = tablePosition(sequence);
    const BcTurntablePosition &image = imagePosition(sequence);
    // Table steps and pictures count alike, and 0.01 turns the quotient into percent. With 36
    // columns, one row and one state the total is 0.72; index 18 on both sides gives 36 / 0.72 =
    // 50.0 %.
    const double total =
        (double(table.states) * table.columns * table.rows + double(image.states) * image.columns * image.rows) * 0.01;
    if (total <= 0)
        return QString();
    double value = 100;
    if (!sequence || sequence->state() != BcTurntableSequence::Finished) {
        const int imageIndex = image.index() == -1 ? image.states * image.columns * image.rows : image.index();
        value = (table.index() + imageIndex) / total;
    }
    return QStringLiteral("%1 %").arg(value, 0, 'f', 1);
}
