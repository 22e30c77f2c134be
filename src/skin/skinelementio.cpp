// Reading and writing of element attributes in skin.xml: the plain settings come from each
// class's table (skinelementsettings.h); what follows is the code for the rest.
#include "skin/skinelement.h"

#include "skin/bcskinimage.h"
#include "skin/skin.h"
#include "skin/skinactionsource.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementmodifier.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinexternalfile.h"
#include "skin/skinxmlio.h"
#include "skin/vlmconfigskin.h"
#include "skin/zipcontainer.h"

// The result has four items whatever the length of the list: a missing side and a side of -1 both
// come out as "-1". The list {5, 8} gives "5", "8", "-1", "-1", and entries past the fourth are
// dropped.
QStringList skinSplitIntsText(const QList<int> &values)
{
    // Most sides are unset: their text is a constant, which costs no allocation.
    QStringList items;
    items.reserve(4);
    for (int i = 0; i < 4; ++i) {
        const int value = values.value(i, -1);
        items.append(value == -1 ? QStringLiteral("-1") : QString::number(value));
    }
    return items;
}

void skinReadSplitInts(const BcSetting<QStringList> &setting, const BcConfigNode &node, QList<int> &values)
{
    const QStringList items = setting.read(node);
    // A count other than four leaves the caller's list as it was, so values set before the read
    // survive a missing or malformed key. Once the count fits, an item that is not a whole number
    // becomes 0, which is what toInt returns for it.
    if (items.size() != 4)
        return;
    values.clear();
    for (const QString &item : items)
        values.append(item.toInt());
}

// Valid colours are written with their alpha first, so half-transparent red becomes "#80ff0000". A
// side past the end of the list reads as a default QColor, which is invalid, and is written as
// "none" like an unset one.
QStringList skinSplitColorsText(const QList<QColor> &values)
{
    QStringList items;
    items.reserve(4);
    for (int i = 0; i < 4; ++i) {
        const QColor c = values.value(i);
        items.append(c.isValid() ? c.name(QColor::HexArgb) : QStringLiteral("none"));
    }
    return items;
}

void skinReadSplitColors(const BcSetting<QStringList> &setting, const BcConfigNode &node,
                         QList<QColor> &values)
{
    const QStringList items = setting.read(node);
    if (items.size() != 4)
        return;
    // "none" is not a colour name Qt knows, so QColor(item) is invalid for it and an unset side
    // comes back unset.
    values.clear();
    for (const QString &item : items)
        values.append(QColor(item));
}

namespace {

// An element file: an entry of the package under its name, or inline Base64 when the XML
// travels alone (the clipboard).
QByteArray readElementFile(const BcSetting<QString> &setting, const VlmConfigSkinElement *node,
                           ZipContainer *container)
{
    const QString text = setting.read(*node);
    // An empty key returns before the container is asked, so an element without a file gets empty
    // bytes.
    if (text.isEmpty())
        return QByteArray();
    return container ? container->entryData(text) : skinBase64Decode(text);
}

void writeElementFile(const BcSetting<QString> &setting, VlmConfigSkinElement *node, ZipContainer *container,
                      const QString &entryName, const QByteArray &bytes)
{
    // The same key holds either the entry name or the bytes themselves, and nothing in it tells
    // which. readElementFile decides by whether it was given a container, so a node written
    // without one must be read without one too.
    if (container) {
        setting.write(*node, entryName);
        container->addEntry(bytes, entryName);
    } else {
        setting.write(*node, QString::fromLatin1(bytes.toBase64()));
    }
}

void writeSkinImage(const BcSetting<QString> &setting, VlmConfigSkinElement *node, ZipContainer *container,
                    const QString &pattern, const QString &scriptName, const BcSkinImageSPtr &image)
{
    // A null image writes neither key nor entry. Below, both values go into one arg call, which
    // fills the pattern in a single pass: a "%2" inside scriptName is not replaced by the format.
    if (!image)
        return;
    writeElementFile(setting, node, container, pattern.arg(scriptName, image->format), image->encodedData());
}

QString sourceFileName(const BcSkinImageSPtr &image)
{
    return image ? image->sourceFileName : QString();
}

// A flag stored only by some skins: a missing or empty key leaves the value alone.
void readFlagIfStored(const BcSetting<bool> &setting, const VlmConfigSkinElement *node, bool &value)
{
    if (!node->getString(setting.key()).isEmpty())
        value = setting.read(*node);
}

struct LegacyModifier {
    int type;
    int source;
};

// Indexed by the old action type minus 1000: type 1003 takes row 3 and becomes a modifier of type
// 3 with source 3. The fifteen rows match the range test in SkinElement::load, so the table and
// that test must change together.
constexpr LegacyModifier legacyModifiers[15] = {{1, 1}, {1, 4}, {1, 6}, {3, 3}, {4, 3},
                                                {3, 5}, {4, 5}, {3, 7}, {4, 7}, {5, 1},
                                                {6, 1}, {5, 4}, {6, 4}, {5, 6}, {6, 6}};

} // namespace

