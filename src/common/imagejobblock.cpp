/*
 * Does the arithmetic on inclusive pixel or tile bounds, with empty blocks handled before any
 * comparison.
 */
#include "common/imagejobblock.h"

#include <algorithm>

bool ImageJobBlock::contains(int x, int y) const
{
    if (isEmpty())
        return false;
    // Both edges count: left 2 and right 4 cover three columns.
    return left <= x && x <= right && top <= y && y <= bottom;
}

void ImageJobBlock::extend(int x, int y)
{
    if (isEmpty()) {
        left = right = x;
        top = bottom = y;
        return;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
}

void ImageJobBlock::unite(const ImageJobBlock &other)
{
    if (isEmpty()) {
        *this = other;
        return;
    }
    // The other block must not be empty: its -1 would become the minimum left, and this block
    // would then read as empty.
    left = std::min(left, other.left);
    right = std::max(right, other.right);
    top = std::min(top, other.top);
    bottom = std::max(bottom, other.bottom);
}

void makeImageJobBlock(ImageJobBlock &block, int left, int top, int right, int bottom)
{
    block.left = left;
    block.right = right;
    block.top = top;
    block.bottom = bottom;
}
