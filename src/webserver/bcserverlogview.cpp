#include "webserver/bcserverlogview.h"

#include "webserver/bchttprequestlog.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QStyledItemDelegate>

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

    // A row keeps a line's parts, joined only when it is shown, so that a batch costs next
    // to nothing per line on the core that also serves. Once the log is full, a batch that
    // may leave the rows where they are (sameRows) shifts the lines through them: the view
    // repaints what it shows and lays out nothing, where removing and inserting thousands
    // of rows made it lay out all of them again at every batch.
    void append(const BcHttpRequestLog::Lines &lines, bool sameRows)
    {
        // Every line is a row at least: only the newest lines can hold a row that is kept.
        const qsizetype count = qsizetype(lines.size());
        std::vector<Line> rows;
        rows.reserve(size_t(std::min<qsizetype>(count, m_maxLines)));
        for (qsizetype i = std::max<qsizetype>(0, count - m_maxLines); i < count; ++i) {
            const Line &line = lines[size_t(i)];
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
        const int before = int(m_lines.size());
        const int dropped = std::min(before, before + taken - m_maxLines);
        if (taken == 0)
            return;
        // In place, the rows there were keep their places and take other lines, and only
        // those beyond them are new.
        const bool inPlace = sameRows && dropped > 0;
        if (dropped > 0 && !inPlace) {
            beginRemoveRows(QModelIndex(), 0, dropped - 1);
            m_lines.erase(m_lines.begin(), m_lines.begin() + dropped);
            endRemoveRows();
        }
        const int first = int(m_lines.size());
        const int added = inPlace ? taken - dropped : taken;
        if (added > 0)
            beginInsertRows(QModelIndex(), first, first + added - 1);
        if (inPlace)
            m_lines.erase(m_lines.begin(), m_lines.begin() + dropped);
        std::move(rows.end() - taken, rows.end(), std::back_inserter(m_lines));
        if (added > 0)
            endInsertRows();
        if (inPlace)
            emit dataChanged(index(0), index(first - 1));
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

// Paints a row of printable ASCII, which is what nearly every request line is, as the
// font's glyphs side by side: a busy server's log changes every row in view a few times a
// second, and shaping each line as text costs the serving core milliseconds each time.
// Other rows are painted as any item view paints them.
class BcServerLogDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        QList<quint32> glyphs;
        if (!glyphsOf(item.font, item.text, &glyphs)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // The row as the style paints it (its selection, its focus), then its text.
        item.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect room = option.rect.adjusted(margin, 0, -margin, 0);
        const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (item.state & QStyle::State_Active) ? QPalette::Normal
                                                                                 : QPalette::Inactive;
        const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(glyphs);
        QList<QPointF> positions;
        positions.reserve(advances.size());
        QPointF at;
        for (const QPointF &advance : advances) {
            positions << at;
            at += advance;
        }
        QGlyphRun run;
        run.setRawFont(m_raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        const qreal height = m_raw.ascent() + m_raw.descent();
        const qreal baseline = room.top() + (room.height() - height) / 2 + m_raw.ascent();
        painter->save();
        painter->setClipRect(room);
        painter->setPen(item.palette.color(group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                        : QPalette::Text));
        painter->drawGlyphRun(QPointF(room.left(), baseline), run);
        painter->restore();
    }

private:
    // The glyphs of text in font where every character is printable ASCII the font holds
    // and the font is of fixed pitch (no pair of its letters is kerned).
    bool glyphsOf(const QFont &font, const QString &text, QList<quint32> *glyphs) const
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x20 || c.unicode() > 0x7e)
                return false;
        }
        if (m_rawKey != font.key()) {
            m_raw = QRawFont::fromFont(font);
            m_rawKey = font.key();
            m_fixedPitch = QFontInfo(font).fixedPitch();
        }
        if (!m_raw.isValid() || !m_fixedPitch)
            return false;
        *glyphs = m_raw.glyphIndexesForString(text);
        return glyphs->size() == text.size() && !glyphs->contains(0u);
    }

    mutable QRawFont m_raw;
    mutable QString m_rawKey;
    mutable bool m_fixedPitch = false;
};

BcServerLogView::BcServerLogView(int maxLines, QWidget *parent)
    : QListView(parent)
    , m_model(new BcServerLogModel(maxLines, this))
{
    setModel(m_model);
    setItemDelegate(new BcServerLogDelegate(this));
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
    BcHttpRequestLog::Lines parts;
    for (const QString &line : lines)
        parts.emplace_back(line, QString());
    appendLines(parts);
}

void BcServerLogView::appendLines(const BcHttpRequestLog::Lines &lines)
{
    // The view follows the end when it showed the end.
    const QScrollBar *bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    // Selected rows go with their lines, as they are rows the user chose.
    m_model->append(lines, !selectionModel()->hasSelection());
    if (atEnd)
        scrollToBottom();
}

void BcServerLogView::dataChanged(const QModelIndex &, const QModelIndex &, const QList<int> &)
{
    // Rows of one height keep their places when their lines change, and no row is edited:
    // what is in view is painted again. A list view would lay out every row again, and
    // asks each changed row where it lies, thousands a batch.
    viewport()->update();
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
