// The properties dock: which panel each event shows, with which title and which panels
// it has made by then; the relays between panels and viewer; solo mode kept in step and
// across docks; and every panel painting inside the dock.
#include "dockstesthelpers.h"

#include "common/bcappsettings.h"
#include "common/bccollapseheader.h"
#include "common/widgettestsupport.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutput.h"
#include "config/tscconfigobjectinput.h"
#include "config/tscconfigobjectoutputflash.h"
#include "docks/base/bcpropspanel.h"
#include "docks/dockwidgetproperties.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QUndoStack>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

using PanelSet = QList<int>;

// Fixture shared by the tests: a controller holding a small grid project, and one dock wired to
// that project. Tests drive it by calling the dock, by changing the project, or through run(),
// which turns short event strings into either. Each test builds its own, so only the application
// settings carry over from one to the next.
struct Dock
{
    Dock()
        : controller(DocksTest::controllerWithGrid(3, 2, 1, QStringLiteral("abcdef")))
    {
        open();
    }

    void open()
    {
        // Assigning the pointer destroys a dock opened earlier, and Qt drops that dock's
        // connections with it, so a second open() does not double the signals.
        dock = std::make_unique<DockWidgetProperties>(controller, nullptr);
        BcObjectProject *p = project().get();
        // As the window connects it.
        QObject::connect(p, &BcObjectProject::objectProjectChanged, dock.get(), &DockWidgetProperties::projectChanged);
        QObject::connect(p, &BcObjectProject::activeObjectElementChanged, dock.get(),
                         &DockWidgetProperties::activeObjectElementChanged);
        // An edit of the selected element takes its own route: it refreshes values, while the
        // connection above reacts to another element being selected.
        QObject::connect(p, &BcObjectProject::activeObjectElementEdited, dock.get(),
                         &DockWidgetProperties::updateValues);
        QObject::connect(p, &BcObjectProject::activeOutputChanged, dock.get(),
                         &DockWidgetProperties::activeOutputChanged);
        QObject::connect(p, &BcObjectProject::captureActive, dock.get(), &DockWidgetProperties::captureActive);
    }

    BcObjectProjectSPtr project() const { return controller->project(); }

    // Ids of the panels that exist now, in ascending order because the loop counts upwards. A null
    // panel() means the panel has not been made. The expected lists must be sorted likewise, since
    // QList compares element by element.
    PanelSet created() const
    {
        PanelSet set;
        for (int pp = PanelProject; pp <= PanelCapture; ++pp) {
            if (dock->panel(PropertiesPanel(pp)))
                set << pp;
        }
        return set;
    }

    // Runs one event of the table's little language.
    void run(const QString &event)
    {
        // The first word names the event and the rest are its arguments: "tool 4" gives what =
        // "tool" and words.at(1) = "4". Words are split at single spaces, so a doubled space would
        // yield an empty argument.
        const QStringList words = event.split(QLatin1Char(' '));
        const QString &what = words.first();
        BcObjectProject &p = *project();
        if (what == QLatin1String("tab")) {
            dock->tabs()->tabWidget()->setCurrentIndex(words.at(1).toInt());
        } else if (what == QLatin1String("polygon")) {
            p.setActiveObjectElement(std::make_shared<BcObjectElementPolyHotspot>());
        } else if (what == QLatin1String("point")) {
            p.setActiveObjectElement(std::make_shared<BcObjectElementPointHotspot>());
        } else if (what == QLatin1String("mask")) {
            p.setActiveObjectElement(std::make_shared<BcObjectElementMaskPoly>());
        } else if (what == QLatin1String("deselect")) {
            // Goes through the project, so the dock hears of it by the connected signal; "null"
            // below calls the dock's slot directly and leaves the project's own selection alone.
            p.setActiveObjectElement(BcObjectElementSPtr());
        } else if (what == QLatin1String("null")) {
            dock->activeObjectElementChanged(BcObjectElementSPtr());
        } else if (what == QLatin1String("tool")) {
            // The number is cast without a check, which lets a row pass a value such as 8 that
            // stands for no tool.
            dock->currentViewerToolChanged(ObjectViewerTool(words.at(1).toInt()));
        } else if (what == QLatin1String("html")) {
            // value(1) gives an empty string when there is no second word, so plain "html" passes
            // true and only "html quietly" passes false.
            p.setActiveOutput(htmlOutput(), words.value(1) != QLatin1String("quietly"));
        } else if (what == QLatin1String("flash")) {
            p.setActiveOutput(flashOutput(), true);
        } else if (what == QLatin1String("capture")) {
            emit p.captureActive(words.at(1) == QLatin1String("on"));
        } else if (what == QLatin1String("choose")) {
            // choose <object name> <index>: a combo box of the current panel.
            auto *box = dock->currentWidget()->findChild<QComboBox *>(words.at(1));
            // A failed check here returns from run() only. The test is marked as failed, but the
            // caller's loop still goes on to its next event.
            QVERIFY2(box, qPrintable(event));
            box->setCurrentIndex(words.at(2).toInt());
        } else if (what == QLatin1String("reload")) {
            // Only the signal is sent; the project itself stays as it was, so what changes is due
            // to the dock's reaction alone.
            emit p.objectProjectChanged();
        } else if (what == QLatin1String("model")) {
            // The project turns into one of a 3D model: the panels show their model rows.
            p.configuration()->input->setInputType(4);
            emit p.objectProjectChanged();
        } else {
            // Stops the whole test program, so a misspelt event in a table cannot pass as a row
            // that does nothing.
            qFatal("unknown event %s", qPrintable(event));
        }
    }

