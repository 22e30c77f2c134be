/*
 * Builds the upload dialog and keeps its account list, storage bar, status rows and Upload button
 * in step with the cloud API's current account. Picking an account makes it current and requests
 * its limits; the limits come back by signal, update the storage bar and, after a short delay,
 * cause a new check. The check rebuilds the status rows, and their number together with the folder
 * text decides whether Upload is enabled. Account changes travel both ways between the combo box
 * and the API, so the handlers compare ids to stop the exchange.
 */
#include "cloud/bcpublishdialog.h"

#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloud/bcloudhost.h"
#include "cloud/bcloudlog.h"
#include "cloud/cloudstorageprogress.h"
#include "common/bcimageutils.h"
#include "common/bclayoututils.h"
#include "common/bctextutils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace bcpublishdialog {

// Indexed by the status given to addItem, so the order matters: checkRequirements passes 1 for the
// warning icon and 2 for the cancel icon.
const char *const statusIcons[] = {":/images/actions/check.png", ":/images/warning.png", ":/images/actions/cancel.png",
                                   ":/images/about.png"};

} // namespace bcpublishdialog

BcPublishDialog::BcPublishDialog(QWidget *parent)
    : BcDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::Tool);
    setWindowTitle(tr("Upload to ") + BcloudHost::cloudSiteDomain());
    resize(350, 500);
    auto *layout = new QVBoxLayout(this);

    auto *accountRow = new QHBoxLayout;
    accountRow->addWidget(new QLabel(tr("Account:"), this));
    m_accounts = new QComboBox(this);
    m_accounts->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    accountRow->addWidget(m_accounts, 1);
    m_refresh = new QPushButton(tr("Refresh"), this);
    accountRow->addWidget(m_refresh);
    layout->addLayout(accountRow);
    // Filled before the combo box is connected, so adding the first rows neither changes the
    // current account nor requests limits. cbAccountChanged therefore does not run for this
    // initial fill.
    fillAccounts();

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Folder:"), this), 0, 0);
    m_folder = new QLineEdit(this);
    m_folder->setPlaceholderText(tr("auto"));
    // The validator refuses characters outside the set as they are typed, but a text that is still
    // too short counts as intermediate and stays in the field. updateUploadButton deals with that
    // case.
    m_folder->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-z0-9-_]{3,31}")), m_folder));
    grid->addWidget(m_folder, 0, 1);
    grid->addWidget(new QLabel(tr("Storage:"), this), 1, 0);
    m_storage = new CloudStorageProgress(false, this);
    m_storage->setVisible(true);
    grid->addWidget(m_storage, 1, 1);
    auto *buyRow = new QHBoxLayout;
    m_buy = new QPushButton(tr("Buy Storage"), this);
    buyRow->addWidget(m_buy);
    buyRow->addStretch();
    grid->addLayout(buyRow, 2, 1);
    layout->addLayout(grid);
    layout->addSpacing(20);

    const QString terms = BcloudAuth::hosts().makerSite + QStringLiteral("/cloud-terms/");
    m_termsText = new QLabel(tr("By uploading your images, you agree to the <a href='%1'>terms of Bramble Crest’s hosting "
                                "service</a>, and you confirm that the content of your project does not violate these terms.")
                                 .arg(terms),
                             this);
    m_termsText->setWordWrap(true);
    m_termsText->setOpenExternalLinks(true);
    layout->addWidget(m_termsText);
    m_terms = new QCheckBox(tr("Accept Terms"), this);
    layout->addWidget(m_terms);
    layout->addStretch();
    m_statusList = new QGridLayout;
    m_statusList->setColumnStretch(1, 1);
    layout->addLayout(m_statusList);
    m_buttons = new QDialogButtonBox(this);
    m_upload = m_buttons->addButton(tr("Upload"), QDialogButtonBox::AcceptRole);
    layout->addWidget(m_buttons);

    connect(m_accounts, &QComboBox::currentIndexChanged, this, &BcPublishDialog::cbAccountChanged);
    connect(m_refresh, &QAbstractButton::clicked, this, &BcPublishDialog::btRefreshClicked);
    // The API and the log-in object are looked up once here; if one does not exist at this moment,
    // its signals stay unconnected for the dialog's lifetime.
    if (const BcloudApiSPtr api = BcloudApi::instance()) {
        connect(api.get(), &BcloudApi::accountLimitUpdated, this, &BcPublishDialog::accountLimitsUpdated);
        connect(api.get(), &BcloudApi::currentAccountChanged, this, &BcPublishDialog::currentAccountChanged);
        connect(api.get(), &BcloudApi::accountsUpdated, this, &BcPublishDialog::fillAccounts);
    }
    if (const BcloudAuthSPtr auth = BcloudAuth::instance())
        connect(auth.get(), &BcloudAuth::bcloudAuthenticated, this, &BcPublishDialog::slotRequestAccountList);
    // clicked is sent for the user's clicks but not for setChecked(), so code that ticks the box
    // must call checkRequirements itself.
    connect(m_terms, &QAbstractButton::clicked, this, &BcPublishDialog::checkRequirements);
    // A folder of one or two characters would be refused by the service.
    connect(m_folder, &QLineEdit::textChanged, this, &BcPublishDialog::updateUploadButton);
    connect(m_upload, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(m_buy, &QAbstractButton::clicked, this, [] {
        const BcloudApiSPtr api = BcloudApi::instance();
        if (api && api->currentAccount())
            QDesktopServices::openUrl(QUrl(BcloudAuth::hosts().makerSite + QStringLiteral("/cloud-storage/")));
    });
    // A new button starts enabled, so this first check is what disables Upload while the terms are
    // not accepted.
    checkRequirements();
}

