// Every action on a selection, or on the whole tree, through the skin editor window as the
// user reaches it (its keys where it has one, else its menu entry or the call its canvas
// makes), on a generated skin of rectangles at the top level and in containers: what the
// skin and the selection are after it, that its undo gives back the skin's very bytes and
// its redo the action's, and that the views are told a few times per action, never once
// per element.
#include "testsupport/testsupport.h"

#include "common/bcdialogrunner.h"
#include "preferences/bcglobalshortcuts.h"
#include "preferences/bcpreferencesservices.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementresizable.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinxmlio.h"
#include "skin/vlmconfigskinelement.h"
#include "skineditor/dialogskin2.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/skinpropertyids.h"
#include "skineditor/skineditor2.h"
#include "skineditor/skintree.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <functional>

namespace {

// Rectangles at the top level, and containers of four rectangles each, count elements in
// all; every element at a place and size of its own.
void selectionActionsSkin(const SkinModel2SPtr &model, int count)
{
    SkinElementSPtr box;
    for (int i = 0; i < count; ++i) {
        SkinElementSPtr e;
        const bool boxed = i % 10 >= 5;
        if (boxed && i % 10 == 5) {
            box = makeSkinElement<SkinElementContainer>(model);
            e = box;
            e->setParent(model->rootElement);
        } else {
            e = makeSkinElement<SkinElementRectangle>(model);
            e->setParent(boxed ? box : model->rootElement);
        }
        e->setId(QStringLiteral("Element %1").arg(i));
        e->setXValue(float((i * 37) % 500));
        e->setYValue(float((i * 53) % 400));
        if (auto *sized = dynamic_cast<SkinElementResizable *>(e.get())) {
            sized->setWidth(float(20 + i % 17), true);
            sized->setHeight(float(10 + i % 13), true);
        }
    }
    model->notifyChanged();
}

QAction *selectionActionsMenuEntry(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu()) {
            if (QAction *inner = selectionActionsMenuEntry(action->menu(), text))
                return inner;
        }
    }
    return nullptr;
}

// The entry at the path of menu titles and entry texts, from the menu bar down.
QAction *selectionActionsEntry(DialogSkin2 &window, const QStringList &path)
{
    const QMenu *menu = nullptr;
    for (QAction *top : window.menuBar()->actions()) {
        if (top->text() == path.first())
            menu = top->menu();
    }
    for (int i = 1; menu && i < path.size() - 1; ++i) {
        QAction *sub = selectionActionsMenuEntry(menu, path.at(i));
        menu = sub ? sub->menu() : nullptr;
    }
    return menu ? selectionActionsMenuEntry(menu, path.last()) : nullptr;
}

void selectionActionsKey(DialogSkin2 &window, const QKeySequence &key, QWidget *to = nullptr)
{
    QTest::keySequence(to ? to : static_cast<QWidget *>(&window), key);
    QCoreApplication::processEvents();
}

} // namespace

class TstSelectionActions : public QObject
{
    Q_OBJECT

private:
    BcGlobalShortcuts m_shortcuts;
    std::unique_ptr<DialogSkin2> m_window;
    static constexpr int count = 60;

    DialogSkin2 &window() { return *m_window; }
    SkinModel2SPtr model() { return m_window->model(); }
    QByteArray bytes() { return model()->toXml(nullptr); }
    void selectAllByKey() { selectionActionsKey(window(), QKeySequence::SelectAll); }

private slots:
    void initTestCase()
    {
        initSkinEnumerationTables();
        m_shortcuts.registerSkinEditorShortcuts();
        BcPreferencesServices::current().shortcuts = &m_shortcuts;
    }

    void cleanupTestCase() { BcPreferencesServices::current().shortcuts = nullptr; }

    void init()
    {
        QSettings().clear();
        BcDialogRunner::setCurrent(std::make_shared<BcFakeDialogRunner>());
        m_window = std::make_unique<DialogSkin2>(nullptr, nullptr, true, false);
        selectionActionsSkin(model(), count);
        window().controller()->undoStack()->clear();
        window().resize(1200, 800);
        window().show();
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
    }

    void cleanup()
    {
        m_window.reset();
        BcDialogRunner::setCurrent(std::make_shared<BcModalDialogRunner>());
    }

