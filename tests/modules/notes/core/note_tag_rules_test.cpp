/*
 * Checks that tag text splits into a cleaned list and that joining this list gives the normalised
 * text.
 */
#include "modules/notes/core/note_tag_rules.h"

#include <gtest/gtest.h>

namespace {

struct TagCase
{
    const char *Tags;
    QStringList Names;
    const char *Text;
};

TEST(NoteTagRules, SplitsCleansAndJoins)
{
    // Commas alone separate tags, so "a b" stays whole; among spellings differing only in case,
    // the first survives.
    const TagCase cases[] = {
        {"", {}, ""},
        {"home", {"home"}, "home"},
        {"home, work", {"home", "work"}, "home, work"},
        {" home ,work,, ", {"home", "work"}, "home, work"},
        {"Home, home, HOME, work", {"Home", "work"}, "Home, work"},
        {"a b, c", {"a b", "c"}, "a b, c"},
    };
    for (const TagCase &c : cases) {
        SCOPED_TRACE(c.Tags);
        EXPECT_EQ(Notes::NoteTagNames(QString::fromUtf8(c.Tags)), c.Names);
        EXPECT_EQ(Notes::NoteTagsText(Notes::NoteTagNames(QString::fromUtf8(c.Tags))),
                  QString::fromUtf8(c.Text));
    }
    // Joining cleans a raw list too: " x " is trimmed, the null string dropped, and "X" repeats
    // "x".
    EXPECT_EQ(
        Notes::NoteTagsText({QStringLiteral(" x "), QString(), QStringLiteral("X"), QStringLiteral("y")}),
        QStringLiteral("x, y"));
}

} // namespace
