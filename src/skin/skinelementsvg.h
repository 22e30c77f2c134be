// An SVG image element with normal, over and active documents.
#pragma once

#include "skin/skinelementresizable.h"

#include <QImage>

class SkinElementSvg : public SkinElementResizable
{
    SKIN_ELEMENT_SETTINGS(SkinElementResizable, SKIN_SVG_SETTINGS)

public:
    explicit SkinElementSvg(const SkinSPtr &owner);
    SkinElementSvg(const SkinElementSvg &other) = default;
    ~SkinElementSvg() override = default;

    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeSvg; }

    // Rasterises the three documents for the canvas at the element's size.
    void updatePreviews();

    bool firstFrame = FirstFrame.fallback();
    QString altText;
    QString imageNormalSource;
    QString imageOverSource;
    QString imageActiveSource;
    QByteArray svgNormal;
    QByteArray svgOver;
    QByteArray svgActive;
    QImage svgNormalImage;
    QImage svgOverImage;
    QImage svgActiveImage;
};
