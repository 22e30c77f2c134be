// Reading and writing of element attributes in skin.xml.
#include "skin/skinelement.h"

#include "skin/bcskinimage.h"
#include "skin/skin.h"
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

namespace {

bool elementBool(const BcConfigNode *node, const char *key, bool defaultValue)
{
    return node->getInt(key, defaultValue ? 1 : 0) != 0;
}

void setElementBool(BcConfigNode *node, const char *key, bool value)
{
    node->setInt(key, value ? 1 : 0);
}

// Four per-side values; a list of any other length leaves the element's values alone.
void readSplitInts(const BcConfigNode *node, const char *key, QList<int> &values)
{
    const QStringList items = node->getStringList(key);
    if (items.size() != 4)
        return;
    values.clear();
    for (const QString &item : items)
        values.append(item.toInt());
}

void writeSplitInts(BcConfigNode *node, const char *key, const QList<int> &values)
{
    QStringList items;
    for (int i = 0; i < 4; ++i)
        items.append(QString::number(values.value(i, -1)));
    node->setStringList(key, items);
}

// The element's file settings (image, imageover, imageactive, lottiefile) through
// their accessors, so the keys are named in the node class only.
using ElementFileGetter = QString (VlmConfigSkinElement::*)() const;
using ElementFileSetter = void (VlmConfigSkinElement::*)(const QString &);

QByteArray readElementFile(const VlmConfigSkinElement *node, ElementFileGetter key, ZipContainer *container,
                           bool *present = nullptr)
{
    const QString text = (node->*key)();
    if (present)
        *present = !text.isEmpty();
    if (text.isEmpty())
        return QByteArray();
    return container ? container->entryData(text) : skinBase64Decode(text);
}

// An element file goes into the package under its name, or inline as Base64 when the
// XML travels alone (the clipboard).
void writeElementFile(VlmConfigSkinElement *node, ElementFileSetter key, ZipContainer *container,
                      const QString &entryName, const QByteArray &bytes)
{
    if (container) {
        (node->*key)(entryName);
        container->addEntry(bytes, entryName);
    } else {
        (node->*key)(QString::fromLatin1(bytes.toBase64()));
    }
}

struct LegacyModifier {
    int type;
    int source;
};

constexpr LegacyModifier legacyModifiers[15] = {{1, 1}, {1, 4}, {1, 6}, {3, 3}, {4, 3},
                                                {3, 5}, {4, 5}, {3, 7}, {4, 7}, {5, 1},
                                                {6, 1}, {5, 4}, {6, 4}, {5, 6}, {6, 6}};

} // namespace

int skinElementTypeId(VlmConfigSkinElement *node)
{
    return EnumTable::ElementType.valueOf(node->getString("type", QStringLiteral("none")), 0);
}

void writeTypeKey(VlmConfigSkinElement *node, int typeId)
{
    node->setString("type", EnumTable::ElementType.key(typeId));
}

// ---------------------------------------------------------------- SkinElement

