/*
 * Checks the text helpers, mostly with tables of cases whose loop prints the failing input as the
 * message. The helpers cover language and country names, control characters, hex digits, delimited
 * lists, shortening and wrapping, history lists, command lines and key=value lines. Most calls
 * depend on their arguments alone, but the site language is read from the global language list, so
 * its test sets that list up and resets it. Several parsers work through a position or list passed
 * by reference, and the tests check that state after the call as well as the result.
 */
#include "app/utils/text_utils.h"
#include "app/core/language.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSet>

#include <iterator>

namespace {

// Turns a QString into a std::string, which can be streamed into a test message.
std::string s(const QString &text)
{
    return text.toStdString();
}

} // namespace

// Language codes are two lower-case letters and country codes two upper-case ones, so one code
// can't match in both tables. Country names must also ascend strictly without regard to case,
// which rules out equal neighbours.
TEST(TextUtilsNames, TablesHoldWellFormedUniqueCodes)
{
    // The sizes are pinned, so adding or removing a table entry means changing these numbers too.
    EXPECT_EQ(LanguageNameCount, 141);
    EXPECT_EQ(CountryNameCount, 239);
    QSet<QString> seen;
    for (int i = 0; i < LanguageNameCount; ++i) {
        const QString code = QString::fromLatin1(LanguageNames[i].Code);
        EXPECT_TRUE(code.size() == 2 && code == code.toLower()) << LanguageNames[i].Code;
        EXPECT_FALSE(seen.contains(code)) << LanguageNames[i].Code;
        seen.insert(code);
    }
    // Emptied so that the country table is checked for duplicates on its own.
    seen.clear();
    for (int i = 0; i < CountryNameCount; ++i) {
        const QString code = QString::fromLatin1(CountryNames[i].Code);
        EXPECT_TRUE(code.size() == 2 && code == code.toUpper()) << CountryNames[i].Code;
        EXPECT_FALSE(seen.contains(code)) << CountryNames[i].Code;
        seen.insert(code);
        // The first entry has no predecessor to be compared with.
        if (i > 0) {
            const QString previous = QString::fromLatin1(CountryNames[i - 1].Name);
            EXPECT_LT(previous.compare(QLatin1String(CountryNames[i].Name), Qt::CaseInsensitive), 0)
                << CountryNames[i].Name;
        }
    }
}

// Each code goes through all three lookups, whose fallbacks differ: "Unknown" for languages,
// "UNKNOWN" for countries. Case counts, so "en" is a language while "EN" is nothing. A dictionary
// code may carry a region after "_" or "-"; an unknown region falls back to the language, as
// "de_XX" gives "German", while "en_GB1" with its overlong region comes back unchanged.
TEST(TextUtilsNames, LooksUpLanguagesCountriesAndDictionaries)
{
    struct Case
    {
        const char *code;
        const char *language;
        const char *country;
        const char *dictionary;
    } cases[] = {
        {"aa", "Afar", "UNKNOWN", "Afar"},
        {"he", "Hebrew", "UNKNOWN", "Hebrew"},
        {"mo", "Moldavian", "UNKNOWN", "Moldavian"},
        {"sh", "Serbo-Croatian", "UNKNOWN", "Serbo-Croatian"},
        {"zu", "Zulu", "UNKNOWN", "Zulu"},
        {"en", "English", "UNKNOWN", "English"},
        {"AX", "Unknown", "Aaland Islands", "Unknown"},
        {"CD", "Unknown", "Congo, Democratic Republic of", "Unknown"},
        {"GB", "Unknown", "United Kingdom", "Unknown"},
        {"WF", "Unknown", "Wallis And Futuna Islands", "Unknown"},
        {"EN", "Unknown", "UNKNOWN", "Unknown"},
        {"de_CH", "Unknown", "UNKNOWN", "German (Switzerland)"},
        {"en-US", "Unknown", "UNKNOWN", "English (United States)"},
        {"de_XX", "Unknown", "UNKNOWN", "German"},
        {"xx_YY", "Unknown", "UNKNOWN", "Unknown"},
        {"pt_B", "Unknown", "UNKNOWN", "Portuguese"},
        {"en_GB1", "Unknown", "UNKNOWN", "en_GB1"},
        {"", "Unknown", "UNKNOWN", "Unknown"},
    };
    for (const Case &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        EXPECT_EQ(LanguageNameOfCode(code), QLatin1String(c.language)) << c.code;
        EXPECT_EQ(CountryNameOfCode(code), QLatin1String(c.country)) << c.code;
        EXPECT_EQ(DictionaryDisplayName(code), QLatin1String(c.dictionary)) << c.code;
    }
}