    // Ctrl+A selects every element below the root in tree order, the first current, and
    // tells the views once; the deselect key empties it again, as it does after a click.
    void selectAllAndNone()
    {
        QSignalSpy changed(model().get(), &SkinModel2::changed);
        selectAllByKey();
        const QList<SkinElementSPtr> all = skinEditorTestAllElements(model());
        QCOMPARE(model()->selectedElements.list(), all);
        QCOMPARE(model()->currentElement(), all.first());
        QCOMPARE(changed.size(), 1);
        for (const SkinElementSPtr &e : all)
            QVERIFY(model()->selectedElements.contains(e));
        QVERIFY(!model()->selectedElements.contains(model()->rootElement));
        // A second Select All changes nothing.
        selectAllByKey();
        QCOMPARE(model()->selectedElements.list(), all);

        changed.clear();
        selectionActionsEntry(window(), {"&Edit", "Deselect"})->trigger();
        QVERIFY(model()->selectedElements.isEmpty());
        QVERIFY(!model()->currentElement());
        QVERIFY(changed.size() <= 3);
        QVERIFY(!model()->selectedElements.contains(all.first()));
    }

    // Each action on every element selected: the skin after it, the undo back to the very
    // bytes before it, the redo to those after it; the views are told a few times for the
    // action, for its undo and for its redo, however many elements it touches.
    void actionOnEverything_data()
    {
        QTest::addColumn<QString>("action");
        for (const char *action : {"delete key", "cut", "paste", "group into container", "align left edges",
                                   "distribute top edges", "center in canvas", "match size", "arrow up",
                                   "drop at the top", "alpha of all"})
            QTest::newRow(action) << QString::fromLatin1(action);
    }

