// The HTML5 export of projects that grow in one kind of input, each at two sizes ten times
// apart: skin videos that all name one clip of 8 MB (the clip is read once, however many
// elements name it), user data of as many definitions as values with a hotspot for every
// fifth (each value found through an index, the definitions read once), and mask polygons of 1,000 points on the photo, drawn once each. "us_per_element" is the time
// per element of each size, "cpu_us_per_element" the CPU time of all threads, and
// "per_element_vs_smaller" that CPU time against the same kind's smaller size in the same
// run: about 1 where the work is linear, and at most 1.2
// for ten times the elements in twelve times the time. The last row of each kind carries
// the fit of its times to N ("BigO_us_per_N") with the error of that fit ("RMS"); a row
// that fails is skipped with its reason, and the others still run.
// "BM_References" exports 10,000 hotspots, or 10,000 skin videos, of which the first or
// all name one 8 MiB file: the file is copied and counted once however many name it, so
// "cpu_vs_one_reference", the CPU time against the row of one reference, is at most 1.1.
// The export runs in this process, one run a size; the project is written before the
// timed run.
#include "skin/skin.h"
#include "skin/skinelementvideo.h"

#include "benchskinexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace {

QTemporaryDir &exportFolder()
{
    static QTemporaryDir folder;
    return folder;
}

struct InputKind
{
    const char *name;
    // Writes the project of count elements of the kind into the folder; its path.
    std::function<QString(const QDir &folder, int count)> write;
    int smaller;
    int larger;
};

// Writes 8 MiB of varied bytes to path.
bool writeEightMiB(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 131 + i / 251) & 0xff);
    for (int i = 0; i < 8; ++i) {
        block[0] = char(i);
        if (file.write(block) != block.size())
            return false;
    }
    return file.flush();
}

// A skin of count video elements, the first naming elements of them the clip, the others
// a clip on a server (no file to copy).
QString videoSkinProject(const QDir &folder, int count, int naming)
{
    const QString clip = folder.filePath(QStringLiteral("media/clip.mp4"));
    if (!writeEightMiB(clip))
        return QString();
    const SkinSPtr skin = makeSkin();
    for (int i = 0; i < count; ++i) {
        auto video = makeSkinElement<SkinElementVideo>(skin);
        video->setId(QStringLiteral("video %1").arg(i));
        video->setXValue(float(i % 600));
        video->setYValue(float((i / 600) % 440));
        video->videoType = 0;
        video->fileOrUrl = i < naming ? clip : QStringLiteral("https://example.com/clip.mp4");
        skin->rootElement->appendNewChild(video);
    }
    const QString skinPath = folder.filePath(QStringLiteral("videos.bcsk"));
    if (skin->save(skinPath, false) != 0) {
        fprintf(stderr, "%s\n", qPrintable(skin->saveError));
        return QString();
    }
    return BenchSkinExport::writeProject(folder, skinPath);
}

QString videoProject(const QDir &folder, int count)
{
    return videoSkinProject(folder, count, count);
}

// count point hotspots, the first naming of them showing one 8 MiB picture, the others a
// page on a server.
QString hotspotProject(const QDir &folder, int count, int naming)
{
    if (!writeEightMiB(folder.filePath(QStringLiteral("files/picture.jpg"))))
        return QString();
    QByteArray hotspots = "<hotspots>";
    for (int i = 0; i < count; ++i)
        hotspots += "<hotspot><id>h" + QByteArray::number(i) + "</id><type>point</type>"
                    + (i < naming ? QByteArray("<linktype>image</linktype><url>files/picture.jpg</url>")
                                  : QByteArray("<linktype>url</linktype><url>https://example.com/</url>"))
                    + "<pointitem><column>0</column><row>0</row><state>0</state><xpos>" + QByteArray::number(i % 320)
                    + "</xpos><ypos>" + QByteArray::number((i / 320) % 240) + "</ypos></pointitem></hotspot>";
    return BenchSkinExport::writeProject(folder, QString(), hotspots + "</hotspots>");
}

// As many user data definitions as the count, and one hotspot for every fifth of them,
// each with a value of the hotspots' own definition.
QString userDataProject(const QDir &folder, int count)
{
    QByteArray definitions = "<customproperty><variablename>room</variablename><type>text</type>"
                             "<propertytype>hotspot</propertytype><defaultvalue>hall</defaultvalue></customproperty>";
    QByteArray values;
    QByteArray hotspots = "<hotspots>";
    for (int i = 0; i < count / 5; ++i)
        hotspots += "<hotspot><id>Point" + QByteArray::number(i)
                    + "</id><type>point</type><customprops><custompropvalue><variablename>room</variablename>"
                      "<propvalue>room "
                    + QByteArray::number(i)
                    + "</propvalue></custompropvalue></customprops><pointitem><column>0</column><row>0</row>"
                      "<state>0</state><xpos>"
                    + QByteArray::number(i % 320) + "</xpos><ypos>" + QByteArray::number((i / 320) % 240)
                    + "</ypos></pointitem></hotspot>";
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "field" + QByteArray::number(i);
        definitions += "<customproperty><variablename>" + name + "</variablename><type>"
                       + (i % 2 ? "text" : "number") + "</type><propertytype>userdata</propertytype><defaultvalue>"
                       + QByteArray::number(i) + "</defaultvalue></customproperty>";
        // Every third definition keeps its default.
        if (i % 3)
            values += "<custompropvalue><variablename>" + name + "</variablename><propvalue>value "
                      + QByteArray::number(i) + "</propvalue></custompropvalue>";
    }
    return BenchSkinExport::writeProject(folder, QString(),
                                         definitions + "<userdata><customprops>" + values + "</customprops></userdata>"
                                             + hotspots + "</hotspots>");
}

