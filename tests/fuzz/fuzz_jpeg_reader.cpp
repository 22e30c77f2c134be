/*
 * Runs each fuzz input through the JPEG reader by way of the shared fuzzImageReader template.
 */
#include "fuzzimagereader.h"
#include "image/bcimagereaderwriterjpeg.h"

namespace {
class Reader : public BcImageReaderWriterJpeg
{
public:
    // Fixes 90 and true here, so the image alone builds a Reader.
    explicit Reader(BcImage *image) : BcImageReaderWriterJpeg(image, 90, true) {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzImageReader<Reader>(data, size);
}
