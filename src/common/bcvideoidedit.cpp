/*
 * Turns a pasted video address into an id. A finished edit goes through urlEditingFinished() to
 * resolveUrlText(), which reads the id from the address itself or, for the Vimeo type when it
 * finds none, asks the server and waits for its redirect in networkRequestFinished(). A successful
 * edit ends in editingFinished(), a failed one in restore() with the former address and id. The
 * label is drawn from id, so refreshLabel() has to follow each change of it.
 */
#include "common/bcvideoidedit.h"

#include "common/bcerrorsummary.h"
#include "common/bcinfoicon.h"
#include "common/boundary/bcoutsidereply.h"
#include "common/bcvideourl.h"

#include <QAction>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>

#include <functional>

namespace {

constexpr qint64 redirectPageLimit = 64 * 1024;

// Made on first use and handed out by reference, so setUrlOpener() swaps the opener for every
// field at once.
std::function<void(const QUrl &)> &urlOpener()
{
    static std::function<void(const QUrl &)> opener = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

IdLabel::IdLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    // customContextMenuRequested() is emitted only under this policy.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        QMenu menu;
        menu.addAction(tr("Clear"), this, &IdLabel::clearId);
        menu.exec(mapToGlobal(position));
    });
}

BcVideoIdEdit::BcVideoIdEdit(QWidget *parent)
    : QWidget(parent)
    , idLabel(new IdLabel(this))
    , urlEdit(new QLineEdit(this))
{
    idLabel->setText(QStringLiteral("-"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(idLabel);
    layout->addSpacing(10);
    layout->addWidget(urlEdit);
    connect(urlEdit, &QLineEdit::editingFinished, this, &BcVideoIdEdit::urlEditingFinished);
    connect(idLabel, &QLabel::linkActivated, this, &BcVideoIdEdit::idClicked);
    connect(idLabel, &IdLabel::clearId, this, &BcVideoIdEdit::idCleared);
}

void BcVideoIdEdit::setUrlOpener(std::function<void(const QUrl &)> opener)
{
    urlOpener() = std::move(opener);
}

void BcVideoIdEdit::setVideoType(int type)
{
    if (type == videoType)
        return;
    videoType = type;
    id.clear();
    urlText.clear();
    refreshLabel();
    urlEdit->clear();
    // Deleting the widget also takes it out of the layout, so hints do not pile up as the type
    // changes.
    delete hintIcon;
    hintIcon = nullptr;
    QString hint;
    if (type == Youtube)
        hint = tr("Paste the YouTube video URL here!");
    else if (type == Vimeo)
        hint = tr("Paste the Vimeo video URL here!");
    if (!hint.isEmpty()) {
        hintIcon = new BcInfoIcon(hint, QString(), QString(), this);
        layout()->addWidget(hintIcon);
    }
}

void BcVideoIdEdit::setVideoId(const QString &videoId)
{
    id = videoId;
    refreshLabel();
    urlText.clear();
    urlEdit->clear();
}

// Keeps urlText equal to the field, so leaving the field untouched counts as no change in
// urlEditingFinished().
void BcVideoIdEdit::setUrlText(const QString &text)
{
    urlText = text;
    urlEdit->setText(text);
}

void BcVideoIdEdit::refreshLabel()
{
    // The id comes from a pasted address: shown as text, never as markup.
    const QString escaped = id.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
    // toHtmlEscaped() leaves single quotes alone, and one would end the href, hence the extra
    // replacement above. The single arg() fills both places of %1.
    idLabel->setText(id.isEmpty() ? QStringLiteral("-") : QStringLiteral("<a href = '%1'>%1</a>").arg(escaped));
}

void BcVideoIdEdit::idClicked()
{
    QUrl url;
    if (videoType == Youtube) {
        url = QUrl(QStringLiteral("https://www.youtube.com/watch"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("v"), id);
        url.setQuery(query);
    } else if (videoType == Vimeo) {
        url = QUrl(QStringLiteral("https://www.vimeo.com"));
        url.setPath(QLatin1Char('/') + id);
    } else {
        return;
    }
    urlOpener()(url);
}

void BcVideoIdEdit::idCleared()
{
    urlText.clear();
    id.clear();
    refreshLabel();
    urlEdit->clear();
    emit editingFinished();
}

void BcVideoIdEdit::urlEditingFinished()
{
    const QString text = urlEdit->text();
    if (text.isEmpty())
        return;
    // The address last handled: the field is emptied and the id stays, with no signal.
    if (text == urlText) {
        urlEdit->clear();
        return;
    }
    const QString oldUrlText = urlText;
    const QString oldId = id;
    // resolveUrlText() reads urlText and overwrites id, so both old values are saved first.
    urlText = text;
    if (resolveUrlText()) {
        emit editingFinished();
        return;
    }
    if (pendingReply) {
        // The server's redirect decides; until then the old id stays.
        pendingOldUrlText = oldUrlText;
        pendingOldId = oldId;
        id = oldId;
        refreshLabel();
        return;
    }
    restore(oldUrlText, oldId);
}

void BcVideoIdEdit::restore(const QString &oldUrlText, const QString &oldId)
{
    showWarningMessage(this,
                       videoType == Youtube ? tr("This does not seem to be a valid YouTube URL!")
                                            : tr("This does not seem to be a valid Vimeo URL!"),
                       tr("Warning"));
    urlText = oldUrlText;
    urlEdit->setText(oldUrlText);
    id = oldId;
    refreshLabel();
}

bool BcVideoIdEdit::resolveUrlText()
{
    id.clear();
    if (pendingReply) {
        // A newer address replaces the one still waiting.
        pendingReply->disconnect(this);
        // abort() makes the reply emit finished(); with its connection to this object already cut,
        // the stale answer cannot reach networkRequestFinished().
        pendingReply->abort();
        pendingReply->deleteLater();
        pendingReply = nullptr;
    }
    bool ok = false;
    if (urlText.isEmpty()) {
        ok = true;
    } else {
        // Without a scheme QUrl would take "vimeo.com/123" wholly as a path and host() would be
        // empty, so the id functions would refuse it.
        QString text = urlText;
        if (!text.startsWith(QLatin1String("http")))
            text.prepend(QLatin1String("https://"));
        const QUrl url(text);
        if (videoType == Youtube) {
            id = youtubeIdFromUrl(url);
            ok = !id.isEmpty();
        } else if (videoType == Vimeo) {
            id = vimeoIdFromUrl(url);
            ok = !id.isEmpty();
            if (!ok) {
                if (!manager)
                    manager = new QNetworkAccessManager(this);
                QNetworkRequest request(url);
                // Following the redirect would hide the status and target that
                // networkRequestFinished() looks for.
                request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
                pendingReply = manager->get(request);
                BcOutsideReply::limit(pendingReply, BcOutsideReply::WebPage, BcOutsideReply::KeepStart, redirectPageLimit);
                connect(pendingReply, &QNetworkReply::finished, this,
                        [this, reply = pendingReply] { networkRequestFinished(reply); });
            }
        }
    }
    // Also on failure, where the cleared id makes the label "-" until the caller puts the old one
    // back.
    refreshLabel();
    return ok;
}

void BcVideoIdEdit::networkRequestFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    // Only the lookup still awaited may change the id.
    if (reply != pendingReply)
        return;
    pendingReply = nullptr;
    // Gives 0 when no HTTP answer came, which matches none of the redirect codes below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only the headers count: a page too long to keep is cut off, not an error.
    bool complete = true;
    BcOutsideReply::body(reply, &complete);
    const bool answered = reply->error() == QNetworkReply::NoError || !complete;
    if (answered && (status == 301 || status == 302 || status == 307)) {
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        // Only the path is needed, so a relative target works too: "/123" gives the id "123".
        QString path = target.path(QUrl::FullyDecoded);
        if (path.startsWith(QLatin1Char('/')))
            path = path.mid(1);
        static const QRegularExpression digits(QStringLiteral("^\\d*$"));
        // The pattern also matches an empty string, so emptiness is tested apart.
        if (!path.isEmpty() && digits.match(path).hasMatch()) {
            id = path;
            refreshLabel();
            // The signal that urlEditingFinished() held back while waiting.
            emit editingFinished();
            return;
        }
    }
    restore(pendingOldUrlText, pendingOldId);
}
