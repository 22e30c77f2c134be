/*
 * Builds a palette of the colours a skin uses and writes changed colours back into the elements.
 * Construction walks the elements in scope and files one entry per colour and source, then adds a
 * summary entry for each colour. colorizeElements takes the entries in turn and writes them
 * through the controller, where they can be undone, or straight into a model. For an export,
 * applyExternalizedColors has to run before applyModifiedColors, which finds entries by the titles
 * set there. Exposing or withdrawing a colour edits a list that must first be bound with
 * bindExternalizedColors.
 */
#include "skineditor/model/bcskincolors.h"

#include "common/bcxmlwriter.h"
#include "config/bcxmlreader.h"
#include "skin/skin.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinexternalizedcolor.h"
#include "skin/skinxmlio.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/createmodifylogicblockundocommand.h"
#include "skineditor/model/modifyelementsundocommand.h"
#include "skineditor/model/skinelementproperty.h"
#include "skineditor/model/skinpropertyids.h"

#include <QCoreApplication>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>


namespace bcskincolors {

// The element classes that colours are read from, tested in this order because text,
// external image and seek bar elements are rectangles too.
enum ColorClass { ClassNone, ClassText, ClassScrollarea, ClassExternal, ClassSeekbar, ClassRectangle, ClassSvg, ClassLottie };

// A null element fails every cast and gives ClassNone, which no row of the source tables names. A
// class derived from one tested here must be tested before its base, or its colours are filed
// under the base's sources.
ColorClass colorClassOf(const SkinElement *element)
{
    if (dynamic_cast<const SkinElementText *>(element))
        return ClassText;
    if (dynamic_cast<const SkinElementScrollarea *>(element))
        return ClassScrollarea;
    if (dynamic_cast<const SkinElementExternal *>(element))
        return ClassExternal;
    if (dynamic_cast<const SkinElementSeekbar *>(element))
        return ClassSeekbar;
    if (dynamic_cast<const SkinElementRectangle *>(element))
        return ClassRectangle;
    if (dynamic_cast<const SkinElementSvg *>(element))
        return ClassSvg;
    if (dynamic_cast<const SkinElementLottie *>(element))
        return ClassLottie;
    return ClassNone;
}

// Sources read straight from a colour property, in the order they are collected.
struct DirectSource
{
    int source;
    ColorClass colorClass;
    SkinPropertyIds::PropertiesElements property;
};

// Each source has one row, so a lookup can stop at its first hit. The svg sources have none,
// because their colours sit inside the image's XML and go through processSvg.
const DirectSource directSources[] = {
    {ColorTextBackground, ClassText, SkinPropertyIds::PropBackgroundColor},
    {ColorTextBorder, ClassText, SkinPropertyIds::PropBorderColor},
    {ColorTextText, ClassText, SkinPropertyIds::PropTextColor},
    {ColorScrollareaBackground, ClassScrollarea, SkinPropertyIds::PropBackgroundColor},
    {ColorScrollareaBorder, ClassScrollarea, SkinPropertyIds::PropBorderColor},
    {ColorScrollareaScrollbarsBackground, ClassScrollarea, SkinPropertyIds::PropScrollbarBackground},
    {ColorScrollareaScrollbarsForeground, ClassScrollarea, SkinPropertyIds::PropScrollbarForeground},
    {ColorScrollareaScrollbarsCorner, ClassScrollarea, SkinPropertyIds::PropScrollbarCorner},
    {ColorExternalBackground, ClassExternal, SkinPropertyIds::PropBackgroundColor},
    {ColorExternalBorder, ClassExternal, SkinPropertyIds::PropBorderColor},
    {ColorSeekbarBackground, ClassSeekbar, SkinPropertyIds::PropBackgroundColor},
    {ColorSeekbarBorder, ClassSeekbar, SkinPropertyIds::PropBorderColor},
    {ColorSeekbarPlayback, ClassSeekbar, SkinPropertyIds::PropSeekbarPlaybackColor},
    {ColorSeekbarDownload, ClassSeekbar, SkinPropertyIds::PropSeekbarDownloadColor},
    {ColorSeekbarPlayhead, ClassSeekbar, SkinPropertyIds::PropPlayheadColor},
    {ColorRectangleBackground, ClassRectangle, SkinPropertyIds::PropBackgroundColor},
    {ColorRectangleBorder, ClassRectangle, SkinPropertyIds::PropBorderColor},
};

// Sources read from the values of an element's colour logic blocks.
struct LogicSource
{
    int source;
    ColorClass colorClass;
    int logicProperty;
};

// No source stands both here and in directSources, so for one palette entry at most one of the two
// lookups succeeds.
const LogicSource logicSources[] = {
    {ColorTextBackgroundLogic, ClassText, LogicBackgroundColor},
    {ColorTextBorderLogic, ClassText, LogicBorderColor},
    {ColorTextTextLogic, ClassText, LogicTextColor},
    {ColorScrollareaBackgroundLogic, ClassScrollarea, LogicBackgroundColor},
    {ColorScrollareaBorderLogic, ClassScrollarea, LogicBorderColor},
    {ColorExternalBackgroundLogic, ClassExternal, LogicBackgroundColor},
    {ColorExternalBorderLogic, ClassExternal, LogicBorderColor},
    {ColorRectangleBackgroundLogic, ClassRectangle, LogicBackgroundColor},
    {ColorRectangleBorderLogic, ClassRectangle, LogicBorderColor},
};

// Null is an ordinary result: it tells colorizeElements that a source, such as ColorSvgFill or any
// logic source, has no colour property to write.
const DirectSource *directSource(int source)
{
    for (const DirectSource &entry : directSources) {
        if (entry.source == source)
            return &entry;
    }
    return nullptr;
}

const LogicSource *logicSource(int source)
{
    for (const LogicSource &entry : logicSources) {
        if (entry.source == source)
            return &entry;
    }
    return nullptr;
}

// A new element of the element's own class that carries one changed value to the
// controller.
SkinElementSPtr makeColorCarrier(const SkinElement *element, const SkinSPtr &skin)
{
    if (dynamic_cast<const SkinElementText *>(element))
        return std::make_shared<SkinElementText>(skin);
    if (dynamic_cast<const SkinElementExternal *>(element))
        return std::make_shared<SkinElementExternal>(skin);
    if (dynamic_cast<const SkinElementSeekbar *>(element))
        return std::make_shared<SkinElementSeekbar>(skin);
    if (dynamic_cast<const SkinElementPdf *>(element))
        return std::make_shared<SkinElementPdf>(skin);
    if (dynamic_cast<const SkinElementRectangle *>(element))
        return std::make_shared<SkinElementRectangle>(skin);
    if (dynamic_cast<const SkinElementScrollarea *>(element))
        return std::make_shared<SkinElementScrollarea>(skin);
    // Elements classed as svg or Lottie end here; colorizeElements builds their carriers itself.
    // Every class named in directSources has a branch above, so the caller there uses the result
    // without a null test.
    return nullptr;
}

// Lottie takes a colour as fractions from 0 to 1 in the order red, green, blue, alpha. Opaque red
// becomes [1,0,0,1], and a channel of 128 becomes 0.501961.
QString lottieColorArray(const QColor &color)
{
    return QStringLiteral("[%1,%2,%3,%4]")
        .arg(QString::number(color.redF(), 'g', 6), QString::number(color.greenF(), 'g', 6),
             QString::number(color.blueF(), 'g', 6), QString::number(color.alphaF(), 'g', 6));
}

// Names one value that a run has already recoloured. Direct properties keep the index -1 and logic
// expressions use their position from 0, so the two kinds cannot collide even where their property
// numbers are equal. The address identifies the element only while scopeElements holds it, which
// is why the set lives for a single run.
std::tuple<quintptr, int, int> changeKey(const SkinElementSPtr &element, int property, int index = -1)
{
    return {quintptr(element.get()), property, index};
}

// Order is kept, so a position in the copy names the same record as in the source list.
// moveExposuresToNewColors changes sub-colours in the copy while matching against the source, and
// therefore depends on the record's copy constructor duplicating them.
QList<SkinExternalizedColorSPtr> copyExposures(const QList<SkinExternalizedColorSPtr> &records)
{
    QList<SkinExternalizedColorSPtr> copies;
    for (const SkinExternalizedColorSPtr &record : records)
        copies.append(std::make_shared<SkinExternalizedColor>(*record));
    return copies;
}

// Puts the skin's exposed colours to a list and back, so that a recolouring that moves an
// exposure to its new colour is undone with the colours it moved.
class ExposuresUndoCommand : public QUndoCommand
{
public:
    ExposuresUndoCommand(const SkinSPtr &skin, QList<SkinExternalizedColorSPtr> before,
                         QList<SkinExternalizedColorSPtr> after)
        : m_skin(skin)
        , m_before(std::move(before))
        , m_after(std::move(after))
    {
    }

