// Undo commands through the controller: whole random edit sequences undone and redone
// exactly, merge rules, the crop under orientation changes and the input-image edits.
#include "projecttesthelpers.h"
#include "config/bcconfigcustompropsvalues.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/inputundocommands.h"
#include "project/processingundocommands.h"
#include "project/projectdataundocommands.h"
#include "testsupport/testsupport.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The document without the processing time stamp, which every processing edit and its
// undo renew.
QString comparableText(BcObjectProject &project)
{
    // The pattern takes the white space before the element too, so a document with the stamp and
    // one without it end up with the same lines instead of differing by a blank one. Being static,
    // the expression is compiled once and reused by the later calls.
    static const QRegularExpression stamp(QStringLiteral("\\s*<lastmodified>[^<]*</lastmodified>"));
    QString text = project.documentText();
    text.remove(stamp);
    return text;
}

// Writes the size straight into each cell without reading a photo, since the paths used in these
// tests are mere names. The orientation edits need it: a turned crop is worked out from the
// picture's width and height.
void giveImagesSizes(BcObjectProject &project, QSize size)
{
    for (int i = 0; i < project.imageCount(); ++i)
        project.imageAt(i)->size = size;
}

// Compares two document texts line by line and names the first difference.
#define COMPARE_DOCUMENTS(actual, expected)                                                         \
    do {                                                                                            \
        const QStringList a = (actual).split(QLatin1Char('\n'));                                    \
        const QStringList e = (expected).split(QLatin1Char('\n'));                                  \
        for (int line = 0; line < std::min(a.size(), e.size()); ++line)                             \
            QVERIFY2(a.at(line) == e.at(line),                                                      \
                     qPrintable(QStringLiteral("line %1: %2 != %3\n%4")                             \
                                    .arg(line + 1).arg(a.at(line), e.at(line),                      \
                                         e.mid(std::max(0, line - 12), 16).join(QLatin1Char('\n')))));  \
        QCOMPARE(a.size(), e.size());                                                               \
    } while (false)