int skinElementTypeId(VlmConfigSkinElement *node)
{
    return SkinElement::TypeName.read(*node);
}

// ---------------------------------------------------------------- SkinElement

QString SkinElement::storedKeyText() const
{
    // A key that is a single space is stored as the word "Space"; load turns the word back into
    // the character.
    return keyText == QLatin1String(" ") ? QStringLiteral("Space") : keyText;
}

// Reads the plain settings, then the values derived from them, then the lists, and the children
// last. Subclasses call this before reading their own rows, so the children are read while
// subclass values such as the width and height of a resizable element are not loaded yet. The
// lists of actions, modifiers and logic blocks are not emptied first: entries are added to what
// the element already holds.
void SkinElement::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SKIN_READ_SETTINGS(SKIN_ELEMENT_BASE_SETTINGS, node);
    // A stored anchor outside the setting's range is ignored and the element keeps the one it had.
    const int storedAnchor = Anchor.read(*node);
    if (storedAnchor >= Anchor.minimum() && storedAnchor <= Anchor.maximum())
        anchor = storedAnchor;
    // The old key counts only while alpha still equals its default, so any other value read from
    // the current key wins. An old value equal to its own default is treated as not stored.
    if (alpha == Alpha.fallback()) {
        const float legacy = LegacyAlpha.read(*node);
        if (legacy != LegacyAlpha.fallback())
            alpha = legacy;
    }
    // These flags come before the cursor because the cursor may be derived from handCursor.
    readFlagIfStored(Permeable, node, permeable);
    readFlagIfStored(HandCursor, node, handCursor);
    // A stored cursor is kept, "none" included; only a missing or unknown key is derived.
    const QString cursorKey = node->getString(Cursor.key());
    if (EnumTable::Cursor.containsKey(cursorKey)) {
        cursor = EnumTable::Cursor.valueOf(cursorKey, 0);
    } else if (handCursor) {
        // A derived cursor follows a fixed order: the hand flag gives 2, otherwise a text or
        // rectangle element gets 1, and other types keep the value they had. typeId() is virtual,
        // so this base class code sees the type of the actual element.
        cursor = 2;
    } else if (typeId() == SkinTypeText || typeId() == SkinTypeRectangle) {
        cursor = 1;
    }
    notInHtml5 = NotInHtml5.read(*node);
    keyText = KeyText.read(*node);
    if (keyText == QLatin1String("Space"))
        keyText = QStringLiteral(" ");
    // The two editor flags are stored as their opposites, so they are negated here.
    guiVisible = !GuiHide.read(*node);
    guiTreeOpen = !GuiTreeClose.read(*node);

    const SkinSPtr skin = owner();
    const SkinElementSPtr self = selfPointer();
    // The lists below need both the skin, for its version, and a shared pointer to this element to
    // hand to the new objects. Without either one the settings read so far stay, but no actions,
    // modifiers, logic blocks or children are read.
    if (!skin || !self)
        return;
    for (VlmConfigSkinElementAction *an : std::as_const(node->actions)) {
        const int type = SkinElementAction::Type.read(*an);
        // Action types 1000 to 1014 are modifiers in an older form. They are turned into modifiers
        // through the table, and the continue keeps them out of the action list.
        if (type >= 1000 && type < 1015) {
            auto modifier = std::make_shared<SkinElementModifier>(self);
            modifier->type = legacyModifiers[type - 1000].type;
            modifier->source = legacyModifiers[type - 1000].source;
            bool ok = false;
            const float offset = SkinElementAction::Value.read(*an).toFloat(&ok);
            // The old form kept its numbers as text. Text that does not parse, empty text
            // included, gives offset 0 and factor 1.
            modifier->offset = ok ? offset : 0.0f;
            const float factor = SkinElementAction::Value2.read(*an).toFloat(&ok);
            modifier->factor = ok ? factor : 1.0f;
            modifiers.append(modifier);
            continue;
        }
        auto action = std::make_shared<SkinElementAction>(self);
        readAction(*action, an);
        // An action stored without a source gets one from its type: types 1 to 6 react to Pressed,
        // all others to Click.
        if (action->source == 0)
            action->source = static_cast<int>(action->type >= 1 && action->type <= 6 ? SkinActionSource::Pressed
                                                                                      : SkinActionSource::Click);
        // In skins of version 0 the two values of a type 18 action are joined into one: "a" and
        // "b" become "a/b", and the second value is emptied.
        if (skin->version == 0 && action->type == 18) {
            action->actionValue = action->actionValue + QLatin1Char('/') + action->actionValue2;
            action->actionValue2.clear();
        }
        actions.append(action);
    }
    for (VlmConfigSkinElementModifier *mn : std::as_const(node->modifiers)) {
        auto modifier = std::make_shared<SkinElementModifier>(self);
        // The list shares the object, so the values read on the next line show up in the entry
        // already added.
        modifiers.append(modifier);
        readModifier(*modifier, mn);
    }
    for (VlmConfigSkinElementLogic *ln : std::as_const(node->logicBlocks)) {
        auto block = std::make_shared<SkinElementLogicBlock>(self, 0);
        logicBlocks.append(block);
        readLogicBlock(*block, ln);
    }
    // Each child is read with this element as its parent, and the same container is passed down so
    // that files in nested elements are found too.
    for (VlmConfigSkinElement *child : std::as_const(node->elements))
        readSkinElement(self, child, container);
}

