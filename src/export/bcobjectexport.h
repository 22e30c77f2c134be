// The export driver of an object project: answers the driver's questions from the
// output item and runs the HTML5 writer.
#pragma once

#include "export/bcexport.h"
#include "project/bcobjectproject.h"

#include <QPointer>

#include <memory>
#include <vector>

class BcHtmlObject;
class BcBeneathLock;
class TscConfigObjectOutputItem;

class BcObjectExport : public BcExport
{
    Q_OBJECT
public:
    BcObjectExport(const BcObjectProjectSPtr &project, TscConfigObjectOutputItem *output);
    ~BcObjectExport() override;

    QObject *configurationRoot() override;
    QObject *outputItem() override;
    QString templateName() override;
    QString outputFileName() override;
    void fileWritten(const QString &path) override;
    void values(QVariantMap &map) override;

    int exportOutput(TscConfigObjectOutputItem *output, BcProgressSPtr progress);
    int exportHtml5(TscConfigObjectOutputItem *output, BcProgressSPtr progress);

    // The files of an output a browser reads first, absolute: its configuration and,
    // unless it goes into a package or has no page, its page.
    static QStringList announcedFiles(const BcObjectProject &project, TscConfigObjectOutputItem *output, bool package);

protected:
    bool writeHeldOutput() override;

private:
    // Refuses (naming them) the configuration and page when either is a file of the
    // user's that no export wrote; true when the export must not begin.
    bool refusesAnnouncedFiles(const BcObjectProject &project);
    // Locks the folders of the configuration and the page for this export; false (with
    // the message) when another export is writing one of them.
    bool lockOutputFolders(const BcObjectProject &project);

    // The locks of the output folders, and the folders made only to hold them: an export
    // that writes nothing leaves no empty folder behind. A made folder is removed only
    // while its name still leads to the folder the export opened.
    struct FolderLocks
    {
        ~FolderLocks();
        std::vector<std::unique_ptr<BcBeneathLock>> locks;
        QList<std::pair<QString, BcBeneathFolder>> madeFolders;
        // The export put nothing in place: the empty folders it made below them go too.
        bool failed = false;
    };
    std::unique_ptr<FolderLocks> m_folderLocks;
    // The writer of the running export, which holds the files written last.
    std::unique_ptr<BcHtmlObject> m_writer;
    qsizetype m_heldErrors = 0;

    std::weak_ptr<BcObjectProject> m_objectProject;
    QPointer<TscConfigObjectOutputItem> m_output;
};
