// An image element: one picture (a button adds over and active pictures).
#pragma once

#include "skin/skinelementresizable.h"

#include <QImage>

class SkinElementImage : public SkinElementResizable
{
    SKIN_ELEMENT_SETTINGS(SkinElementResizable, SKIN_IMAGE_SETTINGS)

public:
    explicit SkinElementImage(const SkinSPtr &owner);
    SkinElementImage(const SkinElementImage &other);
    ~SkinElementImage() override = default;

    bool hitTest(int x, int y, bool checkPixels, SkinElementSPtr stopAt) const override;
    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeImage; }

    // Fills picture number slot from an entry of the skin file, or from Base64 text
    // when there is no container.
    void loadImageEntry(ZipContainer *container, const QString &name, int slot);
    // The decoded picture of the normal slot (a button adds over and active).
    QImage normalImage() const { return slotImage(0); }

    bool firstFrame = FirstFrame.fallback();
    int imageFormat = ImageFormat.fallback();
    int quality = Quality.fallback();
    QString altText;
    bool lazyLoading = LazyLoading.fallback();
    QList<BcSkinImageSPtr> images;

protected:
    // For the button's conversion from a resizable element.
    explicit SkinElementImage(const SkinElementResizable &resizable);
    static BcSkinImageSPtr copyImage(const BcSkinImageSPtr &image);
    // A null picture for an empty or missing slot.
    QImage slotImage(int slot) const;
};
