/*
 * Drives a tag-text frame through loading, typing, commands, pasting and focus moves, and in most
 * cases compares what SaveTagText returns with an exact string. Options such as MultiLine,
 * PlainText and NoAutoLinks are set before LoadTagText, since loading already depends on them. An
 * unmodified editor hands back its loaded text, so tests of the written form first type, run a
 * command or set the modified flag. The fixture builds a new host and frame for each test, so
 * nothing has to be undone at the end of one.
 */
#include "tests/ui/common/tagedit/tag_edit_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/widgets/menu_builders.h"

#include <QAction>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>

TEST_F(TagEditFrameTest, AnUnmodifiedEditorGivesBackExactlyTheLoadedText)
{
    // The text is one the editor would write differently: the colour is unquoted and in small
    // letters, where a rewritten tag has color="#FF0000". Getting it back unchanged shows that
    // saving returned the loaded text and did not write the document out again.
    const QString loaded = QStringLiteral("<b>not</b>   canonical <font color=#ff0000>%20</font>");
    frame->LoadTagText(loaded);
    EXPECT_FALSE(frame->Modified());
    EXPECT_EQ(frame->SaveTagText(), loaded);
    EXPECT_EQ(editorText(), QStringLiteral("not   canonical %20"));
}

TEST_F(TagEditFrameTest, EditedTextComesBackAsTyped)
{
    const struct
    {
        const char *Loaded;
        // Saved differs from Loaded in the <br> case alone: that tag is kept as text, so its
        // brackets go out as &lt;br&gt;. A loaded &lt;tag&gt; returns in the same form, and &amp;
        // is not touched.
        const char *Saved;
    } cases[] = {
        // Escapes of other formats are plain text here and must not change.
        {"100%20 of %26 and %2", "100%20 of %26 and %2"},
        {"a & b &amp; c &09; d", "a & b &amp; c &09; d"},
        {"&lt;tag&gt; and <br> stay text", "&lt;tag&gt; and &lt;br&gt; stay text"},
        {"two  blanks and\ttab", "two  blanks and\ttab"},
        {"<b>bold</b> plain", "<b>bold</b> plain"},
        {"<i>it</i> <u>under</u> <s>gone</s>", "<i>it</i> <u>under</u> <s>gone</s>"},
        {"<font color=\"#FF0000\">red</font> text", "<font color=\"#FF0000\">red</font> text"},
        {"<fb color=\"#FFFF00\">marked</fb> text", "<fb color=\"#FFFF00\">marked</fb> text"},
        {"see <a href=\"http://example.com/a%20b?x=1&y=2\">the page</a> now",
         "see <a href=\"http://example.com/a%20b?x=1&y=2\">the page</a> now"},
        {"first\r\nsecond\r\n\r\nfourth", "first\r\nsecond\r\n\r\nfourth"},
    };
    // The last case holds line breaks, which a single-line frame would turn into blanks.
    frame->MultiLine = true;
    // roundTrip marks the editor changed before saving; without that the loaded text would come
    // straight back and the cases would prove nothing.
    for (const auto &c : cases)
        EXPECT_EQ(roundTrip(QString::fromUtf8(c.Loaded)), QString::fromUtf8(c.Saved)) << c.Loaded;
}

TEST_F(TagEditFrameTest, SingleLineFramesTurnLineBreaksIntoBlanksAndRefuseEnter)
{
    // No flag is set here: with the height fixed at about one text line, IsMultiLine gives false.
    makeSingleLine();
    EXPECT_EQ(roundTrip(QStringLiteral("one\r\ntwo\r\nthree")), QStringLiteral("one two three"));
    EXPECT_FALSE(frame->IsMultiLine());
    focusEditor();
    caretToEnd();
    // The refused Return must leave the caret where it is, so the x typed next lands right behind
    // "three" in the same block.
    key(Qt::Key_Return);
    type(QStringLiteral("x"));
    EXPECT_EQ(frame->Document().Document()->blockCount(), 1);
    EXPECT_EQ(frame->SaveTagText(), QStringLiteral("one two threex"));

    // A pasted text with line breaks comes in on one line too.
    QMimeData data;
    // The caret still stands behind the x, so the paste is added there and its single line feed
    // becomes one blank: "threex" and "four\nfive" give "threexfour five".
    data.setText(QStringLiteral("four\nfive"));
    frame->PasteMimeData(&data);
    EXPECT_EQ(frame->Document().Document()->blockCount(), 1);
    EXPECT_EQ(frame->SaveTagText(), QStringLiteral("one two threexfour five"));
}

