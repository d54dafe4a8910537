/*
 * Checks the style conversion functions on plain values, without a frame or a document. A test
 * fills a text or paragraph style and a TFormatState, passes a command code and looks at the style
 * changed in place. What a command switches on or off, and the colours it uses, come from the
 * state and not from the run, so the same code can give different results. Many cases are table
 * rows with a label that is printed on failure. The last tests cover looking up styles by name and
 * choosing the combo line for the caret.
 */
#include "ui/richtext/editor/format_logic.h"

#include <gtest/gtest.h>

namespace {

// Gives black, unraised text without style bits unless told otherwise, so a case names only what
// matters to it.
TFontInfo font(int Size, int Style = 0, QColor Color = QColor(0, 0, 0), int VShift = 0)
{
    TFontInfo f;
    f.Size = Size;
    f.Style = Style;
    f.Color = Color;
    f.VShift = VShift;
    return f;
}

} // namespace

TEST(FormatConversion, TextCodesChangeTheStyleCopy)
{
    struct Case
    {
        const char *what;
        TFontInfo in;
        int code;
        TFormatState state;
        int size, style, vshift;
    };
    TFormatState boldOn;
    // The state says what the command should result in. A run that is bold already stays bold with
    // boldOn, so mixed selections become uniform.
    boldOn.CurFontStyle = fsBold;
    TFormatState boldOff;
    TFormatState sup;
    // 1 asks for superscript and -1 for subscript; the untouched default takes either one off.
    sup.ScriptState = 1;
    TFormatState sub;
    sub.ScriptState = -1;
    TFormatState none;
    TFormatState typed;
    typed.SizeText = QStringLiteral("abc");
    TFormatState size20;
    size20.SizeText = QStringLiteral("20");
    // Expected values come last in a row: size, style bits, shift. 12 points shrink to 9 in a
    // script and grow back to 12; going from superscript to subscript keeps 9 and only flips 36 to
    // -36. Sizes move along a list, so 13 goes to 14 or 12, and they stop at 72 and 8.
    const Case cases[] = {
        {"bold set from the frame state on a plain run", font(12), fcBold, boldOn, 12, fsBold, 0},
        {"bold set on a bold run stays bold", font(12, fsBold), fcBold, boldOn, 12, fsBold, 0},
        {"bold off removes it", font(12, fsBold | fsItalic), fcBold, boldOff, 12, fsItalic, 0},
        {"superscript on 12 points", font(12), fcSuperscript, sup, 9, 0, 36},
        {"superscript off restores 12 points", font(9, 0, QColor(0, 0, 0), 36), fcSuperscript, none, 12, 0, 0},
        {"subscript on superscript text", font(9, 0, QColor(0, 0, 0), 36), fcSubscript, sub, 9, 0, -36},
        {"size up from 72", font(72), fcSizeUp, none, 72, 0, 0},
        {"size down from 8", font(8), fcSizeDown, none, 8, 0, 0},
        {"size up from 13", font(13), fcSizeUp, none, 14, 0, 0},
        {"size down from 13", font(13), fcSizeDown, none, 12, 0, 0},
        {"typed size that is no number", font(13), fcFontSize, typed, 10, 0, 0},
        {"typed size", font(13), fcFontSize, size20, 20, 0, 0},
    };
    for (const Case &c : cases) {
        TFontInfo s = c.in;
        // A changed copy must lose its name, or it could be mistaken for the named style it came
        // from.
        s.StyleName = QStringLiteral("Named");
        // True is returned even when the values stay the same, as with size up from 72.
        EXPECT_TRUE(ConvertTextStyle(s, 3, c.code, c.state)) << c.what;
        EXPECT_EQ(s.Size, c.size) << c.what;
        EXPECT_EQ(s.Style, c.style) << c.what;
        EXPECT_EQ(s.VShift, c.vshift) << c.what;
        EXPECT_TRUE(s.StyleName.isEmpty()) << c.what;
    }
}

TEST(FormatConversion, HighlightTakesTheContrastOfTheTheme)
{
    struct Case
    {
        const char *what;
        QColor text;
        QColor back;
        bool dark;
        QColor expectedText;
    };
    const QColor black(0, 0, 0), white(255, 255, 255), red(255, 0, 0);
    // Only text that would vanish is recoloured: white in the light theme, black in the dark one.
    // Red stays red. An invalid QColor() means no highlight yet; text that has one keeps its
    // colour and only the background is replaced.
    const Case cases[] = {
        {"white text, light theme", white, QColor(), false, black},
        {"black text, dark theme", black, QColor(), true, white},
        {"black text, light theme", black, QColor(), false, black},
        {"red text, dark theme", red, QColor(), true, red},
        {"already highlighted white text keeps its colour", white, QColor(0, 255, 0), false, white},
    };
    for (const Case &c : cases) {
        TFontInfo s = font(12, 0, c.text);
        s.BackColor = c.back;
        TFormatState st;
        st.DarkTheme = c.dark;
        // The new highlight is the same in all rows, so a difference in the result can come only
        // from the text, the old background or the theme.
        st.LastBackColor = QColor(255, 255, 0);
        ASSERT_TRUE(ConvertTextStyle(s, 0, fcBackColor, st));
        EXPECT_EQ(s.Color, c.expectedText) << c.what;
        EXPECT_EQ(s.BackColor, QColor(255, 255, 0)) << c.what;
    }
}

