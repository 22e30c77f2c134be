// One main for every test executable. It isolates the tests from the real user's
// settings and data folders, then runs the registered test classes.
#include "testsupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QHashSeed>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Registration {
    QString fileStem;
    const char *name;
    TestSupport::Factory factory;
};

std::vector<Registration> &registrations()
{
    static std::vector<Registration> list;
    return list;
}

} // namespace

int TestSupport::registerTest(const char *file, const char *name, Factory factory)
{
    registrations().push_back({QFileInfo(QString::fromUtf8(file)).baseName(), name, std::move(factory)});
    return int(registrations().size());
}

int main(int argc, char *argv[])
{
    // XML attributes are kept in hashes: a fixed seed keeps written documents in one
    // attribute order from run to run, so golden files can compare them.
    QHashSeed::setDeterministicGlobalSeed();
    // Settings, data and cache folders live in a throw-away folder for the whole run.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "cannot create a temporary home folder\n");
        return 2;
    }
    for (const char *var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QByteArray dir = (home.path() + QLatin1Char('/') + QLatin1String(var)).toUtf8();
        qputenv(var, dir);
    }
    qputenv("HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef TURNSCOPE_TEST_DATA
    if (qEnvironmentVariableIsEmpty("TURNSCOPE_TEST_DATA_DIR"))
        qputenv("TURNSCOPE_TEST_DATA_DIR", TURNSCOPE_TEST_DATA);
#endif
    QStandardPaths::setTestModeEnabled(true);

    QString only;
    QStringList passOn;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "-only") == 0 && i + 1 < argc) {
            only = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        passOn << QString::fromLocal8Bit(argv[i]);
    }

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("BrambleCrestSoftware"));
    QCoreApplication::setApplicationName(QStringLiteral("Turnscope"));

    int failures = 0;
    int ran = 0;
    for (const Registration &r : registrations()) {
        if (!only.isEmpty() && r.fileStem != only)
            continue;
        std::unique_ptr<QObject> test(r.factory());
        failures += QTest::qExec(test.get(), passOn);
        ++ran;
    }
    if (ran == 0) {
        std::fprintf(stderr, "no test class matched \"%s\"\n", qPrintable(only));
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
