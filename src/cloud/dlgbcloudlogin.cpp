/*
 * Logs the user in to the cloud, first with stored tokens and then by the method chosen in the
 * box. Once the event loop runs, useBcloudToken() tries the cloud refresh token and falls back to
 * the maker site's through useBcrestToken(). A maker site log-in is reported by
 * bcrestAuthenticated, and bcrestConnected() exchanges it for cloud access; loginBcloud() gets its
 * cloud token directly. A non-empty m_browserState marks a log-in awaited from the web browser,
 * and endBrowserWait() ends that wait. Answers may outlive the dialog, so their handlers check a
 * QPointer before touching it.
 */
#include "cloud/dlgbcloudlogin.h"

#include "cloud/bcloudauth.h"
#include "cloud/bcloudhost.h"
#include "cloud/bcloudlog.h"
#include "common/bcdialogrunner.h"
#include "common/waitingspinnerwidget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

DlgBcloudLogin::DlgBcloudLogin(QWidget *parent)
    : QDialog(parent)
{
    // Has to precede BcloudAuth::instance() further down; without an instance the dialog would
    // miss the log-in signals.
    BcloudHost::current()->createCloudClient();
    setWindowTitle(tr("Connect to Crest Cloud"));
    const QString cloudDomain = BcloudHost::cloudSiteDomain();

    auto *layout = new QVBoxLayout(this);
    auto *heading = new QHBoxLayout;
    heading->addWidget(new QLabel(tr("Log in to your ") + cloudDomain + tr(" account"), this));
    heading->addStretch();
    layout->addLayout(heading);

    auto *frame = new QFrame(this);
    auto *grid = new QGridLayout(frame);
    m_method = new QComboBox(frame);
    // The second argument is the fixed key that methodChanged() and loginClicked() compare; the
    // visible text is translated and cannot serve for that.
    m_method->addItem(tr("Web Browser"), QStringLiteral("oauth"));
    m_method->addItem(BcloudHost::makerSiteDomain() + tr(" - User/Password"), QStringLiteral("comlogin"));
    m_method->addItem(cloudDomain + tr(" - User/Password"), QStringLiteral("cloudlogin"));
    m_userLabel = new QLabel(tr("Username:"), frame);
    m_user = new QLineEdit(frame);
    m_passwordLabel = new QLabel(tr("Password:"), frame);
    m_password = new QLineEdit(frame);
    m_password->setEchoMode(QLineEdit::Password);
    grid->addWidget(new QLabel(tr("Method:"), frame), 0, 0);
    grid->addWidget(m_method, 0, 1);
    grid->addWidget(m_userLabel, 1, 0);
    grid->addWidget(m_user, 1, 1);
    grid->addWidget(m_passwordLabel, 2, 0);
    grid->addWidget(m_password, 2, 1);
    layout->addWidget(frame, 1);

    auto *statusRow = new QHBoxLayout;
    // Empty until there is something to report; the row keeps its height.
    m_status = new QLabel(this);
    m_status->setMinimumHeight(m_status->fontMetrics().height());
    // A failure's reason may be long: it wraps instead of widening the dialog.
    m_status->setWordWrap(true);
    statusRow->addWidget(m_status, 1);
    m_cancelWait = new QPushButton(tr("Cancel"), this);
    m_cancelWait->setToolTip(tr("Stop waiting for the log-in in the web browser."));
    m_cancelWait->setAutoDefault(false);
    m_cancelWait->hide();
    statusRow->addWidget(m_cancelWait);
    statusRow->addStretch();
    layout->addLayout(statusRow);

    m_buttons = new QDialogButtonBox(this);
    // With the action role the button box neither accepts nor rejects, so the dialog stays open
    // until an answer arrives.
    m_login = m_buttons->addButton(tr("Log In"), QDialogButtonBox::ActionRole);
    layout->addWidget(m_buttons);

    m_spinner = new WaitingSpinnerWidget(frame, true, true);
    configureSpinner(m_spinner);

    if (const BcloudAuthSPtr auth = BcloudAuth::instance()) {
        connect(auth.get(), &BcloudAuth::bcrestAuthenticated, this, &DlgBcloudLogin::bcrestConnected);
        connect(auth.get(), &BcloudAuth::authorizationFailed, this, &DlgBcloudLogin::browserLogInFailed);
    }
    connect(m_login, &QPushButton::clicked, this, &DlgBcloudLogin::loginClicked);
    connect(m_cancelWait, &QPushButton::clicked, this, &DlgBcloudLogin::cancelBrowserLogIn);
    connect(m_method, &QComboBox::currentIndexChanged, this, &DlgBcloudLogin::methodChanged);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The first item was selected before the signal was connected, so the fields are set once by
    // hand. The argument is ignored.
    methodChanged(0);
    // Delayed until the event loop runs, which lets the code that opens the dialog start a browser
    // log-in first; useBcloudToken() then steps back.
    QTimer::singleShot(0, this, &DlgBcloudLogin::useBcloudToken);
}