// Rebuilds the list and selects the account that was current before. The id has to be read before
// clear(): once the signals are connected, emptying the box and adding the first row both run
// cbAccountChanged, which can make the first account current. If the remembered id is gone, the
// first row stays selected.
void BcPublishDialog::fillAccounts()
{
    const BcloudApiSPtr api = BcloudApi::instance();
    const QString remembered = api && api->currentAccount() ? api->currentAccount()->id : m_accounts->currentData().toString();
    m_accounts->clear();
    if (!api)
        return;
    for (const BcloudAccountSPtr &account : api->accounts()) {
        m_accounts->addItem(account->accountLabel, account->id);
        if (account->id == remembered)
            m_accounts->setCurrentIndex(m_accounts->count() - 1);
    }
}

// Makes the selected account current and asks for its limits. With an empty list the id is empty;
// if no account matches it, the current account stays as it is and its limits are requested again.
void BcPublishDialog::cbAccountChanged()
{
    const BcloudApiSPtr api = BcloudApi::instance();
    if (!api)
        return;
    const QString id = m_accounts->currentData().toString();
    qCDebug(lcCloud) << "cbAccountChanged";
    BcloudAccountSPtr found;
    for (const BcloudAccountSPtr &account : api->accounts()) {
        if (account->id == id)
            found = account;
    }
    if (found)
        api->setCurrentAccount(found);
    if (api->currentAccount())
        api->requestAccountLimits(api->currentAccount());
}

void BcPublishDialog::btRefreshClicked()
{
    const BcloudApiSPtr api = BcloudApi::instance();
    if (api && api->currentAccount())
        api->requestAccountLimits(api->currentAccount());
}

