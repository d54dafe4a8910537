/*
 * Declares a reader that turns engine information items into typed values. The getters hold no
 * cached answers: each call sends a new request over the connection given to SetDatabase, so two
 * calls may differ. Numeric items go through GetLongDatabaseInfo, per-table counters through
 * ReadOperationCounts, and both rely on Request. The decoders are static and work on plain bytes,
 * so they can run without a connection.
 */
#pragma once

// Facts about an attached database, asked from the engine one item per request. Used by the thread
// that created it, on that thread's connection.

#include "db/engine/engine_types.h"

#include <QByteArray>
#include <QStringList>

class TIBDatabase;

class TIBDatabaseInfo
{
public:
    TIBDatabaseInfo();

    TIBDatabase *Database() const { return FDatabase; }
    // The connection is not owned and must stay alive while it is set here. Null is accepted, but
    // the next request then raises DatabaseNotAssigned.
    void SetDatabase(TIBDatabase *Value) { FDatabase = Value; }

    // Needs a connection to be set, because both error paths go through it. With RaiseError false,
    // an error other than a lost connection is just returned.
    long Call(long ErrCode, bool RaiseError);
    int GetLongDatabaseInfo(int DatabaseInfoCommand);

    // The attached users' names, in reply order; the list is owned here and refilled by each read.
    const QStringList &UserNames();
    int DBSQLDialect();
    int ODSMajorVersion() { return GetLongDatabaseInfo(32); }
    int ODSMinorVersion() { return GetLongDatabaseInfo(33); }
    double FullODS();
    int ReadOnly() { return GetLongDatabaseInfo(63); }
    int PageSize() { return GetLongDatabaseInfo(14); }
    int NumBuffers() { return GetLongDatabaseInfo(15); }
    int CurrentMemory() { return GetLongDatabaseInfo(17); }
    int MaxMemory() { return GetLongDatabaseInfo(18); }
    int Allocation() { return GetLongDatabaseInfo(21); }
    int SweepInterval() { return GetLongDatabaseInfo(31); }
    int NoReserve() { return GetLongDatabaseInfo(34); }
    int ForcedWrites() { return GetLongDatabaseInfo(52); }
    int Reads() { return GetLongDatabaseInfo(5); }
    int Writes() { return GetLongDatabaseInfo(6); }
    int Fetches() { return GetLongDatabaseInfo(7); }
    int Marks() { return GetLongDatabaseInfo(8); }
    bool GroupCommit() { return GetLongDatabaseInfo(69) != 0; }
    bool Encrypted() { return GetLongDatabaseInfo(75) != 0; }
    bool SepEncrypted() { return GetLongDatabaseInfo(77) != 0; }
    bool EUAActive() { return GetLongDatabaseInfo(78) != 0; }
    int NoOfEncryptions() { return GetLongDatabaseInfo(76); }
    int BaseLevel();
    int DBImplementationNo();
    int DBImplementationClass();
    QByteArray DBFileName();
    QByteArray DBSiteName();
    QByteArray Version();
    // Each counter fills a list of its own, so the returned references can be held side by side;
    // calling the same counter again replaces the contents behind its reference.
    const QStringList &ReadSeqCount() { return ReadOperationCounts(23, FReadSeqCount); }
    const QStringList &ReadIdxCount() { return ReadOperationCounts(24, FReadIdxCount); }
    const QStringList &InsertCount() { return ReadOperationCounts(25, FInsertCount); }
    const QStringList &UpdateCount() { return ReadOperationCounts(26, FUpdateCount); }
    const QStringList &DeleteCount() { return ReadOperationCounts(27, FDeleteCount); }
    const QStringList &BackoutCount() { return ReadOperationCounts(28, FBackoutCount); }
    const QStringList &PurgeCount() { return ReadOperationCounts(29, FPurgeCount); }
    const QStringList &ExpungeCount() { return ReadOperationCounts(30, FExpungeCount); }

    // Decoders of the engine's replies, shared with the requests above.
    static QStringList DecodeUserNames(const QByteArray &Reply);
    static int DecodeDialect(const QByteArray &Reply);
    static QStringList DecodeOperationCounts(const QByteArray &Reply);
    // Which counts from 0; a position past the end of the reply yields an empty array.
    static QByteArray DecodeCountedString(const QByteArray &Reply, int Which);
    static double MakeFullODS(int Major, int Minor);

private:
    QByteArray Request(int Item, int ReplySize);
    const QStringList &ReadOperationCounts(int Item, QStringList &List);

    TIBDatabase *FDatabase = nullptr;
    QStringList FUserNames;
    QStringList FBackoutCount, FDeleteCount, FExpungeCount, FInsertCount, FPurgeCount, FReadIdxCount,
        FReadSeqCount, FUpdateCount;
    // Shared by the requests of this object and overwritten by the next one, so an error has to be
    // evaluated before another item is asked for.
    TStatusVector FStatusVector{};
};
