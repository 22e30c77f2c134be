// Free helpers that go with the pixel operations of BcImage (region copies, fill,
// histogram, averaging exposures and levels), defined in bcimagepixelops.cpp.
#pragma once

// The neutral colour of a white-balance shift: (0.5^temperature, 0.5^tint,
// 2^temperature), scaled so that their mean is 1. Returns the third value.
float whiteBalanceGains(float neutral[3], float temperature, float tint);
