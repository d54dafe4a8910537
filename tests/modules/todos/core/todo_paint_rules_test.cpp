// Where the to-do tree's painter puts its parts: cell content, pictures by field, the title's
// badges, the section caption row and the quick-add row's line.

#include "modules/todos/core/todo_paint_rules.h"

#include "modules/todos/core/todo_tree_rules.h"

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

// The insets add up independently: with all of them the left is 100 + 3 = 103, the width 80 - 3 -
// 3 = 74, the top 40 + 2 = 42 and the height 21 - 2 - 5 = 14. The main column flag cancels the
// left inset of a first column.
TEST(ToDoPaintRules, CellContentRectangles)
{
    const QRect cell(100, 40, 80, 21);
    const struct
    {
        const char *name;
        TToDoCellPlace place;
        QRect expected;
    } cases[] = {
        {"plain", {}, QRect(100, 40, 80, 21)},
        {"first row drops 2", {true, false, false, false, false}, QRect(100, 42, 80, 19)},
        {"first column in by 3", {false, true, false, false, false}, QRect(103, 40, 77, 21)},
        {"main column keeps its left", {false, true, true, false, false}, QRect(100, 40, 80, 21)},
        {"last column in by 3", {false, false, false, true, false}, QRect(100, 40, 77, 21)},
        {"quick-add row leaves its line's band", {false, false, false, false, true}, QRect(100, 40, 80, 16)},
        {"all at once", {true, true, false, true, true}, QRect(103, 42, 74, 14)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToDoCellContentRect(cell, c.place), c.expected);
    }
}

