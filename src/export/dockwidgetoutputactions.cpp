// The output dock's actions: exporting, opening and packaging the selected output,
// adding and deleting outputs, and the output templates.
#include "export/dockwidgetoutput.h"
#include "common/bcappsettings.h"
#include "export/htmltemplateform.h"

#include "common/bcclicklabel.h"
#include "common/bcdialogrunner.h"
#include "common/bcimageutils.h"
#include "common/bcmessagebox.h"
#include "common/boundary/bcoutputgate.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/bcplatformhelpers.h"
#include "common/bcprogressdialog.h"
#include "common/bcprogresswidget.h"
#include "common/bcuisettings.h"
#include "config/bcxmlreader.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutput.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "export/bcexportplan.h"
#include "export/bcobjectexport.h"
#include "export/htmltemplate.h"
#include "export/outputtemplates.h"
#include "webserver/bchttpserver.h"
#include "webserver/bcwebserverdialog.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDomDocument>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QRandomGenerator64>
#include <QStandardPaths>

namespace {

// Shows one warning with a single OK button, so the answer is not needed and is dropped. It calls
// QObject::tr because a free function has no class whose tr() it could use.
void warn(QWidget *parent, const QString &text)
{
    BcMessageBox::ask(QMessageBox::Warning, QObject::tr("Warning"), text, QMessageBox::Ok, parent);
}

} // namespace

// Returns a reference to a static callable, so other code can assign its own source of modifiers.
// The default asks the system for the keys held right now, not for those of the last event Qt
// handled. A read therefore takes two pairs of parentheses: the first fetches the callable, the
// second calls it.
DockWidgetOutput::ModifiersSource &DockWidgetOutput::keyboardModifiers()
{
    static ModifiersSource source = [] { return QGuiApplication::queryKeyboardModifiers(); };
    return source;
}

DockWidgetOutput::UrlOpener &DockWidgetOutput::urlOpener()
{
    static UrlOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}

// Replaceable like the other hooks here. The default returns an empty string when the user
// cancels, and generateBcpkg() takes an empty name as a cancel.
DockWidgetOutput::SaveFileDialog &DockWidgetOutput::saveFileDialog()
{
    static SaveFileDialog dialog = [](QWidget *parent, const QString &caption, const QString &start,
                                      const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, start, filter, nullptr,
                                            BcUiSettings::fileDialogOptions());
    };
    return dialog;
}

// Builds a form without a parent, reads its values and destroys it again when the callable
// returns. If no form can be built, the result is an empty map. An exception from building the
// form is not caught here; addOutputInitValues() handles it.
DockWidgetOutput::TemplateFormValues &DockWidgetOutput::templateFormValues()
{
    // A new output starts with the values a fresh form of its template shows.
    static TemplateFormValues values = [](const HtmlTemplateScripts &scripts, const BcProjectSPtr &project,
                                          QObject *configurationRoot, QObject *outputItem) {
        const std::unique_ptr<HtmlTemplateForm> form(
            buildHtmlTemplateForm(scripts, nullptr, project, configurationRoot, outputItem));
        return form ? form->values() : QVariantMap();
    };
    return values;
}

// Starts unset, unlike the hooks above that have a default. publish() tests it and does nothing
// until a publisher has been assigned.
DockWidgetOutput::CloudPublisher &DockWidgetOutput::cloudPublisher()
{
    static CloudPublisher publisher;
    return publisher;
}

// Also starts unset. setBcloudOnlineStatus() takes an unset hook and an empty text the same way:
// nothing is left to upload.
DockWidgetOutput::CloudPublishGap &DockWidgetOutput::cloudPublishGap()
{
    static CloudPublishGap gap;
    return gap;
}

// Holds two callables, one listing the accounts and one choosing among them. Both may be unset, so
// fillStatusMenu() tests each before calling it.
DockWidgetOutput::CloudAccountSwitch &DockWidgetOutput::cloudAccountSwitch()
{
    static CloudAccountSwitch accounts;
    return accounts;
}