// One random edit through a controller slot.
void randomEdit(BcObjectProjectController &controller, QRandomGenerator &random)
{
    // Every branch goes through a controller slot, as the window would, so each edit lands on the
    // undo stack. A branch may also do nothing, for instance when there is no guide to move, so a
    // run of n calls need not leave n commands.
    BcObjectProject &project = *controller.project();
    // Gives 0 to bound - 1. The bound has to be positive, which is why branches that pick from a
    // list test it for being empty first. C++ leaves the order open in which several pick() calls
    // among one call's arguments run, so a seed stands for the same edits within one build, not
    // necessarily across compilers.
    auto pick = [&random](int bound) { return int(random.bounded(bound)); };
    // Draws 0 to 23: the cases cover 0 to 22 and default takes 23, so each branch has the same
    // chance. A new case needs the bound raised with it, or default loses its only number or the
    // case is not reached.
    switch (pick(24)) {
    case 0: {
        auto *crop = new BcObjectCrop;
        // Reading the current settings first means that just the fields set below differ from the
        // project. Two more of them change than the property CropX names, and undo has to bring
        // all of them back.
        crop->readFrom(*project.configuration());
        crop->enabled = !crop->enabled;
        crop->x = pick(100);
        crop->width = 50 + pick(100);
        controller.slotModifyCropObject(QStringLiteral("Modify Crop X Position"), crop, CropX);
        break;
    }
    case 1:
        controller.slotModifyCrop(QStringLiteral("Modify Crop"), pick(50), pick(50), 100, 80, CropKeyboard);
        break;
    case 2: {
        auto *crop = new BcObjectCrop;
        crop->readFrom(*project.configuration());
        // One of 0, 90, 180 and 270. Drawing the present angle again is possible, so an
        // orientation edit that changes nothing is part of the sequences as well.
        crop->orientation = 90 * pick(4);
        controller.slotModifyCropObject(QStringLiteral("Modify Image Orientation"), crop, CropOrientation);
        break;
    }
    case 3: {
        auto *levels = new BcObjectLevels;
        levels->readFrom(*project.configuration());
        // Gives 0.5 to 1.4 in steps of 0.1; the divisor is a double because 10 would divide as
        // integers and leave 0.5 every time.
        levels->gamma = 0.5 + pick(10) / 10.0;
        levels->temperature = pick(3) - 1;
        controller.slotModifyLevels(QStringLiteral("Modify Levels Gamma"), levels, pick(2) ? LevelsGamma : LevelsNeutralColor);
        break;
    }
    case 4: {
        // Unlike the crop and levels records, this one is not read from the project: what is not
        // set here goes in with the record's own default values.
        auto *sharpen = new BcObjectSharpen;
        sharpen->amount = pick(200);
        controller.slotModifySharpen(QStringLiteral("Modify Sharpen Amount"), sharpen, SharpenAmount);
        break;
    }
    case 5: {
        auto *masks = new BcObjectMasks;
        masks->feather = pick(20);
        masks->color = QColor(pick(255), 0, 0);
        controller.slotModifyMasks(QStringLiteral("Modify Masks Feather"), masks, MasksFeather);
        break;
    }
    case 6:
        controller.slotEnableTransformations(QStringLiteral("Enable Transformations"), pick(2));
        break;
    case 7:
        // Non-zero offsets: a zero offset removes its node, and undo appends it again at
        // the end of the transform element, where sibling order carries no meaning.
        controller.slotModifyIndividualTransform(QStringLiteral("Modify Individual Offset"), 1 + pick(3), pick(3),
                                                 pick(3), 0, 0, pick(2));
        break;
    case 8:
        controller.slotModifyDewobbleTransform(QStringLiteral("Modify Dewobble"), 1 + pick(2), pick(2), 0, 0, pick(2), 0,
                                               0, 0, 0, pick(2));
        break;
    case 9:
        controller.slotModify3dTransform(QStringLiteral("Modify 3D Rotation"), 0, 1, 2, pick(90), 0, 0, 1, Rotation3DX);
        break;
    case 10: {
        auto *guide = new BcGuide;
        // A random 32-bit number keeps the ids of added guides apart with near certainty, which
        // matters because the next case refers to a guide by its id.
        guide->id = QStringLiteral("g%1").arg(random.generate());
        guide->position = pick(500);
        guide->orientation = pick(2) ? Qt::Horizontal : Qt::Vertical;
        controller.slotAddGuide(QStringLiteral("Add Guide"), guide);
        break;
    }
    case 11: {
        const auto &guides = project.configuration()->imageprocessing->guides;
        // The list must hold a guide before last() is called below; warm-up edits or earlier
        // deletions can leave it empty.
        if (guides.isEmpty())
            break;
        auto *guide = new BcGuide;
        // The new record is tied to the existing guide by the id alone. The same record serves for
        // moving and for deleting.
        guide->id = guides.last()->id();
        guide->position = pick(500);
        if (pick(2))
            controller.slotModifyGuide(QStringLiteral("Move Guide"), guide);
        else
            controller.slotDeleteGuide(QStringLiteral("Delete Guide"), guide);
        break;
    }
    case 12: {
        auto *userdata = new BcUserdata;
        userdata->readFrom(*project.configuration());
        userdata->title = QStringLiteral("Title %1").arg(pick(9));
        controller.slotModifyUserdata(userdata, QStringLiteral("Modify Title"));
        break;
    }
    case 13: {
        auto *parameters = new BcViewingParameters;
        parameters->readFrom(*project.configuration());
        parameters->panMin = pick(30);
        parameters->zoomMax = 2 + pick(5);
        // Both values were changed above, whichever property is announced, so the comparison after
        // undo also covers the value the property does not name.
        controller.slotModifyViewingParameters(parameters, pick(2) ? VpPanMin : VpZoomMax, QStringLiteral("Modify"));
        break;
    }
    case 14: {
        auto *input = new BcObjectInput;
        // Takes over the present settings so that rows and the rest stay as they are and the edit
        // amounts to a change of columns and states.
        readObjectInputSettings(*input, project);
        // Two to five columns and one or two states: the grid grows and shrinks, so undo has to
        // bring back cells that a smaller grid dropped. At least two columns remain, which keeps
        // the image count a usable bound for pick().
        input->columns = 2 + pick(4);
        input->states = 1 + pick(2);
        controller.slotModifyObjectInput(QStringLiteral("Modify Project Dimensions"), input, InputDimensions);
        break;
    }
    case 15: {
        auto cell = std::make_shared<BcObjectImage>(&project);
        cell->fileName = QStringLiteral("/photos/new%1.jpg").arg(pick(1000));
        // The index runs from 0 to imageCount() inclusive, so inserting one past the last cell is
        // tried too. The index -1, meaning the first empty cell, is left to insertUndoesExactly().
        controller.slotInsertInputImage(cell, pick(project.imageCount() + 1), pick(2));
        break;
    }
    case 16:
        if (const BcObjectImageSPtr cell = project.imageAt(pick(project.imageCount())))
            controller.slotRemoveInputImage(cell);
        break;
    case 17:
        // The two draws are independent and may name the same cell, so swapping a cell with itself
        // is covered; the move below excludes that case.
        controller.slotSwapInputImages(QStringLiteral("Swap Images"), project.imageAt(pick(project.imageCount())),
                                       project.imageAt(pick(project.imageCount())));
        break;
    case 18: {
        const int count = project.imageCount();
        const int a = pick(count);
        const int b = pick(count);
        // Equal draws would put one cell into the list twice. The two cells are passed in grid
        // order, lower index first, whichever was drawn first.
        if (a != b)
            controller.slotMoveInputImages(QStringLiteral("Rearrange Input Images"),
                                           {project.imageAt(std::min(a, b)), project.imageAt(std::max(a, b))},
                                           pick(project.columnCount()));
        break;
    }
    case 19:
        controller.slotReplaceInputImage(project.imageAt(pick(project.imageCount())),
                                         QStringLiteral("/photos/renamed%1.jpg").arg(pick(100)));
        break;
    case 20: {
        // An empty list forces the creating branch, so the deleting branch has an element to pick
        // and a positive bound for it.
        if (pick(2) || project.elements.isEmpty()) {
            auto point = std::make_shared<BcObjectElementPointHotspot>();
            point->id = project.newElementId(1);
            point->addPosition(pick(3), 0, 0, pick(100), pick(100));
            controller.slotCreateObjectElement(QStringLiteral("Create Point Hotspot"), point, false);
        } else {
            controller.slotDeleteObjectElement(QStringLiteral("Delete Hotspot"),
                                               project.elements.at(pick(project.elements.size())));
        }
        break;
    }
    case 21: {
        if (project.elements.isEmpty())
            break;
        // The list holds elements of any kind, while the description belongs to hotspots; the cast
        // gives null for the others and the edit is skipped.
        const auto hotspot = std::dynamic_pointer_cast<BcObjectElementHotspot>(project.elements.at(pick(project.elements.size())));
        if (!hotspot)
            break;
        // The copy has to be taken before the live hotspot is changed. The slot gets the old state
        // and the already changed element, and undo has no other source for the old description.
        const BcObjectElementSPtr old = hotspot->clone();
        hotspot->description = QStringLiteral("d%1").arg(pick(50));
        controller.slotModifyObjectElement(QStringLiteral("Modify Hotspot"), old, hotspot, ElementDescription);
        break;
    }
    case 22: {
        // Three names for all four kinds of edit make them meet on the same property: one is
        // added, given a value, changed, deleted and added again within a sequence.
        const QString name = QStringLiteral("prop%1").arg(pick(3));
        switch (pick(4)) {
        case 0:
            // Only the adding branch looks whether the property exists; the others are also called
            // with names that are not defined at that moment.
            if (!project.configuration()->customProperty(name))
                controller.slotCustomPropertiesAddProp(name, SkinVariableTypeNumber, QStringLiteral("about"),
                                                       SkinVariablePropertyUserdata, QStringLiteral("1"));
            break;
        case 1:
            controller.slotCustomPropertiesModifyProp(name, QStringLiteral("new"), QString::number(pick(9)), pick(2));
            break;
        case 2:
            controller.slotCustomPropertiesModifyUserdataCustomProp(name, QString::number(pick(9)));
            break;
        default:
            controller.slotCustomPropertiesDeleteProp(name);
            break;
        }
        break;
    }
    default: {
        // This draw calls two slots, so it can put two commands on the stack where the other
        // branches make one call.
        controller.slotSetBcloudId(QStringLiteral("id%1").arg(pick(9)), QStringLiteral("acc%1").arg(pick(9)));
        controller.slotModifyStatesTitles({QStringLiteral("Front %1").arg(pick(9))});
        break;
    }
    }
}

} // namespace

