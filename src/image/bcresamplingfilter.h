// The sixteen resampling kernels and the selector that maps a filter number (the
// setting BcAppSettings::resamplingFilter, default 12 = Mitchell) to a kernel and its support radius.
#pragma once

#include "image/bcimage.h"

#include <QStringList>

struct BcResamplingFilter
{
    BcFilterKernel kernel = nullptr;
    float radius = 0.0f;
};

// Numbers outside 1..16 give the cubic B-spline with support 2.
BcResamplingFilter selectFilter(int number);

// The filter number the user chose (the resampling filter setting).
int resamplingFilterSetting();

// Labels of the preference list, in the order of the filter numbers 1..16.
QStringList resamplingFilterLabels();

namespace BcKernels {
float box(float x, float s);
float triangle(float x, float s);
float hermite(float x, float s);
float hanning(float x, float s);
float hamming(float x, float s);
float blackman(float x, float s);
float gaussianWide(float x, float s);
float gaussianNarrow(float x, float s);
float quadratic(float x, float s);
float cubicBSpline(float x, float s);
float catmullRom(float x, float s);
float mitchell(float x, float s);
float lanczos2(float x, float s);
float lanczos3(float x, float s);
float blackmanJinc(float x, float s);
float blackmanSinc(float x, float s);
} // namespace BcKernels