// Follows a change of account made elsewhere. When the change came from this combo box the id is
// already shown and the early return ends the round trip; otherwise setCurrentIndex runs
// cbAccountChanged, which also requests the limits. An account missing from the list leaves the
// selection alone.
void BcPublishDialog::currentAccountChanged(BcloudAccountSPtr account)
{
    if (!account || account->id == m_accounts->currentData().toString())
        return;
    const int index = m_accounts->findData(account->id, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_accounts->setCurrentIndex(index);
}

// Takes limits for the current account only. The comparison is between the pointers, not the ids,
// so a different object carrying the same id is ignored.
void BcPublishDialog::accountLimitsUpdated(BcloudAccountSPtr account)
{
    const BcloudApiSPtr api = BcloudApi::instance();
    if (!api || !account || account != api->currentAccount())
        return;
    m_storage->setUsage(account->storageUsage, account->storageLimit);
    m_storage->setVisible(true);
    m_checkPending = true;
    // Updates that arrive close together share one check: with updates at 0 and 60 ms, the timer
    // firing at 100 ms clears the flag and checks, and the one at 160 ms finds it cleared. Passing
    // this as context drops the timer if the dialog is destroyed first.
    QTimer::singleShot(checkDelayMs, this, [this] {
        if (!m_checkPending)
            return;
        m_checkPending = false;
        checkRequirements();
    });
}

void BcPublishDialog::checkRequirements()
{
    ++m_checks;
    m_rows = 0;
    // The rows are made anew at each check; the old labels go with them.
    QList<QWidget *> old;
    for (int i = 0; i < m_statusList->count(); ++i) {
        if (QWidget *widget = m_statusList->itemAt(i)->widget())
            old.append(widget);
    }
    clearLayout(m_statusList, true);
    qDeleteAll(old);
    const BcloudApiSPtr api = BcloudApi::instance();
    const BcloudAccountSPtr account = api ? api->currentAccount() : BcloudAccountSPtr();
    if (account) {
        // Limits below zero skip these tests and give no row. A storage limit of 0 gets its own
        // message, and the next test needs a limit above 0, so the two never appear together.
        // Reaching a limit already counts: usage 100 of 100 adds a row, and so does a project
        // limit of 0 with 0 projects.
        if (account->storageLimit == 0)
            addItem(1, tr("No storage available"));
        if (account->storageLimit > 0 && account->storageUsage >= account->storageLimit)
            addItem(2, tr("You have reached your storage limit. (%1 / %2)")
                           .arg(formatFileSize(account->storageLimit), formatFileSize(account->storageUsage)));
        if (account->projectLimit >= 0 && account->projectUsage >= account->projectLimit)
            addItem(2, tr("You have reached your project limit (%1 / %2)").arg(account->projectLimit).arg(account->projectUsage));
        if (!m_terms->isChecked())
            addItem(1, tr("Terms not accepted"));
    } else {
        addItem(2, tr("No Account selected!"));
    }
    updateUploadButton();
}

// Each status row blocks the upload, whatever its icon, because only the number of rows is tested.
// An empty folder is accepted; "ab" keeps the button disabled and "abc" allows it.
void BcPublishDialog::updateUploadButton()
{
    const QString folder = m_folder->text();
    const bool folderOk = folder.isEmpty() || m_folder->hasAcceptableInput();
    m_upload->setEnabled(m_rows == 0 && folderOk);
}

void BcPublishDialog::addItem(int status, const QString &text)
{
    // A status outside the icon table still gets its row, with an empty icon label, so the text is
    // shown and the row still counts. The text is read as rich text, so a literal "<" in it must
    // be escaped.
    auto *icon = new QLabel(this);
    if (status >= 0 && status < int(std::size(bcpublishdialog::statusIcons))) {
        const QImage image(QString::fromLatin1(bcpublishdialog::statusIcons[status]));
        if (!image.isNull())
            icon->setPixmap(scaledPixmapFromImage(this, image, QSize(24, 24), Qt::KeepAspectRatio));
    }
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setOpenExternalLinks(true);
    m_statusList->addWidget(icon, m_rows, 0);
    m_statusList->addWidget(label, m_rows, 1);
    ++m_rows;
}

QStringList BcPublishDialog::statusTexts() const
{
    QStringList texts;
    // Goes by m_rows because a QGridLayout does not reduce its row count when items are removed.
    for (int row = 0; row < m_rows; ++row) {
        if (QLayoutItem *item = m_statusList->itemAtPosition(row, 1)) {
            if (auto *label = qobject_cast<QLabel *>(item->widget()))
                texts.append(label->text());
        }
    }
    return texts;
}

void BcPublishDialog::slotRequestAccountList()
{
    if (const BcloudApiSPtr api = BcloudApi::instance())
        api->requestAccounts();
}
