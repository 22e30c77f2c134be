/*
 * Presents the cloud projects as a flat table that can be sorted and filtered, with a preview
 * image per row. sort copies the projects from BcloudApi into m_all and orders them, then
 * applyFilter copies the matching ones to m_visible, the list that rows refer to. Previews load on
 * demand: data asks thumbnail, which shows a placeholder and starts a download, and
 * thumbnailArrived makes the view ask again. Scaled pictures are kept in QPixmapCache, which may
 * drop them at any time, so each user of it can rebuild what it looks up.
 */
#include "cloud/bcloudprojectmodel.h"

#include "cloud/bcloudapi.h"
#include "cloud/bcloudlog.h"
#include "common/bcimageutils.h"
#include "common/bctextutils.h"
#include "project/bcproject.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QPixmapCache>

#include <algorithm>
#include <functional>

namespace {

// Every index of the flat model carries the same internal id.
constexpr quintptr cloudModelInternalId = ~quintptr(0);

using CloudProjectLess = std::function<bool(const BcloudProjectSPtr &, const BcloudProjectSPtr &)>;

// Each comparison is strictly "less", as std::sort requires. A column without an order, such as
// ColumnEmpty, gives an empty function, which tests false in sort.
CloudProjectLess cloudModelSortKey(int column)
{
    switch (column) {
    case BcloudProjectModel::ColumnThumbnail:
        return [](const BcloudProjectSPtr &a, const BcloudProjectSPtr &b) { return a->id < b->id; };
    case BcloudProjectModel::ColumnName:
        return [](const BcloudProjectSPtr &a, const BcloudProjectSPtr &b) {
            return QString::localeAwareCompare(a->name, b->name) < 0;
        };
    case BcloudProjectModel::ColumnUploadTime:
        return [](const BcloudProjectSPtr &a, const BcloudProjectSPtr &b) { return a->created < b->created; };
    case BcloudProjectModel::ColumnViews:
        return [](const BcloudProjectSPtr &a, const BcloudProjectSPtr &b) { return a->totalLaunches < b->totalLaunches; };
    case BcloudProjectModel::ColumnSize:
        return [](const BcloudProjectSPtr &a, const BcloudProjectSPtr &b) { return a->size < b->size; };
    default:
        return {};
    }
}

} // namespace

// The table has no rows until sort is first called, since the constructor loads nothing.
BcloudProjectModel::BcloudProjectModel(const std::shared_ptr<BcProject> &project, QObject *parent)
    : QAbstractItemModel(parent)
    , m_project(project)
{
    qCDebug(lcCloud) << "model constructor";
}

BcloudProjectModel::~BcloudProjectModel() = default;

// hasIndex checks row and column against the current counts, so a row that the filter removed
// yields an invalid index.
QModelIndex BcloudProjectModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || !hasIndex(row, column, parent))
        return {};
    return createIndex(row, column, cloudModelInternalId);
}

QModelIndex BcloudProjectModel::parent(const QModelIndex &) const
{
    return {};
}

int BcloudProjectModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, which keeps the table flat.
    return parent.isValid() ? 0 : int(m_visible.size());
}

int BcloudProjectModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

// Null for a row out of range, which data turns into an empty value.
BcloudProjectSPtr BcloudProjectModel::projectAt(int row) const
{
    return row >= 0 && row < m_visible.size() ? m_visible.at(row) : BcloudProjectSPtr();
}

QVariant BcloudProjectModel::data(const QModelIndex &index, int role) const
{
    const BcloudProjectSPtr project = index.isValid() ? projectAt(index.row()) : BcloudProjectSPtr();
    if (!project)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case ColumnName:
            return project->name;
        case ColumnUploadTime:
            return QLocale::system().toString(project->created, QLocale::ShortFormat);
        case ColumnViews:
            // The trailing space keeps the right-aligned number off the cell's edge; the size
            // column does the same.
            return QString(QLocale::system().toString(project->totalLaunches) + QLatin1Char(' '));
        case ColumnSize:
            return QString(formatFileSize(project->size) + QLatin1Char(' '));
        default:
            return {};
        }
    case Qt::DecorationRole:
        if (column == ColumnThumbnail)
            return thumbnail(project);
        if (column == ColumnName) {
            const QPixmap icon = connectedIcon(*project);
            // A null pixmap is turned into an invalid QVariant, which tells the view that the cell
            // has no decoration.
            return icon.isNull() ? QVariant() : QVariant(icon);
        }
        return {};
    case Qt::ToolTipRole:
        return column == ColumnViews || column == ColumnSize ? project->statsText() : QString();
    case Qt::TextAlignmentRole:
        switch (column) {
        case ColumnName:
        case ColumnUploadTime:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case ColumnViews:
        case ColumnSize:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignTop);
        }
    case Qt::SizeHintRole:
        return QSize(128, 96);
    default:
        return {};
    }
}

QVariant BcloudProjectModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractItemModel::headerData(section, orientation, role);
    switch (section) {
    case ColumnThumbnail:
        return tr("Project");
    case ColumnName:
        return tr("Name");
    case ColumnUploadTime:
        return tr("Upload Time");
    case ColumnViews:
        return tr("Views");
    case ColumnSize:
        return tr("Size");
    case ColumnEmpty:
        return QString();
    default:
        return QAbstractItemModel::headerData(section, orientation, role);
    }
}

