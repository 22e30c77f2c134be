// The external files (style sheets and scripts by URL) of a skin or of a code element.
// The table only reads the bound list: every change leaves as a signal with a new record
// and the list it concerns.
#pragma once

#include "common/bcedittable.h"
#include "skin/skintypes.h"

class EditTableComboBox;
class EditTableLineEdit;

class ExternalFilesTable : public BcEditTable
{
    Q_OBJECT

public:
    ExternalFilesTable(QList<SkinExternalFileSPtr> *files, QWidget *parent);
    ~ExternalFilesTable() override;

    // Points the table at another list (null: none); the caller then updates the table.
    void setFiles(QList<SkinExternalFileSPtr> *files) { m_files = files; }
    QList<SkinExternalFileSPtr> *files() const { return m_files; }

    QString cellText(int row, int column) const override;

    EditTableComboBox *typeEditor() const { return m_typeEdit; }
    EditTableLineEdit *urlEditor() const { return m_urlEdit; }

signals:
    void signalAddExternalFile(const SkinExternalFileSPtr &file, QList<SkinExternalFileSPtr> *files);
    void signalModifyExternalFile(int row, const SkinExternalFileSPtr &file, QList<SkinExternalFileSPtr> *files);
    void signalRemoveExternalFile(const SkinExternalFileSPtr &file, QList<SkinExternalFileSPtr> *files);
    void signalRearrangeExternalFile(int from, int to, QList<SkinExternalFileSPtr> *files);

public slots:
    void slotUpdateEditTable();

protected:
    void addRow(int row) override;
    void deleteRow(int row) override;
    void moveRow(int from, int to, int rowCount) override;
    void editCell(int row, int column) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void slotFileTypeEdited();
    void slotUrlEdited();

private:
    SkinExternalFileSPtr fileAt(int row) const;
    void placeEditors();

    QList<SkinExternalFileSPtr> *m_files;
    EditTableComboBox *m_typeEdit = nullptr;
    EditTableLineEdit *m_urlEdit = nullptr;
    int m_editRow = -1;
};
