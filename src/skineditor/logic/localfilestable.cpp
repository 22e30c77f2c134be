/*
 * Lists files held by name and content, renames them in place and adds new ones from disk. addRow
 * lets the user choose paths, and addFiles reads them, checks the names and signals the accepted
 * ones inside one undo macro. Renames and additions share the check in isAcceptableName. The list
 * itself is changed by the receivers of the signals, and slotUpdateEditTable then brings row count
 * and height in line.
 */
#include "skineditor/logic/localfilestable.h"

#include "skineditor/bcdesktopskineditorwindow.h"
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "common/bcmessagebox.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/bcuisettings.h"
#include "common/edittablelineedit.h"
#include "skin/skinexternalfile.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

LocalFilesTable::LocalFilesTable(QList<SkinLocalFileSPtr> *files, QWidget *parent)
    : BcEditTable(parent)
    , m_files(files)
{
    rowName = tr("Local File");
    showHandles = false;
    m_nameEdit = new EditTableLineEdit(this);
    connect(m_nameEdit, &QLineEdit::editingFinished, this, &LocalFilesTable::slotFileEdited);
    m_nameEdit->hide();
    addColumn(tr("File"), 100);
    if (m_files)
        rowCount = int(m_files->size());
    updateHeight();
}

LocalFilesTable::~LocalFilesTable() = default;

SkinLocalFileSPtr LocalFilesTable::fileAt(int row) const
{
    if (!m_files || row < 0 || row >= m_files->size())
        return nullptr;
    return m_files->at(row);
}

QString LocalFilesTable::cellText(int row, int column) const
{
    const SkinLocalFileSPtr file = fileAt(row);
    return file && column == 0 ? file->fileName : QString();
}

void LocalFilesTable::slotUpdateEditTable()
{
    rowCount = m_files ? int(m_files->size()) : 0;
    updateHeight();
}

// Tells whether a name can stand for a file directly in one folder and is not yet taken. The given
// row is left out of the comparison, so a record does not clash with itself; -1 matches no index
// and compares with the whole list. "a/b.css" and ".." are refused, "..a" passes.
bool LocalFilesTable::isAcceptableName(const QString &name, int row) const
{
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (!m_files)
        return true;
    for (int i = 0; i < m_files->size(); ++i) {
        if (i != row && m_files->at(i)->fileName == name)
            return false;
    }
    return true;
}

void LocalFilesTable::warn(const QString &text)
{
    BcMessageBox::ask(QMessageBox::Warning, tr("Warning"), text, QMessageBox::Ok, this);
}

void LocalFilesTable::editCell(int row, int)
{
    const SkinLocalFileSPtr file = fileAt(row);
    if (!file)
        return;
    m_editRow = row;
    m_nameEdit->setText(file->fileName);
    placeEditor();
    m_nameEdit->show();
    m_nameEdit->setFocus(Qt::OtherFocusReason);
}

void LocalFilesTable::placeEditor()
{
    if (m_editRow < 0 || columns.empty())
        return;
    m_nameEdit->setGeometry(handleWidth, (m_editRow + 1) * rowHeight, columns[0]->width, rowHeight);
}

void LocalFilesTable::slotFileEdited()
{
    const SkinLocalFileSPtr file = fileAt(m_editRow);
    if (!file)
        return;
    const QString name = m_nameEdit->text();
    // Finishing the edit with an unchanged name sends nothing, so no change is signalled for it.
    if (name == file->fileName)
        return;
    // The name becomes a file of the output folder.
    if (!isAcceptableName(name, m_editRow)) {
        warn(tr("A local file needs a plain file name of its own: not empty, without \"/\", \"\\\" or \"..\", "
                "and not the name of another local file."));
        return;
    }
    // The content has to be carried over, since the receiver gets a whole new record and not just
    // a name.
    auto changed = std::make_shared<SkinLocalFile>();
    changed->fileName = name;
    changed->data = file->data;
    emit signalModifyLocalFile(m_editRow, changed, m_files);
}

void LocalFilesTable::addRow(int row)
{
    // Only a request at or past the end opens the dialog: with 3 rows, row 3 does and row 1 does
    // nothing.
    if (row < rowCount || !m_files)
        return;
    // A set m_lastFolder takes precedence over the application setting, and only it is updated
    // below, from the first chosen file. Cancelling leaves it alone.
    const QString folder = m_lastFolder ? *m_lastFolder : BcAppSettings::lastFolder.value();
    QFileDialog dialog(this, tr("Choose Files"), BcDesktopSkinEditorWindow::startFolder(folder));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOptions(BcUiSettings::fileDialogOptions());
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (m_lastFolder && !chosen.isEmpty())
        *m_lastFolder = QFileInfo(chosen.first()).absolutePath();
    addFiles(chosen);
}

void LocalFilesTable::addFiles(const QStringList &paths)
{
    if (!m_files || paths.isEmpty())
        return;
    // Read first, so that no empty undo step is left when nothing could be read.
    QList<SkinLocalFileSPtr> read;
    QStringList refused;
    for (const QString &path : paths) {
        QByteArray bytes;
        // An unreadable file is skipped and does not appear in the warning below, which lists
        // refused names only.
        if (!BcOutsideFile::read(path, BcOutsideFile::SkinAsset, &bytes))
            continue;
        auto file = std::make_shared<SkinLocalFile>();
        file->fileName = QFileInfo(path).fileName();
        file->data = bytes;
        // The list is still unchanged at this point, so names accepted earlier in the same run
        // need their own comparison. Choosing x/logo.png and y/logo.png keeps the first and
        // refuses the second.
        bool taken = !isAcceptableName(file->fileName, -1);
        for (const SkinLocalFileSPtr &earlier : std::as_const(read))
            taken = taken || earlier->fileName == file->fileName;
        if (taken)
            refused.append(file->fileName);
        else
            read.append(file);
    }
    if (!read.isEmpty()) {
        // The macro makes one undo step of all additions, so begin and end must stay paired. Its
        // title follows the number of chosen paths: three chosen with one readable still gives the
        // plural.
        emit signalBeginUndoMacro(paths.size() == 1 ? tr("Add Local File") : tr("Add Local Files"));
        for (const SkinLocalFileSPtr &file : std::as_const(read))
            emit signalAddLocalFile(file, m_files);
        emit signalEndUndoMacro();
    }
    // Refreshed before the warning, so that the table already has its new row count while the
    // message box is open.
    slotUpdateEditTable();
    if (!refused.isEmpty())
        warn(tr("These files were not added, since a local file of the same name exists:\n%1")
                 .arg(refused.join(QLatin1Char('\n'))));
}

void LocalFilesTable::deleteRow(int row)
{
    if (const SkinLocalFileSPtr file = fileAt(row))
        emit signalRemoveLocalFile(file, m_files);
}

void LocalFilesTable::resizeEvent(QResizeEvent *event)
{
    // Placed after the base class has handled the resize, so that an open editor follows the
    // column's current width.
    BcEditTable::resizeEvent(event);
    placeEditor();
}
