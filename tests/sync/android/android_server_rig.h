#pragma once

// An Android sync server on 127.0.0.1 with a clock the test turns and its log collected, the bare
// client that plays the app, a record the desktop sends in lists, the test app
// (tests/servers/fake_android.py) with the store it starts with and the dump of what it received,
// and elements as Python's XML reader sees them.

#include "app/core/exception.h"
#include "app/core/xml_document.h"
#include "sync/android/android_server.h"
#include "sync/android/android_server_ext.h"
#include "tests/common/bare_tcp_client.h"
#include "tests/common/peer_process.h"
#include "tests/common/system_python.h"
#include "tests/common/test_support.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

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

// The server with a bare client in the app's place, for tests that drive the server's side alone.
struct TGreetedApp
{
    TServerRig<TAndroidServerExt> Rig;
    std::unique_ptr<TBareClient> App;

    // Connects (unless App is there already) and says the app's hello; true once the server has it.
    bool Greet()
    {
        if (!App)
            App = std::make_unique<TBareClient>(Rig.Port());
        return Rig.ServeUntil([&] { return Rig.App.IsClientConnected(); }) && App->Send(helloCommand()) &&
               Rig.ServeUntil([&] { return Rig.App.SyncVersion == 10; });
    }
    // Sends the kind's next page of the desktop's changes with Send and returns without waiting
    // for the app's statuses: the page's operations stay pending.
    void SendUnanswered(const std::function<void()> &Send)
    {
        Rig.App.Waiting = true;
        Send();
        Rig.App.Waiting = false;
    }
};

// The test app with the store Launch gives it, connected to a server whose rows the test's own
// record stores fill (a rig adds them as members, installed before Launch).
struct TFakeApp
{
    QTemporaryDir Dir;
    QString Store;
    TServerRig<TAndroidServerExt> Rig;
    std::unique_ptr<TPeerProcess> App;

    // Writes Content as the app's store and starts the app (Extra after the port: its page size).
    void Launch(const QJsonObject &Content, const QStringList &Extra = {})
    {
        Store = Dir.filePath("app.json");
        QFile file(Store);
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(Content).toJson());
        file.close();
        App = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{qrvltest::sourceDir() + "/tests/servers/fake_android.py", Store,
                                        QString::number(Rig.Port())} +
                                Extra);
    }
    // The app connects with Switches; true once Ready holds (by default: its hello has come).
    bool Connect(const QByteArray &Switches = {}, const std::function<bool()> &Ready = {})
    {
        return App->Started() && App->Command("connect " + Switches, "connected", 10000) &&
               Rig.ServeUntil(Ready ? Ready : [this] { return Rig.App.SyncVersion == 10; });
    }
    // Counts the pages of a kind the app has sent into Counter.
    void CountReceived(TAndroidServerExt::TKindIndex Kind, int &Counter)
    {
        Rig.App.Kind(Kind).OnReceived = [&Counter](TAndroidServer *) { ++Counter; };
    }
    bool Reached(const int &Counter, int Count)
    {
        return Rig.ServeUntil([&] { return Counter >= Count; });
    }
    QJsonObject Dump() { return dumpApp(*App, Store); }
    // What the app received of commands of that type, in order.
    QList<QJsonObject> Received(int Type) { return receivedOfType(Dump(), Type); }
};

// How xmlSeenByPython shows a document.
struct TSeenForm
{
    // A first line "<root>=" and the root's name.
    bool RootLine = true;
    // Every path starts with the root's name and ":".
    bool RootInPaths = false;
    // Texts as they stand, none for an element holding elements; else stripped.
    bool RawText = false;
};

// Every element below the root as "path=text" (path from the root, "/" between the names), in
// document order; "<python failed>" alone when Python cannot read the document.
inline QStringList xmlSeenByPython(const QByteArray &Xml, const TSeenForm &Form = {})
{
    const QString script =
        QStringLiteral("import sys, json, xml.etree.ElementTree as ET\n"
                       "root = ET.fromstring(sys.stdin.buffer.read())\n"
                       "out = %1\n"
                       "def walk(node, path):\n"
                       "    for c in node:\n"
                       "        p = path + c.tag\n"
                       "        out.append(p + '=' + %2)\n"
                       "        walk(c, p + '/')\n"
                       "walk(root, %3)\n"
                       "print(json.dumps(out))\n")
            .arg(Form.RootLine ? QStringLiteral("['<root>=' + root.tag]") : QStringLiteral("[]"),
                 Form.RawText ? QStringLiteral("('' if len(c) else (c.text or ''))")
                              : QStringLiteral("(c.text or '').strip()"),
                 Form.RootInPaths ? QStringLiteral("root.tag + ':'") : QStringLiteral("''"));
    QProcess python;
    python.start(SystemPython(), {QStringLiteral("-c"), script});
    python.write(Xml);
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {QStringLiteral("<python failed>")};
    QStringList out;
    for (const QJsonValue &line : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
        out << line.toString();
    return out;
}

// The text of the first element of that path; "<missing>" when there is none.
inline QString seenValue(const QStringList &Seen, const QString &Path)
{
    for (const QString &line : Seen)
        if (line.startsWith(Path + u'='))
            return line.mid(Path.size() + 1);
    return QStringLiteral("<missing>");
}

inline QStringList seenPaths(const QStringList &Seen)
{
    QStringList paths;
    for (const QString &line : Seen)
        paths << line.section(u'=', 0, 0);
    return paths;
}

// A file of tests/fixtures/android, trimmed.
inline QByteArray androidFixture(const QString &Name)
{
    QFile file(qrvltest::sourceDir() + QStringLiteral("/tests/fixtures/android/") + Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// A record's element as the app reads it.
template <class TRecord> QByteArray recordText(TRecord &Record, int Operation = -1, qint64 OpNum = -1)
{
    return Record.GetXML(Operation, OpNum)->GetXML().toUtf8();
}

} // namespace androidtest