    void undo() override { put(m_before); }
    // QUndoStack::push calls this at once, so pushing the command is also what first applies the
    // new list.
    void redo() override { put(m_after); }

private:
    // The skin receives copies, so later edits to its records do not reach the lists kept for undo
    // and redo. If the skin is already gone, the step does nothing, as the command holds it
    // weakly.
    void put(const QList<SkinExternalizedColorSPtr> &records)
    {
        if (const SkinSPtr skin = m_skin.lock())
            skin->externalizedColors = copyExposures(records);
    }

    SkinWPtr m_skin;
    QList<SkinExternalizedColorSPtr> m_before;
    QList<SkinExternalizedColorSPtr> m_after;
};

} // namespace bcskincolors

// The root is left out, so a palette built over the whole skin neither reads nor recolours it.
QList<SkinElementSPtr> skinElementsBreadthFirst(const Skin &skin)
{
    QList<SkinElementSPtr> result;
    skinBreadthFirst(skin.rootElement, [&](const SkinElementSPtr &element) {
        if (element != skin.rootElement)
            result.append(element);
    });
    return result;
}

// The range tests rely on the numbering of SkinColorSource: a source inserted in the middle of a
// group must belong to that group's element class. ColorMaster fits everything, even a null
// element; a null element fits nothing else. ColorMapRadar falls in no range and so fits no
// element.
bool elementFitsColorSource(const SkinElementSPtr &element, int sourceType)
{
    if (sourceType == ColorMaster)
        return true;
    const bcskincolors::ColorClass colorClass = bcskincolors::colorClassOf(element.get());
    if (sourceType >= ColorRectangleBackground && sourceType <= ColorRectangleBorderLogic)
        return colorClass == bcskincolors::ClassRectangle;
    if (sourceType >= ColorTextBackground && sourceType <= ColorTextTextLogic)
        return colorClass == bcskincolors::ClassText;
    if (sourceType >= ColorScrollareaBackground && sourceType <= ColorScrollareaBorderLogic)
        return colorClass == bcskincolors::ClassScrollarea;
    if (sourceType >= ColorExternalBackground && sourceType <= ColorExternalBorderLogic)
        return colorClass == bcskincolors::ClassExternal;
    if (sourceType == ColorMapBorder || sourceType == ColorMapBorderLogic)
        return colorClass == bcskincolors::ClassSeekbar;
    if (sourceType >= ColorSeekbarBackground && sourceType <= ColorSeekbarPlayhead)
        return colorClass == bcskincolors::ClassSeekbar;
    if (sourceType >= ColorSvgFill && sourceType <= ColorSvgLightingColor)
        return colorClass == bcskincolors::ClassSvg;
    return false;
}

