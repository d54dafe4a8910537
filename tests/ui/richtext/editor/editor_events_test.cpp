// Clicks, keys and the wheel in the page editor: check boxes and their strike-out rule, links
// followed only through the link-opening rules, the format painter, and the typing rules.

#include "editor_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "ui/richtext/editor/editor_events.h"
#include "ui/richtext/editor/page_anchors.h"
#include "ui/richtext/editor/page_view.h"
#include "ui/richtext/editor/rich_linkify.h"
#include "ui/richtext/editor/style_gallery.h"
#include "ui/richtext/editor/table_commands.h"

#include "app/widgets/link_opening.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QComboBox>
#include <QTextLayout>
#include <QTextTable>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextList>

#include <gtest/gtest.h>

#include <functional>

// Readable failures.
static void PrintTo(const QString &Text, std::ostream *Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

namespace {

// Each result is fed back in as the next start, so rounding accumulates. A step multiplies or
// divides by 1.25 and rounds: 100, 125, 156.25 to 156, 195, 243.75 to 244, and downwards 80, 64,
// 51.2 to 51, 40.8 to 41. The result stays between 10 and 500, so 450 goes to 500 and stops there,
// and 12 goes to 10.
TEST(EditorRules, WheelZoomStepsAndLimits)
{
    struct Case
    {
        int Start, Delta;
        QList<int> Steps;
    };
    const Case cases[] = {
        {100, 120, {125, 156, 195, 244}},
        {100, -120, {80, 64, 51, 41}},
        {450, 120, {500, 500}},
        {12, -120, {10, 10}},
    };
    for (const Case &c : cases) {
        // The local zoom carries the rounded value from step to step. Starting each step from
        // c.Start again would check the first step over and over.
        int zoom = c.Start;
        for (int expected : c.Steps) {
            zoom = WheelZoomPercent(zoom, c.Delta);
            EXPECT_EQ(zoom, expected) << c.Start << " " << c.Delta;
        }
    }
}

// The expected units follow lines * 2 * delta / 120 * zoom / 100: three lines at 100 % give 6, at
// 200 % give 12, and half a notch of one line gives 1. The sign comes from the delta. A line count
// of -1 is a special value that yields 12 units, not a backwards scroll.
TEST(EditorRules, WheelScrollUnits)
{
    struct Case
    {
        int Lines, Delta, Zoom, Units;
    };
    const Case cases[] = {
        {3, 120, 100, 6}, {3, -120, 100, -6}, {3, 120, 200, 12}, {-1, 120, 100, 12}, {1, 60, 100, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WheelScrollUnits(c.Lines, c.Delta, c.Zoom), c.Units)
            << c.Lines << " " << c.Delta << " " << c.Zoom;
}

TEST(EditorRules, DashLinesAndSentenceStarts)
{
    // The whole text must be dashes, three at least. A single trailing space or a leading letter
    // is enough to turn the rule off, so the caller has to pass the paragraph text untrimmed.
    for (const auto &[text, dash] : std::initializer_list<std::pair<const char *, bool>>{
             {"---", true}, {"-----", true}, {"--", false}, {"a---", false}, {"--- ", false}, {"", false}})
        EXPECT_EQ(IsDashLine(QString::fromUtf8(text)), dash) << text;
    // The argument is the text before the caret. A sentence starts after nothing but blanks, or
    // after a full stop, question mark or exclamation mark followed by a space, with a closing
    // quote allowed in between. "Done." without the space fails, and so does the comma in "3, ".
    for (const auto &[before, start] : std::initializer_list<std::pair<const char *, bool>>{
             {"", true},
             {"  ", true},
             {"\xEF\xBF\xBC ", true}, // after a check box
             {"Done. ", true},
             {"Really?  ", true},
             {"He said \"stop!\" ", true},
             {"one two ", false},
             {"e.g", false},
             {"Done.", false}, // the letter would not begin a word
             {"3, ", false}})
        EXPECT_EQ(StartsSentence(QString::fromUtf8(before)), start) << before;
}

// Both conditions have to hold: the right-hand side and a right-to-left keyboard language. The
// last row has a Hebrew keyboard with the left side, which gives false, so the left side turns the
// mode off whatever the keyboard.
TEST(EditorRules, RightToLeftSwitch)
{
    struct Case
    {
        bool Right;
        QLocale::Language Keyboard;
        bool RTL;
    };
    const Case cases[] = {
        {true, QLocale::Hebrew, true},    {true, QLocale::Arabic, true},   {true, QLocale::Persian, true},
        {true, QLocale::Japanese, false}, {true, QLocale::English, false}, {false, QLocale::Hebrew, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RTLModeAfterSwitch(c.Right, c.Keyboard), c.RTL) << c.Keyboard;
}

// Ticking adds the strike-out flag and turns black or the window text colour grey; another colour
// such as red is kept. Unticking removes the flag alone, so bold and italic survive both ways, and
// turns the grey into black.
TEST(EditorRules, StrikeOutRuleOfCheckBoxes)
{
    const QColor black(0, 0, 0), red(255, 0, 0), windowText(20, 20, 30);
    struct Case
    {
        QColor Color;
        int Style;
        bool Checked;
        QColor ColorAfter;
        int StyleAfter;
    };
    // The grey does not remember which colour it replaced: window text (20, 20, 30) becomes
    // CheckedTextGray when ticked, and the fourth row shows that grey coming back as pure black
    // (0, 0, 0).
    const Case cases[] = {
        {black, 0, true, CheckedTextGray, fsStrikeOut},
        {windowText, fsBold, true, CheckedTextGray, fsBold | fsStrikeOut},
        {red, 0, true, red, fsStrikeOut},
        {CheckedTextGray, fsStrikeOut, false, black, 0},
        {red, fsStrikeOut | fsItalic, false, red, fsItalic},
    };
    for (const Case &c : cases) {
        TFontInfo style;
        style.Color = c.Color;
        style.Style = c.Style;
        const TFontInfo after = StyleAfterToggle(style, c.Checked, windowText);
        EXPECT_EQ(after.Color, c.ColorAfter) << c.Color.name().toStdString() << c.Checked;
        EXPECT_EQ(after.Style, c.StyleAfter) << c.Color.name().toStdString() << c.Checked;
    }
    // The colour for a new line after a ticked one: the tick's grey is replaced by the colour of
    // style 0, here (0, 0, 128), while a colour the user chose, here red, carries on to the new
    // line.
    TFontInfo style0, struck;
    style0.Color = QColor(0, 0, 128);
    struck.Style = fsStrikeOut;
    struck.Color = CheckedTextGray;
    EXPECT_EQ(CheckBoxContinuationColor(struck, style0), style0.Color);
    struck.Color = red;
    EXPECT_EQ(CheckBoxContinuationColor(struck, style0), red);
}

TEST(EditorRules, LinkTargetFollowsItsEditedText)
{
    struct Case
    {
        const char *Target, *Old, *New, *After;
        bool Removed;
    };
    const Case cases[] = {
        {"https://www.example.org", "www.example.org", "www.example.net", "https://www.example.net", false},
        {"www.example.org", "www.example.org", "www.example.net", "https://www.example.net", false},
        {"mailto:ann@example.org", "ann@example.org", "bob@example.org", "mailto:bob@example.org", false},
        {"https://www.example.org", "www.example.org", "our web site", "", true},
        {"https://www.example.org", "www.example.org", "", "", true},
        {"https://example.org/docs", "the docs", "our docs", "https://example.org/docs", false},
        {"https://example.org/docs", "the docs", "www.other.org", "https://example.org/docs", false},
    };
    for (const Case &c : cases) {
        // An output argument, reset for each case so that a true from one row cannot satisfy the
        // next one.
        bool removed = false;
        EXPECT_EQ(LinkTargetAfterEdit(QString::fromUtf8(c.Target), QString::fromUtf8(c.Old),
                                      QString::fromUtf8(c.New), removed)
                      .toStdString(),
                  c.After)
            << c.Old << " -> " << c.New;
        EXPECT_EQ(removed, c.Removed) << c.Old << " -> " << c.New;
    }
}

// Base of the page tests below. It collects followed links in opened instead of launching them and
// turns text positions into mouse points. The helpers are public because the lambdas in KeyCases
// reach them through an EditorEventsTest reference, and C++ does not let a derived test class use
// protected members of its base through such a reference.
class EditorEventsTest : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, since it provides the frame that EditorEventsOf needs. If the
        // assertion on events fails, GoogleTest skips the test body, so the tests may use events
        // without checking it again.
        EditorFrameTest::SetUp();
        SetOpenLinkTargetHandler([this](const QString &url) { opened << url; });
        events = EditorEventsOf(*frame);
        ASSERT_NE(events, nullptr);
    }
    void TearDown() override
    {
        // The handler captured this, so it must be taken out before the fixture is destroyed. The
        // two settings are global; they are put back here because TearDown also runs after a
        // failed assertion, when the rest of the test body has been skipped.
        SetOpenLinkTargetHandler(nullptr);
        Settings::Options.CapitalizeFirstLetter = false;
        Settings::Notes.RTLMode = false;
        EditorFrameTest::TearDown();
    }

public:
    // A page of Lines, shown, with the caret at the end.
    void show(const QStringList &Lines)
    {
        // The lines become one text joined by CR LF, so the list index of a line is also its block
        // number. The window has to be exposed before mouse points are worked out from the layout.
        // A failing ASSERT leaves show alone, not the test that called it.
        frame->LoadNote(loaded(makeNote(QStringLiteral("Events"), {Lines.join(QStringLiteral("\r\n"))})));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        caretTo(-1);
        editor()->setFocus();
    }
    TRVEditor *editor() const { return frame->ActiveEditor(); }
    TRVDocument &doc() const { return frame->Document(); }
    // Position -1: the end of the text.
    void caretTo(int Position, int Anchor = -2)
    {
        // An Anchor of -2 means no selection. Otherwise the anchor is set first and the caret is
        // then moved with KeepAnchor, so caretTo(4, 1) selects characters 1 to 3 with the caret at
        // 4. The value -1 stands for the end in Position, but not in Anchor.
        QTextCursor c = editor()->textCursor();
        // Qt counts the closing paragraph separator as a character, so the last position a cursor
        // can take is characterCount() - 1.
        if (Position < 0)
            Position = doc().Document()->characterCount() - 1;
        c.setPosition(Anchor == -2 ? Position : Anchor);
        if (Anchor != -2)
            c.setPosition(Position, QTextCursor::KeepAnchor);
        editor()->setTextCursor(c);
    }
    // Blocks are numbered over the whole document. Qt gives position 0 for a block that does not
    // exist, so a wrong number quietly points at the start of the page.
    int blockStart(int Block) const { return doc().Document()->findBlockByNumber(Block).position(); }
    // The middle of the character at Position, in viewport coordinates.
    QPoint pointOf(int Position, int Width = 0)
    {
        // The width is the distance between the caret rectangles before and after the character:
        // left edges at 10 and 18 give a width of 8 and an x of 14. Both positions must lie on the
        // same visual line. The result depends on the current scrolling, so work it out just
        // before sending the event. A nonzero Width replaces the measurement.
        QTextCursor c(doc().Document());
        c.setPosition(Position);
        const QRect r = editor()->cursorRect(c);
        if (Width == 0) {
            c.setPosition(Position + 1);
            Width = editor()->cursorRect(c).left() - r.left();
        }
        return QPoint(r.left() + Width / 2, r.center().y());
    }
    // A check box takes one character position, the first of its block, so the middle of that
    // character is the middle of the box. The block's text then starts at blockStart + 1.
    QPoint boxPoint(int Block) { return pointOf(blockStart(Block)); }
    TFontInfo styleAt(int Position) const
    {
        // A failed lookup is reported but does not stop the test. A negative StyleNo is raised to
        // 0 to keep the index valid, so the answer for such an item is the style with number 0.
        // Callers add 2 or 3 to the block start to land in the text behind the box.
        TRVItem run;
        EXPECT_TRUE(RunAtPosition(doc(), Position, run));
        return doc().Style().TextStyles.at(std::max(0, run.StyleNo));
    }
    QString boxTag(int Block) const
    {
        // An empty string means that the block does not start with a check box. KeyCases relies on
        // this to tell that a list of boxes has ended.
        TRVItem run;
        if (!RunAtPosition(doc(), blockStart(Block), run) || run.Kind != rvikCheckBox)
            return {};
        return run.Tag;
    }
    // Boxes before every paragraph of the page.
    void addBoxes()
    {
        // Each new box moves the text after it along by one position, so positions taken before
        // this call are stale. The caret is put back at the end of the text for the same reason.
        QTextCursor c(doc().Document());
        c.select(QTextCursor::Document);
        AddCheckBoxes(doc(), c);
        caretTo(-1);
    }
    void setColor(int Block, const QColor &Color)
    {
        // The new style is a copy of style 0 with another colour, and the lambda maps whatever
        // style a run had to it. Other formatting of the paragraph is therefore replaced too, not
        // just its colour.
        const QTextBlock b = doc().Document()->findBlockByNumber(Block);
        TFontInfo style = doc().Style().TextStyles.at(0);
        style.Color = Color;
        const int no = doc().Style().TextStyles.FindOrAdd(style, 0);
        QTextCursor c(doc().Document());
        // Starts one past the box so that the box keeps its own style, and ends before the
        // paragraph separator, which Qt includes in length(). For a box and "buy milk" in block 0
        // the length is 10 and the selection runs from 1 to 9, the eight letters.
        c.setPosition(b.position() + 1);
        c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
        doc().ConvertTextStyles(c, [no](int) { return no; });
    }
    // This and pageText are public forwards to the fixture's typing and page-text helpers, for the
    // lambdas that get the fixture as an argument.
    void typeIn(const QString &Text) { type(Text); }
    QString pageText() const { return editorText(); }
    // Filled by the handler set in SetUp, in the order the links are opened. Loading a page with
    // show does not empty it, so a test with several cases has to clear it itself.
    QStringList opened;
    TEditorEvents *events = nullptr;
    // The hint last shown over the page (empty once taken down) and where.
    QString shownHint;
    // Both hint fields belong to the fixture and not to the test body, because the callbacks that
    // write them stay installed in events after the body has returned.
    QPoint shownHintAt;
};

// A press and release on one box ticks it, strikes out and greys the black text after it and
// leaves red text red; a second click clears it again. Other paragraphs stay as they are.
TEST_F(EditorEventsTest, ClickOnCheckBoxTogglesItWithTheStrikeOutRule)
{
    show({QStringLiteral("buy milk"), QStringLiteral("call the bank"), QStringLiteral("read")});
    addBoxes();
    // Black is set explicitly because the greying depends on the colour the text has before the
    // tick.
    setColor(0, QColor(0, 0, 0));
    setColor(1, QColor(255, 0, 0));
    setColor(2, QColor(0, 0, 0));
    ASSERT_EQ(boxTag(0), QLatin1String(CheckBoxUnchecked));
    struct Step
    {
        int Block;
        QString Tag;
        QColor Color;
        bool Struck;
    };
    // The two boxes take turns. The last step expects box 1 to end up unticked, which works only
    // if unticking box 0 in the step before left box 1 ticked.
    const Step steps[] = {
        {0, QLatin1String(CheckBoxChecked), CheckedTextGray, true},
        {1, QLatin1String(CheckBoxChecked), QColor(255, 0, 0), true},
        {0, QLatin1String(CheckBoxUnchecked), QColor(0, 0, 0), false},
        {1, QLatin1String(CheckBoxUnchecked), QColor(255, 0, 0), false},
    };
    for (const Step &s : steps) {
        QTest::mouseClick(editor()->viewport(), Qt::LeftButton, {}, boxPoint(s.Block));
        EXPECT_EQ(boxTag(s.Block), s.Tag) << s.Block;
        const TFontInfo text = styleAt(blockStart(s.Block) + 3);
        EXPECT_EQ(text.Color, s.Color) << s.Block;
        EXPECT_EQ(bool(text.Style & fsStrikeOut), s.Struck) << s.Block;
    }
    EXPECT_EQ(boxTag(2), QLatin1String(CheckBoxUnchecked));
    EXPECT_EQ(styleAt(blockStart(2) + 2).Style & fsStrikeOut, 0);
    // The caret stays where it was before the clicks.
    caretTo(blockStart(2) + 3);
    // Two clicks return box 0 to its earlier state, leaving the caret as the thing under test. It
    // sits in another paragraph, so a click that also moved the caret to the box would show.
    QTest::mouseClick(editor()->viewport(), Qt::LeftButton, {}, boxPoint(0));
    QTest::mouseClick(editor()->viewport(), Qt::LeftButton, {}, boxPoint(0));
    EXPECT_EQ(editor()->textCursor().position(), blockStart(2) + 3);
    EXPECT_FALSE(editor()->textCursor().hasSelection());
    // One undo step per click.
    QTest::mouseClick(editor()->viewport(), Qt::LeftButton, {}, boxPoint(2));
    ASSERT_EQ(boxTag(2), QLatin1String(CheckBoxChecked));
    // One undo has to bring back both the tag and the text colour. If the toggle and the restyling
    // were two undo steps, one of the two checks below would fail.
    doc().Document()->undo();
    EXPECT_EQ(boxTag(2), QLatin1String(CheckBoxUnchecked));
    EXPECT_EQ(styleAt(blockStart(2) + 2).Color, QColor(0, 0, 0));
}

// Pressing on one box and releasing on another, or Ctrl or the middle button, toggles nothing;
// a read-only page keeps its boxes.
TEST_F(EditorEventsTest, ClicksThatDoNotToggle)
{
    show({QStringLiteral("one"), QStringLiteral("two")});
    addBoxes();
    // The press and the release are sent separately so that they can land on different boxes; a
    // click counts for a box only when both fall on it.
    QTest::mousePress(editor()->viewport(), Qt::LeftButton, {}, boxPoint(0));
    QTest::mouseRelease(editor()->viewport(), Qt::LeftButton, {}, boxPoint(1));
    QTest::mouseClick(editor()->viewport(), Qt::LeftButton, Qt::ControlModifier, boxPoint(0));
    QTest::mouseClick(editor()->viewport(), Qt::MiddleButton, {}, boxPoint(1));
    EXPECT_EQ(boxTag(0), QLatin1String(CheckBoxUnchecked));
    EXPECT_EQ(boxTag(1), QLatin1String(CheckBoxUnchecked));
    // Ctrl and the middle button are the gestures that follow links, so on a box they must neither
    // toggle it nor open something.
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u'|').toStdString();
    // Comes last: in the checks above the page is still editable, so it is the gesture that keeps
    // the boxes unchanged there, and here it is the read-only state.
    editor()->setReadOnly(true);
    QTest::mouseClick(editor()->viewport(), Qt::LeftButton, {}, boxPoint(0));
    EXPECT_EQ(boxTag(0), QLatin1String(CheckBoxUnchecked));
}

// Ctrl, Alt and the middle button follow links through the link-opening rules; a plain click
// does not. Parameters after a file name never reach the opener; a file that is gone asks first.
TEST_F(EditorEventsTest, LinksFollowedByTheOpeningRules)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("tool.run"));
    // Opening for writing creates the empty file, so this target exists on disk once its
    // parameters are cut off. The path in gone is deliberately not created.
    QFile(script).open(QIODevice::WriteOnly);
    const QString gone = dir.filePath(QStringLiteral("gone.txt"));
    struct Case
    {
        QString Target;
        Qt::MouseButton Button;
        Qt::KeyboardModifiers Modifiers;
        int Answer;
        QString Opened; // empty: nothing opened
        bool Asked;
        bool StillLink;
    };
    // For the missing file the answer decides. IDNO opens nothing and keeps the link; IDYES hands
    // the path to the opener and takes the link off the text. The script row expects the bare
    // path, without " --delete-all /home".
    const Case cases[] = {
        {QStringLiteral("https://example.org/a"), Qt::LeftButton, Qt::ControlModifier, IDYES,
         QStringLiteral("https://example.org/a"), false, true},
        {QStringLiteral("mailto:ann@example.org"),
         Qt::MiddleButton,
         {},
         IDYES,
         QStringLiteral("mailto:ann@example.org"),
         false,
         true},
        {QStringLiteral("https://example.org/b"), Qt::LeftButton, Qt::AltModifier, IDYES,
         QStringLiteral("https://example.org/b"), false, true},
        {QStringLiteral("https://example.org/c"), Qt::LeftButton, {}, IDYES, QString(), false, true},
        {script + QStringLiteral(" --delete-all /home"), Qt::LeftButton, Qt::ControlModifier, IDYES, script,
         false, true},
        {gone, Qt::LeftButton, Qt::ControlModifier, IDNO, QString(), true, true},
        {gone, Qt::LeftButton, Qt::ControlModifier, IDYES, gone, true, false},
    };
    for (const Case &c : cases) {
        show({QStringLiteral("see ")});
        QTextCursor cursor = editor()->textCursor();
        InsertItemLinks(doc(), cursor, QStringLiteral("the link"), c.Target);
        // All seven rows share one fixture, so links and questions recorded for the previous row
        // are dropped, and the reply to the coming question is set before the click.
        opened.clear();
        questions.clear();
        answer = c.Answer;
        // "see " is four characters long, so the link starts at offset 4. The click three
        // characters further on lands well inside it.
        const int linkStart = blockStart(0) + 4;
        QTest::mouseClick(editor()->viewport(), c.Button, c.Modifiers, pointOf(linkStart + 3));
        EXPECT_EQ(opened, c.Opened.isEmpty() ? QStringList() : QStringList{c.Opened})
            << c.Target.toStdString();
        EXPECT_EQ(questions.size(), c.Asked ? 1 : 0) << c.Target.toStdString();
        // The size check above does not stop the test, so the list is tested again before its
        // first entry is read.
        if (c.Asked && !questions.isEmpty()) {
            EXPECT_TRUE(questions[0].contains(gone)) << questions[0].toStdString();
        }
        EXPECT_EQ(LinkRuns(doc()).size(), c.StillLink ? 1 : 0) << c.Target.toStdString();
        // Holds for the row that loses its link as well: removing a link leaves its words on the
        // page.
        EXPECT_EQ(editorText(), QStringLiteral("see the link"));
    }
}