TEST(FormatConversion, SearchHighlightsAreNamedAfterTheirStyleAndLeftAlone)
{
    TFormatState st;
    TFontInfo s = font(12);
    // The second argument is the number of the style being converted. It goes into the name "MS_7"
    // and into NextStyleNo, which keeps a link from the highlighted copy to its source.
    ASSERT_TRUE(ConvertTextStyle(s, 7, fcSearchHighlight, st));
    EXPECT_EQ(s.StyleName, QStringLiteral("MS_7"));
    EXPECT_EQ(s.NextStyleNo, 7);
    EXPECT_EQ(s.BackColor, st.Highlight);
    // Met again (overlapping words): nothing changes.
    TFontInfo again = s;
    // Returns false and keeps "MS_7" although 9 is passed, so the link to the first style survives
    // a second hit.
    EXPECT_FALSE(ConvertTextStyle(again, 9, fcSearchHighlight, st));
    EXPECT_EQ(again.StyleName, QStringLiteral("MS_7"));
    EXPECT_EQ(again.BackColor, s.BackColor);
    // The added copy keeps its "MS_" name.
    TFontInfos styles;
    styles.append(font(12));
    // The list holds only the plain style at 0 and the highlighted one differs from it, so it is
    // appended at index 1.
    const int added = FindOrAddTextStyle(styles, s, 0, fcSearchHighlight);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(styles.at(added).StyleName, QStringLiteral("MS_7"));
    // Dark theme: light yellow behind black.
    st.DarkTheme = true;
    TFontInfo dark = font(12, 0, QColor(255, 255, 255));
    ConvertTextStyle(dark, 0, fcSearchHighlight, st);
    EXPECT_EQ(dark.BackColor, QColor(0xFF, 0xEE, 0x80));
    // The white text has to turn black too, since the dark theme's highlight is itself light.
    EXPECT_EQ(dark.Color, QColor(0, 0, 0));
}

TEST(FormatConversion, ParagraphCodes)
{
    struct Case
    {
        const char *what;
        int left;
        int code;
        bool boxes;
        int expected;
    };
    // A step is 20, or 48 when the selection has check boxes, and the result stays within 0 and
    // 200. So 10 - 20 gives 0, 190 + 20 gives 200, 100 - 48 gives 52 and 160 + 48 gives 200.
    const Case cases[] = {
        {"less indent at 10", 10, fcIndentLess, false, 0},
        {"more indent at 190", 190, fcIndentMore, false, 200},
        {"more indent at 40", 40, fcIndentMore, false, 60},
        {"less indent with check boxes", 100, fcIndentLess, true, 52},
        {"more indent with check boxes at 160", 160, fcIndentMore, true, 200},
    };
    for (const Case &c : cases) {
        TParaInfo p;
        p.LeftIndent = c.left;
        TFormatState st;
        st.SelectionHasCheckBoxes = c.boxes;
        ConvertParaStyle(p, c.code, st);
        EXPECT_EQ(p.LeftIndent, c.expected) << c.what;
    }
    TParaInfo p;
    TFormatState st;
    // The alignment is taken from the state; the code only says that an alignment command is
    // running.
    st.CurAlignment = rvaCenter;
    ConvertParaStyle(p, fcAlignCenter, st);
    EXPECT_EQ(p.Alignment, rvaCenter);
    st.CaretOnCheckBox = true;
    st.CheckBoxIndent = 18;
    ConvertParaStyle(p, fcCheckBoxIndent, st);
    EXPECT_EQ(p.LeftIndent, 18);
    // The negative first indent cancels the left one: the first line starts at 18 - 18 = 0, where
    // the box stands, and the following lines at 18.
    EXPECT_EQ(p.FirstIndent, -18);
}

