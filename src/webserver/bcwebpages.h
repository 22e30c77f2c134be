// The pages the preview server makes itself: the index and folder listings, the player page
// of a package without its own index.html, and the live-reload script put into served pages.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>

struct BcListingOptions
{
    // prefix -> registered path, for the index page.
    QMap<QString, QString> prefixes;
    bool showQrCode = false;
    // Put into the QR code's address, so another machine that scans it is let in.
    QString accessToken;
    // Pages for other machines name no absolute path of this one.
    bool hidePaths = false;
    // The subfolders and files of the listed folder, as the caller read them.
    QStringList folders;
    QStringList files;
    // Whether a listing shows an entry (by its name in the listed folder); all when unset.
    std::function<bool(const QString &)> shows;
};

// The index page when requestPath is empty, else the listing of folder reached under
// requestPath: the folders and files the options give.
QByteArray listingPage(const QString &requestPath, const QString &folder, const BcListingOptions &options);

// The page of a package without its own index.html: it starts the player the package
// holds, as holds (of a member name) tells.
QByteArray packagePage(const std::function<bool(const QString &)> &holds);

// The live-reload script as it goes into a page served under prefix, within its script
// element; empty when the script is missing.
QByteArray liveReloadScript(const QString &prefix);

// The page with the live-reload script put right before its first "</head>"; a page
// without one, or a missing script, comes back unchanged.
QByteArray injectLiveReload(const QByteArray &page, const QString &prefix);
