/*
 * Converts between the program's repeat rules and Outlook's binary recurrence pattern, with
 * TRecurrenceRecord as the step between them. On the way out, RepeatInfoToRecurrence fills the
 * record and WriteRecurrenceBlob lays it out as bytes; on the way in, ReadRecurrenceBlob fills the
 * record and RecurrenceToRepeatInfo passes it to the rule's setters. The record's Kind drives both
 * directions, because it selects the frequency code, the pattern type and how far the later fields
 * are shifted. Day masks are rotated between the two weekday orders as they enter or leave the
 * record's blob form.
 */
#include "exchange/importexport/outlook/outlook_recurrence.h"

#include "app/core/exception.h"
#include "items/modules/recurrence.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

const QDate Origin1601(1601, 1, 1);

enum : quint16 {
    FreqDaily = 0x200A,
    FreqWeekly = 0x200B,
    FreqMonthly = 0x200C,
    FreqYearly = 0x200D,
};

// Kinds 2 and 3 share the monthly code and kinds 4 and 5 the yearly one; the pattern type tells
// the members of a pair apart. A kind above 5 falls back to daily, as it does in the two tables
// below.
quint16 FrequencyOfKind(quint8 Kind)
{
    static const quint16 Table[] = {FreqDaily, FreqWeekly, FreqMonthly, FreqMonthly, FreqYearly, FreqYearly};
    return Kind < 6 ? Table[Kind] : FreqDaily;
}

quint16 PatternTypeOfKind(quint8 Kind)
{
    static const quint16 Table[] = {0, 1, 2, 3, 2, 3};
    return Kind < 6 ? Table[Kind] : 0;
}

// Offset base of the fields after the pattern part: the pattern is 0, 4 or 8 bytes long.
int PatternEnd(quint8 Kind)
{
    static const int Table[] = {20, 24, 24, 28, 24, 28};
    return Kind < 6 ? Table[Kind] : 20;
}

// Sizes the caller's array to the full blob and zeroes it first, so fields that are not written
// read as zero. The offsets are not checked: the furthest write, P + 42 with P at 28, ends at byte
// 74 of 94.
class BlobWriter
{
public:
    explicit BlobWriter(QByteArray &Blob) : m_blob(Blob) { m_blob.fill('\0', RecurrenceBlobSize); }
    void u16(int Offset, quint32 Value) { qToLittleEndian<quint16>(quint16(Value), m_blob.data() + Offset); }
    void u32(int Offset, quint32 Value) { qToLittleEndian<quint32>(Value, m_blob.data() + Offset); }

private:
    QByteArray &m_blob;
};

// Keeps only a reference, so the blob has to outlive the reader. Each read goes through need(),
// which throws before any byte beyond the end is touched.
class BlobReader
{
public:
    explicit BlobReader(const QByteArray &Blob) : m_blob(Blob) {}
    quint16 u16(int Offset, const char *Field) const
    {
        need(Offset, 2, Field);
        return qFromLittleEndian<quint16>(m_blob.constData() + Offset);
    }
    quint32 u32(int Offset, const char *Field) const
    {
        need(Offset, 4, Field);
        return qFromLittleEndian<quint32>(m_blob.constData() + Offset);
    }

private:
    void need(int Offset, int Size, const char *Field) const
    {
        if (Offset + Size > m_blob.size())
            throw EConvertError(QStringLiteral("Recurrence pattern of %1 bytes ends before its field %2")
                                    .arg(m_blob.size())
                                    .arg(QLatin1String(Field)));
    }
    const QByteArray &m_blob;
};

} // namespace

// Seconds are dropped. 1601-01-02 00:30 gives 1 * 1440 + 30 = 1470.
qint64 MinutesSince1601(TDateTime Value)
{
    const QDate Day = qrvl::DateOf(Value);
    const QTime Time = qrvl::TimeOf(Value);
    return (Day.toJulianDay() - Origin1601.toJulianDay()) * 1440 + Time.hour() * 60 + Time.minute();
}

int MinuteOfDay(TDateTime Value)
{
    const QTime Time = qrvl::TimeOf(Value);
    return Time.hour() * 60 + Time.minute();
}

// Inverse of MinutesSince1601 for counts of zero or more: 1500 gives 1601-01-02 01:00. A negative
// remainder would not form a valid QTime; the blob reader passes unsigned values only.
TDateTime DateTimeFromMinutes(qint64 Minutes)
{
    const qint64 Rest = Minutes % 1440;
    return qrvl::DateTimeFromParts(Origin1601.addDays(Minutes / 1440), QTime(int(Rest / 60), int(Rest % 60)));
}

int LowestDayOfMask(quint32 Mask)
{
    for (int Bit = 0; Bit < 32; ++Bit)
        if (Mask & (1u << Bit))
            return Bit + 1;
    return 0;
}

