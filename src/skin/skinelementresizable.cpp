/*
 * Converts between an element's stored size and pixels. Unit 0 stores pixels; any other unit is
 * taken as a percentage of spanWidth() or spanHeight(). The pixel setters reverse what width() and
 * height() compute, while setWidth() and setHeight() store their number unconverted.
 */
#include "skin/skinelementresizable.h"

#include "skin/skin.h"

SkinElementResizable::SkinElementResizable(const SkinSPtr &owner)
    : SkinElement(owner)
{
}

float SkinElementResizable::width() const
{
    if (!owner())
        return 0;
    if (wUnit == 0)
        return m_width;
    const float product = spanWidth() * m_width;
    // A stored 25 in a span of 400 gives 400 * 25 / 100 = 100 pixels.
    return float(double(product) / 100);
}

float SkinElementResizable::height() const
{
    if (!owner())
        return 0;
    if (hUnit == 0)
        return m_height;
    const float product = spanHeight() * m_height;
    return float(double(product) / 100);
}

float SkinElementResizable::widthValue() const
{
    const SkinElementSPtr p = parent();
    if (!p)
        return 0;
    const float pw = p->width();
    // A parent without width would mean dividing by zero, so the share is 0.
    if (pw == 0)
        return 0;
    const float q = width() / pw;
    return float(double(q) * 100);
}

float SkinElementResizable::heightValue() const
{
    const SkinElementSPtr p = parent();
    if (!p)
        return 0;
    const float ph = p->height();
    if (ph == 0)
        return 0;
    const float q = height() / ph;
    return float(double(q) * 100);
}

void SkinElementResizable::setWidth(float w, bool force)
{
    // The limit applies to the number in its own unit, so 5 percent is ignored as well as 5 pixels
    // unless forced.
    if (w > 5 || force)
        m_width = w;
}

void SkinElementResizable::setHeight(float h, bool force)
{
    if (h > 5 || force)
        m_height = h;
}

void SkinElementResizable::setWidthPixels(int px)
{
    if (!owner())
        return;
    if (wUnit == 0) {
        m_width = float(px);
        return;
    }
    const float span = spanWidth();
    // No percentage can express pixels of an empty span, so the stored size stays.
    if (span == 0)
        return;
    const float q = float(px) / span;
    m_width = float(double(q) * 100);
}

void SkinElementResizable::setHeightPixels(int px)
{
    if (!owner())
        return;
    if (hUnit == 0) {
        m_height = float(px);
        return;
    }
    const float span = spanHeight();
    if (span == 0)
        return;
    const float q = float(px) / span;
    m_height = float(double(q) * 100);
}
