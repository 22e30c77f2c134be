/*
 * Runs a Python server as a child process and talks to it over HTTP, so that a test can script
 * replies, set state and read back what the client sent. The server's port comes from the child's
 * output, and every address here is built from it. The process-wide client, secret store, message
 * handler, URL handlers and default locale are swapped by scope objects that undo or clear the
 * swap when destroyed. The server is started first, then reset and given its state, and the client
 * is built last. Requests block by running a local event loop, so other events of the process are
 * still handled during the wait.
 */
#include "cloudtestsupport.h"

#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloud/bcloudhost.h"
#include "testsupport/testsupport.h"
#include "webserver/bcwebserverdialog.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

namespace CloudTest {

namespace {

// Qt calls a message handler on whichever thread logs, so the lines are read and written under
// this lock.
QMutex cloudTestLogMutex;
QStringList cloudTestLogLines;

} // namespace

// Leaves m_port at 0 when no interpreter is found, the start fails or no port is announced;
// isRunning() then lets a test skip.
FakeCloud::FakeCloud()
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // The system's interpreter first: a version manager's wrapper would stand between the
    // test and the server it must stop.
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return;
    // Named from the source tree, so tests of the windows above the client use it too.
    m_process.start(python, {QStringLiteral(TURNSCOPE_SOURCE_DIR "/tests/cloud/data/fakecloud.py")});
    if (!m_process.waitForStarted(10000))
        return;
    // The 10 seconds are allowed anew for each wait, not for the start as a whole.
    while (m_process.waitForReadyRead(10000)) {
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("PORT ")) {
            // Drops the five characters of the prefix: "PORT 43127" gives 43127, and text that is
            // no number gives 0, which counts as not running.
            m_port = quint16(line.mid(5).toUInt());
            break;
        }
        // A child that has exited with no full line left can't announce a port any more.
        if (!m_process.canReadLine() && m_process.state() != QProcess::Running)
            break;
    }
}

