// Rescaling with the resampling kernel the user chose (resamplingFilterSetting): the one-pass
// `scaled` and the two-pass `scaleImage` (jobs on the image pool), and `scaledNoThread`;
// and `halveImage`, the 2 x 2 means of pyramid levels.
#include "image/bcimage.h"

#include "common/bclogging.h"
#include "common/bcprogress.h"
#include "image/bcimagethread.h"
#include "image/bcpixelconvert.h"
#include "image/bcresamplingfilter.h"
#include "image/bctiledimage.h"

#include <QDebug>
#include <QElapsedTimer>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define BC_HALVING_VECTORS 1
#endif

namespace BcImageModel {
const float *linearTable8();
}

namespace BcScaling {

// The horizontal taps of one target column of the one-pass method: first source column
// and tx weights.
struct ColumnTaps
{
    int first = 0;
    std::vector<float> weights;
};

// Alpha of a stored pixel as a fraction, as the weighted sampling counts it.
struct AlphaTables
{
    float alpha8[256];
    AlphaTables()
    {
        for (int a = 0; a < 256; ++a)
            alpha8[a] = a == 255 ? 1.0f : float(a * 0.00392156862745098);
    }
};

const AlphaTables &alphaTables()
{
    static const AlphaTables tables;
    return tables;
}

// Adds weight × (alpha-weighted linear colour, alpha) of a run of source pixels into acc.
inline void accumulateRow(float *acc, const uchar *p, int count, int depth, const float *table, float weight)
{
    if (depth == 1) {
        const float *alpha = alphaTables().alpha8;
        for (int i = 0; i < count; ++i, p += 4, acc += 4) {
            const float m = weight * alpha[p[3]];
            acc[0] += m * table[p[0]];
            acc[1] += m * table[p[1]];
            acc[2] += m * table[p[2]];
            acc[3] += m;
        }
    } else if (depth == 2) {
        const auto *q = reinterpret_cast<const quint16 *>(p);
        for (int i = 0; i < count; ++i, q += 4, acc += 4) {
            const float m = float(q[3] * weight * (1.0 / 65535.0));
            acc[0] += m * table[q[0]];
            acc[1] += m * table[q[1]];
            acc[2] += m * table[q[2]];
            acc[3] += m;
        }
    } else {
        const auto *f = reinterpret_cast<const float *>(p);
        for (int i = 0; i < count; ++i, f += 4, acc += 4) {
            const float m = weight * f[3];
            acc[0] += m * f[0];
            acc[1] += m * f[1];
            acc[2] += m * f[2];
            acc[3] += m;
        }
    }
}

// Linear light to 8-bit storage as writeLinear rounds it, by table: the stored value is
// the number of rounding thresholds (x^(1/2.2) · 255 reaching v + 0.5) at or below the
// linear value. A positive float's bits grow with its value, so its top bits (exponent and
// seven bits of mantissa) name a bucket of values no wider than 1/128 of themselves, where
// two thresholds lie at least 1/116 apart: a bucket holds at most one, and one comparison
// after the bucket's count settles the value (the same value as the walk through the
// thresholds, for every float below 1). A walk through a table in steps of the value took
// a fifth of the time of a photo's export, in the halving of the pyramid's levels.
class GammaEncoder8
{
public:
    GammaEncoder8()
    {
        for (int v = 0; v < 255; ++v)
            m_threshold[v] = float(std::pow((v + 0.5) / 255.0, 1.0 / double(kGammaEncode)));
        m_threshold[255] = std::numeric_limits<float>::infinity();
        int v = 0;
        for (quint32 bucket = 0; bucket < kBuckets; ++bucket) {
            const quint32 bits = bucket << kBucketShift;
            float lowest;
            std::memcpy(&lowest, &bits, sizeof lowest);
            while (m_threshold[v] <= lowest)
                ++v;
            m_bucketStart[bucket] = uchar(v);
        }
    }

    uchar encode(float c) const
    {
        if (!(c > 0.0f))
            return 0;
        if (c >= 1.0f)
            return 255;
        return encodeUnit(c);
    }

    // The same for a value known to lie in [0, 1], as the mean of opaque pixels does,
    // without a test: 0 and 1 have buckets of their own.
    uchar encodeUnit(float c) const
    {
        quint32 bits;
        std::memcpy(&bits, &c, sizeof bits);
        const int v = m_bucketStart[bits >> kBucketShift];
        return uchar(v + int(m_threshold[v] <= c));
    }

    // The same to the last bit of writeLinear: within a hair of a threshold the table
    // (worked out in double precision) and powf can round apart, so such values take
    // powf. That is a handful of values in a million.
    uchar encodeExact(float c) const
    {
        const uchar v = encode(c);
        if (c > 0.0f && c < 1.0f
            && ((v < 255 && m_threshold[v] - c < c * 1e-5f) || (v > 0 && c - m_threshold[v - 1] < c * 1e-5f)))
            return uchar(BcPixel::encodeGamma(c, 255.0f, 255));
        return v;
    }

