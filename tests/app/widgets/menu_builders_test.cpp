/*
 * Checks the functions that fill popup menus for priorities, completion, categories, calendars,
 * colours, status, tags and columns. Most tests build a menu, turn it into one line of text with
 * describe() and compare that, then often build the same menu again with other values to show that
 * entries are updated or replaced rather than piled up. MenuItemTag carries the value behind an
 * entry and MenuItemColor its colour. The fixture switches to English texts first, because the
 * expected strings are English.
 */
#include "app/widgets/menu_builders.h"

#include "app/widgets/header_layout.h"
#include "app/widgets/tag_chips.h"
#include "tests/common/screenshot.h"
#include "tree_test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

// The visible entries of a menu: "-" for separators, "*" after checked ones, "~" after disabled ones.
QString describe(const QMenu &menu)
{
    QStringList out;
    for (const QAction *a : menu.actions()) {
        if (!a->isVisible())
            continue;
        // Separators are handled before the text and state of an entry, so they appear as a bare
        // "-" without marks.
        if (a->isSeparator()) {
            out << "-";
            continue;
        }
        // The check mark comes before the disabled mark, so an entry with both reads "Lowest*~".
        out << a->text() + (a->isChecked() ? "*" : "") + (a->isEnabled() ? "" : "~");
    }
    return out.join(u'|');
}

// Gives the values behind the visible entries in menu order. Separators and hidden entries are
// skipped, so a position in this list can differ from the position in menu.actions().
QList<qint64> tags(const QMenu &menu)
{
    QList<qint64> out;
    for (const QAction *a : menu.actions())
        if (a->isVisible() && !a->isSeparator())
            out << MenuItemTag(a);
    return out;
}

// Serves accounts and containers from plain lists that a test fills in, and counts how often a new
// container is asked for.
class FakeCalendars : public TContainerSource
{
public:
    std::vector<TAccountInfo> accounts() override { return accountList; }
    std::vector<TContainerInfo> containers() override { return list; }
    // The new calendar joins the list as well as being returned, so a later call of containers()
    // also finds it.
    TContainerInfo addNewStored() override
    {
        ++created;
        TContainerInfo c{77, "Calendar 1", clNone, false, ctTasks, 1};
        list.push_back(c);
        return c;
    }
    std::vector<TAccountInfo> accountList{{1, "Local"}, {2, "Shared"}};
    std::vector<TContainerInfo> list;
    int created = 0;
};

// An item with a fixed id and tag list; tags match as whole strings, so "work" is not found in
// "homework".
struct TaggedItem : TTaggedItem
{
    TaggedItem(qint64 id, QStringList tags) : id(id), tags(std::move(tags)) {}
    qint64 idItem() const override { return id; }
    bool HasTag(const QString &tag) const override { return tags.contains(tag); }
    qint64 id;
    QStringList tags;
};

const std::vector<TCategoryInfo> Categories = {{11, "Business", 0x0000FF}, {12, "Family", 0x00FF00}};

// Menus and boxes show language texts.
class MenuBuilders : public ::testing::Test
{
protected:
    void SetUp() override { qrvltest::useEnglishTexts(); }
};

} // namespace

TEST_F(MenuBuilders, PriorityMenuTicksTheItemsPriorityAndIsBuiltOnce)
{
    QMenu menu;
    // 99 lies outside the priorities 3 to -3, so an unchanged value would show that no click
    // arrived.
    qint64 clicked = 99;
    const TMenuClick click = [&](QAction *a) { clicked = MenuItemTag(a); };
    BuildPriorityMenu(&menu, click, true, 1);
    EXPECT_EQ(describe(menu), "Highest|Very high|High*|Normal|Low|Very low|Lowest");
    EXPECT_EQ(tags(menu), (QList<qint64>{3, 2, 1, 0, -1, -2, -3}));
    const QList<QAction *> first = menu.actions();
    BuildPriorityMenu(&menu, click, false, -3);
    // The same action pointers after a second call prove that the entries were updated in place
    // and not created anew.
    EXPECT_EQ(menu.actions(), first);
    EXPECT_EQ(describe(menu), "Highest~|Very high~|High~|Normal~|Low~|Very low~|Lowest*~");
    BuildPriorityMenu(&menu, click, true, std::nullopt);
    EXPECT_EQ(describe(menu), "Highest|Very high|High|Normal|Low|Very low|Lowest");
    // Position 4 is "Low", whose value is -1: the list starts with 3 at position 0 and falls by
    // one per entry.
    menu.actions().at(4)->trigger();
    EXPECT_EQ(clicked, -1);
}

