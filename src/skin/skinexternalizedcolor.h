// Colours of a skin that the output settings may override, with the element slots
// that use them.
#pragma once

#include "skin/skintypes.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class SkinExternalizedSubColor
{
public:
    QColor color;
    int colorCategory = 0;
    QStringList skinElements;
};

class SkinExternalizedColor
{
public:
    SkinExternalizedColor() = default;
    SkinExternalizedColor(const SkinExternalizedColor &other);
    SkinExternalizedColor &operator=(const SkinExternalizedColor &other);

    QString title;
    bool withAlpha = false;
    QList<SkinExternalizedSubColorSPtr> subColors;
};
