/*
 * Checks the HTML view as an editor: loading and reading back the source, selections by character
 * position, formatting, undo, clipboard, text lines and spelling marks. An environment prepares
 * the engine once, and the tests then share one view, which the fixture provides. Writes may take
 * effect after the call returns, so a typical test loads, selects, writes, calls idle() and then
 * reads the state. Reading the source also clears the modified flag, so that flag has to be
 * checked first.
 */
#include "tests/ui/richtext/html/browser_fixture.h"

#include "tests/common/screenshot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <functional>

using htmltest::BrowserFixture;

namespace {

// Runs before the first view starts the engine: the sandbox switch is only for root.
struct EngineEnvironment : ::testing::Environment
{
    void SetUp() override
    {
        // Chromium refuses to run sandboxed as root, so there the variable keeps its value; for
        // other users it is removed before the engine can read it.
        if (geteuid() != 0)
            qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        PrepareHtmlEngine();
    }
    // The shared view goes before the application and the engine's profile.
    void TearDown() override { delete BrowserFixture::shared().data(); }
};
// Registering during static initialisation puts the environment in place before the tests run.
// GoogleTest takes ownership of the object and deletes it.
const auto *const engineEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// The engine keeps a typed blank visible as a no-break space where a plain one would collapse.
QString plain(QString text)
{
    // Needed where text was typed or inserted next to a blank; without it a comparison with an
    // ordinary space could fail.
    return text.replace(QChar(0xA0), QLatin1Char(' '));
}

} // namespace

TEST_F(BrowserFixture, AFreshViewHoldsAnEmptyDocumentInBrowseMode)
{
    EXPECT_FALSE(browser->Busy());
    EXPECT_TRUE(browser->BrowseMode());
    EXPECT_FALSE(browser->Modified());
    EXPECT_EQ(browser->Text(), QString());
    EXPECT_FALSE(browser->CanInsertHTML());
    EXPECT_NE(browser->DocumentWidget(), nullptr);
}

TEST_F(BrowserFixture, SourceRoundTripKeepsTheDocumentAndClearsModified)
{
    load(QStringLiteral("<html><head><title>T</title></head><body><p id=a>Hello <b>world</b> "
                        "\u00e4\u00df\u20ac</p></body></html>"),
         false);
    EXPECT_TRUE(browser->CanInsertHTML());
    EXPECT_EQ(browser->Text(), QStringLiteral("Hello world \u00e4\u00df\u20ac"));
    browser->SetSel(0, 5);
    browser->SetSelText(QStringLiteral("Howdy"));
    idle();
    EXPECT_TRUE(browser->Modified());
    // Reading the source marks the document as unchanged, which is why Modified() is true before
    // this call and false after it.
    const QString html = source();
    // The engine writes its own form: the id has gained quotes, and nothing else differs from what
    // was loaded and replaced.
    EXPECT_EQ(html, QStringLiteral("<html><head><title>T</title></head><body><p id=\"a\">Howdy <b>world</b> "
                                   "\u00e4\u00df\u20ac</p></body></html>"));
    EXPECT_FALSE(browser->Modified());
    // What comes back loads to the same document.
    load(html, false);
    // The first reading has already normalised the markup, so a second pass must not change it.
    EXPECT_EQ(source(), html);
}

TEST_F(BrowserFixture, ForcedColoursMakeThePageWhiteAndWindowTextBlack)
{
    // A TColor has blue in the high byte and red in the low one, so #112233 reads as 0x332211.
    // Forcing turns the dark #262626 and a missing page colour white, keeps the other colour the
    // page chose, and rewrites windowtext as black; unforced, the source stays as written.
    const struct
    {
        const char *html;
        bool forced;
        TColor bgColor;
        const char *sourceHas;
    } cases[] = {
        {"<body bgcolor=\"#262626\"><p>dark</p></body>", true, clWhite, "bgcolor=\"#ffffff\""},
        {"<body bgcolor=\"#112233\"><p>own</p></body>", true, 0x332211, "bgcolor=\"#112233\""},
        {"<body><p>none</p></body>", true, clWhite, "bgcolor=\"#ffffff\""},
        {"<body><p style=\"COLOR: WindowText\">a</p></body>", true, clWhite, "style=\"color:black\""},
        {"<body><p style=\"color:windowtext\">a</p></body>", true, clWhite, "style=\"color:black\""},
        {"<body bgcolor=\"#262626\"><p style=\"COLOR: WindowText\">a</p></body>", false, 0x262626,
         "style=\"COLOR: WindowText\""},
    };
    for (const auto &c : cases) {
        browser->SetForcedBWColors(c.forced);
        load(QString::fromLatin1(c.html), true);
        EXPECT_EQ(browser->BgColor(), c.bgColor) << c.html;
        EXPECT_TRUE(source().contains(QLatin1String(c.sourceHas), Qt::CaseInsensitive)) << c.html;
    }
}

