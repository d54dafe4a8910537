// The reads a background load makes for a whole list at once (participants, attachment names) give
// what each item reads for itself, and a full copy into a window's item takes them without reading.

#include "items/modules/base_task_list.h"
#include "items/modules/calendars.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/participants.h"
#include "items/modules/todo.h"
#include "tests/items/schema_database.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const TDateTime mergeReadsDay = qrvl::EncodeDate(2031, 5, 5);
// More items than one statement's batch, so that batches end inside the list.
constexpr int mergeReadsEvents = 450;

class MergeReads : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        // A file of its own: the shared one holds other tests' events in every period.
        const QString path = freshSchemaFile();
        ASSERT_FALSE(path.isEmpty());
        mine = openAsSysdba(path);
        theirs = openAsSysdba(path);
        fill();
    }
    void TearDown() override
    {
        theirs.reset();
        mine.reset();
        SchemaDatabaseTest::TearDown();
    }

    void addRow(const QString &Text, qint64 A, qint64 B) { mine->ExecWriteSQL(1, Text.arg(A).arg(B), true); }

    // Events with none, one or several participants and files (every fifth with an organizer,
    // cancelled every tenth), one series with an occurrence, one to-do in the schedule.
    void fill()
    {
        const qint32 calendar = EnsureDefaultCalendar(*mine, LocalCalendarAccount, false);
        TBaseTaskList list(mine.get(), itTask);
        for (int i = 0; i < mergeReadsEvents; ++i) {
            TBaseTask *task = list.AddNew(itTask);
            task->SetidCalendar(calendar);
            task->SetTitle(QStringLiteral("event %1").arg(i));
            task->SetStartTime(mergeReadsDay + i % 7 + qrvl::EncodeTime(9, 0));
            task->SetEndTime(mergeReadsDay + i % 7 + qrvl::EncodeTime(10, 0));
        }
        TBaseTask *todo = list.AddNew(itToDo);
        todo->SetTitle(QStringLiteral("to-do"));
        todo->SetStartTime(mergeReadsDay);
        todo->SetEndTime(mergeReadsDay + 1);
        static_cast<TToDo *>(todo)->SetShowInSchedule(true);
        mine->StartTransaction(1);
        for (int i = 0; i < list.Count(); ++i)
            list.Get(i)->Store(true);
        qint64 row = 7000000;
        for (int i = 0; i < list.Count(); ++i) {
            const qint64 id = list.Get(i)->idItem();
            for (int p = 0; p < i % 4; ++p)
                addRow(
                    QStringLiteral("insert into ParticipantView (idParticipant,idItem,Name,EMail,idContact,"
                                   "status,optional,asked,sent) values (%1,%2,'Guest','guest@example.org',"
                                   "0,1,1,0,1)"),
                    ++row, id);
            if (i % 5 == 0)
                addRow(
                    QStringLiteral("insert into ParticipantView (idParticipant,idItem,Name,EMail,idContact,"
                                   "status,optional,asked,sent) values (%1,%2,'Olga','olga@example.org',0,") +
                        QString::number(i % 10 == 0 ? tpsOrganizerCancelled : tpsOrganizer) +
                        QStringLiteral(",0,0,0)"),
                    ++row, id);
            for (int f = 0; f < i % 3; ++f)
                addRow(QStringLiteral("insert into Attachments (idAttachment,idParent,FileName) values "
                                      "(%1,%2,'file.txt')"),
                       ++row, id);
        }
        // A series head (its own parent) with a file, and an occurrence that shows the head's.
        series = list.Get(1)->idItem();
        occurrence = list.Get(2)->idItem();
        addRow(QStringLiteral("update Tasks set idParent=%1 where idTask=%2"), series, series);
        addRow(QStringLiteral("update Tasks set idParent=%1 where idTask=%2"), series, occurrence);
        addRow(QStringLiteral("insert into Attachments (idAttachment,idParent,FileName) values "
                              "(%1,%2,'cid:part|series.ics')"),
               ++row, series);
        mine->CommitTransaction(1);
    }

    std::unique_ptr<TDB> mine;
    std::unique_ptr<TDB> theirs;
    qint64 series = 0;
    qint64 occurrence = 0;
};

