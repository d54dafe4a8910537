/*
 * Keeps the engine's descriptor area for the entries of a statement and converts their raw bytes
 * to and from C++ and Qt types. The area is one heap block, a header followed by fixed-size slots,
 * and each slot has an entry object that is pointed at it again when the block moves. SetCount
 * sizes the area, then Initialize names the entries and allocates their buffers from the types
 * found in the slots. Setters built on SetNumeric or StoreString fill all entries of the same
 * name. Blob contents travel through the query's handles, with optional cipher hooks on the way.
 */
#include "db/engine/ib_xsqlda.h"

#include "app/core/datetime.h"
#include "db/engine/gds_library.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_utils.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>
#include <algorithm>

// Slot casts engine memory to TXSQLVARV1, so the two layouts must agree. The last assertion ties
// the 24 + 160 * n of DescriptorAreaSize to the real header and slot sizes; a platform with other
// sizes fails to build here.
static_assert(sizeof(TXSQLVARV1) == sizeof(XSQLVAR));
static_assert(offsetof(TXSQLVARV1, sqldata) == offsetof(XSQLVAR, sqldata));
static_assert(offsetof(TXSQLVARV1, aliasname) == offsetof(XSQLVAR, aliasname));
static_assert(offsetof(XSQLDA, sqlvar) == 24 && sizeof(XSQLVAR) == 160);

namespace {

QByteArray NameField(const char *field, short length)
{
    // The stored length decides where the name ends, not a terminator. The clamp keeps the read
    // inside the 32-byte field: a length of -1 gives an empty name and 40 gives 32 bytes.
    return QByteArray(field, std::clamp<int>(length, 0, 32));
}

void SetNameField(char *field, short &length, const QByteArray &value)
{
    // A longer value is cut to the 32 bytes of the field. Clearing the field first leaves no tail
    // of a longer name that stood there before.
    const auto n = static_cast<short>(std::min<qsizetype>(value.size(), 32));
    std::memset(field, 0, 32);
    std::memcpy(field, value.constData(), static_cast<std::size_t>(n));
    length = n;
}

// Integer power of ten for scale arithmetic: 4 gives 10000, and 0 or less gives 1. The result fits
// 64 bits up to an n of 18.
std::int64_t Power10(int n)
{
    std::int64_t result = 1;
    for (int i = 0; i < n; ++i)
        result *= 10;
    return result;
}

// Copies the bytes out instead of casting the pointer, so the value may lie at an offset that is
// not aligned for T, such as a number inside an info reply.
template <class T> T ReadData(const char *data)
{
    T value;
    std::memcpy(&value, data, sizeof(T));
    return value;
}

XSQLDA *Header(char *block)
{
    return reinterpret_cast<XSQLDA *>(block);
}

// Slot 0 starts at byte 24, right behind the header, and slot 2 at 344. The pointer holds only
// until the block is resized.
TXSQLVARV1 *Slot(char *block, int index)
{
    return reinterpret_cast<TXSQLVARV1 *>(block + DescriptorAreaSize(index));
}

// The currency text of a scaled integer: the decimal separator placed -Scale digits from the right.
QString ScaledText(std::int64_t value, int scale)
{
    // -12345 with a scale of -2 has the divisor 100 and gives -123, the separator and 45. Padding
    // keeps leading zeros of the fraction, so 5 with the same scale reads 0.05 and not 0.5.
    const std::int64_t divisor = Power10(-scale);
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // Negating in unsigned arithmetic gives the smallest 64-bit integer a magnitude too, where a
    // signed negation would overflow.
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
    return sign + QString::number(magnitude / divisor) + QLocale().decimalPoint() +
           QString::number(magnitude % divisor).rightJustified(-scale, '0');
}

QString CurrencyText(TCurrency value)
{
    // Four decimals are written and the trailing zeros then removed: 1.5000 becomes 1.5. The loop
    // stops at the separator at the latest, so 100.0000 loses its decimals and then the bare
    // separator, but keeps the zeros of 100.
    QString text = ScaledText(value.scaled, -4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith(QLocale().decimalPoint()))
        text.chop(QLocale().decimalPoint().size());
    return text;
}

// A decimal text with up to four decimals as currency, rounded half away from zero.
bool ParseCurrency(const QString &text, TCurrency &result)
{
    bool ok = false;
    // The user's locale is tried first and plain C notation second. A text both accept takes the
    // locale's reading: where the point groups thousands, 1.234 means 1234.
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok) {
        const double c = text.trimmed().toDouble(&ok);
        if (!ok)
            return false;
        result.scaled = std::llround(c * 10000);
        return true;
    }
    result.scaled = std::llround(value * 10000);
    return true;
}

QString DateTimeText(TDateTime value, bool withTime, bool withDate)
{
    const QDateTime moment = qrvl::DateTimeToQDateTime(value);
    if (withDate && withTime)
        return QLocale().toString(moment, QLocale::ShortFormat);
    if (withDate)
        return QLocale().toString(moment.date(), QLocale::ShortFormat);
    // The short format of a time leaves out the seconds in common locales, so a time on its own
    // uses the long one.
    return QLocale().toString(moment.time(), QLocale::LongFormat);
}

// Tries the locale's short date with time, then ISO date with time, then each of the two as a date
// alone, which stands for midnight. The first form that fits wins, so the locale goes before ISO.
// On failure the result is left untouched.
bool ParseDateTime(const QString &text, TDateTime &result)
{
    const QString t = text.trimmed();
    QDateTime moment = QLocale().toDateTime(t, QLocale::ShortFormat);
    if (!moment.isValid())
        moment = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!moment.isValid()) {
        const QDate date = QLocale().toDate(t, QLocale::ShortFormat);
        if (date.isValid())
            moment = QDateTime(date, QTime(0, 0));
        else if (const QDate iso = QDate::fromString(t, Qt::ISODate); iso.isValid())
            moment = QDateTime(iso, QTime(0, 0));
    }
    if (!moment.isValid())
        return false;
    result = qrvl::QDateTimeToDateTime(moment);
    return true;
}

// The longest prefix of Bytes, at most Length long, that does not end inside a UTF-8 character.
int Utf8CutLength(const QByteArray &bytes, int length)
{
    if (length >= bytes.size())
        return static_cast<int>(bytes.size());
    // The byte at cut is the first one dropped. While it is a continuation byte (binary 10xxxxxx)
    // the cut lies inside a character and moves back: with a two-byte character at bytes 3 and 4,
    // a length of 4 gives 3. The return above guarantees that this byte exists.
    int cut = length;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

} // namespace

// ---------------------------------------------------------------------------------------------

QByteArray TSQLVAR_V1::AliasName() const
{
    return NameField(FXSQLVAR->aliasname, FXSQLVAR->aliasname_length);
}

QByteArray TSQLVAR_V1::OwnName() const
{
    return NameField(FXSQLVAR->ownname, FXSQLVAR->ownname_length);
}

