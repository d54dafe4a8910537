/*
 * Keeps an item's links in memory and moves them to and from a stream. Edits go through Changed,
 * which marks the list and stamps the owning item, while Append and the loading of a single link
 * bypass it. The list owns its links, and each link points back to its list to report edits.
 */
#include "items/core/links.h"

#include "items/core/item.h"
#include "items/core/item_stream.h"
#include "items/core/item_types.h"

TLink::TLink(TLinkList *List) : FList(List), FidLink(RandomPositiveInt64())
{
}

void TLink::SetLink(const QString &Value)
{
    if (Value != FLink) {
        FLink = Value;
        if (FList)
            FList->Changed();
    }
}

void TLink::StoreToStream(QIODevice &Stream) const
{
    WriteStreamInt64(Stream, FidLink);
    WriteStreamString(Stream, FLink);
}

void TLink::LoadFromStream(QIODevice &Stream)
{
    // Both reads finish before either field is set, so a read that threw would leave the link as
    // it was.
    const qint64 id = ReadStreamInt64(Stream);
    const QString link = ReadStreamString(Stream);
    FidLink = id;
    FLink = link;
}

TLinkList::TLinkList(TQRVLItem *Item, bool NonText) : FItem(Item), FNonText(NonText)
{
}

TLinkList::~TLinkList()
{
    // Freeing the list must not stamp the item, which may itself be going away.
    FItem = nullptr;
}

void TLinkList::Changed()
{
    FModified = true;
    if (FItem)
        FItem->SetLastChanged(NowDateTime());
}

TLink *TLinkList::Append()
{
    // Each link is its own allocation, so the returned pointer stays valid while the vector grows,
    // until the link is deleted or the list cleared.
    m_links.push_back(std::make_unique<TLink>(this));
    return m_links.back().get();
}

TLink *TLinkList::AddNew()
{
    TLink *link = Append();
    Changed();
    return link;
}

void TLinkList::Delete(int Index)
{
    m_links.erase(m_links.begin() + Index);
    Changed();
}

void TLinkList::Clear()
{
    // Clearing an empty list leaves the modified flag and the item's change time alone.
    if (m_links.empty())
        return;
    Changed();
    m_links.clear();
}

void TLinkList::Assign(const TLinkList &Source, bool FullCopy)
{
    if (&Source == this)
        return;
    Clear();
    for (const auto &source : Source.m_links) {
        TLink *link = AddNew();
        if (FullCopy)
            link->FidLink = source->FidLink;
        link->SetLink(source->FLink);
    }
    // AddNew and SetLink have stamped this list and its item for each link by now, so the source's
    // flag and time are copied last.
    if (FullCopy) {
        FModified = Source.FModified;
        if (FItem && Source.FItem) {
            FItem->SetLastChanged(Source.FItem->LastChanged());
            FItem->SetModified(Source.FItem->Modified());
        }
    }
}

void TLinkList::RenewIDs()
{
    if (m_links.empty())
        return;
    for (const auto &link : m_links)
        link->FidLink = RandomPositiveInt64();
    Changed();
}

int TLinkList::IndexOfLink(qint64 ID) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (m_links[size_t(i)]->FidLink == ID)
            return i;
    return -1;
}

int TLinkList::IndexOfLink(const QString &Link) const
{
    // A substring match: a search for "/notes/1" also finds "/notes/12".
    for (int i = Count() - 1; i >= 0; --i)
        if (m_links[size_t(i)]->FLink.contains(Link))
            return i;
    return -1;
}

void TLinkList::StoreToStream(QIODevice &Stream) const
{
    WriteStreamInt32(Stream, Count());
    for (const auto &link : m_links)
        link->StoreToStream(Stream);
}

void TLinkList::LoadFromStream(QIODevice &Stream)
{
    Clear();
    const qint32 count = ReadStreamCount(Stream, TLink::MinStreamRecordSize);
    for (qint32 i = 0; i < count; ++i)
        AddNew()->LoadFromStream(Stream);
}