// Writes this element and then its whole subtree. The counter is shared by the entire walk: it
// rises by one per element, and a negative value on entry means that this element's own keys are
// left out while its children are still saved.
void SkinElement::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    // Some sixty settings are written, each looked up first: through an index of the
    // element's children, not a walk of them per setting. Only this node writes the
    // element while it is saved.
    node->indexKeys();
    if (*counter >= 0) {
        SKIN_WRITE_SETTINGS(SKIN_ELEMENT_BASE_SETTINGS, node, skinNoHandSettings);
        for (const SkinElementActionSPtr &action : std::as_const(actions)) {
            // Actions of type 0 are not stored, nor are modifiers that lack a type or a source.
            // The node is added only after the test, so no empty entries are left in the XML.
            if (action->type != 0)
                saveAction(*action, node->addAction());
        }
        for (const SkinElementModifierSPtr &modifier : std::as_const(modifiers)) {
            if (modifier->type != 0 && modifier->source != 0)
                saveModifier(*modifier, node->addModifier());
        }
        for (const SkinElementLogicBlockSPtr &block : std::as_const(logicBlocks))
            saveLogicBlock(*block, node->addLogicBlock());
    }
    // Raised even when nothing was written above. A save started with -1 skips the keys of the top
    // element, reaches 0 here, and so writes the keys of all elements below it.
    ++*counter;
    for (const SkinElementSPtr &child : std::as_const(children))
        child->save(node->addElement(), container, counter);
}

// Every subclass's save writes its own rows after its base class's, and only when the
// counter on entry is not negative (a negative counter: the element's own keys are not
// written).
#define SKIN_SAVE_AFTER(BASE, TABLE, hand)                                                             \
    const int before = *counter;                                                                       \
    BASE::save(node, container, counter);                                                              \
    if (before < 0)                                                                                    \
        return;                                                                                        \
    SKIN_WRITE_SETTINGS(TABLE, node, hand)

