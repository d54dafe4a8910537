// The to-dos worker of cloud runs between two fresh databases through radicale behind both server
// layouts, in both collection modes: to-do trees with their order, collapsed state, a custom field
// and seven reminders go from A to B and back, repeated runs copy nothing twice and a run without
// changes asks the server for no item, another client's to-do comes down once, a to-do moved to
// another list survives the runs after the move, and an upload the server refuses after the commit
// leaves the mappings of what it took. What the server holds is read from radicale's own storage.

#include "sync/cloud/cloud_calendar.h"
#include "sync/cloud/cloud_todos.h"
#include "tests/sync/cloud/cloud_items_fixture.h"
#include "tests/sync/cloud/contacts_stand_in.h"

#include "db/db_connection.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/core/task_fields.h"
#include "app/core/progress_status.h"
#include "items/modules/contact_field_ids.h"
#include "items/modules/contacts.h"
#include "items/modules/default_calendars.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>

namespace {

const QString ctdUser = QString::fromLatin1(crtUser);

class CloudToDos : public CloudItemsFixture, public ::testing::WithParamInterface<std::tuple<TSyncType, bool>>
{
protected:
    void SetUp() override
    {
        CloudItemsFixture::SetUp();
        savedMaker = CalendarWorkerMaker();
    }
    void TearDown() override
    {
        CalendarWorkerMaker() = savedMaker;
        SetCloudStandInWorker(TCloudKind::ToDos, {});
        SetCloudStandInWorker(TCloudKind::Contacts, {});
        CloudItemsFixture::TearDown();
    }

    TSyncType kind() const { return std::get<0>(GetParam()); }
    bool multi() const { return std::get<1>(GetParam()); }

    qint32 profile(TDB &db, TSyncDirection direction = sd2Way, TItemTypes types = {itToDo})
    {
        const qint32 id = addProfile(db, kind(), direction, true, true, types);
        if (multi()) {
            setParam(db, id, "SyncCalendars", QStringLiteral("1"));
            EnsureAccount(db, id, QStringLiteral("Cloud"));
        }
        return id;
    }
    qint32 account(qint32 profile) const { return multi() ? profile : 1; }
    // A new to-do list of the profile's account.
    static qint32 newList(TDB &db, qint32 idAccount, const QString &name)
    {
        TToDoListInfoList list(&db);
        list.LoadAccount(idAccount);
        TTreeInfo *info = list.AddNew();
        info->SetName(name);
        list.Store(false);
        return qint32(info->idItem());
    }
    static QString listName(TDB &db, qint32 idAccount, qint32 idList)
    {
        TToDoListInfoList list(&db);
        list.LoadAccount(idAccount);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Items(i)->idItem() == idList)
                return list.Items(i)->Name();
        return QStringLiteral("?");
    }
    static qint32 addField(TDB &db, const QString &name)
    {
        TToDoList list(&db, false);
        const int at = list.Fields().AddField(name, 0);
        list.Fields().Store(false);
        return list.Fields().Get(at)->idField();
    }
    static qint32 fieldID(TDB &db, const QString &name)
    {
        TToDoList list(&db, false);
        const int at = list.Fields().IndexOfFieldByName(name);
        return at < 0 ? 0 : list.Fields().Get(at)->idField();
    }

    static qint64 makeToDo(TDB &db, qint32 idList, const QString &title, const QString &parent = QString(),
                           qint32 index = 0, bool expanded = true, int reminders = 0, qint32 field = 0,
                           const QString &fieldValue = QString())
    {
        TToDoList list(&db, false);
        if (!parent.isEmpty())
            list.LoadList(idList);
        TToDo *toDo = list.AddNew();
        toDo->SetidList(idList);
        for (int i = 0; i < list.Count(); ++i)
            if (!parent.isEmpty() && list.Get(i)->Title() == parent)
                toDo->SetidParent(list.Get(i)->idItem());
        toDo->SetTitle(title);
        toDo->SetStartTime(std::floor(now()) + 2 + 9.0 / 24);
        toDo->SetDueDate(std::floor(now()) + 5 + 17.0 / 24);
        toDo->SetIndex(index);
        toDo->SetExpanded(expanded);
        if (field)
            toDo->SetFieldByID(field, fieldValue);
        for (int i = 0; i < reminders; ++i) {
            TReminder *r = toDo->Reminders().AddNew();
            r->SetTime(toDo->StartTime() - (i + 1) * 10.0 / 1440);
            r->SetMessageType(1);
            r->SetMessageText(QStringLiteral("Reminder %1").arg(i));
        }
        toDo->Store(false);
        return toDo->idItem();
    }

