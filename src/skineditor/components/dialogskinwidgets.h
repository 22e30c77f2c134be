#pragma once

#include "common/bcdialog.h"
#include "skin/skintypes.h"
#include "skineditor/components/skinlibraryitems.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfoList>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

#include <memory>

class BcObjectProject;
class BcTagsWidget;
class BcTextEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSplitter;
class IconsThumbnailView;
class LottiesThumbnailView;
class PreviewWidget;
class QTabWidget;
class SkinModel2;
class WidgetsCategoriesView;
class WidgetsThumbnailView;

// One category of the library: its name and whether it is one of the built-in ones.
using SkinLibraryCategory = QPair<QString, bool>;

// The "Components Toolbox": the library of skin components, icons and Lottie animations
// kept in category folders below the components folder. It reads and writes the
// component files, scans the folders into records, and shows them in thumbnail grids
// beside the category list. The skin editor window creates one per window, loads the
// library the first time it needs it, and inserts what the dialog asks for.
class DialogSkinWidgets : public BcDialog
{
    Q_OBJECT

public:
    DialogSkinWidgets(const std::shared_ptr<BcObjectProject> &project, const std::shared_ptr<SkinModel2> &skinModel,
                      QWidget *parent);
    ~DialogSkinWidgets() override;

    // The folder of the built-in categories inside the components folder.
    static QString builtInFolderName();

    // Scan.
    void loadLibrary();
    QList<SkinLibraryCategory> scanCategories() const;
    bool categoryDirectory(QDir &dir, const QString &category) const;
    QFileInfoList widgetFiles(const QString &category) const;
    QFileInfoList iconFiles(const QString &category) const;
    QFileInfoList lottieFiles(const QString &category) const;
    static bool isIconStateFile(const QString &baseName);
    void loadIcon(const QFileInfo &file, const QString &category);
    void loadLottie(const QFileInfo &file, const QString &category);
    void loadCategoryDescription(const QString &category);
    void updateKnownTags();
    QStringList userCategories() const;

    // Component files.
    void loadWidget(const QFileInfo &file, const QString &category);
    QFileInfo findWidgetFile(const QString &title, const QString &category) const;
    QStringList widgetTitles(const QString &category) const;
    void widgetCategoryAndTags(const QString &widgetFile, QString &category, QStringList &tags) const;
    QString widgetVersion(const QString &widgetFile) const;
    QDomDocument widgetDocument(const QString &widgetFile) const;

    // The categories whose items the grids show, and the component shown in the
    // information fields.
    void setActiveCategories(const QStringList &categories);
    void setActiveWidget(SkinWidget *widget);
    void setActiveIcon(SkinIcon *icon);
    void setActiveLottie(SkinLottie *lottie);
    // The description of the single active category under the grids.
    void updateCategoryDescription();

    // Shows only the graphics of kind (icons for an image or SVG graphic, animations
    // for a Lottie graphic); "Ok" then hands the chosen files to signalGraphicPicked.
    void setPickGraphicMode(PickGraphicType kind);
    bool pickerMode() const { return m_picker; }
    // The names of list that can be active categories: each one folder name, never a
    // path; unknown names are dropped once the library is loaded.
    QStringList usableCategoryNames(const QStringList &list) const;

    QList<SkinWidget *> widgets;
    QList<SkinIcon *> icons;
    QList<SkinLottie *> lotties;
    QStringList categories;
    QStringList builtInCategories;
    QStringList knownTags;
    QMap<QString, QString> categoryDescriptions;
    QStringList activeCategories;
    SkinWidget *activeWidget = nullptr;
    SkinIcon *activeIcon = nullptr;
    SkinLottie *activeLottie = nullptr;

    QTabWidget *tabs = nullptr;
    QLabel *categoryDescriptionLabel = nullptr;
    QSlider *cellSizeSlider = nullptr;
    QLineEdit *filterText = nullptr;
    QLineEdit *titleEdit = nullptr;
    QLineEdit *authorEdit = nullptr;
    QLineEdit *copyrightEdit = nullptr;
    BcTextEdit *descriptionEdit = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *closeButton = nullptr;
    WidgetsThumbnailView *widgetsView = nullptr;
    IconsThumbnailView *iconsView = nullptr;
    LottiesThumbnailView *lottiesView = nullptr;
    WidgetsCategoriesView *categoriesView = nullptr;
    PreviewWidget *previewWidget = nullptr;
    BcTagsWidget *infoTags = nullptr;
    BcTagsWidget *filterTagsWidget = nullptr;

public slots:
    void currentTabChanged();
    void clearInfoFields();
    void insertWidgetIntoSkin(SkinElementSPtr parent, SkinWidget *widget, int x, int y);
    void insertIconIntoSkin(SkinElementSPtr parent, SkinIcon *icon, int x, int y);
    void insertLottieIntoSkin(SkinElementSPtr parent, SkinLottie *lottie, int x, int y);
    void cellSizeChanged(int value);
    void filterEdited();
    void resetFilter();
    void addCategory(const QString &categoryTitle);
    void addCategory();
    void removeCategories();
    void renameCategory(const QString &oldName, const QString &newName);
    void moveWidget(const QString &filename, const QString &category);
    void addWidgets(const QStringList &files);
    void removeWidget(SkinWidget *widget);
    void removeIcon(SkinIcon *icon);
    void removeLottie(SkinLottie *lottie);
    void createWidget(const QString &title, const QString &category, const QByteArray &skinXML,
                      const QImage &preview, bool openToolbox);
    void writeUpdateInfoItem(QDomDocument &infoXML, const QString &item, const QString &itemText);
    void informationEdited();
    void previewImageChanged(const QString &imageFile);
    void graphicPicked(const QStringList &filenames);
    void accept() override;
    void reject() override;
    void done(int r) override;

signals:
    void signalInsertWidgetIntoSkin(SkinElementSPtr parent, QString widgetFile, int x, int y);
    void signalInsertIconIntoSkin(SkinElementSPtr parent, QString iconFile, int x, int y);
    void signalInsertLottieIntoSkin(SkinElementSPtr parent, QString lottieFile, int x, int y);
    void signalGraphicPicked(QStringList filenames);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildWindow();
    void saveLayoutSettings();
    void restoreLayoutSettings();
    // Writes every information field that differs from the active component into its
    // file; false, with the record unchanged, when the file could not be rewritten.
    bool writeInformation(SkinWidget *widget);
    void setInfoFields(const SkinWidget *widget);
    // The folder of a user category directly in the library, checked on disk: empty
    // when there is none or it lies elsewhere (a link, a name with separators).
    QString userCategoryFolder(const QString &category) const;
    void notice(const QString &text);
    bool question(const QString &text);
    // Asks, then deletes the file; a failure is told. True when the file is gone.
    bool confirmAndDelete(const QString &path, const QString &questionText, const QString &errorText);
    QString softwareVersion() const;
    static QString osVersion();
    static QString userName();

    std::weak_ptr<BcObjectProject> m_project;
    std::weak_ptr<SkinModel2> m_skinModel;
    QSplitter *m_horizontalSplitter = nullptr;
    QSplitter *m_verticalSplitter = nullptr;
    QWidget *m_infoBox = nullptr;
    bool m_editing = false;
    bool m_picker = false;
    PickGraphicType m_pickerKind = PickGraphicImage;
};
