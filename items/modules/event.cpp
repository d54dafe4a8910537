/*
 * Keeps one calendar event in step with its series, its calendar and its database rows. Setters
 * that count as an edit of an occurrence end in OccurrenceChanged, which marks the event as
 * changed and stamps the series head. LoadFromSQL and LoadFromStream fill the fields past these
 * setters, so loading does not look like an edit. Store writes the event row, the user's row,
 * reminders, participants and attachments in one transaction. StoreToStream and LoadFromStream
 * must agree on the field order, as LoadFromSQL must with the columns of its query.
 */
#include "items/modules/event.h"

#include "items/modules/base_task_list.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/module_item.h"
#include "items/modules/schedule_rows.h"

#include "items/modules/calendar_list.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/item_stream.h"
#include "items/core/links.h"
#include "items/core/row_store.h"
#include "items/data/field_packing.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <cmath>

// Width counts bytes, so the cut may fall inside a UTF-8 character. Both parts are therefore
// stored and read as raw bytes and can be decoded only once joined. With width 5, 8 bytes give 5
// and 3; a text that fits leaves the second part empty.
TSplitText SplitTextColumns(const QByteArray &Bytes, int Width)
{
    return {Bytes.left(Width), Bytes.mid(Width)};
}

TTask::TTask(TBaseTaskList *List)
    : TBaseTask(List, itTask), FRepeatInfo(std::make_unique<TTaskRepeatInfo>(this))
{
    // A change made inside the category object does not pass a setter of the event, so this
    // callback stamps the event and marks the occurrence. LoadFromSQL has to take it off for a
    // while.
    FCategory->OnChanged = [this](TCategory *) {
        SetLastChanged(NowDateTime());
        OccurrenceChanged();
    };
}

TTask::~TTask() = default;

void TTask::Assign(TQRVLItem &Item, bool FullCopy)
{
    // A read-only event refuses a partial copy, but a full copy still goes through.
    if (NetworkReadOnly() && !FullCopy)
        return;
    auto *source = dynamic_cast<TTask *>(&Item);
    if (source && source != this) {
        FExclusive = source->FExclusive;
        FAllDay = source->AllDay();
        FidContact = source->FidContact;
        FidField = source->FidField;
        FGoogleMeeting = source->FGoogleMeeting;
        // An occurrence built from its own head keeps the head's rule where it is.
        if (FullCopy || FidParent != source->FidItem)
            FRepeatInfo->Assign(*source->FRepeatInfo);
    }
    TBaseTask::Assign(Item, FullCopy);
    // Set after the base Assign, so the source's value stands whatever the base call did to the
    // flag on the way.
    if (source && FullCopy)
        FRepeating = source->Repeating();
}

// A generated occurrence goes from 1 to 2, which tells it from untouched ones, for instance in
// SeriesMemberIDs. The head of the series then gets a new LastChanged: through its object when
// Parent finds it, else directly in its row, but only while write transaction 1 is open. Without
// that transaction the head's row is left alone.
void TTask::OccurrenceChanged()
{
    if (FRepeating == 1)
        FRepeating = 2;
    if (IsNoParentID(FidParent) || FidParent == FidItem)
        return;
    if (TQRVLItem *head = Parent()) {
        head->SetLastChanged(NowDateTime());
    } else if (FList && FList->DB() && FList->DB()->InTransaction(1)) {
        TSQL *sql = FList->DB()->PrepareWriteSQL(
            1, QStringLiteral("update TaskEditView set LastChanged=:P0 where idTask=:P1"));
        sql->Params()[0].SetAsDateTime(NowDateTime());
        sql->Params()[1].SetAsInt64(FidParent);
        sql->ExecQuery();
    }
}

void TTask::SetStartTime(TDateTime Value)
{
    if (FAllDay)
        Value = std::floor(Value);
    if (!change(FStartTime, Value))
        return;
    // The end does not move along with the start; it only goes through its rule again. Moving the
    // start of 9:00-10:00 to 11:00 gives 11:00-11:00.
    SetEndTime(FEndTime);
    OccurrenceChanged();
}

void TTask::SetEndTime(TDateTime Value)
{
    if (NetworkReadOnly())
        return;
    // The end is exclusive, so an all-day event lasts at least one day: start 10 with end 10
    // becomes 11. A timed event may have no length, and an end before the start is pulled up to
    // it. The comparison comes after this, so a value that is corrected back to the present end is
    // no change.
    Value = FAllDay ? std::max(std::floor(Value), FStartTime + 1) : std::max(Value, FStartTime);
    if (Value == FEndTime)
        return;
    TBaseTask::SetEndTime(Value);
    OccurrenceChanged();
}