    // The rounding thresholds, 256 of them (the last is infinite), aligned for the vector
    // halving's whole-register loads.
    const float *thresholds() const { return m_threshold; }

private:
    static constexpr int kBucketShift = 16;
    // Every bucket of the floats up to 1.0, whose bits are 0x3F800000.
    static constexpr quint32 kBuckets = (0x3F800000u >> kBucketShift) + 1;
    alignas(64) float m_threshold[256];
    uchar m_bucketStart[kBuckets];
};

const GammaEncoder8 &gammaEncoder8()
{
    static const GammaEncoder8 encoder;
    return encoder;
}

// One target pixel from sums of count source pixels: alpha-weighted linear colour and
// alpha.
inline void encodeMean(const float acc[4], int count, uchar *out)
{
    if (acc[3] > 0.0f) {
        const GammaEncoder8 &encoder = gammaEncoder8();
        const float inverse = 1.0f / acc[3];
        out[0] = encoder.encode(acc[0] * inverse);
        out[1] = encoder.encode(acc[1] * inverse);
        out[2] = encoder.encode(acc[2] * inverse);
        out[3] = uchar(BcPixel::quantise(acc[3] / float(count), 256.0f, 255));
    } else {
        std::fill(out, out + 4, uchar(0));
    }
}

// What the halving of a row looks up.
struct HalvingTables
{
    const float *linear = BcImageModel::linearTable8();
    const float *alpha = alphaTables().alpha8;
    const GammaEncoder8 &encoder = gammaEncoder8();
    uchar opaque = uchar(BcPixel::quantise(1.0f, 256.0f, 255));
};

// One pixel from the opaque pixel pairs at a (first row) and c (second row): every weight
// is one, so these sums are those of the weighted mean, bit for bit.
inline void halveOpaquePair(const uchar *a, const uchar *c, uchar *out, const HalvingTables &t)
{
    const float *table = t.linear;
    float r = table[a[0]];
    float g = table[a[1]];
    float b = table[a[2]];
    r += table[a[4]];
    g += table[a[5]];
    b += table[a[6]];
    r += table[c[0]];
    g += table[c[1]];
    b += table[c[2]];
    r += table[c[4]];
    g += table[c[5]];
    b += table[c[6]];
    out[0] = t.encoder.encodeUnit(r * 0.25f);
    out[1] = t.encoder.encodeUnit(g * 0.25f);
    out[2] = t.encoder.encodeUnit(b * 0.25f);
    out[3] = t.opaque;
}

// Adds the alpha-weighted linear colour and the alpha of the pixel at p into acc.
inline void addPixel(float acc[4], const uchar *p, const HalvingTables &t)
{
    const float m = t.alpha[p[3]];
    acc[0] += m * t.linear[p[0]];
    acc[1] += m * t.linear[p[1]];
    acc[2] += m * t.linear[p[2]];
    acc[3] += m;
}

// Halves count pairs at a and c (c null at an odd last row), of any alpha.
void halvePairs(const uchar *a, const uchar *c, int count, uchar *out, const HalvingTables &t)
{
    for (int i = 0; i < count; ++i, a += 8, out += 4) {
        if (c && (a[3] & a[7] & c[3] & c[7]) == 255) {
            halveOpaquePair(a, c, out, t);
        } else {
            float acc[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            addPixel(acc, a, t);
            addPixel(acc, a + 4, t);
            if (c) {
                addPixel(acc, c, t);
                addPixel(acc, c + 4, t);
            }
            encodeMean(acc, c ? 4 : 2, out);
        }
        if (c)
            c += 8;
    }
}

// Whether the count pixel pairs at a and c are all opaque: one test for a block instead
// of one per pair.
inline bool opaquePairs(const uchar *a, const uchar *c, int count)
{
    quint64 alpha = ~quint64(0);
    for (int i = 0; i < count; ++i) {
        quint64 x;
        quint64 y;
        std::memcpy(&x, a + 8 * size_t(i), sizeof x);
        std::memcpy(&y, c + 8 * size_t(i), sizeof y);
        alpha &= x & y;
    }
    constexpr quint64 alphas = 0xFF000000FF000000ull;
    return (alpha & alphas) == alphas;
}

#ifdef BC_HALVING_VECTORS
// The processor's 512-bit units with byte permutes, chosen at run time: the program
// itself is built for any x86-64.
#define BC_HALVING_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))
// Its helpers pass whole registers: inlined, never called through memory.
#define BC_HALVING_HELPER __attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline
// The compiler's own intrinsics start their results undefined, which it then warns of.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

// What the vector halving looks up, aligned for whole-register loads: the linear table as
// four planes of bytes (byte k of every entry's bits in plane k), where one byte permute
// looks up 64 entries of a plane at once (the processor's gathers fetch an element a
// load), and the rounding thresholds, the encoder's own.
struct VectorTables
{
    alignas(64) uchar linearBytes[4][256];
    const float *thresholds = gammaEncoder8().thresholds();
    // Where halveOpaqueBlocks finds each byte of 16 target pixels among its 48 stored
    // colours: those of pixels 0, 2, 4, 6, then 1, 3, 5, 7, then 8, 10, ..., then 9, 11, ...
    alignas(64) uchar colourOrder[64];

    VectorTables()
    {
        for (int p = 0; p < 16; ++p) {
            const int group = (p >= 8 ? 2 : 0) + (p & 1);
            for (int k = 0; k < 4; ++k)
                colourOrder[4 * p + k] = uchar(k < 3 ? 12 * group + 3 * ((p % 8) / 2) + k : 0);
        }
        const float *linear = BcImageModel::linearTable8();
        for (int v = 0; v < 256; ++v) {
            quint32 bits;
            std::memcpy(&bits, linear + v, sizeof bits);
            for (int k = 0; k < 4; ++k)
                linearBytes[k][v] = uchar(bits >> (8 * k));
        }
    }
};

const VectorTables &vectorTables()
{
    static const VectorTables tables;
    return tables;
}

bool processorHasHalvingVectors()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")
           && __builtin_cpu_supports("avx512vbmi");
}

// Plane k of the linear values of 64 bytes: entries 0-127 and 128-255 by two permutes,
// one of them chosen by each byte's top bit.
BC_HALVING_HELPER __m512i linearPlane(__m512i index, __mmask64 upper, const uchar *plane)
{
    const __m512i lower = _mm512_permutex2var_epi8(_mm512_load_si512(plane), index, _mm512_load_si512(plane + 64));
    const __m512i higher =
        _mm512_permutex2var_epi8(_mm512_load_si512(plane + 128), index, _mm512_load_si512(plane + 192));
    return _mm512_mask_blend_epi8(upper, lower, higher);
}

// The linear values of the 16 RGBA pixels in pixels: in each 128-bit lane j of f[k], the
// four channels of pixel 4j + k.
BC_HALVING_HELPER void linearPixels(__m512i pixels, const VectorTables &tables, __m512 f[4])
{
    const __mmask64 upper = _mm512_movepi8_mask(pixels);
    const __m512i b0 = linearPlane(pixels, upper, tables.linearBytes[0]);
    const __m512i b1 = linearPlane(pixels, upper, tables.linearBytes[1]);
    const __m512i b2 = linearPlane(pixels, upper, tables.linearBytes[2]);
    const __m512i b3 = linearPlane(pixels, upper, tables.linearBytes[3]);
    const __m512i low01 = _mm512_unpacklo_epi8(b0, b1);
    const __m512i high01 = _mm512_unpackhi_epi8(b0, b1);
    const __m512i low23 = _mm512_unpacklo_epi8(b2, b3);
    const __m512i high23 = _mm512_unpackhi_epi8(b2, b3);
    f[0] = _mm512_castsi512_ps(_mm512_unpacklo_epi16(low01, low23));
    f[1] = _mm512_castsi512_ps(_mm512_unpackhi_epi16(low01, low23));
    f[2] = _mm512_castsi512_ps(_mm512_unpacklo_epi16(high01, high23));
    f[3] = _mm512_castsi512_ps(_mm512_unpackhi_epi16(high01, high23));
}

// The thresholds at 32 + the low 5 bits of each index, from the run of 32 at run.
BC_HALVING_HELPER __m512 thresholdRun(const float *run, __m512i index)
{
    return _mm512_permutex2var_ps(_mm512_load_ps(run), index, _mm512_load_ps(run + 16));
}

// 16 means in [0, 1] stored as encodeUnit stores them, the count of rounding thresholds
// at or below each. The estimate u of 255 · c^(1/2.2) + 0.5, from c = m · 2^e with m in
// [0.75, 1.5) (polynomials fitted at Chebyshev nodes for log2 m and for 2^f, |f| <= 1/2),
// is off by less than 1e-4 (every float in [0, 1] was tried): a threshold lies at every
// half-integer of 255 · c^(1/2.2), so the whole part of u is the stored value wherever no
// whole number lies within 5e-4 of u, as for all but about one mean in a thousand. A
// vector that holds such a mean settles all its means by the thresholds themselves: the
// whole part of u - 0.25 is the stored value or one below it, and the threshold at it
// decides.
BC_HALVING_HELPER __m512i encodeUnitMeans(__m512 c, const float *thresholds)
{
    // Means below 2^-24 store 0, as the estimate of their clamp does.
    const __m512 x = _mm512_max_ps(c, _mm512_set1_ps(1.0f / 16777216.0f));
    const __m512 e = _mm512_getexp_ps(_mm512_mul_ps(x, _mm512_set1_ps(4.0f / 3.0f)));
    const __m512 t = _mm512_sub_ps(_mm512_getmant_ps(x, _MM_MANT_NORM_p75_1p5, _MM_MANT_SIGN_src), _mm512_set1_ps(1.0f));
    // log2(m) / 2.2, by Estrin's scheme: the terms in pairs, so that the chain of
    // dependent steps is short.
    constexpr float k = 1.0f / 2.2f;
    const __m512 t2 = _mm512_mul_ps(t, t);
    const __m512 t4 = _mm512_mul_ps(t2, t2);
    const __m512 l01 = _mm512_fmadd_ps(_mm512_set1_ps(k * 1.4426979359567265f), t, _mm512_set1_ps(k * -2.615993594175435e-07f));
    const __m512 l23 = _mm512_fmadd_ps(_mm512_set1_ps(k * 0.48055325142251976f), t, _mm512_set1_ps(k * -0.7212844429728082f));
    const __m512 l45 = _mm512_fmadd_ps(_mm512_set1_ps(k * 0.2998008380612643f), t, _mm512_set1_ps(k * -0.3626320221307545f));
    const __m512 l67 = _mm512_fmadd_ps(_mm512_set1_ps(k * 0.10818049166472267f), t, _mm512_set1_ps(k * -0.2357431666125862f));
    const __m512 log2M = _mm512_fmadd_ps(_mm512_fmadd_ps(l67, t2, l45), t4, _mm512_fmadd_ps(l23, t2, l01));
    const __m512 z = _mm512_fmadd_ps(e, _mm512_set1_ps(k), log2M);
    const __m512 whole = _mm512_roundscale_ps(z, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m512 f = _mm512_sub_ps(z, whole);
    const __m512 f2 = _mm512_mul_ps(f, f);
    const __m512 p01 = _mm512_fmadd_ps(_mm512_set1_ps(0.6931471880262287f), f, _mm512_set1_ps(1.0000000754548972f));
    const __m512 p23 = _mm512_fmadd_ps(_mm512_set1_ps(0.05550357114219461f), f, _mm512_set1_ps(0.24022107485308208f));
    const __m512 p45 = _mm512_fmadd_ps(_mm512_set1_ps(0.0013390863364533504f), f, _mm512_set1_ps(0.009676031918326564f));
    const __m512 power = _mm512_fmadd_ps(p45, _mm512_mul_ps(f2, f2), _mm512_fmadd_ps(p23, f2, p01));
    // u - 5e-4 and u + 5e-4 have one whole part where no whole number lies near u.
    const __m512 below = _mm512_fmadd_ps(_mm512_scalef_ps(power, whole), _mm512_set1_ps(255.0f), _mm512_set1_ps(0.5f - 5e-4f));
    const __m512i stored = _mm512_cvttps_epi32(below);
    if (!_mm512_cmpneq_epi32_mask(stored, _mm512_cvttps_epi32(_mm512_add_ps(below, _mm512_set1_ps(1e-3f)))))
        return stored;
    __m512i v = _mm512_cvttps_epi32(_mm512_add_ps(below, _mm512_set1_ps(5e-4f - 0.25f)));
    v = _mm512_min_epi32(_mm512_max_epi32(v, _mm512_setzero_si512()), _mm512_set1_epi32(254));
    // The threshold at v: permutes within runs of 32, chosen by v's bits 5, 6 and 7.
    const __mmask16 bit5 = _mm512_test_epi32_mask(v, _mm512_set1_epi32(32));
    const __mmask16 bit6 = _mm512_test_epi32_mask(v, _mm512_set1_epi32(64));
    const __mmask16 bit7 = _mm512_test_epi32_mask(v, _mm512_set1_epi32(128));
    const __m512 below64 = _mm512_mask_blend_ps(bit5, thresholdRun(thresholds + 0, v), thresholdRun(thresholds + 32, v));
    const __m512 below128 = _mm512_mask_blend_ps(bit5, thresholdRun(thresholds + 64, v), thresholdRun(thresholds + 96, v));
    const __m512 below192 = _mm512_mask_blend_ps(bit5, thresholdRun(thresholds + 128, v), thresholdRun(thresholds + 160, v));
    const __m512 below256 = _mm512_mask_blend_ps(bit5, thresholdRun(thresholds + 192, v), thresholdRun(thresholds + 224, v));
    const __m512 threshold = _mm512_mask_blend_ps(bit7, _mm512_mask_blend_ps(bit6, below64, below128),
                                                  _mm512_mask_blend_ps(bit6, below192, below256));
    const __mmask16 reached = _mm512_cmp_ps_mask(threshold, c, _CMP_LE_OQ);
    return _mm512_mask_add_epi32(v, reached, v, _mm512_set1_epi32(1));
}

// The means halveOpaquePair takes for the 8 opaque pairs first and second, the same sums in
// the same order and so the same values to the bit: in lane j of even, target pixel 2j
// (from pixels 4j and 4j + 1 of each row), in lane j of odd, target pixel 2j + 1.
BC_HALVING_HELPER void opaqueMeans(__m512i first, __m512i second, const VectorTables &tables, __m512 &even,
                                   __m512 &odd)
{
    __m512 top[4];
    __m512 bottom[4];
    linearPixels(first, tables, top);
    linearPixels(second, tables, bottom);
    const __m512 quarter = _mm512_set1_ps(0.25f);
    even = _mm512_add_ps(top[0], top[1]);
    even = _mm512_add_ps(even, bottom[0]);
    even = _mm512_mul_ps(_mm512_add_ps(even, bottom[1]), quarter);
    odd = _mm512_add_ps(top[2], top[3]);
    odd = _mm512_add_ps(odd, bottom[2]);
    odd = _mm512_mul_ps(_mm512_add_ps(odd, bottom[3]), quarter);
}

// One block of 8 opaque pairs into its 8 target pixels.
BC_HALVING_HELPER void halveOpaqueBlock(__m512i first, __m512i second, uchar *out, uchar opaque,
                                        const VectorTables &tables)
{
    __m512 even;
    __m512 odd;
    opaqueMeans(first, second, tables, even, odd);
    const __m128i evenBytes = _mm512_cvtusepi32_epi8(encodeUnitMeans(even, tables.thresholds));
    const __m128i oddBytes = _mm512_cvtusepi32_epi8(encodeUnitMeans(odd, tables.thresholds));
    const __m128i alpha = _mm_set1_epi32(int(quint32(opaque) << 24));
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i low = _mm_or_si128(_mm_and_si128(_mm_unpacklo_epi32(evenBytes, oddBytes), colour), alpha);
    const __m128i high = _mm_or_si128(_mm_and_si128(_mm_unpackhi_epi32(evenBytes, oddBytes), colour), alpha);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), low);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16), high);
}

