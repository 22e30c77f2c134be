// Writes the gettext template (.pot) of a project or a skin: every text a viewer of the
// HTML5 output may read, each with comments saying where it is used. Translators make
// one catalogue per language from it; the export reads those back.
#pragma once

#include "project/bcobjectproject.h"
#include "skineditor/model/skinmodel2.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class QTextStream;
class TscConfigObjectOutputHtmlCss;

class BcTranslationsGenerator : public QObject
{
    Q_OBJECT
public:
    BcTranslationsGenerator();

    void generateProjectTemplate(BcObjectProjectSPtr project);
    void generateSkinTemplate(SkinModel2SPtr skin);
    void addSkinConfigurationTexts(TscConfigObjectOutputHtmlCss *output, const SkinModel2SPtr &skin);
    static QString mediaKindText(int linkType, int linkSubtype);

    // Offers a text under the comment that says where it is used. Empty texts and texts
    // that are a single placeholder are not translatable.
    void addEntry(const QString &comment, const QString &text);
    // "$(name)" placeholders become "%1", "%2" ... by first appearance; true when the
    // text is nothing but one placeholder.
    static bool numberPlaceholders(QString &text);
    void writeHeader(QTextStream &out, const QString &language);
    void writeEntries(QTextStream &out);
    void showSuccessDialog(const QString &potFilePath);

    // A text as a quoted catalogue string holds it (without the quotes).
    static QString escapeText(const QString &text);

    BcObjectProjectSPtr project;
    QStringList msgids;
    QStringList comments;
    bool translateHotspotMedia = true;
    // The template the last run wrote; empty when it wrote none.
    QString writtenTemplate;

public slots:
    void openTranslationsLinks(QString fn);

private:
    void clearEntries();
    void collectProjectTexts(const BcObjectProjectSPtr &objectProject);
    void collectSkinTexts(const SkinModel2SPtr &skin);
    // Writes the collected entries (the header only when language is not blank) and
    // tells the user; nothingText when there was nothing to translate.
    void writeTemplate(const QString &potPath, const QString &language, const QString &failureText,
                       const QString &nothingText);
    QString convertText(const QString &text) const;

    // Position of each text in msgids and the comment parts of each entry, so that
    // merging stays quick for projects with thousands of texts.
    QHash<QString, int> msgidIndex;
    std::vector<QSet<QString>> commentParts;
    // How a skin run converts texts, as the skin script writer does: through the
    // skin's project when it has one, with the skin's folder as second include folder.
    std::shared_ptr<BcObjectProject> skinProject;
    QString skinIncludeFolder;
    bool skinRun = false;
};
