/*
 * Covers helpers behind window commands that work on plain values: sharing a row's width among tag
 * buttons, building HTML for printing, stepping a font size and splitting a tag list. The width
 * test is parameterised and, besides the expected numbers, checks that the buttons fit their row.
 * For printing, one function builds the header lines and another puts a header at the start of the
 * body.
 */
#include "modules/message/core/window_commands.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace WindowCommands;

namespace {

// One row of buttons: texts holds the caption widths alone, expected the whole buttons with
// padding and close part but without the gap before them. A fitting caption of 40 thus gives 40 +
// 12 + 15 = 67.
struct TagRowCase
{
    const char *name;
    std::vector<int> texts;
    int rowWidth;
    // Shares are cut down to whole numbers, 52.8 to 52, so together they can't exceed the room.
    std::vector<int> expected;
};

class TagButtonWidthsTest : public ::testing::TestWithParam<TagRowCase>
{
};

TEST_P(TagButtonWidthsTest, WidthsFitTheRow)
{
    const TagRowCase &c = GetParam();
    // Gap, Padding and CloseWidth keep the defaults of TTagRowInput. The expected numbers rest on
    // these, so changing a default means working out the rows anew.
    TTagRowInput in;
    in.TextWidths = c.texts;
    in.RowWidth = c.rowWidth;
    const std::vector<int> widths = TagButtonWidths(in);
    EXPECT_EQ(widths, c.expected);
    // A narrowed row never ends beyond its width (the gaps stand before each button).
    const int right = std::accumulate(widths.begin(), widths.end(), 0) + in.Gap * int(widths.size());
    // Only a row whose fixed parts alone are too wide may overflow.
    if (right > c.rowWidth) {
        // Two buttons in a row of 40 need 2 * 31 = 62 without any caption. Overflow must be
        // exactly this sum, which proves that the captions were given nothing.
        EXPECT_EQ(right, int(widths.size()) * (in.Gap + in.Padding + in.CloseWidth)) << c.name;
    }
}

// Fixed parts per button: gap 4 + padding 12 + close 15 = 31.
INSTANTIATE_TEST_SUITE_P(
    Rows, TagButtonWidthsTest,
    ::testing::Values(
        TagRowCase{"none", {}, 100, {}}, TagRowCase{"fits", {40, 60}, 500, {67, 87}},
        TagRowCase{"ends exactly at the edge", {40, 60}, 4 + 67 + 4 + 87, {67, 87}},
        // Right edge 4+67+4+87 = 162 > 150; C = 162 - 100 = 62; room 88: 40*88/100 = 35.2, 60*88/100 = 52.8.
        TagRowCase{"too wide narrows in proportion", {40, 60}, 150, {35 + 27, 52 + 27}},
        // Twenty captions of 100: fixed 20*31 = 620, room 980, each 49.
        TagRowCase{"twenty long tags", std::vector<int>(20, 100), 1600, std::vector<int>(20, 49 + 27)},
        TagRowCase{"no room for captions at all", {50, 50}, 40, {27, 27}}),
    [](const ::testing::TestParamInfo<TagRowCase> &info) {
        // GoogleTest takes only letters, digits and underscores in the name of a parameterised
        // case, and the names must stay distinct after the replacement.
        std::string name = info.param.name;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(WindowCommandsPrint, PlainBodyKeepsLinesAndEscapes)
{
    // CR LF and a lone LF each give one <br>, so the blank line survives as two; pre-wrap keeps
    // runs of blanks.
    const QString html = PlainBodyToPrintHTML(QStringLiteral("a < b\r\n\r\n<i>x</i> & y\nlast"));
    EXPECT_EQ(html, QStringLiteral("<div style=\"white-space:pre-wrap\">a &lt; b<br><br>&lt;i&gt;x&lt;/i&gt; "
                                   "&amp; y<br>last</div>"));
}

TEST(WindowCommandsPrint, HeaderEscapesUserTextAndLeavesOutAnEmptyCc)
{
    // The HTML members are inserted as they are and must come already escaped, while the subject
    // is escaped here. CcHTML is still empty, which drops the whole line although its label is
    // set.
    TPrintHeader header;
    header.FromLabel = QStringLiteral("From");
    header.FromHTML = QStringLiteral("<a>me</a>");
    header.ToLabel = QStringLiteral("To");
    header.ToHTML = QStringLiteral("<a>you</a>");
    header.CcLabel = QStringLiteral("Cc");
    header.DateLabel = QStringLiteral("Date");
    header.DateText = QStringLiteral("1/2/2026 10:00");
    header.SubjectLabel = QStringLiteral("Title");
    header.Subject = QStringLiteral("<script>x</script> & more");
    EXPECT_EQ(PrintHeaderHTML(header),
              QStringLiteral("From: <a>me</a><br>To: <a>you</a><br>Date: 1/2/2026 10:00<br>"
                             "Title: &lt;script&gt;x&lt;/script&gt; &amp; more<br><br>"));
    header.CcHTML = QStringLiteral("<a>c</a>");
    EXPECT_TRUE(PrintHeaderHTML(header).contains(QStringLiteral("To: <a>you</a><br>Cc: <a>c</a><br>Date: ")));
}

TEST(WindowCommandsPrint, HeaderGoesFirstInTheBody)
{
    const QString header = QStringLiteral("H<br>");
    struct Case
    {
        QString body;
        // True means the body is a mere piece and gets a whole document around it. False looks for
        // the opening body tag, in any case and with attributes, and puts the header right after
        // it, or at the very front if there is none.
        bool fragment;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("<html><head><style>body{}</style></head><BODY class=\"x\"><p>t</p></body></html>"),
         false,
         QStringLiteral(
             "<html><head><style>body{}</style></head><BODY class=\"x\">H<br><p>t</p></body></html>")},
        {QStringLiteral("<p>no body tag</p>"), false, QStringLiteral("H<br><p>no body tag</p>")},
        // A tag merely starting with "body" is no body.
        {QStringLiteral("<bodyx><body>t</body>"), false, QStringLiteral("<bodyx><body>H<br>t</body>")},
        {QStringLiteral("<div>p</div>"), true,
         QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>H<br><div>p</div>"
                        "</body></html>")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PrintDocument(header, c.body, c.fragment), c.expected) << c.body.toStdString();
}

TEST(WindowCommandsZoom, StepsStopAtOnePoint)
{
    // The size never falls below 1: from 2 a step down gives 1, and from 1 it stays there.
    const struct
    {
        int size, step, expected;
    } steps[] = {{10, 1, 11}, {10, -1, 9}, {1, -1, 1}, {2, -1, 1}};
    for (const auto &s : steps)
        EXPECT_EQ(ZoomedStyleSize(s.size, s.step), s.expected) << s.size << " " << s.step;
}

TEST(WindowCommandsTags, ListTrimsDropsEmptyAndSorts)
{
    // Splitting at the commas gives five pieces, of which two are empty once trimmed. Without
    // sorting the other three keep the order of the text.
    EXPECT_EQ(TagList(QStringLiteral(" work, ,home,Alpha ,"), false),
              (QStringList{QStringLiteral("work"), QStringLiteral("home"), QStringLiteral("Alpha")}));
    EXPECT_EQ(TagList(QStringLiteral("work,home,Alpha"), true),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("home"), QStringLiteral("work")}));
    // A bare split of an empty text would give one empty entry.
    EXPECT_TRUE(TagList(QString(), true).isEmpty());
}

} // namespace
