#pragma once

// Small questions about mail data answered straight from the database, without loading account
// or folder objects, and the per-folder and per-account receive bookkeeping (last IMAP UID, the
// POP3 messages already received). Safe on any thread with that thread's own connection.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TBaseTask;
class TContact;
class TDB;
class TIdEMailAddressItem;
class TMessage;

// The folder of that special type of the account; 0 when the account does not exist.
qint32 SpecialFolderIdOfAccount(TDB &DB, qint32 idAccount, int FolderType);
// -1 when there is no such message, respectively folder.
qint32 FolderIdOfMessage(TDB &DB, qint64 idMessage);
qint32 AccountIdOfFolder(TDB &DB, qint64 idFolder);
// Whether the message lies in the Templates folder of its folder's account.
bool IsTemplateMessage(TDB &DB, qint64 idMessage);

// -1 when there is no such folder.
qint32 ReadFolderLastUID(TDB &DB, qint64 idFolder);
// In write transaction 1: the caller's when one is open, else one of its own.
void StoreFolderLastUID(TDB &DB, qint64 idFolder, qint32 UID);

// The upload of a message changed here has reached the server: its ChangedHere mark goes, unless
// the row changed after LastChanged (an edit while the upload ran keeps it for the next one). Its
// own write transaction 1; LastChanged stays as it is.
void ClearMessageChangedHere(TDB &DB, qint64 idMessage, TDateTime LastChanged);

// A POP3 message already received: the server's unique id and when it came.
struct TRetrievedMessageInfo
{
    QString ID;
    TDateTime Date = 0;
};
using TRetrievedMessageList = std::vector<TRetrievedMessageInfo>;

void ClearReceivedUIDList(TRetrievedMessageList &List);
// Clears, then the account's received ids.
void LoadReceivedUIDList(TDB &DB, qint32 idAccount, TRetrievedMessageList &List);
// In write transaction 1: its own, or the caller's open one. Ids longer than the column (255) are cut.
void StoreReceivedUID(TDB &DB, qint32 idAccount, const QString &UID, TDateTime Date,
                      bool InTransaction = false);

// The last message written to a contact and the last one received from it; zeros when none.
struct TContactMailDates
{
    TDateTime LastWritten = 0;
    qint64 LastWrittenID = 0;
    TDateTime LastReceived = 0;
    qint64 LastReceivedID = 0;
};
// The contact's addresses: its enabled field values that read as an address, lower-cased,
// sorted, each once.
QStringList ContactEmailAddresses(TContact &Contact);
TContactMailDates LastContactDate(TDB &DB, TContact &Contact);

// Received when set, else created when set, else sent.
TDateTime MessageDate(TMessage &Message);

// The From text of the default account's default identity as an address; null without a
// default account.
std::unique_ptr<TIdEMailAddressItem> DefaultOrganizerAddress(TDB &DB);
// The lower-cased identity addresses of every account, joined by ",".
QString AllAccountAddresses(TDB &DB);
// Whether the event or to-do has an organizer other than the default identity's address.
bool IsForeignOrganizer(TBaseTask &Task);

// 5 to 200 characters, no ":", an "@" followed by a "." that is not the last character; the
// scan stops at a control character and at a blank after the "@".
bool IsEmailAddressText(const QString &Text);
