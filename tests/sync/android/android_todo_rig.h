#pragma once

// What the to-do and attachment tests share: an element as Python's XML reader sees it, and the
// test app (tests/servers/fake_android.py with fake_android_todo.py) connected to a server whose
// to-do and attachment rows are filled by the run's stores.

#include "sync/android/android_attachments.h"
#include "sync/android/android_server_ext.h"
#include "sync/android/android_tasks.h"
#include "tests/common/peer_process.h"
#include "tests/common/system_python.h"
#include "tests/common/test_support.h"
#include "tests/sync/android/android_server_rig.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace androidtest {

// Every element below the root as "path=text" (path from the root, "/" between the names, text
// trimmed), in document order, after "<root>=" and the root's name.
inline QStringList xmlSeenByPython(const QByteArray &Xml)
{
    QProcess python;
    python.start(SystemPython(), {QStringLiteral("-c"),
                                  QStringLiteral("import sys, json, xml.etree.ElementTree as ET\n"
                                                 "root = ET.fromstring(sys.stdin.buffer.read())\n"
                                                 "out = ['<root>=' + root.tag]\n"
                                                 "def walk(node, path):\n"
                                                 "    for c in node:\n"
                                                 "        p = path + c.tag\n"
                                                 "        out.append(p + '=' + (c.text or '').strip())\n"
                                                 "        walk(c, p + '/')\n"
                                                 "walk(root, '')\n"
                                                 "print(json.dumps(out))\n")});
    python.write(Xml);
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {};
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

// The test app with to-dos and attachments in its store.
struct TToDoApp
{
    QTemporaryDir Dir;
    QString Store;
    TServerRig<TAndroidServerExt> Rig;
    TAnSTaskStore Tasks{Rig.App};
    TAnSAttachmentStore Attachments{Rig.App};
    std::unique_ptr<TPeerProcess> App;
    int TasksReceived = 0;
    int AttachmentsReceived = 0;

    explicit TToDoApp(const QJsonObject &Content)
    {
        Store = Dir.filePath("app.json");
        QFile file(Store);
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(Content).toJson());
        file.close();
        Tasks.Install();
        Attachments.Install();
        Rig.App.Kind(TAndroidServerExt::kiTasks).OnReceived = [this](TAndroidServer *) { ++TasksReceived; };
        Rig.App.Kind(TAndroidServerExt::kiAttachments).OnReceived = [this](TAndroidServer *) {
            ++AttachmentsReceived;
        };
        App = std::make_unique<TPeerProcess>(
            SystemPython(), QStringList{qrvltest::sourceDir() + "/tests/servers/fake_android.py", Store,
                                        QString::number(Rig.Port())});
    }
    bool Connect(const QByteArray &Switches = {})
    {
        return App->Started() && App->Command("connect " + Switches, "connected", 10000) &&
               Rig.ServeUntil([&] { return Rig.App.SyncVersion == 10; });
    }
    bool TasksAnswered(int Count)
    {
        return Rig.ServeUntil([&] { return TasksReceived >= Count; });
    }
    bool AttachmentsAnswered(int Count)
    {
        return Rig.ServeUntil([&] { return AttachmentsReceived >= Count; });
    }
    // What the app received of commands of that type, in order.
    QList<QJsonObject> Received(int Type)
    {
        QList<QJsonObject> found;
        if (!App->Command("dump", "dumped", 10000))
            return found;
        QFile file(Store);
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QJsonValue &entry :
             QJsonDocument::fromJson(file.readAll()).object().value("received").toArray())
            if (entry.toObject().value("type").toInt() == Type)
                found << entry.toObject();
        return found;
    }
};

inline QByteArray androidFixture(const QString &Name)
{
    QFile file(qrvltest::sourceDir() + QStringLiteral("/tests/fixtures/android/") + Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

} // namespace androidtest
