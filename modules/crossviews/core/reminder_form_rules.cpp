/*
 * Turns reminder times into short due texts and recent durations into snooze choices. Times are
 * day numbers whose fraction is the time of day, so differences are scaled to hours or minutes.
 * Recent durations are a list of minute texts, newest first, cut to three when shown or stored.
 */
#include "modules/crossviews/core/reminder_form_rules.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace RemSched {

namespace {

constexpr int remRulesRecentShown = 3;
// The fixed durations in minutes: 5 minutes to 7 days.
constexpr int remRulesFixedMinutes[] = {5,   10,  15,  30,   45,   60,   120,  180,
                                        240, 360, 720, 1440, 2880, 4320, 10080};

bool remRulesHasTime(TDateTime Value)
{
    // Half a second of tolerance keeps floating-point residue just after midnight from counting as
    // a time.
    return std::abs(Value - std::floor(Value)) > 0.5 / qrvl::SecondsPerDay;
}

QString remRulesDurationText(int Minutes)
{
    return DurationToText(Minutes / qrvl::MinutesPerDay, false);
}

} // namespace

QString FormatDueIn(TDateTime Start, TDateTime End, TDateTime Now)
{
    const TDateTime today = std::floor(Now);
    int unit = 2;
    // Days count from today's midnight, not from Now: at 100.9 a start of 101.25 is 1 day away.
    // For a timed item seen at 100.5, a start of 100.5625 gives 1 hour and 100.53125 gives 45
    // minutes, cut to whole units.
    long d = static_cast<long>(std::trunc(std::abs(Start - today)));
    if (remRulesHasTime(Start) || remRulesHasTime(End)) {
        if (d == 0) {
            unit = 1;
            d = static_cast<long>(std::trunc(std::abs(Start - Now) * 24.0));
            if (d == 0) {
                unit = 0;
                d = static_cast<long>(std::trunc(std::abs(Start - Now) * qrvl::MinutesPerDay));
            }
        }
    }
    // Tested before the running case, so a whole-day item of today reads as today and not as
    // running now.
    if (d == 0 && unit == 2)
        return LangText(803);
    if (Start <= Now && Now <= End)
        return LangText(63);
    const QString span = QStringLiteral("%1 %2").arg(d).arg(LangTextPart(d == 1 ? 929 : 904, unit));
    if (Now > Start)
        return LangText(928).replace(QLatin1String("%s"), span);
    return span;
}

int RecentChoiceCount(const QStringList &LastReminders)
{
    return std::min<int>(remRulesRecentShown, LastReminders.size());
}

std::vector<TSnoozeChoice> SnoozeChoices(const QStringList &LastReminders)
{
    std::vector<TSnoozeChoice> choices;
    for (int i = 0; i < RecentChoiceCount(LastReminders); ++i) {
        bool ok = false;
        const int minutes = LastReminders[i].toInt(&ok);
        choices.push_back({remRulesDurationText(ok ? minutes : 0), ok ? minutes : 0});
    }
    for (int minutes : remRulesFixedMinutes) {
        const QString text = remRulesDurationText(minutes);
        // Comparing texts keeps a fixed duration from repeating a recent line that looks the same:
        // with 30 among the recent ones, the fixed 30 is skipped.
        const bool listed = std::any_of(choices.begin(), choices.end(),
                                        [&](const TSnoozeChoice &c) { return c.Text == text; });
        if (!listed)
            choices.push_back({text, minutes});
    }
    choices.push_back({LangText(1437), 0});
    return choices;
}

void PushRecentDuration(QStringList &LastReminders, int Minutes)
{
    const QString text = QString::number(Minutes);
    // Pushing 10 onto 30, 10, 60 gives 10, 30, 60. The list is not cut to three here.
    LastReminders.removeAll(text);
    LastReminders.prepend(text);
}

QString StoredRecentDurations(const QStringList &LastReminders)
{
    return LastReminders.mid(0, remRulesRecentShown).join(QLatin1Char(','));
}

} // namespace RemSched
