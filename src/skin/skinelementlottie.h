// A Lottie animation element.
#pragma once

#include "skin/skinelementresizable.h"

#include <QImage>

// Adds an animation and its playback settings to an element with a size. The copy operations are
// declared here because they leave out a member, which defaulted ones would not.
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
    // Taken from the descriptor, so a new element starts with the same value that a missing key
    // reads as.
    int lottieHoverAction = LottieHoverAction.fallback();
    bool lottieAutoplay = LottieAutoplay.fallback();
    int lottieLoop = LottieLoop.fallback();
    QColor lottieBackground = LottieBackground.fallback();
    bool lottieBackwards = LottieBackwards.fallback();
    double lottieSpeed = LottieSpeed.fallback();
    int lottieScaling = LottieScaling.fallback();
    int lottieAlignment = 0;
    // An H row of the settings table: the generated reads skip it, so the class's own load and
    // save code must handle its key.
    QByteArray lottieData;
    // Editor picture only; a copy starts without it.
    QImage lottiePreview;
};
