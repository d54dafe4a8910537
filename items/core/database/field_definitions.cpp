// Field definitions of the item kinds: the generic list and the event and to-do flavour. Built with
// the database side of the item kernel, since every list reads and writes through a TDB.

#include "items/core/field_definitions.h"
#include "items/core/item_stream.h"
#include "items/core/item_types.h"
#include "items/core/task_fields.h"

#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QIODevice>

#include <algorithm>
#include <limits>

QString FieldValuesText(const QStringList &Values)
{
    QString text;
    for (const QString &value : Values)
        text += value + QStringLiteral("\r\n");
    return text;
}

QStringList FieldValuesFromText(const QString &Text)
{
    QStringList values = Text.split(u'\n');
    for (QString &value : values)
        if (value.endsWith(u'\r'))
            value.chop(1);
    if (!values.isEmpty() && values.back().isEmpty())
        values.removeLast();
    return values;
}

TBaseField::TBaseField(TBaseFieldList *List)
    : FList(List), FidField(RandomIntNotBelow(FirstUserFieldID)), FLastChanged(NowDateTime())
{
}

TBaseField::~TBaseField() = default;

void TBaseField::setIdField(qint32 Value)
{
    FidField = Value;
    if (FList)
        FList->forgetPositions();
}

bool TBaseField::MayEdit() const
{
    return !ContactFieldsReadOnly;
}

QString TBaseField::Name() const
{
    return FName;
}

void TBaseField::SetName(const QString &Value)
{
    if (!MayEdit() || Value == FName)
        return;
    FName = Value;
    FLastChanged = NowDateTime();
    FModified = true;
}

TFieldType TBaseField::FieldType() const
{
    return FType;
}

void TBaseField::SetFieldType(TFieldType Value)
{
    if (!MayEdit() || Value == FType)
        return;
    FType = Value;
    FLastChanged = NowDateTime();
    FModified = true;
}

void TBaseField::SetIndex(qint32 Value)
{
    if (Value == FIndex)
        return;
    FIndex = Value;
    FUserDataModified = true;
}

void TBaseField::SetValues(const QStringList &Value)
{
    FValues = Value;
    FLastChanged = NowDateTime();
    FModified = true;
}

void TBaseField::Assign(TBaseField &Field)
{
    SetName(Field.Name());
    SetIndex(Field.Index());
    SetFieldType(Field.FieldType());
    SetValues(Field.Values());
}

void TBaseField::CopyState(const TBaseField &Source)
{
    setIdField(Source.FidField);
    FModified = Source.FModified;
    FUserDataModified = Source.FUserDataModified;
    FLastChanged = Source.FLastChanged;
    FEnabled = Source.FEnabled;
    FName = Source.FName;
    FIndex = Source.FIndex;
    FType = Source.FType;
    FValues = Source.FValues;
}

void TBaseField::StoreToStream(QIODevice &Stream)
{
    WriteStreamInt32(Stream, FidField);
    WriteStreamInt8(Stream, FEnabled);
    WriteStreamString(Stream, Name());
    WriteStreamInt8(Stream, qint8(FieldType()));
    WriteStreamString(Stream, FieldValuesText(FValues));
    WriteStreamBool(Stream, FModified);
    WriteStreamBool(Stream, FUserDataModified);
    WriteStreamDouble(Stream, FLastChanged);
}

void TBaseField::LoadFromStream(QIODevice &Stream)
{
    const qint32 id = ReadStreamInt32(Stream);
    const qint8 enabled = ReadStreamInt8(Stream);
    const QString name = ReadStreamString(Stream);
    const auto type = quint8(ReadStreamInt8(Stream));
    const QString values = ReadStreamString(Stream);
    const bool modified = ReadStreamBool(Stream);
    const bool userDataModified = ReadStreamBool(Stream);
    const double lastChanged = ReadStreamDouble(Stream);
    if (type > ftCheckList)
        throw EItemStreamError(QStringLiteral("Unknown field type in a field definition"));
    setIdField(id);
    FEnabled = enabled;
    FName = name;
    FType = TFieldType(type);
    FValues = FieldValuesFromText(values);
    FModified = modified;
    FUserDataModified = userDataModified;
    FLastChanged = lastChanged;
}

