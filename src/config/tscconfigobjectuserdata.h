// Descriptive texts of a project and the values of its custom properties.
#pragma once

#include "config/bcsetting.h"

class BcConfigCustomPropsValues;

// None of the rows has a default. dateTime is plain text like the others, so nothing here checks
// or parses it as a date.
#define TSC_USERDATA_SETTINGS(X) \
    X(QString, title, Title, "title") \
    X(QString, description, Description, "description") \
    X(QString, author, Author, "author") \
    X(QString, dateTime, DateTime, "datetime") \
    X(QString, copyright, Copyright, "copyright") \
    X(QString, source, Source, "source") \
    X(QString, information, Information, "information") \
    X(QString, comment, Comment, "comment")

class TscConfigObjectUserdata : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_USERDATA_SETTINGS)
public:
    explicit TscConfigObjectUserdata(const QDomNode &node);
    ~TscConfigObjectUserdata() override;

    // Set by the constructor and deleted by the destructor, so pointers to it end with this
    // object.
    BcConfigCustomPropsValues *customprops = nullptr;
};
