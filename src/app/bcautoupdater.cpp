/*
 * Fetches the update feed, picks a release from it and offers that in a window with three choices.
 * checkForUpdates() sends the request, replyFinished() has the bytes evaluated by chooseRelease()
 * and keeps the result in m_release, from which the window and its button slots work. manualCheck
 * decides whether a failed fetch or an empty result is reported and whether a skipped release
 * stays hidden, so it has to be set before the reply arrives. The object ends itself through
 * deleteLater(), either right after a check with nothing to offer or together with the window, so
 * it must be created with new.
 */
#include "app/bcautoupdater.h"

#include "common/bcappsettings.h"
#include "common/bcbrowserview.h"
#include "common/bcdialogrunner.h"
#include "common/bclogging.h"
#include "common/boundary/bcoutsidereply.h"
#include "config/bcxmlreader.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDomDocument>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// A build string that is no number makes the running build 0, and then every release with a
// positive version counts as newer.
BcAutoUpdater::BcAutoUpdater(const QUrl &feedAddress, const QString &buildString)
    : m_feedAddress(feedAddress)
    , m_runningBuild(buildFromString(buildString))
{
}

BcAutoUpdater::~BcAutoUpdater() = default;

// The letters m and s are removed wherever they stand, not just at the end. Empty text, other
// characters and numbers too large for uint all fail the conversion and give 0.
uint BcAutoUpdater::buildFromString(const QString &buildString)
{
    QString digits = buildString.toLower();
    digits.remove(QLatin1Char('m'));
    digits.remove(QLatin1Char('s'));
    bool ok = false;
    const uint build = digits.toUInt(&ok, 10);
    return ok ? build : 0;
}

