/*
 * Checks the time field from the inside out: the format helpers, then the key handling in
 * TTimeComboState without a widget, then the drop-down's layout and hit testing, and last the real
 * TMyTimeCombo with focus and mouse. Times are doubles whose whole part is the day and whose
 * fraction is minutes divided by 1440. Section 1 is the hours, 2 the minutes and 3 the AM/PM mark,
 * and keys act on the current section. A change made while the field has focus is held back and
 * reported once, when the focus leaves.
 */
#include "ui/common/time_combo.h"

#include "app/start/environment.h"
#include "app/widgets/window_look.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

TTimeFieldFormat format24()
{
    return MakeTimeFieldFormat(QStringLiteral("HH:mm"), u':', QStringLiteral("AM"), QStringLiteral("PM"));
}

TTimeFieldFormat format12()
{
    return MakeTimeFieldFormat(QStringLiteral("h:mm AMPM"), u':', QStringLiteral("AM"), QStringLiteral("PM"));
}

// A focused field showing hour:minute with the caret in the hours.
TTimeComboState focusedState(const TTimeFieldFormat &f, int hour, int minute, bool selector = false)
{
    TTimeComboState s;
    s.TimeFormat = f;
    s.Focused = true;
    // For 10:30 the fraction is 630 / 1440 = 0.4375; the day 46000 is just a fixed whole part.
    s.SetTime(46000 + (hour * 60 + minute) / 1440.0);
    s.OnShowSelector = nullptr;
    if (selector)
        s.SetSelectorShown(true);
    // The section is set last, so the caret ends in the hours whatever the calls above did to it.
    s.SetSection(1);
    return s;
}

// The separator in front of the seconds goes with them, while the blank before AMPM stays. In the
// 12-hour format midnight reads 12:00 AM, not 0:00.
TEST(TimeFieldFormat, SecondsAreRemoved)
{
    EXPECT_EQ(MakeTimeFieldFormat("HH:mm:ss", u':', "AM", "PM").Format, "HH:mm");
    EXPECT_EQ(MakeTimeFieldFormat("h.mm.s AMPM", u'.', "AM", "PM").Format, "h.mm AMPM");
    EXPECT_TRUE(format12().TwelveHour);
    EXPECT_FALSE(format24().TwelveHour);
    EXPECT_EQ(FormatTimeField(format12(), 15, 5), "3:05 PM");
    EXPECT_EQ(FormatTimeField(format12(), 0, 0), "12:00 AM");
    EXPECT_EQ(FormatTimeField(format24(), 9, 4), "09:04");
}

// A digit that cannot start a two-digit value completes its section at once. In 24 hours "94" is
// therefore hour 9, a step to the minutes, then minute 4. With "27" the 2 waits, but 27 is no
// hour, so the 7 replaces it and the minutes stay 30. In 12 hours a typed 3 at 14:30 gives 15:30,
// as the half of the day is kept. Digits in the AM/PM section change nothing.
TEST(TimeComboState, TypedDigits)
{
    struct Case
    {
        bool twelve;
        int hour, minute; // before
        int section;
        QString typed;
        int wantHour, wantMinute, wantSection;
    } cases[] = {
        {false, 10, 30, 1, "94", 9, 4, 2},
        {false, 10, 30, 1, "23", 23, 30, 2},
        {false, 10, 30, 1, "27", 7, 30, 2},
        {true, 1, 30, 1, "12", 12, 30, 2},
        {true, 9, 30, 1, "5", 5, 30, 2},
        {false, 10, 30, 2, "75", 10, 5, 2},
        {false, 10, 30, 2, "45", 10, 45, 2},
        {true, 14, 30, 1, "3", 15, 30, 2},
        {false, 10, 30, 1, ":", 10, 30, 2},
        {true, 10, 30, 3, "7", 10, 30, 3},
        // The separator after hours that went on to the minutes by themselves is that step.
        {false, 10, 30, 1, "14:19", 14, 19, 2},
        {false, 10, 30, 1, "9:05", 9, 5, 2},
        {true, 10, 30, 1, "3:15", 3, 15, 2},
        {false, 10, 30, 1, "1:", 1, 30, 2},
    };
    for (const Case &c : cases) {
        TTimeComboState s = focusedState(c.twelve ? format12() : format24(), c.hour, c.minute);
        s.SetSection(c.section);
        for (QChar ch : c.typed)
            s.KeyChar(ch);
        EXPECT_EQ(s.Hour(), c.wantHour) << c.typed.toStdString();
        EXPECT_EQ(s.Minute(), c.wantMinute) << c.typed.toStdString();
        EXPECT_EQ(s.Section(), c.wantSection) << c.typed.toStdString();
    }
}

