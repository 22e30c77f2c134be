// Text on the clipboard as the skin editor pastes it: the editor's controller pastes it into
// a live skin (elements with their variables, actions, modifiers, variables, an action
// filter, or plain text as a text element), once into the selected element and once at the
// top, and the pastes are undone; the element tree's paste entry names the paste; and the
// project window's controller pastes polygons from the same text into the selected cells,
// as masks and into a polygon hotspot, and undoes them.
#include "fuzzapplication.h"
#include "fuzzskintables.h"

#include "skineditor/skintree.h"
#include "testsupport/clipboardpaste.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication(true);
    ensureSkinTables();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    SkinTree::pasteEntryText(text, false);
    SkinTree::pasteEntryText(text, true);
    pasteClipboardPolygons(text);
    pasteClipboardIntoSkin(text);
    return 0;
}
