/*
 * Recovers temperature and tint from gains. Only ratios enter, so a common factor cancels: gains
 * 0.5, 1, 2 give 1 and 0.
 */
#include "image/vec3.h"

#include <cmath>

void Vec3::toTemperatureTint(const Vec3 &gains, double &temperature, double &tint)
{
    const double r = gains.x;
    const double g = gains.y;
    const double b = gains.z;
    if (b > 0.0 && r > 0.0)
        temperature = std::log(r / b) * 0.5 / std::log(0.5);
    const double t = temperature;
    const double s = std::pow(2.0, t) * r + std::pow(0.5, t) * b;
    tint = s > 0.0 ? std::log(2.0 * g / s) / std::log(0.5) : 0.0;
}
