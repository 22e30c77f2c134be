// Descriptive texts of a project and the values of its custom properties.
#pragma once

#include "config/bcconfignode.h"

class BcConfigCustomPropsValues;

class TscConfigObjectUserdata : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString description READ description WRITE setDescription)
    Q_PROPERTY(QString author READ author WRITE setAuthor)
    Q_PROPERTY(QString dateTime READ dateTime WRITE setDateTime)
    Q_PROPERTY(QString copyright READ copyright WRITE setCopyright)
    Q_PROPERTY(QString source READ source WRITE setSource)
    Q_PROPERTY(QString information READ information WRITE setInformation)
    Q_PROPERTY(QString comment READ comment WRITE setComment)
public:
    explicit TscConfigObjectUserdata(const QDomNode &node);
    ~TscConfigObjectUserdata() override;

    QString title() const;
    void setTitle(const QString & value);
    QString description() const;
    void setDescription(const QString & value);
    QString author() const;
    void setAuthor(const QString & value);
    QString dateTime() const;
    void setDateTime(const QString & value);
    QString copyright() const;
    void setCopyright(const QString & value);
    QString source() const;
    void setSource(const QString & value);
    QString information() const;
    void setInformation(const QString & value);
    QString comment() const;
    void setComment(const QString & value);

    BcConfigCustomPropsValues *customprops = nullptr;
};