// Ids outside the mapping, here 9 and 0x0407, give an empty code.
TEST(TextUtilsNames, SiteLanguageFollowsTheActiveLanguageId)
{
    struct Case
    {
        int id;
        const char *site;
    } cases[] = {{4, "cn"},  {7, "de"},  {10, "es"}, {12, "fr"}, {16, "it"},
                 {20, "nl"}, {23, "pt"}, {25, "ru"}, {9, ""},    {0x0407, ""}};
    // The list is global, so the test starts from the reset state, in which there is no site code.
    ResetLanguages();
    EXPECT_EQ(SiteLanguageCode(), "");
    for (const Case &c : cases) {
        TLanguage other;
        other.ID = 9;
        TLanguage active;
        active.ID = c.id;
        // The active language stands second, behind one whose id maps to nothing. Code that took
        // the first entry instead of the one at CurrentLanguage would return an empty text and
        // fail.
        Languages = {other, active};
        CurrentLanguage = 1;
        EXPECT_EQ(SiteLanguageCode(), QLatin1String(c.site)) << c.id;
    }
    // Leaves no test languages behind for tests that run later in the same process.
    ResetLanguages();
}

// Characters below 32 are replaced one for one, so the length stays the same and CR LF becomes two
// blanks. Character 127 and letters beyond ASCII are kept.
TEST(TextUtils, ReplacesEveryControlCharacterByABlank)
{
    EXPECT_EQ(ReplaceControlChars(QString::fromUtf8("a\tb\r\nc\x1f\x7f\u00e9")),
              QString::fromUtf8("a b  c \x7f\u00e9"));
    // Built from a QChar because a zero inside a plain string literal would end the text.
    EXPECT_EQ(ReplaceControlChars(QString(QChar(0)) + "x"), " x");
    EXPECT_EQ(ReplaceControlChars("no control"), "no control");
    EXPECT_EQ(ReplaceControlChars("end\n"), "end ");
    EXPECT_EQ(ReplaceControlChars(QString()), QString());
}

// Texts without a control character come back as they are; the rest character by character.
TEST(TextUtils, ControlCharactersOfRandomTexts)
{
    // 31 and 32 sit on either side of the limit; 0 and 127 are the other edge cases.
    const char16_t alphabet[] = {u'a', u' ', u'\t', u'\r', u'\n', 0, 31, 32, 127, u'\u00e9'};
    // The fixed seed yields the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(83);
    for (int n = 0; n < 5000; ++n) {
        QString text, expected;
        // Lengths run from 0 to 9, so empty texts are drawn too.
        for (int i = int(random.bounded(10)); i > 0; --i) {
            const QChar c(alphabet[random.bounded(int(std::size(alphabet)))]);
            text += c;
            expected += c.unicode() < 32 ? QChar(u' ') : c;
        }
        ASSERT_EQ(ReplaceControlChars(text), expected) << text.toStdString();
    }
}

// A last digit without a partner is dropped, so "123" reads as 0x12. A character that is no hex
// digit counts as zero, so "zz01" gives the bytes 00 01. The integer keeps the last four bytes:
// "0102030405" gives 0x02030405, while the byte form keeps all five.
TEST(TextUtils, ReadsHexPairs)
{
    struct Case
    {
        QByteArray text;
        qint32 value;
        QByteArray bytes;
    } cases[] = {
        {"", 0, ""},
        {"7", 0, ""},
        {"7F", 127, "\x7f"},
        {"0102", 258, "\x01\x02"},
        {"123", 0x12, "\x12"},
        {"zz01", 1, QByteArray("\0\x01", 2)},
        {"48656c6C6f", 0x6c6c6f + (0x65 << 24), "Hello"},
        {"FFFFFFFF", -1, "\xff\xff\xff\xff"},
        {"0102030405", 0x02030405, "\x01\x02\x03\x04\x05"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HexPairsToInt(c.text), c.value) << c.text.toStdString();
        EXPECT_EQ(HexPairsToBytes(c.text), c.bytes) << c.text.toStdString();
    }
    EXPECT_EQ(HexDigitValue('a'), 10);
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('9'), 9);
    EXPECT_EQ(HexDigitValue('g'), 0);
}

