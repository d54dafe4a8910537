#include "sync/cloud/cloud_contact_fields.h"

#include "db/database.h"
#include "db/db_connection.h"
#include "items/modules/contact_fields.h"

#include <QStringList>

#include <functional>
#include <unordered_set>
#include <vector>

namespace {

// Ids below this are the built-in definitions, the same on every computer.
const qint32 ccfFirstOwnID = 1000;
// A file holds no more definitions than this.
const int ccfMaxRows = 200;
// With more rows than this the file is a whole set of definitions, whose display order wins even
// when nothing else changed.
const int ccfOrderRows = 23;
// Categories below this are the built-in ones, the same on both sides.
const qint32 ccfFirstOwnCategory = 100;

bool ccfIsBuiltInHead(qint64 id)
{
    return id == ContactField::HomeAddress || id == ContactField::BusinessAddress ||
           id == ContactField::OtherAddress || id == ContactField::GroupAddress;
}

bool ccfIsHeadRow(const TCDContField &row)
{
    return row.FieldType == ftAddress && row.ID == row.idParent;
}

// The other side's id of the first mapping that has ID on the side asked first, else on the other.
bool ccfMappedEitherWay(const TSyncInfoList *mappings, qint64 id, bool fromLocal, qint64 &other)
{
    return CloudMappedID(mappings, id, fromLocal, other) || CloudMappedID(mappings, id, !fromLocal, other);
}

// The categories worker's mappings, asked for once. With no categories worker in the run (a
// profile without events and to-dos) there is nothing to wait for: no category maps.
using TCategoryWait = std::function<bool(TSyncInfoList *&Mappings)>;

class TContFieldsMerge : public TCloudMergeKind
{
public:
    TContFieldsMerge(bool group, qint32 idDatabase, const QString &fileName, bool mayEdit,
                     TSyncInfoList &mappings, TCategoryWait waitCategories)
        : m_group(group), m_idDatabase(idDatabase), m_fileName(fileName), m_mayEdit(mayEdit),
          m_mappings(mappings), m_waitCategories(std::move(waitCategories))
    {
        m_texts = TCloudMergeTexts{
            QStringLiteral("SyncContFields ") + QString::number(group ? 1 : 0),
            QStringLiteral("SyncContFields OK"),
            QStringLiteral("CDFields.Count "),
            QStringLiteral("Fields.Count "),
            QStringLiteral("SyncInfo.Count "),
            QStringLiteral("DeleteField1 "),
            QStringLiteral("DeleteCDField1 "),
            QStringLiteral("CopyField3 "),
            QStringLiteral("DeleteCDField2 "),
            QStringLiteral("CopyField1 "),
            QStringLiteral("CopyField2 "),
            QStringLiteral("CopyField4 "),
            QStringLiteral("CopyField5 "),
            QStringLiteral("CopyField8 "),
            QStringLiteral("CopyField9 "),
            QStringLiteral("CopyField10 "),
            QStringLiteral("DeleteField2 "),
            QStringLiteral("StoreCDFields "),
            QString(),
        };
    }

