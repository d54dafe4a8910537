// Templates between two computers as users meet them: the other computer's saved view of the
// to-do window (named and written by whoever could write the server file: quotes, "--", ";" and
// a subselect in it) comes down when this computer runs its self-hosted profile from
// File > Sync > its name, shows in the to-do window's saved views and applies as plain data; this
// computer's saved mail view goes up the same way and reaches the other database, and
// File > Cloud > Sync now carries both to the cloud service.

#include "tests/program/cloud_road_fixture.h"
#include "tests/program/todos_program_fixture.h"

#include "tests/db/db_test_support.h"

#include "items/core/templates.h"
#include "items/views/todo_view.h"
#include "sync/cloud/cloud_files.h"
#include "sync/cloud/cloud_sync_thread.h"

#include <QBuffer>
#include <QComboBox>

namespace {

const QString crtHostileName = QStringLiteral("Week's \"view\"; drop table Templates; --");
const QStringList crtHostileView{
    QStringLiteral("HideCompleted=1"),
    // A view's lists split at blanks and commas: these hold none.
    QStringLiteral("ShowCategories=1')or(select(count(*))from(Templates))>0--"),
    QStringLiteral("SortFields=2;delete/**/from/**/Templates"),
    QStringLiteral("Title=x'); delete from ToDos; --"),
};

class CloudTemplatesRoadTest : public TCloudRoad<ToDosProgramTest>
{
protected:
    static qint32 addTemplate(TDB &db, TTemplateType type, const QString &name, const QStringList &text)
    {
        TTemplateList list(&db);
        list.LoadAll();
        TTemplate *t = list.AddNew();
        t->SetTemplateType(type);
        t->SetName(name);
        t->SetText(text);
        list.Store(false);
        return t->idTemplate();
    }
    static const TTemplate *named(const TTemplateList &list, const QString &name)
    {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Name() == name)
                return list.Get(i);
        return nullptr;
    }
    // The names in the server's "Templates.csv", read back as the next installation reads it.
    static QStringList serverNames(bool service)
    {
        QFile file(peers->work(service ? QStringLiteral("data/service/Templates.csv")
                                       : QStringLiteral("data/cloud/Quorvantelix/Templates.csv")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArray bytes = file.readAll();
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        TIndexFileReader reader(QStringLiteral("Templates.csv"), stream, {});
        QStringList names;
        for (int i = 0; i < reader.RecordCount(); ++i) {
            reader.SetRecNo(i);
            names << reader.Text(QStringLiteral("Name"));
        }
        return names;
    }
    // The other computer's run of its own profile, to its end.
    static void runOther(TDB &db, qint32 profile)
    {
        std::unique_ptr<TBaseSynchrThread> thread = NewCloudSyncThread(profile, db, false);
        thread->Start();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return thread->Finished(); }, 60000));
        ASSERT_EQ(thread->StatusText(), QString());
    }
};

TEST_F(CloudTemplatesRoadTest, SavedViewsTravelBothWaysAndShowInTheOtherDatabasesWindows)
{
    const QString otherFile = dir.path() + QStringLiteral("/other.qrvl");
    ASSERT_TRUE(QFile::copy(dbtest::NewDatabaseTemplate(), otherFile));
    std::unique_ptr<TDB> other = dbtest::OpenDB(otherFile);
    ASSERT_TRUE(other);
    addTemplate(*other, ttToDosView, crtHostileName, crtHostileView);
    qint32 otherProfile = 0;
    {
        TThreadParamList list(other.get());
        TThreadParam *p = list.AddNew();
        p->SetSyncType(stOwnCloud);
        p->SetName(QStringLiteral("Office server"));
        p->SetURL(peers->selfHosted(QStringLiteral("/")));
        p->SetLogin(QString::fromLatin1(csrUser));
        p->SetPassword(QString::fromLatin1(csrPassword));
        p->SetItemTypes({itToDo, itNote});
        p->Store(false);
        otherProfile = p->idThreadParam();
    }
    ASSERT_NO_FATAL_FAILURE(runOther(*other, otherProfile));
    ASSERT_EQ(serverNames(false), QStringList{crtHostileName});

    // This computer: a saved mail view of its own, then File > Sync > its profile.
    addTemplate(form->Database(), ttMailView, QStringLiteral("Unread mail"), {QStringLiteral("HideRead=1")});
    const qint32 home = ownCloudProfile(QStringLiteral("Home server"));
    QAction *entry = menuEntry("FileSyncMI", QStringLiteral("Home server"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    TBaseSynchrThread *run = waitForRun(home);
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->StatusText(), QString());
    QStringList names = serverNames(false);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Unread mail"), crtHostileName}));

    // The other computer's view shows among the to-do window's saved views and applies as data.
    TToDosForm *toDos = openToDos();
    ASSERT_NE(toDos, nullptr);
    QComboBox *saved = toDos->ViewTemplatesCB;
    const int at = saved->findText(crtHostileName);
    ASSERT_GT(at, 0) << "the saved view came down";
    TTemplateList mine(&form->Database());
    mine.LoadAll();
    const TTemplate *down = named(mine, crtHostileName);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->Text(), crtHostileView);
    const qint32 downID = down->idTemplate();
    saved->setCurrentIndex(at);
    emit saved->activated(at);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return toDos->View().TemplateID() == downID; }));
    EXPECT_TRUE(toDos->View().HideCompleted());
    EXPECT_EQ(toDos->View().ShowCategoriesText(),
              QStringLiteral("1')or(select(count(*))from(Templates))>0--"));
    EXPECT_EQ(toDos->View().SortFields(), QStringList{QStringLiteral("2;delete/**/from/**/Templates")});
    ASSERT_TRUE(toDos->ColumnFilters().has_value());
    EXPECT_TRUE(toDos->ColumnFilters()->contains(QStringLiteral("Title=x'); delete from ToDos; --")));
    mine.LoadAll();
    EXPECT_EQ(mine.Count(), 3) << "both views and the to-do window's column filter, nothing deleted";

    // The other computer gets this computer's mail view.
    ASSERT_NO_FATAL_FAILURE(runOther(*other, otherProfile));
    TTemplateList theirs(other.get());
    theirs.LoadAll();
    const TTemplate *mail = named(theirs, QStringLiteral("Unread mail"));
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->TemplateType(), ttMailView);
    EXPECT_EQ(mail->Text(), QStringList{QStringLiteral("HideRead=1")});

    // File > Cloud > Sync now carries them to the cloud service.
    const qint32 profile = serviceProfile({itToDo, itNote});
    QAction *syncNow = menuEntry("CloudSMI", QString(), "CloudSyncMI");
    ASSERT_NE(syncNow, nullptr);
    ASSERT_TRUE(syncNow->isEnabled());
    syncNow->trigger();
    TBaseSynchrThread *service = waitForRun(profile);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->StatusText(), QString());
    EXPECT_TRUE(serverNames(true).contains(crtHostileName));
    EXPECT_TRUE(serverNames(true).contains(QStringLiteral("Unread mail")));
}

} // namespace
