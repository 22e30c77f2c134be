// The bytes a value takes on the heap, as the allocator hands its blocks out (what the
// blocks take, headers and rounding included): what giving the value up could give back.
// A block shared with other values is counted in full, so the reckoning never falls short.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>

#include <malloc.h>

namespace BcHeapBytes {

// The word the allocator keeps before each block it hands out.
constexpr qint64 blockHeader = qint64(sizeof(size_t));
// What a Qt array (text, list) keeps before its elements.
constexpr qint64 arrayHeader = 16;

// A block handed out at start (by malloc or new); nothing for no block.
inline qint64 block(const void *start)
{
    return start ? qint64(malloc_usable_size(const_cast<void *>(start))) + blockHeader : 0;
}

// The block the allocator hands out for size bytes: rounded up to 16 with its header,
// and never smaller than its least block.
constexpr qint64 blockOf(qint64 size)
{
    return std::max<qint64>(32, (size + blockHeader + 15) & ~qint64(15));
}

// The block of a text: where its header lies, which is where the block starts; none
// for text written in place (a literal). Only read, never changed.
template <typename Text>
qint64 textBlock(const Text &text)
{
    return block(const_cast<Text &>(text).data_ptr().d_ptr());
}

inline qint64 of(const QByteArray &bytes)
{
    return textBlock(bytes);
}

inline qint64 of(const QString &text)
{
    return textBlock(text);
}

// A list's block, as large as its capacity, and the blocks of its elements.
template <typename T>
qint64 of(const QList<T> &list)
{
    qint64 bytes = list.capacity() > 0 ? blockOf(arrayHeader + qint64(sizeof(T)) * list.capacity()) : 0;
    for (const T &element : list)
        bytes += of(element);
    return bytes;
}

} // namespace BcHeapBytes
