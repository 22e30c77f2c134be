#pragma once

#include "common/bcedittable.h"

#include <QStringList>

#include <memory>

class BcProject;

// The asset files and folders of a project, one row each, added by file dialogs and by
// dropping local files; entries are kept relative to the project where they can be.
class AssetsEditTable : public BcEditTable
{
    Q_OBJECT

public:
    AssetsEditTable(const std::shared_ptr<BcProject> &project, QWidget *parent);

    void setFiles(const QStringList &files);
    QStringList files() const { return m_files; }

signals:
    void signalAssetsChanged();

protected:
    QString cellText(int row, int column) const override;
    void addRow(int row) override;
    void deleteRow(int row) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void chooseFilesOrFolder();

private:
    QString projectForm(const QString &path) const;

    std::weak_ptr<BcProject> m_project;
    QStringList m_files;
    QAction *m_addFiles = nullptr;
    QAction *m_addFolder = nullptr;
};
