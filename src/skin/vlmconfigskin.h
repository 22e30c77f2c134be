// The configuration tree over skin.xml: the root "skin" node and the nodes of sounds,
// variables, files and externalized colours (elements: vlmconfigskinelement.h).
#pragma once

#include "skin/vlmconfigskinelement.h"

// Gives each part of a skin's XML tree its own node class, with the root holding one list per kind
// of child and a single pointer into the element tree. Variables and externalized colours carry a
// further level of nodes below them. All the classes wrap a DOM node, but only the two file
// classes also accept a BcXmlElement, because a VlmConfigSkinElement over a plain element holds
// such files too.
class VlmConfigSkinSound : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinSound(const QDomNode &node);
};

class VlmConfigSkinVariable : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinVariable(const QDomNode &node);
    VlmConfigSkinElementLogic *addLogicBlock();
    void removeLogicBlock();

    // One pointer where VlmConfigSkinElement has a list, so a variable refers to at most one
    // block; null until one is set.
    VlmConfigSkinElementLogic *logicBlock = nullptr;
};

class VlmConfigSkinExternalFile : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinExternalFile(const QDomNode &node);
    // vlmAddChildNode and vlmCollectChildNodes test for this constructor at compile time; without
    // it they would silently take their DOM branch even under a plain element.
    explicit VlmConfigSkinExternalFile(BcXmlElement *element)
        : BcConfigNode(element)
    {
    }
};

class VlmConfigSkinLocalFile : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinLocalFile(const QDomNode &node);
    explicit VlmConfigSkinLocalFile(BcXmlElement *element)
        : BcConfigNode(element)
    {
    }
};

class VlmConfigSkinExternalizedSubColor : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinExternalizedSubColor(const QDomNode &node);
};

class VlmConfigSkinExternalizedColor : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkinExternalizedColor(const QDomNode &node);
    VlmConfigSkinExternalizedSubColor *addSubColor();

    QList<VlmConfigSkinExternalizedSubColor *> subColors;
};

class VlmConfigSkin : public BcConfigNode
{
    Q_OBJECT
public:
    explicit VlmConfigSkin(const QDomNode &node);
    ~VlmConfigSkin() override;
    void deleteChildren() override;
    // A base constructor cannot reach this override, so the call has to come from this class or
    // later.
    void buildChildren() override;

    VlmConfigSkinSound *addSound();
    VlmConfigSkinVariable *addVariable();
    VlmConfigSkinExternalFile *addExternalFile();
    VlmConfigSkinLocalFile *addLocalFile();
    VlmConfigSkinExternalizedColor *addExternalizedColor();
    void removeAllSounds();
    void removeAllVariables();
    void removeAllExternalFiles();
    void removeAllLocalFiles();
    void removeAllExternalizedColors();

    // A single node despite the plural name; the elements beneath it are in its own list of the
    // same name.
    VlmConfigSkinElement *elements = nullptr;
    QList<VlmConfigSkinSound *> sounds;
    QList<VlmConfigSkinVariable *> variables;
    QList<VlmConfigSkinExternalFile *> externalFiles;
    QList<VlmConfigSkinLocalFile *> localFiles;
    QList<VlmConfigSkinExternalizedColor *> externalizedColors;
};