// Reads red/green/blue/alpha in decimal, so "255/128/0/255" is an opaque orange. Three parts, or a
// channel such as 256, give an invalid colour, which callers take to mean that the value is not a
// colour.
QColor logicColorValue(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char('/'));
    if (parts.size() != 4)
        return QColor();
    int channels[4];
    for (int i = 0; i < 4; ++i) {
        // A part that is not a number counts as 0.
        channels[i] = parts.at(i).toInt();
        if (channels[i] < 0 || channels[i] > 255)
            return QColor();
    }
    return QColor(channels[0], channels[1], channels[2], channels[3]);
}

// Writes the form logicColorValue reads, with alpha last, so a recoloured expression can be
// collected and matched again.
QString logicColorText(const QColor &color)
{
    return QStringLiteral("%1/%2/%3/%4").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

// Covers every element below the root; with a null skin the palette stays empty. Both skin and
// controller are only referred to here, and colorizeElements checks them again before it writes.
BcSkinColors::BcSkinColors(BcSkinController *skinController, const SkinSPtr &skinDocument)
    : controller(skinController)
    , skin(skinDocument)
{
    if (skinDocument)
        scopeElements = skinElementsBreadthFirst(*skinDocument);
    collectColors();
}

// Works without a controller, so changes go directly into the model and leave no undo steps. The
// model is held weakly and the caller has to keep it alive until colorizeElements has run. Setting
// it after the delegated constructor is early enough, since collecting only reads.
BcSkinColors::BcSkinColors(const std::shared_ptr<SkinModel2> &model)
    : BcSkinColors(nullptr, model)
{
    directModel = model;
}

// Colours are collected from the given elements alone. allElements still takes in the whole skin,
// because withdrawing a skin-wide exposure from a selection needs the ids of the elements outside
// it.
BcSkinColors::BcSkinColors(BcSkinController *skinController, const SkinSPtr &skinDocument,
                           const QList<SkinElementSPtr> &scope)
    : controller(skinController)
    , skin(skinDocument)
    , scopeElements(scope)
{
    if (skinDocument)
        allElements = skinElementsBreadthFirst(*skinDocument);
    collectColors();
}

BcSkinColors::~BcSkinColors() = default;

// The palette becomes the entry's parent and deletes it along with itself. The key comes from
// originalColor, so that field must not change once the entry is stored.
void BcSkinColors::insertEntry(BcSkinColor *entry)
{
    entry->setParent(this);
    // A new entry goes before the entries already stored under its key.
    colors.insert(colorKey(entry->originalColor), entry);
}

// Takes ownership in either case: the entry is stored or deleted, so a caller must not touch the
// pointer afterwards. Red used as text background in three elements leaves one entry, while the
// same red as a text border gets its own, since the source differs.
void BcSkinColors::addColor(BcSkinColor *entry)
{
    const QString key = colorKey(entry->originalColor);
    for (auto it = colors.constFind(key); it != colors.constEnd() && it.key() == key; ++it) {
        // Colours are compared as well as keys, so two colours that share a key still get separate
        // entries.
        if ((*it)->sourceType == entry->sourceType && (*it)->originalColor == entry->originalColor) {
            delete entry;
            return;
        }
    }
    insertEntry(entry);
}

void BcSkinColors::collectColors()
{
    for (const SkinElementSPtr &element : std::as_const(scopeElements))
        collectElement(element);
    // The keys are taken once all elements are read, so each colour gets exactly one summary
    // entry. Being inserted last, it stands first under its key: a red found in two sources gives
    // three entries, led by the ColorMaster one.
    const QStringList keys = colors.uniqueKeys();
    for (const QString &key : keys)
        insertEntry(new BcSkinColor(ColorMaster, QColor::fromString(key)));
}

// Only reads the element. A Lottie element adds nothing, as neither source table names its class.
void BcSkinColors::collectElement(const SkinElementSPtr &element)
{
    const bcskincolors::ColorClass colorClass = bcskincolors::colorClassOf(element.get());
    for (const bcskincolors::DirectSource &source : bcskincolors::directSources) {
        // A property without a value is entered as an invalid colour instead of being skipped.
        if (source.colorClass == colorClass)
            addColor(new BcSkinColor(source.source, elementColorProperty(*element, source.property).value_or(QColor())));
    }
    if (colorClass == bcskincolors::ClassSvg) {
        const auto *svg = static_cast<const SkinElementSvg *>(element.get());
        for (const QByteArray *bytes : {&svg->svgNormal, &svg->svgOver, &svg->svgActive}) {
            // The over and active images are optional and skipped when empty. The normal image is
            // always handed to the reader, and one that cannot be read adds no colours.
            if (bytes != &svg->svgNormal && bytes->isEmpty())
                continue;
            QDomDocument document;
            if (BcXmlReader(BcXmlReader::SvgImage, QString()).read(*bytes, &document))
                processSvg(document, element, false);
        }
        // No logic source belongs to the svg class, so the logic blocks need no look.
        return;
    }
    for (const SkinElementLogicBlockSPtr &block : std::as_const(element->logicBlocks)) {
        for (const bcskincolors::LogicSource &source : bcskincolors::logicSources) {
            if (source.colorClass != colorClass || source.logicProperty != block->logicProperty)
                continue;
            for (const SkinElementLogicExpressionSPtr &expression : std::as_const(block->expressions)) {
                const QColor color = logicColorValue(expression->newValue);
                // Expressions whose value does not read as a colour are passed over, so every
                // logic entry starts from a valid colour.
                if (color.isValid())
                    addColor(new BcSkinColor(source.source, color));
            }
        }
    }
}

// Switches the palette to export use for good: from here on colorizeElements follows the
// exposures' element lists and fills in Lottie placeholders. Each sub-colour is matched to entries
// by colour and source together.
void BcSkinColors::applyExternalizedColors(const QList<SkinExternalizedColorSPtr> &records)
{
    externalizedMode = true;
    for (const SkinExternalizedColorSPtr &record : records) {
        for (const SkinExternalizedSubColorSPtr &sub : std::as_const(record->subColors)) {
            QList<BcSkinColor *> copies;
            // The walk runs over a list taken beforehand and copies are stored only after it, so a
            // copy is not met again while the same sub-colour is being matched.
            const QList<BcSkinColor *> all = entries();
            for (BcSkinColor *entry : all) {
                if (entry->originalColor != sub->color || entry->sourceType != sub->colorCategory)
                    continue;
                BcSkinColor *target = entry;
                // The same colour and source exposed under a second title.
                if (entry->externalized) {
                    target = new BcSkinColor(*entry);
                    copies.append(target);
                }
                target->externalized = true;
                target->title = record->title;
                target->withAlpha = record->withAlpha;
                target->skinElements = sub->skinElements;
            }
            for (BcSkinColor *copy : std::as_const(copies))
                insertEntry(copy);
        }
    }
    // Summary entries leave, and an exposure that covers every element goes first among
    // its colour's entries, so that it is applied before those naming single elements.
    const QStringList keys = colors.uniqueKeys();
    // Rebuilds each key's entries outside the container, since their order there follows from the
    // order of insertion.
    for (const QString &key : keys) {
        QList<BcSkinColor *> list = colors.values(key);
        for (int i = list.size() - 1; i >= 0; --i) {
            // The deleted pointer remains in colors until the key is removed below, so nothing may
            // read colors in between.
            if (list.at(i)->sourceType == ColorMaster)
                delete list.takeAt(i);
        }
        // Several exposures over every element keep their order among themselves, as do
        // the others.
        std::stable_partition(list.begin(), list.end(), [](const BcSkinColor *entry) {
            return !entry->skinElements.isEmpty() && entry->skinElements.first() == QLatin1String("*");
        });
        colors.remove(key);
        // The newest insertion comes first under a key, so the list goes in backwards: A, B, C are
        // inserted as C, B, A and read back as A, B, C. The entries already have their parent, so
        // insertEntry is not needed.
        for (int i = list.size() - 1; i >= 0; --i)
            colors.insert(key, list.at(i));
    }
}

// The map goes from title to chosen colour, and one title may recolour several entries. Entries
// need their titles beforehand, from an applied or bound exposure.
void BcSkinColors::applyModifiedColors(const QVariantMap &map)
{
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // Alpha in the high byte, then red, green and blue; stored as text or a number.
        const QColor chosen = QColor::fromRgba(QRgb(quint32(it.value().toLongLong())));
        for (BcSkinColor *entry : std::as_const(colors)) {
            if (entry->title != it.key())
                continue;
            if (entry->withAlpha) {
                entry->newColor = chosen;
            } else {
                // Without withAlpha the entry keeps its own transparency and takes only red, green
                // and blue from the choice.
                QColor color = chosen;
                color.setAlphaF(entry->newColor.alphaF());
                entry->newColor = color;
            }
        }
    }
}

