#include "items/core/item_types.h"

#include "items/core/item_services.h"
#include "items/core/mem_list.h"
#include "test_items.h"

#include "app/core/datetime_format.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cstdlib>
#include <thread>
#include <time.h>
#include <vector>

void ItemStateGuard::reset()
{
    ItemModelSettings() = TItemModelSettings();
    ItemUserRights() = TItemUserRights();
}

namespace {

// The inverse of an odd number modulo 2^64 (Newton's iteration doubles the correct bits each step).
quint64 inverseOf(quint64 a)
{
    quint64 x = a;
    for (int i = 0; i < 6; ++i)
        x *= 2 - a * x;
    return x;
}

constexpr quint64 Multiplier = 0x5851F42D4C957F2DULL;

TEST(ItemIds, GeneratorStepIsTheLinearCongruence)
{
    SeedRandom64(1);
    NextRandomFraction();
    EXPECT_EQ(Random64State(), Multiplier + 1);
}

TEST(ItemIds, FractionStaysBelowOneAtTheTopOfTheState)
{
    // The state that steps to 2^64 - 1: as a plain double that state would round to exactly 1.0.
    SeedRandom64((~quint64(0) - 1) * inverseOf(Multiplier));
    const double fraction = NextRandomFraction();
    EXPECT_EQ(Random64State(), ~quint64(0));
    EXPECT_LT(fraction, 1.0);
    SeedRandom64((~quint64(0) - 1) * inverseOf(Multiplier));
    const qint64 big = RandomPositiveInt64();
    EXPECT_GE(big, 0);
    EXPECT_LT(big, std::numeric_limits<qint64>::max());
    SeedRandom64((~quint64(0) - 1) * inverseOf(Multiplier));
    EXPECT_GE(RandomPositiveInt(), 0); // 2^31 would wrap to a negative value
}

TEST(ItemIds, RandomIntNotBelowHonoursTheMinimum)
{
    SeedRandom64(12345);
    for (int i = 0; i < 200; ++i) {
        const qint32 value = RandomIntNotBelow(10000);
        EXPECT_GE(value, 10000);
    }
}

TEST(ItemIds, NewIdsCarryTheirKindInTheRightForm)
{
    SeedRandom64(987654321);
    for (int k = 0; k < ItemTypeCount; ++k) {
        const TItemType kind = TItemType(k);
        for (int i = 0; i < 50; ++i) {
            const qint64 id = NewItemID(kind);
            if (IsShortIDItemType(kind)) {
                EXPECT_GT(id, 0) << k;
                EXPECT_LE(id, 0x7FFFFFFF) << k;
                EXPECT_EQ((id >> 24) & 0xFF, k);
            } else {
                EXPECT_EQ(quint64(id) >> 56, quint64(k));
            }
            EXPECT_EQ(ItemTypeOfID(id), kind) << "kind " << k << " id " << id;
        }
    }
}

TEST(ItemIds, ShortIdsUseAllTheirRandomBits)
{
    // 24 random bits: a few hundred calendar ids do not collide (with 14 bits they would several
    // times over), and their low bits vary.
    SeedRandom64(42);
    QSet<qint64> ids;
    quint32 lowBits = 0;
    for (int i = 0; i < 500; ++i) {
        const qint64 id = NewItemID(itCalendar);
        ids.insert(id);
        lowBits |= quint32(id) & 0x3FF;
    }
    EXPECT_EQ(ids.size(), 500);
    EXPECT_EQ(lowBits, 0x3FFu);
}

TEST(ItemIds, KindOfAnId)
{
    const struct
    {
        qint64 id;
        TItemType kind;
    } cases[] = {
        {0, itContact},
        {-1, itContact},
        {0x12000000, itContact},  // 18 is no short kind, and the top byte is 0
        {0x0C123456, itNoteTree}, // short form with kind 12
        {0x0CFFFFFF, itNoteTree},
        {0x11000001, itCalendar},
        {0x02000000, itContact},                    // 2 is not a short kind
        {qint64(0x0200000000000005LL), itNote},     // 64-bit form
        {qint64(0x1100000000000005LL), itCalendar}, // kind byte 17 in the 64-bit form
        {qint64(0x1200000000000005LL), itContact},  // kind byte 18: none
        {qint64(0x8000000000000000ULL), itContact}, // negative ids
    };
    for (const auto &c : cases)
        EXPECT_EQ(ItemTypeOfID(c.id), c.kind) << std::hex << c.id;
}

TEST(ItemIds, ConcurrentDrawsNeverRepeat)
{
    SeedRandom64(7);
    constexpr int Threads = 4;
    constexpr int PerThread = 20000;
    std::vector<std::vector<qint64>> drawn(Threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&drawn, t] {
            drawn[size_t(t)].reserve(PerThread);
            for (int i = 0; i < PerThread; ++i)
                drawn[size_t(t)].push_back(NewItemID(itNote));
        });
    for (auto &w : workers)
        w.join();
    QSet<qint64> all;
    for (const auto &ids : drawn)
        for (qint64 id : ids)
            all.insert(id);
    EXPECT_EQ(all.size(), Threads * PerThread);
}

