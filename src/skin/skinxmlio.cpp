/*
 * Moves actions, modifiers, logic blocks, variables, sounds, files and externalized colors between
 * the skin's objects and their nodes in skin.xml. The plain fields of a record go through one
 * settings list that its reader and its writer share; nested objects are added around that by
 * hand, a block calling down to its states and these to their conditions. Readers append to the
 * lists of the object they fill and clear none, so they expect a fresh object. Savers likewise add
 * child nodes to the node they are given. Binary data goes through the zip container when there is
 * one.
 */
#include "skin/skinxmlio.h"

#include "config/skinvariabletype.h"
#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementmodifier.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinexternalfile.h"
#include "skin/skinexternalizedcolor.h"
#include "skin/skinsound.h"
#include "skin/skinvariable.h"
#include "skin/vlmconfigskin.h"
#include "skin/zipcontainer.h"

#include <algorithm>

// Copies the characters of the standard Base64 alphabet and the padding sign, then decodes the
// copy: "QU JD" with a line break inside becomes "QUJD" and gives the three bytes "ABC". Text
// without a usable character gives an empty array.
QByteArray skinBase64Decode(const QString &text)
{
    QByteArray clean;
    // Each character kept becomes one byte, so the length of the text is an upper bound and the
    // loop does not reallocate.
    clean.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+'
            || u == '/' || u == '=')
            clean.append(char(u));
    }
    // What passed the test above is ASCII, so the narrowing to char lost nothing.
    return QByteArray::fromBase64(clean);
}

void readLogicCondition(SkinElementLogicCondition &c, VlmConfigSkinElementLogicCondition *node)
{
    SKIN_READ_RECORD(SKIN_LOGIC_CONDITION_SETTINGS, c, *node);
}

void saveLogicCondition(const SkinElementLogicCondition &c, VlmConfigSkinElementLogicCondition *node)
{
    SKIN_WRITE_RECORD(SKIN_LOGIC_CONDITION_SETTINGS, c, *node, skinNoHandSettings);
}

namespace {

// Shared by the filters of an action and the states of a logic block. Each condition is
// constructed with the address of its state, so the state has to be the final object, not a
// temporary to be copied later; both callers pass one made by make_shared.
void readConditions(SkinElementLogicExpression &state, VlmConfigSkinElementLogicExpression *node)
{
    for (VlmConfigSkinElementLogicCondition *cn : std::as_const(node->conditions)) {
        auto condition = std::make_shared<SkinElementLogicCondition>(&state);
        readLogicCondition(*condition, cn);
        state.addCondition(condition);
    }
}

void saveConditions(const SkinElementLogicExpression &state, VlmConfigSkinElementLogicExpression *node)
{
    for (const SkinElementLogicConditionSPtr &c : state.conditions)
        saveLogicCondition(*c, node->addCondition());
}

} // namespace

// A filter has no settings of its own in the file: just its conditions are read, whereas
// readLogicBlock also reads a settings list for each state.
void readAction(SkinElementAction &action, VlmConfigSkinElementAction *node)
{
    SKIN_READ_RECORD(SKIN_ACTION_SETTINGS, action, *node);
    for (VlmConfigSkinElementLogicExpression *fn : std::as_const(node->filterExpressions)) {
        // The filter is told the list it will belong to and the action's element, and joins the
        // list once its conditions are complete.
        auto filter = std::make_shared<SkinElementLogicExpression>(&action.filterExpressions,
                                                                   action.element());
        readConditions(*filter, fn);
        action.filterExpressions.append(filter);
    }
}

void saveAction(const SkinElementAction &action, VlmConfigSkinElementAction *node)
{
    SKIN_WRITE_RECORD(SKIN_ACTION_SETTINGS, action, *node, skinNoHandSettings);
    for (const SkinElementLogicExpressionSPtr &filter : action.filterExpressions)
        saveConditions(*filter, node->addFilterExpression());
}