// Applies the palette in two passes: first each entry to properties, logic blocks and Lottie text,
// then each svg image once with all entries. Needs a living skin and either a controller or a
// model; otherwise it does nothing.
void BcSkinColors::colorizeElements()
{
    const SkinSPtr strongSkin = skin.lock();
    BcSkinController *skinController = controller;
    const std::shared_ptr<SkinModel2> model = directModel.lock();
    if (!strongSkin || (!skinController && !model))
        return;
    m_recoloured.clear();
    // The macro makes the whole recolouring one undo step. The early return stands before it, and
    // nothing between here and the matching end may return, or the macro or batch would stay open.
    if (skinController)
        skinController->slotBeginUndoMacro(QCoreApplication::translate("BcSkinColors", "Colorize Elements"));
    else
        model->beginBatch();
    const QList<BcSkinColor *> all = entries();
    for (const BcSkinColor *entry : all) {
        if (entry->sourceType == ColorMaster)
            continue;
        // An export goes on with unchanged entries too, because a Lottie placeholder has to be
        // replaced even when the user kept the original colour.
        if (!externalizedMode && entry->newColor == entry->originalColor)
            continue;
        // Only a real change marks a value as done. An exposure left at red writes red over red
        // without a mark, so a later exposure of the same red under another title can still turn
        // the element blue.
        const bool recolours = entry->newColor != entry->originalColor;
        const bcskincolors::DirectSource *direct = bcskincolors::directSource(entry->sourceType);
        const bcskincolors::LogicSource *logic = bcskincolors::logicSource(entry->sourceType);
        for (const SkinElementSPtr &element : std::as_const(scopeElements)) {
            const bcskincolors::ColorClass colorClass = bcskincolors::colorClassOf(element.get());
            // Outside Lottie an entry reaches only the elements its exposure lists, so an entry
            // with no exposure, having an empty list, changes nothing. Lottie elements pass
            // unlisted because their text names the exposure by title.
            if (externalizedMode && colorClass != bcskincolors::ClassLottie && !entry->skinElements.contains(element->id())
                && !entry->skinElements.contains(QStringLiteral("*")))
                continue;
            // The mark keeps swapped colours apart. With red becoming blue and blue becoming red,
            // an element just turned blue would match the second entry and turn red again. A
            // property without a value never equals the entry's colour.
            if (direct && direct->colorClass == colorClass
                && elementColorProperty(*element, direct->property) == entry->originalColor
                && !m_recoloured.count(bcskincolors::changeKey(element, direct->property))) {
                const SkinElementSPtr carrier = bcskincolors::makeColorCarrier(element.get(), strongSkin);
                setElementColorProperty(*carrier, direct->property, entry->newColor);
                writeProperty(element, carrier, direct->property);
                if (recolours)
                    m_recoloured.insert(bcskincolors::changeKey(element, direct->property));
            }
            if (logic && logic->colorClass == colorClass)
                colorizeLogicBlocks(element, logic->logicProperty, entry);
            // Only the export writes colours into an animation; in the skin the placeholder
            // stays, and the exposure it names moves to the new colour below.
            if (colorClass == bcskincolors::ClassLottie && externalizedMode) {
                auto *lottie = static_cast<SkinElementLottie *>(element.get());
                // The text is read afresh for every entry, so an animation that names two titles
                // keeps the first replacement when the second is made. For a title "accent" set to
                // opaque red, {<bcColor['accent']>} becomes [1,0,0,1].
                QString text = QString::fromUtf8(lottie->lottieData);
                const QString placeholder = QStringLiteral("{<bcColor['%1']>}").arg(entry->title);
                if (!text.contains(placeholder))
                    continue;
                text.replace(placeholder, bcskincolors::lottieColorArray(entry->newColor));
                auto carrier = std::make_shared<SkinElementLottie>(strongSkin);
                carrier->lottieData = text.toUtf8();
                // The source name and preview are carried over from the element, because the new
                // data is written under the source file's property.
                carrier->lottieSourceFile = lottie->lottieSourceFile;
                carrier->lottiePreview = lottie->lottiePreview;
                writeProperty(element, carrier, SkinPropertyIds::PropLottieSourceFile);
            }
        }
    }
    for (const SkinElementSPtr &element : std::as_const(scopeElements)) {
        auto *svg = dynamic_cast<SkinElementSvg *>(element.get());
        if (!svg)
            continue;
        // Points at the element's own fields, so each image is read as it stands when its turn
        // comes, after the writes for the images before it.
        const struct
        {
            const QByteArray *bytes;
            const QString *source;
            SkinPropertyIds::PropertiesElements property;
        } images[] = {{&svg->svgNormal, &svg->imageNormalSource, SkinPropertyIds::PropSvgNormal},
                      {&svg->svgOver, &svg->imageOverSource, SkinPropertyIds::PropSvgOver},
                      {&svg->svgActive, &svg->imageActiveSource, SkinPropertyIds::PropSvgActive}};
        for (const auto &image : images) {
            if (image.property != SkinPropertyIds::PropSvgNormal && image.bytes->isEmpty())
                continue;
            QDomDocument document;
            if (!BcXmlReader(BcXmlReader::SvgImage, QString()).read(*image.bytes, &document))
                continue;
            // Counted per image, so a colour written into the normal image does not cause the over
            // image to be rewritten.
            m_svgColorsWritten = 0;
            processSvg(document, element, true);
            // An image without a new colour keeps its bytes.
            const QByteArray written = xmlBytes(document, 1);
            // Writing the document out again can change its layout without changing a colour, so
            // differing bytes alone do not prove a recolouring.
            if (m_svgColorsWritten == 0 || written == *image.bytes)
                continue;
            auto carrier = std::make_shared<SkinElementSvg>(strongSkin);
            // The image keeps the name of the file it came from; its picture is rendered
            // again from the new bytes when it is needed.
            if (image.property == SkinPropertyIds::PropSvgNormal) {
                carrier->svgNormal = written;
                carrier->imageNormalSource = *image.source;
            } else if (image.property == SkinPropertyIds::PropSvgOver) {
                carrier->svgOver = written;
                carrier->imageOverSource = *image.source;
            } else {
                carrier->svgActive = written;
                carrier->imageActiveSource = *image.source;
            }
            writeProperty(element, carrier, image.property);
        }
    }
    // Runs inside the macro, so undoing the recolouring also takes the exposures back. An export
    // leaves the exposures at their original colours.
    if (!externalizedMode)
        moveExposuresToNewColors(strongSkin);
    if (skinController)
        skinController->slotEndUndoMacro();
    else
        model->endBatch();
    m_recoloured.clear();
}

