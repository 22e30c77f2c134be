/*
 * Gives the XML of a skin a tree of typed nodes, one object for each element it knows, with the
 * child objects kept in a list for each tag. Constructors build the children, so wrapping the
 * skin's node wraps everything known below it. The add methods extend the XML and the list
 * together and return the new node for the caller to fill. Two kinds of clearing must be kept
 * apart: deleteChildren frees the objects and leaves the XML alone, while the removeAll methods
 * take the elements out of the XML as well.
 */
#include "skin/vlmconfigskin.h"

#include "skin/skinenumerationtables.h"

// ---------------------------------------------------------------- element part

VlmConfigSkinElementLogicCondition::VlmConfigSkinElementLogicCondition(const QDomNode &node)
    : BcConfigNode(node)
{
}

// The children are collected here and not by the base constructor, which runs before the list of
// this class exists.
VlmConfigSkinElementLogicExpression::VlmConfigSkinElementLogicExpression(const QDomNode &node)
    : BcConfigNode(node)
{
    buildChildren();
}

VlmConfigSkinElementLogicExpression::~VlmConfigSkinElementLogicExpression() = default;

// qDeleteAll frees the objects but leaves their pointers in the list, so clear has to follow it.
// The condition elements stay in the XML, from which buildChildren can collect them again.
void VlmConfigSkinElementLogicExpression::deleteChildren()
{
    qDeleteAll(conditions);
    conditions.clear();
}

void VlmConfigSkinElementLogicExpression::buildChildren()
{
    vlmCollectChildNodes(this, QStringLiteral("condition"), conditions);
}

// The tag has to be the one buildChildren collects, or a condition saved here would be missing
// after the next load.
VlmConfigSkinElementLogicCondition *VlmConfigSkinElementLogicExpression::addCondition()
{
    return vlmAddChildNode(this, QStringLiteral("condition"), conditions);
}

VlmConfigSkinElementLogic::VlmConfigSkinElementLogic(const QDomNode &node)
    : BcConfigNode(node)
{
    buildChildren();
}

VlmConfigSkinElementLogic::~VlmConfigSkinElementLogic() = default;

void VlmConfigSkinElementLogic::deleteChildren()
{
    qDeleteAll(expressions);
    expressions.clear();
}

void VlmConfigSkinElementLogic::buildChildren()
{
    vlmCollectChildNodes(this, QStringLiteral("expression"), expressions);
}

VlmConfigSkinElementLogicExpression *VlmConfigSkinElementLogic::addExpression()
{
    return vlmAddChildNode(this, QStringLiteral("expression"), expressions);
}

VlmConfigSkinElementAction::VlmConfigSkinElementAction(const QDomNode &node)
    : BcConfigNode(node)
{
    buildChildren();
}

VlmConfigSkinElementAction::~VlmConfigSkinElementAction() = default;

void VlmConfigSkinElementAction::deleteChildren()
{
    qDeleteAll(filterExpressions);
    filterExpressions.clear();
}

// Filters use the same node class as the states of a logic block, but under a tag of their own;
// "expression" would not be found here.
void VlmConfigSkinElementAction::buildChildren()
{
    vlmCollectChildNodes(this, QStringLiteral("filterexpression"), filterExpressions);
}

VlmConfigSkinElementLogicExpression *VlmConfigSkinElementAction::addFilterExpression()
{
    return vlmAddChildNode(this, QStringLiteral("filterexpression"), filterExpressions);
}

VlmConfigSkinElementModifier::VlmConfigSkinElementModifier(const QDomNode &node)
    : BcConfigNode(node)
{
}

VlmConfigSkinElement::VlmConfigSkinElement(const QDomNode &node)
    : BcConfigNode(node)
{
    buildChildren();
}

VlmConfigSkinElement::~VlmConfigSkinElement() = default;

