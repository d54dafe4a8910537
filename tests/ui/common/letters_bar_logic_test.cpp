/*
 * Runs tables of cases through the widget-free functions behind the letters bar: how many rows
 * fit, how letters are grouped into captions, which row a letter jumps to, which alphabets and
 * languages are used and what a splitter drag does. Apart from the test that registers language
 * files, the cases build their alphabets by hand and do not touch the program's language table.
 * Language ids appear in hex and in decimal: 0x0409 is 1033, 0x0408 is 1032 and 0x0407 is 1031.
 */
#include "ui/common/letters_bar_logic.h"

#include "app/core/language.h"
#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// The 24 lower-case letters without the final sigma, so a full Greek column has 24 rows.
const QString greekLetters = QString::fromUtf8("αβγδεζηθικλμνξοπρστυφχψω");

TLetterAlphabet englishAlphabet()
{
    return {QString::fromUtf16(PlainLatinLetters), 0, 0x0409};
}

// Index becomes the alphabet's LanguageIndex; the default of 2 leaves 0 and 1 free for English and
// German in the same list.
TLetterAlphabet greekAlphabet(int Index = 2)
{
    return {greekLetters, Index, 0x0408};
}

QList<int> idsOf(const QList<TLetterAlphabet> &Alphabets)
{
    QList<int> ids;
    for (const TLetterAlphabet &a : Alphabets)
        ids << a.LanguageID;
    return ids;
}

// The program's language table, put back after each test.
class LettersBarLanguages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both globals are copied before a test body runs, since a test may add entries to the
        // table or erase them.
        m_languages = Languages;
        m_current = CurrentLanguage;
    }
    void TearDown() override
    {
        Languages = m_languages;
        CurrentLanguage = m_current;
    }

private:
    std::vector<TLanguage> m_languages;
    int m_current = -1;
};

} // namespace

TEST(LettersBarLogic, CaptionsGroupRunsEndingAtEvenlyRoundedLetters)
{
    struct Case
    {
        QString alphabet;
        int rows;
        // Run i ends at letter i * letters / rows, rounded. With 26 letters in 10 rows the ends
        // are 2.6, 5.2 and 7.8, that is 3, 5 and 8, giving "a-c", "de" and "f-h". One or two
        // letters are written out, longer runs as first-last. More rows than letters give one row
        // for each letter, and no rows give no captions.
        QStringList captions;
    } cases[] = {
        {"abcdefghijklmnopqrstuvwxyz",
         10,
         {"a-c", "de", "f-h", "ij", "k-m", "n-p", "qr", "s-u", "vw", "x-z"}},
        // 6.5 and 19.5: one half rounds down, the other up, both to the even letter.
        {"abcdefghijklmnopqrstuvwxyz", 4, {"a-f", "g-m", "n-t", "u-z"}},
        {"abcdef", 4, {"ab", "c", "d", "ef"}},
        {"abcdef", 6, {"a", "b", "c", "d", "e", "f"}},
        {"abcdef", 9, {"a", "b", "c", "d", "e", "f"}},
        {"abcdef", 1, {"a-f"}},
        {"abcdef", 0, {}},
        {greekLetters, 10, QString::fromUtf8("αβ γ-ε ζη θ-κ λμ νξ ο-ρ στ υ-χ ψω").split(' ')},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LetterColumnCaptions(c.alphabet, c.rows), c.captions)
            << c.alphabet.toStdString() << " " << c.rows;
}