// Each test builds its own controller or stack, and the class has no fields, so no state passes
// from one test to the next. The usual pattern is to prepare a project, clear the undo stack, note
// the document text, edit through the slots, step through the stack and compare the text with the
// noted one.
class TestUndoCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    // Qt Test finds the rows of a test by name: it calls the slot with the suffix _data first and
    // then runs the test once for each row. Renaming one of a pair means renaming the other.
    void randomSequencesUndoExactly_data();
    void randomSequencesUndoExactly();
    void merging_data();
    void merging();
    void cropUnderOrientation_data();
    void cropUnderOrientation();
    void insertUndoesExactly_data();
    void insertUndoesExactly();
    void removedImageComesBack();
    void commandsOfAClosedProjectDoNothing();
    void customPropertiesAndCloudId();
    void outputsAndElements();
    void deletedOutputComesBackInPlace_data();
    void deletedOutputComesBackInPlace();
    void redoneElementIsSelectedAsWhenUndone_data();
    void redoneElementIsSelectedAsWhenUndone();
};

void TestUndoCommands::randomSequencesUndoExactly_data()
{
    // The column's type must be the very type QFETCH asks for, hence the unsigned literals in the
    // list below.
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Runs 80 random edits and checks the text at both ends of the stack. A command that saves too
// little, or writes back something in another form, shows as a difference in the document even if
// its own slot looks right when tried alone.
void TestUndoCommands::randomSequencesUndoExactly()
{
    QFETCH(quint32, seed);
    BcObjectProjectController controller;
    BcObjectProject &project = *controller.project();
    QCOMPARE(project.load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*")), 0);
    // The rows are separated by a bar and a dot is an empty cell: six photos in a grid of 4 by 2
    // with the last two cells free, so inserts and moves meet both filled and empty cells.
    ProjectTest::fillGrid(project, 4, 2, 1, QStringLiteral("ABCD|EF.."));
    for (int i = 0; i < project.imageCount(); ++i) {
        // Turns A into /photos/A.jpg. Empty cells are left out because a path made from an empty
        // name would make them count as filled.
        if (!project.imageAt(i)->fileName.isEmpty())
            project.imageAt(i)->fileName = QStringLiteral("/photos/") + project.imageAt(i)->fileName + QStringLiteral(".jpg");
    }
    giveImagesSizes(project, QSize(1000, 800));
    // One pass of warm-up edits writes every key once, so that undo, which writes the
    // old values back, has elements to write them into.
    QRandomGenerator warmUp(seed + 1000);
    // With 24 equally likely kinds, 200 edits come to about eight of each, which makes it likely
    // that each kind has written its keys.
    for (int i = 0; i < 200; ++i)
        randomEdit(controller, warmUp);
    // From here index 0 of the stack means the state after the warm-up. Without the clearing,
    // setIndex(0) would go on back through the warm-up edits and not match the text noted next.
    controller.clearUndoStack();
    const QString start = comparableText(project);

    QRandomGenerator random(seed);
    for (int i = 0; i < 80; ++i)
        randomEdit(controller, random);
    const QString end = comparableText(project);
    QUndoStack *stack = controller.undoStack();
    // Guards the comparisons below: with an empty stack the steps would do nothing and prove
    // nothing.
    QVERIFY(stack->count() > 0);

    // setIndex() calls undo() on one command after another, from the last to the first, so each
    // command finds the project as it left it.
    stack->setIndex(0);
    COMPARE_DOCUMENTS(comparableText(project), start);
    stack->setIndex(stack->count());
    COMPARE_DOCUMENTS(comparableText(project), end);
    // The second way back tests that redo left the commands able to undo once more, for example
    // that none gave away its stored values on the first round.
    stack->setIndex(0);
    COMPARE_DOCUMENTS(comparableText(project), start);
}

// The first word of an edit chooses the slot and the number is either the property or the index of
// what is edited, as run() in merging() reads it. The column steps is the number of stack entries
// after both edits: 1 if the second was merged into the first, 2 if both stay.
void TestUndoCommands::merging_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("steps");
    QTest::newRow("crop arrow keys merge") << "crop 2" << "crop 2" << 1;
    QTest::newRow("crop width edits merge") << "crop 6" << "crop 6" << 1;
    QTest::newRow("crop mouse drags do not merge") << "crop 3" << "crop 3" << 2;
    QTest::newRow("crop enable does not merge") << "crop 1" << "crop 1" << 2;
    QTest::newRow("gamma edits merge") << "levels 3" << "levels 3" << 1;
    QTest::newRow("pick neutral colour twice") << "levels 7" << "levels 7" << 2;
    QTest::newRow("sharpen amount merges") << "sharpen 2" << "sharpen 2" << 1;
    QTest::newRow("sharpen enable does not") << "sharpen 1" << "sharpen 1" << 2;
    QTest::newRow("mask feather merges") << "masks 2" << "masks 2" << 1;
    QTest::newRow("mask colour does not") << "masks 3" << "masks 3" << 2;
    QTest::newRow("offset nudges of one image merge") << "offset 0" << "offset 0" << 1;
    QTest::newRow("offset nudges of two images") << "offset 0" << "offset 1" << 2;
    // QUndoStack offers a new command to the one on top when their ids are equal. Here, as the
    // row's name says, two kinds of command share an id, so the refusal has to come from the
    // merging itself and not from the ids.
    QTest::newRow("offset then dewobble, both id 1") << "offset 0" << "dewobble 0" << 2;
    QTest::newRow("dewobble nudges of one row merge") << "dewobble 0" << "dewobble 0" << 1;
    QTest::newRow("3D edits of one property merge") << "3d 4" << "3d 4" << 1;
    QTest::newRow("pan minimum merges") << "view 12" << "view 12" << 1;
    QTest::newRow("horizontal wrap does not") << "view 17" << "view 17" << 2;
    QTest::newRow("column edits merge") << "input 2" << "input 2" << 1;
    // Both edits go through the same slot and both change the columns; the property alone differs,
    // and that is enough to keep them apart.
    QTest::newRow("input type after columns") << "input 2" << "input 6" << 2;
    QTest::newRow("element id 2 edits of one element merge") << "element 0" << "element 0" << 1;
    QTest::newRow("element id 2 edits of two elements") << "element 0" << "element 1" << 2;
    QTest::newRow("description edits of one hotspot merge") << "description 0" << "description 0" << 1;
    QTest::newRow("description edits of two hotspots") << "description 0" << "description 1" << 2;
    QTest::newRow("title edits do not merge") << "title 0" << "title 0" << 2;
}

// Runs both edits twice, first to prepare the document and then to measure. For "crop 2" twice the
// widths are 10 and 20, then 30 and 40. The merged command must lead from 40 back to 20; a merge
// that kept the wrong old value would stop at 30.
void TestUndoCommands::merging()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, steps);
    BcObjectProjectController controller;
    BcObjectProject &project = *controller.project();
    project.load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    auto hotspots = QList<BcObjectElementPointHotspotSPtr>{std::make_shared<BcObjectElementPointHotspot>(),
                                                           std::make_shared<BcObjectElementPointHotspot>()};
    // The hotspots are put into the list directly, so they leave no command on the stack, and the
    // test keeps its own pointers to edit them by index.
    project.elements = {hotspots.at(0), hotspots.at(1)};
    // Counts up over all calls, so each edit brings a value not used before and two edits are not
    // taken for one because they are equal.
    int counter = 0;
    auto run = [&](const QString &what) {
        const QStringList parts = what.split(QLatin1Char(' '));
        // A property number for crop, levels, sharpen, masks, 3d, view and input; the index of an
        // image, a row or a hotspot for the rest.
        const int value = parts.at(1).toInt();
        ++counter;
        if (parts.at(0) == QLatin1String("crop")) {
            auto *crop = new BcObjectCrop;
            // The width changes whatever property the row names, so a row tests how the property
            // decides about merging and not which field was touched.
            crop->width = counter * 10;
            controller.slotModifyCropObject(QStringLiteral("c"), crop, CropProperty(value));
        } else if (parts.at(0) == QLatin1String("levels")) {
            auto *levels = new BcObjectLevels;
            levels->gamma = counter;
            controller.slotModifyLevels(QStringLiteral("l"), levels, LevelsProperty(value));
        } else if (parts.at(0) == QLatin1String("sharpen")) {
            auto *sharpen = new BcObjectSharpen;
            sharpen->amount = counter;
            controller.slotModifySharpen(QStringLiteral("s"), sharpen, SharpenProperty(value));
        } else if (parts.at(0) == QLatin1String("masks")) {
            auto *masks = new BcObjectMasks;
            masks->feather = counter;
            controller.slotModifyMasks(QStringLiteral("m"), masks, MasksProperty(value));
        } else if (parts.at(0) == QLatin1String("offset")) {
            controller.slotModifyIndividualTransform(QStringLiteral("o"), counter, 0, value, 0, 0, true);
        } else if (parts.at(0) == QLatin1String("dewobble")) {
            controller.slotModifyDewobbleTransform(QStringLiteral("d"), 0, counter, 0, 0, 0, 0, 0, value, 0, true);
        } else if (parts.at(0) == QLatin1String("3d")) {
            controller.slotModify3dTransform(QStringLiteral("3"), 0, 0, 0, counter, 0, 0, 1, Transform3DProperty(value));
        } else if (parts.at(0) == QLatin1String("view")) {
            auto *parameters = new BcViewingParameters;
            parameters->panMin = counter;
            controller.slotModifyViewingParameters(parameters, ViewingParametersProperty(value), QStringLiteral("v"));
        } else if (parts.at(0) == QLatin1String("input")) {
            auto *input = new BcObjectInput;
            readObjectInputSettings(*input, project);
            // Gives 13 and 14 columns in the first pass and 15 and 16 in the measured one, so each
            // edit is a real change of the grid.
            input->columns = 12 + counter;
            controller.slotModifyObjectInput(QStringLiteral("i"), input, InputProperty(value));
        } else {
            const auto hotspot = hotspots.at(value);
            // Copied before the title changes, because the hotspot itself is edited in place and
            // the copy is what undo goes back to.
            const BcObjectElementSPtr old = hotspot->clone();
            hotspot->title = QString::number(counter);
            // The title is what changes in all three cases. The property is what differs, and with
            // it whether two edits of one hotspot may merge.
            const int property = parts.at(0) == QLatin1String("element")       ? 2
                                 : parts.at(0) == QLatin1String("description") ? ElementDescription
                                                                               : ElementTitle;
            controller.slotModifyObjectElement(QStringLiteral("e"), old, hotspot, property);
        }
    };
    // A first pass writes every key the edits touch, so undo has them to write back into.
    run(first);
    run(second);
    // Drops the commands of the first pass, so the count below is that of the two measured edits
    // alone.
    controller.clearUndoStack();
    const QString before = comparableText(project);
    run(first);
    run(second);
    QCOMPARE(controller.undoStack()->count(), steps);
    controller.undoStack()->setIndex(0);
    COMPARE_DOCUMENTS(comparableText(project), before);
}