void SkinElement::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    const int storedAnchor = node->getInt("anchor", 0);
    if (storedAnchor >= 0 && storedAnchor <= 8)
        anchor = storedAnchor;
    m_id = node->getString("id");
    highlightColor = node->getColor("highlightcolor", QColor());
    m_xValue = node->getDouble("x", 0);
    m_yValue = node->getDouble("y", 0);
    m_xPosCss = node->getString("xposcss");
    m_yPosCss = node->getString("yposcss");
    m_useXPosCss = elementBool(node, "usexposcss", false);
    m_useYPosCss = elementBool(node, "useyposcss", false);
    m_xUnit = vlmEnumValue(node, "xunit", EnumTable::SizeUnit, "pixels", 0);
    m_yUnit = vlmEnumValue(node, "yunit", EnumTable::SizeUnit, "pixels", 0);
    alpha = float(node->getDouble("alpha", 1));
    if (alpha == 1.0f) {
        const float legacy = float(node->getDouble("Alpha", 1));
        if (legacy != 1.0f)
            alpha = legacy;
    }
    angle = float(node->getDouble("angle", 0));
    scaleX = float(node->getDouble("scalex", 1));
    scaleY = float(node->getDouble("scaley", 1));
    visible = elementBool(node, "visible", true);
    center = node->getInt("center", 4);
    zIndex = node->getInt("zindex", -10000);
    if (!node->getString("permeable").isEmpty())
        permeable = node->getInt("permeable", 0) != 0;
    hotspotProxy = node->getString("hotspotproxy");
    if (!node->getString("handcursor").isEmpty())
        handCursor = node->getInt("handcursor", 0) != 0;
    // A stored cursor is kept, "none" included; only a missing or unknown key is derived.
    const QString cursorKey = node->getString("cursor");
    if (EnumTable::Cursor.containsKey(cursorKey)) {
        cursor = EnumTable::Cursor.valueOf(cursorKey, 0);
    } else if (handCursor) {
        cursor = 2;
    } else if (typeId() == SkinTypeText || typeId() == SkinTypeRectangle) {
        cursor = 1;
    }
    notInHtml5 = elementBool(node, "notinhtml5", false);
    cssClasses = node->getString("cssclasses");
    cssStyles = node->getString("cssstyles");
    cssStylesInner = node->getString("cssstylesinner");
    keyCode = node->getInt("keycode", -1);
    keyText = node->getString("keytext");
    if (keyText == QLatin1String("Space"))
        keyText = QStringLiteral(" ");
    noTranslation = elementBool(node, "notranslation", false);
    tabIndex = node->getInt("tabindex", -1);
    ariaLabel = node->getString("arialabel");
    ariaDescription = node->getString("ariadescription");
    ariaDetails = node->getString("ariadetails");
    ariaRole = node->getString("ariarole");
    ariaHidden = elementBool(node, "ariahidden", false);
    notes = node->getString("notes");
    guiVisible = !elementBool(node, "guihide", false);
    guiTreeOpen = !elementBool(node, "guitreeclose", false);
    guiLock = elementBool(node, "guilock", false);

    const SkinSPtr skin = owner();
    const SkinElementSPtr self = selfPointer();
    if (!skin || !self)
        return;
    for (VlmConfigSkinElementAction *an : std::as_const(node->actions)) {
        const int type = an->actionType();
        if (type >= 1000 && type < 1015) {
            auto modifier = std::make_shared<SkinElementModifier>(self);
            modifier->type = legacyModifiers[type - 1000].type;
            modifier->source = legacyModifiers[type - 1000].source;
            bool ok = false;
            const float offset = an->actionValue().toFloat(&ok);
            modifier->offset = ok ? offset : 0.0f;
            const float factor = an->actionValue2().toFloat(&ok);
            modifier->factor = ok ? factor : 1.0f;
            modifiers.append(modifier);
            continue;
        }
        auto action = std::make_shared<SkinElementAction>(self);
        readAction(*action, an);
        if (action->source == 0)
            action->source = (action->type >= 1 && action->type <= 6) ? 5 : 3;
        if (skin->version == 0 && action->type == 18) {
            action->actionValue = action->actionValue + QLatin1Char('/') + action->actionValue2;
            action->actionValue2.clear();
        }
        actions.append(action);
    }
    for (VlmConfigSkinElementModifier *mn : std::as_const(node->modifiers)) {
        auto modifier = std::make_shared<SkinElementModifier>(self);
        modifiers.append(modifier);
        readModifier(*modifier, mn);
    }
    for (VlmConfigSkinElementLogic *ln : std::as_const(node->logicBlocks)) {
        auto block = std::make_shared<SkinElementLogicBlock>(self, 0);
        logicBlocks.append(block);
        readLogicBlock(*block, ln);
    }
    for (VlmConfigSkinElement *child : std::as_const(node->elements))
        readSkinElement(self, child, container);
}