// ---------------------------------------------------------------- resizable family

void SkinElementResizable::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElement::load(node, container);
    m_width = Width.read(*node);
    m_height = Height.read(*node);
    SKIN_READ_SETTINGS(SKIN_RESIZABLE_SETTINGS, node);
    // This list is read by hand after the table. When the key does not hold exactly four items,
    // the earlier list stays.
    skinReadSplitInts(ImageBorderRadiusSplitValues, *node, imageBorderRadiusSplitValues);
}

void SkinElementResizable::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    // The macro notes the counter before the base call because SkinElement::save raises it: -1 on
    // entry is 0 afterwards and would no longer show that the keys are to be skipped. It declares
    // a local variable and may return, so it fits once per function, and code placed after it is
    // skipped as well. The children are already written by the time the rows of a subclass follow.
    SKIN_SAVE_AFTER(SkinElement, SKIN_RESIZABLE_SETTINGS, skinNoHandSettings);
}

void SkinElementImage::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
    SKIN_READ_SETTINGS(SKIN_IMAGE_SETTINGS, node);
    const QString name = ImageFile.read(*node);
    // Without an image key slot 0 keeps the picture it has. The source file name below is set
    // either way.
    if (!name.isEmpty())
        loadImageEntry(container, name, 0);
    if (!images.isEmpty())
        images.first()->sourceFileName = ImageSource.read(*node);
}

void SkinElementImage::loadImageEntry(ZipContainer *container, const QString &name, int slot)
{
    // The slot must already exist, since the list is never grown here. A plain image element
    // starts with one picture, so slot 1 is ignored for it.
    if (slot < 0 || slot >= images.size())
        return;
    // With a container, name is the entry to fetch and is passed on with the data. Without one,
    // name is the Base64 text itself, so an empty name is passed instead.
    if (container)
        images.at(slot)->setData(container->entryData(name), name);
    else
        images.at(slot)->setData(skinBase64Decode(name), QString());
}

void SkinElementImage::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    // Two settings of this table are expected in the callback: ImageFile, and whatever else
    // arrives is written as ImageSource. A further hand-written setting in the table needs its own
    // branch here. images.value(0) gives a null pointer for an empty list, which both helpers
    // accept.
    SKIN_SAVE_AFTER(SkinElementResizable, SKIN_IMAGE_SETTINGS, [&](const BcSettingInfo &setting) {
        if (&setting == &ImageFile)
            writeSkinImage(ImageFile, node, container, QStringLiteral("%1.%2"), scriptName, images.value(0));
        else
            ImageSource.write(*node, sourceFileName(images.value(0)));
    });
}

void SkinElementButton::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    // The base load fills slot 0. Slots 1 and 2, the over and active pictures, follow here and
    // must both exist, so a shorter list ends the load early.
    SkinElementImage::load(node, container);
    if (images.size() < 3)
        return;
    images.at(1)->sourceFileName = ImageOverSource.read(*node);
    images.at(2)->sourceFileName = ImageActiveSource.read(*node);
    const QString over = ImageOverFile.read(*node);
    if (!over.isEmpty())
        loadImageEntry(container, over, 1);
    const QString active = ImageActiveFile.read(*node);
    if (!active.isEmpty())
        loadImageEntry(container, active, 2);
}

void SkinElementButton::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    // value() rather than at(), because the list may be shorter than three; a missing picture is
    // then null and is saved with an empty source name.
    const BcSkinImageSPtr over = images.value(1);
    const BcSkinImageSPtr active = images.value(2);
    SKIN_SAVE_AFTER(SkinElementImage, SKIN_BUTTON_SETTINGS, [&](const BcSettingInfo &setting) {
        if (&setting == &ImageOverSource) {
            ImageOverSource.write(*node, sourceFileName(over));
        } else if (&setting == &ImageActiveSource) {
            ImageActiveSource.write(*node, sourceFileName(active));
        } else if (&setting == &ImageOverFile) {
            // Over and active pictures are written only if they hold a decoded image, so a button
            // without them stores no file key for them. The suffixes __o and __a keep their entry
            // names apart from the normal picture: a scriptName of "play" gives "play.png",
            // "play__o.png" and "play__a.png" for the format "png".
            if (over && !over->decodedImage.isNull())
                writeSkinImage(ImageOverFile, node, container, QStringLiteral("%1__o.%2"), scriptName, over);
        } else if (active && !active->decodedImage.isNull()) {
            writeSkinImage(ImageActiveFile, node, container, QStringLiteral("%1__a.%2"), scriptName, active);
        }
    });
}

