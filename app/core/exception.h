#pragma once

// The one base of every failure the program raises. Each subsystem derives its own kinds from it, so
// a worker thread or the exception report can catch them all in one place.

#include <QByteArray>
#include <QString>

#include <exception>

class Exception : public std::exception
{
public:
    explicit Exception(const QString &message);
    ~Exception() override;

    const QString &message() const { return m_message; }
    // The message in UTF-8, for code that only knows std::exception.
    const char *what() const noexcept override;

private:
    QString m_message;
    QByteArray m_utf8;
};
