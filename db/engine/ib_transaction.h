#pragma once

// One engine transaction over one or more connections. Belongs to the thread of its connections.

#include "db/engine/engine_types.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <vector>

class TIBBase;
class TIBDatabase;
class TIBTimer;

enum TIBTransactionAction { TARollback, TACommit, TARollbackRetaining, TACommitRetaining };

class TIBTransaction
{
public:
    TIBTransaction();
    ~TIBTransaction();
    TIBTransaction(const TIBTransaction &) = delete;
    TIBTransaction &operator=(const TIBTransaction &) = delete;

    void StartTransaction();
    void Commit();
    void Rollback();
    void CommitRetaining();
    void RollbackRetaining();
    // Ends the transaction by Action; a forced end never raises for the engine call and always
    // leaves the transaction inactive.
    void EndTransaction(TIBTransactionAction Action, bool Force);

    bool Active() const { return FHandle != 0; }
    bool InTransaction() const { return Active(); }
    void SetActive(bool Value);
    // Permission for statements to start the transaction themselves; nothing here consults it.
    bool AllowAutoStart = true;
    TIBDatabase *DefaultDatabase() const { return FDefaultDatabase; }
    void SetDefaultDatabase(TIBDatabase *Value);
    int IdleTimer() const;
    void SetIdleTimer(int Value);
    TIBTransactionAction DefaultAction() const { return FDefaultAction; }
    void SetDefaultAction(TIBTransactionAction Value);
    const QStringList &Params() const { return FTRParams; }
    void SetParams(const QStringList &Value);
    TNotifyEvent OnIdleTimer;

    TISCHandle *Handle() { return &FHandle; }
    int DatabaseCount() const { return static_cast<int>(FDatabases.size()); }
    TIBDatabase *Databases(int Index) const { return FDatabases.at(Index); }
    int SQLObjectCount() const { return static_cast<int>(FSQLObjects.size()); }
    const QByteArray &TPB() const { return FTPB; }
    int TPBLength() const { return static_cast<int>(FTPB.size()); }
    int TransactionID();

    int AddDatabase(TIBDatabase *Database);
    int FindDatabase(TIBDatabase *Database) const;
    void RemoveDatabase(int Index);
    void RemoveDatabases();
    TIBDatabase *FindDefaultDatabase() const;
    // The connection whose binding serves the transaction's calls: DefaultDatabase, else the first
    // bound one, else none.
    TIBDatabase *MainDatabase() const;
    void CheckInTransaction();
    void CheckNotInTransaction();
    void CheckDatabasesInList();
    long Call(long ErrCode, bool RaiseError, TStatusVector &StatusVector);

    void AddSQLObject(TIBBase *Link);
    void RemoveSQLObject(TIBBase *Link);
    // Clears the idle flag; every call made for the transaction does.
    void ResetIdle() { FCanTimeout = false; }

    // The transaction parameter buffer for Params (empty for an empty list).
    static QByteArray GenerateTPB(const QStringList &Params);

private:
    void TimeoutTransaction();

    bool FCanTimeout = false;
    std::vector<TIBDatabase *> FDatabases;
    std::vector<TIBBase *> FSQLObjects;
    TIBDatabase *FDefaultDatabase = nullptr;
    TISCHandle FHandle = 0;
    QByteArray FTPB;
    std::unique_ptr<TIBTimer> FTimer;
    TIBTransactionAction FDefaultAction = TACommit;
    QStringList FTRParams;
    bool FTRParamsChanged = true;
    int FTransactionID = 0;
    TStatusVector FStatusVector{};
};
