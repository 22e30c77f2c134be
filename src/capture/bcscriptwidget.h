// The script-visible wrappers of the widgets a turntable script adds to its panels: each
// owns one Qt widget and offers its value and handler functions to the script.
#pragma once

#include "capture/bcbluetoothlink.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QVariant>

class BcScriptUI;
class QBluetoothDeviceInfo;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QQuickWidget;
class QSpinBox;

class BcScriptWidget : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible)

public:
    BcScriptWidget(BcScriptUI *panel, QWidget *widget);
    ~BcScriptWidget() override;

    // The wrapper the script holds; kept for the object's whole life so the engine never
    // collects an object its panel still lists.
    QJSValue scriptValue() const { return m_self; }
    void keepScriptValue(const QJSValue &self) { m_self = self; }

public slots:
    virtual QWidget *widget() const;
    virtual bool isEnabled() const;
    virtual void setEnabled(bool enabled);
    virtual bool isVisible() const;
    virtual void setVisible(bool visible);

protected:
    // Runs a script handler; its uncaught exception goes to the panel's host.
    void callHandler(const QJSValue &handler);
    // A text as the application's translations give it under "TurntableScript".
    static QString translated(const QString &text);

    QPointer<BcScriptUI> m_panel;
    QPointer<QWidget> m_widget;
    QJSValue m_self;
};

class BcScriptLabel : public BcScriptWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    BcScriptLabel(BcScriptUI *panel, const QString &text);

    QString text() const { return m_text; }
    void setText(const QString &text);

private:
    QLabel *label() const;
    QString m_text;
};

class BcScriptButton : public BcScriptWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool checkable READ isCheckable WRITE setCheckable)
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked)
    Q_PROPERTY(bool down READ isDown WRITE setDown)
    Q_PROPERTY(QJSValue onclick READ onClick WRITE setOnClick)
    Q_PROPERTY(QJSValue onClick READ onClick WRITE setOnClick)
    Q_PROPERTY(QJSValue onmousedown READ onMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(QJSValue onMouseDown READ onMouseDown WRITE setOnMouseDown)
    Q_PROPERTY(QJSValue onmouseup READ onMouseUp WRITE setOnMouseUp)
    Q_PROPERTY(QJSValue onMouseUp READ onMouseUp WRITE setOnMouseUp)

public:
    BcScriptButton(BcScriptUI *panel, const QString &text);

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool isCheckable() const;
    void setCheckable(bool on);
    bool isChecked() const;
    void setChecked(bool on);
    bool isDown() const;
    void setDown(bool on);
    QJSValue onClick() const { return m_onClick; }
    void setOnClick(const QJSValue &handler) { m_onClick = handler; }
    QJSValue onMouseDown() const { return m_onMouseDown; }
    void setOnMouseDown(const QJSValue &handler) { m_onMouseDown = handler; }
    QJSValue onMouseUp() const { return m_onMouseUp; }
    void setOnMouseUp(const QJSValue &handler) { m_onMouseUp = handler; }

signals:
    void clicked();

public slots:
    void doClick() { emit clicked(); }

private:
    QPushButton *button() const;
    QString m_text;
    QJSValue m_onClick;
    QJSValue m_onMouseDown;
    QJSValue m_onMouseUp;
};

// A widget whose value the user changes, with one change handler under both spellings.
class BcScriptChangeWidget : public BcScriptWidget
{
    Q_OBJECT
    Q_PROPERTY(QJSValue onchange READ onChange WRITE setOnChange)
    Q_PROPERTY(QJSValue onChange READ onChange WRITE setOnChange)

public:
    using BcScriptWidget::BcScriptWidget;

    QJSValue onChange() const { return m_onChange; }
    void setOnChange(const QJSValue &handler) { m_onChange = handler; }

signals:
    // Raised by the check box and the line edit; declared by the others.
    void changed();

protected:
    // Runs the change handler, raising changed() first when the widget raises it.
    void valueChanged(bool raiseChanged);

private:
    QJSValue m_onChange;
};

class BcScriptCheckBox : public BcScriptChangeWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked)