    // Made on first use and then kept, so repeated "html" events activate the same item instead of
    // adding further outputs to the project.
    TscConfigObjectOutputItem *htmlOutput()
    {
        if (!m_html)
            m_html = ProjectTest::addHtmlOutput(*project(), QStringLiteral("default.bcsk"), {});
        return m_html;
    }

    TscConfigObjectOutputItem *flashOutput()
    {
        if (!m_flash) {
            TscConfigObjectOutput *outputs = project()->configuration()->output;
            // The element comes from the project's own document and is attached to the outputs
            // node before the object is built on it. QDomElement is a handle to a shared node, so
            // the object and the document refer to the same element.
            QDomElement element = project()->domDocument().createElement(QStringLiteral("flash"));
            outputs->node().appendChild(element);
            m_flash = new TscConfigObjectOutputFlash(element);
            // The list needs the object as well as the document needs the element; with one of the
            // two missing, the project's outputs and its XML would disagree.
            outputs->outputs.append(m_flash);
        }
        return m_flash;
    }

    // Declared before the dock on purpose of order: members are destroyed in reverse, so the dock
    // goes while this fixture still holds the controller.
    BcObjectProjectControllerSPtr controller;
    std::unique_ptr<DockWidgetProperties> dock;

private:
    // Caches for the two functions above. The fixture does not delete what they point to.
    TscConfigObjectOutputItem *m_html = nullptr;
    TscConfigObjectOutputItem *m_flash = nullptr;
};

// Where the width of a panel goes: every widget and layout of it that asks for more than
// half of room, widest first, a layout with the least widths of its items. Printed when a
// panel does not fit.
QString widestParts(const QWidget *panel, int room)
{
    // Class name, object name and, for a label, its text in quotes: a QLabel called "hint" that
    // shows Width becomes QLabel hint"Width".
    const auto name = [](const QObject *object) {
        const auto *label = qobject_cast<const QLabel *>(object);
        return QLatin1String(object->metaObject()->className()) + QLatin1Char(' ') + object->objectName()
            + (label ? QLatin1Char('"') + label->text() + QLatin1Char('"') : QString());
    };
    QList<QPair<int, QString>> wide;
    for (const QWidget *widget : panel->findChildren<QWidget *>()) {
        // A plain widget without a layout reports -1 here and so drops out at the comparison
        // below. With a room of 301 the integer half is 150, so widths from 151 up are listed.
        const int width = widget->minimumSizeHint().width();
        // isVisibleTo() asks whether the widget would show if the panel did, which leaves out
        // hidden rows without depending on the panel being on screen.
        if (widget->isVisibleTo(panel) && width > room / 2)
            wide.append({width, QString::number(width) + QLatin1Char(' ') + name(widget)});
    }
    for (const QLayout *layout : panel->findChildren<QLayout *>()) {
        const int width = layout->minimumSize().width();
        // A layout not installed on a widget has no parentWidget() and is skipped before the
        // visibility test would dereference it. Nested layouts answer with the widget that their
        // outermost layout sits on.
        if (width <= room / 2 || !layout->parentWidget() || !layout->parentWidget()->isVisibleTo(panel))
            continue;
        QStringList items;
        for (int i = 0; i < layout->count(); ++i) {
            const QLayoutItem *item = layout->itemAt(i);
            // Hidden widgets and spacers count as empty, so the listed items are those that take
            // part in the width.
            if (!item->isEmpty())
                items << (item->widget() ? name(item->widget()) : QStringLiteral("layout")) + QLatin1Char('=')
                        + QString::number(item->minimumSize().width());
        }
        wide.append({width, QString::number(width) + QLatin1Char(' ') + name(layout) + QStringLiteral(": ")
                                + items.join(QStringLiteral(", "))});
    }
    // Widest first. Entries of equal width may come in either order, which does no harm in a
    // printed report.
    std::sort(wide.begin(), wide.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList lines;
    for (const auto &entry : std::as_const(wide))
        lines << entry.second;
    return lines.join(QLatin1Char('\n'));
}

// Null when the panel has not been made yet or is not a BcPropsPanel, since qobject_cast passes a
// null pointer through. A panel made on demand therefore needs its event first.
BcPropsPanel *sectioned(const Dock &f, PropertiesPanel pp)
{
    return qobject_cast<BcPropsPanel *>(f.dock->panel(pp));
}

} // namespace