void SkinElement::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    // Some sixty settings are written, each looked up first: through an index of the
    // element's children, not a walk of them per setting. Only this node writes the
    // element while it is saved.
    node->indexKeys();
    if (*counter >= 0) {
        writeTypeKey(node, typeId());
        node->setString("id", m_id);
        node->setColor("highlightcolor", highlightColor);
        node->setDouble("x", xValue());
        node->setDouble("y", yValue());
        node->setString("xposcss", m_xPosCss);
        node->setString("yposcss", m_yPosCss);
        setElementBool(node, "usexposcss", m_useXPosCss);
        setElementBool(node, "useyposcss", m_useYPosCss);
        vlmSetEnumValue(node, "xunit", EnumTable::SizeUnit, m_xUnit);
        vlmSetEnumValue(node, "yunit", EnumTable::SizeUnit, m_yUnit);
        node->setDouble("alpha", alpha);
        node->setDouble("Alpha", alpha);
        node->setDouble("angle", angle);
        node->setDouble("scalex", scaleX);
        node->setDouble("scaley", scaleY);
        setElementBool(node, "visible", visible);
        node->setInt("center", center);
        node->setDouble("width", width());
        node->setDouble("height", height());
        node->setInt("anchor", anchor);
        node->setInt("zindex", zIndex);
        setElementBool(node, "permeable", permeable);
        node->setString("hotspotproxy", hotspotProxy);
        setElementBool(node, "handcursor", handCursor);
        vlmSetEnumValue(node, "cursor", EnumTable::Cursor, cursor);
        setElementBool(node, "notinhtml5", isPreFlag());
        node->setString("cssclasses", cssClasses);
        node->setString("cssstyles", cssStyles);
        node->setString("cssstylesinner", cssStylesInner);
        node->setInt("keycode", keyCode);
        node->setString("keytext", keyText == QLatin1String(" ") ? QStringLiteral("Space") : keyText);
        setElementBool(node, "notranslation", noTranslation);
        node->setInt("tabindex", tabIndex);
        node->setString("arialabel", ariaLabel);
        node->setString("ariadescription", ariaDescription);
        node->setString("ariadetails", ariaDetails);
        node->setString("ariarole", ariaRole);
        setElementBool(node, "ariahidden", ariaHidden);
        node->setString("notes", notes);
        setElementBool(node, "guihide", !guiVisible);
        setElementBool(node, "guitreeclose", !guiTreeOpen);
        setElementBool(node, "guilock", guiLock);
        for (const SkinElementActionSPtr &action : std::as_const(actions)) {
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
    ++*counter;
    for (const SkinElementSPtr &child : std::as_const(children))
        child->save(node->addElement(), container, counter);
}

// ---------------------------------------------------------------- resizable family

void SkinElementResizable::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElement::load(node, container);
    m_width = float(node->getDouble("width", 0));
    m_height = float(node->getDouble("height", 0));
    widthCss = node->getString("widthcss");
    heightCss = node->getString("heightcss");
    useWidthCss = elementBool(node, "usewidthcss", false);
    useHeightCss = elementBool(node, "useheightcss", false);
    wUnit = vlmEnumValue(node, "wunit", EnumTable::SizeUnit, "pixels", 0);
    hUnit = vlmEnumValue(node, "hunit", EnumTable::SizeUnit, "pixels", 0);
    mask = elementBool(node, "mask", false);
    imageBorderRadius = node->getInt("imageborderradius", 0);
    splitImageBorderRadius = elementBool(node, "splitimageborderradius", false);
    readSplitInts(node, "imageborderradiussplitvalues", imageBorderRadiusSplitValues);
}

void SkinElementResizable::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElement::save(node, container, counter);
    // A negative counter on entry means the element's own keys are not written.
    if (before < 0)
        return;
    node->setDouble("width", m_width);
    node->setDouble("height", m_height);
    node->setString("widthcss", widthCss);
    node->setString("heightcss", heightCss);
    setElementBool(node, "usewidthcss", useWidthCss);
    setElementBool(node, "useheightcss", useHeightCss);
    vlmSetEnumValue(node, "wunit", EnumTable::SizeUnit, wUnit);
    vlmSetEnumValue(node, "hunit", EnumTable::SizeUnit, hUnit);
    setElementBool(node, "mask", mask);
    node->setInt("imageborderradius", imageBorderRadius);
    setElementBool(node, "splitimageborderradius", splitImageBorderRadius);
    writeSplitInts(node, "imageborderradiussplitvalues", imageBorderRadiusSplitValues);
}

void SkinElementImage::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
    firstFrame = elementBool(node, "firstframe", false);
    const QString name = node->imageNormal();
    if (!name.isEmpty())
        loadImageEntry(container, name, 0);
    quality = node->getInt("quality", 90);
    imageFormat = node->getInt("imageformat", 0);
    altText = node->altText();
    lazyLoading = elementBool(node, "lazyloading", false);
    if (!images.isEmpty())
        images.first()->sourceFileName = node->imageNormalSourceFile();
}

void SkinElementImage::loadImageEntry(ZipContainer *container, const QString &name, int slot)
{
    if (slot < 0 || slot >= images.size())
        return;
    if (container)
        images.at(slot)->setData(container->entryData(name), name);
    else
        images.at(slot)->setData(skinBase64Decode(name), QString());
}

namespace {

void writeSkinImage(VlmConfigSkinElement *node, ElementFileSetter key, ZipContainer *container,
                    const QString &pattern, const QString &scriptName, const BcSkinImageSPtr &image)
{
    if (!image)
        return;
    writeElementFile(node, key, container, pattern.arg(scriptName, image->format), image->encodedData());
}

} // namespace

void SkinElementImage::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElementResizable::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeImage);
    setElementBool(node, "firstframe", firstFrame);
    writeSkinImage(node, &VlmConfigSkinElement::setImageNormal, container, QStringLiteral("%1.%2"), scriptName, images.value(0));
    node->setInt("quality", quality);
    node->setInt("imageformat", imageFormat);
    node->setAltText(altText);
    setElementBool(node, "lazyloading", lazyLoading);
    node->setImageNormalSourceFile(images.isEmpty() ? QString() : images.first()->sourceFileName);
}

