#pragma once

// TDB: the program's connection to one database file. One engine attachment, one read transaction
// with a pool of ten prepared read statements, two write transactions with pools of their own, and
// the column cipher that enciphers text parameters of inserts and updates and deciphers fetched
// text columns and blobs. Every item class runs its SQL through these operations.
//
// SQL texts are keys of the statement pools: build identical texts for identical statements and
// pass every value as a positional parameter (":P0", ":P1" ...), never inside the text.
//
// Operations with an InTransaction argument start and commit their own write transaction when it
// is false (and roll it back when they fail), and run inside the caller's StartTransaction ...
// CommitTransaction when it is true. Starting a write transaction that is still active raises
// ETransactionActive and leaves it as it was: its writes stay the caller's to commit or roll back.
//
// Threading: a TDB and everything it owns belong to one thread. A worker thread opens its own
// connection with CloneDBConnection and frees it when it ends.

#include "app/core/exception.h"
#include "db/column_cipher.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCipher;
class TIBDatabase;
class TIBSQL;
class TIBTransaction;
class TSQL;

// The write transactions: 1 for ordinary item writes, 2 for callers that need a second, independent
// one beside an open transaction 1.
inline constexpr int MaxWriteTransaction = 2;

// A statement text that carries this comment is neither enciphered nor deciphered: its values are
// stored plain (such as the program versions in DBParams).
inline constexpr char NoCryptMarker[] = "/*$NoCr*/";

// StartTransaction found its write transaction still running: a routine before left it open (an
// error path without its rollback) or a routine inside a caller's bracket started its own.
class ETransactionActive : public Exception
{
public:
    explicit ETransactionActive(int idTR);
    int idTR() const { return FidTR; }

private:
    int FidTR;
};

class TDB
{
public:
    TDB();
    virtual ~TDB();
    TDB(const TDB &) = delete;
    TDB &operator=(const TDB &) = delete;

    // Clears the cipher and the cached ids, sets the database name and attaches. Fill DBParams
    // before and call SetPassword after.
    void Open(const QString &FileName);
    virtual void OpenDataBase();
    // Detaches: write transactions rolled back, the read transaction committed; statement pools stay
    // for the next attachment. Never raises for the detach itself.
    void CloseDataBase();
    // Detaches when attached and clears the database name and the data password.
    virtual void Close();

    bool Connected() const;
    QString DatabaseName() const;
    TIBDatabase &DB() const { return *FDB; }
    // Attach parameters, "name=value" lines (user name, password ...).
    QStringList DBParams() const;
    void SetDBParams(const QStringList &Params);
    QByteArray Password() const { return FReadPassword; }
    int CryptoAlg() const { return FReadCryptoAlg; }

    // Reading. A returned statement stays owned by its pool; close a read statement when done.
    TSQL *PrepareReadSQL(const QString &SQLText);
    // Prepared and executed, positioned on the first row (Eof when there is none).
    TSQL *ExecReadSQL(const QString &SQLText);
    // The first column of the first row; without a row 0 (the Param forms: -1), empty or 0.
    int ReadFieldAsInteger(const QString &SQLText);
    int ReadFieldAsInteger(const QString &SQLText, std::int64_t Param);
    std::int64_t ReadFieldAsInt64(const QString &SQLText);
    std::int64_t ReadFieldAsInt64(const QString &SQLText, std::int64_t Param);
    QString ReadFieldAsString(const QString &SQLText);
    QString ReadFieldAsString(const QString &SQLText, std::int64_t Param);
    QString ReadFieldAsUTF8String(const QString &SQLText);
    QString ReadFieldAsUTF8String(const QString &SQLText, std::int64_t Param);
    double ReadFieldAsDateTime(const QString &SQLText);
    double ReadFieldAsDateTime(const QString &SQLText, std::int64_t Param);

    // Writing; idTR is 1 or 2. StartTransaction raises ETransactionActive when idTR is active.
    void StartTransaction(int idTR);
    void CommitTransaction(int idTR);
    void RollbackTransaction(int idTR);
    bool InTransaction(int idTR);
    TSQL *PrepareWriteSQL(int idTR, const QString &SQLText);
    TSQL *ExecWriteSQL(int idTR, const QString &SQLText, bool InTransaction);
    TSQL *ExecWriteSQL(int idTR, const QString &SQLText, std::int64_t Param, bool InTransaction);
    // Runs a script statement by statement (see SplitSQLScript). With NoShowError a failing
    // statement is skipped and the rest runs; without it the failure is raised.
    void ExecSQLStrings(int idTR, const QString &SQLText, bool InTransaction, bool NoShowError);
    // Runs SQLText once per value of SQLParams (comma- or blank-separated, values may be in double
    // quotes), every parameter getting that value.
    void ExecSQLBatch(int idTR, const QString &SQLText, const QString &SQLParams, bool InTransaction);

