/*
 * Runs arbitrary bytes through the TIFF image reader, using a small subclass that the shared
 * fuzzImageReader can construct.
 */
#include "fuzzimagereader.h"
#include "image/bcimagereaderwritertiff.h"

namespace {
class Reader : public BcImageReaderWriterTiff
{
public:
    explicit Reader(BcImage *image) : BcImageReaderWriterTiff(image) {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzImageReader<Reader>(data, size);
}
