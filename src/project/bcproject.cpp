#include "project/bcproject.h"

#include "common/bcappsettings.h"
#include "common/boundary/bccontainedpath.h"
#include "common/bcmarkdown.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/boundary/bcoutputbudget.h"
#include "common/boundary/bcownfolders.h"
#include "common/bclogging.h"
#include "common/bcplatformhelpers.h"
#include "skin/skin.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>

namespace bcproject {

// A user's text may hold thousands of placeholders, and a value may name another
// placeholder; the round limit ends any such cycle.
constexpr int maxPlaceholderRounds = 1000;

// Included files are small text snippets; these limits keep a hostile or looping set of
// includes from eating memory or time.
constexpr int maxIncludeDepth = 8;
constexpr int maxIncludeCount = 64;
constexpr qint64 maxIncludeFileSize = 1024 * 1024;

bool isUrl(const QString &path)
{
    return path.contains(QLatin1String("://"));
}

// Paths written on Windows ("C:/...", "\\server\...") are relative to QFileInfo on
// Linux; they must never be joined to a base folder, as that would invent a file name.
bool isForeignAbsolutePath(const QString &path)
{
    if (path.size() >= 3 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':')
        && (path.at(2) == QLatin1Char('/') || path.at(2) == QLatin1Char('\\')))
        return true;
    return path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//"));
}

QString shortDateTime(const QDateTime &time)
{
    if (!time.isValid())
        return QString();
    return QLocale::system().toString(time, QLocale::ShortFormat);
}

// Where an include may come from: a regular file inside the project's base folder, or,
// when the text has another home (a skin's folder), inside that.
QString containedIncludePath(const QString &path, const BcProject *project, const QString &extraFolder)
{
    if (project) {
        const QString absolute = project->absolutePath(path, true);
        const QString base = project->baseFolder(true);
        if (!absolute.isEmpty() && !base.isEmpty() && !isUrl(absolute) && !isForeignAbsolutePath(absolute)) {
            const QString inside = containedPath(base, QDir(base).relativeFilePath(absolute));
            if (!inside.isEmpty() && QFileInfo(inside).isFile())
                return inside;
        }
    }
    if (!extraFolder.isEmpty() && !isUrl(path) && !isForeignAbsolutePath(path)) {
        const QDir folder(extraFolder);
        const QString inside = containedPath(folder.absolutePath(), folder.relativeFilePath(folder.absoluteFilePath(path)));
        if (!inside.isEmpty() && QFileInfo(inside).isFile())
            return inside;
    }
    return QString();
}

// One text's expansion: its includes so far and what they count against.
struct IncludeState
{
    BcTextExpansion *expansion;
    qint64 textSize = 0;
    qint64 grown = 0;
    int count = 0;
};

QString readIncludeFile(const QString &path, const BcProject *project, const QString &extraFolder,
                        const QStringList &chain, IncludeState &state, QString *resolved)
{
    // Once a text went past its limits, nothing more is read for it or for any other.
    if (state.expansion->refused())
        return QString();
    const QString inside = containedIncludePath(path, project, extraFolder);
    if (inside.isEmpty()) {
        qCDebug(lcProject) << "Include refused (not a file inside the project or skin folder):" << path;
        return QString();
    }
    // What its user keeps apart (.env, .git) is never taken into a text that leaves with
    // the output: the text is refused with it.
    QStringList roots{extraFolder};
    if (project)
        roots << project->baseFolder(true) << (project->fileName().isEmpty() ? QString() : QFileInfo(project->fileName()).absolutePath());
    const QString hidden = BcOwnFolders::keptApartRefusal(inside, roots);
    if (!hidden.isEmpty()) {
        qCWarning(lcProject).noquote() << hidden;
        state.expansion->refuse(hidden);
        return QString();
    }
    const QFileInfo info(inside);
    if (chain.contains(inside) || chain.size() >= maxIncludeDepth) {
        qCDebug(lcProject) << "Include refused (loop or nesting too deep):" << path;
        return QString();
    }
    if (state.count >= maxIncludeCount || info.size() > maxIncludeFileSize) {
        qCDebug(lcProject) << "Include refused (too many or too large):" << path;
        return QString();
    }
    if (!state.expansion->admit(state.textSize, state.grown, info.size(), inside)) {
        qCWarning(lcProject).noquote() << state.expansion->refusal();
        return QString();
    }
    // Read through the gate of outside files: what stands there may have become a FIFO
    // since it was looked at.
    QByteArray bytes;
    if (!BcOutsideFile::read(inside, BcOutsideFile::HtmlTemplate, &bytes))
        return QString();
    ++state.count;
    *resolved = inside;
    bytes.truncate(std::min<qint64>(maxIncludeFileSize, info.size()));
    state.grown += bytes.size();
    return QString::fromUtf8(bytes);
}

