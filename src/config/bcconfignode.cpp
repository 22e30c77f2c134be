#include "config/bcconfignode.h"

#include "config/bcenumtable.h"
#include "config/bcsetting.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomText>

BcConfigNode::BcConfigNode(const QDomNode &node)
    : QObject(nullptr)
    , m_node(node)
{
}

BcConfigNode::~BcConfigNode() = default;

QDomElement BcConfigNode::firstElement(const QByteArray &key) const
{
    if (m_node.isNull())
        return QDomElement();
    return m_node.firstChildElement(QString::fromLatin1(key));
}

QString BcConfigNode::text(const QByteArray &key, bool *present) const
{
    const QDomElement element = firstElement(key);
    if (present)
        *present = !element.isNull();
    return element.isNull() ? QString() : element.text();
}

QString BcConfigNode::getString(const QByteArray &key, const QString &defaultValue) const
{
    bool present = false;
    const QString t = text(key, &present);
    return present ? t : defaultValue;
}

int BcConfigNode::getInt(const QByteArray &key, int defaultValue) const
{
    const QString t = text(key);
    if (t.isEmpty())
        return defaultValue;
    bool ok = false;
    const int value = t.toInt(&ok, 10);
    return ok ? value : 0;
}

double BcConfigNode::getDouble(const QByteArray &key, double defaultValue) const
{
    const QString t = text(key);
    if (t.isEmpty())
        return defaultValue;
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? value : 0.0;
}

QByteArray BcConfigNode::getByteArray(const QByteArray &key, const QByteArray &defaultValue) const
{
    return getString(key, QString::fromLatin1(defaultValue)).toLatin1();
}

QColor BcConfigNode::colorFromText(const QString &text)
{
    if (text == QLatin1String("none"))
        return QColor();
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        QColor color = colorFromText(text.left(comma));
        bool ok = false;
        int alpha = text.mid(comma + 1).toInt(&ok, 10);
        if (!ok)
            alpha = 0;
        if (color.isValid())
            color.setAlpha(qBound(0, alpha, 255));
        return color;
    }
    return QColor::fromString(text);
}

QColor BcConfigNode::getColor(const QByteArray &key, const QColor &defaultValue) const
{
    const QString t = text(key);
    if (t.isEmpty())
        return defaultValue;
    return colorFromText(t);
}

QDate BcConfigNode::getDate(const QByteArray &key, const QDate &defaultValue) const
{
    const QString t = text(key);
    if (t.isEmpty())
        return defaultValue;
    return QDate::fromString(t, Qt::ISODate);
}

QDateTime BcConfigNode::getDateTime(const QByteArray &key, const QDateTime &defaultValue) const
{
    const QString t = text(key);
    if (t.isEmpty())
        return defaultValue;
    return QDateTime::fromString(t, Qt::ISODate);
}

QVariant BcConfigNode::getVariant(const QByteArray &key, const QVariant &defaultValue) const
{
    const QString t = text(key);
    if (t.isEmpty())
        return defaultValue;
    return QVariant(t);
}

QStringList BcConfigNode::getStringList(const QByteArray &key, const QStringList &defaultValue) const
{
    QDomElement element = firstElement(key);
    if (element.isNull())
        return defaultValue;
    const QString tag = QString::fromLatin1(key);
    QStringList result;
    for (; !element.isNull(); element = element.nextSiblingElement(tag))
        result.append(element.text());
    return result;
}

QMap<QString, QVariant> BcConfigNode::getMap(const QByteArray &key) const
{
    QMap<QString, QVariant> result;
    const QString tag = QString::fromLatin1(key);
    const QString valueTag = QStringLiteral("value");
    for (QDomElement element = firstElement(key); !element.isNull();
         element = element.nextSiblingElement(tag)) {
        for (QDomElement entry = element.firstChildElement(valueTag); !entry.isNull();
             entry = entry.nextSiblingElement(valueTag)) {
            const QString id = entry.attribute(QStringLiteral("id"));
            if (id.isEmpty())
                continue;
            result.insert(id, QVariant(entry.text()));
        }
    }
    return result;
}

