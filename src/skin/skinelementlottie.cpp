/*
 * Creates and copies Lottie elements. Both copy paths take the inherited part first and then name
 * each stored member by hand, so that the preview picture stays out. A member added to the class
 * must be added to both lists, or copies will miss it.
 */
#include "skin/skinelementlottie.h"

SkinElementLottie::SkinElementLottie(const SkinSPtr &owner)
    : SkinElementResizable(owner)
{
}

SkinElementLottie::SkinElementLottie(const SkinElementLottie &other)
    : SkinElementResizable(other)
    , lottieSourceFile(other.lottieSourceFile)
    , lottieHoverAction(other.lottieHoverAction)
    , lottieAutoplay(other.lottieAutoplay)
    , lottieLoop(other.lottieLoop)
    , lottieBackground(other.lottieBackground)
    , lottieBackwards(other.lottieBackwards)
    , lottieSpeed(other.lottieSpeed)
    , lottieScaling(other.lottieScaling)
    , lottieAlignment(other.lottieAlignment)
    , lottieData(other.lottieData)
{
    // The editor's preview picture is not part of the element's value.
}

SkinElementLottie &SkinElementLottie::operator=(const SkinElementLottie &other)
{
    // Assigning an element to itself ends here, before anything is copied.
    if (this == &other)
        return *this;
    // Without this call the inherited members, such as position and size, would keep the target's
    // old values.
    SkinElementResizable::operator=(other);
    lottieSourceFile = other.lottieSourceFile;
    lottieHoverAction = other.lottieHoverAction;
    lottieAutoplay = other.lottieAutoplay;
    lottieLoop = other.lottieLoop;
    lottieBackground = other.lottieBackground;
    lottieBackwards = other.lottieBackwards;
    lottieSpeed = other.lottieSpeed;
    lottieScaling = other.lottieScaling;
    lottieAlignment = other.lottieAlignment;
    lottieData = other.lottieData;
    return *this;
}