// The format painter: one click arms it for one application, which formats the whole paragraph
// when nothing is selected; a double click keeps it armed until the next edit; a slow second
// click disarms it.
TEST_F(EditorEventsTest, FormatPainterSingleAndSticky)
{
    show({QStringLiteral("Bold title"), QStringLiteral("first plain"), QStringLiteral("second plain"),
          QStringLiteral("third plain")});
    // The painter reads its time through this replaceable clock, so the test decides what counts
    // as a double click without waiting: 100 later is still one, 5000 later is not.
    qint64 now = 10000;
    events->Now = [&now] { return now; };
    QAction *painter = frame->Action(QStringLiteral("CopyFormat"));
    // The enabled state is brought up to date by this refresh, so it has to come before the
    // assertion on the action.
    frame->UpdateActions();
    ASSERT_TRUE(painter->isEnabled());
    const auto bold = [this](int Block) { return bool(styleAt(blockStart(Block) + 2).Style & fsBold); };
    const auto clickIn = [this](int Block) {
        QTest::mouseClick(editor()->viewport(), Qt::LeftButton, {}, pointOf(blockStart(Block) + 2));
    };
    ASSERT_TRUE(bold(0));
    ASSERT_FALSE(bold(1));

    caretTo(blockStart(0) + 2);
    painter->trigger();
    EXPECT_TRUE(events->FormatPainterArmed());
    EXPECT_TRUE(painter->isChecked());
    clickIn(1);
    EXPECT_TRUE(bold(1));
    // The click was at offset 2, in the word "first"; offset 9 lies in "plain". Bold there shows
    // that the format covered more than the clicked word.
    EXPECT_EQ(styleAt(blockStart(1) + 9).Style & fsBold, fsBold); // the whole paragraph
    EXPECT_FALSE(events->FormatPainterArmed());
    EXPECT_FALSE(painter->isChecked());
    // The painter was used up by the previous click, so this one just places the caret and the
    // paragraph stays plain.
    clickIn(2);
    EXPECT_FALSE(bold(2));

    // Double click: sticky over two applications, until typing.
    caretTo(blockStart(0) + 2);
    // The first trigger picks up the bold format at the caret and arms; the second, 100 later,
    // makes it sticky instead of turning it off. The clock has not moved since the first part of
    // the test, so a trigger after a finished application must count as a new first click.
    painter->trigger();
    now += 100;
    painter->trigger();
    EXPECT_TRUE(events->FormatPainterSticky());
    clickIn(2);
    clickIn(3);
    EXPECT_TRUE(bold(2));
    EXPECT_TRUE(bold(3));
    EXPECT_TRUE(events->FormatPainterArmed());
    type(QStringLiteral("x"));
    EXPECT_FALSE(events->FormatPainterArmed());
    EXPECT_FALSE(painter->isChecked());

    // A second click after the double-click time disarms.
    painter->trigger();
    now += 5000;
    painter->trigger();
    EXPECT_FALSE(events->FormatPainterArmed());
    EXPECT_FALSE(painter->isChecked());
}