    // Every live to-do of the account: list|parent|title|index|expanded|field|reminders, sorted.
    static QStringList rows(TDB &db, qint32 idAccount, const QString &field = QString())
    {
        TToDoList list(&db, false);
        list.LoadAccount(idAccount);
        const qint32 f = field.isEmpty() ? 0 : fieldID(db, field);
        QStringList lines;
        for (int i = 0; i < list.Count(); ++i) {
            TToDo *t = list.Get(i);
            QString parent;
            for (int j = 0; j < list.Count(); ++j)
                if (list.Get(j)->idItem() == t->idParent())
                    parent = list.Get(j)->Title();
            lines << listName(db, idAccount, t->idList()) + u'|' + parent + u'|' + t->Title() + u'|' +
                         QString::number(t->Index()) + u'|' + (t->Expanded() ? u'+' : u'-') + u'|' +
                         (f ? t->GetFieldByID(f) : QString()) + u'|' +
                         QString::number(t->Reminders().Count());
        }
        lines.sort();
        return lines;
    }
    int mappingCount(TDB &db, qint32 profile) const
    {
        TSyncInfoList list(&db, kind());
        list.Load(profile, CloudToDosIDDatabase);
        return list.Count();
    }
    QString urlOf(const QString &path) const { return CloudItemsFixture::urlOf(kind(), path); }
    void renameOnServer(const QString &path, const QString &from, const QString &to) const
    {
        CloudItemsFixture::renameOnServer(kind(), path, from, to);
    }
    static void edit(TDB &db, qint32 idAccount, const QString &title,
                     const std::function<void(TToDo &)> &change)
    {
        TToDoList list(&db, false);
        list.LoadAccount(idAccount);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Title() == title) {
                change(*list.Get(i));
                list.Get(i)->Store(false);
            }
    }
    // As if a while had gone since the profile's last run.
    static void later(TDB &db, qint32 profile)
    {
        setParam(db, profile, "ToDoLastSync", FormatiCalDateTime(now() - 1.0 / 24));
    }
    // The list the to-dos of a test go into: a list of its own in the multi-collection mode.
    qint32 homeList(TDB &db, qint32 profile)
    {
        return multi() ? newList(db, profile, QStringLiteral("Home")) : EnsureDefaultToDoList(&db, 0, false);
    }

    // "First" synced from A, then edited there and joined by a new "Second"; the server file of
    // "First".
    void syncFirstThenChange(qint32 pa, QString &first)
    {
        const qint32 home = homeList(*a, pa);
        makeToDo(*a, home, QStringLiteral("First"));
        ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
        first = serverFileOf(QStringLiteral("First"));
        ASSERT_FALSE(first.isEmpty());
        edit(*a, account(pa), QStringLiteral("First"),
             [](TToDo &t) { t.SetTitle(QStringLiteral("First edited")); });
        makeToDo(*a, home, QStringLiteral("Second"));
    }

    static qint64 makeContact(TDB &db, qint32 idAccount, const QString &first, const QString &last)
    {
        TContactList list(&db, false, false, false);
        list.SetDefaultidAccount(idAccount);
        TContact *c = list.AddNew();
        c->SetFieldByID(ContactField::FirstName, first);
        c->SetFieldByID(ContactField::LastName, last);
        c->Store(false);
        return c->idItem();
    }
    static qint64 contactNamed(TDB &db, qint32 idAccount, const QString &first)
    {
        TContactList list(&db, false, false, false);
        list.LoadAccount(idAccount);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->GetFieldByID(ContactField::FirstName) == first)
                return list.Get(i)->idItem();
        return 0;
    }
    static void assign(TDB &db, qint32 idAccount, const QString &title, const QList<qint64> &contacts)
    {
        QStringList ids;
        for (const qint64 id : contacts)
            ids << QString::number(id);
        edit(db, idAccount, title, [&](TToDo &t) { t.SetAssignees(ids); });
    }
    // The first names of the to-do's assignees ("-" for a contact without one), sorted.
    static QStringList assignees(TDB &db, qint32 idAccount, const QString &title)
    {
        TContactList contacts(&db, false, false, false);
        contacts.LoadAccount(idAccount);
        TToDoList list(&db, false);
        list.LoadAccount(idAccount);
        QStringList names;
        for (int i = 0; i < list.Count(); ++i) {
            if (list.Get(i)->Title() != title)
                continue;
            for (const QString &id : list.Get(i)->Assignees()) {
                QString name = QStringLiteral("?");
                for (int k = 0; k < contacts.Count(); ++k)
                    if (contacts.Get(k)->idItem() == id.toLongLong())
                        name = contacts.Get(k)->GetFieldByID(ContactField::FirstName);
                names << (name.isEmpty() ? QStringLiteral("-") : name);
            }
        }
        names.sort();
        return names;
    }
    // The entries of the to-do's assignees line on the server; null when it has none.
    static QStringList serverAssignees(const QString &title)
    {
        QByteArray text = bytes(serverFileOf(title));
        text.replace("\r\n ", "");
        for (const QByteArray &line : text.split('\n'))
            if (line.startsWith("X-QRVL-ASSIGNEES:"))
                return QString::fromUtf8(line.mid(17).trimmed()).split(u',');
        return QStringList();
    }
    // The server file of the summary as if it had changed well after the run that wrote it: the
    // server's stamp, not the few seconds a test takes, tells the other side to take it.
    static void changedLater(const QString &summary)
    {
        QFile changed(serverFileOf(summary));
        ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
        ASSERT_TRUE(changed.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                        QFileDevice::FileModificationTime));
    }
    static void laterContacts(TDB &db, qint32 profile)
    {
        later(db, profile);
        setParam(db, profile, "ContactLastSync", FormatiCalDateTime(now() - 1.0 / 24));
    }

    TCalendarWorkerMaker savedMaker;
};

