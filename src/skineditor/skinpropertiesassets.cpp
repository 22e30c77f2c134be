// The properties panel's handling of linked graphic files: images, SVGs and Lottie
// animations remember the file they were loaded from, so they can be reloaded when the
// file changed, or be cut loose from it.
#include "skineditor/skinproperties.h"

#include "skin/bcskinimage.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementsvg.h"
#include "skineditor/bcskincolors.h"
#include "skineditor/bcskincontroller.h"
#include "skineditor/modifyelementsundocommand.h"
#include "skineditor/skinmodel2.h"

#include <QFile>

#include <vector>

namespace {

// One element edit of a linked-file operation: the element, a copy carrying the new
// value, and the property the copy gives.
struct AssetsEdit {
    // The helpers only read this live element; the change reaches it when assetsApply hands the
    // pair to the controller.
    SkinElementSPtr element;
    SkinElementSPtr changed;
    SkinProperties::PropertiesElements property;
};

// The selection, else every element of the skin below the root, breadth first.
QList<SkinElementSPtr> assetsElementSet(const SkinModel2 &model)
{
    // An empty selection widens the operation to the whole skin, so the callers need no case of
    // their own for it.
    return model.selectedElements.isEmpty() ? skinElementsBreadthFirst(model) : model.selectedElements;
}

// The picture slots of an image element (a button has three) with their properties.
std::vector<std::pair<int, SkinProperties::PropertiesElements>> assetsImageSlots(const SkinElement &element)
{
    // The numbers are keys into the element's images; an image element that is not a button is
    // read at key 0 only.
    if (element.typeId() == SkinTypeButton)
        return {{0, SkinProperties::PropImageNormal},
                {1, SkinProperties::PropImageOver},
                {2, SkinProperties::PropImageActive}};
    return {{0, SkinProperties::PropImageNormal}};
}

// The three documents of an SVG element: bytes, preview and source file of each.
struct AssetsSvgSlot {
    // Pointers to members let one loop treat the three documents alike; they are applied to an
    // element with ->* or .* and hold no data themselves.
    QByteArray SkinElementSvg::*data;
    QImage SkinElementSvg::*image;
    QString SkinElementSvg::*source;
    SkinProperties::PropertiesElements property;
};

// Each row must name members of the same state. The compiler catches a swapped column, because the
// types differ, but not a source taken from another state.
const AssetsSvgSlot assetsSvgSlots[] = {
    {&SkinElementSvg::svgNormal, &SkinElementSvg::svgNormalImage, &SkinElementSvg::imageNormalSource,
     SkinProperties::PropSvgNormal},
    {&SkinElementSvg::svgOver, &SkinElementSvg::svgOverImage, &SkinElementSvg::imageOverSource,
     SkinProperties::PropSvgOver},
    {&SkinElementSvg::svgActive, &SkinElementSvg::svgActiveImage, &SkinElementSvg::imageActiveSource,
     SkinProperties::PropSvgActive},
};

// Reads each linked picture again from its file and adds one edit for every slot whose content
// differs. Other element types add nothing.
void assetsImageRefreshes(const SkinElementSPtr &element, std::vector<AssetsEdit> &edits)
{
    const auto *image = dynamic_cast<const SkinElementImage *>(element.get());
    if (!image)
        return;
    for (const auto &[slot, property] : assetsImageSlots(*element)) {
        // A slot without a picture gives a null pointer here and is passed over, as is a picture
        // that has no file name.
        const BcSkinImageSPtr current = image->images.value(slot);
        if (!current || current->sourceFileName.isEmpty())
            continue;
        const QString source = current->sourceFileName;
        // Loading into a new object leaves the element's own picture as it is when the file is
        // missing or cannot be decoded.
        auto loaded = std::make_shared<BcSkinImage>();
        if (!loaded->loadFile(source) || loaded->decodedImage.isNull())
            continue;
        // A file that reads as what the element holds gives no step.
        if (loaded->rawData == current->rawData && loaded->decodedImage == current->decodedImage)
            continue;
        // The new object replaces the old one whole, so the link is set on it as well; without it
        // the next refresh would pass this slot over.
        loaded->sourceFileName = source;
        // Each copy starts from the unedited element. If two files of a button changed, the second
        // copy still holds the old first picture, so the property must name the slot that counts.
        const SkinElementSPtr changed = ModifyElementsUndoCommand::copyElement(*element);
        static_cast<SkinElementImage &>(*changed).images[slot] = loaded;
        edits.push_back({element, changed, property});
    }
}

// Works like the image variant, but compares the raw file bytes with the stored document, so a
// file saved again with the same content gives no edit.
void assetsSvgRefreshes(const SkinElementSPtr &element, std::vector<AssetsEdit> &edits)
{
    const auto *svg = dynamic_cast<const SkinElementSvg *>(element.get());
    if (!svg)
        return;
    for (const AssetsSvgSlot &slot : assetsSvgSlots) {
        const QString source = svg->*slot.source;
        if (source.isEmpty())
            continue;
        QFile file(source);
        // A file that cannot be opened, for instance because it was moved, leaves both the stored
        // document and its link in place.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        if (bytes == svg->*slot.data)
            continue;
        const SkinElementSPtr changed = ModifyElementsUndoCommand::copyElement(*element);
        auto &target = static_cast<SkinElementSvg &>(*changed);
        target.*slot.data = bytes;
        // The preview is rendered from the same bytes that were just stored; changing one without
        // the other would show a picture that does not belong to the document.
        target.*slot.image = renderSvgToImage(bytes);
        edits.push_back({element, changed, slot.property});
    }
}

// Adds one edit for every link that is set, clearing the file name and keeping the content. The
// first matching type decides, and an element without links adds nothing.
void assetsLinkRemovals(const SkinElementSPtr &element, std::vector<AssetsEdit> &edits)
{
    if (const auto *image = dynamic_cast<const SkinElementImage *>(element.get())) {
        for (const auto &[slot, property] : assetsImageSlots(*element)) {
            const BcSkinImageSPtr current = image->images.value(slot);
            if (!current || current->sourceFileName.isEmpty())
                continue;
            const SkinElementSPtr changed = ModifyElementsUndoCommand::copyElement(*element);
            static_cast<SkinElementImage &>(*changed).images.value(slot)->sourceFileName.clear();
            edits.push_back({element, changed, property});
        }
    } else if (const auto *svg = dynamic_cast<const SkinElementSvg *>(element.get())) {
        for (const AssetsSvgSlot &slot : assetsSvgSlots) {
            if ((svg->*slot.source).isEmpty())
                continue;
            // There is one copy for each link, so a button-like SVG with three sources gives three
            // edits, each under its own property.
            const SkinElementSPtr changed = ModifyElementsUndoCommand::copyElement(*element);
            (static_cast<SkinElementSvg &>(*changed).*slot.source).clear();
            edits.push_back({element, changed, slot.property});
        }
    } else if (const auto *lottie = dynamic_cast<const SkinElementLottie *>(element.get())) {
        if (lottie->lottieSourceFile.isEmpty())
            return;
        const SkinElementSPtr changed = ModifyElementsUndoCommand::copyElement(*element);
        static_cast<SkinElementLottie &>(*changed).lottieSourceFile.clear();
        edits.push_back({element, changed, SkinProperties::PropLottieSourceFile});
    }
}

// The edits as one undo step; none when there is nothing to change.
void assetsApply(BcSkinController &controller, const QString &text, const std::vector<AssetsEdit> &edits)
{
    // Returning before the macro is opened keeps an empty step off the undo stack.
    if (edits.empty())
        return;
    controller.slotBeginUndoMacro(text);
    for (const AssetsEdit &edit : edits)
        controller.slotModifyElement(edit.element, edit.changed, edit.property);
    controller.slotEndUndoMacro();
}

} // namespace

