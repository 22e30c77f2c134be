// The one interface through which the program sees a tethered camera. Every driver
// derives from it and overrides what its camera can do; the base does nothing harmful.
#pragma once

#include <QObject>
#include <QString>

class BcCameraControl : public QObject
{
    Q_OBJECT

public:
    explicit BcCameraControl(QObject *parent = nullptr);
    ~BcCameraControl() override;

    // Triggers one picture: 0 when the camera was triggered, any other value a failure.
    // The driver reports and downloads the picture through its own signals.
    virtual int capture();
    // The model or display name the driver found.
    virtual QString name();
    virtual bool isLiveViewActive();
    virtual void startLiveView();
    virtual void stopLiveView();
    virtual bool shootToRam() const;
    // Pictures stay in the camera's memory instead of going to its card.
    virtual bool setShootToRam(bool toRam);

signals:
    void errorLog(QString str);
    void messageLog(QString str);

protected:
    QString m_name;

private:
    bool m_shootToRam = false;
};
