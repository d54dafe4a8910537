#include "app/core/ansi.h"

#include <gtest/gtest.h>

TEST(Ansi, MapsWindows1252BothWays)
{
    struct Case
    {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"abc", "abc"},
        {QString::fromUtf8("\u00e9t\u00e9"), "\xe9t\xe9"},
        {QString::fromUtf8("\u20ac 5"), "\x80 5"},
        {QString::fromUtf8("\u201cq\u201d"), "\x93q\x94"},
        {QString::fromUtf8("\u017d\u0178"), "\x8e\x9f"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ToAnsi(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(FromAnsi(c.bytes), c.text) << c.text.toStdString();
    }
}

TEST(Ansi, UnmappableCharactersBecomeOneQuestionMark)
{
    EXPECT_EQ(ToAnsi(QString::fromUtf8("a\u0416b\U0001F600c")), QByteArray("a?b?c"));
    // Unassigned bytes keep their code so nothing read from a file is lost.
    EXPECT_EQ(FromAnsi("\x81").at(0).unicode(), 0x81);
}

// Text without a byte of 0x80-0x9F is widened in one step; a byte of that range sends the whole
// text through the code page, which must give every other byte the same character.
TEST(Ansi, ShortcutMatchesTheCodePage)
{
    QByteArray every;
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        EXPECT_EQ(FromAnsi(one + "\x80").chopped(1), FromAnsi(one)) << b;
        EXPECT_EQ(FromAnsi("ab" + one + "cd" + "\x80").chopped(1), FromAnsi("ab" + one + "cd")) << b;
        every += char(b);
    }
    EXPECT_EQ(FromAnsi(every).size(), 256);
    EXPECT_EQ(FromAnsi(QByteArray("a\0b", 3)), QString::fromLatin1(QByteArray("a\0b", 3)));
}