// All rows start from the crop at 100, 50 of 200 by 300 in a picture of 1000 by 800. At 90 degrees
// x becomes 800 - 50 - 300 = 450, y becomes 100 and the sides swap. At 180 degrees it is 1000 -
// 100 - 200 = 700 and 800 - 50 - 300 = 450. At 270 degrees x becomes 50 and y 1000 - 100 - 200 =
// 700.
void TestUndoCommands::cropUnderOrientation_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QRect>("crop");
    QTest::addColumn<QSize>("imageSize");
    QTest::newRow("quarter turn") << 90 << QRect(450, 100, 300, 200) << QSize(800, 1000);
    QTest::newRow("half turn") << 180 << QRect(700, 450, 200, 300) << QSize(1000, 800);
    QTest::newRow("three quarters") << 270 << QRect(50, 700, 300, 200) << QSize(800, 1000);
}

void TestUndoCommands::cropUnderOrientation()
{
    QFETCH(int, orientation);
    QFETCH(QRect, crop);
    QFETCH(QSize, imageSize);
    BcObjectProjectController controller;
    BcObjectProject &project = *controller.project();
    project.load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    giveImagesSizes(project, QSize(1000, 800));
    controller.slotModifyCrop(QStringLiteral("Modify Crop"), 100, 50, 200, 300, CropMouse);
    controller.clearUndoStack();
    const QString before = comparableText(project);
    // Created after the crop was set, so it counts the reload caused by the orientation edit and
    // not that of the preparation.
    QSignalSpy reload(&project, &BcObjectProject::updateImage);

    auto *record = new BcObjectCrop;
    record->readFrom(*project.configuration());
    // The record still holds the crop of the upright picture; turning the rectangle is the work of
    // the controller and its command, which is what the stored values below show.
    record->orientation = orientation;
    controller.slotModifyCropObject(QStringLiteral("Modify Image Orientation"), record, CropOrientation);
    BcObjectCrop stored;
    stored.readFrom(*project.configuration());
    QCOMPARE(QRect(stored.x, stored.y, stored.width, stored.height), crop);
    QCOMPARE(stored.orientation, orientation);
    // A cell other than the first, to see that the new size reaches the whole grid; the check
    // after undo then looks at cell 0.
    QCOMPARE(project.imageAt(11)->size, imageSize);
    QCOMPARE(reload.count(), 1);
    QCOMPARE(reload.first().first().toBool(), true);

    controller.undoStack()->undo();
    QCOMPARE(comparableText(project), before);
    QCOMPARE(project.imageAt(0)->size, QSize(1000, 800));
}

