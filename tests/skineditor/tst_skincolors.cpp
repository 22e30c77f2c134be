// The skin colour palette: collecting colours, exposing them, recolouring a skin as one
// undo step, and the SVG paint walk.
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"

#include "skin/skinelementexternal.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinexternalizedcolor.h"
#include "skin/zipcontainer.h"
#include "skineditor/model/bcskincolors.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/modifyelementsundocommand.h"
#include "skineditor/model/skinmodel2.h"
#include "skineditor/skinproperties.h"

#include <QUndoStack>
#include <QtTest>

namespace {

using SkinBuilder = std::function<void(const SkinModel2SPtr &)>;

// The model is handed its own shared pointer, so it has to be owned by one before initEmpty is
// called; a model on the stack could not be set up this way.
SkinModel2SPtr newModel()
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    return model;
}

// Creates an element of class T that belongs to the model and hangs it below the given parent, or
// directly below the root element when none is given. The id comes from the test, because
// exposures later name elements by it.
template<class T>
std::shared_ptr<T> addElement(const SkinModel2SPtr &model, const QString &id, const SkinElementSPtr &parent = nullptr)
{
    auto element = makeSkinElement<T>(model);
    element->setId(id);
    element->setParent(parent ? parent : model->rootElement);
    return element;
}

// The border is opaque black unless given. A test that leaves it out therefore also gets a black
// border entry in the palette, next to the entry for the background it asks about.
std::shared_ptr<SkinElementRectangle> addRectangle(const SkinModel2SPtr &model, const QString &id, const QColor &background,
                                                   const QColor &border = Qt::black)
{
    auto rectangle = addElement<SkinElementRectangle>(model, id);
    rectangle->backgroundColor = background;
    rectangle->borderColor = border;
    return rectangle;
}

// Logic values are texts of the form red/green/blue/alpha, each part from 0 to 255, so
// "0/0/255/255" is opaque blue.
void addLogicBlock(const SkinElementSPtr &element, int logicProperty, const QStringList &values)
{
    skinEditorTestLogic(element, logicProperty, values);
}

// Reads back the values that the expressions of one property's logic block would set, in the order
// of the expressions. A property without a block gives an empty list, so a missing block and an
// empty one look the same here.
QStringList logicValues(const SkinElementSPtr &element, int logicProperty)
{
    QStringList values;
    const SkinElementLogicBlockSPtr block = element->logicBlockForProperty(logicProperty);
    if (block) {
        for (const SkinElementLogicExpressionSPtr &expression : std::as_const(block->expressions))
            values << expression->newValue;
    }
    return values;
}

// The palette's entries as "key source" in the palette's own order.
QStringList entryList(const BcSkinColors &palette)
{
    QStringList list;
    for (const BcSkinColor *entry : palette.entries())
        list << QStringLiteral("%1 %2").arg(BcSkinColors::colorKey(entry->originalColor)).arg(entry->sourceType);
    return list;
}

// Finds an entry by its source and exact colour. The comparison is QColor's own, which looks at
// the full stored alpha and tells an invalid colour from black, although colorKey gives both the
// same text. The palette keeps ownership of the result; null means there is no such entry.
BcSkinColor *entryOf(const BcSkinColors &palette, int source, const QColor &color)
{
    for (BcSkinColor *entry : palette.entries()) {
        if (entry->sourceType == source && entry->originalColor == color)
            return entry;
    }
    return nullptr;
}

// Serialises the whole model so that two states can be compared in one go, including properties a
// test does not name. The container is needed just for the call and is dropped afterwards.
QByteArray skinXml(const SkinModel2SPtr &model)
{
    ZipContainer container;
    return model->toXml(&container);
}

// The hover and active images stay empty unless given, so a test with a single image gets its
// colours from that image alone.
std::shared_ptr<SkinElementSvg> addSvg(const SkinModel2SPtr &model, const QString &id, const QByteArray &normal,
                                       const QByteArray &over = QByteArray(), const QByteArray &active = QByteArray())
{
    auto svg = addElement<SkinElementSvg>(model, id);
    svg->svgNormal = normal;
    svg->svgOver = over;
    svg->svgActive = active;
    return svg;
}

SkinExternalizedColorSPtr exposedColor(const QString &title, bool withAlpha, const QColor &color, int source,
                                       const QStringList &elements)
{
    return skinEditorTestExposure(title, withAlpha, color, source, elements);
}

// Needed for looking up colours read from SVG opacities. QColor stores alpha in 16 bits:
// setAlphaF(0.5) stores 32768, while an alpha of 128 out of 255 stores 32896. Both print as 80 in
// a colour key but are not equal, so entryOf would miss the one when given the other.
QColor withAlphaF(const QColor &color, double alpha)
{
    QColor result = color;
    result.setAlphaF(alpha);
    return result;
}

// The first match in document order. Without a match this is a null element, whose text and
// attributes read as empty, so the comparison in the caller fails instead of crashing.
QDomElement firstElementByTag(const QDomDocument &document, const QString &tag)
{
    return document.elementsByTagName(tag).item(0).toElement();
}

} // namespace

// Lets the builder functions travel through QTest's data table, which stores its cells as
// QVariant. The macro has to stand outside any namespace, hence its place after the closing brace.
Q_DECLARE_METATYPE(SkinBuilder)