TEST_F(MenuBuilders, CompletionBetweenStepsGetsItsOwnEntry)
{
    // The value behind an entry is its percentage, with -1 for "None". A value between the steps
    // gets an entry in its sorted place, so 30 stands between 25 and 50. Without a value nothing
    // is ticked, not even "None".
    struct Case
    {
        std::optional<int> completion;
        QString expected;
    } cases[] = {
        {30, "None|0%|25%|30%*|50%|75%|100%"}, {25, "None|0%|25%*|50%|75%|100%"},
        {99, "None|0%|25%|50%|75%|99%*|100%"}, {100, "None|0%|25%|50%|75%|100%*"},
        {-1, "None*|0%|25%|50%|75%|100%"},     {std::nullopt, "None|0%|25%|50%|75%|100%"},
    };
    QMenu menu; // built once, updated for each to-do
    // The order of the cases matters: 25 follows 30 in the same menu, so the extra "30%" entry
    // must be gone again by then.
    for (const Case &c : cases) {
        BuildCompletionMenu(&menu, {}, true, c.completion);
        EXPECT_EQ(describe(menu), c.expected) << c.completion.value_or(-9);
    }
    BuildCompletionMenu(&menu, {}, true, 30);
    EXPECT_EQ(tags(menu), (QList<qint64>{-1, 0, 25, 30, 50, 75, 100}));
}

TEST_F(MenuBuilders, CategoryMenuOffersEditingOnlyToThoseWhoMay)
{
    QMenu menu;
    int edits = 0;
    // Editing is offered when the last argument is true and a callback is given. This call has the
    // callback but not the permission, the third has the permission but no callback, and both
    // menus end at "Family".
    BuildCategoryMenu(
        &menu, {}, Categories, 12, true, [&] { ++edits; }, false);
    EXPECT_EQ(describe(menu), "None|Business|Family*");
    BuildCategoryMenu(
        &menu, {}, Categories, 0, false, [&] { ++edits; }, true);
    // Switching the menu off greys the real categories, while "None" and the edit entry stay
    // usable.
    EXPECT_EQ(describe(menu), "None*|Business~|Family~|-|Edit categories...");
    menu.actions().last()->trigger();
    EXPECT_EQ(edits, 1);
    BuildCategoryMenu(&menu, {}, Categories, 0, true, {}, true);
    EXPECT_EQ(describe(menu), "None*|Business|Family");
    EXPECT_EQ(MenuItemColor(menu.actions().at(1)), TColor(0x0000FF));
}

TEST_F(MenuBuilders, FilterMenusKeepTheCallersFixedEntries)
{
    QMenu menu;
    menu.addSeparator();
    menu.addAction("Edit filters");
    // An empty filter means no restriction, so everything is ticked. Otherwise the filter lists
    // ids as text, with "0" for "None": {"0", "12"} ticks "None" and "Family".
    BuildCategoryFilterMenu(&menu, {}, Categories, {});
    EXPECT_EQ(describe(menu), "None*|Business*|Family*|-|Edit filters");
    BuildCategoryFilterMenu(&menu, {}, Categories, {"0", "12"});
    EXPECT_EQ(describe(menu), "None*|Business|Family*|-|Edit filters");
    BuildCategoryFilterMenu(&menu, {}, Categories, {"11"});
    EXPECT_EQ(describe(menu), "None|Business*|Family|-|Edit filters");

    // The two neighbouring separators mark the place to fill: the built entries go between them,
    // and "Show all" and "Reset" keep their places outside.
    QMenu sub;
    sub.addAction("Show all");
    sub.addSeparator();
    sub.addSeparator();
    sub.addAction("Reset");
    for (int round = 0; round < 2; ++round) // rebuilding replaces, never piles up
        BuildCategoryFilterSubmenu(&sub, {}, Categories, {"12"});
    // The built texts end in three spaces, which is why the check mark stands apart from the name.
    EXPECT_EQ(describe(sub), "Show all|-|All categories   |-|Business   |Family   *|-|Reset");
    EXPECT_EQ(MenuItemColor(sub.actions().at(5)), TColor(0x00FF00));

    TagColorHook = [](const QString &tag) { return tag == "work" ? TColor(0x800000) : clNone; };
    QMenu tagMenu;
    tagMenu.addAction("Show all");
    tagMenu.addSeparator();
    tagMenu.addSeparator();
    tagMenu.addAction("Reset");
    // "Untagged" is ticked through its own filter name and carries the value 999, unlike the real
    // tags, which are matched by their text.
    BuildTagsFilterMenu(&tagMenu, {}, {"home", "work"}, {UntaggedFilterName, "work"});
    EXPECT_EQ(describe(tagMenu), "Show all|-|Untagged*|-|home|work*|-|Reset");
    EXPECT_EQ(MenuItemTag(tagMenu.actions().at(2)), 999);
    // Separators count here: position 2 is "Untagged", 3 a separator, 4 "home" and 5 "work", the
    // one tag the hook gives a colour.
    EXPECT_EQ(MenuItemColor(tagMenu.actions().at(5)), TColor(0x800000));
    EXPECT_EQ(MenuItemColor(tagMenu.actions().at(4)), clNone);
    BuildTagsFilterMenu(&tagMenu, {}, {"home", "work"}, {});
    EXPECT_EQ(describe(tagMenu), "Show all|-|Untagged*|-|home*|work*|-|Reset");
    TagColorHook = [](const QString &) { return clNone; };
}

