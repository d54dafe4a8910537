/*
 * Computes the dates, menu choice and texts of a message's follow-up without keeping any state of
 * its own. Dates count days, the fraction being the time of day, and 0 stands for no date; they
 * are cut to whole days before they are compared. The dialog functions take a set of dates and
 * return it adjusted to the field just changed. The title builder and the flag text reader share
 * one link marker, so the banner can recover the flag text from a stored title.
 */
#include "modules/mail/core/follow_up_logic.h"

#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "app/utils/date_texts.h"
#include "items/modules/field_items.h"

#include <algorithm>
#include <cmath>

namespace MailFollowUp {

namespace {

constexpr int followTxtFlags = 4701;
constexpr int followTxtStarts = 4713;
constexpr int followTxtDue = 4714;
constexpr int followTxtCompletedOn = 4717;
constexpr int followTxtReminder = 866;
// The part of a title after its flag text.
const QLatin1String followLinkMarker(": <a href=");

TDateTime followDay(TDateTime Value)
{
    return std::floor(Value);
}

// Plain text in the item markup, on one line (a title has no line breaks).
QString followMarkupOf(QString Text)
{
    for (QChar &c : Text)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return PlainTextToTagText(Text);
}

QString followDateText(TDateTime Value)
{
    return FormatDateTimePicture(ProgramLongDateFormat(), Value);
}

QString followDateTimeText(TDateTime Value)
{
    return followDateText(Value) + u' ' + FormatDateTimePicture(ProgramShortTimeFormat(), Value);
}

} // namespace

const std::vector<TFollowUpMenuItem> &FollowUpMenuItems()
{
    // Built once and never changed, so the pointers FollowUpMenuItemOf returns into it stay valid.
    static const std::vector<TFollowUpMenuItem> items = {
        {fcToday, "FolTodayMI", "FolTodayCMI", true, false},
        {fcTomorrow, "FolTomorMI", "FolTomorCMI", true, false},
        {fcThisWeek, "FolThisWMI", "FolThisWCMI", true, false},
        {fcNextWeek, "FolNextWMI", "FolNextWCMI", true, false},
        {fcNoDate, "FolNoDateMI", "FolNoDateCMI", true, false},
        {fcCustom, "FolCustMI", "FolCustCMI", true, false},
        {fcSetReminder, "FolSetRemMI", "FolSetRemCMI", false, true},
        {fcComplete, "MarkCompleteMI", "MarkCompleteCMI", true, true},
        {fcClearFlag, "ClearFlagMI", "ClearFlagCMI", false, false},
    };
    return items;
}

// Null for a tag without a menu item, which includes fcReopen, so callers must check the result.
const TFollowUpMenuItem *FollowUpMenuItemOf(int Tag)
{
    for (const TFollowUpMenuItem &item : FollowUpMenuItems())
        if (int(item.Command) == Tag)
            return &item;
    return nullptr;
}

TFollowUpCommand FollowUpClickCommand(int FollowUpValue)
{
    if (FollowUpValue == -2)
        return fcToday;
    return FollowUpValue == 100 ? fcReopen : fcComplete;
}

// Steps back by the weekday number less one: a Wednesday (3) goes back 2 days, a Sunday (7) goes
// back 6 and so still belongs to the week that began before it.
TDateTime FollowUpWeekMonday(TDateTime Day)
{
    const TDateTime day = followDay(Day);
    return day - (qrvl::DateOf(day).dayOfWeek() - 1);
}

TFollowUpDates FollowUpCommandDates(TFollowUpCommand Command, TDateTime Today, TFollowUpDates Current)
{
    const TDateTime today = followDay(Today);
    const TDateTime monday = FollowUpWeekMonday(today);
    switch (Command) {
    case fcToday:
        return {today, today};
    case fcTomorrow:
        return {today + 1, today + 1};
    case fcThisWeek: {
        // From Friday on there is no "this week" left to move to.
        const TDateTime friday = monday + 4;
        if (today > monday + 3)
            return Current;
        // The start lies two days ahead but not past Friday: Monday gives Wednesday, while
        // Thursday would give Saturday and is held at Friday.
        return {std::min(today + 2, friday), friday};
    }
    case fcNextWeek:
        return {monday + 7, monday + 11};
    case fcNoDate:
        return {0, 0};
    default:
        return Current;
    }
}

// Tells which menu item matches the stored state. The order of the tests matters: today and
// tomorrow go before the week ranges, so on a Sunday the next day counts as tomorrow and not as
// next week.
TFollowUpCommand FollowUpCheckedCommand(TDateTime Due, int Completion, TDateTime Today)
{
    // Every due date falls into one of the date ranges below, so a completed follow-up is told
    // first: its item would never be checked otherwise.
    if (Completion == 100)
        return fcComplete;
    const TDateTime due = followDay(Due);
    const TDateTime today = followDay(Today);
    const TDateTime nextMonday = FollowUpWeekMonday(today) + 7;
    if (due == today)
        return fcToday;
    if (due == today + 1)
        return fcTomorrow;
    if (due >= today + 2 && due < nextMonday)
        return fcThisWeek;
    if (due >= nextMonday && due < nextMonday + 7)
        return fcNextWeek;
    // Must come before the test for past dates, since 0 is also less than today and would be taken
    // for a custom date.
    if (due == 0)
        return fcNoDate;
    if (due >= nextMonday + 7 || due < today)
        return fcCustom;
    return fcReopen;
}

// Moves the reminder by as many whole days as the due date moved and keeps its time of day: with
// the due date going from 100 to 103, a reminder at 99.5 becomes 102.5.
TDateTime FollowUpShiftedReminder(TDateTime Reminder, TDateTime PreviousDue, TDateTime EndTime, TDateTime Due)
{
    if (Reminder == 0 || PreviousDue == 0 || EndTime == 0 || Due == PreviousDue)
        return Reminder;
    return Reminder + (followDay(Due) - followDay(PreviousDue));
}

TFollowDialogDates FollowStartChanged(TFollowDialogDates Dates)
{
    // The start just entered wins: a due date before it is pulled up to it, and the reminder
    // follows at its kept distance in days.
    Dates.Due = std::max(followDay(Dates.Start), followDay(Dates.Due));
    Dates.ReminderDate = Dates.Due + Dates.ReminderDays;
    return Dates;
}

TFollowDialogDates FollowDueChanged(TFollowDialogDates Dates)
{
    // Without a due date there is no start either; otherwise the due date wins and an later start
    // is pulled back to it.
    if (!Dates.DueOn)
        Dates.StartOn = false;
    else
        Dates.Start = std::min(followDay(Dates.Start), followDay(Dates.Due));
    Dates.ReminderDate = followDay(Dates.Due) + Dates.ReminderDays;
    return Dates;
}

TFollowDialogDates FollowReminderDateChanged(TFollowDialogDates Dates)
{
    // Negative when the reminder lies before the due date: 98 against 100 gives -2, and a due date
    // later moved to 105 then puts the reminder on 103.
    Dates.ReminderDays = int(followDay(Dates.ReminderDate) - followDay(Dates.Due));
    return Dates;
}

QString FollowUpTitle(const QString &FlagText, const QString &Link, const QString &Subject)
{
    return followMarkupOf(FlagText) + followLinkMarker + QuoteTagTextAttribute(Link) + u'>' +
           followMarkupOf(Subject) + QLatin1String("</a>");
}

// Cuts the title at the first marker; without one it returns false and leaves FlagText as it was.
bool FollowUpFlagTextOfTitle(const QString &TitleHTML, QString &FlagText)
{
    const qsizetype at = TitleHTML.indexOf(followLinkMarker);
    if (at < 0)
        return false;
    FlagText = TagTextToPlainText(TitleHTML.left(at));
    return true;
}

QString FollowUpDefaultFlagText()
{
    // Parts count from 0, so this is the third of the texts FollowUpFlagTexts lists.
    return LangTextPart(followTxtFlags, 2);
}

QStringList FollowUpFlagTexts()
{
    QStringList texts;
    for (int i = 0;; ++i) {
        const QString text = LangTextPart(followTxtFlags, i);
        // The first empty part ends the list.
        if (text.isEmpty())
            break;
        texts << text;
    }
    return texts;
}

QString FollowUpBannerText(const TFollowUpBannerFacts &Facts)
{
    QString flag;
    if (!FollowUpFlagTextOfTitle(Facts.TitleHTML, flag))
        flag = FollowUpDefaultFlagText();
    QString text = flag + u'.';
    // A completed follow-up shows only its completion time; start, due date and reminder are left
    // out.
    if (Facts.Completion == 100) {
        text +=
            QLatin1String("  ") +
            LangText(followTxtCompletedOn).replace(QLatin1String("%s"), followDateTimeText(Facts.Completed)) +
            u'.';
        return text;
    }
    if (Facts.Start != 0)
        text += QLatin1String("  ") + LangText(followTxtStarts) + u' ' + followDateText(Facts.Start) + u'.';
    if (Facts.Due != 0)
        text += QLatin1String("  ") + LangText(followTxtDue) + u' ' + followDateText(Facts.Due) + u'.';
    if (Facts.Reminder != 0)
        text += QLatin1String("  ") + LangText(followTxtReminder).remove(u'&') + QLatin1String(": ") +
                followDateTimeText(Facts.Reminder) + u'.';
    return text;
}

} // namespace MailFollowUp
