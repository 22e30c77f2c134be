/*
 * Ties the program's layers together for one run. Construction wires the window list's signals,
 * loads the shortcuts, fills the shared services and editor hooks, opens the image cache and
 * copies the built-in resources; the destructor clears what was put into shared places. Project
 * windows then come through newObjectWindow, called by runApplication, openFile and the desktop's
 * file-open event. The welcome flag links these paths: a file handed in from outside sets it, and
 * the delayed welcome dialog checks it before it appears.
 */
#include "app/turnscopeapplication.h"

#include "app/bcapphelpredirect.h"
#include "app/bcupdatecheck.h"
#include "app/dialogobjectwelcome.h"
#include "app/dlgobjectmainwindow.h"
#include "capture/turntablescriptdirectory.h"
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "common/bcinfoicon.h"
#include "common/bclogging.h"
#include "export/bcfolderutils.h"
#include "export/bcoutputskinwidget.h"
#include "export/htmltemplate.h"
#include "export/translations/bctranslationsgenerator.h"
#include "image/bcimagecache.h"
#include "preferences/bcpreferencesservices.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcproject.h"
#include "skin/skin.h"
#include "skineditor/dialogskin2.h"
#include "webserver/bcwebserverdialog.h"

#include <QDebug>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

TurnscopeApplication::TurnscopeApplication(int &argc, char **argv)
    : BcApplication(argc, argv)
{
    // Lower layers (the project file's "rev" attribute) read the build number here.
    setProperty("buildNumber", buildNumber());
    m_windows.setLockFile(lockFile());
    // The window list is wired before the first window exists, because runApplication makes that
    // one only after this constructor has returned.
    connect(&m_windows, &BcMainWindowList::welcomeNotNeeded, this, [this] { setWelcomeShown(); });
    connect(&m_windows, &BcMainWindowList::welcomeWanted, this, [this] {
        // The flag is tested here and again in openWelcomeDialog, so a file that arrives during
        // the 500 ms delay still keeps the dialog away.
        if (!welcomeShown())
            QTimer::singleShot(500, this, &TurnscopeApplication::openWelcomeDialog);
    });
    // runApplication quits on lastWindowClosed, a signal that an open top-level window without a
    // parent would hold back, so the server dialog goes with the last project window.
    connect(&m_windows, &BcMainWindowList::lastWindowRemoved, this, [] {
        if (BcWebServerDialog *server = webServerDialog())
            server->close();
    });

    // The registry is filled before installPreferencesServices hands out its address.
    setupShortcuts();
    installPreferencesServices();
    installSkinEditor();
    BcAppHelpRedirect::installHelpHandler();

    BcImageCache::removeStaleCacheFiles();
    // A cache that cannot be opened does not end the program: the message goes through the current
    // dialog runner, which an unattended run answers on the console, and construction continues.
    if (!BcImageCache::instance().open()) {
        QMessageBox box(QMessageBox::Critical, tr("Image Cache"),
                        tr("The image cache file '%1' cannot be created!\nPlease select a different directory for "
                           "the image cache in the settings!")
                            .arg(BcImageCache::imageCacheFileTemplate()),
                        QMessageBox::Ok);
        BcDialogRunner::current()->run(&box);
    }
    installSkinsTemplates();
}

TurnscopeApplication::~TurnscopeApplication()
{
    // The services hold a plain pointer to m_shortcuts, which dies with this object. They are
    // reset as a whole, folder look-ups included, but only while they still point to this
    // registry.
    if (BcPreferencesServices::current().shortcuts == &m_shortcuts)
        BcPreferencesServices::current() = BcPreferencesServices();
    BcInfoIcon::setHelpHandler({});
    BcOutputSkinWidget::skinEditorFactory() = nullptr;
    DialogSkin2::translationsTemplateWriter() = nullptr;
}

TurnscopeApplication *TurnscopeApplication::instance()
{
    // Null when there is no application object or when it is of another class.
    return qobject_cast<TurnscopeApplication *>(QCoreApplication::instance());
}

QMainWindow *TurnscopeApplication::mainWindow() const
{
    return m_windows.mainWindow();
}

QString TurnscopeApplication::revision() const
{
    return QLatin1String(BcBuild::revision);
}

QString TurnscopeApplication::buildNumber() const
{
    return QLatin1String(BcBuild::buildNumber);
}

QString TurnscopeApplication::appcastPath() const
{
    return BcUpdateCheck::appcastPath(applicationVersion());
}