DlgBcloudLogin::~DlgBcloudLogin()
{
    // Covers a dialog destroyed without passing through done(). After done() the wait is already
    // over and this does nothing.
    endBrowserWait();
}

void DlgBcloudLogin::done(int result)
{
    // A closed dialog waits for nothing: the browser's late call-back is refused.
    endBrowserWait();
    QDialog::done(result);
}

void DlgBcloudLogin::configureSpinner(WaitingSpinnerWidget *spinner)
{
    qCDebug(lcCloud) << "waiting spinner";
    spinner->setRoundness(70.0);
    spinner->setMinimumTrailOpacity(15.0);
    spinner->setTrailFadePercentage(70.0);
    spinner->setNumberOfLines(12);
    spinner->setLineLength(20);
    spinner->setLineWidth(5);
    spinner->setInnerRadius(15);
    spinner->setRevolutionsPerSecond(1);
    spinner->setColor(QColor(192, 192, 192, 255));
}

void DlgBcloudLogin::startBusy(const QString &status)
{
    m_spinner->start();
    m_login->setEnabled(false);
    m_status->setText(status);
}

// Leaves the status text alone, so a caller may set its message before or after this call.
void DlgBcloudLogin::stopBusy()
{
    m_login->setEnabled(true);
    m_spinner->stop();
}

void DlgBcloudLogin::methodChanged(int)
{
    const bool typed = m_method->currentData().toString() != QLatin1String("oauth");
    m_userLabel->setEnabled(typed);
    m_user->setEnabled(typed);
    m_passwordLabel->setEnabled(typed);
    m_password->setEnabled(typed);
}

void DlgBcloudLogin::useBcloudToken()
{
    // A dialog opened to wait for the browser (after the service asked for access again)
    // does not first try the tokens it was just refused with.
    if (!m_browserState.isEmpty())
        return;
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    // With no cloud token stored, the maker site's token is tried at once. If that is missing too,
    // the dialog stays idle and waits for the user.
    if (!auth || auth->refreshToken(true).isEmpty()) {
        useBcrestToken();
        return;
    }
    startBusy(tr("use cloud refresh token"));
    const BcAsyncProgressSPtr progress = auth->refreshBcloudToken();
    const QPointer<DlgBcloudLogin> self(this);
    const auto done = [self](bool success) {
        if (!self)
            return;
        if (success) {
            self->close();
            return;
        }
        // The dialog stays busy while the second token is tried: idle in between, it offered
        // a log-in of its own while a refresh was still on its way.
        if (!self->useBcrestToken())
            self->stopBusy();
    };
    // A progress that has already finished will not signal again, so its result is passed on
    // through the event loop. Otherwise the handler belongs to the progress object, and self tells
    // it whether the dialog still exists.
    if (progress->isFinished)
        QTimer::singleShot(0, this, [done, success = progress->success] { done(success); });
    else
        connect(progress.data(), &BcAsyncProgress::finished, progress.data(), done);
}

// Returns whether a refresh was started. True means that the handler below takes over the busy
// state, so the caller must not end it. After a success the dialog stays busy, as the cloud token
// is still to come through bcrestConnected().
bool DlgBcloudLogin::useBcrestToken()
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth || auth->refreshToken(false).isEmpty())
        return false;
    startBusy(tr("use ") + BcloudHost::makerSiteDomain() + tr(" refresh token"));
    const BcAsyncProgressSPtr progress = auth->refreshAccessToken(true);
    const QPointer<DlgBcloudLogin> self(this);
    connect(progress.data(), &BcAsyncProgress::finished, progress.data(), [self](bool success) {
        if (!self)
            return;
        if (success)
            self->m_status->setText(tr("Requesting ") + BcloudHost::cloudSiteDomain() + tr(" token"));
        else
            self->stopBusy();
    });
    return true;
}

// Returns whether a wait was under way. Without one it changes nothing, so it can be called
// repeatedly and does not end the busy state of a token refresh.
bool DlgBcloudLogin::endBrowserWait()
{
    if (m_browserState.isEmpty())
        return false;
    // The state names the attempt to cancel, so it is passed on before it is cleared.
    if (const BcloudAuthSPtr auth = BcloudAuth::instance())
        auth->cancelAuthorization(m_browserState);
    m_browserState.clear();
    m_cancelWait->hide();
    stopBusy();
    return true;
}

void DlgBcloudLogin::cancelBrowserLogIn()
{
    // The message appears only if there was a wait to cancel.
    if (endBrowserWait())
        m_status->setText(tr("Log-in in the web browser cancelled."));
}

