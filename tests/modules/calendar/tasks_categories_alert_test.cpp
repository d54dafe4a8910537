// A category stored by another connection while the calendar window is open reaches the window's
// category menus through the database alert, without reopening the window.

#include "tests/modules/calendar/calendar_window_fixture.h"

#include "app/widgets/menu_builders.h"
#include "controls/planner/day_planner.h"
#include "items/core/categories.h"

#include <QMenu>

namespace {

using namespace calendartest;

using CategoriesAlertTest = CalendarWindowTest;

TEST_F(CategoriesAlertTest, ACategoryStoredElsewhereReachesTheMenus)
{
    const qint64 flight = storeEvent(QStringLiteral("Flight"), today() + 9.0 / 24, today() + 10.0 / 24);
    ASSERT_NO_FATAL_FAILURE(open(today()));
    form->SwitchViewMode(TTasksForm::vmDay);
    waitIdle();
    form->activateWindow();
    form->ActivePlanner()->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return QApplication::focusWidget() == form->ActivePlanner(); }));
    select({flight});
    form->UpdateCommandStates();
    auto *itemMenu = form->TaskPM->findChild<QMenu *>(QStringLiteral("CategoryMI"));
    ASSERT_NE(itemMenu, nullptr);
    const auto offers = [](QMenu *Menu, qint64 ID) {
        for (QAction *action : Menu->actions())
            if (MenuItemTag(action) == ID)
                return true;
        return false;
    };
    // A rebuild of a planner starts a new selection: the menu is asked for the event each time.
    const auto itemMenuOffers = [&](qint64 ID) {
        select({flight});
        form->TaskPMPopup(form->DayViewDP, QPoint(200, 200));
        return offers(itemMenu, ID);
    };
    const auto filterMenuOffers = [&](qint64 ID) {
        auto *categories = form->FilterSMI->findChild<QMenu *>(QStringLiteral("CategoriesSMI"));
        if (!categories)
            return false;
        emit categories->aboutToShow();
        return offers(categories, ID);
    };

    ASSERT_NE(form->CurrentItem(), nullptr);
    qint32 travel = 0;
    {
        auto other = otherConnection();
        TCategoryList list(other.get());
        list.Load();
        TCategory *made = list.AddNew();
        made->SetName(QStringLiteral("Travel"));
        list.Store(false);
        travel = made->idCategory();
    }
    ASSERT_GT(travel, 0);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return itemMenuOffers(travel); }))
        << "the item menu's category submenu";
    EXPECT_TRUE(filterMenuOffers(travel)) << "the filter menu's categories";
}

} // namespace
