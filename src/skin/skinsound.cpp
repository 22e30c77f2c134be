/*
 * Builds sounds that hold their skin weakly, and copies externalized colours deeply, the copy
 * constructor going through the assignment.
 */
#include "skin/skinsound.h"

#include "skin/skinexternalizedcolor.h"

SkinSound::SkinSound(const SkinSPtr &owner)
    : m_owner(owner)
{
}

SkinSound::~SkinSound() = default;

SkinExternalizedColor::SkinExternalizedColor(const SkinExternalizedColor &other)
{
    *this = other;
}

SkinExternalizedColor &SkinExternalizedColor::operator=(const SkinExternalizedColor &other)
{
    // Without this, clearing subColors below would empty the source too.
    if (this == &other)
        return *this;
    title = other.title;
    withAlpha = other.withAlpha;
    subColors.clear();
    // Entries must not be null; each is duplicated, so editing one colour's sub-colours leaves the
    // other's alone.
    for (const SkinExternalizedSubColorSPtr &sub : other.subColors)
        subColors.append(std::make_shared<SkinExternalizedSubColor>(*sub));
    return *this;
}
