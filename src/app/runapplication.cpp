#include "app/runapplication.h"

#include "app/batchexport.h"
#include "app/bcboxprojectmessagesink.h"
#include "app/bcboxskinmessagesink.h"
#include "app/bcconsoledialogrunner.h"
#include "app/bcconsoleprojectmessagesink.h"
#include "app/bccommandline.h"
#include "app/debuglog.h"
#include "app/dlgobjectmainwindow.h"
#include "app/turnscopeapplication.h"
#include "camera/bccameralist.h"
#include "camera/bcqtcameracontrol.h"
#include "camera/bcsonydiscovery.h"
#include "common/bcbrowserview.h"
#include "common/bcprogressdialog.h"
#include "common/bcprogresswidget.h"
#include "config/bcenumerationtables.h"
#include "project/bcobjectprojectcontroller.h"
#include "skin/skinenumerationtables.h"
#include "skineditor/preview/skinpreviewschemehandler.h"

#include <QDebug>
#include <QQuickStyle>
#include <QScopeGuard>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace runapplication {

const char messagePattern[] = "%{file}(%{line}): %{message}";

bool headlessPlatform()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return platform.startsWith("offscreen") || platform.startsWith("minimal");
}

int runBatch(const BcCommandLine &commandLine, BcObjectProjectSPtr *kept)
{
    BcProgressDialog dialog(nullptr);
    dialog.setCollectErrors(true);
    dialog.setModal(false);
    if (!runapplication::headlessPlatform())
        dialog.show();
    const int result = runBatchEntries(commandLine, dialog.progress(), kept);
    dialog.close();
    // Nobody may be there to dismiss a box: the errors go to the console.
    const QStringList errors = dialog.progressWidget() ? dialog.progressWidget()->errors() : QStringList();
    for (const QString &error : errors)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    std::fflush(stderr);
    return result;
}

// Where a window could open: X11, Wayland, or a platform named in the environment or with
// Qt's own "-platform" argument.
bool displayAvailable(int argc, char *argv[])
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0)
            return true;
    }
    return false;
}

// Without a display the application object cannot be made on the default platform. Runs
// that only answer on the console or export unattended take the off-screen platform, so
// scripts and servers need no setting of their own; a run that wants its window says why
// it cannot have one. Returns the exit code when the run ends here, else -1.
int chooseHeadlessPlatform(int argc, char *argv[])
{
    if (displayAvailable(argc, argv))
        return -1;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    BcCommandLine commandLine;
    commandLine.scan(arguments);
    if (commandLine.batch || commandLine.printHelp || commandLine.printVersion) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return -1;
    }
    std::fputs("There is no display to open the window on (DISPLAY is not set).\n"
               "A batch export (-x) runs without one; see --help.\n",
               stderr);
    std::fflush(stderr);
    return 1;
}

} // namespace runapplication

bool argumentsSelectBatch(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' && argv[i][1] == 'x')
            return true;
    }
    return false;
}

int runApplication(int argc, char *argv[])
{
    qSetMessagePattern(QLatin1String(runapplication::messagePattern));
    const int noDisplay = runapplication::chooseHeadlessPlatform(argc, argv);
    if (noDisplay >= 0)
        return noDisplay;

    // An unattended run answers every box on the console instead of waiting for a user;
    // the project and skin layers tell the window's user through boxes, the batch's on the
    // console (and the skin's in the log).
    std::shared_ptr<BcProjectMessageSink> projectSink;
    std::shared_ptr<SkinMessageSink> skinSink;
    const bool batch = argumentsSelectBatch(argc, argv);
    if (batch || runapplication::headlessPlatform()) {
        BcDialogRunner::setCurrent(std::make_shared<BcConsoleDialogRunner>());
        projectSink = std::make_shared<BcConsoleProjectMessageSink>();
    } else {
        projectSink = std::make_shared<BcBoxProjectMessageSink>();
        skinSink = std::make_shared<BcBoxSkinMessageSink>();
    }
    BcProjectMessageSink::setInstance(projectSink.get());
    SkinMessageSink::setCurrent(skinSink.get());
    const auto releaseSinks = qScopeGuard([] {
        BcProjectMessageSink::setInstance(nullptr);
        SkinMessageSink::setCurrent(nullptr);
    });

    // The 3D preview's browser view shares OpenGL with the window it joins; without this
    // the window is made again when the preview first appears, and may stay hidden.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The windows show pages (the skin's live preview, the 3D preview, release notes); a
    // batch run shows none and does without the browser.
    if (!batch)
        BcBrowser::load({SkinPreviewSchemeHandler::scheme()});
    TurnscopeApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    initSkinEnumerationTables();
    registerEnumerationTables();
    // Network cameras send their requests through the application's manager; video
    // inputs and network cameras join the scans of the camera list.
    setCameraNetworkAccessManager(application.networkAccessManager());
    BcCameraList::instance()->setDriver(BcCameraList::Scan::Multimedia, multimediaCameraDriver());
    BcCameraList::instance()->setDriver(BcCameraList::Scan::Sony, sonyCameraDriver());

    BcCommandLine commandLine;
    commandLine.onDebug = [] { qInstallMessageHandler(writeDebugLog); };
    commandLine.scan(QCoreApplication::arguments());
    for (const QString &option : std::as_const(commandLine.unknownOptions))
        std::fprintf(stderr, "Unknown option %s ignored\n", qPrintable(option));
    if (commandLine.printVersion) {
        std::fputs(versionLine().constData(), stdout);
        std::fflush(stdout);
        return 0;
    }
    // Nobody may be there to close a window: a call that asks for help or lacks its
    // input answers on the console and ends.
    if (commandLine.printHelp || commandLine.missingBatchInput()) {
        std::FILE *out = commandLine.printHelp ? stdout : stderr;
        if (!commandLine.printHelp)
            std::fputs("No folder or project to export was given.\n\n", out);
        std::fputs(qPrintable(BcCommandLine::usage()), out);
        std::fflush(out);
        return commandLine.printHelp ? 0 : 2;
    }

    // A batch run shows no window, and a project named on the command line is what the
    // user came for: neither wants the welcome dialog over it.
    if (commandLine.batch || !commandLine.files.isEmpty() || !commandLine.templatePath.isEmpty())
        application.setWelcomeShown();
    // A batch run builds no window. A hidden one with its docks held about 25 MB through
    // the whole export, and as the first window it offered the auto-backups an unclean
    // exit left: the console declined them and their record was dropped, so the next start
    // with a window could no longer offer them.
    if (commandLine.batch) {
        // The process ends with the batch; its last project is kept for the end to drop
        // with everything else.
        BcObjectProjectSPtr lastProject;
        endBatchProcess(runapplication::runBatch(commandLine, &lastProject));
    }
    // Only windows show it. Reading it asks every image format the system has whether it
    // is theirs, which loads them all: some 11 ms of a batch's serial start.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/turnscope_icon_512.png")));
    DlgObjectMainWindow *window = application.newObjectWindow(QString(), false);
    window->show();
    QCoreApplication::processEvents();
    if (!commandLine.files.isEmpty())
        openFileInWindow(window, commandLine.files.first(), QString());

    if (!commandLine.templatePath.isEmpty() && window->projectController()->isUntouched()) {
        window->show();
        openFileInWindow(window, commandLine.templatePath, QString());
    }

    window->show();
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, &application, &QCoreApplication::quit);
    return QApplication::exec();
}
