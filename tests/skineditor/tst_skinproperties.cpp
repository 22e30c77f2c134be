// The properties panel's frame: which sections a selection shows, that refreshing pushes
// nothing, the skin-wide editors, the remembered open states with solo mode and stepping,
// and the code files read when a skin opens.
#include "common/bcappsettings.h"
#include "testsupport/testsupport.h"

#include "skindialogtestpixels.h"
#include "skineditortestscene.h"

#include "common/bccollapseheader.h"
#include "common/bcdialogrunner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementtext.h"
#include "skin/skinsound.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/skinproperties.h"

#include <QFileSystemWatcher>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtTest>

namespace skinpropertiestest {

using Section = SkinProperties::Section;

// A panel over a fresh skin, shown, with its controller.
struct PropertiesPanelScene {
    // Declared first because the controller is built from it. Members are destroyed in reverse
    // order, so the panel goes before the controller and the model it works on.
    SkinModel2SPtr model = skinEditorTestModel();
    std::shared_ptr<BcSkinController> controller = std::make_shared<BcSkinController>(model);
    std::unique_ptr<SkinProperties> panel;

    PropertiesPanelScene()
    {
        panel = std::make_unique<SkinProperties>(controller, model);
        // Makes the connection the panel needs to follow the model, so a test can change the
        // model, call notifyChanged() and find the panel refreshed.
        QObject::connect(model.get(), &SkinModel2::changed, panel.get(), &SkinProperties::slotUpdateProperties);
        panel->resize(360, 900);
        panel->show();
    }

    QList<Section> visibleSections() const
    {
        QList<Section> shown;
        for (int i = 0; i < SkinProperties::SectionCount; ++i) {
            // Asks whether the header would show if the panel did, so the result does not depend
            // on the window being on screen. The sections come out in the order of the enum, and
            // expected lists have to be written in that order.
            if (panel->sectionHeader(Section(i))->isVisibleTo(panel.get()))
                shown << Section(i);
        }
        return shown;
    }

    QList<Section> openSections() const
    {
        QList<Section> open;
        for (int i = 0; i < SkinProperties::SectionCount; ++i) {
            // Reads the header's flag whether the section is shown or not, so an open Sound
            // section turns up here even while it is hidden.
            if (panel->sectionHeader(Section(i))->open)
                open << Section(i);
        }
        return open;
    }

    // Sets every section, hidden ones included, so a test starts from a known state whatever the
    // defaults are.
    void openOnly(const QList<Section> &sections)
    {
        for (int i = 0; i < SkinProperties::SectionCount; ++i)
            panel->sectionHeader(Section(i))->setOpen(sections.contains(Section(i)), true);
    }
};

// Answers every message box with the given button and keeps the texts it saw.
struct PropertiesBoxAnswers {
    QStringList texts;
    // Read at the moment a box appears, so a test may set it after creating this object.
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    std::shared_ptr<BcDialogRunner> previous;

    PropertiesBoxAnswers()
    {
        auto runner = std::make_shared<BcFakeDialogRunner>();
        // The function keeps a pointer to this object, which therefore has to stay where it was
        // created until the destructor puts the former runner back.
        runner->respond = [this](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                texts << box->text();
                // A box without the wanted button is not clicked at all. Its text is still kept,
                // and the caller gets Accepted as for any other dialog.
                if (QAbstractButton *button = box->button(answer))
                    button->click();
            }
            return int(QDialog::Accepted);
        };
        // setCurrent() hands back the runner it replaced, which is kept for the destructor.
        previous = BcDialogRunner::setCurrent(runner);
    }
    // Two of these objects may live at once, as in the test for outside code files. They are
    // destroyed in reverse order, so each puts back exactly the runner it found.
    ~PropertiesBoxAnswers() { BcDialogRunner::setCurrent(previous); }
};

// What the panel shows with nothing selected. The order matters, as the list is compared with the
// result of visibleSections().
const QList<Section> skinSections = {SkinProperties::SectionCanvas, SkinProperties::SectionMargins,
                                     SkinProperties::SectionVariables, SkinProperties::SectionExternalFiles,
                                     SkinProperties::SectionSkinNotes};

void clearPanelSettings()
{
    // Removing a group name drops every key below it, so the stored open states of all sections go
    // at once.
    QSettings settings;
    settings.remove(QStringLiteral("skineditor"));
}

} // namespace skinpropertiestest