QByteArray TSQLVAR_V1::RelName() const
{
    return NameField(FXSQLVAR->relname, FXSQLVAR->relname_length);
}

QByteArray TSQLVAR_V1::SqlName() const
{
    return NameField(FXSQLVAR->sqlname, FXSQLVAR->sqlname_length);
}

// Derives the precision from the type, as the number of decimal digits that each integer type can
// hold in full. Types without such a number report 0.
int TSQLVAR_V1::SqlPrecision() const
{
    switch (SqlDef()) {
    case EngineType::Long:
        return 9;
    case EngineType::Short:
        return 4;
    case EngineType::Int64:
        return 18;
    default:
        return 0;
    }
}

void TSQLVAR_V1::SetAliasName(const QByteArray &Value)
{
    SetNameField(FXSQLVAR->aliasname, FXSQLVAR->aliasname_length, Value);
}

void TSQLVAR_V1::SetOwnName(const QByteArray &Value)
{
    SetNameField(FXSQLVAR->ownname, FXSQLVAR->ownname_length, Value);
}

void TSQLVAR_V1::SetRelName(const QByteArray &Value)
{
    SetNameField(FXSQLVAR->relname, FXSQLVAR->relname_length, Value);
}

void TSQLVAR_V1::SetSqlName(const QByteArray &Value)
{
    SetNameField(FXSQLVAR->sqlname, FXSQLVAR->sqlname_length, Value);
}

void TSQLVAR_V1::SetSqlPrecision(int)
{
    // The getter works the precision out from the type, so there is nothing to store and the call
    // is refused instead of silently ignored.
    RaiseClientError(ClientError::UnsupportedFeature);
}

// An OldSize of 0, which the callers here pass, zeroes the whole buffer. The buffer may move, so a
// pointer taken from SqlData before the call must not be used after it. A NewSize of 0 frees the
// buffer.
void TSQLVAR_V1::SetDataSize(int OldSize, int NewSize)
{
    ReallocZeroed(FXSQLVAR->sqldata, OldSize, NewSize);
}

void TSQLVAR_V1::SetIndSize(int OldSize, int NewSize)
{
    // The resize works on a char pointer while the slot holds a short pointer, so the new address
    // has to be written back; otherwise the slot would keep pointing at a freed block. If the
    // allocation throws, the slot still holds its old, valid indicator.
    char *indicator = reinterpret_cast<char *>(FXSQLVAR->sqlind);
    ReallocZeroed(indicator, OldSize, NewSize);
    FXSQLVAR->sqlind = reinterpret_cast<short *>(indicator);
}

// ---------------------------------------------------------------------------------------------

TIBXSQLDA::TIBXSQLDA(TIBSQL *Query) : FSQL(Query)
{
}

TIBXSQLDA::~TIBXSQLDA()
{
    // Runs to FSize and not to FCount, because slots beyond the current count keep the buffers of
    // an earlier, larger use. The buffers come from realloc, so free is the matching release.
    for (int i = 0; i < FSize; ++i) {
        TXSQLVARV1 *entry = Slot(FXSQLDA, i);
        std::free(entry->sqldata);
        std::free(entry->sqlind);
    }
    std::free(FXSQLDA);
}

// The block grows but does not shrink: after a smaller count the spare slots and entry objects
// wait for reuse, and FCount tells how many are in use. Names and groups are dropped on each call,
// even for an unchanged count, so naming has to follow it.
void TIBXSQLDA::SetCount(int Value)
{
    FNames.clear();
    FGroupsValid = false;
    if (Value > FSize) {
        // Going from 2 to 5 entries grows the block from 344 to 824 bytes. New slots arrive
        // zeroed, so their buffer pointers are null and may go to realloc or free. Without a block
        // the old length is 0, not 24, so that the header is cleared as well.
        ReallocZeroed(FXSQLDA, FXSQLDA ? DescriptorAreaSize(FSize) : 0, DescriptorAreaSize(Value));
        Header(FXSQLDA)->version = SQLDA_VERSION1;
        for (int i = FSize; i < Value; ++i)
            FXSQLVARs.push_back(std::make_unique<TIBXSQLVAR>(this, FSQL));
        // The block may have moved: point every entry object at its slot again.
        for (int i = 0; i < Value; ++i)
            FXSQLVARs[i]->FXSQLVAR->SetXSqlVar(Slot(FXSQLDA, i));
        FSize = Value;
    }
    if (Value > 0) {
        // sqln tells the engine how many slots it may fill and sqld how many are in use. With a
        // count of 0 the header is left alone, as there may be no block at all.
        Header(FXSQLDA)->sqln = static_cast<short>(Value);
        Header(FXSQLDA)->sqld = static_cast<short>(Value);
    } else {
        FUniqueRelationName.clear();
    }
    FCount = Value;
}

bool TIBXSQLDA::Modified() const
{
    for (int i = 0; i < FCount; ++i)
        if (FXSQLVARs[i]->Modified())
            return true;
    return false;
}

QByteArray TIBXSQLDA::Names() const
{
    return ToEngineText(FNames.join('\n'));
}

TIBXSQLVAR &TIBXSQLDA::Vars(int Idx) const
{
    // Checked against the count in use, since entry objects beyond it can still exist from a
    // larger count.
    if (Idx < 0 || Idx >= FCount)
        RaiseClientError(ClientError::XSQLDAIndexOutOfRange);
    return *FXSQLVARs[Idx];
}

// The name is normalised in the same way as in AddName, so lookup and storage agree. With
// duplicates the lowest index wins. FNames can be shorter than the count while names are still
// being added, hence the second bound. Without a database dialect 3 applies.
int TIBXSQLDA::IndexOfName(const QString &Name) const
{
    const int dialect = FSQL && FSQL->Database() ? FSQL->Database()->SQLDialect() : 3;
    const QString normal = NormalizeIdentifier(dialect, Name);
    for (int i = 0; i < FCount && i < FNames.size(); ++i)
        if (FNames[i] == normal)
            return i;
    return -1;
}

TIBXSQLVAR *TIBXSQLDA::ByName(const QString &Name) const
{
    const int index = IndexOfName(Name);
    return index < 0 ? nullptr : FXSQLVARs[index].get();
}

// Names may come in any order: index 3 on an empty list first adds empty names up to that place.
// Idx is not checked, so SetCount must already have made room for it. The groups depend on the
// names and become stale here.
void TIBXSQLDA::AddName(const QString &FieldName, int Idx)
{
    const int dialect = FSQL && FSQL->Database() ? FSQL->Database()->SQLDialect() : 3;
    const QString name = NormalizeIdentifier(dialect, FieldName);
    while (FNames.size() <= Idx)
        FNames.append(QString());
    FNames[Idx] = name;
    FXSQLVARs[Idx]->FName = name;
    FXSQLVARs[Idx]->FIndex = Idx;
    FGroupsValid = false;
}