// Two blocks of 8 opaque pairs into their 16 target pixels. Their 48 colour means fill
// three vectors, where four would carry the alpha's lanes idle.
BC_HALVING_HELPER void halveOpaqueBlocks(const __m512i first[2], const __m512i second[2], uchar *out,
                                         const __m512i &alpha, const VectorTables &tables)
{
    __m512 even[2];
    __m512 odd[2];
    opaqueMeans(first[0], second[0], tables, even[0], odd[0]);
    opaqueMeans(first[1], second[1], tables, even[1], odd[1]);
    // The colour lanes (0-2, 4-6, 8-10, 12-14) of even[0], odd[0], even[1], odd[1] in turn;
    // an index from 16 up takes the second operand's lane.
    const __m512i fromEvenAndOdd =
        _mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20);
    const __m512i fromOddAndEven =
        _mm512_setr_epi32(5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25);
    const __m512i fromEvenAndOddLast =
        _mm512_setr_epi32(10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25, 26, 28, 29, 30);
    const __m128i b0 = _mm512_cvtusepi32_epi8(
        encodeUnitMeans(_mm512_permutex2var_ps(even[0], fromEvenAndOdd, odd[0]), tables.thresholds));
    const __m128i b1 = _mm512_cvtusepi32_epi8(
        encodeUnitMeans(_mm512_permutex2var_ps(odd[0], fromOddAndEven, even[1]), tables.thresholds));
    const __m128i b2 = _mm512_cvtusepi32_epi8(
        encodeUnitMeans(_mm512_permutex2var_ps(even[1], fromEvenAndOddLast, odd[1]), tables.thresholds));
    const __m512i bytes = _mm512_inserti32x4(
        _mm512_inserti32x4(_mm512_castsi128_si512(b0), b1, 1), b2, 2);
    // Target pixel p, channel k: the k-th colour of the p/2-th pixel of its group of
    // four (even or odd, first or second block); alpha stays opaque.
    _mm512_storeu_si512(out, _mm512_mask_permutexvar_epi8(alpha, 0x7777777777777777ull, _mm512_load_si512(tables.colourOrder), bytes));
}

