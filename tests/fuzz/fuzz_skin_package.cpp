// Skin packages: the ZIP container and skin.xml on top of it, as a skin file is loaded,
// then written again as skin.xml (every element class reads and writes its keys).
#include "skin/skin.h"
#include "skin/skinenumerationtables.h"
#include "skin/zipcontainer.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool tablesFilled = [] {
        initSkinEnumerationTables();
        return true;
    }();
    (void)tablesFilled;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    ZipContainer container;
    container.readData(bytes);
    SkinSPtr skin = makeSkin();
    const QByteArray xml = container.indexOf(QStringLiteral("skin.xml")) >= 0
        ? container.entryData(QStringLiteral("skin.xml"))
        : bytes; // inputs that are no package still exercise the skin.xml readers
    if (skin->fromXml(xml, &container) == 0) {
        ZipContainer out;
        skin->toXml(&out);
        out.toByteArray();
    }
    return 0;
}
