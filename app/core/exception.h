#pragma once

// The one base of every failure the program raises. Each subsystem derives its own kinds from it, so
// a worker thread or the exception report can catch them all in one place.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>
#include <vector>

// The readable class name of any exception object ("EIBError"), for reports.
QString ExceptionClassName(const std::exception &e);

class Exception : public std::exception
{
public:
    explicit Exception(const QString &message);
    ~Exception() override;

    const QString &message() const { return m_message; }
    // The message in UTF-8, for code that only knows std::exception.
    const char *what() const noexcept override;
    // The call stack where the exception was made, innermost first, as readable lines; the
    // exception report shows it.
    QStringList stack() const;

private:
    QString m_message;
    QByteArray m_utf8;
    std::vector<void *> m_frames;
};

// A text that should hold a number, date or time and does not, or holds one out of range.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// The silent failure: an operation the user called off. Reported nowhere beyond a plain message.
class EAbort : public Exception
{
public:
    using Exception::Exception;
};