TEST_F(MenuBuilders, CalendarMenuListsWritableCalendarsUnderTheirAccounts)
{
    FakeCalendars calendars;
    // Of these five, the menu offers "Home" and "Projects" as targets. "Team" is read-only, and
    // the birthday and subscription calendars hold no events of the user's own choosing.
    calendars.list = {
        {5, "Home", 0x00FF00, false, ctTasks, 1},   {6, "Birthdays", clNone, true, ctBirthdays, 1},
        {7, "Team", 0x0000FF, true, ctTasks, 2},    {8, "Holidays", clNone, false, ctSubscription, 2},
        {9, "Projects", clNone, false, ctTasks, 2},
    };
    QMenu menu;
    BuildCalendarMenu(&menu, {}, calendars, 5, true);
    EXPECT_EQ(describe(menu), "Local~|   Home*|Shared~|   Projects");
    // The read-only calendar of the edited event stays choosable.
    BuildCalendarMenu(&menu, {}, calendars, 7, false);
    EXPECT_EQ(describe(menu), "Local~|   Home~|Shared~|   Team*~|   Projects~");
    // Account headings have the value 0, so the ids 5, 7 and 9 show which entries are calendars.
    EXPECT_EQ(tags(menu), (QList<qint64>{0, 5, 0, 7, 9}));
    EXPECT_FALSE(menu.actions().at(1)->icon().isNull()); // coloured calendars show their colour
    EXPECT_TRUE(menu.actions().at(4)->icon().isNull());
    EXPECT_EQ(calendars.created, 0);

    // With no calendar at all, the builder asks the source for a new one, once, and lists it. The
    // second account has nothing to show and gets no heading.
    FakeCalendars none;
    BuildCalendarMenu(&menu, {}, none, 0, true);
    EXPECT_EQ(none.created, 1);
    EXPECT_EQ(describe(menu), "Local~|   Calendar 1");
}

TEST_F(MenuBuilders, ToDoListMenuFillsAboveTheSeparator)
{
    FakeCalendars lists;
    lists.list = {{21, "Errands", 0x00FFFF, false, ctTasks, 1},
                  {22, "Shared list", clNone, true, ctTasks, 2}};
    QMenu menu;
    menu.addAction("old entry");
    menu.addSeparator();
    menu.addAction("Manage lists");
    // What stands above the separator is replaced, so "old entry" goes, and the next build
    // likewise replaces this one. Unlike calendars, the lists are not indented under their
    // account.
    BuildToDoListMenu(&menu, {}, lists, 21, true);
    EXPECT_EQ(describe(menu), "Local~|Errands*|-|Manage lists");
    // The read-only list 22 appears now because it is the current one; with 21 as the current list
    // it was left out.
    BuildToDoListMenu(&menu, {}, lists, 22, true);
    EXPECT_EQ(describe(menu), "Local~|Errands|Shared~|Shared list*|-|Manage lists");
}

