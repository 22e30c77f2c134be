/*
 * Gives the fuzzer's bytes to fuzzImageReader, instantiated with a KRO reader that is built from
 * just an image.
 */
#include "fuzzimagereader.h"
#include "image/bcimagereaderwriterkro.h"

namespace {
class Reader : public BcImageReaderWriterKro
{
public:
    explicit Reader(BcImage *image) : BcImageReaderWriterKro(image) {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzImageReader<Reader>(data, size);
}