// With Alt held, the outputs in the list are exported one after the other; otherwise just the
// selected one is.
void DockWidgetOutput::generateOutput()
{
    if (keyboardModifiers()() & Qt::AltModifier) {
        const int remembered = m_outputList->currentIndex();
        for (int i = 0; i < m_outputList->count(); ++i) {
            // generateCurrentOutput() takes no output argument and works on the selected one, so
            // each entry is selected before its export. Its result is ignored: an output that is
            // skipped or declined does not stop those after it. With Alt the results are opened
            // whatever the setting says.
            m_outputList->setCurrentIndex(i);
            generateCurrentOutput(QString(), true);
        }
        m_outputList->setCurrentIndex(remembered);
        return;
    }
    generateCurrentOutput(QString(), BcAppSettings::openAfterCreate.value());
}

// Exports a given output instead of the selected one by selecting it for the duration of the call.
// A quiet run neither opens the result nor asks the general overwrite question, but files that no
// export wrote are still asked about.
void DockWidgetOutput::generateEditedOutput(TscConfigObjectOutputItem *output, bool quietly)
{
    const BcObjectProjectSPtr p = project();
    if (!p || !p->configuration() || !output)
        return;
    // The list entries carry the output's position in the configuration as their data, so the list
    // row is found through that number. Row and position need not be the same.
    const int index = m_outputList->findData(int(p->configuration()->output->outputs.indexOf(output)));
    if (index < 0 || output->filename().isEmpty())
        return;
    // A quiet run refreshes an earlier export. If the output's file is not on disk, nothing was
    // exported there yet, and the run must not create it unasked.
    if (quietly && !QFileInfo::exists(p->absolutePath(output->filename(), true)))
        return;
    const int remembered = m_outputList->currentIndex();
    m_outputList->setCurrentIndex(index);
    generateCurrentOutput(QString(), !quietly && BcAppSettings::openAfterCreate.value(), !quietly);
    m_outputList->setCurrentIndex(remembered);
}