void TestUndoCommands::insertUndoesExactly_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("after");

    QTest::newRow("full row shifts into the next") << "ABC|DEF|GHI" << 1 << "AXB|CDE|FGH";
    QTest::newRow("empty cell is filled") << "AB.|DEF|GHI" << 2 << "ABX|DEF|GHI";
    QTest::newRow("shift carries into the rows below") << "ABC|D.F|GHI" << 0 << "XAB|CD.|FGH";
    QTest::newRow("no index takes the first empty cell") << "ABC|D.F|G.I" << -1 << "ABC|DXF|G.I";
    QTest::newRow("no index, full grid") << "ABC|DEF|GHI" << -1 << "ABC|DEF|GHI";
}

// Undo puts back the very cells the insert replaced, whichever cells those were.
void TestUndoCommands::insertUndoesExactly()
{
    QFETCH(QString, before);
    QFETCH(int, index);
    QFETCH(QString, after);

    BcObjectProjectController controller;
    BcObjectProject &project = *controller.project();
    ProjectTest::fillGrid(project, 3, 3, 1, before);
    // A list of pointers, so the comparison after undo asks for the same cell objects in the same
    // order, not just for cells with equal names.
    const BcObjectImages cells = project.images;
    // Made without a project. The insert attaches it, and undo must detach it again, while the
    // cells that come back must point to the project.
    auto cell = std::make_shared<BcObjectImage>();
    cell->fileName = QStringLiteral("X");
    controller.slotInsertInputImage(cell, index, true);
    QCOMPARE(ProjectTest::gridText(project), after);
    const BcObjectImages inserted = project.images;
    // Two rounds, because the second undo works with what the redo left behind.
    for (int i = 0; i < 2; ++i) {
        controller.undoStack()->undo();
        QCOMPARE(project.images, cells);
        QCOMPARE(ProjectTest::gridText(project), before);
        QVERIFY(!cell->project);
        for (const BcObjectImageSPtr &kept : std::as_const(project.images))
            QCOMPARE(kept->project.data(), &project);
        controller.undoStack()->redo();
        QCOMPARE(project.images, inserted);
    }
}