// Rows stored together get neighbouring ids, so that they share index pages; the start of each run
// stays random.
TEST(ItemIds, LongIdsOfAKindFollowEachOtherFromARandomStart)
{
    SeedRandom64(20261231);
    const qint64 first = NewItemID(itMessage);
    qint64 previous = first;
    for (int i = 0; i < 300; ++i) {
        // Other kinds and other random draws in between do not break the run.
        NewItemID(itAttachment);
        NewItemID(itCalendar);
        RandomPositiveInt();
        const qint64 id = NewItemID(itMessage);
        ASSERT_EQ(id, previous + 1) << i;
        previous = id;
    }
    const qint64 attachment = NewItemID(itAttachment);
    EXPECT_EQ(NewItemID(itAttachment), attachment + 1);

    // A seed starts new runs: the same seed the same start, another seed one far away.
    SeedRandom64(20261231);
    EXPECT_EQ(NewItemID(itMessage), first);
    SeedRandom64(20261232);
    const qint64 other = NewItemID(itMessage);
    EXPECT_EQ(ItemTypeOfID(other), itMessage);
    EXPECT_GT(std::abs(other - first), qint64(1) << 32);
}

TEST(ItemIds, RunWrapsWithinItsKind)
{
    // The state whose next step has all 56 id bits set.
    SeedRandom64((~quint64(0) - 1) * inverseOf(Multiplier));
    const quint64 kind = quint64(itNote) << 56;
    const qint64 expected[] = {qint64(kind | 0x00FFFFFFFFFFFFFFULL), qint64(kind), qint64(kind | 1)};
    for (const qint64 id : expected)
        EXPECT_EQ(NewItemID(itNote), id) << std::hex << id;
}

TEST(ItemIds, KindSortIndexFollowsTheModuleOrder)
{
    ItemStateGuard guard;
    const qint64 message = qint64(quint64(itMessage) << 56) | 1;
    const qint64 event = qint64(quint64(itTask) << 56) | 1;
    const qint64 password = qint64(quint64(itPassEntry) << 56) | 1;
    const qint64 attachment = qint64(quint64(itAttachment) << 56) | 1;
    EXPECT_EQ(ItemKindSortIndex(message), 0 * 100 + 7);
    EXPECT_EQ(ItemKindSortIndex(event), 1 * 100 + 3);
    EXPECT_EQ(ItemKindSortIndex(password), 5 * 100 + 10);
    EXPECT_GT(ItemKindSortIndex(attachment), ItemKindSortIndex(password));
    ItemModelSettings().ModulesOrder = QStringLiteral("06123457"); // passwords first
    EXPECT_EQ(ItemKindSortIndex(password), 0 * 100 + 10);
    EXPECT_EQ(ItemKindSortIndex(message), 5 * 100 + 7);
    // Without the Today view in the order every one of its eight places holds a module, and a kind
    // of no module comes after all eight.
    ItemModelSettings().ModulesOrder = QStringLiteral("7123456");
    EXPECT_EQ(ItemKindSortIndex(attachment), 8 * 100 + int(itAttachment));
    EXPECT_EQ(ItemKindSortIndex(event), 1 * 100 + 3);
}

