// Every series shape the event editor makes, with a moved, a deleted and a changed occurrence,
// written to a calendar file: python3-icalendar with python3-dateutil (rule, EXDATE, RECURRENCE-ID
// components, the TZID zone's clock changes) and our own import find the occurrences and texts our
// model has.

#include "exchange/importexport/icalendar/ical_export.h"
#include "exchange/importexport/icalendar/ical_import.h"
#include "exchange/importexport/icalendar/ical_objects.h"

#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "tests/app/core/scoped_zone.h"
#include "tests/exchange/importexport/icalendar/outside_readers.h"
#include "tests/items/fresh_database.h"

#include "items/core/item_services.h"
#include "items/core/item_types.h"

#include "app/core/datetime_zone.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

constexpr int Mo = 1, Tu = 2, We = 4, Th = 8, Fr = 16, Sa = 32;

// Occurrences starting before this are compared; a series without end goes on in every list.
const TDateTime WindowEnd = EncodeDate(2034, 1, 1);
const char *const WindowEndText = "20340101T000000Z";

struct Shape
{
    const char *name;
    TRepeatType type;
    TDateTime start;
    double hour; // below 0: all-day
    double hours;
    int number, mask, day, weekNumber, weekDay, month;
    TRepeatEndType end;
    int count;
    TDateTime until;
};

// Daily, on working days, weekly on days, monthly by day and by weekday, yearly by day and by
// weekday; with a count, an end date or no end; timed (across both changes of the clocks, and
// across midnight) and all-day.
const Shape Shapes[] = {
    {"every second day", rtDaily, EncodeDate(2026, 3, 20), 9, 1, 2, 0, 0, 0, 0, 0, retOccurrence, 12, 0},
    {"working days", rtWorkDays, EncodeDate(2026, 3, 23), 7.5, 0.5, 1, 0, 0, 0, 0, 0, retDate, 0,
     EncodeDate(2026, 4, 10)},
    {"three days a week", rtWeekly, EncodeDate(2026, 10, 12), 18, 1.5, 1, Mo | We | Fr, 0, 0, 0, 0,
     retOccurrence, 15, 0},
    {"fortnightly all day", rtWeekly, EncodeDate(2026, 6, 2), -1, 24, 2, Tu | Th, 0, 0, 0, 0, retDate, 0,
     EncodeDate(2026, 8, 31)},
    {"month end", rtMonthly1, EncodeDate(2026, 1, 31), 12, 1, 1, 0, 31, 0, 0, 0, retOccurrence, 8, 0},
    {"second Tuesday", rtMonthly2, EncodeDate(2026, 1, 13), -1, 24, 1, 0, 0, 2, 2, 0, retOccurrence, 10, 0},
    {"last Friday every other month", rtMonthly2, EncodeDate(2026, 1, 30), 16, 2, 2, 0, 0, 5, 5, 0, retDate,
     0, EncodeDate(2027, 6, 30)},
    {"leap day", rtYearly1, EncodeDate(2028, 2, 29), -1, 24, 1, 0, 29, 0, 0, 2, retOccurrence, 6, 0},
    {"fourth Thursday of November", rtYearly2, EncodeDate(2026, 11, 26), 10, 3, 1, 0, 0, 4, 4, 11,
     retOccurrence, 5, 0},
    {"Saturday nights without end", rtWeekly, EncodeDate(2026, 1, 3), 22, 3, 1, Sa, 0, 0, 0, 0, retNoEnd, 0,
     0},
};

QString text(const char *Name)
{
    return QStringLiteral("Notes on %1, with; \"quotes\" and a \\ back-slash\r\nand a second line")
        .arg(QLatin1String(Name));
}

