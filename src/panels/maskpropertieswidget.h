// The panel of the masks step: the masks settings (enable, feather, colour, image
// borders) and, for the mask polygon active on the canvas, its reuse in every column,
// row or view state, or copies of it in each of them. Every edit becomes one command of
// the controller (a copy is one macro); the panel reloads on masksChanged.
#pragma once

#include "common/bcfieldbindings.h"
#include "docks/base/bcobjectwidget.h"
#include "project/bcobjectelement.h"
#include "project/bcobjectrecords.h"

#include <QColor>

class BcColorButton;
class QCheckBox;
class QGroupBox;
class QHideEvent;
class QPushButton;
class QSpinBox;

class MaskPropertiesWidget : public BcObjectWidget
{
    Q_OBJECT
public:
    MaskPropertiesWidget(BcObjectProjectControllerSPtr controller, QWidget *parent = nullptr);

    // The mask polygon the canvas edits, or null; the panel reloads for it.
    void setActivePolygon(BcObjectElementSPtr polygon);

signals:
    void signalEyedropperMode(bool on);

public slots:
    void updateValues();
    void setSampledColor(QColor originalColor, QColor processedColor);

protected:
    void hideEvent(QHideEvent *event) override;

private slots:
    void slotPropertyEdited();
    void slotCopyMask();
    void slotReuseMask();
    void slotEyedropperToggled(bool on);

private:
    enum Direction { Columns = 0, Rows = 1, States = 2 };

    void copyMask(Direction direction);
    void applyEnableRule();

    QCheckBox *m_enable = nullptr;
    QSpinBox *m_feather = nullptr;
    BcColorButton *m_color = nullptr;
    QPushButton *m_eyedropper = nullptr;
    QGroupBox *m_borders = nullptr;
    QCheckBox *m_top = nullptr;
    QCheckBox *m_bottom = nullptr;
    QCheckBox *m_left = nullptr;
    QCheckBox *m_right = nullptr;
    QGroupBox *m_activePolygonBox = nullptr;
    QCheckBox *m_reuse[3] = {};
    QPushButton *m_copy[3] = {};

    BcFieldBindings<BcObjectMasks> m_bindings{staticMetaObject.className()};
    BcObjectElementSPtr m_activePolygon;
    bool m_eyedropperOn = false;
    bool m_updating = false;
};
