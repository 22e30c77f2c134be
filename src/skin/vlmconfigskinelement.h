// Configuration nodes over the element part of skin.xml: "element" (or the root's
// "elements"), "action", "modifier", "logicblock", "expression"/"filterexpression" and
// "condition". Each node owns the child nodes in its lists.
#pragma once

#include "config/bcconfignode.h"
#include "config/bcenumtable.h"

class VlmConfigSkinExternalFile;
class VlmConfigSkinLocalFile;
class VlmConfigSkinElementLogicCondition;

class VlmConfigSkinElementLogicExpression : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinElementLogicExpression(const QDomNode &node);
    ~VlmConfigSkinElementLogicExpression() override;
    void deleteChildren() override;
    void buildChildren() override;
    VlmConfigSkinElementLogicCondition *addCondition();

    QList<VlmConfigSkinElementLogicCondition *> conditions;
};

class VlmConfigSkinElementLogicCondition : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinElementLogicCondition(const QDomNode &node);
    // The enumerated keys as ids (the table's default key when missing, 0 when unknown).
    int logicTrigger() const;
    int logicComparison() const;
    int logicOperator() const;
    void setLogicTrigger(int id);
    void setLogicComparison(int id);
    void setLogicOperator(int id);
};

class VlmConfigSkinElementLogic : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinElementLogic(const QDomNode &node);
    ~VlmConfigSkinElementLogic() override;
    void deleteChildren() override;
    void buildChildren() override;
    VlmConfigSkinElementLogicExpression *addExpression();
    // "logicproperty" ("position" when missing) and "transitiontimingfunction" ("ease").
    int logicProperty() const;
    int transitionTimingFunction() const;

    QList<VlmConfigSkinElementLogicExpression *> expressions;
};

class VlmConfigSkinElementAction : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinElementAction(const QDomNode &node);
    ~VlmConfigSkinElementAction() override;
    void deleteChildren() override;
    void buildChildren() override;
    VlmConfigSkinElementLogicExpression *addFilterExpression();
    // The "type" key as an action type id; 0 for a missing or unknown key.
    int actionType() const;

    QList<VlmConfigSkinElementLogicExpression *> filterExpressions;
};

class VlmConfigSkinElementModifier : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinElementModifier(const QDomNode &node);
};

class VlmConfigSkinElement : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinElement(const QDomNode &node);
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

    QList<VlmConfigSkinElement *> elements;
    QList<VlmConfigSkinElementAction *> actions;
    QList<VlmConfigSkinElementModifier *> modifiers;
    QList<VlmConfigSkinElementLogic *> logicBlocks;
    QList<VlmConfigSkinExternalFile *> externalFiles;
    QList<VlmConfigSkinLocalFile *> localFiles;
};

// Wraps a new child element with the tag in a node of class T.
template<class T>
T *vlmAddChildNode(BcConfigNode *parent, const QString &tag, QList<T *> &list)
{
    QDomNode node = parent->node();
    QDomElement element = node.ownerDocument().createElement(tag);
    node.appendChild(element);
    T *child = new T(element);
    child->setParent(parent);
    list.append(child);
    return child;
}

// An enumerated key as id: the default key stands in for a missing or empty text, and
// a text the table does not hold gives the fallback.
int vlmEnumValue(const BcConfigNode *node, const char *key, const BcEnumTable &table,
                 const char *defaultKey, int fallback);
void vlmSetEnumValue(BcConfigNode *node, const char *key, const BcEnumTable &table, int id);

// Wraps the element in a node of class T when its tag is the given one (compared
// exactly); false when the tag differs.
template<class T>
bool vlmTakeChildNode(BcConfigNode *parent, const QDomElement &element, const char *tag, QList<T *> &list)
{
    if (element.tagName() != QLatin1String(tag))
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
    for (QDomElement e = parent->node().firstChildElement(tag); !e.isNull();
         e = e.nextSiblingElement(tag)) {
        T *child = new T(e);
        child->setParent(parent);
        list.append(child);
    }
}
