/*
 * Runs the preview web servers, a plain one and, when the settings ask for it, one for SSL, and
 * shows their addresses, speed limit and log. restartWebserver creates them, first from the
 * constructor and later on request, and carries prefixes, packages, opened files and handlers over
 * from the old servers. Folders and packages come in through the add methods, which turn a
 * canonical path into a short prefix, let the plain server accept or refuse it and refresh the
 * address label. Messages to open pages are sent by prefix and go through sendText to both
 * servers. The server pointers are null during part of a restart, so methods reached from outside
 * test them first.
 */
#include "webserver/bcwebserverdialog.h"

#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "common/bcplatformhelpers.h"
#include "project/bcobjectproject.h"
#include "project/bcprojectbasefolder.h"
#include "webserver/bchttpserver.h"
#include "webserver/bcserverlogview.h"
#include "webserver/bcsslmaterial.h"
#include "webserver/bcwebserverlog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMessageAuthenticationCode>
#include <QMessageBox>
#include <QMimeData>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRandomGenerator>
#include <QShowEvent>
#include <QSpinBox>
#include <QSslSocket>
#include <QVBoxLayout>

namespace bcwebserverdialog {

// A QPointer, so it turns null by itself when the window is destroyed, and existing() then returns
// null instead of a dangling pointer.
QPointer<BcWebServerDialog> theWindow;

// Long sessions write many request lines; the oldest go first.
const int logLines = 5000;
// How long a server that moves waits for its open pages to be told where it went.
const int movedNoticeWaitMs = 1000;

} // namespace bcwebserverdialog

BcWebServerDialog::BcWebServerDialog(QWidget *parent)
    : BcDialog(parent)
{
    using namespace bcwebserverdialog;
    // Only the first window registers itself. A second one made while the first lives leaves the
    // entry alone, so the static methods keep talking to the first.
    if (!theWindow)
        theWindow = this;
    setAcceptDrops(true);
    setWindowTitle(tr("Integrated Web Server"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    connect(buttons->button(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::accept);

    // Plain lines: request lines carry paths from the network, which must never be read
    // as markup; only the rows in view are laid out.
    m_logView = new BcServerLogView(logLines, this);
    // The style hint makes Qt choose another fixed-width font where Courier is not installed.
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::Monospace);
    m_logView->setFont(font);
    m_logView->appendLine(QStringLiteral("Web server log"));
    // This is the version of the SSL library Qt was built against, which can differ from the one
    // loaded at run time.
    const QString sslVersion = QSslSocket::sslLibraryBuildVersionString();
    m_logView->appendLine(sslVersion);
    qCDebug(lcWebServer) << sslVersion;

    m_addressLabel = new QLabel(this);
    m_addressLabel->setTextFormat(Qt::RichText);
    m_addressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                            | Qt::LinksAccessibleByKeyboard);
    // With this off, a click on an address emits linkActivated, which the next line passes on;
    // switched on, the label would open the link itself and the signal would not come.
    m_addressLabel->setOpenExternalLinks(false);
    connect(m_addressLabel, &QLabel::linkActivated, this, &BcDialog::linkActivated);

    m_speedLimit = new QSpinBox(this);
    m_speedLimit->setRange(0, 100000);
    m_speedLimit->setSingleStep(10);
    // The special text replaces the lowest value of the range, so 0 shows as "None".
    m_speedLimit->setSpecialValueText(tr("None"));
    // Set before the signal is connected, so loading the stored limit does not run
    // changeSpeedLimit.
    m_speedLimit->setValue(BcAppSettings::webServerSpeedLimit.value());
    connect(m_speedLimit, &QSpinBox::valueChanged, this, &BcWebServerDialog::changeSpeedLimit);

    auto *speedGroup = new QGroupBox(this);
    auto *speedLayout = new QHBoxLayout(speedGroup);
    speedLayout->addWidget(new QLabel(tr("Speed Limit:"), speedGroup));
    speedLayout->addWidget(m_speedLimit);
    speedLayout->addWidget(new QLabel(tr("kByte/s"), speedGroup));
    auto *restart = new QPushButton(tr("Restart Server"), speedGroup);
    connect(restart, &QPushButton::clicked, this, &BcWebServerDialog::restartWebserver);
    speedLayout->addWidget(restart);

    auto *top = new QHBoxLayout;
    top->addWidget(m_addressLabel, 1);
    top->addWidget(speedGroup, 0, Qt::AlignTop | Qt::AlignRight);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_logView, 1);
    layout->addWidget(buttons);

    // Must come after the log view, the speed limit box and the address label exist: starting a
    // server writes to the first and reads the second, and updateStatus fills the third. On this
    // first call there is no old server, so the tables carried over are empty.
    restartWebserver();
    // Large enough for the addresses of every network and the speed limit beside them;
    // the layout keeps the window from getting smaller than that.
    resize(sizeHint().expandedTo(QSize(600, 300)));
    loadSettings(QStringLiteral("webserver"));
}

