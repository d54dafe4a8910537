#include "sync/cloud/cloud_pass_entries.h"

#include "sync/cloud/cloud_attachments.h"
#include "sync/cloud/cloud_fields.h"
#include "sync/cloud/cloud_links.h"
#include "sync/cloud/cloud_note_icons.h"
#include "sync/cloud/cloud_pass_groups.h"

#include "app/tagtext/text_tags.h"
#include "db/db_connection.h"
#include "items/core/item_types.h"
#include "items/core/links.h"
#include "items/modules/pass_entries.h"
#include "sync/dav/caldav/cd_lines.h"

#include <QHash>
#include <QStringList>

#include <cstdlib>
#include <functional>

namespace {

const qint32 peFirstCustomField = 1000;
const qint32 peUserNameFieldID = 802;
const QChar peStartOver = QChar(1);
const QString peFile = QStringLiteral("PassEntries.csv");
const QString peCRLF = QStringLiteral("\r\n");

const TCloudMergeTexts &peTexts()
{
    static const TCloudMergeTexts texts{
        QStringLiteral("SyncPassEntries"),
        QStringLiteral("SyncPassEntries OK"),
        QStringLiteral("WDPassEntries.Count "),
        QStringLiteral("PassEntriesCount="),
        QStringLiteral("SyncInfo.Count "),
        QStringLiteral("DeletePassEntry1 "),
        QStringLiteral("DeleteWDPassEntry1 "),
        QStringLiteral("CopyPassEntry1 "),
        QStringLiteral("DeleteWDPassEntry2 "),
        QStringLiteral("CopyPassEntry01 "),
        QStringLiteral("CopyPassEntry02 "),
        QStringLiteral("CopyPassEntry2 "),
        QStringLiteral("CopyPassEntry3 "),
        QStringLiteral("CopyPassEntry6 "),
        QStringLiteral("CopyPassEntry7 "),
        QStringLiteral("CopyPassEntry8 "),
        QStringLiteral("DeletePassEntry2 "),
        QStringLiteral("StoreWDPassEntries "),
        QStringLiteral("Add0 "),
    };
    return texts;
}

// The field lines of a row by field id, values still escaped; the first line of an id counts.
QHash<qint64, QString> peFieldLines(const QString &text)
{
    QHash<qint64, QString> values;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString clean = line.endsWith(u'\r') ? line.chopped(1) : line;
        const int at = clean.indexOf(u'=');
        bool number = false;
        const qint64 id = clean.left(at).trimmed().toLongLong(&number);
        if (at > 0 && number && !values.contains(id))
            values.insert(id, clean.mid(at + 1));
    }
    return values;
}

class TPassEntriesMerge : public TCloudMergeKind
{
public:
    TPassEntriesMerge(TWDLinkList &links, QStringList &copied, TNoteIconTranslator &icons)
        : m_links(links), m_copied(copied), m_icons(icons)
    {
    }

    // The field definitions' mappings (server id remote, local id local); null: none.
    void SetFieldMappings(const TSyncInfoList *mappings) { m_fields = mappings; }

    const TCloudMergeTexts &Texts() const override { return peTexts(); }
    QString FileName() const override { return peFile; }
    bool Encrypted() const override { return true; }
    qint32 IDDatabase() const override { return PassEntriesIDDatabase; }
    QStringList Columns() const override
    {
        return {QStringLiteral("ID"),         QStringLiteral("LastChanged"), QStringLiteral("IsPrivate"),
                QStringLiteral("Fields"),     QStringLiteral("ReadOnly"),    QStringLiteral("Tags"),
                QStringLiteral("FieldsHTML"), QStringLiteral("IconIndex")};
    }
    // Older files lack the later columns: their entries read writable, untagged, with icon 0.
    QStringList RequiredColumns() const override
    {
        return {QStringLiteral("ID"), QStringLiteral("LastChanged"), QStringLiteral("IsPrivate"),
                QStringLiteral("Fields")};
    }
    bool LastHeaderSeparator() const override { return false; }
    std::unique_ptr<TIndexRow> ReadRow(const TIndexFileReader &reader) override
    {
        auto row = std::make_unique<TWDPassEntry>();
        row->ID = reader.Int64(QStringLiteral("ID"));
        row->LastChanged = reader.DateTime(QStringLiteral("LastChanged"));
        row->IsPrivate = reader.Flag(QStringLiteral("IsPrivate"));
        row->Fields = reader.Text(QStringLiteral("Fields"));
        row->ReadOnly = reader.Flag(QStringLiteral("ReadOnly"));
        row->Tags = reader.Text(QStringLiteral("Tags"));
        row->FieldsHTML = reader.Text(QStringLiteral("FieldsHTML"));
        row->IconIndex = reader.Integer(QStringLiteral("IconIndex"));
        return row;
    }
    void WriteRow(TIndexFileWriter &writer, const TIndexRow &row) const override
    {
        const auto &r = static_cast<const TWDPassEntry &>(row);
        writer.AddInt(r.ID);
        writer.AddDateTime(r.LastChanged);
        writer.AddFlag(r.IsPrivate);
        writer.AddText(r.Fields);
        writer.AddFlag(r.ReadOnly);
        writer.AddText(r.Tags);
        writer.AddText(r.FieldsHTML);
        writer.AddInt(r.IconIndex);
    }
    bool KeepRow(const TIndexRow &) override { return true; }
    void RowRemoved(TIndexRow &row) override { m_links.DeleteItemLinks(row.ID); }

