// The panel of the crop step: whether cropping is on, the crop rectangle in source pixels,
// the orientation of every input image and the background used beyond the image. Each
// change of a widget becomes one crop edit of the project controller; the panel reloads
// from the project's crop settings whenever they change.
#pragma once

#include "common/bcfieldbindings.h"
#include "docks/base/bcobjectwidget.h"
#include "project/bcobjectrecords.h"

#include <QColor>
#include <QSize>

class BcColorButton;
class QCheckBox;
class QComboBox;
class QHideEvent;
class QPushButton;
class QSpinBox;

class CropPropertiesWidget : public BcObjectWidget
{
    Q_OBJECT

public:
    CropPropertiesWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent = nullptr);

signals:
    void signalEyedropperMode(bool on);

public slots:
    void updateValues();
    // A colour picked on the image canvas in eyedropper mode; the background takes the
    // colour as the processed image shows it.
    void setSampledColor(QColor originalColor, QColor processedColor);

protected:
    void hideEvent(QHideEvent *event) override;

private slots:
    void slotPropertyEdited();
    void slotResetCrop();
    void slotEyedropperToggled(bool on);

private:
    // One crop edit; a valid reset size makes it a reset to that rectangle.
    void editCrop(const QSize &resetSize);
    void enableControls(bool enabled);

    QCheckBox *m_enable = nullptr;
    QPushButton *m_reset = nullptr;
    QSpinBox *m_x = nullptr;
    QSpinBox *m_y = nullptr;
    QSpinBox *m_width = nullptr;
    QSpinBox *m_height = nullptr;
    QComboBox *m_orientation = nullptr;
    BcColorButton *m_color = nullptr;
    QPushButton *m_eyedropper = nullptr;
    QCheckBox *m_transparent = nullptr;
    BcFieldBindings<BcObjectCrop> m_bindings{staticMetaObject.className()};
    bool m_eyedropperOn = false;
    bool m_updating = false;
};
