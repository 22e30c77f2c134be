// The commands that change an element's actions, modifiers and logic blocks and the
// skin's variables, files and sounds: the very objects go back where they were, indices
// outside a list change nothing, and ownership never doubles or leaks.
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"
#include "skineditortestwindow.h"

#include "common/bcdialogrunner.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementmodifier.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinexternalfile.h"
#include "skin/skinsound.h"
#include "skin/skinvariable.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skinproperties.h"

#include <QFileDialog>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <unistd.h>

namespace skinlistcommandstest {

template<class T>
QString skinListNames(const QList<std::shared_ptr<T>> &list, const QList<std::shared_ptr<T>> &named)
{
    QString names;
    for (const auto &entry : list)
        names += named.indexOf(entry) >= 0 ? QChar(char16_t(u'a' + int(named.indexOf(entry)))) : QChar(u'?');
    return names;
}

SkinElementSPtr skinListElementWithActions(const SkinModel2SPtr &model, const QString &id, int count)
{
    const auto element = skinEditorTestElement<SkinElementRectangle>(model, id);
    for (int i = 0; i < count; ++i) {
        auto action = std::make_shared<SkinElementAction>(element);
        action->type = i;
        element->actions.append(action);
    }
    return element;
}

SkinVariableSPtr skinListVariable(const QString &name, int type = 1)
{
    auto variable = std::make_shared<SkinVariable>();
    variable->name = name;
    variable->type = type;
    return variable;
}

SkinVariableSPtr skinListVariableCopy(const SkinVariableSPtr &original, const QString &initValue)
{
    auto copy = skinListVariable(original->name, original->type);
    copy->initValue = initValue;
    copy->logicBlock = original->logicBlock;
    return copy;
}

// Installs a fake dialog runner for its lifetime.
class SkinListDialogs
{
public:
    SkinListDialogs()
        : m_fake(std::make_shared<BcFakeDialogRunner>())
        , m_previous(BcDialogRunner::setCurrent(m_fake))
    {
    }
    ~SkinListDialogs() { BcDialogRunner::setCurrent(m_previous); }
    BcFakeDialogRunner &fake() { return *m_fake; }

private:
    std::shared_ptr<BcFakeDialogRunner> m_fake;
    std::shared_ptr<BcDialogRunner> m_previous;
};

QString skinListWriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes = "ID3")
{
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return file.fileName();
}

} // namespace skinlistcommandstest

using namespace skinlistcommandstest;

class TstSkinListCommands : public QObject
{
    Q_OBJECT

private slots:
    void rearrangeActionToDropPosition_data();
    void rearrangeActionToDropPosition();
    void modifyActionKeepsPlace();
    void indicesOutsideTheListChangeNothing();
    void deleteAllActionsIsOneStep();
    void logicBlocksOfTheSelection();
    void deleteLogicBlockUndoRestoresPlace();
    void rearrangeVariableToFinalIndex_data();
    void rearrangeVariableToFinalIndex();
    void variablesLiveInOneOwner();
    void modifyVariableMergesOnlyNumberEditsOfOneVariable_data();
    void modifyVariableMergesOnlyNumberEditsOfOneVariable();
    void externalFilesUndoInOrder();
    void externalFileTraceHidesCredentials();
    void localFileRenameKeepsBytes();
    void soundIdsAndDefaults_data();
    void soundIdsAndDefaults();
    void unreadableSoundIsReported();
    void soundDialogSteps_data();
    void soundDialogSteps();
    void soundEditsMergePerSound();
    void removedSoundIsNoLongerSelected();
};

void TstSkinListCommands::rearrangeActionToDropPosition_data()
{
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("newIndex");
    QTest::addColumn<QString>("expected");
    QTest::newRow("b before the last") << 1 << 3 << "acbd";
    QTest::newRow("c first") << 2 << 0 << "cabd";
    QTest::newRow("b after the last") << 1 << 4 << "acdb";
    QTest::newRow("b past the end") << 1 << 5 << "acdb";
}

