// An event's tags inside the planners' item boxes on a real database: coloured chips in a box with
// room for them, the tags icon in a low one (with the tags as its hint), nothing for an untagged
// event; the week agenda, month and year planners draw the icon too; screenshots.
#include "tests/modules/calendar/calendar_test_dates.h"
#include "tests/modules/calendar/calendar_window_fixture.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/widgets/tag_chips.h"
#include "app/widgets/window_look.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/display_items.h"
#include "controls/planner/month_planner.h"
#include "items/modules/base_task.h"
#include "ui/common/search_edit.h"

#include <QImage>
#include <QTest>

namespace calendartest {
namespace {

// The tag colours the tests give, far from any colour the planners use themselves.
const QColor gardenColor(230, 20, 140);
const QColor homeColor(20, 170, 230);

// Gives two tags a colour of their own, so the tests can find chips by counting pixels in a grab
// of the planner, and records the hint texts the form would pop up.
class PlannerTagsTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        // The lookup is a global hook, so the previous one is kept and put back in TearDown. Any
        // tag other than the two gets clNone, meaning no colour of its own.
        savedLookup = TagColorHook;
        TagColorHook = [](const QString &Tag) -> TColor {
            if (Tag == QLatin1String("Garden"))
                return ColorFromRGB(gardenColor.red(), gardenColor.green(), gardenColor.blue());
            if (Tag == QLatin1String("Home"))
                return ColorFromRGB(homeColor.red(), homeColor.green(), homeColor.blue());
            return clNone;
        };
        Settings::Tasks.FirstDay = 0;
    }
    void TearDown() override
    {
        TagColorHook = savedLookup;
        CalendarWindowTest::TearDown();
        // The screenshot tests derived from this fixture switch the look and leave it to this line
        // to bring the light one back.
        ApplyProgramLook(false);
    }
    qint64 tagged(const QString &Title, TDateTime Start, TDateTime End, const QString &Tags,
                  bool AllDay = false)
    {
        const qint64 id = storeEvent(Title, Start, End, AllDay);
        // Without tags the event stays exactly as stored, with no second edit.
        if (!Tags.isEmpty())
            editEvent(id, nullptr, [&](TTask &E) { E.SetTags(Tags); });
        return id;
    }
    // The last check makes sure the pixels read later belong to the planner that was meant. As it
    // is an ASSERT in a helper, callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    void openIn(int Mode)
    {
        open(testDate(2031, 5, 12, 8));
        form->SwitchViewMode(Mode);
        waitIdle();
        // Collects the text of each hint in order, so the newest is hints.last().
        form->PopupHintHook = [this](QPoint, const QString &Text, bool) { hints.append(Text); };
        ASSERT_EQ(form->ActivePlanner()->objectName(), expectedPlanner(Mode));
    }
    static QString expectedPlanner(int Mode)
    {
        switch (Mode) {
        case TTasksForm::vmMonth:
            return QStringLiteral("MonthViewMP");
        case TTasksForm::vmYear:
            return QStringLiteral("YearViewYP");
        case TTasksForm::vmWeekAgenda:
            return QStringLiteral("FWeekAgenda");
        default:
            return QStringLiteral("DayViewDP");
        }
    }
    // The planner as the user sees it now.
    QImage shown() const { return form->ActivePlanner()->viewport()->grab().toImage(); }
    // Counts exact matches only; pixels blended at the edges of text or rounded corners do not
    // count. The area is cut to the image first, so no pixel outside it is read and a box off the
    // picture gives 0.
    static int countColor(const QImage &Image, const QRect &Area, const QColor &Color)
    {
        int n = 0;
        const QRect r = Area.intersected(Image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += Image.pixelColor(x, y) == Color;
        return n;
    }
    // Cut to both images, so the two may differ in size without a read past either one.
    static int differing(const QImage &A, const QImage &B, const QRect &Area)
    {
        int n = 0;
        const QRect r = Area.intersected(A.rect()).intersected(B.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += A.pixel(x, y) != B.pixel(x, y);
        return n;
    }
    // The day view's box of an event in its only column, with the box's rectangle.
    TSPDisplayItem *dayBox(qint64 ID, QRect &Box)
    {
        // Null comes back when the event has no plan item or no box, and the rectangle is then
        // left as it was; callers check the result before using it.
        TSPPlanItem *item = planItemOf(ID);
        if (!item)
            return nullptr;
        TSPDisplayItem *d = form->DayViewDP->FindDisplayItem(item, 0, 0);
        bool before = false, after = false;
        // The two flags are required outputs of the call and are not used here.
        if (d)
            form->DayViewDP->GetDisplayItemRect(d, 0, 0, Box, before, after);
        return d;
    }

    std::function<TColor(const QString &)> savedLookup;
    QStringList hints;
};

TEST_F(PlannerTagsTest, DayViewShowsChipsInATallBoxTheIconInALowOneAndNothingUntagged)
{
    const qint64 tall = tagged(QStringLiteral("Planting"), testDate(2031, 5, 12, 9),
                               testDate(2031, 5, 12, 12), QStringLiteral("Garden, Home"));
    const qint64 low = tagged(QStringLiteral("Call"), testDate(2031, 5, 12, 13),
                              testDate(2031, 5, 12, 13, 30), QStringLiteral("Garden"));
    // Three hours like the tall one, so a missing chip or icon is owed to the missing tags and not
    // to a lack of room.
    const qint64 plain =
        tagged(QStringLiteral("Errands"), testDate(2031, 5, 12, 14), testDate(2031, 5, 12, 17), QString());
    ASSERT_NO_FATAL_FAILURE(openIn(TTasksForm::vmDay));
    // Painting is also what sets each box's TagsIconRect, so the grab has to come before the
    // rectangles are read.
    const QImage before = shown();

    struct Case
    {
        const char *Name;
        qint64 ID;
        bool Chips, Icon;
    };
    const Case cases[] = {
        {"tall tagged box: chips", tall, true, false},
        {"low tagged box: icon", low, false, true},
        {"untagged box: neither", plain, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        QRect box;
        TSPDisplayItem *d = dayBox(c.ID, box);
        ASSERT_NE(d, nullptr);
        // Pixels outside the viewport are not in the grab. A box scrolled away would count 0 and
        // let the "no chips" cases pass for the wrong reason.
        ASSERT_TRUE(form->DayViewDP->viewport()->rect().contains(box)) << "the box is on the screen";
        const int garden = countColor(before, box, gardenColor);
        const int home = countColor(before, box, homeColor);
        if (c.Chips) {
            EXPECT_GT(garden, 20) << "a chip in the first tag's colour";
            EXPECT_GT(home, 20) << "and one in the second's";
        } else {
            // Zero of both colours also shows that the low box does not squeeze in a chip beside
            // its icon.
            EXPECT_EQ(garden + home, 0) << "no chips";
        }
        EXPECT_EQ(!d->TagsIconRect.isEmpty(), c.Icon);
        if (c.Icon) {
            EXPECT_EQ(d->TagsIconRect.size(), QSize(16, 16));
            EXPECT_TRUE(box.contains(d->TagsIconRect.bottomRight())) << "in the box's corner";
        }
    }

    // The icon is drawn: without its tags the low box's corner looks different.
    QRect lowBox;
    TSPDisplayItem *lowItem = dayBox(low, lowBox);
    // Copied, because the next paint empties the box's own rectangle, and the comparison still
    // needs the old place.
    const QRect icon = lowItem->TagsIconRect;
    ASSERT_FALSE(icon.isEmpty());
    TBaseTask *event = form->PlanItemEvent(lowItem->Item());
    ASSERT_NE(event, nullptr);
    // Changed on the event in memory and not stored; the next paint reads it from there. The rest
    // of the box stays the same, so differing pixels inside the old rectangle come from the icon.
    event->SetTags(QString());
    const QImage without = shown();
    EXPECT_GT(differing(before, without, icon), 10) << "the icon's pixels went with the tags";
    EXPECT_TRUE(lowItem->TagsIconRect.isEmpty());
}

TEST_F(PlannerTagsTest, TheSearchWordsAreMarkedInTheChips)
{
    const qint64 id = tagged(QStringLiteral("Garden work"), testDate(2031, 5, 12, 9),
                             testDate(2031, 5, 12, 12), QStringLiteral("Garden, Home"));
    ASSERT_NO_FATAL_FAILURE(openIn(TTasksForm::vmDay));
    const QColor marked(255, 235, 59);
    // The chips lie along the box's bottom, below the title and its own marks.
    const auto chipsStrip = [&] {
        QRect box;
        EXPECT_NE(dayBox(id, box), nullptr);
        return QRect(box.left(), box.bottom() - 24, box.width(), 25);
    };
    QImage image = shown();
    ASSERT_GT(countColor(image, chipsStrip(), gardenColor), 20);
    EXPECT_EQ(countColor(image, chipsStrip(), marked), 0);

    // Found inside "Garden" but not in "Home", so a part of one tag must be marked.
    form->FindCB->setText(QStringLiteral("arde"));
    waitIdle();
    ASSERT_NE(planItemOf(id), nullptr) << "the search keeps the event";
    image = shown();
    EXPECT_GT(countColor(image, chipsStrip(), marked), 5) << "the found letters of the tag are marked";
}

TEST_F(PlannerTagsTest, TheIconsHintShowsTheTagsEvenWithTooltipsOff)
{
    const qint64 low = tagged(QStringLiteral("Call"), testDate(2031, 5, 12, 13),
                              testDate(2031, 5, 12, 13, 30), QStringLiteral("Garden, Home"));
    ASSERT_NO_FATAL_FAILURE(openIn(TTasksForm::vmDay));
    (void)shown();
    QRect box;
    TSPDisplayItem *d = dayBox(low, box);
    ASSERT_NE(d, nullptr);
    // Filled by the paint just before; the mouse positions below are taken from it.
    ASSERT_FALSE(d->TagsIconRect.isEmpty());
    TSPPlanItem *item = d->Item();
    TSPDayPlanner *planner = form->DayViewDP;

    for (bool tooltipsOff : {false, true}) {
        SCOPED_TRACE(tooltipsOff ? "tooltips off" : "tooltips on");
        Settings::Options.DisableTooltips = tooltipsOff;
        // Away first: the pointer has to move onto the icon for the hint.
        QTest::mouseMove(planner->viewport(), QPoint(2, 2));
        // Cleared after the pointer has moved away, so the hint checked next can only come from
        // the move onto the icon.
        hints.clear();
        QTest::mouseMove(planner->viewport(), d->TagsIconRect.center());
        ASSERT_EQ(planner->ItemUnderMouse(), item);
        ASSERT_FALSE(hints.isEmpty());
        EXPECT_EQ(hints.last(), QStringLiteral("Garden, Home"));
    }
    Settings::Options.DisableTooltips = false;
    // Elsewhere on the box: the item's own hint.
    hints.clear();
    // Near the left edge at half height, which is on the same box but away from the icon in its
    // corner.
    QTest::mouseMove(planner->viewport(), QPoint(box.left() + 12, box.center().y()));
    ASSERT_EQ(planner->ItemUnderMouse(), item);
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.last(), item->Hint);
    // Guards the check above: if the item's own hint were the bare tag text, the two places could
    // not be told apart.
    EXPECT_NE(hints.last(), QStringLiteral("Garden, Home"));
}

TEST_F(PlannerTagsTest, BarPlannersShowTheIconOfATaggedEvent)
{
    const qint64 fair = tagged(QStringLiteral("Fair"), testDate(2031, 5, 13), testDate(2031, 5, 14),
                               QStringLiteral("Garden"), true);
    const qint64 plain =
        tagged(QStringLiteral("Market"), testDate(2031, 5, 15), testDate(2031, 5, 16), QString(), true);
    ASSERT_NO_FATAL_FAILURE(openIn(TTasksForm::vmMonth));
    for (int mode : {int(TTasksForm::vmWeekAgenda), int(TTasksForm::vmMonth), int(TTasksForm::vmYear)}) {
        SCOPED_TRACE(qPrintable(expectedPlanner(mode)));
        form->SwitchViewMode(mode);
        waitIdle();
        TSPBasePlanner *planner = form->ActivePlanner();
        ASSERT_EQ(planner->objectName(), expectedPlanner(mode));
        // Switching the view may load the events again, so the items are awaited and looked up
        // anew for each planner and no pointer is carried over from the one before.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return planItemOf(fair) && planItemOf(plain); }));
        (void)shown();
        for (qint64 id : {fair, plain}) {
            TSPPlanItem *item = planItemOf(id);
            ASSERT_NE(item, nullptr);
            ASSERT_FALSE(item->DrawRect.isEmpty());
            // Goes from the item to its drawn box by position: the centre of the drawn rectangle
            // must hit a box of this very item.
            TSPDisplayItem *d = planner->DisplayItemAt(item->DrawRect.center());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Item(), item);
            // The icon must be there exactly when the event is the tagged one. The untagged event
            // has no icon to point at, so the hint part is left out for it.
            EXPECT_EQ(!d->TagsIconRect.isEmpty(), id == fair) << item->Title().toStdString();
            if (id != fair)
                continue;
            hints.clear();
            QTest::mouseMove(planner->viewport(), d->TagsIconRect.center());
            ASSERT_EQ(planner->ItemUnderMouse(), item);
            ASSERT_FALSE(hints.isEmpty());
            EXPECT_EQ(hints.last(), QStringLiteral("Garden"));
        }
    }
}

class PlannerTagsScreenshotTest : public PlannerTagsTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(PlannerTagsScreenshotTest, DayAndMonthViewsWithTaggedEvents)
{
    // Look and theme are set before the window opens, so it is built in the look to be
    // photographed.
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    tagged(QStringLiteral("Planting"), testDate(2031, 5, 12, 9), testDate(2031, 5, 12, 11),
           QStringLiteral("Garden, Home"));
    tagged(QStringLiteral("Call the plumber"), testDate(2031, 5, 12, 12), testDate(2031, 5, 12, 12, 30),
           QStringLiteral("Home"));
    tagged(QStringLiteral("Team meeting"), testDate(2031, 5, 12, 14), testDate(2031, 5, 12, 16),
           QStringLiteral("Work"));
    tagged(QStringLiteral("Errands"), testDate(2031, 5, 12, 16, 30), testDate(2031, 5, 12, 18), QString());
    tagged(QStringLiteral("Flower show"), testDate(2031, 5, 14), testDate(2031, 5, 17),
           QStringLiteral("Garden"), true);
    tagged(QStringLiteral("Dentist"), testDate(2031, 5, 20, 10), testDate(2031, 5, 20, 11),
           QStringLiteral("Home"));
    const struct
    {
        int Mode;
        const char *Name;
        // The 12th holds four events: Planting, the call, the meeting and Errands. The month adds
        // Flower show and Dentist, which makes six.
        int Items; // plan items the view shows
    } shots[] = {{TTasksForm::vmDay, "day", 4}, {TTasksForm::vmMonth, "month", 6}};
    ASSERT_NO_FATAL_FAILURE(openIn(TTasksForm::vmDay));
    for (const auto &s : shots) {
        SCOPED_TRACE(s.Name);
        form->SwitchViewMode(s.Mode);
        waitIdle();
        // Waits for at least this many, so the picture is not taken before the events of the new
        // range have arrived.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->TasksSource->Count() >= s.Items; }));
        const QImage image = shown();
        // Chips are asked for in the day view, where the two-hour Planting box has room for them.
        if (s.Mode == TTasksForm::vmDay)
            EXPECT_GT(countColor(image, image.rect(), gardenColor), 20) << "chips on the screen";
        qrvltest::saveScreenshot(form.get(),
                                 QStringLiteral("calendar_planner_tags_%1%2")
                                     .arg(QLatin1String(s.Name), dark ? QStringLiteral("_dark") : QString()));
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, PlannerTagsScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // Names the runs by look, Light and Dark, in place of 0 and 1.
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace calendartest