void SkinProperties::slotRefreshAssets()
{
    const SkinModel2SPtr model = m_model.lock();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    if (!model || !controller)
        return;
    // All files are read and compared before the first change is made, so the loop does not walk
    // the elements while the controller is modifying them.
    std::vector<AssetsEdit> edits;
    for (const SkinElementSPtr &element : assetsElementSet(*model)) {
        // Both helpers are called for every element; each returns at once when the type is not its
        // own.
        assetsImageRefreshes(element, edits);
        assetsSvgRefreshes(element, edits);
    }
    assetsApply(*controller, tr("Refresh Assets"), edits);
}

void SkinProperties::slotRemoveAssetsLinks(QWidget *sender)
{
    const SkinModel2SPtr model = m_model.lock();
    const std::shared_ptr<BcSkinController> controller = m_controller.lock();
    if (!model || !controller)
        return;
    const QList<SkinElementSPtr> elements = assetsElementSet(*model);
    std::vector<AssetsEdit> edits;
    for (const SkinElementSPtr &element : elements)
        assetsLinkRemovals(element, edits);
    // The singular text needs a set of at most one element and a sender, which is used for nothing
    // else. Elements are counted, not links, so one button with three links still gets the
    // singular.
    assetsApply(*controller,
                elements.size() <= 1 && sender ? tr("Remove Link to Source File") : tr("Remove Links to Source Files"),
                edits);
}
