// The date field that may be switched off: its prompt over an unticked field, what ticks it and
// what opens its calendar, and what a screen reader hears.

#include "ui/common/check_date_edit.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Puts one date field, set to 4 May 2026 with the prompt "None", into a real window for each test.
// The field starts ticked, so tests of the unticked state switch it off first.
class CheckDateEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.setObjectName(QStringLiteral("CheckDateHost"));
        auto *lay = new QVBoxLayout(&host);
        edit = new TCheckDateEdit(&host);
        edit->setDate(QDate(2026, 5, 4));
        edit->SetPrompt(QStringLiteral("None"));
        edit->setAccessibleName(QStringLiteral("Start date"));
        lay->addWidget(edit);
        host.resize(220, 60);
        host.show();
        // The field has to be on screen before a test grabs its picture or sends it clicks and
        // keys.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override
    {
        // Some tests end with the calendar open. It sits in a window of its own, which is hidden
        // here before the host goes away.
        if (QCalendarWidget *calendar = edit->calendarWidget())
            calendar->window()->hide();
    }

    // The field as it is painted, used to tell whether the date or the prompt is showing.
    QImage look() { return edit->grab().toImage(); }
    // QTest sends a click straight to the widget it is given, so a click on the text has to go to
    // this inner field and not to the date edit around it.
    QLineEdit *field() const { return edit->findChild<QLineEdit *>(); }

    QWidget host;
    // Owned by host, its Qt parent, so no test deletes it.
    TCheckDateEdit *edit = nullptr;
};

TEST_F(CheckDateEdit, UntickedFieldShowsItsPromptInsteadOfTheDate)
{
    ASSERT_TRUE(edit->isChecked());
    const QImage ticked4 = look();
    // The date goes from the 4th to the 9th while ticked, and the picture must change. The same
    // step in reverse, while unticked, must leave the picture as it is.
    edit->setDate(QDate(2026, 5, 9));
    const QImage ticked9 = look();
    EXPECT_NE(ticked4, ticked9) << "a ticked field shows its date";

    edit->setChecked(false);
    const QImage unticked9 = look();
    edit->setDate(QDate(2026, 5, 4));
    const QImage unticked4 = look();
    EXPECT_EQ(unticked4, unticked9) << "the date is covered while unticked";
    EXPECT_NE(unticked4, ticked4);
    EXPECT_EQ(edit->date(), QDate(2026, 5, 4)) << "unticked, the field keeps its date";

    // Another prompt paints other pixels: the prompt is what shows.
    edit->SetPrompt(QStringLiteral("Nothing at all"));
    const QImage otherPrompt = look();
    EXPECT_NE(otherPrompt, unticked4);

    edit->setChecked(true);
    EXPECT_NE(look(), otherPrompt);
    // The prompt is a child widget of its own, found by its object name.
    EXPECT_FALSE(edit->findChild<QWidget *>(QStringLiteral("CheckDatePrompt"))->isVisible());
    qrvltest::saveScreenshot(&host, QStringLiteral("check_date_edit_ticked"));
    edit->setChecked(false);
    qrvltest::saveScreenshot(&host, QStringLiteral("check_date_edit_unticked"));
}

TEST_F(CheckDateEdit, TickChangesAreSignalledOnce)
{
    QSignalSpy changed(edit, &TCheckDateEdit::CheckedChanged);
    QSignalSpy byUser(edit, &TCheckDateEdit::TickedByUser);
    // The field is already ticked, so this is no change. Over the four calls in this test the
    // count goes 0, 1, 1, 2.
    edit->setChecked(true);
    EXPECT_EQ(changed.count(), 0);
    edit->setChecked(false);
    edit->setChecked(false);
    ASSERT_EQ(changed.count(), 1);
    // The first argument of the first signal is the new state.
    EXPECT_FALSE(changed.at(0).at(0).toBool());
    edit->setChecked(true);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_TRUE(changed.at(1).at(0).toBool());
    EXPECT_EQ(byUser.count(), 0) << "the program's own ticks are not the user's";
}

TEST_F(CheckDateEdit, ClickOnAnUntickedFieldOpensTheCalendarAndTicksIt)
{
    edit->setChecked(false);
    QSignalSpy byUser(edit, &TCheckDateEdit::TickedByUser);
    QTest::mouseClick(field(), Qt::LeftButton, Qt::NoModifier, QPoint(10, field()->height() / 2));
    // The calendar may open only after the click has been handled, so the test waits for it.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return edit->CalendarOpen(); }, 5000));
    EXPECT_TRUE(edit->isChecked());
    // The click both ticks the field and opens the calendar, but it is reported once.
    EXPECT_EQ(byUser.count(), 1);
    EXPECT_EQ(edit->calendarWidget()->selectedDate(), QDate(2026, 5, 4))
        << "the calendar opens on the kept date";
    EXPECT_FALSE(edit->findChild<QWidget *>(QStringLiteral("CheckDatePrompt"))->isVisible());
}

TEST_F(CheckDateEdit, ClickOnATickedFieldEditsTheText)
{
    QSignalSpy byUser(edit, &TCheckDateEdit::TickedByUser);
    QTest::mouseClick(field(), Qt::LeftButton, Qt::NoModifier, QPoint(10, field()->height() / 2));
    // Pending events run first, so a calendar that was about to open would be caught by the next
    // check.
    QApplication::processEvents();
    EXPECT_FALSE(edit->CalendarOpen());
    EXPECT_EQ(byUser.count(), 0);
    // Its arrow still opens the calendar.
    edit->OpenCalendar();
    EXPECT_TRUE(edit->CalendarOpen());
}

TEST_F(CheckDateEdit, SpaceOpensTheCalendarOfAnUntickedField)
{
    edit->setChecked(false);
    edit->setFocus();
    // Space does the same as a click on the unticked text, while a digit ticks the field without
    // opening the calendar.
    QTest::keyClick(edit, Qt::Key_Space);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return edit->CalendarOpen(); }, 5000));
    EXPECT_TRUE(edit->isChecked());
}

TEST_F(CheckDateEdit, TypingADigitTicksTheField)
{
    edit->setChecked(false);
    QSignalSpy byUser(edit, &TCheckDateEdit::TickedByUser);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_FALSE(edit->isChecked()) << "a letter is no date";
    QTest::keyClick(edit, Qt::Key_1);
    EXPECT_TRUE(edit->isChecked());
    // Two keys were pressed but only the digit counts, so the letter was not reported.
    EXPECT_EQ(byUser.count(), 1);
    EXPECT_FALSE(edit->CalendarOpen());
}

TEST_F(CheckDateEdit, ScreenReadersHearThePromptWhileUnticked)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Start date"));
    EXPECT_EQ(iface->text(QAccessible::Value), edit->text());
    // Without this, the comparison above would also hold for two empty strings.
    EXPECT_FALSE(edit->text().isEmpty());
    edit->setChecked(false);
    // The same interface object is asked again, so its value has to follow the tick and can't be
    // fixed when the object is made.
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("None"));
    EXPECT_EQ(edit->AccessibleValue(), QStringLiteral("None"));
}

} // namespace