    void actionOnEverything()
    {
        QFETCH(QString, action);
        const QList<SkinElementSPtr> all = skinEditorTestAllElements(model());
        const QList<SkinElementSPtr> top = model()->rootElement->children;
        QUndoStack *stack = window().controller()->undoStack();
        const auto entry = [&](const QStringList &path) {
            QAction *a = selectionActionsEntry(window(), path);
            if (!a)
                qWarning() << "no entry" << path;
            return a;
        };
        // What the action needs before it: the whole selection, or a clipboard to paste.
        if (action == QLatin1String("paste")) {
            selectAllByKey();
            selectionActionsKey(window(), QKeySequence::Copy);
            selectionActionsEntry(window(), {"&Edit", "Deselect"})->trigger();
        } else if (action == QLatin1String("drop at the top")) {
            // The containers' content, as a drag of it in the tree takes it along.
            QList<SkinElementSPtr> inner;
            for (const SkinElementSPtr &e : all) {
                if (e->parent() != model()->rootElement)
                    inner << e;
            }
            model()->setSelection(inner, inner.first());
            window().slotSelectionChanged();
        } else {
            selectAllByKey();
        }
        const QByteArray before = bytes();
        const int steps = stack->count();
        QSignalSpy changed(model().get(), &SkinModel2::changed);

        std::function<void()> check;
        if (action == QLatin1String("delete key")) {
            selectionActionsKey(window(), QKeySequence(Qt::Key_Delete), window().tree());
            check = [&] { QVERIFY(model()->rootElement->children.isEmpty()); };
        } else if (action == QLatin1String("cut")) {
            selectionActionsKey(window(), QKeySequence::Cut);
            check = [&] { QVERIFY(model()->rootElement->children.isEmpty()); };
        } else if (action == QLatin1String("paste")) {
            selectionActionsKey(window(), QKeySequence::Paste);
            check = [&] {
                // Every element twice: the pasted ones under new ids, all of them selected.
                QCOMPARE(skinEditorTestAllElements(model()).size(), 2 * all.size());
                QCOMPARE(model()->selectedElements.size(), qsizetype(top.size()));
                QSet<QString> ids;
                for (const SkinElementSPtr &e : skinEditorTestAllElements(model()))
                    ids.insert(e->id());
                QCOMPARE(ids.size(), 2 * all.size());
            };
        } else if (action == QLatin1String("group into container")) {
            window().controller()->slotCreateElement(SkinEditorTools::Container, 0, 0, 0, 0);
            check = [&] {
                QCOMPARE(model()->rootElement->children.size(), 1);
                QCOMPARE(model()->rootElement->children.first()->children, top);
            };
        } else if (action == QLatin1String("align left edges")) {
            entry({"&Edit", "Align Elements", "Left Edges"})->trigger();
            check = [&] {
                const int left = BcSkinController::alignCoordinate(all.first(), BcSkinController::Left);
                for (const SkinElementSPtr &e : all)
                    QCOMPARE(BcSkinController::alignCoordinate(e, BcSkinController::Left), left);
            };
        } else if (action == QLatin1String("distribute top edges")) {
            entry({"&Edit", "Distribute Elements", "Top Edges"})->trigger();
            check = [&] { QVERIFY(bytes() != before); };
        } else if (action == QLatin1String("center in canvas")) {
            entry({"&Edit", "Center Elements in Canvas", "Horizontal"})->trigger();
            check = [&] { QVERIFY(bytes() != before); };
        } else if (action == QLatin1String("match size")) {
            entry({"&Edit", "Match Size of Elements", "Both"})->trigger();
            check = [&] {
                for (const SkinElementSPtr &e : all) {
                    QCOMPARE(e->width(), all.first()->width());
                    QCOMPARE(e->height(), all.first()->height());
                }
            };
        } else if (action == QLatin1String("arrow up")) {
            const QList<float> ys = [&] {
                QList<float> list;
                for (const SkinElementSPtr &e : all)
                    list << e->absoluteY();
                return list;
            }();
            selectionActionsKey(window(), QKeySequence(Qt::Key_Up), window().canvas());
            check = [&, ys] {
                // Children move with their container, once.
                for (int i = 0; i < all.size(); ++i)
                    QCOMPARE(all.at(i)->absoluteY(), ys.at(i) - 1);
            };
        } else if (action == QLatin1String("drop at the top")) {
            window().controller()->slotRearrangeSelectedElements(model()->rootElement, 0);
            check = [&] {
                // The containers' children come up to the top of the top level, in their order.
                QList<SkinElementSPtr> expected;
                for (const SkinElementSPtr &e : all) {
                    if (!top.contains(e))
                        expected << e;
                }
                QCOMPARE(model()->rootElement->children, expected + top);
            };
        } else {
            auto copy = std::make_shared<SkinElementRectangle>(model());
            copy->alpha = 0.25f;
            window().controller()->slotModifySelectedElements(copy, SkinPropertyIds::PropAlpha);
            check = [&] {
                for (const SkinElementSPtr &e : all)
                    QCOMPARE(e->alpha, 0.25f);
            };
        }
        QCoreApplication::processEvents();
        check();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(stack->count(), steps + 1);
        const QByteArray after = bytes();
        QVERIFY(after != before);
        QVERIFY2(changed.size() <= 8, qPrintable(QString::number(changed.size())));

        changed.clear();
        selectionActionsKey(window(), QKeySequence::Undo);
        QCOMPARE(bytes(), before);
        QVERIFY2(changed.size() <= 8, qPrintable(QString::number(changed.size())));
        changed.clear();
        selectionActionsKey(window(), QKeySequence::Redo);
        QCOMPARE(bytes(), after);
        QVERIFY2(changed.size() <= 8, qPrintable(QString::number(changed.size())));
        check();
        selectionActionsKey(window(), QKeySequence::Undo);
        QCOMPARE(bytes(), before);
    }

    // Hide and lock are marks of the editor, not steps: the entry flips every selected
    // element, following the current one, and flips them back.
    void hideAndLockEverything_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("back");
        QTest::newRow("hide") << QStringLiteral("Hide in Canvas") << QStringLiteral("Unhide in Canvas");
        QTest::newRow("lock") << QStringLiteral("Lock in Canvas") << QStringLiteral("Unlock in Canvas");
    }

    void hideAndLockEverything()
    {
        QFETCH(QString, entry);
        QFETCH(QString, back);
        selectAllByKey();
        const QList<SkinElementSPtr> all = skinEditorTestAllElements(model());
        const bool hide = entry.startsWith(QLatin1String("Hide"));
        const auto flag = [hide](const SkinElementSPtr &e) { return hide ? !e->guiVisible : e->guiLock; };
        QSignalSpy changed(model().get(), &SkinModel2::changed);
        selectionActionsEntry(window(), {"&Edit", entry})->trigger();
        QVERIFY(std::all_of(all.cbegin(), all.cend(), flag));
        QVERIFY(changed.size() <= 2);
        selectionActionsEntry(window(), {"&Edit", back})->trigger();
        QVERIFY(std::none_of(all.cbegin(), all.cend(), flag));
    }
};

TURNSCOPE_TEST(TstSelectionActions);
#include "tst_selectionactions.moc"
