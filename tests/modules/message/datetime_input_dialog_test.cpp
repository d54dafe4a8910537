// The date and time box: the result is the picked day plus the time box's time of day, Cancel
// changes nothing, and the box widens for a long prompt.

#include "modules/message/datetime_input_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/window_look.h"
#include "tests/common/screenshot.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/common/time_combo.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using qrvltest::onNextModal;

namespace {

// Without seconds, so choosing hours and minutes in the time box loses nothing and values can be
// compared exactly.
const TDateTime DateTimeTestValue = qrvl::DateTimeFromParts(QDate(2026, 12, 15), QTime(10, 30));

TEST(AskDateTime, OKTakesTheDayOfTheDatePickerAndTheTimeOfTheTimeBox)
{
    struct Case
    {
        const char *name;
        int addDays; // typed into the date picker
        QTime time;  // chosen in the time box; invalid: left alone
        QDateTime expected;
    };
    const Case cases[] = {
        {"only the date changes: the time stays 10:30", 3, {}, {QDate(2026, 12, 18), QTime(10, 30)}},
        {"nothing changes", 0, {}, {QDate(2026, 12, 15), QTime(10, 30)}},
        {"only the time changes", 0, QTime(12, 45), {QDate(2026, 12, 15), QTime(12, 45)}},
        {"both change", -1, QTime(0, 5), {QDate(2026, 12, 14), QTime(0, 5)}},
    };
    for (const Case &c : cases) {
        TDateTime value = DateTimeTestValue;
        // Has to be set up before AskDateTime, which returns only once its dialog is closed; the
        // function runs while the dialog is open. Capturing the row by reference is fine, as the
        // call ends within the same pass of the loop.
        onNextModal<TDateTimeInputDialog>([&](TDateTimeInputDialog *dialog) {
            // The dialog must open on the day of the value, since the steps below count from
            // there.
            EXPECT_EQ(dialog->DateDTP->date(), QDate(2026, 12, 15));
            dialog->DateDTP->setFocus();
            // QDateEdit steps the section that is current, and the rows count on this being the
            // day: 15 plus 3 gives the 18th.
            dialog->DateDTP->stepBy(c.addDays);
            // A default QTime is invalid and leaves the time box untouched, so those rows show
            // that the 10:30 of the value was carried through the dialog.
            if (c.time.isValid())
                dialog->TimeDTP->SetTime(qrvl::EncodeTime(c.time.hour(), c.time.minute()));
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        });
        // Stops the test when the dialog was not accepted, as the value would then say nothing
        // about the picked date.
        ASSERT_TRUE(AskDateTime(nullptr, LangText(6239), LangText(6241), value)) << c.name;
        EXPECT_EQ(qrvl::DateTimeToQDateTime(value), c.expected) << c.name;
    }
}

TEST(AskDateTime, CancelLeavesTheValue)
{
    TDateTime value = DateTimeTestValue;
    onNextModal<TDateTimeInputDialog>([](TDateTimeInputDialog *dialog) {
        // The date is changed first, so a dialog that wrote to the value before being accepted
        // would be noticed.
        dialog->DateDTP->setDate(QDate(2027, 1, 2));
        QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(AskDateTime(nullptr, LangText(6239), LangText(6241), value));
    EXPECT_EQ(value, DateTimeTestValue);
}

TEST(DateTimeInputDialog, PromptCaptionAndWidthFollowThePrompt)
{
    // Must run from the shortest to the longest prompt as displayed, because each dialog is
    // expected to be wider than the one before. The text 6239 therefore has to lie between the
    // other two.
    const QString prompts[] = {QStringLiteral("At:"), LangText(6239),
                               QStringLiteral("Send this message to everyone on the list on:")};
    int lastWidth = 0;
    for (const QString &prompt : prompts) {
        TDateTimeInputDialog dialog;
        dialog.Prepare(prompt, LangText(6241), DateTimeTestValue);
        EXPECT_EQ(dialog.TextLbl->text(), prompt);
        EXPECT_EQ(dialog.windowTitle(), LangText(6241));
        // The prompt ends 10 pixels before the date picker; the time box sits 1 pixel after it.
        EXPECT_EQ(dialog.DateDTP->x(), dialog.TextLbl->geometry().right() + 1 + 10) << prompt.toStdString();
        // QRect::right() is the last pixel inside the rectangle, hence the first + 1; the second
        // is the gap. The line below takes 1 off for the same reason and leaves a margin of 8 at
        // the right.
        EXPECT_EQ(dialog.TimeDTP->x(), dialog.DateDTP->geometry().right() + 1 + 1);
        EXPECT_EQ(dialog.width() - dialog.TimeDTP->geometry().right() - 1, 8);
        EXPECT_GT(dialog.width(), lastWidth);
        lastWidth = dialog.width();
        EXPECT_EQ(dialog.TimeDTP->HoursText(), LangText(902));
        EXPECT_EQ(dialog.TimeDTP->MinutesText(), LangText(903));
        EXPECT_EQ(dialog.TimeDTP->OKString, LangText(10));
        EXPECT_EQ(dialog.TimeDTP->NowString, LangText(63));
    }
}

TEST(DateTimeInputDialog, Screenshots)
{
    for (const bool dark : {false, true}) {
        // Theme and look are set before the dialog is constructed, so it is built and laid out in
        // the look that the picture shows.
        Settings::Options.Theme = dark ? 1 : 0;
        ApplyProgramLook(dark);
        TDateTimeInputDialog dialog;
        dialog.Prepare(LangText(6239), LangText(6241), DateTimeTestValue);
        dialog.show();
        // A picture taken before the window is exposed could show it unpainted.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(dialog.TimeDTP->lineEdit()->text().startsWith(QStringLiteral("10:30")));
        qrvltest::saveScreenshot(&dialog, dark ? QStringLiteral("datetime_input_dialog_dark")
                                               : QStringLiteral("datetime_input_dialog"));
    }
    // Both settings hold for the whole program, so the light look is put back for the tests that
    // run afterwards.
    Settings::Options.Theme = 0;
    ApplyProgramLook(false);
}

} // namespace
