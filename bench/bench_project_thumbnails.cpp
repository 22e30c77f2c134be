// Thumbnails as the project makes them when it opens: 72 photographic 6000 x 4000 JPEGs
// (generated here) turned into thumbnails of 256 pixels by the project's own bulk load, in
// one process. The references do the least work a thumbnail needs on the same files and
// CPUs: libjpeg-turbo's own decode at 1/8 (`djpeg -scale 1/8`, one file after another and
// as many side by side as there are cores) and `vipsthumbnail -s 256` over all files in
// one process. Reported: the times, their ratios and the peak resident memory of one
// process on each side; "cores:0" runs on all CPUs the program may use, "cores:1" on the
// first alone.
#include "config/bcenumerationtables.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectthumbnails.h"

#include "benchsupport.h"

#include <QTemporaryDir>
#include <QThreadPool>

namespace {

// Child: the thumbnails of a project whose cells are the given files.
int thumbnailChild(const QStringList &files)
{
    registerEnumerationTables();
    auto project = std::make_shared<BcObjectProject>();
    project->setDocumentText(QStringLiteral("<turnscopeconfig><object/></turnscopeconfig>"));
    project->setDimensions(int(files.size()), 1, 1, 1);
    for (int i = 0; i < files.size(); ++i)
        project->imageAt(i)->fileName = files.at(i);
    project->updateImageSnapshot();
    loadThumbnails(project, BcProgressSPtr());
    project->thumbnailPool->waitForDone();
    for (int i = 0; i < project->imageCount(); ++i) {
        if (project->imageAt(i)->thumbnail.width() != 256)
            return 1;
    }
    return 0;
}

void BM_ThumbnailsAgainstReducedDecode(benchmark::State &state)
{
    if (!BenchSupport::haveTools(state, {QStringLiteral("djpeg"), QStringLiteral("vipsthumbnail")}))
        return;
    BenchSupport::PhotoFolder &f = BenchSupport::photoFolder(72);
    const QList<int> cpus = BenchSupport::runCpus(int(state.range(0)));
    BenchSupport::RunResult ours;
    BenchSupport::RunResult one;
    BenchSupport::RunResult side;
    BenchSupport::RunResult vips;
    for (auto _ : state) {
        ours = BenchSupport::runCommands({BenchSupport::childCommand(QStringLiteral("thumbnails"), f.photos)}, cpus, 1);
        QList<QStringList> djpeg;
        for (const QString &photo : std::as_const(f.photos))
            djpeg << QStringList{QStringLiteral("djpeg"), QStringLiteral("-scale"), QStringLiteral("1/8"), photo};
        one = BenchSupport::runCommands(djpeg, cpus, 1);
        side = BenchSupport::runCommands(djpeg, cpus, int(cpus.size()));
        QTemporaryDir out;
        vips = BenchSupport::runCommands({QStringList{QStringLiteral("vipsthumbnail"), QStringLiteral("-s"),
                                                      QStringLiteral("256"), QStringLiteral("-o"),
                                                      out.filePath(QStringLiteral("%s.jpg"))}
                                          + f.photos},
                                         cpus, 1);
    }
    BenchSupport::reportRuns(state, cpus, f.photos.size(), ours, "djpeg", one);
    BenchSupport::reportAlso(state, "djpeg_side_by_side", ours, side);
    BenchSupport::reportAlso(state, "vipsthumbnail", ours, vips);
}
BENCHMARK(BM_ThumbnailsAgainstReducedDecode)->Apply(BenchSupport::wholeRunsOnAllCoresAndOne);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv, {{QStringLiteral("thumbnails"), thumbnailChild}});
}
