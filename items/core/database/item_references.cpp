// References between items and the rewrite of link captions, through the item's connection.

#include "items/core/item_references.h"

#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/item_services.h"
#include "items/core/item_url.h"
#include "items/core/link_captions.h"
#include "items/core/links.h"
#include "items/data/blob_compression.h"
#include "items/data/field_packing.h"

#include "app/tagtext/text_tags.h"
#include "db/column_cipher.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QBuffer>
#include <QHash>
#include <QSet>

#include <array>

namespace {

// How a kind keeps the texts that can hold links.
enum class TextLayout {
    // Title tag text, and a tag text split over Text (its first 2000 bytes) and Text2.
    TitleAndText,
    TitleOnly,
    // Packed field values (tag text each) over FieldsData and FieldsData2.
    PackedFields,
    // A note page: RTF bytes in the compressed FormatedText blob.
    RichText,
};

struct TRowKind
{
    TItemType Kind;
    const char *View;
    const char *IDField;
    TextLayout Layout;
    int Width;
};

// In the order the rewrite visits the kinds.
constexpr TRowKind RowKinds[] = {
    {itTask, "TaskEditView", "idTask", TextLayout::TitleAndText, 2000},
    {itToDo, "ToDoEditView", "idToDo", TextLayout::TitleAndText, 2000},
    {itNote, "NoteEditView", "idNote", TextLayout::TitleOnly, 0},
    {itNoteTab, "NoteTabEditView", "idNoteTab", TextLayout::RichText, 0},
    {itContact, "ContactEditView", "idContact", TextLayout::PackedFields, ContactFieldsDataWidth},
    {itContGroup, "GroupEditView", "idContact", TextLayout::PackedFields, ContactFieldsDataWidth},
    {itPassEntry, "PassEntryEditView", "idPassEntry", TextLayout::PackedFields, PassEntryFieldsDataWidth},
};

// The masked password of an entry is a secret, never tag text.
constexpr qint32 PasswordFieldID = 803;

std::array<TReferringItemsRewriter, ItemTypeCount> &rewriters()
{
    static std::array<TReferringItemsRewriter, ItemTypeCount> table;
    return table;
}

QString rowSQL(const char *Text, const TRowKind &Row)
{
    return QString::fromLatin1(Text).arg(QLatin1String(Row.View), QLatin1String(Row.IDField));
}

// The link text of an item as the Links table keeps it, up to its id. A note page is linked below
// its note ("/notes/NOTE/PAGE").
QString storedLinkPrefix(TDB &DB, TItemType Kind, qint64 ID)
{
    if (Kind == itNoteTab) {
        const qint64 note =
            DB.ReadFieldAsInt64(QStringLiteral("select idNote from NoteTabEditView where idNoteTab=:P0"), ID);
        return storedLinkPrefix(DB, itNote, note) + u'/' + QString::number(ID);
    }
    return u'/' + QLatin1String(ItemTypeURLWords[Kind]) + u'/' + QString::number(ID);
}

// The bytes a back link's stored text starts with. In an enciphered database the column holds
// cipher text, which a prefix can only match in whole cipher blocks; notes (whose links to pages
// run longer) are cut to whole blocks first.
QByteArray backLinkPrefixBytes(TDB &DB, TItemType Kind, const QString &Prefix)
{
    QByteArray bytes = Prefix.toUtf8();
    if (DB.Password().isEmpty())
        return bytes;
    if (Kind == itNote)
        bytes = bytes.left(DB.CryptoAlg() == craDES_Triple ? 24 : bytes.size() / 16 * 16);
    if (!bytes.isEmpty())
        DB.EncodeBuffer(bytes.data(), int(bytes.size()));
    return bytes;
}

// The back-link condition on the column Link of the table named Alias (empty: none). STARTING WITH
// and not LIKE: the index on Links.Link serves it for a parameter, and cipher bytes that happen to
// be "%" or "_" stay plain bytes. A note with an id too short for one whole cipher block cannot be
// narrowed down: every link is read and its text decides.
QString backLinkCondition(TDB &DB, TItemType Kind, const QString &Prefix, const char *Alias)
{
    const QString condition = QLatin1String(Alias) + QStringLiteral("Link starting with :P0");
    return backLinkPrefixBytes(DB, Kind, Prefix).isEmpty() ? u'(' + condition + QStringLiteral(" or 1=1)")
                                                           : condition;
}

// Binds the prefix of backLinkCondition (null when it narrows nothing).
void bindBackLinkPrefix(TDB &DB, TItemType Kind, TIBXSQLVAR &Param, const QString &Prefix)
{
    Param.SetAsRawByteString(backLinkPrefixBytes(DB, Kind, Prefix));
}

// What the rewrite of one kind reads: the rows that hold text links to the renamed item, found
// through the back-link prefix in the same statement as the rows themselves, and their text
// links. Two statements per kind instead of two per referring row.
struct TReferrers
{
    TItemType Kind;
    QString Prefix;
    // The referring items; the prefix may match more (longer ids, shared cipher blocks).
    QSet<qint64> IDs;
};

// The text links of the referring items by holder and link id, as item URLs.
using TLinksByItem = QHash<qint64, QHash<qint64, QString>>;

TLinksByItem textLinks(TDB &DB, const TReferrers &Referrers)
{
    TLinksByItem links;
    TSQL *sql = DB.PrepareReadSQL(
        QStringLiteral(
            "select L.idItem,L.idLink,L.Link from Links B join Links L on L.idItem=B.idItem where ") +
        backLinkCondition(DB, Referrers.Kind, Referrers.Prefix, "B.") +
        QStringLiteral(" and B.NonText=0 and L.NonText=0"));
    bindBackLinkPrefix(DB, Referrers.Kind, sql->Params()[0], Referrers.Prefix);
    sql->ExecQuery();
    const QString name = DB.DatabaseName();
    for (; !sql->Eof(); sql->Next()) {
        const qint64 item = sql->Fields(0).AsInt64();
        if (Referrers.IDs.contains(item))
            links[item].insert(sql->Fields(1).AsInt64(),
                               StoredToItemLink(sql->Fields(2).AsUTF8String(), name));
    }
    sql->Close();
    return links;
}

// Stored texts name a link id where the link's target belongs; the item's own links tell which.
TLinkTargetResolver linkResolver(const QHash<qint64, QString> &Links)
{
    return [&Links](const QString &Target) {
        bool ok = false;
        const qint64 id = Target.toLongLong(&ok);
        return ok ? Links.value(id, Target) : Target;
    };
}

// Whether the user may write a row with these columns; the kinds' setters refuse silently
// otherwise, and so does the rewrite (in a shared database the triggers would raise).
bool rowWritable(TDB &DB, TIBXSQLVAR &WriteAccess, TIBXSQLVAR &idEditor)
{
    const TItemUserRights &rights = ItemUserRights();
    if (!rights.NetworkMode)
        return true;
    if (rights.WriteMask != 0 &&
        ((rights.WriteMask & quint64(WriteAccess.AsInt64())) != 0 || idEditor.AsInteger() == DB.UserID()))
        return true;
    return rights.FullAccess;
}

// The rewritten rows of one kind go into one write transaction 1, started at the first changed
// row: a commit per row made a much-linked rename wait for the disk once per referring item. A
// failure rolls the kind's rows back and passes on.
class TRewriteTransaction
{
public:
    explicit TRewriteTransaction(TDB &DB) : m_db(DB) {}
    ~TRewriteTransaction()
    {
        if (!m_started)
            return;
        try {
            m_db.RollbackTransaction(1);
        } catch (...) {
            // Already failing; the first error is the one that passes on.
        }
    }
    TRewriteTransaction(const TRewriteTransaction &) = delete;
    TRewriteTransaction &operator=(const TRewriteTransaction &) = delete;

