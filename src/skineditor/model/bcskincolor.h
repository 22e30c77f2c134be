// One entry of a skin colour palette: one use of one colour in one colour source, the
// colour it is to become, and its exposure under a title.
#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>

// Where a palette colour comes from. The numbers are stored in skin files through their
// keys ("master", "rectanglebackground" ... "svglightingcolor").
enum SkinColorSource {
    ColorMaster = 0,
    ColorRectangleBackground = 1,
    ColorRectangleBackgroundLogic = 2,
    ColorRectangleBorder = 3,
    ColorRectangleBorderLogic = 4,
    ColorTextBackground = 5,
    ColorTextBackgroundLogic = 6,
    ColorTextBorder = 7,
    ColorTextBorderLogic = 8,
    ColorTextText = 9,
    ColorTextTextLogic = 10,
    ColorScrollareaBackground = 11,
    ColorScrollareaBackgroundLogic = 12,
    ColorScrollareaBorder = 13,
    ColorScrollareaScrollbarsBackground = 14,
    ColorScrollareaScrollbarsForeground = 15,
    ColorScrollareaScrollbarsCorner = 16,
    ColorScrollareaBorderLogic = 17,
    ColorExternalBackground = 18,
    ColorExternalBackgroundLogic = 19,
    ColorExternalBorder = 20,
    ColorExternalBorderLogic = 21,
    ColorMapBorder = 22,
    ColorMapBorderLogic = 23,
    ColorMapRadar = 24,
    ColorSeekbarBackground = 25,
    ColorSeekbarBorder = 26,
    ColorSeekbarPlayback = 27,
    ColorSeekbarDownload = 28,
    ColorSeekbarPlayhead = 29,
    ColorSvgFill = 30,
    ColorSvgStroke = 31,
    ColorSvgStopColor = 32,
    ColorSvgFloodColor = 33,
    ColorSvgLightingColor = 34
};

class BcSkinColor : public QObject
{
public:
    BcSkinColor(int source, const QColor &color, QObject *parent = nullptr)
        : QObject(parent)
        , sourceType(source)
        , originalColor(color)
        , newColor(color)
    {
    }
    // A copy belongs to no parent; its holder takes it.
    BcSkinColor(const BcSkinColor &other)
        : QObject(nullptr)
        , sourceType(other.sourceType)
        , originalColor(other.originalColor)
        , newColor(other.newColor)
        , externalized(other.externalized)
        , title(other.title)
        , withAlpha(other.withAlpha)
        , skinElements(other.skinElements)
        , partial(other.partial)
        , inScope(other.inScope)
    {
    }

    int sourceType = 0;
    QColor originalColor;
    QColor newColor;
    bool externalized = false;
    QString title;
    bool withAlpha = false;
    // Ids of the elements the exposure covers; "*" alone stands for every element.
    QStringList skinElements;
    bool partial = false;
    bool inScope = false;
};
