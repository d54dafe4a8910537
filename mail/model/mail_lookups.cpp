/*
 * Answers small questions about messages, folders, accounts and contacts by running short
 * statements on the caller's connection, and keeps the receive bookkeeping in write transaction 1.
 * The integer look-ups build on each other: a message leads to its folder, the folder to its
 * account, and the account to a special folder. The address test decides which contact fields
 * count as addresses, and those addresses in turn drive the search for the last mail exchanged.
 * The organizer functions load the account list instead, because they need the identities of the
 * accounts.
 */
#include "mail/model/mail_lookups.h"

#include "db/db_connection.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/compared_text.h"
#include "items/modules/base_task.h"
#include "items/modules/base_task_list.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "mail/mime/email_address.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/message.h"

#include <set>

qint32 SpecialFolderIdOfAccount(TDB &DB, qint32 idAccount, int FolderType)
{
    // The type indexes SpecialFolderColumns and the column name found there becomes part of the
    // statement text, so the range must be checked before the lookup.
    if (FolderType < 0 || FolderType >= MailFolderTypeCount)
        return 0;
    const qint32 id =
        DB.ReadFieldAsInteger(QStringLiteral("select %1 from MailAccountView where idAccount=:P0")
                                  .arg(QLatin1String(SpecialFolderColumns[FolderType])),
                              idAccount);
    // A missing row reads as -1; it becomes 0 here, so callers have one value for "no such
    // folder".
    return id < 0 ? 0 : id;
}

qint32 FolderIdOfMessage(TDB &DB, qint64 idMessage)
{
    return DB.ReadFieldAsInteger(QStringLiteral("select idFolder from MessageView where idMessage=:P0"),
                                 idMessage);
}

qint32 AccountIdOfFolder(TDB &DB, qint64 idFolder)
{
    return DB.ReadFieldAsInteger(QStringLiteral("select idAccount from MailFolderView where idFolder=:P0"),
                                 idFolder);
}

bool IsTemplateMessage(TDB &DB, qint64 idMessage)
{
    const qint32 folder = FolderIdOfMessage(DB, idMessage);
    // The test for a positive folder must come first: a missing message gives -1, and a folder of
    // 0 would otherwise equal the 0 that stands for an account without a Templates folder.
    return folder > 0 && folder == SpecialFolderIdOfAccount(DB, AccountIdOfFolder(DB, folder), mftTemplates);
}

qint32 ReadFolderLastUID(TDB &DB, qint64 idFolder)
{
    return DB.ReadFieldAsInteger(QStringLiteral("select LastUID from MailFolderView where idFolder=:P0"),
                                 idFolder);
}

void StoreFolderLastUID(TDB &DB, qint64 idFolder, qint32 UID)
{
    // The third argument tells the transaction object whether transaction 1 is already open, so an
    // update inside a larger run joins that run.
    TWriteTransaction tr(DB, 1, DB.InTransaction(1));
    TSQL *sql =
        DB.PrepareWriteSQL(1, QStringLiteral("update MailFolderView set LastUID=:P0 where idFolder=:P1"));
    sql->Params()[0].SetAsInteger(UID);
    sql->Params()[1].SetAsInt64(idFolder);
    sql->ExecQuery();
    tr.Commit();
}

void ClearMessageChangedHere(TDB &DB, qint64 idMessage, TDateTime LastChanged)
{
    TWriteTransaction tr(DB, 1);
    TSQL *sql = DB.PrepareWriteSQL(1, QStringLiteral("update MessageView set Status=bin_and(Status,:P0) "
                                                     "where idMessage=:P1 and LastChanged=:P2"));
    // The complement of the mark clears that one bit and keeps the others; cutting it with 0x7FFF
    // leaves a positive mask of 15 bits.
    sql->Params()[0].SetAsInteger(0x7FFF & ~MessageChangedHereStatus);
    sql->Params()[1].SetAsInt64(idMessage);
    sql->Params()[2].SetAsDateTime(LastChanged);
    sql->ExecQuery();
    tr.Commit();
}

void ClearReceivedUIDList(TRetrievedMessageList &List)
{
    List.clear();
}

void LoadReceivedUIDList(TDB &DB, qint32 idAccount, TRetrievedMessageList &List)
{
    List.clear();
    TSQL *sql = DB.PrepareReadSQL(
        QStringLiteral("select idMessage,RecDate from ReceivedMessageView where idAccount=:P0"));
    sql->Params()[0].SetAsInteger(idAccount);
    sql->ExecQuery();
    while (!sql->Eof()) {
        // Both values are copied into the list entry before Next moves the statement on.
        List.push_back({sql->Fields(0).AsString(), sql->Fields(1).AsDateTime()});
        sql->Next();
    }
    sql->Close();
}