void TurnscopeApplication::openWelcomeDialog()
{
    if (welcomeShown())
        return;
    // Set before the dialog runs, so that a second request arriving while it is open returns at
    // the check above.
    setWelcomeShown();
    auto *dialog = new DialogObjectWelcome(m_windows.mainWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    BcDialogRunner::current()->run(dialog);
}

void TurnscopeApplication::setupShortcuts()
{
    // The overrides first: registration gives each id its override.
    m_shortcuts.loadUserShortcuts();
    m_shortcuts.registerMainShortcuts();
}

void TurnscopeApplication::installPreferencesServices()
{
    BcPreferencesServices &services = BcPreferencesServices::current();
    services.shortcuts = &m_shortcuts;
    installFolderLookups(services);
}

void TurnscopeApplication::installFolderLookups(BcPreferencesServices &services)
{
    // Each service is a function and not a stored path, so the folder is looked up anew at every
    // call and follows a change made during the run.
    services.skinDirectory = [] { return Skin::skinDirectory(false).absolutePath(); };
    services.skinComponentsDirectory = [] { return Skin::skinComponentsDirectory().absolutePath(); };
    services.htmlTemplateDirectory = [] { return htmlTemplateDirectory(QString()).absolutePath(); };
    services.outputTemplateDirectory = [] { return outputTemplateDirectory().absolutePath(); };
    services.turntableDirectory = [] { return turntableScriptDirectory().absolutePath(); };
    services.autoBackupDirectory = [] { return objectAutoBackupDirectory().absolutePath(); };
}

void TurnscopeApplication::installSkinEditor()
{
    // The last two arguments are always opposites: vr false passes true, false and vr true passes
    // false, true.
    BcOutputSkinWidget::skinEditorFactory() = [](const BcObjectProjectSPtr &project, bool vr) -> BcSkinEditorDialog * {
        return new DialogSkin2(nullptr, project, !vr, vr);
    };
    DialogSkin2::translationsTemplateWriter() = [](const SkinModel2SPtr &skin) {
        BcTranslationsGenerator generator;
        generator.generateSkinTemplate(skin);
    };
    // The restored skin opens in a skin editor of the window that started with it.
    connect(&m_windows, &BcMainWindowList::skinBackupAccepted, this,
            [this](const QString &backupFile, const QString &skinFileName) {
                // Without a main window the request is dropped; the backup file is not touched
                // here.
                DlgObjectMainWindow *window = m_windows.mainWindow();
                if (window)
                    window->openSkinEditorForBackup(backupFile, skinFileName);
            });
}

DlgObjectMainWindow *TurnscopeApplication::newObjectWindow(const QString &filename, bool show)
{
    return m_windows.newObjectWindow(filename, show);
}

void TurnscopeApplication::openFile()
{
    QFileDialog dialog(nullptr, tr("Open File"), DlgObjectMainWindow::projectStartFolder(),
                       tr("%1 project file (*.tscr)").arg(QLatin1String(BcBuild::productName)));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOptions(fileDialogOptions());
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // ExistingFile mode lets the user pick a single file, so the first entry is the whole
    // selection.
    newObjectWindow(dialog.selectedFiles().first(), true);
}

// Handles the desktop's request to open a file and passes other events to the base class. The file
// goes into the main window if its project is still untouched, otherwise into a new window, so
// work in progress is not replaced.
bool TurnscopeApplication::event(QEvent *event)
{
    if (event->type() != QEvent::FileOpen)
        return BcApplication::event(event);
    setWelcomeShown();
    const QString file = static_cast<QFileOpenEvent *>(event)->file();
    const QString suffix = QFileInfo(file).suffix().toLower();
    // The suffix was lowered above, so "Clip.MOV" matches too. With the setting on, the event
    // counts as handled although no window opens.
    if (suffix == QLatin1String("mov") && BcAppSettings::moviesAsFlash.value())
        return true;
    try {
        // The cast gives null when there is no main window, which leads to the new-window branch
        // below.
        auto *current = qobject_cast<DlgObjectMainWindow *>(mainWindow());
        if (current && current->projectController()->isUntouched())
            openFileInWindow(current, file, QString());
        else
            newObjectWindow(file, true);
    } catch (...) {
        // Qt does not support exceptions that leave an event handler, so they end here and the
        // event is reported as not handled.
        qCDebug(lcApp) << "CException";
        return false;
    }
    return true;
}

void TurnscopeApplication::installSkinsTemplates()
{
    const QString running = QLatin1String(BcBuild::buildNumber);
    // True when the recorded build differs from the running one in any way, older or newer: 120
    // recorded and 118 running also forces a refresh.
    const bool forced = BcAppSettings::installedBuild.value() != running;

    installDirectoryTree(QDir(QStringLiteral(":/resources/skins")), Skin::skinDirectory(false), forced);

    // The built-in components share the component folder with the user's categories:
    // they get a sub-folder of their own, refreshed only with a new build.
    QDir components = Skin::skinComponentsDirectory();
    const QString builtIn = QStringLiteral("Built-in_%1").arg(QStringLiteral("Turnscope4"));
    if (!components.exists(builtIn))
        components.mkdir(builtIn);
    // cd() moves components itself into the sub-folder, so the emptiness test and the copy both
    // apply there. If the sub-folder could not be made, cd() fails and nothing is copied among the
    // user's categories. Only directories are counted: a sub-folder holding just loose files is
    // filled again.
    if (components.cd(builtIn)
        && (forced || components.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty()))
        copyDirectoryTree(QDir(QStringLiteral(":/resources/skincomponents")), components);

    installDirectoryTree(QDir(QStringLiteral(":/resources/Turnscope/HtmlTemplates")), htmlTemplateDirectory(QString()),
                         forced);
    installDirectoryTree(QDir(QStringLiteral(":/resources/turntables")), turntableScriptDirectory(), forced);
    installDirectoryTree(QDir(QStringLiteral(":/resources/3rdparty")), htmlTemplateDirectory(QStringLiteral("3rdparty")),
                         forced);

    // Recorded after the copying, so a run that ends before this point refreshes again at the next
    // start.
    if (forced)
        BcAppSettings::installedBuild.setValue(running);
}
