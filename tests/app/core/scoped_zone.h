#pragma once

// Puts the test process in another time zone (an IANA name in TZ) for one scope and back after.
// Used by the tests of every library that converts between local time and UTC.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace qrvltest {

class ScopedZone
{
public:
    explicit ScopedZone(const char *zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedZone(const ScopedZone &) = delete;
    ScopedZone &operator=(const ScopedZone &) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace qrvltest
