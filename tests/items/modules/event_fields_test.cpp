// The custom-field values of events: stored in the event's row with it, read back with every load,
// carried by the item stream into the row of a pasted copy, and given to the occurrences of a
// series.

#include "items/core/task_fields.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "tests/items/fresh_database.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

const TDateTime FieldsDay = EncodeDate(2035, 9, 3);
constexpr qint32 RoomField = 30001, BillableField = 30002, NoteField = 30003;

class EventFields : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // Event fields (kind 3) and one to-do field of the same name, which events must not take.
        const struct
        {
            qint32 id;
            int kind;
            const char *name;
            int type;
            const char *values;
        } definitions[] = {{RoomField, 3, "Room", ftText, ""},
                           {BillableField, 3, "Billable", ftYesNo, "yes\r\nno"},
                           {NoteField, 3, "Note", ftText, ""},
                           {30009, 4, "Room", ftText, ""}};
        TWriteTransaction transaction(*fresh, 1);
        TSQL *sql =
            fresh->PrepareWriteSQL(1, QStringLiteral("insert into TaskFields (idField,ItemType,Name,"
                                                     "FieldType,FieldValues) values(:P0,:P1,:P2,:P3,:P4)"));
        for (const auto &d : definitions) {
            sql->Params()[0].SetAsInteger(d.id);
            sql->Params()[1].SetAsShort(qint16(d.kind));
            sql->Params()[2].SetAsUTF8String(QString::fromLatin1(d.name));
            sql->Params()[3].SetAsShort(qint16(d.type));
            sql->Params()[4].SetAsUTF8String(QString::fromLatin1(d.values));
            sql->ExecQuery();
        }
        transaction.Commit();
    }

    TTask *newEvent(TTaskList &List, const char *Title, int DayOffset)
    {
        TTask *event = List.AddNew();
        event->SetTitle(QString::fromLatin1(Title));
        event->SetStartTime(FieldsDay + DayOffset + EncodeTime(9, 0));
        event->SetEndTime(FieldsDay + DayOffset + EncodeTime(10, 0));
        return event;
    }
    // The event as a new list reads it from the database.
    std::unique_ptr<TTaskList> reload(qint64 id)
    {
        auto list = std::make_unique<TTaskList>(fresh.get(), false);
        list->Load(QString::number(id));
        return list;
    }
    QByteArray column(const char *Column, qint64 id)
    {
        TSQL *sql = fresh->PrepareReadSQL(
            QStringLiteral("select %1 from Tasks where idTask=:P0").arg(QLatin1String(Column)));
        sql->Params()[0].SetAsInt64(id);
        sql->ExecQuery();
        const QByteArray bytes = sql->Eof() ? QByteArray() : sql->Fields(0).AsRawByteString();
        sql->Close();
        return bytes;
    }
};

TEST_F(EventFields, ValuesAreStoredWithTheEventAndReadBack)
{
    // Longer than the row's text column: the rest goes to the blob and comes back joined.
    const QString note = QStringLiteral("Ä long note. ").repeated(100);
    TTaskList list(fresh.get(), false);
    ASSERT_EQ(list.Fields().Count(), 3) << "the event fields only";
    TTask *event = newEvent(list, "planning", 0);
    event->SetFieldByID(RoomField, QStringLiteral("Room 4"));
    event->SetFieldByID(BillableField, QStringLiteral("yes"));
    event->SetFieldByID(NoteField, note);
    event->Store(false);
    EXPECT_FALSE(column("FieldsData", event->idItem()).isEmpty());
    EXPECT_FALSE(column("FieldsData2", event->idItem()).isEmpty());

    auto loaded = reload(event->idItem());
    ASSERT_EQ(loaded->Count(), 1);
    EXPECT_EQ(loaded->Get(0)->GetFieldByID(RoomField), QStringLiteral("Room 4"));
    EXPECT_EQ(loaded->Get(0)->GetFieldByID(BillableField), QStringLiteral("yes"));
    EXPECT_EQ(loaded->Get(0)->GetFieldByID(NoteField), note);
    // Search and copy as text find them, as a to-do's.
    EXPECT_TRUE(loaded->Get(0)->FullText().contains(QStringLiteral("\r\nRoom 4")))
        << loaded->Get(0)->FullText().toStdString();

    // An update writes the values again; the ones not touched stay.
    loaded->Get(0)->SetFieldByID(RoomField, QStringLiteral("Hall"));
    loaded->Get(0)->Store(false);
    TTaskList period(fresh.get(), false);
    period.LoadTimeInterval(FieldsDay, FieldsDay + 1, ScheduleEvents);
    ASSERT_EQ(period.Count(), 1);
    EXPECT_EQ(period.Get(0)->GetFieldByID(RoomField), QStringLiteral("Hall"));
    EXPECT_EQ(period.Get(0)->GetFieldByID(NoteField), note);

    // Clearing a value clears it in the row too.
    period.Get(0)->SetFieldByID(NoteField, QString());
    period.Get(0)->Store(false);
    EXPECT_TRUE(column("FieldsData2", event->idItem()).isEmpty());
    EXPECT_TRUE(reload(event->idItem())->Get(0)->GetFieldByID(NoteField).isEmpty());
    EXPECT_EQ(reload(event->idItem())->Get(0)->GetFieldByID(BillableField), QStringLiteral("yes"));
}

