// The local files of a code element: files whose bytes the skin carries and copies into
// the output under their names. The table only reads the bound list: every change leaves
// as a signal with a new record and the list it concerns.
#pragma once

#include "common/bcedittable.h"
#include "skin/skintypes.h"

#include <memory>

class EditTableLineEdit;

class LocalFilesTable : public BcEditTable
{
    Q_OBJECT

public:
    // Like every table of the panel, the table sends its changes as signals, the undo
    // macros that gather several added files into one step among them.
    LocalFilesTable(QList<SkinLocalFileSPtr> *files, QWidget *parent);
    ~LocalFilesTable() override;

    // Points the table at another list (null: none); the caller then updates the table.
    void setFiles(QList<SkinLocalFileSPtr> *files) { m_files = files; }
    // The folder the table's file dialog starts in and a chosen file moves, shared with the
    // editor's other file dialogs; it outlives the table. Without one the dialog starts in
    // the folder last stored in the settings.
    void setLastFolder(QString *folder) { m_lastFolder = folder; }
    QList<SkinLocalFileSPtr> *files() const { return m_files; }

    // Whether name may become the name of the local file at row (-1: a new one): a plain
    // file name, since it becomes a path in the output, and unique in the list.
    bool isAcceptableName(const QString &name, int row) const;
    // Adds the files at the paths as one undo step; unreadable files are left out.
    void addFiles(const QStringList &paths);

    QString cellText(int row, int column) const override;

    EditTableLineEdit *nameEditor() const { return m_nameEdit; }

signals:
    void signalAddLocalFile(const SkinLocalFileSPtr &file, QList<SkinLocalFileSPtr> *files);
    void signalModifyLocalFile(int row, const SkinLocalFileSPtr &file, QList<SkinLocalFileSPtr> *files);
    void signalRemoveLocalFile(const SkinLocalFileSPtr &file, QList<SkinLocalFileSPtr> *files);
    // Around the files added at once.
    void signalBeginUndoMacro(const QString &text);
    void signalEndUndoMacro();

public slots:
    void slotUpdateEditTable();

protected:
    void addRow(int row) override;
    void deleteRow(int row) override;
    void editCell(int row, int column) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void slotFileEdited();

private:
    SkinLocalFileSPtr fileAt(int row) const;
    void placeEditor();
    void warn(const QString &text);

    QList<SkinLocalFileSPtr> *m_files;
    QString *m_lastFolder = nullptr;
    EditTableLineEdit *m_nameEdit = nullptr;
    int m_editRow = -1;
};