void SkinElementButton::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementImage::load(node, container);
    if (images.size() < 3)
        return;
    images.at(1)->sourceFileName = node->imageOverSourceFile();
    images.at(2)->sourceFileName = node->imageActiveSourceFile();
    const QString over = node->imageOver();
    if (!over.isEmpty())
        loadImageEntry(container, over, 1);
    const QString active = node->imageActive();
    if (!active.isEmpty())
        loadImageEntry(container, active, 2);
}

void SkinElementButton::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElementImage::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeButton);
    const BcSkinImageSPtr over = images.value(1);
    const BcSkinImageSPtr active = images.value(2);
    node->setImageOverSourceFile(over ? over->sourceFileName : QString());
    node->setImageActiveSourceFile(active ? active->sourceFileName : QString());
    if (over && !over->decodedImage.isNull())
        writeSkinImage(node, &VlmConfigSkinElement::setImageOver, container, QStringLiteral("%1__o.%2"), scriptName, over);
    if (active && !active->decodedImage.isNull())
        writeSkinImage(node, &VlmConfigSkinElement::setImageActive, container, QStringLiteral("%1__a.%2"), scriptName, active);
}

void SkinElementSvg::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
    firstFrame = elementBool(node, "firstframe", false);
    altText = node->altText();
    imageNormalSource = node->imageNormalSourceFile();
    imageOverSource = node->imageOverSourceFile();
    imageActiveSource = node->imageActiveSourceFile();
    svgNormal = readElementFile(node, &VlmConfigSkinElement::imageNormal, container);
    svgOver = readElementFile(node, &VlmConfigSkinElement::imageOver, container);
    svgActive = readElementFile(node, &VlmConfigSkinElement::imageActive, container);
}

void SkinElementSvg::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElementResizable::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeSvg);
    setElementBool(node, "firstframe", firstFrame);
    node->setAltText(altText);
    node->setImageNormalSourceFile(imageNormalSource);
    node->setImageOverSourceFile(imageOverSource);
    node->setImageActiveSourceFile(imageActiveSource);
    writeElementFile(node, &VlmConfigSkinElement::setImageNormal, container, scriptName + QLatin1String(".svg"), svgNormal);
    if (!svgOver.isEmpty())
        writeElementFile(node, &VlmConfigSkinElement::setImageOver, container, scriptName + QLatin1String("__o.svg"), svgOver);
    if (!svgActive.isEmpty())
        writeElementFile(node, &VlmConfigSkinElement::setImageActive, container, scriptName + QLatin1String("__a.svg"), svgActive);
}

void SkinElementLottie::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
    lottieData = readElementFile(node, &VlmConfigSkinElement::lottieFile, container);
    lottieSourceFile = node->getString("lottiesourcefile");
    lottieHoverAction = vlmEnumValue(node, "lottiehoveraction", EnumTable::LottieHoverAction, "none", 0);
    lottieAutoplay = elementBool(node, "lottieautoplay", true);
    lottieLoop = node->getInt("lottieloop", 1);
    lottieBackground = node->getColor("lottiebackground", QColor(0, 0, 0, 0));
    lottieBackwards = elementBool(node, "lottiebackwards", false);
    lottieSpeed = node->getDouble("lottiespeed", 1);
    lottieScaling = vlmEnumValue(node, "lottiescaling", EnumTable::ScaleMode, "min", 1);
    lottieAlignment = node->getInt("lottiealignment", 0);
}

void SkinElementLottie::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElementResizable::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeLottie);
    writeElementFile(node, &VlmConfigSkinElement::setLottieFile, container, scriptName + QLatin1String(".json"), lottieData);
    node->setString("lottiesourcefile", lottieSourceFile);
    vlmSetEnumValue(node, "lottiehoveraction", EnumTable::LottieHoverAction, lottieHoverAction);
    setElementBool(node, "lottieautoplay", lottieAutoplay);
    node->setInt("lottieloop", lottieLoop);
    node->setColor("lottiebackground", lottieBackground);
    setElementBool(node, "lottiebackwards", lottieBackwards);
    node->setDouble("lottiespeed", lottieSpeed);
    vlmSetEnumValue(node, "lottiescaling", EnumTable::ScaleMode, lottieScaling);
    node->setInt("lottiealignment", lottieAlignment);
}

