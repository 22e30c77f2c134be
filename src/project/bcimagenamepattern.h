// Image-name patterns: a script expression evaluated once per grid cell that gives the
// cell's file name, with the cell's coordinates, the grid's counts, the padding
// functions and (with a configuration) the project's user data as globals.
#pragma once

#include <QString>

class TscConfigObject;

// Evaluates the pattern in a fresh, bare engine. A pattern that fails, runs too long or
// yields an overlong name gives an error text as the name; it never hangs the caller.
QString evaluateImageNamePattern(const QString &pattern, int column, int row, int state, int anim,
                                 int columns, int rows, int states, int anims,
                                 const TscConfigObject *config);

// How long one evaluation may run before it is interrupted; returns the previous value.
int setImageNamePatternTimeout(int milliseconds);

// The longest name a pattern may yield.
constexpr int maxImageNameLength = 4096;
