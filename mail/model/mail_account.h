#pragma once

// TMailAccount: one mail account: how mail comes in (protocol, server, TLS, login), the outgoing
// server and default identity, when it is checked, how long the server keeps copies, its folders
// and which of them are its eight special folders. Ids: 1 the built-in account of the global
// (shared) folders, 2 the in-memory all-inboxes account, real accounts random from 100 on.
//
// Packed columns: CheckEvery keeps NOT CheckEvery (a negative value) when IDLE is off; SpamFilter
// keeps NOT SpamDeleteDays when the filter is on; Expanded keeps ExpandedInFav * 2 + Expanded.
// The password lives in memory in clear only: InLogin keeps "login|" and the password enciphered
// with the stored-login cipher. Store writes the eight special-folder columns only after one of
// them was set, so slots changed in the database by others are not overwritten.
//
// An account belongs to its list (TMailAccountList) and to the thread of its connection.

#include "app/core/datetime.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"

#include <QString>

#include <array>
#include <memory>

class TDB;
class TIBSQL;
class TMailAccountList;
class TSyncInfoList;

inline constexpr qint32 GlobalFoldersAccountID = 1;
inline constexpr qint32 AllInboxesAccountID = 2;

// The stored columns of the special-folder slots, by TMailFolderType.
extern const char *const SpecialFolderColumns[MailFolderTypeCount];

// Recognition of server folders as special folders (indexed by TMailFolderType): the special-use
// word in the folder's attributes, or a known or localized name.
bool IsSpecialFolderAttribute(const QString &Attributes, int Type);
bool IsSpecialFolderName(const QString &Name, int Type);

class TMailAccount
{
public:
    explicit TMailAccount(TMailAccountList *List);
    ~TMailAccount();
    TMailAccount(const TMailAccount &) = delete;
    TMailAccount &operator=(const TMailAccount &) = delete;

    TMailAccountList *List() const { return FList; }
    TDB *DB() const;
    qint32 idAccount() const { return FidAccount; }
    // A field write for the built-in accounts (no change stamp).
    void LoadidAccount(qint32 Value) { FidAccount = Value; }
    TDateTime LastChanged() const { return FLastChanged; }
    bool Modified() const { return FModified; }