void SkinElementCode::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
    code = node->getString("code");
    codeFile = node->getString("codefile");
    codeFromFile = elementBool(node, "codefromfile", false);
    codeProps = node->getMap("codeprops");
    codePropsTypes = node->getMap("codepropstypes");
    codePropsDefaults = node->getMap("codepropsdefaults");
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
    const int before = *counter;
    SkinElementResizable::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeCode);
    node->setString("code", code);
    node->setString("codefile", codeFile);
    setElementBool(node, "codefromfile", codeFromFile);
    node->setMap("codeprops", codeProps);
    node->setMap("codepropstypes", codePropsTypes);
    node->setMap("codepropsdefaults", codePropsDefaults);
    for (const SkinExternalFileSPtr &file : std::as_const(externalFiles))
        saveExternalFile(*file, node->addExternalFile());
    for (const SkinLocalFileSPtr &file : std::as_const(localFiles))
        saveLocalFile(*file, node->addLocalFile(), container);
}

void SkinElementContainer::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
    useSafeArea = elementBool(node, "usesafearea", false);
}

void SkinElementContainer::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElementResizable::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeContainer);
    setElementBool(node, "usesafearea", useSafeArea);
}

void SkinElementCloner::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    const SkinSPtr skin = owner();
    if (!skin)
        return;
    SkinElementResizable::load(node, container);
    useSafeArea = elementBool(node, "usesafearea", false);
    clonerDirection = vlmEnumValue(node, "clonerdirection", EnumTable::ClonerDirection, "horizontal", 0);
    clonerInvert = elementBool(node, "clonerinvert", false);
    clonerCenter = elementBool(node, "clonercenter", false);
    clonerInvertOrder = elementBool(node, "clonerinvertorder", false);
    clonerAutosize = elementBool(node, "clonerautosize", false);
    clonerTransition = elementBool(node, "clonertransition", false);
    clonerTransitionTime = node->getDouble("clonertransitiontime", 1);
    clonerRepeat = float(node->getDouble("clonerrepeat", 0));
    clonerRepeatUnit = vlmEnumValue(node, "clonerrepeatunit", EnumTable::SizeUnit, "rows", 2);
    clonerSource = vlmEnumValue(node, "clonersource", EnumTable::ClonerSource, "nodes", 0);
    clonerFilterTags = node->getString("clonerfiltertags").split(QLatin1Char('|'), Qt::SkipEmptyParts);
    clonerFilterHsSkinId = node->getString("clonerfilterhsskinid");
    clonerTitles = node->getStringList("clonertitles");
    clonerExpose = elementBool(node, "clonerexpose", false);
    clonerExposeDescription = node->getString("clonerexposedescription");
    clonerInheritTags = elementBool(node, "clonerinherittags", true);
    clonerSkipEmpty = elementBool(node, "clonerskipempty", true);
    clonerScrollToView = elementBool(node, "clonerscrolltoview", true);
    if (skin->version < 3)
        mask = true;
}

void SkinElementCloner::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElementResizable::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeCloner);
    setElementBool(node, "usesafearea", useSafeArea);
    vlmSetEnumValue(node, "clonerdirection", EnumTable::ClonerDirection, clonerDirection);
    setElementBool(node, "clonerinvert", clonerInvert);
    setElementBool(node, "clonercenter", clonerCenter);
    setElementBool(node, "clonerinvertorder", clonerInvertOrder);
    setElementBool(node, "clonerautosize", clonerAutosize);
    setElementBool(node, "clonertransition", clonerTransition);
    node->setDouble("clonertransitiontime", clonerTransitionTime);
    node->setDouble("clonerrepeat", clonerRepeat);
    vlmSetEnumValue(node, "clonerrepeatunit", EnumTable::SizeUnit, clonerRepeatUnit);
    vlmSetEnumValue(node, "clonersource", EnumTable::ClonerSource, clonerSource);
    node->setString("clonerfiltertags", clonerFilterTags.join(QLatin1Char('|')));
    node->setString("clonerfilterhsskinid", clonerFilterHsSkinId);
    node->setStringList("clonertitles", clonerTitles);
    setElementBool(node, "clonerexpose", clonerExpose);
    node->setString("clonerexposedescription", clonerExposeDescription);
    setElementBool(node, "clonerinherittags", clonerInheritTags);
    setElementBool(node, "clonerskipempty", clonerSkipEmpty);
    setElementBool(node, "clonerscrolltoview", clonerScrollToView);
}

void SkinElementTimer::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
    timeout = node->getInt("timeout", 5000);
    timerType = vlmEnumValue(node, "timertype", EnumTable::TimerStartMode, "loaded", 0);
    timerRepeat = vlmEnumValue(node, "timerrepeat", EnumTable::TimerMode, "oneshot", 0);
}

