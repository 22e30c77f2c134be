// The skin editor window: its layout, menus and tool bar, detachable tree, the skin file
// handling (prompt, save, save as, recent files, auto-backup) and the enabling of the
// element actions by selection.
#include "testsupport/testsupport.h"

#include "common/bcclicklabel.h"
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "preferences/bcglobalshortcuts.h"
#include "preferences/bcshortcutentry.h"
#include "preferences/bcpreferencesservices.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"
#include "skin/zipcontainer.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/dialogskin2.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/dlgskinsearch.h"
#include "skineditor/floatingdialog.h"
#include "skineditor/skineditor2.h"
#include "skineditor/skinproperties.h"
#include "skineditor/skintree.h"
#include "skineditor/logic/actionstable.h"
#include "common/bccollapseheader.h"
#include "skin/skinelementaction.h"
#include "skineditortestscene.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

// Answers every box and file dialog the window runs, recording the texts it saw.
struct DialogSkin2Answers {
    // Texts in the order the boxes were run; the tests take the length as the number of prompts
    // shown.
    QStringList boxTexts;
    // Taken from the front, one per box. Once the list is empty a box is answered with Cancel, so
    // an unexpected prompt neither saves nor discards.
    QList<QMessageBox::StandardButton> boxAnswers;
    // Paths taken from the front, one per file dialog; with none left the dialog counts as
    // cancelled.
    QStringList fileAnswers;
    // Counts cancelled dialogs as well, so a test can tell "asked and cancelled" from "not asked".
    int fileDialogs = 0;

    // Makes a runner current that answers from the lists above. Its lambda holds this pointer, so
    // the object must stay at its address while the runner is in use: the test class keeps it as a
    // member and empties it by assignment, not by making another.
    void install()
    {
        auto runner = std::make_shared<BcFakeDialogRunner>();
        runner->respond = [this](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                boxTexts << box->text();
                const QMessageBox::StandardButton answer =
                    boxAnswers.isEmpty() ? QMessageBox::Cancel : boxAnswers.takeFirst();
                // The real button is clicked so that the box knows which one was chosen, as after
                // a user's click. If the box has no such button nothing is clicked, yet the call
                // still returns Accepted, so a test should queue an answer the box offers.
                if (QAbstractButton *button = box->button(answer))
                    button->click();
                return int(QDialog::Accepted);
            }
            if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
                ++fileDialogs;
                if (fileAnswers.isEmpty())
                    return int(QDialog::Rejected);
                // Stands for typing the name; the window then reads the choice from the dialog in
                // the usual way.
                files->selectFile(fileAnswers.takeFirst());
                return int(QDialog::Accepted);
            }
            // Dialogs of other kinds are cancelled, so none of them can block the run.
            return int(QDialog::Rejected);
        };
        BcDialogRunner::setCurrent(runner);
    }
};

// Saves a skin with rectangles "Rect 1", "Rect 2" and so on, and returns its path, or an empty
// string if the save fails. For a version other than 5 the package is read back, the number in
// skin.xml is exchanged and the file is written anew: version 6 gives a file that claims to be
// newer than the 5 the save wrote.
QString dialogSkin2Write(const QString &path, int version = 5, int elements = 1)
{
    auto skin = makeSkin();
    for (int i = 0; i < elements; ++i) {
        auto e = makeSkinElement<SkinElementRectangle>(skin);
        e->setId(QStringLiteral("Rect %1").arg(i + 1));
        e->setParent(skin->rootElement);
    }
    if (skin->save(path) != 0)
        return QString();
    if (version != 5) {
        ZipContainer read;
        read.read(path);
        QByteArray xml = read.entryData(QStringLiteral("skin.xml"));
        // This looks for the version element exactly as the save writes it; if that text changed,
        // nothing would be replaced and the file would keep its number.
        xml.replace("<version>5</version>", QByteArray("<version>") + QByteArray::number(version) + "</version>");
        // The second package gets skin.xml alone; other entries of the first one are not carried
        // over. The rectangles made above come back from the XML.
        ZipContainer written;
        written.addEntry(xml, QStringLiteral("skin.xml"));
        written.write(path);
    }
    return path;
}

// Turns a menu into a list that can be compared in one go: a separator becomes "-", and a submenu
// becomes its title with its entries in brackets, worked out by recursion. An empty submenu still
// shows its title, as in "[Recent Files: ]".
QStringList dialogSkin2MenuText(const QMenu *menu)
{
    QStringList lines;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            lines << QStringLiteral("-");
        else if (action->menu())
            lines << QStringLiteral("[%1: %2]").arg(action->text(), dialogSkin2MenuText(action->menu()).join(u','));
        else
            lines << action->text();
    }
    return lines;
}

