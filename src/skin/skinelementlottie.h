// A Lottie animation element.
#pragma once

#include "skin/skinelementresizable.h"

#include <QImage>

class SkinElementLottie : public SkinElementResizable
{
    SKIN_ELEMENT_SETTINGS(SkinElementResizable, SKIN_LOTTIE_SETTINGS)

public:
    explicit SkinElementLottie(const SkinSPtr &owner);
    SkinElementLottie(const SkinElementLottie &other);
    SkinElementLottie &operator=(const SkinElementLottie &other);
    ~SkinElementLottie() override = default;

    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeLottie; }

    QString lottieSourceFile;
    int lottieHoverAction = 0;
    bool lottieAutoplay = true;
    int lottieLoop = 1;
    QColor lottieBackground = QColor(0, 0, 0, 0);
    bool lottieBackwards = false;
    double lottieSpeed = 1.0;
    int lottieScaling = 1;
    int lottieAlignment = 0;
    QByteArray lottieData;
    // Editor picture only; a copy starts without it.
    QImage lottiePreview;
};