TEST_F(BrowserFixture, ForcedColoursStyleSheetStaysOutOfTheSource)
{
    browser->SetForcedBWColors(true);
    load(QStringLiteral("<html><head></head><body><p>text</p></body></html>"), false);
    const QString html = source();
    EXPECT_FALSE(html.contains(QLatin1String("qrvl"))) << html.toStdString();
    // The page had no style element of its own, so one in the source could only be the view's.
    EXPECT_FALSE(html.contains(QLatin1String("<style"))) << html.toStdString();
    EXPECT_FALSE(browser->Modified());
}

TEST_F(BrowserFixture, InsertHTMLWithAMailtoLinkIsOneUndoStepWithoutPlaceholder)
{
    load(QStringLiteral("<body><p>Hello world</p></body>"), false);
    browser->SetSel(6, 11);
    idle();
    EXPECT_EQ(browser->SelText(), QStringLiteral("world"));
    bool inserted = false;
    browser->InsertHTML(QStringLiteral("<a href=\"mailto:a@example.org\">a@example.org</a>"),
                        [&](bool ok) { inserted = ok; });
    idle();
    EXPECT_TRUE(inserted);
    const QString html = source();
    EXPECT_TRUE(html.contains(QLatin1String("<a href=\"mailto:a@example.org\">a@example.org</a>")))
        << html.toStdString();
    // Character 1 is no part of the text or the fragment, so finding it would mean the insertion
    // had left something behind.
    EXPECT_FALSE(html.contains(QChar(1)));
    EXPECT_EQ(plain(browser->Text()), QStringLiteral("Hello a@example.org"));
    // One step has to bring back the replaced word and remove the link together.
    EXPECT_TRUE(browser->Undo());
    idle();
    EXPECT_EQ(plain(browser->Text()), QStringLiteral("Hello world"));
}

TEST_F(BrowserFixture, InsertHTMLIsRefusedInBrowseMode)
{
    load(QStringLiteral("<body><p>Hello</p></body>"), true);
    // Start values opposite to the expected ones: the refusal must be reported through the
    // callback, not by silence.
    bool answered = false, inserted = true;
    browser->InsertHTML(QStringLiteral("<b>x</b>"), [&](bool ok) {
        answered = true;
        inserted = ok;
    });
    idle();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(browser->Text(), QStringLiteral("Hello"));
}

TEST_F(BrowserFixture, SelectionPositionsCountTextAndLineBreaks)
{
    // Positions: a0 b1 c2 d3 | e4 f5 <br>6 g7 h8
    load(QStringLiteral("<body><div>ab<b>cd</b></div><div>ef<br>gh</div></body>"), false);
    // The end of the first div takes no position, so d is 3 and e is 4, yet the selected text has
    // a line break between them: 3 with length 2 gives d, newline, e. The br does take one, so 5
    // with length 3 covers f, the break and g. The text ends after position 8.
    const struct
    {
        int start, length;
        int readStart, readLength;
        const char *text;
    } cases[] = {
        {0, 0, 0, 0, ""},     {1, 2, 1, 2, "bc"}, {3, 2, 3, 2, "d\ne"},
        {5, 3, 5, 3, "f\ng"}, {7, 2, 7, 2, "gh"}, {-4, 1, 0, 1, "a"}, // a negative start counts as 0
        {2, -3, 2, 0, ""},                                            // and so does a negative length
        {8, 50, 8, 1, "h"},                                           // a length past the end stops there
    };
    for (const auto &c : cases) {
        browser->SetSelStart(c.start);
        browser->SetSelLength(c.length);
        idle();
        EXPECT_EQ(browser->SelStart(), c.readStart) << c.start << "," << c.length;
        EXPECT_EQ(browser->SelLength(), c.readLength) << c.start << "," << c.length;
        EXPECT_EQ(browser->SelText(), QString::fromLatin1(c.text)) << c.start << "," << c.length;
    }
}

TEST_F(BrowserFixture, SelectionHTMLAndText)
{
    load(QStringLiteral("<body><p>a&lt;b <i>it</i></p></body>"), false);
    // The entity counts as one character: a is 0, the less-than sign 1, b 2, the blank 3 and the
    // word in italics 4 to 5.
    const struct
    {
        int start, end;
        const char *html;
    } cases[] = {
        {0, 3, "a<b"},         // no markup: the characters themselves, unescaped
        {2, 6, "b <i>it</i>"}, // markup: the HTML
        {1, 1, ""},            // nothing selected
    };
    for (const auto &c : cases) {
        browser->SetSel(c.start, c.end);
        EXPECT_EQ(selHTML(), QString::fromLatin1(c.html)) << c.start;
    }
    // Writing the text replaces the selection; with nothing selected it goes in at the caret.
    browser->SetSel(0, 3);
    browser->SetSelText(QStringLiteral("x"));
    // Replacing 0 to 3 has left "x it"; the caret now goes to 1, behind the x, and y is put in
    // there.
    browser->SetSel(1, 1);
    browser->SetSelText(QStringLiteral("y"));
    idle();
    EXPECT_EQ(plain(browser->Text()), QStringLiteral("xy it"));
}

