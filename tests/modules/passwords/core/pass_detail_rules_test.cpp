#include "modules/passwords/core/pass_detail_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace Passwords;

TEST(PassDetailRows, WhichFieldsGetARow)
{
    const struct
    {
        const char *name;
        QList<TDetailFieldValue> fields;
        QList<qint32> rows;
        bool panelShown;
    } cases[] = {
        {"a title-only entry",
         {{801, true, false, "Bank"}, {802, true, false, ""}, {803, true, true, ""}},
         {801},
         false},
        {"title and user name", {{801, true, false, "Bank"}, {802, true, false, "anna"}}, {801, 802}, true},
        {"second password and notes never",
         {{801, true, false, "Bank"}, {804, true, true, "s3cond"}, {899, true, false, "a note"}},
         {801},
         false},
        {"blank values count as empty",
         {{801, true, false, "Bank"}, {805, true, false, "  \t "}},
         {801},
         false},
        {"a disabled definition has no row",
         {{801, true, false, "Bank"}, {806, false, false, "hidden"}, {803, true, true, "pw"}},
         {801, 803},
         true},
        {"the definitions' order is kept",
         {{805, true, false, "example.org"}, {801, true, false, "Bank"}, {1001, true, true, "1234"}},
         {805, 801, 1001},
         true},
        {"nothing at all", {}, {}, false},
    };
    for (const auto &c : cases) {
        const QList<qint32> rows = DetailRowFields(c.fields);
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(DetailRowsShown(int(rows.size())), c.panelShown) << c.name;
    }
}

TEST(PassDetailRows, EditorsAndButtons)
{
    const struct
    {
        qint32 field;
        bool masked;
        bool readOnly;
        bool secret;
        unsigned buttons;
    } cases[] = {
        {801, false, false, false, dbNone},
        {802, false, false, false, dbCopy},
        {802, false, true, false, dbCopy},
        {803, true, false, true, dbCopy | dbMask | dbGenerate},
        {803, true, true, true, dbCopy | dbMask},
        // The password stays a secret line even when the user took its mask off.
        {803, false, false, true, dbCopy | dbMask | dbGenerate},
        {1001, true, false, true, dbNone},
        {805, false, false, false, dbNone},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DetailRowIsSecret(c.field, c.masked), c.secret) << c.field << " masked " << c.masked;
        EXPECT_EQ(DetailRowButtons(c.field, c.readOnly), c.buttons) << c.field << " read-only " << c.readOnly;
    }
}

TEST(PassDetailLayout, ColumnsAndRowHeight)
{
    EXPECT_FALSE(DetailTwoColumns(800, 800));
    EXPECT_TRUE(DetailTwoColumns(801, 800));
    EXPECT_FALSE(DetailTwoColumns(1200, 1600));
    const struct
    {
        int base;
        int fontSize;
        int height;
    } cases[] = {{25, 9, 25}, {25, 10, 25}, {25, 11, 28}, {25, 13, 32}, {25, 15, 38}, {50, 15, 50}};
    for (const auto &c : cases)
        EXPECT_EQ(DetailRowHeight(c.base, c.fontSize), c.height) << c.base << " " << c.fontSize;
}

TEST(PassDetailRulesTest, TheNotesEditorTakesItsWholeContent)
{
    const struct
    {
        int content, chrome, least, height;
    } cases[] = {
        {0, 4, 100, 100},   // an empty note keeps room to type
        {90, 4, 100, 100},  // short notes fill the least height
        {94, 4, 100, 100},  // exactly the least height with frame and spare pixels
        {95, 4, 100, 101},  // one pixel more grows the editor
        {400, 4, 100, 406}, // long notes: the page scrolls, not the editor
        {400, 0, 100, 402}, // no frame
        {-5, -3, 100, 100}, // a layout not done yet measures nothing
    };
    for (const auto &c : cases)
        EXPECT_EQ(DetailNotesHeight(c.content, c.chrome, c.least), c.height)
            << c.content << " " << c.chrome << " " << c.least;
}