TEST_F(TagEditFrameTest, TabLeavesASingleLineEditorAndShiftTabGoesBackFromAnyEditor)
{
    makeSingleLine();
    frame->LoadTagText(QStringLiteral("text"));
    focusEditor();
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the test sends that pair and
    // not Key_Tab.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    // The step back has moved the focus to the field before, so the editor needs it again before
    // Tab can be tried.
    focusEditor();
    key(Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    // Neither key may have put a tab character into the text on its way out.
    EXPECT_EQ(editorText(), QStringLiteral("text"));
}

// A user reaches the editor by a click and by Tab from the control before it; the frame itself
// never takes the focus in its place.
TEST_F(TagEditFrameTest, AClickOrTabPutsTheCaretIntoTheEditor)
{
    // A widget has the focus only while its window is active, so the host is activated before
    // focus is asked for.
    QApplication::setActiveWindow(host.get());
    before->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return before->hasFocus(); }));
    QTest::mouseClick(frame->RichViewEdit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_TRUE(frame->RichViewEdit->hasFocus()) << "by a click";
    // With NoFocus the frame is no stop of its own: one Tab from the field before goes directly to
    // the editor inside it.
    EXPECT_EQ(frame->focusPolicy(), Qt::NoFocus);

    before->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return before->hasFocus(); }));
    // The key goes to the field that has the focus, so the move follows the window's real tab
    // order, which by default is the order in which the widgets were created.
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(frame->RichViewEdit->hasFocus()) << "by Tab";
}

TEST_F(TagEditFrameTest, PlainTextSavesWithoutTagsAndRefusesFormatting)
{
    // Has to be set before loading, where the tags are dropped and their text is kept.
    frame->PlainText = true;
    frame->LoadTagText(QStringLiteral("<b>bold</b> and <a href=\"http://x.org\">link</a>"));
    focusEditor();
    // With text selected, the actions below cannot be disabled merely for want of a selection.
    frame->RichViewEdit->selectAll();
    for (const char *name : {"Bold", "Italic", "FontColor", "Hyperlink"})
        EXPECT_FALSE(frame->Action(QLatin1String(name))->isEnabled()) << name;
    // This call does not go through the disabled actions, so it checks that the command itself
    // leaves no formatting behind in plain text mode.
    frame->ApplyStyleCode(451);
    // Drops the selection; otherwise the typed character would replace the whole text.
    caretToEnd();
    type(QStringLiteral("!"));
    EXPECT_EQ(frame->SaveTagText(), QStringLiteral("bold and link!"));
}

TEST_F(TagEditFrameTest, TypedFormattingBlanksAndTabsSurviveSaving)
{
    // In a multi-line editor Tab is typed into the text, while in a single-line one it moves the
    // focus.
    frame->MultiLine = true;
    frame->LoadTagText(QString());
    focusEditor();
    // Nothing is selected, so the shortcut switches the format for the text typed next. The second
    // press switches it off again, which puts the blank before "word" outside the bold tag.
    key(Qt::Key_B, Qt::ControlModifier);
    type(QStringLiteral("bold"));
    key(Qt::Key_B, Qt::ControlModifier);
    type(QStringLiteral(" word"));
    key(Qt::Key_Tab);
    type(QStringLiteral("next"));
    EXPECT_EQ(frame->SaveTagText(), QStringLiteral("<b>bold</b> word\tnext"));
}

