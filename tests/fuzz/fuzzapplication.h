// The application object the code under fuzzing expects (settings, translations, the
// image readers' thread pool), made once per process.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

// gui: a QGuiApplication on the offscreen platform, for code that measures text or reads
// the clipboard, as the skin editor's does.
inline void ensureFuzzApplication(bool gui = false)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static const std::unique_ptr<QCoreApplication> app = [gui]() -> std::unique_ptr<QCoreApplication> {
        if (!gui)
            return std::make_unique<QCoreApplication>(argc, argv);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    // Messages about every rejected input would bury the fuzzer's own output.
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    (void)quiet;
}
