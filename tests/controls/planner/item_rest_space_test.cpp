// The free space of the bars in the month, week and year planners: each painted bar offers its own
// display item (an item over several weeks, days or months has one per cell group), the owner's
// tags-icon rectangle is cleared with every paint, and the box under the pointer is found again.
#include "controls/planner/month_planner.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"
#include "tests/controls/planner/bar_planner_fixture.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <QTest>

namespace {

// Paints the planner once, recording every offered box with its free space; the owner claims the
// free space as its icon, as the window does for a low box.
QHash<TSPDisplayItem *, QRect> paintOffers(TSPBasePlanner &Planner)
{
    QHash<TSPDisplayItem *, QRect> offered;
    int repeated = 0;
    Planner.OnDrawRestSpace = [&](TSPBasePlanner *Sender, TSPDisplayItem *D, QPainter &, int L, int T, int W,
                                  int H) {
        EXPECT_EQ(Sender, &Planner);
        EXPECT_NE(D, nullptr);
        if (!D)
            return;
        if (offered.contains(D))
            ++repeated;
        offered.insert(D, QRect(L, T, W, H));
        D->TagsIconRect = QRect(L, T, W, H);
    };
    Planner.viewport()->repaint();
    Planner.OnDrawRestSpace = {};
    EXPECT_EQ(repeated, 0) << "one offer per box and paint";
    return offered;
}

struct BarCase
{
    const char *Name;
    int List; // the cell group (week row, day, month) that holds the box
};

// Every box of Item in the lists was offered, the pointer over its free space finds that box, and
// a paint without an owner's icon leaves no rectangle behind.
template <class Planner>
void checkBoxes(BarPlannerFixture<Planner> &F, TSPPlanItem *Item, std::initializer_list<BarCase> Cases)
{
    const QHash<TSPDisplayItem *, QRect> offered = paintOffers(F.planner);
    QSet<TSPDisplayItem *> boxes;
    for (const BarCase &c : Cases) {
        SCOPED_TRACE(c.Name);
        TSPDisplayItem *d = F.inList(c.List, Item);
        ASSERT_NE(d, nullptr);
        boxes.insert(d);
        ASSERT_TRUE(offered.contains(d)) << "the box was painted without its own display item";
        EXPECT_EQ(d->TagsIconRect, offered.value(d));
    }
    // Hovering repaints the planner.
    for (const BarCase &c : Cases) {
        SCOPED_TRACE(c.Name);
        TSPDisplayItem *d = F.inList(c.List, Item);
        const QRect free = offered.value(d);
        EXPECT_EQ(F.planner.DisplayItemAt(free.center()), d);
        QTest::mouseMove(F.planner.viewport(), free.center());
        ASSERT_EQ(F.planner.ItemUnderMouse(), Item);
        EXPECT_EQ(F.planner.DisplayItemUnderMouse(), d);
    }
    EXPECT_EQ(boxes.size(), qsizetype(Cases.size())) << "each cell group has a box of its own";
    for (auto it = offered.cbegin(); it != offered.cend(); ++it)
        EXPECT_NE(F.source.IndexOf(it.key()->Item()), -1) << "offered boxes show the source's items";

    F.planner.viewport()->repaint();
    for (TSPDisplayItem *d : boxes)
        EXPECT_TRUE(d->TagsIconRect.isEmpty()) << "cleared when the box is painted again";
}

TEST(ItemRestSpace, MonthBarsOfTwoWeeks)
{
    BarPlannerFixture<TSPMonthPlanner> f;
    f.planner.SetDate(May(15));
    f.add(May(14, 10), May(14, 11), "Dentist");
    TSPPlanItem *trip = f.add(May(17), May(21), "Trip", true); // Friday to Monday
    checkBoxes(f, trip, {{"first week", 0}, {"second week", 1}});
}

TEST(ItemRestSpace, WeekBarsOfThreeDays)
{
    BarPlannerFixture<TSPWeekPlanner> f;
    f.planner.SetDate(May(15));
    TSPPlanItem *conference = f.add(May(13, 10), May(15, 12), "Conference");
    checkBoxes(f, conference, {{"Monday", 0}, {"Tuesday", 1}, {"Wednesday", 2}});
}

TEST(ItemRestSpace, YearBarsOfTwoMonths)
{
    BarPlannerFixture<TSPYearPlanner> f(QSize(1100, 950));
    f.planner.SetYear(2024);
    TSPPlanItem *fair = f.add(qrvl::EncodeDate(2024, 1, 29), qrvl::EncodeDate(2024, 2, 3), "Fair", true);
    checkBoxes(f, fair, {{"January", 0}, {"February", 1}});
}

TEST(ItemRestSpace, NoItemUnderThePointerNoBox)
{
    BarPlannerFixture<TSPMonthPlanner> f;
    f.planner.SetDate(May(15));
    f.add(May(14, 10), May(14, 11), "Dentist");
    f.planner.viewport()->repaint();
    const QPoint corner(f.planner.viewport()->width() - 5, f.planner.viewport()->height() - 5);
    QTest::mouseMove(f.planner.viewport(), corner);
    EXPECT_EQ(f.planner.ItemUnderMouse(), nullptr);
    EXPECT_EQ(f.planner.DisplayItemUnderMouse(), nullptr);
    EXPECT_EQ(f.planner.DisplayItemAt(corner), nullptr);
}

} // namespace