using namespace skinpropertiestest;

// Nearly every test follows the same path: build a PropertiesPanelScene over a fresh skin, change
// the model or call one of the panel's slots, then compare the visible or open sections or the
// number of undo steps. The scene gives direct access to the model, the controller and the panel.
class TstSkinProperties : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. A panel leaves its open states in the settings, so without this a
    // test would start with the sections its predecessor had open.
    void init() { clearPanelSettings(); }

    void visibleSectionsFollowTheSelection_data();
    void visibleSectionsFollowTheSelection();
    void elementMasksKeepOnlyCommonRows();
    void refreshesPushNothing();
    void widthStepsMergeIntoOneSkinStep();
    void skinWideEditorsPushNothingInsideAContainer();
    void openStatesAreWrittenWhateverThePreference();
    void rememberedOpenStatesWithoutKeysStartClosed();
    void soloModeKeepsTheFirstOpenSection();
    void openingInSoloModeClosesTheOthers();
    void nextAndPreviousWrapAround();
    void showActionsTwiceRestoresTheFormerSections();
    void soundNeverTakesPartInNavigation();
    void addVariablesWithoutSelectionWarns();
    void codeFileInsideTheSkinFolderIsReadAtOpen();
    void codeFileOutsideTheSkinFolderAsksFirst();
    void panelIsNotBlank();
    void gridStacksWhileTheColumnIsNarrow_data();
    void gridStacksWhileTheColumnIsNarrow();
    void marginLabelsStandByTheirFields_data();
    void marginLabelsStandByTheirFields();
};

void TstSkinProperties::visibleSectionsFollowTheSelection_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QList<Section>>("expected");

    // An entered container keeps the five skin sections and appends its two logic sections after
    // them.
    QList<Section> withLogic = skinSections;
    withLogic << SkinProperties::SectionActions << SkinProperties::SectionModifiers;
    QTest::newRow("nothing selected shows the five skin sections") << QString() << skinSections;
    QTest::newRow("a selected sound shows only Sound") << QStringLiteral("sound")
                                                       << QList<Section>{SkinProperties::SectionSound};
    QTest::newRow("an entered container adds its actions and modifiers") << QStringLiteral("entered") << withLogic;
    // With two kinds of element selected, the sections that belong to only one kind drop out, and
    // so do actions and modifiers, which the single rectangle below does show.
    QTest::newRow("text and image share position, appearance and the advanced sections")
        << QStringLiteral("text+image")
        << QList<Section>{SkinProperties::SectionPosition, SkinProperties::SectionAppearance,
                          SkinProperties::SectionAccessibility, SkinProperties::SectionAdvanced,
                          SkinProperties::SectionNotes};
    QTest::newRow("one rectangle shows its logic sections")
        << QStringLiteral("rectangle")
        << QList<Section>{SkinProperties::SectionPosition,      SkinProperties::SectionAppearance,
                          SkinProperties::SectionRectangle,     SkinProperties::SectionAccessibility,
                          SkinProperties::SectionAdvanced,      SkinProperties::SectionActions,
                          SkinProperties::SectionModifiers,     SkinProperties::SectionNotes};
}

void TstSkinProperties::visibleSectionsFollowTheSelection()
{
    QFETCH(QString, selection);
    QFETCH(QList<Section>, expected);

    PropertiesPanelScene scene;
    // Every row builds the same skin and differs only in what is selected, so a difference in the
    // sections can only come from the selection.
    auto text = skinEditorTestElement<SkinElementText>(scene.model, QStringLiteral("text"));
    auto image = skinEditorTestElement<SkinElementImage>(scene.model, QStringLiteral("image"));
    auto rectangle = skinEditorTestElement<SkinElementRectangle>(scene.model, QStringLiteral("rectangle"));
    auto container = skinEditorTestElement<SkinElementContainer>(scene.model, QStringLiteral("container"));
    auto sound = std::make_shared<SkinSound>(scene.model);
    sound->id = QStringLiteral("click");
    scene.model->sounds << sound;

    if (selection == QLatin1String("sound")) {
        // Only a raw pointer is passed; the sound is kept alive by the model's list it was added
        // to above.
        scene.model->setSelectedSound(sound.get());
    } else if (selection == QLatin1String("entered")) {
        scene.model->setEnteredContainer(container);
    } else if (selection == QLatin1String("text+image")) {
        // The current element is set as well as the selection, as the two are separate states of
        // the model.
        scene.model->addToSelection(text);
        scene.model->addToSelection(image);
        scene.model->setCurrentElement(text);
    } else if (selection == QLatin1String("rectangle")) {
        scene.model->selectOnly(rectangle);
        scene.model->setCurrentElement(rectangle);
    }
    // Triggers the refresh through the connection made by the scene. The row with nothing selected
    // passes all branches above and only gets this refresh.
    scene.model->notifyChanged();
    QCOMPARE(scene.visibleSections(), expected);
}

