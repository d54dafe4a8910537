// The notes window's format decisions: a title format laid over every run of the title, the
// linked title of an event or to-do made from a note, word and character counts, and the editor
// settings after a word wrap toggle.

#include "modules/notes/core/note_format_rules.h"

#include "app/tagtext/text_tags.h"

#include <gtest/gtest.h>

using namespace Notes;

namespace {

// Holding one tag for each character lets two titles be compared place by place, however
// differently their markup is written.
struct TParsedTitle
{
    QString Text;
    std::vector<TTag> Tags;
};

TParsedTitle parse(const QString &TagText)
{
    TTagsList list;
    list.SetTagText(TagText);
    // The tags of all lines go into one flat vector, so line borders show only in Text.
    TParsedTitle out{list.Text(), {}};
    for (int l = 0; l < list.Count(); ++l)
        for (const TTag &tag : list[l])
            out.Tags.push_back(tag);
    return out;
}

struct TFormatCase
{
    const char *Name;
    const char *Title;
    TTitleFormat Kind;
    // For the style kinds this is a switch, where 0 clears and anything else sets; for the two
    // colour kinds it is the colour itself.
    qint32 Value;
};

class TitleFormatTable : public ::testing::TestWithParam<TFormatCase>
{
};

TEST_P(TitleFormatTable, EveryCharacterTakesTheFormatAndTheRestStays)
{
    const TFormatCase &c = GetParam();
    const QString before = QString::fromUtf8(c.Title);
    const TParsedTitle was = parse(before);
    const TParsedTitle now = parse(FormattedTitle(before, c.Kind, c.Value));
    // The sizes must match before the loop, which runs over the new tags and uses the same index
    // in the old ones.
    ASSERT_EQ(now.Text, was.Text);
    ASSERT_EQ(now.Tags.size(), was.Tags.size());
    // Without a single tag the loop would check nothing and the case would pass.
    ASSERT_FALSE(now.Tags.empty());
    for (size_t i = 0; i < now.Tags.size(); ++i) {
        const TTag &a = was.Tags[i];
        const TTag &b = now.Tags[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(b.URL, a.URL);
        switch (c.Kind) {
        case TTitleFormat::Bold:
        case TTitleFormat::Italic:
        case TTitleFormat::Underline: {
            const TFontStyle bit = c.Kind == TTitleFormat::Bold     ? fsBold
                                   : c.Kind == TTitleFormat::Italic ? fsItalic
                                                                    : fsUnderline;
            // This must hold for characters that had the bit as well as for those that did not: in
            // PartlyBoldMadePlain "Half" loses bold and " bold" stays without it.
            EXPECT_EQ(b.Style.testFlag(bit), c.Value != 0);
            // The other style bits and the colours are the character's own still.
            EXPECT_EQ(b.Style & ~TFontStyles(bit), a.Style & ~TFontStyles(bit));
            EXPECT_EQ(b.Color, a.Color);
            EXPECT_EQ(b.BgColor, a.BgColor);
            break;
        }
        case TTitleFormat::TextColor:
            EXPECT_EQ(b.Color, TColor(c.Value));
            EXPECT_EQ(b.Style, a.Style);
            EXPECT_EQ(b.BgColor, a.BgColor);
            break;
        case TTitleFormat::BackColor:
            EXPECT_EQ(b.BgColor, TColor(c.Value));
            EXPECT_EQ(b.Style, a.Style);
            EXPECT_EQ(b.Color, a.Color);
            break;
        }
    }
}

// EntitiesKept guards the escaping: its title shows as the seven characters "a <b> c", and if they
// were written back unescaped, <b> would be read as a tag and the text comparison would fail. The
// lambda turns Name into part of the test's name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Runs, TitleFormatTable,
    ::testing::Values(TFormatCase{"PlainMadeBold", "Plain title", TTitleFormat::Bold, 1},
                      TFormatCase{"PartlyBoldMadeBold", "<b>Half</b> bold", TTitleFormat::Bold, 1},
                      TFormatCase{"PartlyBoldMadePlain", "<b>Half</b> bold", TTitleFormat::Bold, 0},
                      TFormatCase{"ItalicOverBold", "<b>Bold</b> and <u>under</u>", TTitleFormat::Italic, 1},
                      TFormatCase{"UnderlineCleared", "<u>a</u>b<u>c</u>", TTitleFormat::Underline, 0},
                      TFormatCase{"RedOverTwoColours", "<font color=#00ff00>green</font> plain",
                                  TTitleFormat::TextColor, 0x0000FF},
                      TFormatCase{"BackgroundOverBold", "<b>x</b>yz", TTitleFormat::BackColor, 0x00FFFF},
                      TFormatCase{"EntitiesKept", "a &lt;b&gt; c", TTitleFormat::Bold, 1}),
    [](const ::testing::TestParamInfo<TFormatCase> &Info) { return std::string(Info.param.Name); });

// These checks compare the markup itself, which the parsed comparison of the table cannot do:
// neighbouring runs that end up with the same format must merge into one pair of tags, and
// clearing must leave no tags behind.
TEST(TitleFormat, BoldTwiceOverAMixedTitleIsOneRun)
{
    const QString once = FormattedTitle(QStringLiteral("<b>Half</b> bold"), TTitleFormat::Bold, 1);
    EXPECT_EQ(once, QStringLiteral("<b>Half bold</b>"));
    EXPECT_EQ(FormattedTitle(once, TTitleFormat::Bold, 0), QStringLiteral("Half bold"));
}

// A style counts as soon as some part of the title has it: bold covers only x and underline only
// y, yet both are reported. Upper-case tags count too, while an escaped &lt;b&gt; is plain text
// and sets nothing.
TEST(TitleFormat, StyleChecksReadTheStoredMarkup)
{
    EXPECT_EQ(TitleStyleChecks(QStringLiteral("<B>x</B><u>y</u>")), (TTitleStyleChecks{true, false, true}));
    EXPECT_EQ(TitleStyleChecks(QStringLiteral("a &lt;b&gt; c")), (TTitleStyleChecks{}));
    EXPECT_EQ(TitleStyleChecks(QStringLiteral("<i>z</i>")), (TTitleStyleChecks{false, true, false}));
}

TEST(ConvertedTitle, NeitherTheLinkNorTheTitleAddsMarkup)
{
    // The quotes, the ampersand, the > and the <b> could each end the link's attribute or start a
    // tag if they were put into the markup as they are. The title carries an unclosed <b> for the
    // same reason.
    const QString link = QStringLiteral("qrvl://db/note?id=5&x=\"q\"><b>");
    const QString title = QStringLiteral("Plan <b>bold\" & \"quoted\"");
    const QString made = ConvertedNoteTitle(link, title);
    TTagsList list;
    list.SetTagText(made);
    // The whole title shows as written, as one link to the note, without any style.
    EXPECT_EQ(list.Text(), title);
    // Stops here unless there is exactly one line, because the checks below read list[0].
    ASSERT_EQ(list.Count(), 1);
    ASSERT_EQ(list[0].Count(), title.size());
    for (const TTag &tag : list[0]) {
        EXPECT_EQ(tag.URL, link);
        // Bold would show up if the <b> of the link or of the title had been taken for markup.
        EXPECT_FALSE(tag.Style.testFlag(fsBold));
    }
}

struct TCountCase
{
    const char *Name;
    QStringList Texts;
    // In order: words, characters without white space, all characters. "two words" gives 2, 8 and
    // 9.
    TTextCounts Counts;
};

class CountTable : public ::testing::TestWithParam<TCountCase>
{
};

TEST_P(CountTable, WordsAndCharacters)
{
    EXPECT_EQ(CountTexts(GetParam().Texts), GetParam().Counts);
}

// Line breaks separate words but are not characters: "a\tb\r\nc d" has four letters, a tab and a
// space, so 6 in all. Pages are counted one by one and added, 7 + 9 = 16 for TwoPages. A no-break
// space splits words like a space, yet it counts among the characters that are not white space.
INSTANTIATE_TEST_SUITE_P(
    Texts, CountTable,
    ::testing::Values(
        TCountCase{"None", {}, {0, 0, 0}}, TCountCase{"Empty", {QString()}, {0, 0, 0}},
        TCountCase{"OneLine", {QStringLiteral("two words")}, {2, 8, 9}},
        TCountCase{"TabsAndBreaks", {QStringLiteral("a\tb\r\nc d")}, {4, 4, 6}},
        TCountCase{"OnlySpaces", {QStringLiteral("  \t ")}, {0, 0, 4}},
        TCountCase{"TwoPages", {QStringLiteral("one two"), QStringLiteral("three\nfour")}, {4, 15, 16}},
        TCountCase{"NoBreakSpaceIsACharacter", {QStringLiteral("a\u00A0b")}, {2, 3, 3}}),
    [](const ::testing::TestParamInfo<TCountCase> &Info) { return std::string(Info.param.Name); });

TEST(CountsText, EachPlaceholderTakesTheNextCount)
{
    EXPECT_EQ(CountsText(QStringLiteral("Words: %d. No spaces: %d. All: %d."), {3, 14, 15}),
              QStringLiteral("Words: 3. No spaces: 14. All: 15."));
    // With fewer placeholders than counts, the remaining counts are left out.
    EXPECT_EQ(CountsText(QStringLiteral("%d only"), {7, 1, 2}), QStringLiteral("7 only"));
}

TEST(WordWrap, ToggleWithAndWithoutRuler)
{
    struct TCase
    {
        TWrapSettings Now, After;
        bool Wraps;
    };
    // With the ruler on, switching wrap off also sets the third value to 0, and the editor still
    // wraps; without the ruler that value survives the toggle. Switching wrap on again does not
    // bring a lost 40 back, as the third case starts and ends with 0.
    const TCase cases[] = {
        {{true, false, 40}, {false, false, 40}, false},
        {{true, true, 40}, {false, true, 0}, true},
        {{false, true, 0}, {true, true, 0}, true},
        {{false, false, 12}, {true, false, 12}, true},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(WrapSettingsAfterToggle(c.Now), c.After);
        EXPECT_EQ(EditorWraps(WrapSettingsAfterToggle(c.Now)), c.Wraps);
    }
}

} // namespace