// What keys do, case by case: each starts from a fresh page, types, and checks the page.
TEST_F(EditorEventsTest, KeyCases)
{
    struct Case
    {
        const char *Name;
        QStringList Lines;
        // Keys acts and Check verifies. Both receive the fixture as an argument, so the table
        // entries need not capture the running test.
        std::function<void(EditorEventsTest &)> Keys;
        std::function<void(EditorEventsTest &)> Check;
    };
    const auto hasBreak = [](EditorEventsTest &t) {
        for (const TRVItem &item : t.doc().Items())
            if (item.Kind == rvikBreak)
                return true;
        return false;
    };
    const Case cases[] = {
        {"three dashes and Enter make a line",
         {QStringLiteral("Top"), QString()},
         [](EditorEventsTest &t) {
             // The second line is empty and show leaves the caret at the end, so the dashes are
             // the whole paragraph when Enter arrives. They are replaced by the line, and typing
             // goes on in the paragraph below it.
             t.typeIn(QStringLiteral("---"));
             QTest::keyClick(t.editor(), Qt::Key_Return);
             t.typeIn(QStringLiteral("below"));
         },
         [hasBreak](EditorEventsTest &t) {
             EXPECT_TRUE(hasBreak(t));
             EXPECT_FALSE(t.pageText().contains(u'-'));
             EXPECT_TRUE(t.pageText().endsWith(QStringLiteral("\r\nbelow")));
             EXPECT_EQ(t.editor()->textCursor().block().text(), QStringLiteral("below"));
         }},
        {"two dashes stay text",
         {QStringLiteral("Top"), QString()},
         [](EditorEventsTest &t) {
             t.typeIn(QStringLiteral("--"));
             QTest::keyClick(t.editor(), Qt::Key_Return);
         },
         [hasBreak](EditorEventsTest &t) {
             EXPECT_FALSE(hasBreak(t));
             EXPECT_TRUE(t.pageText().contains(QStringLiteral("--")));
         }},
        {"dashes after a letter stay text",
         {QStringLiteral("a")},
         [](EditorEventsTest &t) {
             // The caret starts behind the "a", so the paragraph reads "a---" and the dash rule
             // does not apply.
             t.typeIn(QStringLiteral("---"));
             QTest::keyClick(t.editor(), Qt::Key_Return);
         },
         [hasBreak](EditorEventsTest &t) {
             EXPECT_FALSE(hasBreak(t));
             EXPECT_TRUE(t.pageText().startsWith(QStringLiteral("a---")));
         }},
        {"Insert switches to overwrite typing",
         {QStringLiteral("abcd")},
         [](EditorEventsTest &t) {
             // This case leaves overwrite mode switched on. Later cases press Insert once and
             // again expect overwriting, so they depend on a freshly loaded page starting in
             // insert mode.
             t.caretTo(t.blockStart(0));
             QTest::keyClick(t.editor(), Qt::Key_Insert);
             t.typeIn(QStringLiteral("XY"));
         },
         [](EditorEventsTest &t) {
             EXPECT_EQ(t.pageText(), QStringLiteral("XYcd"));
             EXPECT_FALSE(t.events->InsertMode());
         }},
        {"overwrite typing at the end of a line appends",
         {QStringLiteral("ab"), QStringLiteral("cd")},
         [](EditorEventsTest &t) {
             // X overwrites the "b", then Y and Z find the end of the line and are added. The
             // paragraph break is not overwritten, so "cd" stays on its own line.
             t.caretTo(t.blockStart(0) + 1);
             QTest::keyClick(t.editor(), Qt::Key_Insert);
             t.typeIn(QStringLiteral("XYZ"));
         },
         [](EditorEventsTest &t) { EXPECT_EQ(t.pageText(), QStringLiteral("aXYZ\r\ncd")); }},
        {"overwrite typing replaces a selection",
         {QStringLiteral("abcdef")},
         [](EditorEventsTest &t) {
             QTest::keyClick(t.editor(), Qt::Key_Insert);
             // Selects "bcd" with the caret at its end. Z replaces the selection and nothing more:
             // the "e" behind it must not be overwritten as well.
             t.caretTo(t.blockStart(0) + 4, t.blockStart(0) + 1);
             t.typeIn(QStringLiteral("Z"));
         },
         [](EditorEventsTest &t) { EXPECT_EQ(t.pageText(), QStringLiteral("aZef")); }},
        {"Insert twice types in again",
         {QStringLiteral("abcd")},
         [](EditorEventsTest &t) {
             t.caretTo(t.blockStart(0));
             QTest::keyClick(t.editor(), Qt::Key_Insert);
             QTest::keyClick(t.editor(), Qt::Key_Insert);
             t.typeIn(QStringLiteral("X"));
         },
         [](EditorEventsTest &t) { EXPECT_EQ(t.pageText(), QStringLiteral("Xabcd")); }},
        {"Enter on a check-box line with text gives a new box",
         {QStringLiteral("task")},
         [](EditorEventsTest &t) {
             t.addBoxes();
             QTest::keyClick(t.editor(), Qt::Key_Return);
             t.typeIn(QStringLiteral("next"));
         },
         [](EditorEventsTest &t) {
             EXPECT_EQ(t.boxTag(1), QLatin1String(CheckBoxUnchecked));
             EXPECT_EQ(t.pageText(), QStringLiteral("task\r\nnext"));
         }},
        {"Enter on an empty check-box line ends the list",
         {QStringLiteral("task")},
         [](EditorEventsTest &t) {
             // The first Enter makes a second line with an empty box, and the second Enter,
             // pressed on that line, takes the box away. The check walks through the remaining
             // blocks, so it does not depend on how many the two keys left behind.
             t.addBoxes();
             QTest::keyClick(t.editor(), Qt::Key_Return);
             QTest::keyClick(t.editor(), Qt::Key_Return);
             t.typeIn(QStringLiteral("after"));
         },
         [](EditorEventsTest &t) {
             EXPECT_EQ(t.boxTag(0), QLatin1String(CheckBoxUnchecked));
             for (int b = 1; b < t.doc().Document()->blockCount(); ++b)
                 EXPECT_TRUE(t.boxTag(b).isEmpty()) << b;
             EXPECT_TRUE(t.pageText().endsWith(QStringLiteral("after")));
         }},
        {"a new box after a ticked one starts in the normal colour, not struck out",
         {QStringLiteral("done")},
         [](EditorEventsTest &t) {
             t.addBoxes();
             // Ticking greys black text, so this makes sure the finished line really turns grey
             // and struck out before Enter is pressed at its end. Without the later caretTo, Enter
             // would act wherever the caret stood before the click.
             t.setColor(0, QColor(0, 0, 0));
             QTest::mouseClick(t.editor()->viewport(), Qt::LeftButton, {}, t.boxPoint(0));
             t.caretTo(-1);
             QTest::keyClick(t.editor(), Qt::Key_Return);
             t.typeIn(QStringLiteral("open"));
         },
         [](EditorEventsTest &t) {
             EXPECT_EQ(t.boxTag(0), QLatin1String(CheckBoxChecked));
             EXPECT_EQ(t.boxTag(1), QLatin1String(CheckBoxUnchecked));
             const TFontInfo style = t.styleAt(t.blockStart(1) + 2);
             EXPECT_EQ(style.Style & fsStrikeOut, 0);
             // Not the grey of the ticked line: the colour of the normal text style.
             EXPECT_EQ(style.Color, t.doc().Style().TextStyles.at(0).Color);
             EXPECT_NE(style.Color, CheckedTextGray);
         }},
        {"Enter after a web link: the next paragraph is plain",
         {QString()},
         [](EditorEventsTest &t) {
             t.typeIn(QStringLiteral("www.example.org"));
             QTest::keyClick(t.editor(), Qt::Key_Return);
             QTest::keyClick(t.editor(), Qt::Key_Return);
             t.typeIn(QStringLiteral("plain"));
         },
         [](EditorEventsTest &t) {
             EXPECT_EQ(LinkRuns(t.doc()),
                       QStringList{QStringLiteral("www.example.org>https://www.example.org")});
             EXPECT_TRUE(t.pageText().endsWith(QStringLiteral("\r\nplain")));
         }},
        {"capitals at sentence starts, none right after a deletion",
         {QString()},
         [](EditorEventsTest &t) {
             // The y and the X are deleted again, leaving the caret at a paragraph start where a
             // capital would be due. The deletion just before suppresses it, so "lower" stays as
             // typed.
             Settings::Options.CapitalizeFirstLetter = true;
             t.typeIn(QStringLiteral("one. two three? four"));
             QTest::keyClick(t.editor(), Qt::Key_Return);
             t.typeIn(QStringLiteral("xy"));
             QTest::keyClick(t.editor(), Qt::Key_Backspace);
             QTest::keyClick(t.editor(), Qt::Key_Backspace);
             t.typeIn(QStringLiteral("lower"));
         },
         [](EditorEventsTest &t) {
             EXPECT_EQ(t.pageText(), QStringLiteral("One. Two three? Four\r\nlower"));
         }},
        {"no capitals when switched off",
         {QString()},
         [](EditorEventsTest &t) { t.typeIn(QStringLiteral("one. two")); },
         [](EditorEventsTest &t) { EXPECT_EQ(t.pageText(), QStringLiteral("one. two")); }},
        {"Tab after a check box indents, Shift+Tab there outdents",
         {QStringLiteral("task")},
         [](EditorEventsTest &t) {
             t.addBoxes();
             // Offset 1 is directly behind the box. Tab there changes the left margin and puts no
             // tab character into the text.
             t.caretTo(t.blockStart(0) + 1);
             QTest::keyClick(t.editor(), Qt::Key_Tab);
         },
         [](EditorEventsTest &t) {
             EXPECT_EQ(t.pageText(), QStringLiteral("task"));
             const int indented = t.doc().Document()->firstBlock().blockFormat().leftMargin();
             EXPECT_GT(indented, CheckBoxParaIndent());
             // The key is sent from Check because two margins are compared, the one after Tab and
             // the one after Shift+Tab. The focus check shows that the outdent used up the key
             // instead of passing it on as a move to the previous control.
             QTest::keyClick(t.editor(), Qt::Key_Backtab);
             EXPECT_LT(t.doc().Document()->firstBlock().blockFormat().leftMargin(), indented);
             EXPECT_TRUE(t.editor()->hasFocus());
         }},
        {"Tab inside text is typed, Shift+Tab moves the focus away",
         {QStringLiteral("ab")},
         [](EditorEventsTest &t) {
             // Between "a" and "b" there is neither a box nor a list item at the caret, so Tab is
             // an ordinary character and Shift+Tab keeps its usual meaning of moving the focus.
             t.caretTo(t.blockStart(0) + 1);
             QTest::keyClick(t.editor(), Qt::Key_Tab);
             QTest::keyClick(t.editor(), Qt::Key_Backtab);
         },
         [](EditorEventsTest &t) {
             EXPECT_EQ(t.pageText(), QStringLiteral("a\tb"));
             EXPECT_FALSE(t.editor()->hasFocus());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        show(c.Lines);
        c.Keys(*this);
        c.Check(*this);
        // Switched off after each case, so the capitals case cannot affect the rows behind it.
        // TearDown does the same for a test that ends early.
        Settings::Options.CapitalizeFirstLetter = false;
    }
}

// Tab at the start of a list item moves it a level down; Shift+Tab back up.
TEST_F(EditorEventsTest, TabInANumberedListChangesTheLevel)
{
    show({QStringLiteral("one"), QStringLiteral("two")});
    QTextCursor c = editor()->textCursor();
    c.setPosition(blockStart(1));
    ASSERT_FALSE(doc().Style().ListStyles.isEmpty());
    doc().SetListMarker(c, 0, 0);
    c.setPosition(blockStart(0));
    doc().SetListMarker(c, 0, 0);
    caretTo(blockStart(1));
    const int before = editor()->textCursor().currentList()->format().indent();
    QTest::keyClick(editor(), Qt::Key_Tab);
    // Tab may put the item into a different QTextList, so the list is fetched again from the
    // caret, and tested for null before its format is read.
    ASSERT_NE(editor()->textCursor().currentList(), nullptr);
    EXPECT_EQ(editor()->textCursor().currentList()->format().indent(), before + 1);
    QTest::keyClick(editor(), Qt::Key_Backtab);
    EXPECT_EQ(editor()->textCursor().currentList()->format().indent(), before);
    // Neither key may leave a tab character in the text.
    EXPECT_EQ(editorText(), QStringLiteral("one\r\ntwo"));
}

// Ctrl with the right Shift switches to right-to-left typing for right-to-left keyboards only;
// Ctrl with the left Shift switches it off.
TEST_F(EditorEventsTest, RightToLeftSwitchByTheShiftSide)
{
    show({QStringLiteral("text")});
    // The callback reads this variable by reference, so assigning another language below takes
    // effect at the next key press.
    QLocale::Language keyboard = QLocale::Hebrew;
    events->KeyboardLanguage = [&keyboard] { return keyboard; };
    // The events are built by hand because the side of a key shows only in its native scan code.
    // In this test 105 and 62 are the right Ctrl and Shift, 37 and 50 the left ones. Ctrl goes
    // first, and Shift follows with both modifiers set, as when Ctrl is held down.
    const auto press = [this](quint32 CtrlCode, quint32 ShiftCode) {
        QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, CtrlCode, 0, 0);
        QApplication::sendEvent(editor(), &ctrl);
        QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier, ShiftCode,
                        0, 0);
        QApplication::sendEvent(editor(), &shift);
    };
    const auto direction = [this] { return doc().Document()->defaultTextOption().textDirection(); };
    press(105, 62);
    EXPECT_TRUE(Settings::Notes.RTLMode);
    EXPECT_EQ(direction(), Qt::RightToLeft);
    press(37, 50);
    EXPECT_FALSE(Settings::Notes.RTLMode);
    // Switching off gives the direction back to Qt's automatic choice by content; it does not
    // force left-to-right.
    EXPECT_EQ(direction(), Qt::LayoutDirectionAuto);
    // The mode is off at this point, so the right-hand keys with a Japanese keyboard have to leave
    // it off.
    keyboard = QLocale::Japanese;
    press(105, 62);
    EXPECT_FALSE(Settings::Notes.RTLMode);
    keyboard = QLocale::Hebrew;
    press(37, 62); // Ctrl and Shift of different sides
    EXPECT_FALSE(Settings::Notes.RTLMode);
    EXPECT_EQ(editorText(), QStringLiteral("text"));
}

