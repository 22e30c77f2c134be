// Small pieces the section parts of the skin properties panel share: a row that keeps
// its widgets at their own widths, the guard of a binding served to one element type,
// and whether a mixed selection agrees in a value.
#pragma once

#include "skin/skinelement.h"

#include <QHBoxLayout>
#include <QList>
#include <QWidget>

#include <functional>

namespace skinsectionhelpers {

// A row of widgets followed by a stretch, so that they keep their own widths.
inline QHBoxLayout *containerRow(const QList<QWidget *> &widgets)
{
    auto *row = new QHBoxLayout;
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    row->addStretch();
    return row;
}

inline std::function<bool(const SkinElement &)> ofType(int typeId)
{
    return [typeId](const SkinElement &element) { return element.typeId() == typeId; };
}

// Whether every selected element of the reference's class reads as the reference does.
template<class T, class Read>
bool containersAgree(const QList<SkinElementSPtr> &selection, const T &reference, Read read)
{
    for (const SkinElementSPtr &element : selection) {
        const auto *other = dynamic_cast<const T *>(element.get());
        if (other && read(*other) != read(reference))
            return false;
    }
    return true;
}

} // namespace skinsectionhelpers