// Returns true when an export was run, even if it failed, and false when it never started because
// something was missing or the user declined. Success is told by m_lastExportResult, where 0 means
// no error, so a caller that needs a finished export has to check both.
bool DockWidgetOutput::generateCurrentOutput(const QString &bcpkgFile, bool openAfter, bool askOverwrite)
{
    const BcObjectProjectSPtr p = project();
    if (!p || !currentOutput || currentOutput->filename().isEmpty() || p->isEmpty())
        return false;
    if (BcAppSettings::forceProjectFile.value()) {
        if (p->fileName().isEmpty()) {
            BcMessageBox::showOnce(tr("The project must be saved before exporting the first file.\nThe project "
                                      "directory is used as the base for all exported files."),
                                   QStringLiteral("projectsaved"), QString());
            // Saving counts as done only when the project has a file name afterwards. A cancelled
            // dialog leaves the name empty, and the export stops before it resolves a path.
            if (!m_host || !m_host->saveProjectAs() || p->fileName().isEmpty())
                return false;
        }
    }
    // Saving may have replaced nothing but the file name; the output is still ours.
    if (!currentOutput)
        return false;
    const QString target = p->absolutePath(currentOutput->filename(), true);
    QStringList replaced;
    QStringList agreed;
    {
        // This gate lives just for the sorting below and is gone before the exporter opens its
        // own.
        const BcOutputGate records;
        QStringList announced = BcObjectExport::announcedFiles(*p, currentOutput, !bcpkgFile.isEmpty());
        if (!bcpkgFile.isEmpty())
            announced << bcpkgFile;
        // Splits the files the export will write. Those the records call the user's go to the
        // first list, other existing ones to the second, and files not yet on disk to neither. The
        // first list holds candidates until the question below is answered with Yes; from then on
        // it is the permission passed to the exporter.
        for (const QString &file : announced) {
            if (records.isUsersFile(file))
                agreed << file;
            else if (QFileInfo::exists(file))
                replaced << file;
        }
    }
    // Files no export wrote are the user's: replacing them is asked every time, No first.
    if (!agreed.isEmpty() && !askReplaceUsersFiles(agreed))
        return false;
    // The general question is left out when the stronger one above was just answered, so at most
    // one of them appears before the export starts. Packages skip it as well.
    if (agreed.isEmpty() && askOverwrite && bcpkgFile.isEmpty() && BcAppSettings::confirmOverwrite.value()) {
        // Named as the export will leave them: what changes, what is cut again, and what
        // is written again only where it differs.
        const BcExportPlan plan = BcExportPlan::of(p, currentOutput);
        // A first export into an empty folder has nothing to replace, so it runs without a
        // question.
        if (!replaced.isEmpty() || plan.replacesFiles()) {
            // Worded by what changes: an export that only writes its files again says so.
            // Tiles a failed export left out are made anew: that changes the export too.
            const bool changes = plan.replacesFiles() || !plan.tiles.isEmpty() || !plan.tileRecords.isEmpty();
            const QString question =
                changes
                    ? tr("Generating this output changes files of its previous export:\n%1\nDo you want to continue?")
                    : tr("Generating this output writes its previous export again, without changing it:\n%1\n"
                         "Do you want to continue?");
            const auto answer = BcMessageBox::ask(QMessageBox::Question, tr("Create Output"),
                                                  question.arg(fileListText(plan.lines())),
                                                  QMessageBox::Yes | QMessageBox::No, this);
            if (answer != QMessageBox::Yes)
                return false;
        }
    }
    // The progress dialog may let events run during the export, and one of them may delete the
    // output. The guarded pointer turns null then, and the loop below tests it before going round
    // again.
    QPointer<TscConfigObjectOutputItem> output = currentOutput;
    // A page of this output open with live reload shows the new export by itself; asked
    // before the export, whose reload closes that page's connection for a moment.
    const QString page = output->html ? p->absolutePath(output->html->filename(), true) : target;
    const bool pageOpen = BcWebServerDialog::hasLivePagesOf(QFileInfo(page).absolutePath());
    int result = 0;
    QStringList notes;
    // Each round uses a fresh exporter with a longer list of permitted files. If the first round
    // leaves two images of the user's alone and the user agrees, the second round starts with both
    // permitted. The loop ends when nothing was refused, the output is gone or the user says No;
    // the result of the last round counts.
    for (;;) {
        QStringList refused;
        {
            BcObjectExport exporter(p, output);
            exporter.outputGate().allowReplacing(agreed);
            BcProgressDialog progress(mainWindow);
            progress.show();
            exporter.packageFileName = bcpkgFile;
            result = exporter.exportOutput(output, progress.progress());
            progress.close();
            // Refused files and notes are copied out because the exporter is destroyed at the end
            // of this block. The progress dialog goes with it, so the question that follows does
            // not compete with it.
            refused = exporter.outputGate().refusedFiles();
            notes = exporter.notes();
        }
        // Files of the user's met on the way (a tile, a skin image) were left as they were:
        // the export runs again only when the user agrees to replace them.
        if (refused.isEmpty() || !output || !askReplaceUsersFiles(refused))
            break;
        agreed << refused;
    }
    // Kept for publish(), which cannot tell a failed export from a good one by the return value.
    m_lastExportResult = result;
    // The report of what the output took from outside the project's folder.
    if (!notes.isEmpty())
        BcMessageBox::ask(QMessageBox::Information, tr("Create Output"), fileListText(notes), QMessageBox::Ok, this);
    // A finished package is shown in its folder whether or not opening was asked for. A page is
    // opened on request, unless a live page of the same folder is already open and will show the
    // new export itself.
    if (!bcpkgFile.isEmpty()) {
        if (result == 0)
            showInExplorer(bcpkgFile);
    } else if (result == 0 && openAfter && !pageOpen) {
        openOutput();
    }
    updateOutput();
    return true;
}

// Gives native separators and one path per line. With 12 files there are 12 lines; with 15 there
// are 12 lines and a last one counting 3 more.
QString DockWidgetOutput::fileListText(const QStringList &files)
{
    // A long list names its first files and counts the rest, so the box fits the screen.
    constexpr int shown = 12;
    QStringList lines;
    for (int i = 0; i < files.size() && i < shown; ++i)
        lines << QDir::toNativeSeparators(files.at(i));
    if (files.size() > shown)
        lines << tr("and %n more", nullptr, int(files.size() - shown));
    return lines.join(QLatin1Char('\n'));
}

