// Padding functions for image-name patterns, reached by name from the pattern's script.
#pragma once

#include <QObject>
#include <QString>

// Patterns such as lfill(column, 3, '0') give numbers a fixed width. The expression engine
// offers scriptLFill as lfill and fill, and scriptRFill as rfill.
class BcJsHelperFunctions : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Whole copies of the padding are added, so a padding longer than one character may
    // overshoot the length; an empty padding pads with blanks.
    Q_INVOKABLE QString scriptLFill(const QString &s, int l, const QString &p) const;
    Q_INVOKABLE QString scriptLFill(const QString &s, int l) const;
    Q_INVOKABLE QString scriptLFill(const QString &s) const;
    Q_INVOKABLE QString scriptRFill(const QString &s, int l, const QString &p) const;
    Q_INVOKABLE QString scriptRFill(const QString &s, int l) const;
    Q_INVOKABLE QString scriptRFill(const QString &s) const;
};