TEST(CommaLists, Difference)
{
    const struct
    {
        const char *oldList, *newList, *expected;
    } cases[] = {
        {"1,2,3", "3,4,1,5", "4,5"}, {"", "7,8", "7,8"}, {"7", "", ""},
        {"a,B", "b,c", "c"},         // without regard to case
        {"1 2", "\"3 4\",2", "3 4"}, // blanks separate; quotes group
        {"10,20", "1,2,20", "1,2"},  // whole entries, not parts of them
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommaListDifference(QString::fromUtf8(c.oldList), QString::fromUtf8(c.newList)),
                  QString::fromUtf8(c.expected))
            << c.oldList << " / " << c.newList;
}

class ContactDates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = qrvl::GlobalFormatSettings();
        qrvl::GlobalFormatSettings().ShortDateFormat = QStringLiteral("dd.MM.yyyy");
        qrvl::GlobalFormatSettings().DateSeparator = u'.';
    }
    void TearDown() override { qrvl::GlobalFormatSettings() = saved; }
    qrvl::TFormatSettings saved;
};

TEST_F(ContactDates, DayAndMonthWithoutYear)
{
    const TDateTime march5 = TextToContactDate(QStringLiteral("5.3"));
    EXPECT_EQ(march5, qrvl::EncodeDate(1900, 3, 5));
    EXPECT_EQ(ContactDateToText(march5), QStringLiteral("05.03"));
    EXPECT_EQ(TextToContactDate(QStringLiteral("31.2")), 0);
    EXPECT_EQ(TextToContactDate(QString()), 0);
    EXPECT_EQ(TextToContactDate(QStringLiteral("7")), 0);
    EXPECT_EQ(TextToContactDate(QStringLiteral("99999999999.3")), 0);
    EXPECT_EQ(TextToContactDate(QStringLiteral("05.03.1987")), qrvl::EncodeDate(1987, 3, 5));
    EXPECT_EQ(ContactDateToText(qrvl::EncodeDate(1987, 3, 5)), QStringLiteral("05.03.1987"));
    EXPECT_EQ(ContactDateToText(0), QString());
}

TEST_F(ContactDates, MonthFirstFormat)
{
    qrvl::GlobalFormatSettings().ShortDateFormat = QStringLiteral("MM/dd/yyyy");
    qrvl::GlobalFormatSettings().DateSeparator = u'/';
    EXPECT_EQ(TextToContactDate(QStringLiteral("3/5")), qrvl::EncodeDate(1900, 3, 5));
    EXPECT_EQ(DayMonthFormat(), QStringLiteral("MM/dd"));
    qrvl::GlobalFormatSettings().ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    EXPECT_EQ(DayMonthFormat(), QStringLiteral("MM-dd"));
}

