#include "db/engine/ib_sql.h"

#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_xsqlda.h"

#include <cstddef>

namespace {

bool IsIdentifierChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '$';
}

// Reads a little-endian integer of an information reply.
std::int64_t ReplyInteger(const char *reply, int length)
{
    std::uint64_t value = 0;
    for (int i = 0; i < length; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(reply[i])) << (8 * i);
    if (length > 0 && length < 8 && (value >> (8 * length - 1)) & 1)
        value |= ~0ULL << (8 * length);
    return static_cast<std::int64_t>(value);
}

XSQLDA *Block(const TIBXSQLDA &List)
{
    return List.Count() > 0 ? static_cast<XSQLDA *>(List.AsXSQLDA()) : nullptr;
}

} // namespace

TIBSQL::TIBSQL()
    : FBase(std::make_unique<TIBBase>(this)), FSQLParams(std::make_unique<TIBXSQLDA>(this)),
      FSQLRecord(std::make_unique<TIBXSQLDA>(this))
{
    FBase->BeforeDatabaseDisconnect = [this] {
        if (FHandle != 0) {
            Close();
            FreeHandle();
        }
    };
    FBase->BeforeTransactionEnd = [this] {
        if (FOpen)
            Close();
    };
}

TIBSQL::~TIBSQL()
{
    try {
        if (FOpen)
            Close();
        FreeHandle();
    } catch (const Exception &) {
    }
}

TIBDatabase *TIBSQL::Database() const
{
    return FBase->Database();
}

void TIBSQL::SetDatabase(TIBDatabase *Value)
{
    FBase->SetDatabase(Value);
}

TIBTransaction *TIBSQL::Transaction() const
{
    return FBase->Transaction();
}

void TIBSQL::SetTransaction(TIBTransaction *Value)
{
    if (Value == FBase->Transaction())
        return;
    if (FPrepared)
        FreeHandle();
    FBase->SetTransaction(Value);
}

TISCHandle *TIBSQL::DBHandle()
{
    return FBase->DBHandle();
}

TISCHandle *TIBSQL::TRHandle()
{
    return FBase->TRHandle();
}

TDynamicLibrary &TIBSQL::Library()
{
    if (!Database())
        RaiseClientError(ClientError::DatabaseNotAssigned);
    return Database()->GDSLibrary();
}

void TIBSQL::SetSQL(const QStringList &Value)
{
    if (Value == FSQL)
        return;
    SQLChanged();
    FSQL = Value;
}

void TIBSQL::SQLChanged()
{
    if (OnSQLChanging)
        OnSQLChanging();
    if (FHandle != 0)
        FreeHandle();
    FPrepared = false;
}

QString TIBSQL::SQLText() const
{
    QString text;
    for (const QString &line : FSQL)
        text += line + '\n';
    return text;
}

QString TIBSQL::PreprocessSQL(const QString &Sql, QStringList &Names)
{
    enum { Normal, Comment, Quoted, Parameter } state = Normal;
    QChar quote;
    QString name;
    QString out;
    out.reserve(Sql.size());
    const qsizetype n = Sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar current = Sql[i];
        const bool nextIsEnd = i + 1 >= n;
        const QChar next = nextIsEnd ? QChar() : Sql[i + 1];
        switch (state) {
        case Normal:
            if (current == '"' || current == '\'') {
                quote = current;
                state = Quoted;
            } else if (current == '/' && next == '*') {
                out += current;
                ++i;
                state = Comment;
            } else if (current == ':' || current == '?') {
                out += '?';
                state = Parameter;
            }
            break;
        case Comment:
            if (current == '*' && next == '/')
                state = Normal;
            else if (nextIsEnd)
                RaiseClientError(ClientError::SQLParseError, {QStringLiteral("EOF in comment detected")});
            break;
        case Quoted:
            if (current == quote && next == quote) {
                out += current;
                ++i;
            } else if (current == quote) {
                state = Normal;
            } else if (nextIsEnd) {
                RaiseClientError(ClientError::SQLParseError, {QStringLiteral("EOF in string detected")});
            }
            break;
        case Parameter:
            name += current;
            break;
        }
        if (state == Parameter && (nextIsEnd || !IsIdentifierChar(next))) {
            Names.append(name);
            name.clear();
            state = Normal;
            ++i;
        }
        if (state != Parameter && i < n)
            out += Sql[i];
        ++i;
    }
    if (state == Comment)
        RaiseClientError(ClientError::SQLParseError, {QStringLiteral("EOF in comment detected")});
    if (state == Quoted)
        RaiseClientError(ClientError::SQLParseError, {QStringLiteral("EOF in string detected")});
    return out;
}

