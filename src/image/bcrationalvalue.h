// A signed rational of an EXIF directory as a number.
#pragma once

#include "image/bctiffifd.h"

// numerator / denominator; NaN when the denominator is 0.
double rationalValue(BcRational rational);