TEST(FormatConversion, TemplatesApplyOnlyTheirValidProperties)
{
    TRVStyleTemplate t;
    t.Id = 4;
    t.Name = QStringLiteral("Quote");
    t.TextStyle = font(20, fsItalic, QColor(255, 0, 0));
    t.TextStyle.FontName = QStringLiteral("Serif");
    // Only size and italic are marked valid. The red colour and the "Serif" font are set on
    // purpose to show that unmarked values are ignored.
    t.ValidText = rvfiSize | rvfiItalic;
    t.ParaStyle.Alignment = rvaRight;
    t.ParaStyle.LeftIndent = 40;
    // The left indent of 40 is not marked, so the paragraph below must stay at 0.
    t.ValidPara = rvpiAlignment;
    TFormatState st;
    st.Template = &t;
    TFontInfo s = font(12, fsBold);
    s.FontName = QStringLiteral("Arial");
    ASSERT_TRUE(ConvertTextStyle(s, 0, fcTextTemplate, st));
    EXPECT_EQ(s.Size, 20);
    // Italic is added and the run's own bold stays, because the template does not declare bold as
    // one of its properties.
    EXPECT_EQ(s.Style, fsBold | fsItalic);
    EXPECT_EQ(s.FontName, QStringLiteral("Arial"));
    EXPECT_EQ(s.Color, QColor(0, 0, 0));
    EXPECT_EQ(s.StyleTemplateId, 4);
    // The text also records whose paragraph part it was formatted with; the style combo uses that
    // as its second choice.
    EXPECT_EQ(s.ParaStyleTemplateId, 4);
    TParaInfo p;
    ConvertParaStyle(p, fcParaTemplate, st);
    EXPECT_EQ(p.Alignment, rvaRight);
    EXPECT_EQ(p.LeftIndent, 0);
    EXPECT_EQ(p.StyleTemplateId, 4);
    // Without a chosen line nothing is applied.
    st.Template = nullptr;
    TFontInfo untouched = font(12);
    // False tells the caller that there is nothing to convert, so a missing template is not an
    // error.
    EXPECT_FALSE(ConvertTextStyle(untouched, 0, fcTextTemplate, st));
    // The default template's black text takes the window text colour.
    TRVStyleTemplate d;
    d.Id = 1;
    d.Name = QLatin1String(DefaultStyleTemplateName);
    d.TextStyle = font(11);
    d.ValidText = DefaultTemplateTextProperties;
    st.Template = &d;
    // An unusual colour, so the check below cannot pass with the template's black or the run's
    // red.
    st.WindowText = QColor(10, 20, 30);
    TFontInfo red = font(12, 0, QColor(255, 0, 0));
    ConvertTextStyle(red, 0, fcTextTemplate, st);
    EXPECT_EQ(red.Color, QColor(10, 20, 30));
    EXPECT_EQ(red.Size, 11);
}

TEST(FormatConversion, StylesByName)
{
    TRVStyle st;
    st.TextStyles[0].StyleName = QStringLiteral("5");
    TFontInfo second;
    second.StyleName = QStringLiteral("5");
    st.TextStyles.append(second);
    // Styles 0 and 1 are both called "5" and the later one is returned. A name that is not found
    // gives -1.
    EXPECT_EQ(TextStyleIndexByName(st, QStringLiteral("5")), 1);
    EXPECT_EQ(TextStyleIndexByName(st, QStringLiteral("6")), -1);
    st.ParaStyles[0].StyleName = QStringLiteral("x");
    EXPECT_EQ(ParaStyleIndexByName(st, QStringLiteral("x")), 0);
    // Names are compared with regard to case, so "X" does not find "x".
    EXPECT_EQ(ParaStyleIndexByName(st, QStringLiteral("X")), -1);
}

// The style line the combo shows for the caret: the text style's template first, then the
// template whose paragraph part formatted the text, then the paragraph's, then the first one.
TEST(FormatConversion, StyleComboFollowsTheCaretsTemplate)
{
    QList<TRVStyleTemplate> templates;
    for (int id : {1, 5, 7}) {
        TRVStyleTemplate t;
        t.Id = id;
        templates << t;
    }
    struct Case
    {
        int TextTemplate, TextParaTemplate, ParaTemplate;
        int Id, Line;
    };
    const QList<int> lines = {1, 5, 7};
    // Both -1 and 0 count as no template and pass the choice on. An id that no longer exists, like
    // 99, is still returned as it is, and only the line falls back to 0.
    const Case cases[] = {
        {5, 7, 7, 5, 1},    // the text's own template wins
        {-1, 7, 5, 7, 2},   // then the paragraph part the text was formatted with
        {0, -1, 5, 5, 1},   // then the paragraph's template
        {-1, -1, -1, 1, 0}, // then the first template
        {99, -1, -1, 99, 0}, // a template that is gone: the first line
    };
    for (const Case &c : cases) {
        TFontInfo text;
        text.StyleTemplateId = c.TextTemplate;
        text.ParaStyleTemplateId = c.TextParaTemplate;
        TParaInfo para;
        para.StyleTemplateId = c.ParaTemplate;
        const int id = CaretStyleTemplateId(text, para, templates);
        EXPECT_EQ(id, c.Id) << c.TextTemplate << " " << c.TextParaTemplate << " " << c.ParaTemplate;
        EXPECT_EQ(StyleComboLine(lines, id, templates), c.Line) << id;
    }
    // With no templates there is no first one to fall back on, so the result is -1.
    EXPECT_EQ(CaretStyleTemplateId(TFontInfo(), TParaInfo(), {}), -1);
    // A template without a line of its own, and the last of two equal lines.
    EXPECT_EQ(StyleComboLine({1, 5}, 7, templates), 0);
    EXPECT_EQ(StyleComboLine({1, 5, 5}, 5, templates), 2);
}
