/*
 * Sends requests to the shared cloud client and redraws when its signals answer. listPhotos() asks
 * for the project list, and projectsUpdated leads to listPhotosComplete(), which replaces the
 * whole table model. A choice in the account box goes to the client as the new current account,
 * and currentAccountChanged() then lists again. The open project and its controller are held
 * weakly, so each command that needs them locks them first. Closing only hides the dialog, so it
 * stays connected and goes on following the client.
 */
#include "cloud/dlgbcloudbrowser.h"

#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloud/bcloudhost.h"
#include "cloud/bcloudlog.h"
#include "cloud/bcloudprojectmodel.h"
#include "cloud/bcshareurldialog.h"
#include "cloud/cloudstorageprogress.h"
#include "cloud/dlgbcloudlogin.h"
#include "common/bcappsettings.h"
#include "common/bcasyncprogressdialog.h"
#include "common/bcasyncprogresssync.h"
#include "common/bcdialogrunner.h"
#include "common/waitingspinnerwidget.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmapCache>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// After a list arrived, thumbnails still on their way are painted at these times.
constexpr int cloudBrowserRepaintDelaysMs[] = {1000, 3000, 6000, 10000};

} // namespace

// The order matters: client, connections, widgets, and the first request last, because
// accountsUpdated() and listPhotos() use the account box, filter, table and spinner.
DlgBcloudBrowser::DlgBcloudBrowser(const QSharedPointer<BcObjectProjectController> &controller, QWidget *parent)
    : QDialog(parent)
{
    // Must come before the two instance() calls. If either still returns null, its connections are
    // skipped here, and no later step of this class makes up for them.
    BcloudHost::current()->createCloudClient();
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    const BcloudApiSPtr api = BcloudApi::instance();
    if (auth) {
        connect(auth.get(), &BcloudAuth::bcrestAuthenticated, this, &DlgBcloudBrowser::bcrestConnected);
        connect(auth.get(), &BcloudAuth::refreshed, this, &DlgBcloudBrowser::bcrestConnected);
        connect(auth.get(), &BcloudAuth::bcloudAuthenticated, this, &DlgBcloudBrowser::bcloudConnected);
        connect(auth.get(), &BcloudAuth::revoked, this, &DlgBcloudBrowser::bcloudRevoked);
        connect(auth.get(), &BcloudAuth::requestError, this, &DlgBcloudBrowser::apiError);
    }
    if (api) {
        connect(api.get(), &BcloudApi::projectsUpdated, this, &DlgBcloudBrowser::listPhotosComplete);
        connect(api.get(), &BcloudApi::accountsUpdated, this, &DlgBcloudBrowser::accountsUpdated);
        connect(api.get(), &BcloudApi::currentAccountChanged, this, &DlgBcloudBrowser::currentAccountChanged);
        connect(api.get(), &BcloudApi::accountLimitUpdated, this, &DlgBcloudBrowser::accountLimitsUpdated);
    }
    qCDebug(lcCloud) << "open bcloud browser";

    // Both members are weak, so an open or hidden browser does not keep a closed project alive.
    m_controller = controller;
    if (controller)
        m_project = controller->project();

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Filter:"), this));
    m_filter = new QLineEdit(this);
    top->addWidget(m_filter);
    top->addSpacing(16);
    m_refresh = new QPushButton(QIcon(QStringLiteral(":/images/cloud_refresh.png")), tr("Refresh"), this);
    m_refresh->setIconSize(QSize(28, 28));
    // Buttons in a dialog are auto-default unless told otherwise: Enter in the filter field could
    // press Refresh, and listPhotos() would then empty that very field.
    m_refresh->setAutoDefault(false);
    top->addWidget(m_refresh);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("Account:"), this));
    m_accounts = new QComboBox(this);
    m_accounts->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_accounts->setFixedHeight(m_refresh->sizeHint().height());
    top->addWidget(m_accounts);
    m_dashboard = new QPushButton(QIcon(QStringLiteral(":/images/actions/openinbrowser.png")),
                                  QStringLiteral("Cloud Dashboard"), this);
    m_dashboard->setIconSize(QSize(28, 28));
    m_dashboard->setAutoDefault(false);
    top->addWidget(m_dashboard);
    layout->addLayout(top);
    qCDebug(lcCloud) << "adding ui";

    m_table = new QTreeView(this);
    QPalette palette = m_table->palette();
    palette.setColor(QPalette::AlternateBase,
                     BcAppSettings::darkTheme.value() ? QColor(QStringLiteral("#6f6f6f")) : QColor(QStringLiteral("#f0f0f0")));
    m_table->setPalette(palette);
    m_table->setAllColumnsShowFocus(true);
    m_table->setSortingEnabled(true);
    m_table->setAlternatingRowColors(true);
    // Set while the table has no model yet. The header remembers column and order, and the model
    // set by updateTableModel() is sorted by them.
    m_table->sortByColumn(BcloudProjectModel::ColumnUploadTime, Qt::DescendingOrder);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->setRootIsDecorated(false);
    layout->addWidget(m_table, 10);

    updateTableModel();

    m_spinner = new WaitingSpinnerWidget(m_table, true, true);
    DlgBcloudLogin::configureSpinner(m_spinner);

    m_statusBar = new QStatusBar(this);
    m_tokens = new QLabel(this);
    m_storage = new CloudStorageProgress(true, this);
    m_statusBar->addPermanentWidget(m_tokens);
    m_statusBar->addPermanentWidget(m_storage);
    layout->addWidget(m_statusBar);

    connect(m_refresh, &QPushButton::clicked, this, &DlgBcloudBrowser::listPhotos);
    connect(m_dashboard, &QPushButton::clicked, this, &DlgBcloudBrowser::openAccountInBrowser);
    connect(m_filter, &QLineEdit::textChanged, this, &DlgBcloudBrowser::filterChanged);
    connect(m_accounts, &QComboBox::currentIndexChanged, this, &DlgBcloudBrowser::cbAccountChanged);
    connect(m_table, &QTreeView::doubleClicked, this, &DlgBcloudBrowser::photoDoubleClicked);
    connect(m_table, &QTreeView::customContextMenuRequested, this, &DlgBcloudBrowser::showContextMenu);

    // Named as the menu names it: without a title the window manager shows only the program's name.
    setWindowTitle(tr("Cloud Browser"));
    resize(900, 600);
    // The size above serves as the default for a first opening; afterwards the geometry that
    // closeEvent() stored replaces it.
    const QByteArray geometry = BcAppSettings::dialogGeometry(QStringLiteral("bcloudbrowser")).value();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    qCDebug(lcCloud) << "bcloud browser constructor done";

    // Three ways to start: with a current account the known accounts are shown and its projects
    // listed; logged in without one, the accounts are fetched first and accountsUpdated() fills
    // the box later; otherwise the log-in dialog is opened. The zero timer delays that dialog
    // until the constructor has returned and the event loop runs.
    if (auth && auth->isLoggedIn(true)) {
        if (api && api->currentAccount()) {
            accountsUpdated();
            listPhotos();
        } else if (api) {
            api->requestAccounts();
        }
    } else {
        enableButtons(false);
        QTimer::singleShot(0, [] { BcloudHost::current()->bcloudConnectDialog(); });
    }
}