// Carries one property from the carrier to the element. With a controller this becomes an undoable
// step; without one it is applied immediately, and nothing is written if the model has gone.
void BcSkinColors::writeProperty(const SkinElementSPtr &element, const SkinElementSPtr &carrier,
                                 SkinPropertyIds::PropertiesElements property)
{
    if (BcSkinController *skinController = controller) {
        skinController->slotModifyElement(element, carrier, property);
        return;
    }
    const std::shared_ptr<SkinModel2> model = directModel.lock();
    if (!model)
        return;
    // What the modify command's redo does, without the copy it keeps for undo.
    ModifyElementsUndoCommand::applyProperty(*model, *element, *carrier, property);
    // The direct path has to refresh the warnings itself for properties whose change can affect
    // them.
    if (ModifyElementsUndoCommand::revalidates(property))
        model->updateElementWarnings();
    model->notifyChanged();
}

// Takes the same two ways as writeProperty, with a whole block as the unit.
void BcSkinColors::writeLogicBlock(const SkinElementSPtr &element, const SkinElementLogicBlockSPtr &block)
{
    if (BcSkinController *skinController = controller) {
        skinController->slotModifyLogicBlockOfElement(element, block);
        return;
    }
    if (const std::shared_ptr<SkinModel2> model = directModel.lock()) {
        CreateModifyLogicBlockUndoCommand::putBlock(*element, block);
        model->notifyChanged();
    }
}

