#pragma once

// The links of one item. An item has two lists: its text links, which its formatted texts refer to
// by link id (the text holds the decimal id as the link target), and its non-text links, the
// items and files the user attached to it. Rows live in the Links table.

#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class TLinkList;
class TQRVLItem;

class TLink
{
public:
    // A new link with a fresh random id.
    explicit TLink(TLinkList *List);

    TLinkList *List() const { return FList; }
    qint64 idLink() const { return FidLink; }
    // An item URL (full or short form) or any other link text: file path, web address.
    const QString &Link() const { return FLink; }
    // A different text (compared exactly) marks the list changed.
    void SetLink(const QString &Value);

    void StoreToStream(QIODevice &Stream) const;
    void LoadFromStream(QIODevice &Stream);
    static constexpr int MinStreamRecordSize = 12;

private:
    friend class TLinkList;
    TLinkList *FList;
    qint64 FidLink;
    QString FLink;
};

class TLinkList
{
public:
    TLinkList(TQRVLItem *Item, bool NonText);
    ~TLinkList();
    TLinkList(const TLinkList &) = delete;
    TLinkList &operator=(const TLinkList &) = delete;

    TQRVLItem *Item() const { return FItem; }
    // Binds a list that was read detached to its item.
    void SetItem(TQRVLItem *Value) { FItem = Value; }
    bool NonText() const { return FNonText; }
    bool Modified() const { return FModified; }

    int Count() const { return int(m_links.size()); }
    TLink *Get(int Index) const { return m_links[size_t(Index)].get(); }

    // Marks the list modified and stamps the item's change time.
    void Changed();
    // A new link with a new id; neither the list nor the item counts as changed.
    TLink *Append();
    TLink *AddNew();
    void Delete(int Index);
    void Clear();
    void Assign(const TLinkList &Source, bool FullCopy);

    // Gives every link a new id and marks the list changed: a pasted copy must not reuse the ids of
    // its source, which key the Links table.
    void RenewIDs();

    // The highest index with that id, -1 when none.
    int IndexOfLink(qint64 ID) const;
    // The highest index whose text contains Link (exact case), -1 when none.
    int IndexOfLink(const QString &Link) const;

    // Replaces the links by the item's stored rows of this list's kind; not modified afterwards.
    void Load();
    // Rewrites the item's rows of this kind when the list is modified, inside write transaction 1
    // that the caller started; New skips deleting rows a new item cannot have. Links into the open
    // database are kept in their short form.
    void Store(bool New);

    // The link sub-record of the item stream. A list read from a stream is modified, so the next
    // store rewrites its rows.
    void StoreToStream(QIODevice &Stream) const;
    void LoadFromStream(QIODevice &Stream);

private:
    TQRVLItem *FItem;
    bool FNonText;
    bool FModified = false;
    std::vector<std::unique_ptr<TLink>> m_links;
};