void TstSkinProperties::elementMasksKeepOnlyCommonRows()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    // Each bit stands for one row of the panel, and a selection of several elements shows the rows
    // whose bit is set for all of them, which is the bitwise AND below.
    const quint64 text = SkinProperties::sectionMaskFor(makeSkinElement<SkinElementText>(model));
    const quint64 image = SkinProperties::sectionMaskFor(makeSkinElement<SkinElementImage>(model));
    const quint64 pdf = SkinProperties::sectionMaskFor(makeSkinElement<SkinElementPdf>(model));
    const quint64 both = text & image;
    // Size rows, cursor and the inner CSS row stay; masking, rectangle and text go.
    QVERIFY(both & (quint64(1) << 2));
    QVERIFY(both & (quint64(1) << 35));
    QVERIFY(both & (quint64(1) << 29));
    QVERIFY(!(both & (quint64(1) << 6)));
    QVERIFY(!(both & (quint64(1) << 10)));
    QVERIFY(!(both & (quint64(1) << 8)));
    // Any PDF in the selection takes the cursor row away.
    QVERIFY(!((pdf & text) & (quint64(1) << 35)));
    // Without an element no bit is set, so callers may pass null.
    QCOMPARE(SkinProperties::sectionMaskFor(nullptr), quint64(0));
}

void TstSkinProperties::refreshesPushNothing()
{
    PropertiesPanelScene scene;
    auto text = skinEditorTestElement<SkinElementText>(scene.model, QStringLiteral("text"));
    auto container = skinEditorTestElement<SkinElementContainer>(scene.model, QStringLiteral("box"));
    // Watches the signal as well as the final count, so a step that was pushed and then taken back
    // again would also be noticed.
    QSignalSpy pushes(scene.controller->undoStack(), &QUndoStack::indexChanged);
    for (int i = 0; i < 20; ++i) {
        // Gives the size fields new numbers in each round, up to 659 x 518 in the last. Filling a
        // field with a new value could look like an edit by the user, which is exactly what must
        // not reach the undo stack.
        scene.model->setSize(640 + i, 480 + 2 * i);
        // Goes round in fours: even rounds clear the selection, rounds 1, 5, 9 and so on select
        // the text, rounds 3, 7, 11 and so on the container. Both are converted to the base
        // pointer because the conditional needs one common type.
        if (i % 2)
            scene.model->selectOnly(i % 4 == 1 ? SkinElementSPtr(text) : SkinElementSPtr(container));
        else
            scene.model->clearSelection();
        scene.model->notifyChanged();
    }
    QCOMPARE(pushes.count(), 0);
    QCOMPARE(scene.controller->undoStack()->count(), 0);
}

void TstSkinProperties::widthStepsMergeIntoOneSkinStep()
{
    PropertiesPanelScene scene;
    // The width is taken to be the first spin box of the panel, and the 640 checked below confirms
    // it. A new spin box placed before it would break this lookup.
    auto *width = scene.panel->findChildren<QSpinBox *>().value(0);
    QVERIFY(width);
    QCOMPARE(width->value(), 640);
    // Each step adds 10, so ten steps lead from 640 to 740. They are ten separate edits and must
    // still end up as one entry on the stack.
    for (int i = 0; i < 10; ++i)
        width->stepUp();
    QUndoStack *stack = scene.controller->undoStack();
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Modify Skin Settings"));
    QCOMPARE(scene.model->width, 740);
    stack->undo();
    QCOMPARE(scene.model->width, 640);
    // The refresh after the undo shows the restored width without pushing anything.
    QCOMPARE(width->value(), 640);
    // A push during the refresh would have moved the index back to 1 and thrown away the step that
    // can be redone.
    QCOMPARE(stack->index(), 0);
}