// The wheel: Ctrl zooms by steps of 25 %, without Ctrl the text scrolls by the desktop's lines;
// Ctrl+Up and Ctrl+Down scroll without moving the caret.
TEST_F(EditorEventsTest, WheelZoomAndScrolling)
{
    // Two hundred lines make the page long enough to scroll around the bar value of 500 in both
    // directions.
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i);
    show(lines);
    const auto wheel = [this](int Delta, Qt::KeyboardModifiers Modifiers) {
        const QPointF at(50, 50);
        // The movement is given as an angle delta, 120 for one notch, with an empty pixel delta.
        // Positive values turn the wheel away from the user: they zoom in or scroll up.
        QWheelEvent e(at, editor()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton,
                      Modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor()->viewport(), &e);
    };
    // Ctrl + wheel reaches the page view, whose zoom every open frame shares.
    TPageView *view = PageViewOf(*frame);
    ASSERT_NE(view, nullptr);
    QList<int> applied;
    view->SetZoomPercent(100);
    for (int i = 0; i < 3; ++i) {
        wheel(120, Qt::ControlModifier);
        applied << TPageView::Zoom();
    }
    view->SetZoomPercent(100);
    for (int i = 0; i < 3; ++i) {
        wheel(-120, Qt::ControlModifier);
        applied << TPageView::Zoom();
    }
    // The zoom is shared between frames, so it is put back for whatever runs next. The scroll
    // distance below is also worked out for 100 %.
    view->SetZoomPercent(100);
    EXPECT_EQ(applied, QList<int>({125, 156, 195, 80, 64, 51}));

    QScrollBar *bar = editor()->verticalScrollBar();
    bar->setValue(500);
    // Taken from the desktop's own line setting, so the test does not assume three lines. With
    // three, the wheel moves 6 units of ScrollUnitPixels each. The assertion below catches a
    // setting of 0, where no scrolling would be expected at all.
    const int expected = WheelScrollUnits(QApplication::wheelScrollLines(), 120, 100) * ScrollUnitPixels;
    ASSERT_GT(expected, 0);
    wheel(120, {});
    EXPECT_EQ(bar->value(), 500 - expected);
    wheel(-120, {});
    EXPECT_EQ(bar->value(), 500);

    caretTo(blockStart(100));
    const int caret = editor()->textCursor().position();
    // Read after caretTo, because placing the caret may itself scroll the page to make it visible.
    const int top = bar->value();
    QTest::keyClick(editor(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), top + ScrollUnitPixels);
    QTest::keyClick(editor(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), top);
    EXPECT_EQ(editor()->textCursor().position(), caret);
}