void TstSkinListCommands::rearrangeActionToDropPosition()
{
    QFETCH(int, moved);
    QFETCH(int, newIndex);
    QFETCH(QString, expected);
    const SkinModel2SPtr model = skinEditorTestModel();
    const SkinElementSPtr element = skinListElementWithActions(model, QStringLiteral("e"), 4);
    const QList<SkinElementActionSPtr> named = element->actions;
    BcSkinController controller(model);
    controller.slotRearrangeAction(element, named.at(moved), newIndex);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Rearrange Action"));
    QCOMPARE(skinListNames(element->actions, named), expected);
    controller.undoStack()->undo();
    QCOMPARE(element->actions, named);
    controller.undoStack()->redo();
    QCOMPARE(skinListNames(element->actions, named), expected);
}

void TstSkinListCommands::modifyActionKeepsPlace()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const SkinElementSPtr element = skinListElementWithActions(model, QStringLiteral("e"), 3);
    const QList<SkinElementActionSPtr> before = element->actions;
    auto edited = std::make_shared<SkinElementAction>(element);
    BcSkinController controller(model);
    controller.slotModifyAction(element, edited, 2);
    QCOMPARE(element->actions.at(2), edited);
    controller.undoStack()->undo();
    QCOMPARE(element->actions, before);

    // A modifier's edited copy replaces its original, found by identity.
    auto modifier = std::make_shared<SkinElementModifier>(element);
    auto other = std::make_shared<SkinElementModifier>(element);
    element->modifiers = {other, modifier};
    auto editedModifier = std::make_shared<SkinElementModifier>(element);
    controller.slotModifyModifier(element, editedModifier, modifier);
    QCOMPARE(element->modifiers, (QList<SkinElementModifierSPtr>{other, editedModifier}));
    controller.undoStack()->undo();
    QCOMPARE(element->modifiers, (QList<SkinElementModifierSPtr>{other, modifier}));
}

void TstSkinListCommands::indicesOutsideTheListChangeNothing()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const SkinElementSPtr element = skinListElementWithActions(model, QStringLiteral("e"), 2);
    const QList<SkinElementActionSPtr> actions = element->actions;
    model->variables = {skinListVariable(QStringLiteral("a")), skinListVariable(QStringLiteral("b"))};
    const QList<SkinVariableSPtr> variables = model->variables;
    auto file = std::make_shared<SkinExternalFile>();
    QList<SkinExternalFileSPtr> files{file};
    const QByteArray before = model->toXml(nullptr);

    BcSkinController controller(model);
    controller.slotModifyAction(element, std::make_shared<SkinElementAction>(element), 7);
    controller.slotModifyAction(element, std::make_shared<SkinElementAction>(element), -1);
    controller.slotRearrangeAction(element, actions.at(0), -3);
    controller.slotDeleteAction(element, std::make_shared<SkinElementAction>(element));
    controller.slotRearrangeVariable(1, 2);
    controller.slotRearrangeVariable(-1, 0);
    controller.slotDeleteVariable(skinListVariable(QStringLiteral("stranger")));
    controller.slotRearrangeExternalFile(0, 3, &files);
    controller.slotModifyExternalFile(4, std::make_shared<SkinExternalFile>(), &files);
    controller.slotDeleteSound(std::make_shared<SkinSound>(model));
    QCOMPARE(element->actions, actions);
    QCOMPARE(model->variables, variables);
    QCOMPARE(files, QList<SkinExternalFileSPtr>{file});
    QCOMPARE(model->toXml(nullptr), before);
    // Their undo changes nothing either.
    while (controller.undoStack()->canUndo())
        controller.undoStack()->undo();
    QCOMPARE(element->actions, actions);
    QCOMPARE(model->variables, variables);
    QCOMPARE(model->toXml(nullptr), before);
}

void TstSkinListCommands::deleteAllActionsIsOneStep()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const SkinElementSPtr first = skinListElementWithActions(model, QStringLiteral("first"), 2);
    const SkinElementSPtr second = skinListElementWithActions(model, QStringLiteral("second"), 3);
    const QList<SkinElementActionSPtr> firstActions = first->actions;
    const QList<SkinElementActionSPtr> secondActions = second->actions;
    model->addToSelection(first);
    model->addToSelection(second);
    BcSkinController controller(model);
    controller.slotDeleteActionsModifiers(false);
    QCOMPARE(controller.undoStack()->count(), 1);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Delete All Actions"));
    QCOMPARE(controller.undoStack()->command(0)->childCount(), 5);
    QVERIFY(first->actions.isEmpty());
    QVERIFY(second->actions.isEmpty());
    controller.undoStack()->undo();
    QCOMPARE(first->actions, firstActions);
    QCOMPARE(second->actions, secondActions);

    controller.slotDeleteActionsModifiers(true);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Delete All Modifiers"));
    QCOMPARE(controller.undoStack()->command(0)->childCount(), 0);
}

