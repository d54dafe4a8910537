/*
 * Checks how running text is cut into words. A string parser walks over a QString handed to it,
 * the engine draws one word after another from it, and an empty word means that the text or range
 * is finished. The parser is initialised before the engine, because the engine is given the parser
 * to find its starting place. Some tests also select, replace or skip each word between two draws,
 * which edits the string during the walk.
 */
#include "ui/richtext/spelling/parsing_engine.h"

#include "spell_test_support.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Takes the text by value, since the parser works on the very string it is given. Mode 2 begins at
// the start of the text.
QStringList allWords(QString text, bool dotsInWords = true)
{
    TMainParsingEngine engine;
    engine.DotsInWords = dotsInWords;
    TStringParser parser;
    parser.Initialize(text);
    engine.Initialize(&parser, 2);
    QStringList words;
    for (QString w = engine.NextWord(&parser); !w.isEmpty(); w = engine.NextWord(&parser)) {
        words << w;
        if (words.size() > 100)
            break; // a parser that stops moving would loop for ever
    }
    return words;
}

} // namespace

TEST(ParsingEngine, CutsTextIntoWords)
{
    const QChar rsq(0x2019);
    // In "A&B" the & may start a word but not continue one, so the cut falls before it and "&B"
    // follows. The last dot stays in "i.e.," but is dropped from "end.", and a web address is
    // passed over whole, path included.
    const struct
    {
        QString text;
        QStringList words;
    } cases[] = {
        {"It's the end.", {"It's", "the", "end"}},
        {"See e.g. this", {"See", "e.g.", "this"}},
        {"See i.e., that", {"See", "i.e.", "that"}},
        {"visit www.example.com/path?q=1 now", {"visit", "now"}},
        {"go to http://example.com/x, then stop", {"go", "to", "then", "stop"}},
        {"WWW.Example.org is gone", {"is", "gone"}},
        {"'quoted'", {"quoted"}},
        {"\"double\" words", {"double", "words"}},
        {"A&B", {"A", "&B"}},
        {"don't stop", {"don't", "stop"}},
        {QString("it") + rsq + "s " + rsq + "quoted" + rsq, {QString("it") + rsq + "s", "quoted"}},
        {"ends without separator", {"ends", "without", "separator"}},
        {"x", {"x"}},
        {"1st and 2nd, mail@host.org", {"1st", "and", "2nd", "mail@host.org"}},
        {"naïve Ёлка Zürich", {"naïve", QString::fromUtf8("Ёлка"), "Zürich"}},
        {"  ..  ,, ", {}},
        {"", {}},
        {"end. Next", {"end", "Next"}},
        {"v1.2.3 done", {"v1.2.3", "done"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(allWords(c.text), c.words) << c.text.toStdString();
}

TEST(ParsingEngine, CharacterClasses)
{
    TMainParsingEngine e;
    EXPECT_EQ(e.WordChars.size(), 190);
    EXPECT_EQ(e.NoStartChars, QString("'\"") + QChar(0x2019));
    EXPECT_EQ(e.NoEndChars, QString("'\".") + QChar(0x2019));
    // The four flags are separate questions: an apostrophe is a word character that may stand
    // inside a word but at neither end, while & may stand at either end but not inside.
    const struct
    {
        char16_t c;
        bool word, start, inner, end;
    } cases[] = {
        {u'a', true, true, true, true},     {u'7', true, true, true, true},
        {u'\'', true, false, true, false},  {0x2019, true, false, true, false},
        {u'&', true, true, false, true},    {u'@', true, true, true, true},
        {u'.', false, false, false, false}, {u' ', false, false, false, false},
        {u'-', false, false, false, false}, {0x00D7, true, true, true, true},
        {0x0416, true, true, true, true},   {0x2014, false, false, false, false},
    };
    for (const auto &c : cases) {
        const QChar ch(c.c);
        EXPECT_EQ(e.IsWordChar(ch), c.word) << int(c.c);
        EXPECT_EQ(e.CanStartWord(ch), c.start) << int(c.c);
        EXPECT_EQ(e.CanContinueWord(ch), c.inner) << int(c.c);
        EXPECT_EQ(e.CanEndWord(ch), c.end) << int(c.c);
    }
    // The word characters are set again after @ is excluded, whereas the Cyrillic letter below is
    // excluded without that step.
    e.ExcludedChars = "@";
    e.SetWordChars(e.WordChars);
    EXPECT_FALSE(e.IsWordChar(u'@'));
    e.ExcludedChars = QChar(0x0416);
    EXPECT_FALSE(e.IsWordChar(QChar(0x0416)));
}

TEST(ParsingEngine, DotsInWordsOffCutsAbbreviations)
{
    EXPECT_EQ(allWords("See e.g. this", false), QStringList({"See", "e", "g", "this"}));
}

TEST(StringParser, ReplacingAndSkippingWordsChangesTheCallersString)
{
    QString text = "teh cat adn teh dog";
    TMainParsingEngine engine;
    TStringParser parser;
    parser.Initialize(text);
    engine.Initialize(&parser, 2);
    QStringList seen;
    // Each word is selected by its length and then replaced or skipped. The walk resumes after the
    // new text: "adn" becomes "and also", yet "also" is never handed out as a word.
    for (QString w = engine.NextWord(&parser); !w.isEmpty(); w = engine.NextWord(&parser)) {
        seen << w;
        parser.SelectWord(int(w.size()));
        if (w == "teh")
            parser.ReplaceWord("the");
        else if (w == "adn")
            parser.ReplaceWord("and also");
        else
            parser.SkipWord();
    }
    EXPECT_EQ(seen, QStringList({"teh", "cat", "adn", "teh", "dog"}));
    EXPECT_EQ(text, "the cat and also the dog");
}

TEST(StringParser, ARangeEndStopsTheWalkAndMovesWithReplacements)
{
    QString text = "one two three four";
    TMainParsingEngine engine;
    TStringParser parser;
    parser.Initialize(text);
    // Kind 0 sets the start and kind 1 the end, in columns counted from 1. Column 10 lies inside
    // "three", which spans 9 to 13.
    parser.SetPosition(1, 0, 0);
    parser.SetPosition(10, 0, 1); // up to the space after "three"'s first letters
    QStringList seen;
    for (QString w = engine.NextWord(&parser); !w.isEmpty(); w = engine.NextWord(&parser)) {
        seen << w;
        parser.SelectWord(int(w.size()));
        parser.ReplaceWord(w == "one" ? "eleven" : w);
    }
    // "three" runs into the end of the range and is dropped; the end moved with the longer word.
    EXPECT_EQ(seen, QStringList({"one", "two"}));
    EXPECT_EQ(text, "eleven two three four");
    // "eleven" is three letters longer than "one", so the end moves from 10 to 13. The cursor may
    // be at most one column beyond that.
    int col = 0, line = -1;
    parser.GetPosition(col, line);
    EXPECT_EQ(line, 0);
    EXPECT_LE(col, 14);
}

TEST(StringParser, StepsAndPositions)
{
    QString text = "ab";
    TStringParser p;
    p.Initialize(text);
    EXPECT_EQ(p.GetChar(), QChar('a'));
    EXPECT_FALSE(p.MovePrevious());
    EXPECT_TRUE(p.MoveNext());
    EXPECT_EQ(p.GetChar(), QChar('b'));
    EXPECT_TRUE(p.MoveNext()); // onto the place after the last character
    EXPECT_EQ(p.GetChar(), QChar(0));
    EXPECT_FALSE(p.MoveNext());
    // A column below 1 is raised to 1, and both ends of the selection then report that same place.
    p.SetPosition(-5, 0, 0);
    int c1 = 0, l1 = 0, c2 = 0, l2 = 0;
    p.GetSelectionPosition(c1, l1, c2, l2);
    EXPECT_EQ(c1, 1);
    EXPECT_EQ(c2, 1);
    p.SetPosition(9, 0, 7); // other kinds do nothing
    p.GetCursorPosition(c1, l1);
    EXPECT_EQ(c1, 1);
    EXPECT_EQ(p.GetSelectionScreenRect().left(), -1);
    EXPECT_EQ(p.GetControlScreenRect().bottom(), -1);
}

TEST(ParsingEngine, SelectionModesStartAtTheWordUnderTheSelection)
{
    QString text = "alpha beta gamma delta";
    // A parser whose selection is fixed, over the same string.
    struct SelParser : TStringParser
    {
        int s = 0, e = 0;
        void GetSelectionPosition(int &c1, int &l1, int &c2, int &l2) override
        {
            c1 = s;
            l1 = 0;
            c2 = e;
            l2 = 0;
        }
    };
    // In columns counted from 1, "beta" spans 7 to 10 and "delta" starts at 18. Mode 0 keeps to
    // the selection, mode 1 runs from the word under it to the end of the text, and mode 2 ignores
    // it.
    const struct
    {
        int mode, selStart, selEnd;
        QStringList words;
    } cases[] = {
        {0, 9, 18, {"beta", "gamma"}}, // the selection ends inside "delta"
        {1, 9, 9, {"beta", "gamma", "delta"}},
        {2, 9, 9, {"alpha", "beta", "gamma", "delta"}},
    };
    for (const auto &c : cases) {
        // The parser may edit its string, so each case walks a fresh copy.
        QString copy = text;
        SelParser p;
        p.Initialize(copy);
        p.s = c.selStart;
        p.e = c.selEnd;
        TMainParsingEngine engine;
        engine.Initialize(&p, c.mode);
        QStringList words;
        for (QString w = engine.NextWord(&p); !w.isEmpty() && words.size() < 10; w = engine.NextWord(&p))
            words << w;
        EXPECT_EQ(words, c.words) << c.mode;
    }
}
