#include "viewer/bcviewertypes.h"

Q_LOGGING_CATEGORY(lcViewer, "turnscope.viewer")

int roundToInt(float value)
{
    return value >= 0.0f ? int(value + 0.5f) : int(value - 0.5f);
}

int wrapIndex(int value, int count)
{
    if (count <= 0)
        return 0;
    const int r = value % count;
    return r < 0 ? r + count : r;
}