class TstSkinColors : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this once ahead of the test functions, so the enumeration tables are filled
    // before the first skin is built.
    void initTestCase() { initSkinEnumerationTables(); }

    // Each row carries a function that fills a model and the list expected from entryList. Keys
    // come in ascending order of their #aarrggbb text. Within a key the summary, source 0, comes
    // first, followed by the sources from the latest stored to the earliest. The builder runs in
    // the test function, so each row starts from a fresh model.
    void collectedEntries_data()
    {
        QTest::addColumn<SkinBuilder>("build");
        QTest::addColumn<QStringList>("entries");

        // Both backgrounds share source 1 and both default borders share source 3, so four colour
        // properties come down to two entries, each with its summary.
        QTest::newRow("two rectangles of one red give one entry and its summary")
            << SkinBuilder([](const SkinModel2SPtr &m) {
                   addRectangle(m, "a", Qt::red);
                   addRectangle(m, "b", Qt::red);
               })
            << QStringList{"#ff000000 0", "#ff000000 3", "#ffff0000 0", "#ffff0000 1"};
        // The rectangle is collected before the text. For blue that stores 3 (rectangle border), 7
        // (text border) and 9 (text colour), which read back as 9, 7, 3 behind the summary.
        QTest::newRow("one colour in two sources: summary, then the later source first")
            << SkinBuilder([](const SkinModel2SPtr &m) {
                   addRectangle(m, "a", Qt::red, Qt::blue);
                   auto text = addElement<SkinElementText>(m, "t");
                   text->backgroundColor = Qt::red;
                   text->borderColor = Qt::blue;
                   text->textColor = Qt::blue;
               })
            << QStringList{"#ff0000ff 0", "#ff0000ff 9", "#ff0000ff 7", "#ff0000ff 3",
                           "#ffff0000 0", "#ffff0000 5", "#ffff0000 1"};
        // Alpha 128 is 80 in hex and gives the half transparent red a summary of its own. Under
        // opaque red the border of "a" is stored first and the background of "b" second, hence 1
        // ahead of 3. The border of "b" joins the entry that is already there.
        QTest::newRow("alpha makes a key of its own")
            << SkinBuilder([](const SkinModel2SPtr &m) {
                   addRectangle(m, "a", QColor(255, 0, 0, 128), Qt::red);
                   addRectangle(m, "b", Qt::red, Qt::red);
               })
            << QStringList{"#80ff0000 0", "#80ff0000 1", "#ffff0000 0", "#ffff0000 1", "#ffff0000 3"};
        // An invalid QColor and opaque black both yield the key #ff000000, yet they stay two
        // entries of source 1 below one summary. Merging them by key would make recolouring black
        // also paint elements that have no background colour.
        QTest::newRow("no colour is not opaque black of the same source")
            << SkinBuilder([](const SkinModel2SPtr &m) {
                   addRectangle(m, "a", QColor(), Qt::white);
                   addRectangle(m, "b", Qt::black, Qt::white);
               })
            << QStringList{"#ff000000 0", "#ff000000 1", "#ff000000 1", "#ffffffff 0", "#ffffffff 3"};
        // "10/20/30" has three parts and is dropped. "a/b/c/d" has four, each read as 0, which
        // gives the fully transparent #00000000. The red value sits in the block for alpha, which
        // is not a colour property, so no red entry may turn up.
        QTest::newRow("logic values need four parts; non-numbers read as 0")
            << SkinBuilder([](const SkinModel2SPtr &m) {
                   auto rectangle = addRectangle(m, "a", Qt::white, Qt::white);
                   addLogicBlock(rectangle, LogicBackgroundColor, {"10/20/30", "a/b/c/d", "0/0/255/255"});
                   addLogicBlock(rectangle, LogicAlpha, {"255/0/0/255"});
               })
            << QStringList{"#00000000 0", "#00000000 2", "#ff0000ff 0", "#ff0000ff 2", "#ffffffff 0",
                           "#ffffffff 3", "#ffffffff 1"};
        // The PDF's colours land in the rectangle sources 1 and 3, while the seek bar's five
        // colours take 25 to 29. The seek bar's logic block holds blue, but no blue entry is
        // expected: its logic values are not collected.
        QTest::newRow("pdf is a rectangle, a seek bar has sources of its own")
            << SkinBuilder([](const SkinModel2SPtr &m) {
                   auto pdf = addElement<SkinElementPdf>(m, "p");
                   pdf->backgroundColor = Qt::red;
                   pdf->borderColor = Qt::red;
                   auto seekbar = addElement<SkinElementSeekbar>(m, "s");
                   seekbar->backgroundColor = Qt::red;
                   seekbar->borderColor = Qt::red;
                   seekbar->playbackProgressColor = Qt::red;
                   seekbar->downloadProgressColor = Qt::red;
                   seekbar->playheadColor = Qt::red;
                   addLogicBlock(seekbar, LogicBackgroundColor, {"0/0/255/255"});
               })
            << QStringList{"#ffff0000 0", "#ffff0000 29", "#ffff0000 28", "#ffff0000 27", "#ffff0000 26",
                           "#ffff0000 25", "#ffff0000 3", "#ffff0000 1"};
        // The elements are collected in the order they were added, so reading back gives text
        // first, then the external image, then the scroll area. Blue comes from the logic blocks
        // alone and shows that these have sources apart from the plain properties: 10, 19 and 17.
        QTest::newRow("scroll area, external image and text logic sources")
            << SkinBuilder([](const SkinModel2SPtr &m) {
                   auto scroll = addElement<SkinElementScrollarea>(m, "s");
                   scroll->backgroundColor = scroll->borderColor = Qt::red;
                   scroll->scrollbarBackground = scroll->scrollbarForeground = scroll->scrollbarsCorner = Qt::red;
                   addLogicBlock(scroll, LogicBorderColor, {"0/0/255/255"});
                   auto external = addElement<SkinElementExternal>(m, "e");
                   external->backgroundColor = external->borderColor = Qt::red;
                   addLogicBlock(external, LogicBackgroundColor, {"0/0/255/255"});
                   auto text = addElement<SkinElementText>(m, "t");
                   text->backgroundColor = text->borderColor = text->textColor = Qt::red;
                   addLogicBlock(text, LogicTextColor, {"0/0/255/255"});
               })
            << QStringList{"#ff0000ff 0", "#ff0000ff 10", "#ff0000ff 19", "#ff0000ff 17",
                           "#ffff0000 0", "#ffff0000 9", "#ffff0000 7", "#ffff0000 5", "#ffff0000 20",
                           "#ffff0000 18", "#ffff0000 16", "#ffff0000 15", "#ffff0000 14", "#ffff0000 13",
                           "#ffff0000 11"};
    }

    // The model has to be filled before the palette is created, because the palette collects its
    // colours on construction and no later call asks it to look again.
    void collectedEntries()
    {
        QFETCH(SkinBuilder, build);
        QFETCH(QStringList, entries);
        const SkinModel2SPtr model = newModel();
        build(model);
        BcSkinController controller(model);
        BcSkinColors palette(&controller, model);
        QCOMPARE(entryList(palette), entries);
    }

    // Expected entries are written as "source key", the reverse of entryList. Source 30 is a fill,
    // 31 a stroke, 32 a gradient stop, 33 a flood colour and 34 a lighting colour.
    void svgPaintsCollected_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QStringList>("found");

        // SVG fills a shape black when nothing else is said, so a path without any paint attribute
        // still has a colour the user can change.
        QTest::newRow("lone path is filled black") << QByteArray("<svg><path d='M0 0'/></svg>") << QStringList{"30 #ff000000"};
        QTest::newRow("fill none paints nothing") << QByteArray("<svg><path fill='none'/></svg>") << QStringList{};
        // The path takes over the fill of the svg element instead of the default black. Both then
        // have the same source and colour and share one entry.
        QTest::newRow("svg element's fill passes down")
            << QByteArray("<svg fill='#00ff00'><path/></svg>") << QStringList{"30 #ff00ff00"};
        // Two entries: the group's own green, and black for the path, which is treated as having
        // no fill although a renderer would let it inherit the green.
        QTest::newRow("a group's fill does not pass down")
            << QByteArray("<svg><g fill='#00ff00'><path/></g></svg>") << QStringList{"30 #ff000000", "30 #ff00ff00"};
        // These two get no implicit black fill, unlike the path in the first row.
        QTest::newRow("lines are no shapes") << QByteArray("<svg><line/><polyline/></svg>") << QStringList{};
        QTest::newRow("style with opacity")
            << QByteArray("<svg><rect style='fill:#ff0000;fill-opacity:0.5'/></svg>") << QStringList{"30 #80ff0000"};
        // The opacity stands before the colour in the markup and still applies to it. An opacity
        // of 0.25 is alpha 64 of 255, or 40 in hex. The fill of none keeps the implicit black out
        // of the result.
        QTest::newRow("opacity attribute sets the stroke's alpha")
            << QByteArray("<svg><rect stroke-opacity='0.25' stroke='blue' fill='none'/></svg>")
            << QStringList{"31 #400000ff"};
        // Differs from a fill, where none means there is nothing to collect: a gradient stop has
        // to have some colour, so it is kept as black.
        QTest::newRow("stop colour none reads as black")
            << QByteArray("<svg><linearGradient><stop stop-color='none'/></linearGradient></svg>")
            << QStringList{"32 #ff000000"};
        // The red flood colour inside the style sheet is passed over, while the attribute and the
        // inline style are both read.
        QTest::newRow("flood colours only outside style sheets")
            << QByteArray("<svg><style>.a{flood-color:red}</style><feFlood flood-color='blue'/>"
                          "<feFlood style='flood-color:#00ff00'/></svg>")
            << QStringList{"33 #ff0000ff", "33 #ff00ff00"};
        // Rules are read from the text of the sheet without matching selectors: no element here
        // has class a or b, and the colours are found all the same. A space after the colon is
        // accepted, and the stop's opacity of 0.5 becomes alpha 80 in hex.
        QTest::newRow("style sheet rules with named colours")
            << QByteArray("<svg><style>.a{fill:red;stroke: #0000ff} .b{stop-color:#00ff00;stop-opacity:0.5}</style></svg>")
            << QStringList{"30 #ffff0000", "31 #ff0000ff", "32 #8000ff00"};
        // url(), currentColor and inherit name a paint that is defined elsewhere. They must not
        // fall back to black like the unknown name in the next row, or recolouring black would
        // overwrite the reference.
        QTest::newRow("paint references stay out of the palette")
            << QByteArray("<svg><rect fill='url(#g)' stroke='currentColor'/><stop stop-color='inherit'/></svg>")
            << QStringList{};
        QTest::newRow("an unknown paint reads as black")
            << QByteArray("<svg><rect fill='nocolour'/></svg>") << QStringList{"30 #ff000000"};
        QTest::newRow("lighting colour attribute")
            << QByteArray("<svg><feDiffuseLighting lighting-color='#123456'/></svg>") << QStringList{"34 #ff123456"};
    }

    // Summaries are left out and both lists are sorted, so a row states which paints are found and
    // does not depend on the palette's order, which collectedEntries covers.
    void svgPaintsCollected()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QStringList, found);
        const SkinModel2SPtr model = newModel();
        addSvg(model, "svg", svg);
        BcSkinController controller(model);
        BcSkinColors palette(&controller, model);
        QStringList actual;
        for (const BcSkinColor *entry : palette.entries()) {
            if (entry->sourceType != ColorMaster)
                actual << QStringLiteral("%1 %2").arg(entry->sourceType).arg(BcSkinColors::colorKey(entry->originalColor));
        }
        actual.sort();
        found.sort();
        QCOMPARE(actual, found);
    }

    // The normal image always gives a red fill and the active image a green one, which makes the
    // base count 2. A readable hover image adds its blue for 3; an empty or unparsable one must
    // leave the other two images unaffected.
    void svgImagesRead_data()
    {
        QTest::addColumn<QByteArray>("over");
        QTest::addColumn<int>("entries");
        QTest::newRow("empty hover image is skipped") << QByteArray() << 2;
        QTest::newRow("hover image is read") << QByteArray("<svg><rect fill='#0000ff'/></svg>") << 3;
        QTest::newRow("broken hover image adds nothing") << QByteArray("<svg><rect") << 2;
    }

    void svgImagesRead()
    {
        QFETCH(QByteArray, over);
        QFETCH(int, entries);
        const SkinModel2SPtr model = newModel();
        addSvg(model, "svg", "<svg><rect fill='#ff0000'/></svg>", over, "<svg><rect fill='#00ff00'/></svg>");
        BcSkinController controller(model);
        BcSkinColors palette(&controller, model);
        int found = 0;
        // Counts the fill entries alone. Each colour also has a summary entry, which would double
        // the number.
        for (const BcSkinColor *entry : palette.entries())
            found += entry->sourceType == ColorSvgFill ? 1 : 0;
        QCOMPARE(found, entries);
    }

    // "attribute" may name several attributes separated by a bar, and "expected" then holds their
    // values joined in the same way. The special name #text stands for the text inside the
    // element.
    void svgRecoloured_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<int>("source");
        QTest::addColumn<QColor>("from");
        QTest::addColumn<QColor>("to");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("expected");

        // The path had no fill attribute to replace, so one is added, together with an explicit
        // opacity.
        QTest::newRow("implicit black fill is written as attributes")
            << QByteArray("<svg><path d='M0 0'/></svg>") << 30 << QColor(Qt::black) << QColor(Qt::red) << "path"
            << "fill|fill-opacity" << "#ff0000|1";
        // The entry's alpha came from the opacity in the style, so both parts have to be
        // rewritten. Leaving 0.5 in place would make the opaque blue half transparent.
        QTest::newRow("style colour and opacity rewritten in the style")
            << QByteArray("<svg><rect style='fill:#ff0000;fill-opacity:0.5'/></svg>") << 30 << withAlphaF(Qt::red, 0.5)
            << QColor(Qt::blue) << "rect" << "style" << "fill:#0000ff;fill-opacity:1";
        // An inline style takes precedence over presentation attributes in SVG. Once the style has
        // given any colour, here the stroke, the new fill is appended to the style, where it is
        // sure to take effect over the old attribute.
        QTest::newRow("a fill attribute goes into the style when the style gave a colour")
            << QByteArray("<svg><rect fill='#00ff00' style='stroke:#0000ff'/></svg>") << 30 << QColor(Qt::green)
            << QColor(Qt::red) << "rect" << "style" << "stroke:#0000ff; fill:#ff0000; fill-opacity:1";
        // Alpha 128 is written as the fraction 128/255 = 0.501961. The fill of none keeps the
        // implicit black fill out, so black belongs to the stroke alone.
        QTest::newRow("translucent stroke gets its opacity attribute")
            << QByteArray("<svg><rect fill='none' stroke='#000000'/></svg>") << 31 << QColor(Qt::black)
            << QColor(0, 0, 255, 128) << "rect" << "stroke|stroke-opacity" << "#0000ff|0.501961";
        // The rule had no opacity, so one is inserted directly behind the changed colour and
        // before the next declaration. The stroke is of another source and keeps its colour name.
        QTest::newRow("style sheet colour name becomes rrggbb with inserted opacity")
            << QByteArray("<svg><style>.a{fill:red;stroke:blue}</style></svg>") << 30 << QColor(Qt::red)
            << QColor(0, 255, 0, 128) << "style" << "#text" << ".a{fill:#00ff00;fill-opacity:0.501961;stroke:blue}";
        // The opacity stands in front of the colour and is changed where it is: 51/255 = 0.2. The
        // text grows or shrinks with each replacement, so positions found before one cannot be
        // used unadjusted after it. Rule .b is red too, but as a fill, and must stay.
        QTest::newRow("style sheet opacity rewritten in place")
            << QByteArray("<svg><style>.a{stop-opacity:0.5;stop-color:#ff0000} .b{fill:red}</style></svg>") << 32
            << withAlphaF(Qt::red, 0.5) << QColor(0, 0, 255, 51) << "style" << "#text"
            << ".a{stop-opacity:0.2;stop-color:#0000ff} .b{fill:red}";
        // The style element has two child nodes here, and text() returns them joined. If each node
        // were given the whole rewritten sheet, the rules would show up twice. The new colour is
        // opaque like the old one, and no opacity is inserted.
        QTest::newRow("style sheet split into text and character data is rewritten once")
            << QByteArray("<svg><style>.b{stroke:blue}<![CDATA[.a{fill:red}]]></style></svg>") << 30 << QColor(Qt::red)
            << QColor(Qt::green) << "style" << "#text" << ".b{stroke:blue}.a{fill:#00ff00}";
        // The changed colour sits in the rectangle, while the check looks at the circle, whose
        // blue is a different entry of the same source.
        QTest::newRow("other colours of the image stay")
            << QByteArray("<svg><rect fill='#00ff00'/><circle fill='#0000ff'/></svg>") << 30 << QColor(Qt::green)
            << QColor(Qt::red) << "circle" << "fill" << "#0000ff";
    }

    // Picks one entry by source and old colour, gives it a new colour and applies the palette. The
    // result is parsed and compared attribute by attribute, because writing the document out again
    // may change its layout or the order of attributes without changing the drawing.
    void svgRecoloured()
    {
        QFETCH(QByteArray, svg);
        QFETCH(int, source);
        QFETCH(QColor, from);
        QFETCH(QColor, to);
        QFETCH(QString, tag);
        QFETCH(QString, attribute);
        QFETCH(QString, expected);
        const SkinModel2SPtr model = newModel();
        auto element = addSvg(model, "svg", svg);
        // Set directly and not through an import, so that the check at the end can tell whether
        // replacing the image data also touched the path kept beside it.
        element->imageNormalSource = QStringLiteral("/art/logo.svg");
        BcSkinController controller(model);
        BcSkinColors palette(&controller, model);
        BcSkinColor *entry = entryOf(palette, source, from);
        QVERIFY(entry);
        entry->newColor = to;
        palette.colorizeElements();

        QDomDocument document;
        QVERIFY(document.setContent(element->svgNormal));
        const QDomElement target = firstElementByTag(document, tag);
        QStringList values;
        for (const QString &name : attribute.split(QLatin1Char('|')))
            values << (name == QLatin1String("#text") ? target.text() : target.attribute(name));
        QCOMPARE(values.join(QLatin1Char('|')), expected);
        // The image still knows where it came from.
        QCOMPARE(element->imageNormalSource, QStringLiteral("/art/logo.svg"));
    }

    // Malformed or unusual images that the colour search and the rewriting must both get through.
    // No particular result is expected, just valid colours, a document that still parses and an
    // exact undo.
    void oddSvgsAreRecolouredSafely_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::newRow("unclosed rule") << QByteArray("<svg><style>.a{fill:red;.b{stroke:blue</style><rect/></svg>");
        // The closing brace comes before the opening one, so a rule's length worked out as close
        // minus open would be negative.
        QTest::newRow("rule braces the wrong way") << QByteArray("<svg><style>}fill:red{</style></svg>");
        // The value is empty and the text ends right behind the colon, so a search for the value
        // starts at the very end of the string.
        QTest::newRow("style key at the very end") << QByteArray("<svg><rect style='fill:'/><rect style='fill-opacity:'/></svg>");
        // "nan" and "inf" are spellings a text to number conversion may accept, and -3 is a number
        // outside the range of an opacity. Whatever is made of them, the alpha of each entry has
        // to lie between 0 and 1.
        QTest::newRow("opacities that are no numbers")
            << QByteArray("<svg><rect fill='red' fill-opacity='nan'/><rect style='fill:red;fill-opacity:inf'/>"
                          "<rect stroke='blue' stroke-opacity='-3'/></svg>");
        QTest::newRow("paint references") << QByteArray("<svg><rect fill='url(#g)' stroke='currentColor'/></svg>");
        // Covers a style element without any child node, a comment that looks like a declaration,
        // and a rule with a short hex colour that exists as character data alone.
        QTest::newRow("empty style sheet and comments")
            << QByteArray("<svg><style/><!-- fill:red --><style><![CDATA[.a{fill:#00f}]]></style></svg>");
    }

    void oddSvgsAreRecolouredSafely()
    {
        QFETCH(QByteArray, svg);
        const SkinModel2SPtr model = newModel();
        auto element = addSvg(model, "svg", svg);
        BcSkinController controller(model);
        BcSkinColors palette(&controller, model);
        // Gives each entry a new translucent colour, summaries included, so that each place that
        // was collected is also written. A row without entries, such as the one with paint
        // references, passes through here without a round and still checks that applying an
        // untouched image is harmless.
        for (BcSkinColor *entry : palette.entries()) {
            QVERIFY(entry->originalColor.isValid());
            QVERIFY(entry->originalColor.alphaF() >= 0 && entry->originalColor.alphaF() <= 1);
            entry->newColor = QColor(1, 2, 3, 100);
        }
        palette.colorizeElements();
        QDomDocument document;
        QVERIFY(document.setContent(element->svgNormal));
        controller.undoStack()->undo();
        // Compared byte for byte: undo has to bring back the stored original, since writing the
        // parsed document out again need not give the same text.
        QCOMPARE(element->svgNormal, svg);
    }

    void svgsNestedTooDeeplyAreLeftAlone_data()
    {
        QTest::addColumn<bool>("inHoverImage");
        QTest::newRow("normal image") << false;
        QTest::newRow("hover image") << true;
    }

    // Groups nested far beyond any drawing: the image is neither read nor rewritten, as a
    // broken one, while the rest of the skin is recoloured.
    void svgsNestedTooDeeplyAreLeftAlone()
    {
        QFETCH(bool, inHoverImage);
        // 20000 levels make about 140 kB of markup, small as a file but deep enough to exhaust the
        // stack of a walk that calls itself once per level.
        const int depth = 20000;
        const QByteArray deep = "<svg>" + QByteArray("<g>").repeated(depth) + "<rect fill='#ff0000'/>"
            + QByteArray("</g>").repeated(depth) + "</svg>";
        const QByteArray plain("<svg><rect fill='#0000ff'/></svg>");
        const SkinModel2SPtr model = newModel();
        auto rectangle = addRectangle(model, "r", Qt::red);
        // In the hover case the normal image is an ordinary one, so the deep image must be passed
        // over by itself without spoiling the handling of its neighbour.
        auto svg = inHoverImage ? addSvg(model, "v", plain, deep) : addSvg(model, "v", deep);
        BcSkinController controller(model);
        BcSkinColors palette(&controller, model);
        // The rectangle is red as well, so the source matters here: a red svg fill could only have
        // come from the deep image.
        QVERIFY(!entryOf(palette, ColorSvgFill, Qt::red));
        entryOf(palette, ColorRectangleBackground, Qt::red)->newColor = Qt::green;
        palette.colorizeElements();
        QCOMPARE(rectangle->backgroundColor, QColor(Qt::green));
        QCOMPARE(inHoverImage ? svg->svgOver : svg->svgNormal, deep);
    }

    // Length is the number of characters the colour takes up, which a caller needs in order to
    // replace it. Leading blanks are not counted: "  blue;fill:red" gives 4. Text that is no
    // colour gives an invalid QColor but not length 0: "url(#gradient)" gives 3, the letters
    // before the parenthesis.
    void parsingStyleTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("length");
        QTest::newRow("colour before the next declaration") << "#ff0000;stroke:blue" << QColor(Qt::red) << 7;
        QTest::newRow("short hex form") << "#f00}" << QColor(Qt::red) << 4;
        QTest::newRow("keyword before the next declaration") << "  blue;fill:red" << QColor(Qt::blue) << 4;
        QTest::newRow("nothing that parses") << "url(#gradient)" << QColor() << 3;
    }

    void parsingStyleTexts()
    {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QFETCH(int, length);
        const SvgColorPrefix prefix = parseColorPrefix(text);
        QCOMPARE(prefix.color, color);
        QCOMPARE(prefix.length, length);
    }

    // Existing values are replaced between the colon and the next semicolon or the end, and the
    // other declarations keep their place and spelling. A missing property is appended behind ";
    // ". This happens for an empty style as well, whose result therefore starts with the
    // separator.
    void settingStyleProperties_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("replaced up to the semicolon") << "fill:red;stroke:blue" << "fill" << "fill:#00ff00;stroke:blue";
        QTest::newRow("replaced up to the end") << "stroke:blue;fill:red" << "fill" << "stroke:blue;fill:#00ff00";
        QTest::newRow("appended when missing") << "stroke:blue" << "fill" << "stroke:blue; fill:#00ff00";
        QTest::newRow("empty style") << "" << "fill" << "; fill:#00ff00";
    }

    void settingStyleProperties()
    {
        QFETCH(QString, style);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(setStyleProperty(style, name, QStringLiteral("#00ff00")), expected);
    }

    // Recolours one red per chosen source in a skin where red also occurs in sources that are not
    // chosen, then checks both the result and that a single undo and redo restore the complete
    // states.
    void recolouringIsOneUndoStep()
    {
        const SkinModel2SPtr model = newModel();
        auto rectangle = addRectangle(model, "r", Qt::red);
        auto pdf = addElement<SkinElementPdf>(model, "p");
        // A PDF shares the rectangle background source, so the single entry for that source has to
        // change this element along with the rectangle.
        pdf->backgroundColor = Qt::red;
        auto text = addElement<SkinElementText>(model, "t");
        text->backgroundColor = Qt::red;
        text->textColor = Qt::red;
        // The block mixes a red and a blue value, so the test can see that the red expression
        // alone is rewritten. The block for the background below holds the same red under another
        // source and must not change.
        addLogicBlock(text, LogicTextColor, {"255/0/0/255", "0/0/255/255"});
        addLogicBlock(text, LogicBackgroundColor, {"255/0/0/255"});
        auto seekbar = addElement<SkinElementSeekbar>(model, "s");
        seekbar->backgroundColor = Qt::red;
        seekbar->playheadColor = Qt::red;
        auto svg = addSvg(model, "v", "<svg><rect fill='#ff0000'/></svg>");
        // Taken before the controller and palette exist, so the comparison after undo would also
        // reveal a change made by merely creating them.
        const QByteArray before = skinXml(model);

        BcSkinController controller(model);
        BcSkinColors palette(&controller, model);
        // The text background, its logic values and the seek bar's background are left out on
        // purpose. They are red too and are expected to stay red further down.
        for (int source : {ColorRectangleBackground, ColorTextTextLogic, ColorTextText, ColorSeekbarPlayhead, ColorSvgFill})
            entryOf(palette, source, Qt::red)->newColor = Qt::green;
        palette.colorizeElements();

        QCOMPARE(rectangle->backgroundColor, QColor(Qt::green));
        QCOMPARE(pdf->backgroundColor, QColor(Qt::green));
        QCOMPARE(text->backgroundColor, QColor(Qt::red));
        QCOMPARE(text->textColor, QColor(Qt::green));
        QCOMPARE(logicValues(text, LogicTextColor), QStringList({"0/255/0/255", "0/0/255/255"}));
        QCOMPARE(logicValues(text, LogicBackgroundColor), QStringList({"255/0/0/255"}));
        QCOMPARE(seekbar->backgroundColor, QColor(Qt::red));
        QCOMPARE(seekbar->playheadColor, QColor(Qt::green));
        QVERIFY(svg->svgNormal.contains("#00ff00"));
        const QByteArray after = skinXml(model);

        QUndoStack *stack = controller.undoStack();
        // However many elements and kinds of property were changed, the user sees one step on the
        // stack.
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->undoText(), QStringLiteral("Colorize Elements"));
        stack->undo();
        QCOMPARE(skinXml(model), before);
        // Both blocks must still be there after the undo, which put the old values back without
        // dropping or doubling a block.
        QCOMPARE(text->logicBlocks.size(), 2);
        stack->redo();
        QCOMPARE(skinXml(model), after);
    }

    // No entry gets a new colour, so applying the palette has to leave the elements and the image
    // bytes as they were.
    void unchangedPaletteChangesNothing()
    {
        const SkinModel2SPtr model = newModel();
        addRectangle(model, "r", Qt::red);
        auto text = addElement<SkinElementText>(model, "t");
        addLogicBlock(text, LogicTextColor, {"255/0/0/255"});
        const QByteArray svg("<svg width='10' height='10'><rect x='1' y='2' fill='#ff0000' stroke='#0000ff'/></svg>");
        auto element = addSvg(model, "v", svg);
        const QByteArray before = skinXml(model);
        BcSkinController controller(model);
        BcSkinColors palette(&controller, model);
        palette.colorizeElements();
        // The image is not written again in another form.
        QCOMPARE(element->svgNormal, svg);
        QCOMPARE(skinXml(model), before);
        // The enclosing step is pushed even when nothing differs, but it holds no child commands,
        // so undoing it has no effect.
        QCOMPARE(controller.undoStack()->count(), 1);
        QCOMPARE(controller.undoStack()->command(0)->childCount(), 0);
    }

    // Two entries of one source exchange their colours. Every replacement has to be decided by the
    // colour an element had at the start: applied one after the other to the live values, "a"
    // would go from red to blue and straight back to red.
    void swappedColoursTradePlaces()
    {
        const SkinModel2SPtr model = newModel();
        auto first = addRectangle(model, "a", Qt::red);
        auto second = addRectangle(model, "b", Qt::blue);
        auto text = addElement<SkinElementText>(model, "t");
        addLogicBlock(text, LogicTextColor, {"255/0/0/255", "0/0/255/255"});
        BcSkinController controller(model);
        BcSkinColors palette(&controller, model);
        entryOf(palette, ColorRectangleBackground, Qt::red)->newColor = Qt::blue;
        entryOf(palette, ColorRectangleBackground, Qt::blue)->newColor = Qt::red;
        entryOf(palette, ColorTextTextLogic, Qt::red)->newColor = Qt::blue;
        entryOf(palette, ColorTextTextLogic, Qt::blue)->newColor = Qt::red;
        palette.colorizeElements();
        QCOMPARE(first->backgroundColor, QColor(Qt::blue));
        QCOMPARE(second->backgroundColor, QColor(Qt::red));
        QCOMPARE(logicValues(text, LogicTextColor), QStringList({"0/0/255/255", "255/0/0/255"}));
    }

    // Two titles expose the same red background, one over the whole skin and one for r2. The test
    // fixes the order in which they are kept for one colour key, and with it which title decides
    // the colour of r2.
    void exportBindingOrdersExposures()
    {
        const SkinModel2SPtr model = newModel();
        auto first = addRectangle(model, "r1", Qt::red);
        auto second = addRectangle(model, "r2", Qt::red);
        BcSkinController controller(model);
        BcSkinColors palette(&controller, model);
        // The second title's copy is stored first; the exposure covering every element
        // must come first all the same.
        palette.applyExternalizedColors({exposedColor("All", false, Qt::red, ColorRectangleBackground, {"*"}),
                                         exposedColor("Single", false, Qt::red, ColorRectangleBackground, {"r2"})});
        QStringList titles;
        for (const BcSkinColor *entry : palette.colors.values(BcSkinColors::colorKey(Qt::red)))
            titles << QStringLiteral("%1 %2").arg(entry->sourceType).arg(entry->title);
        QCOMPARE(titles, QStringList({"1 All", "1 Single"}));
        // After exposures were applied in this way the palette holds no summaries, so the entries
        // that remain belong to real sources.
        for (const BcSkinColor *entry : palette.entries())
            QVERIFY(entry->sourceType != ColorMaster);

        // Chosen colours arrive as decimal text of the 32-bit ARGB value: 0xff00ff00, opaque
        // green, is passed as "4278255360".
        palette.applyModifiedColors({{"All", QString::number(0xff00ff00u)}, {"Single", QString::number(0xff0000ffu)}});
        palette.colorizeElements();
        // The exposure over every element is applied first and wins.
        QCOMPARE(first->backgroundColor, QColor(Qt::green));
        // r2 is covered by both titles. "Single" asks for blue, but by then "All" has already
        // claimed the element.
        QCOMPARE(second->backgroundColor, QColor(Qt::green));
    }

    void exposuresOverEveryElementAllComeFirst()
    {
        const SkinModel2SPtr model = newModel();
        addRectangle(model, "r1", Qt::red);
        addRectangle(model, "r2", Qt::red);
        BcSkinController controller(model);
        BcSkinColors palette(&controller, model);
        // The red background starts as one entry. "One" names it, "AllA" adds a copy for a total
        // of 2, "Two" copies both for 4, and "AllB" copies all four for 8, which is the number of
        // titles expected below.
        palette.applyExternalizedColors({exposedColor("One", false, Qt::red, ColorRectangleBackground, {"r1"}),
                                         exposedColor("AllA", false, Qt::red, ColorRectangleBackground, {"*"}),
                                         exposedColor("Two", false, Qt::red, ColorRectangleBackground, {"r2"}),
                                         exposedColor("AllB", false, Qt::red, ColorRectangleBackground, {"*"})});
        QStringList titles;
        for (const BcSkinColor *entry : palette.colors.values(BcSkinColors::colorKey(Qt::red)))
            titles << entry->title;
        // A title over a colour already exposed copies every entry of it, and each copy
        // goes before the entries stored so far: stored, they read AllB ×4, Two ×2, AllA,
        // One. Those over every element lead, each group in its stored order.
        QCOMPARE(titles, QStringList({"AllB", "AllB", "AllB", "AllB", "AllA", "Two", "Two", "One"}));
    }

    // An exposure limited to r1 is given a new colour, and the placeholders in an animation that
    // carry the same title are filled in during the same step.
    void exposureOfOneElementChangesOnlyIt()
    {
        const SkinModel2SPtr model = newModel();
        auto first = addRectangle(model, "r1", Qt::red);
        auto second = addRectangle(model, "r2", Qt::red);
        auto lottie = addElement<SkinElementLottie>(model, "l");
        // A placeholder stands where the animation would have a colour array, so the data is not
        // valid JSON until it is replaced. "Accent" occurs twice, so that replacing just the first
        // occurrence would be noticed; "Other" gets no colour.
        lottie->lottieData = "{\"c\":{<bcColor['Accent']>},\"d\":{<bcColor['Accent']>},\"e\":{<bcColor['Other']>}}";
        lottie->lottieSourceFile = QStringLiteral("anim.json");
        BcSkinController controller(model);
        BcSkinColors palette(&controller, model);
        palette.applyExternalizedColors({exposedColor("Accent", true, Qt::red, ColorRectangleBackground, {"r1"})});
        // 0x8000ff00 is green with alpha 128. "Nobody" matches neither an exposure nor a
        // placeholder and has to be ignored.
        palette.applyModifiedColors({{"Accent", QString::number(0x8000ff00u)}, {"Nobody", QString::number(0xff0000ffu)}});
        palette.colorizeElements();
        QCOMPARE(first->backgroundColor, QColor(0, 255, 0, 128));
        QCOMPARE(second->backgroundColor, QColor(Qt::red));
        // The colour is written as red, green, blue and alpha in fractions of 1, so alpha 128
        // becomes 0.501961. The title without a chosen colour keeps its placeholder.
        QCOMPARE(lottie->lottieData,
                 QByteArray("{\"c\":[0,1,0,0.501961],\"d\":[0,1,0,0.501961],\"e\":{<bcColor['Other']>}}"));
        QCOMPARE(lottie->lottieSourceFile, QStringLiteral("anim.json"));
        // The animation belongs to the same undo step as the rectangle, so one undo brings back
        // the placeholders too.
        controller.undoStack()->undo();
        QVERIFY(lottie->lottieData.contains("{<bcColor['Accent']>}"));
        QCOMPARE(first->backgroundColor, QColor(Qt::red));
    }

    // The entry starts with alpha 200 and the chosen blue comes with alpha 128, so the result
    // shows which of the two was kept.
    void modifiedColoursKeepAlphaUnlessExposedWithIt_data()
    {
        QTest::addColumn<bool>("withAlpha");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("without alpha the entry keeps its own") << false << QColor(0, 0, 255, 200);
        QTest::newRow("with alpha the chosen one is taken") << true << QColor(0, 0, 255, 128);
    }

    void modifiedColoursKeepAlphaUnlessExposedWithIt()
    {
        QFETCH(bool, withAlpha);
        QFETCH(QColor, expected);
        const SkinModel2SPtr model = newModel();
        addRectangle(model, "r", QColor(255, 0, 0, 200));
        BcSkinController controller(model);
        BcSkinColors palette(&controller, model);
        palette.applyExternalizedColors(
            {exposedColor("Accent", withAlpha, QColor(255, 0, 0, 200), ColorRectangleBackground, {"*"})});
        palette.applyModifiedColors({{"Accent", QString::number(0x800000ffu)}});
        // Found by its original colour, which stays as it was while newColor takes the choice. The
        // lookup would fail if applying a choice replaced the original.
        const BcSkinColor *entry = entryOf(palette, ColorRectangleBackground, QColor(255, 0, 0, 200));
        QVERIFY(entry);
        QCOMPARE(entry->newColor, expected);
    }

    // Exposing an entry a second time under the same title withdraws it again. The test follows
    // one record as sub-colours are added and removed, until it disappears together with the last
    // one.
    void exposingOverTheWholeSkinToggles()
    {
        const SkinModel2SPtr model = newModel();
        addRectangle(model, "r1", Qt::red);
        auto text = addElement<SkinElementText>(model, "t");
        text->backgroundColor = Qt::red;
        const QList<SkinElementSPtr> all = skinElementsBreadthFirst(*model);
        BcSkinController controller(model);
        BcSkinColors palette(&controller, model, all);
        // An asterisk as the scope stands for every element of the skin, in contrast to a list of
        // ids for a selection.
        palette.scopeIds = QStringList{"*"};
        // The palette is bound to the model's own list, so exposing and withdrawing change the
        // skin directly and the checks can read the model.
        palette.bindExternalizedColors(&model->externalizedColors);

        BcSkinColor *master = entryOf(palette, ColorMaster, Qt::red);
        palette.externalizeColor(master, QStringLiteral("Accent"), true);
        QCOMPARE(model->externalizedColors.size(), 1);
        const SkinExternalizedColorSPtr record = model->externalizedColors.first();
        QCOMPARE(record->title, QStringLiteral("Accent"));
        QVERIFY(record->withAlpha);
        QCOMPARE(record->subColors.size(), 1);
        // The summary covers red in all its sources, so the sub-colour lists the rectangle and the
        // text by id, while the entry itself shows the scope it was exposed with.
        QCOMPARE(record->subColors.first()->skinElements, QStringList({"r1", "t"}));
        QCOMPARE(master->skinElements, QStringList({"*"}));
        QCOMPARE(palette.titles, QStringList({"Accent"}));

        // A text background is exposed under the same title with its own sub-colour.
        BcSkinColor *textBackground = entryOf(palette, ColorTextBackground, Qt::red);
        palette.externalizeColor(textBackground, QStringLiteral("Accent"), false);
        QCOMPARE(record->subColors.size(), 2);
        QCOMPARE(record->subColors.last()->skinElements, QStringList({"t"}));

        // Withdrawing the summary takes away its sub-colour alone. The record stays, as the text
        // background is still exposed under the same title.
        palette.externalizeColor(master, QStringLiteral("Accent"), true);
        QCOMPARE(record->subColors.size(), 1);
        QVERIFY(!master->externalized);
        palette.externalizeColor(textBackground, QStringLiteral("Accent"), true);
        QVERIFY(model->externalizedColors.isEmpty());
        QVERIFY(textBackground->title.isEmpty());
    }

    // Works with selected elements instead of the whole skin: joining an exposure, leaving one
    // that covers everything, and removing the last elements of one. The red text shares the
    // colour but not the source, so it must not appear in any of the lists.
    void exposingAndWithdrawingASelection()
    {
        const SkinModel2SPtr model = newModel();
        auto r1 = addRectangle(model, "r1", Qt::red);
        auto r2 = addRectangle(model, "r2", Qt::red);
        auto r3 = addRectangle(model, "r3", Qt::red);
        addElement<SkinElementText>(model, "t")->backgroundColor = Qt::red;
        model->externalizedColors << exposedColor("Accent", false, Qt::red, ColorRectangleBackground, {"r1"});
        {
            // Each of the three parts has its own controller and palette, and they are gone before
            // the list they are bound to is replaced for the next part.
            BcSkinController controller(model);
            BcSkinColors palette(&controller, model, {r2});
            palette.scopeIds = QStringList{"r2"};
            palette.bindExternalizedColors(&model->externalizedColors);
            BcSkinColor *entry = entryOf(palette, ColorRectangleBackground, Qt::red);
            // The colour is exposed, but for r1, and the selection is r2: exposed and out of scope
            // at once. The call that follows therefore adds the selection instead of withdrawing
            // it.
            QVERIFY(entry->externalized);
            QVERIFY(!entry->inScope);
            palette.externalizeColor(entry, QStringLiteral("Accent"), true);
            const SkinExternalizedSubColorSPtr sub = model->externalizedColors.first()->subColors.first();
            QCOMPARE(sub->skinElements, QStringList({"r1", "r2"}));
            QCOMPARE(entry->skinElements, QStringList({"r1", "r2"}));
            // Partial, because r3 has the same background colour and is not part of the exposure.
            QVERIFY(entry->partial);
            // The record was made without alpha, and joining it through a call that passes true
            // leaves that setting alone.
            QVERIFY(!model->externalizedColors.first()->withAlpha);
        }
        // Withdrawing a selection from an exposure of every element names the others.
        model->externalizedColors = {exposedColor("Accent", false, Qt::red, ColorRectangleBackground, {"*"})};
        {
            BcSkinController controller(model);
            BcSkinColors palette(&controller, model, {r1});
            palette.scopeIds = QStringList{"r1"};
            palette.bindExternalizedColors(&model->externalizedColors);
            BcSkinColor *entry = entryOf(palette, ColorRectangleBackground, Qt::red);
            QVERIFY(entry->inScope);
            palette.unexternalizeColor(entry, QStringLiteral("Accent"));
            // The asterisk cannot express "all but r1", so it is replaced by the ids of the other
            // elements that have this colour in this source. The text is red but does not fit the
            // source and is missing from the list.
            QCOMPARE(model->externalizedColors.first()->subColors.first()->skinElements, QStringList({"r2", "r3"}));
            // The colour is still exposed for r2 and r3, just no longer for the selected r1.
            QVERIFY(entry->externalized);
            QVERIFY(!entry->inScope);
        }
        // Withdrawing the last listed elements removes the sub-colour and the record.
        model->externalizedColors = {exposedColor("Accent", false, Qt::red, ColorRectangleBackground, {"r1", "r3"})};
        {
            BcSkinController controller(model);
            BcSkinColors palette(&controller, model, {r1, r3});
            palette.scopeIds = QStringList{"r1", "r3"};
            palette.bindExternalizedColors(&model->externalizedColors);
            palette.unexternalizeColor(entryOf(palette, ColorRectangleBackground, Qt::red), QStringLiteral("Accent"));
            QVERIFY(model->externalizedColors.isEmpty());
        }
        Q_UNUSED(r3);
    }

    // The new name has to reach the record in the model and the entry in the palette, while the
    // list of offered titles still holds the title from before the renaming.
    void renamingKeepsTheOfferedTitles()
    {
        const SkinModel2SPtr model = newModel();
        addRectangle(model, "r1", Qt::red);
        model->externalizedColors << exposedColor("Old", false, Qt::red, ColorRectangleBackground, {"*"});
        BcSkinController controller(model);
        BcSkinColors palette(&controller, model, skinElementsBreadthFirst(*model));
        palette.scopeIds = QStringList{"*"};
        palette.bindExternalizedColors(&model->externalizedColors);
        palette.renameExternalizedColor(QStringLiteral("Old"), QStringLiteral("New"));
        QCOMPARE(model->externalizedColors.first()->title, QStringLiteral("New"));
        QCOMPARE(entryOf(palette, ColorRectangleBackground, Qt::red)->title, QStringLiteral("New"));
        QCOMPARE(palette.titles, QStringList({"Old"}));
    }

    // Source 0, the summary, fits anything, even a missing element. The other numbers follow the
    // element's class, with the PDF counted as a rectangle.
    void elementsFitSources_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("fitting");
        QTest::newRow("rectangle") << int(SkinTypeRectangle) << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("pdf counts as rectangle") << int(SkinTypePdf) << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("text") << int(SkinTypeText) << QList<int>{0, 5, 6, 7, 8, 9, 10};
        QTest::newRow("seek bar takes the map borders too") << int(SkinTypeSeekbar) << QList<int>{0, 22, 23, 25, 26, 27, 28, 29};
        QTest::newRow("svg") << int(SkinTypeSvg) << QList<int>{0, 30, 31, 32, 33, 34};
        QTest::newRow("no element") << 0 << QList<int>{0};
    }

    void elementsFitSources()
    {
        QFETCH(int, type);
        QFETCH(QList<int>, fitting);
        const SkinModel2SPtr model = newModel();
        SkinElementSPtr element;
        // Type 0 matches no case and leaves the pointer null, which is what the row "no element"
        // is about.
        switch (type) {
        case SkinTypeRectangle: element = addElement<SkinElementRectangle>(model, "e"); break;
        case SkinTypePdf: element = addElement<SkinElementPdf>(model, "e"); break;
        case SkinTypeText: element = addElement<SkinElementText>(model, "e"); break;
        case SkinTypeSeekbar: element = addElement<SkinElementSeekbar>(model, "e"); break;
        case SkinTypeSvg: element = addElement<SkinElementSvg>(model, "e"); break;
        default: break;
        }
        QList<int> actual;
        // Runs through all sources from 0 to 36, including those that no row lists, so that a
        // source accepted by mistake shows up as an extra number.
        for (int source = 0; source <= 36; ++source) {
            if (elementFitsColorSource(element, source))
                actual << source;
        }
        QCOMPARE(actual, fitting);
    }

    // Two edits of the same property on the same element, as they arise while a colour is being
    // dragged in a picker, have to become one undo step.
    void colourEditsOfOneElementMerge()
    {
        const SkinModel2SPtr model = newModel();
        auto rectangle = addRectangle(model, "r", Qt::red);
        BcSkinController controller(model);
        for (const QColor &color : {QColor(Qt::green), QColor(Qt::blue)}) {
            // The new value travels in a separate element that is never put into the skin. The
            // property passed along says which of its values is to be taken over.
            auto carrier = std::make_shared<SkinElementRectangle>(model);
            carrier->backgroundColor = color;
            controller.slotModifyElement(rectangle, carrier, SkinProperties::PropBackgroundColor);
        }
        QCOMPARE(controller.undoStack()->count(), 1);
        QCOMPARE(rectangle->backgroundColor, QColor(Qt::blue));
        controller.undoStack()->undo();
        // One undo leads back to red, the value before the first edit, and not to the green in
        // between.
        QCOMPARE(rectangle->backgroundColor, QColor(Qt::red));
        controller.undoStack()->redo();
        QCOMPARE(rectangle->backgroundColor, QColor(Qt::blue));
        // A colour property the element's class lacks leaves it alone.
        auto text = std::make_shared<SkinElementText>(model);
        text->textColor = Qt::green;
        controller.slotModifyElement(rectangle, text, SkinProperties::PropTextColor);
        QCOMPARE(rectangle->backgroundColor, QColor(Qt::blue));
    }

    // The rectangle outlives the model through the local pointer, so the test can see that the
    // command, run for the first time after the model was released, leaves it unchanged instead of
    // reaching into the model.
    void commandsOfAGoneModelChangeNothing()
    {
        SkinModel2SPtr model = newModel();
        auto rectangle = addRectangle(model, "r", Qt::red);
        auto carrier = std::make_shared<SkinElementRectangle>(model);
        carrier->backgroundColor = Qt::green;
        ModifyElementsUndoCommand command(model, carrier, SkinProperties::PropBackgroundColor, rectangle);
        model.reset();
        command.redo();
        QCOMPARE(rectangle->backgroundColor, QColor(Qt::red));
    }
};

TURNSCOPE_TEST(TstSkinColors);
#include "tst_skincolors.moc"
