/*
 * Lets the user change a file label's path by dialog, text entry, menu or drop. Paths from these
 * routes go through setFileName, which works out the form to keep, shows it and stores it in
 * filePath; the signal follows, so a listener reads the new value. baseFolder, absolutePath and
 * directoryMode are read at that moment: set them first, as changing them later does not rewrite a
 * path already kept. fullFilePath goes the other way, from the kept value to a full path.
 */
#include "common/bcfilelabeledit.h"

#include "common/bcdialogrunner.h"
#include "common/bcfileeditrules.h"
#include "common/bcplatformhelpers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

using namespace BcFileEditRules;

BcFileLabelEdit::BcFileLabelEdit(const QString &text, QWidget *parent, Qt::WindowFlags flags)
    : BcFileLabel(text, parent, flags)
    , openButton(createOpenButton())
    , m_openButton(openButton)
{
    connect(openButton, &QPushButton::clicked, this, &BcFileLabelEdit::openFileDialog);
    setAcceptDrops(true);
}

// A button that was laid out belongs to its parent and may already be gone; the QPointer then
// reads null, where openButton would dangle. Only a button still without a parent is deleted here.
BcFileLabelEdit::~BcFileLabelEdit()
{
    if (m_openButton && !m_openButton->parent())
        delete m_openButton.data();
}

void BcFileLabelEdit::setFileName(const QString &path)
{
    if (isUrl(path)) {
        setDisplayText(path);
        setFilePath(path);
        return;
    }
    QString kept = storedForm(path);
    if (!kept.isEmpty()) {
        const QDir base(baseFolder);
        // With the base folder /data/album, /data/album/img/a.jpg gives img/a.jpg; with
        // absolutePath set, img/a.jpg gives the full path. An empty base folder makes QDir stand
        // for the working directory, a candidate that keepRule turns down.
        QString candidate = absolutePath ? base.absoluteFilePath(kept) : base.relativeFilePath(kept);
        // An empty value would be shown as "-" and read as no path, so the base folder itself is
        // written as ".".
        if (!absolutePath && candidate.isEmpty() && directoryMode)
            candidate = QStringLiteral(".");
        kept = keepRule(kept, candidate, baseFolder);
    }
    setDisplayText(QDir::toNativeSeparators(kept));
    // Must follow setDisplayText, which clears filePath and the tool tip.
    setFilePath(kept);
}

void BcFileLabelEdit::setDisplayText(const QString &text)
{
    showText(text);
    filePath.clear();
    setToolTip(QString());
}

QString BcFileLabelEdit::fullFilePath() const
{
    // A text set through setDisplayText leaves filePath empty, so the shown text stands in for it.
    // With neither, the result is the base folder.
    const QString path = storedForm(QDir::fromNativeSeparators(filePath.isEmpty() ? fileName() : filePath));
    if (isUrl(path))
        return path;
    if (path.isEmpty())
        return baseFolder;
    return joinedToBase(baseFolder, path);
}

void BcFileLabelEdit::clear()
{
    setFileName(QString());
}

// Unlike clear(), this is a user action, so it announces the change.
void BcFileLabelEdit::clearFile()
{
    setFileName(QString());
    emit editingFinished();
}

void BcFileLabelEdit::openFileDialog()
{
    const QString start = dialogStart(isUrl(filePath) ? QString() : fullFilePath());
    if (directoryMode) {
        const QString answer = askForFolder(this, dialogCaption, start);
        if (answer.isEmpty())
            return;
        setFileName(chosenFolder(answer, baseFolder, absolutePath));
        emit editingFinished();
        return;
    }
    // A missing file cannot be picked for opening, so the dialog falls back to the base folder.
    // When a name to write is asked for, a file that does not exist yet is normal and its path is
    // kept as the start.
    const QString startFolder = QFileInfo::exists(start) || !openExisting ? start : baseFolder;
    const QString answer = askForFile(this, dialogCaption, startFolder, fileFilter, openExisting);
    if (answer.isEmpty())
        return;
    setFileName(answer);
    emit editingFinished();
}

void BcFileLabelEdit::editFile()
{
    QString current = filePath;
    // Remembers that the edited text had no path behind it, so that the answer goes back through
    // setDisplayText and does not turn into a path. With nothing shown at all this stays false,
    // and the answer is taken as a path.
    bool fromShownText = false;
    if (current.isEmpty() && !fileName().isEmpty()) {
        current = fileName();
        fromShownText = true;
    }
    if (!isUrl(current))
        current = QDir::toNativeSeparators(current);

    QInputDialog dialog(this);
    dialog.setWindowTitle(directoryMode ? tr("Directory Name") : tr("Filename"));
    dialog.setLabelText(directoryMode ? tr("Directory Name:") : tr("Filename:"));
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(current);
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
        return;
    QString answer = dialog.textValue();
    // A refused empty answer leaves the old value in place and emits nothing.
    if (answer.isEmpty() && !allowClear) {
        QMessageBox warning(QMessageBox::Warning, tr("Warning"),
                            directoryMode ? tr("The directory name cannot be empty!")
                                          : tr("The filename cannot be empty!"),
                            QMessageBox::Ok, this);
        BcDialogRunner::current()->run(&warning);
        return;
    }
    if (!isUrl(answer))
        answer = storedForm(QDir::fromNativeSeparators(answer));
    if (fromShownText)
        setDisplayText(answer);
    else
        setFileName(answer);
    emit editingFinished();
}

void BcFileLabelEdit::openInFinder()
{
    if (isUrl(filePath)) {
        QDesktopServices::openUrl(QUrl(filePath));
        return;
    }
    const QString path = fullFilePath();
    if (!path.isEmpty())
        showInExplorer(path);
}

// Unlike the base label's menu this one is never null: a label without a path still needs "Edit"
// to get one.
QMenu *BcFileLabelEdit::createContextMenu()
{
    auto *menu = new QMenu(this);
    if (allowClear)
        menu->addAction(tr("Clear"), this, &BcFileLabelEdit::clearFile);
    menu->addAction(tr("Edit"), this, &BcFileLabelEdit::editFile);
    menu->addSeparator();
    menu->addAction(QCoreApplication::translate("System", "Show in Explorer"), this, &BcFileLabelEdit::openInFinder);
    return menu;
}

void BcFileLabelEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        editFile();
}

void BcFileLabelEdit::dragEnterEvent(QDragEnterEvent *event)
{
    acceptMatchingDrag(event, fileFilter);
}

// The filter was applied when the drag entered, and Qt sends moves only after that was accepted,
// so nothing is tested again.
void BcFileLabelEdit::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void BcFileLabelEdit::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    // Only the first of several dropped files counts.
    const QUrl &url = urls.constFirst();
    setFileName(url.isLocalFile() ? url.toLocalFile() : url.toString());
    // Reports a copy whatever was proposed, so a source that offered a move has no cause to remove
    // its file.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit fileDropped();
}