// The base setter decides whether anything changed; Modified tells it afterwards.
#define QRVL_OCCURRENCE_SETTER(Name, Type)                                                                   \
    void TTask::Set##Name(Type Value)                                                                        \
    {                                                                                                        \
        const bool wasModified = FModified;                                                                  \
        FModified = false;                                                                                   \
        TBaseTask::Set##Name(Value);                                                                         \
        const bool changed = FModified;                                                                      \
        FModified = changed || wasModified;                                                                  \
        if (changed)                                                                                         \
            OccurrenceChanged();                                                                             \
    }
// FModified is cleared first so that a true value afterwards can only come from this call; the
// earlier state is then added back. Setting the same title on an event already modified leaves it
// modified but does not turn a generated occurrence into a changed one.
QRVL_OCCURRENCE_SETTER(Title, const QString &)
QRVL_OCCURRENCE_SETTER(TitleHTML, const QString &)
QRVL_OCCURRENCE_SETTER(Text, const QString &)
QRVL_OCCURRENCE_SETTER(TextHTML, const QString &)
QRVL_OCCURRENCE_SETTER(Location, const QString &)
QRVL_OCCURRENCE_SETTER(Priority, int)
#undef QRVL_OCCURRENCE_SETTER

void TTask::SetExclusive(bool Value)
{
    if (change(FExclusive, Value))
        OccurrenceChanged();
}

// The contact field and the meeting text do not count as an edit of the occurrence: Repeating
// stays as it is and the head is not stamped.
void TTask::SetContactField(qint64 idContact, qint32 idField)
{
    change(FidContact, idContact);
    change(FidField, idField);
}

void TTask::SetGoogleMeeting(const QString &Value)
{
    change(FGoogleMeeting, Value);
}

void TTask::SetRepeating(qint8 Value)
{
    if (NetworkReadOnly() || Value == FRepeating)
        return;
    DoBeforeChange();
    FRepeating = Value;
    // Zero means the event belongs to no series, so the link to the head has to go with it.
    if (Value == 0)
        FidParent = 0;
    Touch();
}

// The default calendar is filled in on first use, which makes this getter change the event.
// Outside a TTaskList, or on a read-only event, the result can stay 0.
qint32 TTask::idCalendar()
{
    if (FidCalendar == 0)
        if (auto *events = dynamic_cast<TTaskList *>(FList))
            SetidCalendar(events->DefaultidCalendar());
    return FidCalendar;
}

void TTask::SetAllDay(bool Value)
{
    if (NetworkReadOnly() || Value == FAllDay)
        return;
    DoBeforeChange();
    FAllDay = Value;
    // The fields are set directly, so that one DoBeforeChange and one Touch cover the flag and
    // both times. 9:00 to 17:00 on the 10th becomes midnight of the 10th to midnight of the 11th.
    // Switching the flag off leaves the times at midnight.
    if (Value) {
        FStartTime = std::floor(FStartTime);
        FEndTime = std::max(std::floor(FEndTime), FStartTime + 1);
    }
    Touch();
}

void TTask::SetidCalendar(qint32 Value)
{
    if (NetworkReadOnly() || Value == FidCalendar)
        return;
    DoBeforeChange();
    const qint32 old = FidCalendar;
    FidCalendar = Value;
    Touch();
    // The access rights belong to the calendar, so they are fetched anew with each move: from the
    // event list when there is one, else from the calendar's row.
    if (auto *events = dynamic_cast<TTaskList *>(FList)) {
        SetAccess(events->CalendarAccess(Value));
        SetStatusReadOnly(false);
    } else if (FList && FList->DB()) {
        SetAccess(quint64(FList->DB()->ReadFieldAsInt64(
            QStringLiteral("select ReadAccess from CalendarEditView where idCalendar=:P0"), Value)));
        SetStatusReadOnly(false);
    }
    DropCalendar();
    // Going from 0 to a calendar is only the default being filled in and no edit, so the
    // occurrence is not marked.
    if (old != 0)
        OccurrenceChanged();
}

QString TTask::Path()
{
    const TCalendar *calendar = Calendar();
    return calendar ? calendar->Name() : QString();
}

namespace {

// The rule row of a series head that is not loaded here.
class THeadRuleOwner : public TRepeatInfoOwner
{
public:
    explicit THeadRuleOwner(qint64 idHead) : FidHead(idHead) {}
    qint64 RepeatOwnerId() const override { return FidHead; }
    TDateTime RepeatOwnerStartTime() const override { return 0; }
    TDateTime RepeatOwnerEndTime() const override { return 0; }
    // The rule is only read to make its text, so there is no event to notify.
    void RepeatOwnerChanged() override {}

private:
    qint64 FidHead;
};

} // namespace

