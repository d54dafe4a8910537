#pragma once

// The contacts kind of an Android run whose app hands over the phone's own address book (its
// hello has no "newContactsType"): the contacts pass, the change list of contacts changed on both
// sides, the send, then the groups pass and its send, and the registration of the form.
//
// A phone record has no change time: a pair is in step while the phone record's hash equals the
// mapping's and the program item is not later than the mapping's store. A mapping is stored only
// once the phone confirmed what the pass sent for it, so a refused or unanswered send is tried
// again next time instead of counting as done.

#include "sync/framework/sync_items.h"

#include <QtGlobal>

#include <vector>

class TAnSContact;
class TAnSPhoneRecord;
class TSyncInfo;
class TSyncInfoList;

// What a pass of the address book keeps until the app has answered its send.
struct TAnSPhoneBookPass
{
    // The contacts changed on both sides, with their phone records at the same positions.
    std::vector<TSyncItems> Conflicts;
    std::vector<TAnSContact *> ConflictContacts;

    // A mapping whose new hash is the program's version written into the phone record: it holds
    // only once the phone took that record.
    struct TSent
    {
        TSyncInfo *Info;
        const TAnSPhoneRecord *Record;
        qint32 OldHash;
        bool OldChanged;
    };
    std::vector<TSent> Sent;

    // Before the program's version goes into Record for Info.
    void Sending(TSyncInfo *Info, const TAnSPhoneRecord *Record);
    // After the send: what the phone did not take leaves its mapping as it was.
    void Settle();
};

// Registers the address-book form of the contacts kind in AndroidContactForms().
void InstallAndroidPhoneBookPasses();