void TstSkinProperties::skinWideEditorsPushNothingInsideAContainer()
{
    PropertiesPanelScene scene;
    auto container = skinEditorTestElement<SkinElementContainer>(scene.model, QStringLiteral("box"));
    // The skin sections stay visible inside a container, so the width field can still be reached;
    // hiding it is not what keeps the stack empty.
    scene.model->setEnteredContainer(container);
    scene.model->notifyChanged();
    auto *width = scene.panel->findChildren<QSpinBox *>().value(0);
    // The same step that adds an entry at the top level of the skin. Here both the stack and the
    // model's width have to stay as they were.
    width->stepUp();
    QCOMPARE(scene.controller->undoStack()->count(), 0);
    QCOMPARE(scene.model->width, 640);
}

void TstSkinProperties::openStatesAreWrittenWhateverThePreference()
{
    {
        // The settings object lives in a block of its own, so it is finished before the panel
        // reads anything.
        QSettings settings;
        settings.setValue(BcAppSettings::rememberSkinPropertiesOpen.key(), false);
        // Not read while remembering is off.
        settings.setValue(SkinProperties::sectionKey(SkinProperties::SectionText), true);
        // Both stored values are the opposite of the state a fresh panel starts with, so reading
        // them by mistake would show: Text would be open and Canvas closed.
        settings.setValue(SkinProperties::sectionKey(SkinProperties::SectionCanvas), false);
    }
    {
        // The block ends the panel's life, and the keys are examined only after that.
        PropertiesPanelScene scene;
        QCOMPARE(scene.openSections().contains(SkinProperties::SectionCanvas), true);
        QCOMPARE(scene.panel->sectionHeader(SkinProperties::SectionText)->open, false);
        scene.panel->sectionHeader(SkinProperties::SectionMargins)->setOpen(false, true);
    }
    QSettings settings;
    // Every section must have its key, also those that were never shown. The index in the message
    // tells which one is missing.
    for (int i = 0; i < SkinProperties::SectionCount; ++i)
        QVERIFY2(settings.contains(SkinProperties::sectionKey(Section(i))), qPrintable(QString::number(i)));
    QCOMPARE(settings.value(SkinProperties::sectionKey(SkinProperties::SectionCanvas)).toBool(), true);
    QCOMPARE(settings.value(SkinProperties::sectionKey(SkinProperties::SectionMargins)).toBool(), false);
    QCOMPARE(settings.value(SkinProperties::sectionKey(SkinProperties::SectionText)).toBool(), false);
    // Nothing touched Sound, so this is its state in a fresh panel: open, although the section was
    // hidden.
    QCOMPARE(settings.value(SkinProperties::sectionKey(SkinProperties::SectionSound)).toBool(), true);
}

void TstSkinProperties::rememberedOpenStatesWithoutKeysStartClosed()
{
    // Remembering is on, but init() has removed the keys, so the panel finds no state to restore.
    QSettings().setValue(BcAppSettings::rememberSkinPropertiesOpen.key(), true);
    {
        PropertiesPanelScene scene;
        // Even Sound is closed here, unlike in a panel that does not remember its states.
        QCOMPARE(scene.openSections(), QList<Section>());
        for (Section section : skinSections) {
            // Closed is not hidden: the headers stay in view so that the user can open them, and
            // only the bodies are gone.
            QVERIFY(scene.panel->sectionHeader(section)->isVisibleTo(scene.panel.get()));
            QVERIFY(!scene.panel->sectionHeader(section)->body->isVisibleTo(scene.panel.get()));
        }
        scene.panel->sectionHeader(SkinProperties::SectionVariables)->setOpen(true, true);
    }
    // Created after the first panel was destroyed, so it reads what that one left behind. Only the
    // section opened there may come back open.
    PropertiesPanelScene again;
    QCOMPARE(again.openSections(), QList<Section>{SkinProperties::SectionVariables});
    QVERIFY(again.panel->sectionHeader(SkinProperties::SectionVariables)->body->isVisibleTo(again.panel.get()));
}