BcWebServerDialog::~BcWebServerDialog()
{
    // Both servers are children of this window and would be deleted with it anyway. Deleting them
    // here ends them while the log view, which their logLines signal reaches through addLogLines,
    // still exists.
    delete m_sslServer;
    delete m_server;
}

BcWebServerDialog *BcWebServerDialog::existing()
{
    return bcwebserverdialog::theWindow;
}

QString BcWebServerDialog::accessToken()
{
    // Per run: a token seen on another machine is worthless once the program ends.
    static const QString token = [] {
        // 18 random bytes are 144 bits and give exactly 24 Base64 characters, as 18 divides by
        // three. The URL-safe alphabet lets the token stand in a query without escaping.
        QByteArray bytes(18, '\0');
        // The system generator draws on the operating system's random source, so the token cannot
        // be worked out from a seed.
        for (char &byte : bytes)
            byte = char(QRandomGenerator::system()->bounded(256));
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    }();
    return token;
}

void BcWebServerDialog::addLogMsg(const QString &msg)
{
    m_logView->appendLine(msg);
}

void BcWebServerDialog::addLogLines(const BcHttpRequestLog::Lines &lines)
{
    m_logView->appendLines(lines);
}

// Creates one server and tries the port from the settings, then any free port. The server is
// returned even when both attempts fail, so a caller that needs a working one has to ask
// isListening, as tellPagesMoved does. The window is its parent, but restartWebserver takes over
// its deletion.
BcHttpServer *BcWebServerDialog::startServer(bool ssl)
{
    using namespace bcwebserverdialog;
    const bool localOnly = BcAppSettings::webServerLocalOnly.value();
    const QHostAddress address = localOnly ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::AnyIPv4);
    const int port = (ssl ? BcAppSettings::webServerSslPort : BcAppSettings::webServerPort).value();
    auto *server = new BcHttpServer(this);
    server->setShowQrCode(!localOnly);
    server->setAccessToken(localOnly ? QString() : accessToken());
    if (ssl) {
        server->setUseSsl(true);
        QString why;
        if (!server->loadSslMaterial(&why))
            addLogMsg(QStringLiteral("Ssl Error: %1").arg(why));
    }
    const QString errorLine = ssl ? QStringLiteral("Ssl Error: %1") : QStringLiteral("Error: %1");
    if (server->listen(address, quint16(port))) {
        addLogMsg((ssl ? QStringLiteral("Ssl Listening on %1 port %2") : QStringLiteral("Listening on %1 port %2"))
                      .arg(server->serverAddress().toString())
                      .arg(server->serverPort()));
    } else {
        addLogMsg(errorLine.arg(server->errorString()));
        QMessageBox box(QMessageBox::Critical, tr("Integrated Web Server"),
                        QStringLiteral("Web Server Error: %1").arg(server->errorString()), QMessageBox::Ok);
        // Calls can arrive while the box is open. While the plain server is being started m_server
        // is still null, which is one reason the public methods check it.
        BcDialogRunner::current()->run(&box);
        // Port 0 lets the operating system pick a free port; serverPort() then gives the real one
        // for the log and the addresses.
        if (server->listen(address, 0)) {
            addLogMsg(QStringLiteral("Listening on %1 auto-port %2").arg(server->serverAddress().toString()).arg(server->serverPort()));
        } else {
            addLogMsg(QStringLiteral("Error: %1").arg(server->errorString()));
        }
    }
    connect(server, &BcHttpServer::logLines, this, &BcWebServerDialog::addLogLines);
    // The limit comes from the box and not from the settings, so a restarted server takes over
    // what the window shows.
    server->setSpeedLimit(m_speedLimit->value());
    return server;
}

