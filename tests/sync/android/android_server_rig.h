#pragma once

// An Android sync server on 127.0.0.1 with a clock the test turns and its log collected, the bare
// client that plays the app, and a record the desktop sends in lists.

#include "app/core/exception.h"
#include "app/core/xml_document.h"
#include "sync/android/android_server.h"
#include "tests/common/bare_tcp_client.h"
#include "tests/common/peer_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <functional>

namespace androidtest {

template <class Server = TAndroidServer> struct TServerRig
{
    qint64 Now = 5'000'000;
    QStringList Lines;
    // What Poll raised.
    QStringList Errors;
    // Last, so that what its destructor logs still has somewhere to go.
    Server App;

    TServerRig()
    {
        App.Clock = [this] { return Now; };
        App.BindAddress = QStringLiteral("127.0.0.1");
        App.Port = 0;
        App.VersionText = QStringLiteral("7.1.0");
        App.OnLog = [this](TAndroidServer *, const QString &Text) { Lines << Text; };
        App.Start();
    }
    quint16 Port() const { return App.ListeningPort(); }
    // Serves until Condition holds; false after Ms.
    bool ServeUntil(const std::function<bool()> &Condition, int Ms = 20000)
    {
        const QDeadlineTimer deadline(Ms);
        while (!Condition()) {
            if (deadline.hasExpired())
                return false;
            try {
                App.Poll(20);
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

// A record the desktop sends, which the app's status settles when its code is 0; it notes when
// it was written and settled.
struct TTestOutgoing : TAnSOutgoing
{
    QString Name;
    int Op = 0;
    std::function<void()> OnWrite;
    int Settled = 0;
    qint64 ReplyCode = 0;
    QString Container() const override { return QStringLiteral("contacts"); }
    QString ElementName() const override { return QStringLiteral("contact"); }
    int Operation() const override { return Op; }
    void Write(TXMLNode *Element) const override
    {
        Element->AddElement(QStringLiteral("displayName"))->WriteText(Name);
        if (OnWrite)
            OnWrite();
    }
    bool Settle(const TAnSStatus &Status) override
    {
        ++Settled;
        ReplyCode = Status.Code;
        return true;
    }
};

// The test app's store and what it received, as it dumps them into Store; empty when it fails.
inline QJsonObject dumpApp(TPeerProcess &App, const QString &Store)
{
    if (!App.Command("dump", "dumped", 10000))
        return {};
    QFile file(Store);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The commands of one type the test app received, in order, from its dump.
inline QList<QJsonObject> receivedOfType(const QJsonObject &Dump, int Type)
{
    QList<QJsonObject> found;
    for (const QJsonValue &entry : Dump.value("received").toArray())
        if (entry.toObject().value("type").toInt() == Type)
            found << entry.toObject();
    return found;
}

inline QByteArray helloCommand(const QByteArray &Extra = {})
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><command><type>4</type><id>3</id><UUID>U-1</UUID>"
           "<ClientID>5</ClientID><MANUFACTURER>Acme</MANUFACTURER><VERSION>33</VERSION><MODEL>P7</MODEL>"
           "<syncVersion>10</syncVersion>" +
           Extra + "</command>";
}

} // namespace androidtest
