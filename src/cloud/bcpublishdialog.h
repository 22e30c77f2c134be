// "Upload to …": confirms a first publication. The user picks the cloud account, may
// name the cloud project's folder, sees the account's storage and accepts the terms;
// every unmet requirement is listed, and "Upload" is enabled only while none is.
#pragma once

#include "cloud/bcloudaccount.h"
#include "common/bcdialog.h"

class CloudStorageProgress;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class BcPublishDialog : public BcDialog
{
    Q_OBJECT

public:
    explicit BcPublishDialog(QWidget *parent);

    // Delay between a limits update and the check it causes.
    static constexpr int checkDelayMs = 100;

    QComboBox *accountBox() const { return m_accounts; }
    QLineEdit *folderEdit() const { return m_folder; }
    QCheckBox *termsBox() const { return m_terms; }
    QPushButton *uploadButton() const { return m_upload; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *buyButton() const { return m_buy; }
    CloudStorageProgress *storageBar() const { return m_storage; }
    // The texts of the status rows, in order.
    QStringList statusTexts() const;
    int checkCount() const { return m_checks; }

public slots:
    void fillAccounts();
    void cbAccountChanged();
    void checkRequirements();
    void accountLimitsUpdated(BcloudAccountSPtr account);
    void currentAccountChanged(BcloudAccountSPtr account);
    void btRefreshClicked();
    void addItem(int status, const QString &text);
    void slotRequestAccountList();

private:
    void updateUploadButton();

    QComboBox *m_accounts = nullptr;
    QPushButton *m_refresh = nullptr;
    QLineEdit *m_folder = nullptr;
    CloudStorageProgress *m_storage = nullptr;
    QPushButton *m_buy = nullptr;
    QLabel *m_termsText = nullptr;
    QCheckBox *m_terms = nullptr;
    QGridLayout *m_statusList = nullptr;
    int m_rows = 0;
    QDialogButtonBox *m_buttons = nullptr;
    QPushButton *m_upload = nullptr;
    bool m_checkPending = false;
    int m_checks = 0;
};