// An exposure is found by its colour, so after a recolouring it would no longer match the elements
// it covers. Only entries marked as exposed are followed, which requires that the exposures were
// bound to this palette.
void BcSkinColors::moveExposuresToNewColors(const SkinSPtr &strongSkin)
{
    BcSkinController *skinController = controller;
    QUndoStack *stack = skinController ? skinController->undoStack() : nullptr;
    if (!stack && directModel.expired())
        return;
    const QList<SkinExternalizedColorSPtr> &before = strongSkin->externalizedColors;
    QList<SkinExternalizedColorSPtr> after = bcskincolors::copyExposures(before);
    bool moved = false;
    for (const BcSkinColor *entry : entries()) {
        if (!entry->externalized || entry->sourceType == ColorMaster || entry->newColor == entry->originalColor)
            continue;
        // Matched against the colours before the move, so that two exposed colours that
        // trade places do not move twice.
        for (int r = 0; r < before.size(); ++r) {
            if (before.at(r)->title != entry->title)
                continue;
            for (int c = 0; c < before.at(r)->subColors.size(); ++c) {
                const SkinExternalizedSubColorSPtr &sub = before.at(r)->subColors.at(c);
                if (sub->color != entry->originalColor || sub->colorCategory != entry->sourceType)
                    continue;
                // The positions r and c are valid in both lists because the copy keeps the order
                // and nothing is added or removed here.
                after.at(r)->subColors.at(c)->color = entry->newColor;
                moved = true;
            }
        }
    }
    // Without a moved exposure no command is pushed, which keeps an empty step out of the macro.
    if (!moved)
        return;
    // The old list is copied before the push, as pushing replaces the skin's list that before
    // refers to.
    if (stack)
        stack->push(new bcskincolors::ExposuresUndoCommand(strongSkin, bcskincolors::copyExposures(before), after));
    else
        strongSkin->externalizedColors = after;
}

