/*
 * Maps a filter number to a kernel function and the radius within which its weights are wanted.
 * The kernels share one signature, distance and radius, so that jobs can call them through a
 * pointer; only the two Blackman-windowed ones at the end use the radius. BcImageThread reads the
 * setting and selects the kernel when a job is constructed. The kernels keep no state, so jobs may
 * call them concurrently.
 */
#include "image/bcresamplingfilter.h"

#include "common/bcappsettings.h"


#include <cmath>

namespace BcKernels {

namespace {
constexpr double kPi = 3.14159265358979323846;

// sinc with pi·t rounded to single precision first, as the Lanczos kernels want it.
double sincSingle(float t)
{
    // The limit at 0, where the division below would be 0 / 0.
    if (t == 0.0f)
        return 1.0;
    const float pt = static_cast<float>(kPi) * t;
    return std::sin(static_cast<double>(pt)) / static_cast<double>(pt);
}

double sincDouble(double t)
{
    if (t == 0.0)
        return 1.0;
    const double pt = kPi * t;
    return std::sin(pt) / pt;
}

double blackmanWindow(double x)
{
    // The window falls to 0 at the edge (0.42 - 0.5 + 0.08), but its cosines would rise again
    // beyond it.
    if (x < -1.0 || x > 1.0)
        return 0.0;
    return 0.42 + 0.5 * std::cos(kPi * x) + 0.08 * std::cos(2.0 * kPi * x);
}
} // namespace

float box(float x, float)
{
    // Half open, so a pixel exactly on the border between two positions counts for one of them,
    // not both: -0.5 is in, 0.5 is out.
    return (x >= -0.5f && x < 0.5f) ? 1.0f : 0.0f;
}

float triangle(float x, float)
{
    if (x >= -1.0f && x < 0.0f)
        return 1.0f + x;
    if (x >= 0.0f && x < 1.0f)
        return 1.0f - x;
    return 0.0f;
}

float hermite(float x, float)
{
    if (x >= -1.0f && x < 1.0f) {
        const double d = x;
        // 2|x|³ - 3x² + 1, falling smoothly from 1 at 0 through 0.5 at 0.5 to 0 at 1.
        return static_cast<float>((2.0 * std::fabs(d) - 3.0) * d * d + 1.0);
    }
    return 0.0f;
}

float hanning(float x, float)
{
    if (std::fabs(x) <= 1.0f)
        return static_cast<float>(0.5 + 0.5 * std::cos(kPi * x));
    return 0.0f;
}

float hamming(float x, float)
{
    if (std::fabs(x) <= 1.0f)
        return static_cast<float>(0.54 + 0.46 * std::cos(kPi * x));
    return 0.0f;
}

float blackman(float x, float)
{
    return static_cast<float>(blackmanWindow(x));
}

// Never reaches 0 by itself, as the narrow one below: the radius from selectFilter is what ends
// the window.
float gaussianWide(float x, float)
{
    const double d = x;
    return static_cast<float>(std::exp(-2.0 * d * d) * std::sqrt(2.0 / kPi));
}

float gaussianNarrow(float x, float)
{
    const double d = x;
    return static_cast<float>(std::exp(-4.0 * d * d) / std::sqrt(2.0 * kPi));
}

float quadratic(float x, float)
{
    const double d = x;
    if (x >= -1.5f && x < -0.5f)
        return static_cast<float>(0.5 * (d + 1.5) * (d + 1.5));
    // The pieces meet at 0.5, where both sides give 0.5.
    if (x >= -0.5f && x < 0.5f)
        return 0.75f - x * x;
    if (x >= 0.5f && x < 1.5f)
        return static_cast<float>(0.5 * (d - 1.5) * (d - 1.5));
    return 0.0f;
}

float cubicBSpline(float x, float)
{
    const double d = x;
    const double a = std::fabs(d);
    if (x >= -2.0f && x < -1.0f)
        return static_cast<float>((d + 2.0) * (d + 2.0) * (d + 2.0) / 6.0);
    // Gives 4/6 at 0 and 1/6 at ±1, so neighbours count even when a pixel is hit exactly: this
    // filter softens.
    if (x >= -1.0f && x < 1.0f)
        return static_cast<float>((3.0 * a * a * a - 6.0 * d * d + 4.0) / 6.0);
    if (x >= 1.0f && x < 2.0f)
        return static_cast<float>((2.0 - d) * (2.0 - d) * (2.0 - d) / 6.0);
    return 0.0f;
}

// 1 at 0 and 0 at the other whole distances, so a pixel hit exactly is kept. The outer piece is
// negative, -0.0625 at 1.5, which sharpens edges but can overshoot.
float catmullRom(float x, float)
{
    const double d = x;
    const double a = std::fabs(d);
    if (x >= -1.0f && x < 1.0f)
        return static_cast<float>((3.0 * a * a * a - 5.0 * d * d + 2.0) / 2.0);
    if ((x >= -2.0f && x < -1.0f) || (x >= 1.0f && x < 2.0f))
        return static_cast<float>((-a * a * a + 5.0 * d * d - 8.0 * a + 4.0) / 2.0);
    return 0.0f;
}

float mitchell(float x, float)
{
    const double d = x;
    const double a = std::fabs(d);
    // Between the two cubics above: 8/9 at 0, and 1/18 at ±1 from either piece.
    if (x >= -1.0f && x < 1.0f)
        return static_cast<float>((7.0 / 6.0) * a * a * a - 2.0 * d * d + 8.0 / 9.0);
    if ((x >= -2.0f && x < -1.0f) || (x >= 1.0f && x < 2.0f))
        return static_cast<float>(-(7.0 / 18.0) * a * a * a + 2.0 * d * d - (10.0 / 3.0) * a + 16.0 / 9.0);
    return 0.0f;
}

// A sinc windowed by a wider sinc that reaches 0 at the radius; the cut at 2 drops the further
// lobes.
float lanczos2(float x, float)
{
    if (std::fabs(x) < 2.0f)
        return static_cast<float>(sincSingle(x) * sincSingle(x / 2.0f));
    return 0.0f;
}

float lanczos3(float x, float)
{
    if (std::fabs(x) < 3.0f)
        return static_cast<float>(sincSingle(x) * sincSingle(x / 3.0f));
    return 0.0f;
}

float blackmanJinc(float x, float s)
{
    double j;
    if (x == 0.0f) {
        // The limit of J1(πx) / 2x as x goes to 0, which the other branch cannot compute.
        j = static_cast<double>(static_cast<float>(kPi) / 4.0f);
    } else {
        const float px = static_cast<float>(kPi) * x;
        j = std::cyl_bessel_j(1.0, std::fabs(static_cast<double>(px))) / (2.0 * std::fabs(static_cast<double>(x)));
    }
    // Dividing by s stretches the window to the radius: with 3.2383 it ends at |x| = 3.2383.
    return static_cast<float>(j * blackmanWindow(static_cast<double>(x / s)));
}

float blackmanSinc(float x, float s)
{
    return static_cast<float>(sincDouble(x) * blackmanWindow(static_cast<double>(x / s)));
}

} // namespace BcKernels