void SkinElementTimer::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElementResizable::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeTimer);
    node->setInt("timeout", timeout);
    vlmSetEnumValue(node, "timertype", EnumTable::TimerStartMode, timerType);
    vlmSetEnumValue(node, "timerrepeat", EnumTable::TimerMode, timerRepeat);
}

void SkinElementVideo::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
    videoType = vlmEnumValue(node, "videotype", EnumTable::VideoType, "file", 0);
    fileOrUrl = node->getString("fileorurl");
    videoId = node->getString("videoid");
    posterFile = node->getString("posterfile");
    autoplay = elementBool(node, "autoplay", true);
    videoControls = elementBool(node, "videoControls", false);
    loop = elementBool(node, "loop", false);
    muted = elementBool(node, "muted", false);
    unloadOnHide = elementBool(node, "unloadonhide", true);
}

void SkinElementVideo::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElementResizable::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeVideo);
    vlmSetEnumValue(node, "videotype", EnumTable::VideoType, videoType);
    node->setString("fileorurl", fileOrUrl);
    node->setString("videoid", videoId);
    node->setString("posterfile", posterFile);
    setElementBool(node, "autoplay", autoplay);
    setElementBool(node, "videoControls", videoControls);
    setElementBool(node, "loop", loop);
    setElementBool(node, "muted", muted);
    setElementBool(node, "unloadonhide", unloadOnHide);
}

void SkinElementHotspot::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElement::load(node, container);
    distort = elementBool(node, "distort", false);
    distortDistance = float(node->getDouble("distortdistance", 500));
}

void SkinElementHotspot::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElement::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeHotspot);
    setElementBool(node, "distort", distort);
    node->setDouble("distortdistance", distortDistance);
}

void SkinElementMarker::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElement::load(node, container);
    normalCloneId = node->getString("normalcloneid");
    activeCloneId = node->getString("activecloneid");
    nodeId = node->getString("nodeid");
}

void SkinElementMarker::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElement::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeMarker);
    node->setString("normalcloneid", normalCloneId);
    node->setString("activecloneid", activeCloneId);
    node->setString("nodeid", nodeId);
}

// ---------------------------------------------------------------- rectangle family

namespace {

// Border colours per side go as the toolkit's alpha-first colour names.
void readSplitColors(const BcConfigNode *node, const char *key, QList<QColor> &values)
{
    const QStringList items = node->getStringList(key);
    if (items.size() != 4)
        return;
    values.clear();
    for (const QString &item : items)
        values.append(QColor(item));
}

void writeSplitColors(BcConfigNode *node, const char *key, const QList<QColor> &values)
{
    QStringList items;
    // An unset side is written as "none", which reads back unset; its alpha-first name
    // would be opaque black.
    for (int i = 0; i < 4; ++i) {
        const QColor c = values.value(i);
        items.append(c.isValid() ? c.name(QColor::HexArgb) : QStringLiteral("none"));
    }
    node->setStringList(key, items);
}

} // namespace

void SkinElementAbstractRectangle::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementResizable::load(node, container);
    borderColor = node->getColor("bordercolor", QColor(0, 0, 0));
    splitBorderColor = elementBool(node, "splitbordercolor", false);
    readSplitColors(node, "bordercolorsplitvalues", m_borderColorSplitValues);
    m_borderWidth = node->getInt("borderwidth", 1);
    splitBorderWidth = elementBool(node, "splitborderwidth", false);
    readSplitInts(node, "borderwidthsplitvalues", m_borderWidthSplitValues);
    backgroundColor = node->getColor("backgroundcolor", QColor(255, 255, 255));
    backgroundEnabled = elementBool(node, "backgroundenabled", true);
}

void SkinElementAbstractRectangle::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElementResizable::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeRectangle);
    node->setColor("bordercolor", borderColor);
    setElementBool(node, "splitbordercolor", splitBorderColor);
    writeSplitColors(node, "bordercolorsplitvalues", m_borderColorSplitValues);
    node->setColor("backgroundcolor", backgroundColor);
    node->setInt("borderwidth", borderWidth());
    setElementBool(node, "splitborderwidth", splitBorderWidth);
    writeSplitInts(node, "borderwidthsplitvalues", m_borderWidthSplitValues);
    setElementBool(node, "backgroundenabled", backgroundEnabled);
}

void SkinElementRectangle::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementAbstractRectangle::load(node, container);
    borderRadius = node->getInt("borderradius", 0);
    splitBorderRadius = elementBool(node, "splitborderradius", false);
    readSplitInts(node, "borderradiussplitvalues", borderRadiusSplitValues);
}

void SkinElementRectangle::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElementAbstractRectangle::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeRectangle);
    node->setInt("borderradius", borderRadius);
    setElementBool(node, "splitborderradius", splitBorderRadius);
    writeSplitInts(node, "borderradiussplitvalues", borderRadiusSplitValues);
}