// Expands include comments depth first: the content of an include is expanded before
// the search goes on behind it, which gives the same text as searching again from the
// start after each replacement, but lets a chain of includes be tracked for loops.
QString expandIncludes(const QString &text, const BcProject *project, const QString &extraFolder,
                       const QStringList &chain, IncludeState &state)
{
    static const QRegularExpression includePattern(QStringLiteral("<!-- @(.*?) -->"));
    QString result;
    int from = 0;
    QRegularExpressionMatchIterator it = includePattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
        const QString path = match.captured(1).trimmed();
        QString resolved;
        const QString content = readIncludeFile(path, project, extraFolder, chain, state, &resolved);
        if (!content.isEmpty())
            result += expandIncludes(content, project, extraFolder, chain + QStringList{resolved}, state);
    }
    result += QStringView(text).mid(from);
    return result;
}

} // namespace bcproject

BcProject::BcProject() = default;

BcProject::~BcProject() = default;

void BcProject::setBaseFolder(const QString &folder)
{
    QString f = folder;
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    if (!m_fileName.isEmpty()) {
        const QFileInfo projectFile(m_fileName);
        const QString rel = projectFile.dir().relativeFilePath(f + projectFile.fileName());
        if (!rel.startsWith(QLatin1String("../.."))) {
            const QString dir = QFileInfo(rel).path();
            f = dir == QLatin1String(".") ? QString() : dir;
        }
    }
    storedBaseFolder = f;
}