// Priority, access and recurrence pass on the picture number given in the facts, while
// attachments, reminder and follow-up pick a fixed number from a flag. Title, category and custom
// fields give tpNone even for the filled facts.
TEST(ToDoPaintRules, PicturesByField)
{
    TToDoPictureFacts all;
    all.PriorityPicture = 8;
    all.HasAttachments = true;
    all.AccessPicture = 34;
    all.HasReminder = true;
    all.RecurrencePicture = 35;
    all.FollowsUp = true;
    // Copied from the filled facts so that Completed is the single difference behind 45 instead of
    // 44.
    TToDoPictureFacts doneFollowUp = all;
    doneFollowUp.Completed = true;
    const TToDoPictureFacts none;
    const struct
    {
        qint32 field;
        // A reference, so the facts objects have to be declared before the table and outlive it.
        const TToDoPictureFacts &facts;
        int expected;
    } cases[] = {
        {tfPriority, all, 8},          {tfPriority, none, tpNone}, {tfAttachments, all, 33},
        {tfAttachments, none, tpNone}, {tfAccess, all, 34},        {tfAccess, none, tpNone},
        {tfReminder, all, 36},         {tfReminder, none, tpNone}, {tfRecurrence, all, 35},
        {tfRecurrence, none, tpNone},  {tfFollowUp, all, 44},      {tfFollowUp, doneFollowUp, 45},
        {tfFollowUp, none, tpNone},    {tfTitle, all, tpNone},     {tfCategory, all, tpNone},
        {tfFirstCustom, all, tpNone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(ToDoCellPicture(c.field, c.facts), c.expected);
    }
}

// The first two arguments must both be true unless the third is. For the picture, 42 + (21 - 16) /
// 2 gives 44 with the half dropped; the rectangle's own height of 19 would give 43, so the 21 has
// to be passed separately.
TEST(ToDoPaintRules, CategoryBoxAndPicturePlace)
{
    EXPECT_TRUE(ToDoCellShowsCategoryBox(true, true, false));
    EXPECT_FALSE(ToDoCellShowsCategoryBox(true, false, false));
    EXPECT_FALSE(ToDoCellShowsCategoryBox(false, true, false));
    EXPECT_TRUE(ToDoCellShowsCategoryBox(false, false, true)); // the quick-add row always
    EXPECT_EQ(ToDoPicturePosition(QRect(10, 42, 50, 19), 21, 16), QPoint(14, 44));
}

// Badges are placed from right to left. With both, the second ends at 178 - 6 = 172 and starts at
// 172 - 16 = 156; the last expected number is 4 less than the leftmost badge, here 152. Without a
// completed badge the descendants one moves into the first place at 178.
TEST(ToDoPaintRules, BadgesFromTheTitleCellsRightEnd)
{
    const QRect cell(0, 20, 200, 21);
    const struct
    {
        const char *name;
        // A default QSize is invalid (-1 by -1) and stands for a badge that is not there; its
        // rectangle stays a null QRect.
        QSize completed;
        QSize descendants;
        TToDoBadgeLayout expected;
    } cases[] = {
        // 200 - 6 = 194 is the first badge's right end; width max(7 + 6, 13) + 3 = 16.
        {"both", QSize(7, 13), QSize(7, 13), {QRect(178, 21, 16, 17), QRect(156, 21, 16, 17), 152}},
        {"descendants only", QSize(), QSize(7, 13), {QRect(), QRect(178, 21, 16, 17), 174}},
        // A narrow digit still gets a square-ish badge: the text height decides.
        {"narrow text", QSize(), QSize(3, 13), {QRect(), QRect(178, 21, 16, 17), 174}},
        {"wide number", QSize(), QSize(20, 13), {QRect(), QRect(165, 21, 29, 17), 161}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToDoBadgeLayout(cell, c.completed, c.descendants), c.expected);
    }
}

TEST(ToDoPaintRules, SectionCaptionFont)
{
    // The family must match in full: Segoe UI Light begins the same way but keeps its name and
    // gets bold. A family switched to Semibold is not made bold as well.
    const struct
    {
        const char *family;
        const char *expectedFamily;
        bool bold;
    } cases[] = {
        {"Segoe UI", "Segoe UI Semibold", false},
        {"DejaVu Sans", "DejaVu Sans", true},
        {"Segoe UI Light", "Segoe UI Light", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.family);
        const TToDoCaptionFont font = ToDoSectionCaptionFont(QString::fromLatin1(c.family));
        EXPECT_EQ(font.Family.toStdString(), c.expectedFamily);
        EXPECT_EQ(font.Bold, c.bold);
    }
}

// QRect's right and bottom are inclusive, so the caption ends at y 117, which is 123 - 5 - 1. The
// hit box reaches x 23 and the caption starts at 24, so they touch without sharing a pixel.
TEST(ToDoPaintRules, SectionRowLayout)
{
    // A row 23 high from y 100: its exclusive bottom is 123.
    const QRect row(0, 100, 400, 23);
    const struct
    {
        const char *name;
        bool expanded;
        bool tahoma;
        int glyphTop;
    } cases[] = {
        {"expanded", true, false, 123 - 5 - 15 - 1 + 2},
        {"collapsed sits a pixel lower", false, false, 123 - 5 - 15 - 1 + 1},
        {"tahoma at this scale", true, true, 123 - 5 - 15 - 1 + 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TToDoSectionLayout layout = ToDoSectionLayout(row, c.expanded, c.tahoma);
        EXPECT_EQ(layout.Glyph, QRect(6, c.glyphTop, 16, 16));
        EXPECT_EQ(layout.Text, QRect(QPoint(24, 100), QPoint(399, 117)));
        // The hit box includes both edges: 17 pixels each way.
        EXPECT_EQ(layout.HitBox, QRect(QPoint(7, 102), QPoint(23, 118)));
        EXPECT_TRUE(layout.HitBox.contains(QPoint(23, 118)));
        EXPECT_FALSE(layout.HitBox.contains(QPoint(24, 110)));
        // The glyph lies left of the caption.
        EXPECT_LT(layout.Glyph.right(), layout.Text.left());
    }
    // The first flag adds 2 and the second 1, so each pair of flags has its own index from 0 to 3.
    EXPECT_EQ(ToDoSectionGlyph(false, false), 0);
    EXPECT_EQ(ToDoSectionGlyph(false, true), 1);
    EXPECT_EQ(ToDoSectionGlyph(true, false), 2);
    EXPECT_EQ(ToDoSectionGlyph(true, true), 3);
}

TEST(ToDoPaintRules, QuickAddRowLine)
{
    // The negative left edge shows that positions count from the row and not from zero: -5 + 3 =
    // -2, and 300 - 6 = 294 leaves 3 free on both sides. The line lies at 26 - 2 = 24.
    const QRect row(-5, 0, 300, 26);
    const TToDoQuickAddLines lines = ToDoQuickAddLines(row);
    EXPECT_EQ(lines.Line, QRect(-2, 24, 294, 1));
    EXPECT_EQ(lines.GridRow, QRect(-5, 0, 300, 21));
    // The cells' content ends above the line.
    const QRect content = ToDoCellContentRect(row, {false, false, false, false, true});
    // The content is 26 - 5 = 21 high, so its last pixel row is 20 and the line at 24 stays clear
    // of it.
    EXPECT_LT(content.bottom(), lines.Line.top());
}

} // namespace