// The last argument makes No the default button, so pressing Enter by habit keeps the files.
bool DockWidgetOutput::askReplaceUsersFiles(const QStringList &files)
{
    const auto answer = BcMessageBox::ask(
        QMessageBox::Warning, tr("Create Output"),
        tr("No export wrote these files, and the export would replace them:\n%1\nReplace them?").arg(fileListText(files)),
        QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

// Suggests a name beside the project file, or in the documents folder while the project is
// unsaved. The flag passed on for opening has no effect here, since a package is shown in its
// folder instead.
void DockWidgetOutput::generateBcpkg()
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    const QString folder = p->fileName().isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : QFileInfo(p->fileName()).absolutePath();
    const QString suggested = QDir(folder).filePath(p->projectName(false) + QStringLiteral(".bcpkg"));
    const QString name = saveFileDialog()(this, tr("Save Bramble Crest Package File"), suggested,
                                          tr("Bramble Crest Package (*.bcpkg)"));
    if (!name.isEmpty())
        generateCurrentOutput(name, true);
}

// Prefers the built-in web server and falls back to the local file when the server is switched off
// or refuses the folder.
void DockWidgetOutput::openOutput()
{
    const BcObjectProjectSPtr p = project();
    if (!p || !currentOutput || currentOutput->filename().isEmpty())
        return;
    if (!currentOutput->html->enabled())
        return;
    const QString config = absoluteOutputPath(currentOutput->filename());
    const QString page = p->absolutePath(currentOutput->html->filename(), true);
    const QString pageFile = absoluteOutputPath(currentOutput->html->filename());
    // A browser cannot show a package, so it is pointed out in the file manager instead.
    if (QFileInfo(pageFile).suffix().toLower() == QLatin1String("bcpkg")) {
        showInExplorer(pageFile);
        return;
    }
    if (BcAppSettings::webServerEnabled.value() && m_host) {
        const QString pageFolder = QFileInfo(pageFile).absolutePath();
        // The page loads its configuration by a relative path, so the served folder has to contain
        // both. With the page in /p/out/web and the configuration in /p/out/data, that is /p/out,
        // and the page is then requested as web/index.html. Without a common folder, the page's
        // own folder is served.
        QString served = commonAncestorPath(QDir(pageFolder), QDir(QFileInfo(config).absolutePath()));
        if (served.isEmpty())
            served = pageFolder;
        QString prefix;
        int port = 0;
        // The order matters: the folder is offered to the host only after mayServe() has accepted
        // it with the project file in view. If either says no, control falls through to opening
        // the local file.
        if (BcHttpServer::mayServe(served, {p->fileName()}) && m_host->servePreview(QFileInfo(served).absoluteFilePath(), &prefix, &port)) {
            // A random part makes the address differ from one opening to the next, so the browser
            // does not show a page it cached under the old one. A 32-bit number takes at most
            // seven characters in base 36.
            const quint32 number = quint32(QRandomGenerator64::global()->generate());
            const QString token = QString::number(number, 36);
            const QString relative = QDir(served).relativeFilePath(QFileInfo(page).absoluteFilePath());
            // The last three values are filled in by one call. Chained calls would search text
            // already inserted, so a percent sign followed by a digit in the page's path could be
            // taken for a placeholder.
            urlOpener()(QUrl(QStringLiteral("http://localhost:%1/%2~%3/%4").arg(port).arg(prefix, token, relative)));
            return;
        }
    }
    const QFileInfo info(page);
    if (!info.exists())
        return;
    // A folder can stand here in place of a page; it is shown in the file manager.
    if (info.isDir())
        showInExplorer(page);
    else
        urlOpener()(QUrl::fromLocalFile(info.absoluteFilePath()));
}

// Exports first and uploads afterwards, and just for outputs of the HtmlCss type. The cast also
// gives null when no output is selected, so that case ends here too.
void DockWidgetOutput::publish()
{
    const BcObjectProjectSPtr p = project();
    if (!p || !qobject_cast<TscConfigObjectOutputHtmlCss *>(currentOutput.data()) || !cloudPublisher())
        return;
    // Only a finished export is uploaded; a failed one has been reported already. A
    // project published before is brought up to date without the overwrite question:
    // the user asked for that export by asking to publish again, and the export
    // rewrites no file whose bytes stay the same.
    const bool republish = !p->cloudId().isEmpty();
    // Three things stop the upload: an export that never started, one that ended with an error,
    // and an output deleted while exporting. The page is not opened, as the upload follows at
    // once.
    if (!generateCurrentOutput(QString(), false, !republish) || m_lastExportResult != 0 || !currentOutput)
        return;
    cloudPublisher()(this, currentOutput);
}

// Shows one of three states: never uploaded, fully uploaded, or uploaded with something left over.
// Outputs of other types show no icon at all.
void DockWidgetOutput::setBcloudOnlineStatus()
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    if (!qobject_cast<TscConfigObjectOutputHtmlCss *>(currentOutput.data())) {
        m_cloudStatus->setVisible(false);
        return;
    }
    const bool uploaded = !p->cloudId().isEmpty();
    // Linked is not published: an upload that left files behind says so.
    const QString gap = uploaded && cloudPublishGap() ? cloudPublishGap()(this, currentOutput) : QString();
    m_cloudStatus->setPixmap(scaledPixmap(this,
                                          !uploaded      ? QStringLiteral(":/images/connect_off.png")
                                          : gap.isEmpty() ? QStringLiteral(":/images/connect_on.png")
                                                          : QStringLiteral(":/images/connect_pending.png"),
                                          QSize(34, 34), Qt::KeepAspectRatio));
    m_cloudStatus->setToolTip(!uploaded      ? tr("This project has not been uploaded yet!")
                              : gap.isEmpty() ? tr("This project has been uploaded.")
                                              : gap);
    m_cloudStatus->setVisible(true);
}

