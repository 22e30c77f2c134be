// The Image, SVG Image and Lottie Animation sections, as one part: their media rows share
// the media chosen and not yet taken, the pick from the components toolbox, and the
// refresh of the skin's media from their source files and the links to them. (The Node
// Image section has no editors.)
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

#include <QPointer>

class ImageLabel;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;

class SkinImageSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    using PendingMedia = SkinProperties::PendingMedia;

    explicit SkinImageSection(SkinProperties &panel);

    // The media of state 0 (normal), 1 (mouse over) or 2 (mouse pressed).
    const PendingMedia &pendingMedia(int state) const;
    // Decodes a picture: PNG and GIF by Qt's readers, every other format by the
    // program's own. img stays as it is when the file is missing.
    static void loadImageFile(const QString &fn, QImage &img);
    // Takes the file into the row of senderButton (its "Change..." or pick button); its
    // preview then pushes it. A missing or undecodable file only moves the last folder.
    void setImageFromFilename(const QString &fn, bool svg, QWidget *senderButton);
    // Gives the selected Lottie elements the file, in one step, and previews it.
    void setLottieFromFilename(const QString &fn);
    // The files the components toolbox picked for the row that asked last.
    void compToolboxGraphicPicked(const QStringList &filenames);
    // Reloads the images and SVGs of the selection (of the whole skin with nothing
    // selected) from their source files, as one step; none when nothing changed.
    void refreshAllAssets();
    // Drops the links to the source files of the selection (of the whole skin with
    // nothing selected): of the row of refreshButton, or of every row when null.
    void removeAssetsLinks(QWidget *refreshButton);

protected:
    void fillElementExtras(const SkinModel2 &model, const SkinElementSPtr &reference) override;

private:
    static constexpr Section SectionImage = SkinProperties::SectionImage;
    static constexpr Section SectionSvg = SkinProperties::SectionSvg;
    static constexpr Section SectionLottie = SkinProperties::SectionLottie;

    struct MediaRow
    {
        Section section;
        int state;
        PropertiesElements property;
        ImageLabel *preview;
        QToolButton *change;
        QPushButton *pick;
        QPushButton *refresh;
        QToolButton *remove;
    };
    void createImageSection();
    void createSvgImageSection();
    void createLottieSection();
    // Adds the row's box to the grid and returns the row's index.
    int addMediaRow(Section section, int state, PropertiesElements property, QGridLayout *grid, int gridRow,
                    int span);
    int mediaRowOf(const QObject *widget) const;
    PendingMedia &pendingFor(int state);
    void mediaPreviewChanged(int rowIndex);
    void changeImage(int rowIndex);
    void clearImage(int rowIndex);
    void convertToButton(Section section);
    void getGraphicFromCompToolbox(int rowIndex);
    void showContextMenuRefreshButtons(const QPoint &pos);
    void revealSourceFile(int rowIndex);
    void refreshAssets(const QList<int> &rowIndexes);
    void lottieRendered(const QByteArray &data, const QImage &frame);
    // The Lottie file's bytes and the animation's own size; ok false when it does not read.
    QByteArray readLottieFile(const QString &fn, QSize *frameSize, bool *ok) const;
    void startLottiePreview(const QString &fn, const QByteArray &data, const QSize &frameSize);
    void setMediaPreview(int rowIndex, const QImage &image);
    // The elements the asset operations act on: the selection, or every element.
    QList<SkinElementSPtr> assetElements() const;
    void fillMediaRefreshButtons(const SkinModel2 &model);
    void updateQualityEnabled();
    void lottieHoverChanged();

    QList<MediaRow> m_mediaRows;
    PendingMedia m_pendingNormalImage;
    PendingMedia m_pendingOverImage;
    PendingMedia m_pendingPressedImage;
    QPointer<QPushButton> m_graphicRequester;
    QLabel *m_imageLabel = nullptr;
    QToolButton *m_convertImageButton = nullptr;
    QComboBox *m_imageFormat = nullptr;
    QSpinBox *m_imageQuality = nullptr;
    QSlider *m_imageQualitySlider = nullptr;
    QList<QWidget *> m_imageQualityWidgets;
    QComboBox *m_lottieHover = nullptr;
    QList<QWidget *> m_lottiePlaybackWidgets;
};