TEST_F(BrowserFixture, AWholeImageTableOrRuleSelectedIsAControlSelection)
{
    const QString image =
        QStringLiteral("<img src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\" width=\"20\" height=\"20\">");
    // Centring works for the picture and the table but not the rule; full justification for the
    // picture alone.
    const struct
    {
        QString body;
        bool justifyCentre, justifyFull;
    } cases[] = {
        {image, true, true},
        {QStringLiteral("<hr>"), false, false},
        {QStringLiteral("<table border=\"1\"><tbody><tr><td>cell</td></tr></tbody></table>"), true, false},
    };
    for (const auto &c : cases) {
        load(QStringLiteral("<body>") + c.body + QStringLiteral("</body>"), false);
        browser->SelectAll();
        idle();
        // A control selection has no text positions: the start reads -1, the length 0 and the text
        // is empty.
        EXPECT_EQ(browser->SelStart(), -1) << c.body.toStdString();
        EXPECT_EQ(browser->SelLength(), 0) << c.body.toStdString();
        EXPECT_EQ(browser->SelText(), QString()) << c.body.toStdString();
        EXPECT_EQ(browser->CanJustifyCenter(), c.justifyCentre) << c.body.toStdString();
        EXPECT_EQ(browser->CanJustifyFull(), c.justifyFull) << c.body.toStdString();
    }
    // Inserting over a selected picture replaces it, unless the fragment is the picture itself.
    load(QStringLiteral("<body>") + image + QStringLiteral("</body>"), false);
    browser->SelectAll();
    // The same markup as the selected picture is no edit, so neither the flag nor the undo history
    // may change. The picture stays selected, which the next insertion relies on.
    browser->InsertHTML(image);
    idle();
    EXPECT_FALSE(browser->Modified());
    EXPECT_FALSE(browser->CanUndo());
    browser->InsertHTML(QStringLiteral("<b>text</b>"));
    idle();
    EXPECT_EQ(browser->Text(), QStringLiteral("text"));
    EXPECT_FALSE(source().contains(QLatin1String("<img")));
}

TEST_F(BrowserFixture, BoldOnAHalfBoldSelection)
{
    load(QStringLiteral("<body><p>plain <b>bold</b></p></body>"), false);
    browser->SetSel(0, 10);
    idle();
    EXPECT_FALSE(browser->Bold()) << "only half of the selection is bold";
    EXPECT_TRUE(browser->CanToggleBold());
    // The first call has to spread bold over the mixed selection rather than flip it; the second
    // then clears it from both words.
    browser->SetBold(true);
    idle();
    EXPECT_TRUE(browser->Bold());
    EXPECT_EQ(browser->Text(), QStringLiteral("plain bold"));
    browser->SetBold(false);
    idle();
    EXPECT_FALSE(browser->Bold());
    EXPECT_FALSE(source().contains(QLatin1String("<b>"))) << "the whole selection lost bold";
}

TEST_F(BrowserFixture, FormatsAreRefusedInBrowseMode)
{
    load(QStringLiteral("<body><p>plain</p></body>"), true);
    // The selection is made so that the refusal is not for want of something to format.
    browser->SetSel(0, 5);
    idle();
    EXPECT_FALSE(browser->CanToggleBold());
    // The toggle reports its refusal; the setter's result is not looked at, so the state and the
    // source show that it did nothing.
    EXPECT_FALSE(browser->ToggleBold());
    browser->SetBold(true);
    idle();
    EXPECT_FALSE(browser->Bold());
    EXPECT_FALSE(source().contains(QLatin1String("<b>")));
}

TEST_F(BrowserFixture, MixedFontsAndColoursReadAsNoSingleValue)
{
    load(QStringLiteral("<body><p><font face=\"Courier New\" size=\"2\" color=\"#FF0000\">ab</font>"
                        "<font face=\"DejaVu Serif\" size=\"5\" color=\"#0000FF\">cd</font></p></body>"),
         false);
    // With blue in the high byte, 0xFF0000 is the blue of the second run. The range 1 to 3 takes
    // one letter from each font, and a mixed value reads as an empty name, size 0 and clNone.
    const struct
    {
        int start, end;
        bool sameFont;
        THTMLFontSize size;
        TColor fore;
    } cases[] = {
        {0, 2, true, 2, clRed},
        {2, 4, true, 5, 0xFF0000},
        {1, 3, false, 0, clNone},
    };
    for (const auto &c : cases) {
        browser->SetSel(c.start, c.end);
        idle();
        EXPECT_EQ(!browser->FontName().isEmpty(), c.sameFont) << c.start;
        EXPECT_EQ(browser->FontHTMLSize(), c.size) << c.start;
        EXPECT_EQ(browser->ForeColor(), c.fore) << c.start;
    }
}

