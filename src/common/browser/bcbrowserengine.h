// What the browser library gives the program: one table of functions, asked for by name
// once the library is loaded. The library links the web engine and Qt alone, nothing of
// the program, so everything crossing between them is plain Qt values and functions; the
// program and the library are built together from these sources, and the table's size
// tells a library of another build.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <cstddef>
#include <functional>

class QIODevice;
class QObject;
class QWidget;

// Why a page asks to go somewhere.
enum class BcNavigationType { LinkClicked, Typed, FormSubmitted, BackForward, Reload, Redirect, Other };

// How a browser view treats its page. Left as made, a view behaves as the engine's own.
struct BcBrowserOptions
{
    // Whether the page may go to an address; empty lets it go anywhere.
    std::function<bool(const QUrl &url, BcNavigationType type, bool isMainFrame)> acceptNavigation;
    // The page's console messages; empty leaves them to the engine's log.
    std::function<void(const QString &message, int lineNumber, const QString &sourceId)> consoleMessage;
    // Each load's end, with whether it succeeded (BcBrowserView's own signal).
    std::function<void(bool ok)> loadFinished;
    bool javaScript = true;
    bool localContentCanAccessFileUrls = true;
    bool localContentCanAccessRemoteUrls = false;
    // Painted before the page; invalid keeps the engine's.
    QColor background;
    // Objects the page reaches by name over a web channel.
    QList<QPair<QString, QObject *>> channelObjects;
    // A view that serves a scheme of its own gets a profile of its own, in memory only.
    // servedFile opens what answers an address of that scheme and gives its type, or
    // gives nothing, which the page is told is not found; the view owns the device from
    // then. The library itself opens no file.
    QByteArray servedScheme;
    std::function<QIODevice *(const QUrl &url, QByteArray *mimeType)> servedFile;
};

struct BcBrowserEngine
{
    std::size_t size;
    // Makes the schemes known to the engine; effective before the application object
    // exists, or at least before the first page.
    void (*registerServedSchemes)(const QList<QByteArray> &schemes);
    // The engine's view, a child of parent.
    QWidget *(*createView)(const BcBrowserOptions &options, QWidget *parent);
    void (*load)(QWidget *view, const QUrl &url);
    void (*setHtml)(QWidget *view, const QString &html, const QUrl &baseUrl);
    void (*reload)(QWidget *view);
    QUrl (*url)(const QWidget *view);
    void (*runJavaScript)(QWidget *view, const QString &script, const std::function<void(const QVariant &)> &result);
};

// The library's one entry, looked up by this name.
extern "C" const BcBrowserEngine *turnscopeBrowserEngine();