// Positions count from 1 and move past the delimiter that ended the part. In "ab,,c," the first
// part ends at the comma in place 3, so the next call starts at 4. When no delimiter follows, the
// position ends one past the text: 4 for "xyz".
TEST(TextUtils, ExtractsDelimitedPartsAndMovesThePosition)
{
    struct Step
    {
        const char *part;
        int pos;
    };
    const QString text = QStringLiteral("ab,,c,");
    const Step steps[] = {{"ab", 4}, {"", 5}, {"c", 7}};
    int pos = 1;
    for (const Step &st : steps) {
        EXPECT_EQ(ExtractDelimited(text, pos, u','), QLatin1String(st.part));
        EXPECT_EQ(pos, st.pos);
    }
    pos = 2;
    EXPECT_EQ(ExtractDelimited(QStringLiteral("xyz"), pos, u','), "yz");
    EXPECT_EQ(pos, 4);

    // The single colon in "b:c" is no delimiter, and the four colons in a row enclose one empty
    // part: after "b:c" the position is 9, then 11.
    const QString multi = QStringLiteral("a::b:c::::d");
    const Step multiSteps[] = {{"a", 4}, {"b:c", 9}, {"", 11}, {"d", 12}};
    pos = 1;
    for (const Step &st : multiSteps) {
        EXPECT_EQ(ExtractDelimitedText(multi, pos, QStringLiteral("::")), QLatin1String(st.part));
        EXPECT_EQ(pos, st.pos);
    }
    // An empty delimiter matches nowhere, so the whole rest is returned.
    pos = 2;
    EXPECT_EQ(ExtractDelimitedText(QStringLiteral("abc"), pos, QString()), "bc");
    EXPECT_EQ(pos, 4);
}

// Empty strings before the first text leave no delimiter in the joined result, while a later one
// does, hence the doubled comma in "a, , b". Both split functions trim the parts and drop empty
// ones.
TEST(TextUtils, JoinsAndSplitsLists)
{
    EXPECT_EQ(JoinStrings({"", "", "a", "", "b"}, ", "), "a, , b");
    EXPECT_EQ(JoinStrings({}, ","), "");

    struct Case
    {
        const char *text;
        const char *delimiter; // nullptr: the comma list
        QStringList parts;
    } cases[] = {
        {" a , ,b,\t c ,,", nullptr, {"a", "b", "c"}},
        {"", nullptr, {}},
        {"one", nullptr, {"one"}},
        {"x; y;;z ;", "; ", {"x", "y;;z ;"}},
        {"x;; y;;;;z", ";;", {"x", "y", "z"}},
    };
    for (const Case &c : cases) {
        // The old entry must be gone afterwards: splitting replaces the list and doesn't append to
        // it.
        QStringList list{"stale"};
        if (c.delimiter)
            SplitDelimitedList(list, QString::fromLatin1(c.text), QString::fromLatin1(c.delimiter));
        else
            SplitCommaList(list, QString::fromLatin1(c.text));
        EXPECT_EQ(list, c.parts) << c.text;
    }
    QStringList list;
    // Without a delimiter the whole text is one part, still trimmed.
    SplitDelimitedList(list, QStringLiteral(" a b "), QString());
    EXPECT_EQ(list, QStringList{"a b"});
}