TEST_F(MenuBuilders, ColourMenus)
{
    QMenu text;
    // The menu holds three entries: the default colour, the palette and "More...". The third
    // argument is the default, which names the first entry "No colour" for clNone and "Automatic"
    // for a real colour; the entry is ticked when the fourth argument, the current colour, equals
    // it.
    BuildTextColorMenu(&text, {}, clNone, clNone);
    ASSERT_EQ(text.actions().size(), 3);
    EXPECT_EQ(text.actions().at(0)->text(), "No colour");
    EXPECT_TRUE(text.actions().at(0)->isChecked());
    EXPECT_EQ(MenuItemTag(text.actions().at(2)), -1);
    BuildTextColorMenu(&text, {}, 0x000000, 0x0000FF);
    EXPECT_EQ(text.actions().size(), 3);
    EXPECT_EQ(text.actions().at(0)->text(), "Automatic");
    EXPECT_FALSE(text.actions().at(0)->isChecked());
    EXPECT_EQ(MenuItemTag(text.actions().at(1)), 0x0000FF); // the palette shows the current colour
    BuildTextColorMenu(&text, {}, 0x000000, 0x000000, "Automatic");
    EXPECT_EQ(describe(text).section(u'|', 0, 0), "Automatic*");

    QMenu item;
    qint64 picked = 0;
    BuildItemColorMenu(&item, [&](QAction *a) { picked = MenuItemTag(a); }, 0x00FF00,
                       {clNone, 0x0000FF, 0x00FF00});
    // Colour entries have no text, so they leave gaps between the bars: the empty part is 0x0000FF
    // and the lone "*" is the current colour 0x00FF00.
    EXPECT_EQ(describe(item), "None||*|More...");
    BuildItemColorMenu(&item, {}, 0x123456, {clNone, 0x0000FF});
    EXPECT_EQ(describe(item), "None||More...*"); // an unlisted colour ticks "More..."
    // The build before had no click callback; this one supplies it again, and the trigger below
    // must reach it.
    BuildItemColorMenu(&item, [&](QAction *a) { picked = MenuItemTag(a); }, clNone, {clNone, 0x0000FF});
    item.actions().at(1)->trigger();
    EXPECT_EQ(picked, 0x0000FF);
}

TEST_F(MenuBuilders, StatusMenuByDatabaseAndItem)
{
    // "Custom access" is shown for an item that already has status 2, even with default database
    // values, so that the current status can be ticked. Without an item nothing is ticked.
    struct Case
    {
        std::optional<TStatusMenuItem> item;
        TStatusMenuDatabase database;
        bool enabled;
        QString expected;
    } cases[] = {
        {TStatusMenuItem{1, false}, {}, true, "Public|Private*"},
        {TStatusMenuItem{2, false}, {}, true, "Public|Private|Custom access*"},
        {TStatusMenuItem{0, false}, {true, 3, true}, true, "Public*|Private|Custom access|Change access..."},
        {TStatusMenuItem{0, true}, {true, 3, true}, false, "Public*~|Private~|Custom access~"},
        {std::nullopt, {true, 1, true}, true, "Public|Private"},
    };
    QMenu menu; // reused from one item to the next, as windows do
    for (const Case &c : cases) {
        BuildStatusMenu(&menu, {}, c.item, c.enabled, c.database);
        EXPECT_EQ(describe(menu), c.expected);
    }
    // Entries that do not apply are hidden, not removed: the last case shows two, yet all four
    // still exist.
    EXPECT_EQ(menu.actions().size(), 4);
}

TEST_F(MenuBuilders, TagsMenuTicksTagsEverySelectedItemCarries)
{
    // A tag is ticked when each selected item has it. With 12 and 112 selected that is "home"
    // alone, as 112 lacks "work"; item 5 has no tags but is not selected, so it does not count.
    const TaggedItem a(12, {"work", "home"}), b(112, {"home"}), c(5, {});
    QMenu menu;
    // The tags are placed after these five entries, which must survive a rebuild unchanged.
    for (int i = 0; i < 5; ++i)
        menu.addAction(QStringLiteral("fixed %1").arg(i));
    BuildTagsMenu(&menu, {}, {"home", "work", "travel"}, {&a, &b, &c}, "12,112");
    EXPECT_EQ(describe(menu), "fixed 0|fixed 1|fixed 2|fixed 3|fixed 4|home*|work|travel");
    // "12" alone: item 112 is not selected even though its id contains 12.
    BuildTagsMenu(&menu, {}, {"home", "work", "travel"}, {&a, &b, &c}, "12");
    EXPECT_EQ(describe(menu), "fixed 0|fixed 1|fixed 2|fixed 3|fixed 4|home*|work*|travel");
}