void BcWebServerDialog::restartWebserver()
{
    using namespace bcwebserverdialog;
    // The new server serves what the old one did, so open pages and addresses handed out
    // stay good.
    // What the old server holds goes over as it is, never opened by its path again.
    const QMap<QString, std::shared_ptr<const BcHttpHeld>> served =
        m_server ? m_server->heldTable() : QMap<QString, std::shared_ptr<const BcHttpHeld>>();
    const QMap<QString, QString> packages = m_server ? m_server->packageTable() : QMap<QString, QString>();
    const QStringList opened = m_server ? m_server->openedFiles() : QStringList();
    // The old servers are owned here from now on and the members cleared, so nothing else reaches
    // them through this window. Whichever is not reset earlier is deleted at the latest when the
    // method returns.
    std::unique_ptr<BcHttpServer> oldServer(m_server.data());
    std::unique_ptr<BcHttpServer> oldSslServer(m_sslServer.data());
    m_server = nullptr;
    m_sslServer = nullptr;
    const bool ssl = BcAppSettings::webServerSsl.value();
    // A server that stays on its port closes first, and its pages connect again by
    // themselves; one that moves closes after its successor listens, and first tells its
    // open pages where it went.
    if (oldServer && oldServer->serverPort() == quint16(BcAppSettings::webServerPort.value())) {
        // The port has to be free before startServer can listen on it again. A server that had
        // fallen back to an automatic port does not match the setting, so it counts as one that
        // moves even when the setting has not changed.
        oldServer.reset();
        addLogMsg(QStringLiteral("Restarting Server"));
    }
    // When SSL has been switched off, no successor takes this port. The old server then stays up
    // until its pages have been sent to the plain one below.
    if (oldSslServer && ssl && oldSslServer->serverPort() == quint16(BcAppSettings::webServerSslPort.value())) {
        oldSslServer.reset();
        addLogMsg(QStringLiteral("Restarting Ssl Server"));
    }
    // Both servers must be running before the opened files and held entries are handed over, as
    // these steps pass them to both.
    m_server = startServer(false);
    if (ssl)
        m_sslServer = startServer(true);
    // The help and cloud handlers belong to other parts of the program, which registered
    // them once: they stay with the new server.
    for (const BcHttpServerHandlerSPtr &handler : std::as_const(m_handlers))
        m_server->addHandler(handler);
    // Each is judged again, by the files the user opened.
    for (const QString &file : opened)
        addOpenedFile(file);
    for (auto it = served.cbegin(); it != served.cend(); ++it) {
        // Packages are registered on the plain server only, so the old package table decides which
        // entries the SSL server is not given.
        const bool package = packages.contains(it.key());
        // The plain server's answer counts for both: an entry it refuses is logged and not offered
        // to the SSL server either.
        if (!m_server->hold(it.key(), it.value(), package)) {
            addLogMsg(QStringLiteral("Not served any more: ") + it.value()->path());
            continue;
        }
        if (m_sslServer && !package)
            m_sslServer->hold(it.key(), it.value(), false);
    }
    // A path that starts with ":/" is a Qt resource, so the prefix is set only in a program that
    // has the documentation built in.
    if (QFileInfo(QStringLiteral(":/doc")).isDir())
        m_server->setPrefix(QStringLiteral("doc"), QStringLiteral(":/doc"));
    // The new server serves all the old one did before the pages are sent to it.
    if (oldServer) {
        tellPagesMoved(*oldServer, *m_server);
        oldServer.reset();
        addLogMsg(QStringLiteral("Restarting Server"));
    }
    if (oldSslServer) {
        // Without a new SSL server the pages are sent to the plain one, and the message then names
        // "http:" as the protocol.
        tellPagesMoved(*oldSslServer, m_sslServer ? *m_sslServer : *m_server);
        oldSslServer.reset();
        addLogMsg(QStringLiteral("Restarting Ssl Server"));
    }
    // Comes last because the ports may have changed, and the label has to show those of the new
    // servers.
    updateStatus();
}