// The limit includes the three dots: 12 characters with a limit of 10 keep 7. Blanks are trimmed
// before measuring and again before the dots, so "abcd efghijk" cut to 5 characters gives
// "abcd...". A limit below 3 still yields all three dots.
TEST(TextUtils, EllipsizesAndCutsLeadingLines)
{
    struct Ellipsis
    {
        const char *text;
        int max;
        const char *result;
    } ellipses[] = {
        {"Abcdefghijkl", 10, "Abcdefg..."}, {"  short  ", 10, "short"}, {"abcdefghij", 10, "abcdefghij"},
        {"abcd efghijk", 8, "abcd..."},     {"abcdef", 2, "..."},       {"\t\r\n", 5, ""},
    };
    for (const Ellipsis &c : ellipses)
        EXPECT_EQ(EllipsizeText(QString::fromLatin1(c.text), c.max), QLatin1String(c.result)) << c.text;

    // The text is cut just before the break whose number is the count. A count of 0 acts like 1,
    // and a count beyond the last break returns the whole text.
    struct Lines
    {
        const char *text;
        int count;
        const char *result;
    } lines[] = {
        // CR and LF are two breaks, so two lines of CR LF text still give only the first one.
        {"one\r\ntwo\r\nthree", 1, "one"},
        {"one\r\ntwo\r\nthree", 2, "one\r"},
        {"one\r\ntwo\r\nthree", 3, "one\r\ntwo"},
        {"a\nb\nc", 2, "a\nb"},
        {"abc", 1, "abc"},
        {"a\nb", 3, "a\nb"},
        {"a\nb", 0, "a"},
        {"\nb", 1, ""},
    };
    for (const Lines &c : lines)
        EXPECT_EQ(LeadingLines(QString::fromLatin1(c.text), c.count), QLatin1String(c.result))
            << c.text << " " << c.count;
}

namespace {

// Every character 10 pixels wide and every line 10 high, so widths count characters.
QSize monoExtent(const QString &text)
{
    return {int(text.size()) * 10, 10};
}

} // namespace

// On a single line a text as wide as the rectangle is already shortened: "abcdefghij" measures 100
// and becomes "abcdefg...". Wrapped lines may fill the full width, as the alphabet case shows.
// Wrapping breaks at blanks, splits words that are too long and drops empty lines; the last line
// that fits gets the dots.
TEST(TextUtils, FitsTextIntoARectangle)
{
    struct Case
    {
        const char *text;
        QRect rect;
        bool multiLine;
        const char *result;
    } cases[] = {
        {"Hello", QRect(0, 0, 100, 30), false, "Hello"},
        {"Hello World", QRect(0, 0, 100, 30), false, "Hello W..."},
        {"abcdefghij", QRect(0, 0, 100, 30), false, "abcdefg..."},
        {"", QRect(0, 0, 100, 30), true, ""},
        {"abc", QRect(0, 0, 0, 30), true, ""},
        {"The quick brown fox jumps", QRect(5, 5, 100, 100), true, "The quick\r\nbrown fox\r\njumps"},
        {"The quick brown fox jumps", QRect(5, 5, 100, 30), true, "The quick\r\nbrown f..."},
        {"The quick\r\n\r\nbrown", QRect(0, 0, 100, 100), true, "The quick\r\nbrown"},
        {"abcdefghijklmnopqrstuvwxyz", QRect(0, 0, 100, 100), true, "abcdefghij\r\nklmnopqrst\r\nuvwxyz"},
        // A character wider than the rectangle still moves the wrapping on.
        {"ab", QRect(0, 0, 5, 30), true, "a\r\n..."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FitTextToRect(monoExtent, QString::fromLatin1(c.text), c.rect, c.multiLine),
                  QLatin1String(c.result))
            << c.text << " " << c.rect.height();
}

TEST(TextUtils, FittedTextNeverHasMoreLinesThanFitAndMarksWhatIsLeftOut)
{
    const QString text =
        QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod "
                       "tempor incididunt ut labore et dolore magna aliqua.");
    // At 40 pixels a line holds 4 characters, so most words must be split; 260 pixels hold 26.
    for (int width : {40, 75, 120, 260}) {
        for (int height = 10; height <= 150; ++height) {
            const QString fitted = FitTextToRect(monoExtent, text, QRect(0, 0, width, height), true);
            const QStringList lines = fitted.split(QStringLiteral("\r\n"));
            const std::string where = std::to_string(width) + "x" + std::to_string(height);
            // Lines are 10 high and 14 apart; a line is added below another only while twice the
            // bottom of that other line lies inside the rectangle.
            const int count = int(lines.size());
            // The top of the last line, 14 pixels for each line above it, must lie inside the
            // rectangle.
            EXPECT_LT((count - 1) * 14, height) << where;
            if (count >= 2) {
                // For a height of 30, a second line is allowed because twice the first bottom, 20,
                // fits. A third would need twice 24, which is 48.
                EXPECT_LE(2 * ((count - 2) * 14 + 10), height) << where;
            }
            for (const QString &line : lines)
                EXPECT_LE(monoExtent(line).width(), width) << where << " " << s(line);
            // Wrapping removes blanks at the breaks, so both texts are compared without any.
            QString kept = fitted;
            kept.remove(QStringLiteral("\r\n")).remove(u' ');
            QString all = text;
            all.remove(u' ');
            // The source ends in a single dot, so three dots can only mark a cut. What stands
            // before them must then be the beginning of the source.
            if (kept.endsWith(QStringLiteral("...")))
                EXPECT_TRUE(all.startsWith(kept.chopped(3))) << where;
            else
                EXPECT_EQ(kept, all) << where;
        }
    }
}