QByteArray TIBSQL::ProcessedText() const
{
    return EncodeWithCodePage(FProcessedSQL, Database()->CharacterSetCodePage());
}

long TIBSQL::Call(long ErrCode, bool RaiseError)
{
    if (Transaction())
        return Transaction()->Call(ErrCode, RaiseError, FStatusVector);
    if (RaiseError && ErrCode > 0 && Database())
        Database()->Call(ErrCode, RaiseError, FStatusVector);
    return 0;
}

void TIBSQL::CheckClosed()
{
    if (FOpen)
        RaiseClientError(ClientError::SQLOpen);
}

void TIBSQL::CheckOpen()
{
    if (!FOpen)
        RaiseClientError(ClientError::SQLClosed);
}

void TIBSQL::CheckValidStatement()
{
    FBase->CheckTransaction();
    if (FHandle == 0)
        throw EIBClientError(ClientError::InvalidStatementHandle,
                             ClientErrorMessage(ClientError::InvalidStatementHandle) + '\n' + SQLText());
}

void TIBSQL::PrepareInEngine(const QByteArray &Text)
{
    Call(Library().isc_dsql_prepare(FStatusVector.data(), TRHandle(), &FHandle, 0, Text.constData(),
                                    static_cast<unsigned short>(Database()->SQLDialect()), nullptr),
         true);
}

void TIBSQL::Prepare()
{
    CheckClosed();
    FBase->CheckDatabase();
    FBase->CheckTransaction();
    if (FPrepared)
        return;
    const QString text = SQLText();
    if (text.trimmed().isEmpty())
        RaiseClientError(ClientError::EmptyQuery);
    QStringList names;
    FProcessedSQL = ParamCheck ? PreprocessSQL(text, names) : text;
    if (FProcessedSQL.trimmed().isEmpty())
        RaiseClientError(ClientError::EmptyQuery);
    FSQLParams->SetCount(static_cast<int>(names.size()));
    for (int i = 0; i < names.size(); ++i)
        FSQLParams->AddName(names[i], i);

    TDynamicLibrary &library = Library();
    try {
        Call(library.isc_dsql_alloc_statement2(FStatusVector.data(), DBHandle(), &FHandle), true);
        PrepareInEngine(ProcessedText());

        const char typeItem = isc_info_sql_stmt_type;
        char reply[8] = {};
        Call(library.isc_dsql_sql_info(FStatusVector.data(), &FHandle, 1, &typeItem, sizeof(reply), reply),
             true);
        if (reply[0] != isc_info_sql_stmt_type)
            RaiseClientError(ClientError::UnknownError);
        const int length = static_cast<int>(ReplyInteger(reply + 1, 2));
        const int type = static_cast<int>(ReplyInteger(reply + 3, length));
        FSQLType =
            type >= SQLUnknown && type <= SQLSetGenerator ? static_cast<TIBSQLTypes>(type) : SQLUnknown;
        switch (FSQLType) {
        case SQLGetSegment:
        case SQLPutSegment:
        case SQLStartTransaction:
            FreeHandle();
            RaiseClientError(ClientError::NotPermitted);
        case SQLUnknown:
            break;
        default:
            if (FSQLParams->Count() > 0) {
                Call(library.isc_dsql_describe_bind(FStatusVector.data(), &FHandle, 1,
                                                    static_cast<XSQLDA *>(FSQLParams->AsXSQLDA())),
                     true);
                FSQLParams->Initialize();
            }
            if (FSQLType == SQLSelect || FSQLType == SQLExecProcedure || FSQLType == SQLSelectForUpdate)
                DescribeOutput();
        }
        FPrepared = true;
    } catch (const Exception &) {
        if (FHandle != 0) {
            library.isc_dsql_free_statement(FStatusVector.data(), &FHandle, DSQL_drop);
            FHandle = 0;
        }
        throw;
    }
}

