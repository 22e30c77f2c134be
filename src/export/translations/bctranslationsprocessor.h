#pragma once

#include "project/bcproject.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class TscConfigObjectOutputHtmlCss;

using BcTranslationTables = QMap<QString, QMap<QString, QString>>;

// Reads the gettext catalogues translators place beside a translation template and
// turns them into the translations JSON the HTML5 player takes: one for the project's
// own texts, one for the texts of the output's skin.
class BcTranslationsProcessor : public QObject
{
    Q_OBJECT
public:
    explicit BcTranslationsProcessor(const BcProjectSPtr &project);

    void loadTranslations(TscConfigObjectOutputHtmlCss *output = nullptr);
    void buildProjectTranslationsJson();
    void readTranslationsFolder(const QDir &folder, QStringList &msgids, BcTranslationTables &translations);
    void loadSkinTranslations(const QString &skinFile);

    // The first of the project's msgids equal to from becomes to, as a copied file takes
    // its name in the output.
    void renameProjectMsgid(const QString &from, const QString &to);

    static QMap<QString, QString> parseCatalogue(const QString &text);
    static QString unescapeCatalogueText(const QString &text);
    static QString catalogueLanguage(const QString &text, const QString &fileName);

    QStringList projectMsgids;
    BcTranslationTables projectTranslations;
    QString projectTranslationsJson;
    QString skinTranslationsJson;
    QStringList languages;
    QStringList skinMsgids;
    BcTranslationTables skinTranslations;
    // Why each catalogue that was refused was left out, its file named.
    QStringList leftOut;

private:
    QString translationsJson(const QStringList &msgids, const BcTranslationTables &tables) const;
    QString projectLanguage() const;

    std::weak_ptr<BcProject> project;
    // Where each project msgid first stands, made at the first rename: an export renames
    // one for each copied file, and a search of the whole list each time made a project
    // of many hotspot files and many texts take quadratic time.
    QHash<QString, std::vector<qsizetype>> m_projectMsgidPlaces;
    bool m_projectMsgidsPlaced = false;
};