void TstSkinListCommands::logicBlocksOfTheSelection()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    QList<SkinElementSPtr> elements;
    for (const char *id : {"a", "b", "c"}) {
        elements << skinEditorTestElement<SkinElementRectangle>(model, QLatin1String(id));
        model->addToSelection(elements.last());
    }
    auto old = std::make_shared<SkinElementLogicBlock>(elements.at(1), LogicAlpha);
    elements.at(1)->logicBlocks.append(old);
    const QByteArray before = model->toXml(nullptr);
    BcSkinController controller(model);
    auto block = std::make_shared<SkinElementLogicBlock>(elements.at(0), LogicAlpha);
    controller.slotCreateLogicBlock(block);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Create Logic Blocks"));
    QCOMPARE(controller.undoStack()->command(0)->childCount(), 3);
    for (const SkinElementSPtr &element : elements)
        QCOMPARE(element->logicBlocks, QList<SkinElementLogicBlockSPtr>{block});
    controller.undoStack()->undo();
    QCOMPARE(elements.at(1)->logicBlocks, QList<SkinElementLogicBlockSPtr>{old});
    QCOMPARE(model->toXml(nullptr), before);

    // Only elements that hold a block of the property get a command.
    controller.slotRemoveLogicBlock(block);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Delete Logic Blocks"));
    QCOMPARE(controller.undoStack()->command(0)->childCount(), 1);
    QVERIFY(elements.at(1)->logicBlocks.isEmpty());
}

void TstSkinListCommands::deleteLogicBlockUndoRestoresPlace()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto element = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("e"));
    QList<SkinElementLogicBlockSPtr> blocks;
    for (int property : {1, 2, 3})
        blocks << std::make_shared<SkinElementLogicBlock>(element, property);
    element->logicBlocks = blocks;
    model->addToSelection(element);
    BcSkinController controller(model);
    controller.slotRemoveLogicBlock(blocks.at(0));
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Delete Logic Block"));
    QCOMPARE(element->logicBlocks, blocks.mid(1));
    controller.undoStack()->undo();
    QCOMPARE(element->logicBlocks, blocks);
}

void TstSkinListCommands::rearrangeVariableToFinalIndex_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    QTest::newRow("second to the end") << 1 << 3 << "acdb";
    QTest::newRow("last to the front") << 3 << 0 << "dabc";
}

void TstSkinListCommands::rearrangeVariableToFinalIndex()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);
    const SkinModel2SPtr model = skinEditorTestModel();
    for (const char *name : {"a", "b", "c", "d"})
        model->variables << skinListVariable(QLatin1String(name));
    const QList<SkinVariableSPtr> named = model->variables;
    BcSkinController controller(model);
    controller.slotRearrangeVariable(from, to);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Rearrange Variable"));
    QCOMPARE(skinListNames(model->variables, named), expected);
    controller.undoStack()->undo();
    QCOMPARE(model->variables, named);
}

