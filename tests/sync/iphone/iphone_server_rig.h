#pragma once

// A phone sync server on 127.0.0.1 with a clock the test turns, its log collected, and a bare
// TCP client that plays a phone byte for byte.

#include "app/core/exception.h"
#include "tests/common/peer_process.h"
#include "tests/common/test_support.h"
#include "sync/iphone/iphone_server.h"
#include "tests/common/bare_tcp_client.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QStringList>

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

using TBareClient = TBareTcpClient;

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
