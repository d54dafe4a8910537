/*
 * Checks the date rules, titles, banner and menu of mail follow-ups. The dates are worked out from
 * a day passed in, so the tests use fixed days of December 2026 and do not depend on the clock.
 * The title ties several parts together: FollowUpTitle builds it, FollowUpFlagTextOfTitle reads
 * the flag text back out of it, and the banner shows that flag text. Tests that compare displayed
 * text first set up English texts, and the banner test also fixes the date formats.
 */
#include "modules/mail/core/follow_up_logic.h"

#include "tests/items/english_texts.h"

#include "app/tagtext/text_tags.h"
#include "app/utils/date_texts.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QSet>

using namespace MailFollowUp;

namespace {

// 2026-12-14 is a Monday.
TDateTime followDec(int Day)
{
    // Day must be a day of December; dates past the 31st are written out with EncodeDate in the
    // tables.
    return qrvl::EncodeDate(2026, 12, Day);
}

// Used in failure messages only. The time is cut off, so the 16th at 18:00 prints as 2026-12-16.
std::string followDayName(TDateTime Day)
{
    return qrvl::DateOf(Day).toString(Qt::ISODate).toStdString();
}

// Fixed display pictures and English names for one test, put back after.
struct FollowFormatsGuard
{
    // Both old values are copied in the initialiser list, before the body replaces them; saving
    // them later would keep the test's own settings.
    FollowFormatsGuard() : m_saved(DisplayFormats), m_locale(QLocale())
    {
        DisplayFormats.LongDateFormat = QStringLiteral("yyyy-MM-dd");
        DisplayFormats.ShortTimeFormat = QStringLiteral("HH:mm");
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~FollowFormatsGuard()
    {
        // These settings are global to the process, so leaving them changed would leak into tests
        // that run afterwards.
        DisplayFormats = m_saved;
        QLocale::setDefault(m_locale);
    }
    TDisplayFormats m_saved;
    QLocale m_locale;
};

TEST(FollowUpLogicTest, CommandDatesOnTheInjectedDay)
{
    // These two dates differ from every computed result in the table, so a command that hands back
    // the current dates can be told from one that sets new ones.
    const TFollowUpDates kept{followDec(1), followDec(3)};
    // Today may carry a time, as in 16 plus 0.75 for 18:00, yet the results are whole days. For
    // this week the start is two days ahead but not past Friday: Monday 14 gives 16, while
    // Thursday 17 would give 19 and so stays at 18. The due date is that Friday.
    const struct
    {
        TFollowUpCommand Command;
        TDateTime Today;
        TFollowUpDates Dates;
    } cases[] = {
        {fcToday, followDec(16) + 0.75, {followDec(16), followDec(16)}},
        {fcTomorrow, followDec(17), {followDec(18), followDec(18)}},
        {fcTomorrow, followDec(31), {qrvl::EncodeDate(2027, 1, 1), qrvl::EncodeDate(2027, 1, 1)}},
        // This week: Monday starts on Wednesday, Wednesday and Thursday start on Friday.
        {fcThisWeek, followDec(14), {followDec(16), followDec(18)}},
        {fcThisWeek, followDec(16) + 0.5, {followDec(18), followDec(18)}},
        {fcThisWeek, followDec(17), {followDec(18), followDec(18)}},
        // From Friday on the dates stay.
        {fcThisWeek, followDec(18), kept},
        {fcThisWeek, followDec(19), kept},
        {fcThisWeek, followDec(20), kept},
        // Next week: a Sunday still belongs to the week of the Monday before it.
        {fcNextWeek, followDec(14), {followDec(21), followDec(25)}},
        {fcNextWeek, followDec(20), {followDec(21), followDec(25)}},
        {fcNextWeek, followDec(21), {followDec(28), qrvl::EncodeDate(2027, 1, 1)}},
        {fcNoDate, followDec(16), {0, 0}},
        {fcCustom, followDec(16), kept},
        {fcSetReminder, followDec(16), kept},
        {fcComplete, followDec(16), kept},
        {fcClearFlag, followDec(16), kept},
        {fcReopen, followDec(16), kept},
    };
    for (const auto &c : cases) {
        const TFollowUpDates got = FollowUpCommandDates(c.Command, c.Today, kept);
        EXPECT_EQ(got.Start, c.Dates.Start) << int(c.Command) << " on " << followDayName(c.Today);
        EXPECT_EQ(got.Due, c.Dates.Due) << int(c.Command) << " on " << followDayName(c.Today);
    }
}

TEST(FollowUpLogicTest, CheckedItemForADueDate)
{
    // With today on Wednesday 16, the days up to Sunday 20 count as this week, 21 to 27 as next
    // week, and 28 is already custom. Today and tomorrow are decided before the week, which is why
    // Sunday 20 seen from Saturday 19 is fcTomorrow. A due date with a time still matches its day,
    // and a completion of 30 changes nothing.
    const struct
    {
        TDateTime Today, Due;
        int Completion;
        TFollowUpCommand Checked;
    } cases[] = {
        {followDec(16), followDec(16), 0, fcToday},
        {followDec(16), followDec(16) + 0.5, 30, fcToday},
        {followDec(16), followDec(17), 0, fcTomorrow},
        {followDec(16), followDec(18), 0, fcThisWeek},
        {followDec(16), followDec(20), 0, fcThisWeek},
        {followDec(16), followDec(21), 0, fcNextWeek},
        // Next week's Wednesday, and its Sunday.
        {followDec(16), followDec(23), 0, fcNextWeek},
        {followDec(16), followDec(27), 0, fcNextWeek},
        {followDec(16), followDec(28), 0, fcCustom},
        // Three weeks ahead, and yesterday.
        {followDec(16), qrvl::EncodeDate(2027, 1, 6), 0, fcCustom},
        {followDec(16), followDec(15), 0, fcCustom},
        {followDec(16), 0, 0, fcNoDate},
        // On a Saturday the day after tomorrow is next week already.
        {followDec(19), followDec(20), 0, fcTomorrow},
        {followDec(19), followDec(21), 0, fcNextWeek},
        // Complete wins over the dates.
        {followDec(16), followDec(16), 100, fcComplete},
        {followDec(16), 0, 100, fcComplete},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FollowUpCheckedCommand(c.Due, c.Completion, c.Today), c.Checked)
            << "today " << followDayName(c.Today) << ", due " << followDayName(c.Due) << ", " << c.Completion;
}

TEST(FollowUpLogicTest, ReminderMovesWithTheDueDate)
{
    const TDateTime at17 = qrvl::EncodeTime(17, 0);
    // The reminder moves by the days between the old and the new due date and keeps its time. From
    // 16 to 23 is seven days, so 14 at 17:00 becomes 21 at 17:00; from 16 to 15 is one day back,
    // giving 13 at 17:00. A zero stands for a date that is not set.
    const struct
    {
        TDateTime Reminder, PreviousDue, End, Due, Expected;
    } cases[] = {
        // Two days before the due date, moved by a week.
        {followDec(14) + at17, followDec(16), followDec(17), followDec(23), followDec(21) + at17},
        {followDec(14) + at17, followDec(16), followDec(17), followDec(15), followDec(13) + at17},
        // No reminder, no previous due date, no end, an unchanged due date: it stays.
        {0, followDec(16), followDec(17), followDec(23), 0},
        {followDec(14) + at17, 0, followDec(17), followDec(23), followDec(14) + at17},
        {followDec(14) + at17, followDec(16), 0, followDec(23), followDec(14) + at17},
        {followDec(14) + at17, followDec(16), followDec(17), followDec(16), followDec(14) + at17},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FollowUpShiftedReminder(c.Reminder, c.PreviousDue, c.End, c.Due), c.Expected)
            << followDayName(c.PreviousDue) << " -> " << followDayName(c.Due);
}

TEST(FollowUpLogicTest, DialogDateRules)
{
    // The start set after the due date takes the due date along; the reminder keeps its distance.
    TFollowDialogDates dates{followDec(20), true, followDec(18), true, followDec(16), -2};
    // Start 20 lies after due 18, so due becomes 20, and a distance of -2 puts the reminder on 18.
    TFollowDialogDates got = FollowStartChanged(dates);
    EXPECT_EQ(got, (TFollowDialogDates{followDec(20), true, followDec(20), true, followDec(18), -2}));
    // An earlier start leaves the due date.
    got = FollowStartChanged({followDec(10), true, followDec(18), true, followDec(16), -2});
    EXPECT_EQ(got.Due, followDec(18));
    EXPECT_EQ(got.ReminderDate, followDec(16));

    // The due date before the start pulls the start back; an unchecked start stays unchecked.
    got = FollowDueChanged({followDec(20), true, followDec(15), true, 0, 1});
    // The reminder date goes in as 0 and comes out as due plus distance, 15 + 1 = 16, so the
    // distance is what counts here and not the old reminder date.
    EXPECT_EQ(got, (TFollowDialogDates{followDec(15), true, followDec(15), true, followDec(16), 1}));
    // An unchecked start is still pulled back from 20 to 15; only its check mark is left alone.
    got = FollowDueChanged({followDec(20), false, followDec(15), true, 0, 0});
    EXPECT_EQ(got, (TFollowDialogDates{followDec(15), false, followDec(15), true, followDec(15), 0}));
    got = FollowDueChanged({followDec(10), true, followDec(15), true, 0, 0});
    EXPECT_EQ(got.Start, followDec(10));
    // Unchecking the due date unchecks the start.
    got = FollowDueChanged({followDec(10), true, followDec(15), false, 0, 0});
    EXPECT_FALSE(got.StartOn);
    // The start date itself survives the unchecking.
    EXPECT_EQ(got.Start, followDec(10));

    // The reminder date sets the distance the later changes keep.
    got = FollowReminderDateChanged({followDec(10), true, followDec(15), true, followDec(12), 0});
    // The distance is reminder minus due, 12 - 15 = -3; the 0 passed in is overwritten.
    EXPECT_EQ(got.ReminderDays, -3);
    // Moving due to 22 must then give 22 - 3 = 19, which shows that the new distance was stored
    // and not just used once.
    got.Due = followDec(22);
    got = FollowDueChanged(got);
    EXPECT_EQ(got.ReminderDate, followDec(19));
}

TEST(FollowUpLogicTest, TitleKeepsSubjectAndFlagTextAsText)
{
    const QString link = QStringLiteral("qrvl://mail/42");
    // Angle brackets in the flag and the subject are escaped, while a lone ampersand stays as it
    // is. Where the subject itself spells out an entity, a closing tag is placed right after the
    // ampersand, so that parsing gives back the typed characters instead of a bracket. A line
    // break turns into two spaces, one for each of its two characters.
    const struct
    {
        const char *Flag, *Subject, *Title;
    } cases[] = {
        {"Follow up", "Lunch", "Follow up: <a href=\"qrvl://mail/42\">Lunch</a>"},
        {"Follow up", "<b>&", "Follow up: <a href=\"qrvl://mail/42\">&lt;b&gt;&</a>"},
        {"Call", "a &lt; b", "Call: <a href=\"qrvl://mail/42\">a &</m>lt; b</a>"},
        {"Ask <Bob>", "two\r\nlines", "Ask &lt;Bob&gt;: <a href=\"qrvl://mail/42\">two  lines</a>"},
        {"Reply", "</a><a href=\"x\">y",
         "Reply: <a href=\"qrvl://mail/42\">&lt;/a&gt;&lt;a href=\"x\"&gt;y</a>"},
    };
    for (const auto &c : cases) {
        const QString flag = QString::fromUtf8(c.Flag);
        const QString subject = QString::fromUtf8(c.Subject);
        const QString title = FollowUpTitle(flag, link, subject);
        EXPECT_EQ(title, QString::fromUtf8(c.Title)) << c.Subject;
        // Every character of the subject is plain linked text, nothing else is linked.
        TTagsList tags;
        tags.SetTagText(title);
        // Repeats the line break replacement of the title, since the parsed text is compared
        // character by character.
        const QString plainSubject = QString(subject).replace(QLatin1String("\r\n"), QLatin1String("  "));
        const QString plainFlag = flag;
        ASSERT_EQ(tags.Text(), plainFlag + QLatin1String(": ") + plainSubject) << c.Subject;
        // The title has to parse to a single line, because the loop below looks at tags[0] only.
        ASSERT_EQ(tags.Count(), 1);
        for (int i = 0; i < tags[0].Count(); ++i) {
            // The 2 is the colon and the space after the flag text. For the flag Call the link
            // starts at position 6, and the characters before it must have an empty URL.
            EXPECT_EQ(tags[0][i].URL, i >= plainFlag.size() + 2 ? link : QString())
                << c.Subject << " at " << i;
            // Guards the subject that contains a bold tag: it has to show up as text and not
            // switch the style.
            EXPECT_FALSE(tags[0][i].Style & fsBold) << c.Subject << " at " << i;
        }
        // The flag text reads back, also from the title as the store writes it again.
        for (const QString &stored : {title, NormalizeTagText(title)}) {
            // Declared inside the loop so that a value from the first form of the title cannot
            // make the second one pass.
            QString back;
            ASSERT_TRUE(FollowUpFlagTextOfTitle(stored, back)) << stored.toStdString();
            EXPECT_EQ(back, flag) << stored.toStdString();
        }
    }
    // A link target holding quotes and angle brackets stays one attribute.
    const QString odd = QStringLiteral("qrvl://mail/7?a=\"<x>\"");
    TTagsList tags;
    tags.SetTagText(FollowUpTitle(QStringLiteral("Read"), odd, QStringLiteral("s")));
    EXPECT_EQ(tags.Text(), QStringLiteral("Read: s"));
    // The last character belongs to the subject, so its URL must be the whole target, with quotes
    // and brackets as they were given.
    EXPECT_EQ(tags[0].Last().URL, odd);

    // Filled beforehand to show that a title without a link returns false and leaves the output
    // argument untouched.
    QString none = QStringLiteral("unchanged");
    EXPECT_FALSE(FollowUpFlagTextOfTitle(QStringLiteral("Just a to-do"), none));
    EXPECT_EQ(none, QStringLiteral("unchanged"));
}

TEST(FollowUpLogicTest, BannerText)
{
    // Both objects must live until the end of the test, as the banner text depends on the language
    // and on the display formats.
    EnglishTexts english;
    FollowFormatsGuard formats;
    const QString title =
        FollowUpTitle(QStringLiteral("Call"), QStringLiteral("qrvl://mail/1"), QStringLiteral("s"));
    const TDateTime at1730 = qrvl::EncodeTime(17, 30);
    // A date of 0 leaves its sentence out. A completion of 50 adds nothing to the text, but 100
    // replaces the start and due sentences with the completion time. Only the flag text of the
    // title appears, never the subject.
    const struct
    {
        TFollowUpBannerFacts Facts;
        const char *Text;
    } cases[] = {
        {{title, 0, 0, followDec(14), followDec(18), followDec(16) + at1730},
         "Call.  Starts 2026-12-14.  Due 2026-12-18.  Reminder: 2026-12-16 17:30."},
        {{title, 50, 0, 0, followDec(18), 0}, "Call.  Due 2026-12-18."},
        {{title, 0, 0, 0, 0, 0}, "Call."},
        // A title without its link part: the default flag text.
        {{QStringLiteral("Something"), 0, 0, followDec(14), 0, 0}, "Follow up.  Starts 2026-12-14."},
        {{title, 100, followDec(15) + at1730, followDec(14), followDec(18), 0},
         "Call.  Completed on 2026-12-15 17:30."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FollowUpBannerText(c.Facts), QString::fromUtf8(c.Text));
}

TEST(FollowUpLogicTest, MenuItemsAndFlagTexts)
{
    EnglishTexts english;
    QSet<QString> names;
    QSet<int> tags;
    for (const TFollowUpMenuItem &item : FollowUpMenuItems()) {
        EXPECT_FALSE(LangText(FollowUpCaptionText(item.Command)).isEmpty()) << item.Name;
        // Compares addresses, so FollowUpMenuItems must hand out the same stored items on each
        // call and not fresh copies.
        EXPECT_EQ(FollowUpMenuItemOf(item.Command), &item);
        names << QLatin1String(item.Name) << QLatin1String(item.ContextName);
        tags << int(item.Command);
    }
    // Nine items with two names each make 18, so a name used twice, even across Name and
    // ContextName, would lower the count. The 9 below likewise proves that no command appears
    // twice.
    EXPECT_EQ(names.size(), 18);
    EXPECT_EQ(tags.size(), 9);
    // Reopening is reached by a click on a completed flag and has no menu item, so callers of
    // FollowUpMenuItemOf have to expect a null pointer.
    EXPECT_EQ(FollowUpMenuItemOf(fcReopen), nullptr);
    EXPECT_EQ(FollowUpMenuItems().front().Command, fcToday);
    EXPECT_EQ(FollowUpMenuItems().back().Command, fcClearFlag);
    EXPECT_FALSE(FollowUpMenuItemOf(fcSetReminder)->Checkable);
    EXPECT_FALSE(FollowUpMenuItemOf(fcClearFlag)->Checkable);
    // The click depends on the completion value: -2 sets a flag for today, 0 and 75 complete it,
    // and 100 opens it again.
    EXPECT_EQ(FollowUpClickCommand(-2), fcToday);
    EXPECT_EQ(FollowUpClickCommand(0), fcComplete);
    EXPECT_EQ(FollowUpClickCommand(75), fcComplete);
    EXPECT_EQ(FollowUpClickCommand(100), fcReopen);
    EXPECT_EQ(FollowUpDefaultFlagText(), QStringLiteral("Follow up"));
    const QStringList flags = FollowUpFlagTexts();
    // An ASSERT, because front and back must not be called on an empty list.
    ASSERT_EQ(flags.size(), 10);
    EXPECT_EQ(flags.front(), QStringLiteral("Call"));
    EXPECT_EQ(flags.back(), QStringLiteral("Review"));
}

} // namespace