QString TTask::seriesRuleText()
{
    TDB *db = FList ? FList->DB() : nullptr;
    // A start date of 0 marks a rule that has not been read yet, so it is loaded on first need.
    // Without a database it stays unread.
    const auto loaded = [db](TRepeatInfo &rule) -> TRepeatInfo & {
        if (rule.StartDate() == 0 && db)
            rule.Load(*db);
        return rule;
    };
    if (FidParent == FidItem)
        return loaded(*FRepeatInfo).ToString();
    if (auto *head = dynamic_cast<TTask *>(Parent()))
        return loaded(*head->FRepeatInfo).ToString();
    // The head is not in memory, so a temporary rule is read by the head's id. The rule keeps a
    // pointer to owner, which must be declared first to outlive it.
    THeadRuleOwner owner(FidParent);
    TRepeatInfo rule(&owner);
    return loaded(rule).ToString();
}

QString TTask::FullText()
{
    const QString dateTime = ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat();
    QString text = FSubject + QStringLiteral("\r\n\r\n");
    text += LangText(1918) + QStringLiteral(": ") + FormatDateTimePicture(dateTime, FStartTime) +
            QStringLiteral("\r\n");
    // The stored end of an all-day event is the midnight after its last day. Taking off 1 shows
    // the 10th for an event from the 10th to the 11th.
    text += LangText(833) + QStringLiteral(": ") +
            FormatDateTimePicture(dateTime, FAllDay ? FEndTime - 1 : FEndTime) + QStringLiteral("\r\n\r\n");
    text += FullTextLocation() + FullTextPriorityAndCompletion() + FullTextCategory();
    if (Reminder().Time() != 0) {
        QStringList leads;
        for (int i = 0; i < Reminders().Count(); ++i)
            leads << IntervalToText(Reminders().Get(i)->Time(), FStartTime, false);
        text +=
            LangText(8532) + QStringLiteral(": ") + leads.join(QStringLiteral(", ")) + QStringLiteral("\r\n");
    }
    // An occurrence edited on its own has 2 here and shows no rule.
    if (Repeating() == 1)
        text += seriesRuleText() + QStringLiteral("\r\n");
    text += FullTextParticipants();
    // The first trim drops the breaks left by empty sections, so exactly one blank line comes
    // before the text.
    text = text.trimmed() + QStringLiteral("\r\n\r\n") + FText + FullTextFields() + QStringLiteral("\r\n") +
           Tags();
    return text.trimmed();
}

// Each write here has its read in LoadFromStream, in the same order and width; a field added to
// one must be added at the same place in the other.
void TTask::StoreToStream(QIODevice &Stream)
{
    TBaseTask::StoreToStream(Stream);
    WriteStreamBool(Stream, FExclusive);
    WriteStreamInt8(Stream, Repeating());
    WriteStreamBool(Stream, FAllDay);
    WriteStreamInt64(Stream, FidContact);
    WriteStreamInt32(Stream, FidField);
    // A head read from a list has not read its rule yet: a copy must not lose it.
    if (FidParent == FidItem && FRepeatInfo->StartDate() == 0 && FIsStored && FList && FList->DB())
        FRepeatInfo->Load(*FList->DB());
    // The reader takes exactly RepeatStreamRecordSize bytes, so the record must always have that
    // length.
    WriteStreamBytes(Stream, FRepeatInfo->StreamRecord());
    WriteStreamInt32(Stream, FidCalendar);
    WriteStreamString(Stream, FGoogleMeeting);
}

void TTask::LoadFromStream(QIODevice &Stream)
{
    const qint64 own = FidItem;
    TBaseTask::LoadFromStream(Stream);
    if (FidItem != own) {
        // A copy of another event (a paste): the original keeps its reminder and participant rows,
        // which would otherwise move over to the copy when it is stored.
        SetidItem(own);
        Reminder().RenewID();
        for (int i = 0; i < Reminders().Count(); ++i)
            Reminders().Get(i)->RenewID();
        for (int i = 0; i < Participants().Count(); ++i)
            Participants().Items(i)->RenewID();
    }
    // All remaining values are read in stream order before the first one is applied. They go
    // straight into the fields, since a setter could turn a Repeating of 1 into 2.
    const bool exclusive = ReadStreamBool(Stream);
    const qint8 repeating = ReadStreamInt8(Stream);
    const bool allDay = ReadStreamBool(Stream);
    const qint64 idContact = ReadStreamInt64(Stream);
    const qint32 idField = ReadStreamInt32(Stream);
    const QByteArray rule = ReadStreamBytes(Stream, RepeatStreamRecordSize);
    const qint32 idCalendar = ReadStreamInt32(Stream);
    const QString meeting = ReadStreamString(Stream);
    FRepeatInfo->LoadStreamRecord(rule);
    FExclusive = exclusive;
    FRepeating = repeating;
    FAllDay = allDay;
    FidContact = idContact;
    FidField = idField;
    FidCalendar = idCalendar;
    DropCalendar();
    FGoogleMeeting = meeting;
    // The stream may differ from the stored row, so the next Store has to write the event.
    FModified = true;
}