TEST_P(CloudToDos, TreesWithOrderFieldsAndRemindersGoFromAToBAndBackWithoutDuplicates)
{
    const qint32 pa = profile(*a);
    const qint32 home = homeList(*a, pa);
    const qint32 room = addField(*a, QStringLiteral("Room"));
    makeToDo(*a, home, QStringLiteral("Move office"), QString(), 2, false, 0, room, QStringLiteral("B 12"));
    makeToDo(*a, home, QStringLiteral("Pack boxes"), QStringLiteral("Move office"), 1, true, 7);
    makeToDo(*a, home, QStringLiteral("Label boxes"), QStringLiteral("Pack boxes"), 0, true, 1);
    makeToDo(*a, home, QStringLiteral("Order van"), QStringLiteral("Move office"), 3, true);
    const QStringList atA = rows(*a, account(pa), QStringLiteral("Room"));
    ASSERT_EQ(atA.filter(QStringLiteral("|Move office|")).size(), 3) << atA.join(u'\n').toStdString();
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();

    ASSERT_EQ(serverFiles().size(), 4);
    const QByteArray pack = bytes(serverFileOf(QStringLiteral("Pack boxes")));
    EXPECT_EQ(pack.count("BEGIN:VALARM"), 5) << pack.toStdString();
    EXPECT_EQ(pack.count("-MESSAGETEXT:Reminder "), 7) << pack.toStdString();
    EXPECT_FALSE(bytes(serverFileOf(QStringLiteral("Move office"))).contains("X-QRVL-EXPANDED"))
        << "collapsed";
    EXPECT_TRUE(bytes(serverFileOf(QStringLiteral("Order van"))).contains("X-QRVL-EXPANDED:1")) << "expanded";

    const qint32 pb = profile(*b);
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    QStringList expected = atA;
    // Five alarms come down as reminders.
    expected.replaceInStrings(QRegularExpression(QStringLiteral("\\|Pack boxes\\|(.*)\\|7$")),
                              QStringLiteral("|Pack boxes|\\1|5"));
    EXPECT_EQ(rows(*b, account(pb), QStringLiteral("Room")).join(u'\n').toStdString(),
              expected.join(u'\n').toStdString());

    // B renames, reorders and collapses; A gets it. (The order and the collapsed state alone are
    // the user's view and change no stamp.)
    edit(*b, account(pb), QStringLiteral("Order van"), [](TToDo &t) {
        t.SetTitle(QStringLiteral("Order a van"));
        t.SetIndex(0);
        t.SetExpanded(false);
    });
    later(*b, pb);
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    ASSERT_NO_FATAL_FAILURE(changedLater(QStringLiteral("Order a van")));
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const QStringList atB = rows(*b, account(pb), QStringLiteral("Room"));
    EXPECT_EQ(atB.filter(QStringLiteral("|Order a van|0|-|")).size(), 1) << atB.join(u'\n').toStdString();
    QStringList atANow = rows(*a, account(pa), QStringLiteral("Room"));
    EXPECT_EQ(atANow.filter(QStringLiteral("|Order a van|0|-|")).size(), 1)
        << atANow.join(u'\n').toStdString();

    // Runs without change copy nothing twice, and the last asks for no item.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(run(*a, pa), QString());
        ASSERT_EQ(run(*b, pb), QString());
    }
    const TRequests before = mark();
    ASSERT_EQ(run(*a, pa), QString());
    const QStringList requests = requestsSince(before, calendarHome(kind()));
    const QStringList atHome = requests.filter(QUrl(calendarHome(kind())).path());
    EXPECT_FALSE(atHome.isEmpty()) << "the run looked at the collections";
    const QStringList itemRequests =
        atHome.filter(QRegularExpression(QStringLiteral("^(REPORT|PUT|DELETE|GET) |\\.ics")));
    EXPECT_TRUE(itemRequests.isEmpty()) << itemRequests.join(u'\n').toStdString();
    EXPECT_EQ(rows(*a, account(pa), QStringLiteral("Room")), atANow);
    EXPECT_EQ(rows(*b, account(pb), QStringLiteral("Room")), atB);
    EXPECT_EQ(serverFiles().size(), 4);
    EXPECT_EQ(mappingCount(*a, pa), 4);
    EXPECT_EQ(mappingCount(*b, pb), 4);
}

