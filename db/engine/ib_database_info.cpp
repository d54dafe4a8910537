/*
 * Asks the engine for single facts about the attached database and decodes its byte replies.
 * Request sends one item code and returns a zero-filled buffer with the answer: the item byte, a
 * two-byte length, then the data from offset 3. The getters read that buffer through ReadInteger
 * and ByteAt, several of them by way of a static decoder. A connection must be set first,
 * otherwise Request raises.
 */
#include "db/engine/ib_database_info.h"

#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"

namespace {

// Little-endian integers of an information reply; a read past the end gives 0.
std::int64_t ReadInteger(const QByteArray &reply, qsizetype offset, qsizetype length)
{
    // Unsigned arithmetic keeps a byte of 128 or more from spreading its sign over the higher
    // bits. The sign is put back at the end: bytes FF FF with length 2 build 65535, bit 15 is set,
    // and the result is -1.
    std::uint64_t value = 0;
    for (qsizetype i = 0; i < length && offset + i < reply.size(); ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(reply[offset + i])) << (8 * i);
    // Sign-extend short values, as the engine's integer reader does.
    if (length > 0 && length < 8 && (value >> (8 * length - 1)) & 1)
        value |= ~0ULL << (8 * length);
    return static_cast<std::int64_t>(value);
}

unsigned char ByteAt(const QByteArray &reply, qsizetype offset)
{
    return offset < reply.size() ? static_cast<unsigned char>(reply[offset]) : 0;
}

} // namespace

TIBDatabaseInfo::TIBDatabaseInfo() = default;

long TIBDatabaseInfo::Call(long ErrCode, bool RaiseError)
{
    // A lost connection concerns everything bound to the connection, so its own check handles that
    // case; other errors are raised here from this object's status vector.
    if (StatusVectorContains(FStatusVector, {EngineCode::ConnectionLost}))
        return FDatabase->Call(ErrCode, RaiseError, FStatusVector);
    if (RaiseError && ErrCode > 0)
        RaiseEngineError(FStatusVector, FDatabase->GDSLibrary());
    return ErrCode;
}

QByteArray TIBDatabaseInfo::Request(int Item, int ReplySize)
{
    if (!FDatabase)
        RaiseClientError(ClientError::DatabaseNotAssigned);
    TDynamicLibrary &library = FDatabase->GDSLibrary();
    QByteArray reply(ReplySize, '\0');
    const char item = static_cast<char>(Item);
    // The buffer size is passed as a short, so ReplySize must not exceed 32767.
    Call(library.isc_database_info(FStatusVector.data(), FDatabase->Handle(), 1, &item,
                                   static_cast<short>(reply.size()), reply.data()),
         true);
    return reply;
}

int TIBDatabaseInfo::GetLongDatabaseInfo(int DatabaseInfoCommand)
{
    const QByteArray reply = Request(DatabaseInfoCommand, 512);
    const auto length = static_cast<qsizetype>(ReadInteger(reply, 1, 2));
    return static_cast<int>(ReadInteger(reply, 3, length));
}

int TIBDatabaseInfo::DecodeDialect(const QByteArray &Reply)
{
    // A reply that does not begin with the requested item counts as dialect 1. The bytes 62, 1, 0,
    // 3 give 3.
    if (ByteAt(Reply, 0) != 62)
        return 1;
    return static_cast<int>(ReadInteger(Reply, 3, ReadInteger(Reply, 1, 2)));
}

int TIBDatabaseInfo::DBSQLDialect()
{
    return DecodeDialect(Request(62, 512));
}

double TIBDatabaseInfo::MakeFullODS(int Major, int Minor)
{
    double minor = Minor;
    // Shifts the minor number behind the decimal point: 11 and 2 give 11.2, 13 and 12 give 13.12.
    while (minor >= 1)
        minor /= 10;
    return Major + minor;
}

double TIBDatabaseInfo::FullODS()
{
    const int major = ODSMajorVersion();
    return MakeFullODS(major, ODSMinorVersion());
}

int TIBDatabaseInfo::BaseLevel()
{
    return ByteAt(Request(13, 512), 4);
}

int TIBDatabaseInfo::DBImplementationNo()
{
    return ByteAt(Request(11, 512), 3);
}

int TIBDatabaseInfo::DBImplementationClass()
{
    return ByteAt(Request(11, 512), 4);
}

QByteArray TIBDatabaseInfo::DecodeCountedString(const QByteArray &Reply, int Which)
{
    // The strings start at offset 4, each behind its length byte. If the first has 5 bytes, Which
    // = 1 moves to 4 + 1 + 5 = 10 and takes its text from 11.
    qsizetype position = 4;
    for (int i = 0; i < Which; ++i)
        position += 1 + ByteAt(Reply, position);
    const int length = ByteAt(Reply, position);
    return Reply.mid(position + 1, length);
}

QByteArray TIBDatabaseInfo::DBFileName()
{
    return DecodeCountedString(Request(4, 512), 0);
}

QByteArray TIBDatabaseInfo::DBSiteName()
{
    return DecodeCountedString(Request(4, 512), 1);
}

QByteArray TIBDatabaseInfo::Version()
{
    return DecodeCountedString(Request(12, 1024), 0);
}

QStringList TIBDatabaseInfo::DecodeUserNames(const QByteArray &Reply)
{
    QStringList names;
    qsizetype position = 0;
    // Each user is a separate record with the name length at offset 3. A 6-byte name puts the next
    // record 10 bytes on; past the end ByteAt gives 0, which stops the loop.
    while (ByteAt(Reply, position) == 53) {
        const int length = ByteAt(Reply, position + 3);
        names.append(FromEngineText(Reply.mid(position + 4, length)));
        position += length + 4;
    }
    return names;
}

const QStringList &TIBDatabaseInfo::UserNames()
{
    const QByteArray reply = Request(53, 20480);
    FUserNames = DecodeUserNames(reply);
    return FUserNames;
}

QStringList TIBDatabaseInfo::DecodeOperationCounts(const QByteArray &Reply)
{
    QStringList lines;
    const auto total = ReadInteger(Reply, 1, 2);
    // An entry takes 6 bytes, two for the table number and four for the count. A length of 12
    // gives entries at offsets 3 and 9, and table 128 with count 7 becomes "128=7".
    for (std::int64_t i = 0; i < total / 6; ++i) {
        const auto table = ReadInteger(Reply, 3 + 6 * i, 2);
        const auto count = ReadInteger(Reply, 5 + 6 * i, 4);
        lines.append(QString::number(table) + '=' + QString::number(count));
    }
    return lines;
}

const QStringList &TIBDatabaseInfo::ReadOperationCounts(int Item, QStringList &List)
{
    List = DecodeOperationCounts(Request(Item, 20480));
    return List;
}