// Rotates a seven-bit mask: Monday to Saturday move up one bit and Sunday drops from bit 6 to bit
// 0. Monday 0x01 becomes 0x02 and Sunday 0x40 becomes 0x01. Bits above 6 must be clear, or they
// would land on weekdays.
quint32 ProgramMaskToOutlook(quint32 Mask)
{
    return ((Mask & 0x3F) << 1) | (Mask >> 6);
}

quint8 OutlookMaskToProgram(quint32 Mask)
{
    return quint8((Mask >> 1) | ((Mask & 1) << 6));
}

void RepeatInfoToRecurrence(const TRepeatInfo &Info, TRecurrenceRecord &Rec, TDateTime Start, TDateTime End,
                            TDateTime Duration)
{
    Rec = TRecurrenceRecord();
    Rec.Start = Start;
    Rec.End = End;
    Rec.Duration = Duration;
    switch (Info.RepeatEndType()) {
    case retOccurrence:
        Rec.EndKind = 1;
        Rec.Count = quint32(Info.OccurCount());
        break;
    case retDate:
        Rec.EndKind = 0;
        break;
    case retNoEnd:
        Rec.EndKind = 2;
        break;
    }
    const TRepeatType Type = Info.RepeatType();
    // Yearly rules are stored as twelve-month intervals and carry their month separately; the
    // other types take the rule's own number.
    if (Type == rtYearly1 || Type == rtYearly2) {
        Rec.Interval = 12;
        Rec.Month = Info.Month();
    } else {
        Rec.Interval = Info.Number();
    }
    switch (Type) {
    // Both types become kind 0, which RecurrenceToRepeatInfo turns back into rtDaily.
    case rtDaily:
    case rtWorkDays:
        Rec.Kind = 0;
        break;
    case rtWeekly:
        Rec.Kind = 1;
        Rec.DayOrMask = ProgramMaskToOutlook(Info.WeekMask());
        break;
    case rtMonthly1:
        Rec.Kind = 2;
        break;
    case rtMonthly2:
        Rec.Kind = 3;
        break;
    case rtYearly1:
        Rec.Kind = 4;
        break;
    case rtYearly2:
        Rec.Kind = 5;
        break;
    }
    if (Type == rtMonthly1 || Type == rtYearly1)
        Rec.DayOrMask = Info.Day();
    if (Type == rtMonthly2 || Type == rtYearly2) {
        // The clamp keeps the shift count within 0 to 6; a weekday of 0 would otherwise shift by
        // -1, which is undefined.
        const int WeekDay = std::clamp<int>(Info.WeekDay(), 1, 7);
        Rec.DayOrMask = ProgramMaskToOutlook(1u << (WeekDay - 1));
        Rec.WeekNumber = Info.WeekNumber();
    }
}

void WriteRecurrenceBlob(const TRecurrenceRecord &Rec, QByteArray &Blob)
{
    BlobWriter W(Blob);
    const quint8 Kind = Rec.Kind;
    W.u16(0, 0x3004);
    W.u16(2, 0x3004);
    W.u16(4, FrequencyOfKind(Kind));
    W.u16(6, PatternTypeOfKind(Kind));
    W.u16(8, 0);
    quint32 First = 0;
    quint32 Period = Rec.Interval;
    switch (FrequencyOfKind(Kind)) {
    case FreqDaily:
        First = quint32(qrvl::DateOf(Rec.Start).dayOfWeek() - 1) * 1440;
        // Daily periods are stored in minutes, so every 3 days becomes 4320; the reader divides by
        // 1440 again.
        Period = Rec.Interval * 1440;
        break;
    case FreqWeekly:
        First = Rec.Interval * 10080 - 1440;
        break;
    case FreqYearly:
        // Minutes from the start of 1601 to the first of the month: March is day 60, so 59 * 1440
        // = 84960. Without the range check an invalid QDate would report day 0 and the subtraction
        // would wrap.
        if (Rec.Month >= 1 && Rec.Month <= 12)
            First = quint32(QDate(1601, int(Rec.Month), 1).dayOfYear() - 1) * 1440;
        Period = 12;
        break;
    default:
        break;
    }
    W.u32(10, First);
    W.u32(14, Period);
    W.u32(18, Kind == 1 ? Rec.Interval - 1 : 0);
    const int P = PatternEnd(Kind);
    if (P >= 24)
        W.u32(22, Rec.DayOrMask);
    if (P == 28)
        W.u32(26, Rec.WeekNumber);
    // The low two bits hold EndKind + 1, so kinds 0, 1 and 2 give 0x2021, 0x2022 and 0x2023.
    W.u32(P + 2, 0x2020 | quint32(Rec.EndKind + 1));
    W.u32(P + 6, Rec.Count);
    // floor removes the time of day, so both dates are stored as midnights; the time goes into the
    // start offset below.
    W.u32(P + 22, quint32(MinutesSince1601(std::floor(Rec.Start))));
    W.u32(P + 26, quint32(MinutesSince1601(std::floor(Rec.End))));
    W.u32(P + 30, 0x3005);
    W.u32(P + 34, 0x3005);
    const int StartOffset = MinuteOfDay(Rec.Start);
    W.u32(P + 38, quint32(StartOffset));
    // The end offset counts from midnight of the start day and may exceed 1440. A start at 09:00
    // lasting one day and two hours gives 1440 + 540 + 120 = 2100.
    W.u32(P + 42, quint32(qint64(std::trunc(Rec.Duration)) * 1440 + StartOffset + MinuteOfDay(Rec.Duration)));
}