QString BcProject::baseFolder(bool absolute) const
{
    QString f = storedBaseFolder;
    if (!absolute)
        return f;
    const bool relative = f.isEmpty() || QFileInfo(f).isRelative();
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    if (relative && !m_fileName.isEmpty()) {
        QString dir = QFileInfo(m_fileName).absolutePath();
        if (!dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        return dir + f;
    }
    return f;
}

int BcProject::load(const QString &, BcProgressSPtr, const QString &)
{
    return 1;
}

int BcProject::saveAs(const QString &, BcProgressSPtr)
{
    return 1;
}

int BcProject::save(const QString &)
{
    return 1;
}

QString BcProject::expandPlaceholders(const QString &input) const
{
    if (input.isEmpty())
        return input;
    QString text = convertCustomPropertyPlaceholders(input);

    for (int round = 0; round < bcproject::maxPlaceholderRounds; ++round) {
        const int start = text.indexOf(QLatin1String("$("));
        if (start < 0)
            break;
        const int end = text.indexOf(QLatin1Char(')'), start);
        if (end < 0) {
            text.remove(start, 2);
            continue;
        }
        const QString key = text.mid(start + 2, end - start - 2);
        text.replace(start, end - start + 1, placeholderValue(key));
    }

    // Most texts hold no placeholder; the project's folder is read from its settings, a
    // walk over the project's elements, which a project of many custom properties makes
    // long.
    if (!text.contains(QLatin1Char('$')))
        return text;
    QString folder = baseFolder(true);
    const QString name = projectName(false);
    if (!name.isEmpty()) {
        text.replace(QLatin1String("$n"), name);
        text.replace(QLatin1String("$p"), name);
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        text.replace(QLatin1String("$d/"), folder);
        text.replace(QLatin1String("$d"), folder);
        text.replace(QLatin1String("$f"), folder + name);
    }
    if (text.contains(QLatin1String("$t")))
        text.replace(QLatin1String("$t"), bcproject::shortDateTime(imageDate));
    return text;
}

QString BcProject::convertCustomPropertyPlaceholders(const QString &input, const QString &extraIncludeFolder) const
{
    if (input.isEmpty())
        return input;
    // One name per placeholder: "$(*a)$(*b)" holds two.
    static const QRegularExpression customProperty(QStringLiteral("\\$\\(\\*([^\\s)]+)\\)"));
    QString text = input;
    text.replace(customProperty, QStringLiteral("$(;\\1)"));
    return processCommentBlocks(text, this, extraIncludeFolder);
}

QString BcProject::placeholderValue(const QString &key) const
{
    QString folder = baseFolder(true);
    const QString name = projectName(false);
    if (!name.isEmpty()) {
        if (key == QLatin1String("n") || key == QLatin1String("p"))
            return name;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        if (key == QLatin1String("d"))
            return folder;
        if (key == QLatin1String("f"))
            return folder + name;
    }
    if (key == QLatin1String("t"))
        return bcproject::shortDateTime(imageDate);
    return QString();
}

QString BcProject::absolutePath(const QString &input, bool expand) const
{
    if (input.isEmpty())
        return input;
    QString path = input;
    if (expand) {
        path = expandPlaceholders(path);
        if (path.isEmpty())
            return path;
    }
    if (bcproject::isUrl(path))
        return path;
    return resolvePath(path, expand);
}

QString BcProject::projectName(bool) const
{
    return QString();
}

QString BcProject::fileExtension() const
{
    return QString();
}

QString BcProject::resolvePath(const QString &path, bool absoluteBase) const
{
    if (path.isEmpty() || !QFileInfo(path).isRelative() || bcproject::isForeignAbsolutePath(path))
        return path;
    const QString base = baseFolder(absoluteBase);
    if (base.isEmpty())
        return path;
    QString dir = QDir(base).absolutePath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return QFileInfo(dir + path).absoluteFilePath();
}

BcRelativePaths::BcRelativePaths(const BcProject &project)
    : m_base(project.baseFolder(true))
{
    m_usable = !m_base.isEmpty() && !m_base.startsWith(QLatin1Char(':')) && m_base != QLatin1String(".")
        && !QFileInfo(m_base).isRelative();
    if (m_usable)
        m_dir.setPath(m_base);
}

QString BcRelativePaths::operator()(const QString &path) const
{
    if (bcproject::isUrl(path) || !m_usable || bcproject::isForeignAbsolutePath(path))
        return path;
    const QString rel = m_dir.relativeFilePath(path);
    if (rel.startsWith(QLatin1String("../..")))
        return path;
    return rel;
}

QString BcProject::relativeOrUrlPath(const QString &path) const
{
    return BcRelativePaths(*this)(path);
}

void BcProject::rememberSavedState()
{
    savedDigest = documentDigest();
    savedBesideDocument = writtenBesideDocument();
}

void BcProject::markSaved()
{
    rememberSavedState();
}

bool BcProject::isModified()
{
    return !savedDigest.isEmpty()
        && (savedBesideDocument != writtenBesideDocument() || savedDigest != documentDigest());
}

bool BcProject::isEmpty() const
{
    return true;
}

QImage BcProject::previewImage(int width, int height, BcProgressSPtr)
{
    return QImage(width, height, QImage::Format_ARGB32);
}

QString BcProject::fileName() const
{
    return m_fileName;
}

QString BcProject::nativePath() const
{
    return QDir::toNativeSeparators(fileName());
}

void BcProject::setFileName(const QString &fileName)
{
    m_fileName = fileName;
}

QDir BcProject::autoBackupDirectory() const
{
    return makerBackupDirectory();
}

QString BcProject::cloudId() const
{
    return QString();
}

void BcProject::setCloudId(const QString &, const QString &)
{
}

QString BcProject::cloudAccountId() const
{
    return QString();
}

QString BcProject::skinFilePath(const QString &input, bool vrSkins) const
{
    const QDir dir = Skin::skinDirectory(vrSkins);
    QString path = input;
    path.replace(QLatin1String("$d\\"), QLatin1String("$d/"));
    path = expandPlaceholders(path);
    if (QFileInfo(path).isRelative())
        path = QFileInfo(dir.absolutePath() + QLatin1Char('/') + path).absoluteFilePath();
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(".bcsk");
    return path;
}

QString processCommentBlocks(const QString &input, const BcProject *project, const QString &extraIncludeFolder)
{
    if (input.isEmpty())
        return input;
    QString text = input;
    if (hasTextMarker(text)) {
        const bool markdown = text.startsWith(QLatin1String("<!-- /mv")) || text.startsWith(QLatin1String("<!-- /md"));
        text = removeTextMarker(text);
        if (markdown)
            text = QLatin1String("<div class=\"bcmarkdown\">") + markdownToHtml(text) + QLatin1String("</div>");
    }
    if (!text.contains(QLatin1String("<!-- @")))
        return text;
    // Outside a scope a text's own limit holds: a text of a skin or of a project, whose
    // kinds both allow the same length of one text.
    BcTextExpansion alone(BcOutsideKind::SkinDescription);
    BcTextExpansion *current = BcTextExpansion::current();
    bcproject::IncludeState state{current ? current : &alone};
    state.textSize = text.size();
    const bool refusedBefore = state.expansion->refused();
    const QString expanded = bcproject::expandIncludes(text, project, extraIncludeFolder, QStringList(), state);
    // The text refused goes on as it was stored, not as the megabytes it came to: what
    // is made of it is not written, and must not cost what the refusal saved.
    return !refusedBefore && state.expansion->refused() ? text : expanded;
}

BcTextExpansion::BcTextExpansion(BcOutsideKind::Kind kind)
    : m_limits(BcOutsideKind::limits(kind))
{
}

void BcTextExpansion::refuse(const QString &message)
{
    if (!refused())
        m_refusal = message;
}

bool BcTextExpansion::admit(qint64 textSize, qint64 grown, qint64 bytes, const QString &file)
{
    if (refused())
        return false;
    QString limit;
    if (textSize + grown + bytes > m_limits.text)
        limit = BcOutsideKind::textTooLongText(m_limits.text);
    else if (m_included + bytes > m_limits.totalText)
        limit = BcOutsideKind::tooMuchTextText(m_limits.totalText);
    if (limit.isEmpty()) {
        m_included += bytes;
        return true;
    }
    const QString part = BcOutputBudget::currentPart();
    m_refusal = (part.isEmpty() ? QCoreApplication::translate("Export", "The includes of a text make %1: refused '%2'")
                                      .arg(limit, QDir::toNativeSeparators(file))
                                : QCoreApplication::translate("Export", "The includes of a text %1 make %2: refused '%3'")
                                      .arg(part, limit, QDir::toNativeSeparators(file)));
    return false;
}

QDir templatesDirectory()
{
    const QString configured = BcAppSettings::projectTemplateFolder.value();
    if (!configured.isEmpty())
        return QDir(configured);
    return userDataFolder({QStringLiteral("BrambleCrestSoftware"), QStringLiteral("Templates")});
}

QDir makerBackupDirectory()
{
    return userDataFolder({QStringLiteral("BrambleCrestSoftware"), QStringLiteral("Autobackup")});
}

QDir objectAutoBackupDirectory()
{
    return userDataFolder({QStringLiteral("BrambleCrestSoftware"), QStringLiteral("Turnscope4"),
                           QStringLiteral("Autobackup")});
}

QDir userDataFolder(const QStringList &levels)
{
    QDir dir = specialFolderPath();
    for (const QString &level : levels) {
        if (!dir.exists(level))
            dir.mkpath(level);
        dir.cd(level);
    }
    return dir;
}
