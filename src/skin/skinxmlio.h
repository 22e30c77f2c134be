// Readers and writers of the logic objects and skin-wide records in skin.xml.
#pragma once

#include "config/bcxmlreader.h"
#include "skin/skintypes.h"

#include <QByteArray>
#include <QString>

class VlmConfigSkinElementAction;
class VlmConfigSkinElementModifier;
class VlmConfigSkinElementLogic;
class VlmConfigSkinElementLogicCondition;
class VlmConfigSkinVariable;
class VlmConfigSkinSound;
class VlmConfigSkinExternalFile;
class VlmConfigSkinLocalFile;
class VlmConfigSkinExternalizedColor;

void readAction(SkinElementAction &action, VlmConfigSkinElementAction *node);
void readModifier(SkinElementModifier &modifier, VlmConfigSkinElementModifier *node);
void readLogicBlock(SkinElementLogicBlock &block, VlmConfigSkinElementLogic *node);
void readLogicCondition(SkinElementLogicCondition &condition, VlmConfigSkinElementLogicCondition *node);
void readVariable(SkinVariable &variable, VlmConfigSkinVariable *node);
void readSound(SkinSound &sound, VlmConfigSkinSound *node, ZipContainer *container);
void readExternalFile(SkinExternalFile &file, VlmConfigSkinExternalFile *node);
void readLocalFile(SkinLocalFile &file, VlmConfigSkinLocalFile *node, ZipContainer *container);
void readExternalizedColor(SkinExternalizedColor &color, VlmConfigSkinExternalizedColor *node);

void saveAction(const SkinElementAction &action, VlmConfigSkinElementAction *node);
void saveModifier(const SkinElementModifier &modifier, VlmConfigSkinElementModifier *node);
void saveLogicBlock(const SkinElementLogicBlock &block, VlmConfigSkinElementLogic *node);
void saveLogicCondition(const SkinElementLogicCondition &condition, VlmConfigSkinElementLogicCondition *node);
void saveVariable(const SkinVariable &variable, VlmConfigSkinVariable *node);
void saveSound(const SkinSound &sound, VlmConfigSkinSound *node, ZipContainer *container, int index);
void saveExternalFile(const SkinExternalFile &file, VlmConfigSkinExternalFile *node);
void saveLocalFile(const SkinLocalFile &file, VlmConfigSkinLocalFile *node, ZipContainer *container);
void saveExternalizedColor(const SkinExternalizedColor &color, VlmConfigSkinExternalizedColor *node);

// Base64 as stored in skin.xml: tolerant reading (line breaks and junk skipped).
QByteArray skinBase64Decode(const QString &text);

// How deeply skin.xml and the SVG images of a skin may nest: as deeply as any outside
// document. Their readers walk the nesting recursively, so a document nested far beyond
// any real one would exhaust the stack (and make the document parser crawl) instead of
// failing as a broken one.
constexpr int skinMaxXmlDepth = BcXmlReader::maxDepth;

// What skin.xml may ask of a load beyond its size: the program's own skins run to about
// 2.7 KB an element, so a gigabyte of text is right for what it writes, but a few
// hundred kilobytes of package unfold into millions of short elements or one text of
// hundreds of megabytes, each of which costs many times its bytes once read. Skins of
// 200,000 elements load in seconds; five times that is the most a skin may hold. The
// longest texts the program writes are code and style sheets, far below the limit of
// one text (counted in the units of the text: bytes of UTF-8), and all texts together
// come to a tenth of what it writes, so that texts each within their limit cannot add
// up to gigabytes.
constexpr qint64 skinMaxElements = BcXmlReader::elementLimit(BcXmlReader::SkinDescription);
constexpr qint64 skinMaxTextLength = BcXmlReader::limits(BcXmlReader::SkinDescription).text;
constexpr qint64 skinMaxTotalText = BcXmlReader::limits(BcXmlReader::SkinDescription).totalText;