    // The update statement, inside the transaction.
    TSQL *Write(const QString &SQLText)
    {
        if (!m_started) {
            m_db.StartTransaction(1);
            m_started = true;
        }
        return m_db.PrepareWriteSQL(1, SQLText);
    }
    void Commit()
    {
        if (!m_started)
            return;
        m_db.CommitTransaction(1);
        m_started = false;
    }

private:
    TDB &m_db;
    bool m_started = false;
};

// Runs Rewrite(select, id, links) once for each referring row of the kind that the user may write;
// the select's columns after the id, WriteAccess and idEditor start at 3.
template <class F>
void forReferringRows(TDB &DB, const TRowKind &Row, const char *Columns, const TReferrers &Referrers,
                      F Rewrite)
{
    const TLinksByItem links = textLinks(DB, Referrers);
    const QHash<qint64, QString> none;
    TSQL *select = DB.PrepareReadSQL(
        QStringLiteral(
            "select T.%2,T.WriteAccess,T.idEditor,%3 from Links B join %1 T on T.%2=B.idItem where %4 "
            "and B.NonText=0")
            .arg(QLatin1String(Row.View), QLatin1String(Row.IDField), QLatin1String(Columns),
                 backLinkCondition(DB, Referrers.Kind, Referrers.Prefix, "B.")));
    // An item holding several links to the renamed one comes once per link.
    QSet<qint64> done;
    try {
        bindBackLinkPrefix(DB, Referrers.Kind, select->Params()[0], Referrers.Prefix);
        select->ExecQuery();
        for (; !select->Eof(); select->Next()) {
            const qint64 id = select->Fields(0).AsInt64();
            if (!Referrers.IDs.contains(id) || done.contains(id))
                continue;
            done.insert(id);
            if (!rowWritable(DB, select->Fields(1), select->Fields(2)))
                continue;
            const auto found = links.constFind(id);
            Rewrite(*select, id, found == links.cend() ? none : *found);
        }
    } catch (...) {
        select->Close();
        throw;
    }
    select->Close();
}

void rewriteTitleAndText(TDB &DB, const TRowKind &Row, const TReferrers &IDs,
                         const TLinkCaptionChange &Change, TRewriteTransaction &Writes)
{
    const bool withText = Row.Layout == TextLayout::TitleAndText;
    forReferringRows(DB, Row, withText ? "T.Title,T.Text,T.Text2" : "T.Title", IDs,
                     [&](TSQL &Select, qint64 ID, const QHash<qint64, QString> &Links) {
                         QString title = Select.Fields(3).AsUTF8String();
                         QString text;
                         if (withText)
                             text = QString::fromUtf8(Select.Fields(4).AsRawByteString() +
                                                      Select.Fields(5).AsRawByteString());
                         const TLinkTargetResolver resolve = linkResolver(Links);
                         bool changed = RewriteTagTextCaptions(title, Change, resolve);
                         if (withText)
                             changed |= RewriteTagTextCaptions(text, Change, resolve);
                         if (!changed)
                             return;
                         if (!withText) {
                             TSQL *update = Writes.Write(rowSQL(
                                 "update %1 set Title=:P0,LastChanged=current_timestamp where %2=:P1", Row));
                             update->Params()[0].SetAsUTF8String(title);
                             update->Params()[1].SetAsInt64(ID);
                             update->ExecQuery();
                             return;
                         }
                         const QByteArray bytes = text.toUtf8();
                         TSQL *update = Writes.Write(rowSQL("update %1 set Title=:P0,Text=:P1,Text2=:P2,"
                                                            "LastChanged=current_timestamp where %2=:P3",
                                                            Row));
                         update->Params()[0].SetAsUTF8String(title);
                         update->Params()[1].SetAsRawByteString(bytes.left(Row.Width));
                         update->Params()[2].SetAsRawByteString(bytes.mid(Row.Width));
                         update->Params()[3].SetAsInt64(ID);
                         update->ExecQuery();
                     });
}

void rewritePackedFields(TDB &DB, const TRowKind &Row, const TReferrers &IDs,
                         const TLinkCaptionChange &Change, TRewriteTransaction &Writes)
{
    forReferringRows(
        DB, Row, "T.FieldsData,T.FieldsData2", IDs,
        [&](TSQL &Select, qint64 ID, const QHash<qint64, QString> &Links) {
            std::vector<TPackedValue> values =
                UnpackFieldValues(Select.Fields(3).AsRawByteString(), Select.Fields(4).AsRawByteString());
            const TLinkTargetResolver resolve = linkResolver(Links);
            bool changed = false;
            for (TPackedValue &value : values)
                if (!(Row.Kind == itPassEntry && value.idField == PasswordFieldID))
                    changed |= RewriteTagTextCaptions(value.Value, Change, resolve);
            if (!changed)
                return;
            const TFieldsDataColumns columns = SplitPackedFields(PackFieldValues(values), Row.Width);
            TSQL *update = Writes.Write(rowSQL(
                "update %1 set FieldsData=:P0,FieldsData2=:P1,LastChanged=current_timestamp where %2=:P2",
                Row));
            update->Params()[0].SetAsRawByteString(columns.FieldsData);
            update->Params()[1].SetAsRawByteString(columns.FieldsData2);
            update->Params()[2].SetAsInt64(ID);
            update->ExecQuery();
        });
}

void rewriteRichText(TDB &DB, const TRowKind &Row, const TReferrers &IDs, const TLinkCaptionChange &Change,
                     TRewriteTransaction &Writes)
{
    forReferringRows(
        DB, Row, "T.FormatedText", IDs, [&](TSQL &Select, qint64 ID, const QHash<qint64, QString> &) {
            QByteArray rtf;
            QBuffer buffer(&rtf);
            buffer.open(QIODevice::ReadWrite);
            LoadBlobDecompressed(Select.Fields(3), buffer);
            buffer.close();
            if (!RewriteRTFCaptions(rtf, Change))
                return;
            TSQL *update = Writes.Write(QStringLiteral("update NoteTabEditView set FormatedText=:P0,"
                                                       "LastChanged=current_timestamp where idNoteTab=:P1"));
            QBuffer source(&rtf);
            source.open(QIODevice::ReadOnly);
            StoreBlobCompressed(&source, update->Params()[0]);
            update->Params()[1].SetAsInt64(ID);
            update->ExecQuery();
        });
}

void rewriteRows(TDB &DB, const TRowKind &Row, const TReferrers &Referrers, const TLinkCaptionChange &Change)
{
    TRewriteTransaction writes(DB);
    switch (Row.Layout) {
    case TextLayout::TitleAndText:
    case TextLayout::TitleOnly:
        rewriteTitleAndText(DB, Row, Referrers, Change, writes);
        break;
    case TextLayout::PackedFields:
        rewritePackedFields(DB, Row, Referrers, Change, writes);
        break;
    case TextLayout::RichText:
        rewriteRichText(DB, Row, Referrers, Change, writes);
        break;
    }
    writes.Commit();
}

qint64 linkTargetID(const QString &Link, const QString &DatabaseName)
{
    return ItemURLItemID(StoredToItemLink(Link, DatabaseName));
}

} // namespace

