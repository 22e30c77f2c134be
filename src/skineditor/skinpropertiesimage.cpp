// The panel's calls on the Image, SVG Image and Lottie Animation sections, which their
// part answers.
#include "skineditor/skinproperties.h"

#include "skineditor/properties/skinimagesection.h"

// Hands out a reference into the image section, so the caller must not keep it beyond the life of
// that section.
const SkinProperties::PendingMedia &SkinProperties::pendingMedia(int state) const
{
    return m_imageSection->pendingMedia(state);
}

void SkinProperties::loadImageFile(const QString &fn, QImage &img)
{
    // Goes to the class, not to m_imageSection, so this call does not touch the section object.
    SkinImageSection::loadImageFile(fn, img);
}

void SkinProperties::setImageFromFilename(const QString &fn, bool svg, QWidget *senderButton)
{
    // This forwarder and those below dereference m_imageSection unchecked; the section must be
    // created before any of them runs.
    m_imageSection->setImageFromFilename(fn, svg, senderButton);
}

void SkinProperties::setLottieFromFilename(const QString &fn)
{
    m_imageSection->setLottieFromFilename(fn);
}

void SkinProperties::compToolboxGraphicPicked(const QStringList &filenames)
{
    m_imageSection->compToolboxGraphicPicked(filenames);
}

void SkinProperties::slotRefreshAssets()
{
    m_imageSection->refreshAllAssets();
}

void SkinProperties::slotRemoveAssetsLinks(QWidget *refreshButton)
{
    m_imageSection->removeAssetsLinks(refreshButton);
}
