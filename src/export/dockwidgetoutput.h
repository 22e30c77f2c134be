// The output dock: lists the project's HTML5 outputs and, for the selected one, shows
// its folder, its skin and the buttons that generate, open, package and publish it.
// Every change to an output goes through the controller as one undo step; the dock
// keeps only a guarded pointer to the selected output and refreshes from the project.
#pragma once

#include "docks/base/bcobjectdockwidget.h"

#include <QMap>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class BcClickLabel;
class BcFileLabelEdit;
class BcOutputSkinWidget;
class FocusEventFilter;
class QAction;
class QComboBox;
class QFileSystemWatcher;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class TscConfigObjectOutputItem;
class TscConfigObjectOutputHtmlCss;
struct HtmlTemplateScripts;

// What the dock needs of the window and the application around it.
class BcOutputDockHost
{
public:
    virtual ~BcOutputDockHost() = default;
    // Runs the window's "Save As"; true when the project was saved.
    virtual bool saveProjectAs() = 0;
    // Makes sure the preview server runs and serves folder; its address prefix and
    // plain HTTP port. False when there is no preview server.
    virtual bool servePreview(const QString &folder, QString *prefix, int *port) = 0;
};

class DockWidgetOutput : public BcObjectDockWidget
{
    Q_OBJECT

public:
    DockWidgetOutput(QSharedPointer<BcObjectProjectController> controller, QWidget *mainWindow, QWidget *parent);
    ~DockWidgetOutput() override;

    // The window sets it once; without one, an unsaved project is not exported and pages
    // open as local files.
    void setHost(std::unique_ptr<BcOutputDockHost> host) { m_host = std::move(host); }

    void setCurrentOutput(TscConfigObjectOutputItem *item, bool activatePanel);
    void updateOutputList();
    QString absoluteOutputPath(const QString &path) const;
    void buildTemplateMenus();
    // The skin chooser's open editor windows; the window closes them when it closes.
    QList<QWidget *> skinEditors() const;

    // Seams the tests replace: the keyboard state (Alt exports every output), the
    // desktop's URL handler, the save-file dialog of the package button and the
    // default form values of an HTML template.
    using ModifiersSource = std::function<Qt::KeyboardModifiers()>;
    static ModifiersSource &keyboardModifiers();
    using UrlOpener = std::function<bool(const QUrl &url)>;
    static UrlOpener &urlOpener();
    using SaveFileDialog = std::function<QString(QWidget *parent, const QString &caption, const QString &start,
                                                 const QString &filter)>;
    static SaveFileDialog &saveFileDialog();
    using TemplateFormValues = std::function<QVariantMap(const HtmlTemplateScripts &scripts,
                                                         const BcProjectSPtr &project, QObject *configurationRoot,
                                                         QObject *outputItem)>;
    static TemplateFormValues &templateFormValues();
    // Uploads an exported output to the cloud; unset while there is no cloud client,
    // and the upload button stays disabled.
    using CloudPublisher = std::function<void(DockWidgetOutput *dock, TscConfigObjectOutputItem *output)>;
    static CloudPublisher &cloudPublisher();
    // Why the last upload of an output to its cloud project is not whole; empty when it
    // is. Unset while there is no cloud client.
    using CloudPublishGap = std::function<QString(DockWidgetOutput *dock, TscConfigObjectOutputItem *output)>;
    static CloudPublishGap &cloudPublishGap();
    // The cloud accounts of the signed-in user and the choice of the current one; unset
    // while there is no cloud client, and the status menu offers no account.
    struct CloudAccountEntry {
        QString id;
        QString label;
    };
    struct CloudAccountSwitch {
        std::function<QList<CloudAccountEntry>()> accounts;
        std::function<void(const QString &id)> choose;
    };
    static CloudAccountSwitch &cloudAccountSwitch();
    // The publishing job works through the dock's controller.
    using BcObjectLink::controller;