// Masks of 1,000 points each, rings of 250 to 300 pixels across side by side over a photo
// of 3,000 x 2,000 cut into level tiles.
QString maskProject(const QDir &folder, int count)
{
    QByteArray masks = "<masks><enable>1</enable><feather>4</feather>";
    for (int i = 0; i < count; ++i) {
        const double cx = 150 + (i * 37) % 2700;
        const double cy = 150 + (i * 53) % 1700;
        QByteArray polygon;
        for (int p = 0; p < 1000; ++p) {
            const double angle = 2 * M_PI * p / 1000;
            const double radius = p % 2 ? 100 : 150;
            polygon += "(" + QByteArray::number(int(cx + radius * std::cos(angle))) + ","
                       + QByteArray::number(int(cy + radius * std::sin(angle))) + ")";
        }
        masks += "<maskpoly><id>Mask" + QByteArray::number(i) + "</id><polygon>" + polygon + "</polygon></maskpoly>";
    }
    return BenchSkinExport::writeProject(folder, QString(), QByteArray(), masks + "</masks>", QSize(3000, 2000), true);
}

const std::vector<InputKind> &inputKinds()
{
    static const std::vector<InputKind> kinds{
        {"videos_naming_one_clip", videoProject, 10000, 100000},
        {"userdata", userDataProject, 5000, 50000},
        {"masks", maskProject, 200, 2000},
    };
    return kinds;
}

// The time per element of each kind's smaller size, once measured.
std::map<std::string, double> &smallerCosts()
{
    static std::map<std::string, double> costs;
    return costs;
}

// Writes the project of a row into a folder of its own and exports it once a run, each
// run's times handed to measured. A row whose project or export fails is skipped with
// its reason, and no further run of it starts.
void exportRuns(benchmark::State &state, const QString &row, const std::function<QString(const QDir &)> &write,
                const std::function<void(double seconds, double cpuSeconds)> &measured)
{
    BenchSkinExport::prepareProgram();
    const QDir folder(exportFolder().filePath(row));
    QDir().mkpath(folder.path());
    const QString projectPath = write(folder);
    if (projectPath.isEmpty()) {
        state.SkipWithError("the project could not be written");
        return;
    }
    for (auto _ : state) {
        QDir(folder.filePath(QStringLiteral("output"))).removeRecursively();
        double cpuSeconds = 0;
        const double seconds = BenchSkinExport::exportOnce(state, projectPath, &cpuSeconds);
        if (seconds < 0)
            break;
        state.SetIterationTime(seconds);
        measured(seconds, cpuSeconds);
    }
}

void BM_ExportInput(benchmark::State &state, const InputKind &kind)
{
    const int count = int(state.range(0));
    const auto write = [&](const QDir &folder) { return kind.write(folder, count); };
    exportRuns(state, QStringLiteral("%1-%2").arg(QLatin1String(kind.name)).arg(count), write, [&](double seconds, double cpuSeconds) {
        state.counters["us_per_element"] = seconds * 1e6 / count;
        const double perElement = cpuSeconds * 1e6 / count;
        state.counters["cpu_us_per_element"] = perElement;
        if (count == kind.smaller)
            smallerCosts()[kind.name] = perElement;
        else if (const auto found = smallerCosts().find(kind.name); found != smallerCosts().end())
            state.counters["per_element_vs_smaller"] = perElement / found->second;
    });
}

// A project of as many elements naming one file in each row, only the first of them in
// the first row, all of them in the second.
struct ReferenceKind
{
    const char *name;
    std::function<QString(const QDir &folder, int count, int naming)> write;
};

const std::vector<ReferenceKind> &referenceKinds()
{
    static const std::vector<ReferenceKind> kinds{
        {"hotspots_naming_one_picture", hotspotProject},
        {"skin_videos_naming_one_clip", videoSkinProject},
    };
    return kinds;
}

constexpr int referencingElements = 10000;

// The CPU time of each kind's export with one reference, once measured.
std::map<std::string, double> &oneReferenceCosts()
{
    static std::map<std::string, double> costs;
    return costs;
}

// 10,000 elements of which one or all name one 8 MiB file: the file is copied and
// counted once however many name it, so "cpu_vs_one_reference" (the CPU time against the
// row of one reference, run first) stays at most 1.1.
void BM_References(benchmark::State &state, const ReferenceKind &kind)
{
    const int naming = int(state.range(0));
    const auto write = [&](const QDir &folder) { return kind.write(folder, referencingElements, naming); };
    exportRuns(state, QStringLiteral("%1-%2").arg(QLatin1String(kind.name)).arg(naming), write, [&](double, double cpuSeconds) {
        state.counters["cpu_ms"] = cpuSeconds * 1e3;
        if (naming == 1)
            oneReferenceCosts()[kind.name] = cpuSeconds;
        else if (const auto found = oneReferenceCosts().find(kind.name); found != oneReferenceCosts().end())
            state.counters["cpu_vs_one_reference"] = cpuSeconds / found->second;
    });
}

void registerBenchmarks()
{
    for (const InputKind &kind : inputKinds())
        BenchSkinExport::registerBySize(std::string("BM_ExportInput/") + kind.name,
                                        [&kind](benchmark::State &state) { BM_ExportInput(state, kind); },
                                        {kind.smaller, kind.larger});
    for (const ReferenceKind &kind : referenceKinds())
        benchmark::RegisterBenchmark((std::string("BM_References/") + kind.name).c_str(),
                                     [&kind](benchmark::State &state) { BM_References(state, kind); })
            ->ArgName("naming")
            ->Arg(1)
            ->Arg(referencingElements)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
}

} // namespace

int main(int argc, char **argv)
{
    return BenchSkinExport::runInHomeOfItsOwn(argc, argv, registerBenchmarks);
}
