/*
 * Builds the exceptions of the engine layer from two sources. Errors found by the layer itself
 * take a number, look up its text in the client error table, fill in the arguments and throw
 * EIBClientError. Errors reported by the engine arrive as a status vector, from which the client
 * library supplies the SQL code and the message lines before the matching class is thrown.
 * StatusVectorContains searches such a vector without throwing, so that callers can react to
 * particular codes first.
 */
#include "db/engine/ib_error.h"

#include "db/engine/gds_library.h"

#include <array>

EIBError::EIBError(int SQLCode, const QString &message) : EIBError(SQLCode, 0, message)
{
}

EIBError::EIBError(int SQLCode, int IBErrorCode, const QString &message)
    : EDatabaseError(message), FSQLCode(SQLCode), FIBErrorCode(IBErrorCode)
{
}

namespace {

struct ClientErrorText
{
    int number;
    const char *text;
};

// The entries of the client error table that this layer raises; the other numbers are unused.
const ClientErrorText clientErrorTexts[] = {
    {0, "Unknown error"},
    {1, "InterBase library %s not found in the path. Please install InterBase to use this functionality"},
    {3, "%s is an InterBase 6 function. Please upgrade to InterBase 6 to use this functonality"},
    {4, "Unsupported feature"},
    {5, "Not permitted"},
    {10, "Operation cancelled at user's request"},
    {11, "DPB Constant (isc_dpb_%s) is unsupported"},
    {13, "TPB Constant (isc_tpb_%s) is unsupported"},
    {15, "Cannot perform operation -- DB is not open"},
    {16, "Cannot perform operation -- DB is currently open"},
    {17, "Database name is missing"},
    {18, "Transaction is not active"},
    {19, "Transaction is active"},
    {20, "Timeout values cannot be negative"},
    {21, "No databases are listed in transaction component"},
    {24, "Database not assigned"},
    {25, "Transaction not assigned"},
    {26, "XSQLDA index out of range"},
    {30, "Invalid statement handle"},
    {31, "IBSQL Open"},
    {32, "IBSQL Closed"},
    {35, "Unknown SQL Data type (%d)"},
    {38, "Invalid data conversion"},
    {42, "Empty query"},
    {46, "Field \"%s\" not found"},
    {55, "SQL Parse Error:\r\n\r\n%s"},
    {62, "Can't end a shared transaction unless it is forced and equal to the transaction's TimeoutAction"},
    {81, "Invalid Event"},
    {87, "SQL Dialect Invalid"},
    {88, "SPB Constant Not supported"},
    {89, "SPB Constant Unknown"},
    {90, "Cannot perform operation -- service is not attached"},
    {91, "Cannot perform operation -- service is attached"},
    {92, "Server Name Missing"},
    {93, "Query Parameters missing or incorrect"},
    {94, "start Parameters missing or incorrect"},
    {95, "Unexpected Output buffer value"},
    {109, "ServerType can not be changed on an active connection"},
    {114, "DPB Constant (%s) is unknown"},
    {115, "TPB Constant (%s) is unknown"},
    {116, "Unknown Error - Can't retrieve plan"},
    {118, "Events already registered"},
};

} // namespace

// A number without an entry gives an empty string, not the text of entry 0, so RaiseClientError
// would then throw with an empty message.
QString ClientErrorMessage(int Number)
{
    for (const ClientErrorText &entry : clientErrorTexts)
        if (entry.number == Number)
            return QString::fromLatin1(entry.text);
    return QString();
}

// Both placeholders simply insert the next argument as text; "%d" does no number formatting. A
// placeholder without an argument vanishes, and surplus arguments are ignored. Inserted text is
// not scanned again, so an argument containing "%s" appears unchanged. Entry 46 with the argument
// ID gives: Field "ID" not found.
QString FormatClientError(const QString &Format, const QStringList &Args)
{
    QString result;
    qsizetype next = 0;
    for (qsizetype i = 0; i < Format.size(); ++i) {
        if (Format[i] == '%' && i + 1 < Format.size() && (Format[i + 1] == 's' || Format[i + 1] == 'd')) {
            if (next < Args.size())
                result += Args[next++];
            // Steps over the placeholder's letter; the loop's own increment then moves to the
            // character after it.
            ++i;
            continue;
        }
        result += Format[i];
    }
    return result;
}

void RaiseClientError(int Number, const QStringList &Args)
{
    throw EIBClientError(Number, 0, FormatClientError(ClientErrorMessage(Number), Args));
}

QString BuildEngineErrorMessage(const TStatusVector &StatusVector, TDynamicLibrary &Library, int &SQLCode,
                                int &IBErrorCode)
{
    // Slot 0 holds the argument type and slot 1 the primary error code.
    IBErrorCode = static_cast<std::int32_t>(StatusVector[1]);
    SQLCode = Library.isc_sqlcode(StatusVector.data());
    QString message;
    std::array<char, 20480> buffer;
    // fb_interpret moves this pointer on by one message per call and returns 0 when none is left;
    // the vector itself stays unchanged.
    const ISC_STATUS *cursor = StatusVector.data();
    while (Library.fb_interpret(buffer.data(), static_cast<unsigned>(buffer.size()), &cursor) > 0) {
        if (!message.isEmpty() && !message.endsWith('\n'))
            message += QStringLiteral("\r\n");
        buffer.back() = 0;
        message += FromEngineText(QByteArray(buffer.data()));
    }
    if (message.endsWith('.'))
        message.chop(1);
    return message;
}

void RaiseEngineError(const TStatusVector &StatusVector, TDynamicLibrary &Library)
{
    int sqlCode = 0;
    int errorCode = 0;
    const QString message = BuildEngineErrorMessage(StatusVector, Library, sqlCode, errorCode);
    // EIBInterBaseRoleError derives from EIBError and not from EIBInterBaseError, so a handler for
    // EIBInterBaseError does not catch a missing permission.
    if (sqlCode == -551)
        throw EIBInterBaseRoleError(sqlCode, errorCode, message);
    throw EIBInterBaseError(sqlCode, errorCode, message);
}

bool StatusVectorContains(const TStatusVector &StatusVector, std::initializer_list<std::int64_t> Codes)
{
    // Walks the vector argument by argument, since a plain scan of the slots could mistake a
    // string pointer or a length for a code. With a gds code, a string argument and a second gds
    // code, the index goes 0, 2, 4 and the second code is compared at slot 5.
    std::size_t i = 0;
    while (i + 1 < StatusVector.size() && StatusVector[i] != isc_arg_end) {
        const std::intptr_t type = StatusVector[i];
        if (type == isc_arg_gds || type == isc_arg_number) {
            for (std::int64_t code : Codes)
                if (StatusVector[i + 1] == code)
                    return true;
            i += 2;
        } else if (type == isc_arg_cstring) {
            // A counted string takes three slots: type, length and pointer. Advancing by two would
            // read the pointer as the next argument type.
            i += 3;
        } else {
            i += 2;
        }
    }
    return false;
}
