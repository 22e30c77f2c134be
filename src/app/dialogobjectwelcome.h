// The welcome dialog shown at start-up: a header, buttons to start or open a project, the
// recent projects, the tutorial and help links and the maker's news. Its buttons act on the
// project window it was opened for.
#pragma once

#include "app/dialogwelcome.h"

#include <QPointer>

class QLabel;
class QListWidget;

class DialogObjectWelcome : public DialogWelcome
{
    Q_OBJECT

public:
    explicit DialogObjectWelcome(QWidget *mainWindow);

    QListWidget *recentProjects() const { return m_recentList; }
    // Shown in place of the list while there is no recent project.
    QLabel *noRecentProjects() const { return m_noRecentProjects; }

public slots:
    void newProject() override;
    void openProject() override;
    void openRecentProject(QListWidgetItem *item) override;

private:
    QPointer<QWidget> m_mainWindow;
    QListWidget *m_recentList = nullptr;
    QLabel *m_noRecentProjects = nullptr;
};