void GetReferencesItemsID(TDB &DB, TItemType Kind, qint64 ID, const TLinkList *NonTextLinks,
                          TItemReferences &IDs, bool BackTextOnly, const TBackLinkRows *BackLinks)
{
    IDs.clear();
    const QString prefix = storedLinkPrefix(DB, Kind, ID);
    const QString below = prefix + u'/';
    const auto addBackLink = [&](qint64 Item, bool NonText, const QString &Link) {
        // The prefix also matches longer ids ("/notes/12" for "/notes/1"), and in an enciphered
        // database links that share only the first cipher blocks: the link text decides.
        if (Link != prefix && !Link.startsWith(below))
            return;
        if (BackTextOnly && (Item == ID || NonText))
            return;
        IDs.push_back({Item, NonText ? rdBackNonText : rdBackText});
    };
    if (BackLinks) {
        for (const TBackLinkRow &row : *BackLinks)
            addBackLink(row.Item, row.NonText, row.Link);
    } else {
        TSQL *back = DB.PrepareReadSQL(QStringLiteral("select idItem,NonText,Link from Links where ") +
                                       backLinkCondition(DB, Kind, prefix, "") +
                                       (BackTextOnly ? QStringLiteral(" and NonText=0") : QString()));
        bindBackLinkPrefix(DB, Kind, back->Params()[0], prefix);
        back->ExecQuery();
        for (; !back->Eof(); back->Next())
            addBackLink(back->Fields(0).AsInt64(), back->Fields(1).AsInteger() != 0,
                        back->Fields(2).AsUTF8String());
        back->Close();
    }
    if (BackTextOnly)
        return;

    const QString name = DB.DatabaseName();
    // "+0": the non-text flag's index holds nearly every row; beside the item's index it would only
    // make the engine walk it whole.
    TSQL *forward =
        DB.PrepareReadSQL(QStringLiteral("select Link from Links where idItem=:P0 and NonText+0=0"));
    forward->Params()[0].SetAsInt64(ID);
    forward->ExecQuery();
    for (; !forward->Eof(); forward->Next())
        if (const qint64 target = linkTargetID(forward->Fields(0).AsUTF8String(), name))
            IDs.push_back({target, rdForward});
    forward->Close();

    if (NonTextLinks)
        for (int i = 0; i < NonTextLinks->Count(); ++i)
            if (const qint64 target = linkTargetID(NonTextLinks->Get(i)->Link(), name))
                IDs.push_back({target, rdForward});

    if (ItemTypeOfID(ID) == itContact) {
        TSQL *tasks = DB.PrepareReadSQL(QStringLiteral("select idTask from Assignees where idContact=:P0"));
        tasks->Params()[0].SetAsInt64(ID);
        tasks->ExecQuery();
        for (; !tasks->Eof(); tasks->Next()) {
            const qint64 task = tasks->Fields(0).AsInt64();
            if (ItemTypeOfID(task) == itToDo)
                IDs.push_back({task, rdBackText});
        }
        tasks->Close();
    }
}