void readModifier(SkinElementModifier &modifier, VlmConfigSkinElementModifier *node)
{
    SKIN_READ_RECORD(SKIN_MODIFIER_SETTINGS, modifier, *node);
}

void saveModifier(const SkinElementModifier &modifier, VlmConfigSkinElementModifier *node)
{
    SKIN_WRITE_RECORD(SKIN_MODIFIER_SETTINGS, modifier, *node, skinNoHandSettings);
}

// The block's own settings come first because each state below is constructed with
// block.logicProperty as it stands at that moment.
void readLogicBlock(SkinElementLogicBlock &block, VlmConfigSkinElementLogic *node)
{
    SKIN_READ_RECORD(SKIN_LOGIC_BLOCK_SETTINGS, block, *node);
    for (VlmConfigSkinElementLogicExpression *en : std::as_const(node->expressions)) {
        auto state = std::make_shared<SkinElementLogicExpression>(&block, block.logicProperty);
        SKIN_READ_RECORD(SKIN_LOGIC_EXPRESSION_SETTINGS, *state, *en);
        readConditions(*state, en);
        block.addExpression(state);
    }
}

void saveLogicBlock(const SkinElementLogicBlock &block, VlmConfigSkinElementLogic *node)
{
    SKIN_WRITE_RECORD(SKIN_LOGIC_BLOCK_SETTINGS, block, *node, skinNoHandSettings);
    for (const SkinElementLogicExpressionSPtr &state : block.expressions) {
        // The state's settings and its conditions go into this same new node, which is how
        // readLogicBlock takes them back.
        VlmConfigSkinElementLogicExpression *en = node->addExpression();
        SKIN_WRITE_RECORD(SKIN_LOGIC_EXPRESSION_SETTINGS, *state, *en, skinNoHandSettings);
        saveConditions(*state, en);
    }
}

// A node without a logic block leaves the variable's block as it was. One that is already there is
// read into, not replaced, and since copies of a variable share their block, they see the change
// too.
void readVariable(SkinVariable &variable, VlmConfigSkinVariable *node)
{
    SKIN_READ_RECORD(SKIN_VARIABLE_SETTINGS, variable, *node);
    if (node->logicBlock) {
        if (!variable.logicBlock)
            variable.logicBlock = std::make_shared<SkinElementLogicBlock>(&variable);
        readLogicBlock(*variable.logicBlock, node->logicBlock);
    }
}

// A variable that has lost its block must also lose the stored one, or the next load would bring
// the block back.
void saveVariable(const SkinVariable &variable, VlmConfigSkinVariable *node)
{
    SKIN_WRITE_RECORD(SKIN_VARIABLE_SETTINGS, variable, *node, skinNoHandSettings);
    if (!variable.logicBlock) {
        node->removeLogicBlock();
        return;
    }
    saveLogicBlock(*variable.logicBlock, node->logicBlock ? node->logicBlock : node->addLogicBlock());
}

// The stored file name is the key of the sound's bytes in the container. Without a container the
// settings are read and sound.data stays untouched.
void readSound(SkinSound &sound, VlmConfigSkinSound *node, ZipContainer *container)
{
    SKIN_READ_RECORD(SKIN_SOUND_SETTINGS, sound, *node);
    if (container)
        sound.data = container->entryData(SkinSound::FileName.read(*node));
}

// The entry name is made from the index alone, 3 giving "snd_3.mp3", so the caller has to pass a
// different index for each sound of a container.
void saveSound(const SkinSound &sound, VlmConfigSkinSound *node, ZipContainer *container, int index)
{
    const QString name = QStringLiteral("snd_%1.mp3").arg(index);
    // The node gets the generated name, not one held by the sound, because readSound looks the
    // data up under exactly this text.
    SKIN_WRITE_RECORD(SKIN_SOUND_SETTINGS, sound, *node, [&](const BcSettingInfo &) {
        SkinSound::FileName.write(*node, name);
    });
    if (container)
        container->addEntry(sound.data, name);
}