TEST_F(BrowserFixture, ForeColourWindowTextRemovesTheColour)
{
    load(QStringLiteral("<body><p><b>ab</b>cd</p></body>"), false);
    browser->SetSel(0, 4);
    browser->SetForeColor(0x00FF00);
    idle();
    EXPECT_EQ(browser->ForeColor(), 0x00FF00);
    // clWindowText stands for the default: the colour is taken out instead of being written, and
    // the bold around ab has to survive that.
    browser->SetForeColor(clWindowText);
    idle();
    const QString html = source();
    EXPECT_FALSE(html.contains(QLatin1String("color"), Qt::CaseInsensitive)) << html.toStdString();
    EXPECT_TRUE(html.contains(QLatin1String("<b>ab</b>"))) << "other formats stay: " << html.toStdString();
}

TEST_F(BrowserFixture, CopyCollapsesTheBlankLineBetweenParagraphs)
{
    load(QStringLiteral("<body><p>one</p><p>two</p></body>"), false);
    // An old text on the clipboard could satisfy the wait below.
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(browser->SelectAll());
    idle();
    EXPECT_TRUE(browser->CanCopy());
    EXPECT_TRUE(browser->CopyToClipboard());
    // Text() puts an empty line between paragraphs, the clipboard a single line break.
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::clipboard()->text() == QLatin1String("one\ntwo"); }))
        << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasHtml());
    // Cutting leaves the same text on the clipboard and takes it out of the document.
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(browser->CutToClipboard());
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::clipboard()->text() == QLatin1String("one\ntwo"); }));
    idle();
    EXPECT_EQ(browser->Text().trimmed(), QString());
}

TEST_F(BrowserFixture, ClearUndoKeepsTheSelectionAndEmptiesTheHistory)
{
    load(QStringLiteral("<body><p>alpha beta</p></body>"), false);
    browser->SetSel(0, 5);
    // Makes a first step in the history, so that there is something to clear.
    browser->SetBold(true);
    browser->SetSel(6, 8);
    idle();
    EXPECT_TRUE(browser->CanUndo());
    EXPECT_TRUE(browser->CanClearUndo());
    EXPECT_TRUE(browser->ClearUndo());
    idle();
    EXPECT_FALSE(browser->CanUndo());
    EXPECT_EQ(browser->SelStart(), 6);
    EXPECT_EQ(browser->SelLength(), 2);
    // The history goes, the edit itself does not: bold and the modified flag stay.
    EXPECT_TRUE(browser->Modified());
    EXPECT_TRUE(source().contains(QLatin1String("<b>alpha</b> beta")));
}

TEST_F(BrowserFixture, ZoomSetsAndResetsTheScale)
{
    EXPECT_EQ(browser->GetCurrentScale(), 100);
    // The scale is a percentage, and setting it returns the value now in force.
    EXPECT_EQ(browser->ScaleSet(150), 150);
    EXPECT_EQ(browser->GetCurrentScale(), 150);
    browser->ScaleReset();
    EXPECT_EQ(browser->GetCurrentScale(), 100);
}

TEST_F(BrowserFixture, LinesAndAMisspellingMarkThatIsNoContent)
{
    // The line functions below read a mirror of the text's lines, which is switched on here.
    browser->SetLineMirror(true);
    load(QStringLiteral("<body><p>Helo wrld</p><p>second line</p></body>"), false);
    ASSERT_EQ(browser->GetLineCount(), 2);
    EXPECT_EQ(browser->GetLine(0), QStringLiteral("Helo wrld"));
    EXPECT_EQ(browser->GetLine(1), QStringLiteral("second line"));
    EXPECT_EQ(browser->LineIndex(0), 0);
    // The first line has nine characters and its end takes no position, so the second starts at 9.
    // A line past the last one gives -1.
    EXPECT_EQ(browser->LineIndex(1), 9);
    EXPECT_EQ(browser->LineIndex(2), -1);
    EXPECT_EQ(browser->LineFromChar(3), 0);
    EXPECT_EQ(browser->LineFromChar(12), 1);
    int repaints = 0;
    browser->OnSpellRepaint = [&] { ++repaints; };
    const int line = browser->LineIndex(0);
    // Characters 5 to 9 of the line are wrld. The mark is drawn without touching the document, so
    // the flag, the undo history and the source must not show it.
    browser->AddSpellingMark(line + 5, line + 9);
    // Selects Helo, which the edit further down replaces; one more letter moves the second line
    // from 9 to 10.
    browser->SetSel(0, 4);
    idle();
    EXPECT_EQ(browser->SpellingMarkCount(), 1);
    qrvltest::saveScreenshot(browser, QStringLiteral("html-editor-selection"));
    EXPECT_FALSE(browser->Modified());
    EXPECT_FALSE(browser->CanUndo());
    const QString html = source();
    EXPECT_EQ(html,
              QStringLiteral("<html><head></head><body><p>Helo wrld</p><p>second line</p></body></html>"));
    // An edit removes the marks and asks the speller to lay them again.
    browser->SetSelText(QStringLiteral("Hello"));
    ASSERT_TRUE(waitUntil([&] { return repaints > 0; }));
    idle();
    EXPECT_EQ(browser->SpellingMarkCount(), 0);
    EXPECT_EQ(browser->GetLine(0), QStringLiteral("Hello wrld"));
    EXPECT_EQ(browser->LineIndex(1), 10);
}