// With everything selected the first digit starts a new time in the hours, even if the section was
// the minutes. The old minutes are dropped, so "7" over 10:30 gives 7:00, whereas without the
// selection they would stay. The 12-hour field still keeps its half of the day: "11:15" over 15:30
// gives 23:15.
TEST(TimeComboState, TypingOverTheWholeSelectionReplacesTheTime)
{
    struct Case
    {
        bool twelve;
        int hour, minute; // before
        int section;      // where the section was when everything got selected
        QString typed;
        int wantHour, wantMinute;
    } cases[] = {
        {false, 10, 30, 2, "14:19", 14, 19}, {false, 10, 30, 1, "14:19", 14, 19},
        {false, 10, 30, 2, "1419", 14, 19},  {false, 10, 30, 2, "9:05", 9, 5},
        {false, 10, 30, 2, "7", 7, 0},       {false, 10, 30, 2, "0", 0, 0},
        {true, 15, 30, 2, "11:15", 23, 15},  {true, 9, 30, 2, "2:45", 2, 45},
    };
    for (const Case &c : cases) {
        TTimeComboState s = focusedState(c.twelve ? format12() : format24(), c.hour, c.minute);
        s.SetSection(c.section);
        s.SelectAll();
        ASSERT_TRUE(s.AllSelected());
        EXPECT_EQ(s.SelStart(), 0);
        EXPECT_EQ(s.SelLength(), s.Text().size());
        for (QChar ch : c.typed)
            s.KeyChar(ch);
        EXPECT_FALSE(s.AllSelected());
        EXPECT_EQ(s.Hour(), c.wantHour) << c.typed.toStdString();
        EXPECT_EQ(s.Minute(), c.wantMinute) << c.typed.toStdString();
    }
    // Keys other than digits act on the section as before.
    TTimeComboState s = focusedState(format24(), 10, 30);
    s.SetSection(2);
    s.SelectAll();
    // Up ends the whole selection too, but steps the minutes chosen before it, from 30 to 31, and
    // leaves the hour alone.
    s.KeyDown(TTimeKey::Up);
    EXPECT_EQ(s.Minute(), 31);
    EXPECT_FALSE(s.AllSelected());
}

// With the selector shown the minutes move to the next multiple of 5 (7 goes up to 10 or down to
// 5); without it they move by 1. Minutes wrap without carrying, so 10:59 goes up to 10:00. With a
// None text and the selector shown, stepping past either end of the hours empties the field
// instead of wrapping. A, P, Left and Right shift by 12 hours in these cases, even in the 24-hour
// format.
TEST(TimeComboState, Keys)
{
    struct Case
    {
        bool selector;
        bool none;
        int hour, minute, section;
        TTimeKey key;
        int wantHour, wantMinute;
        bool wantEmpty;
    } cases[] = {
        {true, true, 23, 0, 1, TTimeKey::Up, 0, 0, true},
        {false, true, 23, 0, 1, TTimeKey::Up, 0, 0, false},
        {true, false, 23, 0, 1, TTimeKey::Up, 0, 0, false},
        {true, false, 10, 7, 2, TTimeKey::Up, 10, 10, false},
        {true, false, 10, 10, 2, TTimeKey::Up, 10, 15, false},
        {false, false, 10, 7, 2, TTimeKey::Up, 10, 8, false},
        {false, false, 10, 59, 2, TTimeKey::Up, 10, 0, false},
        {true, false, 10, 57, 2, TTimeKey::Up, 10, 0, false},
        {true, false, 10, 7, 2, TTimeKey::Down, 10, 5, false},
        {true, false, 10, 3, 2, TTimeKey::Down, 10, 55, false},
        {false, false, 10, 0, 2, TTimeKey::Down, 10, 59, false},
        {false, false, 0, 5, 1, TTimeKey::Down, 23, 5, false},
        {true, true, 0, 5, 1, TTimeKey::Down, 0, 0, true},
        {false, false, 10, 5, 1, TTimeKey::End, 23, 5, false},
        {false, false, 10, 5, 2, TTimeKey::Home, 10, 0, false},
        {false, true, 10, 5, 1, TTimeKey::Backspace, 0, 0, true},
        {false, false, 10, 5, 1, TTimeKey::Delete, 10, 5, false},
        {false, false, 14, 5, 2, TTimeKey::A, 2, 5, false},
        {false, false, 9, 5, 2, TTimeKey::P, 21, 5, false},
        {true, false, 14, 5, 1, TTimeKey::Left, 2, 5, false},
        {true, false, 9, 5, 1, TTimeKey::Right, 21, 5, false},
    };
    for (const Case &c : cases) {
        TTimeComboState s = focusedState(format24(), c.hour, c.minute, c.selector);
        // The None text is what allows an empty field: with it Backspace clears the time, without
        // it Delete leaves 10:05 as it was.
        if (c.none)
            s.NoneString = "None";
        s.SetSection(c.section);
        // The key counts as handled even when it changes nothing, as with Delete in a field that
        // has no None text.
        EXPECT_TRUE(s.KeyDown(c.key));
        const auto where = ::testing::Message() << int(c.key) << " at " << c.hour << ":" << c.minute;
        EXPECT_EQ(s.Hour(), c.wantHour) << where;
        EXPECT_EQ(s.Minute(), c.wantMinute) << where;
        // An empty field also reads as hour 0 and minute 0, so only the text tells it from
        // midnight.
        EXPECT_EQ(s.Text().isEmpty(), c.wantEmpty) << where;
    }
}