TSQL *PrepareBackLinkRead(TDB &DB, TItemType Kind, qint64 ID, const QString &Select, const char *Alias)
{
    const QString prefix = storedLinkPrefix(DB, Kind, ID);
    TSQL *sql = DB.PrepareReadSQL(Select.arg(backLinkCondition(DB, Kind, prefix, Alias)));
    bindBackLinkPrefix(DB, Kind, sql->Params()[0], prefix);
    return sql;
}

void GetReferencesItemsID(TQRVLItem &Item, TItemReferences &IDs, bool BackTextOnly)
{
    IDs.clear();
    TDB *db = Item.List() ? Item.List()->DB() : nullptr;
    if (!db)
        return;
    GetReferencesItemsID(*db, Item.List()->ItemType(), Item.idItem(),
                         Item.HasNonTextLinks() ? &Item.NonTextLinks() : nullptr, IDs, BackTextOnly);
}

void SetReferringItemsRewriter(TItemType Kind, TReferringItemsRewriter Rewriter)
{
    rewriters()[Kind] = std::move(Rewriter);
}

void UpdateReferringLinkTexts(TDB &DB, TItemType Kind, qint64 ID, const TLinkCaptionChange &Change)
{
    TItemReferences references;
    GetReferencesItemsID(DB, Kind, ID, nullptr, references, true);
    QHash<int, QList<qint64>> byKind;
    QSet<qint64> seen;
    for (const TItemReference &reference : references)
        if (!seen.contains(reference.ID)) {
            seen.insert(reference.ID);
            byKind[ItemTypeOfID(reference.ID)] << reference.ID;
        }
    if (byKind.isEmpty())
        return;
    const QString prefix = storedLinkPrefix(DB, Kind, ID);
    for (const TRowKind &row : RowKinds) {
        const QList<qint64> ids = byKind.value(row.Kind);
        if (ids.isEmpty())
            continue;
        if (const TReferringItemsRewriter &rewriter = rewriters()[row.Kind])
            rewriter(DB, ids, Change);
        else
            rewriteRows(DB, row, {Kind, prefix, QSet<qint64>(ids.cbegin(), ids.cend())}, Change);
    }
}

void UpdateReferringLinkTexts(TQRVLItem &Item)
{
    const QString &orig = Item.SubjectOrig();
    if (orig.isEmpty() || Item.Subject() == orig || !Item.List() || !Item.List()->DB())
        return;
    TDB &db = *Item.List()->DB();
    TLinkCaptionChange change;
    change.URL = Item.Link();
    if (Item.List()->ItemType() == itNoteTab) {
        // Links to a page show it under its note's title; they are found among the note's references.
        const qint64 note = Item.idParent();
        const QString title = TagTextToPlainText(db.ReadFieldAsUTF8String(
            QStringLiteral("select Title from NoteEditView where idNote=:P0"), note));
        change.NotePage = true;
        change.OldCaption = NotePageCaption(title, orig);
        change.NewCaption = NotePageCaption(title, Item.Subject());
        UpdateReferringLinkTexts(db, itNote, note, change);
        return;
    }
    change.OldCaption = orig;
    change.NewCaption = Item.Subject();
    UpdateReferringLinkTexts(db, Item.List()->ItemType(), Item.idItem(), change);
}