public:
    BcScriptCheckBox(BcScriptUI *panel, const QString &text);

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool isChecked() const;
    void setChecked(bool on);

public slots:
    void doChange() { emit changed(); }

private:
    QCheckBox *checkBox() const;
    QString m_text;
};

class BcScriptLineEdit : public BcScriptChangeWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    BcScriptLineEdit(BcScriptUI *panel, const QString &text);

    QString text() const;
    void setText(const QString &text);

public slots:
    void doChange() { emit changed(); }

private:
    QLineEdit *lineEdit() const;
};

class BcScriptComboBox : public BcScriptChangeWidget
{
    Q_OBJECT
    Q_PROPERTY(QVariant currentvalue READ currentValue WRITE setCurrentValue)
    Q_PROPERTY(QVariant currentValue READ currentValue WRITE setCurrentValue)

public:
    explicit BcScriptComboBox(BcScriptUI *panel);

    // Undefined for the script when no item is current.
    Q_INVOKABLE QVariant currentValue() const;
    // Makes current the last item holding value; nothing when none does.
    Q_INVOKABLE void setCurrentValue(const QVariant &value);
    Q_INVOKABLE int currentIndex() const;
    Q_INVOKABLE int count() const;
    Q_INVOKABLE void setCurrentIndex(int value);

public slots:
    virtual void addItem(const QString &text, const QVariant &value);

protected:
    QComboBox *comboBox() const;
};

class BcScriptPortComboBox : public BcScriptComboBox
{
    Q_OBJECT

public:
    // The environment variable whose names (separated like PATH) are listed after the
    // serial ports the system reports: pseudo-terminals and other lines the system does
    // not enumerate.
    static constexpr const char *extraPortsVariable = "TURNSCOPE_EXTRA_SERIAL_PORTS";

    explicit BcScriptPortComboBox(BcScriptUI *panel);

public slots:
    // Lists the serial ports again, keeping the current one when it is still there.
    void updatePortList();
    // The list holds only the system's serial ports.
    void addItem(const QString &text, const QVariant &value) override;
};

class BcScriptBluetoothComboBox : public BcScriptComboBox
{
    Q_OBJECT

public:
    BcScriptBluetoothComboBox(BcScriptUI *panel, const QString &filter);

public slots:
    void addItem(const QString &text, const QVariant &value) override;
    // Starts a new ten-minute Low Energy scan that adds devices as they are found.
    void updatePortList();
    void scanFinished();
    void deviceDiscovered(const QBluetoothDeviceInfo &info);

private:
    QPointer<BcBluetoothScan> m_scan;
    QString m_filter;
    QRegularExpression m_pattern;
};

class BcScriptSpinBox : public BcScriptChangeWidget
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
    Q_PROPERTY(int step READ step WRITE setStep)

public:
    BcScriptSpinBox(BcScriptUI *panel, int vMin, int vMax);

    Q_INVOKABLE int value() const;
    Q_INVOKABLE void setValue(const QVariant &value);
    QString suffix() const;
    void setSuffix(const QString &suffix);
    int step() const;
    void setStep(int step);

private:
    QSpinBox *spinBox() const;
};

class BcScriptDoubleSpinBox : public BcScriptChangeWidget
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)

public:
    BcScriptDoubleSpinBox(BcScriptUI *panel, double vMin, double vMax, int precision);

    Q_INVOKABLE double value() const;
    Q_INVOKABLE void setValue(const QVariant &value);
    QString suffix() const;
    void setSuffix(const QString &suffix);

private:
    QDoubleSpinBox *spinBox() const;
};

class BcScriptQuickWidget : public BcScriptWidget
{
    Q_OBJECT

public:
    // The view runs in the host's QML engine and sits in the panel area from the start.
    // It shows url only when that names one of the program's own controls (a resource,
    // ":/..." or "qrc:/..."); any other address leaves it empty.
    BcScriptQuickWidget(BcScriptUI *panel, const QString &url);

    // The address a view loads url from: the resource it names, or an empty URL when
    // url lies outside the program's resources.
    static QUrl programControlUrl(const QString &url);
};