// Up starts an empty field at the beginning of the day and Down at its end. Down gives 23:59
// without the selector but 23:00 with it, and the selector also decides whether the caret lands in
// the hours or the minutes.
TEST(TimeComboState, UpAndDownOnAnEmptyField)
{
    for (bool selector : {false, true}) {
        for (TTimeKey key : {TTimeKey::Up, TTimeKey::Down}) {
            TTimeComboState s = focusedState(format24(), 10, 30, selector);
            s.NoneString = "None";
            s.ChooseNone();
            ASSERT_TRUE(s.Text().isEmpty());
            s.KeyDown(key);
            EXPECT_EQ(s.Hour(), key == TTimeKey::Up ? 0 : 23);
            // This groups as (Up or selector) ? 0 : 59, so 59 is expected only for Down without
            // the selector.
            EXPECT_EQ(s.Minute(), key == TTimeKey::Up || selector ? 0 : 59);
            EXPECT_EQ(s.Section(), selector ? 1 : 2);
            EXPECT_FALSE(s.Text().isEmpty());
        }
    }
}

TEST(TimeComboState, AMPMSectionToggles)
{
    TTimeComboState s = focusedState(format12(), 9, 15);
    s.SetSection(3);
    // SelStart and SelLength mark the current section within the text, which is how the test sees
    // what the user would see highlighted.
    EXPECT_EQ(s.Text().mid(s.SelStart(), s.SelLength()), "AM");
    s.KeyDown(TTimeKey::Up);
    EXPECT_EQ(s.Hour(), 21);
    EXPECT_EQ(s.Section(), 3);
    EXPECT_EQ(s.Text(), "9:15 PM");
    s.KeyDown(TTimeKey::Right); // wraps to the hours
    EXPECT_EQ(s.Section(), 1);
    EXPECT_EQ(s.Text().mid(s.SelStart(), s.SelLength()), "9");
}

TEST(TimeComboState, ChangeIsReportedOnceWhenFocusLeaves)
{
    int changes = 0;
    TTimeComboState s;
    s.TimeFormat = format24();
    s.OnChange = [&] { ++changes; };
    s.SetTime(46000.5);
    EXPECT_EQ(changes, 1); // unfocused: at once
    s.Focused = true;
    s.SetSection(1);
    // The 9 completes the hour and the 4 goes to the minutes, so 12:00 becomes 9:04. Both edits
    // wait as a single pending change.
    s.KeyChar(u'9');
    s.KeyChar(u'4');
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(s.ChangePending());
    s.FocusLost();
    EXPECT_EQ(changes, 2);
    // Typing replaces only the time of day; the whole part, 46000, must survive.
    EXPECT_DOUBLE_EQ(s.Time(), 46000 + (9 * 60 + 4) / 1440.0);
    // Losing the focus again with nothing pending must not report a second time.
    s.FocusLost();
    EXPECT_EQ(changes, 2);
}

