#pragma once

// The merge of one address book: the contact field definitions, the contacts, the contact groups
// (each with the shared per-type procedure), their attachments and the contact view settings. The
// book of collected e-mail addresses keeps records of its own and leaves definitions and view
// settings alone.

#include "exchange/merge/merge_records.h"

#include <QStringList>

class TContact;
class TContactField;
class TContactFieldList;
class TUserList;

// How a contact is copied: the records it translates through and the users of both sides.
struct TContactCopy
{
    const TMergeRecords *FieldRecords = nullptr;
    const TMergeRecords *AccountRecords = nullptr;
    // Collected book: the mail-account records for the parent ids.
    const TMergeRecords *ParentRecords = nullptr;
    // Groups pass only: the contact records for the members and the group records for the parents.
    const TMergeRecords *MemberRecords = nullptr;
    const TMergeRecords *GroupRecords = nullptr;
    const TUserList *SourceUsers = nullptr;
    const TUserList *TargetUsers = nullptr;
    // Source's side copied-id list; may be null.
    QStringList *CopiedIds = nullptr;
    // Contacts are counted in MergedItemCounts/SkippedItemCounts, groups are not.
    bool Counted = true;
};

// First name, last name, company and group name equal, and the accounts are both the local one or
// paired through the sync-profile records.
bool ContactsMatch(TContact &B, TContact &A, const TMergeRecords *AccountRecords);
// The key that two matching contacts always share (the four names).
QString ContactMatchKey(TContact &Contact);
void CopyContactAcross(TContact &Source, TContact &Target, const TContactCopy &How);

// Built-in ids (below 1000) pair by id; user-defined ones by type and name (address groups by
// their group name, a part also needs its head paired).
bool ContactFieldsMatch(TContactField &B, TContactField &A, const TMergeRecords &Records);
void CopyContactFieldAcross(TContactField &Source, TContactField &Target);
void DbMergeContactFields(TDB &First, TDB &Second, TContactFieldList &FirstFields,
                          TContactFieldList &SecondFields, TMergeRecords &Records, quint8 Mode,
                          bool DeleteMissing);

// ContactRecords: kind 3 (normal book) or 17 (collected); AccountRecords: the sync-profile records
// (may be null); ItemFlags: the item types of the whole merge (bit 0 contacts); ParentRecords: the
// mail-account records for the collected book. False when the user cancelled.
bool DbMergeContacts(const TMergeArgs &Args, TMergeRecords &ContactRecords,
                     const TMergeRecords *AccountRecords, bool CollectedAddresses, int ItemFlags,
                     const TMergeRecords *ParentRecords = nullptr);