    // The database id (DBParams.ID) and the connected user's id, read once per attachment. A stored
    // id of 0 is a value like any other: it is not read again.
    int idDB();
    void SetidDB(int Value)
    {
        FidDB = Value;
        FidDBRead = true;
    }
    int UserID();

    // The column cipher. Password: the data password in the stored code page; empty = no cipher.
    void SetPassword(const QByteArray &Password, int CryptoAlg);
    // Enciphers a text parameter's bytes in place for a select or delete statement that compares it
    // with an enciphered column. Only while Password() is not empty.
    void EncodeBuffer(void *Buffer, int DataSize);
    void DecodeBuffer(void *Buffer, int DataSize);
    // The two sides differ only while a password is changed: reads use the old one, writes the new.
    void SetReadCrypto(std::shared_ptr<TCipher> Cipher);
    void SetWriteCrypto(std::shared_ptr<TCipher> Cipher);
    // Columns (read side) and parameters (write side) 0..31 left alone, as bit sets.
    void SetReadNoCryptParams(quint32 Value) { FReadNoCryptParams = Value; }
    void SetWriteNoCryptParams(quint32 Value) { FWriteNoCryptParams = Value; }

    std::function<void(TDB *Sender)> OnCommitTransaction;

protected:
    void FreeReadSQLs();
    void FreeWriteSQLs();

private:
    struct TPooled;
    using TPool = std::vector<TPooled>;

    TPool &GetReadSQLs();
    TIBTransaction &GetWriteTR(int idTR);
    TPool &GetWriteSQLs(int idTR);
    TSQL *TakeFromPool(TPool &Pool, std::size_t Index, const QString &Key);
    template <class T> T ReadFirstField(const QString &SQLText, T NoRow, T (*Read)(TSQL &));
    template <class T>
    T ReadFirstField(const QString &SQLText, std::int64_t Param, T NoRow, T (*Read)(TSQL &));

    void DoAfterSQLRead(TIBSQL *Sender);
    void DoBeforeSQLWrite(TIBSQL *Sender);

    int FidDB = 0;
    bool FidDBRead = false;
    std::unique_ptr<TIBDatabase> FDB;
    std::unique_ptr<TPool> FReadSQLs;
    std::unique_ptr<TIBTransaction> FReadTR;
    std::array<std::unique_ptr<TPool>, MaxWriteTransaction + 1> FWriteSQLs;
    std::array<std::unique_ptr<TIBTransaction>, MaxWriteTransaction + 1> FWriteTR;
    QByteArray FReadPassword, FWritePassword;
    int FReadCryptoAlg = craRijndael_128;
    int FWriteCryptoAlg = craRijndael_128;
    std::shared_ptr<TCipher> FReadCrypto, FWriteCrypto;
    quint32 FReadNoCryptParams = 0;
    quint32 FWriteNoCryptParams = 0;
    int FUserID = 0;
};

// One write routine's hold on write transaction idTR. It starts the transaction unless the caller
// already runs one (InTransaction true, as the Store(InTransaction) routines pass it on) and rolls
// back what it started when the routine leaves without Commit, by an exception above all: the half
// written rows would otherwise keep their record locks, and block every worker connection that
// touches them, until the next write on this connection happens to start a new transaction.
class TWriteTransaction
{
public:
    TWriteTransaction(TDB &DB, int idTR, bool InTransaction = false);
    ~TWriteTransaction();
    TWriteTransaction(const TWriteTransaction &) = delete;
    TWriteTransaction &operator=(const TWriteTransaction &) = delete;
    // Commits what this object started; a caller's transaction stays the caller's to commit.
    void Commit();

private:
    TDB &FDB;
    int FidTR;
    bool FOwn;
};

// A worker thread's own connection on Source's file, login, data password and cipher; the caller
// owns it. Call on the thread that will use it.
std::unique_ptr<TDB> CloneDBConnection(const TDB &Source);

// Called by every connection just before it detaches, on the thread that closes it: owners of
// connections cloned from it (kept open for reuse) let theirs go with it. Set once at start-up or
// by the first such owner (a plain function, so setting it races with no connection closing on
// another thread); it must be safe to call from any thread.
using TBeforeDBCloseHook = void (*)(const TDB &Closing);
void SetBeforeDBCloseHook(TBeforeDBCloseHook Hook);

// Database names: a local file path, or a server and a path on it joined by a colon
// ("host:/dir/file.qrvl", "host/port:/dir/file.qrvl", "srv:d:\dir\file.qrvl").
// \\srv\d\dir\x.qrvl becomes srv:d:\dir\x.qrvl; any other name is returned unchanged.
QString UNCToServerFileName(const QString &Name);
// The server part, empty for a local file (no colon, a drive colon, or an absolute local path).
QString GetDBServerName(const QString &Name);
// The path on the server, or the whole name for a local file.
QString GetDBFilePart(const QString &Name);