class iCalSeries : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        m_environment = RepeatEnvironment();
        RepeatEnvironment().Today = [] { return EncodeDate(2026, 1, 1); };
        m_trash = ItemModelSettings().TrashEnabled;
        ItemModelSettings().TrashEnabled = true;
    }
    void TearDown() override
    {
        ItemModelSettings().TrashEnabled = m_trash;
        RepeatEnvironment() = m_environment;
        FreshDatabaseTest::TearDown();
    }

    qint32 calendar(const QString &Name)
    {
        TCalendarList list(fresh.get());
        ::TCalendar *c = list.AddNew();
        c->SetName(Name);
        c->Store(false);
        return c->idCalendar();
    }

    // The series as the event editor leaves it: rule stored, then the second occurrence moved by a
    // day (and two hours when timed), the third deleted to the trash and the fourth given other texts.
    void makeSeries(const Shape &S, qint32 Calendar)
    {
        TTaskList list(fresh.get(), false);
        TTask *head = list.AddNew();
        head->SetidCalendar(Calendar);
        head->SetTitle(QString::fromLatin1(S.name));
        head->SetText(text(S.name));
        const bool allDay = S.hour < 0;
        const TDateTime start = S.start + (allDay ? 0 : S.hour / 24);
        head->SetAllDay(allDay);
        head->SetStartTime(start);
        head->SetEndTime(start + S.hours / 24);
        head->Store(false);
        TTaskRepeatInfo &rule = head->RepeatInfo();
        rule.SetStartDate(S.start);
        rule.SetRepeatType(S.type);
        rule.SetNumber(quint8(S.number));
        if (S.mask)
            rule.SetWeekMask(quint8(S.mask));
        if (S.day)
            rule.SetDay(quint8(S.day));
        if (S.weekNumber) {
            rule.SetWeekNumber(quint8(S.weekNumber));
            rule.SetWeekDay(quint8(S.weekDay));
        }
        if (S.month)
            rule.SetMonth(quint8(S.month));
        rule.SetRepeatEndType(S.end);
        if (S.end == retOccurrence)
            rule.SetOccurCount(S.count);
        if (S.end == retDate)
            rule.SetEndDate(S.until);
        rule.Store(*fresh, false);

        TTaskList serie(fresh.get(), false);
        serie.LoadSerie(head->idItem());
        ASSERT_GE(serie.Count(), 5) << S.name;
        TTask *moved = serie.Get(1);
        const TDateTime shift = allDay ? 1 : 1 + 2.0 / 24;
        const TDateTime length = moved->EndTime() - moved->StartTime();
        moved->SetStartTime(moved->StartTime() + shift);
        moved->SetEndTime(moved->StartTime() + length);
        moved->Store(false);
        TTask *changed = serie.Get(3);
        changed->SetTitle(QString::fromLatin1(S.name) + QStringLiteral(" (changed)"));
        changed->SetText(QStringLiteral("Only this one, moved to room 2"));
        changed->Store(false);
        DeleteTaskByMode(serie.Get(2), tdmThisEvent, true, false);
    }

    // One line per occurrence of the calendar's events starting before the window's end:
    // series|start|end|title|text, as the outside reader writes them.
    QStringList occurrences(qint32 Calendar)
    {
        TTaskList list(fresh.get(), false);
        list.LoadCalendar(Calendar);
        QHash<qint64, QString> series;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->idParent() == list.Get(i)->idItem())
                series.insert(list.Get(i)->idItem(), list.Get(i)->Title());
        QStringList lines;
        for (int i = 0; i < list.Count(); ++i) {
            const TTask &event = *list.Get(i);
            const auto label = [&](TDateTime Value) {
                if (event.AllDay())
                    return qrvl::DateOf(Value).toString(QStringLiteral("yyyyMMdd"));
                const TDateTime utc = qrvl::LocalTimeToUTC(Value);
                return QDateTime(qrvl::DateOf(utc), qrvl::TimeOf(utc), Qt::UTC)
                    .addMSecs(500)
                    .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
            };
            const TDateTime start =
                event.AllDay() ? event.StartTime() : qrvl::LocalTimeToUTC(event.StartTime());
            if (start >= WindowEnd)
                continue;
            lines << QStringList{series.value(event.idParent(), event.Title()), label(event.StartTime()),
                                 label(event.EndTime()), event.Title(),
                                 QString(event.Text())
                                     .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                     .replace(u'\n', QLatin1String("\\n"))}
                         .join(u'|');
        }
        lines.sort();
        return lines;
    }

    qrvltest::ScopedZone zone{"Europe/Berlin"};

private:
    TRepeatEnvironment m_environment;
    bool m_trash = true;
};

TEST_F(iCalSeries, OutsideReadersAndOurImportFindTheOccurrencesOfTheModel)
{
    const qint32 source = calendar(QStringLiteral("Series"));
    for (const Shape &shape : Shapes)
        makeSeries(shape, source);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList model = occurrences(source);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("series.ics"));
    {
        TTaskList exported(fresh.get(), false);
        exported.LoadCalendar(source);
        EXPECT_EQ(EventsToiCalFile(exported, path), int(std::size(Shapes))) << "each series counts once";
    }

    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList errors = qrvltest::IcalCheckErrors(file.readAll());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
    QStringList outside =
        qrvltest::RunIcalOracle({QStringLiteral("occurrences"), path, QString::fromLatin1(WindowEndText)});
    outside.sort();
    // Every line once on both sides; the lines that differ are shown.
    const auto differences = [](const QStringList &Want, const QStringList &Got) {
        QStringList lines;
        for (const QString &line : Want)
            if (Got.count(line) != Want.count(line))
                lines << QStringLiteral("missing ") + line;
        for (const QString &line : Got)
            if (Want.count(line) != Got.count(line))
                lines << QStringLiteral("extra   ") + line;
        return lines.join(u'\n').toStdString();
    };
    // The series without end fills the window: hundreds of occurrences.
    EXPECT_GT(model.size(), 400);
    EXPECT_EQ(outside.size(), model.size());
    EXPECT_TRUE(outside == model) << differences(model, outside);

    const qint32 target = calendar(QStringLiteral("Imported"));
    iCalObj::TCalendar document;
    document.Load(path);
    // The occurrence whose texts alone changed names its own date, not the deleted one before it.
    int changed = 0;
    for (const auto &event : document.Events())
        if (event->Summary().endsWith(QLatin1String("(changed)"))) {
            ++changed;
            EXPECT_NEAR(event->RecurrenceIDAsDateTime(), event->StartTime(), 0.5 / 86400)
                << event->Summary().toStdString();
        }
    EXPECT_EQ(changed, int(std::size(Shapes)));
    EXPECT_EQ(ImportiCalEvents(*fresh, document, 0, 0, nullptr, nullptr, target), int(std::size(Shapes)));
    const QStringList imported = occurrences(target);
    EXPECT_EQ(imported.size(), model.size());
    EXPECT_TRUE(imported == model) << differences(model, imported);

    // The same file again changes nothing; once it is newer, each series is written anew, its
    // changed occurrences in place of the old ones, not beside them.
    EXPECT_EQ(ImportiCalEvents(*fresh, document, 0, 0, nullptr, nullptr, target), 0);
    for (const auto &event : document.Events())
        event->SetLastModified(NowDateTime() + 1);
    EXPECT_EQ(ImportiCalEvents(*fresh, document, 0, 0, nullptr, nullptr, target), int(std::size(Shapes)));
    const QStringList again = occurrences(target);
    EXPECT_EQ(again.size(), model.size());
    EXPECT_TRUE(again == model) << differences(model, again);
}

} // namespace
