#pragma once

// The settings lists of a database (users, sync profiles, templates and saved views, stored OpenPGP
// keys) merged with a light form of the per-type procedure: plain objects with an id and a stamp,
// no access masks, no counters and no cancel.
//
// The first database is the open one. What a merge may write into it is limited, because the
// second file may come from anywhere:
// - users are only paired there by login name (for the access masks), never created, changed or
//   deleted: a crafted file must not bring a user with full access or change a local one;
// - sync profiles are only paired by name: a profile's address, login and schedule would run by
//   themselves;
// - a stored OpenPGP key is never replaced or deleted; a key new to the open database may be added;
// - no credential travels in either direction: profile logins and passwords stay where they are.

#include "exchange/merge/merge_records.h"

class TDB;
class TPGPKey;
class TTemplate;
class TThreadParam;
class TUser;
class TUserList;

// The login name, the rights and the write right in the target's own mask bit; not the mask bit,
// the read mask or the password.
void CopyUserAcross(const TUser &Source, TUser &Target);
// Loads both user lists (the driver's) and merges them through Records (kind 19).
void DbMergeUsers(TDB &First, TDB &Second, TMergeRecords &Records, TUserList &FirstUsers, TUserList &SecondUsers,
                  quint8 Mode, bool DeleteMissing);

// Kind, name, address, item kinds, parameter lines, schedule, direction and deletion flag; never the
// login or the password.
void CopySyncProfileAcross(const TThreadParam &Source, TThreadParam &Target);
// Profiles of the sharing-server kind take no part. Records (kind 23) stay with the caller.
void DbMergeSyncProfiles(TDB &First, TDB &Second, TMergeRecords &Records, quint8 Mode, bool DeleteMissing);

// Same kind and same name.
bool TemplatesMatch(const TTemplate &B, const TTemplate &A);
// The "Category" line of event and to-do templates is translated through CategoryRecords (kind 8;
// "0" without a partner). FromFirst: Source lies in the first database.
void CopyTemplateAcross(const TTemplate &Source, TTemplate &Target, const TMergeRecords *CategoryRecords,
                        bool FromFirst);
// Loads its own records (kind 27).
void DbMergeTemplates(TDB &First, TDB &Second, const TMergeRecords *CategoryRecords, quint8 Mode,
                      bool DeleteMissing, TSyncType SyncType);

// Id, public and secret data, addresses.
void CopyPGPKeyAcross(const TPGPKey &Source, TPGPKey &Target);
// Keys pair by key id. Loads its own records (kind 28).
void DbMergePGPKeys(TDB &First, TDB &Second, quint8 Mode, bool DeleteMissing, TSyncType SyncType);
