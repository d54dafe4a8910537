/*
 * Implements what items have in common: identity, access masks, place in the tree, tags, links,
 * attachments and the stream format. A typical setter first checks NetworkReadOnly and whether the
 * value differs, then calls DoBeforeChange, changes the field and calls Touch; refusals are
 * silent. The load methods write the fields directly, without that sequence. Events and look-ups
 * by id go through the owning list, which may be null. Link and attachment lists are made on first
 * use, and their mere existence matters to Assign, MoveToList and StoreToStream.
 */
#include "items/core/item.h"

#include "items/core/attachments.h"
#include "items/core/item_list.h"
#include "items/core/item_services.h"
#include "items/core/item_stream.h"
#include "items/core/item_url.h"
#include "items/core/links.h"

#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "app/utils/text_utils.h"

#include <QIODevice>

#include <algorithm>

namespace {

// Longer parent chains are broken data; walking on would never end on a cycle.
constexpr int MaxTreeDepth = 1000;

// Tag names of a stored or displayed tag list.
QStringList tagNames(const QString &tags)
{
    QStringList names;
    SplitCommaList(names, tags);
    return names;
}

bool containsNoCase(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

// In network mode a new item's write mask is 0 if new items are read-only, else its read mask, or
// AccessEverybody when the read mask is 0. Indexed types take the list's count as index, so with
// three items listed the new one gets 3.
TQRVLItem::TQRVLItem(TQRVLItemList *List, TItemType ItemType) : FList(List), FItemType(ItemType)
{
    FidItem = NewItemID(ItemType);
    const TItemUserRights &rights = ItemUserRights();
    if (rights.NetworkMode) {
        FReadAccess = rights.NewItemAccess;
        FWriteAccess = rights.NewItemReadOnly ? 0 : (FReadAccess != 0 ? FReadAccess : AccessEverybody);
    }
    FidEditor = CurrentUserID();
    FCreated = FLastChanged = NowDateTime();
    if (IndexedItemTypes.contains(ItemType))
        SetIndex(List ? List->Count() : 0);
}

TQRVLItem::~TQRVLItem() = default;

// While a TFill is open the new time is only noted as due; the end of the outermost fill sets it
// once for all changes. FModified is set at once in either case.
void TQRVLItem::Touch()
{
    FModified = true;
    if (FFills > 0)
        FStampDue = true;
    else
        FLastChanged = NowDateTime();
}

TQRVLItem::TFill::~TFill()
{
    if (--m_item.FFills == 0 && m_item.FStampDue) {
        m_item.FStampDue = false;
        m_item.FLastChanged = NowDateTime();
    }
}

// Call this before the field changes, so that the handler still sees the old state.
void TQRVLItem::DoBeforeChange()
{
    if (FList && FList->OnBeforeChange)
        FList->OnBeforeChange(this);
}

void TQRVLItem::DoStore()
{
    if (FList && FList->OnStore)
        FList->OnStore(this);
    if (FModified)
        FIsStored = true;
}

void TQRVLItem::DoCancel()
{
    if (FList && FList->OnCancel)
        FList->OnCancel(this);
}

void TQRVLItem::DoDelete()
{
    if (FList && FList->OnDelete)
        FList->OnDelete(this);
}

void TQRVLItem::DoTagsChange()
{
    if (FList && FList->OnTagsChange)
        FList->OnTagsChange(this);
}

// The list's index needs the old id to find its entry, so it is told before FidItem changes. Under
// the new id the item counts as not stored.
void TQRVLItem::SetidItem(qint64 ID)
{
    if (ID == FidItem)
        return;
    if (FList)
        FList->indexRename(this, FidItem, ID);
    FidItem = ID;
    FIsStored = false;
}

// Refuses a parent that would close a cycle. If 3 lies under 2 and 2 under 1, moving 1 below 3
// fails because HasParent finds 1 above 3. The item itself is tested separately, since HasParent
// looks only at parent ids.
void TQRVLItem::SetidParent(qint64 ID)
{
    if (NetworkReadOnly() || ID == idParent())
        return;
    if (ID != 0 && ID != -1 && FList) {
        TQRVLItem *target = FList->FindItem(ID);
        if (target && (target == this || target->HasParent(FidItem)))
            return;
    }
    DoBeforeChange();
    FidParent = ID;
    TQRVLItem *parent = Parent();
    // Below a parent that is not public the item takes over the parent's read mask.
    // SetStatusReadOnly(false) derives the write mask from the read mask, so it must come second.
    if (parent && parent->Status() != isPublic) {
        SetAccess(parent->FReadAccess);
        SetStatusReadOnly(false);
    }
    Touch();
}

// Both masks move together, from 6 and 6 to 2 and 2 for example, but an item that is read-only by
// status keeps its write mask and so stays read-only.
void TQRVLItem::SetAccess(quint64 Mask)
{
    if (NetworkReadOnly())
        return;
    if (Mask == FReadAccess && (StatusReadOnly() || Mask == FWriteAccess))
        return;
    DoBeforeChange();
    if (!StatusReadOnly())
        FWriteAccess = Mask;
    FReadAccess = Mask;
    Touch();
}

void TQRVLItem::SetLastChanged(TDateTime Value)
{
    // A time given after the changes of an open fill stands, as it would without the fill, also
    // when it is the time the item had before them.
    FStampDue = false;
    if (Value == FLastChanged)
        return;
    DoBeforeChange();
    FLastChanged = Value;
    // Set by hand, because Touch would replace the given time with the current one.
    FModified = true;
}

// Custom exists only in network mode: a read mask of 6 is custom there and public otherwise.
TItemStatus TQRVLItem::Status() const
{
    if (FReadAccess == 0)
        return isPrivate;
    if (FReadAccess == AccessEverybody || !ItemUserRights().NetworkMode)
        return isPublic;
    return isCustom;
}

// Custom is refused because it names no mask; SetAccess sets one. The write mask is left as it is.
void TQRVLItem::SetStatus(TItemStatus Value)
{
    if (NetworkReadOnly() || Value == isCustom)
        return;
    const quint64 mask = Value == isPublic ? AccessEverybody : 0;
    if (mask == FReadAccess)
        return;
    DoBeforeChange();
    FReadAccess = mask;
    Touch();
}

// Making an item writable copies its read mask to the write mask. A private item has 0 there,
// which would keep it read-only, so the current user's WriteMask is used instead.
void TQRVLItem::SetStatusReadOnly(bool Value)
{
    if (NetworkReadOnly())
        return;
    const quint64 mask = Value ? 0 : (FReadAccess != 0 ? FReadAccess : ItemUserRights().WriteMask);
    if (mask == FWriteAccess)
        return;
    DoBeforeChange();
    FWriteAccess = mask;
    Touch();
}

// A history item is locked in every mode, other items only in network mode. There a user needs a
// nonzero WriteMask and either a shared bit or to be the item's editor: WriteMask 4 fits write
// access 6 (4 & 6 = 4) but not 2. FullAccess overrides a failed test, though not the history lock.
bool TQRVLItem::NetworkReadOnly() const
{
    if (FHistory)
        return true;
    const TItemUserRights &rights = ItemUserRights();
    if (!rights.NetworkMode)
        return false;
    if (rights.WriteMask != 0 && ((rights.WriteMask & FWriteAccess) != 0 || FidEditor == CurrentUserID()))
        return false;
    return !rights.FullAccess;
}

// In network mode a read-only status does not lock by itself, as the item's editor may still
// change it; NetworkReadOnly decides alone.
bool TQRVLItem::ReadOnly() const
{
    return (StatusReadOnly() && !ItemUserRights().NetworkMode) || NetworkReadOnly();
}

bool TQRVLItem::CanExport() const
{
    return ItemModelSettings().ExportPrivate || FReadAccess != 0;
}

// The cached pointer counts only while its id equals the parent id, so changing FidParent needs no
// reset. The check reads through FParent, so that item must still be alive.
TQRVLItem *TQRVLItem::Parent()
{
    const qint64 pid = idParent();
    if (IsNoParentID(pid) || pid == FidItem)
        return nullptr;
    if (FParent && FParent->FidItem == pid)
        return FParent;
    FParent = FList ? FList->FindItem(pid) : nullptr;
    return FParent;
}

// A root item has level 0 and its grandchild 2. A chain that reaches MaxTreeDepth also gives 0.
int TQRVLItem::Level()
{
    int level = 0;
    for (TQRVLItem *p = Parent(); p; p = p->Parent())
        if (++level >= MaxTreeDepth)
            return 0;
    return level;
}

// Lists the ancestors' subjects without the item's own: an item in B under A gives "\A\B\". A root
// gives "\", while an empty text means that a parent was not found or the chain is too long.
QString TQRVLItem::Path()
{
    if (IsNoParentID(idParent()) || idParent() == FidItem)
        return QStringLiteral("\\");
    QStringList subjects;
    TQRVLItem *item = this;
    while (!IsNoParentID(item->idParent()) && item->idParent() != item->FidItem) {
        TQRVLItem *parent = item->Parent();
        if (!parent || subjects.size() >= MaxTreeDepth)
            return QString();
        subjects.prepend(parent->Subject());
        item = parent;
    }
    QString path = QStringLiteral("\\");
    for (const QString &subject : subjects)
        path += subject + u'\\';
    return path;
}

// Compares the stored parent id before looking the parent up, so a direct parent that is not in
// the list still matches.
bool TQRVLItem::HasParent(qint64 AidParent)
{
    TQRVLItem *item = this;
    for (int step = 0; item && step < MaxTreeDepth; ++step) {
        if (AidParent == item->FidParent)
            return true;
        item = item->Parent();
    }
    return false;
}

bool TQRVLItem::HasReadOnlyChild()
{
    if (!FList)
        return false;
    for (int i = FList->Count() - 1; i >= 0; --i) {
        TQRVLItem *item = FList->Get(i);
        if (item != this && item->ReadOnly() && item->HasParent(FidItem))
            return true;
    }
    return false;
}

// The index is user data: changing it leaves FModified and the change time alone and raises no
// event.
void TQRVLItem::SetIndex(qint32 Value)
{
    if (Value == FIndex)
        return;
    FIndex = Value;
    FUserDataModified = true;
}

// Duplicates are dropped only when sorting is on: "work,Home,home" then reads "Home, work".
QString TQRVLItem::Tags() const
{
    if (FTags.isEmpty())
        return QString();
    QString tags = FTags;
    if (ItemModelSettings().TagsSort) {
        QStringList names = tagNames(FTags);
        // Stable, so of two spellings of one name the stored first one is shown.
        std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QStringList unique;
        for (const QString &name : names)
            if (unique.isEmpty() || unique.last().compare(name, Qt::CaseInsensitive) != 0)
                unique << name;
        tags = unique.join(u',');
    }
    return tags.replace(u',', QLatin1String(", "));
}

// Blanks and semicolons separate names just as commas do, so a name cannot contain a blank. ", "
// is replaced first, as "a, b" would otherwise turn into "a,,b" with an empty entry.
void TQRVLItem::SetTags(const QString &Value)
{
    if (NetworkReadOnly())
        return;
    QStringList names;
    if (!Value.isEmpty()) {
        QString text = Value;
        text.remove(u'"');
        text.replace(QLatin1String(", "), QLatin1String(","));
        text.replace(u' ', u',');
        text.replace(u';', u',');
        names = tagNames(text);
    }
    changeTags(names);
}

// Names become known tags even if the item does not change. The comparison uses the displayed
// order: with sorting on, giving "a,b" to an item that stores "b,a" is no change. Rights are not
// checked here; SetTags does that.
void TQRVLItem::changeTags(const QStringList &names)
{
    const QString text = names.join(u',');
    if (!names.isEmpty())
        ItemModelServices().addKnownTags(FList ? FList->DB() : nullptr, names);
    if (Tags().replace(QLatin1String(", "), QLatin1String(",")) == text)
        return;
    DoBeforeChange();
    FTags = text;
    Touch();
    DoTagsChange();
}

bool TQRVLItem::HasTag(const QString &TagName) const
{
    return containsNoCase(tagNames(FTags), TagName);
}

void TQRVLItem::AddTag(const QString &TagName)
{
    QStringList names = tagNames(FTags);
    if (containsNoCase(names, TagName))
        return;
    names << TagName;
    SetTags(names.join(u','));
}

void TQRVLItem::RemoveTag(const QString &TagName)
{
    RenameTag(TagName, QString());
}

// Changes one entry, the last that matches regardless of case; an empty NewTag removes it.
void TQRVLItem::RenameTag(const QString &OldTag, const QString &NewTag)
{
    QStringList names = tagNames(FTags);
    qsizetype at = names.size() - 1;
    while (at >= 0 && names.at(at).compare(OldTag, Qt::CaseInsensitive) != 0)
        --at;
    if (at < 0)
        return;
    if (NewTag.isEmpty())
        names.removeAt(at);
    else
        names[at] = NewTag;
    SetTags(names.join(u','));
}

QString TQRVLItem::TagsHTML() const
{
    const QString tags = Tags();
    const TItemModelServices &services = ItemModelServices();
    if (services.tagColorsEmpty())
        return QString(tags).replace(u',', u' ');
    QStringList parts;
    for (const QString &name : tagNames(tags)) {
        const int color = services.lookupTagColor(name);
        if (color == NoColor) {
            parts << name;
            continue;
        }
        // Colours are stored as 0x00BBGGRR; the markup wants RRGGBB.
        const quint32 c = quint32(color);
        // For example 0x000080FF has red FF, green 80 and blue 00, and becomes FF8000.
        const quint32 rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        QString escaped = name;
        escaped.replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
        // The colour goes in first, padded to six digits. The name goes in last, so a "%1" inside
        // it is not taken for a place marker.
        parts << QStringLiteral("<fb color=\"#%1\"> %2 </fb>").arg(rgb, 6, 16, QChar(u'0')).arg(escaped);
    }
    return parts.join(u' ');
}

TLinkList &TQRVLItem::Links()
{
    if (!FLinks)
        FLinks = std::make_unique<TLinkList>(this, false);
    return *FLinks;
}

TLinkList &TQRVLItem::NonTextLinks()
{
    if (!FNonTextLinks)
        FNonTextLinks = std::make_unique<TLinkList>(this, true);
    return *FNonTextLinks;
}

qint64 TQRVLItem::AddLink(const QString &Link)
{
    // An exact match: reusing a link whose text merely contains this one would point ".../notes/5"
    // at ".../notes/55".
    TLinkList &links = Links();
    for (int i = links.Count() - 1; i >= 0; --i)
        if (links.Get(i)->Link() == Link)
            return links.Get(i)->idLink();
    TLink *link = links.AddNew();
    link->SetLink(Link);
    return link->idLink();
}

QString TQRVLItem::URLsToLinkIDs(const QString &Text)
{
    if (!Text.contains(QLatin1String("qrvl://"), Qt::CaseInsensitive))
        return Text;
    // The links of one run share one target; each distinct target is registered once.
    QHash<QString, QString> ids;
    return RewriteTagTextURLs(Text, [&](QString &url) {
        if (!IsItemURL(url))
            return;
        auto it = ids.find(url);
        if (it == ids.end())
            it = ids.insert(url, QString::number(AddLink(url)));
        url = *it;
    });
}

// An ordinary web address is no number and is looked up as 0. A target for which GetLink gives an
// empty text stays as it is.
QString TQRVLItem::LinkIDsToURLs(const QString &Text)
{
    if (!Text.contains(QLatin1String("<a href="), Qt::CaseInsensitive))
        return Text;
    return RewriteTagTextURLs(Text, [this](QString &url) {
        if (url.isEmpty())
            return;
        const QString link = GetLink(url.toLongLong());
        if (!link.isEmpty())
            url = link;
    });
}

// Changes only the item's own list pointer; neither list's contents are touched. An item that
// already has link or attachment lists is refused, as its attachment list was made with the old
// list's database. The cached parent belongs to the old list and is dropped.
bool TQRVLItem::MoveToList(TQRVLItemList &List)
{
    if (FLinks || FNonTextLinks || FAttachments)
        return false;
    FList = &List;
    FParent = nullptr;
    return true;
}

// Link ids are turned into URLs on the first call only; LoadSubject clears the flag for a new
// text.
QString TQRVLItem::SubjectHTML()
{
    if (!FSubjectHTMLLinksLoaded) {
        FSubjectHTML = LinkIDsToURLs(FSubjectHTML);
        FSubjectHTMLLinksLoaded = true;
    }
    return FSubjectHTML;
}

TAttachmentList &TQRVLItem::Attachments()
{
    if (!FAttachments)
        FAttachments = std::make_unique<TAttachmentList>(FList ? FList->DB() : nullptr, FidItem);
    // Occurrences of a repeating event share the attachments of the series head.
    const bool occurrence = FList && FList->ItemType() == itTask && !IsNoParentID(idParent());
    // Set on each call, because the item's id or parent may have changed since the list was made.
    FAttachments->SetidParent(occurrence ? idParent() : FidItem);
    return *FAttachments;
}

TDateTime TQRVLItem::LatestCreated()
{
    TDateTime latest = FCreated;
    if (FList && TreeItemTypes.contains(FList->ItemType()))
        for (int i = 0; i < FList->Count(); ++i) {
            TQRVLItem *item = FList->Get(i);
            if (item != this && item->HasParent(FidItem))
                latest = qMax(latest, item->FCreated);
        }
    return latest;
}

TDateTime TQRVLItem::LatestChanged()
{
    TDateTime latest = FLastChanged;
    if (FList && TreeItemTypes.contains(FList->ItemType()))
        for (int i = 0; i < FList->Count(); ++i) {
            TQRVLItem *item = FList->Get(i);
            if (item != this && item->HasParent(FidItem))
                latest = qMax(latest, item->FLastChanged);
        }
    return latest;
}

// Without FullCopy the item takes access, tags, links and attachments but keeps its own identity
// and times, and a locked item is left alone.
void TQRVLItem::Assign(TQRVLItem &Item, bool FullCopy)
{
    if (&Item == this || (NetworkReadOnly() && !FullCopy))
        return;
    FWriteAccess = Item.FWriteAccess;
    FReadAccess = Item.FReadAccess;
    if (!Item.FAttachments) {
        if (FAttachments)
            FAttachments->Clear();
    } else if (!(FList && FList->ItemType() == itTask && !IsNoParentID(idParent()))) {
        // Not reached for an occurrence of a repeating event, whose list stands for the series
        // head's attachments.
        Attachments().Assign(*Item.FAttachments, FullCopy);
    }
    SetTags(Item.FTags);
    if (!Item.FNonTextLinks && FullCopy) {
        FNonTextLinks.reset();
    } else {
        TLinkList &source = Item.NonTextLinks();
        // The source's references may not have been read yet.
        if (source.Count() == 0 && !source.Modified())
            source.Load();
        NonTextLinks().Assign(source, FullCopy);
    }
    // This block stays last: SetTags above may stamp and mark the item, and the copied time and
    // flags must replace that.
    if (FullCopy) {
        SetidItem(Item.FidItem);
        FidParent = Item.idParent();
        FTag = Item.FTag;
        FIndex = Item.FIndex;
        FAttNamesLoaded = Item.FAttNamesLoaded;
        FAttachmentNames = Item.FAttachmentNames;
        FCreated = Item.FCreated;
        FLastChanged = Item.FLastChanged;
        FStampDue = false; // the copied time stands
        FidEditor = Item.FidEditor;
        FModified = Item.FModified;
        FUserDataModified = Item.FUserDataModified;
        FHistory = Item.FHistory;
        FSubjectOrig = FSubject;
    }
}

void TQRVLItem::LoadBaseFields(qint64 idParent, quint64 ReadAccess, quint64 WriteAccess, qint32 idEditor)
{
    FidParent = idParent;
    FReadAccess = ReadAccess;
    FWriteAccess = WriteAccess;
    FidEditor = idEditor;
}

void TQRVLItem::LoadSubject(const QString &Subject, const QString &SubjectHTML)
{
    FSubject = FSubjectOrig = Subject;
    FSubjectHTML = SubjectHTML;
    FSubjectHTMLLinksLoaded = false;
}

// The order must match LoadFromStream. The 0 written for a missing list is read back there by the
// list's own LoadFromStream. SubjectHTML() is called instead of reading the field, so that URLs
// are written and not link ids.
void TQRVLItem::StoreToStream(QIODevice &Stream)
{
    WriteStreamInt64(Stream, FidItem);
    WriteStreamInt64(Stream, idParent());
    WriteStreamUInt64(Stream, FReadAccess);
    WriteStreamUInt64(Stream, FWriteAccess);
    WriteStreamString(Stream, FSubject);
    WriteStreamString(Stream, SubjectHTML());
    WriteStreamInt32(Stream, FIndex);
    if (FAttachments)
        FAttachments->StoreToStream(Stream);
    else
        WriteStreamInt32(Stream, 0);
    WriteStreamString(Stream, FTags);
    if (FNonTextLinks)
        FNonTextLinks->StoreToStream(Stream);
    else
        WriteStreamInt32(Stream, 0);
}

void TQRVLItem::LoadFromStream(QIODevice &Stream)
{
    // Read into temporaries first, so damaged data leaves the item as it was.
    const qint64 id = ReadStreamInt64(Stream);
    const qint64 parent = ReadStreamInt64(Stream);
    const quint64 readAccess = ReadStreamUInt64(Stream);
    const quint64 writeAccess = ReadStreamUInt64(Stream);
    const QString subject = ReadStreamString(Stream);
    const QString subjectHTML = ReadStreamString(Stream);
    const qint32 index = ReadStreamInt32(Stream);
    // Takes the id just read, as FidItem still holds the old one.
    auto attachments = std::make_unique<TAttachmentList>(FList ? FList->DB() : nullptr, id);
    attachments->LoadFromStream(Stream);
    const QString tags = ReadStreamString(Stream);
    // Read detached, so the item's change time and events stay untouched.
    auto links = std::make_unique<TLinkList>(nullptr, true);
    links->LoadFromStream(Stream);

    // Goes through the setter so that the list's index follows the new id.
    SetidItem(id);
    FidParent = parent;
    FReadAccess = readAccess;
    FWriteAccess = writeAccess;
    FSubject = subject;
    // A stream holds item URLs, never link ids.
    FSubjectHTML = subjectHTML;
    FSubjectHTMLLinksLoaded = true;
    FIndex = index;
    // Frees any earlier attachment list, so references obtained from Attachments() before this
    // call become invalid.
    FAttachments = std::move(attachments);
    FTags = tags;
    // Modified from the read, so the next store rewrites the rows.
    links->SetItem(this);
    FNonTextLinks = std::move(links);
}
