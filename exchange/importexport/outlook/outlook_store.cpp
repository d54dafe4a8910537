/*
 * Describes the named properties of Outlook items, maps class strings to item types, and converts
 * property values to and from their stored bytes. The TOutlookValue factories pair a type code
 * with little-endian data, using Data for single values and Values for lists. The PropAs functions
 * go the other way: each checks the type, and where the width is fixed the length too, and returns
 * an empty or zero result when they do not fit. NamedPropertyDef serves its entries from a table
 * built on the first call.
 */
#include "exchange/importexport/outlook/outlook_store.h"

#include "app/core/ansi.h"
#include "exchange/importexport/outlook/outlook_values.h"

#include <QtEndian>

#include <vector>

namespace {

// Only the first group varies between the property sets here. 0x00062002 is stored as 02 20 06 00,
// followed by zeros except for C0 at byte 8 and 46 at byte 15.
QByteArray SetGuid(quint32 First)
{
    // {XXXXXXXX-0000-0000-C000-000000000046} as stored: the first three groups little-endian.
    QByteArray Guid(16, '\0');
    qToLittleEndian<quint32>(First, Guid.data());
    Guid[8] = char(0xC0);
    Guid[15] = char(0x46);
    return Guid;
}

enum : quint32 {
    SetAppointment = 0x00062002,
    SetTask = 0x00062003,
    SetAddress = 0x00062004,
    SetCommon = 0x00062008,
    SetLog = 0x0006200A,
    SetNote = 0x0006200E,
    SetPublicStrings = 0x00020329,
};

// A property is identified within its set either by number, with Name null, or by Name, with Id 0.
// The position in Defs is the key, so a new entry must take the same place as its enumerator; a
// missing row would not fail to compile but leave a zeroed one at the end.
struct Def
{
    quint32 Set, Id;
    const char *Name;
    quint16 Type;
};

// In the order of TNamedProperty.
const Def Defs[NamedPropertyCount] = {
    {SetAppointment, 0x820D, nullptr, PT_SYSTIME},
    {SetAppointment, 0x820E, nullptr, PT_SYSTIME},
    {SetAppointment, 0x8215, nullptr, PT_BOOLEAN},
    {SetAppointment, 0x8205, nullptr, PT_LONG},
    {SetAppointment, 0x8223, nullptr, PT_BOOLEAN},
    {SetAppointment, 0x8216, nullptr, PT_BINARY},
    {SetAppointment, 0x8208, nullptr, PT_UNICODE},
    {SetAppointment, 0x825E, nullptr, PT_BINARY},
    {SetAppointment, 0x825F, nullptr, PT_BINARY},
    {SetTask, 0x8104, nullptr, PT_SYSTIME},
    {SetTask, 0x8105, nullptr, PT_SYSTIME},
    {SetTask, 0x8101, nullptr, PT_LONG},
    {SetTask, 0x8102, nullptr, PT_DOUBLE},
    {SetTask, 0x811C, nullptr, PT_BOOLEAN},
    {SetTask, 0x8126, nullptr, PT_BOOLEAN},
    {SetTask, 0x8116, nullptr, PT_BINARY},
    {SetTask, 0x8109, nullptr, PT_BOOLEAN},
    {SetAddress, 0x8084, nullptr, PT_UNICODE},
    {SetAddress, 0x8094, nullptr, PT_UNICODE},
    {SetAddress, 0x80A4, nullptr, PT_UNICODE},
    {SetAddress, 0x8005, nullptr, PT_UNICODE},
    {SetAddress, 0x8055, nullptr, PT_MV_BINARY},
    {SetCommon, 0x8506, nullptr, PT_BOOLEAN},
    {SetCommon, 0x8503, nullptr, PT_BOOLEAN},
    {SetCommon, 0x8502, nullptr, PT_SYSTIME},
    {SetCommon, 0x851E, nullptr, PT_BOOLEAN},
    {SetCommon, 0x851F, nullptr, PT_UNICODE},
    {SetCommon, 0x8501, nullptr, PT_LONG},
    {SetLog, 0x8706, nullptr, PT_SYSTIME},
    {SetLog, 0x8707, nullptr, PT_LONG},
    {SetLog, 0x8700, nullptr, PT_UNICODE},
    {SetNote, 0x8B00, nullptr, PT_LONG},
    {SetPublicStrings, 0, "Keywords", PT_MV_UNICODE},
    {SetAddress, 0x8045, nullptr, PT_UNICODE},
    {SetAddress, 0x8046, nullptr, PT_UNICODE},
    {SetAddress, 0x8047, nullptr, PT_UNICODE},
    {SetAddress, 0x8048, nullptr, PT_UNICODE},
    {SetAddress, 0x8049, nullptr, PT_UNICODE},
    {SetAddress, 0x8015, nullptr, PT_BOOLEAN},
    {SetCommon, 0x8514, nullptr, PT_BOOLEAN},
    {SetAddress, 0x8028, nullptr, PT_MV_LONG},
    {SetAddress, 0x8029, nullptr, PT_LONG},
    {SetAddress, 0x8062, nullptr, PT_UNICODE},
};

// Copies the code units, two bytes each, without a byte order mark or a terminating null. The copy
// lets the result outlive Value.
QByteArray Utf16Bytes(const QString &Value)
{
    return QByteArray(reinterpret_cast<const char *>(Value.utf16()), Value.size() * 2);
}

QByteArray LittleEndian32(quint32 Value)
{
    QByteArray Out(4, '\0');
    qToLittleEndian<quint32>(Value, Out.data());
    return Out;
}

// Decodes one string, whether a single value or a list element. Trailing nulls are removed, as
// stored strings may carry a terminator; nulls inside the text stay.
QString TextOfElement(quint16 Type, const QByteArray &Data)
{
    // The mask strips the multi-value flag 0x1000, so PT_MV_UNICODE (0x101F) is decoded like
    // PT_UNICODE (0x001F).
    if ((Type & 0x0FFF) == PT_UNICODE) {
        // Halving the size drops an odd last byte instead of reading beyond the data.
        QString Text =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(Data.constData()), Data.size() / 2);
        while (Text.endsWith(QChar(0)))
            Text.chop(1);
        return Text;
    }
    QByteArray Bytes = Data;
    while (Bytes.endsWith('\0'))
        Bytes.chop(1);
    return FromAnsi(Bytes);
}