void BcWebServerDialog::tellPagesMoved(BcHttpServer &from, const BcHttpServer &to)
{
    using namespace bcwebserverdialog;
    // A successor that could not listen has no port to send pages to, so they are told nothing.
    if (!to.isListening())
        return;
    // For a plain server on port 9000 the pages get
    // {"action":"moved","port":9000,"protocol":"http:"}. The colon belongs to the value, in the
    // form a browser uses for location.protocol.
    const QJsonObject moved{{QStringLiteral("action"), QStringLiteral("moved")},
                            {QStringLiteral("port"), int(to.serverPort())},
                            {QStringLiteral("protocol"), to.useSsl() ? QStringLiteral("https:") : QStringLiteral("http:")}};
    // The caller deletes the old server right after this, which would drop frames still in the
    // queue. The wait happens only when at least one page was addressed, and it is bounded so that
    // a page that does not read cannot hold up the restart for long.
    if (from.wsSendToEveryPage(QString::fromUtf8(QJsonDocument(moved).toJson(QJsonDocument::Compact))) > 0)
        from.wsWaitForQueuedFrames(movedNoticeWaitMs);
}

void BcWebServerDialog::changeSpeedLimit(int value)
{
    // Saved on each change, because the constructor starts the box from this setting.
    BcAppSettings::webServerSpeedLimit.setValue(value);
    if (m_server)
        m_server->setSpeedLimit(value);
}

void BcWebServerDialog::generateKeys()
{
}

void BcWebServerDialog::updateStatus()
{
    if (!m_server)
        return;
    // The token is empty when the server listens on this machine only, and the addresses then
    // carry no query.
    const QString token = m_server->accessToken();
    const QString query = token.isEmpty() ? QString() : QStringLiteral("?token=") + token;
    auto line = [&](const QString &scheme, const QString &host, quint16 port) {
        const QString url = QStringLiteral("%1://%2:%3/%4").arg(scheme, host).arg(port).arg(query);
        // The label shows rich text, so the address is escaped both as link target and as visible
        // text.
        return scheme == QLatin1String("https") ? tr("Address (ssl): <a href=\"%1\">%1</a><br>\n").arg(url.toHtmlEscaped())
                                                : tr("Address: <a href=\"%1\">%1</a><br>\n").arg(url.toHtmlEscaped());
    };
    QString text;
    if (m_server->serverAddress().toString() == QLatin1String("0.0.0.0")) {
        const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
        for (const QHostAddress &address : addresses) {
            if (addresses.size() <= 1 || address.protocol() != QAbstractSocket::IPv4Protocol
                || address.toString() == QLatin1String("127.0.0.1"))
                continue;
            text += line(QStringLiteral("http"), address.toString(), m_server->serverPort());
            if (m_sslServer)
                text += line(QStringLiteral("https"), address.toString(), m_sslServer->serverPort());
        }
    } else {
        text += line(QStringLiteral("http"), m_server->serverAddress().toString(), m_server->serverPort());
        if (m_sslServer)
            text += line(QStringLiteral("https"), m_sslServer->serverAddress().toString(), m_sslServer->serverPort());
    }
    m_addressLabel->setText(text);
}