// Tests with a _data function run once per row of their table, and each run starts with a new
// Dock.
class TestPropertiesDock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    // Runs before every test function and every data row. Without it, the false that the solo mode
    // test leaves in the settings would reach later tests and later runs.
    void init() { QSettings().remove(BcAppSettings::propertiesSoloMode.key()); }
    void switches_data();
    void switches();
    void theCurrentPanelAgainChangesNothing();
    void undoingAHotspotsCreationLeavesItsPanel_data();
    void undoingAHotspotsCreationLeavesItsPanel();
    void userDataTabReloadsTheProjectPanel();
    void eyedropperAndTransformModesReachTheDock();
    void sampledColourReachesThePanels_data();
    void sampledColourReachesThePanels();
    void soloModeStaysInStep();
    void everyPanelPaints_data();
    void everyPanelPaints();
    void everyPanelFitsTheDefaultWidth_data();
    void everyPanelFitsTheDefaultWidth();
};

// Each row gives the events to run and the state expected after the last one. The created column
// also counts panels that were left again: "tool 1", "tool 0" ends on the Project tab, yet the
// crop panel is still there.
void TestPropertiesDock::switches_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("title");
    QTest::addColumn<PanelSet>("created");

    // The panels of the tab widget exist from the start: the first row runs no event and expects
    // exactly these three.
    const PanelSet tabs{PanelProject, PanelUserData, PanelViewingParameters};
    // Adds panels to the three tabs and sorts the result to match created(), so a row may name its
    // extra panels in any order.
    auto with = [&tabs](std::initializer_list<int> more) {
        PanelSet set = tabs;
        for (int pp : more)
            set << pp;
        std::sort(set.begin(), set.end());
        return set;
    };

    QTest::newRow("a fresh dock shows the Project tab") << QStringList{} << int(PanelProject) << " - Project" << tabs;
    QTest::newRow("the User Data tab") << QStringList{"tab 1"} << int(PanelUserData) << " - User Data" << tabs;
    QTest::newRow("a polygon hotspot") << QStringList{"polygon"} << int(PanelHotspot) << " - Polygon Hotspot"
                                       << with({PanelHotspot});
    // Both kinds of hotspot share one panel, so the second selection changes the title but adds
    // nothing to the created set.
    QTest::newRow("a polygon then a point hotspot")
        << QStringList{"polygon", "point"} << int(PanelHotspot) << " - Point Hotspot" << with({PanelHotspot});
    QTest::newRow("a mask polygon") << QStringList{"mask"} << int(PanelMasks) << " - Masks" << with({PanelMasks});
    // This row and the next send the same null element from different panels: the masks panel
    // stays, while the crop panel gives way to the Project tab.
    QTest::newRow("a null element keeps the masks")
        << QStringList{"tool 4", "null"} << int(PanelMasks) << " - Masks" << with({PanelMasks});
    QTest::newRow("a null element leaves the crop for the Project tab")
        << QStringList{"tool 1", "null"} << int(PanelProject) << " - Project" << with({PanelCrop});
    QTest::newRow("deselecting a hotspot returns to the Project tab")
        << QStringList{"point", "deselect"} << int(PanelProject) << " - Project" << with({PanelHotspot});
    QTest::newRow("a non-HTML5 output while Web Output is shown")
        << QStringList{"html", "flash"} << int(PanelProject) << " - Project" << with({PanelWebOutput});
    // Passing false makes the output active without switching, and the web output panel is not
    // even made.
    QTest::newRow("an HTML5 output without activation")
        << QStringList{"html quietly"} << int(PanelProject) << " - Project" << tabs;
    QTest::newRow("an HTML5 output") << QStringList{"html"} << int(PanelWebOutput) << " - Web Output"
                                     << with({PanelWebOutput});
    QTest::newRow("a capture stays after it ends")
        << QStringList{"capture on", "capture off"} << int(PanelCapture) << " - Capture" << with({PanelCapture});
    QTest::newRow("a capture that ends without starting") << QStringList{"capture off"} << int(PanelProject)
                                                          << " - Project" << tabs;
    QTest::newRow("tool 0") << QStringList{"tool 1", "tool 0"} << int(PanelProject) << " - Project"
                            << with({PanelCrop});
    QTest::newRow("tool 1") << QStringList{"tool 1"} << int(PanelCrop) << " - Crop" << with({PanelCrop});
    QTest::newRow("tool 2") << QStringList{"tool 2"} << int(PanelLevels) << " - Levels" << with({PanelLevels});
    QTest::newRow("tool 3") << QStringList{"tool 3"} << int(PanelSharpen) << " - Sharpen" << with({PanelSharpen});
    QTest::newRow("tool 4") << QStringList{"tool 4"} << int(PanelMasks) << " - Masks" << with({PanelMasks});
    QTest::newRow("tool 5") << QStringList{"tool 5"} << int(PanelTransformation) << " - Transformation"
                            << with({PanelTransformation});
    QTest::newRow("tool 6 without an element")
        << QStringList{"tool 1", "tool 6"} << int(PanelProject) << " - Project" << with({PanelCrop});
    // Choosing the crop tool keeps the hotspot selected, so tool 6 finds it and returns to its
    // panel. In the row above there is no element, and the same tool leads to the Project tab.
    QTest::newRow("tool 6 with a hotspot")
        << QStringList{"point", "tool 1", "tool 6"} << int(PanelHotspot) << " - Point Hotspot"
        << with({PanelHotspot, PanelCrop});
    QTest::newRow("tool 7 with a mask polygon switches nothing")
        << QStringList{"mask", "tool 7"} << int(PanelMasks) << " - Masks" << with({PanelMasks});
    // The crop panel comes first so that staying put can be told from falling back to the Project
    // tab.
    QTest::newRow("tool 8 is no tool")
        << QStringList{"tool 1", "tool 8"} << int(PanelCrop) << " - Crop" << with({PanelCrop});
    // The tab widget remembers tab 2 while the sharpen panel is shown. After the reload the
    // current panel is PanelGeneral, the tab widget as a whole, and only the title names the tab.
    QTest::newRow("a reload shows the tab widget on its tab")
        << QStringList{"tab 2", "tool 3", "reload"} << int(PanelGeneral) << " - Viewing Parameters"
        << with({PanelSharpen});
}

