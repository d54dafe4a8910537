/*
 * Checks how a repeat rule becomes the binary recurrence blob of a calendar item and comes back.
 * The table test sends a rule through RepeatInfoToRecurrence and WriteRecurrenceBlob, compares the
 * bytes at fixed offsets, then goes back through ReadRecurrenceBlob and RecurrenceToRepeatInfo.
 * The read tests start from blobs that were patched, cut short or given no weekday. The helpers
 * share no state, so the tests can run in any order.
 */
#include "exchange/importexport/outlook/outlook_recurrence.h"

#include "app/core/exception.h"
#include "items/modules/recurrence.h"

#include <QtEndian>

#include <cctype>
#include <cmath>

#include <gtest/gtest.h>

namespace {

TDateTime D(int y, int m, int d, int hh = 0, int mm = 0)
{
    return qrvl::DateTimeFromParts(QDate(y, m, d), QTime(hh, mm));
}

// Reads at a raw offset without a bounds check, so the caller must know that Offset + 4 bytes
// exist. The table test asserts the blob size first for this reason.
quint32 U32(const QByteArray &Blob, int Offset)
{
    return qFromLittleEndian<quint32>(Blob.constData() + Offset);
}

quint16 U16(const QByteArray &Blob, int Offset)
{
    return qFromLittleEndian<quint16>(Blob.constData() + Offset);
}

// The program's week mask starts with Monday at bit 0, while the blob expects Sunday there. Mo |
// Fr is 0x11 here and 0x22 in the blob; Sa | Su is 0x60 here and 0x41 there, Sunday having wrapped
// round to bit 0.
constexpr int Mo = 1, Tu = 2, We = 4, Th = 8, Fr = 16, Sa = 32, Su = 64;

// The rows fill this by position, so the field order matters. Days of the week count from Monday =
// 1 to Sunday = 7, and week number 5 stands for the last one in the month.
struct Rule
{
    TRepeatType type;
    int number;
    TRepeatEndType endType;
    int count;
    int day, mask, weekNumber, weekDay, month;
};

void Apply(TRepeatInfo &Info, const Rule &R, TDateTime Start, TDateTime EndDate)
{
    // The start date is held without its time of day; the 9:30 reaches the conversion separately
    // through its Start argument.
    Info.SetStartDate(std::floor(Start));
    Info.SetRepeatType(R.type);
    Info.SetNumber(quint8(R.number));
    Info.SetDay(quint8(R.day));
    Info.SetWeekMask(quint8(R.mask));
    Info.SetWeekNumber(quint8(R.weekNumber));
    Info.SetWeekDay(quint8(R.weekDay));
    Info.SetMonth(quint8(R.month));
    if (R.endType == retOccurrence)
        Info.SetOccurCount(R.count);
    else if (R.endType == retDate)
        Info.SetEndDate(EndDate);
    Info.SetRepeatEndType(R.endType);
}

// A rule, the blob fields it must write, and the rule it must read back as.
struct BlobCase
{
    const char *name;
    Rule rule;
    quint16 frequency, patternType;
    quint32 firstDateTime, period, slidingFlag;
    // 20 plus four bytes for each pattern field: daily rules have none (20), weekly and
    // day-of-month rules one (24), by-weekday rules two (28). The end type thus sits at 22, 26 or
    // 30.
    int patternEnd;             // P: the fields after the pattern part move with it
    quint32 pattern1, pattern2; // the pattern part's fields, where P leaves room for them
    quint32 endType;
    Rule back;
};

// For yearly rules firstDateTime is the minutes before the month in a common year: 59 days * 1440
// = 84960 for March, 334 * 1440 = 480960 for December. Their period is 12 months. Some rules do
// not come back as they went in: work days return as plain daily, and the month in "back" is left
// at 0 because it is not compared.
const BlobCase Cases[] = {
    {"weekly Monday and Friday",
     {rtWeekly, 1, retOccurrence, 10, 0, Mo | Fr, 0, 0, 0},
     0x200B,
     1,
     8640,
     1,
     0,
     24,
     0x22,
     0,
     0x2022,
     {rtWeekly, 1, retOccurrence, 10, 0, Mo | Fr, 0, 0, 0}},
    {"every third week on weekend",
     {rtWeekly, 3, retNoEnd, 0, 0, Sa | Su, 0, 0, 0},
     0x200B,
     1,
     3 * 10080 - 1440,
     3,
     2,
     24,
     0x41,
     0,
     0x2023,
     {rtWeekly, 3, retNoEnd, 0, 0, Sa | Su, 0, 0, 0}},
    {"yearly on 14 March",
     {rtYearly1, 1, retDate, 0, 14, 0, 0, 0, 3},
     0x200D,
     2,
     84960,
     12,
     0,
     24,
     14,
     0,
     0x2021,
     {rtYearly1, 1, retDate, 0, 14, 0, 0, 0, 0}},
    {"yearly in December, last Tuesday",
     {rtYearly2, 1, retNoEnd, 0, 0, 0, 5, 2, 12},
     0x200D,
     3,
     480960,
     12,
     0,
     28,
     0x04,
     5,
     0x2023,
     {rtYearly2, 1, retNoEnd, 0, 0, 0, 5, 2, 0}},
    {"daily every 50 days",
     {rtDaily, 50, retOccurrence, 7, 0, 0, 0, 0, 0},
     0x200A,
     0,
     2 * 1440,
     72000,
     0,
     20,
     0,
     0,
     0x2022,
     {rtDaily, 50, retOccurrence, 7, 0, 0, 0, 0, 0}},
    {"work days as plain daily",
     {rtWorkDays, 1, retNoEnd, 0, 0, 0, 0, 0, 0},
     0x200A,
     0,
     2 * 1440,
     1440,
     0,
     20,
     0,
     0,
     0x2023,
     {rtDaily, 1, retNoEnd, 0, 0, 0, 0, 0, 0}},
    {"monthly on day 31 every 2 months",
     {rtMonthly1, 2, retDate, 0, 31, 0, 0, 0, 0},
     0x200C,
     2,
     0,
     2,
     0,
     24,
     31,
     0,
     0x2021,
     {rtMonthly1, 2, retDate, 0, 31, 0, 0, 0, 0}},
    {"monthly, second Sunday",
     {rtMonthly2, 1, retOccurrence, 4, 0, 0, 2, 7, 0},
     0x200C,
     3,
     0,
     1,
     0,
     28,
     0x01,
     2,
     0x2022,
     {rtMonthly2, 1, retOccurrence, 4, 0, 0, 2, 7, 0}},
};

class RecurrenceBlobTable : public ::testing::TestWithParam<BlobCase>
{
};

TEST_P(RecurrenceBlobTable, WritesTheFieldsAndReadsBackTheRule)
{
    const BlobCase &C = GetParam();
    // 2026-03-04 is a Wednesday: FirstDateTime of a daily rule is two days of minutes.
    const TDateTime Start = D(2026, 3, 4, 9, 30);
    const TDateTime RangeEnd = D(2027, 6, 30);
    TRepeatInfo Info(nullptr);
    Apply(Info, C.rule, Start, RangeEnd);

    TRecurrenceRecord Rec;
    // The range end carries the 11:00 at which the last occurrence finishes, yet the blob must
    // hold the bare date. The last argument is a length in days: 1.5 hours, or 90 minutes.
    RepeatInfoToRecurrence(Info, Rec, Start, RangeEnd + qrvl::EncodeTime(11, 0), 1.0 / 24 * 1.5);
    QByteArray Blob;
    WriteRecurrenceBlob(Rec, Blob);

    // An assertion that stops the test, because the reads below would run past a shorter buffer.
    ASSERT_EQ(Blob.size(), 94);
    EXPECT_EQ(U16(Blob, 0), 0x3004);
    EXPECT_EQ(U16(Blob, 2), 0x3004);
    EXPECT_EQ(U16(Blob, 4), C.frequency);
    EXPECT_EQ(U16(Blob, 6), C.patternType);
    EXPECT_EQ(U32(Blob, 10), C.firstDateTime);
    EXPECT_EQ(U32(Blob, 14), C.period);
    EXPECT_EQ(U32(Blob, 18), C.slidingFlag);
    const int P = C.patternEnd;
    // With P = 20 offset 22 already holds the end type, so the pattern fields are compared only
    // where the layout has them.
    if (P >= 24)
        EXPECT_EQ(U32(Blob, 22), C.pattern1);
    if (P == 28)
        EXPECT_EQ(U32(Blob, 26), C.pattern2);
    EXPECT_EQ(U32(Blob, P + 2), C.endType);
    EXPECT_EQ(U32(Blob, P + 6), C.rule.endType == retOccurrence ? quint32(C.rule.count) : 0u);
    EXPECT_EQ(U32(Blob, P + 22), quint32(MinutesSince1601(D(2026, 3, 4))));
    EXPECT_EQ(U32(Blob, P + 26), quint32(MinutesSince1601(RangeEnd)));
    EXPECT_EQ(U32(Blob, P + 30), 0x3005u);
    // Times of day are minutes from midnight: 570 for 9:30, and 660 for 11:00 once the 90 minutes
    // are added.
    EXPECT_EQ(U32(Blob, P + 38), 9u * 60 + 30);
    EXPECT_EQ(U32(Blob, P + 42), 9u * 60 + 30 + 90);
    // The size stays 94 whatever the pattern, so a shorter pattern part leaves a longer tail of
    // zeros: 26 bytes for P = 20, 18 for P = 28.
    for (int i = P + 48; i < 94; ++i)
        EXPECT_EQ(Blob[i], '\0') << "byte " << i;

    TRecurrenceRecord Read;
    ReadRecurrenceBlob(Blob, Read);
    // As the import does: the start first, then the rule read from the blob.
    TRepeatInfo Back(nullptr);
    Back.SetStartDate(Read.Start);
    RecurrenceToRepeatInfo(Read, Back);
    const Rule &W = C.back;
    EXPECT_EQ(Back.RepeatType(), W.type);
    EXPECT_EQ(Back.RepeatEndType(), W.endType);
    if (W.endType == retOccurrence)
        EXPECT_EQ(Back.OccurCount(), W.count);
    if (W.endType == retDate)
        EXPECT_EQ(Back.EndDate(), RangeEnd);
    // Only the fields that the rule's type uses are compared. The test on <= depends on the order
    // of the enum's values.
    if (W.type <= rtMonthly2)
        EXPECT_EQ(Back.Number(), W.number);
    if (W.type == rtWeekly)
        EXPECT_EQ(Back.WeekMask(), W.mask);
    if (W.type == rtMonthly1 || W.type == rtYearly1)
        EXPECT_EQ(Back.Day(), W.day);
    if (W.type == rtMonthly2 || W.type == rtYearly2) {
        EXPECT_EQ(Back.WeekDay(), W.weekDay);
        EXPECT_EQ(Back.WeekNumber(), W.weekNumber);
    }
    EXPECT_EQ(Read.Start, D(2026, 3, 4));
}

// Test names may hold only letters, digits and underscores, and must be unique, so "weekly Monday
// and Friday" becomes "weekly_Monday_and_Friday". The cast keeps a negative char away from
// isalnum.
INSTANTIATE_TEST_SUITE_P(Cases, RecurrenceBlobTable, ::testing::ValuesIn(Cases), [](const auto &Info) {
    std::string Name;
    for (const char *c = Info.param.name; *c; ++c)
        Name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return Name;
});

// Writes a valid daily blob, then overwrites the period and the end type in place, so the reader
// can be given values without the writer having to produce them. Offset 22 is right for the end
// type only because a daily rule has no pattern part.
QByteArray DailyBlob(quint32 Period, quint32 EndType)
{
    TRecurrenceRecord Rec;
    Rec.Kind = 0;
    Rec.Interval = 1;
    Rec.Start = D(2026, 1, 5);
    QByteArray Blob;
    WriteRecurrenceBlob(Rec, Blob);
    qToLittleEndian<quint32>(Period, Blob.data() + 14);
    qToLittleEndian<quint32>(EndType, Blob.data() + 22);
    return Blob;
}

TEST(RecurrenceBlobRead, DailyPeriodsAndEndTypesFromOtherWriters)
{
    struct Case
    {
        quint32 period, endType;
        int number;
        TRepeatEndType end;
    } const Table[] = {
        {72000, 0x2023, 50, retNoEnd},
        {1001 * 1440, 0x2023, 1, retNoEnd},       // a period of 1001 days or more is not believed
        {1000 * 1440, 0xFFFFFFFF, 255, retNoEnd}, // 1000 days does not fit the program's byte: held at 255
        {300 * 1440, 0x2022, 255, retOccurrence},
    };
    for (const Case &C : Table) {
        TRecurrenceRecord Rec;
        ReadRecurrenceBlob(DailyBlob(C.period, C.endType), Rec);
        TRepeatInfo Info(nullptr);
        // Set to a different end type beforehand, so the check fails if the conversion leaves the
        // old value in place.
        Info.SetRepeatEndType(retDate);
        RecurrenceToRepeatInfo(Rec, Info);
        EXPECT_EQ(Info.Number(), C.number) << C.period;
        EXPECT_EQ(Info.RepeatEndType(), C.end) << C.period;
        // The end type is also kept as it was read: 0xFFFFFFFF counts as no end but stays
        // 0xFFFFFFFF here.
        EXPECT_EQ(Rec.RawEndType, C.endType);
    }
}

TEST(RecurrenceBlobRead, ShortOrHostileBlobsRaiseInsteadOfReadingPastTheEnd)
{
    QByteArray Monthly;
    TRecurrenceRecord Rec;
    Rec.Kind = 3;
    Rec.Interval = 1;
    Rec.DayOrMask = 0x02;
    Rec.WeekNumber = 2;
    WriteRecurrenceBlob(Rec, Monthly);
    // Every cut that loses a field the read needs: the last one needed is EndDate at P + 26.
    for (int Size = 0; Size < 28 + 30; ++Size) {
        TRecurrenceRecord Read;
        EXPECT_THROW(ReadRecurrenceBlob(Monthly.left(Size), Read), EConvertError) << Size;
    }
    TRecurrenceRecord Read;
    EXPECT_NO_THROW(ReadRecurrenceBlob(Monthly.left(28 + 30), Read));
    EXPECT_EQ(Read.Kind, 3);

    try {
        // The second pattern field takes bytes 26 to 29, so 27 bytes cut it in half and the
        // message must name that field.
        ReadRecurrenceBlob(Monthly.left(27), Read);
        FAIL() << "no error";
    } catch (const EConvertError &E) {
        EXPECT_TRUE(E.message().contains(QLatin1String("PatternTypeSpecific"))) << E.what();
    }
}

TEST(RecurrenceBlobRead, ByWeekdayPatternWithoutADayFallsOnTheStartsWeekday)
{
    TRecurrenceRecord Rec;
    Rec.Kind = 3;
    Rec.Interval = 1;
    Rec.DayOrMask = 0;
    Rec.WeekNumber = 1;
    Rec.Start = D(2026, 3, 5); // a Thursday
    QByteArray Blob;
    WriteRecurrenceBlob(Rec, Blob);
    TRecurrenceRecord Read;
    ReadRecurrenceBlob(Blob, Read);
    TRepeatInfo Info(nullptr);
    RecurrenceToRepeatInfo(Read, Info);
    // Thursday is 4 when Monday is 1; the empty mask gives no day, so it must come from
    // Read.Start.
    EXPECT_EQ(Info.WeekDay(), 4);
}

TEST(RecurrenceMinutes, MinutesSince1601AndBack)
{
    EXPECT_EQ(MinutesSince1601(D(1601, 1, 1)), 0);
    EXPECT_EQ(MinutesSince1601(D(1601, 1, 2, 1, 5)), 1440 + 65);
    const TDateTime Values[] = {D(2026, 12, 14, 13, 15), D(1999, 12, 31, 23, 59), D(1601, 3, 1)};
    // Minutes are fractions of a day that binary cannot always hold exactly, hence a comparison
    // that allows a few units of rounding.
    for (TDateTime V : Values)
        EXPECT_DOUBLE_EQ(DateTimeFromMinutes(MinutesSince1601(V)), V);
    EXPECT_EQ(MinuteOfDay(D(2020, 5, 5, 23, 59)), 1439);
    // 0x28 has bits 3 and 5 set; the lowest, bit 3, gives day 3 + 1 = 4. An empty mask gives 0,
    // which is no day.
    EXPECT_EQ(LowestDayOfMask(0x28), 4);
    EXPECT_EQ(LowestDayOfMask(0), 0);
}

} // namespace
