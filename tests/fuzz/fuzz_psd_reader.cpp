/*
 * Feeds fuzz input to the PSB reader through fuzzImageReader.
 */
#include "fuzzimagereader.h"
#include "image/bcimagereaderwriterpsb.h"

namespace {
class Reader : public BcImageReaderWriterPsb
{
public:
    // The base's second argument stays 1, so callers supply only the image.
    explicit Reader(BcImage *image) : BcImageReaderWriterPsb(image, 1) {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzImageReader<Reader>(data, size);
}