void TBaseField::Store(bool InTransaction)
{
    if (!FModified && !FUserDataModified)
        return;
    TDB &db = *FList->DB();
    TWriteTransaction transaction(db, 1, InTransaction);
    if (FModified) {
        TSQL *update = db.PrepareWriteSQL(1, FList->FUpdateSQL);
        StoreToSQL(*update);
        if (update->RowsAffected() == 0)
            StoreToSQL(*db.PrepareWriteSQL(1, FList->FInsertSQL));
        FModified = false;
    }
    if (FUserDataModified) {
        TSQL *update = db.PrepareWriteSQL(
            1, QStringLiteral("update %1 set FieldIndex=:P0 where idField=:P1").arg(FList->FUserDataTable));
        update->Params().Vars(0).SetAsInteger(FIndex);
        update->Params().Vars(1).SetAsInteger(FidField);
        update->ExecQuery();
        if (update->RowsAffected() == 0) {
            TSQL *insert =
                db.PrepareWriteSQL(1, QStringLiteral("insert into %1 (FieldIndex,idField) values(:P0,:P1)")
                                          .arg(FList->FUserDataTable));
            insert->Params().Vars(0).SetAsInteger(FIndex);
            insert->Params().Vars(1).SetAsInteger(FidField);
            insert->ExecQuery();
        }
        FUserDataModified = false;
    }
    transaction.Commit();
}

TBaseFieldList::TBaseFieldList(TDB *DB) : FDB(DB)
{
}

TBaseFieldList::~TBaseFieldList() = default;

void TBaseFieldList::Initialize()
{
    if (FLoadSQL.isEmpty())
        FLoadSQL = QStringLiteral("select %1 from %2%3 order by FieldIndex,DefFieldIndex")
                       .arg(FLoadFields, FLoadTable,
                            FSelectStr.isEmpty() ? QString() : QStringLiteral(" where ") + FSelectStr);
    LoadAll();
}

void TBaseFieldList::Delete(int AIndex)
{
    forgetPositions();
    if (AIndex < FEnabledCount)
        --FEnabledCount;
    m_items.erase(m_items.begin() + AIndex);
}

void TBaseFieldList::Clear()
{
    forgetPositions();
    m_items.clear();
    FEnabledCount = 0;
}

TBaseField *TBaseFieldList::Append(std::unique_ptr<TBaseField> Field)
{
    forgetPositions();
    m_items.push_back(std::move(Field));
    return m_items.back().get();
}

void TBaseFieldList::Move(int From, int To)
{
    if (From == To)
        return;
    forgetPositions();
    auto item = std::move(m_items[size_t(From)]);
    m_items.erase(m_items.begin() + From);
    m_items.insert(m_items.begin() + To, std::move(item));
}

QString TBaseFieldList::GetEnabledID() const
{
    QStringList ids;
    for (int i = 0; i < FEnabledCount; ++i)
        ids << QString::number(Get(i)->idField());
    return ids.join(u',');
}

void TBaseFieldList::learnPositions() const
{
    m_smallPositions.assign(size_t(SmallIDs), qint16(-1));
    m_largePositions.clear();
    for (int i = 0; i < Count(); ++i) {
        const qint32 id = Get(i)->idField();
        if (id >= 0 && id < SmallIDs) {
            qint16 &position = m_smallPositions[size_t(id)];
            position =
                position == -1 && i <= std::numeric_limits<qint16>::max() ? qint16(i) : qint16(SharedID);
        } else {
            const auto found = m_largePositions.constFind(id);
            m_largePositions.insert(id, found == m_largePositions.cend() ? i : SharedID);
        }
    }
    m_positionsKnown = true;
}

int TBaseFieldList::IndexOfField(qint32 ID, bool EnabledOnly) const
{
    if (!m_positionsKnown)
        learnPositions();
    const int index =
        ID >= 0 && ID < SmallIDs ? m_smallPositions[size_t(ID)] : m_largePositions.value(ID, -1);
    if (index == SharedID) {
        // The last of them counts, within the enabled part when asked.
        for (int i = (EnabledOnly ? FEnabledCount : Count()) - 1; i >= 0; --i)
            if (Get(i)->idField() == ID)
                return i;
        return -1;
    }
    return EnabledOnly && index >= FEnabledCount ? -1 : index;
}

TBaseField *TBaseFieldList::FindField(qint32 ID) const
{
    const int index = IndexOfField(ID, false);
    return index < 0 ? nullptr : Get(index);
}

