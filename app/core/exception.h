#pragma once

// The one base of every failure the program raises on purpose. Callers that show a failure to the
// user read Message(); what() gives the same text in UTF-8 for logs and generic handlers.

#include <QByteArray>
#include <QString>

#include <exception>

class Exception : public std::exception
{
public:
    explicit Exception(const QString &message) : m_message(message), m_what(message.toUtf8()) {}

    const QString &Message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// A text that should hold a number, date or time and does not, or holds one out of range.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};