void SkinElementSvg::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
    SKIN_READ_SETTINGS(SKIN_SVG_SETTINGS, node);
    // All three are assigned even when a key is empty, so loading clears drawings the element held
    // before.
    svgNormal = readElementFile(SvgFile, node, container);
    svgOver = readElementFile(SvgOverFile, node, container);
    svgActive = readElementFile(SvgActiveFile, node, container);
}

void SkinElementSvg::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SKIN_SAVE_AFTER(SkinElementResizable, SKIN_SVG_SETTINGS, [&](const BcSettingInfo &setting) {
        // The normal drawing is written even when it is empty, whereas the over and active ones
        // are left out when they hold no bytes.
        if (&setting == &SvgFile)
            writeElementFile(SvgFile, node, container, scriptName + QLatin1String(".svg"), svgNormal);
        else if (&setting == &SvgOverFile && !svgOver.isEmpty())
            writeElementFile(SvgOverFile, node, container, scriptName + QLatin1String("__o.svg"), svgOver);
        else if (&setting == &SvgActiveFile && !svgActive.isEmpty())
            writeElementFile(SvgActiveFile, node, container, scriptName + QLatin1String("__a.svg"), svgActive);
    });
}

void SkinElementLottie::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
    lottieData = readElementFile(LottieFile, node, container);
    SKIN_READ_SETTINGS(SKIN_LOTTIE_SETTINGS, node);
}

void SkinElementLottie::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SKIN_SAVE_AFTER(SkinElementResizable, SKIN_LOTTIE_SETTINGS, [&](const BcSettingInfo &) {
        // The callback does not look at which setting it is given, as it expects the table to hand
        // over only the Lottie file. Another hand-written setting in that table would need a test
        // here.
        writeElementFile(LottieFile, node, container, scriptName + QLatin1String(".json"), lottieData);
    });
}

void SkinElementCode::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
    SKIN_READ_SETTINGS(SKIN_CODE_SETTINGS, node);
    // Both file lists are emptied first, so loading again replaces the entries instead of doubling
    // them.
    externalFiles.clear();
    for (VlmConfigSkinExternalFile *fn : std::as_const(node->externalFiles)) {
        auto file = std::make_shared<SkinExternalFile>();
        readExternalFile(*file, fn);
        externalFiles.append(file);
    }
    localFiles.clear();
    for (VlmConfigSkinLocalFile *fn : std::as_const(node->localFiles)) {
        auto file = std::make_shared<SkinLocalFile>();
        readLocalFile(*file, fn, container);
        localFiles.append(file);
    }
}

void SkinElementCode::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SKIN_SAVE_AFTER(SkinElementResizable, SKIN_CODE_SETTINGS, skinNoHandSettings);
    // With a negative counter the macro above has already returned, so neither file list is
    // written in that case.
    for (const SkinExternalFileSPtr &file : std::as_const(externalFiles))
        saveExternalFile(*file, node->addExternalFile());
    for (const SkinLocalFileSPtr &file : std::as_const(localFiles))
        saveLocalFile(*file, node->addLocalFile(), container);
}

void SkinElementContainer::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
    SKIN_READ_SETTINGS(SKIN_CONTAINER_SETTINGS, node);
}

void SkinElementContainer::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SKIN_SAVE_AFTER(SkinElementResizable, SKIN_CONTAINER_SETTINGS, skinNoHandSettings);
}

