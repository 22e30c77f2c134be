// The dialog that makes a new guide or edits one: orientation (new guides only),
// position and unit, mirrored, project or global, locked. It hands a new record to its
// receiver and never changes the guide it was opened for.
#pragma once

#include "project/bcobjectrecords.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;

class EditGuideDialog : public QDialog
{
    Q_OBJECT
public:
    // guide: the guide to edit, null for a new one; not owned.
    EditGuideDialog(BcGuide *guide, QWidget *parent);

    QRadioButton *horizontalButton() const { return m_horizontal; }
    QRadioButton *verticalButton() const { return m_vertical; }
    QDoubleSpinBox *positionBox() const { return m_position; }
    QComboBox *unitBox() const { return m_unit; }
    QCheckBox *mirroredBox() const { return m_mirrored; }
    QRadioButton *globalButton() const { return m_global; }
    QRadioButton *projectButton() const { return m_projectButton; }
    QCheckBox *lockedBox() const { return m_locked; }
    QPushButton *deleteButton() const { return m_delete; }

signals:
    // The receiver owns the new record.
    void guideEdited(BcGuide *guide);
    void guideDeleted(BcGuide *guide);

public slots:
    void unitChanged();
    void accept() override;
    void reject() override;
    void buttonClicked(QAbstractButton *button);

private:
    BcGuide *m_guide = nullptr;
    QRadioButton *m_horizontal = nullptr;
    QRadioButton *m_vertical = nullptr;
    QButtonGroup *m_orientationGroup = nullptr;
    QDoubleSpinBox *m_position = nullptr;
    QComboBox *m_unit = nullptr;
    QCheckBox *m_mirrored = nullptr;
    QRadioButton *m_global = nullptr;
    QRadioButton *m_projectButton = nullptr;
    QButtonGroup *m_storeGroup = nullptr;
    QCheckBox *m_locked = nullptr;
    QPushButton *m_delete = nullptr;
};
