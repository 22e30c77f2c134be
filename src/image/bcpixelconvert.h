// Conversions between stored channel values and floats, shared by the plain and the
// tiled accessors, the samplers and the jobs. Stored scale: 8-bit v is v / 256, 16-bit
// v / 65536, floats as they are. Linear light: colours of 8 and 16 bits through the
// gamma-decoding table, alpha in the stored scale, floats as they are.
#pragma once

#include "image/bcimage.h"

#include <cmath>
#include <cstring>

// The fill colour for allocate that leaves new pixels as they come, for targets whose
// every pixel is written next.
inline const BcRgbaF kBcNoFill(0.0f, 0.0f, 0.0f, -1.0f);

namespace BcPixel {

inline BcRgbaF readStored(const uchar *p, int depth)
{
    if (depth == 1)
        return BcRgbaF(p[0] / 256.0f, p[1] / 256.0f, p[2] / 256.0f, p[3] / 256.0f);
    if (depth == 2) {
        const auto *q = reinterpret_cast<const quint16 *>(p);
        return BcRgbaF(q[0] / 65536.0f, q[1] / 65536.0f, q[2] / 65536.0f, q[3] / 65536.0f);
    }
    const auto *f = reinterpret_cast<const float *>(p);
    return BcRgbaF(f[0], f[1], f[2], f[3]);
}

// c × scale, 0 for negatives (and NaN), capped at maximum, else rounded half up.
inline quint32 quantise(float c, float scale, quint32 maximum)
{
    if (!(c > 0.0f))
        return 0;
    const float v = c * scale;
    if (v > float(maximum))
        return maximum;
    return quint32(std::floor(v + 0.5f));
}

inline void writeStored(uchar *p, int depth, float r, float g, float b, float a)
{
    if (depth == 1) {
        p[0] = uchar(quantise(r, 256.0f, 255));
        p[1] = uchar(quantise(g, 256.0f, 255));
        p[2] = uchar(quantise(b, 256.0f, 255));
        p[3] = uchar(quantise(a, 256.0f, 255));
    } else if (depth == 2) {
        auto *q = reinterpret_cast<quint16 *>(p);
        q[0] = quint16(quantise(r, 65536.0f, 65535));
        q[1] = quint16(quantise(g, 65536.0f, 65535));
        q[2] = quint16(quantise(b, 65536.0f, 65535));
        q[3] = quint16(quantise(a, 65536.0f, 65535));
    } else {
        auto *f = reinterpret_cast<float *>(p);
        f[0] = r > 0.0f ? r : 0.0f;
        f[1] = g > 0.0f ? g : 0.0f;
        f[2] = b > 0.0f ? b : 0.0f;
        f[3] = a > 0.0f ? a : 0.0f;
    }
}

inline BcRgbaF readLinear(const uchar *p, int depth, const float *table)
{
    if (depth == 1)
        return BcRgbaF(table[p[0]], table[p[1]], table[p[2]], p[3] / 256.0f);
    if (depth == 2) {
        const auto *q = reinterpret_cast<const quint16 *>(p);
        return BcRgbaF(table[q[0]], table[q[1]], table[q[2]], q[3] / 65536.0f);
    }
    const auto *f = reinterpret_cast<const float *>(p);
    return BcRgbaF(f[0], f[1], f[2], f[3]);
}

// Linear colour to gamma-encoded value times scale, 0 for negatives, capped, rounded.
inline quint32 encodeGamma(float c, float scale, quint32 maximum)
{
    if (!(c > 0.0f))
        return 0;
    const float v = powf(c, kGammaEncode) * scale;
    if (v > float(maximum))
        return maximum;
    return quint32(std::floor(v + 0.5f));
}

inline void writeLinear(uchar *p, int depth, float r, float g, float b, float a)
{
    if (depth == 1) {
        p[0] = uchar(encodeGamma(r, 255.0f, 255));
        p[1] = uchar(encodeGamma(g, 255.0f, 255));
        p[2] = uchar(encodeGamma(b, 255.0f, 255));
        p[3] = uchar(quantise(a, 256.0f, 255));
    } else if (depth == 2) {
        auto *q = reinterpret_cast<quint16 *>(p);
        q[0] = quint16(encodeGamma(r, 65535.0f, 65535));
        q[1] = quint16(encodeGamma(g, 65535.0f, 65535));
        q[2] = quint16(encodeGamma(b, 65535.0f, 65535));
        q[3] = quint16(quantise(a, 65536.0f, 65535));
    } else {
        writeStored(p, depth, r, g, b, a);
    }
}

inline quint32 clampByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return quint32(v);
}

// Packed 0xAARRGGBB: bytes, high bytes, or floor(c × 256) of floats.
inline quint32 argb(const uchar *p, int depth)
{
    quint32 c[4];
    if (depth == 1) {
        for (int i = 0; i < 4; ++i)
            c[i] = p[i];
    } else if (depth == 2) {
        const auto *q = reinterpret_cast<const quint16 *>(p);
        for (int i = 0; i < 4; ++i)
            c[i] = q[i] >> 8;
    } else if (depth == 4) {
        const auto *f = reinterpret_cast<const float *>(p);
        for (int i = 0; i < 4; ++i)
            c[i] = clampByte(std::floor(f[i] * 256.0f));
    } else {
        return 0;
    }
    return (c[3] << 24) | (c[0] << 16) | (c[1] << 8) | c[2];
}

// Display value of a linear float colour: gamma-encoded, rounded, 0..255.
inline quint32 displayByte(float c)
{
    if (!(c > 0.0f))
        return 0;
    const float v = powf(c, kGammaEncode) * 255.0f;
    if (v >= 255.0f)
        return 255;
    return quint32(std::floor(v + 0.5f));
}

// Alpha is linear in every depth, so a float alpha is only scaled, never gamma-encoded.
inline quint32 alphaByte(float a)
{
    if (!(a > 0.0f))
        return 0;
    const float v = a * 255.0f + 0.5f;
    if (v >= 255.0f)
        return 255;
    return quint32(v);
}

// One pixel for display as 0xAARRGGBB.
inline quint32 displayArgb(const uchar *p, int depth)
{
    if (depth == 4) {
        const auto *f = reinterpret_cast<const float *>(p);
        return (alphaByte(f[3]) << 24) | (displayByte(f[0]) << 16) | (displayByte(f[1]) << 8) | displayByte(f[2]);
    }
    return argb(p, depth);
}

} // namespace BcPixel
