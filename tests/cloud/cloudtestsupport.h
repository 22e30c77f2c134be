// Shared pieces of the cloud client's tests: the fake cloud and OAuth service (a small
// Python server started per test class), a recorder in place of the desktop browser, a
// capture of every log line, and a fixture that points a fresh client at the fake.
#pragma once

#include "cloud/bcsecretstore.h"
#include "common/bcasyncprogress.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <memory>

class BcWebServerDialog;

namespace CloudTest {

class FakeCloud
{
public:
    FakeCloud();
    ~FakeCloud();

    bool isRunning() const { return m_port != 0; }
    QString base() const;

    void reset();
    // One reply after another for "METHOD /path" (a trailing "*" matches a prefix).
    void script(const QString &key, const QJsonArray &responses, bool sticky = false);
    static QJsonObject reply(int status, const QJsonValue &body = QJsonObject(), int delayMs = 0);
    void setState(const QJsonObject &state);
    QJsonArray log();
    // The logged requests whose path begins with prefix.
    QJsonArray requests(const QString &prefix);
    QJsonObject uploads();

    // A blocking request to the fake (or any loopback address), without following
    // redirects; the status, headers and body.
    struct Answer {
        int status = 0;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray header(const QByteArray &name) const;
    };
    Answer get(const QUrl &url);

private:
    Answer send(const QByteArray &verb, const QString &path, const QByteArray &body);

    QProcess m_process;
    quint16 m_port = 0;
    QNetworkAccessManager m_network;
};

// Stands in for the desktop browser: records every address the program opens.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    UrlRecorder();
    ~UrlRecorder() override;

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url);
};

// Collects every message of the process while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QString text() const;

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    QtMessageHandler m_previous = nullptr;
};

// A fresh process-wide client whose hosts are the fake, with the preview server running
// and its tokens kept in a secret store in memory, holding secrets from the start.
class ClientFixture
{
public:
    explicit ClientFixture(FakeCloud &fake, const QHash<QString, QString> &secrets = {});
    ~ClientFixture();

    BcMemorySecretStore &secrets() { return *m_secrets; }

private:
    std::unique_ptr<BcMemorySecretStore> m_secrets;
    BcSecretStore *m_previousSecrets = nullptr;
    std::unique_ptr<BcWebServerDialog> m_window;
};

// A fresh fake whose only cloud access token "ca-1" the new client holds.
std::unique_ptr<ClientFixture> signedInClient(FakeCloud &fake);

// Waits for the progress to finish; fails the test when there is none.
void waitForProgress(const BcAsyncProgressSPtr &progress);

// US English as the default locale while it lives: its collation and digit grouping.
class EnglishLocaleScope
{
public:
    EnglishLocaleScope();
    ~EnglishLocaleScope();

private:
    QLocale m_previous;
};

// Runs the browser part of the log-in: asks the fake's authorization page, then calls
// the loopback address it redirects to; the loopback answer.
FakeCloud::Answer followAuthorization(FakeCloud &fake, const QUrl &authorizeUrl);

// Whether text holds any of the secrets (tokens, codes, verifiers, passwords).
QStringList leakedSecrets(const QString &text, const QStringList &secrets);

} // namespace CloudTest