TEST_F(BrowserFixture, WrappedTextMakesSeveralDisplayLines)
{
    browser->SetLineMirror(true);
    // Sixty words are far wider than the view, so one paragraph breaks into several lines.
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    load(QStringLiteral("<body><p>") + words.trimmed() + QStringLiteral("</p></body>"), false);
    ASSERT_GT(browser->GetLineCount(), 2);
    QString joined;
    for (int i = 0; i < browser->GetLineCount(); ++i) {
        // The starts must equal the summed lengths: the blank at a wrap belongs to a line, and no
        // character is lost or counted twice.
        EXPECT_EQ(browser->LineIndex(i), joined.size()) << i;
        joined += browser->GetLine(i);
    }
    EXPECT_EQ(joined, words.trimmed());
}

// A long quoted reply: paragraphs with bold words, links and line breaks, and its text as the
// editor counts positions (a line break is one character, a paragraph's end none).
struct LongReply
{
    QString html, flat;
};
// Builds markup and flat text side by side; a change to one must be made to the other, or the
// positions searched in flat miss their place. One paragraph in ten, from 0 on, is an Item with
// bold, link and break.
LongReply longReply(int Paragraphs)
{
    LongReply r;
    r.html = QStringLiteral("<body><p>Hello,</p><blockquote>");
    r.flat = QStringLiteral("Hello,");
    for (int i = 0; i < Paragraphs; ++i) {
        if (i % 10 == 0) {
            r.html +=
                QStringLiteral("<p>Item %1 is <b>bold</b> and <a href=\"https://example.org/\">linked</a><br>"
                               "with a second line.</p>")
                    .arg(i);
            r.flat += QStringLiteral("Item %1 is bold and linked\nwith a second line.").arg(i);
        } else {
            r.html += QStringLiteral("<p>Paragraph %1 of the quoted thread goes on.</p>").arg(i);
            r.flat += QStringLiteral("Paragraph %1 of the quoted thread goes on.").arg(i);
        }
    }
    r.html += QStringLiteral("</blockquote></body>");
    return r;
}

