// One setting of a camera (aperture, shutter speed, ISO, white balance, …) in a form
// that views can show and change without knowing the driver: the current value, the
// values the camera allows, a text and an icon for each, and signals on change. Each
// driver derives its own class that talks to its camera.
#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QVariant>

class BcCameraControl;
class QAbstractSlider;
class QComboBox;

class BcCameraProperty : public QObject
{
    Q_OBJECT

public:
    explicit BcCameraProperty(BcCameraControl *control = nullptr);
    ~BcCameraProperty() override;

    // Sends the value to the camera; true when the request was made.
    virtual bool setValue(QVariant v);
    virtual QVariant value();
    // The index into values of the current value, or -1.
    virtual int currentIndex();
    virtual QString currentText();
    virtual QString valueToText(QVariant v);
    virtual double valueToDouble(QVariant v);
    virtual QIcon valueIcon(QVariant v);
    // Reads the setting's description and allowed values from the camera again.
    virtual void refresh();
    virtual bool isReadOnly();
    // Fills the box with every allowed value and selects the current one, without the
    // box's change signals reaching the camera.
    virtual void fillComboBox(QComboBox *box);
    virtual void setupSlider(QAbstractSlider *slider);
    virtual bool sortValues();
    virtual bool sortDescending();

    // Orders a freshly read value list as the class wants it shown.
    QList<QVariant> sortedValues(QList<QVariant> list);

    BcCameraControl *control = nullptr;
    bool readOnly = true;
    // While set, the property takes no change (a value being announced or written).
    bool busy = false;
    QVariant lastValue;
    QList<QVariant> values;
    QVariant minimum;
    QVariant maximum;

public slots:
    virtual void changeIndex(int index);
    // Announces the current value when it differs from the last one seen; true when it
    // changed and lies in the list.
    virtual bool checkChanges();

signals:
    void changedIndex(int ind);
    void changedText(QString text);
    void changedValue(QVariant v);
    // The value list, the range or the read-only state changed.
    void changedEnum();
};
