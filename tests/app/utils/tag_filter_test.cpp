/*
 * Checks four text helpers with tables of input and expected result: the tag filter of a list
 * column, comparison without regard to case, word counting and emoji detection. They share no
 * data, but the comparison follows the default QLocale, which is global to the process, so its
 * test changes that locale and restores it.
 */
#include "app/utils/tag_filter.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace qrvl;

TEST(ItemTagsPassFilter, IncludeExcludeAnyAndAll)
{
    // A filter line is "column=tag", and the call asks about column 7. Without a marker line the
    // chosen tags are excluded, "~INCLUDE~" turns them into wanted ones, and "~AND~" asks for all
    // of them together. With "7=Work" alone, "Work, Home" passes because Home is not excluded,
    // while "Work, work" is hidden. An unquoted "Play Work" counts as excluded when both of its
    // words are, but "Home Play" stays because of Home.
    struct Case
    {
        const char *tags;
        QStringList filter;
        bool passes;
    } cases[] = {
        // include, any one tag
        {"Work", {"7=Work", "7=~INCLUDE~"}, true},
        {"", {"7=Work", "7=~INCLUDE~"}, false},
        {"Home", {"7=Work", "7=~INCLUDE~"}, false},
        {"work", {"7=Work", "7=~INCLUDE~"}, false}, // a single tag is compared exactly
        {"Home, work", {"7=Work", "7=~INCLUDE~"}, true},
        {"Home,Play", {"7=Work", "7=~INCLUDE~"}, false},
        {"\"Big Project\", Home", {"7=Big Project", "7=~INCLUDE~"}, true},
        {"\"Big Project\",Home", {"7=Big", "7=~INCLUDE~"}, false},
        // exclude, any one tag: hidden only when every tag is excluded
        {"Work, Home", {"7=Work"}, true},
        {"Work", {"7=Work"}, false},
        {"", {"7=Work"}, true},
        {"Work, work", {"7=Work"}, false},
        {"Work, Home", {"7=Work", "7=Home"}, false},
        {"Work,", {"7=Work"}, false}, // a trailing comma adds no tag
        {"Play Work, Work", {"7=Work", "7=Play"}, false},
        {"Home Play, Work", {"7=Work", "7=Play"}, true},
        // all chosen tags, whatever the include line says
        {"Work, Home", {"7=Work", "7=Home", "7=~AND~"}, true},
        {"Work", {"7=Work", "7=Home", "7=~AND~"}, false},
        {"Work", {"7=Work", "7=Home", "7=~AND~", "7=~INCLUDE~"}, false},
        {"home, WORK, x", {"7=Work", "7=Home", "7=~AND~"}, true},
        {"Work", {"7=Work", "7=~AND~"}, true},
        // lines of other columns play no part
        {"Work", {"8=Work"}, true},
        {"Work", {"17=Work", "8=~INCLUDE~"}, true},
        {"Work", {"8=Work", "7=~INCLUDE~"}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ItemTagsPassFilter(QString::fromLatin1(c.tags), QStringLiteral("7"), c.filter), c.passes)
            << "tags \"" << c.tags << "\" filter " << c.filter.join(u' ').toStdString();
    }
}

TEST(CompareTextNoCase, LocaleOrderWithNumbersByValue)
{
    const QLocale old;
    // The results are compared exactly, so the function must return -1, 0 or 1 and not just a
    // value of the right sign. "file9" comes before "file10" because 9 < 10, although the
    // character "1" sorts before "9". The C locale has to give the same order.
    struct Case
    {
        QLocale locale;
        const char *a, *b;
        int expected;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "file9", "file10", -1},
        {QLocale(QLocale::English, QLocale::UnitedStates), "file10", "FILE9", 1},
        {QLocale(QLocale::English, QLocale::UnitedStates), "Mail", "mail", 0},
        {QLocale(QLocale::English, QLocale::UnitedStates), "b", "A", 1},
        {QLocale(QLocale::German, QLocale::Germany), "Äpfel", "birne", -1},
        {QLocale(QLocale::Swedish, QLocale::Sweden), "Ärlig", "zebra", 1}, // Ä sorts after Z in Swedish
        {QLocale::c(), "file9", "file10", -1},
        {QLocale::c(), "abc", "ABD", -1},
    };
    for (const Case &c : cases) {
        // The function takes no locale argument, so the default one has to be set before each
        // call.
        QLocale::setDefault(c.locale);
        EXPECT_EQ(CompareTextNoCase(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected)
            << c.locale.name().toStdString() << ": " << c.a << " / " << c.b;
    }
    // Later tests in the same process would otherwise run under the last locale of the table.
    QLocale::setDefault(old);
}

TEST(CountWords, RunsBetweenSeparators)
{
    // White space separates words, including the no-break space, and a run such as CR LF counts
    // once. Commas and hyphens do not separate, so "a,b-c" is one word.
    struct Case
    {
        QString text;
        int words;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral("  "), 0},
        {QStringLiteral("a\u00A0b"), 2},
        {QStringLiteral("one two\tthree\r\nfour "), 4},
        {QStringLiteral(" lead"), 1},
        {QStringLiteral("a,b-c"), 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CountWords(c.text), c.words) << c.text.toStdString();
}

TEST(ContainsEmoji, CodePointRanges)
{
    // Most cases sit on either side of a range edge: 0x27BF is in and 0x27C0 is out, 0x1F64F is in
    // and 0x1F650 is out.
    struct Case
    {
        char32_t codePoint;
        bool emoji;
    } cases[] = {
        {0x2600, true},  {0x27BF, true},   {0x27C0, false}, {0xFE0F, true},   {0xFE10, false},
        {0x1F1E6, true}, {0x1F1E5, false}, {0x1F600, true}, {0x1F64F, true},  {0x1F650, false},
        {0x1F680, true}, {0x1F700, false}, {0x1F916, true}, {0x1FA00, false}, {u'A', false},
    };
    for (const Case &c : cases) {
        // Code points above 0xFFFF become two QChars here, so the search has to join surrogate
        // pairs before it compares them with the ranges.
        const QString text = QStringLiteral("x ") + QString::fromUcs4(&c.codePoint, 1) + QStringLiteral(" y");
        EXPECT_EQ(ContainsEmoji(text), c.emoji) << std::hex << uint32_t(c.codePoint);
    }
    EXPECT_TRUE(ContainsEmoji(QString::fromUtf8("Berlin \xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"))); // a flag
    // A lone surrogate half is no code point of the ranges.
    EXPECT_FALSE(ContainsEmoji(QString(QChar(0xD83D))));
    EXPECT_FALSE(ContainsEmoji(QString()));
}