void DockWidgetOutput::showStatusContextMenu(const QPoint &pos)
{
    if (!project())
        return;
    // The menu lives on the stack, which works because exec() returns only after the menu has
    // closed.
    QMenu menu(this);
    fillStatusMenu(&menu);
    menu.exec(m_cloudStatus->mapToGlobal(pos));
}

// Fills the menu without showing it, so the entries do not depend on how it is opened.
void DockWidgetOutput::fillStatusMenu(QMenu *menu)
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    const bool connected = !p->cloudId().isEmpty();
    QAction *disconnectAction = menu->addAction(tr("Disconnect from Crest Cloud"));
    disconnectAction->setEnabled(connected);
    // The controller is fetched when the entry is clicked, not captured when the menu is built, so
    // the click acts on the controller of that moment. Two empty strings clear the link.
    connect(disconnectAction, &QAction::triggered, this, [this] {
        if (const BcObjectProjectControllerSPtr c = controller())
            c->slotSetBcloudId(QString(), QString());
    });
    QMenu *accountMenu = menu->addMenu(tr("Select Crest Cloud Account"));
    const CloudAccountSwitch &cloud = cloudAccountSwitch();
    const QList<CloudAccountEntry> accounts = cloud.accounts ? cloud.accounts() : QList<CloudAccountEntry>();
    for (const CloudAccountEntry &account : accounts) {
        QAction *item = accountMenu->addAction(account.label);
        item->setCheckable(true);
        item->setChecked(account.id == p->cloudAccountId());
        // The id is captured by value, since the list it comes from is gone once this method
        // returns. The hook is looked up again on the click for the same reason as the controller.
        connect(item, &QAction::triggered, this, [id = account.id] {
            if (cloudAccountSwitch().choose)
                cloudAccountSwitch().choose(id);
        });
    }
    // The submenu stays visible but disabled while the project is not linked or there is no
    // account to choose.
    accountMenu->menuAction()->setEnabled(connected && !accounts.isEmpty());
}