TEST_F(ContactDates, MonthNameFormat)
{
    qrvl::GlobalFormatSettings().ShortDateFormat = QStringLiteral("d MMM yyyy");
    qrvl::GlobalFormatSettings().DateSeparator = u' ';
    qrvl::GlobalFormatSettings().ShortMonthNames =
        QStringList{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A one-digit day without year is shorter than the shortest text with a year.
    for (const int day : {1, 12}) {
        const TDateTime may = qrvl::EncodeDate(1900, 5, day);
        EXPECT_EQ(TextToContactDate(ContactDateToText(may)), may) << ContactDateToText(may).toStdString();
    }
    EXPECT_EQ(TextToContactDate(QStringLiteral("May")), 0);
}

// A local zone set for one test through TZ (a POSIX rule, so no zone files are needed) and put
// back after it.
class ScopedZone
{
public:
    explicit ScopedZone(const char *Zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        set(Zone);
    }
    ~ScopedZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    void set(const char *Zone)
    {
        qputenv("TZ", Zone);
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

TEST(ChangeTimes, LocalTimeOfAMomentIsExactAcrossZoneChanges)
{
    ScopedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // 2026-03-29 01:00:00 UTC: central European clocks jump from 02:00 to 03:00.
    const qint64 spring = QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 autumn = QDateTime(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
    const struct
    {
        const char *zone; // null: unchanged
        qint64 msecs;
        QDateTime local;
    } cases[] = {
        {nullptr, spring - 1001, QDateTime(QDate(2026, 3, 29), QTime(1, 59, 58, 999))},
        {nullptr, spring - 1, QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59, 999))},
        {nullptr, spring, QDateTime(QDate(2026, 3, 29), QTime(3, 0))},
        {nullptr, spring + 999, QDateTime(QDate(2026, 3, 29), QTime(3, 0, 0, 999))},
        {nullptr, spring - 1, QDateTime(QDate(2026, 3, 29), QTime(1, 59, 59, 999))},
        {nullptr, autumn - 1, QDateTime(QDate(2026, 10, 25), QTime(2, 59, 59, 999))},
        {nullptr, autumn, QDateTime(QDate(2026, 10, 25), QTime(2, 0))},
        // Before 1970 and across midnight.
        {nullptr, QDateTime(QDate(1960, 1, 1), QTime(23, 30), Qt::UTC).toMSecsSinceEpoch(),
         QDateTime(QDate(1960, 1, 2), QTime(0, 30))},
        // A zone changed while the program runs shows from the next second on at the latest.
        {"EST5EDT,M3.2.0,M11.1.0", autumn + 1000, QDateTime(QDate(2026, 10, 24), QTime(21, 0, 1))},
        {"UTC0", autumn + 2000, QDateTime(QDate(2026, 10, 25), QTime(1, 0, 2))},
        // Set through TZ, it shows within the same second too.
        {"EST5EDT,M3.2.0,M11.1.0", autumn + 2001, QDateTime(QDate(2026, 10, 24), QTime(21, 0, 2, 1))},
        {"UTC0", autumn + 2002, QDateTime(QDate(2026, 10, 25), QTime(1, 0, 2, 2))},
    };
    for (const auto &c : cases) {
        if (c.zone)
            zone.set(c.zone);
        SCOPED_TRACE(c.local.toString(Qt::ISODateWithMs).toStdString());
        const TDateTime expected = qrvl::QDateTimeToDateTime(c.local);
        EXPECT_EQ(LocalDateTimeOfUTC(c.msecs), expected);
        // The same as Qt's own local-time conversion, to the bit.
        EXPECT_EQ(LocalDateTimeOfUTC(c.msecs),
                  qrvl::QDateTimeToDateTime(QDateTime::fromMSecsSinceEpoch(c.msecs, Qt::LocalTime)));
    }
}

TEST(ChangeTimes, NowIsTheCurrentLocalTime)
{
    for (int i = 0; i < 1000; ++i) {
        const TDateTime before = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
        const TDateTime now = NowDateTime();
        const TDateTime after = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
        ASSERT_LE(before, now);
        ASSERT_LE(now, after);
    }
}

TEST(ItemDBEvents, FlagsFollowTheirEvents)
{
    SetContactDatesDirty(false);
    SetTaskCountsDirty(false);
    HandleItemDBEvent(QStringLiteral("task"));
    HandleItemDBEvent(QStringLiteral("NOTE"));
    EXPECT_FALSE(ContactDatesDirty());
    EXPECT_FALSE(TaskCountsDirty());
    HandleItemDBEvent(QStringLiteral("TASK"));
    EXPECT_TRUE(TaskCountsDirty());
    EXPECT_FALSE(ContactDatesDirty());
    HandleItemDBEvent(QStringLiteral("CONTACTDATEFIELD"));
    EXPECT_TRUE(ContactDatesDirty());
    SetContactDatesDirty(false);
    HandleItemDBEvent(QStringLiteral("CONTACT"));
    EXPECT_TRUE(ContactDatesDirty());
}

} // namespace

namespace {

struct Counted
{
    explicit Counted(int &alive) : alive(alive) { ++alive; }
    ~Counted() { --alive; }
    int &alive;
};

TEST(MemList, OwnsItsRecords)
{
    int alive = 0;
    TMemList<Counted> list;
    Counted *first = list.Add(std::make_unique<Counted>(alive));
    Counted *second = list.Add(std::make_unique<Counted>(alive));
    list.Add(std::make_unique<Counted>(alive));
    Counted stranger(alive);
    EXPECT_EQ(list.Remove(&stranger), -1); // not listed: nothing freed
    EXPECT_EQ(alive, 4);
    EXPECT_EQ(list.Remove(second), 1);
    EXPECT_EQ(alive, 3);
    EXPECT_EQ(list.Get(0), first);
    list.Delete(0);
    EXPECT_EQ(alive, 2);
    list.Clear();
    EXPECT_EQ(alive, 1);
}

} // namespace
