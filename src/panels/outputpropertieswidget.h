// The panel of one HTML5 output: images and multi-resolution tiles, auto play, hotspot
// display, mouse and keyboard control, the HTML page and its template, the skin's image
// options, the output file and extra assets. It never writes the project: each edit
// deep-copies the output, changes the copy and hands both to the controller as one undo
// step, and the panel reloads whenever it is told the output changed.
#pragma once

#include "common/bcfieldbindings.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "docks/base/propspanel.h"

#include <QPointer>

#include <memory>

class AssetsEditTable;
class BcCollapseHeader;
class BcColorButton;
class BcDoubleSpinBox;
class BcFileLabelEdit;
class HtmlTemplateForm;
class LevelsEditTabel;
class MenuLinksEditTable;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class TscConfigObjectOutputItem;

class OutputPropertiesWidget : public PropsPanel
{
    Q_OBJECT

public:
    OutputPropertiesWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent = nullptr);
    ~OutputPropertiesWidget() override;

    TscConfigObjectOutputItem *currentOutput() const;
    HtmlTemplateForm *templateForm() const { return m_form.get(); }

public slots:
    void activeOutputChanged(TscConfigObjectOutputItem *activeOutput);
    void updateOutput();
    void basePathChanged();

protected slots:
    void outputEdited();
    void imageFormatChanged();
    void multiResToggled();
    void slotImageWidthAutoChanged();
    void autoLevelsToggled();
    void hotspotTextboxAutosizeChanged();
    // followTemplate: a page name whose extension the template does not offer takes the
    // template's first one (the user chose the template); showing what is stored keeps it.
    void htmlUpdateTemplate(bool followTemplate = true);
    void htmlEditTemplate();
    void htmlOutputFormatChanged(int index);
    void htmlOutputFileChanged();
    void slotLevelModifiedOrAdded(TscConfigObjectOutputItem *outputConfig,
                                  TscConfigObjectOutputItem *modifiedOutputConfig, QString text);
    void slotMenuLinkModifiedOrAdded(TscConfigObjectOutputItem *outputConfig,
                                     TscConfigObjectOutputItem *modifiedOutputConfig, QString text);

private:
    // Every edit of the panel has this undo text; the field's kind tells them apart.
    static constexpr const char *kEditText = QT_TRANSLATE_NOOP("OutputPropertiesWidget", "Modify HTML5 Output");

    void addSection(const QString &title, QWidget *body);
    void buildAutoPlaySection();
    void buildHotspotsSection();
    void buildHtmlSection();
    void buildControlSection();
    void buildImageSection();
    void buildAdvancedSection();
    BcFileLabelEdit *fileField(const QString &caption, bool directory, QWidget *parent);

    void refillTemplateList();
    void refillFileNamePatterns(int imageFormat);
    void setCurrentOutput(TscConfigObjectOutputItem *output);
    TscConfigObjectOutputHtmlCss *htmlOutput() const;
    // Hands the copy to the controller; the copy becomes the current output.
    void modifyOutput(TscConfigObjectOutputItem *copy, int kind, const QString &text);
    QString htmlFileName() const;
    void setHtmlFileName(const QString &name);

    QPointer<TscConfigObjectOutputItem> m_output;
    std::unique_ptr<HtmlTemplateForm> m_form;
    BcFieldBindings<TscConfigObjectOutputHtmlCss> m_bindings{staticMetaObject.className()};
    QList<QWidget *> m_fileFieldsAndButtons;

    // Auto Play.
    QComboBox *m_autoPlay = nullptr;
    QDoubleSpinBox *m_autoPlaySpeed = nullptr;
    QDoubleSpinBox *m_autoPlayDelay = nullptr;
    // Hotspots.
    QGroupBox *m_textBox = nullptr;
    QSpinBox *m_textWidth = nullptr;
    QLabel *m_textSizeX = nullptr;
    QSpinBox *m_textHeight = nullptr;
    QCheckBox *m_textAuto = nullptr;
    BcColorButton *m_textColor = nullptr;
    QCheckBox *m_textWrap = nullptr;
    QCheckBox *m_textBackground = nullptr;
    BcColorButton *m_textBackgroundColor = nullptr;
    QCheckBox *m_textBorder = nullptr;
    BcColorButton *m_textBorderColor = nullptr;
    QSpinBox *m_textBorderRadius = nullptr;
    QComboBox *m_viewMode = nullptr;
    BcColorButton *m_polygonBackground = nullptr;
    BcColorButton *m_polygonBorder = nullptr;
    QCheckBox *m_handCursor = nullptr;
    // Control.
    MenuLinksEditTable *m_menuLinks = nullptr;
    QCheckBox *m_fullscreenContext = nullptr;
    QCheckBox *m_hideAboutBox = nullptr;
    QSpinBox *m_sensitivity = nullptr;
    QSlider *m_sensitivitySlider = nullptr;
    QCheckBox *m_inertia = nullptr;
    QCheckBox *m_mouseLocked = nullptr;
    QCheckBox *m_dblClickFullscreen = nullptr;
    QCheckBox *m_wheelLocked = nullptr;
    QCheckBox *m_wheelInvert = nullptr;
    BcDoubleSpinBox *m_wheelSpeed = nullptr;
    QCheckBox *m_keyboardLocked = nullptr;
    // HTML.
    QSpinBox *m_windowWidth = nullptr;
    QSpinBox *m_windowHeight = nullptr;
    QGroupBox *m_htmlFile = nullptr;
    QComboBox *m_template = nullptr;
    QPushButton *m_editTemplate = nullptr;
    QComboBox *m_htmlFormat = nullptr;
    BcFileLabelEdit *m_htmlOutputFile = nullptr;
    // Image.
    QSpinBox *m_imageWidth = nullptr;
    QCheckBox *m_imageWidthAuto = nullptr;
    QCheckBox *m_background = nullptr;
    BcColorButton *m_backgroundColor = nullptr;
    QComboBox *m_imageScaling = nullptr;
    QButtonGroup *m_formatGroup = nullptr;
    QRadioButton *m_jpeg = nullptr;
    QRadioButton *m_png = nullptr;
    QRadioButton *m_webp = nullptr;
    QList<QWidget *> m_qualityWidgets;
    QSpinBox *m_quality = nullptr;
    QSlider *m_qualitySlider = nullptr;
    QCheckBox *m_preload = nullptr;
    QRadioButton *m_multiRes = nullptr;
    QRadioButton *m_singleRes = nullptr;
    QList<QWidget *> m_imagePathRow;
    BcFileLabelEdit *m_imagePath = nullptr;
    QList<QWidget *> m_multiResRows;
    QSpinBox *m_levelTileSize = nullptr;
    QComboBox *m_levelTileFilename = nullptr;
    QRadioButton *m_levelsAuto = nullptr;
    QRadioButton *m_levelsManual = nullptr;
    LevelsEditTabel *m_levels = nullptr;
    // Advanced.
    QCheckBox *m_skinSvgToPng = nullptr;
    BcFileLabelEdit *m_skinImagePath = nullptr;
    QSpinBox *m_skinMaxInlineSize = nullptr;
    BcFileLabelEdit *m_outputFile = nullptr;
    QGroupBox *m_multiResGroup = nullptr;
    QCheckBox *m_tileOverlap = nullptr;
    AssetsEditTable *m_assets = nullptr;
};