// Serves both the plain add command and the template entries, and tells them apart by the sender.
// A direct call has no sender and creates a new output from scratch.
void DockWidgetOutput::addOutput()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (action && addTemplateActions.contains(action)) {
        addOutputFromTemplate(addTemplateActions.value(action));
        return;
    }
    const BcObjectProjectSPtr p = project();
    const BcObjectProjectControllerSPtr c = controller();
    if (!p || !c || !p->configuration())
        return;
    // The element is created by the project's document, but that alone does not put it into the
    // tree. Item and controller are given the same element, so both work on the same data.
    const QDomElement element = p->domDocument().createElement(QStringLiteral("htmlcss"));
    auto *item = new TscConfigObjectOutputHtmlCss(element);
    // The skin the sample output uses, so that a first export shows a working player; left
    // empty when it is not installed, as an export needs the file.
    const QString sampleSkin = QStringLiteral("default");
    if (QFileInfo(p->skinFilePath(sampleSkin, false)).isFile())
        item->setSkinFile(sampleSkin);
    // The start values are set before the controller creates the output, so it is handed over
    // already filled.
    addOutputInitValues(item);
    c->slotCreateOutput(item, element, tr("Create Web Output"));
    setCurrentOutput(item, true);
    // The page stays enabled only if both the setting and the item say so; the setting can switch
    // it off but never on.
    item->html->setEnabled(BcAppSettings::htmlOutputEnabled.value() && item->html->enabled());
    // The item is in the configuration by now. chooseNewOutputFiles() leaves it out of the
    // comparison, otherwise it could collide with itself.
    chooseNewOutputFiles(item);
    finishAddOutput();
}

// Finds a folder no other output uses and that is not on disk, then file names no other output
// has. It needs a project with a configuration, which both callers check first.
void DockWidgetOutput::chooseNewOutputFiles(TscConfigObjectOutputItem *item)
{
    const BcObjectProjectSPtr p = project();
    QList<TscConfigObjectOutputItem *> others = p->configuration()->output->outputs;
    others.removeAll(item);
    const QString base = QDir::fromNativeSeparators(BcAppSettings::outputFolder.value());
    QString candidate = absoluteOutputPath(base);
    QString folder;
    // Without an absolute path the disk cannot be asked, so the configured folder is taken as it
    // is and the name counters below keep the outputs apart.
    if (!QFileInfo(candidate).isRelative()) {
        int n = 0;
        // The number is always added to the configured folder, not to the last candidate. If
        // "output" exists and another output already uses "output-1", the result is "output-2",
        // not "output-1-1".
        const auto next = [&] { candidate = p->absolutePath(base, true) + QLatin1Char('-') + QString::number(++n); };
        for (;;) {
            while (QFileInfo::exists(candidate))
                next();
            folder = p->relativeOrUrlPath(candidate);
            bool used = false;
            // An output that was never exported has no folder on disk yet, so the disk check alone
            // would miss it. Both sides go through the same path conversion to be comparable as
            // text.
            for (TscConfigObjectOutputItem *other : std::as_const(others)) {
                const QString otherFolder =
                    p->relativeOrUrlPath(QFileInfo(p->absolutePath(other->filename(), true)).absolutePath());
                if (otherFolder == folder)
                    used = true;
            }
            // After a used folder is skipped, the outer loop starts over, because the next
            // candidate has to pass the disk check as well.
            if (!used)
                break;
            next();
        }
    } else {
        folder = base;
    }
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString fileBase = BcAppSettings::outputFile.value();
    // One counter serves both names and does not go back. If "pano.xml" is taken, the
    // configuration becomes "pano_1.xml"; if "index.html" is taken too, counting goes on and the
    // page becomes "index_2.html". A free "index.html" is used without a number.
    int k = 0;
    const auto configName = [&]() -> QString {
        return folder + fileBase + (k > 0 ? QStringLiteral("_") + QString::number(k) : QString()) + QStringLiteral(".xml");
    };
    const auto taken = [&others](const QString &name, bool page) {
        for (TscConfigObjectOutputItem *other : others) {
            if ((page ? other->html->filename() : other->filename()) == name)
                return true;
        }
        return false;
    };
    QString config = configName();
    while (taken(config, false)) {
        ++k;
        config = configName();
    }
    QString page = folder + QStringLiteral("index.html");
    while (taken(page, true)) {
        ++k;
        page = folder + QStringLiteral("index_%1.html").arg(k);
    }
    item->setFilename(config);
    item->html->setFilename(page);
}