FakeCloud::~FakeCloud()
{
    // The bounded wait lets the killed process end before its QProcess is destroyed.
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString FakeCloud::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// Names compare without case, as HTTP has them; the first match wins, and a missing header gives
// an empty array.
QByteArray FakeCloud::Answer::header(const QByteArray &name) const
{
    for (const auto &pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return {};
}

FakeCloud::Answer FakeCloud::get(const QUrl &url)
{
    QNetworkRequest request(url);
    // followAuthorization needs the redirect itself, to read its status and Location.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(20000);
    QNetworkReply *reply = m_network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished won't signal again, and the loop would then never quit.
    if (!reply->isFinished())
        loop.exec();
    Answer answer;
    // Without an HTTP response the attribute is invalid and the status becomes 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    return answer;
}

// Any verb but GET is sent as a POST, and a GET ignores body. The answer's headers stay empty
// here, unlike in get().
FakeCloud::Answer FakeCloud::send(const QByteArray &verb, const QString &path, const QByteArray &body)
{
    QNetworkRequest request(QUrl(base() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(20000);
    QNetworkReply *reply = verb == "GET" ? m_network.get(request) : m_network.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    reply->deleteLater();
    return answer;
}

void FakeCloud::reset()
{
    send("POST", QStringLiteral("/_control/reset"), "{}");
}

void FakeCloud::script(const QString &key, const QJsonArray &responses, bool sticky)
{
    const QJsonObject object{{QStringLiteral("key"), key}, {QStringLiteral("responses"), responses},
                             {QStringLiteral("sticky"), sticky}};
    send("POST", QStringLiteral("/_control/script"), QJsonDocument(object).toJson());
}

// Callers may add further keys, such as "headers" or "base64", to the object before scripting it.
QJsonObject FakeCloud::reply(int status, const QJsonValue &body, int delayMs)
{
    QJsonObject object{{QStringLiteral("status"), status}, {QStringLiteral("body"), body}};
    if (delayMs > 0)
        object.insert(QStringLiteral("delay"), delayMs);
    return object;
}

void FakeCloud::setState(const QJsonObject &state)
{
    send("POST", QStringLiteral("/_control/state"), QJsonDocument(state).toJson());
}

QJsonArray FakeCloud::log()
{
    return QJsonDocument::fromJson(send("GET", QStringLiteral("/_control/log"), {}).body).array();
}

QJsonArray FakeCloud::requests(const QString &prefix)
{
    QJsonArray found;
    const QJsonArray all = log();
    for (const QJsonValue &value : all) {
        if (value.toObject().value(QStringLiteral("path")).toString().startsWith(prefix))
            found.append(value);
    }
    return found;
}

QJsonObject FakeCloud::uploads()
{
    return QJsonDocument::fromJson(send("GET", QStringLiteral("/_control/uploads"), {}).body).object();
}

UrlRecorder::UrlRecorder()
{
    // Qt calls the handler by its name, so open must remain a slot taking one QUrl.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
}

UrlRecorder::~UrlRecorder()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void UrlRecorder::open(const QUrl &url)
{
    urls.append(url);
}

LogCapture::LogCapture()
{
    // The lines are shared by the process and cleared here, so two captures must not overlap.
    QMutexLocker lock(&cloudTestLogMutex);
    cloudTestLogLines.clear();
    // Debug lines of the cloud category too: they must hold no secret either.
    QLoggingCategory::setFilterRules(QStringLiteral("turnscope.cloud.debug=true"));
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    QLoggingCategory::setFilterRules(QString());
}

// Keeps the bare text without its type, and passes nothing on to the previous handler.
void LogCapture::handler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&cloudTestLogMutex);
    cloudTestLogLines.append(message);
}

QString LogCapture::text() const
{
    QMutexLocker lock(&cloudTestLogMutex);
    return cloudTestLogLines.join(QLatin1Char('\n'));
}

ClientFixture::ClientFixture(FakeCloud &fake, const QHash<QString, QString> &secrets)
    : m_secrets(std::make_unique<BcMemorySecretStore>())
    , m_previousSecrets(BcSecretStore::instance())
{
    m_secrets->secrets = secrets;
    // The store, settings and hosts are in place before the dialog and the client are created, so
    // both start from them.
    BcSecretStore::setInstance(m_secrets.get());
    QSettings().remove(QStringLiteral("webserver"));
    BcloudAuth::setTestHosts({fake.base(), fake.base(), fake.base()});
    m_window = std::make_unique<BcWebServerDialog>();
    BcloudHost::current()->createCloudClient();
}

ClientFixture::~ClientFixture()
{
    // The client goes first, while its hosts, dialog and store still exist. The previous store is
    // back before m_secrets frees the one in memory, so no global pointer to it is left.
    BcloudAuth::setInstance(nullptr);
    BcloudApi::setInstance(nullptr);
    BcloudAuth::setTestHosts({});
    m_window.reset();
    BcSecretStore::setInstance(m_previousSecrets);
}

std::unique_ptr<ClientFixture> signedInClient(FakeCloud &fake)
{
    fake.reset();
    fake.setState({{QStringLiteral("cloudAccess"), QJsonArray{QStringLiteral("ca-1")}}});
    auto client = std::make_unique<ClientFixture>(fake);
    BcloudAuth::instance()->setAccessToken(QStringLiteral("ca-1"), true);
    return client;
}

void waitForProgress(const BcAsyncProgressSPtr &progress)
{
    // A failed check leaves only this function; the caller runs on unless it asks
    // QTest::currentTestFailed().
    QVERIFY(progress);
    QTRY_VERIFY_WITH_TIMEOUT(progress->isFinished, 20000);
}

EnglishLocaleScope::EnglishLocaleScope()
    : m_previous(QLocale())
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

EnglishLocaleScope::~EnglishLocaleScope()
{
    QLocale::setDefault(m_previous);
}

// An answer that is no 302, or has no usable Location, is returned as it came, so the test sees
// the refusal itself.
FakeCloud::Answer followAuthorization(FakeCloud &fake, const QUrl &authorizeUrl)
{
    const FakeCloud::Answer redirect = fake.get(authorizeUrl);
    const QUrl loopback(QString::fromUtf8(redirect.header("Location")));
    if (redirect.status != 302 || !loopback.isValid())
        return redirect;
    return fake.get(loopback);
}

QStringList leakedSecrets(const QString &text, const QStringList &secrets)
{
    QStringList leaked;
    for (const QString &secret : secrets) {
        // Every text contains the empty string, so an empty secret would be reported as leaked.
        if (!secret.isEmpty() && text.contains(secret))
            leaked.append(secret);
    }
    return leaked;
}

} // namespace CloudTest
