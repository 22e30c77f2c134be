#include "webserver/bcserverlogview.h"

#include "webserver/bchttprequestlog.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <deque>
#include <iterator>
#include <vector>

class BcServerLogModel : public QAbstractListModel
{
public:
    using Line = BcHttpRequestLog::Line;

    BcServerLogModel(int maxLines, QObject *parent)
        : QAbstractListModel(parent)
        , m_maxLines(std::max(1, maxLines))
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_lines.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(m_lines.size()) || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return QVariant();
        return BcHttpRequestLog::joined(m_lines[size_t(index.row())]);
    }

    // Lines in their parts, or whole in their first: a row keeps the parts, joined only
    // when it is shown, so that a batch costs next to nothing per line on the core that
    // also serves.
    template<class Lines, class PartsOf>
    void append(const Lines &lines, PartsOf partsOf)
    {
        // Every line is a row at least: only the newest lines can hold a row that is kept.
        const qsizetype count = qsizetype(lines.size());
        std::vector<Line> rows;
        rows.reserve(size_t(std::min<qsizetype>(count, m_maxLines)));
        for (qsizetype i = std::max<qsizetype>(0, count - m_maxLines); i < count; ++i) {
            const Line &line = partsOf(lines[i]);
            // Each row cut as the request log cuts its lines: a path sent from the network
            // may be as long as a request may be. A line that holds line ends is as many rows.
            if (line.first.contains(QLatin1Char('\n')) || line.second.contains(QLatin1Char('\n'))) {
                for (const QString &row : BcHttpRequestLog::joined(line).split(QLatin1Char('\n')))
                    rows.emplace_back(BcHttpRequestLog::cutLine(row), QString());
            } else if (line.first.size() + line.second.size() > BcHttpRequestLog::maxLineLength) {
                rows.emplace_back(BcHttpRequestLog::cutLine(BcHttpRequestLog::joined(line)), QString());
            } else {
                rows.push_back(line);
            }
        }
        // What would be dropped at once is never taken in.
        const int taken = int(std::min<qsizetype>(qsizetype(rows.size()), m_maxLines));
        const int dropped = std::min(int(m_lines.size()), int(m_lines.size()) + taken - m_maxLines);
        if (dropped > 0) {
            beginRemoveRows(QModelIndex(), 0, dropped - 1);
            m_lines.erase(m_lines.begin(), m_lines.begin() + dropped);
            endRemoveRows();
        }
        if (taken == 0)
            return;
        const int first = int(m_lines.size());
        beginInsertRows(QModelIndex(), first, first + taken - 1);
        std::move(rows.end() - taken, rows.end(), std::back_inserter(m_lines));
        endInsertRows();
    }

    void clear()
    {
        beginResetModel();
        m_lines.clear();
        endResetModel();
    }

    const std::deque<Line> &lines() const { return m_lines; }

private:
    const int m_maxLines;
    std::deque<Line> m_lines;
};

BcServerLogView::BcServerLogView(int maxLines, QWidget *parent)
    : QListView(parent)
    , m_model(new BcServerLogModel(maxLines, this))
{
    setModel(m_model);
    setUniformItemSizes(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void BcServerLogView::appendLine(const QString &line)
{
    appendLines({line});
}

void BcServerLogView::appendLines(const QStringList &lines)
{
    followingTheEnd([&] {
        m_model->append(lines, [](const QString &line) { return BcServerLogModel::Line(line, QString()); });
    });
}

void BcServerLogView::appendLines(const BcHttpRequestLog::Lines &lines)
{
    followingTheEnd([&] { m_model->append(lines, [](const BcHttpRequestLog::Line &line) -> const BcHttpRequestLog::Line & { return line; }); });
}

template<class Append>
void BcServerLogView::followingTheEnd(Append append)
{
    // The view follows the end when it showed the end.
    const QScrollBar *bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    append();
    if (atEnd)
        scrollToBottom();
}

void BcServerLogView::clear()
{
    m_model->clear();
}

QString BcServerLogView::toPlainText() const
{
    QStringList lines;
    for (const BcHttpRequestLog::Line &line : m_model->lines())
        lines << BcHttpRequestLog::joined(line);
    return lines.join(QLatin1Char('\n'));
}

int BcServerLogView::lineCount() const
{
    return m_model->rowCount();
}

void BcServerLogView::keyPressEvent(QKeyEvent *event)
{
    // The selected lines, in their order, as the text they are.
    if (event->matches(QKeySequence::Copy)) {
        QModelIndexList selected = selectionModel()->selectedRows();
        std::sort(selected.begin(), selected.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
        QStringList lines;
        for (const QModelIndex &index : std::as_const(selected))
            lines << index.data().toString();
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
