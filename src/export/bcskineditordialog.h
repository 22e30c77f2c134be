// The skin editor window as its openers (the output dock's skin chooser) use it: they
// open a skin file in it, hand it the project's custom properties and relay its requests.
#pragma once

#include "common/bcdialog.h"
#include "project/bcobjectproject.h"

#include <QString>

class BcSkinEditorDialog : public BcDialog
{
    Q_OBJECT

public:
    explicit BcSkinEditorDialog(QWidget *parent = nullptr)
        : BcDialog(parent)
    {
    }

    // The file of the skin the editor shows now.
    virtual QString currentSkinFile() const = 0;
    virtual void openSkinFile(const QString &path) = 0;
    // Takes the project's custom properties over as skin variables.
    virtual void addCustomPropertyVariables() = 0;

    // The file name of the project the editor was opened for; kept for the opener only.
    QString projectFileName;

signals:
    void generateOutput();
    void signalNewWindow(bool newWindow);
    void signalSkinChanged();
    void signalSupportPackage(QWidget *parent, BcObjectProjectSPtr project);
};
