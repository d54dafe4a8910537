#include "sync/cloud/cloud_categories.h"

#include "app/core/datetime.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/core/item_types.h"
#include "items/core/sync_profiles.h"

#include <unordered_map>
#include <unordered_set>

namespace {

const int ccMaxRows = 100;
const qint32 ccFirstOwnID = 100;

bool ccNeverEdited(const TCategory &category)
{
    return category.LastChanged() == qrvl::EncodeDate(2001, 1, 1);
}

const TCloudMergeTexts &ccTexts()
{
    static const TCloudMergeTexts texts{
        QStringLiteral("SyncCategories"),
        QStringLiteral("SyncCategories OK"),
        QStringLiteral("CDCategories.Count "),
        QStringLiteral("Categories.Count "),
        QStringLiteral("SyncInfo.Count "),
        QStringLiteral("DeleteCategory1 "),
        QStringLiteral("DeleteWDCategory1 "),
        QStringLiteral("CopyCategory3 "),
        QStringLiteral("DeleteWDCategory2 "),
        QStringLiteral("CopyCategory1 "),
        QStringLiteral("CopyCategory2 "),
        QStringLiteral("CopyCategory4 "),
        QStringLiteral("CopyCategory5 "),
        QStringLiteral("CopyCategory8 "),
        QStringLiteral("CopyCategory9 "),
        QStringLiteral("CopyCategory10 "),
        QStringLiteral("DeleteCategory2 "),
        QStringLiteral("StoreCDCategories "),
        QString(),
    };
    return texts;
}

class TCategoriesMerge : public TCloudMergeKind
{
public:
    const TCloudMergeTexts &Texts() const override { return ccTexts(); }
    QString FileName() const override { return QStringLiteral("Categories.csv"); }
    qint32 IDDatabase() const override { return CategoriesIDDatabase; }
    QStringList Columns() const override
    {
        return {QStringLiteral("ID"), QStringLiteral("LastChanged"), QStringLiteral("Name"),
                QStringLiteral("Color")};
    }
    QStringList RequiredColumns() const override { return Columns(); }

    std::unique_ptr<TIndexRow> ReadRow(const TIndexFileReader &reader) override
    {
        auto row = std::make_unique<TWDCategory>();
        row->ID = reader.Int64(QStringLiteral("ID"));
        row->LastChanged = reader.DateTime(QStringLiteral("LastChanged"));
        row->Name = reader.Text(QStringLiteral("Name"));
        row->Color = reader.Integer(QStringLiteral("Color"));
        return row;
    }
    void WriteRow(TIndexFileWriter &writer, const TIndexRow &row) const override
    {
        const auto &category = static_cast<const TWDCategory &>(row);
        writer.AddInt(category.ID);
        writer.AddDateTime(category.LastChanged);
        writer.AddText(category.Name);
        writer.AddInt(category.Color);
    }
    // The first row of each name, and no more than 100 rows. Built-in categories never edited
    // all go up without a name: their id tells them apart.
    bool KeepRow(const TIndexRow &row) override
    {
        const auto &category = static_cast<const TWDCategory &>(row);
        const bool builtInName = category.Name.isEmpty() && category.ID < ccFirstOwnID;
        if (m_kept >= ccMaxRows || (!builtInName && !m_names.insert(category.Name).second))
            return false;
        ++m_kept;
        return true;
    }

    void LoadLocal(TDB &db) override
    {
        m_list = std::make_unique<TCategoryList>(&db);
        m_list->Load({ctCategory});
        for (int i = 0; i < m_list->Count(); ++i)
            m_local.Add(m_list->Get(i)->idCategory(), m_list->Get(i));
    }
    int LocalCount() const override { return m_list->Count(); }
    std::vector<qint64> LocalIDs() const override { return m_local.IDs(); }
    bool HasLocal(qint64 local) const override { return m_local.Has(local); }
    TDateTime LocalLastChanged(qint64 local) const override { return category(local).LastChanged(); }
    // A row below 100 pairs with the built-in category of its id, whatever its name; any other
    // with a category of an own id and the same name.
    QString SameKey(const TIndexRow &row) const override
    {
        const auto &r = static_cast<const TWDCategory &>(row);
        return r.ID < ccFirstOwnID ? QStringLiteral("#%1").arg(r.ID) : QStringLiteral("=") + r.Name;
    }
    QString SameKey(qint64 local) const override
    {
        const TCategory &c = category(local);
        return c.idCategory() < ccFirstOwnID ? QStringLiteral("#%1").arg(c.idCategory())
                                             : QStringLiteral("=") + c.Name();
    }
    void CopyDown(const TIndexRow &row, qint64 local) override
    {
        const auto &r = static_cast<const TWDCategory &>(row);
        TCategory &c = category(local);
        // An empty name on a built-in category is its language name: nothing to change when the
        // category has no name of its own either.
        if (!(r.Name.isEmpty() && c.idCategory() < ccFirstOwnID && c.StoredName().isEmpty()))
            c.SetName(r.Name);
        c.SetColor(r.Color);
    }
    bool CopyUp(qint64 local, TIndexRow &row) override
    {
        auto &r = static_cast<TWDCategory &>(row);
        const TCategory &c = category(local);
        const QString name = ccNeverEdited(c) ? QString() : c.Name();
        if ((r.Name == c.Name() || r.Name == name) && r.Color == c.Color())
            return false;
        r.Color = c.Color();
        r.Name = name;
        r.LastChanged = c.LastChanged();
        return true;
    }
    qint64 CreateLocal(const TIndexRow &row) override
    {
        TCategory *created = m_list->AddNew();
        if (row.ID < ccFirstOwnID)
            created->SetidCategory(qint32(row.ID));
        m_local.Add(created->idCategory(), created);
        return created->idCategory();
    }
    std::unique_ptr<TIndexRow> NewRow() const override { return std::make_unique<TWDCategory>(); }
    qint64 NewRemoteID(qint64 local, bool &fixed) override
    {
        fixed = local < ccFirstOwnID;
        return fixed ? local : RandomIntNotBelow(ccFirstOwnID);
    }
    void DeleteLocal(qint64 local) override
    {
        m_local.Remove(local);
        m_list->DeleteCategory(qint32(local), true);
    }
    void DropLocal(qint64 local) override { m_local.Remove(local); }
    void StoreLocal() override { m_list->Store(true); }

private:
    TCategory &category(qint64 local) const { return m_local.Get(local); }

    std::unique_ptr<TCategoryList> m_list;
    TLocalItemIndex<TCategory> m_local;
    std::unordered_set<QString> m_names;
    int m_kept = 0;
};

} // namespace

TCategoriesSyncThread::TCategoriesSyncThread(TOwnCloudSyncThread &Owner)
    : TBaseOwnCloudThread(Owner, TCloudKind::Categories)
{
}

TCategoriesSyncThread::~TCategoriesSyncThread()
{
    StopAndWait();
}

void TCategoriesSyncThread::ExecuteSync()
{
    // Without the right to change categories the run neither changes them here nor tells the
    // server about them: a user who may not edit must not overwrite other computers' categories.
    if (!CanEditCategories()) {
        Log(QStringLiteral("SyncCategories read-only"));
        return;
    }
    std::unique_ptr<TDB> db = OpenConnection();
    FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
    TCategoriesMerge kind;
    TCloudMergeRun run = MergeRun(*db);
    run.LocalDone = [this] { SignalKindDone(); };
    RunCloudMerge(kind, run, *FMappings);
    // The mappings stay for the events and to-dos workers, who only look ids up in them: the
    // list is not stored again once its connection has gone with this thread.
}
