// The widgets of the camera settings, one per setting of one camera. Each shows the
// setting's current text, or a combo box of the allowed values when the setting can be
// changed, and follows the setting's signals so that it stays current while the camera
// changes its settings. The camera-control dock builds one per setting and binds it.
#pragma once

#include <QComboBox>
#include <QImage>
#include <QPixmap>
#include <QVariant>
#include <QWidget>

class BcCameraControl;
class BcCameraProperty;
class QHBoxLayout;
class QLabel;
class QPushButton;

class BcCameraPropertyWidget : public QWidget
{
    Q_OBJECT

public:
    BcCameraPropertyWidget(bool withComboBox, QWidget *parent);

    // Called once after construction; either may be null. Without a camera the widget
    // shows "-", with a camera that lacks the setting the placeholder.
    virtual void bindProperty(BcCameraProperty *property, BcCameraControl *camera);

    QLabel *label() const { return m_label; }
    QComboBox *comboBox() const { return m_comboBox; }
    BcCameraProperty *property() const { return m_property; }

public slots:
    virtual void setupWidget();
    virtual void updateWidget(QVariant value);

protected:
    // The label's text without a writable setting: the setting's text, the placeholder
    // when the camera lacks it or has never given it a value, "-" without a camera.
    QString readOnlyText() const;

    bool m_withComboBox;
    QHBoxLayout *m_layout;
    QLabel *m_label;
    QComboBox *m_comboBox = nullptr;
    BcCameraProperty *m_property = nullptr;
    BcCameraControl *m_camera = nullptr;
    QString m_placeholder;
};

class BcCameraPropertyWidgetWB : public BcCameraPropertyWidget
{
    Q_OBJECT

public:
    BcCameraPropertyWidgetWB(bool withComboBox, QWidget *parent);
};

class BcCameraPropertyWidgetProgramMode : public BcCameraPropertyWidget
{
    Q_OBJECT

public:
    explicit BcCameraPropertyWidgetProgramMode(QWidget *parent);

public slots:
    void setupWidget() override;

private:
    QLabel *m_icon;
};

class BcCameraPropertyWidgetBattery : public BcCameraPropertyWidget
{
    Q_OBJECT

public:
    explicit BcCameraPropertyWidgetBattery(QWidget *parent);

    QLabel *icon() const { return m_icon; }
    // The image shown, 0 (empty) to 4 (full); -1 while hidden.
    int level() const { return m_shownLevel; }
    static int levelImage(int percent);

public slots:
    void setupWidget() override;
    void updateWidget(QVariant value) override;

private:
    QLabel *m_icon;
    QPixmap m_levels[5];
    int m_shownLevel = -1;
};

class BcCameraPropertyWidgetFocalLength : public BcCameraPropertyWidget
{
    Q_OBJECT

public:
    explicit BcCameraPropertyWidgetFocalLength(QWidget *parent);

    QLabel *icon() const { return m_icon; }

public slots:
    void setupWidget() override;

private:
    QLabel *m_icon;
};

// The exposure scale from −2 to +2 EV in thirds of a stop, with a marker at the value.
class BcExposureIndicatorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BcExposureIndicatorWidget(QWidget *parent = nullptr);

    float value() const { return m_value; }
    // Repaints when the value changed.
    void setValue(float value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_value = 0;
};

class BcCameraPropertyWidgetExposureIndicator : public BcCameraPropertyWidget
{
    Q_OBJECT

public:
    explicit BcCameraPropertyWidgetExposureIndicator(QWidget *parent);

    QLabel *icon() const { return m_icon; }
    BcExposureIndicatorWidget *scale() const { return m_scale; }

public slots:
    void setupWidget() override;
    void updateWidget(QVariant value) override;

private:
    QLabel *m_icon;
    BcExposureIndicatorWidget *m_scale;
};

// A combo box that steps through its entries when dragged sideways: one entry per
// 5 pixels. The drop-down arrow still opens the list.
class BcQuickAccessCombobox : public QComboBox
{
    Q_OBJECT

public:
    static constexpr int pixelsPerStep = 5;

    explicit BcQuickAccessCombobox(QWidget *parent = nullptr);

    int arrowWidth() const { return m_arrowWidth; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool inArrowArea(int x) const { return x > width() - m_arrowWidth; }

    int m_arrowWidth = 0;
    bool m_dragging = false;
    int m_pressX = 0;
    int m_pressIndex = 0;
    int m_direction = 1;
};

class BcCameraPropertyWidgetQuickCombobox : public BcCameraPropertyWidget
{
    Q_OBJECT

public:
    explicit BcCameraPropertyWidgetQuickCombobox(QWidget *parent);

    void bindProperty(BcCameraProperty *property, BcCameraControl *camera) override;

    BcQuickAccessCombobox *quickCombo() const { return m_quickCombo; }
    QPushButton *leftButton() const { return m_leftButton; }
    QPushButton *rightButton() const { return m_rightButton; }
    // Whether each arrow shows its disabled image (it stays clickable).
    bool leftArrowShownDisabled() const { return m_leftDisabledShown; }
    bool rightArrowShownDisabled() const { return m_rightDisabledShown; }

public slots:
    void setupWidget() override;

private slots:
    void leftPressed();
    void rightPressed();
    void updateButtons();

private:
    void stepBy(int delta);

    BcQuickAccessCombobox *m_quickCombo;
    QPushButton *m_leftButton;
    QPushButton *m_rightButton;
    QImage m_leftArrow;
    QImage m_leftArrowDisabled;
    QImage m_rightArrow;
    QImage m_rightArrowDisabled;
    int m_step = 1;
    bool m_leftDisabledShown = false;
    bool m_rightDisabledShown = false;
};