// File times count 100 ns steps since 1601-01-01 UTC.
constexpr qint64 FileTimeUnixOffsetSecs = 11644473600LL;

} // namespace

// Property indexes the table directly and must be below NamedPropertyCount. The table is static
// and never changed after it is built, so the returned reference stays valid while the program
// runs.
const TNamedPropertyDef &NamedPropertyDef(TNamedProperty Property)
{
    static const auto Table = [] {
        std::vector<TNamedPropertyDef> Out;
        for (const Def &D : Defs)
            Out.push_back({SetGuid(D.Set), D.Id, D.Name, D.Type});
        return Out;
    }();
    return Table[Property];
}

// Compares the whole string, case included, so a longer class such as IPF.Note.Custom gives
// itUnknown.
TOutlookItemType ItemTypeOfContainerClass(const QString &ContainerClass)
{
    static const struct
    {
        const char *Class;
        TOutlookItemType Type;
    } Table[] = {
        {"IPF.Note", TOutlookItemType::itMail},       {"IPF.Appointment", TOutlookItemType::itAppointment},
        {"IPF.Contact", TOutlookItemType::itContact}, {"IPF.Task", TOutlookItemType::itTask},
        {"IPF.Journal", TOutlookItemType::itJournal}, {"IPF.StickyNote", TOutlookItemType::itNote},
    };
    for (const auto &Row : Table)
        if (ContainerClass == QLatin1String(Row.Class))
            return Row.Type;
    return TOutlookItemType::itUnknown;
}

TOutlookItemType ItemTypeOfMessageClass(const QString &MessageClass)
{
    // Bare IPM is compared whole and is kept out of the table, where a search for it would match
    // every IPM class and make it mail.
    if (MessageClass == QLatin1String("IPM"))
        return TOutlookItemType::itMail;
    static const struct
    {
        const char *Part;
        TOutlookItemType Type;
    } Table[] = {
        {"IPM.Note", TOutlookItemType::itMail},        {"IPM.Appointment", TOutlookItemType::itAppointment},
        {"IPM.Contact", TOutlookItemType::itContact},  {"IPM.Task", TOutlookItemType::itTask},
        {"IPM.Activity", TOutlookItemType::itJournal}, {"IPM.StickyNote", TOutlookItemType::itNote},
        {"IPM.Post", TOutlookItemType::itPost},        {"IPM.DistList", TOutlookItemType::itDistList},
    };
    // Looks for the part anywhere in the class, so that derived and wrapped classes count too:
    // IPM.Note.SMIME and REPORT.IPM.Note.NDR both give itMail. The first matching row wins, so a
    // new part that contains another must stand before it.
    for (const auto &Row : Table)
        if (MessageClass.contains(QLatin1String(Row.Part)))
            return Row.Type;
    return TOutlookItemType::itUnknown;
}

TOutlookValue TOutlookValue::Text(const QString &Value)
{
    return {PT_UNICODE, Utf16Bytes(Value), {}};
}

