/*
 * Keeps the local templates in step with the server's "Templates.csv". The worker opens its own
 * connection and hands a merge kind, the run's settings and its mapping list to the shared merge,
 * which works through the kind's overrides. The kind holds the templates in a list and finds them
 * by local id through an index of pointers into that list, so LoadLocal has to run before the
 * other local calls. Additions and deletions go to both list and index, and StoreLocal has the
 * list store itself.
 */
#include "sync/cloud/cloud_templates.h"

#include "app/core/text_db.h"
#include "db/db_connection.h"
#include "items/core/item_types.h"
#include "items/core/sync_profiles.h"
#include "items/core/templates.h"

#include <unordered_map>

namespace {

// The texts are matched to the struct's members by position alone, so one put in or swapped here
// shifts messages onto the wrong steps. The static object keeps the returned reference valid.
const TCloudMergeTexts &tmTexts()
{
    static const TCloudMergeTexts texts{
        QStringLiteral("SyncTemplates"),
        QStringLiteral("SyncTemplates OK"),
        QStringLiteral("WDTemplates.Count "),
        QStringLiteral("Templates.Count "),
        QStringLiteral("SyncInfo.Count "),
        QStringLiteral("DeleteTemplate1 "),
        QStringLiteral("DeleteWDTemplate1 "),
        QStringLiteral("CopyTemplate1 "),
        QStringLiteral("DeleteWDTemplate2 "),
        QStringLiteral("CopyTemplate01 "),
        QStringLiteral("CopyTemplate02 "),
        QStringLiteral("CopyTemplate2 "),
        QStringLiteral("CopyTemplate3 "),
        QStringLiteral("CopyTemplate6 "),
        QStringLiteral("CopyTemplate7 "),
        QStringLiteral("CopyTemplate8 "),
        QStringLiteral("DeleteTemplate2 "),
        QStringLiteral("StoreWDTemplates "),
        QStringLiteral("Add0 "),
    };
    return texts;
}

// Ends the last line with CR LF too: "a" and "b" give "a\r\nb\r\n". No lines give an empty text,
// while a single empty line gives "\r\n", so the two stay distinct.
QString tmJoinLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

class TTemplatesMerge : public TCloudMergeKind
{
public:
    const TCloudMergeTexts &Texts() const override { return tmTexts(); }
    QString FileName() const override { return QStringLiteral("Templates.csv"); }
    qint32 IDDatabase() const override { return TemplatesIDDatabase; }
    // WriteRow writes its values by position in this order, while ReadRow looks them up by name; a
    // column added here needs a value at the same place there.
    QStringList Columns() const override
    {
        return {QStringLiteral("ID"),     QStringLiteral("LastChanged"), QStringLiteral("Type"),
                QStringLiteral("Name"),   QStringLiteral("Text"),        QStringLiteral("Index"),
                QStringLiteral("Default")};
    }
    // ReadRow reads each column without a fallback of its own, so none is optional.
    QStringList RequiredColumns() const override { return Columns(); }
    bool LastHeaderSeparator() const override { return false; }
    std::unique_ptr<TIndexRow> ReadRow(const TIndexFileReader &reader) override
    {
        auto row = std::make_unique<TWDTemplate>();
        row->ID = reader.Integer(QStringLiteral("ID"));
        row->LastChanged = reader.DateTime(QStringLiteral("LastChanged"));
        row->Type = reader.Integer(QStringLiteral("Type"));
        row->Name = reader.Text(QStringLiteral("Name"));
        row->Text = reader.Text(QStringLiteral("Text"));
        row->Index = reader.Integer(QStringLiteral("Index"));
        row->Default = reader.Flag(QStringLiteral("Default"));
        return row;
    }
    void WriteRow(TIndexFileWriter &writer, const TIndexRow &row) const override
    {
        // The cast holds because ReadRow and NewRow both make a TWDTemplate.
        const auto &r = static_cast<const TWDTemplate &>(row);
        writer.AddInt(r.ID);
        writer.AddDateTime(r.LastChanged);
        writer.AddInt(r.Type);
        writer.AddText(r.Name);
        writer.AddText(r.Text);
        writer.AddInt(r.Index);
        writer.AddFlag(r.Default);
    }
    bool KeepRow(const TIndexRow &) override { return true; }