// The child elements are nodes of this same class, with lists of their own. A new kind of child
// needs its pair of lines here as well as a test in both branches of buildChildren.
void VlmConfigSkinElement::deleteChildren()
{
    qDeleteAll(elements);
    elements.clear();
    qDeleteAll(actions);
    actions.clear();
    qDeleteAll(modifiers);
    modifiers.clear();
    qDeleteAll(logicBlocks);
    logicBlocks.clear();
    qDeleteAll(externalFiles);
    externalFiles.clear();
    qDeleteAll(localFiles);
    localFiles.clear();
}

// Sorts the children into six lists in one pass, from the plain element tree if this node has one
// and from the DOM otherwise. Both branches must know the same tags, or a skin would load
// differently depending on how it was parsed. Children tagged "element" are nodes of this class
// again, so the objects nest as the XML does.
void VlmConfigSkinElement::buildChildren()
{
    if (const BcXmlElement *plain = plainElement()) {
        // Each call reports whether it took the child, and || stops at the first that did. A child
        // with an unknown tag passes all six tests and is left out of the lists.
        for (BcXmlElement *e : plain->children())
            vlmTakeChildNode(this, e, e->name(), "element", elements)
                || vlmTakeChildNode(this, e, e->name(), "action", actions)
                || vlmTakeChildNode(this, e, e->name(), "modifier", modifiers)
                || vlmTakeChildNode(this, e, e->name(), "logicblock", logicBlocks)
                || vlmTakeChildNode(this, e, e->name(), "externalfile", externalFiles)
                || vlmTakeChildNode(this, e, e->name(), "localfile", localFiles);
        return;
    }
    // Going from element to element skips the text and comments between them.
    for (QDomElement e = node().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        vlmTakeChildNode(this, e, tag, "element", elements) || vlmTakeChildNode(this, e, tag, "action", actions)
            || vlmTakeChildNode(this, e, tag, "modifier", modifiers)
            || vlmTakeChildNode(this, e, tag, "logicblock", logicBlocks)
            || vlmTakeChildNode(this, e, tag, "externalfile", externalFiles)
            || vlmTakeChildNode(this, e, tag, "localfile", localFiles);
    }
}

VlmConfigSkinElement *VlmConfigSkinElement::addElement()
{
    return vlmAddChildNode(this, QStringLiteral("element"), elements);
}

VlmConfigSkinElementAction *VlmConfigSkinElement::addAction()
{
    return vlmAddChildNode(this, QStringLiteral("action"), actions);
}

VlmConfigSkinElementModifier *VlmConfigSkinElement::addModifier()
{
    return vlmAddChildNode(this, QStringLiteral("modifier"), modifiers);
}

VlmConfigSkinElementLogic *VlmConfigSkinElement::addLogicBlock()
{
    return vlmAddChildNode(this, QStringLiteral("logicblock"), logicBlocks);
}

// The skin's own node keeps external and local files too, in separate lists; those added here
// belong to this element.
VlmConfigSkinExternalFile *VlmConfigSkinElement::addExternalFile()
{
    return vlmAddChildNode(this, QStringLiteral("externalfile"), externalFiles);
}

VlmConfigSkinLocalFile *VlmConfigSkinElement::addLocalFile()
{
    return vlmAddChildNode(this, QStringLiteral("localfile"), localFiles);
}

// Turns the stored word into its number. A missing setting is looked up as "none", so it gives the
// same number as a stored "none".
int VlmConfigSkinElement::cursor() const
{
    return EnumTable::Cursor.valueOf(getString("cursor", QStringLiteral("none")), 0);
}

// ---------------------------------------------------------------- skin part

VlmConfigSkinSound::VlmConfigSkinSound(const QDomNode &node)
    : BcConfigNode(node)
{
}

VlmConfigSkinExternalFile::VlmConfigSkinExternalFile(const QDomNode &node)
    : BcConfigNode(node)
{
}

VlmConfigSkinLocalFile::VlmConfigSkinLocalFile(const QDomNode &node)
    : BcConfigNode(node)
{
}

VlmConfigSkinExternalizedSubColor::VlmConfigSkinExternalizedSubColor(const QDomNode &node)
    : BcConfigNode(node)
{
}

