// Skin warnings: ids per scope, action targets and variables, markers and missing files,
// with the results the element tree and the properties panel read.
#include "testsupport/testsupport.h"

#include "project/bcobjectproject.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinvariable.h"
#include "skineditor/model/skinmodel2.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A skin whose elements each show one warning rule; they are found by label, as several
// share one id on purpose.
struct WarningSkin
{
    SkinModel2SPtr model;
    // Labels have to be distinct, since insert() replaces an earlier entry and the replaced
    // element could no longer be looked up.
    QMap<QString, SkinElementSPtr> byLabel;
    // Has no logic block, so it can serve as a valid name for conditions without earning a warning
    // itself.
    SkinVariableSPtr goodVariable;
    SkinVariableSPtr badVariable;

    // Creates an element, hangs it under the given parent, or under the root when there is none,
    // and records it by label. It returns the concrete type so the caller can set fields that
    // SkinElement does not offer.
    template<class T>
    std::shared_ptr<T> add(const QString &label, const QString &id, const SkinElementSPtr &parent = nullptr)
    {
        auto e = makeSkinElement<T>(model);
        e->setId(id);
        e->setParent(parent ? parent : model->rootElement);
        byLabel.insert(label, e);
        return e;
    }

    // Puts one action on a new rectangle whose label is also its id. These ids therefore take part
    // in target lookup, so no label may equal a target meant to be missing, such as "Missing". The
    // action is returned for further settings.
    SkinElementActionSPtr addAction(const QString &label, int type, const QString &target)
    {
        const SkinElementSPtr e = add<SkinElementRectangle>(label, label);
        auto action = std::make_shared<SkinElementAction>(e);
        action->type = type;
        action->actionTarget = target;
        e->actions.append(action);
        return action;
    }
};

// Fills in just the trigger and the variable name; what the tests vary is whether that name exists
// among the model's variables.
SkinElementLogicConditionSPtr variableCondition(const QString &name)
{
    auto condition = std::make_shared<SkinElementLogicCondition>();
    condition->logicTrigger = 18;
    condition->variableName = name;
    return condition;
}

// A block state whose conditions compare the given variables.
SkinElementLogicExpressionSPtr stateComparing(SkinElementLogicBlock *block, const QStringList &names)
{
    // Takes the property from the block, so the expression and its block agree on what they
    // control.
    auto expression = std::make_shared<SkinElementLogicExpression>(block, block->logicProperty);
    for (const QString &name : names)
        expression->addCondition(variableCondition(name));
    block->addExpression(expression);
    return expression;
}