void SkinElementScrollarea::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    const SkinSPtr skin = owner();
    if (!skin)
        return;
    SkinElementAbstractRectangle::load(node, container);
    innerWidthUnit = vlmEnumValue(node, "innerwidthunit", EnumTable::SizeUnit, "auto", 5);
    innerHeightUnit = vlmEnumValue(node, "innerheightunit", EnumTable::SizeUnit, "auto", 0);
    innerWidthV7 = float(node->getDouble("innerwidthv7", 0));
    innerHeightV7 = float(node->getDouble("innerheightv7", 0));
    innerWidthCss = node->getString("innerwidthcss");
    innerHeightCss = node->getString("innerheightcss");
    if (skin->version < 4) {
        innerWidthV7 = float(node->getInt("innerwidth", 0));
        innerHeightV7 = float(node->getInt("innerheight", 0));
        const int mode = node->getInt("innersizeauto", 1) != 0 ? 5 : 0;
        innerWidthUnit = mode;
        innerHeightUnit = mode;
    }
    alignment = node->getInt("alignment", 0);
    horScrollbar = vlmEnumValue(node, "horscrollbar", EnumTable::ScrollbarMode, "auto", 0);
    vertScrollbar = vlmEnumValue(node, "vertscrollbar", EnumTable::ScrollbarMode, "auto", 0);
    scrollbarForeground = node->getColor("scrollbarforeground", QColor(192, 192, 192));
    scrollbarBackground = node->getColor("scrollbarbackground", QColor(128, 128, 128));
    scrollbarsCorner = node->getColor("scrollbarscorner", QColor(255, 255, 255));
    scrollbarsWidth = node->getInt("scrollbarswidth", 15);
}

void SkinElementScrollarea::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElementAbstractRectangle::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeScrollarea);
    vlmSetEnumValue(node, "innerwidthunit", EnumTable::SizeUnit, innerWidthUnit);
    vlmSetEnumValue(node, "innerheightunit", EnumTable::SizeUnit, innerHeightUnit);
    node->setDouble("innerwidthv7", innerWidthV7);
    node->setDouble("innerheightv7", innerHeightV7);
    node->setString("innerwidthcss", innerWidthCss);
    node->setString("innerheightcss", innerHeightCss);
    node->setInt("alignment", alignment);
    vlmSetEnumValue(node, "horscrollbar", EnumTable::ScrollbarMode, horScrollbar);
    vlmSetEnumValue(node, "vertscrollbar", EnumTable::ScrollbarMode, vertScrollbar);
    node->setColor("scrollbarforeground", scrollbarForeground);
    node->setColor("scrollbarbackground", scrollbarBackground);
    node->setColor("scrollbarscorner", scrollbarsCorner);
    node->setInt("scrollbarswidth", scrollbarsWidth);
}

void SkinElementText::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementRectangle::load(node, container);
    text = node->getString("text");
    textAlign = node->getInt("textalign", 1);
    textAlignVert = node->getInt("textalignvert", 0);
    textColor = node->getColor("textcolor", QColor(0, 0, 0));
    defaultFont = elementBool(node, "defaultfont", true);
    fontSize = node->getInt("fontsize", 14);
    fontWeight = vlmEnumValue(node, "fontweight", EnumTable::FontWeight, "inherit", 0);
    autosize = elementBool(node, "autosize", false);
    wordWrap = elementBool(node, "wordwrap", false);
    scrollbar = elementBool(node, "scrollbar", false);
    elide = elementBool(node, "elide", false);
    padding = node->getInt("padding", 0);
    splitPadding = elementBool(node, "splitpadding", false);
    if (node->getStringList("paddingsplitvalues").size() == 4) {
        readSplitInts(node, "paddingsplitvalues", paddingSplitValues);
    } else if (const SkinSPtr skin = owner(); skin && skin->version < 4) {
        const int tb = node->getInt("paddingtb", 0);
        const int lr = node->paddingLR();
        paddingSplitValues = {tb, lr, tb, lr};
        splitPadding = tb != 0 || lr != 0;
    }
}

void SkinElementText::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElementRectangle::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeText);
    node->setString("text", text);
    node->setInt("textalign", textAlign);
    node->setInt("textalignvert", textAlignVert);
    node->setColor("textcolor", textColor);
    setElementBool(node, "defaultfont", defaultFont);
    node->setInt("fontsize", fontSize);
    vlmSetEnumValue(node, "fontweight", EnumTable::FontWeight, fontWeight);
    setElementBool(node, "autosize", autosize);
    setElementBool(node, "wordwrap", wordWrap);
    setElementBool(node, "scrollbar", scrollbar);
    setElementBool(node, "elide", elide);
    setElementBool(node, "splitpadding", splitPadding);
    node->setInt("padding", padding);
    writeSplitInts(node, "paddingsplitvalues", paddingSplitValues);
}

