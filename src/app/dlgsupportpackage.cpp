/*
 * Gathers the items the user ticks into a private temporary folder and packs that folder into one
 * ZIP file. Accepting the dialog drives it all: the files are collected first, then the user picks
 * the archive's name, and then the archive is written with a progress dialog. The folder is flat,
 * so items share one set of file names. Environment variables and settings pass through filters
 * that hold back values that look like passwords or keys. The temporary folder lives from the
 * constructor until the dialog is accepted, rejected or destroyed, and its copies go with it.
 */
#include "app/dlgsupportpackage.h"

#include "app/bcapplication.h"
#include "common/bcdialogrunner.h"
#include "common/bcplatformhelpers.h"
#include "common/bcprogressdialog.h"
#include "common/bcuisettings.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "export/bczipentryinfo.h"
#include "project/bcobjectelementpointhotspot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// Proxy and service addresses carry their login in the address itself.
bool carriesLogin(const QString &value)
{
    const QUrl address(value, QUrl::StrictMode);
    // A user name and password in front of the host make this true; a plain host with a port does
    // not. Ordinary text that does not parse as an address counts as no login.
    return address.isValid() && !address.password().isEmpty();
}

} // namespace

// Builds the list of items and creates the temporary folder at once, so accept() only has to check
// that it is there.
DlgSupportPackage::DlgSupportPackage(QWidget *parent, BcObjectProjectSPtr project)
    : QDialog(parent)
    , m_project(std::move(project))
    , m_parentWindow(parent)
{
    setWindowTitle(tr("Create Support Package"));
    auto *layout = new QVBoxLayout(this);
    // The dialog keeps the size its content asks for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *text = new QLabel(
        tr("The Support Package is a way to collect all the files needed for when you need to contact support for "
           "help.\nSelect all the items you would like to have included in the package which will be compiled in a "
           "ZIP.\nYou can then send this ZIP to %1.")
            .arg(BcUiSettings::makerAddress(BcUiSettings::MakerAddress::SupportMail)));
    // Without this the label would guess the format, and text that looks like markup would be
    // rendered instead of shown as it stands.
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);

    auto *group = new QGroupBox(tr("Support Package Items"));
    auto *items = new QVBoxLayout(group);
    // The order here is the order on screen. Each item that collect() asks about needs a row,
    // because it reads the item's box without checking that there is one. Input images and hotspot
    // media start unticked.
    const struct {
        Item item;
        QString text;
        bool on;
    } rows[] = {
        {Screenshot, tr("Screenshot"), true},
        {ProjectFile, tr("Project file"), true},
        {InputImages, tr("Input images"), false},
        {SkinFiles, tr("Skin files"), true},
        {HotspotMedia, tr("Hotspot media files"), false},
        {SystemInformation, tr("System information"), true},
        {Settings, tr("Turnscope settings"), true},
    };
    for (const auto &row : rows) {
        m_boxes[row.item] = new QCheckBox(row.text);
        m_boxes[row.item]->setChecked(row.on);
        items->addWidget(m_boxes[row.item]);
    }
    layout->addWidget(group);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(tr("Create Package"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &DlgSupportPackage::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DlgSupportPackage::reject);
    layout->addWidget(buttons);

    // A fresh folder of our own that no other user can have prepared.
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/bcsw_supportpackage_XXXXXX"));
}

// Defaulted here, where QTemporaryDir is a complete type, as destroying the folder object
// requires. Its destruction also deletes the folder on disk.
DlgSupportPackage::~DlgSupportPackage() = default;

// Empty when the folder could not be created or has already been released. Code that writes into
// the folder must rule this out first, since an empty path would stand for the current directory;
// accept() does so before it calls collect().
QString DlgSupportPackage::temporaryFolder() const
{
    return m_folder && m_folder->isValid() ? m_folder->path() : QString();
}

