#pragma once

// The contacts of one local account kept in step with the cards of the address book named
// "Quorvantelix" on the profile's CardDAV server (the service's "/qrvl/" root, or the self-hosted
// server's "remote.php/dav/"). A card is written and read by cloud_contact_card.h.
//
// The address book's ctag saves the listing: when it equals "AddressbookCTag" the mapped contacts
// stand for their cards as placeholders, whose data are read only when a card must be copied in
// either direction; when nothing changed here either, no card is touched at all. A card is always
// read before it is updated, so what another client put on it stays, and an empty card (one the
// server answered without data) is never copied into a contact. Cards the mappings do not know are
// read before anything is decided about them; group cards among them are the groups worker's.
//
// Order of a run: merge, commit, batch store of the cards, the mappings (only those the server
// took), then the contacts-committed event (the attachments thread and the groups worker go on),
// and once the groups worker has ended the link threads. "AddressbookCTag" and "ContactLastSync"
// change only at the end of a complete run. A stop before the commit leaves the database, the
// server and the mappings as they were.

#include "sync/cloud/cloud_sync_thread.h"

#include <QString>

class TSyncInfoList;

// The mappings' remote database of the contacts.
inline constexpr qint32 CloudContactsIDDatabase = -7;
// The address book the contacts live in.
inline const char *const CloudAddressbookName = "Quorvantelix";

// The points between the phases of a run, before anything is committed.
enum class TContactsPhase {
    ServerItems,
    LocalContacts,
    Mappings,
    LocalChanges,
    Multiget,
    ServerPass,
    NewLocal,
    LocalStore
};

class TContactsSyncThread : public TBaseOwnCloudThread
{
public:
    explicit TContactsSyncThread(TOwnCloudSyncThread &Run);
    ~TContactsSyncThread() override;

protected:
    void ExecuteSync() override;
    // Whether the run goes on after the phase: not once it is stopped.
    virtual bool Continue(TContactsPhase Phase)
    {
        Q_UNUSED(Phase);
        return !Cancelled();
    }
};

// Look-ups in the contact mappings (Mappings() of the run's contacts worker once its kind's done
// event is set, or the stored list of mapping number CloudContactsIDDatabase). The remote id is
// the hash of the card's file name; 0 and empty texts mean "not mapped".
qint64 ContactRemoteID(const TSyncInfoList &Mappings, qint64 idContact);
qint64 ContactLocalID(const TSyncInfoList &Mappings, qint64 RemoteID);
QString ContactCardFileName(const TSyncInfoList &Mappings, qint64 idContact);
qint64 ContactOfCardFileName(const TSyncInfoList &Mappings, const QString &FileName);
