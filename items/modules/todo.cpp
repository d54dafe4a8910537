#include "items/modules/todo.h"

#include "items/modules/base_task_list.h"
#include "items/modules/schedule_rows.h"

#include "items/core/categories.h"
#include "items/core/links.h"
#include "items/core/row_store.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/data/field_packing.h"

#include <cmath>

namespace {

bool isWholeDate(TDateTime Value)
{
    return Value == std::floor(Value);
}

} // namespace

TToDo::TToDo(TBaseTaskList *List) : TBaseTask(List, itToDo)
{
    FUserDataModified = true;
}

void TToDo::SetidList(qint32 Value)
{
    change(FidList, Value);
}

void TToDo::SetExpanded(bool Value)
{
    if (Value == FExpanded)
        return;
    FExpanded = Value;
    FUserDataModified = true;
}

void TToDo::SetShowInSchedule(bool Value)
{
    if (Value && FStartTime == 0 && FEndTime == 0)
        return;
    change(FShowInSchedule, Value);
}

TDateTime TToDo::DueDate() const
{
    return FEndTime != 0 && isWholeDate(FEndTime) ? FEndTime - 1 : FEndTime;
}

bool TToDo::AllDay() const
{
    return isWholeDate(FStartTime) && isWholeDate(FEndTime);
}

TDateTime TToDo::CalendarStartTime() const
{
    if (!FShowInSchedule)
        return 0;
    if (FStartTime != 0)
        return FStartTime;
    return isWholeDate(FEndTime) ? FEndTime - 1 : FEndTime;
}

TDateTime TToDo::CalendarEndTime() const
{
    if (!FShowInSchedule)
        return 0;
    if (FEndTime != 0)
        return FEndTime;
    return isWholeDate(FStartTime) ? FStartTime + 1 : FStartTime;
}

QString TToDo::FullText()
{
    const QString dateTime = ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat();
    QString text = FSubject + QStringLiteral("\r\n\r\n");
    if (FStartTime != 0)
        text += LangText(1918) + QStringLiteral(": ") + FormatDateTimePicture(dateTime, FStartTime) +
                QStringLiteral("\r\n");
    if (DueDate() != 0)
        text += LangText(1901) + QStringLiteral(": ") + FormatDateTimePicture(dateTime, DueDate()) +
                QStringLiteral("\r\n");
    text = text.trimmed() + QStringLiteral("\r\n\r\n");
    text += FullTextDetails();
    text = text.trimmed() + QStringLiteral("\r\n\r\n") + FText;
    text = text.trimmed() + QStringLiteral("\r\n\r\n") + Tags();
    return text.trimmed();
}

void TToDo::LoadFromSQL(TIBSQL &Query)
{
    SetidItem(Query.Fields(0).AsInt64());
    FidParent = Query.Fields(1).AsInt64();
    FidList = Query.Fields(2).AsInteger();
    FCreated = Query.Fields(3).AsDateTime();
    FLastChanged = Query.Fields(4).AsDateTime();
    LoadTitleColumn(Query.Fields(5).AsUTF8String());
    LoadTextColumns(Query.Fields(6).AsRawByteString(), Query.Fields(20).AsRawByteString());
    FStartTime = Query.Fields(7).AsDateTime();
    FEndTime = Query.Fields(8).AsDateTime();
    FLocation = Query.Fields(9).AsUTF8String();
    FPriority = qint8(Query.Fields(10).AsInteger());
    FCompletion = qint8(Query.Fields(11).AsInteger());
    FCompleted = Query.Fields(12).AsDateTime();
    Category().SetidCategory(Query.Fields(13).AsInteger());
    Category().SetModified(false);
    FExpanded = Query.Fields(14).AsInteger() == 1;
    FIndex = Query.Fields(15).AsInteger();
    FShowInSchedule = Query.Fields(16).AsInteger() == 1;
    LoadBaseFields(FidParent, quint64(Query.Fields(18).AsInt64()), quint64(Query.Fields(19).AsInt64()),
                   Query.Fields(17).AsInteger());
    LoadTags(Query.Fields(21).AsUTF8String());
    UnpackFields(Query.Fields(22).AsRawByteString() + Query.Fields(23).AsRawByteString());
    FFloating = Query.Fields(24).AsInteger() == 1;
    FFollowUpID = Query.Fields(25).AsInt64();
    Reminder().LoadFromSQL(Query);
    FModified = false;
    FUserDataModified = false;
    FAttNamesLoaded = false;
    FIsStored = true;
}