// Another client's to-do, written by hand without any line of ours and stored under a file name
// that is not its UID, comes down once; a change made here later goes up into that same file.
TEST_P(CloudToDos, AnotherClientsToDoComesDownOnceAndAChangeGoesBackIntoItsFile)
{
    const qint32 pa = profile(*a);
    const qint32 home = homeList(*a, pa);
    makeToDo(*a, home, QStringLiteral("Mine"));
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    ASSERT_EQ(serverFiles().size(), 1);
    const QString collection = QFileInfo(QFileInfo(serverFiles().first()).path()).fileName();
    QFile fixture(QStringLiteral(QRVL_FIXTURES_DIR "/caldav/foreign_todo.ics"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    int code = 0;
    curl(QStringLiteral("PUT"), calendarHome(kind()) + collection + QStringLiteral("/passport.ics"),
         fixture.readAll(), QStringLiteral("text/calendar"), QString(), &code);
    ASSERT_EQ(code, 201);

    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    TToDoList list(a.get(), false);
    list.LoadAccount(account(pa));
    TToDo *foreign = nullptr;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i)->Title() == QLatin1String("Renew passport"))
            foreign = list.Get(i);
    ASSERT_NE(foreign, nullptr) << rows(*a, account(pa)).join(u'\n').toStdString();
    EXPECT_EQ(foreign->Priority(), 3) << "PRIORITY 2 is the highest local priority";
    EXPECT_EQ(foreign->idList(), home) << "the collection's list, or the default list";
    EXPECT_EQ(foreign->Category().Name(), QStringLiteral("Errands")) << "the first of the categories";
    EXPECT_FALSE(foreign->Expanded());
    EXPECT_EQ(foreign->Index(), 0);
    EXPECT_EQ(foreign->Reminders().Count(), 1);
    EXPECT_EQ(list.Count(), 2);

    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    EXPECT_EQ(rows(*a, account(pa)).size(), 2);
    EXPECT_EQ(mappingCount(*a, pa), 2);

    // The collection kept its ctag: the change goes up through the mapping's stand-in, into the
    // file the other client made.
    edit(*a, account(pa), QStringLiteral("Renew passport"),
         [](TToDo &t) { t.SetTitle(QStringLiteral("Renew passport with photos")); });
    later(*a, pa);
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const QStringList files = serverFiles();
    EXPECT_EQ(files.size(), 2) << files.join(u'\n').toStdString() << logs().toStdString();
    EXPECT_EQ(QFileInfo(serverFileOf(QStringLiteral("Renew passport with photos"))).fileName(),
              QStringLiteral("passport.ics"))
        << logs().toStdString();
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    EXPECT_EQ(rows(*a, account(pa)).size(), 2);
    EXPECT_EQ(serverFiles().size(), 2);
}

// In the multi-collection mode a to-do moved to another list moves to that list's collection with
// its child, and the move holds over the next runs on both sides.
TEST_P(CloudToDos, AToDoMovedToAnotherListSurvivesTheNextRunsOnBothSides)
{
    if (!multi())
        GTEST_SKIP() << "one collection holds every list";
    const qint32 pa = profile(*a);
    const qint32 home = homeList(*a, pa);
    const qint32 work = newList(*a, pa, QStringLiteral("Work"));
    makeToDo(*a, home, QStringLiteral("Report"));
    makeToDo(*a, home, QStringLiteral("Figures"), QStringLiteral("Report"));
    makeToDo(*a, home, QStringLiteral("Stays"));
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const qint32 pb = profile(*b);
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    const QString before = serverFileOf(QStringLiteral("Report"));
    ASSERT_FALSE(before.isEmpty());

    for (const QString &title : {QStringLiteral("Report"), QStringLiteral("Figures")})
        edit(*a, pa, title, [work](TToDo &t) { t.SetidList(work); });
    later(*a, pa);
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const QString after = serverFileOf(QStringLiteral("Report"));
    ASSERT_FALSE(after.isEmpty());
    EXPECT_NE(QFileInfo(after).path(), QFileInfo(before).path()) << "the item moved to the list's collection";
    EXPECT_FALSE(QFileInfo::exists(before));
    EXPECT_EQ(serverFiles().size(), 3);

    const QStringList expected{QStringLiteral("Home||Stays|0|+||0"),
                               QStringLiteral("Work|Report|Figures|0|+||0"),
                               QStringLiteral("Work||Report|0|+||0")};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
        ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
        for (TDB *db : {a.get(), b.get()}) {
            const QStringList now = rows(*db, db == a.get() ? pa : pb);
            EXPECT_EQ(now.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
        }
        EXPECT_EQ(serverFiles().size(), 3);
        EXPECT_EQ(mappingCount(*a, pa), 3);
        EXPECT_EQ(mappingCount(*b, pb), 3);
    }

    // The parent alone goes back: another client's edit of its unchanged child still comes down
    // under it.
    edit(*a, pa, QStringLiteral("Report"), [home](TToDo &t) { t.SetidList(home); });
    later(*a, pa);
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    const QString figures = serverFileOf(QStringLiteral("Figures"));
    ASSERT_FALSE(figures.isEmpty());
    renameOnServer(figures, QStringLiteral("Figures"), QStringLiteral("Figures again"));
    {
        QFile changed(serverFileOf(QStringLiteral("Figures again")));
        ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
        ASSERT_TRUE(changed.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                        QFileDevice::FileModificationTime));
    }
    for (TDB *db : {a.get(), b.get()}) {
        const qint32 p = db == a.get() ? pa : pb;
        ASSERT_EQ(run(*db, p), QString()) << logs().toStdString();
        EXPECT_EQ(rows(*db, p).filter(QStringLiteral("|Report|Figures again|")).size(), 1)
            << rows(*db, p).join(u'\n').toStdString();
    }
}