void TstSkinListCommands::variablesLiveInOneOwner()
{
    std::weak_ptr<SkinVariable> created;
    std::weak_ptr<SkinVariable> original;
    std::weak_ptr<SkinVariable> modified;
    std::weak_ptr<SkinVariable> deleted;
    const SkinModel2SPtr model = skinEditorTestModel();
    {
        BcSkinController controller(model);
        auto keep = skinListVariable(QStringLiteral("keep"));
        auto gone = skinListVariable(QStringLiteral("gone"));
        model->variables = {keep, gone};
        deleted = gone;
        auto block = std::make_shared<SkinElementLogicBlock>(keep.get());
        keep->logicBlock = block;
        original = keep;

        auto made = skinListVariable(QStringLiteral("made"));
        created = made;
        controller.slotCreateVariable(made);
        auto copy = skinListVariableCopy(keep, QStringLiteral("5"));
        modified = copy;
        controller.slotModifyVariable(keep, copy);
        QCOMPARE(block->variable, copy.get());
        controller.slotDeleteVariable(gone);
        QCOMPARE(model->variables, (QList<SkinVariableSPtr>{copy, made}));
        controller.undoStack()->undo();
        QCOMPARE(model->variables, (QList<SkinVariableSPtr>{copy, gone, made}));
        controller.undoStack()->undo();
        QCOMPARE(block->variable, keep.get());
        QCOMPARE(model->variables, (QList<SkinVariableSPtr>{keep, gone, made}));
        controller.undoStack()->undo();
        QCOMPARE(model->variables, (QList<SkinVariableSPtr>{keep, gone}));
        controller.undoStack()->redo();
        controller.undoStack()->redo();
        controller.undoStack()->redo();
        // "Delete Variables" and its undo keep the order.
        controller.slotDeleteAllVariables();
        QVERIFY(model->variables.isEmpty());
        controller.undoStack()->undo();
        QCOMPARE(model->variables, (QList<SkinVariableSPtr>{copy, made}));
        controller.undoStack()->undo();
        controller.undoStack()->undo();
        controller.undoStack()->undo();
        QCOMPARE(model->variables, (QList<SkinVariableSPtr>{keep, gone}));
    }
    // The stack is gone: what the skin does not hold is freed, what it holds lives on.
    QVERIFY(created.expired());
    QVERIFY(modified.expired());
    QVERIFY(!deleted.expired());
    QVERIFY(!original.expired());
    QCOMPARE(model->variables.size(), 2);
    model->variables.clear();
    QVERIFY(deleted.expired());
    QVERIFY(original.expired());
}

void TstSkinListCommands::modifyVariableMergesOnlyNumberEditsOfOneVariable_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("sameVariable");
    QTest::addColumn<int>("steps");
    QTest::newRow("number typed twice") << 1 << true << 1;
    QTest::newRow("text typed twice") << 0 << true << 2;
    QTest::newRow("two number variables") << 1 << false << 2;
}

void TstSkinListCommands::modifyVariableMergesOnlyNumberEditsOfOneVariable()
{
    QFETCH(int, type);
    QFETCH(bool, sameVariable);
    QFETCH(int, steps);
    const SkinModel2SPtr model = skinEditorTestModel();
    auto first = skinListVariable(QStringLiteral("first"), type);
    auto second = skinListVariable(QStringLiteral("second"), type);
    model->variables = {first, second};
    BcSkinController controller(model);
    auto once = skinListVariableCopy(first, QStringLiteral("1"));
    controller.slotModifyVariable(first, once);
    const SkinVariableSPtr target = sameVariable ? once : second;
    auto twice = skinListVariableCopy(target, QStringLiteral("12"));
    controller.slotModifyVariable(target, twice);
    QCOMPARE(controller.undoStack()->count(), steps);
    while (controller.undoStack()->canUndo())
        controller.undoStack()->undo();
    QCOMPARE(model->variables, (QList<SkinVariableSPtr>{first, second}));
    while (controller.undoStack()->canRedo())
        controller.undoStack()->redo();
    QCOMPARE(model->variables.at(sameVariable ? 0 : 1), twice);
}

void TstSkinListCommands::externalFilesUndoInOrder()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    QList<SkinExternalFileSPtr> named;
    for (const char *url : {"a.css", "b.css", "c.js"}) {
        named << std::make_shared<SkinExternalFile>();
        named.last()->url = QLatin1String(url);
    }
    model->externalFiles = named;
    BcSkinController controller(model);
    controller.slotRearrangeExternalFile(2, 0, &model->externalFiles);
    QCOMPARE(skinListNames(model->externalFiles, named), QStringLiteral("cab"));
    controller.slotRemoveExternalFile(named.at(0), &model->externalFiles);
    QCOMPARE(skinListNames(model->externalFiles, named), QStringLiteral("cb"));
    controller.undoStack()->undo();
    QCOMPARE(skinListNames(model->externalFiles, named), QStringLiteral("cab"));
    controller.undoStack()->undo();
    QCOMPARE(model->externalFiles, named);

    auto edited = std::make_shared<SkinExternalFile>();
    edited->fileType = 1;
    edited->url = QStringLiteral("d.js");
    controller.slotModifyExternalFile(1, edited, &model->externalFiles);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Modify External File"));
    QCOMPARE(model->externalFiles, named);
    QCOMPARE(named.at(1)->url, QStringLiteral("d.js"));
    QCOMPARE(named.at(1)->fileType, 1);
    controller.undoStack()->undo();
    QCOMPARE(named.at(1)->url, QStringLiteral("b.css"));
    QCOMPARE(named.at(1)->fileType, 0);
}