TEST(LettersBarLogic, RowsFitBetweenTheDigitsAndTheLanguageButton)
{
    struct Case
    {
        // The results fit (height - 27) / 22 - 1 in whole numbers, held between 0 and the number
        // of letters. A height of 621 gives 594 / 22 - 1 = 26, and one pixel less gives 25; a
        // height of 30 would give -1 and ends as 0.
        int letters, height, rows;
    } cases[] = {
        {26, 27 + 22 * 27, 26},
        {26, 27 + 22 * 27 - 1, 25},
        {26, 27 + 22 * 11, 10},
        {26, 27 + 22 * 12 - 1, 10},
        {24, 2000, 24},
        {26, 30, 0},
        {26, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LetterColumnRows(c.letters, c.height), c.rows) << c.letters << " " << c.height;
}

TEST(LettersBarLogic, RoundsHalvesToEven)
{
    struct Case
    {
        // A half goes to the even neighbour on either side of zero: 6.5 to 6, 7.5 to 8, -2.5 to -2
        // and -1.5 to -2. The negative cases matter because C++ division cuts towards zero.
        qint64 numerator, denominator;
        int result;
    } cases[] = {{13, 2, 6}, {15, 2, 8},  {10, 4, 2},  {14, 4, 4},  {26, 10, 3}, {1, 3, 0},
                 {2, 3, 1},  {-5, 2, -2}, {-3, 2, -2}, {-7, 3, -2}, {0, 30, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(RoundHalfEvenDiv(c.numerator, c.denominator), c.result)
            << c.numerator << "/" << c.denominator;
}

TEST(LettersBarLogic, CaptionLetterIsTheFirstCharacter)
{
    EXPECT_EQ(CaptionLetter("k-m"), QChar('k'));
    EXPECT_EQ(CaptionLetter("123"), QChar('1'));
    // An empty caption gives the null character instead of reading a letter that is not there.
    EXPECT_EQ(CaptionLetter(QString()), QChar());
}

TEST(LettersBarLogic, JumpsToTheFirstRowNotBelowTheLetterFromEitherEnd)
{
    const QStringList ascending{"", "123 Corp", "Apple", "banana", "Mango", "melon", "Zebra"};
    const QStringList descending{"Zebra", "melon", "Mango", "banana", "Apple", "123 Corp", ""};
    struct Case
    {
        // Points at one of the two lists above, which hold the same rows in opposite order.
        const QStringList *rows;
        QChar letter;
        bool ascending;
        // Case is ignored, and the search starts from the low end of the list. For 'c' that passes
        // "banana" and stops at "Mango": row 4 ascending, row 2 descending. When nothing reaches
        // the letter, as with omega, the answer is the row at the high end: 6 or 0.
        int row;
    } cases[] = {
        {&ascending, 'm', true, 4},   {&ascending, 'M', true, 4},   {&ascending, 'c', true, 4},
        {&ascending, '1', true, 1},   {&ascending, 'a', true, 2},   {&ascending, 'z', true, 6},
        {&ascending, u'ω', true, 6},  {&descending, 'm', false, 2}, {&descending, 'C', false, 2},
        {&descending, '1', false, 5}, {&descending, 'z', false, 0}, {&descending, u'ω', false, 0},
        {&descending, 'a', false, 4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LetterJumpTarget(*c.rows, c.letter, c.ascending), c.row)
            << QString(c.letter).toStdString() << (c.ascending ? " ascending" : " descending");
    EXPECT_EQ(LetterJumpTarget(QStringList(), 'a', true), -1);
    EXPECT_EQ(LetterJumpTarget(QStringList(), 'a', false), -1);
}

TEST(LettersBarLogic, UsableAlphabetsNeedEnglishAndLettersOfTheirOwn)
{
    const TLetterAlphabet german{QString::fromUtf16(PlainLatinLetters), 1, 0x0407};
    const TLetterAlphabet germanUmlauts{QString::fromUtf8("abcdefghijklmnopqrstuvwxyzäöüß"), 1, 0x0407};
    const TLetterAlphabet englishEmpty{QString(), 0, 0x0409};
    struct Case
    {
        QList<TLetterAlphabet> candidates;
        // Marks the English entry by index, whatever its id: in the last case that is 1 with id
        // 0x0809, and the entry stays although its letters are plain Latin. Other languages with
        // just those letters are dropped, even when English itself has none and falls out. An
        // index of -1 yields no alphabets at all.
        int englishIndex;
        QList<int> ids;
    } cases[] = {
        {{englishAlphabet(), german, greekAlphabet()}, 0, {0x0409, 0x0408}},
        {{englishAlphabet(), germanUmlauts}, 0, {0x0409, 0x0407}},
        {{german, greekAlphabet()}, -1, {}},
        {{englishEmpty, german, greekAlphabet()}, 0, {0x0408}},
        {{greekAlphabet(0), {QString::fromUtf16(PlainLatinLetters), 1, 0x0809}}, 1, {0x0408, 0x0809}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(idsOf(UsableLetterAlphabets(c.candidates, c.englishIndex)), c.ids) << c.englishIndex;
}

TEST_F(LettersBarLanguages, TheLanguageTableGivesEnglishAndTheGreekFixtureButNoLatinCopy)
{
    QTemporaryDir dir;
    const QString german = dir.filePath("German.lng");
    QFile f(german);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Info]\nLanguageName=Deutsch\nLanguageID=0407\nLetters=abcdefghijklmnopqrstuvwxyz\n");
    // Closing writes the buffered text to disk, which has to happen before the file is registered.
    f.close();
    ASSERT_GE(RegisterLanguageFile(german), 0);
    ASSERT_GE(RegisterLanguageFile(qrvltest::fixturePath("languages/Greek.lng")), 0);
    ASSERT_GE(EnglishLanguageIndex(), 0) << "the test program registers the shipped English file";

    const QList<TLetterAlphabet> alphabets = LoadLetterAlphabets();
    EXPECT_EQ(idsOf(alphabets), (QList<int>{0x0409, 0x0408}));
    // Stops the test here if the Greek entry is missing, since the next lines index it.
    ASSERT_EQ(alphabets.size(), 2);
    EXPECT_EQ(alphabets[1].Letters, greekLetters);
    EXPECT_EQ(Languages[alphabets[1].LanguageIndex].Name, QString::fromUtf8("Ελληνικά"));

    // Comes last because erasing shifts the later entries, so the LanguageIndex values in
    // alphabets may no longer fit.
    Languages.erase(Languages.begin() + EnglishLanguageIndex());
    EXPECT_TRUE(LoadLetterAlphabets().isEmpty());
}

TEST(LettersBarLogic, ChosenLanguagesKeepIdsWithAlphabetsElseTheInterfaceLanguage)
{
    const QList<TLetterAlphabet> alphabets{englishAlphabet(), greekAlphabet()};
    struct Case
    {
        // Ids are decimal and comma-separated; blanks around them, repeats, words and ids without
        // an alphabet are dropped, and the order is kept. If none is left, the interface language
        // is taken even without an alphabet of its own, as 1031 shows; an interface id of 0 leaves
        // the list empty.
        const char *setting;
        int interfaceID;
        QList<int> chosen;
    } cases[] = {
        {"1032,1033", 0x0409, {1032, 1033}},
        {"1031,1032", 0x0409, {1032}},
        {"", 0x0409, {1033}},
        // The bare primary language is no id of the table.
        {"9", 0x0408, {1032}},
        {" 1033 , x, 1033,1032", 0x0409, {1033, 1032}},
        {"", 0x0407, {1031}},
        {"", 0, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChosenLetterLanguages(QString::fromLatin1(c.setting), alphabets, c.interfaceID), c.chosen)
            << c.setting;
    EXPECT_EQ(LetterLanguagesText({1033, 1032}), "1033,1032");
    EXPECT_EQ(LetterLanguagesText({}), "");
}

TEST(LettersBarLogic, SplitterDragsEndAtWholeColumnsNoWiderThanTheBar)
{
    struct Case
    {
        // The proposal is rounded to whole columns of 30, halves to even: 75 is 2.5 columns and
        // becomes 60, 105 is 3.5 and becomes 120. The current width then caps it, so 100 on a bar
        // of 60 stays 60. A closed bar of width 0 sets no cap, and 45 gives 60.
        int proposed, current, allowed;
    } cases[] = {
        {70, 90, 60}, {75, 90, 60}, {105, 120, 120}, {100, 60, 60},
        {14, 60, 0},  {16, 60, 30}, {45, 0, 60},     {-5, 60, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LettersBarAllowedWidth(c.proposed, c.current, 30), c.allowed)
            << c.proposed << " " << c.current;
}

TEST(LettersBarLogic, SplitterMovesDropTheLastLanguageOrAddEnglish)
{
    const QList<TLetterAlphabet> both{englishAlphabet(), greekAlphabet()};
    const QList<TLetterAlphabet> greekOnly{greekAlphabet()};
    struct Case
    {
        // Rounded to columns in the same way: 44 is one column and drops the second language, 45
        // is 1.5, counts as two and changes nothing. The sole remaining language survives even a
        // width of 0. An empty choice gains English at one column, or the first alphabet when
        // englishID is 0, but nothing at two columns.
        int width;
        QList<int> before;
        int englishID;
        // Null stands for an empty list of alphabets.
        const QList<TLetterAlphabet> *alphabets;
        QList<int> after;
        bool changed;
    } cases[] = {
        {30, {1033, 1032}, 0x0409, &both, {1033}, true},
        {44, {1033, 1032}, 0x0409, &both, {1033}, true},
        {45, {1033, 1032}, 0x0409, &both, {1033, 1032}, false},
        {60, {1033, 1032, 1049}, 0x0409, &both, {1033, 1032}, true},
        {0, {1033}, 0x0409, &both, {1033}, false},
        {30, {}, 0x0409, &both, {0x0409}, true},
        {30, {}, 0, &greekOnly, {1032}, true},
        {30, {}, 0, nullptr, {}, false},
        {60, {}, 0x0409, &both, {}, false},
    };
    for (const Case &c : cases) {
        // The function edits the list in place, so it gets a copy and the failure message can
        // still show the original.
        QList<int> chosen = c.before;
        const bool changed = ApplyLettersBarMove(
            c.width, 30, chosen, c.alphabets ? *c.alphabets : QList<TLetterAlphabet>(), c.englishID);
        EXPECT_EQ(chosen, c.after) << c.width << " " << LetterLanguagesText(c.before).toStdString();
        EXPECT_EQ(changed, c.changed) << c.width << " " << LetterLanguagesText(c.before).toStdString();
    }
}
