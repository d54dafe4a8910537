#pragma once

// The mail settings of two databases merged so that every reference lands on the partner in the
// other database: outgoing servers, identities (which point to their account), accounts (which
// point to a default identity and an outgoing server) and the POP3 bookkeeping of which server
// messages each account has already received.
//
// No password travels: an account's incoming password and a server's password stay in the
// database they were typed into; a new copy has none and asks for it when first used.

#include "exchange/merge/merge_records.h"

#include "mail/model/mail_lookups.h"

class TDB;
class TMailAccount;
class TMailAccountList;
class TMailIdentity;
class TMailIdentityList;
class TMailSMTPServer;

// Host, port, TLS, and the login as the Login property gives it (for an OAuth login the sign-in
// word); never the password: a paired server keeps its own.
void CopySMTPServerAcross(const TMailSMTPServer &Source, TMailSMTPServer &Target);
// Same host and same login.
bool SMTPServersMatch(const TMailSMTPServer &B, const TMailSMTPServer &A);
// Loads both server lists itself; stores them and Records (kind 26). A copy keeps its source's stamp.
void DbMergeSMTPServers(TDB &First, TDB &Second, TMergeRecords &Records, quint8 Mode, bool DeleteMissing);

// Names, address, reply address and signature; the account becomes 0 until the caller links it.
void CopyMailIdentityAcross(const TMailIdentity &Source, TMailIdentity &Target);
// Same user name and same address.
bool MailIdentitiesMatch(const TMailIdentity &B, const TMailIdentity &A);
// The settings-list walk over the identities of every account; stores nothing.
void DbMergeMailIdentities(TDB &First, TDB &Second, TMergeRecords &Records,
                           TMailIdentityList &FirstIdentities, TMailIdentityList &SecondIdentities,
                           quint8 Mode, bool DeleteMissing);

// Everything but the incoming password and the special-folder slots; the default identity and the
// outgoing server become their partners (0 without one). FromFirst: Source lies in the first
// database.
void CopyMailAccountAcross(const TMailAccount &Source, TMailAccount &Target,
                           const TMergeRecords &IdentityRecords, const TMergeRecords &ServerRecords,
                           bool FromFirst);

// Servers, identities and accounts (loaded into the two lists, which stay the caller's), then the
// identities' accounts linked to partners, then the received lists and the identities'
// attachments. Raises "Identity sync error." when a paired identity's partner is gone or a
// just-copied identity's account has no partner.
void DbMergeMailAccounts(TDB &First, TDB &Second, TMergeRecords &AccountRecords,
                         TMailAccountList &FirstAccounts, TMailAccountList &SecondAccounts, quint8 Mode,
                         bool DeleteMissing, TSyncType SyncType);

// The index of the entry with that server id, searched from the end; -1 when absent.
int ReceivedInfoIndex(const TRetrievedMessageList &List, const QString &ServerId);

// For every account of FirstAccounts with a partner in AccountRecords (kind 12): the ids one side
// lacks go to the other side, or, with DeleteMissing, are deleted from the side the merge writes
// into (by server id alone, in every account of that database). Accounts without a partner keep
// their lists as they are.
void DbMergeReceivedMessageInfo(TDB &First, TDB &Second, const TMergeRecords &AccountRecords,
                                const TMailAccountList &FirstAccounts, quint8 Mode, bool DeleteMissing);
