// A panel a turntable script builds ("setup" or "control"): it collects the widgets the
// script adds, in order and with explicit line breaks, and lays them out in a grid once
// the script's top-level code has run.
#pragma once

#include <QByteArray>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QJSEngine>

class BcScriptWidget;
class BcTurntableControl;
class QGridLayout;
class QWidget;

class BcScriptUI : public QObject
{
    Q_OBJECT

public:
    BcScriptUI(QWidget *area, BcTurntableControl *host, QObject *parent = nullptr);
    ~BcScriptUI() override;

    BcTurntableControl *host() const { return m_host; }
    // The engine the panel was made for; handlers run only while the host still has it.
    QJSEngine *engine() const { return m_engine; }
    QWidget *area() const { return m_area; }
    // The widget objects in order; a null entry is a line break.
    const QList<BcScriptWidget *> &entries() const { return m_entries; }

    // Widgets fill columns 1, 2, ... of each row (column 0 stays empty); the empty column
    // after the widest row stretches, so they stay packed to the left.
    void layOut(QGridLayout *layout) const;

    Q_INVOKABLE QJSValue addLabel(const QString &text);
    Q_INVOKABLE QJSValue addButton(const QString &text);
    Q_INVOKABLE QJSValue addCheckbox(const QString &text);
    Q_INVOKABLE QJSValue addCheckBox(const QString &text) { return addCheckbox(text); }
    Q_INVOKABLE QJSValue addLineEdit(const QString &text);
    Q_INVOKABLE QJSValue addLineedit(const QString &text) { return addLineEdit(text); }
    Q_INVOKABLE QJSValue addCombobox();
    Q_INVOKABLE QJSValue addComboBox() { return addCombobox(); }
    Q_INVOKABLE QJSValue addPortCombobox();
    Q_INVOKABLE QJSValue addPortComboBox() { return addPortCombobox(); }
    Q_INVOKABLE QJSValue addBluetoothCombobox(const QString &filter = QString());
    Q_INVOKABLE QJSValue addBluetoothComboBox(const QString &filter = QString()) { return addBluetoothCombobox(filter); }
    Q_INVOKABLE QJSValue addSpinbox(int vMin, int vMax);
    Q_INVOKABLE QJSValue addSpinBox(int vMin, int vMax) { return addSpinbox(vMin, vMax); }
    Q_INVOKABLE QJSValue addDoubleSpinBox(double vMin, double vMax, int precision = 1);
    Q_INVOKABLE QJSValue addDoubleSpinbox(double vMin, double vMax, int precision = 1)
    {
        return addDoubleSpinBox(vMin, vMax, precision);
    }
    Q_INVOKABLE QJSValue addQuick(const QString &url);
    Q_INVOKABLE void addNewLine();
    // Enables or disables every widget of the panel.
    Q_INVOKABLE void setEnabled(bool v);

signals:
    void htmlGuiUpdate(const QByteArray &json);

private:
    QJSValue append(BcScriptWidget *widget);

    QList<BcScriptWidget *> m_entries;
    QPointer<QWidget> m_area;
    QPointer<BcTurntableControl> m_host;
    QPointer<QJSEngine> m_engine;
};
