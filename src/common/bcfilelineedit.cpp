/*
 * Edits a path as plain text: the text is the only value kept, and absoluteText works out the full
 * path from it whenever a dialog or the file manager needs one. Dialog answers and drops are made
 * relative to baseFolder before they become the text, so baseFolder must be set before setPath is
 * called. Text that is typed or set with setText is left as it is.
 */
#include "common/bcfilelineedit.h"

#include "common/bcfileeditrules.h"
#include "common/bcplatformhelpers.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <memory>

using namespace BcFileEditRules;

BcFileLineEdit::BcFileLineEdit()
    : openButton(createOpenButton())
    , m_openButton(openButton)
{
    connect(openButton, &QPushButton::clicked, this, &BcFileLineEdit::openFileDialog);
    setAcceptDrops(true);
    // Follows textChanged, not textEdited, so text set by code updates the tool tip too.
    connect(this, &QLineEdit::textChanged, this, &BcFileLineEdit::updateToolTip);
}

BcFileLineEdit::~BcFileLineEdit()
{
    // A parent deletes its own button, and the QPointer is null once that has happened; this
    // covers the button that was never laid out.
    if (m_openButton && !m_openButton->parent())
        delete m_openButton.data();
}

void BcFileLineEdit::setPath(const QString &path)
{
    setText(QDir::toNativeSeparators(relativeByKeepRule(storedForm(path), baseFolder, false)));
}

QString BcFileLineEdit::absoluteText() const
{
    // With the base folder /data, the text img/a.jpg gives /data/img/a.jpg; an empty text gives
    // /data itself.
    const QString path = storedForm(QDir::fromNativeSeparators(text()));
    if (path.isEmpty())
        return baseFolder;
    return joinedToBase(baseFolder, path);
}

void BcFileLineEdit::openFileDialog()
{
    const QString start = dialogStart(isUrl(text()) ? baseFolder : absoluteText());
    if (directoryMode) {
        const QString answer = askForFolder(this, dialogCaption, start);
        if (answer.isEmpty())
            return;
        // chosenFolder has already applied the base folder rule, so the text is set directly and
        // not through setPath.
        setText(QDir::toNativeSeparators(chosenFolder(answer, baseFolder, false)));
        emit editingFinished();
        return;
    }
    const QString answer = askForFile(this, dialogCaption, start, fileFilter, openExisting);
    if (answer.isEmpty())
        return;
    setPath(answer);
    // setText does not emit editingFinished, so the dialog has to. A cancelled dialog returns
    // earlier, with the text unchanged and no signal.
    emit editingFinished();
}

void BcFileLineEdit::updateToolTip()
{
    setToolTip(text());
}

void BcFileLineEdit::openInFinder()
{
    if (text().isEmpty())
        return;
    showInExplorer(absoluteText());
}

QMenu *BcFileLineEdit::createContextMenu()
{
    if (text().isEmpty())
        return createStandardContextMenu();
    auto *menu = new QMenu(this);
    menu->addAction(QCoreApplication::translate("System", "Show in Explorer"), this, &BcFileLineEdit::openInFinder);
    return menu;
}

void BcFileLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createContextMenu());
    // Both branches of createContextMenu return a menu, so no null test is needed. exec() blocks
    // until the menu closes, after which the pointer deletes it.
    menu->exec(event->globalPos());
}

void BcFileLineEdit::dragEnterEvent(QDragEnterEvent *event)
{
    acceptMatchingDrag(event, fileFilter);
}

void BcFileLineEdit::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void BcFileLineEdit::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    setPath(urls.constFirst().toLocalFile());
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit fileDropped();
}
