/*
 * Passes the fuzzer's bytes unchanged to fuzzImageReader, instantiated for the PNG reader, and
 * returns its result.
 */
#include "fuzzimagereader.h"
#include "image/bcimagereaderwriterpng.h"

namespace {
class Reader : public BcImageReaderWriterPng
{
public:
    explicit Reader(BcImage *image) : BcImageReaderWriterPng(image) {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzImageReader<Reader>(data, size);
}
