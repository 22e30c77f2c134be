/*
 * Converts both parts to double before dividing, so 1/2 gives 0.5, not 0.
 */
#include "image/bcrationalvalue.h"

#include <limits>

double rationalValue(BcRational rational)
{
    if (rational.second == 0)
        return std::numeric_limits<double>::quiet_NaN();
    return double(rational.first) / double(rational.second);
}
