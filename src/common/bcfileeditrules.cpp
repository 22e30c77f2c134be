/*
 * Converts paths between the form a dialog returns, the form to keep and the place a dialog starts
 * from. relativeByKeepRule builds a relative or absolute candidate and keepRule decides whether it
 * replaces the path; chosenFolder sends a folder through both by way of a file name inside it. The
 * filter text is split into wildcards that decide which drags are accepted. Both ask functions run
 * their dialog through BcDialogRunner and return an empty string when it is not accepted.
 */
#include "common/bcfileeditrules.h"

#include "common/bcdialogrunner.h"
#include "common/bcuisettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

bool BcFileEditRules::isUrl(const QString &path)
{
    return path.contains(QStringLiteral("://"));
}

QString BcFileEditRules::storedForm(const QString &path)
{
    if (isUrl(path))
        return path;
    return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString BcFileEditRules::keepRule(const QString &path, const QString &candidate, const QString &baseFolder)
{
    // The path stays as given when the base is empty, a Qt resource or relative, or when the
    // candidate climbs two levels or more. With base /a/b/c, /a/b/x.png becomes ../x.png, but
    // /a/x.png would be ../../x.png and so stays absolute.
    if (baseFolder.isEmpty() || baseFolder.startsWith(QLatin1Char(':')) || QDir::isRelativePath(baseFolder)
        || candidate.startsWith(QStringLiteral("../..")))
        return path;
    return candidate;
}

QString BcFileEditRules::relativeByKeepRule(const QString &path, const QString &baseFolder, bool absolute)
{
    // An empty base makes QDir stand for the current directory; keepRule then drops that
    // candidate.
    const QDir base(baseFolder);
    const QString candidate = absolute ? base.absoluteFilePath(path) : base.relativeFilePath(path);
    return keepRule(path, candidate, baseFolder);
}

QString BcFileEditRules::joinedToBase(const QString &baseFolder, const QString &path)
{
    if (baseFolder.isEmpty() || !QDir::isRelativePath(path))
        return path;
    // The parts are joined as text, without cleaning: /a and ../b give /a/../b.
    if (baseFolder.endsWith(QLatin1Char('/')))
        return baseFolder + path;
    return baseFolder + QLatin1Char('/') + path;
}

QString BcFileEditRules::dialogStart(const QString &start)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (start.isEmpty())
        return documents;
    if (QDir::isRelativePath(start))
        return QDir::cleanPath(QDir(documents).absoluteFilePath(start));
    return start;
}

QStringList BcFileEditRules::filterPatterns(const QString &fileFilter)
{
    static const QRegularExpression entryPattern(
        QStringLiteral("^(.*)\\(([a-zA-Z0-9_.*? +;#\\-\\[\\]@\\{\\}/!<>\\$%&=^~:\\|]*)\\)$"));
    QStringList patterns;
    for (const QString &entry : fileFilter.split(QStringLiteral(";;"))) {
        const QRegularExpressionMatch match = entryPattern.match(entry);
        // "Images (*.png *.jpg)" yields *.png and *.jpg; an entry without a closing bracketed list
        // is itself split at spaces.
        const QString list = match.hasMatch() ? match.captured(2) : entry;
        patterns << list.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    patterns.removeDuplicates();
    return patterns;
}

void BcFileEditRules::acceptMatchingDrag(QDragEnterEvent *event, const QString &fileFilter)
{
    if (!event->mimeData()->hasUrls() || event->mimeData()->urls().isEmpty())
        return;
    // Only the first URL decides, however many are dragged.
    const QString name = QFileInfo(event->mimeData()->urls().constFirst().toLocalFile()).fileName();
    for (const QString &pattern : filterPatterns(fileFilter)) {
        // The wildcard must cover the whole name, so *.png does not take a.png.bak. Without a
        // match the event is left untouched.
        const QRegularExpression wildcard = QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
        if (wildcard.match(name).hasMatch()) {
            event->setDropAction(Qt::CopyAction);
            event->accept();
            return;
        }
    }
}

QPushButton *BcFileEditRules::createOpenButton()
{
    auto *button = new QPushButton(QCoreApplication::translate("BcFileLabelEdit", "Open..."));
    button->setDefault(false);
    // Inside a dialog, an auto-default button could be pressed by the Enter key.
    button->setAutoDefault(false);
    return button;
}

QString BcFileEditRules::askForFolder(QWidget *parent, const QString &caption, const QString &start)
{
    QFileDialog dialog(parent, caption, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString BcFileEditRules::startFolder(const QString &lastUsed)
{
    // A folder that is not there would leave its name in the dialog's name field.
    if (!lastUsed.isEmpty() && QFileInfo(lastUsed).isDir())
        return QFileInfo(lastUsed).absoluteFilePath();
    return QDir::homePath();
}

QString BcFileEditRules::askForFile(QWidget *parent, const QString &caption, const QString &start,
                                    const QString &filter, bool openExisting)
{
    QFileDialog dialog(parent, caption, start, filter);
    dialog.setOptions(BcUiSettings::fileDialogOptions());
    dialog.setAcceptMode(openExisting ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // AnyFile lets the user name a file that does not exist yet.
    dialog.setFileMode(openExisting ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString BcFileEditRules::chosenFolder(const QString &answer, const QString &baseFolder, bool absolute)
{
    // A file inside the chosen folder is made relative, so that the folder itself comes
    // out as its folder part ("." for the base folder).
    QString dummy = QDir::fromNativeSeparators(answer);
    // Without the slash, /a/b would become /a/bdummy.xml and the result would be /a.
    if (!dummy.endsWith(QLatin1Char('/')))
        dummy += QLatin1Char('/');
    dummy += QStringLiteral("dummy.xml");
    const QFileInfo kept(relativeByKeepRule(dummy, baseFolder, absolute));
    // With base /a/b, the answer /a/b/c gives c/dummy.xml and so "c". Callers must drop an empty
    // answer first, since the added slash makes it the root folder.
    return absolute ? kept.absolutePath() : kept.path();
}