// Replaces matching values expression by expression in the element's blocks for one logic
// property. Values that are not colours stay as they are.
void BcSkinColors::colorizeLogicBlocks(const SkinElementSPtr &element, int logicProperty, const BcSkinColor *entry)
{
    if (!controller && directModel.expired())
        return;
    const bool recolours = entry->newColor != entry->originalColor;
    // The commands replace blocks in the element's list while this runs.
    const QList<SkinElementLogicBlockSPtr> blocks = element->logicBlocks;
    for (const SkinElementLogicBlockSPtr &block : blocks) {
        if (block->logicProperty != logicProperty)
            continue;
        // Changes go into a copy that is handed over as a replacement, so the element's present
        // block can serve as the state before the change.
        auto copy = std::make_shared<SkinElementLogicBlock>(*block);
        for (int i = 0; i < copy->expressions.size(); ++i) {
            const SkinElementLogicExpressionSPtr &expression = copy->expressions.at(i);
            const QColor color = logicColorValue(expression->newValue);
            if (!color.isValid() || color != entry->originalColor || m_recoloured.count(bcskincolors::changeKey(element, logicProperty, i)))
                continue;
            expression->newValue = logicColorText(entry->newColor);
            // Handed over after each changed expression, so a block with two matching values is
            // written twice, the second time with both changes in it.
            writeLogicBlock(element, copy);
            if (recolours)
                m_recoloured.insert(bcskincolors::changeKey(element, logicProperty, i));
        }
    }
}

// The list remains the caller's and is edited in place later, so it must outlive its use here.
// Null unbinds it, after which exposing and withdrawing do nothing.
void BcSkinColors::bindExternalizedColors(QList<SkinExternalizedColorSPtr> *list)
{
    externalizedColors = list;
    if (!list)
        return;
    for (const SkinExternalizedColorSPtr &record : std::as_const(*list)) {
        titles.append(record->title);
        for (const SkinExternalizedSubColorSPtr &sub : std::as_const(record->subColors)) {
            bool partial = false;
            bool inScope = false;
            for (const QString &id : std::as_const(sub->skinElements)) {
                if (id == QLatin1String("*")) {
                    inScope = true;
                    partial = false;
                    continue;
                }
                // Compares the elements in scope with the exposure's whole list. With elements 3
                // and 7 in scope and 3 and 5 listed, 3 sets inScope and 7 sets partial.
                for (const SkinElementSPtr &element : std::as_const(scopeElements)) {
                    if (sub->skinElements.contains(element->id()))
                        inScope = true;
                    else
                        partial = true;
                }
            }
            for (BcSkinColor *entry : std::as_const(colors)) {
                // The first exposure that reaches the scope wins. One that lies outside it may
                // still be replaced by a later match. An exposure with an empty element list marks
                // no entry.
                if (entry->externalized && entry->inScope)
                    continue;
                if (entry->originalColor == sub->color && entry->sourceType == sub->colorCategory
                    && !sub->skinElements.isEmpty()) {
                    entry->externalized = true;
                    entry->title = record->title;
                    entry->withAlpha = record->withAlpha;
                    entry->skinElements = sub->skinElements;
                    entry->partial = partial;
                    entry->inScope = inScope;
                }
            }
        }
    }
}

// Adds the scope's elements to the exposure with this title, creating record and sub-colour as
// needed. Does nothing without a bound list.
void BcSkinColors::externalizeColor(BcSkinColor *entry, const QString &title, bool withAlpha)
{
    if (!externalizedColors || !entry)
        return;
    // The same call withdraws an exposure, so the dialog's menu item toggles.
    if (entry->externalized && entry->inScope) {
        unexternalizeColor(entry, title);
        return;
    }
    entry->externalized = true;
    entry->title = title;
    entry->inScope = true;
    const auto newSubColor = [this, entry] {
        auto sub = std::make_shared<SkinExternalizedSubColor>();
        sub->color = entry->newColor;
        sub->colorCategory = entry->sourceType;
        // Only elements that can carry this source are listed, so exposing a text colour over a
        // mixed selection leaves its rectangles out.
        sub->skinElements = elementIdsForSource(entry->sourceType);
        return sub;
    };
    SkinExternalizedColorSPtr record;
    for (const SkinExternalizedColorSPtr &candidate : std::as_const(*externalizedColors)) {
        if (candidate->title == title) {
            record = candidate;
            break;
        }
    }
    if (!record) {
        titles.append(title);
        record = std::make_shared<SkinExternalizedColor>();
        record->title = title;
        // withAlpha takes effect only for a new title; an existing record keeps its own setting.
        record->withAlpha = withAlpha;
        record->subColors.append(newSubColor());
        externalizedColors->append(record);
        entry->skinElements = scopeIds;
        return;
    }
    SkinExternalizedSubColorSPtr match;
    for (const SkinExternalizedSubColorSPtr &sub : std::as_const(record->subColors)) {
        if (sub->color == entry->newColor && sub->colorCategory == entry->sourceType) {
            match = sub;
            break;
        }
    }
    if (!match) {
        record->subColors.append(newSubColor());
        entry->skinElements = scopeIds;
    } else if (scopeIds.contains(QStringLiteral("*"))) {
        match->skinElements = elementIdsForSource(entry->sourceType);
        entry->partial = false;
    } else {
        // A selection is merged into what is already listed: 3 and 5 joined by 5 and 8 give 3, 5,
        // 8. Replacing the list would withdraw the exposure from elements outside the selection.
        QStringList ids = match->skinElements + elementIdsForSource(entry->sourceType);
        ids.removeDuplicates();
        match->skinElements = ids;
        entry->skinElements = ids;
        entry->partial = true;
    }
}