void TstSkinProperties::soloModeKeepsTheFirstOpenSection()
{
    PropertiesPanelScene scene;
    // Four different cases at once: Margins and Skin Notes are shown, Text is hidden with nothing
    // selected, and Sound follows its own rule.
    scene.openOnly({SkinProperties::SectionMargins, SkinProperties::SectionSkinNotes, SkinProperties::SectionText,
                    SkinProperties::SectionSound});
    QSignalSpy announced(scene.panel.get(), &SkinProperties::signalToggleSoloMode);
    // Margins is the first open section and stays. Skin Notes closes because it comes later, and
    // the hidden Text closes with it.
    scene.panel->setSoloMode(true);
    QCOMPARE(announced.count(), 1);
    QVERIFY(scene.panel->soloMode());
    QVERIFY(scene.panel->sectionHeader(SkinProperties::SectionMargins)->soloMode);
    // Hidden sections close too; Sound is left as it was.
    QCOMPARE(scene.openSections(), (QList<Section>{SkinProperties::SectionMargins, SkinProperties::SectionSound}));
}

void TstSkinProperties::openingInSoloModeClosesTheOthers()
{
    PropertiesPanelScene scene;
    scene.panel->setSoloMode(true);
    BcCollapseHeader *notes = scene.panel->sectionHeader(SkinProperties::SectionSkinNotes);
    // Together with the signal emitted next, this stands for the user's click: first the header
    // changes its state, then it tells the panel, which closes the others.
    notes->setOpen(true, true);
    emit notes->toggled(true);
    QCOMPARE(scene.openSections(), (QList<Section>{SkinProperties::SectionSkinNotes, SkinProperties::SectionSound}));
    QVERIFY(!scene.panel->sectionHeader(SkinProperties::SectionCanvas)->body->isVisibleTo(scene.panel.get()));

    // Opening all leaves solo mode and opens the shown sections only.
    QSignalSpy announced(scene.panel.get(), &SkinProperties::signalToggleSoloMode);
    // Stands for the request to open all sections, sent from one header but meant for the whole
    // panel.
    emit notes->toggleAllOpen(true);
    QCOMPARE(announced.count(), 1);
    // The announced value is the new state of the mode, here off.
    QCOMPARE(announced.first().first().toBool(), false);
    QVERIFY(!scene.panel->soloMode());
    for (Section section : skinSections)
        QVERIFY(scene.panel->sectionHeader(section)->open);
    QVERIFY(!scene.panel->sectionHeader(SkinProperties::SectionText)->open);
}

void TstSkinProperties::nextAndPreviousWrapAround()
{
    PropertiesPanelScene scene;
    // Closes Sound too; otherwise it would appear in each result of openSections() below.
    scene.openOnly({});
    // With nothing open there is no section to step back from, so the step backwards does nothing,
    // while the step forwards opens the first section.
    scene.panel->slotShowPrevNextPane(false);
    QCOMPARE(scene.openSections(), QList<Section>());
    scene.panel->slotShowPrevNextPane(true);
    QCOMPARE(scene.openSections(), QList<Section>{SkinProperties::SectionCanvas});
    // Skin Notes is the last of the five shown sections, so the next step has to wrap round to
    // Canvas, and the step back from there returns to it.
    scene.openOnly({SkinProperties::SectionSkinNotes});
    scene.panel->slotShowPrevNextPane(true);
    QCOMPARE(scene.openSections(), QList<Section>{SkinProperties::SectionCanvas});
    scene.panel->slotShowPrevNextPane(false);
    QCOMPARE(scene.openSections(), QList<Section>{SkinProperties::SectionSkinNotes});
    // Two open: the step only closes the later one.
    scene.openOnly({SkinProperties::SectionMargins, SkinProperties::SectionVariables});
    scene.panel->slotShowPrevNextPane(true);
    QCOMPARE(scene.openSections(), QList<Section>{SkinProperties::SectionMargins});
}

void TstSkinProperties::showActionsTwiceRestoresTheFormerSections()
{
    PropertiesPanelScene scene;
    auto rectangle = skinEditorTestElement<SkinElementRectangle>(scene.model, QStringLiteral("box"));
    // Needs one selected element, as the Actions section is not shown for the bare skin.
    scene.model->selectOnly(rectangle);
    scene.model->setCurrentElement(rectangle);
    scene.model->notifyChanged();
    scene.openOnly({SkinProperties::SectionPosition, SkinProperties::SectionAdvanced});
    // The first call has to remember Position and Advanced before it closes them; the second call
    // brings them back.
    scene.panel->slotShowActions();
    QCOMPARE(scene.openSections(), QList<Section>{SkinProperties::SectionActions});
    QVERIFY(scene.panel->sectionHeader(SkinProperties::SectionActions)->body->isVisibleTo(scene.panel.get()));
    scene.panel->slotShowActions();
    QCOMPARE(scene.openSections(), (QList<Section>{SkinProperties::SectionPosition, SkinProperties::SectionAdvanced}));
    // Starts from the restored sections and must leave only Modifiers open, so the two logic
    // sections behave alike.
    scene.panel->slotShowModifiers();
    QCOMPARE(scene.openSections(), QList<Section>{SkinProperties::SectionModifiers});
}

