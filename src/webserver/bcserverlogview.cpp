#include "webserver/bcserverlogview.h"

#include "webserver/bchttprequestlog.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <deque>

class BcServerLogModel : public QAbstractListModel
{
public:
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
        return m_lines[size_t(index.row())];
    }

    void append(const QStringList &lines)
    {
        QStringList rows;
        // Each row cut as the request log cuts its lines: a path sent from the network
        // may be as long as a request may be.
        for (const QString &line : lines) {
            for (const QString &row : line.split(QLatin1Char('\n')))
                rows << BcHttpRequestLog::cutLine(row);
        }
        // What would be dropped at once is never taken in.
        const int taken = int(std::min<qsizetype>(rows.size(), m_maxLines));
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
        for (qsizetype i = rows.size() - taken; i < rows.size(); ++i)
            m_lines.push_back(rows.at(i));
        endInsertRows();
    }

    void clear()
    {
        beginResetModel();
        m_lines.clear();
        endResetModel();
    }

    const std::deque<QString> &lines() const { return m_lines; }

private:
    const int m_maxLines;
    std::deque<QString> m_lines;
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
    // The view follows the end when it showed the end.
    const QScrollBar *bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    m_model->append(lines);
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
    for (const QString &line : m_model->lines())
        lines << line;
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