    void LoadLocal(TDB &db) override
    {
        m_list = std::make_unique<TPassEntryList>(&db, false);
        m_list->LoadAll();
        for (int i = 0; i < m_list->Count(); ++i)
            m_local.Add(m_list->Get(i)->idItem(), m_list->Get(i));
    }
    int LocalCount() const override { return m_list->Count(); }
    std::vector<qint64> LocalIDs() const override { return m_local.IDs(); }
    bool HasLocal(qint64 local) const override { return m_local.Has(local); }
    TDateTime LocalLastChanged(qint64 local) const override { return entry(local).LastChanged(); }
    // The title and the user name, as plain text.
    QString SameKey(const TIndexRow &row) const override
    {
        const auto &r = static_cast<const TWDPassEntry &>(row);
        const bool plain = !r.Fields.isEmpty();
        const QHash<qint64, QString> lines = peFieldLines(plain ? r.Fields : r.FieldsHTML);
        QString key;
        for (const qint64 id : {qint64(PassTitleFieldID), qint64(peUserNameFieldID)}) {
            const QString value = VCardUnescape(lines.value(id));
            key += (plain ? value : TagTextToPlainText(value)) + QChar(0x1f);
        }
        return key;
    }
    QString SameKey(qint64 local) const override
    {
        TPassEntry &e = entry(local);
        return e.GetFieldByID(PassTitleFieldID) + QChar(0x1f) + e.GetFieldByID(peUserNameFieldID) +
               QChar(0x1f);
    }
    void CopyDown(const TIndexRow &row, qint64 local) override
    {
        const auto &r = static_cast<const TWDPassEntry &>(row);
        TPassEntry &e = entry(local);
        if (r.IsPrivate)
            e.SetStatus(isPrivate);
        else if (e.Status() == isPrivate)
            e.SetStatus(isPublic);
        const bool html = !r.FieldsHTML.trimmed().isEmpty();
        const QHash<qint64, QString> lines = peFieldLines(html ? r.FieldsHTML : r.Fields);
        TPassEntryFieldList &fields = m_list->Fields();
        for (int i = 0; i < fields.EnabledCount(); ++i) {
            qint64 id = fields.Get(i)->idField();
            if (id >= peFirstCustomField && !CloudMappedID(m_fields, id, true, id))
                continue;
            const QString value = lines.value(id);
            // A secret stays the text as typed: no markup and no links in it.
            if (!html || e.IsMasked(i))
                e.SetField(i, VCardUnescape(value));
            else
                e.SetFieldHTML(i, VCardUnescape(m_links.LinkNumbersToItemLinks(r.ID, value)));
        }
        e.SetStatusReadOnly(r.ReadOnly);
        e.SetTags(r.Tags);
        m_copied << QString::number(local);
        qint32 icon = e.IconIndex();
        if (!m_icons.Translate(r.IconIndex, false, icon))
            return;
        e.SetIconIndex(icon);
        e.NonTextLinks().Load();
        e.NonTextLinks().Clear();
        CopyNonTextLinksToItem(m_links, QString::number(r.ID), e);
    }
    bool CopyUp(qint64 local, TIndexRow &row) override
    {
        auto &r = static_cast<TWDPassEntry &>(row);
        TPassEntry &e = entry(local);
        m_links.DeleteItemLinks(r.ID);
        r.IsPrivate = e.Status() == isPrivate;
        QString text;
        TPassEntryFieldList &fields = m_list->Fields();
        for (int i = 0; i < fields.EnabledCount(); ++i) {
            qint64 id = fields.Get(i)->idField();
            if (e.GetField(i).isEmpty() ||
                (id >= peFirstCustomField && !CloudMappedID(m_fields, id, true, id)))
                continue;
            const QString value =
                e.IsMasked(i) ? e.GetField(i) : m_links.ItemLinksToLinkNumbers(r.ID, e.GetFieldHTML(i));
            text += QString::number(id) + u'=' + VCardEscape(value) + peCRLF;
        }
        r.Fields.clear();
        r.FieldsHTML = text;
        r.ReadOnly = e.StatusReadOnly();
        r.Tags = e.Tags();
        r.LastChanged = e.LastChanged();
        CopyNonTextLinksToList(e, QString::number(r.ID), m_links);
        m_icons.Translate(e.IconIndex(), true, r.IconIndex);
        return true;
    }
    qint64 CreateLocal(const TIndexRow &) override
    {
        TPassEntry *created = m_list->AddNew();
        m_local.Add(created->idItem(), created);
        return created->idItem();
    }
    std::unique_ptr<TIndexRow> NewRow() const override { return std::make_unique<TWDPassEntry>(); }
    qint64 NewRemoteID(qint64, bool &fixed) override
    {
        fixed = false;
        return std::llabs(RandomPositiveInt64());
    }
    void DeleteLocal(qint64 local) override
    {
        m_local.Remove(local);
        m_list->DeleteItem(local, true, true);
    }
    void DropLocal(qint64 local) override { m_local.Remove(local); }
    void StoreLocal() override { m_list->Store(true); }

private:
    TPassEntry &entry(qint64 local) const { return m_local.Get(local); }