bool BcAutoUpdater::isSecureAddress(const QUrl &address)
{
    // The host is required, so relative addresses and local file paths fail here.
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    if (address.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress host(address.host());
    return !host.isNull() && host.isLoopback();
}

// True means only that the feed could be read. When it holds nothing newer, chosen keeps version
// 0, and callers have to test for that.
bool BcAutoUpdater::chooseRelease(const QByteArray &feed, uint runningBuild, BcAppcastRelease *chosen,
                                  QString *error)
{
    *chosen = BcAppcastRelease();
    QDomDocument document;
    BcXmlReader reader(BcXmlReader::UpdateFeed, QStringLiteral("The update feed"));
    if (!reader.read(feed, &document)) {
        *error = QStringLiteral("Error: %1").arg(reader.message());
        return false;
    }
    const QDomElement root = document.documentElement();
    // A readable document of another kind counts as a feed without releases, not as an error.
    if (root.tagName() != QLatin1String("rss"))
        return true;
    const QDomElement channel = root.firstChildElement(QStringLiteral("channel"));
    for (QDomElement item = channel.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        BcAppcastRelease candidate;
        candidate.title = item.firstChildElement(QStringLiteral("title")).text().trimmed();
        candidate.description = item.firstChildElement(QStringLiteral("description")).text().trimmed();
        candidate.releaseNotesLink = item.firstChildElement(QStringLiteral("sparkle:releaseNotesLink")).text().trimmed();
        // An item can carry one enclosure per platform. If several match this one, the last
        // overwrites the earlier; if none does, the version stays 0 and the item drops out below.
        for (QDomElement enclosure = item.firstChildElement(QStringLiteral("enclosure")); !enclosure.isNull();
             enclosure = enclosure.nextSiblingElement(QStringLiteral("enclosure"))) {
            if (enclosure.attribute(QStringLiteral("sparkle:os")) != QLatin1String(platformKey))
                continue;
            // Not a number counts as 0, which is never newer.
            candidate.version = enclosure.attribute(QStringLiteral("sparkle:version")).toInt();
            candidate.shortVersion = enclosure.attribute(QStringLiteral("sparkle:shortVersionString"));
            candidate.downloadAddress = enclosure.attribute(QStringLiteral("url"));
        }
        // The test for more than 0 must come before the cast, since -1 as uint would be 4294967295
        // and look newest. With build 20869 running and items 20870, 20900 and 20900, the first
        // 20900 is chosen, because an equal version does not replace it.
        if (candidate.version > 0 && uint(candidate.version) > runningBuild && candidate.version > chosen->version) {
            if (candidate.shortVersion.isEmpty())
                candidate.shortVersion = QString::number(candidate.version);
            *chosen = candidate;
        }
    }
    return true;
}

void BcAutoUpdater::checkForUpdates()
{
    m_network = new BcOutsideNetwork(BcOutsideKind::UpdateFeed, this);
    connect(m_network, &QNetworkAccessManager::finished, this, &BcAutoUpdater::replyFinished);
    if (!isSecureAddress(m_feedAddress)) {
        qCDebug(lcApp) << "Update feed refused, it is not an HTTPS address:" << m_feedAddress.toString();
        // Reported like any other failed download, after the caller has set up.
        QMetaObject::invokeMethod(this, [this] {
            // Read when the queued call runs, so a value set right after checkForUpdates() returns
            // still counts.
            if (manualCheck)
                informConnectionError(tr("The update address is not a secure (HTTPS) address."));
            emit checkFinished();
            deleteLater();
        }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(m_feedAddress);
    // A redirect must not lead the feed off HTTPS.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_network->get(request);
}

void BcAutoUpdater::informUser(const QString &text)
{
    QMessageBox box(QMessageBox::Information, tr("Software Update"), text, QMessageBox::Ok);
    BcDialogRunner::current()->run(&box);
}

void BcAutoUpdater::informConnectionError(const QString &cause)
{
    // The cause as the system gave it, so that an offline machine, a refused connection
    // and a missing feed can be told apart.
    informUser(tr("Connection Error") + QStringLiteral("\n\n") + cause);
}

void BcAutoUpdater::replyFinished(QNetworkReply *reply)
{
    // The reply is still emitting its signal here, so it may only be deleted later; its error and
    // body are read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        if (manualCheck)
            informConnectionError(reply->errorString());
        emit checkFinished();
        deleteLater();
        return;
    }
    QString error;
    BcAppcastRelease chosen;
    if (!chooseRelease(BcOutsideReply::body(reply), m_runningBuild, &chosen, &error)) {
        qCDebug(lcApp).noquote() << error;
        emit checkFinished();
        deleteLater();
        return;
    }
    m_release = chosen;
    // A scheduled check with 20900 skipped stays silent for release 20900 and speaks up again at
    // 20901. A manual check compares with 0, so it offers a skipped release too, and only version
    // 0, meaning nothing found, fails the test.
    const int skip = manualCheck ? 0 : BcAppSettings::skippedRelease.value();
    if (skip < m_release.version) {
        // No deleteLater() on this path: the updater has to stay for the buttons and goes when the
        // window is destroyed.
        showUpdateWindow();
    } else {
        if (manualCheck)
            informUser(tr("No updates available."));
        deleteLater();
    }
    // Still valid after deleteLater(), which deletes only once control is back in the event loop.
    emit checkFinished();
}

void BcAutoUpdater::showUpdateWindow()
{
    auto *window = new QDialog;
    m_updateWindow = window;
    // Without this flag closing would merely hide the window, destroyed would not be sent and the
    // updater would stay.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(tr("Software Update"));
    window->resize(600, 400);
    // The updater lives as long as the window that offers its release.
    connect(window, &QObject::destroyed, this, &QObject::deleteLater);

    auto *layout = new QHBoxLayout(window);
    auto *left = new QVBoxLayout;
    auto *icon = new QLabel;
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    left->addWidget(icon);
    left->addStretch(10);
    layout->addLayout(left);

    auto *right = new QVBoxLayout;
    const QString application = QCoreApplication::applicationName();
    right->addWidget(new QLabel(tr("<b>There is a new version of %1 available!</b>").arg(application)));
    auto *versionLabel = new QLabel(tr("%1 Version %2 is now available.").arg(application, m_release.shortVersion));
    // The version text comes from the feed, so markup in it is shown as typed and not interpreted.
    versionLabel->setTextFormat(Qt::PlainText);
    right->addWidget(versionLabel);

    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    BcBrowserOptions options;
    // Release notes are text and pictures: nothing in them runs, and a link opens in the
    // desktop's browser (HTTPS only), never in the window.
    options.javaScript = false;
    options.background = window->palette().color(QPalette::Base);
    // The view keeps this callback, so it holds a guarded pointer; a click after the updater is
    // gone is then simply dropped.
    QPointer<BcAutoUpdater> self(this);
    options.acceptNavigation = [self](const QUrl &url, BcNavigationType type, bool) {
        // Only clicked links are diverted; any other navigation goes ahead in the view.
        if (type != BcNavigationType::LinkClicked)
            return true;
        if (self)
            self->linkClicked(url);
        return false;
    };
    auto *view = new BcBrowserView(options, nullptr);
    const QUrl notes(m_release.releaseNotesLink);
    // A link to release notes takes precedence over the description in the feed.
    if (!m_release.releaseNotesLink.isEmpty()) {
        if (isSecureAddress(notes))
            view->load(notes);
    } else {
        const QPalette palette = window->palette();
        // The colours of the window's palette go in front so that the notes match it. The
        // description is joined on after arg(), so a "%1" inside it is left alone.
        m_release.description =
            QStringLiteral("<style>body { font-family: helvetica, arial, sans-serif;color:%1;background:%2; }</style>")
                .arg(palette.color(QPalette::Text).name(), palette.color(QPalette::Base).name())
            + m_release.description;
        // The feed's address serves as base, so relative links and pictures in the description
        // resolve against it.
        view->setHtml(m_release.description, m_feedAddress);
    }
    area->setWidget(view);
    right->addWidget(area);

    auto *buttons = new QDialogButtonBox;
    QPushButton *download = buttons->addButton(tr("Download Update"), QDialogButtonBox::YesRole);
    QPushButton *skip = buttons->addButton(tr("Skip This Version"), QDialogButtonBox::DestructiveRole);
    QPushButton *later = buttons->addButton(tr("Remind Me Later"), QDialogButtonBox::RejectRole);
    // With auto-default off, a button does not become the default by having the focus, so Enter
    // means "Remind Me Later".
    for (QPushButton *button : {download, skip, later})
        button->setAutoDefault(false);
    later->setDefault(true);
    connect(download, &QPushButton::clicked, this, &BcAutoUpdater::downloadVersion);
    connect(skip, &QPushButton::clicked, this, &BcAutoUpdater::skipVersion);
    // Nothing is stored, so a later check can offer the same release again.
    connect(later, &QPushButton::clicked, window, &QDialog::reject);
    right->addWidget(buttons);
    layout->addLayout(right, 1);
    window->show();
}

// The browser does the download. A refused address leaves the window open and the program running.
void BcAutoUpdater::downloadVersion()
{
    const QUrl address(m_release.downloadAddress);
    if (!isSecureAddress(address)) {
        qCDebug(lcApp) << "Download refused, it is not an HTTPS address:" << m_release.downloadAddress;
        return;
    }
    QDesktopServices::openUrl(address);
    // Each window may refuse to close, so the program can go on running after this.
    QApplication::closeAllWindows();
}

void BcAutoUpdater::skipVersion()
{
    if (m_updateWindow)
        m_updateWindow->reject();
    // Reached with m_release intact even though the window was just rejected, because the updater
    // is deleted only through deleteLater().
    BcAppSettings::skippedRelease.setValue(m_release.version);
}

// Stricter than isSecureAddress(): plain HTTP from this machine is not opened either, and links
// with any other scheme are dropped without a message.
void BcAutoUpdater::linkClicked(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        QDesktopServices::openUrl(url);
}