void SkinElementCloner::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    const SkinSPtr skin = owner();
    // The skin's version is needed further down, so without an owner nothing at all is read, not
    // even the base settings.
    if (!skin)
        return;
    SkinElementContainer::load(node, container);
    SKIN_READ_SETTINGS(SKIN_CLONER_SETTINGS, node);
    // Empty parts are dropped: "a||b" gives the two tags "a" and "b", and an empty key gives an
    // empty list.
    clonerFilterTags = ClonerFilterTags.read(*node).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // For skins before version 3 the mask is switched on whatever the file says, so this has to
    // come after the settings are read.
    if (skin->version < 3)
        mask = true;
}

void SkinElementCloner::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SKIN_SAVE_AFTER(SkinElementContainer, SKIN_CLONER_SETTINGS, skinNoHandSettings);
}

void SkinElementTimer::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
    SKIN_READ_SETTINGS(SKIN_TIMER_SETTINGS, node);
}

void SkinElementTimer::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SKIN_SAVE_AFTER(SkinElementResizable, SKIN_TIMER_SETTINGS, skinNoHandSettings);
}

void SkinElementVideo::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
    SKIN_READ_SETTINGS(SKIN_VIDEO_SETTINGS, node);
}

void SkinElementVideo::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SKIN_SAVE_AFTER(SkinElementResizable, SKIN_VIDEO_SETTINGS, skinNoHandSettings);
}

void SkinElementHotspot::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    // Builds directly on SkinElement, so unlike the resizable types no width or height is read
    // from the node.
    SkinElement::load(node, container);
    SKIN_READ_SETTINGS(SKIN_HOTSPOT_SETTINGS, node);
}

void SkinElementHotspot::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SKIN_SAVE_AFTER(SkinElement, SKIN_HOTSPOT_SETTINGS, skinNoHandSettings);
}

void SkinElementMarker::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElement::load(node, container);
    SKIN_READ_SETTINGS(SKIN_MARKER_SETTINGS, node);
}

void SkinElementMarker::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SKIN_SAVE_AFTER(SkinElement, SKIN_MARKER_SETTINGS, skinNoHandSettings);
}

// ---------------------------------------------------------------- rectangle family

void SkinElementAbstractRectangle::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
    SKIN_READ_SETTINGS(SKIN_ABSTRACT_RECTANGLE_SETTINGS, node);
    // The per-side lists are read apart from the table. Each keeps its former content unless
    // exactly four items are stored.
    skinReadSplitColors(BorderColorSplitValues, *node, m_borderColorSplitValues);
    skinReadSplitInts(BorderWidthSplitValues, *node, m_borderWidthSplitValues);
}

void SkinElementAbstractRectangle::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SKIN_SAVE_AFTER(SkinElementResizable, SKIN_ABSTRACT_RECTANGLE_SETTINGS, skinNoHandSettings);
}

void SkinElementRectangle::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementAbstractRectangle::load(node, container);
    SKIN_READ_SETTINGS(SKIN_RECTANGLE_SETTINGS, node);
    skinReadSplitInts(BorderRadiusSplitValues, *node, borderRadiusSplitValues);
}

void SkinElementRectangle::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SKIN_SAVE_AFTER(SkinElementAbstractRectangle, SKIN_RECTANGLE_SETTINGS, skinNoHandSettings);
}

void SkinElementScrollarea::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    const SkinSPtr skin = owner();
    // As with the cloner, the version check needs the skin, so an element without an owner reads
    // nothing.
    if (!skin)
        return;
    SkinElementAbstractRectangle::load(node, container);
    SKIN_READ_SETTINGS(SKIN_SCROLLAREA_SETTINGS, node);
    // Skins before version 4 kept the inner size under other keys. These values replace what the
    // table has just read, and the single automatic flag sets the unit of both axes: 5 when it is
    // on, 0 when it is off.
    if (skin->version < 4) {
        innerWidthV7 = float(LegacyInnerWidth.read(*node));
        innerHeightV7 = float(LegacyInnerHeight.read(*node));
        const int mode = LegacyInnerSizeAuto.read(*node) ? 5 : 0;
        innerWidthUnit = mode;
        innerHeightUnit = mode;
    }
}