// Gives each entry the list of entries that share its name, itself included. For the names A, B,
// A, entries 0 and 2 both get the list 0 and 2, and entry 1 gets only itself. SameNamed calls this
// on demand, so adding many names costs one regrouping and not one per name.
void TIBXSQLDA::groupNames()
{
    for (int i = 0; i < FCount; ++i) {
        TIBXSQLVAR &var = *FXSQLVARs[i];
        var.FSameNamed.clear();
        for (int j = 0; j < FCount; ++j)
            if (j == i || FXSQLVARs[j]->FName == var.FName)
                var.FSameNamed.push_back(FXSQLVARs[j].get());
    }
    FGroupsValid = true;
}

// Prepares the entries from the types, lengths and names already present in the slots, so these
// must be filled in first. It can run again on reused slots, because the buffers are resized and
// zeroed rather than allocated beside the old ones.
void TIBXSQLDA::Initialize()
{
    // Decided before the loop, since the first AddName in it makes the list non-empty. Naming is
    // all or nothing: a single name added beforehand turns it off for the whole area.
    const bool nameEntries = FNames.isEmpty();
    bool uniqueDecided = false;
    FUniqueRelationName.clear();
    for (int i = 0; i < FCount; ++i) {
        TIBXSQLVAR &var = *FXSQLVARs[i];
        TSQLVAR &entry = *var.FXSQLVAR;
        const QString relation = FromEngineText(entry.RelName());
        // The relation name survives only if all entries that have one agree; entries without a
        // relation do not count. For EMP, DEPT, EMP the second entry clears it, and the flag stops
        // the third from setting it again.
        if (!uniqueDecided && !relation.isEmpty()) {
            if (FUniqueRelationName.isEmpty()) {
                FUniqueRelationName = relation;
            } else if (relation != FUniqueRelationName) {
                FUniqueRelationName.clear();
                uniqueDecided = true;
            }
        }
        if (nameEntries) {
            const QString alias = FromEngineText(entry.AliasName());
            // Makes the names unique: three columns called X become X, X1 and X2, and entries
            // without an alias become F_1, F_2 and so on.
            QString base = alias.isEmpty() ? QStringLiteral("F_") : alias;
            int counter = alias.isEmpty() ? 1 : 0;
            QString candidate = alias.isEmpty() ? QStringLiteral("F_1") : alias;
            auto taken = [&](const QString &name) {
                // Looks only at the entries already named in this pass and compares normalised
                // names, so Total and TOTAL clash.
                for (int j = 0; j < i; ++j)
                    if (FXSQLVARs[j]->FName == NormalizeIdentifier(3, name))
                        return true;
                return false;
            };
            while (taken(candidate)) {
                ++counter;
                const QString digits = QString::number(counter);
                // Keeps base and digits together within 31 characters: a repeated alias of 31
                // characters gives up its last one to make room for the digit 1.
                if (candidate.size() + digits.size() > 31)
                    base = base.left(31 - digits.size());
                candidate = base + digits;
            }
            // The final name also goes back into the slot, so that AliasName reports the numbered
            // form.
            entry.SetAliasName(ToEngineText(candidate));
            AddName(candidate, i);
        }
        const int type = entry.SqlDef();
        // Remembers the declared byte length of text entries, because later setters overwrite the
        // length in the slot. StoreString cuts values to it; 0 means no limit.
        var.FMaxLen = type == EngineType::Text || type == EngineType::Varying ? entry.SqlLen() : 0;
        switch (type) {
        case EngineType::Varying:
            // A varying value starts with a 2-byte length that SqlLen does not include, so a
            // column of 20 bytes needs a buffer of 22.
            entry.SetDataSize(0, entry.SqlLen() + 2);
            break;
        case EngineType::Text:
        case EngineType::Double:
        case EngineType::Float:
        case EngineType::Long:
        case EngineType::Short:
        case EngineType::Timestamp:
        case EngineType::Blob:
        case EngineType::DFloat:
        case EngineType::Array:
        case EngineType::Quad:
        case EngineType::Time:
        case EngineType::Date:
        case EngineType::Int64:
        case EngineType::Boolean:
        case EngineType::Null:
            // An entry of length 0 still gets one byte, as a size of 0 would free the buffer and
            // leave a null pointer in the slot.
            entry.SetDataSize(0, entry.SqlLen() == 0 ? 1 : entry.SqlLen());
            break;
        default:
            RaiseClientError(ClientError::UnknownSQLDataType, {QString::number(type)});
        }
        // Bit 0 of the type marks a nullable entry, and only such entries get an indicator here.
        // It starts zeroed, which means not null.
        if (entry.SqlType() & 1)
            entry.SetIndSize(0, sizeof(short));
        else
            entry.SetIndSize(0, 0);
    }
}

// ---------------------------------------------------------------------------------------------

TIBXSQLVAR::TIBXSQLVAR(TIBXSQLDA *Parent, TIBSQL *Query)
    : FParent(Parent), FSQL(Query), FXSQLVAR(std::make_unique<TSQLVAR_V1>(nullptr))
{
}

TIBXSQLVAR::~TIBXSQLVAR() = default;

void TIBXSQLVAR::ConversionError() const
{
    RaiseClientError(ClientError::InvalidDataConversion);
}

int TIBXSQLVAR::CodePage() const
{
    return FSQL && FSQL->Database() ? FSQL->Database()->CharacterSetCodePage() : 0;
}

int TIBXSQLVAR::Dialect() const
{
    return FSQL && FSQL->Database() ? FSQL->Database()->SQLDialect() : 3;
}

// Regroups first if names have changed. The reference points to this entry's own list, which the
// next regrouping clears, so names must not change while a caller loops over it.
const std::vector<TIBXSQLVAR *> &TIBXSQLVAR::SameNamed() const
{
    if (!FParent->FGroupsValid)
        FParent->groupNames();
    return FSameNamed;
}

bool TIBXSQLVAR::IsNull() const
{
    // An entry whose type lacks the nullable bit does not count as null, whatever an indicator
    // left in its slot says.
    return IsNullable() && FXSQLVAR->SqlInd() && *FXSQLVAR->SqlInd() == -1;
}

bool TIBXSQLVAR::IsNullable() const
{
    return (FXSQLVAR->SqlType() & 1) != 0;
}

// Changes the nullable bit and the indicator buffer together for the whole group of same-named
// entries. Entries that already match are skipped, which keeps an existing null state from being
// zeroed.
void TIBXSQLVAR::SetIsNullable(bool Value)
{
    for (TIBXSQLVAR *var : SameNamed()) {
        TSQLVAR &entry = *var->FXSQLVAR;
        if (var->IsNullable() == Value)
            continue;
        if (Value) {
            entry.SetSqlType(entry.SqlType() | 1);
            entry.SetIndSize(0, sizeof(short));
        } else {
            entry.SetSqlType(entry.SqlType() & ~1);
            entry.SetIndSize(0, 0);
        }
    }
}

