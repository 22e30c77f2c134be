// Configuration nodes over the element part of skin.xml: "element" (or the root's
// "elements"), "action", "modifier", "logicblock", "expression"/"filterexpression" and
// "condition". Each node owns the child nodes in its lists.
#pragma once

#include "config/bcconfignode.h"
#include "config/bcenumtable.h"
#include "config/bcxmlelement.h"

#include <type_traits>

class VlmConfigSkinExternalFile;
class VlmConfigSkinLocalFile;
class VlmConfigSkinElementLogicCondition;

class VlmConfigSkinElementLogicExpression : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinElementLogicExpression(const QDomNode &node);
    explicit VlmConfigSkinElementLogicExpression(BcXmlElement *element)
        : BcConfigNode(element)
    {
        buildChildren();
    }
    ~VlmConfigSkinElementLogicExpression() override;
    void deleteChildren() override;
    void buildChildren() override;
    VlmConfigSkinElementLogicCondition *addCondition();

    QList<VlmConfigSkinElementLogicCondition *> conditions;
};

// The settings of the logic nodes are declared by the records they hold
// (skinelementlogicblock.h, skinelementaction.h).
class VlmConfigSkinElementLogicCondition : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinElementLogicCondition(const QDomNode &node);
    explicit VlmConfigSkinElementLogicCondition(BcXmlElement *element)
        : BcConfigNode(element)
    {
    }
};

class VlmConfigSkinElementLogic : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinElementLogic(const QDomNode &node);
    explicit VlmConfigSkinElementLogic(BcXmlElement *element)
        : BcConfigNode(element)
    {
        buildChildren();
    }
    ~VlmConfigSkinElementLogic() override;
    void deleteChildren() override;
    void buildChildren() override;
    VlmConfigSkinElementLogicExpression *addExpression();

    QList<VlmConfigSkinElementLogicExpression *> expressions;
};

class VlmConfigSkinElementAction : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinElementAction(const QDomNode &node);
    explicit VlmConfigSkinElementAction(BcXmlElement *element)
        : BcConfigNode(element)
    {
        buildChildren();
    }
    ~VlmConfigSkinElementAction() override;
    void deleteChildren() override;
    void buildChildren() override;
    VlmConfigSkinElementLogicExpression *addFilterExpression();

    QList<VlmConfigSkinElementLogicExpression *> filterExpressions;
};

class VlmConfigSkinElementModifier : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinElementModifier(const QDomNode &node);
    explicit VlmConfigSkinElementModifier(BcXmlElement *element)
        : BcConfigNode(element)
    {
    }
};

class VlmConfigSkinElement : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(QString altText READ altText WRITE setAltText)
    Q_PROPERTY(QString imageNormal READ imageNormal WRITE setImageNormal)
    Q_PROPERTY(QString imageOver READ imageOver WRITE setImageOver)
    Q_PROPERTY(QString imageActive READ imageActive WRITE setImageActive)
    Q_PROPERTY(QString imageNormalSourceFile READ imageNormalSourceFile WRITE setImageNormalSourceFile)
    Q_PROPERTY(QString imageOverSourceFile READ imageOverSourceFile WRITE setImageOverSourceFile)
    Q_PROPERTY(QString imageActiveSourceFile READ imageActiveSourceFile WRITE setImageActiveSourceFile)
    Q_PROPERTY(QString lottieFile READ lottieFile WRITE setLottieFile)
    Q_PROPERTY(int paddingLR READ paddingLR WRITE setPaddingLR)
public:
    explicit VlmConfigSkinElement(const QDomNode &node);
    explicit VlmConfigSkinElement(BcXmlElement *element)
        : BcConfigNode(element)
    {
        buildChildren();
    }
    ~VlmConfigSkinElement() override;
    void deleteChildren() override;
    void buildChildren() override;

    VlmConfigSkinElement *addElement();
    VlmConfigSkinElementAction *addAction();
    VlmConfigSkinElementModifier *addModifier();
    VlmConfigSkinElementLogic *addLogicBlock();
    VlmConfigSkinExternalFile *addExternalFile();
    VlmConfigSkinLocalFile *addLocalFile();
    // The "cursor" key as a cursor id; 0 ("none") for a missing or unknown key.
    int cursor() const;

    QString altText() const;
    void setAltText(const QString &value);
    QString imageNormal() const;
    void setImageNormal(const QString &value);
    QString imageOver() const;
    void setImageOver(const QString &value);
    QString imageActive() const;
    void setImageActive(const QString &value);
    QString imageNormalSourceFile() const;
    void setImageNormalSourceFile(const QString &value);
    QString imageOverSourceFile() const;
    void setImageOverSourceFile(const QString &value);
    QString imageActiveSourceFile() const;
    void setImageActiveSourceFile(const QString &value);
    QString lottieFile() const;
    void setLottieFile(const QString &value);
    int paddingLR() const;
    void setPaddingLR(int value);

    QList<VlmConfigSkinElement *> elements;
    QList<VlmConfigSkinElementAction *> actions;
    QList<VlmConfigSkinElementModifier *> modifiers;
    QList<VlmConfigSkinElementLogic *> logicBlocks;
    QList<VlmConfigSkinExternalFile *> externalFiles;
    QList<VlmConfigSkinLocalFile *> localFiles;
};

// Wraps a new child element with the tag in a node of class T.
// Under a node over a plain element the child is a plain element too.
template<class T>
T *vlmAddChildNode(BcConfigNode *parent, const QString &tag, QList<T *> &list)
{
    T *child = nullptr;
    if constexpr (std::is_constructible_v<T, BcXmlElement *>) {
        if (BcXmlElement *plain = parent->plainElement())
            child = new T(plain->appendElement(tag));
    }
    if (!child) {
        QDomNode node = parent->node();
        QDomElement element = node.ownerDocument().createElement(tag);
        node.appendChild(element);
        parent->noteAppended(element);
        child = new T(element);
    }
    child->setParent(parent);
    list.append(child);
    return child;
}

// Wraps the element, whose tag the caller read once, in a node of class T when that tag
// is the given one (compared exactly); false when the tag differs.
// The element is a QDomElement, or a plain element's pointer under a plain node.
template<class T, class Element>
bool vlmTakeChildNode(BcConfigNode *parent, const Element &element, const QString &elementTag,
                      const char *tag, QList<T *> &list)
{
    if (elementTag != QLatin1String(tag))
        return false;
    T *child = new T(element);
    child->setParent(parent);
    list.append(child);
    return true;
}

// Wraps every child element with the tag, in document order.
template<class T>
void vlmCollectChildNodes(BcConfigNode *parent, const QString &tag, QList<T *> &list)
{
    if constexpr (std::is_constructible_v<T, BcXmlElement *>) {
        if (const BcXmlElement *plain = parent->plainElement()) {
            for (BcXmlElement *e : plain->children()) {
                if (e->name() == tag) {
                    T *child = new T(e);
                    child->setParent(parent);
                    list.append(child);
                }
            }
            return;
        }
    }
    for (QDomElement e = parent->node().firstChildElement(tag); !e.isNull();
         e = e.nextSiblingElement(tag)) {
        T *child = new T(e);
        child->setParent(parent);
        list.append(child);
    }
}
