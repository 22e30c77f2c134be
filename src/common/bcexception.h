#pragma once

#include <QString>
#include <exception>

// The program's one exception type. Only the template engine throws it; the export
// catches it and shows the message to the user.
class BcException : public std::exception
{
public:
    explicit BcException(const QString &message)
        : m_message(message)
        , m_utf8(message.toUtf8())
    {
    }

    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