// Whether all 16 pixels of first and second are opaque (alphas: the alpha bytes set).
BC_HALVING_HELPER bool opaqueBlock(__m512i first, __m512i second, __m512i alphas)
{
    return !_mm512_cmpneq_epi32_mask(_mm512_and_si512(_mm512_and_si512(first, second), alphas), alphas);
}

// The blocks of 8 pairs in the rows a and c, count of them, into out: the opaque by
// vectors, two at a time where they can, any other as halvePairs does it.
BC_HALVING_TARGET void halveBlocks(const uchar *a, const uchar *c, int count, uchar *out, const HalvingTables &t)
{
    const VectorTables &tables = vectorTables();
    const __m512i alphas = _mm512_set1_epi32(int(0xFF000000u));
    const __m512i alpha = _mm512_set1_epi32(int(quint32(t.opaque) << 24));
    int i = 0;
    while (i < count) {
        __m512i first[2] = {_mm512_loadu_si512(a), _mm512_setzero_si512()};
        __m512i second[2] = {_mm512_loadu_si512(c), _mm512_setzero_si512()};
        if (!opaqueBlock(first[0], second[0], alphas)) {
            halvePairs(a, c, 8, out, t);
            a += 64, c += 64, out += 32, ++i;
            continue;
        }
        if (i + 1 < count) {
            first[1] = _mm512_loadu_si512(a + 64);
            second[1] = _mm512_loadu_si512(c + 64);
            if (opaqueBlock(first[1], second[1], alphas)) {
                halveOpaqueBlocks(first, second, out, alpha, tables);
                a += 128, c += 128, out += 64, i += 2;
                continue;
            }
        }
        halveOpaqueBlock(first[0], second[0], out, t.opaque, tables);
        a += 64, c += 64, out += 32, ++i;
    }
}
#pragma GCC diagnostic pop
#endif

