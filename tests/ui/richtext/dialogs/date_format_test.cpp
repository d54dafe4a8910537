/*
 * Checks the two notations of a date format, the stored one and the one shown to the user, along
 * with the formatter and the dialog that use them. Typed text passes through DateFormatFromDisplay
 * into storage and back through DateFormatToDisplay, while FormatDateTimeStored writes a moment
 * from the stored form. The dialog tests share the global Settings::Formats.LastDateTimeFormat,
 * which must be set before the list is filled and is put back to 0 at the end.
 */
#include "ui/richtext/dialogs/date_format.h"
#include "ui/richtext/dialogs/date_format_dialog.h"
#include "ui/richtext/dialogs/dialog_show.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "tests/common/screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Small values show the padding: mm gives 03 and m gives 3, zzz gives 045 and z gives 45. Hour 14
// tells the 24-hour clock from the 12-hour one, and day 5 differs from month 3, so a swap would be
// noticed.
const QDateTime Moment(QDate(2024, 3, 5), QTime(14, 7, 9, 45));

// The locales are named explicitly, so the expected texts do not depend on the machine's settings.
TDateFormatLocale us()
{
    return DateFormatLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

TDateFormatLocale german()
{
    return DateFormatLocale(QLocale(QLocale::German, QLocale::Germany));
}

} // namespace

TEST(DateFormat, TheFormatterInTwoLocales)
{
    const TDateFormatLocale en = us(), de = german();
    // The letter m is the month unless it follows the hours: "yyyy/mm" gives 03, "hh:mm" gives 07.
    // A slash stands for the locale's date separator, a dot in German. An am/pm mark anywhere
    // after h turns 14 into 2, and an unclosed quote runs to the end of the format.
    const struct { const char *format, *english, *german; } cases[] = {
        {"dd.mm.yy hh:nn", "05.03.24 14:07", "05.03.24 14:07"},
        {"yyyy/mm/dd hh:mm", "2024/03/05 14:07", "2024.03.05 14:07"},
        {"d/m/yyyy", "5/3/2024", "5.3.2024"},
        {"dddd, d mmmm", "Tuesday, 5 March", "Dienstag, 5 März"},
        {"mmmm yy", "March 24", "März 24"},
        {"h:nn am/pm", "2:07 pm", "2:07 pm"},
        {"hh:nn AM/PM", "02:07 PM", "02:07 PM"},
        {"h a/p", "2 p", "2 p"},
        {"hh:nn:ss.zzz", "14:07:09.045", "14:07:09.045"},
        {"s z", "9 45", "9 45"},
        {"'at' h \"o'clock\"", "at 14 o'clock", "at 14 o'clock"},
        {"yyyy'-unclosed", "2024-unclosed", "2024-unclosed"},
        {"m", "3", "3"},
        {"h:m", "14:7", "14:7"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatDateTimeStored(QString::fromUtf8(c.format), Moment, en), QString::fromUtf8(c.english)) << c.format;
        EXPECT_EQ(FormatDateTimeStored(QString::fromUtf8(c.format), Moment, de), QString::fromUtf8(c.german)) << c.format;
    }
    // The shorthands are the locale's own formats.
    EXPECT_EQ(FormatDateTimeStored(QStringLiteral("ddddd"), Moment, en), QStringLiteral("3/5/24"));
    EXPECT_EQ(FormatDateTimeStored(QStringLiteral("ddddd"), Moment, de), QStringLiteral("05.03.24"));
    EXPECT_EQ(FormatDateTimeStored(QStringLiteral("t"), Moment, en), QStringLiteral("2:07 PM"));
    EXPECT_EQ(FormatDateTimeStored(QStringLiteral("t"), Moment, de), QStringLiteral("14:07"));
    // This shorthand joins the short date and the long time with a space.
    EXPECT_EQ(FormatDateTimeStored(QStringLiteral("c"), Moment, de), QStringLiteral("05.03.24 14:07:09"));
    EXPECT_EQ(FormatDateTimeStored(QStringLiteral("c"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)), de),
              QStringLiteral("05.03.24"))
        << "midnight leaves the time out";
}