void TIBSQL::DescribeOutput()
{
    TDynamicLibrary &library = Library();
    FSQLRecord->SetCount(1);
    auto describe = [&] {
        Call(library.isc_dsql_describe(FStatusVector.data(), &FHandle, 1,
                                       static_cast<XSQLDA *>(FSQLRecord->AsXSQLDA())),
             true);
        return static_cast<XSQLDA *>(FSQLRecord->AsXSQLDA())->sqld;
    };
    int described = describe();
    if (described > FSQLRecord->Count()) {
        FSQLRecord->SetCount(described);
        described = describe();
    }
    if (described == 0)
        FSQLRecord->SetCount(0);
    FSQLRecord->Initialize();
}

void TIBSQL::ExecQuery()
{
    CheckClosed();
    if (!FPrepared)
        Prepare();
    CheckValidStatement();
    TIBDatabase *db = Database();
    if ((FSQLType == SQLInsert || FSQLType == SQLUpdate) && db->BeforeSQLWrite)
        db->BeforeSQLWrite(this);
    TDynamicLibrary &library = Library();
    const auto dialect = static_cast<unsigned short>(db->SQLDialect());
    switch (FSQLType) {
    case SQLSelect:
        Call(library.isc_dsql_execute2(FStatusVector.data(), TRHandle(), &FHandle, dialect,
                                       Block(*FSQLParams), nullptr),
             true);
        FOpen = true;
        FBOF = true;
        FEOF = false;
        FRecordCount = 0;
        if (GoToFirstRecordOnExecute)
            Next();
        break;
    case SQLExecProcedure: {
        const long result = Call(library.isc_dsql_execute2(FStatusVector.data(), TRHandle(), &FHandle,
                                                           dialect, Block(*FSQLParams), Block(*FSQLRecord)),
                                 false);
        if (result > 0) {
            if (StatusVectorContains(FStatusVector, {EngineCode::BadStatementHandle})) {
                // The engine dropped the statement (for instance after a metadata change): prepare it
                // again from the same text and run it once more.
                const QByteArray text = ProcessedText();
                library.isc_dsql_prepare(FStatusVector.data(), TRHandle(), &FHandle, 0, text.constData(),
                                         dialect, nullptr);
                Call(library.isc_dsql_execute2(FStatusVector.data(), TRHandle(), &FHandle, dialect,
                                               Block(*FSQLParams), Block(*FSQLRecord)),
                     true);
            } else {
                db->Call(result, true, FStatusVector);
            }
        }
        break;
    }
    default:
        Call(
            library.isc_dsql_execute(FStatusVector.data(), TRHandle(), &FHandle, dialect, Block(*FSQLParams)),
            true);
    }
}

TIBXSQLDA *TIBSQL::Next()
{
    if (FEOF)
        return nullptr;
    CheckOpen();
    TDynamicLibrary &library = Library();
    const long result = Call(library.isc_dsql_fetch(FStatusVector.data(), &FHandle,
                                                    static_cast<unsigned short>(Database()->SQLDialect()),
                                                    Block(*FSQLRecord)),
                             false);
    if (result == 100 || (result > 0 && StatusVectorContains(FStatusVector, {EngineCode::DSQLCursorError}))) {
        FEOF = true;
        return nullptr;
    }
    if (result > 0) {
        // Closing writes into the statement's status vector: keep the fetch's error.
        TStatusVector failure = FStatusVector;
        TIBDatabase *db = Database();
        try {
            Close();
        } catch (const Exception &) {
        }
        db->Call(result, true, failure);
        return nullptr;
    }
    ++FRecordCount;
    FBOF = false;
    if (Database()->AfterSQLRead)
        Database()->AfterSQLRead(this);
    return FSQLRecord.get();
}

void TIBSQL::Close()
{
    try {
        if (FHandle != 0 && FOpen && FSQLType == SQLSelect && Database() && Database()->Connected()) {
            const long result =
                Call(Library().isc_dsql_free_statement(FStatusVector.data(), &FHandle, DSQL_close), false);
            if (result > 0 && !StatusVectorContains(FStatusVector, {EngineCode::BadStatementHandle,
                                                                    EngineCode::DSQLCursorClosed}))
                Database()->Call(result, true, FStatusVector);
        }
    } catch (...) {
        FOpen = false;
        FBOF = FEOF = false;
        FRecordCount = 0;
        throw;
    }
    FOpen = false;
    FBOF = FEOF = false;
    FRecordCount = 0;
}

