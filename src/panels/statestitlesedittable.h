// The titles of the view states, one row per state; a changed list goes to the panel.
#pragma once

#include "common/bcedittable.h"

#include <QStringList>

class EditTableLineEdit;

class StatesTitlesEditTable : public BcEditTable
{
    Q_OBJECT

public:
    explicit StatesTitlesEditTable(QWidget *parent);

    void setStatesTitles(const QStringList &titles);
    QStringList statesTitles() const { return m_titles; }

signals:
    void signalModifyStatesTitles(const QStringList &titles);

public slots:
    void stateTitleEdited();

protected:
    QString cellText(int row, int column) const override;
    void addRow(int) override {}
    void deleteRow(int) override {}
    void editCell(int row, int column) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeEditor();

    QStringList m_titles;
    EditTableLineEdit *m_editor = nullptr;
    int m_editedRow = -1;
};