void TstSkinProperties::soundNeverTakesPartInNavigation()
{
    PropertiesPanelScene scene;
    auto sound = std::make_shared<SkinSound>(scene.model);
    scene.model->sounds << sound;
    scene.model->setSelectedSound(sound.get());
    scene.model->notifyChanged();
    BcCollapseHeader *soundHeader = scene.panel->sectionHeader(SkinProperties::SectionSound);
    QVERIFY(soundHeader->isVisibleTo(scene.panel.get()));
    // The starting state that everything below has to leave alone.
    QVERIFY(soundHeader->open);
    // Runs through the ways in which sections get closed: stepping on, closing all, solo mode and
    // jumping to the actions. None of them may touch the Sound header, which must not take the
    // solo flag either.
    scene.panel->slotShowPrevNextPane(true);
    emit scene.panel->sectionHeader(SkinProperties::SectionCanvas)->toggleAllOpen(false);
    scene.panel->setSoloMode(true);
    scene.panel->slotShowActions();
    QVERIFY(soundHeader->open);
    QVERIFY(!soundHeader->soloMode);
}

void TstSkinProperties::addVariablesWithoutSelectionWarns()
{
    PropertiesPanelScene scene;
    // Must exist before the slot is called, since a real message box would wait for a click that
    // never comes.
    PropertiesBoxAnswers answers;
    scene.panel->slotAddCustPropVariables();
    QCOMPARE(answers.texts,
             QStringList{QStringLiteral(
                 "You first have to select the variables you want to add to the skin in the table above!")});
    // After the warning the slot has to stop without leaving an empty step behind.
    QCOMPARE(scene.controller->undoStack()->count(), 0);
}

void TstSkinProperties::codeFileInsideTheSkinFolderIsReadAtOpen()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("widget.js")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("console.log('from file');\n");
    file.close();

    PropertiesPanelScene scene;
    PropertiesBoxAnswers answers;
    // The skin file itself is never written. Only its folder matters, as the place from which
    // "widget.js" is resolved.
    scene.model->fileName = folder.filePath(QStringLiteral("skin.ggsk"));
    auto code = skinEditorTestElement<SkinElementCode>(scene.model, QStringLiteral("code"));
    code->code = QStringLiteral("stored");
    code->codeFromFile = true;
    code->codeFile = QStringLiteral("widget.js");
    // The second element already holds exactly the file's text, so it needs no change. That is why
    // a single undo step is expected below although two elements read the file.
    auto same = skinEditorTestElement<SkinElementCode>(scene.model, QStringLiteral("same"));
    same->code = QStringLiteral("console.log('from file');\n");
    same->codeFromFile = true;
    same->codeFile = QStringLiteral("widget.js");

    scene.panel->slotSkinChanged();
    QCOMPARE(code->code, QStringLiteral("console.log('from file');\n"));
    QCOMPARE(scene.controller->undoStack()->count(), 1);
    // The file lies beside the skin, so no question may be asked.
    QVERIFY(answers.texts.isEmpty());
    // The window clears the stack when the skin has opened.
    scene.controller->undoStack()->clear();
    // Clearing the stack drops the steps without undoing them, so the text read from the file
    // stays.
    QCOMPARE(code->code, QStringLiteral("console.log('from file');\n"));
}