DlgBcloudBrowser::~DlgBcloudBrowser() = default;

// Returns a reference to one static function, so an assignment to it takes effect for every
// browser in the process. The default blocks until the menu closes and gives null when the user
// dismisses it.
DlgBcloudBrowser::MenuRunner &DlgBcloudBrowser::menuRunner()
{
    static MenuRunner runner = [](QMenu *menu, const QPoint &globalPos) { return menu->exec(globalPos); };
    return runner;
}

void DlgBcloudBrowser::showStatus(const QString &message)
{
    m_statusBar->showMessage(message);
}

void DlgBcloudBrowser::enableButtons(bool enable)
{
    m_refresh->setEnabled(enable);
    m_dashboard->setEnabled(enable);
}

void DlgBcloudBrowser::bcrestConnected()
{
    showStatus(tr("Bcrest Connected"));
}

// Refresh and Cloud Dashboard are enabled once the accounts have loaded; a failed load leaves them
// as they were. No project list is requested here, since currentAccountChanged() does that when
// the client picks an account.
void DlgBcloudBrowser::bcloudConnected()
{
    const BcloudApiSPtr api = BcloudApi::instance();
    if (!api)
        return;
    showStatus(tr("Request account list"));
    // The log-in itself started the load; the browser waits for the same one.
    const BcAsyncProgressSPtr progress = api->requestAccounts();
    if (!progress)
        return;
    connect(progress.data(), &BcAsyncProgress::finished, this, [this](bool success) {
        if (!success)
            return;
        showStatus(tr("Connected"));
        enableButtons(true);
    });
}