void BcConfigNode::setString(const QByteArray &key, const QString &value)
{
    if (m_node.isNull())
        return;
    QDomElement element = firstElement(key);
    if (!element.isNull()) {
        if (element.hasChildNodes()) {
            element.firstChild().setNodeValue(value);
        } else {
            element.appendChild(m_node.ownerDocument().createTextNode(value));
        }
        return;
    }
    if (value.isEmpty())
        return;
    QDomDocument document = m_node.ownerDocument();
    element = document.createElement(QString::fromLatin1(key));
    element.appendChild(document.createTextNode(value));
    m_node.appendChild(element);
}

void BcConfigNode::setInt(const QByteArray &key, int value)
{
    setString(key, QString::number(value));
}

QString BcConfigNode::doubleToText(double value)
{
    return QString::number(value, 'g', 6);
}

void BcConfigNode::setDouble(const QByteArray &key, double value)
{
    setString(key, doubleToText(value));
}

QString BcConfigNode::colorToText(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("none");
    QString result = color.name(QColor::HexRgb);
    if (color.alpha() != 255)
        result += QLatin1Char(',') + QString::number(color.alpha());
    return result;
}

void BcConfigNode::setColor(const QByteArray &key, const QColor &value)
{
    setString(key, colorToText(value));
}

void BcConfigNode::setDate(const QByteArray &key, const QDate &value)
{
    setString(key, value.toString(Qt::ISODate));
}

void BcConfigNode::setDateTime(const QByteArray &key, const QDateTime &value)
{
    setString(key, value.toString(Qt::ISODate));
}

void BcConfigNode::setVariant(const QByteArray &key, const QVariant &value)
{
    setString(key, value.toString());
}

void BcConfigNode::removeElements(const QString &tag)
{
    QDomElement element = m_node.firstChildElement(tag);
    while (!element.isNull()) {
        const QDomElement next = element.nextSiblingElement(tag);
        m_node.removeChild(element);
        element = next;
    }
}

void BcConfigNode::setStringList(const QByteArray &key, const QStringList &value)
{
    if (m_node.isNull())
        return;
    const QString tag = QString::fromLatin1(key);
    removeElements(tag);
    QDomDocument document = m_node.ownerDocument();
    for (const QString &item : value) {
        QDomElement itemElement = document.createElement(tag);
        itemElement.appendChild(document.createTextNode(item));
        m_node.appendChild(itemElement);
    }
}

void BcConfigNode::setMap(const QByteArray &key, const QMap<QString, QVariant> &value)
{
    if (m_node.isNull())
        return;
    const QString tag = QString::fromLatin1(key);
    // Older documents may carry the map more than once; readers merge them, so every
    // copy goes, or entries removed from the map would come back from a stale copy.
    removeElements(tag);
    QDomDocument document = m_node.ownerDocument();
    QDomElement element = document.createElement(tag);
    m_node.appendChild(element);
    for (auto it = value.constBegin(); it != value.constEnd(); ++it) {
        QDomElement entry = document.createElement(QStringLiteral("value"));
        entry.setAttribute(QStringLiteral("id"), it.key());
        entry.appendChild(document.createTextNode(it.value().toString()));
        element.appendChild(entry);
    }
}

int BcConfigNode::getEnum(const QByteArray &key, const BcEnumTable &table, const QString &defaultKey,
                          int fallback) const
{
    return table.valueOf(getString(key, defaultKey), fallback);
}

void BcConfigNode::setEnum(const QByteArray &key, const BcEnumTable &table, int value)
{
    setString(key, table.key(value));
}

QDomNode BcConfigNode::childElement(const QByteArray &key)
{
    if (m_node.isNull())
        return QDomNode();
    QDomElement element = firstElement(key);
    if (element.isNull()) {
        element = m_node.ownerDocument().createElement(QString::fromLatin1(key));
        m_node.appendChild(element);
    }
    return element;
}

QString BcConfigNode::value(const QByteArray &id) const
{
    return getString(id, QString());
}

QString BcConfigNode::value(const QString &id) const
{
    return value(id.toLatin1());
}

void BcConfigNode::reload()
{
    deleteChildren();
    buildChildren();
}

void BcConfigNode::deleteChildren()
{
}

void BcConfigNode::buildChildren()
{
}

BcSettingList BcConfigNode::declaredSettings() const
{
    return BcSettingList();
}