// Only to the server, with deletes: a to-do another client put there without a mapping goes. (The
// one collection may hold events too: only a profile that syncs them as well deletes there.)
TEST_P(CloudToDos, OnlyToTheServerDeletesUnmappedServerToDos)
{
    const qint32 pa = profile(*a, sdFromQRVL, {itTask, itToDo});
    makeToDo(*a, homeList(*a, pa), QStringLiteral("Mine"));
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const QString mine = serverFileOf(QStringLiteral("Mine"));
    ASSERT_FALSE(mine.isEmpty());
    ASSERT_NO_FATAL_FAILURE(putForeignCopy(kind(), mine, "Mine", QStringLiteral("Foreign")));
    ASSERT_EQ(serverFiles().size(), 2);
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    EXPECT_EQ(serverFiles(), QStringList{mine});
    EXPECT_EQ(rows(*a, account(pa)).size(), 1);
}

// Only from the server: a to-do changed here while its collection kept its ctag comes down again
// from the server, read first through its placeholder, which carries no data of its own.
TEST_P(CloudToDos, OnlyFromTheServerALocalChangeComesBackThroughItsPlaceholder)
{
    const qint32 pa = profile(*a);
    makeToDo(*a, homeList(*a, pa), QStringLiteral("Water the plants"));
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const qint32 pb = profile(*b, sdToQRVL);
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    ASSERT_EQ(rows(*b, account(pb)).filter(QStringLiteral("|Water the plants|")).size(), 1);

    edit(*b, account(pb), QStringLiteral("Water the plants"),
         [](TToDo &t) { t.SetTitle(QStringLiteral("Water the cactus only")); });
    later(*b, pb);
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    const QStringList atB = rows(*b, account(pb));
    EXPECT_EQ(atB.filter(QStringLiteral("|Water the plants|")).size(), 1) << atB.join(u'\n').toStdString();
    EXPECT_EQ(atB.size(), 1);
    EXPECT_EQ(serverFiles().size(), 1);
    EXPECT_FALSE(serverFileOf(QStringLiteral("Water the plants")).isEmpty());
}

// The server refuses one upload of the batch (its item changed since the listing): the run fails,
// but what the server took keeps its mapping, so nothing comes back twice.
TEST_P(CloudToDos, AFailedBatchStoreKeepsTheMappingsOfWhatTheServerTook)
{
    const qint32 pa = profile(*a);
    QString first;
    ASSERT_NO_FATAL_FAILURE(syncFirstThenChange(pa, first));
    later(*a, pa);
    renameOnServer(first, QStringLiteral("First"), QStringLiteral("First elsewhere"));
    bool raced = false;
    CalendarWorkerMaker() = [&](TOwnCloudSyncThread &run) {
        return std::make_unique<TRacedCalendarSync>(run, [&] {
            if (!std::exchange(raced, true))
                renameOnServer(first, QStringLiteral("First elsewhere"), QStringLiteral("First again"));
        });
    };
    EXPECT_NE(run(*a, pa), QString()) << "the refused upload fails the run";
    ASSERT_TRUE(raced);
    CalendarWorkerMaker() = savedMaker;
    EXPECT_EQ(serverFiles().size(), 2) << "Second went up";
    EXPECT_EQ(mappingCount(*a, pa), 2) << "and keeps its mapping";

    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    EXPECT_EQ(serverFiles().size(), 2);
    EXPECT_EQ(mappingCount(*a, pa), 2);
    const QStringList after = rows(*a, account(pa));
    EXPECT_EQ(after.size(), 2) << after.join(u'\n').toStdString();
    EXPECT_EQ(after.filter(QStringLiteral("|Second|")).size(), 1);
    // The refused one kept its older stamp: the two sides meet again on one title.
    const QStringList firstRow = after.filter(QRegularExpression(QStringLiteral("^[^|]*\\|\\|First")));
    ASSERT_EQ(firstRow.size(), 1) << after.join(u'\n').toStdString();
    EXPECT_FALSE(serverFileOf(firstRow.first().section(u'|', 2, 2)).isEmpty())
        << firstRow.first().toStdString();
}

