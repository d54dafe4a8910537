#pragma once

// Contact groups as group cards of the contacts' address book: a card whose unmapped property
// "X-ADDRESSBOOKSERVER-KIND" is "group", its members in "X-ADDRESSBOOKSERVER-MEMBER" lines
// ("urn:uuid:" and the member card's file name before its first "."), its parent in
// "X-QRVL-IDPARENT" (the parent's card file name). Members and parents go through mappings: a
// member contact without a mapping is left out both ways, and so is an unmapped parent (the group
// becomes a root group).
//
// TContGroupsSyncThread is the contacts worker's helper. It runs the group merge on the contacts
// worker's address book once the contacts are committed, and shares that worker's links list,
// changed-id list and contact mappings. It never outlives them: its owner declares them before the
// thread, calls Finish (or frees the thread) before it frees any of them, and starts the link
// threads that read the links list and the changed-id list only after Finish.

#include "sync/cloud/cloud_sync_thread.h"

#include "app/core/manual_reset_event.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>

class TCardDAVClient;
class TCDContact;
class TContact;
class TContactGroup;
class TSyncInfoList;
class TWDLinkList;

inline constexpr qint32 ContGroupsIDDatabase = -9;

// What a group copy reads and writes besides the group and its card.
struct TGroupCardContext
{
    // The group mappings: remote id (TextHashID of the file name), local group id, file name.
    const TSyncInfoList &GroupMappings;
    // The contact mappings: remote id, local contact id, the card's file name.
    const TSyncInfoList &ContactMappings;
    // The group field definitions' mappings (server id = idRecord, local id = idLocalRecord).
    const TSyncInfoList &FieldMappings;
    TWDLinkList &Links;
    // Server to local: the group's id joins it.
    QStringList *ChangedItems = nullptr;
    // "SetPictureError" when a card's PHOTO is no picture.
    std::function<void(const QString &)> Log;
};

// The group's name (field 80) equals the card's FN exactly.
bool SameGroup(const TCDContact &Card, TContact &Group);

// Local to server: name, the group's phones, e-mail, URL and address, notes, parent, position,
// expanded state, private and read-only flags, custom group fields, members and tags. What the
// card holds of other clients (other properties, a PHOTO) stays. Flags the card for the batch
// store and registers the group's non-text links under the card's file name. A member id that is
// no number raises EConvertError.
void CopyGroupToCard(TContactGroup &Group, TCDContact &Card, const TGroupCardContext &Context);

// Server to local, the same fields back. False, with the group untouched, for a card whose data
// were never read (a placeholder or a card known from the listing only): an empty card never
// wipes a group. A custom field name that is no number raises EConvertError.
bool CopyCardToGroup(TCDContact &Card, TContactGroup &Group, const TGroupCardContext &Context);

// The member contact ids written as member lines, and back: ids the mappings do not know are
// dropped. A line of Ids that is no number raises EConvertError.
QStringList GroupCardMembers(const TCDContact &Card, const TSyncInfoList &ContactMappings);
void SetGroupCardMembers(TCDContact &Card, const QStringList &Ids, const TSyncInfoList &ContactMappings);

// What the contacts worker gives its groups thread. None of it is owned by the thread.
struct TContGroupsShared
{
    // The chosen address book, its listing (and, after the contacts' multiget, the data of every
    // card the contact mappings do not know) in its card list.
    TCardDAVClient &Addressbook;
    // Whoever uses the address book once ContactsCommitted is set holds it: the contacts worker
    // takes it before it sets ContactsCommitted and lets it go after its batch store; the groups
    // thread then holds it from its first look at the cards to the end of its own batch store.
    std::mutex &AddressbookLock;
    // Read from ContactsCommitted on; the owner changes and stores them no more until Finish.
    const TSyncInfoList &ContactMappings;
    // The contacts' links list ("ContLinks.csv") and the ids copied down in this run: the thread
    // adds to them after ContactsCommitted; the owner does not touch them again before Finish.
    TWDLinkList &Links;
    QStringList &ChangedItems;
    // Set by the owner once the contacts are committed (and ContactMappings are final).
    TManualResetEvent &ContactsCommitted;
    // The run's contacts-done event: set by the thread once the groups are committed.
    TManualResetEvent &GroupsDone;
    // The address book's ctag equals the stored one: no card was listed, mapped groups become
    // placeholders.
    bool AddressbookUnchanged = false;
};

// The points between the phases of a run, before anything is stored.
enum class TGroupsPhase {
    ContactsCommitted,
    ServerItems,
    LocalGroups,
    Mappings,
    LocalChanges,
    Multiget,
    ServerPass,
    NewLocal,
    LocalStore,
    BatchStore
};

// Made and started (Start) by the contacts worker after it has listed the address book. The thread
// starts the group field definitions ("GroupFields.csv", mappings -8) and the group attachments
// ("ContGroupAttachments.csv"), then waits for ContactsCommitted, for the run's stop, or for its
// owner to let it go. It stops with the run: the run's stop event ends every wait and the merge
// leaves at its next test, storing nothing it has not stored yet.
class TContGroupsSyncThread : public TBaseOwnCloudThread
{
public:
    TContGroupsSyncThread(TOwnCloudSyncThread &Run, const TContGroupsShared &Shared);
    // Finish.
    ~TContGroupsSyncThread() override;

    // Lets the thread go on to its end and waits for it: a merge whose contacts were committed
    // runs to its end (unless the run stops); one still waiting for them leaves at once. True when
    // the groups were merged and stored completely. Afterwards the thread uses none of the shared
    // objects; later calls answer the same. Never while holding AddressbookLock.
    bool Finish();

protected:
    void ExecuteSync() override;
    // Whether the run goes on after the phase: not once it is stopped.
    virtual bool Continue(TGroupsPhase Phase)
    {
        Q_UNUSED(Phase);
        return !Cancelled();
    }

private:
    TContGroupsShared FShared;
    // Set when the owner lets the thread go (Finish).
    TManualResetEvent FOwnerGone;
    std::atomic<bool> FCompleted{false};
    bool FLetGo = false;
    bool FResult = false;
};
