// Colours of a skin that the output settings may override, with the element slots
// that use them.
#pragma once

#include "skin/skinenumerationtables.h"
#include "skin/skinrecordsettings.h"
#include "skin/skintypes.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// clang-format off
#define SKIN_EXTERNALIZED_SUB_COLOR_SETTINGS(X, W, H) \
    X(QColor, color, Color, "color", 255, 255, 255) \
    X(int, colorCategory, Category, "colorcategory", 0, EnumTable::ColorCategory) \
    X(QStringList, skinElements, SkinElements, "skinelements")

// subColors is not in this list, so code generated from it leaves them out.
#define SKIN_EXTERNALIZED_COLOR_SETTINGS(X, W, H) \
    X(QString, title, Title, "title") \
    X(bool, withAlpha, WithAlpha, "withalpha", false)
// clang-format on

class SkinExternalizedSubColor
{
public:
    SKIN_RECORD_SETTINGS(SKIN_EXTERNALIZED_SUB_COLOR_SETTINGS)

    QColor color;
    // Category 0, "master", does not count as use in Skin::writeXml: a colour with only such
    // sub-colours is not saved.
    int colorCategory = 0;
    // Element ids, or "*", which matches as soon as the skin has one id.
    QStringList skinElements;
};

class SkinExternalizedColor
{
public:
    SKIN_RECORD_SETTINGS(SKIN_EXTERNALIZED_COLOR_SETTINGS)

    SkinExternalizedColor() = default;
    // A member-wise copy would duplicate only the pointers in subColors, leaving both colours to
    // share the same sub-colour objects.
    SkinExternalizedColor(const SkinExternalizedColor &other);
    SkinExternalizedColor &operator=(const SkinExternalizedColor &other);

    QString title;
    bool withAlpha = false;
    QList<SkinExternalizedSubColorSPtr> subColors;
};
