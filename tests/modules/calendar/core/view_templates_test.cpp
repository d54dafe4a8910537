/*
 * Checks how a calendar view's settings become template text and are read back, and how a
 * customized view is announced in a bar, its links and the templates box. Parsing and writing are
 * tested separately and then as a round trip, so a change to one side of the text format shows up
 * against the other. The later tests follow the template ID: it helps decide whether a view is
 * customized, and it selects the entry in the box and the action behind it.
 */
#include "modules/calendar/core/view_templates.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

struct ParseCase
{
    const char *Name;
    QStringList Text;
    TViewTemplateState Expected;
};

// The braces fill TViewTemplateState by position. Two flags and three texts stand side by side, so
// a change in the order of its fields could still compile and swap their values without notice.
TViewTemplateState viewTplState(bool HideCompleted, bool HidePrivate, const QString &Categories,
                                const QString &Sort, const QString &Fields, int InGroups,
                                const QStringList &Filters)
{
    return {HideCompleted, HidePrivate, Categories, Sort, Fields, InGroups, Filters};
}

} // namespace

TEST(ViewTemplatesTest, ParseReadsKeysWithDefaultsAndLeavesFilterLines)
{
    // A line whose key is known sets a field, and the rest are kept as filter lines. HideCompleted
    // is cut to its low byte, so 256 becomes 0 and reads as false, while HidePrivate is true for
    // -5. In the Fields line only the first equals sign ends the key; the later ones belong to the
    // value. HideCategories is the exception: it sets nothing and is not kept as a filter line
    // either. Blank lines are dropped at both ends of the filter but kept between its lines.
    const ParseCase cases[] = {
        {"empty text: every default, grouping on", {}, viewTplState(false, false, {}, {}, {}, 1, {})},
        {"all keys",
         {"HideCompleted=1", "HidePrivate=1", "ShowCategories=3,0", "SortFields=-204,206",
          "Fields=206=120,204=-80", "InGroups=0"},
         viewTplState(true, true, "3,0", "-204,206", "206=120,204=-80", 0, {})},
        {"only the low byte of HideCompleted counts",
         {"HideCompleted=256"},
         viewTplState(false, false, {}, {}, {}, 1, {})},
        {"HidePrivate any other number", {"HidePrivate=-5"}, viewTplState(false, true, {}, {}, {}, 1, {})},
        {"a value that is no number takes the default",
         {"HideCompleted=yes", "InGroups=x"},
         viewTplState(false, false, {}, {}, {}, 1, {})},
        {"HideCategories goes unread, names without letter case",
         {"hidecategories=5", "SHOWCATEGORIES=7"},
         viewTplState(false, false, "7", {}, {}, 1, {})},
        {"filter lines stay in order, blank lines around them go",
         {"", "204=1.3.2027", "HideCompleted=1", "218=~AND~", "", "218=work", ""},
         viewTplState(true, false, {}, {}, {}, 1, {"204=1.3.2027", "218=~AND~", "", "218=work"})},
        {"a key's second line is a filter line",
         {"InGroups=0", "InGroups=1"},
         viewTplState(false, false, {}, {}, {}, 0, {"InGroups=1"})},
    };
    for (const ParseCase &c : cases)
        EXPECT_EQ(ParseViewTemplate(c.Text), c.Expected) << c.Name;
}

TEST(ViewTemplatesTest, SavedTextLoadsBackToTheSameView)
{
    // The second state differs from the defaults in each field, so a key that is not written or
    // not read breaks the round trip. Its last filter line has nothing after the equals sign and
    // must survive too.
    const TViewTemplateState states[] = {
        viewTplState(false, false, {}, {}, {}, 1, {}),
        viewTplState(true, true, "4,0", "-204", "201=20,206=200,299=-90", 0,
                     {"203=~INCLUDE~", "203=Work", "206="}),
    };
    for (const TViewTemplateState &s : states)
        EXPECT_EQ(ParseViewTemplate(ViewTemplateText(s)), s);
    // Keys are written even when their value is empty or the default, and in this fixed order.
    EXPECT_EQ(ViewTemplateText(states[0]), QStringList({"HideCompleted=0", "HidePrivate=0", "ShowCategories=",
                                                        "SortFields=", "Fields=", "InGroups=1"}));
}

TEST(ViewTemplatesTest, FieldsTextFollowsHeaderOrderWithHiddenColumnsNegative)
{
    // Each column is given as ID, visible, width and header position. Sorting by position gives
    // 201, 206, 204, 299. The hidden 204 gets its width as -80, and the width 0 of column 299 is
    // written as 1.
    EXPECT_EQ(ViewTemplateFieldsText(
                  {{206, true, 200, 1}, {204, false, 80, 2}, {201, true, 20, 0}, {299, true, 0, 3}}),
              QStringLiteral("201=20,206=200,204=-80,299=1"));
    EXPECT_EQ(ViewTemplateFieldsText({}), QString());
}