void DlgBcloudBrowser::bcloudRevoked()
{
    updateTableModel();
    m_table->repaint();
    // A listing cut off by the log-out may never reach listPhotosComplete(), so the spinner is
    // stopped here as well.
    m_spinner->stop();
    showStatus(tr("Disconnected"));
    enableButtons(false);
}

// Starts a listing and returns before the rows are there: they come with the client's
// projectsUpdated signal, not with the progress object, which here serves the log and the delayed
// repaints.
void DlgBcloudBrowser::listPhotos()
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    const BcloudApiSPtr api = BcloudApi::instance();
    if (!auth || !api)
        return;
    qCDebug(lcCloud) << "list photos";
    waitForFreshBcloudToken(120, true);
    // Shift rebuilds every cached thumbnail and icon from its source.
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
        QPixmapCache::clear();
    // updateTableModel() does not carry the filter text over to the new model, so the field is
    // emptied to match it. The change also runs filterChanged(), which shows the old rows
    // unfiltered until the new ones arrive.
    m_filter->setText(QString());
    if (const BcAsyncProgressSPtr progress = api->requestProjectList()) {
        // The spinner starts only when a request is really under way; without one, no
        // projectsUpdated could be expected to stop it.
        listPhotosStarted();
        const QPointer<DlgBcloudBrowser> self(this);
        connect(progress.data(), &BcAsyncProgress::finished, this, [self] {
            if (!self)
                return;
            qCDebug(lcCloud) << "list photos complete";
            // All timers start together, so the delays count from the end of the listing and do
            // not add up: the last repaint comes after 10 seconds, not after 20.
            for (const int delay : cloudBrowserRepaintDelaysMs) {
                QTimer::singleShot(delay, self.data(), [self] {
                    if (!self || !self->m_table->model())
                        return;
                    // Fetched when the timer fires, because another listing may have deleted the
                    // model that was shown when the timer was set. Calling the view's own
                    // dataChanged() redraws the first column without the model having to report a
                    // change.
                    QAbstractItemModel *model = self->m_table->model();
                    const int rows = model->rowCount();
                    if (rows > 0)
                        self->m_table->dataChanged(model->index(0, 0), model->index(rows - 1, 0));
                });
            }
        });
        connect(progress.data(), &BcAsyncProgress::progress, this,
                [](int value, int maximum) { qCDebug(lcCloud) << "list photos" << value << maximum; });
    }
    // Storage and tokens are a separate request, made even if no list request could be started;
    // the answer arrives in accountLimitsUpdated().
    if (const BcloudAccountSPtr account = api->currentAccount())
        api->requestAccountLimits(account);
}

void DlgBcloudBrowser::listPhotosStarted()
{
    m_spinner->start();
}

// Runs for each projectsUpdated signal, whoever asked for the list, so the table also follows
// listings started elsewhere.
void DlgBcloudBrowser::listPhotosComplete()
{
    updateTableModel();
    m_table->repaint();
    m_spinner->stop();
}

