/*
 * Runs the field definitions of one item kind through the shared cloud merge. TFieldsSyncThread
 * opens a connection, loads the mappings and hands RunCloudMerge a TFieldsMerge, which turns index
 * file rows into TWDField objects and back and applies the merge's decisions to a local
 * TBaseFieldList. StoreLocal writes that list back, and the done event lets the waiting worker go
 * on. Definitions below cfFirstOwnID take their own path in pairing, copying up and creating, so a
 * change to one of these steps usually concerns the others.
 */
#include "sync/cloud/cloud_fields.h"

#include "app/core/datetime.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/core/field_definitions.h"
#include "items/core/task_fields.h"
#include "items/modules/pass_entries.h"

#include <QStringList>

namespace {

// Ids below this are the built-in definitions.
const qint32 cfFirstOwnID = 1000;

// Both tests count: an own definition with the same stamp still sends its name up, because SameKey
// pairs it by that name.
bool cfNeverEdited(const TBaseField &field)
{
    return field.idField() < cfFirstOwnID && field.LastChanged() == qrvl::EncodeDate(2001, 1, 1);
}

const TCloudMergeTexts &cfTexts()
{
    // Filled by position: a text inserted or moved here shifts the later ones to other members.
    // The static is built once, on the first call, even with several threads, so the returned
    // reference stays valid.
    static const TCloudMergeTexts texts{
        QStringLiteral("SyncFields"),      QStringLiteral("SyncFields OK"),
        QStringLiteral("WDFields.Count "), QStringLiteral("Fields.Count "),
        QStringLiteral("SyncInfo.Count "), QStringLiteral("DeleteField1 "),
        QStringLiteral("DeleteWDField1 "), QStringLiteral("CopyField1 "),
        QStringLiteral("DeleteWDField2 "), QStringLiteral("CopyField01 "),
        QStringLiteral("CopyField02 "),    QStringLiteral("CopyField2 "),
        QStringLiteral("CopyField3 "),     QStringLiteral("CopyField6 "),
        QStringLiteral("CopyField7 "),     QStringLiteral("CopyField8 "),
        QStringLiteral("DeleteField2 "),   QStringLiteral("StoreWDFields "),
        QStringLiteral("Add0 "),
    };
    return texts;
}

// The list is given the address of the caller's connection and is still used in StoreLocal, so db
// must outlive it.
std::unique_ptr<TBaseFieldList> cfLocalList(TDB &db, TItemType itemType)
{
    if (itemType == itPassEntry)
        return std::make_unique<TPassEntryFieldList>(&db);
    return std::make_unique<TTaskFieldList>(&db, itemType);
}

class TFieldsMerge : public TCloudMergeKind
{
public:
    TFieldsMerge(TItemType itemType, qint32 idDatabase, const QString &fileName, bool mayEdit)
        : m_itemType(itemType), m_idDatabase(idDatabase), m_fileName(fileName), m_mayEdit(mayEdit)
    {
    }

    const TCloudMergeTexts &Texts() const override { return cfTexts(); }
    QString FileName() const override { return m_fileName; }
    qint32 IDDatabase() const override { return m_idDatabase; }
    QStringList Columns() const override
    {
        // WriteRow adds its values by position and must follow this order. RequiredColumns takes
        // the first four names, so a new optional column belongs after them. Reading goes by name
        // and does not depend on the order.
        return {QStringLiteral("ID"),    QStringLiteral("LastChanged"), QStringLiteral("Name"),
                QStringLiteral("Index"), QStringLiteral("Type"),        QStringLiteral("Values")};
    }
    // Older files have neither Type nor Values: their definitions read as text fields without values.
    QStringList RequiredColumns() const override { return Columns().mid(0, 4); }
    // Reads the record the reader stands on; choosing it with SetRecNo is up to the caller.
    std::unique_ptr<TIndexRow> ReadRow(const TIndexFileReader &reader) override
    {
        auto row = std::make_unique<TWDField>();
        row->ID = reader.Integer(QStringLiteral("ID"));
        row->LastChanged = reader.DateTime(QStringLiteral("LastChanged"));
        row->Name = reader.Text(QStringLiteral("Name"));
        row->Index = reader.Integer(QStringLiteral("Index"));
        row->Type = quint8(reader.Integer(QStringLiteral("Type")));
        row->Values = reader.Text(QStringLiteral("Values"));
        return row;
    }
    void WriteRow(TIndexFileWriter &writer, const TIndexRow &row) const override
    {
        // The cast is unchecked. It holds because ReadRow and NewRow, which make this kind's rows,
        // both create a TWDField. The row is left open here: EndRow is not called.
        const auto &r = static_cast<const TWDField &>(row);
        writer.AddInt(r.ID);
        writer.AddDateTime(r.LastChanged);
        writer.AddText(r.Name);
        writer.AddInt(r.Index);
        writer.AddInt(r.Type);
        writer.AddText(r.Values);
    }
    bool KeepRow(const TIndexRow &) override { return true; }

