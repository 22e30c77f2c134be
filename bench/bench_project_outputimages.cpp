// The output images of an export: 72 photographic 6000 x 4000 JPEGs (generated here) with
// crop, levels and sharpening on, scaled to 1200 x 800 and encoded as JPEG at quality 85,
// by the project's own preparation in one process. In the same run the vips command line
// does the same work on the same files and CPUs, one streaming pipeline per photo (crop,
// a linear levels curve without the gamma, resize, sharpen, JPEG; the steps pass
// uncompressed pixels through pipes, no intermediate files). "cores:0" runs on all CPUs
// the program may use, "cores:1" on the first alone. Reported: both times, their ratio and
// the peak resident memory of one process on each side (a vips pipeline's steps run at
// the same time, so its sum is up to five times that).
#include "common/bcprogress.h"
#include "config/bcenumerationtables.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectproject.h"

#include "benchsupport.h"

#include <QTemporaryDir>

namespace {

// Child: the output images of a project whose cells are the given files.
int outputImagesChild(const QStringList &files)
{
    registerEnumerationTables();
    BcObjectProject project;
    project.setDocumentText(QStringLiteral("<turnscopeconfig><object/></turnscopeconfig>"));
    project.setDimensions(int(files.size()), 1, 1, 1);
    for (int i = 0; i < files.size(); ++i)
        project.imageAt(i)->fileName = files.at(i);
    TscConfigObjectImageProcessing *processing = project.configuration()->imageprocessing;
    processing->crop->setEnable(true);
    processing->crop->setXpos(300);
    processing->crop->setYpos(200);
    processing->crop->setWidth(5400);
    processing->crop->setHeight(3600);
    processing->levels->setEnable(true);
    processing->levels->setBlackPoint(10);
    processing->levels->setWhitePoint(245);
    processing->levels->setGamma(1.1f);
    processing->sharpen->setEnable(true);
    return project.prepareOutputImages(85, 1, QSize(1200, 800), BcProgressSPtr()) ? 0 : 1;
}

void BM_OutputImagesAgainstVips(benchmark::State &state)
{
    if (!BenchSupport::haveTools(state, {QStringLiteral("vips")}))
        return;
    BenchSupport::PhotoFolder &f = BenchSupport::photoFolder(72);
    const QList<int> cpus = BenchSupport::runCpus(int(state.range(0)));
    BenchSupport::RunResult ours;
    BenchSupport::RunResult theirs;
    // Levels 10..245 as a straight line: (v - 10) x 255 / 235.
    const double gain = 255.0 / 235.0;
    for (auto _ : state) {
        ours = BenchSupport::runCommands({BenchSupport::childCommand(QStringLiteral("outputimages"), f.photos)}, cpus, 1);
        QTemporaryDir out;
        QList<QStringList> pipelines;
        for (int i = 0; i < f.photos.size(); ++i) {
            const QString pipeline =
                QStringLiteral("vips extract_area '%1' .ppm 300 200 5400 3600 | vips linear stdin .ppm %2 ' %3' --uchar"
                               " | vips resize stdin .ppm %4 | vips sharpen stdin .ppm"
                               " | vips jpegsave stdin '%5' --Q 85")
                    .arg(f.photos.at(i))
                    .arg(gain)
                    .arg(-10.0 * gain)
                    .arg(1200.0 / 5400.0)
                    .arg(out.filePath(QStringLiteral("out%1.jpg").arg(i)));
            pipelines << QStringList{QStringLiteral("bash"), QStringLiteral("-c"), QStringLiteral("set -o pipefail; ") + pipeline};
        }
        theirs = BenchSupport::runCommands(pipelines, cpus, 1);
    }
    BenchSupport::reportRuns(state, cpus, f.photos.size(), ours, "vips", theirs);
}
BENCHMARK(BM_OutputImagesAgainstVips)->Apply(BenchSupport::wholeRunsOnAllCoresAndOne);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv, {{QStringLiteral("outputimages"), outputImagesChild}});
}