// Replaces the model instead of updating it. Selection, column widths changed by the user and any
// model index kept from before are lost, so callers must not hold on to indexes across this call.
void DlgBcloudBrowser::updateTableModel()
{
    qCDebug(lcCloud) << "update table model";
    delete m_model;
    m_model = new BcloudProjectModel(m_project.lock(), this);
    // setModel() creates a new selection model and leaves the old one to the caller. It is
    // remembered first and deleted only after the switch, since the view still points to it until
    // then. On the first call it is null and the delete does nothing.
    QItemSelectionModel *previousSelection = m_table->selectionModel();
    // Sorting is on: the view sorts the new model at once, which fills it.
    m_table->setModel(m_model);
    delete previousSelection;
    // The header has columns only once a model is set, so the widths are given again after each
    // change of model. They add up to 160 + 250 + 100 + 200 + 100 = 810 pixels.
    m_table->setUniformRowHeights(true);
    m_table->setColumnWidth(BcloudProjectModel::ColumnThumbnail, 160);
    m_table->setColumnWidth(BcloudProjectModel::ColumnName, 250);
    m_table->setColumnWidth(BcloudProjectModel::ColumnViews, 100);
    m_table->setColumnWidth(BcloudProjectModel::ColumnUploadTime, 200);
    m_table->setColumnWidth(BcloudProjectModel::ColumnSize, 100);
    // The empty last column only fills the rest: at 900 pixels the table needs no
    // horizontal scroll bar.
    m_table->setColumnWidth(BcloudProjectModel::ColumnEmpty, 0);
    m_table->repaint();
    qCDebug(lcCloud) << "update table model done";
}

// Called for each change of the field. setFilterText() comes first because applyFilter() takes no
// text of its own.
void DlgBcloudBrowser::filterChanged(const QString &v)
{
    if (!m_model)
        return;
    m_model->setFilterText(v);
    m_model->applyFilter();
}

// Refills the account box and selects the client's current account, or else its default one. With
// neither, the first entry stays selected, because a combo box selects the first item added to it.
void DlgBcloudBrowser::accountsUpdated()
{
    const BcloudApiSPtr api = BcloudApi::instance();
    if (!api)
        return;
    QString selected;
    if (const BcloudAccountSPtr current = api->currentAccount())
        selected = current->id;
    else if (const BcloudAccountSPtr fallback = api->defaultAccount())
        selected = fallback->id;
    // This doubles as the mark that cbAccountChanged() tests, so it has to enclose every change
    // below. With three accounts and the third one current, the index runs through -1, 0 and 2;
    // without the mark, the first account would be made current on the way.
    m_accounts->setUpdatesEnabled(false);
    m_accounts->clear();
    for (const BcloudAccountSPtr &account : api->accounts()) {
        m_accounts->addItem(QIcon(), account->accountLabel, account->id);
        if (account->id == selected)
            m_accounts->setCurrentIndex(m_accounts->count() - 1);
    }
    m_accounts->setUpdatesEnabled(true);
}

void DlgBcloudBrowser::cbAccountChanged()
{
    // A refill changes the index while updates are off; that is no choice of the user.
    if (!m_accounts->updatesEnabled())
        return;
    const BcloudApiSPtr api = BcloudApi::instance();
    if (!api)
        return;
    // The item data holds the account id; labels are for display and need not be unique. The new
    // listing is left to currentAccountChanged().
    const QString id = m_accounts->currentData().toString();
    if (const BcloudAccountSPtr account = api->accountById(id))
        api->setCurrentAccount(account);
}

// Answers a switch made in the box as well as one made elsewhere in the program.
void DlgBcloudBrowser::currentAccountChanged(BcloudAccountSPtr account)
{
    listPhotos();
    const BcloudApiSPtr api = BcloudApi::instance();
    // Without a current account the figures on show belong to nobody. setUsage() makes the bar
    // visible again when limits for another account arrive.
    if (!api || !api->currentAccount())
        m_storage->hide();
    // Moving the index runs cbAccountChanged(), which sets the same account once more. By then the
    // box already shows that id, so this comparison keeps the two from calling each other
    // endlessly. An account not yet in the box is left alone; accountsUpdated() selects it at the
    // next refill.
    if (account && account->id != m_accounts->currentData().toString()) {
        const int found = m_accounts->findData(account->id, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0)
            m_accounts->setCurrentIndex(found);
    }
}

