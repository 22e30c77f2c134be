// Component packages (.bcskc) as the component library lists them and the skin editor
// inserts them: the ZIP container, info.xml's fields, the preview and component.xml read
// as a skin.
#include "fuzzapplication.h"
#include "fuzzskintables.h"

#include "skin/skin.h"
#include "skin/zipcontainer.h"
#include "skineditor/components/skinlibraryitems.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    ensureSkinTables();
    ZipContainer zip;
    zip.readData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    SkinWidget widget;
    readComponentPackage(zip, QStringLiteral("fuzz"), &widget);
    if (!widget.document.isNull()) {
        SkinSPtr skin = makeSkin();
        skin->fromXml(widget.document.toByteArray(), &zip);
    }
    return 0;
}