// Assignees travel as the cards of their contacts: B's to-do names B's copies of A's contacts, a
// change on B comes back to A, and a contact that has no card (no name to show) cannot go up: its
// assignment stays where it was made.
TEST_P(CloudToDos, AssigneesGoThroughTheContactsCardsToBAndBack)
{
    const TItemTypes types{itToDo, itContact};
    const qint32 pa = profile(*a, sd2Way, types), pb = profile(*b, sd2Way, types);
    const qint64 ann = makeContact(*a, account(pa), QStringLiteral("Ann"), QStringLiteral("Alder"));
    const qint64 bob = makeContact(*a, account(pa), QStringLiteral("Bob"), QStringLiteral("Birch"));
    const qint64 nameless = makeContact(*a, account(pa), QString(), QString());
    makeToDo(*a, homeList(*a, pa), QStringLiteral("Errand"));
    assign(*a, account(pa), QStringLiteral("Errand"), {ann, bob, nameless});

    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    EXPECT_EQ(serverAssignees(QStringLiteral("Errand")).size(), 2);
    EXPECT_EQ(assignees(*a, account(pa), QStringLiteral("Errand")),
              QStringList({QStringLiteral("-"), QStringLiteral("Ann"), QStringLiteral("Bob")}));
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    EXPECT_EQ(assignees(*b, account(pb), QStringLiteral("Errand")),
              QStringList({QStringLiteral("Ann"), QStringLiteral("Bob")}));

    // On B: Ann off, a new contact of B's on.
    const qint64 cid = makeContact(*b, account(pb), QStringLiteral("Cid"), QStringLiteral("Cedar"));
    assign(*b, account(pb), QStringLiteral("Errand"),
           {contactNamed(*b, account(pb), QStringLiteral("Bob")), cid});
    laterContacts(*b, pb);
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    EXPECT_EQ(serverAssignees(QStringLiteral("Errand")).size(), 2);
    ASSERT_NO_FATAL_FAILURE(changedLater(QStringLiteral("Errand")));
    laterContacts(*a, pa);
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    EXPECT_EQ(assignees(*a, account(pa), QStringLiteral("Errand")),
              QStringList({QStringLiteral("-"), QStringLiteral("Bob"), QStringLiteral("Cid")}));
    EXPECT_NE(contactNamed(*a, account(pa), QStringLiteral("Cid")), 0);
    EXPECT_EQ(serverFiles().size(), 1);
}

// Without contacts in the profile the assignees neither go up nor are taken off coming down.
TEST_P(CloudToDos, WithoutContactsTheAssigneesStayAsTheyAre)
{
    const qint32 pa = profile(*a), pb = profile(*b);
    const qint64 ann = makeContact(*a, account(pa), QStringLiteral("Ann"), QStringLiteral("Alder"));
    makeToDo(*a, homeList(*a, pa), QStringLiteral("Errand"));
    assign(*a, account(pa), QStringLiteral("Errand"), {ann});
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    ASSERT_FALSE(serverFileOf(QStringLiteral("Errand")).isEmpty());
    EXPECT_EQ(serverAssignees(QStringLiteral("Errand")), QStringList());
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    edit(*b, account(pb), QStringLiteral("Errand"),
         [](TToDo &t) { t.SetTitle(QStringLiteral("Errand soon")); });
    later(*b, pb);
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    ASSERT_NO_FATAL_FAILURE(changedLater(QStringLiteral("Errand soon")));
    later(*a, pa);
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    EXPECT_EQ(assignees(*a, account(pa), QStringLiteral("Errand soon")),
              QStringList({QStringLiteral("Ann")}));
}

// The to-dos worker that waits for the contact mappings does not wait past the contacts worker's
// end: one stopped on its own leaves the assignees as they are and the to-dos go up; a failed one
// ends the run with its text.
TEST_P(CloudToDos, AContactsWorkerThatEndsWithoutResultsDoesNotHoldTheToDosUp)
{
    struct TCase
    {
        const char *Name;
        bool Fail;
        const char *Failure;
    };
    for (const TCase &c :
         {TCase{"stopped", false, ""}, TCase{"failed", true, "The address book cannot be read"}}) {
        SCOPED_TRACE(c.Name);
        TDB &db = c.Fail ? *b : *a;
        const qint32 p = profile(db, sd2Way, {itToDo, itContact});
        const qint64 ann = makeContact(db, account(p), QStringLiteral("Ann"), QStringLiteral("Alder"));
        const QString title = QLatin1String(c.Fail ? "Failed errand" : "Errand");
        makeToDo(db, homeList(db, p), title);
        assign(db, account(p), title, {ann});
        const QString failure = QString::fromLatin1(c.Failure);
        SetCloudStandInWorker(TCloudKind::Contacts, [failure](TOwnCloudSyncThread &run) {
            return std::make_unique<TContactsWithoutResults>(run, failure);
        });
        EXPECT_EQ(run(db, p), failure) << logs().toStdString();
        SetCloudStandInWorker(TCloudKind::Contacts, {});
        if (!c.Fail) {
            EXPECT_FALSE(serverFileOf(QStringLiteral("Errand")).isEmpty());
            EXPECT_EQ(serverAssignees(QStringLiteral("Errand")), QStringList());
            EXPECT_EQ(assignees(db, account(p), title), QStringList({QStringLiteral("Ann")}));
        }
    }
}

