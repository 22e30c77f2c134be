// "Connect to Crest Cloud": logs the user in to the cloud service, in the desktop
// browser, with the maker-site account's password or with the cloud account's own. It
// first tries the refresh tokens held from before, then waits for the user, and closes
// as soon as the cloud account is logged in.
#pragma once

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class WaitingSpinnerWidget;

class DlgBcloudLogin : public QDialog
{
    Q_OBJECT

public:
    explicit DlgBcloudLogin(QWidget *parent);
    ~DlgBcloudLogin() override;

    // The busy indicator's look, shared with the project browser.
    static void configureSpinner(WaitingSpinnerWidget *spinner);

    QLabel *statusLabel() const { return m_status; }
    QComboBox *methodCombo() const { return m_method; }
    QLineEdit *userEdit() const { return m_user; }
    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *loginButton() const { return m_login; }
    QPushButton *cancelWaitButton() const { return m_cancelWait; }
    WaitingSpinnerWidget *spinner() const { return m_spinner; }

public slots:
    void loginClicked();
    void bcrestConnected();
    void browserLogInFailed(const QString &reason);
    void methodChanged(int index);
    void loginBcrest();
    void oauth();
    void setPassword();
    void loginBcloud();
    void useBcloudToken();
    // Tries the maker site's refresh token; false when there is none to try.
    bool useBcrestToken();
    // Stops waiting for the log-in in the web browser; its call-back is refused.
    void cancelBrowserLogIn();

protected:
    void done(int result) override;

private:
    void startBusy(const QString &status);
    void stopBusy();
    // Ends the wait for the web browser; true when one was under way.
    bool endBrowserWait();

    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_userLabel = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_login = nullptr;
    QPushButton *m_cancelWait = nullptr;
    // The web-browser log-in this dialog waits for; empty while it waits for none.
    QString m_browserState;
    QDialogButtonBox *m_buttons = nullptr;
    QComboBox *m_method = nullptr;
    WaitingSpinnerWidget *m_spinner = nullptr;
};
