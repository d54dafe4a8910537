#include "tests/ui/richtext/editor/editor_fixture.h"

#include "ui/richtext/editor/rich_linkify.h"
#include "ui/richtext/editor/rich_links.h"

#include <QTextTable>

#include <gtest/gtest.h>

namespace {

QStringList tokenTexts(const QString &Text)
{
    QStringList result;
    for (const TAddressToken &t : AddressTokens(Text))
        result << Text.mid(t.Start, t.Length);
    return result;
}

} // namespace

TEST(AddressTokens, PlacesOfTheAddressesOfAText)
{
    struct Case
    {
        const char *Text;
        QStringList Tokens;
    } cases[] = {
        {"see www.example.com.", {"www.example.com"}},
        {"(www.example.org) and mail@example.org, done", {"www.example.org", "mail@example.org"}},
        {"see http://x.org/a_(b) end", {"http://x.org/a_(b)"}},
        {"(http://x.org/a)", {"http://x.org/a"}},
        {"version 2.0 only", {}},
        {"mailto:ann@example.org", {"mailto:ann@example.org"}},
        {"<a href=\"x\"> www.a.com", {"www.a.com"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tokenTexts(QString::fromUtf8(c.Text)), c.Tokens) << c.Text;
}

// Loading or pasting: every address of the text and of table cells becomes a link with its URL;
// text already linked and text without addresses stay as they are.
TEST(LinkifyDocument, AddressesInTextAndCellsBecomeLinks)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    doc.AddText(QStringLiteral("Visit www.example.com. or write to ann@example.org today"), 0);
    doc.AddNL(QStringLiteral("version 2.0"), 0, 0);
    doc.AddNL(QString(), 0, 0);
    QTextCursor c(doc.Document());
    c.movePosition(QTextCursor::End);
    QTextTable *table = c.insertTable(1, 2);
    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    doc.InsertText(cell, QStringLiteral("(ftp.example.net)"), 0);

    EXPECT_TRUE(LinkifyRichViewData(doc, true));
    EXPECT_EQ(LinkRuns(doc, doc.Items()),
              QStringList({QStringLiteral("www.example.com>https://www.example.com"),
                           QStringLiteral("ann@example.org>mailto:ann@example.org")}));
    EXPECT_EQ(LinkRuns(doc, doc.CellItems(table->cellAt(0, 1))),
              QStringList{QStringLiteral("ftp.example.net>https://ftp.example.net")});
    EXPECT_EQ(doc.SaveText().left(56), QStringLiteral("Visit www.example.com. or write to ann@example.org today"));
    // Again: nothing is left to do.
    EXPECT_FALSE(LinkifyRichViewData(doc, true));
    // Undone in one step.
    doc.Document()->undo();
    EXPECT_TRUE(LinkRuns(doc, doc.Items()).isEmpty());
}

// Typing a space, tab or comma after an address makes it a link and the typed character plain;
// Enter right after an address only makes the link; the link style never runs on into new text.
TEST_F(EditorFrameTest, TypedAddressesBecomeLinksAtTheirEnd)
{
    const qint64 id = makeNote(QStringLiteral("Links"), {QStringLiteral("Start")});
    frame->LoadNote(loaded(id));
    QTextCursor c = frame->ActiveEditor()->textCursor();
    c.movePosition(QTextCursor::End);
    frame->ActiveEditor()->setTextCursor(c);
    type(QStringLiteral(" see www.example.org, or mailto:ann@example.org\tx"));
    EXPECT_EQ(editorText(), QStringLiteral("Start see www.example.org, or mailto:ann@example.org\tx"));
    EXPECT_EQ(LinkRuns(frame->Document(), frame->Document().Items()),
              QStringList({QStringLiteral("www.example.org>https://www.example.org"),
                           QStringLiteral("mailto:ann@example.org>mailto:ann@example.org")}));

    type(QStringLiteral(" www.a.com"));
    QTest::keyClick(frame->ActiveEditor(), Qt::Key_Return);
    EXPECT_EQ(editorText(), QStringLiteral("Start see www.example.org, or mailto:ann@example.org\tx www.a.com"));
    QTest::keyClick(frame->ActiveEditor(), Qt::Key_Return);
    type(QStringLiteral("next"));
    const QStringList links = LinkRuns(frame->Document(), frame->Document().Items());
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links[2], QStringLiteral("www.a.com>https://www.a.com"));
    EXPECT_TRUE(editorText().endsWith(QStringLiteral("www.a.com\r\nnext")));

    // A word that is no address stays text.
    type(QStringLiteral(" 2.0 "));
    EXPECT_EQ(LinkRuns(frame->Document(), frame->Document().Items()).size(), 3);
}

TEST(EndLinkStyle, TypingAfterALinkIsPlainWhenForcedOrAtItsStart)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    QTextCursor c(doc.Document());
    doc.InsertText(c, QStringLiteral("Go "), 0);
    const int link = GetLinkTextStyle(doc, true, 0);
    doc.InsertText(c, QStringLiteral("here"), link, QStringLiteral("https://example.org"));
    // At the link's end, only forced.
    QTextCursor end(doc.Document());
    end.setPosition(7);
    EXPECT_FALSE(EndLinkStyleAtCaret(doc, end, false));
    EXPECT_TRUE(EndLinkStyleAtCaret(doc, end, true));
    end.insertText(QStringLiteral("!"));
    const QList<TRVItem> items = doc.Items();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[2].Text, QStringLiteral("!"));
    EXPECT_FALSE(IsLinkItem(doc, items[2]));
    EXPECT_TRUE(items[2].Tag.isEmpty());
    // Plain text at the caret: nothing to end.
    QTextCursor plain(doc.Document());
    plain.setPosition(2);
    EXPECT_FALSE(EndLinkStyleAtCaret(doc, plain, true));
}