TEST_F(MenuBuilders, ColumnsMenuNeverHidesTheLastColumn)
{
    THeaderLayout view;
    view.Fields = {{1, true, 80, 0, "Subject"}, {2, false, 60, 1, "Due"}, {3, true, 60, 2, "Owner"}};
    QMenu menu;
    menu.addAction("stale");
    menu.addSeparator();
    menu.addAction("Reset columns");
    BuildColumnsPopup(&menu, {}, view);
    EXPECT_EQ(describe(menu), "Subject*|Due|Owner*|-|Reset columns");
    // The values run 0, 1, 2 and not 1, 2, 3 like the field ids. The final 0 belongs to "Reset
    // columns", an ordinary action without a value of its own.
    EXPECT_EQ(tags(menu), (QList<qint64>{0, 1, 2, 0}));
    // This leaves "Subject" as the one visible column, so its entry stays ticked but is disabled
    // and can't be switched off.
    view.Fields[2].Visible = false;
    BuildColumnsPopup(&menu, {}, view);
    EXPECT_EQ(describe(menu), "Subject*~|Due|Owner|-|Reset columns");
}

TEST_F(MenuBuilders, EnableMenuTreeReachesIntoSubmenus)
{
    QMenu menu;
    QAction *plain = menu.addAction("plain");
    QMenu *sub = menu.addMenu("sub");
    QAction *inner = sub->addAction("inner");
    EnableMenuTree(&menu, false);
    EXPECT_FALSE(plain->isEnabled());
    EXPECT_FALSE(inner->isEnabled());
    // The entry that opens the submenu stays enabled, so the user can still open it and see the
    // greyed entries.
    EXPECT_TRUE(sub->menuAction()->isEnabled());
}

TEST_F(MenuBuilders, MenusOnScreen)
{
    FakeCalendars calendars;
    calendars.list = {{5, "Home", 0x00C000, false, ctTasks, 1}, {9, "Projects", 0x0080FF, false, ctTasks, 2}};
    QMenu menu;
    QMenu *priority = menu.addMenu("Priority");
    BuildPriorityMenu(priority, {}, true, 2);
    // This menu is a child of the other for ownership but is not inserted into it, so it adds no
    // entry there.
    QMenu *category = new QMenu(&menu);
    BuildCategoryMenu(
        category, {}, Categories, 11, true, [] {}, true);
    BuildCalendarMenu(&menu, {}, calendars, 9, true);
    // popup() returns at once, unlike exec(), so the test can take its picture while the menu is
    // open.
    category->popup(QPoint(10, 10));
    qrvltest::saveScreenshot(category, "menu_categories");
    // What the pictures must show: the current category checked, each in its own colour.
    EXPECT_TRUE(category->isVisible());
    EXPECT_EQ(describe(*category), "None|Business*|Family|-|Edit categories...");
    EXPECT_EQ(MenuItemColor(category->actions().at(1)), TColor(0x0000FF));
    EXPECT_EQ(MenuItemColor(category->actions().at(2)), TColor(0x00FF00));
    menu.popup(QPoint(10, 10));
    qrvltest::saveScreenshot(&menu, "menu_calendars");
    const QStringList shown = describe(menu).split(u'|');
    // "Priority" was in the menu before the calendars were built, so the comparison is limited to
    // the last four entries.
    EXPECT_EQ(shown.mid(shown.size() - 4), QStringList({"Local~", "   Home", "Shared~", "   Projects*"}));
    EXPECT_EQ(priority->actions().at(1)->text() + (priority->actions().at(1)->isChecked() ? "*" : ""),
              "Very high*");
    QMenu colors;
    BuildTextColorMenu(&colors, {}, clNone, 0x0000FF);
    colors.popup(QPoint(10, 10));
    qrvltest::saveScreenshot(&colors, "menu_text_colour");
    EXPECT_EQ(describe(colors), "No colour||More...");
    EXPECT_EQ(MenuItemTag(colors.actions().at(1)), 0x0000FF) << "the palette shows the current colour";
}
