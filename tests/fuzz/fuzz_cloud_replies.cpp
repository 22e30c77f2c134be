// Replies of the publishing service as the records read them: project and account lists
// (arrays of objects), a single project after publishing, and an account's limits.
#include "fuzzapplication.h"

#include "../cloud/cloudreplyreading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    readCloudReply(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