TOutlookValue TOutlookValue::Long(qint32 Value)
{
    return {PT_LONG, LittleEndian32(quint32(Value)), {}};
}

TOutlookValue TOutlookValue::Flag(bool Value)
{
    // Written as one byte; PropAsFlag also accepts wider flags.
    return {PT_BOOLEAN, QByteArray(1, Value ? '\1' : '\0'), {}};
}

TOutlookValue TOutlookValue::Double(double Value)
{
    QByteArray Out(8, '\0');
    qToLittleEndian<double>(Value, Out.data());
    return {PT_DOUBLE, Out, {}};
}

TOutlookValue TOutlookValue::Time(const QDateTime &Utc)
{
    // Shifts the Unix time to the 1601 epoch in milliseconds, then scales to 100 ns steps.
    // 1970-01-01 00:00 UTC gives 11644473600000 * 10000 = 116444736000000000.
    const qint64 Ticks = (Utc.toMSecsSinceEpoch() + FileTimeUnixOffsetSecs * 1000) * 10000;
    QByteArray Out(8, '\0');
    qToLittleEndian<quint64>(quint64(Ticks), Out.data());
    return {PT_SYSTIME, Out, {}};
}

TOutlookValue TOutlookValue::Binary(const QByteArray &Value)
{
    return {PT_BINARY, Value, {}};
}

// Each string becomes its own element of Values and Data stays empty; PropAsTextList reads them
// back in the same order.
TOutlookValue TOutlookValue::TextList(const QStringList &Value)
{
    TOutlookValue Out{PT_MV_UNICODE, {}, {}};
    for (const QString &Text : Value)
        Out.Values.append(Utf16Bytes(Text));
    return Out;
}

TOutlookValue TOutlookValue::LongList(const QList<qint32> &Value)
{
    TOutlookValue Out{PT_MV_LONG, {}, {}};
    for (qint32 Number : Value)
        Out.Values.append(LittleEndian32(quint32(Number)));
    return Out;
}

// Accepts both string types; TextOfElement picks the decoding from the type.
QString PropAsText(const TOutlookValue &Value)
{
    if (Value.Type != PT_UNICODE && Value.Type != PT_STRING8)
        return {};
    return PropTextValue(TextOfElement(Value.Type, Value.Data));
}

// Undoes the arithmetic of TOutlookValue::Time; the division by 10000 drops anything finer than a
// millisecond.
TDateTime PropAsLocalTime(const TOutlookValue &Value)
{
    if (Value.Type != PT_SYSTIME || Value.Data.size() < 8)
        return 0;
    const qint64 Ticks = qint64(qFromLittleEndian<quint64>(Value.Data.constData()));
    // Zero means no time here. Values with the top bit set turn negative in the cast and are
    // treated the same way.
    if (Ticks <= 0)
        return 0;
    return PropTimeValue(
        QDateTime::fromMSecsSinceEpoch(Ticks / 10000 - FileTimeUnixOffsetSecs * 1000, Qt::UTC));
}

bool PropAsFlag(const TOutlookValue &Value)
{
    // True when at least one byte is not zero, whatever the width. Empty data gives false, because
    // both counts are 0.
    return Value.Type == PT_BOOLEAN && Value.Data.count('\0') != Value.Data.size();
}

qint32 PropAsLong(const TOutlookValue &Value)
{
    if (Value.Type == PT_LONG && Value.Data.size() >= 4)
        return qFromLittleEndian<qint32>(Value.Data.constData());
    // Short integers are widened with their sign: FF FF gives -1, not 65535.
    if (Value.Type == PT_I2 && Value.Data.size() >= 2)
        return qFromLittleEndian<qint16>(Value.Data.constData());
    return 0;
}

double PropAsDouble(const TOutlookValue &Value)
{
    if (Value.Type != PT_DOUBLE || Value.Data.size() < 8)
        return 0;
    return qFromLittleEndian<double>(Value.Data.constData());
}

// The type check keeps the bytes of a string or number from being passed on as binary data.
QByteArray PropAsBinary(const TOutlookValue &Value)
{
    return Value.Type == PT_BINARY ? Value.Data : QByteArray();
}

// Binary elements come back as hex text, so that lists of identifiers fit the same string list.
// Empty elements are kept as empty strings, which keeps positions in step with Values; any other
// type gives an empty list.
QStringList PropAsTextList(const TOutlookValue &Value)
{
    QStringList Out;
    if (Value.Type == PT_MV_UNICODE || Value.Type == PT_MV_STRING8)
        for (const QByteArray &Element : Value.Values)
            Out.append(TextOfElement(Value.Type, Element));
    else if (Value.Type == PT_MV_BINARY)
        for (const QByteArray &Element : Value.Values)
            Out.append(BinaryToHex(Element));
    return Out;
}
