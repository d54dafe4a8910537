#pragma once

// One dynamic SQL statement on a connection and a transaction: named ":P0"-style placeholders
// turned into positional ones, prepare, execute, fetch row by row. A statement belongs to the thread
// of its connection; the connection's BeforeSQLWrite and AfterSQLRead hooks run inside ExecQuery
// and Next on that thread.

#include "db/engine/engine_types.h"

#include <QString>
#include <QStringList>

#include <memory>

class TIBBase;
class TIBDatabase;
class TIBTransaction;
class TIBXSQLDA;
class TIBXSQLVAR;
class TDynamicLibrary;

// Statement types; the value is the engine's statement-type code.
enum TIBSQLTypes {
    SQLUnknown,
    SQLSelect,
    SQLInsert,
    SQLUpdate,
    SQLDelete,
    SQLDDL,
    SQLGetSegment,
    SQLPutSegment,
    SQLExecProcedure,
    SQLStartTransaction,
    SQLCommit,
    SQLRollback,
    SQLSelectForUpdate,
    SQLSetGenerator
};

class TIBSQL
{
public:
    TIBSQL();
    virtual ~TIBSQL();
    TIBSQL(const TIBSQL &) = delete;
    TIBSQL &operator=(const TIBSQL &) = delete;

    TIBDatabase *Database() const;
    void SetDatabase(TIBDatabase *Value);
    TIBTransaction *Transaction() const;
    void SetTransaction(TIBTransaction *Value);
    const QStringList &SQL() const { return FSQL; }
    // Replaces the text when it differs; any change unprepares the statement.
    void SetSQL(const QStringList &Value);
    void SetSQLText(const QString &Value) { SetSQL(Value.split('\n')); }
    bool ParamCheck = true;
    bool GoToFirstRecordOnExecute = true;
    TNotifyEvent OnSQLChanging;

    bool Bof() const { return FBOF; }
    bool Eof() const { return FEOF || !FOpen; }
    bool Open() const { return FOpen; }
    bool Prepared() const { return FPrepared; }
    TIBSQLTypes SQLType() const { return FSQLType; }
    TISCHandle *Handle() { return &FHandle; }
    TISCHandle *DBHandle();
    TISCHandle *TRHandle();
    // The input parameters; prepares first (starting and committing the transaction when needed).
    TIBXSQLDA &Params();
    TIBXSQLVAR &Fields(int Index);
    int FieldIndex(const QString &Name) const;
    TIBXSQLVAR &FieldByName(const QString &FieldName);
    int FieldCount() const;
    TIBXSQLDA &Current() { return *FSQLRecord; }
    int RecordCount() const { return FRecordCount; }
    int RowsAffected();
    QString Plan();
    QString UniqueRelationName() const;
    TStatusVector &StatusVector() { return FStatusVector; }
    TDynamicLibrary &Library();

    void Prepare();
    void ExecQuery();
    // The next row (the output list), or nullptr at end of data.
    TIBXSQLDA *Next();
    void Close();
    void FreeHandle();

    long Call(long ErrCode, bool RaiseError);
    void CheckClosed();
    void CheckOpen();
    void CheckValidStatement();

    // The text sent to the engine for Sql: each ":Name" or "?" outside quotes and block comments
    // becomes "?", and its name (empty for "?") is appended to Names.
    static QString PreprocessSQL(const QString &Sql, QStringList &Names);
    // The full text: the lines of SQL, each followed by a line break.
    QString SQLText() const;

private:
    void SQLChanged();
    void PrepareInEngine(const QByteArray &Text);
    QByteArray ProcessedText() const;
    void DescribeOutput();

    std::unique_ptr<TIBBase> FBase;
    bool FBOF = false;
    bool FEOF = false;
    bool FOpen = false;
    bool FPrepared = false;
    int FRecordCount = 0;
    TISCHandle FHandle = 0;
    QStringList FSQL;
    QString FProcessedSQL;
    std::unique_ptr<TIBXSQLDA> FSQLParams;
    std::unique_ptr<TIBXSQLDA> FSQLRecord;
    TIBSQLTypes FSQLType = SQLUnknown;
    TStatusVector FStatusVector{};
};

// The statement class of the database layer's pools: a TIBSQL with nothing added.
class TSQL : public TIBSQL
{
public:
    using TIBSQL::TIBSQL;
};