// The column numbers are those of the select and not the parameter numbers in Store: the category
// is column 15 here but :P9 there. Long text comes in columns 8 and 21, the packed fields in 26
// and 27.
void TTask::LoadFromSQL(TIBSQL &Query)
{
    SetidItem(Query.Fields(0).AsInt64());
    FidParent = Query.Fields(1).AsInt64();
    FCreated = Query.Fields(2).AsDateTime();
    FLastChanged = Query.Fields(3).AsDateTime();
    FStartTime = Query.Fields(4).AsDateTime();
    FEndTime = Query.Fields(5).AsDateTime();
    LoadTitleColumn(Query.Fields(6).AsUTF8String());
    FLocation = Query.Fields(7).AsUTF8String();
    LoadTextColumns(Query.Fields(8).AsRawByteString(), Query.Fields(21).AsRawByteString());
    FPriority = qint8(Query.Fields(9).AsInteger());
    FCompletion = qint8(Query.Fields(10).AsInteger());
    FExclusive = Query.Fields(11).AsInteger() > 0;
    FRepeating = qint8(Query.Fields(12).AsInteger());
    FAllDay = Query.Fields(13).AsInteger() > 0;
    FCompleted = Query.Fields(14).AsDateTime();
    {
        // Loading is no change of the category.
        auto changed = std::move(FCategory->OnChanged);
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
        // With the callback in place, SetidCategory would stamp LastChanged and turn the Repeating
        // just loaded from 1 into 2.
        FCategory->OnChanged = nullptr;
        FCategory->SetidCategory(Query.Fields(15).AsInteger());
        FCategory->SetModified(false);
        FCategory->OnChanged = std::move(changed);
    }
    FidContact = Query.Fields(16).AsInt64();
    FidField = Query.Fields(17).AsInteger();
    LoadBaseFields(FidParent, quint64(Query.Fields(19).AsInt64()), quint64(Query.Fields(20).AsInt64()),
                   Query.Fields(18).AsInteger());
    LoadTags(Query.Fields(22).AsUTF8String());
    FIndex = Query.Fields(23).AsInteger();
    FidCalendar = Query.Fields(24).AsInteger();
    FGoogleMeeting = Query.Fields(25).AsUTF8String();
    // Store splits the packed bytes over two columns, so they must be joined before they are
    // unpacked.
    UnpackFields(Query.Fields(26).AsRawByteString() + Query.Fields(27).AsRawByteString());
    Reminder().LoadFromSQL(Query);
    // The flags are reset last, because calls further up may have set them.
    FModified = false;
    FUserDataModified = false;
    FAttNamesLoaded = false;
    DropCalendar();
    FIsStored = true;
}

