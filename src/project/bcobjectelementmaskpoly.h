/*
 * Declares an outline stored for one column, row and state, with flags that let it serve further
 * views.
 */
#pragma once

#include "project/bcobjectelement.h"

#include <QPolygon>
#include <QString>

class TscConfigObjectMaskPoly;

// An area of one view used by the masks step of the processing chain.
class BcObjectElementMaskPoly : public BcObjectElement
{
    Q_OBJECT
public:
    BcObjectElementMaskPoly() = default;
    BcObjectElementMaskPoly(const BcObjectElementMaskPoly &other);
    ~BcObjectElementMaskPoly() override = default;

    int elementType() const override { return MaskPoly; }
    BcObjectElementSPtr clone() const override;

    void loadFromConfig(const TscConfigObjectMaskPoly *node);
    void saveToConfig(TscConfigObjectMaskPoly *node) const;
    void assign(const BcObjectElementMaskPoly &other);

    // Whether the polygon serves the view.
    bool appliesTo(int viewColumn, int viewRow, int viewState) const
    {
        // Stored at column 3, row 0, state 0 with only reuseColumn set, the polygon serves column
        // 7, row 0, state 0, but not column 7, row 1.
        return (column == viewColumn || reuseColumn) && (row == viewRow || reuseRow)
            && (state == viewState || reuseState);
    }

    QPolygon polygon;
    QString id;
    int column = 0;
    int row = 0;
    int state = 0;
    // A set flag makes appliesTo ignore that coordinate; the stored value is still kept and saved.
    bool reuseColumn = false;
    bool reuseRow = false;
    bool reuseState = false;
};

using BcObjectElementMaskPolySPtr = std::shared_ptr<BcObjectElementMaskPoly>;