// Reads a stored output, copies it into the project and gives it new file names when they would
// clash with an existing output.
void DockWidgetOutput::addOutputFromTemplate(const QString &name)
{
    const BcObjectProjectSPtr p = project();
    const BcObjectProjectControllerSPtr c = controller();
    if (!p || !c || !p->configuration())
        return;
    const QString path = outputTemplatePath(name);
    // A template is an output of a project file, and read with its limits; what is no
    // regular file (a FIFO would hold an open that waits) is refused before it is opened
    // for reading.
    QByteArray bytes;
    QString error;
    const BcOutsideFile::Status read = BcOutsideFile::readFile(path, BcOutsideFile::ProjectFile, &bytes, &error);
    if (read == BcOutsideFile::CannotOpen) {
        warn(this, tr("Error opening template file!"));
        return;
    }
    QDomDocument document;
    BcXmlReader reader(BcXmlReader::ProjectFile, QDir::toNativeSeparators(path));
    // The parser runs only if the file was read in full. The message shown is the one of the step
    // that failed: the file error if there is one, otherwise the parser's.
    if (read != BcOutsideFile::Read || !reader.read(bytes, &document)) {
        warn(this, tr("Error reading template file!") + QLatin1Char('\n') + (error.isEmpty() ? reader.message() : error));
        return;
    }
    const QDomNode first = document.firstChild();
    if (first.nodeName() != QLatin1String("htmlcss"))
        return;
    // A DOM node belongs to the document that created it, so a deep copy is made for the project's
    // document before an item is built on it.
    const QDomNode node = p->domDocument().importNode(first, true);
    auto *item = new TscConfigObjectOutputHtmlCss(node);
    // Another output writing into the same folder or files would overwrite it, so the
    // copy gets folder and names of its own then, as a new output from scratch does.
    const QString folder = folderOf(item->filename());
    // The copy is not in the configuration yet, so it is compared with other outputs only. One
    // match is enough, since chooseNewOutputFiles() takes all of them into account.
    for (TscConfigObjectOutputItem *other : std::as_const(p->configuration()->output->outputs)) {
        if (folderOf(other->filename()) == folder || other->filename() == item->filename()
            || other->html->filename() == item->html->filename()) {
            chooseNewOutputFiles(item);
            break;
        }
    }
    c->slotCreateOutput(item, node, tr("Create Web Output"));
    setCurrentOutput(item, true);
    finishAddOutput();
}

// The common end of both ways to add an output. The list has to be rebuilt before the selection,
// because the new output has no entry in it until then.
void DockWidgetOutput::finishAddOutput()
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    p->setActiveOutput(currentOutput, false);
    updateOutputList();
    selectListedOutput(currentOutput);
    updateOutput();
}

// Fills in the values of the output's template, or of normal.bct when it names none. Outputs that
// are not players are left untouched.
void DockWidgetOutput::addOutputInitValues(TscConfigObjectOutputItem *newOutput)
{
    const BcObjectProjectSPtr p = project();
    auto *player = qobject_cast<TscConfigObjectOutputPlayer *>(newOutput);
    if (!p || !player)
        return;
    const QDir folder = qobject_cast<TscConfigObjectOutputHtmlCss *>(newOutput)
                            ? htmlTemplateDirectory(QStringLiteral("html5"))
                            : htmlTemplateDirectory();
    QString name = newOutput->html->htmlTemplate();
    if (name.isEmpty())
        name = QStringLiteral("normal.bct");
    HtmlTemplateScripts scripts;
    QVariantMap values;
    // Loading returns 0 on success. If it fails, the map stays empty and is still stored, so no
    // earlier values remain.
    if (loadHtmlTemplate(scripts, folder.filePath(name)) == 0 && templateFormValues()) {
        try {
            values = templateFormValues()(scripts, p, p->configuration(), newOutput);
        } catch (...) {
            // A broken form leaves the values of an empty form.
            values.clear();
        }
    }
    newOutput->html->setValues(values);
}

// Hands the deletion to the controller with a text naming the step. No question is asked here.
void DockWidgetOutput::deleteOutput()
{
    if (const BcObjectProjectControllerSPtr c = controller(); c && currentOutput && project())
        c->slotDeleteOutput(currentOutput, tr("Delete Web Output"));
}

// Puts one template into three menus. Each menu sends its entries to one slot, which finds the
// template through its sender, so the maps must know each action added here.
void DockWidgetOutput::addTemplateEntry(const QString &name)
{
    addTemplateActions.insert(m_addTemplateMenu->addAction(name, this, &DockWidgetOutput::addOutput), name);
    replaceTemplateActions.insert(m_replaceTemplateMenu->addAction(name, this, &DockWidgetOutput::overwriteTemplate),
                                  name);
    deleteTemplateActions.insert(m_deleteTemplateMenu->addAction(name, this, &DockWidgetOutput::deleteTemplate), name);
}