void DlgBcloudBrowser::accountLimitsUpdated(BcloudAccountSPtr account)
{
    const BcloudApiSPtr api = BcloudApi::instance();
    // An answer may be late: after a switch from one account to another, the first one's limits
    // can still arrive and must not be shown for the second. The comparison is by object, not by
    // id.
    if (!api || !account || account != api->currentAccount())
        return;
    m_storage->setUsage(account->storageUsage, account->storageLimit);
    // %L1 groups the digits by locale, so 12500 reads 12,500 in English.
    m_tokens->setText(tr("Tokens: %L1").arg(account->tokens));
}

void DlgBcloudBrowser::apiError(QNetworkReply::NetworkError code, const QString &message, const QString &detail)
{
    QMessageBox box;
    box.setText(message);
    box.setWindowTitle(tr("Crest Cloud Error"));
    box.setDetailedText(detail);
    QPushButton *grant = nullptr;
    // Only a refused authentication can be cured by logging in again, so other errors get no such
    // button. grant then stays null, which the check after the dialog relies on.
    if (code == QNetworkReply::AuthenticationRequiredError)
        grant = box.addButton(tr("Grant Access"), QMessageBox::ActionRole);
    BcDialogRunner::current()->run(&box);
    if (grant && box.clickedButton() == grant) {
        if (const BcloudAuthSPtr auth = BcloudAuth::instance())
            auth->openAuthorizationPage();
    }
}

void DlgBcloudBrowser::openAccountInBrowser()
{
    if (const BcloudAuthSPtr auth = BcloudAuth::instance())
        auth->openDashboard();
}

void DlgBcloudBrowser::openPublicAddress(const QString &address)
{
    // The address is parsed once, and the URL that passes the check is the very one handed to the
    // desktop, not the raw text.
    const QUrl url = QUrl::fromUserInput(address);
    // A public address comes from the service; only a web page is handed on.
    if (!BcloudAuth::isSafePublicUrl(url)) {
        qCDebug(lcCloud).noquote() << "refused to open" << address;
        return;
    }
    QDesktopServices::openUrl(url);
}

void DlgBcloudBrowser::photoDoubleClicked(const QModelIndex &index)
{
    const BcloudProjectSPtr project = m_model && index.isValid() ? m_model->projectAt(index.row()) : BcloudProjectSPtr();
    if (project && !project->publicUrl.isEmpty())
        openPublicAddress(project->publicUrl);
}

// Offers the commands for the row under the mouse. The open project must still exist, even for
// commands that do not touch it.
void DlgBcloudBrowser::showContextMenu(const QPoint &pos)
{
    const std::shared_ptr<BcProject> local = m_project.lock();
    if (!local)
        return;
    const QModelIndex index = m_table->indexAt(pos);
    const BcloudProjectSPtr project = m_model && index.isValid() ? m_model->projectAt(index.row()) : BcloudProjectSPtr();
    const BcloudApiSPtr api = BcloudApi::instance();
    const BcloudAccountSPtr account = api ? api->currentAccount() : BcloudAccountSPtr();
    const QString localId = local->cloudId();

    QMenu menu(this);
    QAction *openAction = menu.addAction(tr("Open in Browser"));
    QAction *shareAction = menu.addAction(tr("Share"));
    QAction *deleteAction = menu.addAction(tr("Delete"));
    QAction *connectAction = menu.addAction(tr("Connect to current Project"));
    QAction *disconnectAction = menu.addAction(tr("Disconnect from Project"));
    openAction->setEnabled(project && !project->publicUrl.isEmpty());
    // The link needs the id of the account the cloud project lives in.
    connectAction->setEnabled(localId.isEmpty() && account);
    disconnectAction->setEnabled(!localId.isEmpty() && project && project->id == localId);
    // This test also proves that project is not null, which the branches below rely on when they
    // use it unchecked. Empty table space and projects without a public address therefore get no
    // menu at all.
    if (!openAction->isEnabled())
        return;

    // pos counts from the viewport below the header, but mapToGlobal() counts from the table's top
    // edge. With a header 24 pixels high, a click at y = 10 has to open the menu at 34.
    const QPoint globalPos = m_table->mapToGlobal(pos) + QPoint(0, m_table->header()->height());
    QAction *chosen = menuRunner()(&menu, globalPos);
    // Locked after the menu has closed, since the controller may go away while it is open. project
    // is a shared pointer and outlives a list that is rebuilt meanwhile. A dismissed menu returns
    // null and matches no branch.
    const QSharedPointer<BcObjectProjectController> controller = m_controller.toStrongRef();
    if (chosen == openAction) {
        qCDebug(lcCloud).noquote() << project->publicUrl;
        openPublicAddress(project->publicUrl);
    } else if (chosen == shareAction) {
        BcShareUrlDialog::showShareDialog(this, project->publicUrl, true);
    } else if (chosen == connectAction) {
        if (controller && account)
            controller->slotSetBcloudId(project->id, account->id);
    } else if (chosen == disconnectAction) {
        if (controller)
            controller->slotSetBcloudId(QString(), QString());
    } else if (chosen == deleteAction) {
        deletePhoto(project->id);
    }
}

