// The application object the code under fuzzing expects (settings, translations, the
// image readers' thread pool), made once per process.
#pragma once

#include <QCoreApplication>

inline void ensureFuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // Messages about every rejected input would bury the fuzzer's own output.
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    (void)quiet;
}