void TestPropertiesDock::switches()
{
    QFETCH(QStringList, events);
    QFETCH(int, panel);
    QFETCH(QString, title);
    QFETCH(PanelSet, created);

    Dock f;
    // Shown before the events run, because isVisible() at the end is true only if all parents are
    // visible too.
    f.dock->show();
    for (const QString &event : std::as_const(events))
        f.run(event);
    QCOMPARE(int(f.dock->currentPanel()), panel);
    QCOMPARE(f.dock->titleText(), title);
    QCOMPARE(f.created(), created);
    const PropertiesPanel shown = PropertiesPanel(panel);
    // For these four ids the current widget is the tab widget itself, not the page inside it;
    // every other id has its panel as the current widget.
    const bool inTabs = shown == PanelGeneral || shown == PanelProject || shown == PanelUserData
        || shown == PanelViewingParameters;
    QCOMPARE(f.dock->currentWidget(), inTabs ? f.dock->tabs() : f.dock->panel(shown));
    QVERIFY(f.dock->currentWidget()->isVisible());
}

void TestPropertiesDock::theCurrentPanelAgainChangesNothing()
{
    Dock f;
    QSignalSpy switched(f.dock.get(), &DockWidgetProperties::signalActivePanelChanged);
    // Asks for the panel that a fresh dock already shows, then for no tool, which leads to the
    // same place. Neither may announce a switch. The crop tool afterwards proves that the spy does
    // hear a real one.
    f.dock->setActivePanel(PanelProject, true);
    f.dock->currentViewerToolChanged(NoTool);
    QCOMPARE(switched.count(), 0);

    f.dock->currentViewerToolChanged(CropTool);
    QCOMPARE(switched.count(), 1);
    QCOMPARE(switched.at(0).at(0).value<PropertiesPanel>(), PanelCrop);
}