// The pointer: an arrow over a check box, a pointing hand over a link with Ctrl held, the text
// cursor elsewhere.
TEST_F(EditorEventsTest, PointerShapesOverBoxesAndLinks)
{
    show({QStringLiteral("task"), QStringLiteral("see ")});
    addBoxes();
    QTextCursor c = editor()->textCursor();
    c.setPosition(blockStart(1));
    c.movePosition(QTextCursor::EndOfBlock);
    InsertItemLinks(doc(), c, QStringLiteral("example"), QStringLiteral("https://example.org"));
    QWidget *view = editor()->viewport();
    struct Case
    {
        QPoint Point;
        Qt::KeyboardModifiers Modifiers;
        Qt::CursorShape Shape;
    };
    // The cursor stands behind the inserted "example", so three positions back is inside the word.
    const QPoint link = pointOf(c.position() - 3);
    // The pointer shape stays set between rows, so the order matters: the link without Ctrl
    // follows the link with Ctrl and must turn the hand back into the text cursor.
    const Case cases[] = {
        {boxPoint(0), {}, Qt::ArrowCursor},
        {link, Qt::ControlModifier, Qt::PointingHandCursor},
        {link, {}, Qt::IBeamCursor},
        {pointOf(blockStart(0) + 2), Qt::ControlModifier, Qt::IBeamCursor},
    };
    for (const Case &k : cases) {
        QMouseEvent move(QEvent::MouseMove, k.Point, view->mapToGlobal(k.Point), Qt::NoButton, Qt::NoButton,
                         k.Modifiers);
        QApplication::sendEvent(view, &move);
        EXPECT_EQ(view->cursor().shape(), k.Shape) << k.Point.x() << "," << k.Point.y();
    }
}

