// One setting of a Canon camera driven through the SDK: its allowed values come from
// the property's description, its value is a 32-bit SDK code read and written through
// the SDK. The subclasses differ only in how they show the codes.
#pragma once

#include "camera/bccameraproperty.h"

class BcCameraControlCanon;

class BcCanonCameraProperty : public BcCameraProperty
{
    Q_OBJECT

public:
    BcCanonCameraProperty(BcCameraControlCanon *control, quint32 propertyId);

    bool setValue(QVariant v) override;
    QVariant value() override;
    void refresh() override;

    BcCameraControlCanon *canon = nullptr;
    quint32 propertyId = 0;

public slots:
    void changeIndex(int index) override;
};

class BcCanonCameraPropertyBattery : public BcCanonCameraProperty
{
    Q_OBJECT
public:
    using BcCanonCameraProperty::BcCanonCameraProperty;
    QString valueToText(QVariant v) override;
};

class BcCanonCameraPropertyAperature : public BcCanonCameraProperty
{
    Q_OBJECT
public:
    using BcCanonCameraProperty::BcCanonCameraProperty;
    QString valueToText(QVariant v) override;
    bool sortValues() override { return true; }
};

class BcCanonCameraPropertyShutter : public BcCanonCameraProperty
{
    Q_OBJECT
public:
    using BcCanonCameraProperty::BcCanonCameraProperty;
    // Codes below 30 s (Bulb among them) are never written: the camera would stay open.
    bool setValue(QVariant v) override;
    QString valueToText(QVariant v) override;
    bool sortValues() override { return true; }
    bool sortDescending() override { return true; }
};

class BcCanonCameraPropertyIso : public BcCanonCameraProperty
{
    Q_OBJECT
public:
    using BcCanonCameraProperty::BcCanonCameraProperty;
    QString valueToText(QVariant v) override;
};

class BcCanonCameraPropertyProgramMode : public BcCanonCameraProperty
{
    Q_OBJECT
public:
    using BcCanonCameraProperty::BcCanonCameraProperty;
    QString valueToText(QVariant v) override;
    QIcon valueIcon(QVariant v) override;
};

class BcCanonCameraPropertyWB : public BcCanonCameraProperty
{
    Q_OBJECT
public:
    using BcCanonCameraProperty::BcCanonCameraProperty;
    QString valueToText(QVariant v) override;
    QIcon valueIcon(QVariant v) override;
};

class BcCanonCameraPropertyImageFormat : public BcCanonCameraProperty
{
    Q_OBJECT
public:
    using BcCanonCameraProperty::BcCanonCameraProperty;
    QString valueToText(QVariant v) override;
};