void TTask::Store(bool InTransaction)
{
    if (!FModified && !FUserDataModified && !(HasReminders() && Reminders().Modified()) &&
        !(HasParticipants() && Participants().Modified()) && !AttachmentsModified())
        return;
    // Called for its side effect: it fills in the default calendar. It must run before insert is
    // worked out, since doing so touches the event.
    idCalendar();
    TDB *db = FList->DB();
    // An event whose row was deleted is inserted again, although it was stored before.
    const bool insert = FModified && (FRowDeleted || !IsStored());
    DoStore();
    TWriteTransaction transaction(*db, 1, InTransaction);
    if (FModified) {
        TSQL *sql = db->PrepareWriteSQL(
            1, insert
                   ? QStringLiteral(
                         "insert into TaskEditView (idParent,Created,LastChanged,StartTime,EndTime,Title,"
                         "Location,Text,Priority,Category,Completion,Exclusive,Repeating,AllDay,"
                         "Completed,idContact,idField,ReadAccess,WriteAccess,Text2,Tags,Calendar,"
                         "GoogleMeeting,FieldsData,FieldsData2,idTask) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,"
                         ":P7,:P8,:P9,:P10,:P11,:P12,:P13,:P14,:P15,:P16,:P17,:P18,:P19,:P20,:P21,:P22,"
                         ":P23,:P24,:P25)")
                   : QStringLiteral("update TaskEditView set idParent=:P0,Created=:P1,LastChanged=:P2,"
                                    "StartTime=:P3,EndTime=:P4,Title=:P5,Location=:P6,Text=:P7,Priority=:P8,"
                                    "Category=:P9,Completion=:P10,Exclusive=:P11,Repeating=:P12,AllDay=:P13,"
                                    "Completed=:P14,idContact=:P15,idField=:P16,ReadAccess=:P17,"
                                    "WriteAccess=:P18,Text2=:P19,Tags=:P20,Calendar=:P21,GoogleMeeting=:P22,"
                                    "FieldsData=:P23,FieldsData2=:P24 where idTask=:P25"));
        // The texts collect their links again while they are prepared.
        Links().Clear();
        const TSplitText text = SplitTextColumns(URLsToLinkIDs(TextHTML()).toUtf8(), TaskTextWidth);
        // Both statements number their parameters alike, with idTask last as :P25, so one set of
        // assignments serves insert and update. A new column must be added to both texts and here.
        sql->Params()[0].SetAsInt64(FidParent);
        sql->Params()[1].SetAsDateTime(FCreated);
        sql->Params()[2].SetAsDateTime(FLastChanged);
        sql->Params()[3].SetAsDateTime(FStartTime);
        sql->Params()[4].SetAsDateTime(FEndTime);
        sql->Params()[5].SetAsUTF8String(URLsToLinkIDs(SubjectHTML()));
        sql->Params()[6].SetAsUTF8String(FLocation);
        sql->Params()[7].SetAsRawByteString(text.Head);
        sql->Params()[8].SetAsShort(FPriority);
        sql->Params()[9].SetAsInteger(Category().idCategory());
        sql->Params()[10].SetAsShort(FCompletion);
        sql->Params()[11].SetAsShort(FExclusive ? 1 : 0);
        sql->Params()[12].SetAsShort(FRepeating);
        sql->Params()[13].SetAsShort(FAllDay ? 1 : 0);
        sql->Params()[14].SetAsDateTime(FCompleted);
        sql->Params()[15].SetAsInt64(FidContact);
        sql->Params()[16].SetAsInteger(FidField);
        sql->Params()[17].SetAsInt64(qint64(FReadAccess));
        sql->Params()[18].SetAsInt64(qint64(FWriteAccess));
        sql->Params()[19].SetAsRawByteString(text.Rest);
        sql->Params()[20].SetAsUTF8String(FTags);
        sql->Params()[21].SetAsInteger(FidCalendar);
        sql->Params()[22].SetAsUTF8String(FGoogleMeeting);
        const TFieldsDataColumns fields = SplitPackedFields(PackFields(), EventFieldsDataWidth);
        sql->Params()[23].SetAsRawByteString(fields.FieldsData);
        sql->Params()[24].SetAsRawByteString(fields.FieldsData2);
        sql->Params()[25].SetAsInt64(FidItem);
        sql->ExecQuery();
        // An update that hits no row means the event was deleted meanwhile. The throw comes before
        // the flags are cleared and before Commit, so the event still counts as modified.
        if (!insert && sql->RowsAffected() == 0)
            throw EItemVanished(LangText(3966));
        FModified = false;
        FIsStored = true;
        FRowDeleted = false;
        StoreLinks(insert);
    }
    if (FUserDataModified) {
        // The index lives in a separate table, so a mere reordering leaves the event's own row
        // alone. Both statements take the parameters in the same order, which lets one function
        // fill either.
        UpdateElseInsert(*db, QStringLiteral("update TaskUserDataView set TaskIndex=:P0 where idTask=:P1"),
                         QStringLiteral("insert into TaskUserDataView (TaskIndex,idTask) values(:P0,:P1)"),
                         [&](TSQL &sql) {
                             sql.Params()[0].SetAsShort(qint16(FIndex));
                             sql.Params()[1].SetAsInt64(FidItem);
                         });
        FUserDataModified = false;
    }
    // These rows belong to the event, so they follow its own row and come before Commit.
    StoreRemindersAndParticipants(*db, true);
    if (HasAttachments())
        StoreAttachments(Attachments(), true);
    transaction.Commit();
    // Inside a caller's transaction nothing is final yet, so the hook is left out there.
    if (!InTransaction) {
        if (UpdateReferringLinkTextsHook)
            UpdateReferringLinkTextsHook(*this);
    }
    // Set after the hook has run, so the hook still finds the earlier subject in FSubjectOrig.
    FSubjectOrig = FSubject;
}
