/*
 * Fills a grid of labels from the project and its control configuration. updateValues() is the
 * single place that writes them; it runs on construction and whenever the dock becomes visible.
 * Reports of newly known image sizes arrive through imagesUpdated(), which merges a burst of them
 * into one deferred recount, because each count walks over the images of the project.
 */
#include "docks/dockwidgetoverview.h"

#include "common/bcfilelabel.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectcontrol.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>

namespace {

// Serves as a separator; the minimum height leaves some space above and below the drawn line.
QFrame *horizontalLine()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setMinimumHeight(15);
    return line;
}

} // namespace

DockWidgetOverview::DockWidgetOverview(const BcObjectProjectControllerSPtr &controller, QWidget *parent)
    : BcObjectDockWidget(controller, tr("Overview"), QStringLiteral(":/images/Toolbar_Overview.png"), parent)
{
    setObjectName(QStringLiteral("dockWidgetOverview"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto *scrollArea = new QScrollArea;
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *contents = new QWidget;
    auto *grid = new QGridLayout(contents);

    m_file = new BcFileLabel;
    m_file->setMinimumWidth(50);
    // Keeps one line of text free even while the label is empty.
    m_file->setMinimumHeight(m_file->fontMetrics().height());
    m_pixels = new QLabel;
    m_startColumn = new QLabel;
    // The row and state titles are members, unlike the other titles, because updateValues() hides
    // them together with their values.
    m_rowTitle = new QLabel(tr("Row:"));
    m_startRow = new QLabel;
    m_stateTitle = new QLabel(tr("View State:"));
    m_startState = new QLabel;

    // An indented line: 20 pixels, the title, and the value over the last two columns.
    const auto addIndented = [grid](int row, QLabel *title, QLabel *value) {
        auto *indented = new QHBoxLayout;
        indented->addSpacing(20);
        indented->addWidget(title);
        grid->addLayout(indented, row, 0);
        grid->addWidget(value, row, 1, 1, 2);
    };
    grid->addWidget(new QLabel(tr("Project File:")), 0, 0);
    grid->addWidget(m_file, 0, 1, 1, 2);
    grid->addWidget(horizontalLine(), 1, 0, 1, 3);
    addIndented(2, new QLabel(tr("Pixels:")), m_pixels);
    grid->addWidget(horizontalLine(), 3, 0, 1, 3);
    grid->addWidget(new QLabel(tr("Default View:")), 4, 0, 1, 3);
    addIndented(5, new QLabel(tr("Column:")), m_startColumn);
    addIndented(6, m_rowTitle, m_startRow);
    addIndented(7, m_stateTitle, m_startState);
    grid->addWidget(horizontalLine(), 8, 0, 1, 3);
    // The empty row 9 takes the spare height, which keeps the lines above it together at the top.
    grid->setRowStretch(9, 2);

    scrollArea->setWidget(contents);
    setWidget(scrollArea);
    updateValues();
}

// Counts only the cells that the current dimensions span. With 1 animation, 36 columns, 2 rows and
// 1 state that is 72 cells: of 80 images the last 8 are left out, and with 50 images the loop ends
// at 50.
qint64 DockWidgetOverview::totalPixels(const BcObjectProject &project)
{
    // Widening the first factor makes the whole product 64 bits wide, so large dimensions do not
    // overflow int.
    const qint64 cells = qint64(project.animationCount()) * project.columnCount() * project.rowCount()
        * project.stateCount();
    qint64 total = 0;
    for (qint64 i = 0; i < cells && i < project.imageCount(); ++i) {
        const BcObjectImageSPtr image = project.imageAt(int(i));
        // A cell whose size was never recorded (-1 x -1) adds nothing.
        if (!image || image->fileName.isEmpty() || image->size.width() <= 0 || image->size.height() <= 0)
            continue;
        // Widened before multiplying: 50000 x 50000 is 2.5 billion, more than an int holds.
        total += qint64(image->size.width()) * image->size.height();
    }
    return total;
}

QString DockWidgetOverview::pixelsText(qint64 total)
{
    if (total >= 1000000000)
        return tr("%L1 Gigapixels").arg(double(float(total / 1e9)), 0, 'f', 2);
    if (total >= 1000000)
        return tr("%L1 Megapixels").arg(double(float(total / 1e6)), 0, 'f', 2);
    return tr("%L1 Pixels").arg(total);
}

void DockWidgetOverview::updateValues()
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    const QString fileName = p->fileName();
    m_file->setText(QFileInfo(fileName).fileName());
    m_file->setFilePath(fileName);
    const TscConfigObject *config = p->configuration();
    // The file line is already filled at this point and stays correct without a configuration; the
    // pixels are not counted then.
    if (!config || !config->control) {
        m_pixels->clear();
        m_startColumn->clear();
        m_startRow->clear();
        return;
    }
    m_pixels->setText(pixelsText(totalPixels(*p)));
    m_startColumn->setText(QString::number(config->control->startColumn()));
    // A project with a single row has no row to choose, so title and value vanish together. The
    // same holds for the states below.
    const bool rows = p->rowCount() >= 2;
    m_rowTitle->setVisible(rows);
    m_startRow->setVisible(rows);
    if (rows)
        m_startRow->setText(QString::number(config->control->startRow()));
    const bool states = p->stateCount() >= 2;
    m_stateTitle->setVisible(states);
    m_startState->setVisible(states);
    if (states)
        m_startState->setText(QString::number(config->control->startState()));
}

// Catches up on whatever changed while the dock was hidden.
void DockWidgetOverview::slotVisibilityChanged(bool visible)
{
    if (visible)
        updateValues();
}

void DockWidgetOverview::imagesUpdated()
{
    // Hidden, it counts when shown again.
    if (m_recountQueued || !isVisible())
        return;
    // Further reports return early until the timer has fired, so a hundred thumbnails finished in
    // one go cost one recount.
    m_recountQueued = true;
    // A zero timeout fires once control is back in the event loop. With this as the context
    // object, the call is dropped if the dock is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the visibility test, so that a dock hidden in the meantime can queue a
        // recount again later.
        m_recountQueued = false;
        if (isVisible())
            updateValues();
    });
}