// A check box takes its room in the line (its painter is registered with the layout).
TEST_F(EditorEventsTest, CheckBoxesAreLaidOutWithTheirWidth)
{
    show({QStringLiteral("task")});
    addBoxes();
    QTextCursor c(doc().Document());
    // A new cursor stands at position 0, before the box, and position 1 is just behind it. The
    // distance between the two is the box plus its spacing on either side; without a registered
    // painter Qt would give the box no such width.
    const int before = editor()->cursorRect(c).left();
    c.setPosition(1);
    EXPECT_EQ(editor()->cursorRect(c).left() - before, CheckBoxSize + 2 * CheckBoxHSpacing);
}

// A long page recounts its words once typing pauses, not on every key; a short one at once.
TEST_F(EditorEventsTest, WordCountOfALongPageWaitsForAPause)
{
    int reports = 0;
    frame->OnWordCount = [&reports](TRichEditFrame &) { ++reports; };
    QStringList lines;
    for (int i = 0; i < 800; ++i)
        lines << QStringLiteral("word %1 and some more words to make the page long").arg(i);
    show(lines);
    // Counts at once to get a known starting value. The counter of reports is then cleared, so
    // reports made while loading do not mix with those caused by typing.
    frame->UpdateWordCount();
    const int words = frame->FWordCount;
    reports = 0;
    typeIn(QStringLiteral(" two more"));
    // Checked straight after typing, before the event loop gets time to pass: nine characters and
    // no report yet. After the pause there is a single report for the lot, and the count has grown
    // by "two" and "more".
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(qrvltest::waitUntil([&reports] { return reports >= 1; }));
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(frame->FWordCount, words + 2);

    show({QStringLiteral("short page")});
    reports = 0;
    typeIn(QStringLiteral(" x"));
    // One report for the space and one for the "x". The three words are "short", "page" and "x".
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(frame->FWordCount, 3);
}