TEST(TimeSelector, HitAreasAndClicks)
{
    const TTimeSelectorLayout l24 = LayoutTimeSelector(30, false, 0, 0, 0);
    EXPECT_EQ(l24.Width, 364);
    EXPECT_EQ(l24.Height, 121);
    // Cells repeat every 25 px and are followed by a gap, so this point lies in the fourth column.
    // The same column one row lower is hour 12 + 3 = 15.
    EXPECT_EQ(HitTestTimeSelector(l24, QPoint(30 + 16 + 25 * 3 + 5, 20)).Index, 3);
    const TSelectorHit h15 = HitTestTimeSelector(l24, QPoint(30 + 16 + 25 * 3 + 5, 50));
    EXPECT_EQ(h15.Kind, TSelectorHitKind::Hour);
    EXPECT_EQ(h15.Index, 15);
    const TSelectorHit m = HitTestTimeSelector(l24, QPoint(30 + 16 + 25 * 11 + 1, 80));
    EXPECT_EQ(m.Kind, TSelectorHitKind::Minute);
    // The index counts cells of five minutes, so 11 stands for minute 55.
    EXPECT_EQ(m.Index, 11);
    EXPECT_EQ(HitTestTimeSelector(l24, QPoint(5, 5)).Kind, TSelectorHitKind::Nothing);
    EXPECT_EQ(HitTestTimeSelector(l24, QPoint(30 + 16 + 22 + 1, 20)).Kind, TSelectorHitKind::Nothing); // gap

    // Only Now: S(40) taller, one button at the lower left.
    const TTimeSelectorLayout now = LayoutTimeSelector(30, true, 0, 40, 0);
    EXPECT_EQ(now.Height, 161);
    // A QRect made from two points includes both, so this button is 80 px wide and 30 px high.
    EXPECT_EQ(now.NowButton, QRect(QPoint(20, 116), QPoint(99, 145)));
    EXPECT_TRUE(now.OKButton.isEmpty());
    EXPECT_EQ(HitTestTimeSelector(now, QPoint(25, 120)).Kind, TSelectorHitKind::NowButton);
    EXPECT_EQ(HourCellLabel(0, true), "12");
    EXPECT_EQ(HourCellLabel(3, true), "3");

    const TTimeSelectorLayout both = LayoutTimeSelector(30, false, 40, 0, 20);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 to get the edge. OK
    // stands at the right margin, and None 10 px to its left.
    EXPECT_EQ(both.OKButton.right() + 1, both.Width - 20);
    EXPECT_EQ(both.NoneButton.right() + 1, both.Width - 20 - both.OKButton.width() - 10);

    // PM time: the cell labelled 3 gives 15; an empty field takes the hour with the selector's minute.
    TTimeComboState s = focusedState(format12(), 14, 20, true);
    ApplySelectorHit(s, HitTestTimeSelector(now, now.HourCells[3].center()), 0, 0);
    EXPECT_EQ(s.Hour(), 15);
    s.NoneString = "None";
    EXPECT_TRUE(ApplySelectorHit(s, {TSelectorHitKind::NoneButton, 0}, 0, 0));
    EXPECT_TRUE(s.Text().isEmpty());
    s.SetMinute(0);
    ApplySelectorHit(s, {TSelectorHitKind::PM, 0}, 0, 0);
    EXPECT_EQ(s.Text(), "12:00 PM");
    // The last two arguments are the current time that the Now button takes over, here 7:42; the
    // hour also turns PM back into AM.
    EXPECT_TRUE(ApplySelectorHit(s, {TSelectorHitKind::NowButton, 0}, 7, 42));
    EXPECT_EQ(s.Text(), "7:42 AM");
}