TEST_F(TagEditFrameTest, PastedHtmlFollowsNoColorsAndNoAutoLinks)
{
    const QString html = QStringLiteral("<b>bold</b> <font color=\"#FF0000\">red</font> "
                                        "<a href=\"http://a.com\">A</a> and <a href=\"http://b.com\">B</a>");
    const struct
    {
        bool NoColors, NoAutoLinks;
        // NoColors takes away the font colour but leaves bold and links. NoAutoLinks also removes
        // the pasted links, whose texts "A" and "B" stay.
        const char *Saved;
    } cases[] = {
        {false, false,
         "<b>bold</b> <font color=\"#FF0000\">red</font> <a href=\"http://a.com\">A</a> and "
         "<a href=\"http://b.com\">B</a>"},
        {true, false, "<b>bold</b> red <a href=\"http://a.com\">A</a> and <a href=\"http://b.com\">B</a>"},
        {true, true, "<b>bold</b> red A and B"},
    };
    for (const auto &c : cases) {
        frame->NoColors = c.NoColors;
        frame->NoAutoLinks = c.NoAutoLinks;
        // The same frame serves each case, so the empty load clears what the previous paste left.
        frame->LoadTagText(QString());
        QMimeData data;
        data.setHtml(html);
        // The data offers plain text beside the HTML, as a browser's copy does; the tags in the
        // saved text show that the HTML was taken.
        data.setText(QStringLiteral("bold red A and B"));
        frame->PasteMimeData(&data);
        EXPECT_EQ(frame->SaveTagText(), QString::fromUtf8(c.Saved)) << c.NoColors << c.NoAutoLinks;
    }
}

TEST_F(TagEditFrameTest, AnAddressTypedLastIsLinkedAtSaveUnlessNoAutoLinks)
{
    for (const bool noAutoLinks : {false, true}) {
        frame->NoAutoLinks = noAutoLinks;
        frame->LoadTagText(QString());
        type(QStringLiteral("see www.example.com"));
        EXPECT_EQ(frame->SaveTagText(),
                  noAutoLinks
                      ? QStringLiteral("see www.example.com")
                      : QStringLiteral("see <a href=\"https://www.example.com\">www.example.com</a>"));
    }
}

TEST_F(TagEditFrameTest, HighlightWordsInAnyCaseGoAwayOnEnteringWithTheModifiedFlagKept)
{
    // The words are separated by a bar and held in capitals, while the text below is matched in
    // whatever case it has.
    frame->SetHighlightWords(QStringLiteral("apple|PeAr"));
    EXPECT_EQ(frame->GetHighlightWords(), QStringLiteral("APPLE|PEAR"));
    const QString text = QStringLiteral("An Apple, a PEAR and an apple pie");
    frame->LoadTagText(text);
    EXPECT_TRUE(frame->HighlightApplied());
    EXPECT_FALSE(frame->Modified());
    // Counts highlighted characters, not items. A highlighted item is known by its style, whose
    // name starts with MS_.
    int marked = 0;
    for (const TRVItem &item : frame->Document().Items())
        if (frame->Document().Style().TextStyles.at(item.StyleNo).StyleName.startsWith(QLatin1String("MS_")))
            marked += int(item.Text.size());
    // "Apple", "PEAR" and "apple" give 14 characters, so the second apple is found as well as the
    // first.
    EXPECT_EQ(marked, 5 + 4 + 5);
    focusEditor();
    EXPECT_FALSE(frame->HighlightApplied());
    for (const TRVItem &item : frame->Document().Items())
        EXPECT_FALSE(
            frame->Document().Style().TextStyles.at(item.StyleNo).StyleName.startsWith(QLatin1String("MS_")));
    // Both putting the marks on and taking them off change the styles in the document, yet neither
    // counts as an edit by the user.
    EXPECT_FALSE(frame->Modified());
    EXPECT_EQ(frame->SaveTagText(), text);
    // Forces the text to be written from the document, which shows that removing the highlight
    // left no formatting that would go out as tags.
    frame->RichViewEdit->SetModified(true);
    EXPECT_EQ(frame->SaveTagText(), text);
}