    // Only the enabled definitions take part: a hidden one counts as gone.
    void LoadLocal(TDB &db) override
    {
        m_list = cfLocalList(db, m_itemType);
        for (int i = 0; i < m_list->EnabledCount(); ++i) {
            TBaseField *field = m_list->Get(i);
            // The notes field of the entries is no stored definition: every database has it.
            if (m_itemType == itPassEntry && field->idField() == PassNotesFieldID)
                continue;
            m_local.Add(field->idField(), field);
        }
    }
    int LocalCount() const override { return int(m_local.IDs().size()); }
    std::vector<qint64> LocalIDs() const override { return m_local.IDs(); }
    bool HasLocal(qint64 local) const override { return m_local.Has(local); }
    TDateTime LocalLastChanged(qint64 local) const override { return field(local).LastChanged(); }
    // Built-in definition 12 gives "#12"; an own definition named Colour gives "=Colour" whatever
    // its id. The first character keeps an own definition named "#12", whose key is "=#12", from
    // pairing with the built-in one.
    QString SameKey(const TIndexRow &row) const override
    {
        const auto &r = static_cast<const TWDField &>(row);
        return r.ID < cfFirstOwnID ? QStringLiteral("#%1").arg(r.ID) : QStringLiteral("=") + r.Name;
    }
    // Must build its keys exactly as the overload for rows does, or equal definitions no longer
    // pair. The qualified Name call bypasses an override, so the stored name is compared, the same
    // one that CopyUp sends.
    QString SameKey(qint64 local) const override
    {
        const TBaseField &f = field(local);
        return f.idField() < cfFirstOwnID ? QStringLiteral("#%1").arg(f.idField())
                                          : QStringLiteral("=") + f.TBaseField::Name();
    }
    // With both sides empty the merge ends without calling LocalDone, which is why ExecuteSync
    // sets the event itself afterwards.
    bool LeaveWhenEmpty() const override { return true; }
    bool MayChangeLocal() const override { return m_mayEdit; }
    void CopyDown(const TIndexRow &row, qint64 local) override
    {
        const auto &r = static_cast<const TWDField &>(row);
        TBaseField &f = field(local);
        // An unedited built-in definition comes down with an empty name. It is set like any other,
        // so no installation's language is forced on this one.
        f.SetName(r.Name);
        f.SetIndex(r.Index);
        f.SetFieldType(TFieldType(r.Type));
        // Replacing the values always stamps the definition: only a real change may.
        const QStringList values = FieldValuesFromText(r.Values);
        if (values != f.Values())
            f.SetValues(values);
    }
    bool CopyUp(qint64 local, TIndexRow &row) override
    {
        auto &r = static_cast<TWDField &>(row);
        const TBaseField &f = field(local);
        r.Index = f.Index();
        r.Type = quint8(f.FieldType());
        if (cfNeverEdited(f)) {
            // Cleared rather than skipped, since the row may already hold texts from the server
            // file.
            r.Name.clear();
            r.Values.clear();
        } else {
            // The stored name: a built-in definition without one shows in each installation's
            // language.
            r.Name = f.TBaseField::Name();
            r.Values = FieldValuesText(f.Values());
        }
        // The time of the edit goes up, not the time of the upload; an unedited built-in
        // definition keeps 1 January 2001 in the file.
        r.LastChanged = f.LastChanged();
        return true;
    }
    // A built-in definition keeps its id; any other gets a fresh one of this database's own.
    qint64 CreateLocal(const TIndexRow &row) override
    {
        // Row 12 asks for id 12. Row 1500 passes 0, so the list chooses the id, and the caller
        // must go on with the returned one instead of 1500.
        const qint32 id = row.ID < cfFirstOwnID ? qint32(row.ID) : 0;
        const int at = m_list->AddField(QString(), id);
        if (at < 0)
            throw ECloudSyncError(QStringLiteral("The field definition %1 cannot be added").arg(row.ID));
        TBaseField *created = m_list->Get(at);
        // Indexed at once, so that CopyDown can find the definition by the returned id; until then
        // its name is empty.
        m_local.Add(created->idField(), created);
        return created->idField();
    }
    std::unique_ptr<TIndexRow> NewRow() const override { return std::make_unique<TWDField>(); }
    qint64 NewRemoteID(qint64 local, bool &fixed) override
    {
        // Local 12 goes up as 12 with fixed set. Local 1003 gets a random id from 1000 upwards,
        // which keeps it out of the built-in range.
        fixed = local < cfFirstOwnID;
        return fixed ? local : RandomIntNotBelow(cfFirstOwnID);
    }
    // A built-in definition is hidden; any other leaves the database.
    void DeleteLocal(qint64 local) override
    {
        // Taken out of the index first, so that no entry is left pointing to a field the list has
        // dropped.
        m_local.Remove(local);
        m_list->DeleteField(qint32(local), true, true);
    }
    // Only the index forgets the definition; unlike in DeleteLocal, the list keeps it.
    void DropLocal(qint64 local) override { m_local.Remove(local); }
    void StoreLocal() override { m_list->Store(true); }

private:
    TBaseField &field(qint64 local) const { return m_local.Get(local); }