    const TCloudMergeTexts &Texts() const override { return m_texts; }
    QString FileName() const override { return m_fileName; }
    qint32 IDDatabase() const override { return m_idDatabase; }
    QStringList Columns() const override
    {
        return {QStringLiteral("ID"),        QStringLiteral("LastChanged"),  QStringLiteral("Name"),
                QStringLiteral("FieldType"), QStringLiteral("TaskCategory"), QStringLiteral("ShowAtBottom"),
                QStringLiteral("Values"),    QStringLiteral("Index"),        QStringLiteral("idParent")};
    }
    // Older files have no idParent: their rows read as 0.
    QStringList RequiredColumns() const override { return Columns().mid(0, 8); }
    bool LastHeaderSeparator() const override { return false; }
    std::unique_ptr<TIndexRow> ReadRow(const TIndexFileReader &reader) override
    {
        auto row = std::make_unique<TCDContField>();
        row->ID = reader.Int64(QStringLiteral("ID"));
        row->LastChanged = reader.DateTime(QStringLiteral("LastChanged"));
        row->Name = reader.Text(QStringLiteral("Name"));
        row->FieldType = quint8(reader.Integer(QStringLiteral("FieldType")));
        row->TaskCategory = reader.Integer(QStringLiteral("TaskCategory"));
        row->ShowAtBottom = reader.Flag(QStringLiteral("ShowAtBottom"));
        row->Values = reader.Text(QStringLiteral("Values"));
        row->Index = reader.Integer(QStringLiteral("Index"));
        row->idParent = reader.Integer(QStringLiteral("idParent"));
        // The built-in address heads are addresses whatever the file says.
        if (ccfIsBuiltInHead(row->ID))
            row->FieldType = ftAddress;
        ++m_rowsHeld;
        return row;
    }
    void WriteRow(TIndexFileWriter &writer, const TIndexRow &row) const override
    {
        const auto &r = static_cast<const TCDContField &>(row);
        writer.AddInt(r.ID);
        writer.AddDateTime(r.LastChanged);
        writer.AddText(r.Name);
        writer.AddInt(r.FieldType);
        writer.AddInt(r.TaskCategory);
        writer.AddFlag(r.ShowAtBottom);
        writer.AddText(r.Values);
        writer.AddInt(r.Index);
        writer.AddInt(r.idParent);
    }
    // The notes field stays in the file untouched.
    bool RowTakesPart(const TIndexRow &row) const override { return row.ID != ContactNotesFieldID; }
    // A second row of an id, and every row past the limit, leave the file.
    bool KeepRow(const TIndexRow &row) override
    {
        if (int(m_rowIDs.size()) >= ccfMaxRows || !m_rowIDs.insert(row.ID).second) {
            --m_rowsHeld;
            return false;
        }
        return true;
    }