TEST_F(BrowserFixture, TypingInALongDocumentReportsTheCaretAndTheText)
{
    const LongReply reply = longReply(3000);
    load(reply.html, false);
    QWidget *page = browser->DocumentWidget();
    ASSERT_NE(page, nullptr);
    // The click gives the page the keyboard focus before keys are sent to it.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(20, 10));
    idle();
    int changes = 0;
    browser->OnChange = [&] { ++changes; };
    // Paragraph 1501 follows Item 1500, so this place is also the end of that item. The next two
    // searches start here and find Item 1510; two characters into bold is between o and l.
    const int middle = int(reply.flat.indexOf(QLatin1String("Paragraph 1501 ")));
    const int bold = int(reply.flat.indexOf(QLatin1String("bold and linked\nwith"), middle)) + 2;
    const int afterBreak = int(reply.flat.indexOf(QLatin1String("with a second"), middle));
    // Later places first, so that what was typed before does not move the next place. The text
    // then holds the typed letters between the words around the place, once.
    const struct
    {
        const char *name;
        int place;
        const char *around;
    } cases[] = {{"the end", int(reply.flat.size()), "2999 of the quoted thread goes on.xy"},
                 {"after a line break", afterBreak, "1510 is bold and linked\nxywith a second"},
                 {"inside a bold word", bold, "1510 is boxyld and"},
                 // Between two paragraphs: the end of the first.
                 {"a paragraph's edge", middle, "1500 is bold and linked\nwith a second line.xy"},
                 {"the first line", 3, "Helxylo,"}};
    for (const auto &c : cases) {
        browser->SetSelStart(c.place);
        idle();
        ASSERT_EQ(browser->SelStart(), c.place) << c.name;
        const int before = changes;
        QTest::keyClicks(page, QStringLiteral("xy"));
        // Two letters bring at least two change reports and move the caret by two. The keys are
        // sent without waiting for the engine, so the results are polled.
        ASSERT_TRUE(waitUntil([&] { return changes >= before + 2 && browser->SelStart() == c.place + 2; }))
            << c.name << ": the caret is at " << browser->SelStart();
        // Exactly one occurrence: letters lost, doubled or put in the wrong order would not match.
        ASSERT_TRUE(waitUntil([&] { return plain(browser->Text()).count(QLatin1String(c.around)) == 1; }))
            << c.name;
    }
    // A new paragraph after the typed letters: the caret in it, and the text with it.
    const int typed = middle + 4; // past the first line's letters and the edge's
    // Two letters went in on the first line and two at the edge, which puts this place right
    // behind the edge's xy; those typed further down do not shift it.
    browser->SetSelStart(typed);
    idle();
    QTest::keyClick(page, Qt::Key_Return);
    QTest::keyClicks(page, QStringLiteral("z"));
    // The new paragraph's start takes no position, so z alone moves the caret, by one.
    ASSERT_TRUE(waitUntil([&] { return browser->SelStart() == typed + 1; })) << browser->SelStart();
    ASSERT_TRUE(waitUntil(
        [&] { return plain(browser->Text()).count(QLatin1String("xy\n\nz\n\nParagraph 1501 ")) == 1; }));
    // And backspaces that take the letter and the paragraph away again.
    QTest::keyClick(page, Qt::Key_Backspace);
    // Taking back z has already returned the caret to typed; this one joins the paragraphs and
    // leaves the position alone, so the text has to be checked too.
    QTest::keyClick(page, Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return browser->SelStart() == typed; })) << browser->SelStart();
    ASSERT_TRUE(waitUntil(
        [&] { return plain(browser->Text()).count(QLatin1String("line.xy\n\nParagraph 1501 ")) == 1; }));
    EXPECT_TRUE(browser->Modified());
}

TEST_F(BrowserFixture, TheLinesNearTheViewOfALongDocumentAreItsOwnText)
{
    const LongReply reply = longReply(2000);
    browser->SetLineMirror(true);
    load(reply.html, false);
    const int place = int(reply.flat.indexOf(QLatin1String("Paragraph 1234 ")));
    browser->SetSelStart(place);
    // The mirror follows the view, so the place under test has to be scrolled into it.
    browser->CenterSelection();
    idle();
    // The view's lines (with whole paragraphs at its edges), at their places in the text.
    const auto checkLines = [&](const QString &Text, const char *When) {
        const int count = browser->GetLineCount();
        ASSERT_GT(count, 3) << When;
        // Two thousand paragraphs would give at least as many lines, so a count under 200 shows a
        // mirror of the surroundings.
        EXPECT_LT(count, 200) << When << ": the mirror holds lines far from the view";
        bool caretLine = false;
        for (int i = 0; i < count; ++i) {
            const int start = browser->LineIndex(i);
            const QString line = browser->GetLine(i);
            EXPECT_EQ(plain(Text.mid(start, line.size())), plain(line)) << When << ", line " << i;
            // Neighbouring lines must join without a gap; the last one has no successor to
            // compare.
            if (i + 1 < count)
                EXPECT_EQ(start + line.size(), browser->LineIndex(i + 1)) << When << ", line " << i;
            // Both ends are included because a caret at a line's end has the same position as one
            // at the next line's start.
            caretLine |= start <= browser->SelStart() && browser->SelStart() <= start + line.size();
        }
        EXPECT_TRUE(caretLine) << When << ": no line holds the caret";
    };
    checkLines(reply.flat, "loaded");
    int repaints = 0;
    browser->OnSpellRepaint = [&] { ++repaints; };
    QWidget *page = browser->DocumentWidget();
    QTest::keyClicks(page, QStringLiteral("new "));
    ASSERT_TRUE(waitUntil([&] { return repaints > 0 && browser->SelStart() == place + 4; }));
    idle();
    QString typed = reply.flat;
    typed.insert(place, QStringLiteral("new "));
    checkLines(typed, "typed");
    // The whole document for a check of all of it.
    browser->SetLineMirror(true, true);
    idle();
    QString joined;
    for (int i = 0; i < browser->GetLineCount(); ++i) {
        ASSERT_EQ(browser->LineIndex(i), joined.size()) << i;
        joined += browser->GetLine(i);
    }
    EXPECT_EQ(plain(joined), plain(typed));
}

