#pragma once

// Item links on the cloud server. A link names a local id, which means nothing on another
// computer, so each kind keeps a links file in the run's folder ("ID;idItem;Link;NonText;") and
// its texts carry link numbers of that file instead of item URLs. A row's Link is in server form,
// "/" type word "/" server id (a note page adds "/" and the page's server id), unless no mapping
// knew the target when it went up, or it names another database: then it is the URL as it was.
//
// A kind worker uses the list and its threads in this order: TWDLinksLoadThread fills the list
// while the worker lists its server items (the worker waits for its end before the first copy);
// the copies go through ItemLinksToLinkNumbers / LinkNumbersToItemLinks and the two non-text
// copiers; after its commit and done event TWDLinksSyncThread turns the added rows into server
// form and writes the file; after its mappings are stored TLinksSyncThread turns the server form
// in the database rows of the items copied down into this database's ids. The worker frees the
// threads (each waits for its end), then the list.
//
// Threads: the list is touched by one thread at a time, handed over by the waits above.

#include "sync/cloud/cloud_sync_thread.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDB;
class TLinkList;
class TQRVLItem;

// Links files by kind; "PassLinks.csv" goes enciphered.
inline const char *const EventLinksFileName = "TaskLinks.csv";
inline const char *const ToDoLinksFileName = "ToDoLinks.csv";
inline const char *const NoteLinksFileName = "NoteLinks.csv";
inline const char *const ContactLinksFileName = "ContLinks.csv";
inline const char *const PassEntryLinksFileName = "PassLinks.csv";

// One row of a links file.
class TWDLink
{
public:
    qint64 ID = 0;
    // The server id of the item holding the link, as text.
    QString idItem;
    QString Link;
    bool NonText = false;
    // Added in this run: Link is still in local form.
    bool Added = false;
};

class TWDLinkList
{
public:
    explicit TWDLinkList(const QString &DatabaseName);
    ~TWDLinkList();
    TWDLinkList(const TWDLinkList &) = delete;
    TWDLinkList &operator=(const TWDLinkList &) = delete;

    const QString &DatabaseName() const { return FDatabaseName; }
    // Rows were added or removed since the load.
    bool Changed() const { return FChanged; }
    int Count() const { return int(m_links.size()); }
    TWDLink *Get(int Index) const { return m_links[size_t(Index)].get(); }

    // The first row of that item with that number (or that exact link text); -1 when none.
    int IndexOfLinkID(const QString &ItemText, qint64 LinkNumber) const;
    int IndexOfLinkText(const QString &ItemText, const QString &LinkText) const;
    // The row's link, a server-form one as an item URL of the local database; empty for 0 or an
    // unknown number.
    QString LinkText(const QString &ItemText, qint64 LinkNumber) const;
    // The number of the item's row with that link and kind (text or non-text), else of a new row.
    qint64 AddLink(const QString &ItemText, const QString &LinkText, bool NonText);
    void DeleteItemLinks(const QString &ItemText);
    void DeleteItemLinks(qint64 ItemID);

    // Tag text going up: item URLs become link numbers of the item's rows.
    QString ItemLinksToLinkNumbers(const QString &ItemText, const QString &TagText);
    QString ItemLinksToLinkNumbers(qint64 ItemID, const QString &TagText);
    // Tag text coming down: known link numbers become their links; any other target stays.
    QString LinkNumbersToItemLinks(const QString &ItemText, const QString &TagText) const;
    QString LinkNumbersToItemLinks(qint64 ItemID, const QString &TagText) const;

    // Replaces the rows by the file's (a missing file gives none). Raises ECloudSyncError when a
    // required column is missing, and what the server raised.
    void Load(TBaseOwnCloudThread &Thread, const QString &FileName, bool Encrypted);
    // Writes the rows when they changed, or when a file password was entered in this run (the
    // file then goes up under that password).
    void Store(TBaseOwnCloudThread &Thread, const QString &FileName, bool Encrypted);

private:
    QString FDatabaseName;
    bool FChanged = false;
    std::vector<std::unique_ptr<TWDLink>> m_links;
};