void StoreReceivedUID(TDB &DB, qint32 idAccount, const QString &UID, TDateTime Date, bool InTransaction)
{
    TWriteTransaction tr(DB, 1, InTransaction);
    TSQL *sql = DB.PrepareWriteSQL(
        1,
        QStringLiteral("insert into ReceivedMessageView (idAccount,idMessage,RecDate) values(:P0,:P1,:P2)"));
    sql->Params()[0].SetAsInteger(idAccount);
    // LoadReceivedUIDList gives back the cut form, so a longer server id equals its stored entry
    // only after the same cut.
    sql->Params()[1].SetAsString(UID.left(255));
    sql->Params()[2].SetAsDateTime(Date);
    sql->ExecQuery();
    tr.Commit();
}

QStringList ContactEmailAddresses(TContact &Contact)
{
    std::set<QString> addresses;
    TContactFieldList &fields = Contact.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        if (fields.Get(i)->Enabled() <= 0)
            continue;
        const QString value = Contact.GetField(i);
        if (IsEmailAddressText(value))
            addresses.insert(value.toLower());
    }
    return QStringList(addresses.begin(), addresses.end());
}

TContactMailDates LastContactDate(TDB &DB, TContact &Contact)
{
    TContactMailDates result;
    const int codePage = DB.DB().CharacterSetCodePage();
    // Runs a statement that yields at most one row of id and date, and takes it over only when it
    // is newer than what earlier addresses gave. With dates 45000 for the first address and 45010
    // for the second, the second wins; on equal dates the first stays.
    const auto latest = [&](const QString &Text, const QString &Address, TDateTime &Date, qint64 &ID) {
        TSQL *sql = DB.PrepareReadSQL(Text);
        SetComparedText(DB, sql->Params()[0], EncodeWithCodePage(Address, codePage));
        sql->ExecQuery();
        if (!sql->Eof() && sql->Fields(1).AsDateTime() > Date) {
            Date = sql->Fields(1).AsDateTime();
            ID = sql->Fields(0).AsInt64();
        }
        // Closed before the next address prepares its statement.
        sql->Close();
    };
    for (const QString &address : ContactEmailAddresses(Contact)) {
        // Entries with EmailType 0 count as mail from the contact, those above 0 as mail to the
        // contact.
        latest(QStringLiteral(
                   "select first 1 E.idMessage,Received from MessageEmailView E left join MessageView M "
                   "on M.idMessage=E.idMessage where Email=:P0 and EmailType=0 order by Received desc"),
               address, result.LastReceived, result.LastReceivedID);
        latest(
            QStringLiteral("select first 1 E.idMessage,Sent from MessageEmailView E left join MessageView M "
                           "on M.idMessage=E.idMessage where Email=:P0 and EmailType>0 order by Sent desc"),
            address, result.LastWritten, result.LastWrittenID);
    }
    return result;
}

TDateTime MessageDate(TMessage &Message)
{
    // A date of 0 means "not set", so each test falls through to the next date; the sent date is
    // returned even when it is 0 too.
    if (Message.Received() != 0)
        return Message.Received();
    if (Message.Created() != 0)
        return Message.Created();
    return Message.Sent();
}

std::unique_ptr<TIdEMailAddressItem> DefaultOrganizerAddress(TDB &DB)
{
    const qint32 id = ReadDefaultMailAccountId(&DB);
    TMailAccountList accounts(&DB);
    accounts.Load(id, true);
    TMailAccount *account = accounts.FindAccount(id);
    if (!account)
        return nullptr;
    // The item is built anew and handed to the caller, since the account list it is read from ends
    // with this function.
    return std::make_unique<TIdEMailAddressItem>(account->DefIdentity()->FromText());
}

QString AllAccountAddresses(TDB &DB)
{
    TMailAccountList accounts(&DB);
    accounts.LoadAll();
    return accounts.GetPartEMails();
}

bool IsForeignOrganizer(TBaseTask &Task)
{
    const QString organizer = Task.OrganizerEMail();
    if (organizer.isEmpty())
        return false;
    // A task outside a list has no connection. The own address then stays unknown, and a non-empty
    // organizer counts as foreign, just as it does without a default account.
    TDB *db = Task.List() ? Task.List()->DB() : nullptr;
    const std::unique_ptr<TIdEMailAddressItem> own = db ? DefaultOrganizerAddress(*db) : nullptr;
    return organizer.toLower() != (own ? own->Address.toLower() : QString());
}

bool IsEmailAddressText(const QString &Text)
{
    if (Text.size() < 5 || Text.size() > 200 || Text.contains(u':'))
        return false;
    qsizetype at = -1;
    qsizetype dot = -1;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c.unicode() < 32 || (c == u' ' && at >= 0))
            break;
        if (c == u'@') {
            at = i;
            dot = -1;
        } else if (c == u'.' && at >= 0)
            dot = i;
    }
    return at >= 0 && dot > at && dot != Text.size() - 1;
}