// halveRows, by the processor's vector units where vectors is true.
void halveRowsWith(bool vectors, const uchar *first, const uchar *second, int sourceWidth, uchar *out)
{
    static const HalvingTables tables;
    constexpr int block = 8;
    const int pairs = sourceWidth / 2;
    int i = 0;
#ifdef BC_HALVING_VECTORS
    if (second && vectors) {
        halveBlocks(first, second, pairs / block, out, tables);
        i = pairs / block * block;
    }
#else
    Q_UNUSED(vectors);
#endif
    if (second) {
        // Photos are opaque: their blocks of pairs take the opaque sums without a test per pair.
        for (; i + block <= pairs; i += block) {
            const uchar *a = first + 8 * size_t(i);
            const uchar *c = second + 8 * size_t(i);
            uchar *o = out + 4 * size_t(i);
            if (!opaquePairs(a, c, block)) {
                halvePairs(a, c, block, o, tables);
                continue;
            }
            for (int k = 0; k < block; ++k)
                halveOpaquePair(a + 8 * k, c + 8 * k, o + 4 * k, tables);
        }
    }
    halvePairs(first + 8 * size_t(i), second ? second + 8 * size_t(i) : nullptr, pairs - i, out + 4 * size_t(i),
               tables);
    if (sourceWidth & 1) {
        float acc[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        addPixel(acc, first + 4 * size_t(sourceWidth - 1), tables);
        if (second)
            addPixel(acc, second + 4 * size_t(sourceWidth - 1), tables);
        encodeMean(acc, second ? 2 : 1, out + 4 * size_t(pairs));
    }
}

} // namespace BcScaling

bool halvingHasVectorUnits()
{
#ifdef BC_HALVING_VECTORS
    static const bool has = BcScaling::processorHasHalvingVectors();
    return has;
#else
    return false;
#endif
}

void halveRows(const uchar *first, const uchar *second, int sourceWidth, uchar *out)
{
    BcScaling::halveRowsWith(halvingHasVectorUnits(), first, second, sourceWidth, out);
}

void halveRowsPortable(const uchar *first, const uchar *second, int sourceWidth, uchar *out)
{
    BcScaling::halveRowsWith(false, first, second, sourceWidth, out);
}

void HalveThread::work()
{
    const int sw = source->width();
    const int sh = source->height();
    const int dw = target->width();
    // Tiled images keep a row in runs of 512 pixels: such rows pass through whole copies.
    std::vector<uchar> rows[2];
    std::vector<uchar> halved;
    auto sourceRow = [&](int y, int k) -> const uchar * {
        if (!source->isTiled())
            return source->pixelPointer(0, y, false);
        rows[k].resize(size_t(sw) * 4);
        for (int x = 0; x < sw; x += 512)
            std::memcpy(rows[k].data() + 4 * size_t(x), source->pixelPointer(x, y, false), 4 * size_t(std::min(512, sw - x)));
        return rows[k].data();
    };
    for (int t = index; t <= lastRow; t += count) {
        if (canceled.load(std::memory_order_relaxed))
            break;
        // Both source rows lie in one band of 512 rows.
        const int first = 2 * t;
        source->lockTileRow(first);
        const uchar *row0 = sourceRow(first, 0);
        const uchar *row1 = first + 1 < sh ? sourceRow(first + 1, 1) : nullptr;
        target->lockTileRow(t);
        if (!target->isTiled()) {
            halveRows(row0, row1, sw, target->pixelPointer(0, t, true));
        } else {
            halved.resize(size_t(dw) * 4);
            halveRows(row0, row1, sw, halved.data());
            for (int x = 0; x < dw; x += 512)
                std::memcpy(target->pixelPointer(x, t, true), halved.data() + 4 * size_t(x), 4 * size_t(std::min(512, dw - x)));
        }
        source->unlockTileRow(first);
        target->unlockTileRow(t);
        trimCaches();
        rowsDone.fetch_add(1, std::memory_order_relaxed);
    }
}