void TstSkinProperties::codeFileOutsideTheSkinFolderAsksFirst()
{
    // Two separate temporary folders, so the code file lies neither in the skin's folder nor below
    // it.
    QTemporaryDir skinFolder;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("secret.js"));
    QFile file(outside);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("outside");
    file.close();

    PropertiesPanelScene scene;
    PropertiesBoxAnswers answers;
    answers.answer = QMessageBox::No;
    scene.model->fileName = skinFolder.filePath(QStringLiteral("skin.ggsk"));
    auto code = skinEditorTestElement<SkinElementCode>(scene.model, QStringLiteral("code"));
    code->code = QStringLiteral("stored");
    code->codeFromFile = true;
    code->codeFile = outside;
    auto relative = skinEditorTestElement<SkinElementCode>(scene.model, QStringLiteral("relative"));
    relative->code = QStringLiteral("stored too");
    relative->codeFromFile = true;
    // The same file written as a path that climbs out of the skin's folder with "..". It must be
    // recognised as outside just like the absolute path.
    relative->codeFile = QDir(skinFolder.path()).relativeFilePath(outside);

    scene.panel->slotSkinChanged();
    // Two elements name the file in different ways, yet only one question is asked, so the answer
    // has to be kept for the resolved file and not for each element.
    QCOMPARE(answers.texts.size(), 1);
    QVERIFY(answers.texts.first().contains(QDir::toNativeSeparators(outside)));
    QCOMPARE(code->code, QStringLiteral("stored"));
    QCOMPARE(relative->code, QStringLiteral("stored too"));
    QCOMPARE(scene.controller->undoStack()->count(), 0);
    // A refused file must not be watched either, or a later change to it would bring it in after
    // all. The watcher object itself exists even when it has no files.
    QVERIFY(scene.panel->findChild<QFileSystemWatcher *>()->files().isEmpty());
    // Declined once, the same window does not ask again.
    scene.panel->slotSkinChanged();
    QCOMPARE(answers.texts.size(), 1);

    // Agreed to, the file is read and watched.
    PropertiesPanelScene other;
    PropertiesBoxAnswers yes;
    yes.answer = QMessageBox::Yes;
    other.model->fileName = scene.model->fileName;
    auto agreed = skinEditorTestElement<SkinElementCode>(other.model, QStringLiteral("code"));
    agreed->codeFromFile = true;
    agreed->codeFile = outside;
    other.panel->slotSkinChanged();
    QCOMPARE(yes.texts.size(), 1);
    QCOMPARE(agreed->code, QStringLiteral("outside"));
    // The watcher reports the cleaned path, so the expected one is cleaned in the same way before
    // they are compared.
    QCOMPARE(other.panel->findChild<QFileSystemWatcher *>()->files(), QStringList{QDir::cleanPath(outside)});
}

void TstSkinProperties::panelIsNotBlank()
{
    PropertiesPanelScene scene;
    QVERIFY(skinDialogShowsSomething(scene.panel->grab().toImage()));
}

void TstSkinProperties::gridStacksWhileTheColumnIsNarrow_data()
{
    QTest::addColumn<int>("constraint");
    QTest::newRow("grid of its own size") << int(QLayout::SetDefaultConstraint);
    // With this constraint the layout holds its widget at the size hint, so the body does not
    // simply take the width of the column. The stacking has to work in that case too.
    QTest::newRow("grid of fixed size") << int(QLayout::SetFixedSize);
}

// A section's grid puts its label above its field while the column is too narrow for both
// side by side, without scrolling sideways, and beside it again once the column is wide.
void TstSkinProperties::gridStacksWhileTheColumnIsNarrow()
{
    QFETCH(int, constraint);
    QScrollArea area;
    // Lets the panel follow the width of the viewport; without it the panel would keep its own
    // width and the column would never become narrow.
    area.setWidgetResizable(true);
    auto *panel = new QWidget;
    auto *panelLayout = new QVBoxLayout(panel);
    auto *body = new QWidget(panel);
    panelLayout->addWidget(body);
    // Takes up the spare height, so the body stays at the top of the panel.
    panelLayout->addStretch();
    auto *grid = new QGridLayout(body);
    grid->setSizeConstraint(QLayout::SizeConstraint(constraint));
    auto *label = new QLabel(QStringLiteral("A label of some length:"), body);
    // A field that asks for more width than it needs.
    auto *field = new QPlainTextEdit(body);
    grid->addWidget(label, 0, 0);
    grid->addWidget(field, 0, 1);
    auto *stacker = new SkinGridStacker(grid, panel);
    area.setWidget(panel);
    area.resize(800, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));

    // Goes from wide to narrow and back, because the return is a case of its own: a stacked grid
    // needs less width and could otherwise stay stacked.
    for (const auto &[width, narrow] : {std::pair(800, false), std::pair(220, true), std::pair(800, false)}) {
        area.resize(width, 300);
        QTRY_COMPARE(stacker->isStacked(), narrow);
        // A maximum of 0 means that nothing reaches past the viewport, so there is nothing to
        // scroll sideways.
        QTRY_COMPARE(area.horizontalScrollBar()->maximum(), 0);
        if (narrow) {
            // The new places are set by the layout some time after the resize, so the first
            // position is polled; the one after it is then final.
            QTRY_VERIFY(field->y() > label->y());
            QCOMPARE(field->x(), label->x());
        } else {
            QTRY_VERIFY(field->x() >= label->x() + label->width());
            QCOMPARE(field->y(), label->y());
        }
        // Fitting into the column must not be bought by cutting the label short.
        QVERIFY(label->width() >= label->minimumSizeHint().width());
        // Maps the body's right edge into the viewport's coordinates. This catches a body that
        // reaches out of view even when the scroll bar reports nothing.
        QVERIFY(body->mapTo(area.viewport(), QPoint(body->width(), 0)).x() <= area.viewport()->width());
    }
}

