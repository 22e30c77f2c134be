// Collects what a support request needs (a screenshot, the project and its files, a system
// description, the program's settings) into one ZIP archive the user saves and sends.
#pragma once

#include "common/bcprogress.h"
#include "project/bcobjectproject.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QCheckBox;
class QTemporaryDir;

class DlgSupportPackage : public QDialog
{
    Q_OBJECT

public:
    enum Item { Screenshot, ProjectFile, InputImages, SkinFiles, HotspotMedia, SystemInformation, Settings,
                ItemCount };

    DlgSupportPackage(QWidget *parent, BcObjectProjectSPtr project);
    ~DlgSupportPackage() override;

    QCheckBox *itemBox(Item item) const { return m_boxes[item]; }
    // The collection folder; removed with the dialog.
    QString temporaryFolder() const;

    // Files larger than this go into the archive in pieces of this size.
    static constexpr qint64 pieceSize = 10000000;

    // "systeminfo.txt": version, build, system and the environment, secrets (by name, or
    // addresses that carry a password) replaced by "(removed)".
    static QByteArray systemInformation();
    // Environment variables and settings whose names look like they hold secrets.
    static bool looksSecret(const QString &name);
    // "settings.ini": every setting but the cloud's, those that look secret and addresses
    // that carry a password.
    static bool writeSettings(const QString &fileName);
    // Writes every file of folder as a flat entry. A cancel takes effect between entries, so
    // every entry in the archive is whole. False with a message when the archive cannot
    // be written.
    static bool writeArchive(const QString &archive, const QString &folder, const BcProgressSPtr &progress,
                             QString *error);

public slots:
    void accept() override;
    void reject() override;

private:
    void collect();
    void copyInto(const QString &file);

    BcObjectProjectSPtr m_project;
    QPointer<QWidget> m_parentWindow;
    std::unique_ptr<QTemporaryDir> m_folder;
    QCheckBox *m_boxes[ItemCount] = {};
};
