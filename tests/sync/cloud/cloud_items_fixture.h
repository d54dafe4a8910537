#pragma once

// The cloud runs of the events and to-dos workers: what radicale holds of the user's collections,
// read from its own storage, and another client's edits of it put with curl.

#include "sync/cloud/cloud_calendar.h"
#include "tests/sync/cloud/cloud_run_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <functional>
#include <utility>

class CloudItemsFixture : public CloudRunFixture
{
protected:
    // The item files of the server, in every collection of the user.
    static QStringList serverFiles()
    {
        QStringList files;
        QDirIterator it(peers->work(QStringLiteral("caldav/radicale-data/collection-root/") +
                                    QString::fromLatin1(crtUser)),
                        {QStringLiteral("*.ics")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.contains(QLatin1String("/.Radicale")))
                files << path;
        }
        files.sort();
        return files;
    }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The server file whose text holds the summary line.
    static QString serverFileOf(const QString &summary)
    {
        for (const QString &path : serverFiles())
            if (bytes(path).contains(("SUMMARY:" + summary + "\r\n").toUtf8()))
                return path;
        return QString();
    }
    // The address of a server file of radicale's storage, as another client names it.
    static QString urlOf(TSyncType kind, const QString &path)
    {
        const QStringList parts = path.split(u'/');
        return calendarHome(kind) + parts.at(parts.size() - 2) + u'/' + parts.last();
    }
    // Another client replaces the summary of the server file.
    static void renameOnServer(TSyncType kind, const QString &path, const QString &from, const QString &to)
    {
        QByteArray text = bytes(path);
        text.replace(("SUMMARY:" + from + "\r\n").toUtf8(), ("SUMMARY:" + to + "\r\n").toUtf8());
        int code = 0;
        curl(QStringLiteral("PUT"), urlOf(kind, path), text, QStringLiteral("text/calendar"), QString(),
             &code);
        EXPECT_TRUE(code == 201 || code == 204) << code << " " << path.toStdString();
    }
    // Another client's item beside the server file: a copy under its own name and UID, whose
    // summary is Summary.
    static void putForeignCopy(TSyncType kind, const QString &path, const QByteArray &from,
                               const QString &summary)
    {
        QByteArray foreign = bytes(path);
        foreign.replace("SUMMARY:" + from + "\r\n", ("SUMMARY:" + summary + "\r\n").toUtf8());
        foreign.replace(QFileInfo(path).completeBaseName().toUtf8(), "foreign-by-hand");
        int code = 0;
        curl(QStringLiteral("PUT"),
             urlOf(kind, path).replace(QFileInfo(path).fileName(), "foreign-by-hand.ics"), foreign,
             QStringLiteral("text/calendar"), QString(), &code);
        EXPECT_EQ(code, 201);
    }
};

// A calendar worker after which another client changes an item before this run stores it.
class TRacedCalendarSync : public TCalendarSyncThread
{
public:
    TRacedCalendarSync(TOwnCloudSyncThread &Run, std::function<void()> Race)
        : TCalendarSyncThread(Run), m_race(std::move(Race))
    {
    }

protected:
    bool SyncCollectionItems(TCDCalendar &Client) override
    {
        const bool listed = TCalendarSyncThread::SyncCollectionItems(Client);
        m_race();
        return listed;
    }

private:
    std::function<void()> m_race;
};
