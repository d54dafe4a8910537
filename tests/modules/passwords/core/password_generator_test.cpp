// The password generator: which characters the pool holds, when a result is drawn again for a
// missing class, that every position of the pool is drawn equally often (with byte sources that
// go through every value in turn), that a failing source makes no password, and the defaults.

#include "modules/passwords/core/password_generator.h"

#include "app/start/settings.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Drives the password generator with byte sources whose output is known, so its results can be
// predicted character by character. passGenCounter walks through every byte value in order, for
// the pool and evenness tests; passGenScript plays a fixed list and then fails, for the redraw
// tests. passGenAccepted gives the number of draws in a round that are not thrown away. Tests that
// read or change the global settings hold a TPassGenSettingsGuard, so the defaults are in place
// before and after them.
const QString passGenTestUpper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString passGenTestLower = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
const QString passGenTestDigits = QStringLiteral("0123456789");
// 32 characters, each once. With 26 + 26 + 10 letters and digits they make the pool of 94 that the
// numbers below are worked out for.
const QString passGenTestSpecials = QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");

// Goes through every value of Bytes bytes (most significant byte first) in turn, from 0.
TRandomBytes passGenCounter(int Bytes)
{
    // The counter lives behind a shared pointer, so copies of the returned function go on counting
    // together instead of each starting at 0.
    auto next = std::make_shared<quint64>(0);
    return [next, Bytes](unsigned char *Buffer, int Count) {
        for (int i = 0; i < Count; ++i) {
            // The byte's place inside its value picks the shift. With Bytes = 2, steps 512 and 513
            // both belong to value 256: the first shifts by 8 and gives 1, the second by 0 and
            // gives 0. A request may end in the middle of a value; the next one goes on from
            // there. Past the last value the cast cuts the number and the round starts again at 0.
            const int shift = 8 * (Bytes - 1 - int(*next % quint64(Bytes)));
            Buffer[i] = static_cast<unsigned char>((*next / quint64(Bytes)) >> shift);
            ++*next;
        }
        return true;
    };
}

// The scripted bytes, then 0xFF (never accepted by the pools below) to the end of the request; a
// request after the script ran out fails, so a test that draws more than it scripted throws.
TRandomBytes passGenScript(std::vector<int> Bytes)
{
    auto queue = std::make_shared<std::deque<int>>(Bytes.begin(), Bytes.end());
    return [queue](unsigned char *Buffer, int Count) {
        // Looked at only when a request starts: one that begins with a single byte left still
        // succeeds and is filled up, and the one after it fails.
        if (queue->empty())
            return false;
        for (int i = 0; i < Count; ++i) {
            Buffer[i] = static_cast<unsigned char>(queue->empty() ? 0xFF : queue->front());
            if (!queue->empty())
                queue->pop_front();
        }
        return true;
    };
}

// Accepted draws in one round of the counter: the largest multiple of the pool size below 256^k.
int passGenAccepted(int PoolSize, int Bytes)
{
    // For a pool of 94 and one byte: 256 % 94 = 68, so 188 values are accepted. For 257 and two
    // bytes: 65536 % 257 = 1, so 65535 are. Keeping the remainder would favour the characters at
    // the front of the pool.
    const qint64 range = qint64(1) << (8 * Bytes);
    return int(range - range % PoolSize);
}

// Resets on both ends of its scope. The destructor also runs when an ASSERT leaves the test early,
// so a changed setting cannot reach the next test.
struct TPassGenSettingsGuard
{
    TPassGenSettingsGuard() { ResetSettings(); }
    ~TPassGenSettingsGuard() { ResetSettings(); }
};