// Numbers start at 1 and follow the order of resamplingFilterLabels, so the two must change
// together. Each radius has to cover its kernel's reach, since callers size their windows by it.
BcResamplingFilter selectFilter(int number)
{
    using namespace BcKernels;
    switch (number) {
    case 1: return {box, 0.5f};
    case 2: return {triangle, 1.0f};
    case 3: return {hermite, 1.0f};
    case 4: return {hanning, 1.0f};
    case 5: return {hamming, 1.0f};
    case 6: return {blackman, 1.0f};
    case 7: return {gaussianWide, 1.25f};
    case 8: return {gaussianNarrow, 1.0f};
    case 9: return {quadratic, 1.5f};
    case 10: return {cubicBSpline, 2.0f};
    case 11: return {catmullRom, 2.0f};
    case 12: return {mitchell, 2.0f};
    case 13: return {lanczos2, 2.0f};
    case 14: return {lanczos3, 3.0f};
    case 15: return {blackmanJinc, 3.2383f};
    case 16: return {blackmanSinc, 4.0f};
    // An unknown number gets the same filter as 10, so a job always has a kernel to call.
    default: return {cubicBSpline, 2.0f};
    }
}

int resamplingFilterSetting()
{
    // Passed on unchecked; selectFilter deals with values out of range.
    return BcAppSettings::resamplingFilter.value();
}

QStringList resamplingFilterLabels()
{
    // The label at position i belongs to filter number i + 1: Box is 1, Cubic 10.
    return {QStringLiteral("Box"), QStringLiteral("Triangle"), QStringLiteral("Hermite"),
            QStringLiteral("Hanning"), QStringLiteral("Hamming"), QStringLiteral("Blackman"),
            QStringLiteral("Gaussian Blurry"), QStringLiteral("Gaussian Sharp"), QStringLiteral("Quadardic"),
            QStringLiteral("Cubic"), QStringLiteral("Catmull-Rom"), QStringLiteral("Mitchell"),
            QStringLiteral("Lanczos2"), QStringLiteral("Lanczos3"), QStringLiteral("Blackman/Bessel"),
            QStringLiteral("Blackman/sinc")};
}