void TIBXSQLVAR::SetIsNull(bool Value)
{
    // Setting null turns a non-nullable entry into a nullable one, since there would otherwise be
    // no indicator to hold it. Clearing null on a non-nullable entry has nothing to do and marks
    // nothing as modified. The data bytes stay as they are in both cases.
    if (Value) {
        if (!IsNullable())
            SetIsNullable(true);
    } else if (!IsNullable()) {
        return;
    }
    for (TIBXSQLVAR *var : SameNamed())
        if (short *indicator = var->FXSQLVAR->SqlInd()) {
            *indicator = Value ? -1 : 0;
            var->FModified = true;
        }
}

// Every typed setter: clear NULL, then give every same-named entry the value's type and bytes.
void TIBXSQLVAR::SetNumeric(int Type, int Scale, int Length, const void *Value)
{
    if (IsNullable())
        SetIsNull(false);
    for (TIBXSQLVAR *var : SameNamed()) {
        TSQLVAR &entry = *var->FXSQLVAR;
        // A buffer always holds at least its entry's length: one that already has this type and
        // length takes the new value as it is.
        const bool sized = entry.SqlData() && entry.SqlDef() == Type && entry.SqlLen() == Length;
        // The entry takes the type of the value, not the one it had before, but keeps its nullable
        // bit so that the indicator stays in force.
        entry.SetSqlType(Type | (entry.SqlType() & 1));
        entry.SetSqlScale(Scale);
        entry.SetSqlLen(Length);
        if (!sized)
            entry.SetDataSize(0, Length);
        std::memcpy(entry.SqlData(), Value, static_cast<std::size_t>(Length));
        var->FModified = true;
    }
}

void TIBXSQLVAR::SetDateTimeValue(int Type, int Length, const void *Value)
{
    // The date and time setters have no scale to give, so the one in the slot is passed on
    // unchanged.
    SetNumeric(Type, FXSQLVAR->SqlScale(), Length, Value);
}

void TIBXSQLVAR::SetAsInt64(std::int64_t Value)
{
    SetNumeric(EngineType::Int64, 0, 8, &Value);
}

void TIBXSQLVAR::SetAsInteger(int Value)
{
    const std::int32_t v = Value;
    SetNumeric(EngineType::Long, 0, 4, &v);
}

void TIBXSQLVAR::SetAsShort(short Value)
{
    SetNumeric(EngineType::Short, 0, 2, &Value);
}

void TIBXSQLVAR::SetAsDouble(double Value)
{
    SetNumeric(EngineType::Double, 0, 8, &Value);
}

void TIBXSQLVAR::SetAsFloat(float Value)
{
    SetNumeric(EngineType::Float, 0, 4, &Value);
}

void TIBXSQLVAR::SetAsCurrency(TCurrency Value)
{
    // From dialect 3 on the value travels as an exact 64-bit integer with scale -4, so 12.5 is
    // sent as 125000. Lower dialects get a double.
    if (Dialect() < 3)
        SetAsDouble(Value.toDouble());
    else
        SetNumeric(EngineType::Int64, -4, 8, &Value.scaled);
}

void TIBXSQLVAR::SetAsDateTime(TDateTime Value)
{
    // The whole part counts days and the fraction is the time of day, which runs forward even
    // before day 0: -1.25 means a quarter past the start of day -1. Hence the truncation towards
    // zero and the absolute fraction. The day goes into the first four bytes and the time into the
    // last four.
    const double whole = std::trunc(Value);
    const std::int32_t day[2] = {static_cast<std::int32_t>(whole) + EngineDayOffset,
                                 static_cast<std::int32_t>(static_cast<std::uint32_t>(
                                     std::llround(std::fabs(Value - whole) * EngineTimeUnitsPerDay)))};
    SetDateTimeValue(EngineType::Timestamp, 8, day);
}

void TIBXSQLVAR::SetAsDate(TDateTime Value)
{
    // Below dialect 3 the value goes out as a timestamp, with its time part kept; otherwise the
    // time part is cut off.
    if (Dialect() < 3)
        return SetAsDateTime(Value);
    const std::int32_t day = static_cast<std::int32_t>(std::trunc(Value)) + EngineDayOffset;
    SetDateTimeValue(EngineType::Date, 4, &day);
}

void TIBXSQLVAR::SetAsTime(TDateTime Value)
{
    if (Dialect() < 3)
        return SetAsDateTime(Value);
    // Only the time of day is sent: 5.75 gives three quarters of EngineTimeUnitsPerDay, and the
    // day 5 is dropped.
    const auto time = static_cast<std::uint32_t>(
        std::llround(std::fabs(Value - std::trunc(Value)) * EngineTimeUnitsPerDay));
    SetDateTimeValue(EngineType::Time, 4, &time);
}

void TIBXSQLVAR::SetAsQuad(const TISCQuad &Value)
{
    const std::vector<TIBXSQLVAR *> &entries = SameNamed();
    // All entries of the group are checked before the first one changes, so a conversion error
    // leaves the whole group as it was.
    for (TIBXSQLVAR *var : entries)
        if (var->SQLType() != EngineType::Blob && var->SQLType() != EngineType::Array)
            ConversionError();
    if (IsNullable())
        SetIsNull(false);
    for (TIBXSQLVAR *var : entries) {
        // Only the 8-byte id is stored. The type stays blob or array, so the engine reads the
        // bytes as a reference and not as contents.
        var->FXSQLVAR->SetSqlLen(8);
        var->FXSQLVAR->SetDataSize(0, 8);
        std::memcpy(var->FXSQLVAR->SqlData(), &Value, 8);
        var->FModified = true;
    }
}

void TIBXSQLVAR::StoreString(const QByteArray &Value, bool IsText)
{
    // The bit of this entry is applied to the whole group, which is why an entry without an
    // indicator may get one further down. Null is not cleared here; the callers do that first.
    const int nullBit = FXSQLVAR->SqlType() & 1;
    for (TIBXSQLVAR *var : SameNamed()) {
        TSQLVAR &entry = *var->FXSQLVAR;
        const QByteArray column = entry.SqlName();
        if (column == "DB_KEY" || column == "RDB$DB_KEY") {
            // A row key keeps its type and length; a shorter text leaves the rest zero.
            const int length = entry.SqlLen();
            std::memset(entry.SqlData(), 0, static_cast<std::size_t>(length));
            std::memcpy(entry.SqlData(), Value.constData(), std::min<std::size_t>(length, Value.size()));
            var->FModified = true;
            continue;
        }
        int length = static_cast<int>(Value.size());
        // The limit is the declared length from Initialize and not SqlLen, which may still hold
        // the length of a shorter value stored earlier.
        if (var->FMaxLen > 0 && var->FMaxLen < length) {
            length = var->FMaxLen;
            // A text cut to the column's length must not end inside a character: the engine would
            // reject the value, or store a broken character.
            if (IsText && CodePage() == EngineCodePage)
                length = Utf8CutLength(Value, length);
        }
        // Even a varying column is sent as fixed text of the exact length, so no 2-byte length
        // prefix has to be written.
        entry.SetSqlType(EngineType::Text | nullBit);
        if (nullBit && !entry.SqlInd())
            entry.SetIndSize(0, sizeof(short));
        entry.SetSqlLen(length);
        // The extra zeroed byte ends the text with a terminator and gives an empty value a buffer
        // as well.
        entry.SetDataSize(0, length + 1);
        std::memcpy(entry.SqlData(), Value.constData(), static_cast<std::size_t>(length));
        var->FModified = true;
    }
}

