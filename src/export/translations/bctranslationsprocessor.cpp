/*
 * Takes the msgids of a folder's .pot template as the list of texts that count, then fills one
 * table per language from the .po catalogues beside it. loadTranslations has to come first: it
 * reads the project's folder, then the skin's, and builds the skin's JSON at once. The project's
 * JSON waits for buildProjectTranslationsJson, so renames made in between with renameProjectMsgid
 * show in its keys. Both JSON texts order their rows by the shared languages list. Catalogues that
 * could not be read collect in leftOut and are reported in one warning when loading ends.
 */
#include "export/translations/bctranslationsprocessor.h"

#include "common/bclogging.h"
#include "common/boundary/bcoutsidefile.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "config/tscconfigobjectprojectsettings.h"
#include "project/bcobjectproject.h"
#include "project/bcprojectmessagesink.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Null when the project is no BcObjectProject or has no configuration; callers test the result and
// go on with defaults.
TscConfigObjectProjectSettings *projectSettingsOf(const BcProjectSPtr &project)
{
    const auto objectProject = std::dynamic_pointer_cast<BcObjectProject>(project);
    if (!objectProject || !objectProject->configuration())
        return nullptr;
    return objectProject->configuration()->projectsettings;
}

// A catalogue lies in the project's or the skin's folder, where anything may stand under
// its name: what is no regular file, is too large or has too many lines is passed over,
// with the reason (which names the file) kept in leftOut.
QString readCatalogueFile(const QString &path, bool *ok, QStringList &leftOut)
{
    QByteArray bytes;
    QString error;
    *ok = BcOutsideFile::read(path, BcOutsideFile::Catalogue, &bytes, &error);
    if (!*ok) {
        qCWarning(lcExport).noquote() << "Translation catalogue not read:" << error;
        leftOut << error;
    }
    return QString::fromUtf8(bytes);
}

} // namespace

// The project is held weakly, so this object does not keep it alive; methods that need it lock it
// and do without when it is gone.
BcTranslationsProcessor::BcTranslationsProcessor(const BcProjectSPtr &project)
    : project(project)
{
}

// Undoes the escapes in one pass, so a character that was itself escaped is not read again: the
// four characters a\\n give a, one backslash and n, not a line break. An unknown escape yields the
// character after the backslash, which also covers \" and \\.
QString BcTranslationsProcessor::unescapeCatalogueText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (i + 1 >= text.size())
            break; // a lone backslash at the end escapes nothing: drop it
        const QChar next = text.at(++i);
        switch (next.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        default: out += next; break;
        }
    }
    return out;
}

// Line-by-line state machine: state is the part being read, 0 for none, 1 for msgid, 2 for msgstr.
// The lines msgid "", "Hel", "lo", msgstr "Hallo" give Hello = Hallo, as quoted lines append to
// the current part. Any other line, such as a blank one, has kind 0 and ends the part, but comment
// lines leave the state alone. When a msgid occurs twice, the later entry wins.
QMap<QString, QString> BcTranslationsProcessor::parseCatalogue(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // An entry is stored only when a later line ends its msgstr. This extra line, without the
    // blank that would make it a keyword line, has kind 0 and so stores the last entry.
    lines << QStringLiteral("msgid");
    QMap<QString, QString> result;
    QString msgid;
    QString msgstr;
    int state = 0;
    for (const QString &line : std::as_const(lines)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        int kind = 0;
        bool keywordLine = true;
        if (line.startsWith(QLatin1String("msgid "))) {
            kind = 1;
        } else if (line.startsWith(QLatin1String("msgstr "))) {
            kind = 2;
        } else if (line.startsWith(QLatin1Char('"'))) {
            kind = state;
            keywordLine = false;
        }
        if (kind != state && state == 2) {
            // The catalogue header is the entry with the empty msgid; it is no text to translate
            // and is dropped here.
            if (!msgid.isEmpty())
                result.insert(msgid, msgstr);
            msgid.clear();
            msgstr.clear();
        }
        // Only a keyword line starts a new part; quoted lines continue the current one.
        if (keywordLine && kind == 1)
            msgid.clear();
        else if (keywordLine && kind == 2)
            msgstr.clear();
        if (kind != 0) {
            const qsizetype first = line.indexOf(QLatin1Char('"'));
            // Searching from the end finds the closing quote even when the text holds escaped
            // quotes, and leaves out a carriage return after it. With a single quote on the line,
            // first equals last and nothing is added.
            const qsizetype last = line.lastIndexOf(QLatin1Char('"'));
            if (first >= 0 && first < last) {
                const QString part = unescapeCatalogueText(line.mid(first + 1, last - first - 1));
                if (kind == 1)
                    msgid += part;
                else
                    msgstr += part;
            }
        }
        state = kind;
    }
    return result;
}