bool halveImage(const BcImageSPtr &source, BcImage *target, BcProgressSPtr progress)
{
    if (!source || !target || source->width() <= 0 || source->height() <= 0 || source->depth() != 1)
        return false;
    target->allocate((source->width() + 1) / 2, (source->height() + 1) / 2, 1, kBcNoFill);
    if (target->width() <= 0 || target->height() <= 0)
        return false;
    target->copyIccProfileFrom(source);
    if (!source->linearLookup())
        source->buildLinearTable();
    if (progress) {
        progress->start();
        progress->setLabel(BcImage::tr("Image rescaling..."));
        progress->setMaximum(target->height());
    }
    const bool canceled = !runImageJobs(source.data(), target, progress, [] { return std::make_unique<HalveThread>(); });
    if (progress)
        progress->stop();
    return imageJobsSucceeded(source.data(), target, progress) && !canceled;
}

// Every target pixel is the weighted sum over a window of tx × ty source pixels with
// weights wx × wy, in linear light and premultiplied by alpha, normalised by the weights
// that fall inside the source. Because the weights are a product, the window is summed
// in two separable steps (a vertical sum per source column for the row, then the
// horizontal taps), which gives the same values with far fewer operations.
void ScaleThread::work()
{
    const int sw = source->width();
    const int sh = source->height();
    const int dw = target->width();
    const int dh = target->height();
    const float r = kernelRadius;
    const int sx = dw < sw ? int(std::floor(r * float(sw) / float(dw))) : int(std::floor(r));
    const int sy = dh < sh ? int(std::floor(r * float(sh) / float(dh))) : int(std::floor(r));
    const int tx = 2 * sx + 2;
    const int ty = 2 * sy + 2;
    const float fx = std::min(1.0f, float(dw) / float(sw));
    const float fy = std::min(1.0f, float(dh) / float(sh));
    const int depth = source->depth();
    const int targetDepth = target->depth();
    const float *table = source->linearLookup();

    std::vector<BcScaling::ColumnTaps> columns(static_cast<size_t>(dw));
    for (int i = 0; i < dw; ++i) {
        const float u = float(i) * float(sw) / float(dw);
        BcScaling::ColumnTaps &c = columns[size_t(i)];
        c.first = int(std::ceil(u - float(sx)));
        c.weights.resize(size_t(tx));
        for (int j = 0; j < tx; ++j)
            c.weights[size_t(j)] = kernel((std::ceil(float(j) + u - float(sx)) - u - 0.5f) * fx, r);
    }
    std::vector<float> wy(static_cast<size_t>(ty));
    std::vector<float> vertical(static_cast<size_t>(sw) * 4);

    for (int t = index; t <= lastRow; t += count) {
        if (canceled.load(std::memory_order_relaxed))
            break;
        target->lockTileRow(t);
        const float v = float(t) * float(sh) / float(dh);
        const int y0 = int(std::ceil(v - float(sy)));
        for (int j = 0; j < ty; ++j)
            wy[size_t(j)] = kernel((std::ceil(float(j) + v - float(sy)) - v - 0.5f) * fy, r);
        const int rowFirst = std::max(y0, 0);
        const int rowLast = std::min(y0 + ty, sh) - 1;
        double sumY = 0.0;
        for (int y = rowFirst; y <= rowLast; ++y)
            sumY += wy[size_t(y - y0)];

        std::fill(vertical.begin(), vertical.end(), 0.0f);
        if (rowFirst <= rowLast) {
            source->lockRegion(0, rowFirst, sw - 1, rowLast);
            for (int y = rowFirst; y <= rowLast; ++y) {
                const float weight = wy[size_t(y - y0)];
                if (weight == 0.0f)
                    continue;
                for (int x = 0; x < sw; x += 512) {
                    const int run = std::min(512 - (x & 511), sw - x);
                    BcScaling::accumulateRow(vertical.data() + size_t(x) * 4, source->pixelPointer(x, y, false), run,
                                             depth, table, weight);
                }
            }
            source->unlockRegion(0, rowFirst, sw - 1, rowLast);
        }

        uchar *out = nullptr;
        for (int i = 0; i < dw; ++i) {
            if ((i & 511) == 0)
                out = target->pixelPointer(i, t, true);
            const BcScaling::ColumnTaps &c = columns[size_t(i)];
            const int first = std::max(c.first, 0);
            const int last = std::min(c.first + tx, sw) - 1;
            float acc[4] = {0, 0, 0, 0};
            double sumX = 0.0;
            for (int x = first; x <= last; ++x) {
                const float w = c.weights[size_t(x - c.first)];
                sumX += w;
                const float *s = vertical.data() + size_t(x) * 4;
                acc[0] += w * s[0];
                acc[1] += w * s[1];
                acc[2] += w * s[2];
                acc[3] += w * s[3];
            }
            BcRgbaF result;
            if (acc[3] > 0.0f && rowFirst <= rowLast) {
                const double total = sumX * sumY;
                const double n = total > 0.0 ? 1.0 / total : 0.0;
                const float a = acc[3];
                result = BcRgbaF(std::max(acc[0], 0.0f) / a, std::max(acc[1], 0.0f) / a,
                                 std::max(acc[2], 0.0f) / a, std::min(float(a * n), 1.0f));
                if (depth != 4) {
                    result.r = std::min(result.r, 1.0f);
                    result.g = std::min(result.g, 1.0f);
                    result.b = std::min(result.b, 1.0f);
                }
            }
            BcPixel::writeLinear(out, targetDepth, result.r, result.g, result.b, result.a);
            out += targetDepth * 4;
        }
        trimCaches();
        target->unlockTileRow(t);
        rowsDone.fetch_add(1, std::memory_order_relaxed);
    }
}

