// The editor state of the live skin model: selection helpers, the current, highlighted and
// entered element, the selected sound, tree questions and the id services.
#include "testsupport/testsupport.h"

#include "skin/skinelementcontainer.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinsound.h"
#include "skin/skinvariable.h"
#include "skineditor/model/skinmodel2.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Makes the handle first and then passes it to initEmpty(), which binds the model to it and sets
// up the root element that addStateElement() falls back on.
SkinModel2SPtr emptyStateModel()
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    return model;
}

// Without a parent the element goes directly under the root. The pointer comes back with the
// concrete type, so a test can reach members such as m_width without a cast.
template<class T = SkinElementRectangle>
std::shared_ptr<T> addStateElement(const SkinModel2SPtr &model, const QString &id,
                                   const SkinElementSPtr &parent = nullptr)
{
    auto e = makeSkinElement<T>(model);
    e->setId(id);
    e->setParent(parent ? parent : model->rootElement);
    return e;
}

} // namespace

// No model is shared between the tests; what they have in common is set up once in initTestCase().
class TstSkinModelState : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initSkinEnumerationTables();
        // The spy on variableSelected has to store a SkinVariable pointer as a QVariant, and the
        // test reads it back with value(), so the type is registered before any test runs.
        qRegisterMetaType<SkinVariable *>();
    }

    // The expected id is the base, the separator and the lowest number from 1 up that is still
    // free.
    void uniqueElementId_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty skin") << QStringList() << "Button" << QChar(' ') << "Button 1";
        QTest::newRow("first two taken") << QStringList{"Button 1", "Button 2"} << "Button" << QChar(' ')
                                         << "Button 3";
        // Numbers are tried from 1, not from the highest in use: with only "Button 2" present the
        // answer is "Button 1".
        QTest::newRow("gap is filled") << QStringList{"Button 2"} << "Button" << QChar(' ') << "Button 1";
        // The bare "Button" takes up no number. "Button_1" is in use, so the next try, "Button_2",
        // is the answer.
        QTest::newRow("pasted id") << QStringList{"Button", "Button_1"} << "Button" << QChar('_')
                                   << "Button_2";
        QTest::newRow("case matters") << QStringList{"button 1"} << "Button" << QChar(' ') << "Button 1";
        // Read as patterns these would match an existing id for every number.
        QTest::newRow("base reading as a pattern") << QStringList{"x 1", "x 2"} << "#x" << QChar(' ')
                                                   << "#x 1";
        QTest::newRow("pattern with an empty alternative") << QStringList{"a", "b"} << "%(a|)"
                                                           << QChar(' ') << "%(a|) 1";
        // Passed through QString::arg() as a format, the base would have its own %1 and %2
        // replaced. They must come out as written, and since number 1 is taken the result ends in
        // 2.
        QTest::newRow("base holding placeholders") << QStringList{"%1%2 1"} << "%1%2" << QChar(' ')
                                                   << "%1%2 2";
    }

    void uniqueElementId()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, base);
        QFETCH(QChar, separator);
        QFETCH(QString, expected);
        const SkinModel2SPtr model = emptyStateModel();
        for (const QString &id : std::as_const(ids))
            addStateElement(model, id);
        QCOMPARE(model->uniqueElementId(base, separator), expected);
    }

    // The number is written in the default locale, so from 1000 on the id contains a group
    // separator.
    void uniqueElementIdGroupsDigits()
    {
        // A default-constructed QLocale is a copy of the current default, kept here to be put
        // back.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const SkinModel2SPtr model = emptyStateModel();
        // Takes the numbers 1 to 999, all too short for a separator, so the next free number is
        // the first one that shows the grouping.
        for (int i = 1; i < 1000; ++i)
            addStateElement(model, QStringLiteral("Button %1").arg(i));
        const QString id = model->uniqueElementId(QStringLiteral("Button"), QLatin1Char(' '));
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the changed locale to the tests that follow.
        QLocale::setDefault(previous);
        QCOMPARE(id, QStringLiteral("Button 1,000"));
    }

    // A leading # or % turns the rest of the text into a pattern that is searched for anywhere in
    // an id; other text must equal an id exactly. The skin asked holds "Button 1" and, below it,
    // "Child".
    void isIdInUse_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("inUse");
        QTest::newRow("exact id") << "Button 1" << true;
        QTest::newRow("nested id") << "Child" << true;
        QTest::newRow("unknown id") << "Button 3" << false;
        QTest::newRow("exact match is case-sensitive") << "button 1" << false;
        QTest::newRow("pattern found at the start") << "#^But" << true;
        // The pattern is "ild$", which is found at the end of "Child" without covering the whole
        // id.
        QTest::newRow("pattern found inside") << "%ild$" << true;
        QTest::newRow("pattern is case-sensitive") << "#^but" << false;
        // Nothing follows the sign, and an empty pattern is found in every text, so having any
        // element is enough.
        QTest::newRow("empty pattern matches any id") << "#" << true;
        // The unclosed bracket makes the pattern invalid; the answer is then a plain no.
        QTest::newRow("pattern that does not compile") << "#(unclosed" << false;
        // Only a sign in first place starts a pattern. Here the text is compared as it stands, and
        // no element has that id.
        QTest::newRow("plain text with a pattern sign inside") << "Bu#tton" << false;
    }

    void isIdInUse()
    {
        QFETCH(QString, id);
        QFETCH(bool, inUse);
        const SkinModel2SPtr model = emptyStateModel();
        const SkinElementSPtr button = addStateElement(model, QStringLiteral("Button 1"));
        // Placed under a rectangle, not directly under the root, so the search has to go down the
        // tree to find it.
        addStateElement(model, QStringLiteral("Child"), button);
        QCOMPARE(model->isIdInUse(id), inUse);
    }

    // The tree is outer, inner, leaf, each inside the one before, with other beside outer as the
    // element that is related to none of them.
    void selectOnlyAndAncestors()
    {
        const SkinModel2SPtr model = emptyStateModel();
        const SkinElementSPtr outer = addStateElement<SkinElementContainer>(model, QStringLiteral("outer"));
        const SkinElementSPtr inner = addStateElement<SkinElementContainer>(model, QStringLiteral("inner"), outer);
        const SkinElementSPtr leaf = addStateElement(model, QStringLiteral("leaf"), inner);
        const SkinElementSPtr other = addStateElement(model, QStringLiteral("other"));

        // Selected before the spy is attached, so selectOnly() has an earlier selection to replace
        // and this call is not counted.
        model->addToSelection(other);
        QSignalSpy changed(model.get(), &SkinModel2::changed);
        model->selectOnly(outer);
        // One selectOnly() call sends two signals. Joining them into one would be a visible change
        // for listeners and would fail here.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(model->selectedElements, QList<SkinElementSPtr>{outer});
        QCOMPARE(model->currentElement(), outer);
        QVERIFY(model->hasSelectedAncestor(leaf));
        QVERIFY(model->hasSelectedAncestor(inner));
        // An element is not its own ancestor: outer is selected, yet nothing above it is.
        QVERIFY(!model->hasSelectedAncestor(outer));
        QVERIFY(!model->hasSelectedAncestor(other));

        // The root cannot be selected, so asking for it alone leaves an empty selection; null does
        // the same and also leaves no current element.
        model->selectOnly(model->rootElement);
        QVERIFY(model->selectedElements.isEmpty());
        model->selectOnly(nullptr);
        QVERIFY(model->selectedElements.isEmpty());
        QVERIFY(!model->currentElement());
        QVERIFY(!model->hasSelectedAncestor(nullptr));

        QVERIFY(model->isDescendantOf(leaf, outer));
        QVERIFY(model->isDescendantOf(leaf, model->rootElement));
        QVERIFY(!model->isDescendantOf(outer, leaf));
        // The relation is strict, so an element does not count as its own descendant.
        QVERIFY(!model->isDescendantOf(leaf, leaf));
        QVERIFY(!model->isDescendantOf(leaf, other));

        // The element's own flags are not part of the answer.
        inner->guiLock = true;
        inner->guiVisible = false;
        // Only inner is locked and hidden. The leaf sees that from below, while inner itself is
        // judged by outer and the root, which are neither.
        QVERIFY(SkinModel2::hasLockedAncestor(leaf));
        QVERIFY(!SkinModel2::allAncestorsShown(leaf));
        QVERIFY(!SkinModel2::hasLockedAncestor(inner));
        QVERIFY(SkinModel2::allAncestorsShown(inner));
        // Null has no ancestors, so the answer is no.
        QVERIFY(!SkinModel2::hasLockedAncestor(nullptr));
    }

    void currentElementKeepsAspectRatio()
    {
        const SkinModel2SPtr model = emptyStateModel();
        const auto box = addStateElement(model, QStringLiteral("box"));
        box->m_width = 200;
        box->m_height = 100;
        // Making an element current records its width divided by its height: 200 / 100 gives 2.
        model->setCurrentElement(box);
        QCOMPARE(box->aspectRatio, 2.0f);
        // A flat element keeps the ratio it had instead of an infinite one.
        box->m_height = 0;
        // With a height of 0 there is nothing to divide by, so the 2 recorded above has to survive
        // the second call.
        model->setCurrentElement(box);
        QCOMPARE(box->aspectRatio, 2.0f);
        // Elements without a size have no ratio to keep.
        model->setCurrentElement(addStateElement<SkinElementMarker>(model, QStringLiteral("marker")));
        QVERIFY(model->currentElement());
    }

    void highlightSoundAndVariableSignals()
    {
        const SkinModel2SPtr model = emptyStateModel();
        const SkinElementSPtr box = addStateElement(model, QStringLiteral("box"));
        // The selection takes a raw pointer. The shared pointers here and in the model's list keep
        // the sound alive while it is selected.
        auto sound = std::make_shared<SkinSound>(model);
        model->sounds.append(sound);
        SkinVariable variable;
        QSignalSpy changed(model.get(), &SkinModel2::changed);
        QSignalSpy selected(model.get(), &SkinModel2::variableSelected);

        model->setHighlightedElement(box);
        model->setHighlightedElement(box);
        QCOMPARE(model->highlightedElement(), box);
        model->setSelectedSound(sound.get());
        QCOMPARE(model->selectedSound, sound.get());
        // Three setter calls give three signals, although the second highlight repeats the first;
        // a repeated addToSelection(), by contrast, is silent.
        QCOMPARE(changed.count(), 3);
        // A variable is announced through its own signal, with the pointer as argument, and the
        // count of changed stays at 3.
        model->selectVariable(&variable);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).value<SkinVariable *>(), &variable);
        QCOMPARE(changed.count(), 3);
        model->setHighlightedElement(nullptr);
        model->setSelectedSound(nullptr);
        QVERIFY(!model->highlightedElement());
        QVERIFY(!model->selectedSound);
    }

    // Neither loading nor starting over keeps state that points into the previous skin,
    // and both leave the new skin validated.
    void loadingAndClearingDropEditorState_data()
    {
        QTest::addColumn<bool>("load");
        QTest::newRow("load") << true;
        QTest::newRow("new skin") << false;
    }

    void loadingAndClearingDropEditorState()
    {
        QFETCH(bool, load);
        QTemporaryDir tmp;
        const QString file = tmp.filePath(QStringLiteral("skin.bcsk"));
        {
            const SkinSPtr skin = makeSkin();
            // Two elements with the same id are saved, so a load has something to warn about.
            for (int i = 0; i < 2; ++i) {
                auto twin = makeSkinElement<SkinElementRectangle>(skin);
                twin->setId(QStringLiteral("Twin"));
                twin->setParent(skin->rootElement);
            }
            QCOMPARE(skin->save(file), 0);
        }
        const SkinModel2SPtr model = emptyStateModel();
        const auto container = addStateElement<SkinElementContainer>(model, QStringLiteral("box"));
        const auto twin = addStateElement(model, QStringLiteral("old"), container);
        auto sound = std::make_shared<SkinSound>(model);
        model->sounds.append(sound);
        model->selectOnly(twin);
        model->setHighlightedElement(twin);
        model->setEnteredContainer(container);
        model->setSelectedSound(sound.get());
        model->updateElementWarnings();
        // One "old" and one "box" are no conflict, so there is nothing to warn about yet.
        QCOMPARE(model->elementWarnings.size(), 0);
        // The second "old" goes under the root while the first sits inside the container. Both are
        // reported, so a repeated id counts across levels and each element involved has its own
        // entry.
        addStateElement(model, QStringLiteral("old"));
        model->updateElementWarnings();
        QCOMPARE(model->elementWarnings.size(), 2);

        if (load)
            QCOMPARE(model->load(file), 0);
        else
            model->initEmpty(model);
        // The test still holds the old elements and the old sound, so these pointers are empty
        // only because the model let go of them.
        QVERIFY(model->selectedElements.isEmpty());
        QVERIFY(!model->currentElement());
        QVERIFY(!model->highlightedElement());
        QVERIFY(!model->enteredContainer());
        QVERIFY(!model->containerEntered);
        QVERIFY(!model->selectedSound);
        QCOMPARE(model->currentRoot(), model->rootElement);
        // Warnings describe the new tree only.
        QCOMPARE(model->elementWarnings.size(), load ? 2 : 0);
        // Each key is turned back into an element, which must be a child of the new root. An entry
        // left from the old tree would fail here; for a new skin the loop has nothing to visit.
        for (auto it = model->elementWarnings.cbegin(); it != model->elementWarnings.cend(); ++it)
            QVERIFY(model->rootElement->children.contains(model->elementPointer(it.key())));
    }
};

// As the Q_OBJECT class is declared in this source file, its moc output has to be included here as
// well.
TURNSCOPE_TEST(TstSkinModelState);
#include "tst_skinmodelstate.moc"