int TBaseFieldList::IndexOfFieldByName(const QString &Name) const
{
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->Name() == Name)
            return i;
    return -1;
}

int TBaseFieldList::AddField(const QString &AName, qint32 AID)
{
    if (ContactFieldsReadOnly)
        return -1;
    int index = AID != 0 ? IndexOfField(AID, false) : (!AName.isEmpty() ? IndexOfFieldByName(AName) : -1);
    if (index < 0) {
        TBaseField *field = AddNew();
        if (AID != 0)
            field->setIdField(AID);
        index = Count() - 1;
        field->SetIndex(index);
    }
    if (!AName.isEmpty())
        Get(index)->SetName(AName);
    return Enable(index);
}

int TBaseFieldList::AddField(TBaseField &Field)
{
    if (ContactFieldsReadOnly)
        return -1;
    int index = Field.idField() >= FirstUserFieldID ? IndexOfFieldByName(Field.Name())
                                                    : IndexOfField(Field.idField(), false);
    if (index < 0) {
        TBaseField *added = AddNew();
        index = Count() - 1;
        added->SetIndex(index);
    }
    Get(index)->Assign(Field);
    return Enable(index);
}

int TBaseFieldList::Enable(int Index)
{
    TBaseField *field = Get(Index);
    if (field->FEnabled > 0)
        return Index;
    field->FEnabled = 1;
    field->FLastChanged = NowDateTime();
    field->FModified = true;
    Move(Index, FEnabledCount);
    return FEnabledCount++;
}

void TBaseFieldList::DeleteField(qint32 idField, bool DeleteInDB, bool InTransaction)
{
    int index = IndexOfField(idField, false);
    if (ContactFieldsReadOnly || index < 0)
        return;
    TBaseField *field = Get(index);
    if (field->FEnabled > 0 && index < FEnabledCount) {
        field->FEnabled = 0;
        field->FLastChanged = NowDateTime();
        field->FModified = true;
        --FEnabledCount;
        Move(index, FEnabledCount);
        index = FEnabledCount;
    }
    if (idField < FirstUserFieldID)
        return;
    if (DeleteInDB)
        FDB->ExecWriteSQL(1, QStringLiteral("delete from %1 where idField=:P0").arg(FDeleteTable), idField,
                          InTransaction);
    Delete(index);
}

void TBaseFieldList::AssignList(const TBaseFieldList &Source)
{
    if (&Source == this)
        return;
    // Which object here takes each of Source's definitions; made ones are appended, so that the
    // look-ups of the new definitions' constructors still see a whole list.
    std::vector<bool> claimed(m_items.size(), false);
    std::vector<size_t> taker;
    taker.reserve(size_t(Source.Count()));
    for (int i = 0; i < Source.Count(); ++i) {
        const qint32 id = Source.Get(i)->FidField;
        size_t found = m_items.size();
        for (size_t own = 0; own < claimed.size(); ++own)
            if (!claimed[own] && m_items[own]->FidField == id) {
                found = own;
                break;
            }
        if (found == m_items.size()) {
            AddNew();
            claimed.push_back(false);
            found = m_items.size() - 1;
        }
        claimed[found] = true;
        taker.push_back(found);
    }
    std::vector<std::unique_ptr<TBaseField>> items;
    items.reserve(taker.size());
    for (size_t i = 0; i < taker.size(); ++i) {
        items.push_back(std::move(m_items[taker[i]]));
        items.back()->CopyState(*Source.Get(int(i)));
    }
    m_items = std::move(items);
    FEnabledCount = Source.FEnabledCount;
    forgetPositions();
}

void TBaseFieldList::LoadAll()
{
    LoadFromSQL(*FDB->ExecReadSQL(FLoadSQL));
}

void TBaseFieldList::LoadEnabled()
{
    LoadFromSQL(*FDB->ExecReadSQL(
        QStringLiteral("select %1 from %2 where Enabled>0%3 order by FieldIndex,DefFieldIndex")
            .arg(FLoadFields, FLoadTable,
                 FSelectStr.isEmpty() ? QString() : QStringLiteral(" and ") + FSelectStr)));
}

