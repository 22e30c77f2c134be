// "Change Colors": every colour of the skin, or of the selected elements, as one row per
// colour with a swatch per place the colour is used. Colours change one by one (colour
// dialog, paste) or by hue, saturation and lightness over a selection of swatches, and
// can be exposed under titles for outputs to replace. Apply writes the colours into the
// skin as one undo step; Cancel, Escape and closing put the exposed colours back.
#pragma once

#include "common/bcdialog.h"
#include "skineditor/model/bcskincolors.h"
#include "skineditor/model/skinmodel2.h"

#include <QLabel>
#include <QMultiMap>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>

class BcSkinController;
class BcSkinColorWidget;
class DlgSkinColors;
class QGroupBox;
class QSlider;

// The label of a colour source in a row's sub-rows; empty for the main colour.
QString colorSourceLabel(int sourceType);

// The swatch of one palette entry.
class BcSkinColorWidget : public QWidget
{
    Q_OBJECT

public:
    // dialog is null for an original swatch, which shows the colour before any change.
    BcSkinColorWidget(BcSkinColor *entry, DlgSkinColors *dialog, bool editable, QWidget *parent = nullptr);

    // The colour that hue, saturation and lightness offsets make of the entry's new colour.
    void updatePreview();
    QColor shownColor() const;

    BcSkinColor *entry = nullptr;
    DlgSkinColors *dialog = nullptr;
    bool selected = false;
    bool editable = false;
    QColor preview;
    int hueOffset = 0;
    int saturationOffset = 0;
    int lightnessOffset = 0;

signals:
    void colorClicked(BcSkinColorWidget *swatch, bool ctrl);
    void colorChanged(QColor color);
    void externalizeColor(BcSkinColor *entry, QString title, bool withAlpha);
    void renameExternalizedColor(QString oldTitle, QString newTitle);

public slots:
    void showContextMenu(QPoint pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_checkerboard;
    QPixmap m_checkMark;
};

class CollapseColorRowButton : public QLabel
{
    Q_OBJECT

public:
    explicit CollapseColorRowButton(QWidget *parent = nullptr);
    bool isOpen() const { return m_open; }

signals:
    void toggleOpen(bool open);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPixmap m_closed;
    QPixmap m_opened;
    bool m_open = false;
};

// One colour: its main swatch beside the original colour, and a hidden sub-row per
// other place that uses it.
class BcSkinColorRow : public QWidget
{
    Q_OBJECT

public:
    BcSkinColorRow(const QList<BcSkinColorWidget *> &swatches, QWidget *parent = nullptr);

    BcSkinColorWidget *mainSwatch = nullptr;
    BcSkinColorWidget *originalSwatch = nullptr;
    QList<BcSkinColorWidget *> subSwatches;
    QList<QWidget *> subRows;
    CollapseColorRowButton *expandButton = nullptr;
    bool open = false;

signals:
    void colorClicked(BcSkinColorWidget *swatch, bool ctrl);
    void colorChanged(QColor color);

public slots:
    void emitColorClicked(BcSkinColorWidget *skinColor, bool ctrl);
    void emitColorChanged(QColor newColor);
    void rowOpenToggled(bool open);
};

class ScrollAreaColors : public QScrollArea
{
    Q_OBJECT

public:
    using QScrollArea::QScrollArea;

signals:
    void deselectColors();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

class DlgSkinColors : public BcDialog
{
    Q_OBJECT

public:
    DlgSkinColors(BcSkinController *controller, const SkinModel2SPtr &skin, QWidget *parent);
    ~DlgSkinColors() override;

    void bindExternalizedColors(QList<SkinExternalizedColorSPtr> *list);
    // Set when the scope has no colours: a warning was shown and the dialog is not run.
    bool nothingToShow() const { return m_nothingToShow; }

    BcSkinColors *palette() const { return m_palette; }
    QList<BcSkinColorRow *> rows() const { return m_rows; }
    QList<BcSkinColorWidget *> selection() const { return m_selection; }
    QGroupBox *transformGroup() const { return m_transformGroup; }
    QSlider *hueSlider() const { return m_hue; }
    QSlider *saturationSlider() const { return m_saturation; }
    QSlider *lightnessSlider() const { return m_lightness; }
    ScrollAreaColors *scrollArea() const { return m_scrollArea; }

    // Every way of closing without Apply puts the exposed colours back.
    void reject() override;

public slots:
    void selectionChanged(BcSkinColorWidget *skinColor, bool ctrl);
    void deselectColors();
    void colorSet(QColor color);
    void sliderValueChanged();
    void applySliders();
    void applyColors();
    void rejectColors();
    void externalizeColor(BcSkinColor *extCol, QString title, bool withAlpha);
    void renameExternalizedColor(QString oldTitle, QString newTitle);

private:
    void addColorWidget(BcSkinColor *entry);
    void setOffset(BcSkinColorWidget *swatch, QSlider *slider);
    void repaintRows();
    void restoreExposures();

    std::weak_ptr<SkinModel2> m_model;
    QPointer<BcSkinController> m_controller;
    QList<SkinElementSPtr> m_scopeElements;
    QList<SkinExternalizedColorSPtr> m_backup;
    bool m_nothingToShow = false;
    bool m_restored = false;
    BcSkinColors *m_palette = nullptr;
    // Keyed by the ARGB name of the entry's original colour; a key's swatches come newest first.
    QMultiMap<QString, BcSkinColorWidget *> m_swatches;
    QList<BcSkinColorWidget *> m_selection;
    QList<BcSkinColorRow *> m_rows;
    QGroupBox *m_transformGroup = nullptr;
    QSlider *m_hue = nullptr;
    QSlider *m_saturation = nullptr;
    QSlider *m_lightness = nullptr;
    ScrollAreaColors *m_scrollArea = nullptr;
};