// Matches parts of words in any case and so rather removes too much: "SSH_AUTH_SOCK" is caught by
// AUTH, but "KEYBOARD_LAYOUT" is caught by KEY as well.
bool DlgSupportPackage::looksSecret(const QString &name)
{
    static const char *const words[] = {"KEY", "TOKEN", "SECRET", "PASS", "AUTH", "CREDENTIAL", "COOKIE"};
    const QString upper = name.toUpper();
    for (const char *word : words) {
        if (upper.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

// Builds the text of systeminfo.txt. A held-back variable keeps its name and shows "(removed)" as
// its value, so the reader still sees that it was set. Names and values are tested separately,
// because a proxy variable has a harmless name but may carry a login in its value.
QByteArray DlgSupportPackage::systemInformation()
{
    const BcApplication *application = BcApplication::instance();
    // Without an application object the build number compiled into the program is used.
    const QString build = application ? application->buildNumber() : QLatin1String(BcBuild::buildNumber);
    QStringList environment;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    const QStringList names = system.keys();
    for (const QString &name : names) {
        const QString value = system.value(name);
        environment << name + QLatin1Char('=')
                + (looksSecret(name) || carriesLogin(value) ? QStringLiteral("(removed)") : value);
    }
    QString text;
    text += QStringLiteral("Software Version: ") + QCoreApplication::applicationVersion() + QLatin1Char(' ')
        + tr("64bit") + QLatin1Char('\n');
    // The Qt version here is the one the program was compiled against, not the one found at run
    // time.
    text += QStringLiteral("Build Revision: ") + build + QLatin1Char('/') + QLatin1String(QT_VERSION_STR)
        + QLatin1Char('\n');
    text += QStringLiteral("CPU Architecture: ") + QSysInfo::currentCpuArchitecture() + QLatin1Char('\n');
    text += QStringLiteral("OS Version: ") + QSysInfo::prettyProductName() + QLatin1Char('\n');
    text += QStringLiteral("Kernel Type: ") + QSysInfo::kernelType() + QLatin1Char('\n');
    text += QStringLiteral("Kernel Version: ") + QSysInfo::kernelVersion() + QLatin1Char('\n');
    text += QStringLiteral("Environment Variables:\n") + environment.join(QLatin1Char('\n'));
    return text.toUtf8();
}

// Copies the program's settings into an INI file. Unlike the environment variables, a setting that
// is held back leaves no trace, not even its name.
bool DlgSupportPackage::writeSettings(const QString &fileName)
{
    const QSettings source{QLatin1String(BcBuild::organisationName), QLatin1String(BcBuild::productName)};
    QSettings copy(fileName, QSettings::IniFormat);
    const QStringList keys = source.allKeys();
    for (const QString &key : keys) {
        // Cloud sign-ins and anything that looks like a key or password stay at home.
        const QVariant value = source.value(key);
        // The key includes its groups, so a group whose name looks secret keeps all its settings
        // out.
        if (key.startsWith(QLatin1String("bcloud/")) || looksSecret(key) || carriesLogin(value.toString()))
            continue;
        copy.setValue(key, value);
    }
    // Writes the file now, so that the status below includes errors from writing and not only from
    // the calls before.
    copy.sync();
    return copy.status() == QSettings::NoError;
}

// Packs the files directly in the folder, without subfolders. The progress may be null, but error
// must point to a string, as it is set on failure. A cancel is not a failure: the files packed so
// far form a complete archive, and the result is true.
bool DlgSupportPackage::writeArchive(const QString &archive, const QString &folder, const BcProgressSPtr &progress,
                                     QString *error)
{
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdCreate)) {
        *error = tr("The ZIP file '%1' cannot be created.").arg(QDir::toNativeSeparators(archive));
        return false;
    }
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Unsorted);
    if (progress) {
        progress->setLabel(tr("Creating ZIP file"));
        progress->setMaximum(int(files.size()));
    }
    bool written = true;
    for (const QFileInfo &info : files) {
        QCoreApplication::processEvents();
        // Skips the remaining files instead of returning, so the archive is still closed properly
        // below.
        if (progress && progress->isCanceled())
            continue;
        if (progress)
            progress->increment();
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Lives inside the loop, so each entry is gone before the archive it writes to is closed.
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::WriteOnly, bcZipEntryInfo(info.fileName()), nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION)) {
            written = false;
            break;
        }
        const qint64 size = file.size();
        // Small files go in at one stroke. Larger ones go piece by piece, which saves memory and
        // lets the window react between pieces.
        if (size <= pieceSize) {
            written = entry.write(file.readAll()) == size;
        } else {
            // A started entry is finished even when the user cancels meanwhile: the archive
            // then ends after a whole file, never in the middle of one.
            const BcProgressSPtr sub = progress ? progress->asyncProgress() : BcProgressSPtr();
            if (sub) {
                sub->setLabel(info.fileName());
                // The division rounds down, so the last, shorter piece needs the extra step: a
                // file of two and a half pieces gives 2 + 1 = 3.
                sub->setMaximum(int(size / pieceSize + 1));
                sub->setValue(0);
            }
            while (written && !file.atEnd()) {
                const QByteArray piece = file.read(pieceSize);
                // An empty piece before the end of the file means that reading failed. Writing it
                // would succeed with 0 of 0 bytes, and the loop would never end.
                written = !piece.isEmpty() && entry.write(piece) == piece.size();
                if (sub)
                    sub->increment();
                QCoreApplication::processEvents();
            }
        }
        // Closing finishes the entry and can itself fail, so the error is read only afterwards.
        entry.close();
        if (!written || entry.getZipError() != ZIP_OK) {
            written = false;
            break;
        }
    }
    // Closing writes the archive's directory, without which the ZIP cannot be read, so its error
    // counts too. A failed archive is deleted rather than left half written.
    zip.close();
    if (!written || zip.getZipError() != ZIP_OK) {
        *error = tr("The ZIP file '%1' cannot be written.").arg(QDir::toNativeSeparators(archive));
        QFile::remove(archive);
        return false;
    }
    return true;
}