TEST(ViewTemplatesTest, CustomizedRuleAndTemplateId)
{
    struct Case
    {
        // Each row sets one member by name and leaves the others at their defaults, so it shows
        // that this member alone is enough. A template ID of -1 does not make a view customized,
        // but 140 does.
        TCustomizedViewState State;
        bool Customized;
    } cases[] = {
        {{}, false},
        {{.Filtered = true}, true},
        {{.Categories = true}, true},
        {{.PrivateHidden = true}, true},
        {{.HideCompleted = true}, true},
        {{.TemplateID = 140}, true},
        {{.TemplateID = -1}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ViewIsCustomizedRule(c.State), c.Customized) << c.State.TemplateID;

    // A view that is not customized gets 0 even if a template ID is still set. A customized one
    // keeps a real ID such as 140, and otherwise gets -1.
    EXPECT_EQ(CustomizedTemplateID(false, 140), 0);
    EXPECT_EQ(CustomizedTemplateID(true, 0), -1);
    EXPECT_EQ(CustomizedTemplateID(true, -1), -1);
    EXPECT_EQ(CustomizedTemplateID(true, 140), 140);
}

TEST(ViewTemplatesTest, BarVisibility)
{
    struct Case
    {
        // The rows fit this order of checks: with Keep set, a visible bar stays visible even if
        // Hidden is set. Otherwise Hidden wins, and after that Pinned or Customized is enough to
        // show the bar. In the last row Visible alone does not keep the bar open.
        bool Visible, Keep, Hidden, Pinned, Customized, Expected;
    } cases[] = {
        {false, false, false, false, false, false}, // default view, not pinned
        {false, false, false, false, true, true},   // customized
        {false, false, false, true, false, true},   // pinned shows the default view too
        {false, false, true, true, true, false},    // the user hid it: a customization keeps it hidden
        {true, true, true, false, false, true},     // after the manager a visible bar stays
        {false, true, false, false, false, false},  // keeping does not show a hidden bar
        {true, false, false, false, false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CustomizedBarVisible(c.Visible, c.Keep, c.Hidden, c.Pinned, c.Customized), c.Expected)
            << c.Visible << c.Keep << c.Hidden << c.Pinned << c.Customized;
}

TEST(ViewTemplatesTest, LinksInOrderAndLabel)
{
    const TCustomizedViewState all{true, true, true, true, 0};
    // The order is fixed by the rule and not by the numbers, as 2010 comes before 2005.
    const std::vector<TCustomizedLink> expected{
        {"filtered", 2010}, {"categories", 2005}, {"private", 2006}, {"completed", 2007}};
    EXPECT_EQ(CustomizedLinks(all), expected);
    EXPECT_TRUE(CustomizedLinks({}).empty());
    const std::vector<TCustomizedLink> two{{"categories", 2005}, {"completed", 2007}};
    EXPECT_EQ(CustomizedLinks({.Categories = true, .HideCompleted = true}), two);

    // Without links the caption stands alone, with no colon after it.
    EXPECT_EQ(CustomizedLabelHtml("Customized view", {}), QStringLiteral("Customized view"));
    // Caption and link texts are escaped, since both end up in HTML; the href carries the link's
    // name, not its shown text.
    EXPECT_EQ(CustomizedLabelHtml("View <1>", {{"filtered", "filtered & more"}, {"private", "private"}}),
              QStringLiteral("View &lt;1&gt;: <a href=\"filtered\">filtered &amp; more</a>, "
                             "<a href=\"private\">private</a>"));

    for (const auto &[link, entry] :
         std::vector<std::pair<const char *, const char *>>{{"categories", "CustomizedClearMI"},
                                                            {"private", "CustomizedShowMI"},
                                                            {"completed", "CustomizedShowComplMI"},
                                                            {"filtered", "CustomizedClearFilterMI"},
                                                            {"other", ""}})
        EXPECT_EQ(CustomizedMenuEntry(link), QLatin1String(entry)) << link;
}

TEST(ViewTemplatesTest, EntriesOfTheTemplatesBox)
{
    // Without saved templates the box offers the default view only, and the entry for managing
    // them is absent as well.
    const TViewTemplateEntries none = ViewTemplateEntries("Default", "Manage", {}, 0);
    // An ASSERT, because the next check reads the first entry and must not run on an empty list.
    ASSERT_EQ(none.Entries.size(), 1u);
    EXPECT_EQ(none.Entries[0], (TViewTemplateEntry{"Default", 0}));
    EXPECT_EQ(none.Selected, 0);

    const TViewTemplateEntries two =
        ViewTemplateEntries("Default", "Manage", {{120, "Work"}, {130, "Home"}}, 130);
    const std::vector<TViewTemplateEntry> expected{
        {"Default", 0}, {"Work", 120}, {"Home", 130}, {"Manage", ViewTemplatesManageEntry}};
    EXPECT_EQ(two.Entries, expected);
    // Selected is a position in the list and not an ID: 130 stands third, after Default and Work,
    // so it is 2. An ID that is not in the list, such as -1 below, selects the default at 0.
    EXPECT_EQ(two.Selected, 2);
    EXPECT_EQ(ViewTemplateEntries("Default", "Manage", {{120, "Work"}}, -1).Selected, 0);

    // The position is looked at first: -1 means that nothing is chosen, although the ID 0 passed
    // with it would otherwise mean the default view.
    EXPECT_EQ(ViewTemplateChoiceOf(-1, 0), TViewTemplateChoice::None);
    EXPECT_EQ(ViewTemplateChoiceOf(0, 0), TViewTemplateChoice::Default);
    EXPECT_EQ(ViewTemplateChoiceOf(2, 130), TViewTemplateChoice::Load);
    EXPECT_EQ(ViewTemplateChoiceOf(3, ViewTemplatesManageEntry), TViewTemplateChoice::Manage);
}