void TestPropertiesDock::undoingAHotspotsCreationLeavesItsPanel_data()
{
    QTest::addColumn<bool>("point");
    QTest::newRow("point hotspot") << true;
    QTest::newRow("polygon hotspot") << false;
}

void TestPropertiesDock::undoingAHotspotsCreationLeavesItsPanel()
{
    QFETCH(bool, point);
    Dock f;
    f.dock->show();
    BcObjectProject &p = *f.project();
    // Both branches are converted to the base pointer because shared pointers to two different
    // element classes have no common type for the conditional operator.
    const BcObjectElementSPtr hotspot = point ? BcObjectElementSPtr(std::make_shared<BcObjectElementPointHotspot>())
                                              : BcObjectElementSPtr(std::make_shared<BcObjectElementPolyHotspot>());
    // As the viewer makes one: selected, then created in one undo step.
    p.setActiveObjectElement(hotspot);
    f.controller->slotCreateObjectElement(QStringLiteral("Add Hotspot"), hotspot, true);
    QCOMPARE(f.dock->currentPanel(), PanelHotspot);

    // Undo has to clear the selection as well as remove the element. Otherwise the dock would go
    // on showing a hotspot that is no longer in the project.
    f.controller->undoStack()->undo();
    QVERIFY(!p.elements.contains(hotspot));
    QVERIFY(!p.activeElement);
    QCOMPARE(f.dock->currentPanel(), PanelProject);
    QCOMPARE(f.dock->currentWidget(), f.dock->tabs());

    // Redo is only checked for bringing the same element object back into the project; whether it
    // is selected again is left open.
    f.controller->undoStack()->redo();
    QVERIFY(p.elements.contains(hotspot));
}

void TestPropertiesDock::userDataTabReloadsTheProjectPanel()
{
    Dock f;
    f.dock->show();
    QSignalSpy switched(f.dock.get(), &DockWidgetProperties::signalActivePanelChanged);
    f.dock->tabs()->tabWidget()->setCurrentIndex(1);
    // Exactly one announcement per change of tab; a second would mean the dock and its tab widget
    // trigger each other.
    QCOMPARE(switched.count(), 1);
    QCOMPARE(switched.at(0).at(0).value<PropertiesPanel>(), PanelUserData);
    f.dock->tabs()->tabWidget()->setCurrentIndex(0);
    QCOMPARE(f.dock->currentPanel(), PanelProject);
    QCOMPARE(f.dock->titleText(), QStringLiteral(" - Project"));
}