void TstSkinProperties::marginLabelsStandByTheirFields_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("stacked");
    // These numbers are widths of the column and not of the window. Both narrow rows must stack,
    // the wide one must not.
    QTest::newRow("a column of 1024 x 700") << 230 << true;
    QTest::newRow("a narrow column") << 180 << true;
    QTest::newRow("a wide column") << 420 << false;
}

// Found at 1024 x 700: stacked in a narrow column, "Top:", "Right:" and "Bottom:" stood at
// the right edge of the panel while their fields stood at the left on the line below.
// Each label stands right above its field when stacked, and right beside it otherwise.
void TstSkinProperties::marginLabelsStandByTheirFields()
{
    QFETCH(int, width);
    QFETCH(bool, stacked);
    PropertiesPanelScene scene;
    // Hidden first, because it has been shown as a window of its own and is about to become a
    // child of the scroll area.
    scene.panel->hide();
    QScrollArea area;
    area.setWidgetResizable(true);
    // The scroll area takes ownership, so the scene has to let go of the panel or it would be
    // deleted twice. The area is declared after the scene and destroyed before it, so the panel
    // still goes before its model and controller.
    area.setWidget(scene.panel.release());
    area.resize(width, 700);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    auto *panel = area.widget();
    QLabel *top = nullptr;
    for (QLabel *label : panel->findChildren<QLabel *>()) {
        if (label->text() == QLatin1String("Top:"))
            top = label;
    }
    QVERIFY(top);
    // The label leads to the body of its section, which limits the search for the other labels and
    // fields to the margins.
    QWidget *body = top->parentWidget();
    // Only direct children are taken, in the order they were created, and the fixed indexes below
    // depend on that order. The count is checked before they are used.
    const QList<QSpinBox *> boxes = body->findChildren<QSpinBox *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(boxes.size(), 4);
    // In the order they are made: top, bottom, left, right.
    const std::pair<QString, QSpinBox *> pairs[] = {
        {QStringLiteral("Top:"), boxes.at(0)}, {QStringLiteral("Right:"), boxes.at(3)}, {QStringLiteral("Bottom:"), boxes.at(1)}};
    // The order of creation differs from that of the labels, so each label is paired with its
    // field by hand: Right goes with index 3 and Bottom with index 1.
    for (const auto &[text, field] : pairs) {
        QLabel *label = nullptr;
        for (QLabel *candidate : body->findChildren<QLabel *>()) {
            if (candidate->text() == text)
                label = candidate;
        }
        QVERIFY(label);
        const QRect said = label->geometry();
        const QRect edited = field->geometry();
        if (stacked) {
            QTRY_COMPARE(label->geometry().left(), field->geometry().left());
            // bottom() is the last row of pixels inside the label, so a field that follows without
            // a gap passes: a label of height 20 at the top ends at 19 and its field may begin at
            // 20.
            QVERIFY2(label->geometry().bottom() < field->geometry().top(), qPrintable(text));
        } else {
            QTRY_VERIFY2(said.right() < edited.left() && edited.left() - said.right() <= 16
                             && qAbs(said.center().y() - edited.center().y()) <= 2,
                         qPrintable(text));
        }
        // The whole label has to lie inside the section, so one pushed over its edge fails even
        // when it lines up with its field.
        QVERIFY2(body->rect().contains(label->geometry()), qPrintable(text));
    }
}

TURNSCOPE_TEST(TstSkinProperties);
#include "tst_skinproperties.moc"
