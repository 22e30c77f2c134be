// The global guides text of the settings: entries joined by "|", six fields each joined
// by "/", read into guides, written back and placed on a ruler of a few sizes.
#include "fuzzapplication.h"

#include "config/bcenumerationtables.h"
#include "project/bcobjectrecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    static const bool tables = [] {
        registerEnumerationTables();
        return true;
    }();
    (void)tables;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const BcGuide &guide : BcGuide::listFromString(text)) {
        BcGuide again;
        again.fromString(guide.toString());
        for (const int size : {0, 5, 1000, -7})
            again.pixelPosition(size);
    }
    return 0;
}
