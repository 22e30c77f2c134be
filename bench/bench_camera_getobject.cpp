// Downloading one 60 MB picture from a camera: GetObject through the PTP transport from
// the simulated camera of the tests, on a local stream as a USB camera's bulk pipes would
// carry it. The camera runs in this process; the download runs in a child process of its
// own, whose peak resident memory /usr/bin/time gives. Reported: MB/s, the peak over that
// of a child that only opens the session (the object's share), and that share in objects
// (the goal is at most 2). The reference is a child reading the same reply from the same
// camera as raw bytes, without containers or checks: the floor that the socket and the
// camera set, so the ratio is the transport's own cost.
#include "camera/bcptpcameracontrol.h"
#include "camera/bcptpcontainer.h"
#include "camera/bcptppipe.h"
#include "camera/bcusbptpcameracontrol.h"
#include "simulatedptpcamera.h"

#include "benchsupport.h"

#include <QLocalSocket>

namespace {

constexpr qsizetype objectBytes = 60 * 1024 * 1024;

QByteArray bigPicture()
{
    QByteArray bytes(objectBytes, Qt::Uninitialized);
    // Bytes that no page sharing or compression could shortcut.
    quint32 state = 2463534242u;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = char(state);
    }
    return bytes;
}

SimulatedPtpCamera &camera()
{
    static SimulatedPtpCamera instance(SimulatedPtpCamera::Mode::Normal, SimulatedPtpCamera::Profile::Generic,
                                       bigPicture());
    instance.waitUntilListening();
    return instance;
}

void writeResult(const QString &path, double seconds, qint64 bytes)
{
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(QByteArray::number(seconds, 'f', 6) + ' ' + QByteArray::number(bytes));
}

bool readResult(const QString &path, double *seconds, qint64 *bytes)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = in.readAll().split(' ');
    if (fields.size() != 2)
        return false;
    *seconds = fields.at(0).toDouble();
    *bytes = fields.at(1).toLongLong();
    return true;
}

// Child: opens a session with the camera ("server", "result file", "get" or "session")
// and, for "get", downloads the picture through the driver.
int transportChild(const QStringList &arguments)
{
    const QString server = arguments.value(0);
    BcUsbPtpCameraControl control(QStringLiteral("bench"), [server](QString *) -> std::unique_ptr<BcPtpPipe> {
        auto pipe = std::make_unique<BcLocalPtpPipe>(server);
        if (!pipe->connectToCamera(5000))
            return nullptr;
        return pipe;
    });
    control.open();
    if (arguments.value(2) != QLatin1String("get"))
        return 0;
    QElapsedTimer timer;
    timer.start();
    const QByteArray data = control.downloadObjectData(SimulatedPtpCamera::pictureHandle);
    writeResult(arguments.value(1), double(timer.nsecsElapsed()) / 1e9, data.size());
    return data.size() == objectBytes ? 0 : 1;
}

// Child: sends the GetObject command by hand and reads the reply as raw bytes, throwing
// them away ("server", "result file").
int rawChild(const QStringList &arguments)
{
    QLocalSocket socket;
    socket.connectToServer(arguments.value(0));
    if (!socket.waitForConnected(5000))
        return 1;
    BcPtpContainer command;
    command.code = BcPtpCameraControl::OpGetObject;
    command.transactionId = 1;
    command.params = {SimulatedPtpCamera::pictureHandle};
    QElapsedTimer timer;
    timer.start();
    socket.write(command.encode());
    const qint64 expected = BcPtpContainer::headerSize * 2 + objectBytes;
    qint64 received = 0;
    char buffer[1 << 16];
    while (received < expected && socket.waitForReadyRead(5000)) {
        for (qint64 got; (got = socket.read(buffer, sizeof(buffer))) > 0;)
            received += got;
    }
    writeResult(arguments.value(1), double(timer.nsecsElapsed()) / 1e9, received - BcPtpContainer::headerSize * 2);
    return received == expected ? 0 : 1;
}

void BM_GetObject60MB(benchmark::State &state)
{
    SimulatedPtpCamera &simulated = camera();
    const QList<int> cpus = BenchSupport::runCpus(0);
    QTemporaryDir work;
    const QString ourResult = work.filePath(QStringLiteral("ours"));
    const QString rawResult = work.filePath(QStringLiteral("raw"));
    BenchSupport::RunResult ours;
    BenchSupport::RunResult session;
    BenchSupport::RunResult raw;
    for (auto _ : state) {
        session = BenchSupport::runCommands(
            {BenchSupport::childCommand(QStringLiteral("transport"),
                                        {simulated.serverName(), ourResult, QStringLiteral("session")})},
            cpus, 1);
        ours = BenchSupport::runCommands(
            {BenchSupport::childCommand(QStringLiteral("transport"),
                                        {simulated.serverName(), ourResult, QStringLiteral("get")})},
            cpus, 1);
        raw = BenchSupport::runCommands(
            {BenchSupport::childCommand(QStringLiteral("raw"), {simulated.serverName(), rawResult})}, cpus, 1);
    }
    double ourSeconds = 0;
    double rawSeconds = 0;
    qint64 ourBytes = 0;
    qint64 rawBytes = 0;
    if (!ours.ok || !raw.ok || !session.ok || !readResult(ourResult, &ourSeconds, &ourBytes)
        || !readResult(rawResult, &rawSeconds, &rawBytes) || ourBytes != objectBytes) {
        state.SkipWithError("a run failed");
        return;
    }
    const double megabytes = double(objectBytes) / (1024.0 * 1024.0);
    const double share = double(ours.peakKb - session.peakKb) / 1024.0;
    state.counters["object_MB"] = megabytes;
    state.counters["ours_MB_per_s"] = megabytes / ourSeconds;
    state.counters["raw_MB_per_s"] = megabytes / rawSeconds;
    state.counters["ratio"] = rawSeconds > 0 ? ourSeconds / rawSeconds : 0.0;
    state.counters["ours_peak_MB"] = double(ours.peakKb) / 1024.0;
    state.counters["session_peak_MB"] = double(session.peakKb) / 1024.0;
    state.counters["download_share_MB"] = share;
    state.counters["share_in_objects"] = share / megabytes;
    if (share > 2 * megabytes)
        state.SkipWithError("the download held more than twice the object");
}
BENCHMARK(BM_GetObject60MB)->Apply(BenchSupport::wholeRuns);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv,
                                       {{QStringLiteral("transport"), transportChild}, {QStringLiteral("raw"), rawChild}});
}