void TestPropertiesDock::eyedropperAndTransformModesReachTheDock()
{
    Dock f;
    f.dock->show();
    QSignalSpy eyedropper(f.dock.get(), &DockWidgetProperties::signalEyedropperMode);
    f.dock->currentViewerToolChanged(CropTool);
    // The panel exists only because the crop tool was chosen on the line before. setChecked()
    // emits toggled but not clicked, so the relay has to hang on the button's checked state.
    f.dock->panel(PanelCrop)->findChild<QPushButton *>(QStringLiteral("eyedropper"))->setChecked(true);
    QCOMPARE(eyedropper.count(), 1);
    QCOMPARE(eyedropper.at(0).at(0).toBool(), true);
    // Leaving the crop panel leaves the eyedropper.
    f.dock->currentViewerToolChanged(TransformationTool);
    QCOMPARE(eyedropper.count(), 2);
    QCOMPARE(eyedropper.at(1).at(0).toBool(), false);

    // Pairs each button's object name with the dock signal that must repeat its state.
    const QList<QPair<const char *, void (DockWidgetProperties::*)(bool)>> modes{
        {"individualMode", &DockWidgetProperties::signalToggleIndividualTransformMode},
        {"majorMode", &DockWidgetProperties::signalToggleDewobbleMajorMode},
        {"minorMode", &DockWidgetProperties::signalToggleDewobbleMinorMode},
        {"rowOffsetMode", &DockWidgetProperties::signalToggleRowOffsetMode}};
    for (const auto &mode : modes) {
        QSignalSpy spy(f.dock.get(), mode.second);
        auto *button = f.dock->panel(PanelTransformation)->findChild<QPushButton *>(QLatin1String(mode.first));
        QVERIFY(button);
        button->setChecked(true);
        // Only asks that the signal came, then compares the last value, so a mode that is
        // announced more than once still passes if it ends in the right state.
        QVERIFY2(!spy.isEmpty(), mode.first);
        QCOMPARE(spy.last().at(0).toBool(), true);
        button->setChecked(false);
        QCOMPARE(spy.last().at(0).toBool(), false);
    }
}

void TestPropertiesDock::sampledColourReachesThePanels_data()
{
    QTest::addColumn<int>("tool");
    QTest::newRow("crop") << int(CropTool);
    QTest::newRow("levels") << int(LevelsTool);
    QTest::newRow("masks") << int(MasksTool);
}

void TestPropertiesDock::sampledColourReachesThePanels()
{
    QFETCH(int, tool);
    Dock f;
    f.dock->show();
    f.dock->currentViewerToolChanged(ObjectViewerTool(tool));
    QWidget *panel = f.dock->currentWidget();
    panel->findChild<QPushButton *>(QStringLiteral("eyedropper"))->setChecked(true);
    // Counted after the eyedropper is pressed, so only the sampled colour can account for the one
    // new undo step.
    const int before = f.controller->undoStack()->count();
    f.dock->setSampledColor(QColor(210, 140, 60), QColor(12, 34, 56));
    QCOMPARE(f.controller->undoStack()->count(), before + 1);
}

void TestPropertiesDock::soloModeStaysInStep()
{
    bool solo = false;
    {
        Dock f;
        // Makes the web output panel, which a fresh dock does not have; sectioned() would return
        // null for it.
        f.run(QStringLiteral("html"));
        BcPropsPanel *viewing = sectioned(f, PanelViewingParameters);
        QVERIFY(viewing && sectioned(f, PanelProject) && sectioned(f, PanelWebOutput));
        // True is the default here, since init() removed the stored setting.
        QCOMPARE(viewing->soloMode(), true);
        QVERIFY(!viewing->headers().isEmpty());
        // Sends the header's signal by hand, from one panel only. The change has to reach the
        // other panels and the dock, including panels that are not on show.
        emit viewing->headers().first()->toggleSoloMode(false);
        for (PropertiesPanel pp : {PanelProject, PanelViewingParameters, PanelWebOutput})
            QCOMPARE(sectioned(f, pp)->soloMode(), false);
        QCOMPARE(f.dock->soloMode(), false);
        // The dock is destroyed before the setting is read, so it does not matter whether the
        // value is stored at the toggle or on closing. The fallback of true makes a value that was
        // not stored fail the comparison.
        f.dock.reset();
        solo = QSettings().value(BcAppSettings::propertiesSoloMode.key(), true).toBool();
    }
    QCOMPARE(solo, false);
    // A second dock on a new project: the settings are the only thing that can carry solo mode
    // over to it.
    Dock again;
    QCOMPARE(sectioned(again, PanelProject)->soloMode(), false);
    QCOMPARE(sectioned(again, PanelViewingParameters)->soloMode(), false);
}

// One row per panel, each with the shortest events that bring it up. The width test below reuses
// this table, so a row added here is checked there too.
void TestPropertiesDock::everyPanelPaints_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::newRow("project") << QStringList{};
    QTest::newRow("user data") << QStringList{"tab 1"};
    QTest::newRow("viewing parameters") << QStringList{"tab 2"};
    QTest::newRow("hotspot") << QStringList{"point"};
    QTest::newRow("web output") << QStringList{"html"};
    QTest::newRow("crop") << QStringList{"tool 1"};
    QTest::newRow("levels") << QStringList{"tool 2"};
    QTest::newRow("sharpen") << QStringList{"tool 3"};
    QTest::newRow("masks") << QStringList{"tool 4"};
    QTest::newRow("transformation") << QStringList{"tool 5"};
    QTest::newRow("capture") << QStringList{"capture on"};
}