// Sub colors are collected directly in the constructor, under the tag that addSubColor uses.
VlmConfigSkinExternalizedColor::VlmConfigSkinExternalizedColor(const QDomNode &node)
    : BcConfigNode(node)
{
    vlmCollectChildNodes(this, QStringLiteral("subcolor"), subColors);
}

VlmConfigSkinExternalizedSubColor *VlmConfigSkinExternalizedColor::addSubColor()
{
    return vlmAddChildNode(this, QStringLiteral("subcolor"), subColors);
}

// A variable has at most one block, held as a pointer and not in a list; readVariable and
// saveVariable take null to mean none.
VlmConfigSkinVariable::VlmConfigSkinVariable(const QDomNode &node)
    : BcConfigNode(node)
{
    // Of several stored blocks the last one counts.
    for (QDomElement e = node.firstChildElement(QStringLiteral("logicblock")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("logicblock"))) {
        // Does nothing on the first pass, when the pointer is still null. With two stored blocks
        // the second pass frees the object of the first.
        delete logicBlock;
        logicBlock = new VlmConfigSkinElementLogic(e);
        logicBlock->setParent(this);
    }
}

// Replaces a block that is already there, object and XML, so that the new one does not end up
// beside it. A pointer to the earlier block is invalid afterwards.
VlmConfigSkinElementLogic *VlmConfigSkinVariable::addLogicBlock()
{
    removeLogicBlock();
    // The element has to come from the document that holds the variable, and creating it does not
    // place it in the tree: appendChild does. Both handles refer to the same XML node, so what is
    // set through logicBlock lands in the document.
    QDomElement element = node().ownerDocument().createElement(QStringLiteral("logicblock"));
    node().appendChild(element);
    logicBlock = new VlmConfigSkinElementLogic(element);
    logicBlock->setParent(this);
    return logicBlock;
}

void VlmConfigSkinVariable::removeLogicBlock()
{
    if (!logicBlock)
        return;
    // The XML goes first because the block object is what leads to it; after the delete its node
    // could no longer be asked for.
    node().removeChild(logicBlock->node());
    delete logicBlock;
    // saveVariable and addLogicBlock test this pointer, and a stale one would be deleted a second
    // time.
    logicBlock = nullptr;
}

VlmConfigSkin::VlmConfigSkin(const QDomNode &node)
    : BcConfigNode(node)
{
    buildChildren();
}

VlmConfigSkin::~VlmConfigSkin() = default;

// The root of the element tree is a single object, so its pointer is reset by hand where the lists
// are cleared.
void VlmConfigSkin::deleteChildren()
{
    delete elements;
    elements = nullptr;
    qDeleteAll(sounds);
    sounds.clear();
    qDeleteAll(variables);
    variables.clear();
    qDeleteAll(externalFiles);
    externalFiles.clear();
    qDeleteAll(localFiles);
    localFiles.clear();
    qDeleteAll(externalizedColors);
    externalizedColors.clear();
}

// May change the document: a skin without an "elements" child gets an empty one, so the pointer is
// set after each build. To build again, call deleteChildren first, since the pointer is
// overwritten without freeing the old object and the lists are added to.
void VlmConfigSkin::buildChildren()
{
    QDomElement elementsNode = node().firstChildElement(QStringLiteral("elements"));
    if (elementsNode.isNull()) {
        elementsNode = node().ownerDocument().createElement(QStringLiteral("elements"));
        node().appendChild(elementsNode);
    }
    // The "elements" node is wrapped as an element itself, and this one constructor call builds
    // the whole element tree below it.
    elements = new VlmConfigSkinElement(elementsNode);
    elements->setParent(this);
    // This pass also meets the "elements" child, which matches none of the five tags and is left
    // alone.
    for (QDomElement e = node().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        vlmTakeChildNode(this, e, tag, "sound", sounds) || vlmTakeChildNode(this, e, tag, "variable", variables)
            || vlmTakeChildNode(this, e, tag, "externalfile", externalFiles)
            || vlmTakeChildNode(this, e, tag, "localfile", localFiles)
            || vlmTakeChildNode(this, e, tag, "externalizedcolor", externalizedColors);
    }
}

