/*
 * Checks the clipboard helpers by writing to the application's real clipboard and reading back,
 * and checks the HTML fragment cutter on byte strings built in the test. The clipboard is shared
 * by the tests here, so each one that uses it makes its first write with the emptying flag set.
 * Later writes pass false to add a format beside those already there.
 */
#include "app/widgets/clipboard.h"

#include <gtest/gtest.h>

TEST(Clipboard, FormatsTravelTogetherUnlessEmptied)
{
    RegisterClipboardFormats();
    EXPECT_EQ(ToDoClipboardFormat, "application/x-qrvl-todo");
    EXPECT_EQ(PassEntryClipboardFormat, "application/x-qrvl-passentry");
    // The explicit length keeps the zero bytes: 4 bytes of number plus 10 of text. Without it the
    // array would end after the first byte.
    const QByteArray stream("\x02\x00\x00\x00item bytes", 14);
    ASSERT_TRUE(PutStreamOnClipboard(stream, NoteClipboardFormat, true));
    ASSERT_TRUE(PutTextOnClipboard("Shopping list", false));
    QByteArray read("prefix");
    ASSERT_TRUE(GetClipboardStream(read, NoteClipboardFormat));
    // Reading appends to the caller's buffer, so the earlier content stays in front.
    EXPECT_EQ(read, "prefix" + stream);
    EXPECT_EQ(GetClipboardText(), "Shopping list");

    ASSERT_TRUE(PutTextOnClipboard("alone", true));
    QByteArray none;
    EXPECT_FALSE(GetClipboardStream(none, NoteClipboardFormat));
    EXPECT_TRUE(none.isEmpty());
}

TEST(Clipboard, HtmlFragments)
{
    auto withHeader = [](const QByteArray &before, const QByteArray &fragment, const QByteArray &after) {
        const QByteArray head = "Version:0.9\r\nStartHTML:0000000000\r\nEndHTML:0000000000\r\n";
        // Offsets are fixed-width so they can be computed before they are written.
        QByteArray pre = head + "StartFragment:0000000000\r\nEndFragment:0000000000\r\n" + before;
        const qsizetype start = pre.size();
        const qsizetype end = start + fragment.size();
        // The replacement is as wide as the zeros it overwrites, so the offsets stay true. In the
        // first case the header takes 105 bytes and "before" 12, giving start 117 and, with a
        // 23-byte fragment, end 140.
        pre.replace("StartFragment:0000000000",
                    "StartFragment:" + QByteArray::number(start).rightJustified(10, '0'));
        pre.replace("EndFragment:0000000000",
                    "EndFragment:" + QByteArray::number(end).rightJustified(10, '0'));
        return pre + fragment + after;
    };
    struct Case
    {
        // Without usable offsets the result starts at the first tag, and text with no tag gives an
        // empty string.
        QByteArray data;
        QString expected;
    } cases[] = {
        {withHeader("<html><body>", "<b>bold</b>  and   more", "</body></html>"), "<b>bold</b> and more"},
        {withHeader("<table>", "<tr><td>1</td></tr>", "</table>"), "<table><tr><td>1</td></tr></table>"},
        {withHeader("<p>", "a\r\nb <P class=x>c", ""), "a b<p class=x>c"},
        {withHeader("", "x&09;y", ""), "x&nbsp;&nbsp;&nbsp;&nbsp;y"},
        {"<meta name=Generator content=\"Microsoft Word 15\">line\r\nbreak",
         "<meta name=Generator content=\"Microsoft Word 15\">linebreak"},
        {"<div>no header</div>", "<div>no header</div>"},
        {"no tag at all", ""},
        // Offsets that point outside the data are not trusted.
        {"StartFragment:5\r\nEndFragment:999999\r\n<i>x</i>", "<i>x</i>"},
        {"StartFragment:30\r\nEndFragment:10\r\n<i>y</i>", "<i>y</i>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HTMLFragmentFromClipboardData(c.data), c.expected) << c.data.toStdString();
}

TEST(Clipboard, RichTextTravelsUnderBothNames)
{
    RegisterClipboardFormats();
    EXPECT_EQ(RTFClipboardFormat, "text/rtf");
    EXPECT_EQ(RTFClipboardQRVLFormat, "application/x-qrvl-richtextformat");
    EXPECT_EQ(RTFClipboardFormats(), QStringList({RTFClipboardQRVLFormat, RTFClipboardFormat}));
    const QByteArray rtf("{\\rtf1\\ansi Hello \\b bold\\b0\\par}");
    ASSERT_TRUE(PutStreamOnClipboard(rtf, RTFClipboardFormat, true));
    // False here keeps the copy stored under the other name one line earlier.
    ASSERT_TRUE(PutStreamOnClipboard(rtf, RTFClipboardQRVLFormat, false));
    for (const QString &format : RTFClipboardFormats()) {
        QByteArray read;
        ASSERT_TRUE(GetClipboardStream(read, format)) << format.toStdString();
        EXPECT_EQ(read, rtf);
    }
}
