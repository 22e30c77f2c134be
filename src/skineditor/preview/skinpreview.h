#pragma once

#include "common/bcdialog.h"
#include "common/bcprogress.h"
#include "common/browser/bcbrowserengine.h"
#include "skineditor/preview/skinpreviewschemehandler.h"
#include "skineditor/preview/updatepreviewworker.h"

#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class BcBrowserView;
class BcObjectProject;
class BcProgressDialog;
class SkinPreviewProgress;
class QThread;
class QTimer;
class SkinModel2;
class UpdatePreviewWorker;

// A preview window's title: "Live Preview", " - " and the skin's file name when there is
// one, after prefix and a blank when prefix is not empty.
void setPreviewWindowTitle(QWidget *window, const QString &fileName, const QString &prefix);

// The live preview: the edited skin running in the player inside a browser view. Every
// change of the skin marks the preview; a 200 ms tick hands a copy of the skin to the
// worker, which writes the files into the preview's own folder, and the page reloads.
// The page is served from that folder only, through the preview's own URL scheme.
class SkinPreview : public BcDialog
{
    Q_OBJECT

public:
    SkinPreview(const QString &skinFileName, const std::shared_ptr<SkinModel2> &model, bool mobile,
                const std::shared_ptr<BcObjectProject> &project, QWidget *parent);
    ~SkinPreview() override;

    void setMobile(bool mobile);
    bool isMobile() const { return m_mobile; }
    void setSkinFileName(const QString &name);
    void updateWindowTitle();

    // The preview's folder; empty when it could not be made.
    QString tempFolder() const;
    // The player configuration of the object project, or an empty one.
    QString configurationText() const;
    // The page index.html holds.
    QString pageText() const;
    BcBrowserView *view() const { return m_view; }
    UpdatePreviewWorker *worker() const { return m_worker; }
    // The progress the worker writes the files into, and the dialog that shows it.
    BcProgressSPtr progress() const;
    BcProgressDialog *progressDialog() const { return m_progressDialog; }
    // How many times the page was written and loaded.
    int reloads() const { return m_reloads; }

    // Whether a clicked link may be handed to the desktop: http, https and mailto only.
    static bool isOpenableLink(const QUrl &url);
    // Whether the page may go to url. A clicked link never replaces the preview: one the
    // desktop's browser or mail program handles leaves for it, any other is refused and
    // logged. The page and its frames come from the preview's own folder or the web.
    static bool acceptsNavigation(const QUrl &url, BcNavigationType type, bool isMainFrame);

signals:
    void signalUpdateFiles();

public slots:
    void requestUpdate();
    void reloadPage();
    void slotTimer();

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void removeFolderAtExit();

private:
    // Ends the worker's thread after the run it is in; idempotent.
    void stopWorker();

    std::weak_ptr<BcObjectProject> m_project;
    std::weak_ptr<SkinModel2> m_model;
    QString m_skinFileName;
    QTemporaryDir m_folder;
    SkinPreviewSchemeHandler m_schemeHandler;
    BcBrowserView *m_view = nullptr;
    QThread *m_thread = nullptr;
    UpdatePreviewWorker *m_worker = nullptr;
    QTimer *m_timer = nullptr;
    QSharedPointer<SkinPreviewProgress> m_progress;
    BcProgressDialog *m_progressDialog = nullptr;
    // What the worker was last given: a change that leaves the skin as it was (a selection,
    // a tree row opened) writes and reloads nothing.
    SkinPreviewSnapshot m_lastSnapshot;
    bool m_updatePending = true;
    bool m_timerBusy = false;
    bool m_mobile = false;
    int m_reloads = 0;
};
