#pragma once

#include "project/bcobjectelement.h"

#include <QList>
#include <QPair>
#include <QString>

#include <array>

class TscConfigObjectHotspotItem;

using BcCustomPropertyValue = QPair<QString, QString>;
using BcCustomPropertyValueSPtr = std::shared_ptr<BcCustomPropertyValue>;

// The fields point and polygon hotspots share, and their reuse rules: one stored
// position or polygon entry may serve every column, row or state.
class BcObjectElementHotspot : public BcObjectElement
{
    Q_OBJECT
public:
    BcObjectElementHotspot() = default;
    BcObjectElementHotspot(const BcObjectElementHotspot &other);
    ~BcObjectElementHotspot() override = default;

    int elementType() const override { return Hotspot; }
    QFrame *createInfoFrame(BcObjectProjectSPtr project) const override;
    BcObjectElementSPtr clone() const override;
    virtual void updateReusePermissions() {}

    virtual void loadFromConfig(const TscConfigObjectHotspotItem *node);
    virtual void saveToConfig(TscConfigObjectHotspotItem *node) const;

    void assign(const BcObjectElementHotspot &other);
    // Whether url names a file of the project (an image, a PDF, a video file) rather than
    // a page, a text or a streamed video.
    bool linksToMediaFile() const;
    void addCustomPropertyValue(const QString &name, const QString &value);
    int customPropertyValueIndex(const QString &name) const;

    // Whether a record stored for (itemColumn, itemRow, itemState) stands for the view.
    bool appliesTo(int itemColumn, int itemRow, int itemState, int column, int row, int state) const
    {
        return (column == itemColumn || reuseColumn) && (row == itemRow || reuseRow)
            && (state == itemState || reuseState);
    }
    template <typename Item>
    bool appliesTo(const Item &item, int column, int row, int state) const
    {
        return appliesTo(item.column, item.row, item.state, column, row, state);
    }

    QString id;
    QString skinId;
    QString title;
    QString description;
    QString url;
    QString target;
    int linkType = 1;
    int linkSubtype = 0;
    bool reuseColumn = false;
    bool reuseRow = false;
    bool reuseState = false;
    bool reuseColumnAllowed = true;
    bool reuseRowAllowed = true;
    bool reuseStateAllowed = true;
    QList<BcCustomPropertyValueSPtr> customPropertyValues;
    bool updatesSuspended = false;

protected:
    // Copies the shared fields and reuse flags; the permissions are left to the caller.
    void copyHotspotFields(const BcObjectElementHotspot &other);
    // The three permissions from a list of (column, row, state) triples: a reuse flag
    // may only be switched on while no two records would then fall on one view.
    void computeReusePermissions(const QList<std::array<int, 3>> &coordinates);
    void copyPermissions(const BcObjectElementHotspot &other);
};

using BcObjectElementHotspotSPtr = std::shared_ptr<BcObjectElementHotspot>;