namespace BcScaling {

// Normalised weights of one output position of the two-pass method over source
// positions first..last, trimmed of exact zeros at both ends.
struct Taps
{
    int first = 0;
    int last = -1;
    std::vector<float> weights;
};

Taps twoPassTaps(float centre, int support, int limit, float factor, BcFilterKernel kernel, float radius, bool floorStart,
                 bool widened = false)
{
    Taps taps;
    taps.first = std::max(0, int(floorStart ? std::floor(centre - float(support)) : std::ceil(centre - float(support))));
    taps.last = std::min(limit - 1, int(std::ceil(centre + float(support))));
    if (taps.last < taps.first) {
        if (!widened)
            return twoPassTaps(centre, support + 1, limit, factor, kernel, radius, floorStart, true);
        return taps;
    }
    taps.weights.resize(size_t(taps.last - taps.first + 1));
    double sum = 0.0;
    for (int k = taps.first; k <= taps.last; ++k) {
        const float w = kernel((float(k) - (centre - 0.5f)) / factor, radius);
        taps.weights[size_t(k - taps.first)] = w;
        sum += w;
    }
    if (sum > 0.0) {
        const float inv = float(1.0 / sum);
        for (float &w : taps.weights)
            w *= inv;
    } else if (!widened) {
        // The window is shifted by half a pixel against the kernel, so a narrow kernel
        // (the box when enlarging) can miss every sample, or the window can fall past the
        // last row, and the pixel would come out transparent black; one more sample on
        // each side always reaches the kernel.
        return twoPassTaps(centre, support + 1, limit, factor, kernel, radius, floorStart, true);
    }
    int lead = 0;
    while (lead < int(taps.weights.size()) && taps.weights[size_t(lead)] == 0.0f)
        ++lead;
    int trail = int(taps.weights.size()) - 1;
    while (trail >= lead && taps.weights[size_t(trail)] == 0.0f)
        --trail;
    taps.weights = std::vector<float>(taps.weights.begin() + lead, taps.weights.begin() + trail + 1);
    taps.first += lead;
    taps.last = taps.first + int(taps.weights.size()) - 1;
    return taps;
}

} // namespace BcScaling

void ScaleImageThread::work()
{
    const int sw = source->width();
    const int sh = source->height();
    const int dw = target->width();
    const int dh = target->height();
    const float r = kernelRadius;
    const int gx = std::max(1, sw / dw);
    const int gy = std::max(1, sh / dh);
    const int px = int(std::floor(r * float(gx)));
    const int py = int(std::floor(r * float(gy)));
    const int depth = source->depth();
    const float *table = source->linearLookup();
    const float alphaScale = depth == 1 ? 1.0f / 256.0f : (depth == 2 ? 1.0f / 65536.0f : 1.0f);
    BcImage *mid = intermediate;
    const bool midPlain = !mid->isTiled();

    // Vertical pass: the job's rows of the intermediate image. Each run of up to 512
    // columns is summed tap after tap into the intermediate row itself; every pixel sees
    // its taps in the same order as a pixel-by-pixel sum, so the values are the same.
    for (int h = index; h <= lastRow; h += count) {
        if (!canceled.load(std::memory_order_relaxed)) {
            const float c = (float(h) + 0.5f) * float(sh) / float(dh);
            const BcScaling::Taps taps = BcScaling::twoPassTaps(c, py, sh, float(gy), kernel, r, false);
            for (int x = 0; x < sw; x += 512) {
                const int run = std::min(512, sw - x);
                source->lockRegion(x, taps.first, x, taps.last);
                mid->lockRegion(x, h, x, h);
                auto *out = reinterpret_cast<float *>(mid->pixelPointer(x, h, true));
                std::fill(out, out + size_t(run) * 4, 0.0f);
                for (int k = taps.first; k <= taps.last; ++k) {
                    const float w = taps.weights[size_t(k - taps.first)];
                    const uchar *p = source->pixelPointer(x, k, false);
                    float *sum = out;
                    if (depth == 1) {
                        for (int i = 0; i < run; ++i, p += 4, sum += 4) {
                            sum[0] += w * table[p[0]];
                            sum[1] += w * table[p[1]];
                            sum[2] += w * table[p[2]];
                            sum[3] += w * float(p[3]);
                        }
                    } else if (depth == 2) {
                        const auto *q = reinterpret_cast<const quint16 *>(p);
                        for (int i = 0; i < run; ++i, q += 4, sum += 4) {
                            sum[0] += w * table[q[0]];
                            sum[1] += w * table[q[1]];
                            sum[2] += w * table[q[2]];
                            sum[3] += w * float(q[3]);
                        }
                    } else {
                        const auto *f = reinterpret_cast<const float *>(p);
                        for (int i = 0; i < run * 4; ++i)
                            sum[i] += w * f[i];
                    }
                }
                if (depth != 4) {
                    for (int i = 0; i < run; ++i)
                        out[4 * i + 3] *= alphaScale;
                }
                source->unlockRegion(x, taps.first, x, taps.last);
                mid->unlockRegion(x, h, x, h);
                source->trimCache();
            }
            trimCaches();
        }
        rowsDone.fetch_add(1, std::memory_order_relaxed);
    }

    // Horizontal pass: the job's rows of the target, each from its intermediate row as
    // one contiguous run (a tiled intermediate is gathered first).
    const int targetDepth = target->depth();
    std::vector<BcScaling::Taps> columns(static_cast<size_t>(dw));
    for (int i = 0; i < dw; ++i)
        columns[size_t(i)] = BcScaling::twoPassTaps((float(i) + 0.5f) * float(sw) / float(dw), px, sw, float(gx),
                                                    kernel, r, true);
    const BcScaling::GammaEncoder8 &encoder = BcScaling::gammaEncoder8();
    std::vector<float> gathered(midPlain ? 0 : size_t(sw) * 4);
    for (int y = index; y <= lastRow && !canceled.load(std::memory_order_relaxed); y += count) {
        mid->lockRegion(0, y, sw - 1, y);
        target->lockRegion(0, y, dw - 1, y);
        const float *row = nullptr;
        if (midPlain) {
            row = reinterpret_cast<const float *>(mid->pixelPointer(0, y, false));
        } else {
            for (int x = 0; x < sw; x += 512) {
                const auto *f = reinterpret_cast<const float *>(mid->pixelPointer(x, y, false));
                std::copy(f, f + size_t(std::min(512, sw - x)) * 4, gathered.data() + size_t(x) * 4);
            }
            row = gathered.data();
        }
        uchar *out = nullptr;
        for (int i = 0; i < dw; ++i) {
            if ((i & 511) == 0)
                out = target->pixelPointer(i, y, true);
            const BcScaling::Taps &taps = columns[size_t(i)];
            float sum[4] = {0, 0, 0, 0};
            const float *f = row + size_t(taps.first) * 4;
            for (const float w : taps.weights) {
                sum[0] += w * f[0];
                sum[1] += w * f[1];
                sum[2] += w * f[2];
                sum[3] += w * f[3];
                f += 4;
            }
            if (targetDepth == 1) {
                out[0] = encoder.encodeExact(sum[0]);
                out[1] = encoder.encodeExact(sum[1]);
                out[2] = encoder.encodeExact(sum[2]);
                out[3] = uchar(BcPixel::quantise(sum[3], 256.0f, 255));
            } else {
                BcPixel::writeLinear(out, targetDepth, sum[0], sum[1], sum[2], sum[3]);
            }
            out += targetDepth * 4;
        }
        target->unlockRegion(0, y, dw - 1, y);
        mid->unlockRegion(0, y, sw - 1, y);
        trimCaches();
        rowsDone.fetch_add(1, std::memory_order_relaxed);
    }
}