// Registers the non-text rows of the list for ItemText as new non-text links of Item (its links
// are neither loaded nor cleared here).
void CopyNonTextLinksToItem(const TWDLinkList &Links, const QString &ItemText, TQRVLItem &Item);
// Registers the item's stored non-text links in the list under ItemText.
void CopyNonTextLinksToList(TQRVLItem &Item, const QString &ItemText, TWDLinkList &Links);

// A notes worker gives the link threads its page mappings beside its note mappings; both must
// stay valid until the worker object is freed.
class TNotePageMappingsSource
{
public:
    virtual ~TNotePageMappingsSource() = default;
    virtual TSyncInfoList *PageMappings() const = 0;
};

// Loads the links file into the list.
class TWDLinksLoadThread : public TBaseOwnCloudThread
{
public:
    TWDLinksLoadThread(TOwnCloudSyncThread &Run, TWDLinkList &Links, const QString &FileName, bool Encrypted);
    ~TWDLinksLoadThread() override;

protected:
    void ExecuteSync() override;

private:
    TWDLinkList &FLinks;
    const QString FIndexFileName;
    const bool FEncrypted;
};

// What the threads that rewrite links share: the mappings of every kind a link may name. A kind
// the run has a worker for gives its Mappings() (and a notes worker its PageMappings()) once its
// done event is set; any other kind's are loaded from the database, owned by the thread.
class TLinksSyncBaseThread : public TBaseOwnCloudThread
{
public:
    ~TLinksSyncBaseThread() override;

    // False when the mappings cannot be had: the awaited worker failed or the run stopped.
    bool GetEventMappings(TSyncInfoList *&Mappings);
    bool GetToDoMappings(TSyncInfoList *&Mappings);
    bool GetNoteMappings(TSyncInfoList *&Mappings);
    bool GetNotePageMappings(TSyncInfoList *&Mappings);
    bool GetContactMappings(TSyncInfoList *&Mappings);
    bool GetPassEntryMappings(TSyncInfoList *&Mappings);

    // Server-form links of one list (and short ones of this database) become links to this
    // database's items; links no mapping knows keep their text. False when a getter failed: the
    // rest of the list keeps its text.
    bool LocalizeItemLinks(TLinkList &Links);

protected:
    TLinksSyncBaseThread(TOwnCloudSyncThread &Run, TCloudKind Kind);
    // The thread's own connection, opened on first need.
    TDB &Connection();
    // The server form of id by the link's type word (ByIDStr: the DAV kinds by their server file
    // names); empty when no mapping knows it. False when a getter failed.
    bool mappedLink(const QString &Link, qint64 ID, bool ByIDStr, QString &Mapped);

private:
    struct TSlot
    {
        TSyncInfoList *Mappings = nullptr;
        std::unique_ptr<TSyncInfoList> Owned;
    };
    enum TSlotIndex { slEvents, slToDos, slNotes, slNotePages, slContacts, slPassEntries, slCount };
    bool getMappings(TSlotIndex Slot, TSyncInfoList *&Mappings);

    std::unique_ptr<TDB> FDB;
    TSlot FSlots[slCount];
};

// Rewrites the rows added in this run into server form and writes the links file.
class TWDLinksSyncThread : public TLinksSyncBaseThread
{
public:
    TWDLinksSyncThread(TOwnCloudSyncThread &Run, TWDLinkList &Links, const QString &DatabaseName,
                       const QString &FileName, bool Encrypted);
    ~TWDLinksSyncThread() override;

protected:
    void ExecuteSync() override;

private:
    TWDLinkList &FLinks;
    const QString FDatabaseName;
    const QString FIndexFileName;
    const bool FEncrypted;
};

// Rewrites the stored links of the items copied down in this run (decimal local ids).
class TLinksSyncThread : public TLinksSyncBaseThread
{
public:
    TLinksSyncThread(TOwnCloudSyncThread &Run, const QStringList &ItemIDs);
    ~TLinksSyncThread() override;

protected:
    void ExecuteSync() override;

private:
    const QStringList &FItemIDs;
};