// The parameter chooses the dark look (true) or the light one (false).
class TimeComboWidgetTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(TimeComboWidgetTest, KeysClicksAndScreenshot)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *combo = new TMyTimeCombo(&form);
    auto *other = new QLineEdit(&form);
    layout->addWidget(combo);
    layout->addWidget(other);
    layout->addStretch();
    combo->NoneString = "None";
    combo->NowString = "Now";
    combo->OKString = "OK";
    combo->SetNewLook(true);
    int changes = 0;
    QObject::connect(combo, &TMyTimeCombo::OnChange, [&] { ++changes; });
    form.resize(420, 260);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The focus is moved away first, so that the SetTime below reports its change at once and the
    // count starts from a known 1.
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
    combo->SetTime(46000 + (14 * 60 + 35) / 1440.0);
    EXPECT_EQ(changes, 1);
    const QString shown = combo->lineEdit()->text();
    EXPECT_FALSE(shown.isEmpty());

    combo->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->hasFocus(); }));
    QTest::keyClick(combo, Qt::Key_Home);
    QTest::keyClick(combo, Qt::Key_Enter);
    ASSERT_TRUE(combo->Selector()->isVisible());
    // The drop-down must not take the focus: losing it would report the change while the user is
    // still choosing.
    EXPECT_TRUE(combo->hasFocus());
    // A click on the minute cell 45 in the drop-down.
    const TTimeSelectorLayout &l = combo->Selector()->Layout();
    // Cell 9 is minute 9 * 5 = 45. Choosing a minute leaves the drop-down open, whereas the OK
    // button further down closes it.
    QTest::mouseClick(combo->Selector(), Qt::LeftButton, {}, l.MinuteCells[9].center());
    EXPECT_EQ(combo->Selector()->Minute(), 45);
    EXPECT_TRUE(combo->Selector()->isVisible());
    qrvltest::saveScreenshot(combo->Selector(), dark ? "time_selector_dark" : "time_selector_light");
    EXPECT_EQ(changes, 1); // still focused: the change waits
    QTest::mouseClick(combo->Selector(), Qt::LeftButton, {}, l.OKButton.center());
    EXPECT_FALSE(combo->Selector()->isVisible());
    qrvltest::saveScreenshot(&form, dark ? "time_combo_dark" : "time_combo_light");
    // OK closes the drop-down but does not report; only this move of the focus raises the count to
    // 2.
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
    EXPECT_EQ(changes, 2);
    // The minutes went from 35 to 45, so the text differs in whatever time format is set.
    EXPECT_NE(combo->lineEdit()->text(), shown);
    // The look applies to the whole program, so the light one is put back for the tests that
    // follow.
    ApplyProgramLook(false);
}

INSTANTIATE_TEST_SUITE_P(Looks, TimeComboWidgetTest, ::testing::Values(false, true));

// Ctrl+A selects the whole field and the typed time replaces it; a selection of all of the text
// made otherwise does the same. In 24-hour and 12-hour formats.
class TimeComboWholeField : public ::testing::TestWithParam<const char *>
{
};

TEST_P(TimeComboWholeField, TypingOverItReplacesIt)
{
    // The formats are global. Restoring them in a destructor also covers the early return of a
    // failed ASSERT, and as this is declared before the form it runs after the widgets are gone.
    struct TKept
    {
        TDateTimeFormats Formats = DateTimeFormats;
        ~TKept() { DateTimeFormats = Formats; }
    } kept;
    DateTimeFormats.ShortTimeFormat = QString::fromLatin1(GetParam());
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *combo = new TMyTimeCombo(&form);
    auto *other = new QLineEdit(&form);
    layout->addWidget(combo);
    layout->addWidget(other);
    form.show();
    form.activateWindow();
    // A widget can hold keyboard focus only in the active window, so the focus waits below depend
    // on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    struct Case
    {
        const char *name;
        bool ctrlA;
        const char *typed;
        int hour, minute;
    } cases[] = {
        {"Ctrl+A", true, "14:19", 14, 19},
        {"Ctrl+A, no separator", true, "1419", 14, 19},
        {"Ctrl+A, one-digit hour", true, "8:05", 8, 5},
        {"all of the text selected", false, "14:19", 14, 19},
    };
    int changes = 0;
    QObject::connect(combo, &TMyTimeCombo::OnChange, [&] { ++changes; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        combo->SetTime(46000 + (9 * 60 + 30) / 1440.0);
        // The count restarts after SetTime, so a report of the starting time is not mistaken for
        // one of the typed time.
        changes = 0;
        combo->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return combo->hasFocus(); }));
        // The minutes are where the keys act, as after a click into them.
        combo->State().SetSection(2);
        ASSERT_EQ(combo->lineEdit()->selectedText(), QStringLiteral("30"));
        // Ctrl+A passes through the combo's own key handling, while selectAll() acts on the line
        // edit directly. Typing must replace the time either way.
        if (c.ctrlA)
            QTest::keyClick(combo, Qt::Key_A, Qt::ControlModifier);
        else
            combo->lineEdit()->selectAll();
        EXPECT_EQ(combo->lineEdit()->selectedText(), combo->lineEdit()->text());
        QTest::keyClicks(combo, QString::fromLatin1(c.typed));
        other->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
        // Hour and minute are compared instead of the text, since 14:19 is shown differently in
        // the two formats under test.
        EXPECT_EQ(combo->Selector()->Hour(), c.hour);
        EXPECT_EQ(combo->Selector()->Minute(), c.minute);
        EXPECT_EQ(changes, 1) << "reported once, when the focus left";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TimeComboWholeField, ::testing::Values("HH:mm", "h:mm AMPM"));

} // namespace