    TWDLinkList &m_links;
    QStringList &m_copied;
    TNoteIconTranslator &m_icons;
    const TSyncInfoList *m_fields = nullptr;
    std::unique_ptr<TPassEntryList> m_list;
    TLocalItemIndex<TPassEntry> m_local;
};

} // namespace

TPassEntriesSyncThread::TPassEntriesSyncThread(TOwnCloudSyncThread &Owner)
    : TBaseOwnCloudThread(Owner, TCloudKind::PassEntries),
      FPasswordsDoneEvent(Owner.KindDone(TCloudKind::PassEntries))
{
}

TPassEntriesSyncThread::~TPassEntriesSyncThread()
{
    WaitUntilDone();
    StopAndWait();
    FGroupsThread.reset();
}

void TPassEntriesSyncThread::endGroups(bool Committed)
{
    FGroupsThread.reset();
    // The groups worker sets the event once the groups are committed; when it did not, the link
    // threads must not wait for it until the run ends. Without a commit there are no entry
    // mappings to give them.
    if (!FPasswordsDoneEvent.IsSet()) {
        if (!Committed)
            FMappings.reset();
        FPasswordsDoneEvent.SetEvent();
    }
}

void TPassEntriesSyncThread::ExecuteSync()
{
    std::unique_ptr<TDB> db = OpenConnection();
    TManualResetEvent fieldsReady, entriesCommitted;
    TWDLinkList links(db->DatabaseName());
    QStringList copied;
    bool committed = false;
    // Freed in the reverse order: the link rewriting threads last, after the groups have ended.
    std::unique_ptr<TWDLinksSyncThread> linksUp;
    std::unique_ptr<TLinksSyncThread> linksDown;
    struct TGroupsEnd
    {
        TPassEntriesSyncThread &worker;
        const bool &committed;
        ~TGroupsEnd() { worker.endGroups(committed); }
    } groupsEnd{*this, committed};
    std::unique_ptr<TAttachmentsSyncThread> attachments;
    const QString linksFile = QString::fromLatin1(PassEntryLinksFileName);
    auto linksLoad = std::make_unique<TWDLinksLoadThread>(FOwner, links, linksFile, true);
    linksLoad->Start();
    auto fields = std::make_unique<TFieldsSyncThread>(FOwner, itPassEntry, PassFieldsIDDatabase,
                                                      QStringLiteral("PassFields.csv"), fieldsReady);
    fields->Start();
    FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
    FGroupsThread =
        std::make_unique<TPassGroupsSyncThread>(FOwner, *FMappings, entriesCommitted, FPasswordsDoneEvent);
    FGroupsThread->Start();
    if (Cancelled())
        return;

    TNoteIconTranslator icons(*this);
    TPassEntriesMerge kind(links, copied, icons);
    TCloudMergeRun run = MergeRun(*db);
    run.RowsRead = [&] {
        const QString filePassword = FOwner.FilePassword();
        const bool startOver = filePassword == QString(peStartOver);
        if (FOwner.FilePasswordCancelled() && !startOver)
            return false;
        run.StartOver = startOver;
        run.WriteFile = !filePassword.isEmpty();
        attachments = std::make_unique<TAttachmentsSyncThread>(
            FOwner, itPassEntry, *FMappings, QStringLiteral("PassAttachments.csv"),
            QStringLiteral("PassAttachments"), entriesCommitted);
        if (!WaitEvent(fieldsReady))
            return false;
        kind.SetFieldMappings(fields->Mappings());
        return WaitEvent(linksLoad->DoneEvent());
    };
    run.LocalDone = [&] { committed = true; };
    const bool merged = RunCloudMerge(kind, run, *FMappings);
    if (!committed)
        return;
    // The groups and attachments read the entry mappings from here on: they are stored and no
    // longer change.
    entriesCommitted.SetEvent();
    if (!merged)
        return;
    linksUp = std::make_unique<TWDLinksSyncThread>(FOwner, links, db->DatabaseName(), linksFile, true);
    linksUp->Start();
    linksDown = std::make_unique<TLinksSyncThread>(FOwner, copied);
    linksDown->Start();
}