// Takes the code from the header line, where "Language: de_DE\n" gives de-DE: the text between the
// marker and the backslash of the written \n. If the header is absent or its value blank, the file
// name up to its first dot serves, so pt_BR.po gives pt-BR.
QString BcTranslationsProcessor::catalogueLanguage(const QString &text, const QString &fileName)
{
    QString code;
    const QString marker = QStringLiteral("\"Language:");
    const qsizetype at = text.indexOf(marker);
    if (at >= 0) {
        const qsizetype backslash = text.indexOf(QLatin1Char('\\'), at);
        if (backslash >= 0) {
            const qsizetype start = at + marker.size();
            code = text.mid(start, backslash - start).trimmed();
        }
    }
    if (code.isEmpty())
        code = QFileInfo(fileName).fileName().section(QLatin1Char('.'), 0, 0);
    code.replace(QLatin1Char('_'), QLatin1Char('-'));
    return code;
}

void BcTranslationsProcessor::readTranslationsFolder(const QDir &folder, QStringList &msgids,
                                                     BcTranslationTables &translations)
{
    const QStringList templates = folder.entryList({QStringLiteral("*.pot")}, QDir::Files, QDir::Unsorted);
    if (templates.isEmpty())
        return;
    bool ok = false;
    const QString templateText = readCatalogueFile(folder.absoluteFilePath(templates.first()), &ok, leftOut);
    if (!ok)
        return;
    // QMap::keys() is sorted, which the binary search below relies on.
    msgids = parseCatalogue(templateText).keys();

    QMap<QString, QVariant> enabled;
    if (const BcProjectSPtr strong = project.lock()) {
        if (TscConfigObjectProjectSettings *settings = projectSettingsOf(strong))
            enabled = settings->translationsEnabled();
    }
    const QStringList catalogues = folder.entryList({QStringLiteral("*.po")}, QDir::Files, QDir::Unsorted);
    for (const QString &name : catalogues) {
        // A catalogue is skipped only if it is expressly switched off; one the settings do not
        // know yet is used.
        if (enabled.contains(name) && !enabled.value(name).toBool())
            continue;
        const QString content = readCatalogueFile(folder.absoluteFilePath(name), &ok, leftOut);
        if (!ok)
            continue;
        const QMap<QString, QString> parsed = parseCatalogue(content);
        QMap<QString, QString> table;
        for (auto it = parsed.cbegin(); it != parsed.cend(); ++it) {
            // Entries that the template no longer has are dropped.
            if (std::binary_search(msgids.cbegin(), msgids.cend(), it.key()))
                table.insert(it.key(), it.value());
        }
        // Two catalogues of the same language are not merged: the one read later replaces the
        // other.
        translations[catalogueLanguage(content, name)] = table;
    }
}

void BcTranslationsProcessor::loadSkinTranslations(const QString &skinFile)
{
    const BcProjectSPtr strong = project.lock();
    if (!strong)
        return;
    const QFileInfo resolved(strong->skinFilePath(skinFile, false));
    QDir folder = resolved.absoluteDir();
    // Cut at the first dot: my.skin.ggsk looks for the folder my_translations beside the skin
    // file.
    const QString sub = resolved.fileName().section(QLatin1Char('.'), 0, 0) + QStringLiteral("_translations");
    if (!folder.cd(sub))
        return;
    readTranslationsFolder(folder, skinMsgids, skinTranslations);
    for (auto it = skinTranslations.cbegin(); it != skinTranslations.cend(); ++it) {
        // Languages only the skin has go behind those already listed, so the places of the earlier
        // ones stay the same.
        if (!languages.contains(it.key()))
            languages << it.key();
    }
}