namespace BcScaling {

BcImageSPtr makeIntermediate(BcImage *source, BcImage *target)
{
    BcImageSPtr mid;
    if (source->isTiled() || target->isTiled())
        mid = BcImageSPtr(new BcTiledImage);
    else
        mid = BcImageSPtr(new BcImage);
    // The vertical pass writes every pixel of a plain intermediate before it is read.
    if (!mid->allocate(source->width(), target->height(), 4, mid->isTiled() ? BcRgbaF(0, 0, 0, 0) : kBcNoFill))
        return BcImageSPtr();
    return mid;
}

} // namespace BcScaling

bool BcImage::scaled(BcImageSPtr source, BcProgressSPtr progress, const QSize &size)
{
    return scaled(source, progress, size.width(), size.height());
}

bool BcImage::scaled(BcImageSPtr source, BcProgressSPtr progress, int width, int height)
{
    if (!source || source->width() <= 0 || source->height() <= 0)
        return false;
    if (width != 0)
        allocate(width, height, source->depth(), BcRgbaF(0, 0, 0, 0));
    if (m_width <= 0 || m_height <= 0)
        return false;
    copyIccProfileFrom(source);
    if (progress) {
        progress->start();
        progress->setLabel(tr("Image rescaling..."));
        progress->setMaximum(m_height);
    }
    QElapsedTimer timer;
    timer.start();
    qCDebug(lcImage) << "start scaled";
    const bool canceled = !runImageJobs(source.data(), this, progress, [] { return std::make_unique<ScaleThread>(); });
    qCDebug(lcImage) << "Scaling time " << timer.elapsed() << " ms";
    if (progress)
        progress->stop();
    return imageJobsSucceeded(source.data(), this, progress) && !canceled;
}

bool BcImage::scaleImage(BcImageSPtr source, BcProgressSPtr progress, int width, int height)
{
    if (!source || source->width() <= 0 || source->height() <= 0)
        return false;
    if (progress && progress->isCanceled())
        return false;
    if (width != 0)
        allocate(width, height, m_depth, BcRgbaF(0, 0, 0, 0));
    if (m_width <= 0 || m_height <= 0)
        return false;
    copyIccProfileFrom(source);
    if (!linearTable)
        buildLinearTable();
    if (!source->linearLookup())
        source->buildLinearTable();
    const BcImageSPtr mid = BcScaling::makeIntermediate(source.data(), this);
    if (!mid)
        return false;
    if (progress) {
        progress->start();
        progress->setLabel(tr("Image rescaling..."));
        progress->setMaximum(2 * m_height);
    }
    QElapsedTimer timer;
    timer.start();
    qCDebug(lcImage) << "start scaleImage";
    const bool canceled = !runImageJobs(source.data(), this, progress, [&mid] {
        auto job = std::make_unique<ScaleImageThread>();
        job->intermediate = mid.data();
        return job;
    });
    qCDebug(lcImage) << "Scaling time " << timer.elapsed() << " ms";
    if (progress)
        progress->stop();
    return imageJobsSucceeded(source.data(), this, progress) && imageJobsSucceeded(mid.data(), nullptr, progress)
           && !canceled;
}

bool BcImage::scaledNoThread(BcImageSPtr source, BcProgressSPtr progress, int width, int height)
{
    if (!source)
        return false;
    if (width != 0)
        allocate(width, height, m_depth, BcRgbaF(0, 0, 0, 0));
    if (source->width() <= 0 || source->height() <= 0 || m_width <= 0 || m_height <= 0)
        return false;
    if (progress && progress->isCanceled())
        return false;
    copyIccProfileFrom(source);
    if (!linearTable)
        buildLinearTable();
    const BcImageSPtr mid = BcScaling::makeIntermediate(source.data(), this);
    if (!mid)
        return false;
    if (progress) {
        progress->start();
        progress->setLabel(tr("Image rescaling..."));
        progress->setMaximum(2 * m_height);
    }
    QElapsedTimer timer;
    timer.start();
    qCDebug(lcImage) << "start scaled_nothread";
    // The two passes of the threaded method, run here over all rows.
    ScaleImageThread job;
    job.lastRow = m_height - 1;
    job.source = source.data();
    job.target = this;
    job.intermediate = mid.data();
    job.work();
    bool canceled = false;
    if (progress) {
        progress->setValue(job.rowsDone.load());
        canceled = progress->isCanceled();
        progress->stop();
    }
    qCDebug(lcImage) << "Scaling time " << timer.elapsed() << " ms " << job.rowsDone.load() << " Threads: " << 1;
    return imageJobsSucceeded(source.data(), this, progress) && !canceled;
}
