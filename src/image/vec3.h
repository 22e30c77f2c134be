// Three floats, used for colour gains.
#pragma once

struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3() = default;
    Vec3(float a, float b, float c) : x(a), y(b), z(c) {}

    // The inverse of the white-balance gains: for temperature t and tint u the gains of
    // R, G and B are 0.5^t, 0.5^u and 2^t before normalisation. Without positive red and
    // blue gains the temperature keeps the value passed in.
    static void toTemperatureTint(const Vec3 &gains, double &temperature, double &tint);
};
