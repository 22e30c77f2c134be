#pragma once

#include <QDialog>
#include <QString>

// The base of the program's own dialogs and tool windows. A dialog named through
// loadSettings keeps its window geometry in the settings: stored whenever it finishes
// or is closed, restored once, on its first show (not while Shift is held, which
// gives the user a way out of a geometry that no longer fits).
class BcDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BcDialog(QWidget *parent);

    bool geometryRestored = false;
    QString settingsName;

public slots:
    // Opens a link from a rich-text label with the desktop's handler.
    void linkActivated(const QString &link);
    // Names the settings group; subclasses call it in their constructor. Reads nothing.
    void loadSettings(const QString &dialogNameSettings);
    void saveSettings();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void restoreGeometryOnce();
};