TEST(PasswordGenerator, ThePoolHoldsTheSelectedClassesInOrderWithoutTheExcluded)
{
    // Each row gives the arguments and the pool they should produce, in exact order. The order
    // matters because the counter turns positions straight into characters.
    const struct
    {
        const char *name;
        bool upper, lower, digits, special;
        const char *specials;
        const char *excluded;
        QString pool;
    } cases[] = {
        {"all four classes of the default", true, true, true, true, "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", "",
         passGenTestUpper + passGenTestLower + passGenTestDigits + passGenTestSpecials},
        {"excluding O keeps o", true, true, false, false, "", "O",
         QString(passGenTestUpper).remove('O') + passGenTestLower},
        {"excluding a keeps A", true, true, false, false, "", "a",
         passGenTestUpper + QString(passGenTestLower).remove('a')},
        {"a repeated special stays repeated", false, false, false, true, "!!#", "", "!!#"},
        {"excluded specials go, every occurrence", false, false, true, true, "#!#$", "#",
         passGenTestDigits + "!$"},
        {"special with an empty text adds nothing", false, false, true, true, "", "", passGenTestDigits},
        {"specials follow the digits even when typed first", false, true, true, true, "9a", "",
         passGenTestLower + passGenTestDigits + "9a"},
        {"unselected classes add nothing", false, true, false, false, "!", "", passGenTestLower},
        {"the easily confused left out", true, false, true, true, "!|^\",.-", "1Ii0Ool!|^\",.",
         QString(passGenTestUpper).remove('I').remove('O') + "23456789-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Two rounds of the byte counter: its accepted values are the pool's positions in order,
        // again and again.
        const int accepted = passGenAccepted(int(c.pool.size()), 1);
        // Accepted is a multiple of the pool size, so the division leaves nothing over. The pool
        // "!!#" has 3 positions: 255 accepted values, 510 characters, 170 repeats. A missing,
        // extra or misplaced character shifts the text and fails the comparison.
        const QString expected = c.pool.repeated(2 * accepted / c.pool.size());
        EXPECT_EQ(MakeRandomPassword(c.upper, c.lower, c.digits, c.special, 2 * accepted,
                                     QString::fromUtf8(c.specials), QString::fromUtf8(c.excluded),
                                     passGenCounter(1)),
                  expected);
    }
}

TEST(PasswordGenerator, EmptyResults)
{
    // Two ways to get nothing: a pool that ends up empty, or a length of zero or less. Both must
    // give an empty string, not an exception.
    const struct
    {
        const char *name;
        bool upper, lower, digits, special;
        int length;
        const char *specials;
        const char *excluded;
    } cases[] = {
        {"all letters and digits excluded", true, true, true, false, 10, "!",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"},
        {"only special, with an empty text", false, false, false, true, 10, "", ""},
        {"only special, every one excluded", false, false, false, true, 10, "!?", "?!"},
        {"no class selected", false, false, false, false, 10, "!", ""},
        {"length 0", true, true, true, true, 0, "!", ""},
        {"negative length", true, true, true, true, -3, "!", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing to draw: the source is never asked.
        int asked = 0;
        // Refuses every request, so a generator that asked for bytes it does not need would be
        // seen both in the count and by its exception.
        const TRandomBytes source = [&asked](unsigned char *, int) {
            ++asked;
            return false;
        };
        // QString compares null and empty as equal, so either kind of empty result passes.
        EXPECT_EQ(MakeRandomPassword(c.upper, c.lower, c.digits, c.special, c.length,
                                     QString::fromUtf8(c.specials), QString::fromUtf8(c.excluded), source),
                  QString());
        EXPECT_EQ(asked, 0);
    }
}

TEST(PasswordGenerator, AResultMissingAClassIsDrawnAgainOnlyWhenTheLengthHoldsEveryClass)
{
    // Pool positions of the default pool: 0 "A", 1 "B", 26 "a", 52 "0", 62 "!", 93 "~"; 188 and
    // above are thrown away (188 = 2 × 94).
    const struct
    {
        const char *name;
        bool upper, lower, digits, special;
        const char *specials;
        const char *excluded;
        int length;
        // In the second row 0, 1, 2, 3 gives "ABCD" and 0, 26, 52, 61 gives "Aa09", both short of
        // a class, so both are dropped whole; 1, 26, 52, 62 gives "Ba0!" and stays. In the third
        // row 187 - 94 = 93 is "~", 188 and 255 are thrown away, then 0 and 1 give "AB".
        std::vector<int> bytes;
        // The last row draws position 16 of "a" to "z" plus "q", which is "q" both times. It
        // counts for the lower case and the special class, so "qq" passes the check.
        const char *expected;
    } cases[] = {
        {"length 3 of four classes: not checked",
         true,
         true,
         true,
         true,
         "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
         "",
         3,
         {0, 1, 2},
         "ABC"},
        {"length 4: drawn again until every class is in",
         true,
         true,
         true,
         true,
         "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
         "",
         4,
         {0, 1, 2, 3, 0, 26, 52, 61, 1, 26, 52, 62},
         "Ba0!"},
        {"the last accepted value and the first thrown away",
         true,
         true,
         true,
         true,
         "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
         "",
         3,
         {187, 188, 255, 0, 1},
         "~AB"},
        // Were an emptied class not counted, these two would be checked, drawn again and run out of
        // scripted bytes.
        {"an empty special text still counts: 3 of 4 unchecked",
         true,
         true,
         true,
         true,
         "",
         "",
         3,
         {0, 1, 2},
         "ABC"},
        {"a class emptied by exclusion still counts",
         true,
         true,
         true,
         false,
         "",
         "abcdefghijklmnopqrstuvwxyz",
         2,
         {0, 1},
         "AB"},
        {"an empty special class is not looked for",
         true,
         true,
         true,
         true,
         "",
         "",
         4,
         {0, 1, 2, 3, 0, 26, 52, 0},
         "Aa0A"},
        {"an emptied class is not looked for",
         true,
         true,
         false,
         false,
         "",
         "abcdefghijklmnopqrstuvwxyz",
         2,
         {0, 1},
         "AB"},
        {"a special that is also a letter covers the special class",
         false,
         true,
         false,
         true,
         "q",
         "",
         2,
         {16, 16},
         "qq"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The script is built anew for each row. A redraw that is not expected uses it up, the
        // next request fails, and the exception makes the row fail instead of looping.
        EXPECT_EQ(MakeRandomPassword(c.upper, c.lower, c.digits, c.special, c.length,
                                     QString::fromUtf8(c.specials), QString::fromUtf8(c.excluded),
                                     passGenScript(c.bytes)),
                  QString::fromUtf8(c.expected));
    }
}

TEST(PasswordGenerator, EveryPositionOfThePoolIsDrawnEquallyOften)
{
    // The rows sit around the step from one byte to two: 62 + 194 = 256 positions still fit one
    // byte, 62 + 195 = 257 do not.
    const struct
    {
        const char *name;
        int specials;
        // Has to match the number of bytes the generator takes for a pool of this size; otherwise
        // the counter's values are put together wrongly and the counts below come out uneven.
        int drawBytes;
    } cases[] = {
        {"the default pool of 94, a quarter of the bytes thrown away", 32, 1},
        {"a pool of 256 takes every byte", 194, 1},
        {"a pool of 257 takes two bytes a draw", 195, 2},
        {"a pool of 362", 300, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The made-up specials start at U+0100, away from the letters and digits. A character
        // found in two classes would be counted twice and spoil the even count.
        QString specials;
        if (c.specials == 32)
            specials = passGenTestSpecials;
        else
            for (int i = 0; i < c.specials; ++i)
                specials += QChar(0x100 + i);
        const int poolSize = 62 + c.specials;
        // Two rounds through every value of the draw's bytes.
        const int length = 2 * passGenAccepted(poolSize, c.drawBytes);
        const QString password = MakeRandomPassword(true, true, true, true, length, specials, QString(),
                                                    passGenCounter(c.drawBytes));
        // Fatal, because the expected count per character is worked out from this length.
        ASSERT_EQ(password.size(), length);
        QMap<QChar, int> counts;
        for (const QChar ch : password)
            ++counts[ch];
        EXPECT_EQ(counts.size(), poolSize);
        // Equality, not a tolerance: the pool of 94 accepts 188 values a round, so two rounds give
        // 376 characters and 4 of each. The pool of 362 accepts 65522, which makes 362 of each.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            EXPECT_EQ(it.value(), length / poolSize)
                << "U+" << QString::number(it.key().unicode(), 16).toStdString();
    }
}

TEST(PasswordGenerator, TheSystemSourceSpreadsOverThePool)
{
    // 94,000 draws from the default pool: about 1,000 of each, the spread about 31.
    const QString password =
        MakeRandomPassword(true, true, true, true, 94000, passGenTestSpecials, QString());
    // No source is passed above, so the default one is used and the result differs from run to
    // run; only bounds can be checked here.
    QMap<QChar, int> counts;
    for (const QChar ch : password)
        ++counts[ch];
    EXPECT_EQ(counts.size(), 94);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // The bounds lie 300 from the mean of 1,000, nearly ten times the spread, so a sound
        // source practically never crosses them.
        EXPECT_GT(it.value(), 700) << QString(it.key()).toStdString();
        EXPECT_LT(it.value(), 1300) << QString(it.key()).toStdString();
    }
}

TEST(PasswordGenerator, AFailingSourceMakesNoPassword)
{
    const struct
    {
        const char *name;
        // Requests that succeed before the failure. With 2, the first two fill the buffer and the
        // third one fails.
        int goodRequests;
    } cases[] = {
        {"the first request fails", 0},
        {"a later request fails", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int requests = 0;
        // Bytes that are always thrown away, so the generator keeps asking.
        const TRandomBytes source = [&requests, &c](unsigned char *Buffer, int Count) {
            if (requests++ >= c.goodRequests)
                return false;
            // 255 lies above the 188 accepted values of this pool, so no character is ever won and
            // the generator has to come back for more.
            std::fill(Buffer, Buffer + Count, 0xFF);
            return true;
        };
        // The assignment happens only after a normal return, so the old text shows that no partial
        // password came out.
        QString password = QStringLiteral("unchanged");
        EXPECT_THROW(
            password = MakeRandomPassword(true, true, true, true, 10, passGenTestSpecials, QString(), source),
            ERandomSourceError);
        EXPECT_EQ(password, QStringLiteral("unchanged"));
        // The one extra is the failed request itself: the generator gives up there and does not
        // try again.
        EXPECT_EQ(requests, c.goodRequests + 1);
    }
}

TEST(PasswordGenerator, TheDefaultSpecialCharactersAreThePunctuationEachOnce)
{
    TPassGenSettingsGuard guard;
    const QString specials = Settings::Passwords.SpecChars;
    EXPECT_EQ(specials.size(), 32);
    QSet<QChar> punctuation;
    // The range holds the 94 printable ASCII characters after the space; less 62 letters and
    // digits, 32 remain.
    for (char16_t c = 0x21; c <= 0x7E; ++c)
        if (!QChar(c).isLetterOrNumber())
            punctuation.insert(QChar(c));
    // Sets ignore order and repeats. Together with the size of 32 above, equality means that no
    // character occurs twice.
    EXPECT_EQ(QSet<QChar>(specials.begin(), specials.end()), punctuation);
    // With the letters and digits the default pool is 94 characters: 10 × log2 94 bits.
    EXPECT_EQ(26 + 26 + 10 + QSet<QChar>(specials.begin(), specials.end()).size(), 94);
}

TEST(PasswordGenerator, DefaultPasswordsFollowTheSettings)
{
    const auto hasAny = [](const QString &Text, const QString &Chars) {
        return std::any_of(Text.begin(), Text.end(), [&Chars](QChar c) { return Chars.contains(c); });
    };
    {
        SCOPED_TRACE("the defaults: 10 characters with every class");
        TPassGenSettingsGuard guard;
        // Many rounds, because a missing class is common without the redraw: ten draws from 94
        // hold no digit in (84/94)^10, about one password in three.
        for (int i = 0; i < 500; ++i) {
            const QString password = MakeDefaultPassword();
            ASSERT_EQ(password.size(), 10);
            EXPECT_TRUE(hasAny(password, passGenTestUpper)) << password.toStdString();
            EXPECT_TRUE(hasAny(password, passGenTestLower)) << password.toStdString();
            EXPECT_TRUE(hasAny(password, passGenTestDigits)) << password.toStdString();
            EXPECT_TRUE(hasAny(password, passGenTestSpecials)) << password.toStdString();
        }
    }
    const struct
    {
        const char *name;
        // Run after the guard has reset the settings, so each row states only how it differs from
        // the defaults.
        std::function<void()> change;
        QString allowed;
        int length;
    } cases[] = {
        {"exclusion on leaves out the excluded characters", [] { Settings::Passwords.Exclude = true; },
         QString(passGenTestUpper + passGenTestLower + passGenTestDigits + passGenTestSpecials)
             .remove(QRegularExpression(QStringLiteral("[1Ii0Ool!|^\",.]"))),
         10},
        {"exclusion off ignores the excluded text",
         [] {
             // The text is filled while the switch is off, and A, B and C are still among the
             // allowed characters: the switch decides, not the text.
             Settings::Passwords.Exclude = false;
             Settings::Passwords.Excluded = QStringLiteral("ABC");
         },
         passGenTestUpper + passGenTestLower + passGenTestDigits + passGenTestSpecials, 10},
        {"only upper case, 40 characters",
         [] {
             Settings::PassGen.Lower = Settings::PassGen.Numbers = Settings::PassGen.Special = false;
             Settings::PassGen.Length = 40;
         },
         passGenTestUpper, 40},
        {"the special characters as the user typed them",
         [] {
             Settings::PassGen.Upper = Settings::PassGen.Lower = false;
             // The repeated "?" holds two of the 13 pool positions and comes up about twice as
             // often as "#". The set of characters seen is still the digits, "?" and "#".
             Settings::Passwords.SpecChars = QStringLiteral("??#");
         },
         passGenTestDigits + "?#", 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPassGenSettingsGuard guard;
        // Has to come after the guard, whose constructor would otherwise undo the change.
        c.change();
        // 300 passwords: every allowed character comes out (a miss of one has odds below 1e-6).
        QSet<QChar> seen;
        for (int i = 0; i < 300; ++i) {
            const QString password = MakeDefaultPassword();
            ASSERT_EQ(password.size(), c.length);
            for (const QChar ch : password) {
                EXPECT_TRUE(c.allowed.contains(ch)) << password.toStdString();
                seen.insert(ch);
            }
        }
        // The loop proves that nothing outside the allowed set appears; this also proves that
        // nothing allowed is left out.
        EXPECT_EQ(seen, QSet<QChar>(c.allowed.begin(), c.allowed.end()));
    }
}

} // namespace