void TIBXSQLVAR::SetAsRawByteString(const QByteArray &Value)
{
    if (IsNullable())
        SetIsNull(false);
    // An empty value means null for all types, blobs included, and makes the entry nullable if it
    // was not.
    if (Value.isEmpty()) {
        SetIsNull(true);
        return;
    }
    switch (SQLType()) {
    case EngineType::Blob:
        WriteBlob(Value);
        break;
    // Text for these three types is parsed and then sent as a timestamp. A text that cannot be
    // parsed raises a conversion error.
    case EngineType::Timestamp:
    case EngineType::Date:
    case EngineType::Time: {
        TDateTime moment = 0;
        if (!ParseDateTime(FromEngineText(Value), moment))
            ConversionError();
        SetAsDateTime(moment);
        break;
    }
    default:
        StoreString(Value, false);
    }
}

void TIBXSQLVAR::SetAsString(const QString &Value)
{
    const QByteArray bytes = EncodeWithCodePage(Value, CodePage());
    // Plain text goes to StoreString marked as text, so that a cut respects character boundaries.
    // Empty values, blobs and dates need the handling by type in SetAsRawByteString.
    if (!bytes.isEmpty() && SQLType() != EngineType::Blob && SQLType() != EngineType::Timestamp &&
        SQLType() != EngineType::Date && SQLType() != EngineType::Time) {
        if (IsNullable())
            SetIsNull(false);
        StoreString(bytes, true);
        return;
    }
    SetAsRawByteString(bytes);
}

void TIBXSQLVAR::SetAsTrimString(const QString &Value)
{
    QString text = Value;
    // Drops trailing spaces and control characters; leading ones stay. A text made up of nothing
    // else becomes empty and is therefore stored as null.
    while (!text.isEmpty() && text.back().unicode() <= ' ')
        text.chop(1);
    SetAsString(text);
}

void TIBXSQLVAR::SetAsUTF8String(const QString &Value)
{
    const QByteArray bytes = Value.toUtf8();
    if (!bytes.isEmpty() && SQLType() != EngineType::Blob && SQLType() != EngineType::Timestamp &&
        SQLType() != EngineType::Date && SQLType() != EngineType::Time) {
        if (IsNullable())
            SetIsNull(false);
        // The bytes are UTF-8 whatever the connection uses, but a cut looks for character
        // boundaries only if the connection's code page is the engine's own.
        StoreString(bytes, CodePage() == EngineCodePage);
        return;
    }
    SetAsRawByteString(bytes);
}

void TIBXSQLVAR::SetAsBytes(const QByteArray &Value)
{
    // Only a blob takes the bytes unchanged. For other types they are read as UTF-8 text and
    // encoded again in the connection's code page.
    if (SQLType() == EngineType::Blob)
        SetAsRawByteString(Value);
    else
        SetAsString(QString::fromUtf8(Value));
}

void TIBXSQLVAR::SetAsBoolean(bool Value)
{
    const int length = std::max(1, FXSQLVAR->SqlLen());
    std::memset(FXSQLVAR->SqlData(), 0, static_cast<std::size_t>(length));
    FXSQLVAR->SqlData()[0] = Value ? 1 : 0;
}

void TIBXSQLVAR::SetAsPointer(const char *Value)
{
    if (!Value && IsNullable()) {
        SetIsNull(true);
        return;
    }
    if (IsNullable())
        SetIsNull(false);
    const int nullBit = FXSQLVAR->SqlType() & 1;
    // The length and buffer of each entry stay as they are and SqlLen bytes are copied, so Value
    // must point to at least as many bytes as the longest entry of the group expects.
    for (TIBXSQLVAR *var : SameNamed()) {
        TSQLVAR &entry = *var->FXSQLVAR;
        entry.SetSqlType(EngineType::Text | nullBit);
        if (Value)
            std::memcpy(entry.SqlData(), Value, static_cast<std::size_t>(entry.SqlLen()));
        var->FModified = true;
    }
}