// Finds an action by its exact text, the & of the mnemonic included, and returns null if there is
// none. The first match wins, so texts that occur twice, such as "Left Edges", have to be looked
// up through their menu. An action that changes its title is no longer found under the old one.
QAction *dialogSkin2Action(const DialogSkin2 &window, const QString &text)
{
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// A file that cannot be opened reads as empty, the same as an empty file; compare with bytes known
// not to be empty.
QByteArray dialogSkin2Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The command does nothing to the skin. Pushing it moves the undo stack away from its clean state,
// which is what the window takes for an unsaved change.
void dialogSkin2Edit(DialogSkin2 &window)
{
    window.controller()->undoStack()->push(new QUndoCommand(QStringLiteral("edit")));
}

// The window at the size on the screen, as the user meets it.
bool dialogSkin2Shown(DialogSkin2 &window, QSize size)
{
    // The size is set before the window is shown, so the first visible layout already works with
    // it.
    window.resize(size);
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// A click on the canvas at the middle of the element, as the user makes it.
void dialogSkin2Click(DialogSkin2 &window, const SkinElementSPtr &element,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    SkinEditor2 *canvas = window.canvas();
    // The element's rectangle is in skin units: the offset is added first and the sum is then
    // scaled by the zoom. An element at (80, 70) of 50 x 30 has its middle at (105, 85); with no
    // offset and a zoom of 2 the click lands at (210, 170).
    const QPointF middle = element->rect().center() + canvas->canvasOffset();
    QTest::mouseClick(canvas, Qt::LeftButton, modifiers, (middle * canvas->zoom()).toPoint());
    // Lets work queued by the click run before the caller looks at the panel.
    QCoreApplication::processEvents();
}

// A rectangle of the window's skin at the place and size.
SkinElementSPtr dialogSkin2Rectangle(DialogSkin2 &window, const QString &id, QRect place)
{
    // The new element is not announced; callers emit the model's changed signal after they have
    // added theirs.
    auto element = makeSkinElement<SkinElementRectangle>(window.model());
    element->setId(id);
    element->setParent(window.model()->rootElement);
    element->setAbsoluteX(float(place.x()));
    element->setAbsoluteY(float(place.y()));
    element->setWidth(float(place.width()), true);
    element->setHeight(float(place.height()), true);
    return element;
}

// What a button's icon shows, as an image to compare.
QImage dialogSkin2Icon(const QIcon &icon)
{
    // One fixed size for both sides of a comparison, so that images differ by their picture and
    // not by their dimensions.
    return icon.pixmap(QSize(16, 16)).toImage();
}

// Makes the element (none: nothing) the whole selection, as a click would, and lets the
// window follow.
void dialogSkin2SelectOnly(DialogSkin2 &window, const SkinElementSPtr &element)
{
    const SkinModel2SPtr model = window.model();
    model->clearSelection();
    if (element) {
        model->addToSelection(element);
        model->setCurrentElement(element);
    }
    // The model was changed directly and not through the canvas, so the window's slot is called by
    // hand.
    window.slotSelectionChanged();
    // The second pass handles work that the first one may have queued, such as a layout that
    // follows a changed panel.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Gives each element type a function with the same two parameters. skinEditorTestElement is also
// called with a parent, so this wrapper provides the signature the table of makers needs.
template<class T>
SkinElementSPtr dialogSkin2Make(const SkinModel2SPtr &model, const QString &id)
{
    return skinEditorTestElement<T>(model, id);
}

// A new element of the type ("text", "image", "svg", "lottie", "scroll area", "pdf",
// "external", "hotspot", "marker", "cloner", "timer", "video", "seekbar" or "code") in the
// skin, named after it.
SkinElementSPtr dialogSkin2Element(const SkinModel2SPtr &model, const QString &type)
{
    using Make = SkinElementSPtr (*)(const SkinModel2SPtr &, const QString &);
    static const std::pair<const char *, Make> makers[] = {
        {"image", dialogSkin2Make<SkinElementImage>},
        {"svg", dialogSkin2Make<SkinElementSvg>},
        {"lottie", dialogSkin2Make<SkinElementLottie>},
        {"scroll area", dialogSkin2Make<SkinElementScrollarea>},
        {"pdf", dialogSkin2Make<SkinElementPdf>},
        {"external", dialogSkin2Make<SkinElementExternal>},
        {"hotspot", dialogSkin2Make<SkinElementHotspot>},
        {"marker", dialogSkin2Make<SkinElementMarker>},
        {"cloner", dialogSkin2Make<SkinElementCloner>},
        {"timer", dialogSkin2Make<SkinElementTimer>},
        {"video", dialogSkin2Make<SkinElementVideo>},
        {"seekbar", dialogSkin2Make<SkinElementSeekbar>},
        {"code", dialogSkin2Make<SkinElementCode>}};
    for (const auto &[name, make] : makers) {
        // Spaces are dropped from the id, so "scroll area" becomes "scrollarea".
        if (type == QLatin1String(name))
            return make(model, QString(type).remove(QLatin1Char(' ')));
    }
    // "text" is not in the table and ends up here. So does a name the table does not know: a
    // mistyped type gives a text element, not an error.
    return skinEditorTestElement<SkinElementText>(model, type);
}

} // namespace

// Each test builds its own window and drives it through its actions, its canvas or its public
// functions, then checks the model, the undo stack, the files and the settings. The tests share
// the stored settings, the dialog runner and the shortcuts; init() brings the first two back to a
// known state before each test.
class TstDialogSkin2 : public QObject
{
    Q_OBJECT

private:
    // Registered once for the whole run. The preferences services keep a plain pointer to it, so
    // they have to let go of it before this object ends.
    BcGlobalShortcuts m_shortcuts;
    // Read by the runner that install() makes current; a test queues its answers here before the
    // step that asks.
    DialogSkin2Answers m_answers;
    // Renewed by init(). Replacing it deletes the previous folder with its files, so a test does
    // not find what an earlier one wrote.
    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    // Runs once, before the first window is built. The enumeration tables are filled here because
    // later tests look up names such as the action source "click", and the shortcuts must be in
    // place when a window creates its actions.
    void initTestCase()
    {
        initSkinEnumerationTables();
        // A user's key for Help, set before registration. menusAndToolBar expects the help action
        // to keep the platform's standard help key in spite of it.
        m_shortcuts.setUserShortcut(QStringLiteral("SkinEditor_Help"), QKeySequence(QStringLiteral("Ctrl+F12")));
        m_shortcuts.registerSkinEditorShortcuts();
        BcPreferencesServices::current().shortcuts = &m_shortcuts;
    }

    // Both globals point into this object: the services to m_shortcuts, the runner to m_answers.
    // They are replaced here, while the members still exist.
    void cleanupTestCase()
    {
        BcPreferencesServices::current().shortcuts = nullptr;
        BcDialogRunner::setCurrent(std::make_shared<BcModalDialogRunner>());
    }

    void init()
    {
        // Cleared first, because clearing afterwards would also remove the backup interval set
        // next.
        QSettings().clear();
        // No timer runs during a test; autobackup is called directly.
        BcAppSettings::autoBackupInterval.setValue(0);
        m_dir = std::make_unique<QTemporaryDir>();
        // Answers left over from a test that stopped early are dropped here, so they cannot answer
        // the next test's prompts.
        m_answers = DialogSkin2Answers();
        m_answers.install();
    }

    void newWindow()
    {
        DialogSkin2 window(nullptr, nullptr, true, false);
        QCOMPARE(window.windowTitle(), QStringLiteral("Skin Editor"));
        // 1200 x 800, or less on a screen too small for it (the test platform's is 800 x 800).
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        // The smaller value counts in each direction. If an 800 x 800 screen is fully available,
        // 95 percent of it is 760 x 760, and the window shrinks from 1200 x 800 to 760 x 760.
        QCOMPARE(window.size(), QSize(1200, 800).boundedTo(screen * 0.95));
        QVERIFY(window.width() <= screen.width() && window.height() <= screen.height());
        QStringList boxes;
        // The window's own frames; the properties panel has groups of its own.
        for (const QGroupBox *box : window.findChildren<QGroupBox *>())
            if (!window.properties()->isAncestorOf(box))
                boxes << box->title();
        // The order in which child widgets are found is not the order on the screen, so the titles
        // are sorted before they are compared.
        boxes.sort();
        QCOMPARE(boxes, (QStringList{"Canvas", "Properties", "Tree"}));
        QPushButton *close = nullptr;
        for (QPushButton *button : window.findChildren<QPushButton *>())
            if (button->text() == QLatin1String("Close"))
                close = button;
        QVERIFY(close);
        QVERIFY(dialogSkin2Action(window, "&Select")->isChecked());
        QCOMPARE(window.zoomBox()->currentText(), QStringLiteral("100%"));
        QVERIFY(!window.controller()->undoStack()->canUndo());
        QVERIFY(dialogSkin2Action(window, "Generate Output")->isEnabled());
        // The size of an untouched new skin at 100 percent, where one skin unit is one pixel.
        QCOMPARE(window.canvas()->size(), QSize(640, 480));

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shot = window.grab().toImage();
        QSet<QRgb> colours;
        // Sampling every seventh pixel is enough to notice a blank window and keeps the loop
        // short.
        for (int y = 0; y < shot.height(); y += 7)
            for (int x = 0; x < shot.width(); x += 7)
                colours.insert(shot.pixel(x, y));
        QVERIFY2(colours.size() > 3, "the window paints more than a blank area");
        // The skin's white area shows in the canvas, between the grid's lines.
        const QPoint skinCorner = window.canvas()->mapTo(&window, QPoint(20, 20));
        // A grid line may run through the chosen point, so 36 pixels around it are searched and
        // one white pixel is enough.
        bool white = false;
        for (int dy = 0; dy < 6 && !white; ++dy)
            for (int dx = 0; dx < 6 && !white; ++dx)
                white = shot.pixel(skinCorner + QPoint(dx, dy)) == QColor(Qt::white).rgb();
        QVERIFY(white);
    }

    // The menus and the tool bar as the user sees them.
    void menusAndToolBar()
    {
        // The expected lists fix the texts, order, separators and submenus together: an entry that
        // is added, renamed or moved has to be changed here as well.
        DialogSkin2 window(nullptr, nullptr, false, false);
        QStringList menus;
        for (QAction *action : window.menuBar()->actions())
            menus << action->text();
        QCOMPARE(menus, (QStringList{"&File", "&Edit", "E&lements", "&Tools", "&View", "&Help"}));
        const QList<QAction *> top = window.menuBar()->actions();
        QCOMPARE(dialogSkin2MenuText(top.at(0)->menu()),
                 (QStringList{"&New", "&Open...", "&Save", "Save as...", "-", "[Recent Files: ]", "-", "New Window", "-",
                              "Close Window"}));
        QCOMPARE(dialogSkin2MenuText(top.at(1)->menu()),
                 (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "-", "Find...", "Find Element Usage...",
                              "Rename Element...", "Find Warnings...", "-", "Hide in Canvas", "Lock in Canvas", "-",
                              "Reveal in Canvas", "Reveal in Tree", "-", "Expand Element", "-",
                              "[Align Elements: Top Edges,Vertical Centers,Bottom Edges,-,Left Edges,Horizontal "
                              "Centers,Right Edges]",
                              "[Distribute Elements: Top Edges,Vertical Centers,Bottom Edges,-,Left Edges,Horizontal "
                              "Centers,Right Edges]",
                              "[Center Elements in Canvas: Horizontal,Vertical]",
                              "[Match Size of Elements: Width,Height,Both]", "-", "Create Component from Skin",
                              "Create Component from Selection", "-", "Select All", "Deselect"}));
        // Used twice: the Elements menu is this list plus "Add Sound...", and the tool bar shows
        // the same tools in the same order.
        const QStringList tools{"&Select", "C&ontainer", "&Rectangle", "&Text", "&Image", "&Button", "SV&G",
                                "Lottie Animation", "PDF", "&External", "Scroll &Area", "Cloner", "Timer",
                                "&Hotspot Template", "Video", "Seekbar", "Code Element"};
        QCOMPARE(dialogSkin2MenuText(top.at(2)->menu()), tools + QStringList{"Add Sound..."});
        QCOMPARE(dialogSkin2MenuText(top.at(3)->menu()),
                 (QStringList{"Live Preview", "Color Tool", "Components Toolbox", "Reload Linked Images", "-",
                              "Generate Translations Template", "Generate Output"}));
        // A doubled ampersand in a Qt action text stands for one visible ampersand, while a single
        // one marks the mnemonic.
        QCOMPARE(dialogSkin2MenuText(top.at(4)->menu()),
                 (QStringList{"Zoom In", "Zoom Out", "Zoom Fit", "Zoom 100%", "-", "Show Off-Canvas Elements", "-",
                              "Snap to Grid", "Snap to Guides", "-", "Toggle Toolbar", "Detach Tree View",
                              "Detach Properties View", "Toggle Properties View", "Toggle Properties View && Tree View",
                              "Compact Tree View", "Properties Solo Mode", "-", "Show Actions", "Show Modifiers", "-",
                              "Live Update On Save Only", "-", "Bring Main Window Forward", "-",
                              "[State: Normal,Mouse Over,Mouse Pressed]", "-",
                              "[Canvas Background Color: White,Black,Gray,Custom]"}));
        QCOMPARE(dialogSkin2MenuText(top.at(5)->menu()), (QStringList{"Online &Help", "Create Support Package"}));

        // The tools in tool-bar order, a separator before "Video", then find.
        QStringList bar;
        for (QAction *action : window.toolBar()->actions()) {
            // Actions that have neither a text nor the role of a separator are left out, so the
            // comparison says nothing about them.
            if (action->isSeparator())
                bar << QStringLiteral("-");
            else if (!action->text().isEmpty())
                bar << action->text();
        }
        // The first 14 tools end with the hotspot template; the three from "Video" on follow the
        // separator.
        const QStringList expectedBar = tools.mid(0, 14) + QStringList{"-"} + tools.mid(14)
                                        + QStringList{"Find...", "Live Preview", "Color Tool",
                                                      "Generate Translations Template", "Components Toolbox"};
        QCOMPARE(bar, expectedBar);

        QCOMPARE(dialogSkin2Action(window, "&Rectangle")->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
        QVERIFY(dialogSkin2Action(window, "Scroll &Area")->shortcut().isEmpty());
        QCOMPARE(dialogSkin2Action(window, "Online &Help")->shortcut(), QKeySequence(QKeySequence::HelpContents));
        // This window is built with false as its third argument. newWindow passes true and finds
        // the same action enabled.
        QCOMPARE(dialogSkin2Action(window, "Generate Output")->isEnabled(), false);
        // Exactly one tool is checked at a time.
        dialogSkin2Action(window, "Timer")->trigger();
        QVERIFY(!dialogSkin2Action(window, "&Select")->isChecked());
        // The checked action and the canvas's tool are separate states, so both are checked after
        // the trigger.
        QCOMPARE(window.canvas()->tool(), SkinEditor2::Timer);
        QVERIFY(dialogSkin2Action(window, "Reload Linked Images")->isEnabled());
    }

    // The second trigger has to bring back the first toolbox and not build another. Counting the
    // window's children of that type shows it, as a second one would be found there too.
    void componentsToolboxOpensOnce()
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        dialogSkin2Action(window, "Components Toolbox")->trigger();
        dialogSkin2Action(window, "Components Toolbox")->trigger();
        const QList<DialogSkinWidgets *> toolboxes = window.findChildren<DialogSkinWidgets *>();
        QCOMPARE(toolboxes.size(), 1);
        QVERIFY(toolboxes.first()->isVisible());

        // One search window serves Find... and Find Warnings...
        dialogSkin2Action(window, "Find Warnings...")->trigger();
        dialogSkin2Action(window, "Find...")->trigger();
        const QList<DlgSkinSearch *> searches = window.findChildren<DlgSkinSearch *>();
        QCOMPARE(searches.size(), 1);
        QVERIFY(searches.first()->isVisible());
        QCOMPARE(searches.first()->windowTitle(), QStringLiteral("Search Skin"));
    }

    // The edit and arrange commands reach the controller: each is one undo step.
    void editCommandsAreUndoSteps()
    {
        // Two boxes at x = 10 and x = 50, both selected, go through align, copy, paste and undo.
        // The stack count after each step shows which commands leave a step behind.
        DialogSkin2 window(nullptr, nullptr, false, false);
        const SkinModel2SPtr model = window.model();
        for (int i = 0; i < 2; ++i) {
            auto e = makeSkinElement<SkinElementRectangle>(model);
            e->setId(QStringLiteral("box%1").arg(i));
            e->setAbsoluteX(float(10 + 40 * i));
            e->setWidth(30.0f, true);
            e->setParent(model->rootElement);
            model->addToSelection(e);
        }
        // Aligned to the current element, the first box.
        model->setCurrentElement(model->rootElement->children.first());
        window.slotSelectionChanged();
        QUndoStack *stack = window.controller()->undoStack();

        // dialogSkin2Action returns the first action with a matching text, so the entry is looked
        // up through the submenu whose title begins with "Align".
        QAction *leftEdges = nullptr;
        // The distribute menu has an entry of that name too.
        QMenu *edit = window.menuBar()->actions().at(1)->menu();
        for (QAction *a : edit->actions()) {
            if (a->menu() && a->text().startsWith(QLatin1String("Align"))) {
                for (QAction *entry : a->menu()->actions())
                    if (entry->text() == QLatin1String("Left Edges"))
                        leftEdges = entry;
            }
        }
        QVERIFY(leftEdges);
        leftEdges->trigger();
        QCOMPARE(stack->count(), 1);
        // The second box moves from 50 to 10, the left edge of the current element.
        QCOMPARE(model->rootElement->children.at(1)->absoluteX(), 10.0f);

        // Counts an element with its whole subtree. It is a std::function captured by reference
        // because a lambda held in an auto variable cannot call itself by name.
        const std::function<int(const SkinElementSPtr &)> count = [&count](const SkinElementSPtr &element) {
            int n = 1;
            for (const SkinElementSPtr &child : element->children)
                n += count(child);
            return n;
        };
        const int before = count(model->rootElement);
        dialogSkin2Action(window, "Copy")->trigger();
        dialogSkin2Action(window, "Paste")->trigger();
        // Both selected boxes are pasted, which adds two elements in one undo step. Copying leaves
        // no step, so the stack holds two: the alignment and the paste.
        QCOMPARE(count(model->rootElement), before + 2);
        QCOMPARE(stack->count(), 2);
        stack->undo();
        QCOMPARE(count(model->rootElement), before);
    }

    // Both rows pass through the same mixed selection and differ in the element chosen last. The
    // copy has been set to 32 by then, and the first rectangle still has its 31.
    void sizeFieldAfterMixedSelection_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("shown");
        QTest::newRow("an element one higher than the first of the mixed two") << "Rectangle 3_1" << "32";
        QTest::newRow("the first of the mixed two again") << "Rectangle 3" << "31";
    }

    // A field emptied for a mixed selection shows the value of the element chosen next,
    // whatever value the field held underneath.
    void sizeFieldAfterMixedSelection()
    {
        QFETCH(QString, last);
        QFETCH(QString, shown);
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(dialogSkin2Shown(window, QSize(1200, 800)));
        const SkinModel2SPtr model = window.model();
        auto text = makeSkinElement<SkinElementText>(model);
        text->setId(QStringLiteral("Text 1"));
        text->setParent(model->rootElement);
        text->setAbsoluteX(10);
        text->setAbsoluteY(10);
        text->setWidth(100, true);
        text->setHeight(41, true);
        const SkinElementSPtr first = dialogSkin2Rectangle(window, QStringLiteral("Rectangle 3"), QRect(10, 70, 50, 31));
        const SkinElementSPtr copy = dialogSkin2Rectangle(window, QStringLiteral("Rectangle 3_1"), QRect(80, 70, 50, 30));
        // The elements were added straight to the skin, so the views are told before the clicks
        // rely on them.
        emit model->changed();
        auto *height = window.properties()->findChild<QDoubleSpinBox *>(QStringLiteral("sizeHeight"));
        QVERIFY(height);

        // The copy's height set to 32 in the field.
        dialogSkin2Click(window, copy);
        QCOMPARE(model->currentElement(), copy);
        QTRY_COMPARE(height->cleanText(), QStringLiteral("30"));
        // Typing goes through the field as a user would do it: select the old text, overwrite it,
        // and let Return commit the value to the element.
        height->setFocus();
        QTest::keyClick(height, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(height, QStringLiteral("32"));
        QTest::keyClick(height, Qt::Key_Return);
        QCOMPARE(double(copy->height()), 32.0);

        dialogSkin2Click(window, first);
        QCOMPARE(height->cleanText(), QStringLiteral("31"));
        dialogSkin2Click(window, text, Qt::ControlModifier);
        QCOMPARE(model->selectedElements.size(), 2);
        // Heights of 31 and 41 have no common value, so the text is empty. A spin box keeps a
        // number behind an empty text; choosing an element with that same number must still bring
        // the text back.
        QCOMPARE(height->cleanText(), QString());
        // Blanking changed nothing.
        QCOMPARE(double(first->height()), 31.0);
        QCOMPARE(double(text->height()), 41.0);

        dialogSkin2Click(window, model->rootElement->findElement(last, false));
        QCOMPARE(model->selectedElements.size(), 1);
        QCOMPARE(height->cleanText(), shown);
    }

    // The lock of the aspect ratio belongs to the element it was set for; the next
    // current element shows it open.
    void aspectRatioLockFollowsTheCurrentElement()
    {
        // Two rectangles of equal size are clicked in turn, so nothing but the change of the
        // current element can open the lock again.
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(dialogSkin2Shown(window, QSize(1200, 800)));
        const SkinModel2SPtr model = window.model();
        const SkinElementSPtr left = dialogSkin2Rectangle(window, QStringLiteral("left"), QRect(10, 10, 50, 30));
        const SkinElementSPtr right = dialogSkin2Rectangle(window, QStringLiteral("right"), QRect(100, 10, 50, 30));
        emit model->changed();
        auto *lock = window.properties()->findChild<QPushButton *>(QStringLiteral("aspectRatioLock"));
        QVERIFY(lock);
        const QImage open = dialogSkin2Icon(QIcon(QStringLiteral(":/images/link_disabled.png")));
        const QImage locked = dialogSkin2Icon(QIcon(QStringLiteral(":/images/link.png")));
        // Without this check, two icons that both failed to load would compare equal and the later
        // comparisons would prove nothing.
        QVERIFY(open != locked);

        dialogSkin2Click(window, left);
        QCOMPARE(dialogSkin2Icon(lock->icon()), open);
        QTRY_VERIFY(lock->isVisible());
        QTest::mouseClick(lock, Qt::LeftButton);
        QVERIFY(model->aspectRatioLocked);
        QCOMPARE(dialogSkin2Icon(lock->icon()), locked);

        dialogSkin2Click(window, right);
        QCOMPARE(model->currentElement(), right);
        // The flag is held by the model and not by the element, so choosing another element has to
        // clear it.
        QVERIFY(!model->aspectRatioLocked);
        QCOMPARE(dialogSkin2Icon(lock->icon()), open);
    }

    // The narrower size is the one more likely to need a sideways scroll bar; the test accepts a
    // panel that fits as well as one that scrolls.
    void propertiesPanelIsNeverCutOff_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("default") << QSize(1200, 800);
        QTest::newRow("small screen") << QSize(1024, 700);
    }

    // The panel is never cut off: what its column cannot show scrolls into view sideways,
    // and the column gives way only as far as the canvas needs.
    void propertiesPanelIsNeverCutOff()
    {
        QFETCH(QSize, size);
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(dialogSkin2Shown(window, size));
        const SkinModel2SPtr model = window.model();
        auto text = makeSkinElement<SkinElementText>(model);
        text->setId(QStringLiteral("caption"));
        text->setParent(model->rootElement);
        model->addToSelection(text);
        model->setCurrentElement(text);
        window.slotSelectionChanged();
        SkinProperties *panel = window.properties();
        QTRY_VERIFY(panel->width() >= panel->minimumSizeHint().width());
        // The panel is the content of a scroll area: its parent is the viewport, and the
        // viewport's parent is the area itself.
        auto *area = qobject_cast<QScrollArea *>(panel->parentWidget()->parentWidget());
        QVERIFY(area);
        QScrollBar *sideways = area->horizontalScrollBar();
        // The range is what the panel has beyond the viewport: a panel of 420 in a viewport of 380
        // would give 40, and one that fits gives 0. It is awaited because the layout settles after
        // the selection.
        QTRY_COMPARE(sideways->maximum(), std::max(0, panel->width() - area->viewport()->width()));
        QTRY_COMPARE(sideways->isVisible(), sideways->maximum() > 0);
        // The area itself, and with it every row scrolled into view, lies inside the window.
        QTRY_VERIFY(area->mapTo(&window, QPoint(area->width(), 0)).x() <= window.width());
        // The column is narrower than its content only where the canvas needs the room.
        if (sideways->maximum() > 0)
            QVERIFY(window.propertiesContainer()->width() <= window.width() - (window.width() + 1) / 2);
    }

    // An invalid size in the second column means the window is not resized after it is shown. The
    // last two rows check that the division also holds after shrinking and after growing.
    void canvasKeepsHalfTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("resizedTo");
        QTest::newRow("default") << QSize(1200, 800) << QSize();
        QTest::newRow("small screen") << QSize(1024, 700) << QSize();
        QTest::newRow("opened on a small screen") << QSize(972, 665) << QSize();
        QTest::newRow("made smaller") << QSize(1200, 800) << QSize(1024, 700);
        QTest::newRow("made larger") << QSize(1024, 700) << QSize(1600, 1000);
    }

    // The canvas, where the work is done, keeps at least half the window's width whatever
    // element is selected, and the tree keeps room for its names before the properties
    // take theirs.
    void canvasKeepsHalfTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, resizedTo);
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(dialogSkin2Shown(window, size));
        if (resizedTo.isValid()) {
            window.resize(resizedTo);
            // The new size can arrive later than the call, and measuring before that would test
            // the old layout.
            QTRY_COMPARE(window.size(), resizedTo);
        }
        const SkinModel2SPtr model = window.model();
        auto text = makeSkinElement<SkinElementText>(model);
        text->setParent(model->rootElement);
        auto image = makeSkinElement<SkinElementImage>(model);
        image->setParent(model->rootElement);
        // The splitter holds the tree at index 0 and the canvas at index 1.
        QWidget *canvas = window.splitter()->widget(1);
        // Nothing, a text and an image are chosen in turn, as they bring up different panels with
        // different needs for width. The canvas must keep its half with each of them.
        for (const SkinElementSPtr &element : {SkinElementSPtr(), SkinElementSPtr(text), SkinElementSPtr(image)}) {
            dialogSkin2SelectOnly(window, element);
            QTRY_VERIFY2(canvas->width() >= window.width() / 2,
                         qPrintable(QStringLiteral("canvas %1 of %2").arg(canvas->width()).arg(window.width())));
        }
        // In the smallest window of 972 pixels the canvas takes at least 486. The other 486 have
        // to hold 200 for the tree, 240 for the properties and the splitter's handles, which
        // leaves little to spare.
        QVERIFY(window.treeContainer()->width() >= 200);
        QVERIFY(window.propertiesContainer()->width() >= 240);
        // A window with room to spare shows the whole panel beside the canvas.
        if (window.width() >= 1600)
            QCOMPARE(window.properties()->width(),
                     qobject_cast<QScrollArea *>(window.properties()->parentWidget()->parentWidget())->viewport()->width());
    }

    // The fillers add rows until the tree needs its vertical scroll bar, which takes width from
    // the names.
    void treeNamesReadApart_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("fillers");
        QTest::newRow("default") << QSize(1200, 800) << 0;
        QTest::newRow("small screen") << QSize(1024, 700) << 0;
        QTest::newRow("opened on a small screen") << QSize(973, 665) << 0;
        QTest::newRow("small screen, the tree scrolls") << QSize(1024, 700) << 20;
    }

    // The names of the default skin's tree, as the rows show them: whole at the default
    // size; on a small screen cut in the middle where they must be, so that no two rows
    // read alike, and whole in the row's tool tip.
    void treeNamesReadApart()
    {
        QFETCH(QSize, size);
        QFETCH(int, fillers);
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(dialogSkin2Shown(window, size));
        const SkinModel2SPtr model = window.model();
        for (int i = 0; i < fillers; ++i)
            skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("filler_%1").arg(i));
        // Several names share a long beginning, such as button_zoomin and button_zoomout. Cut at
        // the end they would read alike in a narrow column.
        const auto navigation = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("navigation"));
        for (const char *id : {"button_left", "button_right", "button_zoomin", "button_zoomout", "button_autorotate",
                               "button_fullscreen"})
            skinEditorTestElement<SkinElementRectangle>(model, QString::fromLatin1(id), navigation);
        const auto loading = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("loading"));
        skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("loading_track"), loading);
        skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("loading_bar"), loading);
        // A closed container shows no rows for its children, so both are opened before the tree is
        // told of the change.
        navigation->guiTreeOpen = true;
        loading->guiTreeOpen = true;
        emit model->changed();

        SkinTree *tree = window.tree();
        auto *area = qobject_cast<QScrollArea *>(tree->parentWidget()->parentWidget());
        QVERIFY(area);
        // This confirms that the rows of the table test what they name: the bar shows with the 20
        // fillers and is absent without them.
        QTRY_COMPARE(area->verticalScrollBar()->isVisible(), fillers > 0);
        // How a name is cut depends on the tree's width, so the width has to settle before the
        // names are read.
        QTRY_COMPARE(tree->width(), area->viewport()->width());
        QList<SkinElementSPtr> elements;
        // Gathers the elements at each depth; the root is left out of the comparison.
        skinBreadthFirst(model->rootElement, [&](const SkinElementSPtr &element) {
            if (element != model->rootElement)
                elements.append(element);
        });
        QSet<QString> shown;
        for (const SkinElementSPtr &element : std::as_const(elements)) {
            const QString name = tree->displayedName(element);
            QVERIFY(!name.isEmpty());
            shown.insert(name);
            // The text fits the row as it is painted.
            QVERIFY2(tree->fontMetrics().horizontalAdvance(name) < tree->width() - 2 * 36, qPrintable(name));
            // At the default size a name must be whole, so the checks for cut names below do not
            // apply.
            if (size.width() >= 1200) {
                QCOMPARE(name, element->id());
                continue;
            }
            if (name == element->id())
                continue;
            // A cut name keeps its start and its end and shows whole on hover.
            QVERIFY2(name.contains(QChar(0x2026)), qPrintable(name));
            // The parts before and after the ellipsis must be a true start and a true end of the
            // id. If button_zoomin were shown as "butt…omin", they would be "butt" and "omin".
            QVERIFY(element->id().startsWith(name.section(QChar(0x2026), 0, 0)));
            QVERIFY(element->id().endsWith(name.section(QChar(0x2026), 1)));
            // The row has to be in view before its position is taken, above all when the tree
            // scrolls.
            tree->revealElement(element);
            // A tip left over from the previous name is removed, so that its text cannot be taken
            // for the new one.
            QToolTip::hideText();
            const QPoint pos(tree->width() / 2, tree->rowCenterY(element));
            // Sending the help event straight to the tree avoids waiting for the hover delay.
            QHelpEvent help(QEvent::ToolTip, pos, tree->mapToGlobal(pos));
            QApplication::sendEvent(tree, &help);
            QCOMPARE(QToolTip::text(), element->id());
        }
        // A set drops duplicates, so equal sizes mean that no two rows read alike. There are 10
        // names, or 30 with the fillers.
        QCOMPARE(shown.size(), elements.size());
    }

    // Text and image are both tried because their panels differ, and the common fields must be in
    // view with either.
    void commonEditsNeedNoSidewaysScrolling_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("image");
        QTest::newRow("default, a text") << QSize(1200, 800) << false;
        QTest::newRow("default, an image") << QSize(1200, 800) << true;
        QTest::newRow("small screen, a text") << QSize(1024, 700) << false;
        QTest::newRow("small screen, an image") << QSize(1024, 700) << true;
    }

    // The position and size fields and the aspect lock lie in the part of the panel the
    // column shows, with nothing scrolled; the actions read whole without scrolling.
    void commonEditsNeedNoSidewaysScrolling()
    {
        QFETCH(QSize, size);
        QFETCH(bool, image);
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(dialogSkin2Shown(window, size));
        const SkinElementSPtr element =
            dialogSkin2Element(window.model(), image ? QStringLiteral("image") : QStringLiteral("text"));
        auto action = std::make_shared<SkinElementAction>(element);
        // The source is looked up by its name in the table that initTestCase filled; 0 is the
        // value to use if the name is not found.
        action->source = EnumTable::ActionSource.valueOf(QStringLiteral("click"), 0);
        // "Set Position" of the element itself, to a place of two numbers.
        action->type = 16;
        action->actionValue = QStringLiteral("120");
        action->actionValue2 = QStringLiteral("80");
        action->actionTarget = element->id();
        // The action is attached before the element is selected, so the panel already finds it
        // when it fills its table.
        element->actions.append(action);
        dialogSkin2SelectOnly(window, element);
        SkinProperties *panel = window.properties();
        QVERIFY(panel->sectionHeader(SkinProperties::SectionPosition)->open);
        auto *area = qobject_cast<QScrollArea *>(panel->parentWidget()->parentWidget());
        QVERIFY(area);
        QWidget *viewport = area->viewport();
        // True if the widget's whole rectangle, taken over into the viewport's coordinates, lies
        // within the visible part. A partly cut field counts as not shown.
        const auto shown = [&](QWidget *widget) {
            return viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
        };
        for (const char *name : {"positionX", "positionXUnit", "positionY", "sizeWidth", "sizeHeight",
                                 "aspectRatioLock"}) {
            auto *field = panel->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(field && field->isVisible(), name);
            QTRY_VERIFY2(shown(field), name);
        }
        // Both bars still at 0 show that the fields were in view from the start and were not
        // scrolled there.
        QCOMPARE(area->horizontalScrollBar()->value(), 0);
        QCOMPARE(area->verticalScrollBar()->value(), 0);

        auto *actions = panel->findChild<ActionsTable *>();
        QVERIFY(actions);
        panel->sectionHeader(SkinProperties::SectionActions)->setOpen(true, true);
        // Scrolling down to the table is allowed. The horizontal value is checked again
        // afterwards, as this call could also have moved it.
        area->ensureWidgetVisible(actions, 0, 0);
        QTRY_VERIFY(actions->isVisible());
        QTRY_VERIFY(shown(actions));
        QCOMPARE(area->horizontalScrollBar()->value(), 0);
        const QStringList titles{QStringLiteral("Source"), QStringLiteral("Action"), QStringLiteral("Parameters"),
                                 QStringLiteral("Target")};
        for (int column = 0; column < titles.size(); ++column) {
            // Row -1 is the header.
            QCOMPARE(actions->shownText(-1, column), titles.at(column));
            // An empty cell would match its shown text without proving anything, so the cell must
            // hold something first.
            QVERIFY2(!actions->cellText(0, column).isEmpty(), qPrintable(QString::number(column)));
            // The text as drawn is compared with the full text, so a shortened one fails even if
            // the table itself is in view.
            QCOMPARE(actions->shownText(0, column), actions->cellText(0, column));
        }
    }

    void openSectionFitsTheColumn_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("section");
        // The default window, and the windows a 1200×800 and a 1024×700 screen open.
        const std::pair<QString, QSize> sizes[] = {{QStringLiteral("default"), QSize(1200, 800)},
                                                   {QStringLiteral("1200x800 screen"), QSize(1140, 760)},
                                                   {QStringLiteral("1024x700 screen"), QSize(973, 665)}};
        // The second entry names an element type for which the section is shown. That need not be
        // the section's own name: the rectangle section is reached through a text element.
        const std::tuple<const char *, QString, SkinProperties::Section> sections[] = {
            {"appearance", QStringLiteral("text"), SkinProperties::SectionAppearance},
            {"text", QStringLiteral("text"), SkinProperties::SectionText},
            {"image", QStringLiteral("image"), SkinProperties::SectionImage},
            {"svg", QStringLiteral("svg"), SkinProperties::SectionSvg},
            {"lottie", QStringLiteral("lottie"), SkinProperties::SectionLottie},
            {"rectangle", QStringLiteral("text"), SkinProperties::SectionRectangle},
            {"accessibility", QStringLiteral("text"), SkinProperties::SectionAccessibility},
            {"advanced", QStringLiteral("image"), SkinProperties::SectionAdvanced},
            {"scroll area", QStringLiteral("scroll area"), SkinProperties::SectionScrollArea},
            {"pdf", QStringLiteral("pdf"), SkinProperties::SectionPdf},
            {"external image", QStringLiteral("external"), SkinProperties::SectionExternal},
            {"hotspot", QStringLiteral("hotspot"), SkinProperties::SectionHotspot},
            {"marker", QStringLiteral("marker"), SkinProperties::SectionMarker},
            {"cloner", QStringLiteral("cloner"), SkinProperties::SectionCloner},
            {"timer", QStringLiteral("timer"), SkinProperties::SectionTimer},
            {"video", QStringLiteral("video"), SkinProperties::SectionVideo},
            {"seekbar", QStringLiteral("seekbar"), SkinProperties::SectionSeekbar},
            {"code", QStringLiteral("code"), SkinProperties::SectionCode}};
        // Three sizes times 18 sections make 54 rows. The smaller sizes are 95 percent of the
        // screens they are named after: 1200 x 800 gives 1140 x 760, and 1024 x 700 gives 972.8 x
        // 665, rounded to 973 x 665.
        for (const auto &[sizeName, size] : sizes) {
            for (const auto &[name, type, section] : sections)
                QTest::addRow("%s, %s", qPrintable(sizeName), name) << size << type << int(section);
        }
    }

    // With the section open, each of its fields and labels lies whole within the width the
    // column shows, and the panel needs no scrolling sideways.
    void openSectionFitsTheColumn()
    {
        QFETCH(QSize, size);
        QFETCH(QString, type);
        QFETCH(int, section);
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(dialogSkin2Shown(window, size));
        dialogSkin2SelectOnly(window, dialogSkin2Element(window.model(), type));
        SkinProperties *panel = window.properties();
        // The table carries the section as an int, so it is turned back into the enumeration here.
        BcCollapseHeader *header = panel->sectionHeader(SkinProperties::Section(section));
        QVERIFY(header->isVisible());
        header->setOpen(true, true);
        auto *area = qobject_cast<QScrollArea *>(panel->parentWidget()->parentWidget());
        QVERIFY(area);
        QWidget *viewport = area->viewport();
        QTRY_VERIFY(header->body->isVisible());
        // The section and the panel have settled their sizes before anything is measured.
        for (int pass = 0; pass < 3; ++pass) {
            // Pending layout requests are delivered first and other events after them. Laying out
            // one widget can post a request to its parent, so the pair is repeated.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        // The first field or label that does not lie whole within the shown width, if any.
        const auto misfit = [&] {
            const QList<QWidget *> fields = header->body->findChildren<QWidget *>();
            for (QWidget *field : fields) {
                // Judged relative to the section's body, so rows hidden for this element are
                // skipped while those out of sight by scrolling are still measured.
                if (!field->isVisibleTo(header->body))
                    continue;
                const int left = field->mapTo(viewport, QPoint(0, 0)).x();
                auto *label = qobject_cast<QLabel *>(field);
                // A label without word wrap can lie inside the viewport and still lose part of its
                // text, if the layout gave it less than its smallest useful width.
                const bool cut = label && !label->wordWrap() && label->width() < label->minimumSizeHint().width();
                if (left < 0 || left + field->width() > viewport->width() || cut)
                    return QStringLiteral("%1 \"%2\" at %3, %4 wide in %5")
                        .arg(QString::fromLatin1(field->metaObject()->className()),
                             label ? label->text() : field->objectName())
                        .arg(left)
                        .arg(field->width())
                        .arg(viewport->width());
            }
            // A body without fields reports that as its result, so the test cannot pass by
            // measuring nothing.
            return fields.isEmpty() ? QStringLiteral("no fields") : QString();
        };
        // An empty string means that everything fits. Otherwise the text names the widget, its
        // position and its width, which then appears in the failure message.
        QTRY_COMPARE(misfit(), QString());
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(area->horizontalScrollBar()->value(), 0);
    }

    // A section put label above field for one element lays its fields side by side again
    // for the next one, whose rows are narrower, just as when that one is chosen first.
    // The PDF section's unload option wraps its words in a narrow column; a click on them
    // ticks the box, one undo step, as a click on a check box's text does.
    void pdfUnloadWordsTickTheBox()
    {
        // A narrow window makes the words wrap, so they are a label of their own beside the box
        // and the click has to be passed on.
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(dialogSkin2Shown(window, QSize(973, 665)));
        dialogSkin2SelectOnly(window, dialogSkin2Element(window.model(), QStringLiteral("pdf")));
        BcCollapseHeader *header = window.properties()->sectionHeader(SkinProperties::SectionPdf);
        header->setOpen(true, true);
        QTRY_VERIFY(header->body->isVisible());
        BcClickLabel *words = nullptr;
        for (BcClickLabel *label : header->body->findChildren<BcClickLabel *>())
            if (label->text() == QLatin1String("Unload PDF document on hide"))
                words = label;
        QVERIFY(words);
        // The box is looked up under the label's own parent, which keeps other check boxes of the
        // section out of the search.
        auto *box = words->parentWidget()->findChild<QCheckBox *>();
        QVERIFY(box);
        // The state is read and then compared with its opposite, so the test does not depend on
        // the option's default.
        const bool before = box->isChecked();
        QUndoStack *stack = window.controller()->undoStack();
        const int steps = stack->count();
        QTest::mouseClick(words, Qt::LeftButton);
        QCOMPARE(box->isChecked(), !before);
        QCOMPARE(stack->count(), steps + 1);
        // The undo has to reach the check box on the screen as well as the skin.
        stack->undo();
        QTRY_COMPARE(box->isChecked(), before);
    }

    void sectionLayoutFollowsTheRowsShown()
    {
        // A window narrow enough that the hotspot section's wide row does not fit beside its label.
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(dialogSkin2Shown(window, QSize(1100, 760)));
        const SkinModel2SPtr model = window.model();
        // A hotspot template without a custom image shows the wide button that adds one.
        const SkinElementSPtr plain = dialogSkin2Element(model, QStringLiteral("hotspot"));
        const SkinElementSPtr custom = dialogSkin2Element(model, QStringLiteral("hotspot"));
        // The child element with the address "_custom" makes the hotspot count as one with a
        // custom image, which hides the wide button.
        skinEditorTestElement<SkinElementExternal>(model, QStringLiteral("customImage"), custom)
            ->setUrl(QStringLiteral("_custom"));
        SkinProperties *panel = window.properties();
        BcCollapseHeader *header = panel->sectionHeader(SkinProperties::SectionHotspot);
        // Chooses the element, opens the section, lets the layout settle, and tells whether the
        // label and its field share a line. That is so if the label's lower edge lies below the
        // field's upper edge: a label ending at 29 beside a field starting at 12 gives true, one
        // above a field starting at 34 gives false.
        const auto besideAfterChoosing = [&](const SkinElementSPtr &element) {
            dialogSkin2SelectOnly(window, element);
            header->setOpen(true, true);
            for (int pass = 0; pass < 3; ++pass) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QCoreApplication::processEvents();
            }
            QLabel *label = nullptr;
            for (QLabel *candidate : header->body->findChildren<QLabel *>()) {
                if (candidate->text() == QLatin1String("3D Distance:"))
                    label = candidate;
            }
            auto *field = header->body->findChild<QDoubleSpinBox *>();
            // If the label or the field is not found the answer is false, which the first check on
            // the custom hotspot would turn into a failure.
            return label && field && label->geometry().bottom() > field->mapTo(header->body, QPoint(0, 0)).y();
        };
        const bool customFirst = besideAfterChoosing(custom);
        QVERIFY(customFirst);
        QVERIFY(!besideAfterChoosing(plain));
        // The return to the first element is the point: the stacked layout made for the wide row
        // must not stay behind.
        QCOMPARE(besideAfterChoosing(custom), customFirst);
    }

    // Choosing another element leaves the splitter, and with it the canvas, where it is.
    void propertiesColumnKeepsItsWidthAcrossSelections()
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(dialogSkin2Shown(window, QSize(1200, 800)));
        const SkinModel2SPtr model = window.model();
        auto text = makeSkinElement<SkinElementText>(model);
        text->setParent(model->rootElement);
        auto rectangle = makeSkinElement<SkinElementRectangle>(model);
        rectangle->setParent(model->rootElement);
        const auto select = [&](const SkinElementSPtr &element) { dialogSkin2SelectOnly(window, element); };
        select(nullptr);
        // The widths with nothing selected are the measure for the text, the rectangle and the
        // return to an empty selection.
        const QList<int> sizes = window.splitter()->sizes();
        for (const SkinElementSPtr &element : {SkinElementSPtr(text), SkinElementSPtr(rectangle), SkinElementSPtr()}) {
            select(element);
            QCOMPARE(window.splitter()->sizes(), sizes);
        }
    }

    // The two smaller windows may push buttons behind the arrow; at the default width none may be
    // hidden.
    void everyToolBarButtonIsReachable_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("default") << QSize(1200, 800);
        QTest::newRow("small screen") << QSize(1024, 700);
        QTest::newRow("opened on a small screen") << QSize(972, 665);
    }

    // A tool bar too wide for the window keeps its last buttons behind the overflow arrow,
    // never beyond the window's edge.
    void everyToolBarButtonIsReachable()
    {
        QFETCH(QSize, size);
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(dialogSkin2Shown(window, size));
        QToolBar *bar = window.toolBar();
        QTRY_COMPARE(window.width(), size.width());
        QVERIFY(bar->mapTo(&window, QPoint(bar->width(), 0)).x() <= window.width());
        // This is the name Qt itself gives to the overflow button of a tool bar.
        const auto *extension = bar->findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY(extension);
        const bool overflow = extension->isVisible();
        int hidden = 0;
        for (QAction *action : bar->actions()) {
            if (action->isSeparator())
                continue;
            QWidget *widget = bar->widgetForAction(action);
            QVERIFY(widget);
            // A hidden button is not an error yet; it is counted, and the count is accepted below
            // if the arrow is there to reach it.
            if (!widget->isVisible()) {
                ++hidden;
                continue;
            }
            const QRect shown(widget->mapTo(&window, QPoint(0, 0)), widget->size());
            QVERIFY2(window.rect().contains(shown), qPrintable(action->toolTip()));
        }
        // Buttons may be hidden on the condition that the arrow shows. The number of hidden ones
        // goes into the failure message.
        QVERIFY2(hidden == 0 || overflow, qPrintable(QString::number(hidden)));
        // The arrow stands out in the window's palette, a dark one included.
        const QImage arrow = static_cast<const QToolButton *>(extension)->icon().pixmap(QSize(12, 24)).toImage();
        const QColor text = window.palette().color(QPalette::ButtonText);
        bool drawn = false;
        // One clearly opaque pixel in the palette's button text colour is enough. rgb() leaves out
        // the transparency, so the alpha is tested separately, which rules out faint edge pixels.
        for (int y = 0; y < arrow.height() && !drawn; ++y)
            for (int x = 0; x < arrow.width() && !drawn; ++x)
                drawn = arrow.pixelColor(x, y).alpha() > 128 && arrow.pixelColor(x, y).rgb() == text.rgb();
        QVERIFY(drawn);
        if (size.width() >= 1200)
            QCOMPARE(hidden, 0);
    }

    // Both ways of closing the separate window must lead to the same docked state.
    void floatingTreeRedocks_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("closing the tree window") << false;
        QTest::newRow("Ctrl+Alt+T in the tree window") << true;
    }

    void floatingTreeRedocks()
    {
        QFETCH(bool, byKey);
        // Stored before the window is built, because the window reads the setting when it starts.
        QSettings().setValue(QStringLiteral("skineditor/treefloating"), true);
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(window.treeWindow());
        QCOMPARE(window.treeWindow()->windowTitle(), QStringLiteral("Tree View"));
        QVERIFY(window.treeWindow()->isVisible());
        QVERIFY(window.treeWindow()->isAncestorOf(window.treeContainer()));
        // With the tree in a window of its own, the splitter is left with the canvas and the
        // properties.
        QCOMPARE(window.splitter()->count(), 2);
        // The action's title follows the state: it offers to reattach while the tree floats and to
        // detach once it is docked again.
        QCOMPARE(dialogSkin2Action(window, "Reattach Tree View") != nullptr, true);

        if (byKey)
            QTest::keyClick(window.treeWindow(), Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
        else
            window.treeWindow()->close();
        // The tree has to return to the first place, before the canvas, and not to the end of the
        // splitter.
        QCOMPARE(window.splitter()->indexOf(window.treeContainer()), 0);
        QVERIFY(!window.treeWindow()->isVisible());
        // The setting follows as well, or the next window would start with a floating tree again.
        QCOMPARE(QSettings().value(QStringLiteral("skineditor/treefloating")).toBool(), false);
        QVERIFY(dialogSkin2Action(window, "Detach Tree View"));
    }

    // The answers are used up in order, and boxes is the number of prompts expected. Choosing to
    // review the warnings ends the matter with one box and keeps the skin open; declining leads on
    // to the question about saving, which makes two.
    void unsavedChangesPrompt_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("warnings");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("mayDiscard");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<bool>("saved");
        using B = QMessageBox;
        QTest::newRow("unchanged: no prompt") << false << true << QList<int>{} << true << 0 << false;
        QTest::newRow("changed, save") << true << false << QList<int>{B::Save} << true << 1 << true;
        QTest::newRow("changed, discard") << true << false << QList<int>{B::Discard} << true << 1 << false;
        QTest::newRow("changed, cancel") << true << false << QList<int>{B::Cancel} << false << 1 << false;
        QTest::newRow("warnings, review") << true << true << QList<int>{B::Yes} << false << 1 << false;
        QTest::newRow("warnings, no, then discard") << true << true << QList<int>{B::No, B::Discard} << true << 2
                                                    << false;
    }

    void unsavedChangesPrompt()
    {
        QFETCH(bool, changed);
        QFETCH(bool, warnings);
        QFETCH(QList<int>, answers);
        QFETCH(bool, mayDiscard);
        QFETCH(int, boxes);
        QFETCH(bool, saved);
        // Where warnings are wanted the skin gets a second rectangle, whose id is then changed to
        // that of the first.
        const QString file = dialogSkin2Write(m_dir->filePath(QStringLiteral("a.bcsk")), 5, warnings ? 2 : 1);
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(window.openSkinFile(file, QString(), false));
        if (warnings) {
            // Two elements of one id: a warning.
            window.model()->rootElement->children.at(1)->setId(QStringLiteral("Rect 1"));
            window.model()->updateElementWarnings();
            QVERIFY(!window.model()->elementWarnings.isEmpty());
        }
        if (changed)
            dialogSkin2Edit(window);
        // A save that writes the bytes a file holds leaves it alone: put other bytes in
        // its place, so that only a save brings the skin back.
        const QByteArray placeholder("not saved");
        {
            // The file is closed at the end of this block, so the placeholder is on disk before
            // the window may write there.
            QFile onDisk(file);
            QVERIFY(onDisk.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(onDisk.write(placeholder), placeholder.size());
        }
        for (int a : answers)
            m_answers.boxAnswers << QMessageBox::StandardButton(a);
        QCOMPARE(window.checkUnsavedChanges(), mayDiscard);
        QCOMPARE(m_answers.boxTexts.size(), boxes);
        // The placeholder is gone if the window saved and still there if it did not, whatever the
        // return value said.
        QCOMPARE(dialogSkin2Bytes(file) != placeholder, saved);
        if (saved)
            QVERIFY(window.controller()->undoStack()->isClean());
    }

    // "Save" in the prompt of an untitled skin asks for a name; cancelling that keeps
    // the window open, and the close neither ends the backup nor forgets its record.
    void saveThenCancelledSaveAsKeepsWindow()
    {
        // Created with new because closing deletes the window; the QPointer turns null when that
        // has happened.
        auto *window = new DialogSkin2(nullptr, nullptr, false, false);
        QPointer<DialogSkin2> guard(window);
        window->show();
        dialogSkin2Edit(*window);
        BcAppSettings::autoBackupFolder.setValue(m_dir->path());
        // Gives the window a backup record, which the close that is called off must leave in
        // place.
        window->autobackup();
        QVERIFY(BcAppSettings::autoBackupSkin.isStored());
        // No file answer is queued, so the "save as" dialog that follows this answer is cancelled.
        m_answers.boxAnswers << QMessageBox::Save;
        window->close();
        QVERIFY(guard);
        QVERIFY(window->isVisible());
        QCOMPARE(m_answers.fileDialogs, 1);
        QVERIFY(BcAppSettings::autoBackupSkin.isStored());
        // Discarding now closes the window and ends the backup.
        m_answers.boxAnswers << QMessageBox::Discard;
        window->close();
        // The window is deleted after close() has returned, so the test waits for the pointer to
        // turn null.
        QTRY_VERIFY(!guard);
        QVERIFY(!BcAppSettings::autoBackupSkin.isStored());
    }

    // A save makes this window's last backup older than the skin's file: its record goes,
    // so that no later start offers to go back to before the save; the next backup
    // records itself again. The record of another window's backup stays.
    void savingDropsTheRecordOfAnOlderBackup()
    {
        BcAppSettings::autoBackupFolder.setValue(m_dir->path());
        const QString file = dialogSkin2Write(m_dir->filePath(QStringLiteral("saved.bcsk")));
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(window.openSkinFile(file, QString(), false));
        dialogSkin2Edit(window);
        window.autobackup();
        QVERIFY(BcAppSettings::autoBackupSkin.isStored());
        QVERIFY(window.saveFile());
        QVERIFY(!BcAppSettings::autoBackupSkin.isStored());
        window.autobackup();
        // The first entry of the record is the skin's own file, which is how a window can tell its
        // record from that of another.
        QCOMPARE(BcAppSettings::autoBackupSkin.value().value(0), file);
        const QStringList another{m_dir->filePath(QStringLiteral("other.bcsk")),
                                  m_dir->filePath(QStringLiteral("skin-2026-01-01(00-00-00).bcsk"))};
        BcAppSettings::autoBackupSkin.setValue(another);
        // A fresh edit gives the second save something to write, so the other window's record is
        // put to the test by a real save.
        dialogSkin2Edit(window);
        QVERIFY(window.saveFile());
        QCOMPARE(BcAppSettings::autoBackupSkin.value(), another);
    }

    void saveAsNamesAndMarks()
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        dialogSkin2Edit(window);
        // The title is renewed by hand here, while the skin has no file name yet; after the save
        // the mark has to follow the undo stack by itself.
        window.setSkinEditorTitle();
        QVERIFY(window.isWindowModified());
        // A name typed without a suffix gets ".bcsk".
        m_answers.fileAnswers << m_dir->filePath(QStringLiteral("menu"));
        // A result of 0 means the file was written.
        QCOMPARE(window.saveAsFile(), 0);
        const QString written = m_dir->filePath(QStringLiteral("menu.bcsk"));
        QVERIFY(QFileInfo::exists(written));
        QCOMPARE(window.fileName, written);
        // "[*]" is where Qt puts the mark for a modified window; it is part of the title text but
        // not shown as such.
        QCOMPARE(window.windowTitle(), QStringLiteral("menu.bcsk[*] - Skin Editor"));
        QVERIFY(!window.isWindowModified());
        dialogSkin2Edit(window);
        QVERIFY(window.isWindowModified());
        // Undoing back to the saved state makes the skin unmodified again, so the mark depends on
        // the clean position and not on whether something was ever edited.
        window.controller()->undoStack()->undo();
        QVERIFY(!window.isWindowModified());

        // Another suffix stays as typed.
        m_answers.fileAnswers << m_dir->filePath(QStringLiteral("menu.zip"));
        QCOMPARE(window.saveAsFile(), 0);
        QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("menu.zip"))));
    }

    // Version 5 is what the editor itself writes, so 6 is the first number that has to warn.
    void newerVersionWarns_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("warned");
        QTest::newRow("version 5") << 5 << false;
        QTest::newRow("version 6") << 6 << true;
    }

    void newerVersionWarns()
    {
        QFETCH(int, version);
        QFETCH(bool, warned);
        const QString file = dialogSkin2Write(m_dir->filePath(QStringLiteral("v.bcsk")), version);
        DialogSkin2 window(nullptr, nullptr, false, false);
        m_answers.boxAnswers << QMessageBox::Ok;
        QVERIFY(window.openSkinFile(file, QString(), false));
        // For version 5 the queued answer stays unused, as no box appears.
        QCOMPARE(m_answers.boxTexts.size(), warned ? 1 : 0);
        if (warned)
            QCOMPARE(m_answers.boxTexts.first(), QStringLiteral("This skin file was created with a newer version of "
                                                                "Turnscope.\nSome features may not work."));
        QCOMPARE(window.fileName, file);
        // The warning does not stop the loading: the skin and its element are there in both rows.
        QCOMPARE(window.model()->rootElement->children.size(), 1);
    }

    // A file that cannot be read changes nothing: the previous skin and its name stay.
    void failedLoadKeepsSkin()
    {
        const QString good = dialogSkin2Write(m_dir->filePath(QStringLiteral("good.bcsk")));
        QFile bad(m_dir->filePath(QStringLiteral("bad.bcsk")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a skin");
        bad.close();
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(window.openSkinFile(good, QString(), false));
        // The unreadable file is opened through the file dialog, the way that would also add it to
        // the recent files if it loaded.
        m_answers.fileAnswers << bad.fileName();
        window.openFile();
        QVERIFY(m_answers.boxTexts.value(0).startsWith(QLatin1String("Skin error")));
        QCOMPARE(window.fileName, good);
        // The window and the model each keep a file name, and the failed load may change neither.
        QCOMPARE(window.model()->fileName, good);
        QCOMPARE(window.model()->rootElement->children.size(), 1);
        // Empty for two reasons: the good file was opened with openSkinFile and not through the
        // dialog, and the failed one is not recorded.
        QCOMPARE(window.recentFiles, QStringList());
        QVERIFY(window.checkUnsavedChanges());
    }

    // A skin whose loading left damaged entries out is saved only under a name chosen
    // again, and the flag goes only with a written file.
    void damagedSkinSavesThroughSaveAs()
    {
        const QString file = dialogSkin2Write(m_dir->filePath(QStringLiteral("d.bcsk")));
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(window.openSkinFile(file, QString(), false));
        // The two fields are set by hand to the state that loading a damaged package leaves,
        // without building such a package.
        window.model()->droppedEntries = QStringList{QStringLiteral("images/broken.png")};
        window.model()->changedOnLoad = true;
        const QDateTime before = QFileInfo(file).lastModified();
        // No file name is queued, so the "save as" this leads to is cancelled and the save reports
        // failure.
        QVERIFY(!window.saveFile());
        QCOMPARE(m_answers.fileDialogs, 1);
        QVERIFY(window.model()->changedOnLoad);
        // The damaged file itself must not be touched by the attempt.
        QCOMPARE(QFileInfo(file).lastModified(), before);
        m_answers.fileAnswers << m_dir->filePath(QStringLiteral("copy.bcsk"));
        // The same call succeeds once a name is given. Both marks are then cleared, and the window
        // goes on with the copy.
        QVERIFY(window.saveFile());
        QVERIFY(!window.model()->changedOnLoad);
        QVERIFY(window.model()->droppedEntries.isEmpty());
        QCOMPARE(window.fileName, m_dir->filePath(QStringLiteral("copy.bcsk")));
    }

    // After the error the window offers another name; that dialog is cancelled here, so the save
    // fails and the skin stays changed.
    void writeProtectedTarget()
    {
        const QString file = dialogSkin2Write(m_dir->filePath(QStringLiteral("ro.bcsk")));
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(window.openSkinFile(file, QString(), false));
        dialogSkin2Edit(window);
        // A folder in the file's place cannot be written.
        QVERIFY(QFile::remove(file));
        // The folder takes the skin's place after the skin was loaded, so the window itself has no
        // reason to expect a failure.
        QVERIFY(QDir().mkpath(file));
        m_answers.boxAnswers << QMessageBox::Ok;
        QVERIFY(!window.saveFile());
        // The system's reason, not a guess at one.
        QCOMPARE(m_answers.boxTexts.value(0),
                 QStringLiteral("Error writing file '%1'.\nCannot replace %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(EISDIR))));
        QCOMPARE(m_answers.fileDialogs, 1);
        QVERIFY(!window.controller()->undoStack()->isClean());
    }

    // A disk that takes no more bytes fails the save with the system's words for it; the
    // file limit of the process stands in for the full disk.
    void fullDiskNamesTheSystemsReason()
    {
        const QString file = dialogSkin2Write(m_dir->filePath(QStringLiteral("full.bcsk")));
        const QByteArray before = dialogSkin2Bytes(file);
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(window.openSkinFile(file, QString(), false));
        // The elements make the skin large enough to go beyond the limit of 1024 bytes set below,
        // even when it is compressed.
        for (int i = 0; i < 200; ++i) {
            auto e = makeSkinElement<SkinElementRectangle>(window.model());
            e->setId(QStringLiteral("Filler %1").arg(i));
            e->setParent(window.model()->rootElement);
        }
        dialogSkin2Edit(window);
        m_answers.boxAnswers << QMessageBox::Ok;
        rlimit previous{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        // By default this signal ends the process when a write goes past the limit. Ignored, it
        // lets the write fail with EFBIG, so it has to be set before the limit is lowered.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        // Lowering the soft limit alone keeps the hard one, which lets the process raise it again
        // afterwards.
        small.rlim_cur = 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved = window.saveFile();
        // The limit and the signal handler are put back before the first check, as a failing check
        // leaves the function and would let the limit spoil later tests.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(!saved);
        QVERIFY2(m_answers.boxTexts.value(0).contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(m_answers.boxTexts.value(0)));
        QVERIFY(!m_answers.boxTexts.value(0).contains(QLatin1String("write protected")));
        // The file on disk is the one before the failed save.
        QCOMPARE(dialogSkin2Bytes(file), before);
        QVERIFY(!window.controller()->undoStack()->isClean());
    }

    // Opening a skin whose package lost an entry to a bad checksum names that entry at once.
    void damagedEntryIsNamedOnOpen()
    {
        const QString file = m_dir->filePath(QStringLiteral("crc.bcsk"));
        {
            const QString good = dialogSkin2Write(m_dir->filePath(QStringLiteral("good.bcsk")));
            ZipContainer read;
            QCOMPARE(read.read(good), 0);
            ZipContainer written;
            // Stored without compression, the picture's bytes stand in the file as they are and
            // can be found by a plain search.
            written.compress = false;
            written.addEntry(read.entryData(QStringLiteral("skin.xml")), QStringLiteral("skin.xml"));
            written.addEntry(QByteArray("PICTURE-BYTES-THAT-WILL-BREAK"), QStringLiteral("images/broken.png"));
            QCOMPARE(written.write(file), 0);
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            const qsizetype at = bytes.indexOf("PICTURE-BYTES");
            QVERIFY(at > 0);
            // One byte is changed and the length stays the same: the package keeps its structure,
            // and just the checksum of this entry no longer agrees.
            bytes[at] = 'X';
            f.seek(0);
            f.write(bytes);
        }
        DialogSkin2 window(nullptr, nullptr, false, false);
        m_answers.boxAnswers << QMessageBox::Ok;
        QVERIFY(window.openSkinFile(file, QString(), false));
        // The damaged entry is dropped and named while the rest of the skin loads, so opening
        // still succeeds.
        QCOMPARE(window.model()->droppedEntries, QStringList{QStringLiteral("images/broken.png")});
        QCOMPARE(m_answers.boxTexts.size(), 1);
        QVERIFY2(m_answers.boxTexts.first().contains(QLatin1String("images/broken.png")),
                 qPrintable(m_answers.boxTexts.first()));
        QVERIFY(m_answers.boxTexts.first().contains(QLatin1String("new name")));
    }

    // Edit > Paste puts the copy beside the copied element at the top of the entered
    // container, never inside the selected element, and selects only the copy.
    // A key two actions share fires neither: every key of the window belongs to one action.
    void noTwoActionsOfTheWindowShareAKey()
    {
        DialogSkin2 window(nullptr, nullptr, true, false);
        window.show();
        // Maps each key, written in its portable form, to the action that has it; a second action
        // with the same key is reported with both titles.
        QHash<QString, QAction *> owners;
        QStringList shared;
        for (QAction *action : window.findChildren<QAction *>()) {
            // A widget's own shortcut acts only while that widget has the focus.
            if (action->shortcutContext() == Qt::WidgetShortcut)
                continue;
            for (const QKeySequence &key : action->shortcuts()) {
                const QString text = key.toString(QKeySequence::PortableText);
                if (text.isEmpty())
                    continue;
                QAction *owner = owners.value(text);
                // An action that lists the same key twice does not clash with itself.
                if (owner && owner != action)
                    shared << QStringLiteral("%1: \"%2\" and \"%3\"").arg(text, owner->text(), action->text());
                owners.insert(text, action);
            }
        }
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QStringLiteral("; "))));
        // The key that two actions once shared reaches its action, where the platform has one.
        QAction *deselect = dialogSkin2Action(window, "Deselect");
        QVERIFY(deselect);
        const QString deselectKey = QKeySequence(QKeySequence::Deselect).toString(QKeySequence::PortableText);
        // Some platforms define no key for Deselect; the text is empty there and the comparison is
        // left out.
        if (!deselectKey.isEmpty())
            QCOMPARE(owners.value(deselectKey), deselect);
        QVERIFY(dialogSkin2Action(window, "Show Actions"));
        QVERIFY(dialogSkin2Action(window, "Show Actions")->shortcut() != QKeySequence(QStringLiteral("Ctrl+Shift+A")));
    }

    // The registry's defaults: within one scope no key serves two commands, nor a command
    // and one of the platform's standard keys the skin editor takes.
    void shortcutRegistryDefaultsShareNoKey()
    {
        // A fresh registry holds the defaults of both scopes, free of the user's key that
        // initTestCase puts into the shared one.
        BcGlobalShortcuts registry;
        registry.registerMainShortcuts();
        registry.registerSkinEditorShortcuts();
        QHash<QString, QString> owners;
        for (const QKeySequence::StandardKey standard :
             {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste,
              QKeySequence::SelectAll, QKeySequence::Deselect, QKeySequence::HelpContents}) {
            // The standard keys are entered first, under the editor's scope, so that a command
            // whose default is one of them is reported like a clash between two commands.
            for (const QKeySequence &key : QKeySequence::keyBindings(standard))
                owners.insert(QStringLiteral("SkinEditor|") + key.toString(QKeySequence::PortableText),
                              QStringLiteral("standard key %1").arg(int(standard)));
        }
        // Deselect on the X11 desktops, whatever the platform of the test says.
        owners.insert(QStringLiteral("SkinEditor|Ctrl+Shift+A"), QStringLiteral("Deselect"));
        QStringList shared;
        for (const BcShortcutEntry *entry : registry.entries()) {
            // Entries of another kind and those without a default key cannot clash and are passed
            // over.
            if (entry->kind != BcShortcutEntry::KeySequence || entry->defaultSequence.isEmpty())
                continue;
            // The scope is part of the key, so the same keys in the main window and the skin
            // editor do not count as shared.
            const QString key = entry->scope + QLatin1Char('|') + entry->defaultSequence.toString(QKeySequence::PortableText);
            if (owners.contains(key))
                shared << QStringLiteral("%1 and %2").arg(owners.value(key), entry->id);
            owners.insert(key, entry->id);
        }
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QStringLiteral("; "))));
    }

    void pasteLandsAtTheTopOfTheEnteredContainer_data()
    {
        QTest::addColumn<bool>("entered");
        QTest::newRow("nothing entered") << false;
        QTest::newRow("a scroll area entered") << true;
    }

    void pasteLandsAtTheTopOfTheEnteredContainer()
    {
        QFETCH(bool, entered);
        DialogSkin2 window(nullptr, nullptr, false, false);
        const SkinModel2SPtr model = window.model();
        // The place where the copy is expected: the root, or the scroll area once it has been
        // entered.
        SkinElementSPtr top = model->rootElement;
        if (entered) {
            auto area = makeSkinElement<SkinElementScrollarea>(model);
            area->setId(QStringLiteral("area"));
            area->setParent(model->rootElement);
            model->setEnteredContainer(area);
            top = area;
        }
        // The copied element is itself a container, so a paste that went into the selection would
        // have room to do so. Its list of children must stay empty.
        auto box = makeSkinElement<SkinElementContainer>(model);
        box->setId(QStringLiteral("box"));
        box->setParent(top);
        model->selectOnly(box);
        window.slotSelectionChanged();
        dialogSkin2Action(window, "Copy")->trigger();
        dialogSkin2Action(window, "Paste")->trigger();
        QVERIFY(box->children.isEmpty());
        QCOMPARE(top->children.size(), 2);
        const SkinElementSPtr copy = top->children.last();
        // The id "box" is taken, so the copy gets a number added.
        QCOMPARE(copy->id(), QStringLiteral("box_1"));
        QCOMPARE(model->selectedElements, QList<SkinElementSPtr>{copy});
        QCOMPARE(model->currentElement(), copy);
    }

    void recentFiles()
    {
        QStringList files;
        for (int i = 0; i < 11; ++i)
            files << dialogSkin2Write(m_dir->filePath(QStringLiteral("r%1.bcsk").arg(i)));
        DialogSkin2 window(nullptr, nullptr, false, false);
        // The first file is opened twice with the second in between, which should move it to the
        // front and not list it twice.
        m_answers.fileAnswers << files.at(0) << files.at(1) << files.at(0);
        window.openFile();
        window.openFile();
        window.openFile();
        QCOMPARE(window.recentFiles, (QStringList{files.at(0), files.at(1)}));
        for (int i = 2; i < 11; ++i)
            window.addRecentFile(files.at(i));
        // Nine more files on top of two make eleven, one beyond the limit of ten. The entry
        // dropped is r1 and not r0, because r0 was opened again after it.
        QCOMPARE(window.recentFiles.size(), 10);
        QCOMPARE(window.recentFiles.first(), files.at(10));
        QVERIFY(!window.recentFiles.contains(files.at(1)));
        QVERIFY(window.recentFiles.contains(files.at(0)));
        // The stored list is removed first, so that finding none afterwards shows that the
        // built-in skin was not written to it.
        QSettings().remove(QStringLiteral("skineditor/recentfiles"));
        window.addRecentFile(QStringLiteral(":/resources/skins/default.bcsk"));
        QVERIFY(!QSettings().contains(QStringLiteral("skineditor/recentfiles")));
        QCOMPARE(window.recentFiles.first(), files.at(10));

        // "Clear Menu" empties the list and the menu.
        QMenu *recent = window.menuBar()->actions().at(0)->menu()->actions().at(5)->menu();
        QVERIFY(recent->isEnabled());
        // The last entry of the submenu is the one that clears it.
        recent->actions().last()->trigger();
        QVERIFY(window.recentFiles.isEmpty());
        QVERIFY(!recent->isEnabled());
        QCOMPARE(QSettings().value(QStringLiteral("skineditor/recentfiles")).toStringList(), QStringList());
    }

    // Three backups lie in the folder and three may be kept, so the new one makes four and the
    // oldest has to go. A file of the user's with a similar name must survive.
    void autoBackupPrunesOwnFiles()
    {
        const QString folder = m_dir->filePath(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(folder));
        BcAppSettings::autoBackupFolder.setValue(folder);
        BcAppSettings::autoBackupCount.setValue(3);
        const QDateTime base = QDateTime::currentDateTime().addDays(-1);
        QStringList old;
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("%1/skin-2020-01-0%2(10-00-00).bcsk").arg(folder).arg(i + 1);
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            f.flush();
            // The time is set after the flush, as bytes written later would give the file the
            // current time again.
            f.setFileTime(base.addSecs(i * 60), QFileDevice::FileModificationTime);
            f.close();
            old << name;
        }
        // Ten days older than the backups' base time, so removing by age alone would take it
        // first. Its name begins with "skin_" and not "skin-", which keeps it out.
        const QString user = folder + QStringLiteral("/skin_user.bcsk");
        {
            QFile f(user);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("mine");
            f.flush();
            f.setFileTime(base.addDays(-10), QFileDevice::FileModificationTime);
        }
        const QString file = dialogSkin2Write(m_dir->filePath(QStringLiteral("b.bcsk")));
        DialogSkin2 window(nullptr, nullptr, false, false);
        QVERIFY(window.openSkinFile(file, QString(), false));
        window.autobackup();

        // Sorted by time with the newest first, so the first entry is the backup just written.
        const QStringList backups =
            QDir(folder).entryList({QStringLiteral("skin-*.bcsk")}, QDir::Files, QDir::Time);
        QCOMPARE(backups.size(), 3);
        QVERIFY(!QFileInfo::exists(old.at(0)));
        QVERIFY(QFileInfo::exists(user));
        // The record pairs the skin's own path with the path of its latest backup.
        const QStringList record = BcAppSettings::autoBackupSkin.value();
        QCOMPARE(record.size(), 2);
        QCOMPARE(record.at(0), file);
        QCOMPARE(QFileInfo(record.at(1)).fileName(), backups.first());
        // The backup is a skin, and writing it left the skin's own name and state alone.
        QCOMPARE(window.fileName, file);
        QCOMPARE(window.model()->fileName, file);
        QVERIFY(window.checkUnsavedChanges());

        // Restored from that backup, the skin counts as changed until it is saved.
        DialogSkin2 restored(nullptr, nullptr, false, false);
        // The first path is read and the second becomes the skin's name, so a later save goes to
        // the original file and not into the backup folder.
        QVERIFY(restored.openSkinFile(record.at(1), record.at(0), true));
        QCOMPARE(restored.fileName, file);
        QVERIFY(restored.isWindowModified());
        m_answers.boxAnswers << QMessageBox::Cancel;
        QVERIFY(!restored.checkUnsavedChanges());
        QCOMPARE(m_answers.boxTexts, QStringList{"Save changes in the skin?"});
    }

    // A failed backup write keeps the older backups and records nothing.
    void autoBackupWriteFails()
    {
        // An ordinary file is put where the backup folder should be, so the folder cannot be
        // created or written to.
        const QString folder = m_dir->filePath(QStringLiteral("nowhere"));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        BcAppSettings::autoBackupFolder.setValue(folder);
        DialogSkin2 window(nullptr, nullptr, false, false);
        window.autobackup();
        QVERIFY(!BcAppSettings::autoBackupSkin.isStored());
    }

    // The align column also covers matching sizes, which needs two elements as well. Distributing
    // needs three, because the outer two stay put and there has to be one between them.
    void enablingBySelection_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("align");
        QTest::addColumn<bool>("distribute");
        QTest::addColumn<bool>("center");
        QTest::addColumn<QString>("centerTitle");
        QTest::addColumn<bool>("single");
        QTest::newRow("none") << 0 << false << false << false << "Center Elements in Canvas" << false;
        QTest::newRow("one") << 1 << false << false << true << "Center Element in Canvas" << true;
        QTest::newRow("two") << 2 << true << false << true << "Center Elements in Canvas" << true;
        QTest::newRow("three") << 3 << true << true << true << "Center Elements in Canvas" << true;
    }

    void enablingBySelection()
    {
        QFETCH(int, n);
        QFETCH(bool, align);
        QFETCH(bool, distribute);
        QFETCH(bool, center);
        QFETCH(QString, centerTitle);
        QFETCH(bool, single);
        DialogSkin2 window(nullptr, nullptr, false, false);
        const SkinModel2SPtr model = window.model();
        for (int i = 0; i < 3; ++i) {
            auto e = makeSkinElement<SkinElementRectangle>(model);
            e->setId(QStringLiteral("r%1").arg(i));
            e->setParent(model->rootElement);
            // The first n of the three rectangles are selected; the others remain in the skin
            // unselected.
            if (i < n)
                model->addToSelection(e);
        }
        window.slotSelectionChanged();
        QMenu *edit = window.menuBar()->actions().at(1)->menu();
        // Searches by the beginning of the title, because the centre menu reads "Element" or
        // "Elements" depending on the selection.
        const auto subMenu = [edit](const QString &prefix) -> QMenu * {
            for (QAction *a : edit->actions())
                if (a->menu() && a->text().startsWith(prefix))
                    return a->menu();
            return nullptr;
        };
        QCOMPARE(subMenu("Align")->isEnabled(), align);
        QCOMPARE(subMenu("Distribute")->isEnabled(), distribute);
        QCOMPARE(subMenu("Match")->isEnabled(), align);
        QCOMPARE(subMenu("Center")->isEnabled(), center);
        QCOMPARE(subMenu("Center")->title(), centerTitle);
        QCOMPARE(dialogSkin2Action(window, "Lock in Canvas")->isEnabled(), single);
        QCOMPARE(dialogSkin2Action(window, "Hide in Canvas")->isEnabled(), single);
    }

    // A single element that can be entered enables the action; adding a second element to it turns
    // the action off again.
    void expandElementByType_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("scroll area") << QStringList{"scroll"} << true;
        QTest::newRow("cloner") << QStringList{"cloner"} << true;
        QTest::newRow("rectangle") << QStringList{"rect"} << false;
        QTest::newRow("scroll area and rectangle") << QStringList{"scroll", "rect"} << false;
    }

    void expandElementByType()
    {
        QFETCH(QStringList, selected);
        QFETCH(bool, enabled);
        DialogSkin2 window(nullptr, nullptr, false, false);
        const SkinModel2SPtr model = window.model();
        QMap<QString, SkinElementSPtr> elements;
        elements["scroll"] = makeSkinElement<SkinElementScrollarea>(model);
        elements["cloner"] = makeSkinElement<SkinElementCloner>(model);
        elements["rect"] = makeSkinElement<SkinElementRectangle>(model);
        for (auto it = elements.begin(); it != elements.end(); ++it) {
            it.value()->setId(it.key());
            it.value()->setParent(model->rootElement);
        }
        // The first name is made the current element, so in the mixed row the current one could be
        // expanded and the size of the selection is what prevents it.
        model->setCurrentElement(elements.value(selected.first()));
        for (const QString &id : selected)
            model->addToSelection(elements.value(id));
        window.slotSelectionChanged();
        QAction *expand = dialogSkin2Action(window, "Expand Element");
        QCOMPARE(expand->isEnabled(), enabled);
        // The rows with the action disabled end here, as there is nothing to trigger.
        if (!enabled)
            return;
        expand->trigger();
        QCOMPARE(model->enteredContainer(), elements.value(selected.first()));
        // The container is entered and no longer selected, so the next commands do not act on it
        // from the inside.
        QVERIFY(model->selectedElements.isEmpty());
    }

    // Hiding follows the current element and retitles the action; nothing goes on the
    // undo stack.
    void hideAndLockFollowCurrent()
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        const SkinModel2SPtr model = window.model();
        auto a = makeSkinElement<SkinElementRectangle>(model);
        auto b = makeSkinElement<SkinElementRectangle>(model);
        a->setParent(model->rootElement);
        b->setParent(model->rootElement);
        // One of the two starts out hidden. The current element is visible, so the command hides
        // both; switching each one over on its own would show this one again.
        b->guiVisible = false;
        model->setCurrentElement(a);
        model->addToSelection(a);
        model->addToSelection(b);
        window.slotSelectionChanged();
        QAction *hide = dialogSkin2Action(window, "Hide in Canvas");
        hide->trigger();
        QVERIFY(!a->guiVisible);
        QVERIFY(!b->guiVisible);
        QCOMPARE(hide->text(), QStringLiteral("Unhide in Canvas"));
        dialogSkin2Action(window, "Lock in Canvas")->trigger();
        QVERIFY(a->guiLock && b->guiLock);
        // Locking retitles its action in the same way, which is checked by looking it up under the
        // new text.
        QVERIFY(dialogSkin2Action(window, "Unlock in Canvas"));
        QCOMPARE(window.controller()->undoStack()->count(), 0);
    }

    // The container tool keeps what is selected, while the rectangle tool clears it.
    void toolChoiceKeepsOrClearsSelection()
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        const SkinModel2SPtr model = window.model();
        for (int i = 0; i < 2; ++i) {
            auto e = makeSkinElement<SkinElementRectangle>(model);
            e->setParent(model->rootElement);
            model->addToSelection(e);
        }
        dialogSkin2Action(window, "C&ontainer")->trigger();
        QCOMPARE(model->selectedElements.size(), 2);
        dialogSkin2Action(window, "&Rectangle")->trigger();
        QCOMPARE(window.canvas()->tool(), SkinEditor2::Rectangle);
        QVERIFY(model->selectedElements.isEmpty());
        // Emitted in the canvas's place. The window has to set back both the checked action and
        // the canvas's tool, so both are read.
        emit window.canvas()->signalResetTool();
        QVERIFY(dialogSkin2Action(window, "&Select")->isChecked());
        QCOMPARE(window.canvas()->tool(), SkinEditor2::Select);
    }

    // Escape closes an ordinary Qt dialog. Here the window has to stay open, and without a prompt.
    void escapeDoesNothing()
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
        QCOMPARE(m_answers.boxTexts.size(), 0);
    }
};

TURNSCOPE_TEST(TstDialogSkin2);
#include "tst_dialogskin2.moc"
