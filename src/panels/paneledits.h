// Helpers of the panels that edit values no field binding covers (the offsets and the
// 3D transform): the stored record, and what a box records of a value it cannot show.
#pragma once

#include "config/tscconfigobject.h"
#include "project/bcobjectproject.h"

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QString>

#include <cmath>

namespace PanelEdits {

// The stored settings record of the project; false when the project or its document is
// gone.
template <typename Record>
bool readStored(const BcObjectProjectSPtr &project, Record &record)
{
    if (!project || !project->configuration())
        return false;
    record.readFrom(*project->configuration());
    return true;
}

// A stored value that a box cannot show exactly (outside its range, finer than its
// decimals) shows as the nearest value it can. While the box still shows that, an edit
// records the stored value, so that an edit of another field neither changes nor names it.
inline int recordedValue(const QSpinBox &box, int stored)
{
    return box.value() == qBound(box.minimum(), stored, box.maximum()) ? stored : box.value();
}

// What an integer box shows of a stored double: the value clamped to its range and
// truncated.
inline int shownInteger(const QSpinBox &box, double stored)
{
    if (std::isnan(stored))
        return box.minimum();
    return int(qBound(double(box.minimum()), stored, double(box.maximum())));
}

// A double edited in an integer box keeps its fraction until the box is edited.
inline double recordedValue(const QSpinBox &box, double stored)
{
    return box.value() == shownInteger(box, stored) ? stored : double(box.value());
}

inline double recordedValue(const QDoubleSpinBox &box, double stored)
{
    // Rounded as the box rounds a value it is given.
    const double shown =
        QString::number(qBound(box.minimum(), stored, box.maximum()), 'f', box.decimals()).toDouble();
    return box.value() == shown ? stored : box.value();
}

} // namespace PanelEdits