void TIBXSQLVAR::SetAsVariant(const QVariant &Value)
{
    if (!Value.isValid() || Value.isNull()) {
        SetIsNull(true);
        return;
    }
    // The type held by the variant picks the setter, not the type of the column. Dates take the
    // timestamp route. A type not listed raises an error instead of being turned into text.
    switch (Value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        SetAsInteger(Value.toInt());
        break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        SetAsInt64(Value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        SetAsDouble(Value.toDouble());
        break;
    case QMetaType::QDateTime:
        SetAsDateTime(qrvl::QDateTimeToDateTime(Value.toDateTime()));
        break;
    case QMetaType::QDate:
        SetAsDateTime(qrvl::DateToDateTime(Value.toDate()));
        break;
    case QMetaType::QString:
        SetAsString(Value.toString());
        break;
    case QMetaType::Bool:
        SetAsBoolean(Value.toBool());
        break;
    case QMetaType::QByteArray:
        SetAsBytes(Value.toByteArray());
        break;
    default:
        RaiseClientError(ClientError::UnsupportedFeature);
    }
}

void TIBXSQLVAR::SetSqlVar(const TIBXSQLVAR &Other)
{
    const TSQLVAR &source = *Other.FXSQLVAR;
    // The length of a varying source leaves out its 2-byte prefix, which has to be copied along
    // with the text.
    const int length = source.SqlDef() == EngineType::Varying ? source.SqlLen() + 2 : source.SqlLen();
    for (TIBXSQLVAR *var : SameNamed()) {
        TSQLVAR &entry = *var->FXSQLVAR;
        TXSQLVARV1 *slot = entry.XSqlVar();
        // The whole slot is overwritten next, so the entry's own buffer pointers are saved and put
        // back. Otherwise two slots would share one buffer, which the destructors would free
        // twice, and the old buffers would leak.
        char *data = slot->sqldata;
        short *indicator = slot->sqlind;
        *slot = *source.XSqlVar();
        slot->sqldata = data;
        slot->sqlind = indicator;
        entry.SetDataSize(0, std::max(length, 1));
        if (source.SqlData())
            std::memcpy(entry.SqlData(), source.SqlData(), static_cast<std::size_t>(length));
        // The copied type carries the source's nullable bit, so an entry that had no indicator
        // needs one before the null state can be copied.
        if (Other.IsNullable()) {
            if (!entry.SqlInd())
                entry.SetIndSize(0, sizeof(short));
            *entry.SqlInd() = Other.IsNull() ? -1 : 0;
        }
        var->FModified = true;
    }
}

// ---------------------------------------------------------------------------------------------

std::int64_t TIBXSQLVAR::AsInt64() const
{
    if (IsNull())
        return 0;
    const char *data = FXSQLVAR->SqlData();
    const int scale = FXSQLVAR->SqlScale();
    auto scaled = [&](std::int64_t value) {
        // Integer division cuts decimals off towards zero: 1299 with a scale of -2 gives 12, and
        // -1299 gives -12. A positive scale multiplies, so 5 with scale 2 gives 500.
        return scale < 0 ? value / Power10(-scale) : value * Power10(scale);
    };
    switch (SQLType()) {
    case EngineType::Text:
    case EngineType::Varying: {
        bool ok = false;
        const std::int64_t value = AsString().trimmed().toLongLong(&ok);
        if (!ok)
            ConversionError();
        return value;
    }
    case EngineType::Double:
    case EngineType::Float:
    case EngineType::DFloat:
        // Goes through AsDouble, so the decimals are cut off here too and not rounded.
        return static_cast<std::int64_t>(AsDouble());
    case EngineType::Short:
        return scaled(ReadData<std::int16_t>(data));
    case EngineType::Long:
        return scaled(ReadData<std::int32_t>(data));
    case EngineType::Int64:
        return scaled(ReadData<std::int64_t>(data));
    case EngineType::Boolean:
        return data[0] == 1 ? 1 : 0;
    default:
        ConversionError();
    }
}

int TIBXSQLVAR::AsInteger() const
{
    if (IsNull())
        return 0;
    switch (SQLType()) {
    case EngineType::Text:
    case EngineType::Varying: {
        bool ok = false;
        const int value = AsString().trimmed().toInt(&ok);
        if (!ok)
            ConversionError();
        return value;
    }
    case EngineType::Short:
    case EngineType::Long:
    case EngineType::Int64:
    case EngineType::Double:
    case EngineType::Float:
    case EngineType::DFloat: {
        // A double holds each 32-bit integer exactly, so one range check can serve all numeric
        // types, with their scale already applied.
        const double value = AsDouble();
        // The bounds lie one beyond the range of int, because the cast cuts decimals off:
        // 2147483647.9 still gives 2147483647, while 2147483648 is refused.
        if (value >= 2147483648.0 || value <= -2147483649.0)
            ConversionError();
        return static_cast<int>(value);
    }
    case EngineType::Boolean:
        return FXSQLVAR->SqlData()[0] == 1 ? 1 : 0;
    default:
        ConversionError();
    }
}

short TIBXSQLVAR::AsShort() const
{
    try {
        return static_cast<short>(AsInteger());
    } catch (const EIBError &) {
        ConversionError();
    }
}

double TIBXSQLVAR::AsDouble() const
{
    if (IsNull())
        return 0;
    const char *data = FXSQLVAR->SqlData();
    const int scale = FXSQLVAR->SqlScale();
    auto scaled = [&](double value) {
        if (scale == 0)
            return value;
        // 1299 with a scale of -2 is multiplied by a factor that binary cannot hold exactly.
        // Writing the product with two decimals and reading it back gives the double nearest to
        // 12.99.
        const double result = value * std::pow(10.0, scale);
        // Rounded to the scale's decimals, as the stored value has no more.
        return scale < 0 ? QByteArray::number(result, 'f', -scale).toDouble() : result;
    };
    switch (SQLType()) {
    case EngineType::Text:
    case EngineType::Varying: {
        bool ok = false;
        // The locale's notation goes first and C notation second, the same order as in
        // ParseCurrency.
        double value = QLocale().toDouble(AsString().trimmed(), &ok);
        if (!ok)
            value = AsString().trimmed().toDouble(&ok);
        if (!ok)
            ConversionError();
        return value;
    }
    case EngineType::Double:
    case EngineType::DFloat:
        return ReadData<double>(data);
    case EngineType::Float:
        return ReadData<float>(data);
    case EngineType::Short:
        return scaled(ReadData<std::int16_t>(data));
    case EngineType::Long:
        return scaled(ReadData<std::int32_t>(data));
    case EngineType::Int64:
        return scaled(static_cast<double>(ReadData<std::int64_t>(data)));
    case EngineType::Boolean:
        return data[0] == 1 ? 1 : 0;
    default:
        ConversionError();
    }
}

float TIBXSQLVAR::AsFloat() const
{
    const double value = AsDouble();
    // A magnitude beyond the float range is refused before the cast; a mere loss of digits is
    // accepted.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        ConversionError();
    return static_cast<float>(value);
}

TCurrency TIBXSQLVAR::AsCurrency() const
{
    TCurrency result;
    if (IsNull())
        return result;
    const int type = SQLType();
    // Below dialect 3 all types but boolean go through AsDouble. A boolean falls through to the
    // switch, which refuses it.
    if (Dialect() < 3 && type != EngineType::Boolean) {
        result.scaled = std::llround(AsDouble() * 10000);
        return result;
    }
    const char *data = FXSQLVAR->SqlData();
    const int scale = FXSQLVAR->SqlScale();
    std::int64_t value = 0;
    switch (type) {
    case EngineType::Text:
    case EngineType::Varying:
        if (!ParseCurrency(AsString(), result))
            ConversionError();
        return result;
    case EngineType::Double:
    case EngineType::Float:
    case EngineType::DFloat:
        result.scaled = std::llround(AsDouble() * 10000);
        return result;
    case EngineType::Short:
        value = ReadData<std::int16_t>(data);
        break;
    case EngineType::Long:
        value = ReadData<std::int32_t>(data);
        break;
    case EngineType::Int64:
        value = ReadData<std::int64_t>(data);
        break;
    default:
        ConversionError();
    }
    // Without decimals the step to ten-thousandths is plain integer arithmetic: 12 gives 120000.
    // With decimals the value goes through text: 12345 with scale -2 reads 123.45 and gives
    // 1234500, and 123456 with scale -5 reads 1.23456 and is rounded to 12346.
    if (scale >= 0) {
        result.scaled = value * Power10(scale) * 10000;
    } else if (!ParseCurrency(ScaledText(value, scale), result)) {
        ConversionError();
    }
    return result;
}

TDateTime TIBXSQLVAR::AsDateTime() const
{
    if (IsNull())
        return 0;
    const char *data = FXSQLVAR->SqlData();
    switch (SQLType()) {
    case EngineType::Text:
    case EngineType::Varying: {
        TDateTime moment = 0;
        if (!ParseDateTime(AsString(), moment))
            ConversionError();
        return moment;
    }
    case EngineType::Timestamp: {
        // Reverses SetAsDateTime: the day sits in the first four bytes and the time in the next
        // four. Before day 0 the time is subtracted, so day -1 with a quarter of a day gives -1.25
        // again and not -0.75.
        const double day = ReadData<std::int32_t>(data) - EngineDayOffset;
        const double time = static_cast<double>(ReadData<std::uint32_t>(data + 4)) / EngineTimeUnitsPerDay;
        return day >= 0 ? day + time : day - time;
    }
    case EngineType::Date:
        return ReadData<std::int32_t>(data) - EngineDayOffset;
    case EngineType::Time:
        // The result has no whole part, so a time stands on day 0.
        return static_cast<double>(ReadData<std::uint32_t>(data)) / EngineTimeUnitsPerDay;
    default:
        ConversionError();
    }
}

QByteArray TIBXSQLVAR::AsRawByteString() const
{
    if (IsNull())
        return QByteArray();
    const char *data = FXSQLVAR->SqlData();
    const int scale = FXSQLVAR->SqlScale();
    switch (SQLType()) {
    case EngineType::Text:
        // Fixed-length text comes back at its full length, including the blanks the engine pads it
        // with; AsTrimString removes them.
        return QByteArray(data, FXSQLVAR->SqlLen());
    case EngineType::Varying:
        // The 2-byte prefix holds the actual length. Capping it at SqlLen keeps the copy inside
        // the buffer.
        return QByteArray(data + 2, std::min<int>(ReadData<std::uint16_t>(data), FXSQLVAR->SqlLen()));
    case EngineType::Double:
    case EngineType::Float:
    case EngineType::DFloat:
        return ToEngineText(QLocale().toString(AsDouble(), 'g', 15));
    case EngineType::Short:
    case EngineType::Long:
    case EngineType::Int64:
        if (scale == 0)
            return QByteArray::number(SQLType() == EngineType::Int64 ? AsInt64() : AsInteger());
        // Currency has four decimals, so scales down to -4 fit it. A finer scale would lose digits
        // there and is written as a double with 15 significant digits instead.
        if (scale < -4)
            return ToEngineText(QLocale().toString(AsDouble(), 'g', 15));
        return ToEngineText(CurrencyText(AsCurrency()));
    case EngineType::Timestamp:
        return ToEngineText(DateTimeText(AsDateTime(), true, true));
    case EngineType::Time:
        return ToEngineText(DateTimeText(AsDateTime(), true, false));
    case EngineType::Date:
        // Dialect 1 writes a date together with its time and dialect 3 writes the date alone;
        // another dialect gives an empty result.
        if (Dialect() == 1)
            return ToEngineText(DateTimeText(AsDateTime(), true, true));
        return Dialect() == 3 ? ToEngineText(DateTimeText(AsDateTime(), false, true)) : QByteArray();
    case EngineType::Blob:
        return ReadBlob();
    case EngineType::Array:
        return "(Array)";
    case EngineType::Boolean:
        return data[0] == 1 ? "True" : "False";
    default:
        ConversionError();
    }
}

QString TIBXSQLVAR::AsString() const
{
    return DecodeWithCodePage(AsRawByteString(), CodePage());
}

QString TIBXSQLVAR::AsTrimString() const
{
    QString text = AsString();
    while (!text.isEmpty() && text.back().unicode() <= ' ')
        text.chop(1);
    return text;
}

QString TIBXSQLVAR::AsUTF8String() const
{
    return QString::fromUtf8(AsRawByteString());
}

QByteArray TIBXSQLVAR::AsBytes() const
{
    // The counterpart of SetAsBytes: a blob comes back as stored, other types as their text in
    // UTF-8.
    if (SQLType() == EngineType::Blob)
        return IsNull() ? QByteArray() : ReadBlob();
    return AsString().toUtf8();
}

bool TIBXSQLVAR::AsBoolean() const
{
    if (IsNull())
        return false;
    // Null reads as false. Numbers and texts are not converted; they raise an error.
    if (SQLType() != EngineType::Boolean)
        ConversionError();
    return FXSQLVAR->SqlData()[0] == 1;
}

TISCQuad TIBXSQLVAR::AsQuad() const
{
    if (IsNull())
        return TISCQuad();
    const int type = SQLType();
    // Plain quad entries can be read here, although SetAsQuad accepts only blobs and arrays. Null
    // gives a default-constructed id.
    if (type != EngineType::Blob && type != EngineType::Array && type != EngineType::Quad)
        ConversionError();
    return ReadData<TISCQuad>(FXSQLVAR->SqlData());
}

QVariant TIBXSQLVAR::AsVariant() const
{
    if (IsNull())
        return QVariant();
    const int scale = FXSQLVAR->SqlScale();
    switch (SQLType()) {
    case EngineType::Text:
    case EngineType::Varying:
        return AsString();
    case EngineType::Double:
    case EngineType::Float:
    case EngineType::DFloat:
        return AsDouble();
    case EngineType::Short:
    case EngineType::Long:
        if (scale == 0)
            return AsInteger();
        // Up to four decimals the value takes the currency route, the same limit as in
        // AsRawByteString, and finer scales go straight to double.
        return scale < -4 ? AsDouble() : AsCurrency().toDouble();
    case EngineType::Int64:
        if (scale == 0)
            return QVariant::fromValue<qlonglong>(AsInt64());
        return scale < -4 ? AsDouble() : AsCurrency().toDouble();
    case EngineType::Timestamp:
    case EngineType::Date:
    case EngineType::Time:
        return qrvl::DateTimeToQDateTime(AsDateTime());
    case EngineType::Blob:
        // The contents are not fetched: a marker text stands in for them, so taking a variant from
        // a blob column needs no engine call.
        return QStringLiteral("(Blob)");
    case EngineType::Array:
        return QStringLiteral("(Array)");
    case EngineType::Boolean:
        return AsBoolean();
    default:
        ConversionError();
    }
}

char *TIBXSQLVAR::AsPointer() const
{
    // The pointer leads into the entry's own buffer and ends its life when a setter resizes that
    // buffer. For a varying entry the 2-byte length comes before the text.
    return IsNull() ? nullptr : FXSQLVAR->SqlData();
}

// ---------------------------------------------------------------------------------------------

QByteArray TIBXSQLVAR::ReadBlob() const
{
    // Collects the output of SaveToStream in memory, so the cipher hooks apply here as well and
    // null gives an empty array.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    return bytes;
}

void TIBXSQLVAR::WriteBlob(const QByteArray &Bytes)
{
    TIBDatabase *db = FSQL->Database();
    writeNewBlob([&](TISCHandle *Blob, TDynamicLibrary &Library, TStatusVector &Status) {
        if (db->BeforeBufferWrite) {
            // The cipher works in place: on a copy of its own, never on the caller's bytes.
            QByteArray buffer(Bytes.constData(), Bytes.size());
            // The hook gets the whole value in a single call, unlike the piecewise path of
            // LoadFromStream.
            db->BeforeBufferWrite(buffer.data(), static_cast<int>(buffer.size()));
            WriteBlobSegments(Blob, buffer.constData(), buffer.size(), Library, Status);
        } else {
            WriteBlobSegments(Blob, Bytes.constData(), Bytes.size(), Library, Status);
        }
    });
}

// Creates a blob in the query's transaction, lets Write fill it, stores its id in the entry and
// closes it. Write must leave the handle open, because both the normal and the failing path close
// it here.
void TIBXSQLVAR::writeNewBlob(
    const std::function<void(TISCHandle *, TDynamicLibrary &, TStatusVector &)> &Write)
{
    TIBSQL &query = *FSQL;
    TDynamicLibrary &library = query.Library();
    TStatusVector &status = query.StatusVector();
    TISCHandle blob = 0;
    ISC_QUAD id{};
    query.Call(
        library.isc_create_blob2(status.data(), query.DBHandle(), query.TRHandle(), &blob, &id, 0, nullptr),
        true);
    try {
        Write(&blob, library, status);
        // The id is stored only after all bytes were written, so a failed write leaves the entry's
        // former value in place. This stands inside the try block so that a conversion error from
        // SetAsQuad closes the blob too.
        SetAsQuad(TISCQuad{id.gds_quad_high, id.gds_quad_low});
    } catch (...) {
        // Closing with a status vector of its own keeps the query's vector, which may describe the
        // first error, from being overwritten. The result of the close is ignored so that the
        // original exception goes on.
        TStatusVector closing{};
        library.isc_close_blob(closing.data(), &blob);
        throw;
    }
    query.Call(library.isc_close_blob(status.data(), &blob), true);
}

void TIBXSQLVAR::LoadFromStream(QIODevice &Stream)
{
    // The size is taken once and governs all paths below, so the stream must report it and allow
    // seeking. An empty stream stores null and creates no blob.
    const qint64 size = Stream.size();
    if (size == 0) {
        SetIsNull(true);
        return;
    }
    TIBDatabase *db = FSQL->Database();
    writeNewBlob([&](TISCHandle *Blob, TDynamicLibrary &Library, TStatusVector &Status) {
        // The whole stream is stored from its beginning, wherever the caller left the position.
        Stream.seek(0);
        // With both hooks present the blob passes through in pieces: BeforeBufferWrite takes the
        // first and BeforeBufferWriteNext the rest, so only one piece is in memory at a time.
        if (db->BeforeBufferWrite && db->BeforeBufferWriteNext) {
            std::vector<char> block(CipherPieceSize);
            for (qint64 position = 0; position < size;) {
                // Each piece but the last is full, which keeps cipher blocks from straddling two
                // pieces: 70000 bytes make pieces of 32736, 32736 and 4528.
                const int piece = int(std::min<qint64>(CipherPieceSize, size - position));
                if (Stream.read(block.data(), piece) != piece)
                    throw EIBClientError(0,
                                         QStringLiteral("Blob source ended early: ") + Stream.errorString());
                (position == 0 ? db->BeforeBufferWrite : db->BeforeBufferWriteNext)(block.data(), piece);
                WriteBlobSegments(Blob, block.data(), piece, Library, Status);
                position += piece;
            }
        } else if (db->BeforeBufferWrite) {
            // With only the first hook there is no way to continue a piece, so the whole blob is
            // loaded and passed in one call.
            QByteArray buffer = Stream.read(size);
            if (buffer.size() != size)
                throw EIBClientError(0, QStringLiteral("Blob source ended early: ") + Stream.errorString());
            db->BeforeBufferWrite(buffer.data(), static_cast<int>(buffer.size()));
            WriteBlobSegments(Blob, buffer.constData(), size, Library, Status);
        } else if (auto *memory = qobject_cast<QBuffer *>(&Stream)) {
            // The bytes of a QBuffer are already in memory and are written from there, without a
            // copy through an intermediate block.
            WriteBlobSegments(Blob, memory->data().constData(), size, Library, Status);
        } else {
            WriteBlobSegments(Blob, Stream, size, Library, Status);
        }
    });
}

void TIBXSQLVAR::SaveToStream(QIODevice &Stream) const
{
    if (IsNull())
        return;
    TIBSQL &query = *FSQL;
    TIBDatabase *db = query.Database();
    TDynamicLibrary &library = query.Library();
    TStatusVector &status = query.StatusVector();
    // A wrong column type raises here, before a blob has been opened that would need closing.
    const TISCQuad quad = AsQuad();
    ISC_QUAD id{quad.high, quad.low};
    TISCHandle blob = 0;
    query.Call(
        library.isc_open_blob2(status.data(), query.DBHandle(), query.TRHandle(), &blob, &id, 0, nullptr),
        true);
    try {
        const char item = isc_info_blob_total_length;
        char reply[9] = {};
        query.Call(library.isc_blob_info(status.data(), &blob, 1, &item, sizeof(reply), reply), true);
        // The reply starts with the item code in one byte and a length in two, so the number
        // begins at offset 3. The engine sends it low byte first, which a direct read expects of a
        // little-endian machine.
        const auto length = static_cast<std::int64_t>(ReadData<std::uint32_t>(reply + 3));
        if (length > 0) {
            if (db->AfterBufferRead && db->AfterBufferReadNext) {
                std::vector<char> block(CipherPieceSize);
                for (std::int64_t position = 0; position < length;) {
                    const int piece = int(std::min<std::int64_t>(CipherPieceSize, length - position));
                    // Fills the whole piece even if the stored segments are shorter, so the hooks
                    // see the same 32736-byte boundaries as in LoadFromStream, whatever the
                    // segment layout.
                    ReadBlobSegments(&blob, block.data(), piece, library, status);
                    (position == 0 ? db->AfterBufferRead : db->AfterBufferReadNext)(block.data(), piece);
                    if (Stream.write(block.data(), piece) != piece)
                        throw EIBClientError(0, QStringLiteral("Blob could not be written out: ") +
                                                    Stream.errorString());
                    position += piece;
                }
            } else if (db->AfterBufferRead) {
                // The array may start uninitialised, because the read either fills all of it or
                // throws.
                QByteArray buffer(length, Qt::Uninitialized);
                ReadBlobSegments(&blob, buffer.data(), length, library, status);
                db->AfterBufferRead(buffer.data(), static_cast<int>(length));
                Stream.write(buffer);
            } else {
                ReadBlobSegments(&blob, Stream, length, library, status);
            }
        }
    } catch (...) {
        // As in writeNewBlob, a separate vector keeps the close from overwriting the first error.
        TStatusVector closing{};
        library.isc_close_blob(closing.data(), &blob);
        throw;
    }
    query.Call(library.isc_close_blob(status.data(), &blob), true);
}

void TIBXSQLVAR::LoadFromFile(const QString &FileName)
{
    QFile file(FileName);
    // The message joins the system's reason and the file name. A file that opens but is empty ends
    // up as null through LoadFromStream.
    if (!file.open(QIODevice::ReadOnly))
        throw EIBClientError(0, file.errorString() + QStringLiteral(": ") + FileName);
    LoadFromStream(file);
}