void TestPropertiesDock::everyPanelPaints()
{
    QFETCH(QStringList, events);
    Dock f;
    f.dock->resize(380, 600);
    f.dock->show();
    for (const QString &event : std::as_const(events))
        f.run(event);
    // The panel is grabbed on its own first, because in a picture of the whole dock the title and
    // frame could hide that the panel painted nothing.
    QVERIFY(WidgetTestSupport::isNotBlank(f.dock->currentWidget()->grab().toImage()));
    QVERIFY(WidgetTestSupport::isNotBlank(f.dock->grab().toImage()));
}

void TestPropertiesDock::everyPanelFitsTheDefaultWidth_data()
{
    // Brings in the column as well as the rows, so no column is added here.
    everyPanelPaints_data();
    // Rows for the indices 1 to 5 of the link type box; type 1, for example, runs "point" and then
    // "choose linkType 1".
    for (int type = 1; type < 6; ++type)
        QTest::addRow("hotspot of link type %d", type) << QStringList{"point", QStringLiteral("choose linkType %1").arg(type)};
    QTest::newRow("polygon hotspot") << QStringList{"polygon"};
    QTest::newRow("mask") << QStringList{"mask"};
    // The model event comes first, so the transformation panel is made when the project already
    // has its new input type.
    QTest::newRow("transformation of a 3D model") << QStringList{"model", "tool 5"};
    QTest::newRow("project of a 3D model") << QStringList{"model"};
    QTest::newRow("viewing parameters of a 3D model") << QStringList{"model", "tab 2"};
}

void TestPropertiesDock::everyPanelFitsTheDefaultWidth()
{
    QFETCH(QStringList, events);
    Dock f;
    f.dock->resize(DockWidgetProperties::defaultWidth, 700);
    f.dock->show();
    // Sizes are final only once the window is really on screen, and the checks below depend on
    // them.
    QVERIFY(QTest::qWaitForWindowExposed(f.dock.get()));
    for (const QString &event : std::as_const(events))
        f.run(event);
    // Every section open, so that the widest row of the panel counts.
    QWidget *panel = f.dock->currentWidget();
    for (BcCollapseHeader *header : panel->findChildren<BcCollapseHeader *>()) {
        // Solo mode is switched off before opening, since the check needs all sections open at the
        // same time.
        header->setSoloMode(false);
        header->setOpen(true, true);
    }
    auto *area = qobject_cast<QScrollArea *>(f.dock->widget());
    QVERIFY(area);
    QTRY_VERIFY(area->widget()->width() > 0);
    QCoreApplication::processEvents();
    // Measured after the sections are open: a taller panel can bring up the vertical scroll bar,
    // which takes its width from the viewport.
    const int room = area->viewport()->width();
    // Printed before the check, because a failing QVERIFY2 leaves the function at once.
    if (panel->minimumSizeHint().width() > room)
        qInfo().noquote() << widestParts(panel, room);
    QVERIFY2(panel->minimumSizeHint().width() <= room,
             qPrintable(QStringLiteral("%1 > %2").arg(panel->minimumSizeHint().width()).arg(room)));
    QTRY_VERIFY(!area->horizontalScrollBar()->isVisible());

    // Tab through the panel: the focus moves through its fields, the labels stay in view.
    f.dock->activateWindow();
    // Without an active window there is no focus widget, and the loop below would end without
    // testing anything.
    QVERIFY(QTest::qWaitForWindowActive(f.dock.get()));
    panel->setFocus();
    QTest::keyClick(panel, Qt::Key_Tab);
    // At most 40 steps, enough to move through many fields without circling for ever. The focus
    // widget is read anew for each key, as each Tab may have moved it.
    for (int i = 0; i < 40 && QApplication::focusWidget(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // A scroll area scrolls to the widget that gets the focus. A value above 0 would mean it
        // moved sideways and pushed the labels on the left out of view.
        QCOMPARE(area->horizontalScrollBar()->value(), 0);
    }
}

TURNSCOPE_TEST(TestPropertiesDock);
#include "tst_propertiesdock.moc"
