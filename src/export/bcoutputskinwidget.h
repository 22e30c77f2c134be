// The skin chooser of the output dock: an editable list of the skin files, a button to
// pick a file, one that opens the skin editor on the chosen skin and one for the
// skin's configuration. It keeps the open skin-editor windows, one per project file.
//
// Skin references are text in one of three forms: a bare file name (a skin in the
// skins folder), "$d/" and a file name (a skin in the project's folder), or a full
// path. The list shows them with native separators.
#pragma once

#include "project/bcobjectproject.h"
#include "export/bcskineditordialog.h"

#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QVariantMap>

#include <functional>

class BcColorButton;
class QPushButton;
class TscConfigObjectOutputItem;

// Accepts a skin file dropped from the file manager.
class SkinComboBox : public QComboBox
{
    Q_OBJECT

public:
    SkinComboBox(const BcProjectSPtr &project, bool vr, QWidget *parent = nullptr);

    void setProject(const BcProjectSPtr &p) { project = p; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::weak_ptr<BcProject> project;
    bool vr = false;
};

class BcOutputSkinWidget : public QObject
{
    Q_OBJECT

public:
    // The maps and the output pointer belong to the owner and are edited in place.
    BcOutputSkinWidget(const BcProjectSPtr &project, QVariantMap *skinParameters, QVariantMap *skinColors,
                       QPointer<TscConfigObjectOutputItem> *currentOutput, bool vr);
    ~BcOutputSkinWidget() override;

    QString currentSkin() const;
    // Puts the reference, natively, into the edit field; emits nothing of this widget.
    void setCurrentSkin(const QString &skin);

    // Makes the skin editor window for a project; null when there is no editor.
    using SkinEditorFactory = std::function<BcSkinEditorDialog *(const BcObjectProjectSPtr &project, bool vr)>;
    static SkinEditorFactory &skinEditorFactory();
    // Runs the modal "Edit Skin Configuration" dialog for the resolved skin file; the
    // dialog reads and writes skinParameters and skinColors and fills the swatch maps
    // while it is open. Unset: the button does nothing.
    using ConfigurationDialog = std::function<void(BcOutputSkinWidget &chooser, const QString &skinPath)>;
    static ConfigurationDialog &configurationDialog();

    QMap<QString, QPointer<BcSkinEditorDialog>> openEditors;
    // The output each open editor was opened for.
    QHash<const QObject *, QPointer<TscConfigObjectOutputItem>> editorOutputs;
    QWidget *skinRow = nullptr;
    QWidget *buttonRow = nullptr;
    SkinComboBox *skinCombo = nullptr;
    QPushButton *editSkinButton = nullptr;
    QPushButton *openSkinButton = nullptr;
    QPushButton *configureButton = nullptr;
    std::weak_ptr<BcProject> project;
    QString projectFileName;
    QPointer<TscConfigObjectOutputItem> &currentOutput;
    bool vr = false;
    QVariantMap &skinParameters;
    QVariantMap &skinColors;
    // Swatches of the configuration dialog, keyed by the colour's title.
    QMap<QString, BcColorButton *> defaultColorButtons;
    QMap<QString, BcColorButton *> modifiedColorButtons;

signals:
    void outputSkinEdited();
    void signalGenerateOutput();
    void signalAutoGenerateOutput();
    // An editor opened from this chooser asks to export the output it was opened for:
    // from its "Generate Output" (quietly false) or after its skin changed (quietly true: only
    // an output exported before is written again, without questions).
    void signalGenerateEditedOutput(TscConfigObjectOutputItem *output, bool quietly);

public slots:
    void updateSkinsList();
    void outputSkinsChanged();
    // Keeps each open editor with the output it was opened for when that output is replaced.
    void outputReplaced(TscConfigObjectOutputItem *from, TscConfigObjectOutputItem *to);
    void openSkinEditor();

private slots:
    void projectFilenameChanged();
    void openSkinFile();
    void configureSkin();
    void skinColorReset();
    void skinEditorAccepted();
    void skinEditorClosed();
    void showSkinInFinder();
    void slotEmitOutputSkinEdited();
    void slotEmitGenerateOutput();
    void slotEmitAutoGenerateOutput();
    void slotEmitSignalNewSkinEditor(bool newWindow);
    void slotEmitSignalSupportPackage(QWidget *parent, BcObjectProjectSPtr project);

private:
    // The skin text of the edit field with "/" separators.
    QString currentSkinPath() const;
    bool skinHasConfiguration(const QString &path) const;
    // The output the sending editor was opened for, while both exist.
    TscConfigObjectOutputItem *outputOfSendingEditor() const;
    // Enables the editor and configuration buttons when their windows exist, the
    // configuration one only while no reason against it is given; otherwise the tips give
    // the reason.
    void showEditorAvailability(const QString &notConfigurable);
};

// Asks for one file to open (the chooser's "Open Skin" dialog); tests replace it.
using BcOpenFileDialog = std::function<QString(QWidget *parent, const QString &caption, const QString &start,
                                               const QString &filter)>;
BcOpenFileDialog &skinOpenFileDialog();
