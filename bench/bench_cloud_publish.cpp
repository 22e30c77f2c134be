// Publishing an exported output to the fake cloud service of the tests, each upload held
// 50 ms by the service, as a distant server would answer:
// - 2,000 small files: the wall time against the floor that eight uploads at a time set
//   (files / 8 x latency), and the CPU time of the GUI thread, which waits in the upload
//   queue for most of the run, as a share of the wall time;
// - one 500 MB file: the throughput and the resident memory of this process before and at
//   its peak during the upload, which stays flat when the file is streamed rather than
//   read into memory.
// The file is sparse, made in a temporary folder and removed with it. The reference is
// curl sending the same files to the same service, eight at a time, so the ratio is the
// publishing job's own cost over what the service and the loopback allow.
#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloud/bcloudpublish.h"
#include "common/bcdialogrunner.h"
#include "common/outputfilelist.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutput.h"
#include "config/tscconfigobjectoutputitem.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"

#include "cloudtestsupport.h"
#include "testsupport/testsupport.h"

#include "benchsupport.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <ctime>

namespace {

constexpr int latencyMs = 50;
constexpr int smallFileCount = 2000;
constexpr qint64 largeFileBytes = qint64(500) * 1000 * 1000;

// The fake service, the client pointed at it, a logged-in account and a linked cloud
// project whose uploads are answered after latencyMs; made once for the program.
struct PublishBenchCloud {
    CloudTest::FakeCloud fake;
    std::unique_ptr<CloudTest::ClientFixture> client;
    // Stands in for the browser the published page would open in.
    CloudTest::UrlRecorder browser;
    std::shared_ptr<BcFakeDialogRunner> boxes = std::make_shared<BcFakeDialogRunner>();
    bool ready = false;

    PublishBenchCloud()
    {
        if (!fake.isRunning())
            return;
        prepare();
        client = std::make_unique<CloudTest::ClientFixture>(fake);
        BcDialogRunner::setCurrent(boxes);
        boxes->respond = [](QDialog *) { return int(QDialog::Accepted); };
        BcloudAuth::instance()->setAccessToken(QStringLiteral("bench-access"), true);
        const QJsonObject limits{{QStringLiteral("storage"), 1e12}, {QStringLiteral("projectLimit"), 5}};
        fake.script(QStringLiteral("GET /api/account/list"),
                    {CloudTest::FakeCloud::reply(200, QJsonArray{QJsonObject{{QStringLiteral("_id"), QStringLiteral("a1")},
                                                                             {QStringLiteral("accountLabel"), QStringLiteral("Bench")},
                                                                             {QStringLiteral("limits"), limits}}})});
        const BcloudApiSPtr api = BcloudApi::instance();
        const BcAsyncProgressSPtr list = api->requestAccountList();
        QEventLoop loop;
        QObject::connect(list.data(), &BcAsyncProgress::finished, &loop, &QEventLoop::quit);
        if (!list->isFinished)
            loop.exec();
        api->setCurrentAccount(api->accountById(QStringLiteral("a1")));
        ready = api->currentAccount() != nullptr;
    }

    // Forgets the uploads and requests of the run before; the access token, the cloud
    // project and the uploads' latency.
    void prepare()
    {
        fake.reset();
        fake.setState({{QStringLiteral("cloudAccess"), QJsonArray{QStringLiteral("bench-access")}}});
        const QJsonObject cloudProject{{QStringLiteral("_id"), QStringLiteral("cp1")},
                                       {QStringLiteral("folder"), QStringLiteral("bench")},
                                       {QStringLiteral("publicUrl"), fake.base() + QStringLiteral("/pub/cp1/")}};
        fake.script(QStringLiteral("PUT /api/project/cp1/update"), {CloudTest::FakeCloud::reply(200, cloudProject)}, true);
        fake.script(QStringLiteral("GET /api/user/me"),
                    {CloudTest::FakeCloud::reply(200, QJsonObject{{QStringLiteral("username"), QStringLiteral("bench")}})}, true);
        fake.script(QStringLiteral("POST /api/project/cp1/upload/*"),
                    {QJsonObject{{QStringLiteral("passThrough"), true}, {QStringLiteral("delay"), latencyMs}}}, true);
    }
};

PublishBenchCloud &publishBenchCloud()
{
    static PublishBenchCloud cloud;
    return cloud;
}

// False, with the benchmark skipped, when the fake service cannot run.
bool publishBenchReady(benchmark::State &state)
{
    if (publishBenchCloud().ready)
        return true;
    state.SkipWithError("the fake cloud service did not start (python3 is needed)");
    return false;
}

// A project linked to the cloud project whose HTML5 output wrote its index.html and the
// files added into a temporary folder.
struct PublishBenchProject {
    QTemporaryDir dir;
    QSharedPointer<BcObjectProjectController> controller = QSharedPointer<BcObjectProjectController>::create();
    TscConfigObjectOutputItem *output = nullptr;
    qint64 bytes = 0;