TEST_F(EventFields, AnEventPastedFromItsStreamKeepsItsValues)
{
    TTaskList list(fresh.get(), false);
    TTask *event = newEvent(list, "kept", 1);
    event->SetFieldByID(RoomField, QStringLiteral("Lab"));
    event->Store(false);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    list.StoreToStream(buffer);
    // The copied row goes (cut), the stream makes an event of its own with the values.
    fresh->ExecWriteSQL(1, QStringLiteral("delete from TaskEditView where idTask=:P0"), event->idItem(),
                        false);
    buffer.seek(0);
    TTaskList pasted(fresh.get(), false);
    pasted.LoadFromStream(buffer);
    ASSERT_EQ(pasted.Count(), 1);
    pasted.Get(0)->Store(false);
    auto loaded = reload(pasted.Get(0)->idItem());
    ASSERT_EQ(loaded->Count(), 1);
    EXPECT_EQ(loaded->Get(0)->GetFieldByID(RoomField), QStringLiteral("Lab"));
}

// Versions keep no values of their own: an earlier version shows the values the event has now.
TEST_F(EventFields, AnEarlierVersionShowsTheEventsValues)
{
    TTaskList list(fresh.get(), false);
    TTask *event = newEvent(list, "before", 3);
    event->Store(false);
    event->SetTitle(QStringLiteral("after"));
    event->SetFieldByID(RoomField, QStringLiteral("Annex"));
    event->Store(false);
    const qint32 version = fresh->ReadFieldAsInteger(
        QStringLiteral("select max(idHistory) from HistTasks where idTask=:P0"), event->idItem());
    ASSERT_GT(version, 0);
    TTaskList history(fresh.get(), false);
    ASSERT_NO_THROW(history.LoadHistory(version));
    ASSERT_EQ(history.Count(), 1);
    EXPECT_EQ(history.Get(0)->Title(), QStringLiteral("before"));
    EXPECT_EQ(history.Get(0)->GetFieldByID(RoomField), QStringLiteral("Annex"));
}

TEST_F(EventFields, OccurrencesOfASeriesTakeTheHeadsValues)
{
    TTaskList list(fresh.get(), false);
    TTask *head = newEvent(list, "weekly", 2);
    head->SetFieldByID(RoomField, QStringLiteral("Room 7"));
    TTaskRepeatInfo &rule = head->RepeatInfo();
    rule.SetStartDate(FieldsDay + 2);
    rule.SetRepeatType(rtWeekly);
    rule.SetOccurCount(3);
    rule.Store(*fresh, false);
    TTaskList series(fresh.get(), false);
    series.LoadSerie(head->idItem());
    ASSERT_EQ(series.Count(), 3);
    for (int i = 0; i < series.Count(); ++i)
        EXPECT_EQ(series.Get(i)->GetFieldByID(RoomField), QStringLiteral("Room 7")) << i;
}

} // namespace