// Builds the whole skin afresh for each caller. Every element is set up for the rules named in its
// test row, so an id, target or variable added here can change the result of rows that seem
// unrelated.
WarningSkin warningSkin()
{
    WarningSkin s;
    // The model must already be held by a shared pointer, because initEmpty() is given that
    // pointer to itself.
    s.model = std::make_shared<SkinModel2>();
    s.model->initEmpty(s.model);
    s.goodVariable = std::make_shared<SkinVariable>();
    s.goodVariable->name = QStringLiteral("known");
    s.model->variables.append(s.goodVariable);

    s.add<SkinElementRectangle>(QStringLiteral("top button a"), QStringLiteral("Button 1"));
    s.add<SkinElementRectangle>(QStringLiteral("top button b"), QStringLiteral("Button 1"));
    // The one id that the pattern "#^btn" is meant to find, used by an action below and, as plain
    // text, by the marker.
    s.add<SkinElementRectangle>(QStringLiteral("btn element"), QStringLiteral("btnOk"));

    // Ids repeat freely between cloners, never with an element outside them.
    const auto clonerA = s.add<SkinElementCloner>(QStringLiteral("cloner a"), QStringLiteral("Cloner A"));
    const auto clonerB = s.add<SkinElementCloner>(QStringLiteral("cloner b"), QStringLiteral("Cloner B"));
    s.add<SkinElementRectangle>(QStringLiteral("icon in a"), QStringLiteral("Icon"), clonerA);
    s.add<SkinElementRectangle>(QStringLiteral("icon in b"), QStringLiteral("Icon"), clonerB);
    // Sits inside cloner a, so its contents count as part of cloner a's scope and not as a scope
    // of their own.
    const auto nested = s.add<SkinElementCloner>(QStringLiteral("cloner in a"), QStringLiteral("Inner"), clonerA);
    s.add<SkinElementRectangle>(QStringLiteral("tile in a"), QStringLiteral("Tile"), nested);
    s.add<SkinElementRectangle>(QStringLiteral("tile in b"), QStringLiteral("Tile"), clonerB);
    // This free element is what makes both other tiles duplicates. Without it, the tiles under
    // cloner a and cloner b would be in separate scopes and raise nothing.
    s.add<SkinElementRectangle>(QStringLiteral("tile at top"), QStringLiteral("Tile"));
    // Both rows end up in the scope of cloner a, one directly and one through the nested cloner,
    // so they clash with no top-level element involved.
    s.add<SkinElementRectangle>(QStringLiteral("row in outer a"), QStringLiteral("Row"), clonerA);
    s.add<SkinElementRectangle>(QStringLiteral("row in inner a"), QStringLiteral("Row"), nested);

    // Children of these hotspots are scoped like those of cloners: the two captions may share an
    // id, while a label in a template still clashes with one at top level.
    const auto templateA = s.add<SkinElementHotspot>(QStringLiteral("template a"), QStringLiteral("Template A"));
    const auto templateB = s.add<SkinElementHotspot>(QStringLiteral("template b"), QStringLiteral("Template B"));
    s.add<SkinElementRectangle>(QStringLiteral("label in template"), QStringLiteral("Label"), templateA);
    s.add<SkinElementRectangle>(QStringLiteral("label at top"), QStringLiteral("Label"));
    s.add<SkinElementRectangle>(QStringLiteral("caption in a"), QStringLiteral("Caption"), templateA);
    s.add<SkinElementRectangle>(QStringLiteral("caption in b"), QStringLiteral("Caption"), templateB);
    // A template and a cloner are separate scopes too, so the two badges do not clash.
    s.add<SkinElementRectangle>(QStringLiteral("badge in template"), QStringLiteral("Badge"), templateA);
    s.add<SkinElementRectangle>(QStringLiteral("badge in cloner"), QStringLiteral("Badge"), clonerB);

    // No element has the id "$parent"; the target is valid because it is resolved as a keyword
    // rather than looked up as an id.
    s.addAction(QStringLiteral("target parent"), 35, QStringLiteral("$parent"));
    s.addAction(QStringLiteral("target pattern"), 35, QStringLiteral("#^btn"));
    s.addAction(QStringLiteral("target missing"), 35, QStringLiteral("Missing"));
    // The open parenthesis keeps the expression from compiling, which has to count as an invalid
    // target and not as a match.
    s.addAction(QStringLiteral("target bad pattern"), 34, QStringLiteral("%(unclosed"));
    s.addAction(QStringLiteral("target variable missing"), 62, QStringLiteral("nope"));
    s.addAction(QStringLiteral("target variable known"), 62, QStringLiteral("known"));
    // The model has no sound of this name, yet no warning is expected, as the target of this type
    // is left unchecked.
    s.addAction(QStringLiteral("play sound"), 46, QStringLiteral("nothing"));
    // The same target text as in "target missing", but on a type that does not use a target, so it
    // must be ignored.
    s.addAction(QStringLiteral("untargeted type"), 9, QStringLiteral("Missing"));
    s.addAction(QStringLiteral("action variable"), 1, QString())->actionVariableName = QStringLiteral("nope");

    // The first filter has two unknown variables and the second a known one. The element still
    // gets its filter warning once, not once per condition.
    const SkinElementActionSPtr filtered = s.addAction(QStringLiteral("filter"), 35, QStringLiteral("$self"));
    for (const QStringList &names : {QStringList{QStringLiteral("nope"), QStringLiteral("gone")},
                                     QStringList{QStringLiteral("known")}}) {
        // The expression is given the address of the list it is about to join, which belongs to
        // the action and stays valid as long as the action does.
        auto filter = std::make_shared<SkinElementLogicExpression>(&filtered->filterExpressions,
                                                                   s.byLabel.value(QStringLiteral("filter")));
        for (const QString &name : names)
            filter->addCondition(variableCondition(name));
        filtered->filterExpressions.append(filter);
    }

    const auto logic = s.add<SkinElementRectangle>(QStringLiteral("logic"), QStringLiteral("logic"));
    // Blocks 3 and 7 compare an unknown variable and block 5 a known one, so the logic warnings
    // must read 3, 7 in the order of the blocks, with 5 left out.
    for (int property : {3, 7, 5}) {
        auto block = std::make_shared<SkinElementLogicBlock>(logic, property);
        stateComparing(block.get(), {property == 5 ? QStringLiteral("known") : QStringLiteral("nope")});
        logic->logicBlocks.append(block);
    }

    const auto marker = s.add<SkinElementMarker>(QStringLiteral("marker"), QStringLiteral("marker"));
    // "Icon" exists only inside cloners and still counts as a valid clone source.
    marker->normalCloneId = QStringLiteral("Icon");
    // Clone ids are taken literally. The text that matches btnOk as an action target matches no id
    // here, so the active clone is reported as invalid.
    marker->activeCloneId = QStringLiteral("#^btn");

    const auto pdf = s.add<SkinElementPdf>(QStringLiteral("missing pdf"), QStringLiteral("pdf"));
    pdf->setPdfFile(QStringLiteral("/nonexistent/folder/doc.pdf"));
    const auto video = s.add<SkinElementVideo>(QStringLiteral("missing video"), QStringLiteral("video"));
    video->fileOrUrl = QStringLiteral("/nonexistent/folder/clip.mp4");
    // A second missing file on the same element, so one video has to collect two kinds of warning.
    video->posterFile = QStringLiteral("/nonexistent/folder/poster.jpg");
    const auto address = s.add<SkinElementVideo>(QStringLiteral("video address"), QStringLiteral("address"));
    // The same missing path as above, but with this type it is treated as an address, and no file
    // is looked for.
    address->videoType = 1;
    address->fileOrUrl = QStringLiteral("/nonexistent/folder/clip.mp4");

    s.badVariable = std::make_shared<SkinVariable>();
    s.badVariable->name = QStringLiteral("computed");
    // The block receives a raw pointer back to the variable that owns it, so it must not be used
    // after the variable is gone.
    s.badVariable->logicBlock = std::make_shared<SkinElementLogicBlock>(s.badVariable.get());
    // Three failing conditions spread over two states, which must still add up to a single warning
    // for the variable.
    stateComparing(s.badVariable->logicBlock.get(), {QStringLiteral("nope"), QStringLiteral("gone")});
    stateComparing(s.badVariable->logicBlock.get(), {QStringLiteral("nope")});
    s.model->variables.append(s.badVariable);
    return s;
}