    // Every definition but the notes field can be paired; only the enabled ones are new, the
    // address heads first so that a head is paired before its parts.
    void LoadLocal(TDB &db) override
    {
        m_list = std::make_unique<TContactFieldList>(&db, m_group);
        for (int i = 0; i < m_list->Count(); ++i)
            remember(m_list->Get(i)->idField());
        std::vector<qint64> heads, others;
        for (int i = 0; i < m_list->EnabledCount(); ++i) {
            const TContactField *f = m_list->Get(i);
            if (f->idField() == ContactNotesFieldID)
                continue;
            (f->IsAddressHead() ? heads : others).push_back(f->idField());
        }
        m_enabled = heads;
        m_enabled.insert(m_enabled.end(), others.begin(), others.end());
    }
    int LocalCount() const override { return m_list->EnabledCount(); }
    std::vector<qint64> LocalIDs() const override
    {
        std::vector<qint64> ids;
        for (const qint64 id : m_enabled)
            if (HasLocal(id))
                ids.push_back(id);
        return ids;
    }
    bool HasLocal(qint64 local) const override
    {
        return m_inRun.count(local) > 0 && m_list->FindField(qint32(local)) != nullptr;
    }
    TDateTime LocalLastChanged(qint64 local) const override { return field(local).LastChanged(); }
    QString SameKey(const TIndexRow &row) const override
    {
        const auto &r = static_cast<const TCDContField &>(row);
        if (r.ID < ccfFirstOwnID)
            return QStringLiteral("#%1").arg(r.ID);
        if (ccfIsHeadRow(r))
            return QStringLiteral("H|") + r.Name;
        if (r.FieldType == ftAddress) {
            // A part pairs only within the local address its head is paired with.
            qint64 head = 0;
            if (!ccfMappedEitherWay(&m_mappings, r.idParent, false, head))
                return QStringLiteral("-");
            return QStringLiteral("P|%1|").arg(head) + r.Name;
        }
        return QStringLiteral("F|%1|").arg(int(r.FieldType)) + r.Name;
    }
    QString SameKey(qint64 local) const override
    {
        const TContactField &f = field(local);
        if (f.idField() < ccfFirstOwnID)
            return QStringLiteral("#%1").arg(f.idField());
        if (f.IsAddressHead())
            return QStringLiteral("H|") + f.AddressName();
        if (f.FieldType() == ftAddress)
            return QStringLiteral("P|%1|").arg(f.idParent()) + f.Name();
        return QStringLiteral("F|%1|").arg(int(f.FieldType())) + f.Name();
    }
    bool MayChangeLocal() const override { return m_mayEdit; }
    // The names a contact is known by are never deleted because a file lost their rows.
    bool MayDeleteLocal(qint64 local) const override
    {
        return local != ContactField::FirstName && local != ContactField::LastName &&
               local != ContactField::Company;
    }
    void EqualWithinTolerance(const TIndexRow &row, qint64 local) override
    {
        if (m_rowsHeld > ccfOrderRows)
            field(local).SetIndex(static_cast<const TCDContField &>(row).Index);
    }
    void CopyDown(const TIndexRow &row, qint64 local) override
    {
        const auto &r = static_cast<const TCDContField &>(row);
        TContactField &f = field(local);
        if (ccfIsHeadRow(r))
            f.SetAddressName(r.Name);
        else
            f.SetName(r.Name);
        f.SetFieldType(TFieldType(r.FieldType));
        qint32 category = 0;
        if (!translateCategory(r.TaskCategory, false, category))
            return;
        f.SetTaskCategory(category);
        f.SetShowAtBottom(r.ShowAtBottom);
        // Replacing the values always stamps the definition: only a real change may.
        const QStringList values = FieldValuesFromText(r.Values);
        if (values != f.Values())
            f.SetValues(values);
        f.SetIndex(r.Index);
    }
    bool CopyUp(qint64 local, TIndexRow &row) override
    {
        auto &r = static_cast<TCDContField &>(row);
        const TContactField &f = field(local);
        r.FieldType = quint8(f.FieldType());
        qint32 category = 0;
        if (!translateCategory(f.TaskCategory(), true, category))
            return false;
        r.TaskCategory = category;
        r.ShowAtBottom = f.ShowAtBottom();
        r.Values = FieldValuesText(f.Values());
        r.Index = f.Index();
        // A built-in definition never edited goes up without a name: each installation shows its own.
        if (f.LastChanged() == qrvl::EncodeDate(2001, 1, 1))
            r.Name.clear();
        else
            r.Name = f.IsAddressHead() ? f.AddressName() : f.Name();
        if (f.IsAddressHead()) {
            r.idParent = qint32(r.ID);
        } else if (f.FieldType() == ftAddress) {
            // A part whose head has no row yet stands alone on the server.
            qint64 head = 0;
            r.idParent = CloudMappedID(&m_mappings, f.idParent(), true, head) ? qint32(head) : 0;
        } else {
            r.idParent = 0;
        }
        r.LastChanged = f.LastChanged();
        return true;
    }
    qint64 CreateLocal(const TIndexRow &row) override
    {
        const auto &r = static_cast<const TCDContField &>(row);
        int at = -1;
        if (r.FieldType != ftAddress) {
            at = m_list->TBaseFieldList::AddField(QString(), newLocalID(r.ID, 1));
        } else if (ccfIsHeadRow(r)) {
            at = m_list->AddAddress(QString(), newLocalID(r.ID, 5));
        } else {
            qint64 head = 0;
            // A part whose head is not here cannot be placed: it comes again at the next run.
            if (!ccfMappedEitherWay(&m_mappings, r.idParent, false, head) || !m_list->FindField(qint32(head)))
                return 0;
            if (r.idParent < r.ID && r.ID <= r.idParent + 4)
                at = m_list->AddAddressField(QString(), qint32(head), qint32(head + r.ID - r.idParent));
            else
                at = m_list->AddAddressField(r.Name, qint32(head), newLocalID(ccfFirstOwnID, 1));
        }
        if (at < 0)
            throw ECloudSyncError(QStringLiteral("The field definition %1 cannot be added").arg(r.ID));
        // An address brings its parts along.
        for (int i = 0; i < m_list->Count(); ++i)
            remember(m_list->Get(i)->idField());
        return m_list->Get(at)->idField();
    }
    std::unique_ptr<TIndexRow> NewRow() const override { return std::make_unique<TCDContField>(); }
    qint64 NewRemoteID(qint64 local, bool &fixed) override
    {
        fixed = local < ccfFirstOwnID;
        if (fixed)
            return local;
        const TContactField &f = field(local);
        qint64 head = 0;
        // The parts keep their distance from the head on the server as well.
        if (f.FieldType() == ftAddress && !f.IsAddressHead() && f.idParent() < f.idField() &&
            f.idField() <= f.idParent() + 4 && CloudMappedID(&m_mappings, f.idParent(), true, head)) {
            fixed = true;
            return head + f.idField() - f.idParent();
        }
        return RandomIntNotBelow(ccfFirstOwnID);
    }
    void DeleteLocal(qint64 local) override
    {
        m_inRun.erase(local);
        m_list->DeleteField(qint32(local), true, true);
    }
    void DropLocal(qint64 local) override { m_inRun.erase(local); }
    void StoreLocal() override { m_list->Store(true); }

private:
    TContactField &field(qint64 local) const { return *m_list->FindField(qint32(local)); }
    void remember(qint64 id)
    {
        if (id != ContactNotesFieldID && m_known.insert(id).second)
            m_inRun.insert(id);
    }
    // The row's own id for a built-in definition, else a fresh one with room for span ids.
    qint32 newLocalID(qint64 rowID, int span) const
    {
        if (rowID < ccfFirstOwnID)
            return qint32(rowID);
        for (;;) {
            const qint32 id = RandomIntNotBelow(FirstUserFieldID);
            bool free = true;
            for (int k = 0; k < span && free; ++k)
                free = !m_list->idInUse(id + k);
            if (free)
                return id;
        }
    }
    // 0 and the built-in categories stay; the user's own go through the categories worker's
    // mappings, 0 when unmapped. False when the run stops while waiting.
    bool translateCategory(qint32 category, bool fromLocal, qint32 &result)
    {
        result = category;
        if (category < ccfFirstOwnCategory)
            return true;
        if (!m_categoriesAsked) {
            m_categoriesAsked = true;
            m_categoriesOk = m_waitCategories(m_categories);
        }
        if (!m_categoriesOk)
            return false;
        qint64 other = 0;
        result = ccfMappedEitherWay(m_categories, category, fromLocal, other) ? qint32(other) : 0;
        return true;
    }