TEST_F(MergeReads, ListReadsGiveWhatEachItemReadsForItself)
{
    TBaseTaskList bulk(theirs.get(), itTask);
    bulk.LoadTimeInterval(mergeReadsDay, mergeReadsDay + 7, ScheduleItems);
    ASSERT_EQ(bulk.Count(), mergeReadsEvents + 1);
    bulk.LoadParticipants();
    bulk.LoadAttachmentNames();
    TBaseTaskList single(theirs.get(), itTask);
    single.LoadTimeInterval(mergeReadsDay, mergeReadsDay + 7, ScheduleItems);
    ASSERT_EQ(single.Count(), bulk.Count());

    int withParticipants = 0;
    int withOrganizer = 0;
    int withFiles = 0;
    for (int i = 0; i < bulk.Count(); ++i) {
        TBaseTask *read = bulk.Get(i);
        TBaseTask *own = single.Get(i);
        ASSERT_EQ(read->idItem(), own->idItem());
        SCOPED_TRACE(read->Title().toStdString());
        ASSERT_TRUE(read->HasParticipants());
        EXPECT_FALSE(own->HasParticipants());
        // The raw names before any read of its own: what the list's read put there.
        const QString names = read->AttachmentNamesRaw();
        EXPECT_EQ(names, own->AttachmentNames());
        TParticipantList &a = read->Participants();
        TParticipantList &b = own->Participants();
        ASSERT_EQ(a.Count(), b.Count());
        for (int p = 0; p < a.Count(); ++p) {
            EXPECT_EQ(a.Items(p)->idParticipant(), b.Items(p)->idParticipant());
            EXPECT_EQ(a.Items(p)->Name(), b.Items(p)->Name());
            EXPECT_EQ(a.Items(p)->Email(), b.Items(p)->Email());
            EXPECT_EQ(a.Items(p)->Status(), b.Items(p)->Status());
            EXPECT_EQ(a.Items(p)->Optional(), b.Items(p)->Optional());
            EXPECT_EQ(a.Items(p)->InviteAsked(), b.Items(p)->InviteAsked());
            EXPECT_EQ(a.Items(p)->InviteSent(), b.Items(p)->InviteSent());
            EXPECT_FALSE(a.Items(p)->Modified());
        }
        EXPECT_FALSE(a.Modified());
        EXPECT_EQ(read->OrganizerEMail(), own->OrganizerEMail());
        EXPECT_EQ(read->OrganizerName(), own->OrganizerName());
        EXPECT_EQ(read->OrganizerCancelled(), own->OrganizerCancelled());
        EXPECT_FALSE(read->Modified()) << "reading is no change";
        withParticipants += a.Count() > 0;
        withOrganizer += !read->OrganizerEMail().isEmpty();
        withFiles += !names.isEmpty();
    }
    // The fixture's spread really is there.
    EXPECT_GT(withParticipants, 300);
    EXPECT_EQ(withOrganizer, mergeReadsEvents / 5 + 1) << "every fifth event and the to-do";
    EXPECT_GT(withFiles, 250);
    auto *occ = static_cast<TBaseTask *>(bulk.FindItem(occurrence));
    ASSERT_NE(occ, nullptr);
    EXPECT_TRUE(occ->AttachmentNamesRaw().endsWith(QStringLiteral("series.ics")))
        << "an occurrence shows its series' files";
}

TEST_F(MergeReads, AFullCopyTakesTheReadsWithoutReadingItsOwn)
{
    TBaseTaskList window(mine.get(), itTask);
    window.LoadTimeInterval(mergeReadsDay, mergeReadsDay + 7, ScheduleItems);
    TBaseTaskList result(theirs.get(), itTask);
    result.LoadTimeInterval(mergeReadsDay, mergeReadsDay + 7, ScheduleItems);
    result.LoadParticipants();
    result.LoadAttachmentNames();
    ASSERT_EQ(window.Count(), result.Count());
    // Which of the window's items has participants and files, as it reads them for itself.
    TBaseTaskList expected(theirs.get(), itTask);
    expected.LoadTimeInterval(mergeReadsDay, mergeReadsDay + 7, ScheduleItems);

    // The window's connection is gone: any read of an item's own rows would fail.
    mine->CloseDataBase();
    EXPECT_ANY_THROW(window.Get(0)->Participants());
    for (int i = 1; i < window.Count(); ++i) {
        TBaseTask *item = window.Get(i);
        TBaseTask *source = result.Get(i);
        TBaseTask *own = expected.Get(i);
        ASSERT_EQ(item->idItem(), source->idItem());
        SCOPED_TRACE(source->Title().toStdString());
        ASSERT_NO_THROW(item->Assign(*source, true));
        EXPECT_EQ(item->Participants().AsText(), own->Participants().AsText());
        EXPECT_EQ(item->OrganizerEMail(), own->OrganizerEMail());
        EXPECT_EQ(item->OrganizerCancelled(), own->OrganizerCancelled());
        EXPECT_EQ(item->AttachmentNames(), own->AttachmentNames());
        EXPECT_FALSE(item->Modified());
    }
}

} // namespace
