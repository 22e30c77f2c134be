// The cloud project browser: the projects of the current cloud account with thumbnails,
// a name filter, the account switch, the account's storage and tokens, and a context
// menu that opens, shares or deletes a project and links the open project to one (or
// removes that link). The data belongs to the process-wide REST client; the browser asks
// it to fetch and shows what its signals bring.
#pragma once

#include "cloud/bcloudaccount.h"

#include <QDialog>
#include <QModelIndex>
#include <QNetworkReply>
#include <QPointer>
#include <QSharedPointer>

#include <functional>
#include <memory>

class BcObjectProjectController;
class BcProject;
class BcloudProjectModel;
class CloudStorageProgress;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTreeView;
class WaitingSpinnerWidget;

class DlgBcloudBrowser : public QDialog
{
    Q_OBJECT

public:
    DlgBcloudBrowser(const QSharedPointer<BcObjectProjectController> &controller, QWidget *parent);
    ~DlgBcloudBrowser() override;

    // Runs the context menu at a global position and returns the chosen entry; the
    // tests answer in place of the user.
    using MenuRunner = std::function<QAction *(QMenu *menu, const QPoint &globalPos)>;
    static MenuRunner &menuRunner();

    QTreeView *table() const { return m_table; }
    BcloudProjectModel *model() const { return m_model; }
    QLineEdit *filterEdit() const { return m_filter; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *dashboardButton() const { return m_dashboard; }
    QComboBox *accountCombo() const { return m_accounts; }
    QStatusBar *statusBar() const { return m_statusBar; }
    QLabel *tokensLabel() const { return m_tokens; }
    CloudStorageProgress *storageBar() const { return m_storage; }
    WaitingSpinnerWidget *spinner() const { return m_spinner; }

public slots:
    void listPhotos();
    void listPhotosStarted();
    void listPhotosComplete();
    void filterChanged(const QString &v);
    void cbAccountChanged();
    void openAccountInBrowser();
    void photoDoubleClicked(const QModelIndex &index);
    void showContextMenu(const QPoint &pos);
    void bcrestConnected();
    void bcloudConnected();
    void bcloudRevoked();
    void apiError(QNetworkReply::NetworkError code, const QString &message, const QString &detail);
    void accountsUpdated();
    void currentAccountChanged(BcloudAccountSPtr account);
    void accountLimitsUpdated(BcloudAccountSPtr account);
    bool deletePhoto(const QString &id);
    void enableButtons(bool enable);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void updateTableModel();
    void showStatus(const QString &message);
    // Opens a project's public address in the desktop browser, HTTPS only.
    static void openPublicAddress(const QString &address);

    WaitingSpinnerWidget *m_spinner = nullptr;
    std::weak_ptr<BcProject> m_project;
    QWeakPointer<BcObjectProjectController> m_controller;
    QTreeView *m_table = nullptr;
    BcloudProjectModel *m_model = nullptr;
    QLineEdit *m_filter = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_dashboard = nullptr;
    QComboBox *m_accounts = nullptr;
    QStatusBar *m_statusBar = nullptr;
    CloudStorageProgress *m_storage = nullptr;
    QLabel *m_tokens = nullptr;
};