    const bool m_group;
    const qint32 m_idDatabase;
    const QString m_fileName;
    const bool m_mayEdit;
    TSyncInfoList &m_mappings;
    TCategoryWait m_waitCategories;
    TCloudMergeTexts m_texts;
    std::unique_ptr<TContactFieldList> m_list;
    std::unordered_set<qint64> m_known, m_inRun;
    std::vector<qint64> m_enabled;
    std::unordered_set<qint64> m_rowIDs;
    int m_rowsHeld = 0;
    bool m_categoriesAsked = false, m_categoriesOk = false;
    TSyncInfoList *m_categories = nullptr;
};

} // namespace

TContFieldsSyncThread::TContFieldsSyncThread(TOwnCloudSyncThread &Run, qint32 idDatabase, bool GroupFields,
                                             const QString &IndexFileName,
                                             TManualResetEvent &FieldsReadyEvent)
    : TBaseOwnCloudThread(Run, TCloudKind::Fields), FidDatabase(idDatabase), FGroupFields(GroupFields),
      FIndexFileName(IndexFileName), FFieldsReadyEvent(FieldsReadyEvent)
{
}

TContFieldsSyncThread::~TContFieldsSyncThread()
{
    // Freed by the worker that made it, once that worker is done: the merge runs to its end.
    WaitUntilDone();
    StopAndWait();
}

void TContFieldsSyncThread::ExecuteSync()
{
    std::unique_ptr<TDB> db = OpenConnection();
    FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
    TContFieldsMerge kind(FGroupFields, FidDatabase, FIndexFileName, !ContactFieldsReadOnly, *FMappings,
                          [this](TSyncInfoList *&Mappings) {
                              // A run without events and to-dos has no categories worker, whose
                              // done event would never come.
                              if (!FOwner.Worker(TCloudKind::Categories)) {
                                  Mappings = nullptr;
                                  return true;
                              }
                              return WaitCategoryMappings(Mappings);
                          });
    TCloudMergeRun run = MergeRun(*db);
    run.LocalDone = [this] { FFieldsReadyEvent.SetEvent(); };
    RunCloudMerge(kind, run, *FMappings);
    // The mappings stay for the contacts or groups worker, which only looks ids up in them.
}