// Takes the scope out of the exposure, which may leave it standing for other elements. An entry
// that is still exposed elsewhere keeps externalized and loses only inScope.
void BcSkinColors::unexternalizeColor(BcSkinColor *entry, const QString &title)
{
    if (!externalizedColors || !entry)
        return;
    const bool wholeSkin = scopeIds.contains(QStringLiteral("*"));
    // The loop runs over a copy of the list, because emptied records are removed from the bound
    // one on the way.
    const QList<SkinExternalizedColorSPtr> records = *externalizedColors;
    for (const SkinExternalizedColorSPtr &record : records) {
        if (record->title != title)
            continue;
        // The index moves on after a removal too, so the sub-colour that slides into the
        // removed one's place is not looked at.
        for (int i = 0; i < record->subColors.size(); ++i) {
            const SkinExternalizedSubColorSPtr sub = record->subColors.at(i);
            if (sub->color != entry->originalColor || sub->colorCategory != entry->sourceType)
                continue;
            if (wholeSkin) {
                record->subColors.removeAt(i);
                clearExternalization(entry);
            } else if (sub->skinElements.contains(QStringLiteral("*"))) {
                // "*" cannot express an exception, so it is turned into the ids of all other
                // fitting elements. With text elements 1, 2 and 3 and a scope of 2, a text colour
                // stays exposed for 1 and 3.
                QStringList rest;
                for (const SkinElementSPtr &element : std::as_const(allElements)) {
                    if (!scopeIds.contains(element->id()) && elementFitsColorSource(element, entry->sourceType))
                        rest.append(element->id());
                }
                sub->skinElements = rest;
                entry->inScope = false;
                entry->skinElements = rest;
            } else {
                // Listed ids lose those in scope: 3, 5, 8 without 5 leaves 3 and 8. Once none is
                // left, the sub-colour itself goes.
                for (const QString &id : std::as_const(scopeIds))
                    sub->skinElements.removeAll(id);
                if (!sub->skinElements.isEmpty()) {
                    entry->inScope = false;
                    entry->skinElements = sub->skinElements;
                } else {
                    record->subColors.removeAt(i);
                    clearExternalization(entry);
                }
            }
        }
        // A record without sub-colours exposes nothing and leaves the list, so no empty title
        // remains in it.
        if (record->subColors.isEmpty())
            externalizedColors->removeAll(record);
    }
}

// Entries and records are matched by title, so both are renamed together. The entries change even
// when no list is bound.
void BcSkinColors::renameExternalizedColor(const QString &oldTitle, const QString &newTitle)
{
    for (BcSkinColor *entry : std::as_const(colors)) {
        if (entry->title == oldTitle)
            entry->title = newTitle;
    }
    if (!externalizedColors)
        return;
    for (const SkinExternalizedColorSPtr &record : std::as_const(*externalizedColors)) {
        if (record->title == oldTitle)
            record->title = newTitle;
    }
}

// Expands a "*" scope into explicit ids, so a new exposure lists the elements present at that
// moment. The result follows the order of allElements or of scopeIds.
QStringList BcSkinColors::elementIdsForSource(int sourceType) const
{
    QStringList ids;
    if (scopeIds.contains(QStringLiteral("*"))) {
        for (const SkinElementSPtr &element : allElements) {
            if (elementFitsColorSource(element, sourceType))
                ids.append(element->id());
        }
        return ids;
    }
    const SkinSPtr strong = skin.lock();
    for (const QString &id : scopeIds) {
        // An id that is no longer found gives a null element, which fits no source but ColorMaster
        // and so drops out.
        const SkinElementSPtr element = strong && strong->rootElement ? strong->rootElement->findElement(id, false) : nullptr;
        if (elementFitsColorSource(element, sourceType))
            ids.append(id);
    }
    return ids;
}

// inScope and partial may keep old values, which does no harm to the toggle: it looks at inScope
// only together with externalized.
void BcSkinColors::clearExternalization(BcSkinColor *entry)
{
    entry->externalized = false;
    entry->title.clear();
    entry->skinElements.clear();
}
