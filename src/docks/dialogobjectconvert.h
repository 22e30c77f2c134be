// Writes every input image with the project's processing applied as a new file in one
// format, named by a sequence pattern, and on request makes a second project that takes
// these files as its image sequence without further processing.
#pragma once

#include "common/bcdialog.h"
#include "project/bcobjectproject.h"

#include <QStringList>

class BcFileLineEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;

class DialogObjectConvert : public BcDialog
{
    Q_OBJECT

public:
    DialogObjectConvert(const BcObjectProjectSPtr &project, QWidget *parent);
    ~DialogObjectConvert() override;

    // The cells that have a file, each with the target its pattern gives, in conversion
    // order; empty with *error set when a target leaves the folder, names an input file
    // or is given twice.
    struct Target {
        BcObjectImageSPtr image;
        QString path;
    };
    QList<Target> targets(QString *error) const;

signals:
    void openNewProject(const QString &fn);

public slots:
    void outputFormatChanged(int index);
    void updateSequenceLabel();
    void linkActivated(const QString &link);
    void createProjectChanged(int state);
    void saveAsDefault();
    void accept() override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    friend class TestConvertDialog;

    // Writes the second project; false with *error set when it could not be saved.
    bool createProject(QString *error);
    QString newProjectFileName() const;

    std::weak_ptr<BcObjectProject> m_project;
    QComboBox *m_format = nullptr;
    QSpinBox *m_quality = nullptr;
    QSlider *m_qualitySlider = nullptr;
    QList<QWidget *> m_qualityWidgets;
    QLineEdit *m_pattern = nullptr;
    QLabel *m_preview = nullptr;
    BcFileLineEdit *m_directory = nullptr;
    QCheckBox *m_createProject = nullptr;
    QLabel *m_projectNameLabel = nullptr;
    QLineEdit *m_projectName = nullptr;
    QLabel *m_openLabel = nullptr;
    QCheckBox *m_openProject = nullptr;
};