    PublishBenchProject()
    {
        controller->project()->setDocumentText(
            QStringLiteral("<turnscopeconfig><object><output><htmlcss><filename>%1/object.xml</filename>"
                           "<html><filename>%1/index.html</filename></html></htmlcss></output></object></turnscopeconfig>")
                .arg(dir.path()));
        output = controller->project()->configuration()->output->outputs.value(0);
        output->fileList = std::make_shared<OutputFileList>();
        controller->project()->setCloudId(QStringLiteral("cp1"), QStringLiteral("a1"));
        QFile page(dir.filePath(QStringLiteral("index.html")));
        if (page.open(QIODevice::WriteOnly))
            page.write("<html></html>");
        output->fileList->addFiles({page.fileName()}, QString());
    }

    // Writes files of bytes bytes each ("part0000.bin" onwards, contents differing), or
    // one sparse file when sparse, and lists them in the output.
    bool addFiles(int count, qint64 size, bool sparse)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            QFile file(dir.filePath(QStringLiteral("part%1.bin").arg(i, 4, 10, QLatin1Char('0'))));
            if (!file.open(QIODevice::WriteOnly))
                return false;
            if (sparse) {
                if (!file.resize(size))
                    return false;
            } else {
                QByteArray data(size, Qt::Uninitialized);
                for (qint64 b = 0; b < size; ++b)
                    data[b] = char((b * 31 + i) & 0xff);
                if (file.write(data) != size)
                    return false;
            }
            paths << file.fileName();
            bytes += size;
        }
        output->fileList->addFiles(paths, QString());
        return true;
    }
};

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when missing.
qint64 statusKb(const QByteArray &field)
{
    return TestSupport::systemNumber(QStringLiteral("/proc/self/status"), field);
}

// Lets the peak resident size ("VmHWM") start again from the present size.
void resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// One publication of the project's output, until its job has ended; the wall and GUI
// thread CPU seconds it took, and whether every file arrived once with its size.
struct PublishBenchRun {
    double seconds = 0;
    double guiCpuSeconds = 0;
    bool ok = false;
};

