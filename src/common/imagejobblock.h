#pragma once

// A rectangle of pixels or tiles handed to image jobs and to tile locking. The bounds
// are inclusive; any bound of -1 marks the block as empty, which is how a new block
// starts.
struct ImageJobBlock
{
    int left = -1;
    int right = -1;
    int top = -1;
    int bottom = -1;

    bool isEmpty() const { return left == -1 || right == -1 || top == -1 || bottom == -1; }

    bool contains(int x, int y) const;

    // Grows the block just enough to hold the point; an empty block becomes that point.
    void extend(int x, int y);

    // Grows the block to hold another, non-empty block; an empty block becomes a copy.
    void unite(const ImageJobBlock &other);
};

// Note the argument order (left, top, right, bottom), which is not the storage order.
void makeImageJobBlock(ImageJobBlock &block, int left, int top, int right, int bottom);