TEST_F(BrowserFixture, CommandsChangeTheDocumentAndTheirStates)
{
    struct Case
    {
        const char *name;
        std::function<void(TWebBrowser &)> run;
        // Null where there is no state to read, as for the indent; the loop then skips the state
        // checks.
        std::function<bool(TWebBrowser &)> reads;
        const char *sourceHas;
    };
    // Lists and alignment act on the whole paragraph though just alpha is selected. The highlight
    // 0x00FFFF has blue 0, green 255 and red 255, which the source writes as rgb(255, 255, 0).
    const Case cases[] = {
        {"italic", [](TWebBrowser &b) { b.SetItalic(true); }, [](TWebBrowser &b) { return b.Italic(); },
         "<i>alpha</i>"},
        {"underline", [](TWebBrowser &b) { b.SetUnderline(true); },
         [](TWebBrowser &b) { return b.Underline(); }, "<u>alpha</u>"},
        {"strike", [](TWebBrowser &b) { b.SetStrikeOut(true); }, [](TWebBrowser &b) { return b.StrikeOut(); },
         "<strike>alpha</strike>"},
        {"bullets", [](TWebBrowser &b) { b.SetBullets(true); }, [](TWebBrowser &b) { return b.Bullets(); },
         "<ul><li>alpha beta</li></ul>"},
        {"numbering", [](TWebBrowser &b) { b.SetNumbering(true); },
         [](TWebBrowser &b) { return b.Numbering(); }, "<ol><li>alpha beta</li></ol>"},
        {"centre", [](TWebBrowser &b) { b.SetJustify(JustifyCenter); },
         [](TWebBrowser &b) { return b.Justify() == JustifyCenter; }, "text-align: center"},
        {"right", [](TWebBrowser &b) { b.SetJustify(JustifyRight); },
         [](TWebBrowser &b) { return b.Justify() == JustifyRight; }, "text-align: right"},
        {"indent", [](TWebBrowser &b) { b.IncreaseIndentation(); }, nullptr, "<blockquote"},
        {"font", [](TWebBrowser &b) { b.SetFontName(QStringLiteral("Courier New")); },
         [](TWebBrowser &b) { return b.FontName().contains(QLatin1String("Courier New")); },
         "face=\"Courier New\""},
        {"size", [](TWebBrowser &b) { b.SetFontHTMLSize(6); },
         [](TWebBrowser &b) { return b.FontHTMLSize() == 6; }, "size=\"6\""},
        {"highlight", [](TWebBrowser &b) { b.SetBackColor(0x00FFFF); },
         [](TWebBrowser &b) { return b.BackColor() == 0x00FFFF; }, "background-color: rgb(255, 255, 0)"},
    };
    for (const Case &c : cases) {
        // A fresh load for each command, so that the flag, the history and the format come from it
        // and not from the one before.
        load(QStringLiteral("<body><p>alpha beta</p></body>"), false);
        browser->SetSel(0, 5);
        idle();
        if (c.reads) {
            // The state must be off at first, or reading it as on afterwards would prove nothing.
            EXPECT_FALSE(c.reads(*browser)) << c.name << " before";
        }
        c.run(*browser);
        idle();
        if (c.reads) {
            EXPECT_TRUE(c.reads(*browser)) << c.name;
        }
        // Checked before source(), which clears the flag.
        EXPECT_TRUE(browser->Modified()) << c.name;
        EXPECT_TRUE(browser->CanUndo()) << c.name;
        const QString html = source();
        EXPECT_TRUE(html.contains(QLatin1String(c.sourceHas))) << c.name << ": " << html.toStdString();
        // One undo takes the command back.
        EXPECT_TRUE(browser->Undo());
        idle();
        EXPECT_EQ(source(), QStringLiteral("<html><head></head><body><p>alpha beta</p></body></html>"))
            << c.name;
    }
}

TEST_F(BrowserFixture, WritesWaitForTheDocumentThatIsLoading)
{
    browser->SetBrowseMode(false);
    // Set directly rather than with load(), which would wait for the document and leave nothing
    // pending.
    browser->SetSource(QStringLiteral("<body><p>first</p></body>"));
    // No wait: these run once the document has loaded, in this order.
    EXPECT_TRUE(browser->Busy());
    EXPECT_EQ(browser->SelStart(), -1) << "a loading document answers the neutral value";
    EXPECT_EQ(browser->Text(), QString());
    browser->SetSel(0, 5);
    browser->SetSelText(QStringLiteral("second"));
    // Queued behind the edits of the first document and replacing it. The last two writes then
    // apply to third, whose end is position 5, which gives third!. Applied too early, they would
    // be lost with the first document.
    browser->SetSource(QStringLiteral("<body><p>third</p></body>"));
    browser->SetSel(5, 5);
    browser->SetSelText(QStringLiteral("!"));
    QStringList sources;
    browser->Source([&](const QString &html) { sources.append(html); });
    idle();
    EXPECT_FALSE(browser->Busy());
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources.at(0), QStringLiteral("<html><head></head><body><p>third!</p></body></html>"));
}

