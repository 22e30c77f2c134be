// The project's own language and every translation catalogue (.po) of the project's
// translations folder, one row each: file, language, title and whether the output
// uses it. It keeps the project's translation maps in step with the folder.
#pragma once

#include "common/bcedittable.h"

#include <QFileSystemWatcher>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class BcObjectProjectController;
class EditTableLineEdit;

class TranslationsTable : public BcEditTable
{
    Q_OBJECT
public:
    TranslationsTable(BcObjectProjectController *controller, QWidget *parent);

    void setFolder(const QString &path);

    QPointer<BcObjectProjectController> controller;
    QFileSystemWatcher folderWatcher;
    EditTableLineEdit *titleEditor = nullptr;
    QString folder;
    QStringList rows;
    QMap<QString, QVariant> languages;
    QMap<QString, QVariant> titles;
    QMap<QString, QVariant> enabled;
    int editRow = -1;

    // Exposed for the panel's host and tests: the cell interface of the base.
    QString cellText(int row, int column) const override;
    int cellInt(int row, int column) override;
    bool isCellEditable(int row, int column) override;
    void editCell(int row, int column) override;

private slots:
    void currentProjectChanged();
    void projectSettingsChanged();
    void translationsFolderChanged();
    void translationNameEdited();

protected:
    void addRow(int) override {}
    void deleteRow(int) override {}
    void resizeEvent(QResizeEvent *event) override;

private:
    enum Column { FileColumn, LanguageColumn, TitleColumn, UseColumn };

    void placeTitleEditor();
    void connectProject();
};
