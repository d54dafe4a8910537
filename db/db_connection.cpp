/*
 * Runs SQL text over one engine attachment: the trimmed text is looked up in a pool of statements,
 * prepared there and executed in the shared read transaction or in a numbered write transaction.
 * Pools and transactions are built on first use, and a pool is ordered by last use, so a returned
 * statement pointer is good until the pool gives that statement another text. Write routines take
 * a TWriteTransaction, prepare and execute under it, then commit; leaving early rolls back what
 * they started. SetPassword installs hooks on the database object that encipher text parameters on
 * their way out and decipher text columns on their way in.
 */
#include "db/db_connection.h"

#include "db/cipher/cipher.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_xsqlda.h"
#include "db/sql_log.h"
#include "db/sql_script.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <atomic>

namespace {

constexpr int ReadPoolSize = 10;
// Indexed by idTR, which counts from 1, so entry 0 is a placeholder. A real entry must be at least
// 1, because PrepareWriteSQL and ExecSQLStrings take the last pool element without testing for an
// empty pool.
constexpr int WritePoolSizes[MaxWriteTransaction + 1] = {0, 8, 3};
// A read that fails with an engine I/O error (a network share that blinked, a file briefly held by
// a virus scanner) is tried once more after this pause.
constexpr unsigned long IORetryPauseMs = 3000;

bool isIOError(const Exception &e)
{
    // The test relies on the wording at the very start of the message; text put in front of it
    // would turn the retry off.
    return e.message().startsWith(QStringLiteral("I/O error"));
}

void logError(const Exception &e)
{
    SQLLogAdd(QStringLiteral("Error ") + SQLLogErrorText(e.message()));
}

// Runs Step; on an engine I/O error runs it once more after a pause. Every failure is logged.
template <class F> void withIORetry(F Step)
{
    try {
        Step();
    } catch (const Exception &e) {
        logError(e);
        if (!isIOError(e))
            throw;
        // The pause blocks the calling thread. The second run happens inside the handler, so its
        // exception goes straight to the caller and there is no third attempt.
        QThread::msleep(IORetryPauseMs);
        Step();
    }
}

bool containsNoCryptMarker(const TIBSQL &Statement)
{
    for (const QString &line : Statement.SQL())
        if (line.contains(QLatin1StringView(NoCryptMarker)))
            return true;
    return false;
}

bool isExempt(quint32 Set, int Index)
{
    // The bound comes first because shifting a 32-bit value by 32 or more is undefined. A set of 5
    // (binary 101) exempts indexes 0 and 2; index 40 is never exempt.
    return Index <= 31 && (Set >> Index) & 1;
}

bool isNullValue(const TSQLVAR &Var)
{
    // The low bit of an SQLDA type code says that the value may be null; only then does the
    // indicator count, and -1 in it means null. Such a value has no bytes to code.
    return (Var.SqlType() & 1) && Var.SqlInd() && *Var.SqlInd() == -1;
}

// "COMMIT" or "COMMIT WORK" of a script: ends the running transaction.
bool isCommitStatement(const QString &Statement)
{
    // simplified() folds line breaks and runs of blanks, so "commit", a line break and "work"
    // still match. Other forms, such as COMMIT RETAIN, do not match and go to the engine as
    // ordinary statements.
    const QString s = Statement.simplified().toUpper();
    return s == QStringLiteral("COMMIT") || s == QStringLiteral("COMMIT WORK");
}

// A comma-separated list in which blanks outside double quotes also separate values and a value
// may be enclosed in double quotes (a doubled quote inside stands for one).
QStringList splitBatchValues(const QString &Text)
{
    QStringList values;
    qsizetype i = 0;
    const qsizetype n = Text.size();
    // Swallows a whole run of commas and blanks, so "1,,2" yields two values, not three. An empty
    // value has to be written as a pair of double quotes.
    auto skipSeparators = [&] {
        while (i < n && (Text[i] == ',' || Text[i].unicode() <= ' '))
            ++i;
    };
    skipSeparators();
    while (i < n) {
        QString value;
        // The list 7, "a ""b"" c" gives 7 and a "b" c. A quote that is never closed takes the rest
        // of the text as its value.
        if (Text[i] == '"') {
            ++i;
            while (i < n) {
                if (Text[i] == '"') {
                    if (i + 1 < n && Text[i + 1] == '"') {
                        value += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += Text[i++];
            }
        } else {
            // The current character is no separator here, so at least one is consumed and the
            // outer loop moves on. A quote inside an unquoted value is kept as an ordinary
            // character.
            while (i < n && Text[i] != ',' && Text[i].unicode() > ' ')
                value += Text[i++];
        }
        values.append(value);
        skipSeparators();
    }
    return values;
}

} // namespace

// A pool slot. The statement sits behind a pointer, so reordering the slots leaves pointers
// already handed to callers valid.
struct TDB::TPooled
{
    std::unique_ptr<TSQL> Statement;
    // Empty until the slot first gets a text, and emptied again after a script has used it.
    QString Key; // the trimmed SQL text it holds
};

TDB::TDB() : FDB(std::make_unique<TIBDatabase>())
{
    FDB->LoginPrompt = false;
}

TDB::~TDB()
{
    // An exception must not leave a destructor. The virtual call resolves to TDB::Close here,
    // since a derived part is already gone; an override in a derived class is not run.
    try {
        Close();
    } catch (const Exception &) {
    }
    FreeReadSQLs();
    FreeWriteSQLs();
}

void TDB::Open(const QString &FileName)
{
    // The cipher and the cached ids belong to the former attachment, so they are cleared before
    // the new one exists. A data password set before Open is therefore lost.
    SetPassword({}, craRijndael_128);
    FidDB = 0;
    FidDBRead = false;
    FUserID = 0;
    FDB->SetDatabaseName(UNCToServerFileName(FileName));
    OpenDataBase();
}

void TDB::OpenDataBase()
{
    SQLLogAdd(QStringLiteral("Open"));
    FDB->Open();
}

namespace {
// Atomic because connections on different threads read it when they close.
std::atomic<TBeforeDBCloseHook> BeforeDBCloseHook = nullptr;
} // namespace

void SetBeforeDBCloseHook(TBeforeDBCloseHook Hook)
{
    BeforeDBCloseHook = Hook;
}

void TDB::CloseDataBase()
{
    // One load into a local, so the pointer tested is the pointer called. The hook runs while this
    // connection is still attached and still has its name and password.
    if (const TBeforeDBCloseHook hook = BeforeDBCloseHook)
        hook(*this);
    SQLLogAdd(QStringLiteral("Close"));
    try {
        for (int idTR = 1; idTR <= MaxWriteTransaction; ++idTR)
            if (FWriteTR[idTR] && FWriteTR[idTR]->Active())
                FWriteTR[idTR]->Rollback();
        if (FReadTR && FReadTR->Active())
            FReadTR->Commit();
    } catch (const Exception &) {
        // A connection that broke cannot end its transactions; the detach below forgets them.
    }
    try {
        FDB->Close();
    } catch (const Exception &) {
        // Reached when the orderly detach fails, for instance after the server has gone.
        FDB->ForceClose();
    }
}

void TDB::Close()
{
    if (Connected())
        CloseDataBase();
    // Cleared after the detach, so that the hook run by CloseDataBase can still read the name.
    FDB->SetDatabaseName(QString());
    SetPassword({}, craRijndael_128);
}

bool TDB::Connected() const
{
    return FDB->Connected();
}

QString TDB::DatabaseName() const
{
    return FDB->DatabaseName();
}

QStringList TDB::DBParams() const
{
    return FDB->Params();
}

void TDB::SetDBParams(const QStringList &Params)
{
    FDB->SetParams(Params);
}

TDB::TPool &TDB::GetReadSQLs()
{
    if (!FReadTR) {
        FReadTR = std::make_unique<TIBTransaction>();
        FReadTR->SetDefaultDatabase(FDB.get());
        // Read-only and read committed with rec_version: a statement sees the last committed
        // version of a row and does not wait for a writer that has changed it. That lets one
        // transaction stay open for long and still show later commits.
        FReadTR->SetParams(
            {QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version")});
    }
    // The pool outlives a detach, so after a new Open only the transaction has to be started
    // again.
    if (!FReadSQLs) {
        FReadSQLs = std::make_unique<TPool>();
        for (int i = 0; i < ReadPoolSize; ++i) {
            auto statement = std::make_unique<TSQL>();
            statement->SetDatabase(FDB.get());
            statement->SetTransaction(FReadTR.get());
            FReadSQLs->push_back({std::move(statement), QString()});
        }
    }
    if (!FReadTR->Active())
        FReadTR->StartTransaction();
    return *FReadSQLs;
}

TIBTransaction &TDB::GetWriteTR(int idTR)
{
    // idTR must be 1 or 2; it is used as an array index without a check.
    if (!FWriteTR[idTR]) {
        auto tr = std::make_unique<TIBTransaction>();
        // With no_rec_version and wait, meeting a row that another transaction has changed but not
        // committed blocks until that transaction ends.
        tr->SetParams(
            {QStringLiteral("read_committed"), QStringLiteral("no_rec_version"), QStringLiteral("wait")});
        tr->SetDefaultDatabase(FDB.get());
        // Statements must not start this transaction by themselves; it begins through an explicit
        // StartTransaction, which is where a bracket left open gets noticed.
        tr->AllowAutoStart = false;
        FWriteTR[idTR] = std::move(tr);
    }
    return *FWriteTR[idTR];
}

TDB::TPool &TDB::GetWriteSQLs(int idTR)
{
    if (!FWriteSQLs[idTR]) {
        TIBTransaction &tr = GetWriteTR(idTR);
        auto pool = std::make_unique<TPool>();
        for (int i = 0; i < WritePoolSizes[idTR]; ++i) {
            auto statement = std::make_unique<TSQL>();
            statement->SetDatabase(FDB.get());
            statement->SetTransaction(&tr);
            pool->push_back({std::move(statement), QString()});
        }
        FWriteSQLs[idTR] = std::move(pool);
    }
    return *FWriteSQLs[idTR];
}

void TDB::FreeReadSQLs()
{
    // Statements go before the transaction they point to. Pointers returned earlier by
    // PrepareReadSQL or ExecReadSQL dangle from here on.
    FReadSQLs.reset();
    FReadTR.reset();
}

void TDB::FreeWriteSQLs()
{
    for (int idTR = 1; idTR <= MaxWriteTransaction; ++idTR) {
        if (FWriteTR[idTR] && FWriteTR[idTR]->Active())
            FWriteTR[idTR]->EndTransaction(TARollback, true);
        FWriteSQLs[idTR].reset();
        FWriteTR[idTR].reset();
    }
}

// Moves the pool entry at Index to the front (most recently used first) and gives it Key as text.
TSQL *TDB::TakeFromPool(TPool &Pool, std::size_t Index, const QString &Key)
{
    // With slots A B C D and Index 2 the order becomes C A B D: the others keep their relative
    // order, so the back remains the least recently used.
    std::rotate(Pool.begin(), Pool.begin() + static_cast<std::ptrdiff_t>(Index),
                Pool.begin() + static_cast<std::ptrdiff_t>(Index) + 1);
    TPooled &entry = Pool.front();
    // An equal key leaves the statement's text alone, so what was prepared for it can be reused.
    // The key is changed after the text, so a failure in SetSQLText does not leave a key for a
    // text that was not set.
    if (entry.Key != Key) {
        entry.Statement->SetSQLText(Key);
        entry.Key = Key;
    }
    return entry.Statement.get();
}

TSQL *TDB::PrepareReadSQL(const QString &SQLText)
{
    SQLLogAdd(QStringLiteral("Prep ") + SQLText);
    TPool &pool = GetReadSQLs();
    const QString key = SQLText.trimmed();
    // pool.size() stands for "not found". The search first wants a closed statement with this
    // text, then the least recently used closed one. An open statement with the same text is
    // passed over, so nested loops over one query each get their own.
    std::size_t index = pool.size();
    for (std::size_t i = pool.size(); i-- > 0;)
        if (!pool[i].Statement->Open() && pool[i].Key == key) {
            index = i;
            break;
        }
    if (index == pool.size())
        for (std::size_t i = pool.size(); i-- > 0;)
            if (!pool[i].Statement->Open()) {
                index = i;
                break;
            }
    if (index == pool.size()) {
        // Every statement is still open: a caller forgot to close one. Reclaim the oldest.
        index = pool.size() - 1;
        SQLLogAdd(QStringLiteral("Open ") + pool[index].Key);
        // Ten read statements can be open at once. An eleventh request takes the one used longest
        // ago, whose earlier holder then has a pointer to a different query.
        pool[index].Statement->Close();
    }
    TSQL *statement = TakeFromPool(pool, index, key);
    withIORetry([statement] { statement->Prepare(); });
    return statement;
}

TSQL *TDB::ExecReadSQL(const QString &SQLText)
{
    TSQL *statement = PrepareReadSQL(SQLText);
    withIORetry([statement] {
        // A first attempt that failed may have left the cursor open, so the retry closes it before
        // executing again.
        if (statement->Open())
            statement->Close();
        statement->ExecQuery();
    });
    return statement;
}

template <class T> T TDB::ReadFirstField(const QString &SQLText, T NoRow, T (*Read)(TSQL &))
{
    TSQL *statement = ExecReadSQL(SQLText);
    try {
        // The value is taken while the row is current; Close comes after it. Both paths close,
        // because an open statement would stay unavailable to the pool.
        const T result = statement->Eof() ? NoRow : Read(*statement);
        statement->Close();
        return result;
    } catch (...) {
        statement->Close();
        throw;
    }
}

template <class T>
T TDB::ReadFirstField(const QString &SQLText, std::int64_t Param, T NoRow, T (*Read)(TSQL &))
{
    TSQL *statement = PrepareReadSQL(SQLText);
    try {
        // The parameter can be set only once the statement is prepared, hence PrepareReadSQL and a
        // separate ExecQuery instead of ExecReadSQL. The text must contain at least one
        // placeholder.
        statement->Params()[0].SetAsInt64(Param);
        statement->ExecQuery();
        const T result = statement->Eof() ? NoRow : Read(*statement);
        statement->Close();
        return result;
    } catch (...) {
        statement->Close();
        throw;
    }
}

namespace {
int readInteger(TSQL &s)
{
    return s.Fields(0).AsInteger();
}
std::int64_t readInt64(TSQL &s)
{
    return s.Fields(0).AsInt64();
}
QString readString(TSQL &s)
{
    return s.Fields(0).AsString();
}
QString readUTF8String(TSQL &s)
{
    return s.Fields(0).AsUTF8String();
}
double readDateTime(TSQL &s)
{
    return s.Fields(0).AsDateTime();
}
} // namespace

int TDB::ReadFieldAsInteger(const QString &SQLText)
{
    return ReadFirstField(SQLText, 0, readInteger);
}
int TDB::ReadFieldAsInteger(const QString &SQLText, std::int64_t Param)
{
    // A missing row gives -1 here, so a caller can tell it from a stored 0.
    return ReadFirstField(SQLText, Param, -1, readInteger);
}
std::int64_t TDB::ReadFieldAsInt64(const QString &SQLText)
{
    // The type is spelled out because the literal 0 is an int and would clash with the
    // std::int64_t deduced from the reader.
    return ReadFirstField<std::int64_t>(SQLText, 0, readInt64);
}
std::int64_t TDB::ReadFieldAsInt64(const QString &SQLText, std::int64_t Param)
{
    return ReadFirstField<std::int64_t>(SQLText, Param, -1, readInt64);
}
QString TDB::ReadFieldAsString(const QString &SQLText)
{
    return ReadFirstField(SQLText, QString(), readString);
}
QString TDB::ReadFieldAsString(const QString &SQLText, std::int64_t Param)
{
    return ReadFirstField(SQLText, Param, QString(), readString);
}
QString TDB::ReadFieldAsUTF8String(const QString &SQLText)
{
    return ReadFirstField(SQLText, QString(), readUTF8String);
}
QString TDB::ReadFieldAsUTF8String(const QString &SQLText, std::int64_t Param)
{
    return ReadFirstField(SQLText, Param, QString(), readUTF8String);
}
double TDB::ReadFieldAsDateTime(const QString &SQLText)
{
    return ReadFirstField(SQLText, 0.0, readDateTime);
}
double TDB::ReadFieldAsDateTime(const QString &SQLText, std::int64_t Param)
{
    return ReadFirstField(SQLText, Param, 0.0, readDateTime);
}

ETransactionActive::ETransactionActive(int idTR)
    : Exception(QStringLiteral("Write transaction %1 is still active: its changes are neither committed nor "
                               "rolled back")
                    .arg(idTR)),
      FidTR(idTR)
{
}

void TDB::StartTransaction(int idTR)
{
    SQLLogAdd(QStringLiteral("StartTr"));
    TIBTransaction &tr = GetWriteTR(idTR);
    // Rolling back here would throw away what the routine that left it open, or the caller around
    // this one, has written so far.
    if (tr.Active())
        throw ETransactionActive(idTR);
    tr.StartTransaction();
}

void TDB::CommitTransaction(int idTR)
{
    SQLLogAdd(QStringLiteral("CommitTr"));
    // With no active transaction nothing is committed, yet the callback below still runs. If
    // Commit raises, the callback is skipped.
    if (FWriteTR[idTR] && FWriteTR[idTR]->Active())
        FWriteTR[idTR]->Commit();
    if (OnCommitTransaction)
        OnCommitTransaction(this);
}

void TDB::RollbackTransaction(int idTR)
{
    // Does nothing when the transaction was never created or has already ended, so cleanup code
    // may call it without asking first.
    if (FWriteTR[idTR] && FWriteTR[idTR]->Active())
        FWriteTR[idTR]->Rollback();
}

TWriteTransaction::TWriteTransaction(TDB &DB, int idTR, bool InTransaction)
    : FDB(DB), FidTR(idTR), FOwn(!InTransaction)
{
    // If this raises, the object was never constructed and its destructor does not run, so the
    // transaction already active is not rolled back by mistake.
    if (FOwn)
        FDB.StartTransaction(FidTR);
}

TWriteTransaction::~TWriteTransaction()
{
    if (!FOwn)
        return;
    try {
        FDB.RollbackTransaction(FidTR);
    } catch (...) {
        // A lost attachment has ended the transaction already; the exception in flight says why.
    }
}

void TWriteTransaction::Commit()
{
    if (!FOwn)
        return;
    FDB.CommitTransaction(FidTR);
    // Cleared only after the commit has succeeded: when it raises, the destructor still owns the
    // transaction and rolls it back.
    FOwn = false;
}

bool TDB::InTransaction(int idTR)
{
    return GetWriteTR(idTR).Active();
}

TSQL *TDB::PrepareWriteSQL(int idTR, const QString &SQLText)
{
    SQLLogAdd(QStringLiteral("Prep ") + SQLText);
    TPool &pool = GetWriteSQLs(idTR);
    const QString key = SQLText.trimmed();
    // The default is the back slot, the least recently used. For transaction 2 with its three
    // slots, a fourth different text takes over the statement of the first, so do not keep a write
    // statement across many other prepares.
    std::size_t index = pool.size() - 1;
    for (std::size_t i = pool.size(); i-- > 0;)
        if (pool[i].Key == key) {
            index = i;
            break;
        }
    TSQL *statement = TakeFromPool(pool, index, key);
    statement->Prepare();
    return statement;
}

TSQL *TDB::ExecWriteSQL(int idTR, const QString &SQLText, bool InTransaction)
{
    SQLLogAdd(QStringLiteral("Exec ") + SQLText);
    // Declared before the statement is prepared, so an exception in prepare or execution passes
    // its destructor and rolls back. With InTransaction false the transaction has already been
    // committed when the pointer is returned.
    TWriteTransaction tr(*this, idTR, InTransaction);
    TSQL *statement = PrepareWriteSQL(idTR, SQLText);
    statement->ExecQuery();
    tr.Commit();
    return statement;
}

TSQL *TDB::ExecWriteSQL(int idTR, const QString &SQLText, std::int64_t Param, bool InTransaction)
{
    TWriteTransaction tr(*this, idTR, InTransaction);
    TSQL *statement = PrepareWriteSQL(idTR, SQLText);
    statement->Params()[0].SetAsInt64(Param);
    statement->ExecQuery();
    tr.Commit();
    return statement;
}

void TDB::ExecSQLStrings(int idTR, const QString &SQLText, bool InTransaction, bool NoShowError)
{
    // No prepared statement may hold a view that the script drops.
    if (SQLText.contains(QStringLiteral("DROP VIEW"))) {
        FreeReadSQLs();
        FreeWriteSQLs();
    }
    // Comes after the pools are freed, because freeing them also ends and destroys the write
    // transactions.
    TWriteTransaction own(*this, idTR, InTransaction);
    TPool &pool = GetWriteSQLs(idTR);
    // The back slot is borrowed without moving it to the front, so the recently used texts keep
    // their places and this slot is the next to be reused.
    TPooled &entry = pool.back();
    TSQL &statement = *entry.Statement;
    TIBTransaction &tr = GetWriteTR(idTR);
    // A script has no parameters: ":" in literals and procedure bodies, and quotes in line comments,
    // must reach the engine unchanged instead of going through the placeholder scan.
    statement.ParamCheck = false;
    auto finish = [&] {
        // The statement was prepared without the placeholder scan: it must not serve a later
        // text as if it had been.
        statement.SetSQL({});
        entry.Key.clear();
        statement.ParamCheck = true;
    };
    try {
        for (const QString &sql : SplitSQLScript(SQLText)) {
            try {
                if (isCommitStatement(sql)) {
                    // The script's own COMMIT ends the transaction; the next statement starts it again.
                    if (tr.Active())
                        tr.Commit();
                    continue;
                }
                // True after a COMMIT inside the script. If COMMIT is the last statement, the
                // transaction stays ended and own.Commit() below finds nothing to commit, but
                // still triggers OnCommitTransaction.
                if (!tr.Active())
                    tr.StartTransaction();
                statement.SetSQLText(sql);
                entry.Key = sql;
                statement.ExecQuery();
            } catch (const Exception &) {
                if (!NoShowError)
                    throw;
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    try {
        // When the commit fails and NoShowError hides it, own still holds the transaction and
        // rolls it back on leaving.
        own.Commit();
    } catch (const Exception &) {
        if (!NoShowError)
            throw;
    }
}

void TDB::ExecSQLBatch(int idTR, const QString &SQLText, const QString &SQLParams, bool InTransaction)
{
    TWriteTransaction tr(*this, idTR, InTransaction);
    TSQL *statement = PrepareWriteSQL(idTR, SQLText);
    // The list "3, 5" runs the statement twice in one transaction; when this call started it, a
    // failure on 5 also undoes 3. An empty list executes nothing.
    for (const QString &value : splitBatchValues(SQLParams)) {
        TIBXSQLDA &params = statement->Params();
        // Each placeholder gets the same value, converted by its own type. For a non-text
        // parameter, a value that is not a whole number becomes 0.
        for (int i = 0; i < params.Count(); ++i) {
            TIBXSQLVAR &param = params[i];
            if (param.SQLType() == EngineType::Text || param.SQLType() == EngineType::Varying)
                param.SetAsString(value);
            else
                param.SetAsInt64(value.toLongLong());
        }
        statement->ExecQuery();
    }
    tr.Commit();
}

int TDB::idDB()
{
    // A separate flag marks the id as read, which is why a stored 0 needs no second query.
    if (!FidDBRead) {
        FidDB = ReadFieldAsInteger(QStringLiteral("select ID from DBParams"));
        FidDBRead = true;
    }
    return FidDB;
}

int TDB::UserID()
{
    // Here 0 itself means "not read yet", so a user without a row in Users is looked up again on
    // each call. USER is the engine's name for the connected login.
    if (FUserID == 0)
        FUserID = ReadFieldAsInteger(QStringLiteral("select idUser from Users where Name=USER"));
    return FUserID;
}

void TDB::SetPassword(const QByteArray &Password, int CryptoAlg)
{
    if (!Password.isEmpty()) {
        // Each side gets its own cipher object, because the chaining state lives in it: a read
        // between two pieces of a write would otherwise disturb the write.
        SetReadCrypto(CreateDBCipher(CryptoAlg, Password));
        SetWriteCrypto(CreateDBCipher(CryptoAlg, Password));
    } else {
        SetReadCrypto(nullptr);
        SetWriteCrypto(nullptr);
    }
    // Remembered so that CloneDBConnection can key the new connection in the same way.
    FReadPassword = FWritePassword = Password;
    FReadCryptoAlg = FWriteCryptoAlg = CryptoAlg;
}

namespace {
// Every value is coded from the same keyed state, so equal values give equal stored bytes. Coding
// leaves the key schedule as it was: returning the feedback to the vector gives the bytes that keying
// again from the password would, without one hash and key schedule per value.
// A piece after the first (FromStart false) goes on with the chaining where the last one ended.
void codeValue(TCipher *Cipher, void *Buffer, int DataSize, bool Encode, bool FromStart = true)
{
    // Tested before the cipher, so an empty value passes even without a password.
    if (DataSize <= 0)
        return;
    if (!Cipher)
        throw Exception(QStringLiteral("No data password is set on this connection"));
    // Puts the chaining back to its start. Without it the result would depend on the values coded
    // before, and comparing an enciphered parameter with a stored column would find nothing.
    if (FromStart)
        Cipher->Done();
    if (Encode)
        Cipher->EncodeBuffer(Buffer, Buffer, DataSize);
    else
        Cipher->DecodeBuffer(Buffer, Buffer, DataSize);
}
} // namespace

void TDB::SetReadCrypto(std::shared_ptr<TCipher> Cipher)
{
    FReadCrypto = std::move(Cipher);
    if (FReadCrypto) {
        // The hooks capture this, which is sound because a TDB cannot be copied and owns the
        // database object that holds them. They exist only while a cipher does, so an unenciphered
        // connection does no work per row.
        FDB->AfterSQLRead = [this](TIBSQL *Sender) { DoAfterSQLRead(Sender); };
        FDB->AfterBufferRead = [this](void *Buffer, int Size) { DecodeBuffer(Buffer, Size); };
        FDB->AfterBufferReadNext = [this](void *Buffer, int Size) {
            codeValue(FReadCrypto.get(), Buffer, Size, false, false);
        };
    } else {
        FDB->AfterSQLRead = nullptr;
        FDB->AfterBufferRead = nullptr;
        FDB->AfterBufferReadNext = nullptr;
    }
}

void TDB::SetWriteCrypto(std::shared_ptr<TCipher> Cipher)
{
    FWriteCrypto = std::move(Cipher);
    if (FWriteCrypto) {
        FDB->BeforeSQLWrite = [this](TIBSQL *Sender) { DoBeforeSQLWrite(Sender); };
        FDB->BeforeBufferWrite = [this](void *Buffer, int Size) { EncodeBuffer(Buffer, Size); };
        // Continues a value begun through BeforeBufferWrite, so the pieces must arrive in order
        // with no other write coding in between.
        FDB->BeforeBufferWriteNext = [this](void *Buffer, int Size) {
            codeValue(FWriteCrypto.get(), Buffer, Size, true, false);
        };
    } else {
        FDB->BeforeSQLWrite = nullptr;
        FDB->BeforeBufferWrite = nullptr;
        FDB->BeforeBufferWriteNext = nullptr;
    }
}

void TDB::EncodeBuffer(void *Buffer, int DataSize)
{
    codeValue(FWriteCrypto.get(), Buffer, DataSize, true);
}

void TDB::DecodeBuffer(void *Buffer, int DataSize)
{
    codeValue(FReadCrypto.get(), Buffer, DataSize, false);
}

void TDB::DoAfterSQLRead(TIBSQL *Sender)
{
    // The marker switches off the whole statement; the bit set below exempts single columns.
    if (!FReadCrypto || containsNoCryptMarker(*Sender))
        return;
    TIBXSQLDA &row = Sender->Current();
    for (int i = 0; i < row.Count(); ++i) {
        if (isExempt(FReadNoCryptParams, i))
            continue;
        const TSQLVAR &var = row[i].SqlVar();
        if (isNullValue(var))
            continue;
        if (var.SqlDef() == EngineType::Text) {
            DecodeBuffer(var.SqlData(), var.SqlLen());
        } else if (var.SqlDef() == EngineType::Varying) {
            // A VARCHAR buffer starts with a two-byte little-endian length: bytes 05 00 mean that
            // five data bytes follow. Only those are deciphered, not the unused rest of the
            // buffer.
            const int length = qFromLittleEndian<quint16>(var.SqlData());
            DecodeBuffer(var.SqlData() + 2, length);
        }
    }
}

void TDB::DoBeforeSQLWrite(TIBSQL *Sender)
{
    if (!FWriteCrypto)
        return;
    // Encoding overwrites the parameter buffers, so afterwards they hold enciphered bytes; set the
    // text parameters again before running the statement again.
    TIBXSQLDA &params = Sender->Params();
    if (params.Count() == 0 || containsNoCryptMarker(*Sender))
        return;
    for (int i = 0; i < params.Count(); ++i) {
        if (isExempt(FWriteNoCryptParams, i))
            continue;
        const TSQLVAR &var = params[i].SqlVar();
        if (isNullValue(var))
            continue;
        // The parameter layer stores every text as CHAR of its own length.
        if (var.SqlDef() == EngineType::Text)
            EncodeBuffer(var.SqlData(), var.SqlLen());
    }
}

std::unique_ptr<TDB> CloneDBConnection(const TDB &Source)
{
    auto db = std::make_unique<TDB>();
    db->SetDBParams(Source.DBParams());
    db->Open(Source.DatabaseName());
    // Must follow Open, which clears the password. The login parameters, by contrast, have to be
    // in place before attaching.
    db->SetPassword(Source.Password(), Source.CryptoAlg());
    return db;
}

QString UNCToServerFileName(const QString &Name)
{
    // \\server\d\dir\file: the share right after the server names the server's drive.
    if (Name.startsWith(QStringLiteral("\\\\"))) {
        // For \\srv\d\dir\x.qrvl the backslash is at 5: "srv" comes from positions 2 to 4, the
        // drive from position 6 and the rest from position 7. An empty server name or nothing
        // after the backslash leaves the name as it is.
        const qsizetype slash = Name.indexOf('\\', 2);
        if (slash > 2 && slash + 1 < Name.size())
            return Name.mid(2, slash - 2) + ':' + Name[slash + 1] + ':' + Name.mid(slash + 2);
    }
    return Name;
}

namespace {
// The position of the colon that ends a server part, 0 when the name has none.
qsizetype serverColon(const QString &Name)
{
    if (Name.startsWith('/'))
        return 0;                              // an absolute local path, which may hold colons of its own
    // "d:\x" gives 2 and counts as a drive, so a server name needs at least two characters.
    // "srv:d:\x" gives 4, as only the first colon matters.
    const qsizetype p = Name.indexOf(':') + 1; // 1-based, 0 = none
    return p <= 2 ? 0 : p;
}
} // namespace

QString GetDBServerName(const QString &Name)
{
    const qsizetype p = serverColon(Name);
    // With "srv:/x" p is 4: the first three characters are the server.
    return p == 0 ? QString() : Name.left(p - 1);
}

QString GetDBFilePart(const QString &Name)
{
    const qsizetype p = serverColon(Name);
    // The 1-based colon position is also the 0-based index just after it, so for "srv:/x" the path
    // starts at index 4.
    return p == 0 ? Name : Name.mid(p);
}