// A contacts worker whose results are ready at once: an empty list of mappings. Its going is told
// by Freed.
class TInstantContacts : public TBaseOwnCloudThread
{
public:
    TInstantContacts(TOwnCloudSyncThread &Run, TManualResetEvent &Freed)
        : TBaseOwnCloudThread(Run, TCloudKind::Contacts), m_freed(Freed)
    {
    }
    ~TInstantContacts() override
    {
        StopAndWait();
        m_freed.SetEvent();
    }

protected:
    void ExecuteSync() override
    {
        FMappings = std::make_unique<TSyncInfoList>(nullptr, Profile().SyncType());
        SignalKindDone();
    }

private:
    TManualResetEvent &m_freed;
};

// A to-dos worker that, once it holds the contact mappings, stops the run and stays until the run
// lets it go or frees the contacts worker first.
class TToDosHoldingContacts : public TToDosSyncThread
{
public:
    TToDosHoldingContacts(TOwnCloudSyncThread &Run, TManualResetEvent &Freed, std::atomic<int> &Seen)
        : TToDosSyncThread(Run), m_freed(Freed), m_seen(Seen)
    {
    }

protected:
    bool Continue(TToDosPhase Phase) override
    {
        if (Phase == TToDosPhase::LocalToDos) {
            FOwner.Cancel();
            while (!m_freed.IsSet() && !Terminated())
                WaitAny({&m_freed}, 5);
            m_seen = m_freed.IsSet() ? 1 : 2;
        }
        return TToDosSyncThread::Continue(Phase);
    }

private:
    TManualResetEvent &m_freed;
    std::atomic<int> &m_seen;
};

// A stopped run frees no worker while another may still read its mappings.
TEST_P(CloudToDos, AStoppedRunKeepsTheContactMappingsUntilTheToDosWorkerHasEnded)
{
    const qint32 pa = profile(*a, sd2Way, {itToDo, itContact});
    makeToDo(*a, homeList(*a, pa), QStringLiteral("Errand"));
    TManualResetEvent freed;
    std::atomic<int> seen{0};
    SetCloudStandInWorker(TCloudKind::Contacts, [&freed](TOwnCloudSyncThread &run) {
        return std::make_unique<TInstantContacts>(run, freed);
    });
    SetCloudStandInWorker(TCloudKind::ToDos, [&](TOwnCloudSyncThread &run) {
        return std::make_unique<TToDosHoldingContacts>(run, freed, seen);
    });
    run(*a, pa);
    SetCloudStandInWorker(TCloudKind::ToDos, {});
    SetCloudStandInWorker(TCloudKind::Contacts, {});
    // 1: the contacts worker went while the to-dos worker still ran.
    EXPECT_EQ(seen.load(), 2);
    EXPECT_TRUE(freed.IsSet());
    EXPECT_EQ(mappingCount(*a, pa), 0);
}

// What the to-dos worker's own progress record held when its thread had ended.
struct TSeenStatus
{
    bool Had = false;
    QString Title, Text;
    int Step = -1, Count = 0;
    bool Finished = false;
    float Progress = -1;
};

class TWatchedToDosSync : public TToDosSyncThread
{
public:
    TWatchedToDosSync(TOwnCloudSyncThread &Run, TSeenStatus &Seen) : TToDosSyncThread(Run), m_seen(Seen) {}
    ~TWatchedToDosSync() override
    {
        WaitUntilDone();
        StopAndWait();
        if (const TStatus *status = GetStatusInfo()) {
            m_seen.Had = true;
            m_seen.Title = status->Title;
            m_seen.Text = status->FText;
            m_seen.Step = status->ProgressStep;
            m_seen.Count = status->ProgressCount;
            m_seen.Finished = status->Finished;
            m_seen.Progress = status->Progress();
        }
    }

private:
    TSeenStatus &m_seen;
};

