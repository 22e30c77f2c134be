// One setting of a network camera driven over JSON-RPC. The camera reports the current
// value and the allowed values in its events; a change is posted as "set" + name and
// the camera's next events confirm or correct it.
#pragma once

#include "camera/bccameraproperty.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>

class BcSonyCameraControl;

class BcSonyCameraProperty : public BcCameraProperty
{
    Q_OBJECT

public:
    BcSonyCameraProperty(BcSonyCameraControl *camera, const QString &name);

    bool setValue(QVariant v) override;
    QVariant value() override;

    // Applies one event object: the allowed values under candidatesKey (reversed when
    // prepend is set, as the camera lists shutter speeds slowest last), the current
    // value under currentKey, and the read-only state from the camera's method list.
    void updateFromEvent(const QJsonObject &object, const QString &candidatesKey, const QString &currentKey,
                         bool prepend);
    // A value the camera reported; announced only when it differs from the stored one.
    void setCurrentValue(const QVariant &value);

    QString name() const { return m_name; }
    // "set" followed by the name: the method that changes this setting.
    QString setMethod() const { return QStringLiteral("set") + m_name; }

public slots:
    void changeIndex(int index) override;

private:
    BcSonyCameraControl *m_camera;
    QString m_name;
    QVariant m_current;
};

// The battery: the camera gives a level in percent, or false when it gives none.
class BcSonyCameraPropertyBattery : public BcSonyCameraProperty
{
    Q_OBJECT

public:
    explicit BcSonyCameraPropertyBattery(BcSonyCameraControl *camera);

    // "62%" for a level; empty without one, so views show that the camera lacks it.
    QString valueToText(QVariant v) override;
};