// Reloads as well as sorts: projects added to or removed from BcloudApi show up here after the
// next call, not before. Without a client the table becomes empty. The order of projects with
// equal keys is not fixed, as std::sort is not stable.
void BcloudProjectModel::sort(int column, Qt::SortOrder order)
{
    qCDebug(lcCloud) << "sorting model";
    QElapsedTimer timer;
    timer.start();
    beginResetModel();
    const BcloudApiSPtr api = BcloudApi::instance();
    m_all = api ? api->projects().values() : QList<BcloudProjectSPtr>();
    // Without a comparison for the column, the projects stay in the order in which BcloudApi lists
    // them.
    if (const CloudProjectLess less = cloudModelSortKey(column)) {
        // Descending order swaps the arguments. Negating the result would call equal projects
        // "less" in both directions, which std::sort does not allow.
        if (order == Qt::AscendingOrder)
            std::sort(m_all.begin(), m_all.end(), less);
        else
            std::sort(m_all.begin(), m_all.end(), [&less](const BcloudProjectSPtr &a, const BcloudProjectSPtr &b) { return less(b, a); });
    }
    endResetModel();
    qCDebug(lcCloud).noquote() << "Sort time " + QString::number(timer.elapsed()) + " ms";
    // Rows come from m_visible, which still holds the old list at this point; the new order
    // reaches the view through the filter's own reset.
    applyFilter();
}

// Keeps the order of m_all, so a change of filter needs no new sort. Only the name is searched,
// anywhere in it: "pan" keeps both "Panorama" and "Japan".
void BcloudProjectModel::applyFilter()
{
    qCDebug(lcCloud) << "apply filter";
    beginResetModel();
    m_visible.clear();
    for (const BcloudProjectSPtr &project : std::as_const(m_all)) {
        if (m_filterText.isEmpty() || project->name.indexOf(m_filterText, 0, Qt::CaseInsensitive) >= 0)
            m_visible.append(project);
    }
    endResetModel();
}

// The public address is part of the key, so a project whose address changes does not get the
// picture cached for the old one.
QString BcloudProjectModel::thumbnailCacheKey(const BcloudProject &project)
{
    return QStringLiteral("bc_th_bcloud") + project.id + project.publicUrl + QStringLiteral("preview.jpg");
}

QString BcloudProjectModel::placeholderCacheKey()
{
    return QStringLiteral("bc_th_sv_empty");
}

QString BcloudProjectModel::connectedCacheKey()
{
    return QStringLiteral("bc_con_cloud");
}

// Tries the cache, then the bytes already fetched, then a download, and falls back to the
// placeholder. It runs while the view draws, so it returns at once and leaves the download to
// finish later.
QPixmap BcloudProjectModel::thumbnail(const BcloudProjectSPtr &project) const
{
    const QString key = thumbnailCacheKey(*project);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    if (project->previewBytes.isEmpty()) {
        const BcloudApiSPtr api = BcloudApi::instance();
        if (const BcAsyncProgressSPtr progress = api ? api->downloadPreview(project->id) : BcAsyncProgressSPtr()) {
            // data is const, but the receiver of a connection is not, hence the cast.
            auto *self = const_cast<BcloudProjectModel *>(this);
            // A completion for a replaced model goes nowhere: the connection ends with it.
            connect(progress.data(), &BcAsyncProgress::finished, self,
                    [self, id = project->id] { self->thumbnailArrived(id); });
        }
    } else {
        const QImage image = project->previewImage();
        // Bytes that cannot be decoded leave the pixmap null: the placeholder is shown, and no
        // download starts because the bytes are not empty.
        if (!image.isNull()) {
            pixmap = scaledPixmapFromImage(nullptr, image, QSize(thumbnailWidth, thumbnailHeight), Qt::KeepAspectRatio);
            QPixmapCache::insert(key, pixmap);
        }
    }
    if (!pixmap.isNull())
        return pixmap;
    // The placeholder is cached once for all projects under its own key. Under the project's key
    // it would be found by the first lookup and hide the real preview after its arrival.
    if (!QPixmapCache::find(placeholderCacheKey(), &pixmap)) {
        pixmap = scaledPixmap(nullptr, QStringLiteral("://images/emptypano.png"), QSize(thumbnailWidth, thumbnailHeight),
                              Qt::IgnoreAspectRatio);
        QPixmapCache::insert(placeholderCacheKey(), pixmap);
    }
    return pixmap;
}

QPixmap BcloudProjectModel::connectedIcon(const BcloudProject &project) const
{
    // The open project is held weakly and may be gone. The test for an empty id keeps a project
    // without a cloud id from matching an entry whose id is empty too.
    const std::shared_ptr<BcProject> local = m_project.lock();
    if (!local || local->cloudId().isEmpty() || local->cloudId() != project.id)
        return {};
    QPixmap pixmap;
    if (!QPixmapCache::find(connectedCacheKey(), &pixmap)) {
        pixmap = scaledPixmap(nullptr, QStringLiteral(":/images/connect_on.png"), QSize(34, 34), Qt::IgnoreAspectRatio);
        QPixmapCache::insert(connectedCacheKey(), pixmap);
    }
    return pixmap;
}

// Announces a change of the one cell, so the view asks for its decoration again and thumbnail now
// finds the bytes. A project that is filtered out needs no signal: its picture is made when its
// row is next shown.
void BcloudProjectModel::thumbnailArrived(const QString &id)
{
    // The row is looked up now: a filter typed meanwhile may have moved it.
    for (int row = 0; row < m_visible.size(); ++row) {
        if (m_visible.at(row)->id == id) {
            const QModelIndex cell = index(row, ColumnThumbnail);
            emit dataChanged(cell, cell);
            return;
        }
    }
}