TEST_F(TagEditFrameTest, ALinkMadeFromAnAddressKeepsItsTargetInStepWithItsText)
{
    // The first link shows its own address without the scheme, so its target follows the text. The
    // second shows a word unrelated to its target, which therefore stays fixed.
    frame->LoadTagText(QStringLiteral("<a href=\"https://www.abc.com\">www.abc.com</a> and "
                                      "<a href=\"http://x.org\">Home</a>"));
    focusEditor();
    QTextCursor cursor = frame->RichViewEdit->textCursor();
    cursor.setPosition(5); // after "www.a"
    frame->RichViewEdit->setTextCursor(cursor);
    type(QStringLiteral("z"));
    cursor.setPosition(19); // inside "Home"
    frame->RichViewEdit->setTextCursor(cursor);
    type(QStringLiteral("y"));
    EXPECT_EQ(frame->SaveTagText(), QStringLiteral("<a href=\"https://www.azbc.com\">www.azbc.com</a> and "
                                                   "<a href=\"http://x.org\">Hoyme</a>"));
    // Position 3 is inside the first link. The new text replaces the whole link text, and as "my
    // site" is no address, no target can follow from it and the link goes away.
    cursor.setPosition(3);
    frame->RichViewEdit->setTextCursor(cursor);
    frame->SetLinkTextAtCaret(QStringLiteral("my site"));
    EXPECT_EQ(frame->SaveTagText(), QStringLiteral("my site and <a href=\"http://x.org\">Hoyme</a>"));
}

TEST_F(TagEditFrameTest, StyleAndListCommandsFormatTheSelection)
{
    frame->MultiLine = true;
    frame->LoadTagText(QString());
    focusEditor();
    type(QStringLiteral("one"));
    key(Qt::Key_Return);
    type(QStringLiteral("two"));
    frame->RichViewEdit->selectAll();
    frame->Action(QStringLiteral("Bold"))->trigger();
    frame->SetTextColor(QColor(0, 0x80, 0));
    // Works as a switch on the selected paragraphs: this call makes both of them items of one
    // list, and the same call further down takes them out again.
    frame->BulletsListExecute();
    // Canonical tag text: a line break goes out inside the formats of the character before it.
    EXPECT_EQ(frame->SaveTagText(),
              QStringLiteral("<ul><li><b><font color=\"#008000\">one</li><li>two</font></b></li></ul>"));
    EXPECT_TRUE(frame->Action(QStringLiteral("BulletsList"))->isChecked());
    frame->BulletsListExecute();
    EXPECT_FALSE(frame->Action(QStringLiteral("BulletsList"))->isChecked());
    frame->RichViewEdit->selectAll();
    frame->NumberingListExecute();
    EXPECT_TRUE(frame->Action(QStringLiteral("NumberingList"))->isChecked());
    // Only the start is compared, since the bold and the colour applied earlier are still in the
    // items.
    EXPECT_TRUE(frame->SaveTagText().startsWith(QLatin1String("<ol><li>")));
}

TEST_F(TagEditFrameTest, StripLinkFromTagTextRemovesEveryLinkToTheTarget)
{
    const struct
    {
        const char *Target, *Text, *Result;
        bool Removed;
    } cases[] = {
        {"http://a.com", "x <a href=\"http://a.com\">A</a> y <a href=\"HTTP://A.COM\">B</a>", "x A y B",
         true},
        {"http://a.com", "keep <a href=\"http://b.com\">B</a>", "keep <a href=\"http://b.com\">B</a>", false},
        {"http://a.com", "line\r\n<b><a href=\"http://a.com\">bold</a></b> %20", "line\r\n<b>bold</b> %20",
         true},
    };
    for (const auto &c : cases) {
        // The function changes the text in place, so each case works on its own string.
        QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(StripLinkFromTagText(QString::fromUtf8(c.Target), text), c.Removed) << c.Text;
        EXPECT_EQ(text, QString::fromUtf8(c.Result)) << c.Text;
    }
}

