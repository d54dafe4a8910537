// What a column's drop-down offers per to-do and the names of the stored filters.

#include "modules/todos/core/todo_column_filter.h"

#include "modules/todos/core/todo_tree_rules.h"

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

// Tags are split at the commas and lose the space around them, and a duration carries its length
// in minutes as the value. With no due date there is no length to work out, so the empty text with
// 0 is offered.
TEST(ToDoColumnFilter, OffersPerColumn)
{
    using O = QList<TColumnFilterOffer>;
    // A TDateTime counts days, so 1.5 / 24 is an hour and a half, 90 minutes, and + 2 is 2 * 24 *
    // 60 = 2880.
    const TDateTime start = 46000.25; // 6:00
    const struct
    {
        const char *Name;
        qint32 Field;
        QString Text;
        QString Tags;
        TDateTime Start, Due;
        O Offers;
    } cases[] = {
        {"tags one by one", tfTags, "x", "red, blue,green", 0, 0, O{{"red", 0}, {"blue", 0}, {"green", 0}}},
        {"one tag whole", tfTags, "x", "big job", 0, 0, O{{"big job", 0}}},
        {"no tags: the empty value", tfTags, "x", "", 0, 0, O{{"", 0}}},
        {"duration in minutes", tfDuration, "1:30", "", start, start + 1.5 / 24, O{{"1:30", 90}}},
        {"duration over days", tfDuration, "2d", "", start, start + 2, O{{"2d", 2880}}},
        {"duration without a due date", tfDuration, "", "", start, 0, O{{"", 0}}},
        {"any other column: its text", tfDue, "4/5/2026", "red", start, start + 1, O{{"4/5/2026", 0}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColumnFilterOffers(c.Field, c.Text, c.Tags, c.Start, c.Due), c.Offers) << c.Name;
}

TEST(ToDoColumnFilter, TemplateNames)
{
    // The number itself is the name; -1 shares the name "0" instead of getting a negative one.
    EXPECT_EQ(ColumnFilterTemplateName(4711), QStringLiteral("4711"));
    EXPECT_EQ(ColumnFilterTemplateName(0), QStringLiteral("0"));
    EXPECT_EQ(ColumnFilterTemplateName(-1), QStringLiteral("0")) << "no list focused";
}

} // namespace
