// The HTML5 export of a project whose skin holds many elements of one type, for every
// type a skin can hold: the skin read from its file, coloured, written as skin.js with its
// files, and the configuration beside it. Each element has an action that names another
// element; videos and seek bars name each other, markers name a template, and the video
// skin carries as many sounds as videos. No step walks the whole skin for each element,
// so the time grows with the number of elements: "us_per_element" is the time per
// element of each size (about the same at every size when the work is linear), and
// the last row of each type carries the fit of its times to N ("BigO_us_per_N") with the
// error of that fit ("RMS"). The export runs in this process, one run a size; the skin
// file is written before the timed run.
#include "skin/skin.h"
#include "skin/skinactionsource.h"
#include "skin/skinactiontype.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementbutton.h"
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
#include "skin/skinsound.h"

#include "benchskinexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {

QTemporaryDir &exportFolder()
{
    static QTemporaryDir folder;
    return folder;
}

struct ElementType
{
    const char *name;
    // A new element of the type, the i-th of count, not yet in the tree.
    std::function<SkinElementSPtr(const SkinSPtr &skin, int i, int count)> make;
    // The largest skin of the type: 100,000 elements, or fewer where each element keeps a
    // file of its own in the skin's package, which holds at most 65,535 files.
    int largest = 100000;
};

template<class T>
std::shared_ptr<T> make(const SkinSPtr &skin)
{
    return makeSkinElement<T>(skin);
}

QString elementId(const char *type, int i)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(type)).arg(i);
}

// Every type a skin file keeps (node images, maps and SWF are not read from skins).
const std::vector<ElementType> &elementTypes()
{
    static const std::vector<ElementType> types{
        {"rectangle", [](const SkinSPtr &s, int, int) { return make<SkinElementRectangle>(s); }},
        {"text",
         [](const SkinSPtr &s, int i, int) {
             auto e = make<SkinElementText>(s);
             e->text = QStringLiteral("Label %1").arg(i);
             return e;
         }},
        {"image", [](const SkinSPtr &s, int, int) { return make<SkinElementImage>(s); }, 60000},
        {"button", [](const SkinSPtr &s, int, int) { return make<SkinElementButton>(s); }, 60000},
        {"container", [](const SkinSPtr &s, int, int) { return make<SkinElementContainer>(s); }},
        {"scrollarea", [](const SkinSPtr &s, int, int) { return make<SkinElementScrollarea>(s); }},
        {"timer", [](const SkinSPtr &s, int, int) { return make<SkinElementTimer>(s); }},
        {"hotspot", [](const SkinSPtr &s, int, int) { return make<SkinElementHotspot>(s); }},
        {"svg", [](const SkinSPtr &s, int, int) { return make<SkinElementSvg>(s); }, 60000},
        {"external", [](const SkinSPtr &s, int, int) { return make<SkinElementExternal>(s); }},
        {"marker",
         [](const SkinSPtr &s, int i, int count) {
             auto e = make<SkinElementMarker>(s);
             e->normalCloneId = elementId("marker", (i + 1) % count);
             return e;
         }},
        {"cloner", [](const SkinSPtr &s, int, int) { return make<SkinElementCloner>(s); }},
        {"video",
         [](const SkinSPtr &s, int i, int) {
             auto e = make<SkinElementVideo>(s);
             e->videoType = i % 4;
             e->fileOrUrl = i % 4 < 2 ? QStringLiteral("https://example.org/clip%1.mp4").arg(i) : QStringLiteral("v%1").arg(i);
             auto activate = std::make_shared<SkinElementAction>(e);
             activate->source = int(SkinActionSource::Activate);
             activate->type = int(SkinActionType::PlayMedia);
             activate->actionTarget = QStringLiteral("sound %1").arg(i);
             e->actions << activate;
             return e;
         }, 60000},
        {"seekbar",
         [](const SkinSPtr &s, int i, int count) {
             auto e = make<SkinElementSeekbar>(s);
             e->mediaElement = elementId("seekbar", (i + 1) % count);
             return e;
         }},
        {"pdf", [](const SkinSPtr &s, int, int) { return make<SkinElementPdf>(s); }},
        {"lottie", [](const SkinSPtr &s, int, int) { return make<SkinElementLottie>(s); }, 60000},
        {"code", [](const SkinSPtr &s, int, int) { return make<SkinElementCode>(s); }},
    };
    return types;
}

// A skin of count elements of the type side by side under the root, saved to path.
bool writeSkin(const ElementType &type, int count, const QString &path)
{
    const SkinSPtr skin = makeSkin();
    for (int i = 0; i < count; ++i) {
        SkinElementSPtr element = type.make(skin, i, count);
        element->setId(elementId(type.name, i));
        element->setXValue(float(i % 600));
        element->setYValue(float((i / 600) % 440));
        auto click = std::make_shared<SkinElementAction>(element);
        click->source = int(SkinActionSource::Click);
        click->type = int(SkinActionType::Hide);
        click->actionTarget = elementId(type.name, (i + 7) % count);
        element->actions << click;
        skin->rootElement->appendNewChild(element);
        if (qstrcmp(type.name, "video") == 0) {
            auto sound = std::make_shared<SkinSound>(skin);
            sound->id = QStringLiteral("sound %1").arg(i);
            skin->sounds << sound;
        }
    }
    if (skin->save(path, false) == 0)
        return true;
    fprintf(stderr, "%s\n", qPrintable(skin->saveError));
    return false;
}

// A project of one 320 x 240 photo whose HTML5 output uses the skin.
QString skinProject(const ElementType &type, int count)
{
    const QDir folder(exportFolder().filePath(QStringLiteral("%1%2").arg(QLatin1String(type.name)).arg(count)));
    const QString projectPath = folder.filePath(QStringLiteral("project.tscr"));
    if (QFile::exists(projectPath))
        return projectPath;
    QDir().mkpath(folder.path());
    const QString skinPath = folder.filePath(QStringLiteral("types.bcsk"));
    if (!writeSkin(type, count, skinPath))
        return QString();
    return BenchSkinExport::writeProject(folder, skinPath);
}

void BM_ExportSkinOfOneType(benchmark::State &state, const ElementType &type)
{
    BenchSkinExport::prepareProgram();
    const int count = int(state.range(0));
    const QString projectPath = skinProject(type, count);
    if (projectPath.isEmpty()) {
        state.SkipWithError("the skin could not be written");
        return;
    }
    const QString script = QFileInfo(projectPath).dir().filePath(QStringLiteral("output/skin.js"));
    for (auto _ : state) {
        QFile::remove(script);
        double cpuSeconds = 0;
        const double seconds = BenchSkinExport::exportOnce(state, projectPath, &cpuSeconds);
        if (seconds < 0)
            break;
        if (!QFile::exists(script)) {
            state.SkipWithError("the export wrote no skin.js");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["us_per_element"] = seconds * 1e6 / count;
        state.counters["cpu_us_per_element"] = cpuSeconds * 1e6 / count;
    }
    state.counters["skin_js_MB"] = double(QFileInfo(script).size()) / 1048576.0;
}

void registerBenchmarks()
{
    for (const ElementType &type : elementTypes())
        BenchSkinExport::registerBySize(std::string("BM_ExportSkinOfOneType/") + type.name,
                                        [&type](benchmark::State &state) { BM_ExportSkinOfOneType(state, type); },
                                        {10000, 20000, type.largest});
}

} // namespace

int main(int argc, char **argv)
{
    return BenchSkinExport::runInHomeOfItsOwn(argc, argv, registerBenchmarks);
}
