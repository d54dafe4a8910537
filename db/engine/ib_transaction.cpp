/*
 * Runs one engine transaction across a list of bound connections and tells the statement links
 * attached to it when it ends. Connections must be bound and open before a start, which hands the
 * engine one block per connection, all sharing the parameter buffer built from the text
 * parameters. A non-zero handle is the sole mark of an active transaction, and the start, end and
 * ID code all work on it. Engine results go through Call, which also marks the transaction as
 * recently used for the idle timer. The connection and link lists hold plain pointers that are not
 * owned here.
 */
#include "db/engine/ib_transaction.h"

#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_utils.h"

#include <algorithm>

namespace {

// The position in this table plus one is the byte written to the parameter buffer, so
// "consistency" is 1 and "no_savepoint" is 21. Reordering or inserting entries changes what the
// engine is told.
const char *const tpbNames[] = {
    "consistency",      "concurrency",  "shared",         "protected",  "exclusive",   "wait",
    "nowait",           "read",         "write",          "lock_read",  "lock_write",  "verb_time",
    "commit_time",      "ignore_limbo", "read_committed", "autocommit", "rec_version", "no_rec_version",
    "restart_requests", "no_auto_undo", "no_savepoint",
};
static_assert(std::size(tpbNames) == 21);

// The engine's 64-bit transaction existence block: one per connection of the transaction.
struct TransactionExistenceBlock
{
    TISCHandle *database;
    // Where long is four bytes, padding before the buffer pointer still brings the block to the 24
    // bytes asserted below.
    long length;
    const char *buffer;
};
static_assert(sizeof(TransactionExistenceBlock) == 24);

} // namespace

TIBTransaction::TIBTransaction() = default;

TIBTransaction::~TIBTransaction()
{
    // This comes before the links and connections are let go, because ending needs the main
    // connection's library and notifies the links.
    if (InTransaction())
        EndTransaction(FDefaultAction, true);
    while (!FSQLObjects.empty()) {
        TIBBase *link = FSQLObjects.back();
        link->DoTransactionFree();
        // A link may already have removed itself during the callback, so it is popped only if it
        // is still last; either way the loop moves on.
        if (!FSQLObjects.empty() && FSQLObjects.back() == link)
            FSQLObjects.pop_back();
    }
    RemoveDatabases();
    FTimer.reset();
}

// Builds a version byte followed by one code per line, with a length byte and table name after
// lock codes. For example, "isc_tpb_read_committed" and "lock_write=EMP" give 3, 15, 11, 3, 'E',
// 'M', 'P'. Blank lines are skipped, and an unknown name raises an error.
QByteArray TIBTransaction::GenerateTPB(const QStringList &Params)
{
    QByteArray tpb;
    if (Params.isEmpty())
        return tpb;
    tpb += static_cast<char>(3);
    QByteArray value;
    for (const QString &line : Params) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype eq = line.indexOf('=');
        QString name = eq >= 0 ? line.left(eq) : line;
        // A lock line without "=" keeps the table name of the last line that had one.
        if (eq >= 0)
            value = ToEngineText(line.mid(eq + 1));
        // Case and the prefix are dropped, but spaces are not, so "lock_write = EMP" does not
        // match because its name ends in a space.
        name = name.toLower();
        if (name.startsWith(QLatin1String("isc_tpb_")))
            name = name.mid(8);
        int code = 0;
        for (int i = 0; i < 21; ++i)
            if (name == QLatin1String(tpbNames[i])) {
                code = i + 1;
                break;
            }
        if (code == 0)
            RaiseClientError(ClientError::TPBConstantUnknown, {eq >= 0 ? line.left(eq) : QString()});
        if (code == 12 || code == 13 || code == 16)
            RaiseClientError(ClientError::TPBConstantNotSupported, {QLatin1String(tpbNames[code - 1])});
        tpb += static_cast<char>(code);
        if (code == 10 || code == 11) {
            // The length is stored in a single byte, which limits the encoded name to 255 bytes.
            if (value.size() > 255)
                throw EIBClientError(ClientError::UnknownError,
                                     QStringLiteral("Table name too long: ") + line);
            tpb += static_cast<char>(value.size());
            tpb += value;
        }
    }
    return tpb;
}

void TIBTransaction::SetParams(const QStringList &Value)
{
    CheckNotInTransaction();
    FTRParams = Value;
    FTRParamsChanged = true;
}

// Deactivating rolls back, whatever the default action is; asking for the current state does
// nothing.
void TIBTransaction::SetActive(bool Value)
{
    if (Value && !InTransaction())
        StartTransaction();
    else if (!Value && InTransaction())
        Rollback();
}