// Puts a file into the temporary folder under its bare name. Empty paths, folders and missing
// files are passed over silently, so callers need not check whether a file exists.
void DlgSupportPackage::copyInto(const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // An existing name stays: the first file of a name is the one packed.
    QFile::copy(file, QDir(temporaryFolder()).filePath(QFileInfo(file).fileName()));
}

// Fills the temporary folder with the ticked items. It needs a valid folder and copes with a null
// project, for which only the items that do not depend on one are gathered.
void DlgSupportPackage::collect()
{
    const QDir folder(temporaryFolder());
    const auto on = [this](Item item) { return m_boxes[item]->isChecked(); };
    // This is the file on disk, so changes not yet saved are not in it; a project that was never
    // saved has no file to copy.
    if (on(ProjectFile) && m_project && !m_project->fileName().isEmpty())
        copyInto(m_project->fileName());
    if (on(InputImages) && m_project) {
        for (const BcObjectImageSPtr &image : std::as_const(m_project->images)) {
            if (image && !image->fileName.isEmpty())
                copyInto(m_project->absolutePath(image->fileName, true));
        }
    }
    if (on(SkinFiles) && m_project) {
        const QList<TscConfigObjectOutputHtmlCss *> outputs = m_project->htmlOutputs();
        for (TscConfigObjectOutputHtmlCss *output : outputs) {
            if (output && !output->skinFile().isEmpty())
                copyInto(m_project->skinFilePath(output->skinFile(), false));
        }
    }
    if (on(SystemInformation)) {
        QFile file(folder.filePath(QStringLiteral("systeminfo.txt")));
        if (file.open(QIODevice::WriteOnly))
            file.write(systemInformation());
    }
    if (on(Settings))
        writeSettings(folder.filePath(QStringLiteral("settings.ini")));
    if (on(Screenshot)) {
        // The parent window comes to the front and this dialog hides, so that it does not cover
        // the window in the picture. It returns once the picture is saved.
        if (m_parentWindow) {
            m_parentWindow->raise();
            m_parentWindow->activateWindow();
        }
        hide();
        saveScreenshot(folder.filePath(QStringLiteral("screenshot.png")));
        show();
        raise();
    }
    if (on(HotspotMedia) && m_project) {
        for (const BcObjectElementSPtr &element : std::as_const(m_project->elements)) {
            // The cast gives null for other kinds of element, which have no media to pack.
            auto *hotspot = qobject_cast<BcObjectElementPointHotspot *>(element.get());
            if (!hotspot)
                continue;
            // The address is a file only for some hotspots; for the others there is nothing to
            // copy. The custom image is checked on its own, so one hotspot can add two files.
            if (hotspot->linksToMediaFile() && !hotspot->url.isEmpty())
                copyInto(m_project->absolutePath(hotspot->url, true));
            if (!hotspot->customImagePath.isEmpty())
                copyInto(m_project->absolutePath(hotspot->customImagePath, true));
        }
    }
}

// Collects before asking where to save, so the screenshot is taken before the file dialog or the
// progress dialog can appear in it. Cancelling the file dialog writes no archive but still closes
// this dialog.
void DlgSupportPackage::accept()
{
    if (!temporaryFolder().isEmpty()) {
        collect();
        // The time is written with a hyphen because Windows allows no colon in file names.
        const QString suggestion =
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                .filePath(QStringLiteral("SupportPackage_%1")
                              .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm"))));
        QFileDialog dialog(m_parentWindow, tr("Save Support Package File"), suggestion, tr("Zip File (*.zip)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOptions(BcApplication::fileDialogOptions());
        QString archive;
        if (BcDialogRunner::current()->run(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            archive = dialog.selectedFiles().first();
        if (!archive.isEmpty()) {
            BcProgressDialog progressDialog(this);
            progressDialog.show();
            const BcProgressSPtr progress = progressDialog.progress();
            progress->setProcessEvents(true);
            QString error;
            if (writeArchive(archive, temporaryFolder(), progress, &error)) {
                showInExplorer(archive);
            } else {
                QMessageBox box(QMessageBox::Warning, windowTitle(), error, QMessageBox::Ok, this);
                BcDialogRunner::current()->run(&box);
            }
        }
    }
    // The gathered copies are deleted as soon as the archive is done, without waiting for the
    // dialog object to be destroyed.
    m_folder.reset();
    QDialog::accept();
}

// Nothing has been collected at this point, as only accept() does that; the folder made by the
// constructor is removed.
void DlgSupportPackage::reject()
{
    m_folder.reset();
    QDialog::reject();
}