void SkinElementScrollarea::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    // The keys of old skins are read only.
    SKIN_SAVE_AFTER(SkinElementAbstractRectangle, SKIN_SCROLLAREA_SETTINGS, skinNoHandSettings);
}

void SkinElementText::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementRectangle::load(node, container);
    SKIN_READ_SETTINGS(SKIN_TEXT_SETTINGS, node);
    // Four stored values always win. Only without them does a skin before version 4 fall back to
    // its two older keys, and a newer skin keeps the padding it had.
    if (PaddingSplitValues.read(*node).size() == 4) {
        skinReadSplitInts(PaddingSplitValues, *node, paddingSplitValues);
    } else if (const SkinSPtr skin = owner(); skin && skin->version < 4) {
        const int tb = LegacyPaddingTopBottom.read(*node);
        const int lr = LegacyPaddingLeftRight.read(*node);
        // Two old values spread over four sides: 4 for top and bottom and 8 for left and right
        // give {4, 8, 4, 8}. Split padding is switched on only if one of them is not 0.
        paddingSplitValues = {tb, lr, tb, lr};
        splitPadding = tb != 0 || lr != 0;
    }
}

void SkinElementText::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    // The keys of old skins are read only.
    SKIN_SAVE_AFTER(SkinElementRectangle, SKIN_TEXT_SETTINGS, skinNoHandSettings);
}

void SkinElementExternal::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementRectangle::load(node, container);
    SKIN_READ_SETTINGS(SKIN_EXTERNAL_SETTINGS, node);
    // Early files kept the two flags under the tags "true" and "false". They are removed
    // past the node, so its index of keys goes first.
    node->dropKeyIndex();
    // The node is backed either by the plain XML element or by a DOM node, and the two branches do
    // the same work on each. The text "1" means on and anything else off; if a tag occurs several
    // times, the last one counts. They run after the table, so the old tags override it.
    if (BcXmlElement *plain = node->plainElement()) {
        for (const char *tag : {"true", "false"}) {
            for (const BcXmlElement *e : plain->children()) {
                if (e->name() != QLatin1String(tag))
                    continue;
                const bool on = e->allText() == QLatin1String("1");
                if (tag[0] == 't')
                    externalEnlarge = on;
                else
                    externalClip = on;
            }
            // Removed only after the loop, since removing while walking children() would change
            // the list being walked. Loading therefore alters the node it reads from.
            plain->removeElements(QLatin1StringView(tag));
        }
        return;
    }
    QDomNode xml = node->node();
    for (const char *tag : {"true", "false"}) {
        QDomElement e = xml.firstChildElement(QLatin1String(tag));
        while (!e.isNull()) {
            // The next sibling is fetched before the removal, because a removed node no longer has
            // siblings and the walk would stop after the first match.
            const QDomElement next = e.nextSiblingElement(QLatin1String(tag));
            const bool on = e.text() == QLatin1String("1");
            if (tag[0] == 't')
                externalEnlarge = on;
            else
                externalClip = on;
            xml.removeChild(e);
            e = next;
        }
    }
}

void SkinElementExternal::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SKIN_SAVE_AFTER(SkinElementRectangle, SKIN_EXTERNAL_SETTINGS, skinNoHandSettings);
}

void SkinElementPdf::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementRectangle::load(node, container);
    SKIN_READ_SETTINGS(SKIN_PDF_SETTINGS, node);
}

void SkinElementPdf::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SKIN_SAVE_AFTER(SkinElementRectangle, SKIN_PDF_SETTINGS, skinNoHandSettings);
}

void SkinElementSeekbar::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    // The rectangle load brings in the abstract rectangle, the resizable and the base element in
    // turn, so actions and children are already in place when the rows of this class are read.
    SkinElementRectangle::load(node, container);
    SKIN_READ_SETTINGS(SKIN_SEEKBAR_SETTINGS, node);
}

void SkinElementSeekbar::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    SKIN_SAVE_AFTER(SkinElementRectangle, SKIN_SEEKBAR_SETTINGS, skinNoHandSettings);
}