// The maps hold pointers to lists, and value() gives null for an element without an entry. Turning
// that into an empty list lets rows compare directly, but it also hides the difference between no
// entry and an empty one, so elementWarnings() checks contains() as well.
QList<int> listOf(const QMap<SkinElement *, QList<int> *> &map, const SkinElementSPtr &e)
{
    const QList<int> *list = map.value(e.get());
    return list ? *list : QList<int>();
}

} // namespace

// The tests share one pattern: build a skin, run an update pass, then read the maps the pass
// leaves in the model. Those maps are part of the model, so each test takes a fresh skin instead
// of sharing one.
class TstSkinWarnings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initSkinEnumerationTables(); }

    // The expected lists are compared in full, including their order. Elements that set up a clash
    // are listed next to ones that must stay clear of it, so a scope made too wide or too narrow
    // fails some row.
    void elementWarnings_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QList<int>>("logicProperties");
        const QList<int> none;
        const QList<int> notUnique{SkinElementWarning::IdNotUnique};
        QTest::newRow("duplicate top-level id, first") << "top button a" << notUnique << none;
        QTest::newRow("duplicate top-level id, second") << "top button b" << notUnique << none;
        QTest::newRow("one id in two cloners") << "icon in a" << none << none;
        QTest::newRow("one id in two cloners, other") << "icon in b" << none << none;
        // The clash is with the tile at top level; the tile in cloner b has the same id but lies
        // in another scope.
        QTest::newRow("nested cloner shares the outermost scope") << "tile in a" << notUnique << none;
        QTest::newRow("id in a cloner and at top level") << "tile in b" << notUnique << none;
        QTest::newRow("top-level id also in cloners") << "tile at top" << notUnique << none;
        QTest::newRow("outer and inner cloner are one scope") << "row in inner a" << notUnique << none;
        QTest::newRow("template element against top level") << "label in template" << notUnique << none;
        QTest::newRow("top level against template element") << "label at top" << notUnique << none;
        QTest::newRow("one id in two templates") << "caption in a" << none << none;
        QTest::newRow("template and cloner are apart") << "badge in template" << none << none;
        QTest::newRow("cloner and template are apart") << "badge in cloner" << none << none;
        QTest::newRow("target $parent") << "target parent" << none << none;
        QTest::newRow("target pattern matches btnOk") << "target pattern" << none << none;
        QTest::newRow("target names no element") << "target missing" << QList<int>{1} << none;
        QTest::newRow("target pattern that does not compile") << "target bad pattern" << QList<int>{1} << none;
        QTest::newRow("setvariablevalue without the variable") << "target variable missing" << QList<int>{2} << none;
        QTest::newRow("setvariablevalue with the variable") << "target variable known" << none << none;
        QTest::newRow("playsound target is not checked") << "play sound" << none << none;
        QTest::newRow("type without a target text") << "untargeted type" << none << none;
        QTest::newRow("action variable missing") << "action variable" << QList<int>{3} << none;
        // One entry although two conditions fail, since a kind is listed once per element.
        QTest::newRow("filter with two bad conditions") << "filter" << QList<int>{4} << none;
        QTest::newRow("blocks 3 and 7 with bad variables") << "logic" << QList<int>{5} << QList<int>{3, 7};
        QTest::newRow("marker clones exist (exact and pattern text)")
            << "marker" << QList<int>{SkinElementWarning::InvalidCloneAsActive} << none;
        QTest::newRow("missing pdf") << "missing pdf" << QList<int>{11} << none;
        // Both kinds are expected, the video before its poster.
        QTest::newRow("missing video and poster") << "missing video" << QList<int>{9, 10} << none;
        QTest::newRow("video address is not a file") << "video address" << none << none;
    }

    // Runs the full pass over the whole skin for each row but looks at one element, then puts the
    // same questions to the single checks and expects matching answers.
    void elementWarnings()
    {
        QFETCH(QString, label);
        QFETCH(QList<int>, kinds);
        QFETCH(QList<int>, logicProperties);
        const WarningSkin s = warningSkin();
        s.model->updateElementWarnings();
        // A label misspelt in a row gives null here, and the check below stops the row before
        // anything uses it.
        const SkinElementSPtr e = s.byLabel.value(label);
        QVERIFY(e);
        QCOMPARE(listOf(s.model->elementWarnings, e), kinds);
        // An element without warnings must have no entry at all; an empty list would pass the
        // comparison above but fail here.
        QCOMPARE(s.model->elementWarnings.contains(e.get()), !kinds.isEmpty());
        QCOMPARE(listOf(s.model->elementLogicWarnings, e), logicProperties);
        QCOMPARE(s.model->elementLogicWarnings.contains(e.get()), !logicProperties.isEmpty());
        // The single question the panel and paste ask agrees with the whole pass.
        QCOMPARE(s.model->isIdUnique(e), !kinds.contains(SkinElementWarning::IdNotUnique));
        for (const SkinElementActionSPtr &action : std::as_const(e->actions)) {
            // The check covers the target alone: an action whose variable or filter is wrong, as
            // in rows "action variable" and "filter", must still report a valid target.
            QCOMPARE(s.model->isActionTargetValid(action),
                     !kinds.contains(SkinElementWarning::InvalidActionTarget)
                         && !kinds.contains(SkinElementWarning::InvalidActionTargetVariable));
        }
        // Each expected kind needs a name in the table that initTestCase() fills, or it could not
        // be shown as text.
        for (int kind : std::as_const(kinds))
            QVERIFY(!EnumTable::ElementWarning.name(kind).isEmpty());
    }

    // Paste and components ask about elements before they join the tree.
    void idScopeOfAnElementOutsideTheTree()
    {
        const WarningSkin s = warningSkin();
        // Without a parent it is judged as a top-level element, so "Label" clashes with the
        // existing labels and "Fresh" with nothing.
        auto pasted = makeSkinElement<SkinElementRectangle>(s.model);
        pasted->setId(QStringLiteral("Label"));
        QVERIFY(!s.model->isIdUnique(pasted));
        pasted->setId(QStringLiteral("Fresh"));
        QVERIFY(s.model->isIdUnique(pasted));
        // Null counts as unique, so callers may ask without checking first.
        QVERIFY(s.model->isIdUnique(nullptr));
        // Inside a cloner it meets only its cloner's ids and the free ones.
        pasted->setId(QStringLiteral("Icon"));
        // The move into cloner a brings it together with "icon in a", which already has this id.
        QVERIFY(pasted->setParent(s.byLabel.value(QStringLiteral("cloner a"))));
        QVERIFY(!s.model->isIdUnique(pasted));
        // In template b the same id is free again: the other icons are inside cloners, and none is
        // at top level.
        QVERIFY(pasted->setParent(s.byLabel.value(QStringLiteral("template b"))));
        QVERIFY(s.model->isIdUnique(pasted));
    }

    void warningsAreRebuiltNotAccumulated()
    {
        const WarningSkin s = warningSkin();
        s.model->updateElementWarnings();
        s.model->updateVariableWarnings();
        // The count is taken from the first pass and not written as a number, so adding elements
        // to the skin does not break this test.
        const int elementsWithWarnings = int(s.model->elementWarnings.size());
        QVERIFY(elementsWithWarnings > 0);
        s.model->updateElementWarnings();
        // The second pass runs on an unchanged skin; a larger count would mean that old entries
        // were kept.
        QCOMPARE(int(s.model->elementWarnings.size()), elementsWithWarnings);

        // Defining the missing variables clears what they caused.
        for (const QString &name : {QStringLiteral("nope"), QStringLiteral("gone")}) {
            auto v = std::make_shared<SkinVariable>();
            v->name = name;
            s.model->variables.append(v);
        }
        s.model->updateElementWarnings();
        s.model->updateVariableWarnings();
        // The unknown names were the only fault of these two elements, so their entries must
        // vanish. Others, such as "target missing", keep theirs, which is why the whole map is not
        // expected to be empty yet.
        QVERIFY(!s.model->elementWarnings.contains(s.byLabel.value(QStringLiteral("logic")).get()));
        QVERIFY(!s.model->elementWarnings.contains(s.byLabel.value(QStringLiteral("filter")).get()));
        QVERIFY(s.model->elementLogicWarnings.isEmpty());
        // The computed variable used the same two names, so it is cleared as well.
        QVERIFY(s.model->variableWarnings.isEmpty());

        // A new skin starts without any.
        s.model->initEmpty(s.model);
        // The map is keyed by raw pointers, which do not keep elements alive, so entries from the
        // previous skin must not survive into the new one.
        QVERIFY(s.model->elementWarnings.isEmpty());
    }

    void variableWarnings()
    {
        const WarningSkin s = warningSkin();
        s.model->updateVariableWarnings();
        // The known variable has no entry; the single one belongs to the computed variable.
        QCOMPARE(s.model->variableWarnings.size(), 1);
        const QList<int> *kinds = s.model->variableWarnings.value(s.badVariable.get());
        QVERIFY(kinds);
        QCOMPARE(*kinds, QList<int>{SkinVariableWarning::InvalidLogicVariable});
        QVERIFY(!EnumTable::VariableWarning.name(SkinVariableWarning::InvalidLogicVariable).isEmpty());
        // Empties the map directly, without a new pass, although the faulty variable is still in
        // the model.
        s.model->clearVariableWarnings();
        QVERIFY(s.model->variableWarnings.isEmpty());
    }

    // The same numbers that the actions in warningSkin() use for their types. For types without a
    // target, the text stored in the action must not be returned.
    void actionTargetText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("hasTarget");
        QTest::newRow("show") << 35 << true;
        QTest::newRow("setposition") << 16 << true;
        QTest::newRow("mapsetzoom") << 88 << true;
        QTest::newRow("setvariablevalue") << 62 << true;
        QTest::newRow("playsound") << 46 << true;
        QTest::newRow("playstopsound") << 63 << true;
        QTest::newRow("startautorotate") << 25 << false;
        QTest::newRow("changeviewstate") << 59 << false;
        QTest::newRow("gotourl") << 7 << false;
    }

    void actionTargetText()
    {
        QFETCH(int, type);
        QFETCH(bool, hasTarget);
        // No owning element is needed, as the result depends on the type and the target text.
        auto action = std::make_shared<SkinElementAction>(nullptr);
        action->type = type;
        action->actionTarget = QStringLiteral("Somewhere");
        // All rows store the same text, so an empty result can come only from the type.
        QCOMPARE(SkinModel2::actionTargetText(action), hasTarget ? QStringLiteral("Somewhere") : QString());
    }

    // Relative media paths are found where the export reads them: below the project.
    void relativeFilesResolveAgainstTheProject()
    {
        QTemporaryDir projectFolder;
        QVERIFY(projectFolder.isValid());
        // Opening a file for writing does not create missing folders, so this has to come first.
        QDir(projectFolder.path()).mkpath(QStringLiteral("media"));
        for (const QString &name : {QStringLiteral("media/clip.mp4"), QStringLiteral("media/doc.pdf")}) {
            QFile file(projectFolder.filePath(name));
            // Opening is enough to create the file. Both stay empty, since the warnings ask
            // whether a file exists and not what it holds.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        auto project = std::make_shared<BcObjectProject>();
        // The project file itself is never written; its path alone supplies the folder that
        // relative paths start from.
        project->setFileName(projectFolder.filePath(QStringLiteral("object.tscr")));
        auto model = std::make_shared<SkinModel2>(project);
        model->initEmpty(model);
        auto video = makeSkinElement<SkinElementVideo>(model);
        video->setParent(model->rootElement);
        video->setId(QStringLiteral("video"));
        video->fileOrUrl = QStringLiteral("media/clip.mp4");
        // The one file not created above. It shows that the folder is really searched and that
        // relative paths are not simply accepted.
        video->posterFile = QStringLiteral("media/poster.jpg");
        auto pdf = makeSkinElement<SkinElementPdf>(model);
        pdf->setParent(model->rootElement);
        pdf->setId(QStringLiteral("pdf"));
        pdf->setPdfFile(QStringLiteral("media/doc.pdf"));

        // The working directory holds none of them, whatever it is.
        model->updateElementWarnings();
        QCOMPARE(listOf(model->elementWarnings, video), QList<int>{SkinElementWarning::MissingPosterFrameFile});
        QVERIFY(!model->elementWarnings.contains(pdf.get()));

        // Without a project a relative path is found nowhere.
        auto loose = std::make_shared<SkinModel2>();
        loose->initEmpty(loose);
        auto loosePdf = makeSkinElement<SkinElementPdf>(loose);
        loosePdf->setParent(loose->rootElement);
        loosePdf->setPdfFile(QStringLiteral("media/doc.pdf"));
        const QString previousFolder = QDir::currentPath();
        // Moves to the folder where media/doc.pdf does exist. A lookup that fell back on the
        // working directory would find it, and the expected warning would be missing.
        QVERIFY(QDir::setCurrent(projectFolder.path()));
        loose->updateElementWarnings();
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave later tests in a folder about to be deleted.
        QDir::setCurrent(previousFolder);
        QCOMPARE(listOf(loose->elementWarnings, loosePdf), QList<int>{SkinElementWarning::MissingPdfFile});
    }
};

// Comes after the class and before the .moc include, which brings in the meta-object code that Qt
// Test uses to find the private slots.
TURNSCOPE_TEST(TstSkinWarnings);
#include "tst_skinwarnings.moc"
