#include "export/outputtemplates.h"

#include "common/bcappsettings.h"
#include "common/boundary/bcsavefile.h"
#include "project/bcproject.h"

#include <QDomDocument>
#include <QRegularExpression>

QDir outputTemplateDirectory()
{
    const QString configured = BcAppSettings::outputTemplateFolder.value();
    if (!configured.isEmpty())
        return QDir(configured);
    return userDataFolder({QStringLiteral("BrambleCrestSoftware"), QStringLiteral("Turnscope4"),
                           QStringLiteral("OutputTemplates")});
}

QString outputTemplatePath(const QString &name)
{
    return outputTemplateDirectory().filePath(name + QStringLiteral(".bct"));
}

QStringList outputTemplateNames()
{
    const QFileInfoList files = outputTemplateDirectory().entryInfoList(
        {QStringLiteral("*.bct")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    QStringList names;
    for (const QFileInfo &file : files)
        names << file.completeBaseName();
    return names;
}

bool isValidOutputTemplateName(const QString &name)
{
    static const QRegularExpression allowed(QStringLiteral("\\A[A-Za-z0-9_]+\\z"));
    return allowed.match(name).hasMatch();
}

bool writeOutputTemplate(const QString &path, const QDomNode &outputElement)
{
    QDomDocument document;
    document.appendChild(document.importNode(outputElement, true));
    return writeFileWhole(path, document.toString(1).toUtf8());
}