PublishBenchRun publishOnce(PublishBenchCloud &cloud, PublishBenchProject &project, int files)
{
    cloud.prepare();
    const int boxesBefore = cloud.boxes->runs;

    PublishBenchRun run;
    QPointer<BcloudPublish> job = new BcloudPublish(project.controller, nullptr);
    QEventLoop loop;
    QObject::connect(job, &QObject::destroyed, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = BenchSupport::clockSeconds(CLOCK_THREAD_CPUTIME_ID);
    job->publishOutput(project.output);
    if (job)
        loop.exec();
    run.guiCpuSeconds = BenchSupport::clockSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
    run.seconds = double(timer.nsecsElapsed()) / 1e9;

    const QJsonObject sent = cloud.fake.uploads().value(QStringLiteral("files")).toObject();
    run.ok = cloud.boxes->runs == boxesBefore && sent.size() == files + 1;
    for (auto it = sent.begin(); run.ok && it != sent.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        run.ok = entry.value(QStringLiteral("count")).toInt() == 1
            && entry.value(QStringLiteral("size")).toInteger() == QFileInfo(project.dir.filePath(it.key())).size();
    }
    return run;
}

// curl sends every file of the project's output to the service as the job does, at most
// eight at a time; its run, failed unless every file arrived once.
BenchSupport::RunResult curlUploads(PublishBenchCloud &cloud, PublishBenchProject &project)
{
    cloud.prepare();
    QStringList transfers;
    const QStringList files = project.output->fileList->filesInGroup(QString());
    for (const QString &file : files) {
        transfers << QStringLiteral("url = \"%1/api/project/cp1/upload/%2\"\n"
                                    "data-binary = \"@%3\"\n"
                                    "header = \"Authorization: Bearer bench-access\"\n"
                                    "header = \"Content-Type: application/octet-stream\"\n"
                                    "header = \"Expect:\"\n"
                                    "output = \"/dev/null\"\n"
                                    "fail\n")
                         .arg(cloud.fake.base(), QFileInfo(file).fileName(), file);
    }
    const QString config = QStringLiteral("silent\nshow-error\n") + transfers.join(QStringLiteral("next\n"));
    QFile configFile(project.dir.filePath(QStringLiteral("curl.config")));
    BenchSupport::RunResult result;
    if (!configFile.open(QIODevice::WriteOnly) || configFile.write(config.toUtf8()) < 0) {
        result.ok = false;
        return result;
    }
    configFile.close();
    result = BenchSupport::runCommands({{QStringLiteral("curl"), QStringLiteral("--parallel"), QStringLiteral("--parallel-max"),
                                         QString::number(BcloudPublish::uploadPermits), QStringLiteral("-K"),
                                         configFile.fileName()}},
                                       BenchSupport::runCpus(0), 1);
    const QJsonObject sent = cloud.fake.uploads().value(QStringLiteral("files")).toObject();
    result.ok = result.ok && sent.size() == files.size();
    return result;
}

// curl's time, the ratio of ours to it, its CPU and peak memory.
void reportCurl(benchmark::State &state, double ours, const BenchSupport::RunResult &curl)
{
    if (!curl.ok)
        state.SkipWithError("curl's uploads failed");
    state.counters["curl_s"] = curl.seconds;
    state.counters["ratio"] = curl.seconds > 0 ? ours / curl.seconds : 0.0;
    state.counters["curl_cpu_s"] = curl.cpuSeconds;
    state.counters["curl_peak_MB"] = double(curl.peakKb) / 1024.0;
}

void BM_PublishSmallFiles(benchmark::State &state)
{
    if (!publishBenchReady(state))
        return;
    PublishBenchCloud &cloud = publishBenchCloud();
    PublishBenchProject project;
    if (!project.addFiles(smallFileCount, 4096, false)) {
        state.SkipWithError("the files could not be written");
        return;
    }
    PublishBenchRun run;
    for (auto _ : state) {
        run = publishOnce(cloud, project, smallFileCount);
        state.SetIterationTime(run.seconds);
    }
    if (!run.ok)
        state.SkipWithError("not every file arrived once with its size, or a box was shown");
    // The page is one more file of the output.
    const double files = smallFileCount + 1;
    const double floor = files / BcloudPublish::uploadPermits * latencyMs / 1000.0;
    state.counters["files"] = files;
    state.counters["wall_s"] = run.seconds;
    state.counters["floor_s"] = floor;
    state.counters["wall_over_floor"] = run.seconds / floor;
    state.counters["gui_cpu_s"] = run.guiCpuSeconds;
    state.counters["gui_cpu_share"] = run.guiCpuSeconds / run.seconds;
    if (BenchSupport::haveTools(state, {QStringLiteral("curl")}))
        reportCurl(state, run.seconds, curlUploads(cloud, project));
}
BENCHMARK(BM_PublishSmallFiles)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

void BM_PublishLargeFile(benchmark::State &state)
{
    if (!publishBenchReady(state))
        return;
    PublishBenchCloud &cloud = publishBenchCloud();
    PublishBenchProject project;
    if (!project.addFiles(1, largeFileBytes, true)) {
        state.SkipWithError("the large file could not be made");
        return;
    }
    PublishBenchRun run;
    qint64 residentBefore = -1;
    qint64 peakDuring = -1;
    for (auto _ : state) {
        residentBefore = statusKb("VmRSS");
        resetPeakResident();
        run = publishOnce(cloud, project, 1);
        peakDuring = statusKb("VmHWM");
        state.SetIterationTime(run.seconds);
    }
    if (!run.ok)
        state.SkipWithError("the file did not arrive once with its size, or a box was shown");
    state.counters["MB"] = double(largeFileBytes) / 1e6;
    state.counters["wall_s"] = run.seconds;
    state.counters["MB_per_s"] = double(largeFileBytes) / 1e6 / run.seconds;
    state.counters["gui_cpu_s"] = run.guiCpuSeconds;
    state.counters["resident_before_MB"] = double(residentBefore) / 1024.0;
    state.counters["peak_during_MB"] = double(peakDuring) / 1024.0;
    state.counters["growth_MB"] = double(peakDuring - residentBefore) / 1024.0;
    if (BenchSupport::haveTools(state, {QStringLiteral("curl")}))
        reportCurl(state, run.seconds, curlUploads(cloud, project));
}
BENCHMARK(BM_PublishLargeFile)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    // The fake service's script lies beside the cloud tests.
    qputenv("TURNSCOPE_TEST_DATA_DIR", TURNSCOPE_CLOUD_TEST_DATA);
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