// The removed cell leaves a gap that the cells after it close, with an empty one at the end; undo
// has to reverse that shift and return the cell object itself.
void TestUndoCommands::removedImageComesBack()
{
    QTemporaryDir dir;
    BcObjectProjectController controller;
    BcObjectProject &project = *controller.project();
    project.load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    project.setDimensions(4, 1, 1, 1);
    // The images have relative names, so the folder of the project file is what places them; the
    // check of lastImageFolder below expects this folder after the undo.
    project.setFileName(dir.filePath(QStringLiteral("p.tscr")));
    for (int i = 0; i < 4; ++i)
        project.imageAt(i)->fileName = QStringLiteral("img%1.jpg").arg(i);
    const BcObjectImageSPtr removed = project.imageAt(1);
    controller.slotRemoveInputImage(removed);
    QCOMPARE(ProjectTest::gridText(project), QStringLiteral("img0.jpgimg2.jpgimg3.jpg."));
    controller.undoStack()->undo();
    // The same cell comes back, so commands that refer to it stay valid.
    QCOMPARE(project.imageAt(1), removed);
    QCOMPARE(project.imageAt(1)->fileName, QStringLiteral("img1.jpg"));
    QCOMPARE(project.lastImageFolder, dir.path());
    QCOMPARE(project.imageAt(3)->fileName, QStringLiteral("img3.jpg"));
}

// A stack can outlive the project its commands work on. Pushing runs each command once while the
// project exists; after that, undo and redo have nothing to change but must still move the stack's
// position, from 3 down to 0 and up to 1.
void TestUndoCommands::commandsOfAClosedProjectDoNothing()
{
    QUndoStack stack;
    auto project = ProjectTest::templateProject();
    auto *levels = new BcObjectLevels;
    levels->gamma = 2;
    stack.push(new ModifyLevelsUndoCommand(project, levels, LevelsGamma));
    stack.push(new RemoveInputImageUndoCommand(project, project->imageAt(0)));
    stack.push(new BcloudSetIdUndoCommand(project, QStringLiteral("x"), QStringLiteral("y")));
    // Lets go of the project before the first undo, with the stack and its three commands still
    // there.
    project.reset();
    stack.undo();
    stack.undo();
    stack.undo();
    stack.redo();
    QCOMPARE(stack.index(), 1);
}

