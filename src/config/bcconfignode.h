// A typed view of one element of a configuration document.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QDomNode>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class BcEnumTable;

// Every setting of a node is the text of the child element whose tag is the setting's
// key. The node keeps no copy of any value: reads go to the document and writes change
// it at once, so saving the document is all it takes to keep the settings. Several nodes
// may wrap the same element; they all see each other's writes.
class BcConfigNode : public QObject
{
    Q_OBJECT
public:
    explicit BcConfigNode(const QDomNode &node);
    ~BcConfigNode() override;

    QDomNode node() const { return m_node; }

    QString getString(const QByteArray &key, const QString &defaultValue = QString()) const;
    int getInt(const QByteArray &key, int defaultValue = 0) const;
    double getDouble(const QByteArray &key, double defaultValue = 0.0) const;
    QByteArray getByteArray(const QByteArray &key, const QByteArray &defaultValue = QByteArray()) const;
    QColor getColor(const QByteArray &key, const QColor &defaultValue = QColor()) const;
    QDate getDate(const QByteArray &key, const QDate &defaultValue = QDate()) const;
    QDateTime getDateTime(const QByteArray &key, const QDateTime &defaultValue = QDateTime()) const;
    QVariant getVariant(const QByteArray &key, const QVariant &defaultValue = QVariant()) const;
    QStringList getStringList(const QByteArray &key, const QStringList &defaultValue = QStringList()) const;
    QMap<QString, QVariant> getMap(const QByteArray &key) const;

    void setString(const QByteArray &key, const QString &value);
    void setInt(const QByteArray &key, int value);
    void setDouble(const QByteArray &key, double value);
    void setColor(const QByteArray &key, const QColor &value);
    void setDate(const QByteArray &key, const QDate &value);
    void setDateTime(const QByteArray &key, const QDateTime &value);
    void setVariant(const QByteArray &key, const QVariant &value);
    void setStringList(const QByteArray &key, const QStringList &value);
    void setMap(const QByteArray &key, const QMap<QString, QVariant> &value);

    // Enumerated settings: the stored word is looked up in the table; a word the table
    // does not hold (or a table not filled yet) gives the setting's own fallback.
    int getEnum(const QByteArray &key, const BcEnumTable &table, const QString &defaultKey,
                int fallback) const;
    void setEnum(const QByteArray &key, const BcEnumTable &table, int value);

    // The first child element with the tag, created empty at the end when missing.
    QDomNode childElement(const QByteArray &key);

    Q_INVOKABLE QString value(const QByteArray &id) const;
    Q_INVOKABLE QString value(const QString &id) const;

    virtual void reload();
    virtual void deleteChildren();
    virtual void buildChildren();

    // Text forms shared with code that writes the same values outside a node.
    static QString doubleToText(double value);
    static QString colorToText(const QColor &color);
    static QColor colorFromText(const QString &text);

private:
    QDomElement firstElement(const QByteArray &key) const;
    void removeElements(const QString &tag);
    // Text of the setting; *present tells a missing element from an empty one.
    QString text(const QByteArray &key, bool *present = nullptr) const;

    QDomNode m_node;
};