void readExternalFile(SkinExternalFile &file, VlmConfigSkinExternalFile *node)
{
    SKIN_READ_RECORD(SKIN_EXTERNAL_FILE_SETTINGS, file, *node);
}

void saveExternalFile(const SkinExternalFile &file, VlmConfigSkinExternalFile *node)
{
    SKIN_WRITE_RECORD(SKIN_EXTERNAL_FILE_SETTINGS, file, *node, skinNoHandSettings);
}

// One setting has two meanings: with a container it names the entry that holds the data, without
// one it is the data itself in Base64. Reading must therefore use a container just when saving
// did.
void readLocalFile(SkinLocalFile &file, VlmConfigSkinLocalFile *node, ZipContainer *container)
{
    SKIN_READ_RECORD(SKIN_LOCAL_FILE_SETTINGS, file, *node);
    const QString bin = SkinLocalFile::BinFileName.read(*node);
    file.data = container ? container->entryData(bin) : skinBase64Decode(bin);
}

void saveLocalFile(const SkinLocalFile &file, VlmConfigSkinLocalFile *node, ZipContainer *container)
{
    QString bin;
    if (container) {
        // Only a suffix of the file's own name, and only letters and digits, go into the
        // entry name: a dot in a folder name or a hostile name must not put a path there.
        const QString base = file.fileName.mid(
            std::max(file.fileName.lastIndexOf(QLatin1Char('/')), file.fileName.lastIndexOf(QLatin1Char('\\'))) + 1);
        // Searching the base name and not the whole path matters for "a.b/readme", which has no
        // suffix though its folder has a dot. "archive.tar.gz" gives "gz".
        const int dot = base.lastIndexOf(QLatin1Char('.'));
        QString suffix = dot < 0 ? QString() : base.mid(dot + 1);
        if (!std::all_of(suffix.cbegin(), suffix.cend(), [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }))
            suffix.clear();
        // The number is the count of entries before this one is added: with four entries,
        // "img/logo.png" is stored as "__cb_4.png". An empty suffix leaves the dot at the end,
        // "__cb_4.", which does no harm as the name is read back from the node.
        bin = QStringLiteral("__cb_%1.%2").arg(container->entries.size()).arg(suffix);
        container->addEntry(file.data, bin);
    } else {
        bin = QString::fromLatin1(file.data.toBase64());
    }
    // The name or the Base64 text worked out above is written here, since the file object itself
    // holds just the raw bytes.
    SKIN_WRITE_RECORD(SKIN_LOCAL_FILE_SETTINGS, file, *node, [&](const BcSettingInfo &) {
        SkinLocalFile::BinFileName.write(*node, bin);
    });
}

// Sub colors are appended in the order of their nodes, and saveExternalizedColor writes them in
// list order.
void readExternalizedColor(SkinExternalizedColor &color, VlmConfigSkinExternalizedColor *node)
{
    SKIN_READ_RECORD(SKIN_EXTERNALIZED_COLOR_SETTINGS, color, *node);
    for (VlmConfigSkinExternalizedSubColor *sn : std::as_const(node->subColors)) {
        auto sub = std::make_shared<SkinExternalizedSubColor>();
        SKIN_READ_RECORD(SKIN_EXTERNALIZED_SUB_COLOR_SETTINGS, *sub, *sn);
        color.subColors.append(sub);
    }
}

void saveExternalizedColor(const SkinExternalizedColor &color, VlmConfigSkinExternalizedColor *node)
{
    SKIN_WRITE_RECORD(SKIN_EXTERNALIZED_COLOR_SETTINGS, color, *node, skinNoHandSettings);
    for (const SkinExternalizedSubColorSPtr &sub : color.subColors)
        SKIN_WRITE_RECORD(SKIN_EXTERNALIZED_SUB_COLOR_SETTINGS, *sub, *node->addSubColor(), skinNoHandSettings);
}
