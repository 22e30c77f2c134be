// Opening the custom-property menu and refilling the hotspot panel's skin-id list, with
// two HTML5 outputs sharing one large skin. Both load every skin whole each time; the
// counter "per_load" relates each run to one plain load of the same skin file, so the
// ratio shows what the editors add beyond reading the two skins.
#include "config/bcenumerationtables.h"
#include "docks/base/bcobjectlink.h"
#include "panels/bcaddcustompropbutton.h"
#include "panels/hotspotpropertieswidget.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutput.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "skin/skin.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinvariable.h"
#include "skineditor/model/skinmodel2.h"

#include "benchsupport.h"

#include <QComboBox>
#include <QMenu>

namespace {

// Builds a project whose two HTML outputs point at one generated skin file, then times a menu
// refill and a combo box refill that read their entries from those outputs' skins. SkinProject
// writes the skin and wires up the outputs, timeRuns sums the wall time of the loop, and
// reportPerLoad divides the mean by one plain load taken afterwards. The sizes here also feed the
// checks after the loops, so the generator and the expected counts have to change together.
constexpr int kContainers = 60;
constexpr int kHotspotsPerContainer = 40;
constexpr int kVariables = 400;

// A skin of kContainers containers, each holding hotspot templates (every id twice
// across the skin), and kVariables variables, half of them user-data properties.
QString writeLargeSkin(const QString &folder)
{
    // Neighbouring hotspots share an id through the halved running number: container 1 starts at
    // (40 + 0) / 2, so its first two are both ht_20. The 2400 hotspots thus carry 1200 distinct
    // ids, ht_0 to ht_1199.
    SkinSPtr skin = makeSkin();
    for (int c = 0; c < kContainers; ++c) {
        auto container = makeSkinElement<SkinElementContainer>(skin);
        container->setId(QStringLiteral("box%1").arg(c));
        skin->rootElement->addChild(container);
        for (int h = 0; h < kHotspotsPerContainer; ++h) {
            auto hotspot = makeSkinElement<SkinElementHotspot>(skin);
            hotspot->setId(QStringLiteral("ht_%1").arg((c * kHotspotsPerContainer + h) / 2));
            container->addChild(hotspot);
        }
    }
    for (int v = 0; v < kVariables; ++v) {
        auto variable = std::make_shared<SkinVariable>();
        variable->name = QStringLiteral("var%1").arg(v);
        variable->type = v % 3;
        // Odd numbers become user data, which gives 200 of the 400 variables.
        variable->propertyType = v % 2 ? SkinVariablePropertyUserdata : SkinVariablePropertyHotspot;
        variable->description = QStringLiteral("Variable %1").arg(v);
        skin->variables << variable;
    }
    const QString path = folder + QStringLiteral("/large.bcsk");
    if (skin->save(path, false) != 0)
        qFatal("skin not written");
    return path;
}

void addHtmlOutput(BcObjectProject &project, const QString &skin)
{
    // The element has to hang in the project's own document before the output object wraps it, so
    // that the DOM tree and the list of outputs describe the same entry.
    TscConfigObjectOutput *outputs = project.configuration()->output;
    QDomElement element = project.domDocument().createElement(QStringLiteral("htmlcss"));
    outputs->node().appendChild(element);
    auto *output = new TscConfigObjectOutputHtmlCss(element);
    output->setSkinFile(skin);
    outputs->outputs.append(output);
}

struct SkinProject
{
    SkinProject()
        : controller(new BcObjectProjectController)
    {
        registerEnumerationTables();
        controller->project()->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(),
                                    QStringLiteral("*"));
        skinPath = writeLargeSkin(dir.path());
        addHtmlOutput(*controller->project(), skinPath);
        addHtmlOutput(*controller->project(), skinPath);
    }

    double plainLoadMs() const
    {
        // Creating the empty model is counted along with the load. Its destruction is not, because
        // the return value is computed before the model goes.
        QElapsedTimer timer;
        timer.start();
        auto model = std::make_shared<SkinModel2>(controller->project());
        model->initEmpty(model);
        model->load(skinPath, false);
        return double(timer.nsecsElapsed()) / 1e6;
    }

    // Declared before the controller and so destroyed after it: the skin file stays on disk as
    // long as the project that refers to it.
    QTemporaryDir dir;
    QString skinPath;
    BcObjectProjectControllerSPtr controller;
};

// The summed wall time of the runs, in milliseconds.
template <typename Run>
double timeRuns(benchmark::State &state, Run run)
{
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        run();
        totalMs += double(timer.nsecsElapsed()) / 1e6;
    }
    return totalMs;
}

void reportPerLoad(benchmark::State &state, const SkinProject &project, double totalMs)
{
    // Must follow the timed loop, since the iteration count is read here. With 10 runs totalling
    // 500 ms and a plain load of 20 ms, per_load is 500 / 10 / 20 = 2.5.
    const double loadMs = project.plainLoadMs();
    state.counters["plain_load_ms"] = loadMs;
    state.counters["per_load"] = totalMs / double(state.iterations()) / loadMs;
}

void customPropertyMenu(benchmark::State &state)
{
    SkinProject project;
    BcAddCustomPropButton button(project.controller->project(), SkinVariablePropertyUserdata);
    const double totalMs = timeRuns(state, [&button] { button.populateMenu(); });
    // Expects 400 / 2 + 2 = 202 entries in the submenu of the second action. Entries doubled by
    // the second output, or left over from an earlier refill, would break the equality.
    if (button.popupMenu()->actions().at(1)->menu()->actions().size() != kVariables / 2 + 2)
        state.SkipWithError("the menu does not offer every user-data variable once");
    reportPerLoad(state, project, totalMs);
}

void hotspotTemplates(benchmark::State &state)
{
    SkinProject project;
    HotspotPropertiesWidget panel(project.controller);
    const double totalMs = timeRuns(state, [&panel] { panel.readHotspotTemplates(); });
    // Expects 2400 / 2 + 1 = 1201 entries, one more than the distinct ids. The combo box is found
    // by its object name, which must stay the same in the panel.
    if (panel.findChild<QComboBox *>(QStringLiteral("skinId"))->count()
        != kContainers * kHotspotsPerContainer / 2 + 1)
        state.SkipWithError("the skin-id list does not hold every template id once");
    reportPerLoad(state, project, totalMs);
}

} // namespace

BENCHMARK(customPropertyMenu)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(hotspotTemplates)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