// Returns whether a deletion was started, not whether it succeeded; the outcome is handled later
// in the lambda. False means the user declined or no request could be made.
bool DlgBcloudBrowser::deletePhoto(const QString &id)
{
    QMessageBox question(QMessageBox::Question, tr("Delete Project"), tr("Delete project from your cloud account?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    if (BcDialogRunner::current()->run(&question) != QMessageBox::Yes)
        return false;
    const BcloudApiSPtr api = BcloudApi::instance();
    const BcAsyncProgressSPtr progress = api ? api->deleteProject(id) : BcAsyncProgressSPtr();
    if (!progress)
        return false;

    auto *progressDialog = new BcAsyncProgressDialog(this);
    progressDialog->show();
    // Has no parent, and its handler uses it as context instead of the browser: the project's link
    // must be removed even if the browser is destroyed before the answer arrives. The handler
    // therefore reaches browser, dialog, project and controller through guarded or weak pointers.
    auto *sync = new BcAsyncProgressSync;
    const QPointer<DlgBcloudBrowser> self(this);
    const QPointer<BcAsyncProgressDialog> dialogGuard(progressDialog);
    const std::weak_ptr<BcProject> project = m_project;
    const QWeakPointer<BcObjectProjectController> controller = m_controller;
    connect(sync, &BcAsyncProgressSync::finished, sync, [self, dialogGuard, sync, project, controller, id](bool success) {
        if (dialogGuard) {
            dialogGuard->hide();
            dialogGuard->deleteLater();
        }
        // Its own signal is being delivered at this moment, so it is deleted later from the event
        // loop.
        sync->deleteLater();
        // The link goes only with the cloud project: a failed deletion keeps it.
        const std::shared_ptr<BcProject> local = project.lock();
        // The id is read now, not when the deletion began, because the link may have changed
        // since. Deleting "p9" leaves a project linked to "p7" untouched, and the check for an
        // empty id keeps an unlinked project out.
        if (success && local && !local->cloudId().isEmpty() && local->cloudId() == id) {
            if (const QSharedPointer<BcObjectProjectController> held = controller.toStrongRef())
                held->slotSetBcloudId(QString(), QString());
        }
        // Listed again after a failure too, so that the table shows what the account really holds.
        if (self)
            self->listPhotos();
    });
    progressDialog->setMaximum(1);
    // Dialog and sync follow the same request, one to display it and one to act on its end. The
    // handler is connected before this, so that a finish reported while adding is heard too.
    progressDialog->addProgress(progress);
    sync->addProgress(progress);
    return true;
}

// Ignoring the event keeps QDialog from closing by itself, so the widget is neither closed nor
// deleted here. The geometry is saved on each close and read by the constructor.
void DlgBcloudBrowser::closeEvent(QCloseEvent *event)
{
    BcAppSettings::dialogGeometry(QStringLiteral("bcloudbrowser")).setValue(saveGeometry());
    // Kept with its state for the next opening.
    hide();
    event->ignore();
}
