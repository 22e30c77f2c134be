// Finds the files a project refers to that are no longer where it says, and lets the
// user point each one at its new place. Every step is one undo macro.
#pragma once

#include "project/bcobjectelement.h"
#include "project/bcobjectimage.h"
#include "project/bcobjectproject.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

class BcObjectProjectController;
class QTableWidget;

// One missing file: its kind (a key of the dialog's label table) and the path exactly as
// the project stores it.
class MissingFile : public QObject
{
    Q_OBJECT
public:
    enum Kind {
        InputImage = 0,
        PointHotspotMediaFile = 7,
        PointHotspotCustomImage = 8,
        SkinFile = 18,
        OutputAssetFile = 20,
        OutputAssetFolder = 21
    };

    int type = InputImage;
    QString fileName;
    BcObjectImageSPtr image;     // InputImage only
    BcObjectElementSPtr element; // the point hotspot of the two hotspot kinds
};

class DialogRelocateFiles : public QDialog
{
    Q_OBJECT
public:
    DialogRelocateFiles(const std::shared_ptr<BcObjectProjectController> &controller,
                        const BcObjectProjectSPtr &project, QWidget *parent = nullptr);
    ~DialogRelocateFiles() override;

    // Fills the list; true when something is missing. Changes nothing in the project.
    bool findMissingFiles();
    int exec() override;
    // Placeholders and URLs count as present: they are never reported.
    bool fileExists(const QString &path) const;
    // Shows the list; accepts the dialog when nothing is left.
    void fillTable();
    void removeMissingFile(MissingFile *entry);

    const QList<MissingFile *> &missingFiles() const { return m_missingFiles; }
    QTableWidget *table() const { return m_table; }
    QString kindLabel(int kind) const { return m_labels.value(kind); }

public slots:
    // Asks for the new place of the row's file (the column is ignored).
    void locateInputFile(int row, int column);

private:
    void addMissingFile(int type, const QString &fileName, const BcObjectImageSPtr &image = BcObjectImageSPtr(),
                        const BcObjectElementSPtr &element = BcObjectElementSPtr());
    QString askForNewPlace(const MissingFile &entry, const BcObjectProjectSPtr &project);
    void relocate(MissingFile *entry, const QString &newPath, BcObjectProjectController &controller,
                  const BcObjectProjectSPtr &project);

    std::weak_ptr<BcObjectProjectController> m_controller;
    std::weak_ptr<BcObjectProject> m_project;
    QList<MissingFile *> m_missingFiles;
    QTableWidget *m_table = nullptr;
    QMap<int, QString> m_labels;
};
