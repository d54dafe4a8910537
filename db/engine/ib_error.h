#pragma once

// Failures of the engine access layer: the exception classes, the client error table and the
// conversion of an engine status vector into an exception carrying the engine's own text.

#include "app/core/exception.h"
#include "db/engine/engine_types.h"

#include <QStringList>

#include <cstdint>
#include <initializer_list>

class TDynamicLibrary;

// A failure of the database layer.
class EDatabaseError : public Exception
{
public:
    using Exception::Exception;
};

class EIBError : public EDatabaseError
{
public:
    EIBError(int SQLCode, const QString &message);
    EIBError(int SQLCode, int IBErrorCode, const QString &message);

    int SQLCode() const { return FSQLCode; }
    int IBErrorCode() const { return FIBErrorCode; }

private:
    int FSQLCode;
    int FIBErrorCode;
};

// An error the engine reported in a status vector.
class EIBInterBaseError : public EIBError
{
public:
    using EIBError::EIBError;
};

// An engine error with SQL code -551 (no permission).
class EIBInterBaseRoleError : public EIBError
{
public:
    using EIBError::EIBError;
};

// An error found by the engine layer itself; SQLCode is the number in the client error table.
class EIBClientError : public EIBError
{
public:
    using EIBError::EIBError;
};

// The engine returned no plan for a statement.
class EIBPlanError : public EIBError
{
public:
    using EIBError::EIBError;
};

// Numbers of the client error table that this layer raises.
namespace ClientError {
enum : int {
    UnknownError = 0,
    LibraryNotFound = 1,
    NeedsVersion6 = 3,
    UnsupportedFeature = 4,
    NotPermitted = 5,
    OperationCancelled = 10,
    DPBConstantNotSupported = 11,
    TPBConstantNotSupported = 13,
    DatabaseClosed = 15,
    DatabaseOpen = 16,
    DatabaseNameMissing = 17,
    NotInTransaction = 18,
    InTransaction = 19,
    TimeoutNegative = 20,
    NoDatabasesInTransaction = 21,
    DatabaseNotAssigned = 24,
    TransactionNotAssigned = 25,
    XSQLDAIndexOutOfRange = 26,
    InvalidStatementHandle = 30,
    SQLOpen = 31,
    SQLClosed = 32,
    UnknownSQLDataType = 35,
    InvalidDataConversion = 38,
    EmptyQuery = 42,
    FieldNotFound = 46,
    SQLParseError = 55,
    CantEndSharedTransaction = 62,
    InvalidEvent = 81,
    SQLDialectInvalid = 87,
    SPBConstantNotSupported = 88,
    SPBConstantUnknown = 89,
    ServiceActive = 90,
    ServiceInActive = 91,
    ServerNameMissing = 92,
    QueryParamsError = 93,
    StartParamsError = 94,
    OutputParsingError = 95,
    ServerTypeChange = 109,
    DPBConstantUnknown = 114,
    TPBConstantUnknown = 115,
    CannotGetPlan = 116,
    EventsRegistered = 118,
};
}

// Number of entries of the client error table (0 to 123).
inline constexpr int ClientErrorMessageCount = 124;

// The text of entry Number of the client error table, with its "%s"/"%d" placeholders.
QString ClientErrorMessage(int Number);

// Replaces the "%s" and "%d" placeholders of Format, in order, with Args.
QString FormatClientError(const QString &Format, const QStringList &Args);

// Raises EIBClientError with the formatted entry Number; SQLCode = Number, IBErrorCode = 0.
[[noreturn]] void RaiseClientError(int Number, const QStringList &Args = {});

// The engine's message lines of a status vector, joined by CR LF, one final full stop removed;
// SQLCode and IBErrorCode receive the codes.
QString BuildEngineErrorMessage(const TStatusVector &StatusVector, TDynamicLibrary &Library, int &SQLCode,
                                int &IBErrorCode);

// Raises EIBInterBaseRoleError (SQL code -551) or EIBInterBaseError from a status vector.
[[noreturn]] void RaiseEngineError(const TStatusVector &StatusVector, TDynamicLibrary &Library);

// Whether an error code or number argument of the status vector equals one of Codes.
bool StatusVectorContains(const TStatusVector &StatusVector, std::initializer_list<std::int64_t> Codes);

// Engine codes this layer looks for in status vectors.
namespace EngineCode {
inline constexpr std::int64_t SegmentContinues = 335544366;
inline constexpr std::int64_t BadStatementHandle = 335544485;
inline constexpr std::int64_t DSQLCursorError = 335544572;
inline constexpr std::int64_t DSQLCursorClosed = 335544577;
inline constexpr std::int64_t NetworkError = 335544721;
inline constexpr std::int64_t NetReadError = 335544726;
inline constexpr std::int64_t NetWriteError = 335544727;
inline constexpr std::int64_t ConnectionLost = 335544741;
} // namespace EngineCode