TEST_F(TagEditFrameTest, EditorTextLengthCountsUtf16Bytes)
{
    frame->LoadTagText(QString());
    EXPECT_EQ(EditorTextLength(frame), 0);
    frame->LoadTagText(QStringLiteral("<b>ab</b>c"));
    // Three characters of two bytes each; the bold tags do not count.
    EXPECT_EQ(EditorTextLength(frame), 6);
    EXPECT_EQ(EditorTextLength(nullptr), 0);
}

TEST_F(TagEditFrameTest, ThePromptShowsOnlyWhileEmptyAndUnfocused)
{
    auto *prompt = frame->findChild<QLabel *>(QStringLiteral("PromptLbl"));
    ASSERT_NE(prompt, nullptr);
    frame->SetPromptText(QStringLiteral("Subject"));
    frame->LoadTagText(QString());
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->text(), QStringLiteral("Subject"));
    focusEditor();
    EXPECT_FALSE(prompt->isVisible());
    // Nothing is loaded in between, so the focus change alone has to bring the prompt back.
    after->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return after->hasFocus(); }));
    EXPECT_TRUE(prompt->isVisible());
    // The focus is still in the other field, so here it is the text alone that hides the prompt.
    frame->LoadTagText(QStringLiteral("text"));
    EXPECT_FALSE(prompt->isVisible());
}

TEST_F(TagEditFrameTest, ScreenshotOfFramesWithFormattingLinksAndPrompt)
{
    frame->MultiLine = true;
    frame->LoadTagText(
        QStringLiteral("<b>Quarterly</b> review with <a href=\"mailto:ann@example.com\">Ann</a>\r\n"
                       "<font color=\"#C00000\">Due</font> <fb color=\"#FFFF80\">Friday</fb>, "
                       "see www.example.com"));
    after->hide();
    auto *empty = new TTagEditFrame(host.get());
    host->layout()->addWidget(empty);
    empty->setFixedHeight(empty->fontMetrics().height() + 8);
    empty->SetPromptText(QStringLiteral("Add a subject"));
    empty->LoadTagText(QString());
    // Keeps the focus out of the second frame, whose prompt would otherwise be hidden.
    before->setFocus();
    // Lets the new frame get its place in the layout before the picture is taken and its geometry
    // is read.
    QApplication::processEvents();
    const QString path =
        qrvltest::saveScreenshot(host.get(), QStringLiteral("tag_edit_frame_formatting_prompt"));
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // The picture is in device pixels: at a ratio of 2, a host of 420 by 240 gives 840 by 480.
    EXPECT_EQ(shot.size(), host->size() * shot.devicePixelRatio());
    // The link and the coloured word are drawn in their colours.
    bool blue = false, red = false;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // One pixel of nearly pure colour is enough. The word in #C00000 has red 192 and no
            // green or blue, so it passes the red test below, which black text and a white ground
            // do not.
            blue = blue || (c.blue() > 180 && c.red() < 80 && c.green() < 80);
            red = red || (c.red() > 150 && c.green() < 60 && c.blue() < 60);
        }
    EXPECT_TRUE(blue);
    EXPECT_TRUE(red);
    // The prompt is drawn in grey.
    const QRect promptRect =
        empty->findChild<QLabel *>(QStringLiteral("PromptLbl"))
            ->geometry()
            .translated(empty->RichViewEdit->viewport()->mapTo(host.get(), QPoint(0, 0)));
    bool grey = false;
    for (int y = promptRect.top(); y <= promptRect.bottom(); ++y)
        for (int x = promptRect.left(); x <= promptRect.right(); ++x) {
            // The rectangle is in the host's logical pixels and must be scaled to the picture's.
            // Grey means three equal channels strictly between 0x80 and 0xB0, which leaves out
            // black and white.
            const QColor c = shot.pixelColor(QPoint(x, y) * shot.devicePixelRatio());
            grey =
                grey || (c.red() > 0x80 && c.red() < 0xB0 && c.red() == c.green() && c.green() == c.blue());
        }
    EXPECT_TRUE(grey);
}