void TestUndoCommands::customPropertiesAndCloudId()
{
    BcObjectProjectController controller;
    BcObjectProject &project = *controller.project();
    project.load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    QUndoStack *stack = controller.undoStack();
    QSignalSpy userdata(&project, &BcObjectProject::userdataUpdated);
    QSignalSpy edited(&project, &BcObjectProject::activeObjectElementEdited);

    controller.slotCustomPropertiesAddProp(QStringLiteral("speed"), SkinVariableTypeNumber, QStringLiteral("how fast"),
                                           SkinVariablePropertyUserdata, QStringLiteral("3"));
    stack->undo();
    QVERIFY(!project.configuration()->customProperty(QStringLiteral("speed")));
    // One signal came from adding the property and one from undoing it. The kinds added next show
    // that the signal follows the kind: a hotspot property reports an edited element, an animation
    // property neither of the two.
    QCOMPARE(userdata.count(), 2);
    controller.slotCustomPropertiesAddProp(QStringLiteral("hs"), SkinVariableTypeText, QString(),
                                           SkinVariablePropertyHotspot, QString());
    QCOMPARE(edited.count(), 1);
    controller.slotCustomPropertiesAddProp(QStringLiteral("anim"), SkinVariableTypeText, QString(),
                                           SkinVariablePropertyAnimation, QString());
    QCOMPARE(userdata.count(), 2);
    QCOMPARE(edited.count(), 1);

    controller.slotCustomPropertiesAddProp(QStringLiteral("speed"), SkinVariableTypeNumber, QStringLiteral("how fast"),
                                           SkinVariablePropertyUserdata, QStringLiteral("3"));
    BcConfigCustomPropsValues *values = project.configuration()->userdata->customprops;
    controller.slotCustomPropertiesModifyUserdataCustomProp(QStringLiteral("speed"), QStringLiteral("5"));
    QCOMPARE(values->findValue(QStringLiteral("speed"))->propValue(), QStringLiteral("5"));
    stack->undo();
    // Before the first edit there was no entry for the value, so undo has to remove the entry and
    // not leave it there with an empty text.
    QVERIFY(!values->findValue(QStringLiteral("speed")));
    stack->redo();
    QCOMPARE(values->findValue(QStringLiteral("speed"))->propValue(), QStringLiteral("5"));
    controller.slotCustomPropertiesModifyUserdataCustomProp(QStringLiteral("speed"), QStringLiteral("7"));
    stack->undo();
    // Back to 5 and not to no value at all: the two edits of one property stay separate steps.
    QCOMPARE(values->findValue(QStringLiteral("speed"))->propValue(), QStringLiteral("5"));
    // Brings the stack to its end before the count is taken. With a command still undone, the next
    // push would throw that one away and the count would not grow by one.
    stack->redo();

    const QString withValue = comparableText(project);
    const int before = stack->count();
    controller.slotCustomPropertiesDeleteProp(QStringLiteral("speed"));
    QCOMPARE(stack->count(), before + 1);
    // The definition and the value in the user data go together: two child commands under one
    // entry, so a single undo restores both. The new entry's index equals the count taken before
    // it.
    QCOMPARE(stack->command(before)->childCount(), 2);
    QVERIFY(!project.configuration()->customProperty(QStringLiteral("speed")));
    QVERIFY(!values->findValue(QStringLiteral("speed")));
    stack->undo();
    QCOMPARE(comparableText(project), withValue);
    controller.slotCustomPropertiesDeleteProp(QStringLiteral("nothing"));
    QCOMPARE(stack->count(), before + 1);

    controller.slotSetBcloudId(QStringLiteral("a"), QStringLiteral("b"));
    controller.slotSetBcloudId(QStringLiteral("c"), QStringLiteral("d"));
    QSignalSpy cloud(&project, &BcProject::bcloudIdChanged);
    stack->undo();
    QCOMPARE(project.cloudId(), QStringLiteral("a"));
    QCOMPARE(project.cloudAccountId(), QStringLiteral("b"));
    QCOMPARE(cloud.count(), 1);
}

void TestUndoCommands::outputsAndElements()
{
    BcObjectProjectController controller;
    BcObjectProject &project = *controller.project();
    project.load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    QUndoStack *stack = controller.undoStack();
    const QString empty = comparableText(project);

    // The node is created by the project's own DOM document, to which it is later added.
    QDomElement element = project.domDocument().createElement(QStringLiteral("htmlcss"));
    auto *output = new TscConfigObjectOutputHtmlCss(element);
    controller.slotCreateOutput(output, element, QStringLiteral("Create Web Output"));
    QCOMPARE(project.configuration()->output->outputs.size(), 1);
    // A QDomElement is a handle to a shared node, so a plain copy would write the skin into the
    // original output too. The deep clone gives the changed version a node of its own.
    QDomElement copyElement = element.cloneNode(true).toElement();
    auto *copy = new TscConfigObjectOutputHtmlCss(copyElement);
    copy->setString(TscConfigObjectOutputHtmlCss::SkinFile.key(), QStringLiteral("a.bcsk"));
    QSignalSpy skinChanged(&project, &BcObjectProject::outputSkinChanged);
    controller.slotModifyOutput(output, copy, OutputSkin, QStringLiteral("Modify Web Output"));
    QCOMPARE(skinChanged.count(), 1);
    // The edit puts the new object in the place of the old one instead of changing it, so from
    // here on the output in the project is copy, and the deletion below has to name that one.
    QCOMPARE(project.configuration()->output->outputs.first(), copy);
    QVERIFY(comparableText(project).contains(QStringLiteral("a.bcsk")));
    controller.slotDeleteOutput(copy, QStringLiteral("Delete Web Output"));
    QVERIFY(project.configuration()->output->outputs.isEmpty());
    stack->undo();
    stack->undo();
    // Two steps back, over the deletion and the change, the first object is in the list again; it
    // has to stay alive while it is replaced.
    QCOMPARE(project.configuration()->output->outputs.first(), output);
    stack->undo();
    // The whole text is compared, so an output element left behind in the document by the creation
    // would show.
    QCOMPARE(comparableText(project), empty);

    QSignalSpy masks(&project, &BcObjectProject::masksChanged);
    QSignalSpy edited(&project, &BcObjectProject::activeObjectElementEdited);
    auto point = std::make_shared<BcObjectElementPointHotspot>();
    controller.slotCreateObjectElement(QStringLiteral("Create Point Hotspot"), point, false);
    QCOMPARE(masks.count(), 0);
    auto mask = std::make_shared<BcObjectElementMaskPoly>();
    controller.slotCreateObjectElement(QStringLiteral("Create Mask Polygon"), mask, false);
    // The masks signal comes for the mask alone, while both creations report an edited element.
    QCOMPARE(masks.count(), 1);
    QCOMPARE(edited.count(), 2);

    project.setActiveObjectElement(point);
    controller.slotDeleteObjectElement(QStringLiteral("Delete Point Hotspot"), point);
    QVERIFY(!project.activeElement);
    stack->undo();
    QCOMPARE(project.elements.first(), BcObjectElementSPtr(point));
    // Undoing a deletion returns the element but does not select it again, although it was
    // selected when it was deleted.
    QVERIFY(!project.activeElement);

    const BcObjectElementSPtr old = point->clone();
    point->title = QStringLiteral("New");
    controller.slotModifyObjectElement(QStringLiteral("Modify Hotspot"), old, point, ElementTitle);
    QCOMPARE(point->title, QStringLiteral("New"));
    stack->undo();
    QCOMPARE(point->title, QString());
    // Undo writes the old title into the same hotspot instead of putting the copy in its place, so
    // other commands and the test itself can keep their pointers to it.
    QCOMPARE(project.elements.first(), BcObjectElementSPtr(point));
    stack->redo();
    QCOMPARE(point->title, QStringLiteral("New"));
}