void TstSkinListCommands::externalFileTraceHidesCredentials()
{
    QStringList lines;
    static QStringList *recorded = nullptr;
    recorded = &lines;
    QLoggingCategory::setFilterRules(QStringLiteral("turnscope.skineditor.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                                                const QString &message) {
        if (message.startsWith(QLatin1String("SkinUndoLog: ")))
            recorded->append(message);
    });
    const SkinModel2SPtr model = skinEditorTestModel();
    auto file = std::make_shared<SkinExternalFile>();
    file->url = QStringLiteral("https://user:secret@example.com/style.css?token=abc");
    {
        BcSkinController controller(model);
        controller.slotAddExternalFile(file, &model->externalFiles);
        controller.undoStack()->undo();
    }
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(lines.size(), 3);
    for (const QString &line : std::as_const(lines)) {
        QVERIFY2(line.contains(QLatin1String("https://example.com/style.css")), qPrintable(line));
        QVERIFY2(!line.contains(QLatin1String("secret")) && !line.contains(QLatin1String("token")), qPrintable(line));
    }
}

void TstSkinListCommands::localFileRenameKeepsBytes()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    std::weak_ptr<SkinLocalFile> added;
    {
        BcSkinController controller(model);
        auto file = std::make_shared<SkinLocalFile>();
        file->fileName = QStringLiteral("data.json");
        file->data = "{}";
        controller.slotAddLocalFile(file, &model->localFiles);
        auto renamed = std::make_shared<SkinLocalFile>();
        renamed->fileName = QStringLiteral("other.json");
        controller.slotModifyLocalFile(0, renamed, &model->localFiles);
        QCOMPARE(model->localFiles.first(), file);
        QCOMPARE(file->fileName, QStringLiteral("other.json"));
        QCOMPARE(file->data, QByteArray("{}"));
        controller.undoStack()->undo();
        QCOMPARE(file->fileName, QStringLiteral("data.json"));
        controller.undoStack()->undo();
        QVERIFY(model->localFiles.isEmpty());
        added = file;
    }
    QVERIFY(added.expired());
}

void TstSkinListCommands::soundIdsAndDefaults_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("id");
    QTest::newRow("up to the first dot") << "intro.theme.mp3" << "intro";
    QTest::newRow("letters beyond Latin-1 kept") << QStringLiteral("Grüße_мир.mp3") << QStringLiteral("Grüße_мир");
}

void TstSkinListCommands::soundIdsAndDefaults()
{
    QFETCH(QString, fileName);
    QFETCH(QString, id);
    QTemporaryDir dir;
    const QString path = skinListWriteFile(dir, fileName, "sound bytes");
    const SkinModel2SPtr model = skinEditorTestModel();
    model->sounds << std::make_shared<SkinSound>(model);
    BcSkinController controller(model);
    controller.slotAddOneSound(path);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Add Sound"));
    QCOMPARE(model->sounds.size(), 2);
    const SkinSoundSPtr sound = model->sounds.last();
    QCOMPARE(sound->id, id);
    QCOMPARE(sound->level, 1.0f);
    QCOMPARE(sound->loop, -1);
    QCOMPARE(sound->frame, 0);
    QCOMPARE(sound->data, QByteArray("sound bytes"));

    // A file that is not there adds nothing.
    controller.slotAddOneSound(dir.filePath(QStringLiteral("missing.mp3")));
    QCOMPARE(controller.undoStack()->count(), 1);
}

void TstSkinListCommands::unreadableSoundIsReported()
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("locked.mp3"));
    if (::geteuid() == 0) {
        // The superuser reads every plain file; a kernel setting that only takes writes is
        // a file nobody can read.
        const QString writeOnly = QStringLiteral("/proc/sys/vm/compact_memory");
        if (!QFileInfo(writeOnly).isFile() || !QFile::link(writeOnly, path))
            QSKIP("no file here that the superuser cannot read");
    } else {
        skinListWriteFile(dir, QStringLiteral("locked.mp3"));
        QFile::setPermissions(path, QFileDevice::WriteOwner);
    }
    SkinListDialogs dialogs;
    QStringList texts;
    dialogs.fake().respond = [&](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            texts << box->text();
        return int(QDialog::Accepted);
    };
    const SkinModel2SPtr model = skinEditorTestModel();
    SkinEditorTestWindow window;
    BcSkinController controller(model, &window);
    controller.slotAddOneSound(path);
    QCOMPARE(controller.undoStack()->count(), 0);
    QVERIFY(model->sounds.isEmpty());
    QCOMPARE(texts.size(), 1);
    QVERIFY(texts.first().contains(QLatin1String("locked.mp3")));
}