    const TItemType m_itemType;
    const qint32 m_idDatabase;
    const QString m_fileName;
    const bool m_mayEdit;
    std::unique_ptr<TBaseFieldList> m_list;
    // Its entries are the pointers got from m_list, so it is good only as long as that list
    // stands. Declared after m_list, it is destroyed before it.
    TLocalItemIndex<TBaseField> m_local;
};

} // namespace

// Index 0 gives "X-QRVL-REMINDER", 1 gives "X-QRVL-REMINDER1". The first prefix also begins all
// the others, so a match on the beginning alone does not tell the reminders apart.
QString ReminderPropertyPrefix(int Index)
{
    const QString prefix = QStringLiteral("X-QRVL-REMINDER");
    return Index == 0 ? prefix : prefix + QString::number(Index);
}

TFieldsSyncThread::TFieldsSyncThread(TOwnCloudSyncThread &Run, TItemType ItemType, qint32 MappingNumber,
                                     const QString &IndexFileName, TManualResetEvent &FieldsDoneEvent)
    : TBaseOwnCloudThread(Run, TCloudKind::Fields), FItemType(ItemType), FMappingNumber(MappingNumber),
      FIndexFileName(IndexFileName), FFieldsDoneEvent(FieldsDoneEvent)
{
}

TFieldsSyncThread::~TFieldsSyncThread()
{
    // Freed by the worker that made it, once that worker is done: the merge runs to its end.
    WaitUntilDone();
    // Both waits belong in this destructor, not a base one: ExecuteSync uses members of this
    // class, which are gone once the body ends.
    StopAndWait();
}

void TFieldsSyncThread::ExecuteSync()
{
    // The connection closes when this method returns, while FMappings, made with its address,
    // lives on as a member.
    std::unique_ptr<TDB> db = OpenConnection();
    FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
    TFieldsMerge kind(FItemType, FMappingNumber, FIndexFileName, !ContactFieldsReadOnly);
    TCloudMergeRun run = MergeRun(*db);
    // The lambda captures this local by reference, so it may run only while ExecuteSync is active.
    // The flag tells a merge that committed from one that ended with nothing to do.
    bool committed = false;
    run.LocalDone = [&] {
        committed = true;
        FFieldsDoneEvent.SetEvent();
    };
    RunCloudMerge(kind, run, *FMappings);
    // Neither side had a definition: there is nothing to wait for.
    if (!committed && !Cancelled())
        FFieldsDoneEvent.SetEvent();
    // The mappings stay for the kind's worker, which only looks ids up in them.
}
