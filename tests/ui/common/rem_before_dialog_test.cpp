/*
 * Checks the lead-time arithmetic by itself and then the modal dialog that asks for a reminder's
 * lead time or a fixed time. Each dialog test registers a lambda with onNextModal before it calls
 * AskReminderLeadTime, because the call returns only once the dialog is closed. The lambda plays
 * the user and clicks a button, and the expectations run afterwards. Lead and fixed time travel in
 * and out through the same two variables, so their values before the call matter as much as those
 * after it.
 */
#include "ui/common/rem_before_dialog.h"
#include "ui/common/rem_before_logic.h"

#include "app/core/language.h"
#include "modal_helper.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

namespace {

using qrvltest::onNextModal;

// Lead times are counted in days, so an hour is 1/24 and 0.75 * Hour means 45 minutes.
constexpr double Hour = 1.0 / 24;
constexpr double Minute = 1.0 / 1440;

TEST(RemBeforeLogic, LeadTimeShownInTheLargestWholeUnit)
{
    struct Case
    {
        double lead;
        TLeadTimeUnit unit;
        int value;
    };
    // A unit is taken only if the lead is whole in it: 1.5 days is no whole number of days but is
    // 36 hours, and 0.75 hours falls through to 45 minutes. Zero is whole in each unit and is
    // expected in days, the largest.
    const Case cases[] = {
        {1.5, ltuHours, 36},
        {0.75 * Hour, ltuMinutes, 45},
        {2, ltuDays, 2},
        {Hour, ltuHours, 1},
        {15 * Minute, ltuMinutes, 15},
        // Stored lead times carry floating-point noise; it must not turn days into minutes.
        {3 * Hour * 8 + 1e-9, ltuDays, 1},
        {0, ltuDays, 0},
    };
    for (const Case &c : cases) {
        const TLeadTimeShown shown = LeadTimeToUnits(c.lead);
        EXPECT_EQ(shown.Unit, c.unit) << c.lead;
        EXPECT_EQ(shown.Value, c.value) << c.lead;
        // The noisy sixth case comes back as exactly 1 day, so the round trip needs a tolerance;
        // 1e-6 days is below a tenth of a second.
        EXPECT_NEAR(LeadTimeFromUnits(shown.Value, shown.Unit), c.lead, 1e-6) << c.lead;
    }
}

// Plain copies of the dialog's state, since the comparisons run after the dialog has closed. The
// -1 defaults match no expected unit or number, so a handler that did not run is noticed.
struct Seen
{
    int unit = -1, value = -1;
    bool labelVisible = false, beforeVisible = false, exactVisible = false, pickersVisible = false;
    bool numberEnabled = false, pickersEnabled = false, exactChecked = false;
    QSize size;
    int labelRight = 0, numberLeft = 0, unitRight = 0;
    QString caption, beforeText;
    QDate date;
    QTime time;
};

Seen look(TRemBeforeDialog *d)
{
    Seen s;
    s.unit = d->BeforeTypeCB->currentIndex();
    s.value = d->BeforeEd->value();
    s.labelVisible = d->Label1->isVisible();
    s.beforeVisible = d->BeforeRB->isVisible();
    s.exactVisible = d->ExactRB->isVisible();
    s.pickersVisible = d->ExactDateDTP->isVisible() && d->ExactTimeDTP->isVisible();
    s.numberEnabled = d->BeforeEd->isEnabled() && d->BeforeTypeCB->isEnabled();
    s.pickersEnabled = d->ExactDateDTP->isEnabled() && d->ExactTimeDTP->isEnabled();
    s.exactChecked = d->ExactRB->isChecked();
    s.size = d->size();
    // sizeHint() is the width the wording wants, not the width the layout granted, so this edge
    // shows where the full text would end even if the label is squeezed.
    s.labelRight = d->Label1->geometry().left() + d->Label1->sizeHint().width();
    s.numberLeft = d->BeforeEd->geometry().left();
    s.unitRight = d->BeforeTypeCB->geometry().right();
    s.caption = d->windowTitle();
    s.beforeText = d->BeforeRB->text();
    s.date = d->ExactDateDTP->date();
    s.time = d->ExactTimeDTP->time();
    return s;
}

TEST(RemBeforeDialog, CompactFormAsksOnlyALeadTime)
{
    Seen seen;
    onNextModal<TRemBeforeDialog>([&](TRemBeforeDialog *d) {
        seen = look(d);
        qrvltest::saveScreenshot(d, QStringLiteral("rem_before_compact"));
        d->BeforeTypeCB->setCurrentIndex(ltuDays);
        d->BeforeEd->setValue(3);
        d->OKBtn->click();
    });
    double lead = 1.5;
    TDateTime fixed = 0;
    // With no fixed time and the last argument false, the label stands in for the radio buttons
    // and the pickers stay away.
    ASSERT_TRUE(AskReminderLeadTime(nullptr, lead, 0, fixed, false));
    EXPECT_EQ(seen.caption, LangText(8532));
    EXPECT_EQ(seen.unit, ltuHours);
    EXPECT_EQ(seen.value, 36);
    EXPECT_TRUE(seen.labelVisible);
    EXPECT_FALSE(seen.beforeVisible);
    EXPECT_FALSE(seen.exactVisible);
    EXPECT_FALSE(seen.pickersVisible);
    EXPECT_EQ(seen.size.height(), 90);
    EXPECT_GE(seen.size.width(), 228);
    EXPECT_LE(seen.labelRight, seen.numberLeft) << "the label's wording must not run under the number";
    EXPECT_LT(seen.unitRight, seen.size.width());
    EXPECT_DOUBLE_EQ(lead, 3.0);
    EXPECT_EQ(fixed, 0.0);
}

TEST(RemBeforeDialog, FixedFormReturnsThePickedTime)
{
    const QDateTime start(QDate(2031, 4, 9), QTime(8, 30));
    const QDateTime picked(QDate(2031, 4, 10), QTime(17, 45));
    Seen seen;
    onNextModal<TRemBeforeDialog>([&](TRemBeforeDialog *d) {
        seen = look(d);
        qrvltest::saveScreenshot(d, QStringLiteral("rem_before_fixed"));
        d->ExactDateDTP->setDate(picked.date());
        d->ExactTimeDTP->setTime(picked.time());
        d->OKBtn->click();
    });
    double lead = 15 * Minute;
    TDateTime fixed = qrvl::QDateTimeToDateTime(start);
    ASSERT_TRUE(AskReminderLeadTime(nullptr, lead, 0, fixed, true));
    EXPECT_TRUE(seen.exactChecked);
    EXPECT_FALSE(seen.numberEnabled);
    EXPECT_TRUE(seen.pickersEnabled);
    EXPECT_TRUE(seen.beforeVisible);
    EXPECT_FALSE(seen.labelVisible);
    EXPECT_EQ(seen.date, start.date());
    EXPECT_EQ(seen.time, start.time());
    EXPECT_EQ(seen.unit, ltuMinutes);
    EXPECT_EQ(seen.value, 15);
    // The two results exclude each other: confirming a fixed time sets the lead to 0, although the
    // disabled number still showed 15 minutes.
    EXPECT_EQ(lead, 0.0);
    EXPECT_EQ(qrvl::DateTimeToQDateTime(fixed), picked);
}

TEST(RemBeforeDialog, LeadChosenInTheFixedFormDropsTheFixedTime)
{
    Seen seen;
    onNextModal<TRemBeforeDialog>([&](TRemBeforeDialog *d) {
        seen = look(d);
        d->BeforeRB->click();
        d->BeforeTypeCB->setCurrentIndex(ltuHours);
        d->BeforeEd->setValue(2);
        d->OKBtn->click();
    });
    double lead = 0;
    TDateTime fixed = qrvl::EncodeDate(2031, 4, 9) + qrvl::EncodeTime(9, 0);
    ASSERT_TRUE(AskReminderLeadTime(nullptr, lead, 8532, fixed, false));
    EXPECT_EQ(seen.beforeText, LangText(8532)) << "a text number given replaces the lead-time wording";
    // A fixed time was passed in, yet the exact choice starts unchecked: the last argument decides
    // the preselection, not a non-zero fixed time.
    EXPECT_FALSE(seen.exactChecked);
    EXPECT_DOUBLE_EQ(lead, 2 * Hour);
    EXPECT_EQ(fixed, 0.0);
}

TEST(RemBeforeDialog, CancelKeepsBothValues)
{
    onNextModal<TRemBeforeDialog>([&](TRemBeforeDialog *d) {
        d->BeforeEd->setValue(9);
        d->CancelBtn->click();
    });
    double lead = 0.5;
    TDateTime fixed = qrvl::EncodeDate(2031, 4, 9);
    EXPECT_FALSE(AskReminderLeadTime(nullptr, lead, 0, fixed, false));
    // Had Cancel written the 9 hours back, the lead would be 9/24 = 0.375.
    EXPECT_EQ(lead, 0.5);
    EXPECT_EQ(fixed, qrvl::EncodeDate(2031, 4, 9));
}

} // namespace