TEST_F(TagEditFrameTest, ColourListsColourTheSelectionOrTakeTheColourAway)
{
    frame->LoadTagText(QStringLiteral("<fb color=\"#FFFF00\">one</fb> two"));
    focusEditor();
    const auto choose = [&](QMenu *Menu, const std::function<bool(TColor)> &Which) {
        // The signal is sent by hand because the menu is never opened; whatever the frame prepares
        // on opening is then done before the entries are read.
        emit Menu->aboutToShow();
        for (QAction *item : Menu->actions())
            if (!item->isSeparator() && Which(TColor(MenuItemTag(item)))) {
                item->trigger();
                return true;
            }
        // No entry matched. The callers assert on the result, so a missing entry ends the test
        // there.
        return false;
    };
    QTextCursor cursor = frame->RichViewEdit->textCursor();
    // In "one two" the characters from 4 to 7 are "two".
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    frame->RichViewEdit->setTextCursor(cursor);
    // "More..." asks for a colour, starting from the one at the caret.
    QColor offered;
    // Stands in for the colour dialog: Color brings in the starting colour and takes out the
    // chosen one, and true means accepted.
    TagEditServices().ChooseColor = [&](QWidget *, QColor &Color) {
        offered = Color;
        Color = QColor(0x12, 0x34, 0x56);
        return true;
    };
    ASSERT_TRUE(choose(frame->FontColorMI, [](TColor c) { return c == TColor(-1); }));
    // The selected word has no colour of its own, so the frame's normal text colour is offered.
    EXPECT_EQ(offered, frame->palette().color(QPalette::WindowText));
    EXPECT_EQ(frame->SaveTagText(),
              QStringLiteral("<fb color=\"#FFFF00\">one</fb> <font color=\"#123456\">two</font>"));
    // The default background entry takes the background away.
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    frame->RichViewEdit->setTextCursor(cursor);
    ASSERT_TRUE(choose(frame->FontBackColorMI, [](TColor c) { return c == clNone; }));
    // Taking away the background of "one" must not touch the font colour given to "two" before.
    EXPECT_EQ(frame->SaveTagText(), QStringLiteral("one <font color=\"#123456\">two</font>"));
}

// Text typed into an editor loaded empty takes the frame's own font and text colour, as text
// typed after loaded text does.
TEST_F(TagEditFrameTest, TextTypedIntoAnEmptyEditorTakesTheFramesFontAndColour)
{
    QFont font = frame->font();
    font.setFamily(QStringLiteral("DejaVu Serif"));
    font.setPointSize(13);
    frame->setFont(font);
    // The third round loads empty text again, after the frame has held and lost some, which may
    // leave other formats than a fresh frame has.
    for (const QString &loaded : {QString(), QStringLiteral("x"), QString()}) {
        SCOPED_TRACE(loaded.toStdString());
        frame->LoadTagText(loaded);
        frame->RichViewEdit->setFocus();
        // Makes the typed letters replace the loaded "x"; in an empty editor it selects nothing.
        frame->RichViewEdit->selectAll();
        QTest::keyClicks(frame->RichViewEdit, QStringLiteral("Ek"));
        QTextCursor at = frame->RichViewEdit->textCursor();
        // A cursor reports the format of the character before it, so position 1 gives that of the
        // "E".
        at.setPosition(1);
        const QTextCharFormat typed = at.charFormat();
        EXPECT_EQ(typed.foreground().color(), frame->palette().color(QPalette::WindowText));
        EXPECT_EQ(typed.fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(qRound(typed.fontPointSize()), 13);
        // The frame's own font and colour are the default for tag text, so they are not written
        // out as tags.
        EXPECT_EQ(frame->SaveTagText(), QStringLiteral("Ek"));
    }
}