// Editing the text of a link in place: its target follows the text while it is an address.
TEST_F(EditorEventsTest, EditedLinkTextMovesItsTarget)
{
    show({QStringLiteral("see ")});
    QTextCursor c = editor()->textCursor();
    InsertItemLinks(doc(), c, QStringLiteral("www.example.org"), QStringLiteral("https://www.example.org"));
    const int start = blockStart(0) + 4;
    caretTo(start + 15, start + 12); // "org"
    typeIn(QStringLiteral("net"));
    EXPECT_EQ(LinkRuns(doc()), QStringList{QStringLiteral("www.example.net>https://www.example.net")});
    caretTo(start + 15, start);
    typeIn(QStringLiteral("words"));
    // "words" is no address, so the link goes and the words stay as plain text.
    EXPECT_TRUE(LinkRuns(doc()).isEmpty()) << LinkRuns(doc()).join(u'|').toStdString();
    EXPECT_EQ(pageText(), QStringLiteral("see words"));
}

} // namespace

namespace {

// A table of Rows x Cols after the page's text, each cell holding "r<row>c<col>".
QTextTable *appendTable(TRVDocument &Doc, int Rows, int Cols)
{
    // The table goes in at the end of the document, so positions in the text before it stay valid.
    // Cells are filled through their own first cursor position, with text style 0.
    QTextCursor c(Doc.Document());
    c.movePosition(QTextCursor::End);
    QTextTable *table = c.insertTable(Rows, Cols);
    for (int r = 0; r < Rows; ++r)
        for (int col = 0; col < Cols; ++col) {
            QTextCursor cell = table->cellAt(r, col).firstCursorPosition();
            Doc.InsertText(cell, QStringLiteral("r%1c%2").arg(r).arg(col), 0);
        }
    return table;
}

int cellText(QTextTable *Table, int Row, int Col)
{
    // One position past the start of the cell, so between the first two characters of a text like
    // "r0c0". The cell's text therefore runs from this value - 1 to this value + 3.
    return Table->cellAt(Row, Col).firstCursorPosition().position() + 1;
}

QColor cellColor(QTextTable *Table, int Row, int Col)
{
    const QBrush b = Table->cellAt(Row, Col).format().background();
    // A cell without a background has a brush whose colour still reads as black, so the brush
    // style is tested first. An invalid QColor means no colour.
    return b.style() == Qt::NoBrush ? QColor() : b.color();
}

} // namespace

// Shift-click in another cell of the table the caret is in selects the rectangle from the caret's
// cell to the clicked one, either way round (the editor's own selection does it; the press must
// reach it past the click handling here); the same cell, a plain click or a click outside the
// table gives no cell range.
TEST_F(EditorEventsTest, ShiftClickSelectsTheCellsBetween)
{
    show({QStringLiteral("before the table")});
    QTextTable *table = appendTable(doc(), 3, 3);
    struct Case
    {
        int FromRow, FromCol, ToRow, ToCol; // ToRow -1: the text before the table
        Qt::KeyboardModifiers Modifiers;
        bool Range;
        int Row, Rows, Col, Cols;
    };
    // The last four numbers are first row, row count, first column and column count. Going from
    // (2, 2) up to (0, 1) covers rows 0 to 2 and columns 1 to 2, hence 0, 3, 1, 2: the range
    // starts at the top left cell whichever end was clicked.
    const Case cases[] = {
        {0, 0, 1, 2, Qt::ShiftModifier, true, 0, 2, 0, 3},
        {2, 2, 0, 1, Qt::ShiftModifier, true, 0, 3, 1, 2},
        {1, 0, 1, 1, Qt::ShiftModifier, true, 1, 1, 0, 2},
        {1, 1, 1, 1, Qt::ShiftModifier, false, 0, 0, 0, 0},
        {0, 0, 2, 2, Qt::NoModifier, false, 0, 0, 0, 0},
        {1, 1, -1, 0, Qt::ShiftModifier, false, 0, 0, 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.FromRow << "," << k.FromCol << " -> " << k.ToRow << "," << k.ToCol);
        caretTo(cellText(table, k.FromRow, k.FromCol));
        const QPoint to = k.ToRow < 0 ? pointOf(3) : pointOf(cellText(table, k.ToRow, k.ToCol));
        QTest::mouseClick(editor()->viewport(), Qt::LeftButton, k.Modifiers, to);
        // The outputs are compared only when a range is expected; without one their values are of
        // no interest.
        int row = -1, rows = 0, col = -1, cols = 0;
        ASSERT_EQ(GetCellSelection(editor()->textCursor(), row, rows, col, cols), k.Range);
        if (k.Range)
            EXPECT_EQ(QList<int>({row, rows, col, cols}), QList<int>({k.Row, k.Rows, k.Col, k.Cols}));
    }
    caretTo(cellText(table, 0, 0));
    QTest::mouseClick(editor()->viewport(), Qt::LeftButton, Qt::ShiftModifier, pointOf(cellText(table, 1, 1)));
    qrvltest::saveScreenshot(frame.get(), QStringLiteral("editor_table_cell_range"));
}