void TIBTransaction::SetDefaultAction(TIBTransactionAction Value)
{
    if (Value == TARollbackRetaining) {
        TIBDatabase *main = MainDatabase();
        if (main && main->GDSLibrary().GetIBClientVersion() < 60000)
            RaiseClientError(ClientError::NeedsVersion6, {QStringLiteral("isc_rollback_retaining")});
    }
    FDefaultAction = Value;
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase *Value)
{
    if (Value == FDefaultDatabase)
        return;
    if (FDefaultDatabase) {
        TIBDatabase *old = FDefaultDatabase;
        FDefaultDatabase = nullptr;
        old->RemoveTransaction(old->FindTransaction(this));
    }
    FDefaultDatabase = Value;
    if (Value) {
        Value->AddTransaction(this);
        AddDatabase(Value);
        // The loop walks a copy, since the callbacks may change the list of links. Links that
        // already have a connection keep it.
        for (TIBBase *link : std::vector(FSQLObjects))
            if (!link->Database()) {
                if (link->OnDatabaseFromTransaction)
                    link->OnDatabaseFromTransaction(Value);
                else
                    link->SetDatabase(Value);
            }
    }
}

int TIBTransaction::IdleTimer() const
{
    return FTimer ? static_cast<int>(FTimer->Interval()) : 0;
}

void TIBTransaction::SetIdleTimer(int Value)
{
    SetIdleTimerInterval(FTimer, Value, [this] { TimeoutTransaction(); });
}

// Ending takes two ticks: the first sets the flag, and the second ends the transaction only if no
// Call cleared the flag in between. Idle time before the end is therefore between one and two
// intervals.
void TIBTransaction::TimeoutTransaction()
{
    if (!InTransaction())
        return;
    if (FCanTimeout) {
        EndTransaction(FDefaultAction, true);
        FCanTimeout = true;
        if (OnIdleTimer)
            OnIdleTimer();
    } else {
        FCanTimeout = true;
    }
}

int TIBTransaction::AddDatabase(TIBDatabase *Database)
{
    const int index = FindDatabase(Database);
    if (index >= 0)
        return index;
    FDatabases.push_back(Database);
    Database->AddTransaction(this);
    return static_cast<int>(FDatabases.size()) - 1;
}

int TIBTransaction::FindDatabase(TIBDatabase *Database) const
{
    return IndexOfItem(FDatabases, Database);
}

void TIBTransaction::RemoveDatabase(int Index)
{
    if (Index < 0 || Index >= DatabaseCount())
        return;
    // The pointer is saved now because the entry is erased before the connection is told to drop
    // this transaction.
    TIBDatabase *database = FDatabases[Index];
    // The last connection leaving an active transaction ends it by its default action.
    if (FDatabases.size() == 1 && InTransaction())
        EndTransaction(FDefaultAction, true);
    FDatabases.erase(FDatabases.begin() + Index);
    if (database == FDefaultDatabase)
        FDefaultDatabase = nullptr;
    database->RemoveTransaction(database->FindTransaction(this));
}

void TIBTransaction::RemoveDatabases()
{
    while (!FDatabases.empty())
        RemoveDatabase(DatabaseCount() - 1);
}

// Unlike MainDatabase, the fallback here is a bound connection that names this transaction as its
// own default, not simply the first one.
TIBDatabase *TIBTransaction::FindDefaultDatabase() const
{
    if (FDefaultDatabase)
        return FDefaultDatabase;
    for (TIBDatabase *database : FDatabases)
        if (database->DefaultTransaction() == this)
            return database;
    return nullptr;
}

TIBDatabase *TIBTransaction::MainDatabase() const
{
    if (FDefaultDatabase)
        return FDefaultDatabase;
    return FDatabases.empty() ? nullptr : FDatabases.front();
}

void TIBTransaction::CheckInTransaction()
{
    if (!InTransaction())
        RaiseClientError(ClientError::NotInTransaction);
}

void TIBTransaction::CheckNotInTransaction()
{
    if (InTransaction())
        RaiseClientError(ClientError::InTransaction);
}

void TIBTransaction::CheckDatabasesInList()
{
    if (FDatabases.empty())
        RaiseClientError(ClientError::NoDatabasesInTransaction);
}

// Passes a zero code to every bound connection, then lets the main one handle the real result.
// With no connection, a positive code raises only on request and is otherwise returned.
long TIBTransaction::Call(long ErrCode, bool RaiseError, TStatusVector &StatusVector)
{
    for (TIBDatabase *database : FDatabases)
        database->Call(0, false, StatusVector);
    FCanTimeout = false;
    TIBDatabase *main = MainDatabase();
    if (!main) {
        if (RaiseError && ErrCode > 0)
            RaiseClientError(ClientError::NoDatabasesInTransaction);
        return ErrCode;
    }
    return main->Call(ErrCode, RaiseError, StatusVector);
}