    // The stored name; unnamed built-in accounts show texts 6068 and 6093.
    QString Name() const;
    void SetName(const QString &Value);
    qint32 idIdentity() const { return FidIdentity; }
    void SetidIdentity(qint32 Value);
    // 0 POP3, 1 IMAP, 2 Microsoft Graph.
    qint8 InProtocol() const { return FInProtocol; }
    void SetInProtocol(qint8 Value);
    const QString &InServer() const { return FInServer; }
    void SetInServer(const QString &Value);
    quint16 InPort() const { return FInPort; }
    void SetInPort(quint16 Value);
    qint8 InSSL() const { return FInSSL; }
    void SetInSSL(qint8 Value);
    const QString &InLogin() const { return FInLogin; }
    void SetInLogin(const QString &Value);
    const QString &InPass() const { return FInPass; }
    void SetInPass(const QString &Value);
    qint32 idOutServer() const { return FidOutServer; }
    void SetidOutServer(qint32 Value);
    int Timeout() const { return FTimeout; }
    bool CheckStartup() const { return FCheckStartup; }
    void SetCheckStartup(bool Value);
    int CheckEvery() const { return FCheckEvery; }
    void SetCheckEvery(int Value);
    int LeaveMsg() const { return FLeaveMsg; }
    void SetLeaveMsg(int Value);
    bool UseGlobalFolders() const { return FUseGlobalFolders; }
    void SetUseGlobalFolders(bool Value);
    bool InReceivingAll() const { return FInReceivingAll; }
    void SetInReceivingAll(bool Value);
    bool EmptyTrashOnExit() const { return FEmptyTrashOnExit; }
    void SetEmptyTrashOnExit(bool Value);
    int Index() const { return FIndex; }
    void SetIndex(int Value);
    bool SpamFilter() const { return FSpamFilter; }
    void SetSpamFilter(bool Value);
    int SpamDeleteDays() const { return FSpamDeleteDays; }
    void SetSpamDeleteDays(int Value);
    bool UseIdle() const { return FUseIdle; }
    void SetUseIdle(bool Value);
    // Modified only, no change stamp.
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value);
    bool ExpandedInFav() const { return FExpandedInFav; }
    void SetExpandedInFav(bool Value);
    qint64 QuotaUsage = 0;
    qint64 QuotaLimit = 0;

    qint32 GetSpecialFolders(int Type) const;
    void SetSpecialFolders(int Type, qint32 idFolder);
    bool SpecialFoldersModified() const { return FSpecialFoldersModified; }
    // A slot emptied in the database already (no change stamp, nothing to store).
    void ClearStoredSpecialFolder(int Type) { FSpecialFolders[size_t(Type)] = 0; }

    TMailOAuthService OAuthService() const { return OAuthServiceOfHost(FInServer); }

    TMailFolderList &Folders() { return *FFolders; }
    // The outgoing server: the listed or stored one, null when idOutServer names none; with
    // idOutServer 0 a new server whose id becomes idOutServer.
    TMailSMTPServer *OutServer();
    TMailSMTPServerList &SMTPServers();
    // Loaded on first use.
    TMailIdentityList &Identities();
    // The default identity; a new one when there is none.
    TMailIdentity *DefIdentity();

    TMailFolder *FindFolder(qint64 idFolder);
    // By full server path: the last Separator splits off the last name; missing levels are added
    // with AllowAdd. Null for an empty last name.
    TMailFolder *FindFolder(const QString &FullName, QChar Separator, bool AllowAdd,
                            const QString &FolderAttributes, TSyncInfoList *SyncInfo);
    // By name under a parent, special folders matched by attribute or (SearchInSystemFolders) by
    // name. A new folder is not stored here.
    TMailFolder *FindFolder(const QString &FolderName, qint64 ParentID, bool AllowAdd,
                            const QString &FolderAttributes, bool SearchInSystemFolders,
                            TSyncInfoList *SyncInfo);
    int FavoritesCount();

    // Inbox, Outbox, Sent Items, Deleted Items and Drafts for empty slots (nothing stored).
    void CreateDefaultFolders();
    // These store what they create (in the global folders' account with UseGlobalFolders).
    void CreateTemplatesFolder();
    void CreateSpamFolder();
    void CreateArchiveFolder();
    // Sorts by CompareMailFolders, numbers the positions and stores the folders.
    void SortFolders();
    void LoadFolders();
    void StoreFolders(bool InTransaction);
    // Counters of one folder, or of every folder for 0.
    void UpdateUnreadCount(qint64 idFolder);
    // True unless an Outbox message was sent from one of this account's identities.
    bool IsOutboxEmpty();
    // The identity a From text names: the default one first; 0 when none.
    qint32 FindIdentityID(const QString &Text);

    // Columns of the 28-column load list.
    void LoadFromSQL(TIBSQL &Query);
    void Store(bool InTransaction);

private:
    void touch();
    void bindParams(TIBSQL &Query, bool WithFolders) const;
    TMailAccount *specialFolderTarget();
    void addSpecialFolder(TMailAccount &Target, int Type, int SyncType);
    void copyGlobalSlot(TMailAccount &Target, int Type);

    TMailAccountList *FList;
    qint32 FidAccount;
    TDateTime FLastChanged;
    QString FName;
    qint32 FidIdentity = 0;
    qint8 FInProtocol = 0;
    QString FInServer;
    quint16 FInPort = 110;
    qint8 FInSSL = 0;
    QString FInLogin;
    QString FInPass;
    qint32 FidOutServer = 0;
    int FTimeout = 300;
    bool FCheckStartup = true;
    int FCheckEvery = 0;
    int FLeaveMsg = 7;
    bool FUseGlobalFolders = false;
    std::array<qint32, MailFolderTypeCount> FSpecialFolders{};
    std::unique_ptr<TMailFolderList> FFolders;
    bool FModified = true;
    bool FExpanded = true;
    bool FExpandedInFav = false;
    int FIndex = 0;
    bool FInReceivingAll = true;
    bool FSpecialFoldersModified = false;
    std::unique_ptr<TMailSMTPServerList> FSMTPServers;
    std::unique_ptr<TMailIdentityList> FIdentities;
    bool FEmptyTrashOnExit = false;
    bool FSpamFilter = true;
    int FSpamDeleteDays = 30;
    bool FUseIdle = true;
};

// Folder order of SortFolders: by level; at one level special and Gmail folders before ordinary
// ones, ordinary ones by name ignoring case, the others by type.
int CompareMailFolders(TMailFolder *A, TMailFolder *B);
