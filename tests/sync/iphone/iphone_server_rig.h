#pragma once

// A phone sync server on 127.0.0.1 with a clock the test turns, its log collected, and a bare
// TCP client that plays a phone byte for byte.

#include "app/core/exception.h"
#include "sync/iphone/iphone_server.h"
#include "tests/common/bare_tcp_client.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <functional>

namespace iphonetest {

template <class Server = TiPhoneServer> struct TServerRig
{
    qint64 Now = 5'000'000;
    QStringList Lines;
    // What Poll raised ("XML Parsing error").
    QStringList Errors;
    // Last, so that what its destructor logs still has somewhere to go.
    Server Phone;

    TServerRig()
    {
        Phone.Clock = [this] { return Now; };
        Phone.BindAddress = QStringLiteral("127.0.0.1");
        Phone.OnLog = [this](TiPhoneServer *, const QString &Text) { Lines << Text; };
        Phone.Start();
    }
    quint16 Port() const { return Phone.ListeningPort(); }
    // Serves until Condition holds; false after 20 s.
    bool ServeUntil(const std::function<bool()> &Condition, int Ms = 20000)
    {
        const QDeadlineTimer deadline(Ms);
        while (!Condition()) {
            if (deadline.hasExpired())
                return false;
            try {
                Phone.Poll(20);
            } catch (const Exception &e) {
                Errors << e.message();
            }
        }
        return true;
    }
    int Logged(const QString &Part) const
    {
        int count = 0;
        for (const QString &line : Lines)
            count += line.contains(Part) ? 1 : 0;
        return count;
    }
};

using TBareClient = TBareTcpClient;

// The hello a phone sends first.
inline QByteArray helloDocument()
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><command><type>4</type><id>3</id>"
                             "<UUID>A1</UUID><name>Test phone</name><systemVersion>17</systemVersion>"
                             "<syncVersion>3</syncVersion><NOW><year>2027</year><month>1</month><day>1</day>"
                             "<hour>5</hour><minute>0</minute><second>0</second></NOW></command>");
}

} // namespace iphonetest