void TToDo::Store(bool InTransaction)
{
    if (!FModified && !FUserDataModified && !Category().Modified() &&
        !(HasReminders() && Reminders().Modified()) && !(HasParticipants() && Participants().Modified()))
        return;
    TDB *db = FList->DB();
    if (!InTransaction)
        db->StartTransaction(1);
    const bool rowChanged = FModified || Category().Modified();
    const bool insert = rowChanged && !IsStored();
    DoStore();
    if (Category().Modified() && Category().LastChanged() > FLastChanged)
        FLastChanged = Category().LastChanged();
    if (rowChanged) {
        TSQL *sql = db->PrepareWriteSQL(
            1, insert ? QStringLiteral(
                            "insert into ToDoEditView (idParent,idList,Created,LastChanged,Title,Text,"
                            "StartTime,EndTime,Location,Priority,Completion,Completed,Category,ShowInSch,"
                            "ReadAccess,WriteAccess,Text2,Tags,FieldsData,FieldsData2,Floating,"
                            "FollowUpID,idToDo) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10,:P11,"
                            ":P12,:P13,:P14,:P15,:P16,:P17,:P18,:P19,:P20,:P21,:P22)")
                      : QStringLiteral(
                            "update ToDoEditView set idParent=:P0,idList=:P1,Created=:P2,LastChanged=:P3,"
                            "Title=:P4,Text=:P5,StartTime=:P6,EndTime=:P7,Location=:P8,Priority=:P9,"
                            "Completion=:P10,Completed=:P11,Category=:P12,ShowInSch=:P13,"
                            "ReadAccess=:P14,WriteAccess=:P15,Text2=:P16,Tags=:P17,FieldsData=:P18,"
                            "FieldsData2=:P19,Floating=:P20,FollowUpID=:P21 where idToDo=:P22"));
        Links().Clear();
        const TSplitText text = SplitTextColumns(URLsToLinkIDs(TextHTML()).toUtf8(), TaskTextWidth);
        const TFieldsDataColumns fields = SplitPackedFields(PackFields(), ToDoFieldsDataWidth);
        sql->Params()[0].SetAsInt64(FidParent);
        sql->Params()[1].SetAsInteger(FidList);
        sql->Params()[2].SetAsDateTime(FCreated);
        sql->Params()[3].SetAsDateTime(FLastChanged);
        sql->Params()[4].SetAsUTF8String(URLsToLinkIDs(SubjectHTML()));
        sql->Params()[5].SetAsRawByteString(text.Head);
        sql->Params()[6].SetAsDateTime(FStartTime);
        sql->Params()[7].SetAsDateTime(FEndTime);
        sql->Params()[8].SetAsUTF8String(FLocation);
        sql->Params()[9].SetAsShort(FPriority);
        sql->Params()[10].SetAsShort(FCompletion);
        sql->Params()[11].SetAsDateTime(FCompleted);
        sql->Params()[12].SetAsInteger(Category().idCategory());
        sql->Params()[13].SetAsShort(FShowInSchedule ? 1 : 0);
        sql->Params()[14].SetAsInt64(qint64(FReadAccess));
        sql->Params()[15].SetAsInt64(qint64(FWriteAccess));
        sql->Params()[16].SetAsRawByteString(text.Rest);
        sql->Params()[17].SetAsUTF8String(FTags);
        sql->Params()[18].SetAsRawByteString(fields.FieldsData);
        sql->Params()[19].SetAsRawByteString(fields.FieldsData2);
        sql->Params()[20].SetAsShort(FFloating ? 1 : 0);
        sql->Params()[21].SetAsInt64(FFollowUpID);
        sql->Params()[22].SetAsInt64(FidItem);
        sql->ExecQuery();
        FModified = false;
        FIsStored = true;
        StoreLinks(insert);
        Category().SetModified(false);
    }
    if (FUserDataModified) {
        UpdateElseInsert(
            *db, QStringLiteral("update ToDoUserDataView set Expanded=:P0,ToDoIndex=:P1 where idToDo=:P2"),
            QStringLiteral("insert into ToDoUserDataView (Expanded,ToDoIndex,idToDo) values(:P0,:P1,:P2)"),
            [&](TSQL &sql) {
                sql.Params()[0].SetAsShort(FExpanded ? 1 : 0);
                sql.Params()[1].SetAsShort(qint16(FIndex));
                sql.Params()[2].SetAsInt64(FidItem);
            });
        FUserDataModified = false;
    }
    StoreRemindersAndParticipants(*db, true);
    if (!InTransaction)
        db->CommitTransaction(1);
    FSubjectOrig = FSubject;
}