    void LoadLocal(TDB &db) override
    {
        // The index gets pointers to the list's own templates, so the list must stay alive as long
        // as the index is used.
        m_list = std::make_unique<TTemplateList>(&db);
        m_list->LoadAll();
        for (int i = 0; i < m_list->Count(); ++i)
            m_local.Add(m_list->Get(i)->idTemplate(), m_list->Get(i));
    }
    int LocalCount() const override { return m_list->Count(); }
    std::vector<qint64> LocalIDs() const override { return m_local.IDs(); }
    bool HasLocal(qint64 local) const override { return m_local.Has(local); }
    TDateTime LocalLastChanged(qint64 local) const override { return templ(local).LastChanged(); }
    // Paired by name alone: the winning side's kind replaces the other's.
    QString SameKey(const TIndexRow &row) const override
    {
        return static_cast<const TWDTemplate &>(row).Name;
    }
    QString SameKey(qint64 local) const override { return templ(local).Name(); }
    bool LeaveWhenEmpty() const override { return true; }
    void CopyDown(const TIndexRow &row, qint64 local) override
    {
        const auto &r = static_cast<const TWDTemplate &>(row);
        TTemplate &t = templ(local);
        t.SetTemplateType(TTemplateType(quint8(r.Type)));
        t.SetName(r.Name);
        t.SetText(SplitTextLines(r.Text));
        // A template that came down counts as changed here, also when it held the row's text
        // already: other installations rely on the stamp to see the copy.
        t.SetLastChanged(NowDateTime());
        t.SetIndex(r.Index);
        t.SetDefault(r.Default);
    }
    // Always a change of the file: the row is rewritten whether it differed or not.
    bool CopyUp(qint64 local, TIndexRow &row) override
    {
        // Needs a row made by ReadRow or NewRow, as the cast is unchecked.
        auto &r = static_cast<TWDTemplate &>(row);
        const TTemplate &t = templ(local);
        r.Type = qint32(t.TemplateType());
        r.Name = t.Name();
        r.Text = tmJoinLines(t.Text());
        r.Index = t.Index();
        r.Default = t.Default();
        // The row takes over the local stamp, so both sides carry the same time after a copy up;
        // CopyDown stamps the current time instead.
        r.LastChanged = t.LastChanged();
        return true;
    }
    // Adds a blank template and returns its id; the row's values come in through CopyDown, which
    // finds the template only because it is indexed here.
    qint64 CreateLocal(const TIndexRow &) override
    {
        TTemplate *created = m_list->AddNew();
        m_local.Add(created->idTemplate(), created);
        return created->idTemplate();
    }
    std::unique_ptr<TIndexRow> NewRow() const override { return std::make_unique<TWDTemplate>(); }
    // The merge draws again when the id is in the file already.
    qint64 NewRemoteID(qint64, bool &fixed) override
    {
        // The id is not derived from the template, so another draw serves as well.
        fixed = false;
        return RandomIntNotBelow(1);
    }
    // Templates have no trash.
    void DeleteLocal(qint64 local) override
    {
        // Leaves the index before the list deletes the template, so no pointer to a deleted object
        // stays behind.
        m_local.Remove(local);
        m_list->DeleteTemplate(qint32(local), true);
    }
    // Only the index forgets the template: LocalIDs no longer names it, but the list and
    // LocalCount still include it.
    void DropLocal(qint64 local) override { m_local.Remove(local); }
    void StoreLocal() override { m_list->Store(true); }

private:
    // The id must be in the index; HasLocal tells whether it is.
    TTemplate &templ(qint64 local) const { return m_local.Get(local); }

    std::unique_ptr<TTemplateList> m_list;
    TLocalItemIndex<TTemplate> m_local;
};

} // namespace

TTemplatesSyncThread::TTemplatesSyncThread(TOwnCloudSyncThread &Owner)
    : TBaseOwnCloudThread(Owner, TCloudKind::Templates)
{
}

TTemplatesSyncThread::~TTemplatesSyncThread()
{
    // Ends the thread while this class is still whole. In the base destructor the ExecuteSync
    // override would already be gone.
    StopAndWait();
}

void TTemplatesSyncThread::ExecuteSync()
{
    // Declared before the kind, so that it is destroyed after the kind's list, which works on a
    // connection given by pointer.
    std::unique_ptr<TDB> db = OpenConnection();
    FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
    TTemplatesMerge kind;
    TCloudMergeRun run = MergeRun(*db);
    RunCloudMerge(kind, run, *FMappings);
}
