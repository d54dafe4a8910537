/*
 * Makes the links of freshly copied items point at the partners of the items they named. The merge
 * records are completed first; then, for each direction the mode allows, the copied ids are
 * walked, the partner of each is found, and its links are rewritten and stored in the target.
 * Links in the copy's text are loaded from the target, the others are taken over from the source
 * item. The records have to hold the pairs made by the current merge already, since an id without
 * a pair is passed over.
 */
#include "exchange/merge/merge_links.h"

#include "items/core/item_types.h"
#include "items/core/item_url.h"
#include "items/core/links.h"
#include "items/modules/pass_entries.h"

#include "db/db_connection.h"

#include <array>
#include <optional>

namespace {

// Note pages and anchors are listed because they translate the parts that follow the note id in a
// link.
constexpr std::array<qint32, 9> LinkRecordKinds{mkContacts, mkNotes,       mkNoteTabs,   mkEvents, mkToDos,
                                                mkMessages, mkPassEntries, mkPassGroups, mkAnchors};

// The record kind of an item type; 0 for a type whose links are not carried.
qint32 kindOfType(int ItemType)
{
    // Contacts and contact groups share one record kind. The 0 for other types makes callers skip
    // the link or the copied item.
    switch (ItemType) {
    case itContact:
    case itContGroup:
        return mkContacts;
    case itNote:
        return mkNotes;
    case itTask:
        return mkEvents;
    case itToDo:
        return mkToDos;
    case itNoteTab:
        return mkNoteTabs;
    case itMessage:
        return mkMessages;
    case itPassEntry:
        return mkPassEntries;
    case itPassGroup:
        return mkPassGroups;
    default:
        return 0;
    }
}

// The type word of a link, as written in it.
QString typeWordOf(const QString &Link)
{
    const int at = ItemURLTypeWordPos(Link);
    // The position counts from 1, hence the at - 1. In "/abc/12" the word is at 2, the next slash
    // at index 4, and the 3 characters from index 1 give "abc". Without a closing slash the result
    // is empty.
    if (at <= 0)
        return {};
    const int end = Link.indexOf(u'/', at - 1);
    return end < 0 ? QString() : Link.mid(at - 1, end - at + 1);
}

qint64 partnerIn(const TItemLinkRecords &Records, qint32 Kind, qint64 Id, bool FromFirst)
{
    return MergePartner(Id, Records.Get(Kind), FromFirst);
}

} // namespace

const TMergeRecords *TItemLinkRecords::Get(qint32 Kind) const
{
    const auto it = Lists.find(Kind);
    return it == Lists.end() ? nullptr : it->second;
}

void TItemLinkRecords::LoadMissing(TDB &First, TDB &Second, TSyncType SyncType)
{
    for (qint32 kind : LinkRecordKinds) {
        // A list the caller supplied is kept; an entry holding a null pointer counts as missing
        // and is replaced.
        if (Get(kind))
            continue;
        // Loaded owns the list and Lists only points to it. The pointers stay valid while Loaded
        // grows, because the vector moves the owners and not the lists.
        Loaded.push_back(LoadMergeRecords(kind, First, Second, SyncType));
        Lists[kind] = Loaded.back().get();
    }
}