VlmConfigSkinSound *VlmConfigSkin::addSound()
{
    return vlmAddChildNode(this, QStringLiteral("sound"), sounds);
}

VlmConfigSkinVariable *VlmConfigSkin::addVariable()
{
    return vlmAddChildNode(this, QStringLiteral("variable"), variables);
}

VlmConfigSkinExternalFile *VlmConfigSkin::addExternalFile()
{
    return vlmAddChildNode(this, QStringLiteral("externalfile"), externalFiles);
}

VlmConfigSkinLocalFile *VlmConfigSkin::addLocalFile()
{
    return vlmAddChildNode(this, QStringLiteral("localfile"), localFiles);
}

VlmConfigSkinExternalizedColor *VlmConfigSkin::addExternalizedColor()
{
    return vlmAddChildNode(this, QStringLiteral("externalizedcolor"), externalizedColors);
}

namespace {

// Empties a list together with its XML, unlike deleteChildren. Each item leaves the list before it
// is freed, so the list holds no dangling pointer at any step, and its XML node is detached while
// the item can still name it.
template<class T>
void vlmRemoveAll(BcConfigNode *root, QList<T *> &list)
{
    while (!list.isEmpty()) {
        T *item = list.takeFirst();
        root->node().removeChild(item->node());
        delete item;
    }
}

} // namespace

void VlmConfigSkin::removeAllSounds()
{
    vlmRemoveAll(this, sounds);
}

// The logic block of a variable is stored inside the variable's element and leaves the document
// with it.
void VlmConfigSkin::removeAllVariables()
{
    vlmRemoveAll(this, variables);
}

// Covers the files listed at the skin itself; those of single elements stay.
void VlmConfigSkin::removeAllExternalFiles()
{
    vlmRemoveAll(this, externalFiles);
}

void VlmConfigSkin::removeAllLocalFiles()
{
    vlmRemoveAll(this, localFiles);
}

// Sub colors lie inside the color's element, so they need no loop of their own.
void VlmConfigSkin::removeAllExternalizedColors()
{
    vlmRemoveAll(this, externalizedColors);
}

// ---- typed settings: each key and default is named here once ----

#define VLM_STRING_SETTING(Class, getter, setter, key)                                          \
    QString Class::getter() const { return getString(key); }                                    \
    void Class::setter(const QString &value) { setString(key, value); }

// The default is used by the getter alone. The setter passes on just the value, so a changed
// default alters what skins without the setting read as.
#define VLM_INT_SETTING(Class, getter, setter, key, defaultValue)                               \
    int Class::getter() const { return getInt(key, defaultValue); }                             \
    void Class::setter(int value) { setInt(key, value); }

// The keys are part of the file format: a renamed one would no longer find what existing skins
// store. They do not follow the getter names throughout, as imageNormal is kept under "image" but
// its source under "imagenormalsource". A missing "paddinglr" reads as 1.
VLM_STRING_SETTING(VlmConfigSkinElement, altText, setAltText, "alttext")
VLM_STRING_SETTING(VlmConfigSkinElement, imageNormal, setImageNormal, "image")
VLM_STRING_SETTING(VlmConfigSkinElement, imageOver, setImageOver, "imageover")
VLM_STRING_SETTING(VlmConfigSkinElement, imageActive, setImageActive, "imageactive")
VLM_STRING_SETTING(VlmConfigSkinElement, imageNormalSourceFile, setImageNormalSourceFile, "imagenormalsource")
VLM_STRING_SETTING(VlmConfigSkinElement, imageOverSourceFile, setImageOverSourceFile, "imageoversource")
VLM_STRING_SETTING(VlmConfigSkinElement, imageActiveSourceFile, setImageActiveSourceFile, "imageactivesource")
VLM_STRING_SETTING(VlmConfigSkinElement, lottieFile, setLottieFile, "lottiefile")
VLM_INT_SETTING(VlmConfigSkinElement, paddingLR, setPaddingLR, "paddinglr", 1)

#undef VLM_STRING_SETTING
#undef VLM_INT_SETTING