void TIBSQL::FreeHandle()
{
    if (FHandle != 0 && Database() && Database()->Connected()) {
        const long result = Library().isc_dsql_free_statement(FStatusVector.data(), &FHandle, DSQL_drop);
        if (result > 0 && !StatusVectorContains(
                              FStatusVector, {EngineCode::BadStatementHandle, EngineCode::ConnectionLost})) {
            FHandle = 0;
            FPrepared = false;
            FOpen = false;
            Database()->Call(result, true, FStatusVector);
        }
    }
    FHandle = 0;
    FPrepared = false;
    FOpen = false;
}

TIBXSQLDA &TIBSQL::Params()
{
    TIBTransaction *transaction = Transaction();
    const bool started = transaction && !transaction->InTransaction();
    if (started)
        transaction->StartTransaction();
    try {
        if (!FPrepared)
            Prepare();
    } catch (...) {
        if (started)
            transaction->Commit();
        throw;
    }
    if (started)
        transaction->Commit();
    return *FSQLParams;
}

TIBXSQLVAR &TIBSQL::Fields(int Index)
{
    if (Index < 0 || Index >= FieldCount())
        RaiseClientError(ClientError::FieldNotFound, {QString::number(Index)});
    return FSQLRecord->Vars(Index);
}

int TIBSQL::FieldIndex(const QString &Name) const
{
    return FSQLRecord->IndexOfName(Name);
}

TIBXSQLVAR &TIBSQL::FieldByName(const QString &FieldName)
{
    const int index = FieldIndex(FieldName);
    if (index < 0)
        RaiseClientError(ClientError::FieldNotFound, {FieldName});
    return FSQLRecord->Vars(index);
}

int TIBSQL::FieldCount() const
{
    return FSQLRecord->Count();
}

int TIBSQL::RowsAffected()
{
    if (!FPrepared)
        return -1;
    const char item = isc_info_sql_records;
    std::vector<char> reply(1049);
    Call(Library().isc_dsql_sql_info(FStatusVector.data(), &FHandle, 1, &item,
                                     static_cast<short>(reply.size()), reply.data()),
         true);
    if (reply[0] != isc_info_sql_records)
        return -1;
    int wanted;
    switch (FSQLType) {
    case SQLUpdate:
        wanted = isc_info_req_update_count;
        break;
    case SQLDelete:
        wanted = isc_info_req_delete_count;
        break;
    case SQLInsert:
        wanted = isc_info_req_insert_count;
        break;
    default:
        return -1;
    }
    // The counts follow as clusters of item, 2-byte length and value.
    const int total = static_cast<int>(ReplyInteger(reply.data() + 1, 2));
    for (int p = 3; p + 3 <= 3 + total && reply[p] != isc_info_end;) {
        const int length = static_cast<int>(ReplyInteger(reply.data() + p + 1, 2));
        if (reply[p] == wanted)
            return static_cast<int>(ReplyInteger(reply.data() + p + 3, length));
        p += 3 + length;
    }
    return -1;
}

QString TIBSQL::Plan()
{
    if (!FPrepared || (FSQLType != SQLSelect && FSQLType != SQLUpdate && FSQLType != SQLDelete &&
                       FSQLType != SQLSelectForUpdate))
        return QString();
    const char item = isc_info_sql_get_plan;
    std::vector<char> reply(16385);
    Call(Library().isc_dsql_sql_info(FStatusVector.data(), &FHandle, 1, &item,
                                     static_cast<short>(reply.size() - 1), reply.data()),
         true);
    if (reply[0] != isc_info_sql_get_plan)
        throw EIBPlanError(ClientError::CannotGetPlan, ClientErrorMessage(ClientError::CannotGetPlan));
    const int length = static_cast<int>(ReplyInteger(reply.data() + 1, 2));
    return FromEngineText(QByteArray(reply.data() + 3, length)).trimmed();
}

QString TIBSQL::UniqueRelationName() const
{
    if (FPrepared && FSQLType == SQLSelect)
        return FSQLRecord->UniqueRelationName();
    return QString();
}