void DlgBcloudLogin::browserLogInFailed(const QString &reason)
{
    // Waiting on would wait for nothing: the code the browser brought is spent.
    endBrowserWait();
    m_status->setText(tr("The log-in failed: %1. Click Log In to try again.").arg(reason));
}

void DlgBcloudLogin::bcrestConnected()
{
    // The browser came back (or another way logged in): the wait is over.
    endBrowserWait();
    m_status->setText(tr("Requesting token"));
    // The maker site log-in alone does not open the cloud; this exchange does, and the dialog
    // closes only when it succeeds.
    const BcAsyncProgressSPtr progress = BcloudHost::current()->connectCloudWithMakerAccount();
    const QPointer<DlgBcloudLogin> self(this);
    const auto done = [self](bool success) {
        qCDebug(lcCloud) << "cloud token exchange" << success;
        if (!self)
            return;
        if (success)
            self->close();
        else
            self->m_status->setText(tr("error"));
    };
    if (progress->isFinished)
        QTimer::singleShot(0, this, [done, success = progress->success] { done(success); });
    else
        connect(progress.data(), &BcAsyncProgress::finished, progress.data(), done);
}

void DlgBcloudLogin::loginClicked()
{
    const QString method = m_method->currentData().toString();
    if (method == QLatin1String("oauth"))
        oauth();
    else if (method == QLatin1String("comlogin"))
        loginBcrest();
    else if (method == QLatin1String("cloudlogin"))
        loginBcloud();
}

void DlgBcloudLogin::oauth()
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth)
        return;
    // A new attempt replaces one still waiting.
    endBrowserWait();
    m_browserState = auth->openAuthorizationPage();
    startBusy(tr("Waiting for the log-in in your web browser…"));
    m_cancelWait->show();
}

void DlgBcloudLogin::loginBcrest()
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth)
        return;
    const BcAsyncProgressSPtr progress = auth->requestPasswordToken(m_user->text(), m_password->text());
    const QPointer<DlgBcloudLogin> self(this);
    // The raw pointer is valid here because the progress itself is sending the signal. A shared
    // pointer captured in its own connection would keep it alive for good.
    connect(progress.data(), &BcAsyncProgress::finished, progress.data(), [self, progress = progress.data()](bool success) {
        if (!self)
            return;
        if (success) {
            self->m_status->setText(tr("Requesting ") + BcloudHost::cloudSiteDomain() + tr(" token"));
            return;
        }
        QMessageBox box(QMessageBox::Warning, tr("Login failed"), progress->result.toString(), QMessageBox::Ok, self);
        BcDialogRunner::current()->run(&box);
    });
}

// Sends the typed name and password as JSON straight to the cloud service, without the token
// exchange of bcrestConnected(). auth is captured as a shared pointer so that it still exists when
// the answer comes.
void DlgBcloudLogin::loginBcloud()
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth)
        return;
    const QJsonObject object{{QStringLiteral("username"), m_user->text()}, {QStringLiteral("password"), m_password->text()}};
    const BcAsyncProgressSPtr progress =
        auth->apiPost(QStringLiteral("/api/login"), QJsonDocument(object).toJson(QJsonDocument::Indented));
    const QPointer<DlgBcloudLogin> self(this);
    connect(progress.data(), &BcAsyncProgress::finished, progress.data(),
            [self, auth, progress = progress.data()](bool success) {
                qCDebug(lcCloud) << "cloud log-in" << success;
                if (!self)
                    return;
                if (!success) {
                    self->m_status->setText(tr("not logged in"));
                    return;
                }
                self->m_status->setText(tr("Logged in"));
                const QJsonValue token = progress->resultJson().object().value(QStringLiteral("token"));
                // An answer without a token string leaves the dialog open and the stored token
                // unchanged.
                if (!token.isString())
                    return;
                // The token is stored before the signal goes out, because listeners such as the
                // cloud browser send their first request as soon as they hear it.
                auth->setAccessToken(token.toString(), true);
                emit auth->bcloudAuthenticated();
                self->close();
            });
}

// Takes the new password from the same field as the log-in. The dialog stays open whatever the
// result, which is shown in the status line.
void DlgBcloudLogin::setPassword()
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth)
        return;
    const QJsonObject object{{QStringLiteral("new"), m_password->text()}};
    const BcAsyncProgressSPtr progress =
        auth->apiPost(QStringLiteral("/api/user/setpassword"), QJsonDocument(object).toJson(QJsonDocument::Indented));
    const QPointer<DlgBcloudLogin> self(this);
    connect(progress.data(), &BcAsyncProgress::finished, progress.data(), [self](bool success) {
        qCDebug(lcCloud) << "password set" << success;
        if (self)
            self->m_status->setText(success ? tr("Password set") : tr("Password NOT set"));
    });
}