void TBaseFieldList::LoadFromSQL(TIBSQL &Query)
{
    Clear();
    while (!Query.Eof()) {
        TBaseField *field = AddNew();
        field->LoadFromSQL(Query);
        if (field->FEnabled > 0)
            Move(Count() - 1, FEnabledCount++);
        Query.Next();
    }
    Query.Close();
    if (FidNoteField != 0) {
        TBaseField *notes = AddNew();
        notes->setIdField(FidNoteField);
        notes->FEnabled = 1;
        notes->FLastChanged = 0;
        notes->FModified = false;
        Move(Count() - 1, FEnabledCount++);
    }
}

void TBaseFieldList::StoreToStream(QIODevice &Stream)
{
    WriteStreamInt32(Stream, FEnabledCount);
    WriteStreamInt32(Stream, Count());
    for (int i = 0; i < Count(); ++i)
        Get(i)->StoreToStream(Stream);
}

void TBaseFieldList::LoadFromStream(QIODevice &Stream)
{
    Clear();
    const qint32 enabled = ReadStreamInt32(Stream);
    const qint32 count = ReadStreamCount(Stream, TBaseField::MinStreamRecordSize);
    for (qint32 i = 0; i < count; ++i)
        AddNew()->LoadFromStream(Stream);
    // A damaged count must not let later code index past the list.
    FEnabledCount = std::clamp(enabled, 0, Count());
}

void TBaseFieldList::Store(bool InTransaction)
{
    TWriteTransaction transaction(*FDB, 1, InTransaction);
    for (int i = 0; i < Count(); ++i)
        if (FidNoteField == 0 || Get(i)->idField() != FidNoteField)
            Get(i)->Store(true);
    transaction.Commit();
}

void TBaseFieldList::MarkUnstored()
{
    for (int i = 0; i < Count(); ++i)
        Get(i)->MarkUnstored();
}

void TTaskField::LoadFromSQL(TIBSQL &Query)
{
    setIdField(Query.Fields(0).AsInteger());
    FName = Query.Fields(2).AsUTF8String();
    FIndex = Query.Fields(3).AsInteger();
    FType = TFieldType(std::clamp(Query.Fields(4).AsInteger(), int(ftText), int(ftCheckList)));
    FValues = FieldValuesFromText(Query.Fields(5).AsUTF8String());
    FLastChanged = Query.Fields(1).AsDateTime();
    FModified = false;
    FUserDataModified = false;
    FEnabled = 1;
}

void TTaskField::StoreToSQL(TIBSQL &Query)
{
    auto &params = Query.Params();
    params.Vars(0).SetAsShort(static_cast<TTaskFieldList *>(FList)->ParentItemType());
    params.Vars(1).SetAsDateTime(FLastChanged);
    params.Vars(2).SetAsUTF8String(FName);
    params.Vars(3).SetAsInteger(FType);
    params.Vars(4).SetAsUTF8String(FieldValuesText(FValues));
    params.Vars(5).SetAsInteger(idField());
    Query.ExecQuery();
    FModified = false;
}

TTaskFieldList::TTaskFieldList(TDB *DB, TItemType ParentItemType)
    : TBaseFieldList(DB), FParentItemType(ParentItemType)
{
    FLoadTable = QStringLiteral("TaskFieldFullView");
    FLoadFields = QStringLiteral("idField,LastChanged,Name,FieldIndex,FieldType,FieldValues");
    FLoadSQL = QStringLiteral("select %1 from %2 where ItemType=%3 order by FieldIndex")
                   .arg(FLoadFields, FLoadTable)
                   .arg(int(ParentItemType));
    Initialize();
    FUserDataTable = QStringLiteral("TaskFieldUserDataView");
    FUpdateSQL = QStringLiteral("update TaskFields set ItemType=:P0,LastChanged=:P1,Name=:P2,FieldType=:P3,"
                                "FieldValues=:P4 where idField=:P5");
    FInsertSQL =
        QStringLiteral("insert into TaskFields (ItemType,LastChanged,Name,FieldType,FieldValues,idField) "
                       "values(:P0,:P1,:P2,:P3,:P4,:P5)");
    FDeleteTable = QStringLiteral("TaskFields");
}

std::unique_ptr<TBaseFieldList> TTaskFieldList::Clone() const
{
    auto copy = std::make_unique<TTaskFieldList>(DB(), FParentItemType);
    copy->AssignList(*this);
    return copy;
}

TBaseField *TTaskFieldList::AddNew()
{
    return Append(std::make_unique<TTaskField>(this));
}