void SkinElementExternal::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementRectangle::load(node, container);
    unloadOnHide = elementBool(node, "unloadonhide", true);
    m_url = node->getString("url");
    externalScaling = vlmEnumValue(node, "externalscaling", EnumTable::ScaleMode, "none", 0);
    externalEnlarge = elementBool(node, "externalenlarge", false);
    externalClip = elementBool(node, "externalclip", false);
    externalScrollbars = elementBool(node, "externalscrollbars", false);
    externalAlignment = node->getInt("externalalignment", 0);
    altText = node->altText();
    // Early files kept the two flags under the tags "true" and "false". They are removed
    // past the node, so its index of keys goes first.
    node->dropKeyIndex();
    QDomNode xml = node->node();
    for (const char *tag : {"true", "false"}) {
        QDomElement e = xml.firstChildElement(QLatin1String(tag));
        while (!e.isNull()) {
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
    const int before = *counter;
    SkinElementRectangle::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeExternal);
    setElementBool(node, "unloadonhide", unloadOnHide);
    node->setString("url", m_url);
    vlmSetEnumValue(node, "externalscaling", EnumTable::ScaleMode, externalScaling);
    setElementBool(node, "externalenlarge", externalEnlarge);
    setElementBool(node, "externalclip", externalClip);
    setElementBool(node, "externalscrollbars", externalScrollbars);
    node->setInt("externalalignment", externalAlignment);
    node->setAltText(altText);
}

void SkinElementPdf::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementRectangle::load(node, container);
    m_pdfFile = node->getString("pdffile");
    pdfToolbar = elementBool(node, "pdftoolbar", true);
    pdfSidebar = elementBool(node, "pdfsidebar", true);
    pdfTextSearch = elementBool(node, "pdftextsearch", true);
    pdfAllowFullscreen = elementBool(node, "pdfallowfullscreen", true);
    pdfAllowPrinting = elementBool(node, "pdfallowprinting", true);
    pdfAllowDownload = elementBool(node, "pdfallowdownload", false);
    pdfTools = elementBool(node, "pdftools", true);
    pdfEnableLinks = elementBool(node, "pdfenablelinks", true);
    pdfStartPage = node->getInt("pdfstartpage", 1);
    unloadOnHide = elementBool(node, "unloadonhide", true);
}

void SkinElementPdf::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElementRectangle::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypePdf);
    node->setString("pdffile", m_pdfFile);
    setElementBool(node, "pdftoolbar", pdfToolbar);
    setElementBool(node, "pdfsidebar", pdfSidebar);
    setElementBool(node, "pdftextsearch", pdfTextSearch);
    setElementBool(node, "pdfallowfullscreen", pdfAllowFullscreen);
    setElementBool(node, "pdfallowprinting", pdfAllowPrinting);
    setElementBool(node, "pdfallowdownload", pdfAllowDownload);
    setElementBool(node, "pdftools", pdfTools);
    setElementBool(node, "pdfenablelinks", pdfEnableLinks);
    node->setInt("pdfstartpage", pdfStartPage);
    setElementBool(node, "unloadonhide", unloadOnHide);
}

void SkinElementSeekbar::load(VlmConfigSkinElement *node, ZipContainer *container)
{
    SkinElementRectangle::load(node, container);
    downloadProgressColor = node->getColor("downloadprogresscolor", QColor(0, 0, 0));
    playbackProgressColor = node->getColor("playbackprogresscolor", QColor(15, 15, 15));
    playheadEnabled = elementBool(node, "playheadenabled", true);
    playheadColor = node->getColor("playheadcolor", QColor(0, 0, 0));
    playheadSize = node->getInt("playheadsize", 0);
    mediaElement = node->getString("mediaelement");
}

void SkinElementSeekbar::save(VlmConfigSkinElement *node, ZipContainer *container, int *counter)
{
    const int before = *counter;
    SkinElementRectangle::save(node, container, counter);
    if (before < 0)
        return;
    writeTypeKey(node, SkinTypeSeekbar);
    node->setColor("downloadprogresscolor", downloadProgressColor);
    node->setColor("playbackprogresscolor", playbackProgressColor);
    setElementBool(node, "playheadenabled", playheadEnabled);
    node->setColor("playheadcolor", playheadColor);
    node->setInt("playheadsize", playheadSize);
    node->setString("mediaelement", mediaElement);
}
