// The application object's general services: settings scope, the product and version
// texts, the User-Agent, the options of every file dialog and the one network access
// manager of the process. TurnscopeApplication adds the object-movie windows.
#pragma once

#include "common/bcasyncprogress.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class BcWebServerDialog;
class QLockFile;
class QMainWindow;
class QNetworkAccessManager;

// The fixed texts of this build.
namespace BcBuild {
inline constexpr char productName[] = "Turnscope";
inline constexpr char version[] = "4.0.1a";
inline constexpr char buildNumber[] = "20869";
inline constexpr char buildDate[] = "May 28 2024";
inline constexpr char buildTime[] = "16:55:47";
inline constexpr char revision[] = "0566e33b";
inline constexpr char organisationName[] = "BrambleCrestSoftware";
inline constexpr char organisationDomain[] = "bramblecrest.example";
} // namespace BcBuild

// "Turnscope 4.0.1a": titles the windows and heads exported files.
QString productVersionString();

// What "-V" prints: "Turnscope 4.0.1a/20869 May 28 2024, 16:55:47" and an end of line.
QByteArray versionLine();

class BcApplication : public QApplication
{
    Q_OBJECT

public:
    BcApplication(int &argc, char **argv);
    ~BcApplication() override;

    // The process's application object, or null while none of this kind exists.
    static BcApplication *instance();

    virtual QMainWindow *mainWindow() const = 0;
    virtual QString revision() const;
    virtual QString buildNumber() const;
    // Application name, version, "/" and build number: "Turnscope 4.0.1a/20869".
    virtual QString userAgent() const;

    // Qt's own dialogs when general/nativedialogs is false; read at every call, so a
    // change in the preferences takes effect at the next dialog.
    static QFileDialog::Options fileDialogOptions();
    // toolbar/smallicons: 24 x 24 instead of 32 x 32 tool icons; read at every call.
    static bool smallToolbarIcons();

    // Created on the first call, with the application as parent.
    QNetworkAccessManager *networkAccessManager();

    // Marks one instance: the first window of the only running instance locks it.
    QLockFile *lockFile() const { return m_lockFile.get(); }
    // In the per-user runtime folder, so other users' instances never share it.
    static QString lockFilePath(const QString &applicationName);

    // The folder of the HTML output templates: BcAppSettings::outputTemplateFolder when set (taken
    // as it is), else ".../BrambleCrestSoftware/Turnscope4/OutputTemplates" in the user's
    // data folder, created when missing.
    static QDir outputTemplateDirectory();

    // The preview server's window of the process: created once, without parent and hidden,
    // with the help redirect among its handlers; creating it starts the servers. Null again
    // once the window is gone.
    static BcWebServerDialog *openWebServerDialog();
    static BcWebServerDialog *webServerDialog();
    // Opens a help page in the desktop browser through the preview server's redirect.
    static void helpUrl(const QString &page, const QString &anchor);

    // The cloud client (src/cloud) reaches the application through the host installed
    // at start-up; these are its entry points for the windows.
    // Creates the process-wide BcloudApi and BcloudAuth once, after the preview server.
    static void createCloudClient();
    // Exchanges the maker-site access token for cloud tokens.
    static BcAsyncProgressSPtr connectCloudWithMakerAccount();
    static QString makerSiteDomain();

    // Update checks (bcupdatecheck.h): the channel and the feed path of this program.
    virtual bool alphaUpdatesEnabled() const;
    virtual bool betaUpdatesEnabled() const;
    virtual QString appcastPath() const;
    virtual void createUpdater(bool automatic);
    // The scheduled check of the running application; without one (a window made
    // elsewhere) the schedule runs on the object-movie feed.
    static void requestAutomaticUpdateCheck();

    // After a run that did not end cleanly: offers the registered auto-backups of
    // projects (at most one is accepted) and of the skin, then removes the registrations
    // whatever the answers. Outputs only.
    static void checkRestoreBackupProject(QStringList &backupFiles, QStringList &projectFileNames, bool &accepted);
    static void checkRestoreBackupSkin(QString &backupFile, QString &skinFileName, bool &accepted);
    // Files a skin component into a user category of the component library, never over
    // a component that is there already.
    static void openComponentFile(const QString &filename);
    // What a typed category title keeps: letters, digits and white space.
    static QString componentCategoryTitle(const QString &typed);

    bool welcomeShown() const { return m_welcomeShown; }
    void setWelcomeShown() { m_welcomeShown = true; }

public slots:
    // Runs the cloud log-in dialog; whether the cloud account is logged in afterwards.
    bool bcloudConnectDialog();
    // Forgets both kept cloud tokens and revokes the maker account's token.
    void revokeBcloudAccess();
    virtual void setupTheme();
    virtual void bringToFront();
    virtual void setupLanguage();
    virtual void automaticUpdateCheck();
    virtual void versionCheckManual();

private:
    std::unique_ptr<QLockFile> m_lockFile;
    QPointer<QNetworkAccessManager> m_networkAccessManager;
    bool m_welcomeShown = false;
};