// An entry equal but for case is replaced by the new spelling and moved to the top, so "b" takes
// the place of "B". An empty item changes nothing.
TEST(TextUtils, PushesHistoryItemsToTheTop)
{
    QStringList list{"a", "B", "c"};
    PushHistoryItem(list, QStringLiteral("b"));
    EXPECT_EQ(list, (QStringList{"b", "a", "c"}));
    PushHistoryItem(list, QString());
    EXPECT_EQ(list, (QStringList{"b", "a", "c"}));
    PushHistoryItem(list, QStringLiteral("new"));
    EXPECT_EQ(list, (QStringList{"new", "b", "a", "c"}));
    PushHistoryItem(list, QStringLiteral("C"));
    EXPECT_EQ(list, (QStringList{"C", "new", "b", "a"}));
}

// In these cases the split needs a dot and three letters right before the blank: "run.BIN"
// qualifies, "a.b" and "x.ex1" don't. Without a split the whole text is the program. One blank is
// consumed, so a second one stays at the front of the parameters.
TEST(TextUtils, SplitsCommandTexts)
{
    struct Case
    {
        const char *command;
        const char *params;
        const char *program;
    } cases[] = {
        {"notepad.exe file.txt", "file.txt", "notepad.exe"},
        {"/opt/my tools/run.BIN  -a b", " -a b", "/opt/my tools/run.BIN"},
        {"/usr/bin/my prog --x", "", "/usr/bin/my prog --x"},
        {"a.b c", "", "a.b c"},
        {"x.ex1 y", "", "x.ex1 y"},
        {"prog.exe", "", "prog.exe"},
        {"prog.exe ", "", "prog.exe"},
        {"v1.2.tar file", "file", "v1.2.tar"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ExtractCommandParams(QString::fromLatin1(c.command)), QLatin1String(c.params)) << c.command;
        EXPECT_EQ(FileNameWithoutParams(QString::fromLatin1(c.command)), QLatin1String(c.program))
            << c.command;
    }
}

// Taking a key removes its line from the list, so the calls build on one another and the final
// check sees their sum.
TEST(TextUtils, TakesKeyLinesOutOfStoredTexts)
{
    QStringList lines{"SortFields=305,-302", " hidePrivate = 1", "HideCompleted=x", "306=paint", "Fields=a=b"};
    QString value;
    EXPECT_TRUE(TakeKeyLine(lines, QLatin1String("Fields"), value));
    EXPECT_EQ(value, QStringLiteral("a=b")) << "the value keeps its own equals signs";
    EXPECT_EQ(TakeKeyLineInt(lines, QLatin1String("HidePrivate")), 1) << "case and blanks around the key";
    // The line is taken out although its value is no number. The result is the same as for an
    // absent key, so a caller can't tell the two apart.
    EXPECT_EQ(TakeKeyLineInt(lines, QLatin1String("HideCompleted")), std::nullopt) << "no number";
    EXPECT_EQ(TakeKeyLineInt(lines, QLatin1String("DateMode")), std::nullopt) << "absent";
    EXPECT_FALSE(TakeKeyLine(lines, QLatin1String("Sort"), value)) << "a key is matched whole";
    EXPECT_EQ(lines, (QStringList{"SortFields=305,-302", "306=paint"})) << "taken lines leave, others stay";
}
