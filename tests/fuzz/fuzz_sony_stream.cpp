// A network camera's live-view stream: the input, after its first byte, is fed in pieces
// of that byte's size plus one; whatever comes, the parser's buffer stays within one
// largest frame.
#include "camera/bcsonyliveviewstream.h"

#include <QByteArray>

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t piece = size_t(data[0]) + 1;
    BcSonyLiveViewStream parser(64 * 1024);
    for (size_t at = 1; at < size; at += piece) {
        const size_t length = std::min(piece, size - at);
        for (const QByteArray &frame : parser.feed(QByteArray(reinterpret_cast<const char *>(data + at), int(length))))
            if (frame.size() > 64 * 1024)
                std::abort();
        if (parser.bufferedBytes() > parser.maxBufferedBytes())
            std::abort();
    }
    return 0;
}
