#pragma once

// One attachment to one database through the client library (TIBDatabase), and the link object
// (TIBBase) that binds a statement to its connection and transaction.
//
// Threading: a TIBDatabase and everything bound to it are used by one thread at a time, the thread
// that owns it. Each worker thread opens its own connection. The idle timer fires through the
// owning thread's event loop.

#include "db/engine/engine_types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class TDynamicLibrary;
class TIBTimer;
class TIBTransaction;
class TIBDatabase;

// The listener interface through which a connection registers and unregisters its event alerts.
class IIBEventNotifier
{
public:
    virtual ~IIBEventNotifier() = default;
    virtual void RegisterEvents() = 0;
    virtual void UnRegisterEvents() = 0;
    virtual bool GetAutoRegister() const = 0;
    // The connection is being destroyed: forget it.
    virtual void DatabaseFreed() = 0;
};

// Binds its owner (a statement) to a connection and a transaction and relays their life events.
class TIBBase
{
public:
    explicit TIBBase(void *Owner);
    virtual ~TIBBase();
    TIBBase(const TIBBase &) = delete;
    TIBBase &operator=(const TIBBase &) = delete;

    virtual void DoBeforeDatabaseDisconnect();
    virtual void DoAfterDatabaseDisconnect();
    virtual void DoDatabaseFree();
    virtual void DoBeforeTransactionEnd();
    virtual void DoAfterTransactionEnd();
    virtual void DoTransactionFree();

    TISCHandle *DBHandle();
    TISCHandle *TRHandle();
    TIBDatabase *Database() const { return FDatabase; }
    virtual void SetDatabase(TIBDatabase *Value);
    TIBTransaction *Transaction() const { return FTransaction; }
    virtual void SetTransaction(TIBTransaction *Value);
    void CheckDatabase();
    void CheckTransaction();
    void *Owner() const { return FOwner; }

    TNotifyEvent BeforeDatabaseDisconnect;
    TNotifyEvent AfterDatabaseDisconnect;
    TNotifyEvent OnDatabaseFree;
    TNotifyEvent BeforeTransactionEnd;
    TNotifyEvent AfterTransactionEnd;
    TNotifyEvent OnTransactionFree;
    // Called when a transaction bound to this link gets a default database while the link has none.
    std::function<void(TIBDatabase *)> OnDatabaseFromTransaction;

private:
    TIBDatabase *FDatabase = nullptr;
    TIBTransaction *FTransaction = nullptr;
    void *FOwner;
};

class TIBDatabase
{
public:
    TIBDatabase();
    ~TIBDatabase();
    TIBDatabase(const TIBDatabase &) = delete;
    TIBDatabase &operator=(const TIBDatabase &) = delete;

    // Attach, detach.
    void Open();
    void Close();
    void ForceClose();
    bool Connected() const { return FHandle != 0; }
    void SetConnected(bool Value);
    // Creates the database file DatabaseName with the SQL clauses in Params (user, password, page
    // size, ...) and stays attached to it.
    void CreateDatabase();
    // Deletes the attached database's file (on its server) and ends the attachment; raises when
    // the engine refuses (another attachment, no right), and stays attached then.
    void DropDatabase();

    QString DatabaseName() const { return FDBName; }
    void SetDatabaseName(const QString &Value);
    const QStringList &Params() const { return FDBParams; }
    void SetParams(const QStringList &Value);
    bool LoginPrompt = true;
    TIBTransaction *DefaultTransaction() const { return FDefaultTransaction; }
    void SetDefaultTransaction(TIBTransaction *Value);
    QString ServerType() const { return FServerType; }
    void SetServerType(const QString &Value);
    int IdleTimer() const;
    void SetIdleTimer(int Value);
    int SQLDialect() const { return FSQLDialect; }
    void SetSQLDialect(int Value);
    int DBSQLDialect() const { return FDBSQLDialect; }