// Resting on an anchor's corner shows the hand and the anchor's name; over a link its hint (8
// pixels below the text's size), the hand only with Ctrl, and the copy-link command; elsewhere no
// hint at all.
TEST_F(EditorEventsTest, HoverShowsAnchorNamesAndLinkHints)
{
    show({QStringLiteral("intro line"), QStringLiteral("Chapter one"), QStringLiteral("see ")});
    SetCheckpointAt(doc(), blockStart(1), 7, QStringLiteral("chapter"), QString());
    QTextCursor c = editor()->textCursor();
    c.setPosition(blockStart(2));
    c.movePosition(QTextCursor::EndOfBlock);
    InsertItemLinks(doc(), c, QStringLiteral("example"), QStringLiteral("https://example.org"));
    // Four characters of "see " and two more, so the point lies inside the word "example".
    const int link = blockStart(2) + 6;
    QString &hint = shownHint;
    QPoint &hintAt = shownHintAt;
    // The hint goes into the two fields instead of onto the screen, and hiding it empties the
    // text. An empty hint thus means either not shown yet or taken down again.
    events->ShowHint = [&](const QPoint &Global, const QString &Text) {
        hint = Text;
        hintAt = Global;
    };
    events->HideHint = [&] { hint.clear(); };
    QAction *copyLink = frame->Action(QStringLiteral("CopyLink"));
    frame->UpdateActions();
    EXPECT_FALSE(copyLink->isVisible());
    QWidget *view = editor()->viewport();
    QTextCursor anchorItem(doc().Document());
    anchorItem.setPosition(blockStart(1));
    // The anchor's sensitive corner is taken from the top left of the caret rectangle at the
    // anchored item; the case below points two pixels inside it.
    const QPoint corner = editor()->cursorRect(anchorItem).topLeft();
    struct Case
    {
        const char *What;
        QPoint Point;
        Qt::KeyboardModifiers Modifiers;
        Qt::CursorShape Shape;
        QString Hint; // the start of the hint; empty: none shown
        bool CopyLink;
    };
    // Hints and the command persist from one move to the next. The rows without a hint come right
    // after link rows, so they show that leaving a link takes its hint down and hides the
    // copy-link command.
    const Case cases[] = {
        {"anchor corner", corner + QPoint(2, 2), {}, Qt::PointingHandCursor, QStringLiteral("chapter"), false},
        {"link", pointOf(link), {}, Qt::IBeamCursor, QStringLiteral("https://example.org"), true},
        {"anchored item far from its corner", pointOf(blockStart(1) + 6), {}, Qt::IBeamCursor, QString(), false},
        {"link with Ctrl", pointOf(link), Qt::ControlModifier, Qt::PointingHandCursor,
         QStringLiteral("https://example.org"), true},
        {"plain text with Ctrl", pointOf(blockStart(0) + 4), Qt::ControlModifier, Qt::IBeamCursor, QString(), false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.What);
        QMouseEvent move(QEvent::MouseMove, k.Point, view->mapToGlobal(k.Point), Qt::NoButton, Qt::NoButton,
                         k.Modifiers);
        QApplication::sendEvent(view, &move);
        EXPECT_EQ(view->cursor().shape(), k.Shape);
        EXPECT_EQ(copyLink->isVisible(), k.CopyLink);
        if (k.Hint.isEmpty())
            EXPECT_TRUE(hint.isEmpty()) << hint.toStdString();
        else
            EXPECT_TRUE(hint.startsWith(k.Hint)) << hint.toStdString();
    }
    // The link's hint stands 8 pixels right of the mouse and 8 below its text's size.
    QMouseEvent move(QEvent::MouseMove, pointOf(link), view->mapToGlobal(pointOf(link)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    EXPECT_EQ(hintAt, view->mapToGlobal(pointOf(link) + QPoint(8, 8 + styleAt(link).Size)));
    // The frame's command refresh keeps it offered while the mouse rests there.
    frame->UpdateActions();
    EXPECT_TRUE(copyLink->isVisible());
}

// Armed in a table cell, the painter gives the cells it paints that cell's colour (a cell without
// colour clears theirs), to one cell or a range, as one undo step; armed outside a table it leaves
// cell colours alone.
TEST_F(EditorEventsTest, FormatPainterCarriesTheCellColour)
{
    show({QStringLiteral("outside")});
    QTextTable *table = appendTable(doc(), 2, 2);
    const QColor yellow(255, 255, 0);
    SetCellsBackground(*table, 0, 1, 0, 1, yellow);
    TFontInfo bold = doc().Style().TextStyles.at(0);
    bold.Style = fsBold;
    const int boldNo = doc().Style().TextStyles.FindOrAdd(bold, 0);
    QTextCursor first(doc().Document());
    // Covers the four characters of "r0c0". Cell (0, 0) thus becomes both bold and yellow, the
    // source for the first two parts of the test.
    first.setPosition(cellText(table, 0, 0) - 1);
    first.setPosition(cellText(table, 0, 0) + 3, QTextCursor::KeepAnchor);
    doc().ConvertTextStyles(first, [boldNo](int) { return boldNo; });
    QAction *painter = frame->Action(QStringLiteral("CopyFormat"));
    const auto bolded = [&](int Row, int Col) { return bool(styleAt(cellText(table, Row, Col)).Style & fsBold); };
    const auto click = [&](int Row, int Col, Qt::KeyboardModifiers Modifiers = {}) {
        QTest::mouseClick(editor()->viewport(), Qt::LeftButton, Modifiers, pointOf(cellText(table, Row, Col)));
    };
    ASSERT_TRUE(bolded(0, 0));
    ASSERT_FALSE(bolded(1, 1));

    // One cell, one undo step.
    caretTo(cellText(table, 0, 0));
    painter->trigger();
    click(1, 1);
    EXPECT_EQ(cellColor(table, 1, 1), yellow);
    EXPECT_TRUE(bolded(1, 1));
    // A single undo has to remove the background and the bold together.
    doc().Document()->undo();
    EXPECT_FALSE(cellColor(table, 1, 1).isValid());
    EXPECT_FALSE(bolded(1, 1));

    // A range chosen by Shift-click while armed.
    caretTo(cellText(table, 0, 0));
    painter->trigger();
    // Moving the caret from code while armed neither paints nor disarms. The Shift-click then
    // extends from (0, 1) to (1, 1), so column 1 is painted and cell (1, 0) stays without colour,
    // as the next part needs.
    caretTo(cellText(table, 0, 1));
    click(1, 1, Qt::ShiftModifier);
    EXPECT_EQ(cellColor(table, 0, 1), yellow);
    EXPECT_EQ(cellColor(table, 1, 1), yellow);
    EXPECT_TRUE(bolded(0, 1));
    EXPECT_FALSE(cellColor(table, 1, 0).isValid());

    // A cell without colour clears the colour of the cell it paints.
    caretTo(cellText(table, 1, 0));
    painter->trigger();
    // Cell (0, 0) is yellow and bold up to here, so both checks below see a real change: having no
    // colour is copied like a colour.
    click(0, 0);
    EXPECT_FALSE(cellColor(table, 0, 0).isValid());
    EXPECT_FALSE(bolded(0, 0));

    // Armed outside the table: text format only.
    caretTo(2);
    painter->trigger();
    // Cell (0, 1) still has the yellow from the range step, which a painter armed in plain text
    // must leave as it is.
    click(0, 1);
    EXPECT_EQ(cellColor(table, 0, 1), yellow);
    EXPECT_FALSE(EditorEventsOf(*frame)->FormatPainterArmed());
}

// The style combo shows the style template of the text at the caret as the caret moves.
TEST_F(EditorEventsTest, StyleComboFollowsTheCaret)
{
    show({QStringLiteral("plain words"), QStringLiteral("a heading"), QStringLiteral("quoted text"),
          QStringLiteral("orphan text")});
    TStyleGallery *gallery = StyleGallery(*frame);
    ASSERT_NE(gallery, nullptr);
    gallery->Templates.clear();
    for (const auto &[id, name] : {std::pair{1, "Normal"}, std::pair{5, "Heading"}, std::pair{7, "Quote"}}) {
        TRVStyleTemplate t;
        t.Id = id;
        t.Name = QLatin1String(name);
        gallery->Templates << t;
    }
    // The list was changed directly, so this call is what brings the combo up to date. It then
    // holds five lines, the first three being the templates in the order given, as the clicks
    // below rely on.
    gallery->StyleTemplatesChanged();
    ASSERT_EQ(frame->StyleCB->count(), 5);
    TFontInfos &text = doc().Style().TextStyles;
    // Both are copies made before the list grows, and their numbers are worked out after the
    // append, counted back from its end.
    TFontInfo heading = text.at(0), orphan = text.at(0);
    heading.Style = fsBold | fsUnderline;
    heading.StyleTemplateId = 5;
    orphan.Style = fsItalic;
    orphan.StyleTemplateId = 99; // a template that is gone
    text << heading << orphan;
    const int headingNo = int(text.size()) - 2, orphanNo = int(text.size()) - 1;
    TParaInfo quote = doc().Style().ParaStyles.at(0);
    quote.LeftIndent = 24;
    quote.StyleTemplateId = 7;
    doc().Style().ParaStyles << quote;
    const int quoteNo = int(doc().Style().ParaStyles.size()) - 1;
    const auto selectBlock = [this](int Block) {
        QTextCursor c(doc().Document());
        c.setPosition(blockStart(Block));
        // The selection stops before the paragraph separator, so a text style conversion stays
        // within its block.
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        return c;
    };
    QTextCursor c = selectBlock(1);
    doc().ConvertTextStyles(c, [headingNo](int) { return headingNo; });
    c = selectBlock(3);
    doc().ConvertTextStyles(c, [orphanNo](int) { return orphanNo; });
    // The quote's template hangs on the paragraph style while the heading's hangs on the text
    // style; the combo has to find either one.
    c = selectBlock(2);
    doc().ConvertParaStyles(c, [quoteNo](int) { return quoteNo; });
    caretTo(blockStart(0) + 2);
    for (const auto &[block, line] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{2, 2}, std::pair{3, 0},
                                      std::pair{1, 1}}) {
        QTest::mouseClick(editor()->viewport(), Qt::LeftButton, {}, pointOf(blockStart(block) + 3));
        // Makes sure the click really moved the caret, since otherwise the combo checks would be
        // about another paragraph.
        ASSERT_EQ(editor()->textCursor().block().blockNumber(), block);
        EXPECT_EQ(frame->StyleCB->currentIndex(), line) << block;
        EXPECT_EQ(gallery->FStyleIndex, line) << block;
    }
}
