// XML text on the clipboard as the skin editor pastes it: elements, actions, modifiers,
// variables, logic blocks, the paste menu's entry text and the polygon clipboard.
#include "fuzzapplication.h"
#include "fuzzskintables.h"

#include "../skineditor/clipboardreading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    ensureSkinTables();
    readClipboardXml(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