void TestUndoCommands::redoneElementIsSelectedAsWhenUndone_data()
{
    QTest::addColumn<bool>("selected");
    QTest::newRow("selected when undone: selected again by redo") << true;
    QTest::newRow("another selected when undone: the selection stays") << false;
}

// Undoing a creation takes the element away, and redo brings it back as the last in the list.
// Whether redo selects it depends on what was selected when the undo ran, not on what was selected
// at its creation.
void TestUndoCommands::redoneElementIsSelectedAsWhenUndone()
{
    QFETCH(bool, selected);
    BcObjectProjectController controller;
    BcObjectProject &project = *controller.project();
    QCOMPARE(project.load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*")), 0);
    auto other = std::make_shared<BcObjectElementPointHotspot>();
    controller.slotCreateObjectElement(QStringLiteral("Create Point Hotspot"), other, false);
    auto point = std::make_shared<BcObjectElementPointHotspot>();
    controller.slotCreateObjectElement(QStringLiteral("Create Point Hotspot"), point, false);
    project.setActiveObjectElement(selected ? BcObjectElementSPtr(point) : BcObjectElementSPtr(other));
    // Counts from after the selection was made: one change when undo clears it and one when redo
    // restores it, or none if the other hotspot was selected.
    QSignalSpy changed(&project, &BcObjectProject::activeObjectElementChanged);

    controller.undoStack()->undo();
    QCOMPARE(project.activeElement, selected ? BcObjectElementSPtr() : BcObjectElementSPtr(other));
    controller.undoStack()->redo();
    QCOMPARE(project.activeElement, selected ? BcObjectElementSPtr(point) : BcObjectElementSPtr(other));
    QCOMPARE(changed.count(), selected ? 2 : 0);
    QCOMPARE(project.elements.last(), BcObjectElementSPtr(point));
}

// The three positions tell a real return to the old place from one that appends: appending would
// pass for the last output and fail for the other two.
void TestUndoCommands::deletedOutputComesBackInPlace_data()
{
    QTest::addColumn<int>("deleted");
    QTest::newRow("first of three") << 0;
    QTest::newRow("middle of three") << 1;
    QTest::newRow("last of three") << 2;
}

// The file keeps the outputs in the order the project lists them.
void TestUndoCommands::deletedOutputComesBackInPlace()
{
    QFETCH(int, deleted);
    BcObjectProjectController controller;
    BcObjectProject &project = *controller.project();
    project.load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    // Different skin names make the three outputs distinguishable in the text; with equal ones a
    // wrong order would go unnoticed.
    for (const char *skin : {"a.bcsk", "b.bcsk", "c.bcsk"}) {
        QDomElement element = project.domDocument().createElement(QStringLiteral("htmlcss"));
        auto *output = new TscConfigObjectOutputHtmlCss(element);
        output->setString(TscConfigObjectOutputHtmlCss::SkinFile.key(), QString::fromLatin1(skin));
        controller.slotCreateOutput(output, element, QStringLiteral("Create Web Output"));
    }
    controller.clearUndoStack();
    const QString before = comparableText(project);

    controller.slotDeleteOutput(project.configuration()->output->outputs.at(deleted), QStringLiteral("Delete Web Output"));
    controller.undoStack()->undo();
    COMPARE_DOCUMENTS(comparableText(project), before);
}

// The class with Q_OBJECT is defined in this source file, so the code moc generates for it has to
// be included after the class, as the next line does.
TURNSCOPE_TEST(TestUndoCommands);
#include "tst_undocommands.moc"