quint16 BcWebServerDialog::serverPort() const
{
    // 0 stands for no server, as during a restart before the new one is in place.
    return m_server ? m_server->serverPort() : 0;
}

QString BcWebServerDialog::prefixForPath(const QString &path)
{
    // Keyed with this installation's secret: a page of another site cannot work out the
    // address of a folder it knows the path of.
    static const QByteArray secret = BcSslMaterial::prefixSecret(BcSslMaterial::defaultFolder());
    // The hash covers the exact text of the path, so callers pass the canonical path; two
    // spellings of one folder would otherwise get two prefixes. The secret is read once per run,
    // on the first call.
    QString prefix = QString::fromLatin1(
        QMessageAuthenticationCode::hash(path.toUtf8(), secret, QCryptographicHash::Md5).toBase64());
    // Turns standard Base64 into its URL-safe form, since "+" and "/" have a meaning of their own
    // in an address. The 16 bytes of MD5 give 22 characters without the padding, and the eight
    // that are kept carry 48 bits.
    prefix.replace(QLatin1Char('+'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('_')).remove(QLatin1Char('='));
    return prefix.left(8);
}

// Needs a running m_server, which the callers check first, and a canonical path, as the comparison
// is on the plain text. When several prefixes lead to the path, the first in key order is taken,
// so the answer is stable.
QString BcWebServerDialog::firstPrefixOf(const QString &path) const
{
    // A prefix whose path leads elsewhere now is registered again, by what it leads to.
    const QMap<QString, QString> table = m_server->prefixTable();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.value() == path && m_server->holdsStillNamed(it.key()))
            return it.key();
    }
    return QString();
}

QString BcWebServerDialog::addBasePath(const QString &folder, const QString &projectFile)
{
    // A relative path would depend on the program's current directory, so it is refused.
    if (QDir::isRelativePath(folder) || !m_server)
        return QString();
    // Has to happen before setPrefix, which judges the folder by the files opened so far.
    if (!projectFile.isEmpty())
        addOpenedFile(projectFile);
    // Resolves links and ".." parts, so a folder reached in two ways gets one prefix. The result
    // is empty when the folder does not exist, and an empty prefix is then returned without a log
    // line.
    const QString path = QFileInfo(folder).canonicalFilePath();
    QString prefix = path.isEmpty() ? QString() : firstPrefixOf(path);
    if (prefix.isEmpty() && !path.isEmpty()) {
        prefix = prefixForPath(path);
        // The plain server decides. A folder it refuses never reaches the SSL server, and one
        // already registered skips this block and keeps its prefix.
        if (!m_server->setPrefix(prefix, path)) {
            addLogMsg(QStringLiteral("Not served: ") + path
                      + QStringLiteral(" is neither a project's folder nor an export's output"));
            return QString();
        }
        if (m_sslServer)
            m_sslServer->setPrefix(prefix, path);
        addLogMsg(QStringLiteral("New base path: ") + path + QStringLiteral(" -> ") + prefix);
    }
    updateStatus();
    return prefix;
}

QString BcWebServerDialog::addProjectFolder(const BcObjectProject &project)
{
    const QString base = project.baseFolder(true);
    if (base.isEmpty())
        return QString();
    // A base folder the document may not name is not shown, whatever the serving rule
    // would say of it.
    const QString refusal = baseFolderRefusal(project);
    if (!refusal.isEmpty()) {
        addLogMsg(QStringLiteral("Not served: ") + QFileInfo(base).canonicalFilePath() + QStringLiteral(" (") + refusal
                  + QLatin1Char(')'));
        return QString();
    }
    // The project's file goes along so that the rule can allow its folder even if the file has not
    // been registered yet.
    return addBasePath(base, project.fileName());
}