void BcTranslationsProcessor::loadTranslations(TscConfigObjectOutputHtmlCss *output)
{
    const BcProjectSPtr strong = project.lock();
    if (!strong)
        return;
    TscConfigObjectProjectSettings *settings = projectSettingsOf(strong);
    const QString path = strong->absolutePath(settings ? settings->translationsPath() : QStringLiteral("translations"), true);
    if (QFileInfo::exists(path)) {
        readTranslationsFolder(QDir(path), projectMsgids, projectTranslations);
        // The list was read anew, so positions noted for an earlier one no longer hold.
        m_projectMsgidsPlaced = false;
        languages = projectTranslations.keys();
    }
    if (output) {
        const QString skinFile = output->skinFile();
        if (!skinFile.isEmpty())
            loadSkinTranslations(skinFile);
        if (!skinTranslations.isEmpty())
            skinTranslationsJson = translationsJson(skinMsgids, skinTranslations);
    }
    // The output is made without them: said where the user looks, the batch's console
    // included, not only in a log a run does not show.
    if (!leftOut.isEmpty())
        BcProjectMessageSink::instance().warning(nullptr, tr("Translations left out"),
                                                 tr("These translation catalogues were left out:\n%1")
                                                     .arg(leftOut.join(QLatin1Char('\n'))));
}

// With the msgids a, b, a, renaming a to b changes position 0 only: the list becomes b, b, a, and
// the noted places become 0 and 1 for b and 2 for a. A from that is not in the list changes
// nothing.
void BcTranslationsProcessor::renameProjectMsgid(const QString &from, const QString &to)
{
    if (!m_projectMsgidsPlaced) {
        m_projectMsgidPlaces.clear();
        for (qsizetype i = 0; i < projectMsgids.size(); ++i)
            m_projectMsgidPlaces[projectMsgids.at(i)].push_back(i);
        m_projectMsgidsPlaced = true;
    }
    const auto found = m_projectMsgidPlaces.find(from);
    if (found == m_projectMsgidPlaces.end() || found->empty())
        return;
    // The places of each msgid are kept in ascending order: the first is the one a search
    // of the list finds.
    const qsizetype at = found->front();
    // Finish with found before the lookup of to below: that may insert into the hash, which
    // invalidates iterators.
    found->erase(found->begin());
    if (found->empty())
        m_projectMsgidPlaces.erase(found);
    projectMsgids[at] = to;
    std::vector<qsizetype> &places = m_projectMsgidPlaces[to];
    places.insert(std::lower_bound(places.begin(), places.end(), at), at);
}

void BcTranslationsProcessor::buildProjectTranslationsJson()
{
    if (!projectTranslations.isEmpty())
        projectTranslationsJson = translationsJson(projectMsgids, projectTranslations);
}

QString BcTranslationsProcessor::projectLanguage() const
{
    const BcProjectSPtr strong = project.lock();
    TscConfigObjectProjectSettings *settings = strong ? projectSettingsOf(strong) : nullptr;
    return settings ? settings->language() : QString();
}

// Each msgid maps to an array with one text per entry of languages, in that order. With de and fr
// listed and Hello translated only in de, the row is ["Hallo",""].
QString BcTranslationsProcessor::translationsJson(const QStringList &msgids, const BcTranslationTables &tables) const
{
    QJsonObject root;
    const QString language = projectLanguage();
    if (!language.isEmpty())
        root.insert(QStringLiteral("projectLanguage"), language);
    root.insert(QStringLiteral("languages"), QJsonArray::fromStringList(languages));
    QJsonObject texts;
    for (const QString &msgid : msgids) {
        QJsonArray row;
        // value() gives an empty text for an unknown language or msgid, so a row never becomes
        // shorter and its columns stay aligned with languages.
        for (const QString &code : languages)
            row.append(tables.value(code).value(msgid));
        texts.insert(msgid, row);
    }
    root.insert(QStringLiteral("translations"), texts);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}