void DockWidgetOutput::buildTemplateMenus()
{
    // Clearing a menu deletes the actions it owns. The maps use those pointers as keys, so they
    // are emptied in the same step and hold no pointer to a deleted action.
    m_addTemplateMenu->clear();
    m_replaceTemplateMenu->clear();
    m_deleteTemplateMenu->clear();
    addTemplateActions.clear();
    replaceTemplateActions.clear();
    deleteTemplateActions.clear();
    for (const QString &name : outputTemplateNames())
        addTemplateEntry(name);
}

// False means either that no output is selected or that writing failed; the callers show the same
// message for both.
bool DockWidgetOutput::writeTemplateOfSelected(const QString &path)
{
    return currentOutput && writeOutputTemplate(path, currentOutput->node());
}

void DockWidgetOutput::saveOutputAsTemplate()
{
    if (!project() || !currentOutput)
        return;
    // The dialog is built anew in each round and starts with the last text entered, so a rejected
    // name can be corrected instead of typed again. The text is remembered even when it is
    // invalid.
    QString name = m_lastTemplateName;
    for (;;) {
        QInputDialog dialog(this);
        dialog.setWindowTitle(tr("Template Name"));
        dialog.setLabelText(tr("Template Name:"));
        dialog.setTextValue(name);
        if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
            return;
        name = dialog.textValue();
        m_lastTemplateName = name;
        if (isValidOutputTemplateName(name))
            break;
        warn(this, tr("The template name you entered is invalid.\nYou may only use characters 'A-Z', 'a-z', '0-9' "
                      "and '_'!"));
    }
    const QString path = outputTemplatePath(name);
    // Noted before writing, because the file exists afterwards in any case. A replaced template
    // already has its menu entries and must not get a second set.
    const bool existed = QFileInfo::exists(path);
    if (existed) {
        const auto answer = BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                                              tr("A template with the given name already exists in your templates "
                                                 "folder. \nDo you want to replace it?"),
                                              QMessageBox::Yes | QMessageBox::No, this);
        if (answer != QMessageBox::Yes)
            return;
    }
    if (!writeTemplateOfSelected(path)) {
        warn(this, tr("Error creating template file!"));
        return;
    }
    if (!existed)
        addTemplateEntry(name);
}

// Replaces the template behind the clicked entry with the selected output, without a further
// question.
void DockWidgetOutput::overwriteTemplate()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action || !replaceTemplateActions.contains(action))
        return;
    if (!writeTemplateOfSelected(outputTemplatePath(replaceTemplateActions.value(action))))
        warn(this, tr("Error opening template file!"));
}

void DockWidgetOutput::deleteTemplate()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action || !deleteTemplateActions.contains(action))
        return;
    const QString name = deleteTemplateActions.value(action);
    const auto answer = BcMessageBox::ask(QMessageBox::Question, tr("Delete Template"),
                                          tr("Delete template %1?").arg(name), QMessageBox::Yes | QMessageBox::No,
                                          this);
    if (answer != QMessageBox::Yes)
        return;
    // The file goes first. If it cannot be removed, the menu entries stay, as the template is
    // still there to be used.
    if (!QFile::remove(outputTemplatePath(name))) {
        warn(this, tr("Error deleting template file!"));
        return;
    }
    // The sender is among them and still delivering its signal: deleted later.
    const auto drop = [&name](QMap<QAction *, QString> &actions) {
        // keys() returns a list of its own, so entries can be taken out of the map while looping.
        // Removing the action from its menu hides it at once, although the object lives on until
        // the event loop runs again.
        for (QAction *entry : actions.keys(name)) {
            actions.remove(entry);
            if (QWidget *menu = qobject_cast<QWidget *>(entry->parent()))
                menu->removeAction(entry);
            entry->deleteLater();
        }
    };
    drop(addTemplateActions);
    drop(replaceTemplateActions);
    drop(deleteTemplateActions);
}