void RewriteItemLinks(TDB &Source, TLinkList &Links, const TItemLinkRecords &Records, bool FromFirst)
{
    for (int i = 0; i < Links.Count(); ++i) {
        TLink *link = Links.Get(i);
        const QString &text = link->Link();
        if (text.isEmpty())
            continue;
        QString url;
        // A short link names no database, so it is taken as one into Source. The prefix just gives
        // the URL functions a full address to read and never reaches the stored link.
        if (IsShortItemLink(text))
            url = QStringLiteral("qrvl://.qrvl") + text; // read only
        else if (IsItemURL(text) && ItemURLMatchesDatabase(text, Source.DatabaseName()))
            url = text;
        else
            continue; // another file, a file path, a web address
        const int type = ItemURLItemType(url);
        const qint32 kind = kindOfType(type);
        // A link straight to a note page has a record kind, so it needs its own test to be left
        // alone.
        if (kind == 0 || type == itNoteTab)
            continue;
        const qint64 partner = partnerIn(Records, kind, ItemURLItemID(url), FromFirst);
        if (partner == 0)
            continue;
        // The database part is dropped: an absolute link to item 12 of Source whose partner is 340
        // ends in "/340" behind its type word.
        QString rewritten = u'/' + typeWordOf(url) + u'/' + QString::number(partner);
        if (type == itNote) {
            const qint64 page = partnerIn(Records, mkNoteTabs, ItemURLParam(url).toLongLong(), FromFirst);
            // The parts are read by position, so the anchor is added only behind a translated
            // page; alone it would stand in the page's place. When the page has no partner the
            // link still leads to the note.
            if (page != 0) {
                rewritten += u'/' + QString::number(page);
                const qint64 anchor =
                    partnerIn(Records, mkAnchors, ItemURLParam2(url).toLongLong(), FromFirst);
                if (anchor != 0)
                    rewritten += u'/' + QString::number(anchor);
            }
        }
        link->SetLink(rewritten);
    }
}

void CarryItemLinks(TDB &Source, TDB &Target, const QStringList &CopiedIds, const TItemLinkRecords &Records,
                    bool FromFirst)
{
    // A new file has no link rows yet: what tells that nothing is to be carried is the source.
    if (CopiedIds.isEmpty() ||
        Source.ReadFieldAsInt64(QStringLiteral("select first 1 idItem from Links")) == 0)
        return;
    // Scratch holders, never stored: they only lend an item id to the link lists.
    TPassEntryList sourceList(&Source, false);
    TPassEntryList targetList(&Target, false);
    TPassEntry *sourceHolder = sourceList.AddNew();
    TPassEntry *targetHolder = targetList.AddNew();
    // Started at the first copy that has links to store, so a run without any opens no write
    // transaction.
    std::optional<TWriteTransaction> transaction;
    for (const QString &text : CopiedIds) {
        const qint64 id = text.toLongLong();
        const qint32 kind = kindOfType(ItemTypeOfID(id));
        const qint64 partner = kind ? partnerIn(Records, kind, id, FromFirst) : 0;
        if (partner == 0)
            continue;
        sourceHolder->SetidItem(id);
        targetHolder->SetidItem(partner);
        TLinkList sourceNonText(sourceHolder, true);
        TLinkList targetText(targetHolder, false);
        TLinkList targetNonText(targetHolder, true);
        // The text links belong to the copy's own text and are already in the target, though they
        // still name items of Source. That is why both target lists are rewritten with Source as
        // their file.
        targetText.Load();
        sourceNonText.Load();
        targetNonText.Assign(sourceNonText, false);
        RewriteItemLinks(Source, targetText, Records, FromFirst);
        RewriteItemLinks(Source, targetNonText, Records, FromFirst);
        if (targetText.Count() == 0 && targetNonText.Count() == 0)
            continue;
        if (!transaction)
            transaction.emplace(Target, 1);
        targetText.Store(false);
        // The copy's own non-text links are replaced even when the source has none left.
        if (!targetNonText.Modified())
            targetNonText.Changed();
        targetNonText.Store(false);
    }
    // One commit covers the links of all copies handled in this direction.
    if (transaction)
        transaction->Commit();
}

void DbMergeItemLinks(TDB &First, TDB &Second, const QStringList &CopiedFromFirst,
                      const QStringList &CopiedFromSecond, TItemLinkRecords &Records, quint8 Mode,
                      TSyncType SyncType)
{
    // Done before either direction runs, as both translate through the same lists. The last
    // argument of each call tells which side of a record holds the source id.
    Records.LoadMissing(First, Second, SyncType);
    if (ModeToSecond(Mode))
        CarryItemLinks(First, Second, CopiedFromFirst, Records, true);
    if (ModeToFirst(Mode))
        CarryItemLinks(Second, First, CopiedFromSecond, Records, false);
}
