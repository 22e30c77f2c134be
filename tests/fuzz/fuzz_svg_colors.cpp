// The colours of a skin's SVG pictures: fills, strokes, stops, inline styles and style
// sheets read from the document, as the skin colour palette collects them.
#include "fuzzapplication.h"
#include "fuzzskintables.h"

#include "config/bcxmlreader.h"
#include "skin/skin.h"
#include "skin/skinelementsvg.h"
#include "skineditor/model/bcskincolors.h"

#include <QDomDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    ensureSkinTables();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const SkinSPtr skin = makeSkin();
    auto svg = makeSkinElement<SkinElementSvg>(skin);
    svg->svgNormal = bytes;
    skin->rootElement->addChild(svg);
    BcSkinColors palette(nullptr, skin);
    QDomDocument document;
    // As the palette does: a picture nested beyond the limit is not walked.
    if (BcXmlReader::depthWithinLimit(bytes) && document.setContent(bytes))
        palette.processSvg(document, svg, false);
    const QString text = QString::fromUtf8(bytes);
    parseColorPrefix(text);
    styleValueStart(text, QStringLiteral("fill"));
    return 0;
}