void BcWebServerDialog::closeProject(const QString &projectFile)
{
    if (projectFile.isEmpty() || !m_server)
        return;
    // Copied before the file is closed: the removed prefixes are looked up in it for the log,
    // which names the path each one led to.
    const QMap<QString, QString> table = m_server->prefixTable();
    const QStringList removed = m_server->closeOpenedFile(projectFile);
    if (m_sslServer)
        m_sslServer->closeOpenedFile(projectFile);
    for (const QString &prefix : removed)
        addLogMsg(QStringLiteral("Not served any more: ") + table.value(prefix) + QStringLiteral(" -> ") + prefix);
    updateStatus();
}

// Does not check m_server, so callers must have made sure that it exists.
void BcWebServerDialog::addOpenedFile(const QString &file)
{
    m_server->addOpenedFile(file);
    if (m_sslServer)
        m_sslServer->addOpenedFile(file);
}

QString BcWebServerDialog::addPackagePath(const QString &file)
{
    const QFileInfo info(file);
    // Lower case, so "Demo.ZIP" is accepted as well.
    const QString suffix = info.suffix().toLower();
    if (file.isEmpty() || QDir::isRelativePath(file) || (suffix != QLatin1String("bcpkg") && suffix != QLatin1String("zip"))
        || !m_server)
        return QString();
    // The user opened the package to see it: it is served itself, its folder is not.
    addOpenedFile(file);
    const QString path = info.canonicalFilePath();
    QString prefix = path.isEmpty() ? QString() : firstPrefixOf(path);
    if (!prefix.isEmpty()) {
        addLogMsg(QStringLiteral("Updated package path: ") + path + QStringLiteral(" -> ") + prefix);
    } else {
        prefix = prefixForPath(path);
        // The test for an empty path comes first, so a missing file is never registered under the
        // prefix made from an empty path.
        if (path.isEmpty() || !m_server->setPackage(prefix, path)) {
            addLogMsg(QStringLiteral("Not served: ") + QDir::cleanPath(file));
            return QString();
        }
        addLogMsg(QStringLiteral("New package path: ") + path + QStringLiteral(" -> ") + prefix);
    }
    updateStatus();
    return prefix;
}

QString BcWebServerDialog::previewUrl(const QString &path) const
{
    return QStringLiteral("http://%1:%2%3").arg(QStringLiteral("localhost")).arg(serverPort()).arg(path);
}

void BcWebServerDialog::addServerHandler(const BcHttpServerHandlerSPtr &handler)
{
    // Kept even when no server is running, since restartWebserver hands the whole list to each new
    // plain server.
    m_handlers.append(handler);
    if (m_server)
        m_server->addHandler(handler);
}

// A page may be connected to either server, so the text goes to both and the counts are added. A
// server that is not there adds nothing.
int BcWebServerDialog::sendText(const QString &prefix, const QString &text)
{
    int sent = 0;
    if (m_server)
        sent += m_server->wsSendTextMessage(prefix, text);
    if (m_sslServer)
        sent += m_sslServer->wsSendTextMessage(prefix, text);
    return sent;
}

int BcWebServerDialog::wsSendJsonMessage(const QString &prefix, const QJsonDocument &json)
{
    return sendText(prefix, QString::fromUtf8(json.toJson(QJsonDocument::Compact)));
}

bool BcWebServerDialog::wsIsPrefixOpen(const QString &prefix) const
{
    return (m_server && m_server->wsIsPrefixOpen(prefix)) || (m_sslServer && m_sslServer->wsIsPrefixOpen(prefix));
}

int BcWebServerDialog::wsSendAction(const QString &prefix, const QString &action, const QString &url)
{
    // A reload for prefix "abc" is sent as {"action":"reload","prefix":"abc"}; the "url" member is
    // left out when there is none.
    QJsonObject object{{QStringLiteral("prefix"), prefix}, {QStringLiteral("action"), action}};
    if (!url.isEmpty())
        object.insert(QStringLiteral("url"), url);
    return wsSendJsonMessage(prefix, QJsonDocument(object));
}