TEST(PassDetailRulesTest, APageThatCannotBeFilledGivesWayToTheFields)
{
    const struct
    {
        TDetailPage asked;
        bool attachmentsPage, references;
        TDetailPage shown;
    } cases[] = {
        {dpFields, false, false, dpFields},
        {dpFields, true, true, dpFields},
        {dpAttachments, true, false, dpAttachments},
        {dpAttachments, false, true, dpFields}, // the strip on the fields page stands in
        {dpReferences, false, true, dpReferences},
        {dpReferences, true, false, dpFields}, // no references list without the program's
    };
    for (const auto &c : cases)
        EXPECT_EQ(DetailPageShown(c.asked, c.attachmentsPage, c.references), c.shown)
            << c.asked << " " << c.attachmentsPage << " " << c.references;
}

TEST(PassDetailRulesTest, CaptionsTakeTheWidestTextBetweenTheBounds)
{
    const struct
    {
        QList<int> texts;
        int width;
    } cases[] = {
        {{}, 100},            // no row: the least
        {{40, 60}, 100},      // short captions keep the least
        {{40, 131, 90}, 131}, // the widest one shows whole on one line
        {{40, 220}, 220},     // at the bound
        {{300, 90}, 220},     // wider than the bound: it wraps there
    };
    for (const auto &c : cases)
        EXPECT_EQ(DetailCaptionWidth(c.texts, 100, 220), c.width) << c.texts.size();
}

TEST(PassDetailRulesTest, TagButtonsShrinkTogetherToTheRoom)
{
    const struct
    {
        QList<int> texts;
        int padding, fixed, room;
        QList<int> widths;
    } cases[] = {
        {{}, 12, 30, 100, {}},
        {{40, 60}, 12, 30, 500, {52, 72}}, // room enough: the texts' own widths
        {{40, 60}, 12, 30, 154, {52, 72}}, // exactly fitting
        {{40, 60}, 12, 30, 104, {32, 42}}, // half the room for the texts: each halves
        {{40, 60}, 12, 30, 103, {31, 41}}, // rounded down, never over the room
        {{100}, 12, 20, 50, {30}},         // one long tag
        {{40, 60}, 12, 30, 10, {12, 12}},  // no room at all: the padding stays
        {{0, 0}, 12, 0, 5, {12, 12}},      // nothing to shrink
    };
    for (const auto &c : cases) {
        const QList<int> widths = DetailTagWidths(c.texts, c.padding, c.fixed, c.room);
        EXPECT_EQ(widths, c.widths) << c.room;
        int sum = c.fixed;
        for (int w : widths)
            sum += w;
        if (!c.texts.isEmpty() && c.room >= c.fixed + c.padding * int(c.texts.size()))
            EXPECT_LE(sum, c.room) << "the strip fits, room " << c.room;
    }
}

TEST(PassDetailRules, ARebuildOfTheSameEntryWithinThePauseIsLeftOut)
{
    const TDetailBuild last{42, 10000};
    const struct
    {
        const char *name;
        qint64 entry;
        qint64 now;
        bool forced;
        bool searchFocused;
        bool skipped;
    } cases[] = {
        {"same entry, soon after", 42, 10500, false, false, true},
        {"same entry, last millisecond of the pause", 42, 11999, false, false, true},
        {"same entry, pause over", 42, 12000, false, false, false},
        {"another entry", 43, 10500, false, false, false},
        {"forced", 42, 10500, true, false, false},
        {"search box focused", 42, 10500, false, true, false},
        {"clock went back", 42, 9000, false, false, false},
        {"no entry", 0, 10500, false, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DetailBuildSkipped(last, c.entry, c.now, c.forced, c.searchFocused), c.skipped) << c.name;
    EXPECT_FALSE(DetailBuildSkipped(TDetailBuild{}, 0, 0, false, false)) << "nothing built yet";
}

} // namespace