TEST(DateFormat, ConvertersBetweenStoredAndDisplay)
{
    const TDateFormatLocale de = german(), en = us();
    // Stored minutes nn and months mm become mm and MM, so the two can no longer be confused. The
    // am/pm forms shrink to tt or t. Quotes are dropped, which loses information: 'at' h is shown
    // as "at h", and typing that again reads the t as a format letter.
    const struct { const char *stored, *shownDe, *shownEn; } toDisplay[] = {
        {"dd.mm.yy hh:nn", "dd.MM.yy hh:mm", "dd.MM.yy hh:mm"},
        {"mmmm yy", "MMMM yy", "MMMM yy"},
        {"hh:nn", "hh:mm", "hh:mm"},
        {"hh:mm", "hh:mm", "hh:mm"},
        {"dd/mm/yyyy", "dd.MM.yyyy", "dd/MM/yyyy"},
        {"h:nn am/pm", "h:mm tt", "h:mm tt"},
        {"h a/p", "h t", "h t"},
        {"h ampm", "h tt", "h tt"},
        {"'at' h", "at h", "at h"},
        {"DD.MM.YY", "dd.MM.yy", "dd.MM.yy"},
    };
    for (const auto &c : toDisplay) {
        EXPECT_EQ(DateFormatToDisplay(QString::fromUtf8(c.stored), de), QString::fromUtf8(c.shownDe)) << c.stored;
        EXPECT_EQ(DateFormatToDisplay(QString::fromUtf8(c.stored), en), QString::fromUtf8(c.shownEn)) << c.stored;
    }
    // Literal text is quoted on the way in, neighbouring characters sharing one pair of quotes, as
    // in "on h" becoming 'on 'h. Quoted separators are then written as typed in each locale.
    const struct { const char *typed, *stored; } fromDisplay[] = {
        {"yyyy-MM-dd", "yyyy'-'mm'-'dd"},
        {"dd.MM.yyyy HH:mm", "dd'.'mm'.'yyyy' HH:'nn"},
        {"h:mm tt", "h':'nn' 'ampm"},
        {"h t", "h' 'a/p"},
        {"on h", "'on 'h"},
        {"at h", "'a'a/p' 'h"}, // t is a format letter even inside a word
        {"yyyy!", "yyyy'!"},
    };
    for (const auto &c : fromDisplay)
        EXPECT_EQ(DateFormatFromDisplay(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
    // What the user types comes back as typed and writes what it says.
    for (const char *typed : {"yyyy-MM-dd", "dd.MM.yy hh:mm", "h:mm tt", "MMMM yyyy"}) {
        const QString stored = DateFormatFromDisplay(QString::fromUtf8(typed));
        // The quotes added for storage vanish again: yyyy-MM-dd is stored as yyyy'-'mm'-'dd and
        // shown as typed.
        EXPECT_EQ(DateFormatToDisplay(stored, de), QString::fromUtf8(typed)) << typed;
    }
    EXPECT_EQ(FormatDateTimeStored(DateFormatFromDisplay(QStringLiteral("yyyy-MM-dd")), Moment, de),
              QStringLiteral("2024-03-05"));
    // tt is stored as ampm, which writes the upper-case PM here, while a stored am/pm in lower
    // case writes pm.
    EXPECT_EQ(FormatDateTimeStored(DateFormatFromDisplay(QStringLiteral("h:mm tt")), Moment, en),
              QStringLiteral("2:07 PM"));
}

TEST(DateFormat, DialogFirstUseTypingAndReset)
{
    Settings::Formats.LastDateTimeFormat = 0;
    TDateTimeDialog d(nullptr, german());
    // No stored list is passed, so the dialog starts from its thirteen built-in formats.
    d.FormShow(Moment, QString());
    ASSERT_EQ(d.FormatsLB->count(), 13);
    EXPECT_EQ(d.FormatsLB->currentRow(), 0);
    EXPECT_EQ(d.FormatsLB->item(0)->text(), QStringLiteral("14:07") + QStringLiteral(" (") + LangText(6429) + u')');
    EXPECT_EQ(d.FormatsLB->item(4)->text(), QStringLiteral("2024-03-05"));
    // The box shows the display notation, while Formats() holds the stored one.
    EXPECT_EQ(d.CustomEd->text(), QStringLiteral("hh:mm"));
    // The shorthands were replaced by explicit formats: what gets stored.
    EXPECT_EQ(d.Formats()[0], german().ShortTime);
    EXPECT_EQ(d.Formats()[1], german().ShortDate);
    EXPECT_EQ(d.Formats()[11], german().ShortDate + u' ' + german().LongTime);
    // A stored "t" would give 2:07 PM in one locale and 14:07 in another, so the list must hold
    // the expanded format.
    EXPECT_FALSE(d.StoredList().split(u',').contains(QStringLiteral("t")));
    d.show();
    qrvltest::saveScreenshot(&d, QStringLiteral("date_time_dialog"));

    // The user picks the sixth format and types a format of their own.
    d.FormatsLB->setCurrentRow(5);
    EXPECT_EQ(d.CustomEd->text(), QStringLiteral("d-MMM-yy"));
    // Selecting everything makes the first key replace the old format instead of adding to it.
    d.CustomEd->selectAll();
    QTest::keyClicks(d.CustomEd, QStringLiteral("yyyy-MM-dd"));
    // Typing alone updates the entry and its sample line; no button has to confirm it.
    EXPECT_EQ(d.Formats()[5], QStringLiteral("yyyy'-'mm'-'dd"));
    EXPECT_EQ(d.FormatsLB->item(5)->text(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(d.SelectedFormat(), QStringLiteral("yyyy'-'mm'-'dd"));
    // Making it the default labels it and moves the label.
    QTest::mouseClick(d.SetDefaultBtn, Qt::LeftButton);
    EXPECT_EQ(Settings::Formats.LastDateTimeFormat, 5);
    EXPECT_TRUE(d.FormatsLB->item(5)->text().endsWith(LangText(6429) + u')'));
    EXPECT_EQ(d.FormatsLB->item(0)->text(), QStringLiteral("14:07"));
    // Emptying the default's box: an empty labelled line, dropped from what is stored.
    d.CustomEd->clear();
    EXPECT_EQ(d.FormatsLB->item(5)->text(), QStringLiteral(" (") + LangText(6429) + u')');
    // The emptied entry keeps its place in Formats(), so the rows and the default index 5 still
    // match; only 12 of the 13 have text, and StoredList() leaves the gap out.
    EXPECT_EQ(std::count_if(d.Formats().begin(), d.Formats().end(), [](const QString &f) { return !f.isEmpty(); }), 12);
    EXPECT_FALSE(d.StoredList().contains(QStringLiteral(",,")));
    EXPECT_FALSE(d.StoredList().contains(QStringLiteral("yyyy'-'mm")));
    // Reset brings the thirteen back.
    d.ResetMI->trigger();
    EXPECT_EQ(d.Formats().size(), 13);
    EXPECT_EQ(d.Formats()[5], QStringLiteral("d-mmm-yy"));
    Settings::Formats.LastDateTimeFormat = 0;
}

TEST(DateFormat, AStoredListWithCommasAndADefaultBeyondIt)
{
    Settings::Formats.LastDateTimeFormat = 7;
    TDateTimeDialog d(nullptr, german());
    // Double quotes protect the comma inside a format, so this text is two entries, not three, and
    // it must be written back the same way.
    d.FormShow(Moment, QStringLiteral("yyyy,\"d, mmmm\""));
    ASSERT_EQ(d.Formats(), (QStringList{"yyyy", "d, mmmm"}));
    EXPECT_EQ(d.FormatsLB->currentRow(), 1) << "the last entry stands in for a default beyond the list";
    EXPECT_EQ(d.StoredList(), QStringLiteral("yyyy,\"d, mmmm\""));
    Settings::Formats.LastDateTimeFormat = -1;
    // The refresh reads the setting again. A default of -1 selects no row, unlike 7, which was
    // moved to the last entry.
    d.RefreshFormatList();
    EXPECT_EQ(d.FormatsLB->currentRow(), -1);
    EXPECT_EQ(d.SelectedFormat(), QString());
    EXPECT_EQ(d.CustomEd->text(), QString());
    Settings::Formats.LastDateTimeFormat = 0;
}