// The frequency and pattern type decide the kind and P, on which the later offsets depend, so they
// are read first. An unknown frequency keeps kind 0 with interval 0. Month and Duration keep their
// defaults, and yearly kinds also leave Interval at 0.
void ReadRecurrenceBlob(const QByteArray &Blob, TRecurrenceRecord &Rec)
{
    Rec = TRecurrenceRecord();
    const BlobReader R(Blob);
    const quint16 Frequency = R.u16(4, "RecurFrequency");
    int P = 20;
    if (Frequency == FreqDaily) {
        Rec.Kind = 0;
        Rec.Interval = R.u32(14, "Period") / 1440;
        if (Rec.Interval > 1000)
            Rec.Interval = 1;
    } else if (Frequency == FreqWeekly) {
        Rec.Kind = 1;
        Rec.Interval = R.u32(14, "Period");
        Rec.DayOrMask = R.u32(22, "PatternTypeSpecific") & 0xFFFF;
        P = 24;
    } else if (Frequency == FreqMonthly || Frequency == FreqYearly) {
        const bool Monthly = Frequency == FreqMonthly;
        if (Monthly)
            Rec.Interval = R.u32(14, "Period");
        Rec.DayOrMask = R.u32(22, "PatternTypeSpecific") & 0xFFFF;
        if (R.u16(6, "PatternType") == 2) {
            Rec.Kind = Monthly ? 2 : 4;
            P = 24;
        } else {
            Rec.Kind = Monthly ? 3 : 5;
            const quint32 Week = R.u32(26, "PatternTypeSpecific");
            Rec.WeekNumber = Monthly ? (Week & 0xFFFF) : Week;
            P = 28;
        }
    }
    const quint32 EndType = R.u32(P + 2, "EndType");
    // End bits of 0 wrap to 255, which RecurrenceToRepeatInfo matches to no case, so the rule's
    // end settings stay untouched.
    Rec.EndKind = quint8((EndType & 3) - 1);
    Rec.RawEndType = EndType;
    Rec.Count = R.u32(P + 6, "OccurrenceCount");
    Rec.Start = DateTimeFromMinutes(R.u32(P + 22, "StartDate"));
    Rec.End = DateTimeFromMinutes(R.u32(P + 26, "EndDate"));
}

void RecurrenceToRepeatInfo(const TRecurrenceRecord &Rec, TRepeatInfo &Info)
{
    switch (Rec.EndKind) {
    case 0:
        Info.SetEndDate(Rec.End);
        Info.SetRepeatEndType(retDate);
        break;
    case 1:
        // Capped before the cast, since a count above INT32_MAX would turn negative.
        Info.SetOccurCount(qint32(std::min<quint32>(Rec.Count, quint32(INT32_MAX))));
        Info.SetRepeatEndType(retOccurrence);
        break;
    case 2:
        Info.SetRepeatEndType(retNoEnd);
        break;
    default:
        break;
    }
    static const TRepeatType Types[] = {rtDaily, rtWeekly, rtMonthly1, rtMonthly2, rtYearly1, rtYearly2};
    if (Rec.Kind < 6)
        Info.SetRepeatType(Types[Rec.Kind]);
    if (Rec.Kind == 1)
        Info.SetWeekMask(OutlookMaskToProgram(Rec.DayOrMask));
    // The program keeps the interval in one byte: a longer one is held at the largest it can keep
    // rather than wrapped to a much shorter one.
    if (Rec.Kind <= 3)
        Info.SetNumber(quint8(std::min<quint32>(Rec.Interval, 255)));
    if (Rec.Kind == 2 || Rec.Kind == 4)
        Info.SetDay(quint8(Rec.DayOrMask & 0xFF));
    if (Rec.Kind == 3 || Rec.Kind == 5) {
        // The rule holds a single weekday, so of several days the lowest is taken: Monday to
        // Friday, 0x3E, rotates to 0x1F and gives 1. A stray bit 8 of the blob mask yields 8,
        // which the check below replaces.
        int Day = LowestDayOfMask(OutlookMaskToProgram(Rec.DayOrMask));
        // A by-weekday pattern without a weekday: the weekday of its first occurrence.
        if (Day == 0 || Day > 7)
            Day = qrvl::DateOf(Rec.Start).dayOfWeek();
        Info.SetWeekDay(quint8(Day));
        Info.SetWeekNumber(quint8(Rec.WeekNumber & 0xFF));
    }
}
