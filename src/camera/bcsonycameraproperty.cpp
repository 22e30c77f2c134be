/*
 * Keeps one setting in step between the views and the camera. A choice made in a view enters
 * through changeIndex and goes on to setValue, which stores it at once, posts it and rolls it back
 * if the reply shows a failure. What the camera reports comes in through updateFromEvent and
 * setCurrentValue, which post nothing. While the camera object's updatingUi flag is set,
 * changeIndex ignores calls, so a view that follows a signal does not post it back.
 */
#include "camera/bcsonycameraproperty.h"

#include "camera/bcsonycameracontrol.h"

#include <QJsonArray>
#include <QNetworkReply>

BcSonyCameraProperty::BcSonyCameraProperty(BcSonyCameraControl *camera, const QString &name)
    : BcCameraProperty(camera)
    , m_camera(camera)
    , m_name(name)
{
    setParent(camera);
}

QVariant BcSonyCameraProperty::value()
{
    return m_current;
}

void BcSonyCameraProperty::updateFromEvent(const QJsonObject &object, const QString &candidatesKey,
                                           const QString &currentKey, bool prepend)
{
    if (!candidatesKey.isEmpty()) {
        QList<QVariant> list;
        for (const QJsonValue &candidate : object.value(candidatesKey).toArray()) {
            if (!candidate.isString())
                continue;
            // Candidates A, B, C become C, B, A; changeIndex counts in this stored order.
            if (prepend)
                list.prepend(candidate.toString());
            else
                list.append(candidate.toString());
        }
        values = list;
    }
    if (!currentKey.isEmpty())
        setCurrentValue(object.value(currentKey).toString());
    readOnly = !m_camera->availableApis().contains(setMethod());
    emit changedEnum();
}

void BcSonyCameraProperty::setCurrentValue(const QVariant &value)
{
    if (value == m_current)
        return;
    m_current = value;
    emit changedValue(value);
}

bool BcSonyCameraProperty::setValue(QVariant v)
{
    // True means only that the call was posted; the outcome comes with the reply.
    if (v == m_current)
        return false;
    QNetworkReply *reply = m_camera->callMethod(setMethod(), {QJsonValue::fromVariant(v)}, QStringLiteral("1.0"));
    if (!reply)
        return false;
    busy = true;
    const QVariant previous = m_current;
    m_current = v;
    connect(reply, &QNetworkReply::finished, this, [this, reply, previous, v] {
        // A network error and a JSON-RPC error both give a null document. If an event has replaced
        // v meanwhile, that newer value stays.
        const bool refused = m_camera->readReply(reply).isNull();
        busy = false;
        // A change the camera did not make shows the value it still has.
        if (refused && m_current == v) {
            m_current = previous;
            const bool wasUpdating = m_camera->updatingUi;
            m_camera->updatingUi = true;
            emit changedValue(previous);
            emit changedText(valueToText(previous));
            if (values.contains(previous))
                emit changedIndex(values.indexOf(previous));
            m_camera->updatingUi = wasUpdating;
        }
    });
    return true;
}

void BcSonyCameraProperty::changeIndex(int index)
{
    if (index < 0 || busy)
        return;
    if (m_camera->updatingUi) {
        qCDebug(lcCamera) << "is updateing";
        return;
    }
    m_camera->updatingUi = true;
    emit m_camera->debugLog(QStringLiteral("change idx: %1").arg(index));
    // An index beyond the current list posts nothing.
    if (index < values.size())
        setValue(values.at(index));
    m_camera->updatingUi = false;
}

BcSonyCameraPropertyBattery::BcSonyCameraPropertyBattery(BcSonyCameraControl *camera)
    : BcSonyCameraProperty(camera, QString())
{
}

QString BcSonyCameraPropertyBattery::valueToText(QVariant v)
{
    // A level of false is a Bool, so it gives empty text; 61.6 gives "62%".
    if (v.typeId() != QMetaType::Double)
        return QString();
    return QStringLiteral("%1%").arg(qRound(v.toDouble()));
}
