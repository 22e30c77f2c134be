// Edits in the HTML5 output panel on an output that uses the standard template: one
// check box edit, and a 30-step drag of the quality slider. Each step is the whole road
// the user waits for: the deep copy and comparison, the undo command, and the reload
// that follows, which runs the template's form script again. Target: under 50 ms per edit.
#include "config/bcenumerationtables.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutput.h"
#include "docks/base/bcobjectlink.h"
#include "panels/outputpropertieswidget.h"

#include "benchsupport.h"

#include <QCheckBox>
#include <QSettings>
#include <QSlider>
#include <QUndoStack>

namespace {

// Drives real widgets of the output panel and times the edits they cause. The fixture sets up a
// template folder, a project with one HTML output and the panel, and connects the project's
// signals to the panel, so a modified output is made active again and reloaded within the measured
// edit. The benchmarks then find a check box or slider by object name and change its value.
// Enumeration tables must be registered before a fixture is built, which main does.
struct OutputProject
{
    OutputProject()
        : controller(new BcObjectProjectController)
    {
        // QFile::copy does not create folders, so the html5 folder must exist first.
        QDir(templates.path()).mkpath(QStringLiteral("html5"));
        QFile::copy(QStringLiteral(":/resources/Turnscope/HtmlTemplates/html5/normal.bct"),
                    templates.filePath(QStringLiteral("html5/normal.bct")));
        QSettings().setValue(QStringLiteral("general/html/dir4"), templates.path());
        BcObjectProjectSPtr project = controller->project();
        project->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
        TscConfigObjectOutput &outputs = *project->configuration()->output;
        const QDomNode element =
            outputs.node().appendChild(outputs.node().ownerDocument().createElement(QStringLiteral("htmlcss")));
        outputs.outputs.append(new TscConfigObjectOutputHtmlCss(element));
        panel = std::make_unique<OutputPropertiesWidget>(controller);
        // The output is looked up when the signal arrives, not captured beforehand. The panel is
        // the context object, so the connection, and the project pointer it holds, end with the
        // panel.
        QObject::connect(project.get(), &BcObjectProject::outputModified, panel.get(), [this, project] {
            project->setActiveOutput(project->configuration()->output->outputs.last(), false);
            panel->updateOutput();
        });
        QObject::connect(project.get(), &BcObjectProject::activeOutputChanged, panel.get(),
                         [this](QPointer<TscConfigObjectOutputItem> item) { panel->activeOutputChanged(item); });
        // Comes after the connections so that a change of active output announced by this call
        // already reaches the panel.
        project->setActiveOutput(outputs.outputs.last(), true);
    }
    // The setting names the temporary folder, which is deleted with the members right after this
    // body.
    ~OutputProject() { QSettings().remove(QStringLiteral("general/html/dir4")); }

    QTemporaryDir templates;
    BcObjectProjectControllerSPtr controller;
    std::unique_ptr<OutputPropertiesWidget> panel;
};

void outputOneEdit(benchmark::State &state)
{
    OutputProject project;
    auto *box = project.panel->findChild<QCheckBox *>(QStringLiteral("wheelInvert"));
    for (auto _ : state)
        box->toggle();
    // Relies on setup leaving the undo stack empty; edits merged into one command would make the
    // count too low.
    if (project.controller->undoStack()->count() != int(state.iterations()))
        state.SkipWithError("an edit did not make one undo step");
}

void outputQualityDrag(benchmark::State &state)
{
    OutputProject project;
    auto *slider = project.panel->findChild<QSlider *>(QStringLiteral("qualitySlider"));
    int start = 90;
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int step = 1; step <= 30; ++step)
            slider->setValue(start - step);
        ms += double(timer.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        // The drags alternate between 89 down to 60 and 59 down to 30, so every step sets a new
        // value. After the first drag the slider already stands at 60; after the second it is put
        // back to 90 off the clock.
        start = start == 90 ? 60 : 90;
        slider->setValue(start);
        state.ResumeTiming();
    }
    // The benchmark's own time is for a whole drag, so a drag of 600 ms shows here as 20 ms per
    // step.
    state.counters["ms_per_step"] = ms / (double(state.iterations()) * 30.0);
}

} // namespace

BENCHMARK(outputOneEdit)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(outputQualityDrag)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    // Must run before a standard path is asked for, so that QStandardPaths gives its test
    // locations from the start.
    QStandardPaths::setTestModeEnabled(true);
    registerEnumerationTables();
    return BenchSupport::runBenchmarks(argc, argv);
}
