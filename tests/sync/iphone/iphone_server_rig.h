#pragma once

// A phone sync server on 127.0.0.1 with a clock the test turns, its log collected, and a bare
// TCP client that plays a phone byte for byte.

#include "app/core/exception.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_support.h"
#include "sync/iphone/iphone_server.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>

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

struct TBareClient
{
    int Fd = -1;
    explicit TBareClient(quint16 Port)
    {
        Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(Port);
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (connect(Fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(Fd);
            Fd = -1;
        }
        const int on = 1;
        setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~TBareClient()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    bool Send(const QByteArray &Data) const
    {
        return send(Fd, Data.constData(), size_t(Data.size()), MSG_NOSIGNAL) == Data.size();
    }
    // True once the server has closed this end (within Ms).
    bool ClosedByServer(int Ms = 5000) const
    {
        const QDeadlineTimer deadline(Ms);
        while (!deadline.hasExpired()) {
            pollfd p{Fd, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                char buffer[4096];
                const ssize_t got = recv(Fd, buffer, sizeof buffer, 0);
                if (got <= 0)
                    return true;
            }
        }
        return false;
    }
};

// The hello a phone sends first.
inline QByteArray helloDocument()
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><command><type>4</type><id>3</id>"
                             "<UUID>A1</UUID><name>Test phone</name><systemVersion>17</systemVersion>"
                             "<syncVersion>3</syncVersion><NOW><year>2027</year><month>1</month><day>1</day>"
                             "<hour>5</hour><minute>0</minute><second>0</second></NOW></command>");
}

// The test phone (tests/servers/fake_iphone.py) with its records in a JSON file, against a server.
template <class Server = TiPhoneServer> struct TPhoneRun
{
    QTemporaryDir Dir;
    QString Store;
    TServerRig<Server> Rig;
    std::unique_ptr<TPeerProcess> Phone;

    explicit TPhoneRun(const QJsonObject &Records, int PartSize = 50)
    {
        Store = Dir.filePath("phone.json");
        QFile file(Store);
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(Records).toJson());
        file.close();
        Phone = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{qrvltest::sourceDir() + "/tests/servers/fake_iphone.py", Store,
                                        QString::number(Rig.Port()), QString::number(PartSize)});
    }
    // Connects the phone and serves until its hello has been read.
    bool Connect(const QString &Switches = QString())
    {
        Rig.Phone.SyncVersion = 0;
        return Phone->Command(("connect " + Switches).toUtf8(), "connected", 10000) &&
               Rig.ServeUntil([this] { return Rig.Phone.SyncVersion == 3; });
    }
    QJsonObject Dump()
    {
        if (!Phone->Command("dump", "dumped", 10000))
            return {};
        QFile file(Store);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // The documents the phone received of one type, in order.
    QList<QJsonObject> Received(int Type)
    {
        QList<QJsonObject> found;
        for (const QJsonValue &entry : Dump().value("received").toArray())
            if (entry.toObject().value("type").toInt() == Type)
                found << entry.toObject();
        return found;
    }
    bool ReceiveContacts()
    {
        int received = 0;
        Rig.Phone.OnContactsReceived = [&](auto *) { ++received; };
        Rig.Phone.RequestContacts();
        const bool done = Rig.ServeUntil([&] { return received == 1; });
        Rig.Phone.OnContactsReceived = nullptr;
        return done;
    }
};

} // namespace iphonetest