int BcWebServerDialog::wsSendAction(const QString &prefix, const QString &action)
{
    return wsSendAction(prefix, action, QString());
}

QStringList BcWebServerDialog::livePrefixesOf(const QString &folder) const
{
    const QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty() || !m_server)
        return {};
    // A page of the folder may have been opened through a folder above it (the output
    // preview serves the folder that holds both the page and its configuration).
    QStringList prefixes{prefixForPath(path)};
    const QMap<QString, QString> table = m_server->prefixTable();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        // With /work/out registered, a page in /work/out/page is found through the prefix of
        // /work/out, while that of /work/other is passed over. The contains test keeps the
        // folder's own prefix from being listed twice, which would send its pages each reload
        // twice.
        if (isPathAtOrBelow(path, it.value()) && !prefixes.contains(it.key()))
            prefixes.append(it.key());
    }
    QStringList open;
    for (const QString &prefix : std::as_const(prefixes)) {
        if (wsIsPrefixOpen(prefix))
            open.append(prefix);
    }
    return open;
}

bool BcWebServerDialog::hasLivePagesOf(const QString &folder)
{
    // Looks for the window without creating one: where none exists, nothing is served and no page
    // can be open.
    BcWebServerDialog *dialog = existing();
    return dialog && !dialog->livePrefixesOf(folder).isEmpty();
}

int BcWebServerDialog::reloadPagesOf(const QString &folder)
{
    BcWebServerDialog *dialog = existing();
    if (!dialog)
        return 0;
    int told = 0;
    const QStringList prefixes = dialog->livePrefixesOf(folder);
    // One folder can be open under several prefixes, its own and those of folders above it, so the
    // counts are summed.
    for (const QString &prefix : prefixes)
        told += dialog->wsSendAction(prefix, QStringLiteral("reload"));
    return told;
}

void BcWebServerDialog::showEvent(QShowEvent *event)
{
    BcDialog::showEvent(event);
    // A fresh log each time the program shows the window again; the window system's own
    // show events (a restore from the task bar) keep it. The first show keeps the
    // requests served before anyone opened the window: the server runs from the first
    // preview on.
    if (event->spontaneous())
        return;
    if (!m_shownOnce) {
        m_shownOnce = true;
        return;
    }
    // Clearing also drops the SSL version line from the constructor; only the heading is written
    // again.
    m_logView->clear();
    m_logView->appendLine(QStringLiteral("Web server log"));
}

void BcWebServerDialog::closeEvent(QCloseEvent *event)
{
    // Nothing here stops the servers, which run on until a restart or the destructor ends them.
    BcDialog::closeEvent(event);
    qCDebug(lcWebServer) << "close server window";
}

void BcWebServerDialog::dragEnterEvent(QDragEnterEvent *event)
{
    // Takes any URL for now; dropEvent later skips those that are not local files.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void BcWebServerDialog::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void BcWebServerDialog::dropEvent(QDropEvent *event)
{
    // At most 32 entries of one drop are looked at, which bounds the work and the log lines of a
    // large selection.
    const QList<QUrl> urls = event->mimeData()->urls().mid(0, 32);
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        // A file that is not a package stands for the folder it lies in, so dropping
        // /work/a/index.html offers /work/a. No project file is passed along, so the folder is
        // judged by the files opened before and may still be refused.
        const QFileInfo info(url.toLocalFile());
        if (info.suffix() == QLatin1String("bcpkg"))
            addPackagePath(info.absoluteFilePath());
        else if (info.isDir())
            addBasePath(info.absoluteFilePath());
        else
            addBasePath(info.absolutePath());
    }
    event->acceptProposedAction();
}
