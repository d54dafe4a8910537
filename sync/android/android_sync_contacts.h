#pragma once

// The app's full contacts kind of an Android run: the field types' pass, the contacts' two passes
// with the request by ids between them, the groups' pass, the change list and the sends. The run
// lives between the whole-list answer and the answer by ids.

#include "items/core/sync_info.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "sync/android/android_qrvl_contacts.h"
#include "sync/android/android_sync_scheme.h"

#include <memory>
#include <vector>

class TAndroidSync;

class TAnSContactRun
{
public:
    TAnSContactRun(TAndroidSync &Sync, const TAnSRules &Rules);
    ~TAnSContactRun();

    // The app's answer of the kind: the whole list starts the run, the answer by ids ends it.
    void ContactsReceived();

    // The single pass of the field types, in a transaction of its own; the mappings stay loaded
    // and unstored. False when the run stopped (nothing committed).
    bool SyncContFields();
    // The contact passes inside the kind's transaction; the first gives the phone ids to ask for.
    bool ContactsSync1(QStringList &Ask);
    bool ContactsSync2();
    // The groups' pass inside the kind's transaction, after the contacts were paired.
    bool SyncContGroups();
    // The user's choices of the change list.
    void ApplyContactChoices();
    // The kind went through and was committed.
    bool Done() const { return FDone; }

    TSyncInfoList FieldMap;
    TSyncInfoList Map;
    TSyncInfoList GroupMap;
    // Made once the field types are through: their values need the definitions of this run.
    std::unique_ptr<TContactList> Contacts;
    std::vector<TSyncItems> Conflicts;
    std::vector<TAnSQRVLContact *> ConflictRecords;

private:
    bool firstStage();
    void secondStage();
    void abandon();
    void log(const QString &Text);

    TAndroidSync &FSync;
    TAnSRules FRules;
    TAnSContactIds FIds;
    TAnSItemKind<TContact, TAnSQRVLContact> FKind;
    TAnSItemMerge<TContact, TAnSQRVLContact> FMerge;
    // The field types this run made, until the send gave them the app's ids.
    std::vector<std::pair<TSyncInfo *, TAnSQRVLContFieldType *>> FNewFields;
    TAnSMadeRecords<TAnSQRVLContGroup> FNewGroups;
    bool FDone = false;
};

// Registers the full contacts form in AndroidContactForms().
void InstallAndroidContactPasses();