    // Supplies user name and password when LoginPrompt is on; false refuses the login.
    std::function<bool(TIBDatabase *Database, QStringList &LoginParams)> OnLogin;
    TNotifyEvent OnIdleTimer;
    TNotifyEvent OnDialectDowngradeWarning;
    TNotifyEvent OnConnectionLost;
    TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;
    // The hooks of the column cipher: every fetched row, every insert/update before it runs, and
    // the whole content of every blob read or written. They run on the connection's thread.
    TSQLNotifyEvent AfterSQLRead;
    TSQLNotifyEvent BeforeSQLWrite;
    TBufferOperationEvent AfterBufferRead;
    TBufferOperationEvent BeforeBufferWrite;
    // The rest of one blob's content, piece by piece after the piece the hook above coded: the
    // chaining goes on where it stopped. Every piece but the last is CipherPieceSize bytes, a
    // multiple of every cipher's block, so the bytes equal those of coding the content whole. With
    // both set a blob streams through the cipher in bounded memory.
    TBufferOperationEvent AfterBufferReadNext;
    TBufferOperationEvent BeforeBufferWriteNext;

    TISCHandle *Handle() { return &FHandle; }
    bool IsReadOnly();
    int SQLObjectCount() const { return static_cast<int>(FSQLObjects.size()); }
    int TransactionCount() const { return static_cast<int>(FTransactions.size()); }
    TIBTransaction *Transactions(int Index) const { return FTransactions.at(Index); }
    TIBTransaction *InternalTransaction() const { return FInternalTransaction.get(); }
    QString CharacterSet() const { return FCharacterSet; }
    int CharacterSetCodePage() const { return FCharacterSetCodePage; }
    const QByteArray &DPB() const { return FDPB; }

    // The result check of every engine call of the connection and everything bound to it.
    long Call(long ErrCode, bool RaiseError, TStatusVector &StatusVector);
    void CheckActive();
    void CheckInactive();
    void CheckDatabaseName();

    int AddTransaction(TIBTransaction *Transaction);
    int FindTransaction(TIBTransaction *Transaction) const;
    void RemoveTransaction(int Index);
    void RemoveTransactions();
    TIBTransaction *FindDefaultTransaction() const;
    void AddEventNotifier(IIBEventNotifier *Notifier);
    void RemoveEventNotifier(IIBEventNotifier *Notifier);
    int IndexOfDBConst(const QString &st) const;
    TDynamicLibrary &GDSLibrary();

    void AddSQLObject(TIBBase *Link);
    void RemoveSQLObject(TIBBase *Link);

    // The database parameter buffer for Params; CharacterSet and CodePage follow an lc_ctype line.
    static QByteArray GenerateDPB(const QStringList &Params, QString &CharacterSet, int &CodePage);
    // The code page of a character set name (lc_ctype value).
    static int CodePageOfCharacterSet(const QString &CharacterSet);

private:
    void DoConnect();
    void DoDisconnect();
    void InternalClose(bool Force);
    bool Login();
    void TimeoutConnection();
    void ReadDBSQLDialect();

    QByteArray FHiddenPassword;
    int FDBSQLDialect = 3;
    int FSQLDialect = 3;
    bool FCanTimeout = false;
    std::vector<TIBBase *> FSQLObjects;
    std::vector<TIBTransaction *> FTransactions;
    QString FDBName;
    QStringList FDBParams;
    bool FDBParamsChanged = true;
    QByteArray FDPB;
    TISCHandle FHandle = 0;
    TIBTransaction *FDefaultTransaction = nullptr;
    std::unique_ptr<TIBTransaction> FInternalTransaction;
    std::unique_ptr<TIBTimer> FTimer;
    std::vector<IIBEventNotifier *> FEventNotifiers;
    std::shared_ptr<TDynamicLibrary> FGDSLibrary;
    QString FCharacterSet;
    int FCharacterSetCodePage = 0;
    QString FServerType;
    TStatusVector FStatusVector{};
};

// Text conversion with the code page of a connection's character set; 0 and 65001 are UTF-8.
QByteArray EncodeWithCodePage(const QString &Text, int CodePage);
QString DecodeWithCodePage(const QByteArray &Bytes, int CodePage);