void TstSkinListCommands::soundDialogSteps_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sounds");
    QTest::newRow("one file") << QStringList{"one.mp3"} << 1 << "Add Sound" << 1;
    QTest::newRow("three files") << QStringList{"a.mp3", "b.ogg", "c.ac3"} << 1 << "Add Sounds" << 3;
    QTest::newRow("cancelled") << QStringList() << 0 << "" << 0;
}

void TstSkinListCommands::soundDialogSteps()
{
    QFETCH(QStringList, chosen);
    QFETCH(int, steps);
    QFETCH(QString, text);
    QFETCH(int, sounds);
    QTemporaryDir dir;
    for (const QString &name : chosen)
        skinListWriteFile(dir, name);
    SkinListDialogs dialogs;
    QString caption;
    dialogs.fake().respond = [&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files)
            return int(QDialog::Rejected);
        caption = files->windowTitle();
        if (chosen.isEmpty())
            return int(QDialog::Rejected);
        files->setDirectory(dir.path());
        QStringList quoted;
        for (const QString &name : chosen)
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
        files->selectFile(chosen.size() == 1 ? chosen.first() : quoted.join(QLatin1Char(' ')));
        return int(QDialog::Accepted);
    };
    const SkinModel2SPtr model = skinEditorTestModel();
    SkinEditorTestWindow window;
    BcSkinController controller(model, &window);
    controller.slotAddSound();
    QCOMPARE(caption, QStringLiteral("Add mp3 Sound"));
    QCOMPARE(controller.undoStack()->count(), steps);
    QCOMPARE(controller.undoStack()->undoText(), text);
    QCOMPARE(model->sounds.size(), sounds);
}

void TstSkinListCommands::soundEditsMergePerSound()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    auto first = std::make_shared<SkinSound>(model);
    auto second = std::make_shared<SkinSound>(model);
    model->sounds = {first, second};
    BcSkinController controller(model);
    const auto levelEdit = [&](const SkinSoundSPtr &sound, float level) {
        auto copy = std::make_shared<SkinSound>(*sound);
        copy->level = level;
        controller.slotModifySound(sound, copy, SkinProperties::PropSoundLevel);
    };
    levelEdit(first, 0.5f);
    levelEdit(first, 0.25f);
    QCOMPARE(controller.undoStack()->count(), 1);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Modify Sound"));
    levelEdit(second, 0.75f);
    QCOMPARE(controller.undoStack()->count(), 2);
    controller.undoStack()->undo();
    controller.undoStack()->undo();
    QCOMPARE(first->level, 1.0f);
    controller.undoStack()->redo();
    QCOMPARE(first->level, 0.25f);
    QCOMPARE(model->sounds, (QList<SkinSoundSPtr>{first, second}));
}

void TstSkinListCommands::removedSoundIsNoLongerSelected()
{
    QTemporaryDir dir;
    const SkinModel2SPtr model = skinEditorTestModel();
    BcSkinController controller(model);
    controller.slotAddOneSound(skinListWriteFile(dir, QStringLiteral("click.mp3")));
    const SkinSoundSPtr added = model->sounds.first();
    model->setSelectedSound(added.get());
    controller.undoStack()->undo();
    QVERIFY(!model->selectedSound);
    QVERIFY(model->sounds.isEmpty());

    auto a = std::make_shared<SkinSound>(model);
    auto b = std::make_shared<SkinSound>(model);
    auto c = std::make_shared<SkinSound>(model);
    model->sounds = {a, b, c};
    model->setSelectedSound(b.get());
    controller.slotDeleteSound(b);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Delete Sound"));
    QVERIFY(!model->selectedSound);
    controller.undoStack()->undo();
    QCOMPARE(model->sounds, (QList<SkinSoundSPtr>{a, b, c}));
}

TURNSCOPE_TEST(TstSkinListCommands);
#include "tst_skinlistcommands.moc"
