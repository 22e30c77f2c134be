// What a sequence pattern names for a few sample cells (the first, the last column, the
// last row, the last state), as the rich text the input panel and the convert dialog show.
#pragma once

#include <QString>

class TscConfigObject;

QString sequencePatternPreview(const QString &pattern, int columns, int rows, int states,
                               const TscConfigObject *config);
