/*
 * Fills the period caption, week label and button hints from a snapshot of the view's state.
 * NavigationTexts picks one builder by Mode, and what that builder leaves alone stays empty, so a
 * table view has no hints. The builders share small formatters for hints, dates, periods and week
 * numbers. LoadedTo is exclusive: the last loaded day is LoadedTo - 1.
 */
#include "modules/calendar/core/navigation_texts.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "app/utils/visible_days.h"
#include "modules/calendar/core/calendar_dates.h"

namespace CalendarView {

namespace {

const int navTextWeek = 825;
const int navTextPrev = 942;
const int navTextNext = 943;
const int navTextSteps = 944;
const QString navDash = QStringLiteral("\u2013");

// The values pick the parts of the text navTextSteps, so their order must match it.
enum navStep { navDay = 0, navWeek = 1, navMonth = 2, navYear = 3, navOther = 4 };

// Only the first %s is replaced, by the step's word; a text without one is kept whole.
QString navHint(int TextId, int Step, const QString &Target)
{
    QString text = LangText(TextId);
    const int at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, LangTextPart(navTextSteps, Step));
    return text + QStringLiteral("\r\n") + Target;
}

QString navDate(const TNavigationInput &In, TDateTime D)
{
    return In.UseSystem ? CalendarPeriodTitle(D, 0) : FormatDateTimePicture(ProgramShortDateFormat(), D);
}

QString navPeriod(const TNavigationInput &In, TDateTime A, TDateTime B)
{
    return In.UseSystem ? CalendarPeriodTitle(A, B) : FormatPeriod(A, B, ProgramShortDateFormat());
}

QString navPicture(const char *Picture, TDateTime D)
{
    return FormatDateTimePicture(QString::fromLatin1(Picture), D);
}

QString navWeeks(int First, int Last)
{
    QString text = LangText(navTextWeek) + QLatin1Char(' ') + QString::number(First);
    if (Last >= 0)
        text += navDash + QString::number(Last);
    return text;
}

QString navYearSpan(TDateTime A, TDateTime B)
{
    QString text = navPicture("yyyy", A);
    if (YearOf(A) != YearOf(B))
        text += navDash + navPicture("yyyy", B);
    return text;
}

// With FirstDay 0 (Monday), a Sunday moves on 5 days to a Friday, counted as 6, and so goes back 6
// days to its Monday; a Monday reaches Saturday, 7 % 7 = 0, and stays.
TDateTime navAgendaWeekStart(TDateTime X, int FirstDay)
{
    // Sunday-based weekday (1 Sunday … 7 Saturday) of X − FirstDay + 5.
    const int sundayBased = qrvl::DateOf(X - FirstDay + 5).dayOfWeek() % 7 + 1;
    return X - sundayBased % 7;
}

void navDayTexts(TNavigationTexts &T, const TNavigationInput &In)
{
    const TDateTime f = In.LoadedFrom;
    T.Period = navDate(In, f);
    T.PrevHint = navHint(navTextPrev, navDay, navDate(In, f + VisibleToReal(In.VisibleDays, f, -1)));
    T.NextHint = navHint(navTextNext, navDay, navDate(In, f + VisibleToReal(In.VisibleDays, f, 1)));
    T.WeekLabel = navWeeks(IsoWeekOf(f), -1);
}

void navWeekTexts(TNavigationTexts &T, const TNavigationInput &In)
{
    const int n = In.WeekViewDays;
    const int mask = In.VisibleDays;
    const TDateTime f = In.LoadedFrom;
    // The step is a week only when the seven days from f hold as many visible days as the view
    // shows.
    const int step = RealToVisible(mask, f, 7) == n ? navWeek : navOther;
    const auto range = [&](TDateTime X) { return navPeriod(In, X, X + VisibleToReal(mask, X, n - 1)); };
    T.Period = range(f);
    T.PrevHint = navHint(navTextPrev, step, range(f + VisibleToReal(mask, f, -n)));
    T.NextHint = navHint(navTextNext, step, range(f + VisibleToReal(mask, f, n)));
    // Takes the Tuesday of a week starting on FirstDay: 1 day on for 0 (Monday), 2 for 6 (Sunday).
    // A Sunday itself still belongs to the ISO week before.
    const TDateTime inFirstWeek = f + (8 - In.FirstDay) % 7;
    T.WeekLabel = navWeeks(IsoWeekOf(inFirstWeek), n < 8 ? -1 : IsoWeekOf(inFirstWeek + 7));
}

void navMonthTexts(TNavigationTexts &T, const TNavigationInput &In)
{
    T.PrevHint = navHint(navTextPrev, navMonth, navPicture("MMMM yyyy", IncMonth(In.Current, -1)));
    T.NextHint = navHint(navTextNext, navMonth, navPicture("MMMM yyyy", IncMonth(In.Current, 1)));
    const TDateTime m = In.MonthDate;
    // m + 6 ends the first row, m + 27 the fourth. From 28 December 2026 they are 3 and 24
    // January, which gives January 2027; from 11 January 2027 they fall in two months, and the
    // loaded span is named instead.
    if (MonthOf(m + 6) == MonthOf(m + 27)) {
        T.Period = navPicture("MMMM yyyy", m + 6);
    } else {
        const TDateTime f = In.LoadedFrom;
        const TDateTime l = In.LoadedTo - 1;
        T.Period = navPicture("MMMM", f);
        if (YearOf(f) != YearOf(l))
            T.Period += navPicture(" yyyy", f);
        if (MonthOf(f) != MonthOf(l))
            T.Period += QStringLiteral(" ") + navDash + navPicture(" MMMM", l);
        T.Period += navPicture(" yyyy", l);
    }
    // Reads the second day of the first and last rows: with six weeks m + 36, as the last row
    // starts at m + 35.
    T.WeekLabel = navWeeks(IsoWeekOf(m + 1), IsoWeekOf(m + 7 * In.MonthViewWeeks - 6));
}

void navYearTexts(TNavigationTexts &T, const TNavigationInput &In)
{
    const int n = In.YearViewMonths;
    const TDateTime c = In.Current;
    if (n == 12) {
        T.PrevHint = navHint(navTextPrev, navYear, navPicture("yyyy", IncMonth(c, -12)));
        T.NextHint = navHint(navTextNext, navYear, navPicture("yyyy", IncMonth(c, 12)));
    } else {
        T.PrevHint = navHint(navTextPrev, navOther, navYearSpan(IncMonth(c, -n), IncMonth(c, -1)));
        T.NextHint = navHint(navTextNext, navOther, navYearSpan(IncMonth(c, n), IncMonth(c, 2 * n - 1)));
    }
    const TDateTime f = In.LoadedFrom;
    T.Period = navPicture("yyyy", f);
    // October with 6 months gives 10 + 6 - 1 = 15 and a second year; with 3 months it gives 12 and
    // stays in one.
    if (MonthOf(f) + n - 1 > 12)
        T.Period += navDash + navPicture("yyyy", IncMonth(f, n) - 1);
}

void navTableTexts(TNavigationTexts &T, const TNavigationInput &In)
{
    if (In.FilterType != 2)
        return;
    const TDateTime last = In.LoadedTo - 1;
    T.Period = navPeriod(In, In.LoadedFrom, last);
    const int w1 = IsoWeekOf(In.LoadedFrom);
    const int w2 = IsoWeekOf(last);
    // Equal numbers alone do not prove a single week: 1 January and 31 December 2025 both lie in a
    // week 1, so the length counts too.
    T.WeekLabel = navWeeks(w1, w1 == w2 && In.LoadedTo - In.LoadedFrom <= 8 ? -1 : w2);
}

void navAgendaTexts(TNavigationTexts &T, const TNavigationInput &In)
{
    const TDateTime a = In.AgendaDate;
    T.Period = navPeriod(In, a, a + 6);
    const TDateTime prev = navAgendaWeekStart(a - 7, In.FirstDay);
    const TDateTime next = navAgendaWeekStart(a + 7, In.FirstDay);
    T.PrevHint = navHint(navTextPrev, navWeek, navPeriod(In, prev, prev + 6));
    T.NextHint = navHint(navTextNext, navWeek, navPeriod(In, next, next + 6));
    T.WeekLabel = navWeeks(IsoWeekOf(a + (8 - In.FirstDay) % 7), -1);
}

} // namespace

TNavigationTexts NavigationTexts(const TNavigationInput &In)
{
    TNavigationTexts t;
    switch (In.Mode) {
    case 0:
        if (In.HasActivePlanner)
            navDayTexts(t, In);
        break;
    case 1:
        if (In.HasActivePlanner)
            navWeekTexts(t, In);
        break;
    case 2:
        navMonthTexts(t, In);
        break;
    case 3:
        navYearTexts(t, In);
        break;
    case 4:
        navTableTexts(t, In);
        break;
    case 10:
        navAgendaTexts(t, In);
        break;
    }
    return t;
}

} // namespace CalendarView