// The worker shows its merge in a record of its own: the to-dos text, eleven steps, finished at its
// end. A whole merge takes its steps (the links, the server items, the local to-dos, the mappings,
// the multiget, the new to-dos, the commit, the batch store, the end); a run with nothing to do
// leaves before the first.
TEST_P(CloudToDos, TheWorkersOwnRecordCountsItsSteps)
{
    const qint32 pa = profile(*a);
    const qint32 home = homeList(*a, pa);
    makeToDo(*a, home, QStringLiteral("First"));
    makeToDo(*a, home, QStringLiteral("Second"), QStringLiteral("First"));
    struct TCase
    {
        const char *Name;
        int Steps;
    };
    for (const TCase &c : {TCase{"first run", 9}, TCase{"no change", 0}}) {
        SCOPED_TRACE(c.Name);
        if (c.Steps == 0) {
            // A change in the second the last sync is stamped with counts; the first run's own
            // writes stand there, so the quiet run is one whose last sync came well after them.
            TDateTime latest = 0;
            for (const char *sql : {"select Max(LastChanged) from ToDoListEditView",
                                    "select Max(LastChanged) from TaskFieldFullView where ItemType=4",
                                    "select Max(LastChanged) from ToDoEditView where Status=0"})
                latest = std::max(latest, a->ReadFieldAsDateTime(QLatin1String(sql)));
            setParam(*a, pa, "ToDoLastSync", FormatiCalDateTime(latest + 2.0 / 86400));
        }
        TSeenStatus seen;
        SetCloudStandInWorker(TCloudKind::ToDos, [&seen](TOwnCloudSyncThread &run) {
            return std::make_unique<TWatchedToDosSync>(run, seen);
        });
        const QString failure = run(*a, pa);
        SetCloudStandInWorker(TCloudKind::ToDos, {});
        ASSERT_EQ(failure, QString()) << logs().toStdString();
        ASSERT_TRUE(seen.Had);
        EXPECT_EQ(seen.Title, QStringLiteral("Cloud"));
        EXPECT_EQ(seen.Text, QStringLiteral("Merging to-dos..."));
        EXPECT_EQ(seen.Count, 11);
        EXPECT_EQ(seen.Step, c.Steps);
        EXPECT_TRUE(seen.Finished);
        EXPECT_EQ(seen.Progress, 1.0f);
    }
    EXPECT_EQ(serverFiles().size(), 2);
    EXPECT_EQ(mappingCount(*a, pa), 2);
}

// The to-dos worker stopped by the user between two of its phases.
class TStoppedToDosSync : public TToDosSyncThread
{
public:
    TStoppedToDosSync(TOwnCloudSyncThread &Run, TToDosPhase At) : TToDosSyncThread(Run), m_at(At) {}

protected:
    bool Continue(TToDosPhase Phase) override
    {
        if (Phase == m_at)
            FOwner.Cancel();
        return TToDosSyncThread::Continue(Phase);
    }

private:
    TToDosPhase m_at;
};

// A stop anywhere before the commit leaves the database, the server and the mappings as they were;
// the next run does the whole work once.
TEST_P(CloudToDos, AStopInEachPhaseStoresNothing)
{
    const qint32 pa = profile(*a);
    QString first;
    ASSERT_NO_FATAL_FAILURE(syncFirstThenChange(pa, first));
    ASSERT_NO_FATAL_FAILURE(putForeignCopy(kind(), first, "First", QStringLiteral("Foreign")));
    later(*a, pa);
    const QStringList localBefore = rows(*a, account(pa));
    QStringList serverBefore;
    for (const QString &path : serverFiles())
        serverBefore << QString::fromUtf8(bytes(path));

    for (const TToDosPhase phase :
         {TToDosPhase::ServerItems, TToDosPhase::LocalToDos, TToDosPhase::Mappings, TToDosPhase::LocalChanges,
          TToDosPhase::Multiget, TToDosPhase::ServerPass, TToDosPhase::NewLocal, TToDosPhase::LocalStore}) {
        SCOPED_TRACE(int(phase));
        SetCloudStandInWorker(TCloudKind::ToDos, [phase](TOwnCloudSyncThread &run) {
            return std::make_unique<TStoppedToDosSync>(run, phase);
        });
        run(*a, pa);
        SetCloudStandInWorker(TCloudKind::ToDos, {});
        EXPECT_EQ(rows(*a, account(pa)), localBefore);
        QStringList serverNow;
        for (const QString &path : serverFiles())
            serverNow << QString::fromUtf8(bytes(path));
        EXPECT_EQ(serverNow, serverBefore);
        EXPECT_EQ(mappingCount(*a, pa), 1);
    }

    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const QStringList after = rows(*a, account(pa));
    EXPECT_EQ(after.filter(QRegularExpression(QStringLiteral("\\|(First edited|Second|Foreign)\\|"))).size(),
              3)
        << after.join(u'\n').toStdString();
    EXPECT_EQ(after.size(), 3);
    EXPECT_EQ(serverFiles().size(), 3);
    EXPECT_EQ(mappingCount(*a, pa), 3);
}

INSTANTIATE_TEST_SUITE_P(BothServersBothModes, CloudToDos,
                         ::testing::Combine(::testing::Values(stOwnCloud, stQRVLCloud), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) == stOwnCloud ? "SelfHosted"
                                                                                      : "Service") +
                                    (std::get<1>(info.param) ? "Multi" : "One");
                         });

} // namespace