TEST_F(BrowserFixture, BrowseModeSwitchKeepsTheDocument)
{
    load(QStringLiteral("<body><p>kept</p></body>"), true);
    EXPECT_TRUE(browser->BrowseMode());
    EXPECT_FALSE(browser->CanInsertHTML());
    browser->SetBrowseMode(false);
    idle();
    EXPECT_FALSE(browser->BrowseMode());
    EXPECT_TRUE(browser->CanInsertHTML());
    EXPECT_FALSE(browser->Modified());
    browser->SetBrowseMode(false);
    browser->SetModified(true);
    idle();
    EXPECT_TRUE(browser->Modified());
    browser->SetBrowseMode(true);
    idle();
    EXPECT_TRUE(browser->BrowseMode());
    EXPECT_EQ(source(), QStringLiteral("<html><head></head><body><p>kept</p></body></html>"));
    EXPECT_FALSE(browser->Modified()) << "reading the source clears the flag";
}

TEST_F(BrowserFixture, PageColourAndBackground)
{
    load(QStringLiteral("<body><p>x</p></body>"), false);
    EXPECT_EQ(browser->BgColor(), clNone);
    // Red is the low byte, so this is #123456 in the page.
    browser->SetBgColor(0x563412);
    browser->SetBackground(QStringLiteral("cid:paper@example"));
    idle();
    EXPECT_EQ(browser->BgColor(), 0x563412);
    EXPECT_EQ(browser->Background(), QStringLiteral("cid:paper@example"));
    // Takes away the colour alone; the background picture has to stay.
    browser->SetBgColor(clNone);
    idle();
    EXPECT_EQ(browser->BgColor(), clNone);
    const QString html = source();
    EXPECT_TRUE(html.contains(QLatin1String("background=\"cid:paper@example\""))) << html.toStdString();
}

TEST_F(BrowserFixture, PasteInsertsTheClipboardText)
{
    load(QStringLiteral("<body><p>ab</p></body>"), false);
    browser->SetSel(1, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
    idle();
    EXPECT_TRUE(browser->CanPaste());
    int changes = 0;
    browser->OnChange = [&] { ++changes; };
    // The paste may finish after the call has returned, so the change report is awaited.
    EXPECT_TRUE(browser->PasteFromClipboard());
    ASSERT_TRUE(waitUntil([&] { return changes > 0; }));
    idle();
    EXPECT_EQ(browser->Text(), QStringLiteral("aXYb"));
}

TEST_F(BrowserFixture, SelectionChangesAreReported)
{
    load(QStringLiteral("<body><p>alpha beta</p></body>"), false);
    int changes = 0;
    // Set after the load, so that reports about loading are not counted as the selection's.
    browser->OnDisplayChanged = [&] { ++changes; };
    browser->SetSel(2, 4);
    ASSERT_TRUE(waitUntil([&] { return changes > 0; }));
    idle();
    EXPECT_EQ(browser->SelText(), QStringLiteral("ph"));
}

TEST_F(BrowserFixture, CursorOverrideHoldsUntilTheArrowComesBack)
{
    load(QStringLiteral("<body><p>x</p></body>"), true);
    QWidget *document = browser->DocumentWidget();
    ASSERT_NE(document, nullptr);
    const Qt::CursorShape shapes[] = {Qt::WaitCursor, Qt::BusyCursor};
    for (const Qt::CursorShape shape : shapes) {
        browser->SetCursor(QCursor(shape));
        EXPECT_EQ(document->cursor().shape(), shape);
        // The engine sets its own cursor as the mouse moves over the text: the override wins.
        document->setCursor(Qt::IBeamCursor);
        EXPECT_EQ(document->cursor().shape(), shape);
    }
    browser->SetCursor(QCursor(Qt::ArrowCursor));
    // With the override lifted, a cursor set by the engine takes hold again.
    document->setCursor(Qt::IBeamCursor);
    EXPECT_EQ(document->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(BrowserFixture, PositionsAndPointsOfCharacters)
{
    browser->SetLineMirror(true);
    // Without margins the text starts at the left edge, so the x of a line's first character is 0.
    load(QStringLiteral("<body style=\"margin:0\"><p style=\"margin:0\">first</p><p "
                        "style=\"margin:0\">second</p></body>"),
         false);
    EXPECT_EQ(browser->GetFirstVisibleLine(), 0);
    QPoint second;
    browser->PosFromChar(browser->LineIndex(1), [&](const QPoint &p) { second = p; });
    idle();
    EXPECT_EQ(second.x(), 0);
    EXPECT_GT(second.y(), 10) << "the second line lies below the first";
    int position = -1;
    // Three pixels above the reported point is still the second line. At x = 1 the first line
    // would answer 0, so 5, the second line's start, shows that the right line was hit.
    browser->CharFromPos(QPoint(1, second.y() - 3), [&](int p) { position = p; });
    idle();
    EXPECT_EQ(position, browser->LineIndex(1));
}
