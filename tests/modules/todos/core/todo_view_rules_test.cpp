// The to-do window's frame as tables: the customized-view bar's reasons, saved views read and
// written, the targets of "use these columns in" and the tool bar's removable items.

#include "modules/todos/core/todo_view_rules.h"

#include "modules/todos/core/todo_shown_rules.h"

#include <gtest/gtest.h>

using namespace ToDos;

// A reason and the customized state are separate answers. Saved view 7 makes the view customized
// without giving a reason, while a TemplateID of -1 does not.
TEST(ToDoViewRules, ReasonsAndCustomizedFollowTheViewState)
{
    struct Case
    {
        const char *Name;
        // The rows name only the fields they change and the others keep their defaults. Designated
        // initializers must follow the order in which the struct declares its fields.
        TToDoViewState State;
        QStringList Links;
        bool Customized;
    };
    const Case cases[] = {
        {"plain", {}, {}, false},
        {"column filter", {.Filtered = true}, {"filtered"}, true},
        {"categories", {.Categories = true}, {"categories"}, true},
        {"private hidden", {.PrivateHidden = true}, {"private"}, true},
        {"completed hidden", {.HideCompleted = true, .QuickFilter = tqfAll}, {"completed"}, true},
        // The completed quick filter shows completed to-dos whatever the view hides.
        {"completed hidden, completed filter",
         {.HideCompleted = true, .QuickFilter = tqfCompleted},
         {},
         false},
        {"saved view alone", {.TemplateID = 7}, {}, true},
        {"customized without a saved view", {.TemplateID = -1}, {}, false},
        {"all, in the bar's order",
         {.Filtered = true,
          .Categories = true,
          .PrivateHidden = true,
          .HideCompleted = true,
          .QuickFilter = 1},
         {"filtered", "categories", "private", "completed"},
         true},
    };
    for (const Case &c : cases) {
        // The table compares the links alone, in the order in which the reasons come back. Their
        // text numbers are checked once, after the loop.
        QStringList links;
        for (const TToDoViewReason &r : ToDoViewReasons(c.State))
            links << r.Link;
        EXPECT_EQ(links, c.Links) << c.Name;
        EXPECT_EQ(ToDoViewIsCustomized(c.State), c.Customized) << c.Name;
    }
    // Each reason shows its own text.
    const std::vector<TToDoViewReason> all =
        ToDoViewReasons({.Filtered = true, .Categories = true, .PrivateHidden = true, .HideCompleted = true});
    // The state above sets no quick filter, and the completed reason is still expected, so the
    // default filter must not be the completed one.
    const std::vector<TToDoViewReason> expected{
        {"filtered", 2010}, {"categories", 2005}, {"private", 2006}, {"completed", 2007}};
    EXPECT_EQ(all, expected);
}

TEST(ToDoViewRules, SavedViewIsReadAsWritten)
{
    TToDoSavedView v;
    v.HideCompleted = true;
    v.HidePrivate = true;
    v.ShowCategories = QStringLiteral("3,9");
    v.SortFields = QStringLiteral("-305,306");
    v.Fields = QStringLiteral("306=200,305=-80,302=20");
    v.DateMode = 3;
    // Filter lines have the same name=value shape as the view's own keys, so reading can tell them
    // apart only by the name.
    v.FilterLines = {QStringLiteral("306=Buy milk"), QStringLiteral("302=1")};
    EXPECT_EQ(ParseToDoSavedView(ToDoSavedViewText(v)), v);

    // Without a date mode the key is not written, and reading leaves the window's mode.
    v.DateMode.reset();
    v.FilterLines.clear();
    const QStringList text = ToDoSavedViewText(v);
    EXPECT_FALSE(text.join(u'\n').contains(QStringLiteral("DateMode")));
    // The comparison covers DateMode too: reading has to leave it without a value, not put a zero
    // there.
    EXPECT_EQ(ParseToDoSavedView(text), v);
}

TEST(ToDoViewRules, SavedViewKeysAreTakenOutOfTheFilterLines)
{
    struct Case
    {
        const char *Name;
        // A line is split at its first equals sign, as values may hold more of them:
        // "Fields=306=100" gives Fields the value "306=100". What is not taken as a key stays in
        // FilterLines in its old order.
        QStringList Text;
        TToDoSavedView Expected;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"keys in any case and order, filter lines kept in order",
         {"306=a", "datemode=1", "HIDECOMPLETED=1", "302=2", "Fields=306=100"},
         {.HideCompleted = true, .Fields = "306=100", .DateMode = 1, .FilterLines = {"306=a", "302=2"}}},
        {"hidden categories dropped, shown ones kept",
         {"HideCategories=4,5", "ShowCategories=7"},
         {.ShowCategories = "7"}},
        {"numbers that are none take the defaults", {"HideCompleted=yes", "HidePrivate=", "DateMode=x"}, {}},
        {"only a key's first line is its value; a second one is a filter line",
         {"SortFields=306", "SortFields=305"},
         {.SortFields = "306", .FilterLines = {"SortFields=305"}}},
        {"blank lines around the filter lines go",
         {"", "306=a", "", "HidePrivate=1", ""},
         {.HidePrivate = true, .FilterLines = {"306=a"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseToDoSavedView(c.Text), c.Expected) << c.Name;
}

TEST(ToDoViewRules, ApplyColumnsTargets)
{
    const QList<qint64> lists{10, 11, 12};
    // The focused list is left out, as it is the source of the columns. Zero is not the id of a
    // list here, so nothing is left out for it.
    EXPECT_EQ(ApplyColumnsMenuLists(11, lists), (QList<qint64>{10, 12}));
    EXPECT_EQ(ApplyColumnsMenuLists(0, lists), lists);
    struct Case
    {
        // Entry 0 stands for all targets, and entry n for the list at n - 1 in
        // ApplyColumnsMenuLists. With 11 focused that menu holds 10 and 12, so entry 2 gives 12
        // and entry 3 gives nothing.
        int Entry;
        qint64 Focused;
        QList<qint64> Expected;
    };
    const Case cases[] = {
        {0, 11, {0, 10, 12}},                                       // the all-lists view and every other list
        {1, 11, {10}},        {2, 11, {12}},           {3, 11, {}}, // past the entries
        {-1, 11, {}},         {0, 0, {0, 10, 11, 12}},              // the all-lists view shown: every list
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApplyColumnsTargets(c.Entry, c.Focused, lists), c.Expected) << c.Entry << " " << c.Focused;
}

TEST(ToDoViewRules, ToolbarItemsBeforeTheThirdAndSeparatorsStay)
{
    // -1 is no item at all, and positions 0 and 1 are fixed. From position 2 on only a separator
    // is refused, as position 3 shows.
    EXPECT_FALSE(ToDosToolbarItemRemovable(-1, false));
    EXPECT_FALSE(ToDosToolbarItemRemovable(0, false));
    EXPECT_FALSE(ToDosToolbarItemRemovable(1, false));
    EXPECT_TRUE(ToDosToolbarItemRemovable(2, false));
    EXPECT_FALSE(ToDosToolbarItemRemovable(3, true));
    EXPECT_TRUE(ToDosToolbarItemRemovable(9, false));
}