void TIBTransaction::StartTransaction()
{
    CheckNotInTransaction();
    CheckDatabasesInList();
    for (TIBDatabase *database : FDatabases)
        if (!database->Connected())
            RaiseClientError(ClientError::DatabaseClosed);
    // The buffer is rebuilt only after the parameters change. If building it raises, the flag
    // stays set and the next start tries again.
    if (FTRParamsChanged) {
        FTPB = GenerateTPB(FTRParams);
        FTRParamsChanged = false;
    }
    std::vector<TransactionExistenceBlock> blocks;
    blocks.reserve(FDatabases.size());
    // The blocks point into FTPB, so it must stay unchanged until the engine call returns.
    for (TIBDatabase *database : FDatabases)
        blocks.push_back({database->Handle(), static_cast<long>(FTPB.size()),
                          FTPB.isEmpty() ? nullptr : FTPB.constData()});
    TDynamicLibrary &library = MainDatabase()->GDSLibrary();
    const long result = library.isc_start_multiple(FStatusVector.data(), &FHandle,
                                                   static_cast<short>(blocks.size()), blocks.data());
    if (result > 0) {
        // Cleared before the error is reported, so a failed start leaves the transaction inactive.
        FHandle = 0;
        Call(result, true, FStatusVector);
    }
}

void TIBTransaction::Commit()
{
    EndTransaction(TACommit, false);
}

void TIBTransaction::Rollback()
{
    EndTransaction(TARollback, false);
}

void TIBTransaction::CommitRetaining()
{
    EndTransaction(TACommitRetaining, false);
}

void TIBTransaction::RollbackRetaining()
{
    EndTransaction(TARollbackRetaining, false);
}

void TIBTransaction::EndTransaction(TIBTransactionAction Action, bool Force)
{
    CheckInTransaction();
    TIBDatabase *main = MainDatabase();
    TDynamicLibrary &library = main->GDSLibrary();
    // Retaining actions keep the handle and the transaction open, so they return before any link
    // is notified.
    if (Action == TARollbackRetaining || Action == TACommitRetaining) {
        const long result = Action == TACommitRetaining
                                ? library.isc_commit_retaining(FStatusVector.data(), &FHandle)
                                : library.isc_rollback_retaining(FStatusVector.data(), &FHandle);
        Call(result, true, FStatusVector);
        return;
    }
    // Links are told while the transaction is still active. Without Force, an Exception from one
    // stops the end here, before the engine is called; with Force it is swallowed and the rest are
    // still told.
    for (TIBBase *link : std::vector(FSQLObjects)) {
        try {
            link->DoBeforeTransactionEnd();
        } catch (const Exception &) {
            if (!Force)
                throw;
        }
    }
    long result = Action == TACommit ? library.isc_commit_transaction(FStatusVector.data(), &FHandle)
                                     : library.isc_rollback_transaction(FStatusVector.data(), &FHandle);
    // Recorded without raising, because the response to a failure depends on Force and on the kind
    // of error.
    Call(result, false, FStatusVector);
    if (Force) {
        // A forced commit that fails is followed by a rollback, and the handle is cleared whatever
        // that returns.
        if (result > 0)
            Call(library.isc_rollback_transaction(FStatusVector.data(), &FHandle), false, FStatusVector);
        FHandle = 0;
    } else if (result > 0) {
        // Both the network code in the status vector and SQL code -902 are required before the
        // whole connection is closed.
        const bool networkError = StatusVectorContains(FStatusVector, {EngineCode::NetworkError}) &&
                                  library.isc_sqlcode(FStatusVector.data()) == -902;
        if (networkError) {
            // Build the error before the forced close overwrites nothing of ours but the handle.
            int sqlCode = 0;
            int errorCode = 0;
            const QString message = BuildEngineErrorMessage(FStatusVector, library, sqlCode, errorCode);
            main->ForceClose();
            throw EIBInterBaseError(sqlCode, errorCode, message);
        }
        Call(result, true, FStatusVector);
    }
    for (TIBBase *link : std::vector(FSQLObjects))
        link->DoAfterTransactionEnd();
    // Zero means "not fetched", so the next transaction asks the engine for its own ID.
    FTransactionID = 0;
}

// Asks the engine once per transaction and caches the answer.
int TIBTransaction::TransactionID()
{
    CheckInTransaction();
    if (FTransactionID == 0) {
        const char item = isc_info_tra_id;
        char reply[32] = {};
        TDynamicLibrary &library = MainDatabase()->GDSLibrary();
        Call(library.isc_transaction_info(FStatusVector.data(), &FHandle, 1, &item, sizeof(reply), reply),
             true, FStatusVector);
        if (reply[0] == isc_info_tra_id) {
            // The reply is an item byte, a two-byte length and the value, low byte first. After
            // the item byte, 04 00 2A 01 00 00 means length 4 and ID 298.
            const short length = static_cast<short>(library.isc_vax_integer(reply + 1, 2));
            FTransactionID = static_cast<int>(library.isc_vax_integer(reply + 3, length));
        }
    }
    return FTransactionID;
}

// Adding a link twice has no effect, so each is notified once per end.
void TIBTransaction::AddSQLObject(TIBBase *Link)
{
    if (std::find(FSQLObjects.begin(), FSQLObjects.end(), Link) == FSQLObjects.end())
        FSQLObjects.push_back(Link);
}

void TIBTransaction::RemoveSQLObject(TIBBase *Link)
{
    std::erase(FSQLObjects, Link);
}
