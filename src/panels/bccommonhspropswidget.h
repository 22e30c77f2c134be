// The editors of the fields every hotspot has (ID, link type, skin-ID, title,
// description, link and target), of a point hotspot's custom image and of a polygon
// hotspot's colours. It places them as rows into its host panel's grid and never writes
// the hotspot: it shows the hotspot's values and reports the user's changes, and the host
// reads the editors, writes the hotspot and records the change.
#pragma once

#include "common/bcdatafromvideo.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <memory>

class BcColorButton;
class BcDataFromVideo;
class BcFileLabelEdit;
class BcInfoIcon;
class BcMarkdownHtmlLineEdit;
class BcObjectElementHotspot;
class BcObjectProject;
class BcVideoIdEdit;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QWidget;

class BcCommonHsPropsWidget : public QObject
{
    Q_OBJECT

public:
    // The stored link types and video sources of a hotspot.
    enum LinkType { LinkUnknown = 0, LinkUrl = 1, LinkImage = 2, LinkInfo = 3, LinkVideo = 4, LinkPdf = 5,
                    LinkProxy = 6 };
    enum VideoSource { SourceUnknown = 0, SourceFile = 1, SourceUrl = 2, SourceVimeo = 3, SourceYoutube = 4 };

    // Builds rows 1 to 8 into the host's grid from row on, advancing row.
    BcCommonHsPropsWidget(const std::shared_ptr<BcObjectProject> &project, QGridLayout *layout, int &row,
                          QWidget *host);
    ~BcCommonHsPropsWidget() override;

    // The custom image row and its size row, appended from row on.
    void addCustomImageRows(int &row);
    void setHotspot(const std::shared_ptr<BcObjectElementHotspot> &hotspot);
    void updateValues();
    void readHotspotTemplates();
    void updateLinkWidgets(int type);
    // The natural size of the custom image; (-1, -1) when it cannot be known.
    QSize imageSize() const;
    void requestVideoTitle(const QString &id, bool youtube);

    // The editors, read by the host when it writes the hotspot.
    QLineEdit *idEdit = nullptr;
    QComboBox *typeBox = nullptr;
    BcInfoIcon *infoIcon = nullptr;
    QLabel *sourceLabel = nullptr;
    QComboBox *sourceBox = nullptr;
    QLabel *skinIdLabel = nullptr;
    QComboBox *skinIdBox = nullptr;
    BcMarkdownHtmlLineEdit *titleEdit = nullptr;
    BcMarkdownHtmlLineEdit *descriptionEdit = nullptr;
    QLabel *linkLabel = nullptr;
    QComboBox *urlBox = nullptr;
    BcFileLabelEdit *fileEdit = nullptr;
    BcVideoIdEdit *videoIdEdit = nullptr;
    QLineEdit *videoUrlEdit = nullptr;
    QLabel *targetLabel = nullptr;
    QComboBox *targetBox = nullptr;
    QLabel *colorLabel = nullptr;
    QCheckBox *useDefaultColor = nullptr;
    QLabel *backgroundLabel = nullptr;
    BcColorButton *backgroundButton = nullptr;
    QLabel *borderLabel = nullptr;
    BcColorButton *borderButton = nullptr;
    QLabel *customImageLabel = nullptr;
    BcFileLabelEdit *customImageEdit = nullptr;
    QLabel *widthLabel = nullptr;
    QSpinBox *widthBox = nullptr;
    QLabel *heightLabel = nullptr;
    QSpinBox *heightBox = nullptr;
    QToolButton *resetButton = nullptr;

signals:
    void signalPropertyEdited();
    void signalTitleFromVideo(const QString &id, const QString &value);

public slots:
    void slotPropertyEdited();
    void slotLinkTypeChanged(int index);
    void videoSourceChanged(bool clearFields);
    void videoSourceChanged();
    void receiveTitleFromVideo(const QString &id, BcDataFromVideo::VideoDataItem dataItem, const QString &value);
    void defaultColorToggled();
    void takeImageSize();

private:
    // The text the sending editor shows and the hotspot's value it stands for; false for
    // senders whose change is always reported.
    bool senderTexts(const QObject *sender, QString &shown, QString &stored) const;
    void showSizeRow(bool visible);

    std::weak_ptr<BcObjectProject> m_project;
    std::shared_ptr<BcObjectElementHotspot> m_hotspot;
    QGridLayout *m_layout = nullptr;
    QPointer<QWidget> m_host;
    QWidget *m_fileOpenButton = nullptr;
    QWidget *m_customImageOpenButton = nullptr;
    BcDataFromVideo *m_videoData = nullptr;
    bool m_updating = false;
};