    // The widgets, for the window's layout checks and the tests.
    QComboBox *outputList() const { return m_outputList; }
    QLabel *hintLabel() const { return m_hintLabel; }
    BcFileLabelEdit *folderField() const { return m_folderEdit; }
    BcOutputSkinWidget *skinChooser() const { return m_skinChooser; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *templateButton() const { return m_templateButton; }
    QPushButton *eraseButton() const { return m_eraseButton; }
    QPushButton *generateButton() const { return m_generateButton; }
    QPushButton *openButton() const { return m_openButton; }
    QPushButton *packageButton() const { return m_packageButton; }
    QPushButton *uploadButton() const { return m_uploadButton; }
    BcClickLabel *cloudStatusLabel() const { return m_cloudStatus; }
    QMenu *addTemplateMenu() const { return m_addTemplateMenu; }
    QMenu *replaceTemplateMenu() const { return m_replaceTemplateMenu; }
    QMenu *deleteTemplateMenu() const { return m_deleteTemplateMenu; }
    QAction *webAction() const { return m_webAction; }
    TscConfigObjectOutputItem *selectedOutput() const;

public slots:
    void updateOutput();
    void projectChanged();
    void basePathChanged();
    void setBcloudOnlineStatus();
    void openSkinEditor();
    void undoRedo();
    void addOutput();
    void addOutputInitValues(TscConfigObjectOutputItem *newOutput);
    void deleteOutput();
    void saveOutputAsTemplate();
    void overwriteTemplate();
    void deleteTemplate();
    void outputSelected();
    void outputEdited();
    void generateOutput();
    // askOverwrite false: the output's files are replaced without the overwrite question.
    bool generateCurrentOutput(const QString &bcpkgFile = QString(), bool openAfter = true, bool askOverwrite = true);
    // Asks whether to replace files no export wrote (No is the default); true for Yes.
    bool askReplaceUsersFiles(const QStringList &files);
    // The files one to a line, a long list shortened.
    static QString fileListText(const QStringList &files);
    // Exports the output a skin editor was opened for, whichever output the list shows;
    // quietly: only an output exported before, without asking and without opening it.
    void generateEditedOutput(TscConfigObjectOutputItem *output, bool quietly);
    void generateBcpkg();
    void publish();
    void openOutput();
    void outputFolderChanged();
    void eraseOutputFolder();
    void slotFocusIn();
    void showStatusContextMenu(const QPoint &pos);
    // The entries of the cloud status menu, each acting when triggered.
    void fillStatusMenu(QMenu *menu);

protected:
    QWidget *mainWindow = nullptr;
    QPointer<TscConfigObjectOutputItem> currentOutput;
    QPointer<TscConfigObjectOutputItem> shownOutput;
    bool updating = false;
    QVariantMap skinConfiguration;
    QVariantMap skinColorsConfiguration;
    QMap<QAction *, QString> addTemplateActions;
    QMap<QAction *, QString> replaceTemplateActions;
    QMap<QAction *, QString> deleteTemplateActions;
    QFileSystemWatcher *fileWatcher = nullptr;
    FocusEventFilter *mouseFilter = nullptr;

private:
    void buildWidgets();
    QPushButton *makeButton(const QString &icon, const QString &toolTip, int iconSize);
    void addTemplateEntry(const QString &name);
    // The output the list's current entry stands for; null when the list is empty.
    TscConfigObjectOutputItem *listedOutput() const;
    void selectListedOutput(TscConfigObjectOutputItem *item);
    void setOutputWidgetsVisible(bool visible);
    // The folder and file names of a new output that no other output uses.
    void chooseNewOutputFiles(TscConfigObjectOutputItem *item);
    void addOutputFromTemplate(const QString &name);
    void finishAddOutput();
    bool writeTemplateOfSelected(const QString &path);
    // The folder part of a stored path: everything before the last "/", "." without one.
    static QString folderOf(const QString &path);
    void watchBaseFolder(const QString &folder);

    std::unique_ptr<BcOutputDockHost> m_host;
    int m_lastExportResult = -1;
    BcOutputSkinWidget *m_skinChooser = nullptr;
    QString m_watchedBaseFolder;
    QString m_lastTemplateName;

    QComboBox *m_outputList = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_templateButton = nullptr;
    QMenu *m_addTemplateMenu = nullptr;
    QMenu *m_replaceTemplateMenu = nullptr;
    QMenu *m_deleteTemplateMenu = nullptr;
    QAction *m_webAction = nullptr;
    QFrame *m_line = nullptr;
    QLabel *m_hintLabel = nullptr;
    QLabel *m_folderLabel = nullptr;
    BcFileLabelEdit *m_folderEdit = nullptr;
    QPushButton *m_eraseButton = nullptr;
    QLabel *m_skinLabel = nullptr;
    QLabel *m_outputLabel = nullptr;
    QPushButton *m_generateButton = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_packageButton = nullptr;
    QPushButton *m_uploadButton = nullptr;
    BcClickLabel *m_cloudStatus = nullptr;
};
