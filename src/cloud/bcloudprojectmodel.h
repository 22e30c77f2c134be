// The projects of the current cloud account as a flat table of six columns: thumbnail,
// name, upload time, views, size and an empty one. The model keeps no data between
// uses: the browser replaces it after every list update, and it fills itself from the
// REST client's project table when the view asks it to sort. Thumbnails are fetched
// when a row is first painted and kept in the application-wide pixmap cache.
#pragma once

#include "cloud/bcloudproject.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPixmap>
#include <QString>

#include <memory>

class BcProject;

class BcloudProjectModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { ColumnThumbnail, ColumnName, ColumnUploadTime, ColumnViews, ColumnSize, ColumnEmpty, ColumnCount };

    static constexpr int thumbnailWidth = 120;
    static constexpr int thumbnailHeight = 90;

    explicit BcloudProjectModel(const std::shared_ptr<BcProject> &project, QObject *parent = nullptr);
    ~BcloudProjectModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QString filterText() const { return m_filterText; }
    void setFilterText(const QString &text) { m_filterText = text; }
    // Rebuilds the rows from every project with the current filter text, in sort order.
    void applyFilter();

    // The rows in display order; null for a row outside them.
    QList<BcloudProjectSPtr> visibleProjects() const { return m_visible; }
    BcloudProjectSPtr projectAt(int row) const;

    // Keys of the application-wide pixmap cache.
    static QString thumbnailCacheKey(const BcloudProject &project);
    static QString placeholderCacheKey();
    static QString connectedCacheKey();

private:
    QPixmap thumbnail(const BcloudProjectSPtr &project) const;
    QPixmap connectedIcon(const BcloudProject &project) const;
    // Repaints the thumbnail of the project, wherever its row is now.
    void thumbnailArrived(const QString &id);

    std::weak_ptr<BcProject> m_project;
    QString m_filterText;
    QList<BcloudProjectSPtr> m_visible;
    QList<BcloudProjectSPtr> m_all;
};
