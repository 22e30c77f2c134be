// One device property of a PTP camera: it reads its description (type, read-only
// state, allowed values or range) and its value with PTP commands and writes new values
// the same way. The subclasses only format the values of particular settings.
#pragma once

#include "camera/bccameraproperty.h"

class BcPtpCameraControl;

class BcPtpCameraProperty : public BcCameraProperty
{
    Q_OBJECT

public:
    BcPtpCameraProperty(BcPtpCameraControl *control, quint16 propertyCode);

    // The object of the class that formats this property's values.
    static BcPtpCameraProperty *create(BcPtpCameraControl *control, quint16 propertyCode);

    bool setValue(QVariant v) override;
    QVariant value() override;
    void refresh() override;
    virtual void readValue();

    // Takes in a DevicePropDesc dataset.
    void parseDescription(const QByteArray &data);
    // Takes in a GetDevicePropValue reply, announcing a changed value.
    void takeValue(const QByteArray &data);

    BcPtpCameraControl *ptpControl = nullptr;
    quint16 propertyCode = 0;
    quint16 dataType = 0;
    // 0 none, 1 range, 2 enumeration; 255 when the description had none.
    quint8 formFlag = 0;
    QVariant factoryDefault;
    QVariant descriptionValue;
    QVariant step;
    QVariant currentValue;

public slots:
    void changeIndex(int ind) override;
    void update();
    void updateValue();
};

class BcPtpCameraPropertyAperature : public BcPtpCameraProperty
{
    Q_OBJECT
public:
    using BcPtpCameraProperty::BcPtpCameraProperty;
    QString valueToText(QVariant v) override;
    bool sortValues() override { return true; }
};

class BcPtpCameraPropertyBattery : public BcPtpCameraProperty
{
    Q_OBJECT
public:
    using BcPtpCameraProperty::BcPtpCameraProperty;
    QString valueToText(QVariant v) override;
};

class BcPtpCameraPropertyCompression : public BcPtpCameraProperty
{
    Q_OBJECT
public:
    using BcPtpCameraProperty::BcPtpCameraProperty;
    QString valueToText(QVariant v) override;
};

class BcPtpCameraPropertyExposureIndicate : public BcPtpCameraProperty
{
    Q_OBJECT
public:
    using BcPtpCameraProperty::BcPtpCameraProperty;
    QString valueToText(QVariant v) override;
    double valueToDouble(QVariant v) override;
};

class BcPtpCameraPropertyFocalLength : public BcPtpCameraProperty
{
    Q_OBJECT
public:
    using BcPtpCameraProperty::BcPtpCameraProperty;
    QString valueToText(QVariant v) override;
};

class BcPtpCameraPropertyProgramMode : public BcPtpCameraProperty
{
    Q_OBJECT
public:
    using BcPtpCameraProperty::BcPtpCameraProperty;
    QString valueToText(QVariant v) override;
    QIcon valueIcon(QVariant v) override;
};

class BcPtpCameraPropertyShutter : public BcPtpCameraProperty
{
    Q_OBJECT
public:
    using BcPtpCameraProperty::BcPtpCameraProperty;
    QString valueToText(QVariant v) override;
    bool sortValues() override { return true; }
};

class BcPtpCameraPropertyWhiteBalance : public BcPtpCameraProperty
{
    Q_OBJECT
public:
    using BcPtpCameraProperty::BcPtpCameraProperty;
    QString valueToText(QVariant v) override;
    QIcon valueIcon(QVariant v) override;
};
