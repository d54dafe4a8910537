/*
 * Checks how the customisable part of a toolbar, which starts after its first separator, is
 * written as a list of tags and how such a list rearranges a toolbar. A short notation builds the
 * toolbars, and a printer turns the result back into nearly the same notation for comparison.
 * Applying works in place on the item list, so the tests build a new toolbar for each case or go
 * on with one on purpose.
 */
#include "app/utils/toolbar_layout_text.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// "1 | 10 11 | 12 h14 g2:15": tags, "|" a separator line, "_" a gap, "h" a hidden button,
// "g2:" a button of group 2; a minus sign is part of the tag.
TToolbarItemList toolbar(const QString &notation)
{
    TToolbarItemList list;
    for (QString token : notation.split(u' ', Qt::SkipEmptyParts)) {
        TToolbarItem item;
        if (token == "|" || token == "_") {
            item.separator = true;
            item.blankGap = token == "_";
            item.group = 0;
        } else {
            if (token.startsWith("h")) {
                // Group 999 together with the cleared visible flag is the state that applying a
                // layout gives to buttons left out of it.
                item.group = 999;
                item.visible = false;
                token.remove(0, 1);
            } else if (token.startsWith("g2:")) {
                item.group = 2;
                token.remove(0, 3);
            }
            item.tag = token.toInt();
        }
        list.items.push_back(item);
    }
    return list;
}

// The toolbar as the user sees it, hidden buttons listed after "/" with their group.
std::string shown(const TToolbarItemList &list)
{
    QStringList visible, hidden;
    for (const TToolbarItem &i : list.items) {
        if (i.separator)
            visible << (i.blankGap ? "_" : "|");
        else if (!i.visible)
            hidden << QStringLiteral("%1(%2)").arg(i.tag).arg(i.group);
        else
            visible << (std::abs(i.group) == 2 ? "g2:" : "") + QString::number(i.tag);
    }
    return (visible.join(u' ') + " / " + hidden.join(u' ')).toStdString();
}

} // namespace

// In the text, 0 stands for a separator and 2 for one that leads into group 2, so "10 | g2:12"
// becomes "10,2,12". The word "empty" means that no button is shown, which keeps the text itself
// from being empty.
TEST(ToolbarLayoutText, ReadFromAToolbar)
{
    struct Case
    {
        const char *toolbar, *text;
    } cases[] = {
        {"1 | 10 11 | 12", "10,11,0,12"},
        {"1 2 | 10 | g2:12 g2:13 | 14", "10,2,12,13,0,14"},
        {"1 | 10 -825 825 826 11", "10,-825,11"}, // drop-down parts follow their button
        {"1 | 10 | h11 h12", "10"},               // a gap before hidden buttons is dropped
        {"1 | 10 h11 11 |", "10,11"},             // a trailing separator writes nothing
        {"1 | _ _ 10", "0,0,10"},
        {"1 | h10 h11", "empty"},
        {"1 2 3", "empty"}, // no separator: nothing is customisable
        {"| 10", "10"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ToolbarLayoutText(toolbar(c.toolbar)).toStdString(), c.text) << c.toolbar;
}

// The listed buttons come first in the given order, closed by a separator, and the remaining ones
// follow it hidden. Separators inside the layout become gaps. A positive tag such as 825 is a part
// of the drop-down button -825: it moves along with it and is ignored when listed alone.
TEST(ToolbarLayoutText, AppliedToAToolbar)
{
    struct Case
    {
        const char *toolbar, *layout, *after;
    } cases[] = {
        {"1 | 10 11 12", "12,10", "1 | 12 10 | / 11(999)"},
        {"1 | 10 11 12", "10,0,11,2,12", "1 | 10 _ 11 _ g2:12 | / "},
        {"1 | 10 11 12 13", "10,2,11,1,12", "1 | 10 _ g2:11 _ 12 | / 13(999)"},
        {"1 2 | 10 11", "empty", "1 2 | | / 10(999) 11(999)"},
        {"1 | 10 11", "10,4711,11", "1 | 10 11 | / "},                 // a command that is gone
        {"1 | 10 11 12 99", "11,10", "1 | 11 10 | / 12(999) 99(999)"}, // newer buttons stay hidden
        {"1 | 10 825 -825", "-825,10", "1 | -825 825 10 | / "},
        {"1 | 10 825 -825", "825,10", "1 | 10 | / 825(999) -825(999)"},
        {"1 | h10 11", "10", "1 | 10 | / 11(999)"}, // hidden buttons come back
        {"1 | 10 -11", "-11", "1 | -11 | / 10(999)"},
    };
    for (const Case &c : cases) {
        TToolbarItemList list = toolbar(c.toolbar);
        ApplyToolbarLayout(list, c.layout, false);
        EXPECT_EQ(shown(list), c.after) << c.toolbar << " <- " << c.layout;
    }
}

TEST(ToolbarLayoutText, HiddenButtonsKeepTheSignOfTheirGroup)
{
    TToolbarItemList list = toolbar("1 | 10 11");
    // Index 3 is button 11, after button 1, the separator and button 10.
    list.items[3].group = -3;
    ApplyToolbarLayout(list, "10", false);
    // Left out of the layout, button 11 goes to the end; only the size of its group changes, from
    // -3 to -999.
    EXPECT_EQ(list.items.back().group, -999);
    ApplyToolbarLayout(list, "10,2,11", false);
    EXPECT_EQ(shown(list), "1 | 10 _ g2:11 | / ");
    // The gap written for the 2 takes index 3, so button 11 is now at index 4.
    EXPECT_EQ(list.items[4].tag, 11);
    EXPECT_EQ(list.items[4].group, -2);
}

// Reading, applying and reading again must give the same text, and a second application must
// change nothing, such as adding another closing separator.
TEST(ToolbarLayoutText, ReadApplyReadAndApplyingTwiceAreStable)
{
    const char *toolbars[] = {"1 | 10 11 | 12 -825 825 13", "1 2 | 10 | g2:12 g2:13 | 14 h15", "1 | h10 h11"};
    for (const char *t : toolbars) {
        const QString text = ToolbarLayoutText(toolbar(t));
        TToolbarItemList fresh = toolbar(t);
        ApplyToolbarLayout(fresh, text, false);
        EXPECT_EQ(ToolbarLayoutText(fresh), text) << t;
        const std::string once = shown(fresh);
        const size_t size = fresh.items.size();
        ApplyToolbarLayout(fresh, text, false);
        EXPECT_EQ(shown(fresh), once) << t;
        EXPECT_EQ(fresh.items.size(), size) << t;
    }
}

TEST(ToolbarLayoutText, UpdateIsBracketedUnlessTheCallerIsInsideOne)
{
    // Counts the update calls; the items and the layout code are the ordinary ones.
    struct Counting : TToolbarItemList
    {
        int begun = 0, ended = 0;
        void beginUpdate() override { ++begun; }
        void endUpdate() override { ++ended; }
    } list;
    list.items = toolbar("1 | 10").items;
    ApplyToolbarLayout(list, "10", false);
    EXPECT_EQ(list.begun, 1);
    EXPECT_EQ(list.ended, 1);
    // With true as the last argument the caller has already begun an update, so no second one may
    // start.
    ApplyToolbarLayout(list, "10", true);
    EXPECT_EQ(list.begun, 1);
}
