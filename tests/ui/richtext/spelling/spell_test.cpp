/*
 * Tests the spell checker from single verdicts up to the user word file. Each test builds a TSpell
 * over a temporary dictionary folder, and its first check opens the dictionaries found there and
 * in a second, system folder. Some tests put a scripted library behind it to count calls and see
 * the exact bytes asked for; others use the real library and compare it with the answers of the
 * hunspell command. Added user words reach the disk when the checker is destroyed or told to save,
 * so tests close a scope before they read the file.
 */
#include "ui/richtext/spelling/spell.h"

#include "spell_test_support.h"

#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "mail/mime/charsets.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace spelltest;

namespace {

// Gives each test its own pair of dictionary folders and puts the global folder, setting and
// library loader back afterwards. The folder names end in a slash because file names are appended
// to them directly.
class SpellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_own = m_dir.path() + "/Dict/";
        m_system = m_dir.path() + "/system/";
        QDir().mkpath(m_own);
        QDir().mkpath(m_system);
        m_savedSystem = SystemDictFolder;
        SystemDictFolder = m_system;
        m_savedSetting = Settings::Options.SpellNotActiveDict;
        Settings::Options.SpellNotActiveDict.clear();
        // An empty loader selects the real library; a test that wants the scripted one calls
        // installFake afterwards.
        SetSpellLibraryLoader({});
    }
    // Runs after the test body has ended, so a checker local to the test has already saved its
    // words and closed its dictionaries under the test's own settings.
    void TearDown() override
    {
        SetSpellLibraryLoader({});
        SystemDictFolder = m_savedSystem;
        Settings::Options.SpellNotActiveDict = m_savedSetting;
    }
    // A scripted dictionary, with a pair of files in the data folder for the scan to find.
    void addFake(const QString &name, const FakeDict &dict) const
    {
        fake().dicts[name] = dict;
        writeDictionary(m_own, name, {"unused"});
    }
    // The marker text lets a comparison tell a missing file from an empty one.
    QByteArray readUserDic() const
    {
        QFile f(m_own + "userdic.dat");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void writeUserDic(const QByteArray &bytes) const
    {
        QFile f(m_own + "userdic.dat");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
    QString m_own, m_system, m_savedSystem, m_savedSetting;
};

// Path without extension; the test adds .aff and .dic.
const QString EnUs = QStringLiteral("/usr/share/hunspell/en_US");

// Words of the wamerican list, a spread over the whole list, each also with two letters swapped.
QStringList wordSample(int every)
{
    QFile f("/usr/share/dict/american-english");
    // A missing word list gives an empty sample, which the caller's minimum size then turns into a
    // failure.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    int i = 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // Only lines that hold a word are counted, so with every = 2000 the words numbered 0,
        // 2000, 4000 and so on are taken.
        if (line.isEmpty() || i++ % every)
            continue;
        QString w = QString::fromUtf8(line);
        out << w;
        // The second form also gets an x at its end: "word" gives "wrodx", while "cat" is too
        // short for the swap and gives "catx".
        if (w.size() > 3)
            std::swap(w[1], w[2]);
        out << w + "x";
    }
    return out;
}

} // namespace

// The scripted dictionary accepts nothing, so a word that reaches it is judged wrong, and a word
// that is held back counts as correct. The record of words asked and the verdict must therefore
// agree in each case. An apostrophe doesn't hold a word back, but a hyphen, an ampersand or a
// digit does.
TEST_F(SpellTest, WordsWithDigitsPunctuationOrOneCharacterNeverReachTheDictionaries)
{
    installFake();
    addFake("xx", FakeDict{});
    TSpell spell(m_own);
    struct Case
    {
        QString word;
        bool skipped;
    } cases[] = {{"a", true},
                 {"1st", true},
                 {"e-mail", true},
                 {"50%", true},
                 {"A&B", true},
                 {"user@host", true},
                 {"snake_case", true},
                 {"x/y", true},
                 {"don't", false},
                 {"naïve", false},
                 {QString::fromUtf8("Ёлка"), false},
                 {"word", false}};
    for (const Case &c : cases) {
        // The record belongs to the shared library state and would otherwise still hold the word
        // of the case before.
        fake().spelled.clear();
        const bool verdict = spell.CheckWord(c.word);
        EXPECT_EQ(fake().spelled.isEmpty(), c.skipped) << c.word.toStdString();
        if (c.skipped)
            EXPECT_TRUE(verdict) << c.word.toStdString();
        else
            EXPECT_FALSE(verdict) << c.word.toStdString();
    }
}

// Compares the bytes the library receives, not the verdict, and expects exactly one lookup, so the
// spelling with ё isn't tried as well.
TEST_F(SpellTest, YoIsLookedUpAsYe)
{
    installFake();
    addFake("ru", FakeDict{});
    TSpell spell(m_own);
    const struct
    {
        const char *word, *asked;
    } cases[] = {{"Ёлка", "Елка"}, {"ёлка", "елка"}, {"ЁЖИК", "ЕЖИК"}, {"мёд", "мед"}};
    for (const auto &c : cases) {
        fake().spelled.clear();
        spell.CheckWord(QString::fromUtf8(c.word));
        ASSERT_EQ(fake().spelled.size(), 1) << c.word;
        EXPECT_EQ(fake().spelled.front(), QByteArray(c.asked)) << c.word;
    }
    // The replacement is one letter for one letter, which keeps the length of the word.
    EXPECT_EQ(NormalizeYo(QString::fromUtf8("Ёё")).size(), 2);
}

// The dictionary is copied into the test's folder, so that the checker and the command read the
// same files and no other dictionary has a say. The character ranges in the filter cover ASCII
// digits and punctuation but leave a gap at the apostrophe, so "don't" stays in the comparison.
TEST_F(SpellTest, VerdictsAndSuggestionsMatchTheHunspellCommand)
{
    if (!QFile::exists(EnUs + ".dic"))
        GTEST_FAIL() << "hunspell-en-us is not installed";
    QFile::copy(EnUs + ".aff", m_own + "en_US.aff");
    QFile::copy(EnUs + ".dic", m_own + "en_US.dic");
    TSpell spell(m_own);
    QStringList words = wordSample(2000);
    ASSERT_GT(words.size(), 80);
    words << "don't"
          << "naïve"
          << "colour"
          << "teh"
          << "recieve"
          << "Monday"
          << "monday"
          << "NASA"
          << "nasa"
          << "it's"
          << "Zürich";
    // Words the checker never sends to a dictionary are outside the comparison.
    words.removeIf(
        [](const QString &w) { return w.size() <= 1 || w.contains(QRegularExpression("[!-&(-@\\[-`{-~]")); });
    bool ok = false;
    // Answers are matched to words by index, which holds only when ok confirms that there are as
    // many answers as words.
    const QList<OracleAnswer> oracle = askHunspell(m_own + "en_US", words, ok);
    ASSERT_TRUE(ok) << "the hunspell command did not answer one line per word";
    int misspelt = 0;
    for (int i = 0; i < words.size(); ++i) {
        EXPECT_EQ(spell.CheckWord(words[i]), oracle[i].correct) << words[i].toStdString();
        if (oracle[i].correct)
            continue;
        ++misspelt;
        QStringList ours;
        spell.GetDictionaries().GetSuggestions(words[i], ours);
        // The lists must agree in order too, not just in content.
        EXPECT_EQ(ours, oracle[i].suggestions) << words[i].toStdString();
    }
    // Guards against a run in which hardly any word was wrong and the suggestions were barely
    // compared.
    EXPECT_GT(misspelt, 20);
}

TEST_F(SpellTest, AnEightBitDictionaryIsAddressedThroughItsCharset)
{
    const QStringList words = {QString::fromUtf8("елка"), QString::fromUtf8("лес"),
                               QString::fromUtf8("зима")};
    // The affix file written here is replaced just below, because writeDictionary stores that text
    // as Latin-1, which has no Cyrillic letters.
    writeDictionary(m_own, "ru_TEST", words, "", "Windows-1251");
    {
        // The affix file names the set in its own charset; write it as 8-bit too.
        QFile aff(m_own + "ru_TEST.aff");
        aff.open(QIODevice::WriteOnly);
        aff.write(
            EncodeToCharSet("Windows-1251", QString::fromUtf8("SET microsoft-cp1251\nTRY елсзимак\n"), '?'));
    }
    TSpell spell(m_own);
    const QStringList asked = {QString::fromUtf8("Ёлка"),
                               QString::fromUtf8("ёлка"),
                               QString::fromUtf8("елка"),
                               QString::fromUtf8("зимa"),
                               QString::fromUtf8("лесс"),
                               QString::fromUtf8("зими"),
                               "naïve"};
    // This first check opens the dictionary, so it comes before the look at its Encoding.
    ASSERT_TRUE(spell.CheckWord(QString::fromUtf8("лес")));
    ASSERT_EQ(spell.GetDictionaries().Count(), 1);
    TDictionary *d = spell.GetDictionaries().Get(0);
    EXPECT_EQ(d->Encoding, "microsoft-cp1251");
    QByteArray encoded;
    EXPECT_TRUE(d->EncodeWord(QString::fromUtf8("лес"), encoded));
    // One byte for each letter, as Windows-1251 has it: л is EB, е is E5 and с is F1. In UTF-8 the
    // word would take six bytes.
    EXPECT_EQ(encoded, QByteArray("\xEB\xE5\xF1"));
    // ï has no place in the set: neither accepted nor given suggestions.
    EXPECT_FALSE(d->EncodeWord("naïve", encoded));
    // The old entry shows that the list is emptied even when the word can't be put to the
    // dictionary at all.
    QStringList none{"stale"};
    spell.GetDictionaries().GetSuggestions("naïve", none);
    EXPECT_TRUE(none.isEmpty());

    // The command looks the set up by the name it reads, which the system's converter does not
    // know as "microsoft-cp1251"; its twin names the same set the way the converter does.
    QFile::copy(m_own + "ru_TEST.dic", m_dir.path() + "/ru_TWIN.dic");
    {
        // The twin lies outside both dictionary folders, so the checker doesn't list it.
        QFile aff(m_dir.path() + "/ru_TWIN.aff");
        aff.open(QIODevice::WriteOnly);
        aff.write(EncodeToCharSet("Windows-1251", QString::fromUtf8("SET CP1251\nTRY елсзимак\n"), '?'));
    }
    bool ok = false;
    // The command reads the yo-free form, as the checker hands it over.
    QStringList normalised;
    for (const QString &w : asked)
        normalised << NormalizeYo(w);
    const QList<OracleAnswer> oracle = askHunspell(m_dir.path() + "/ru_TWIN", normalised, ok);
    ASSERT_TRUE(ok);
    for (int i = 0; i < asked.size(); ++i) {
        // CheckWord gets the word as typed and replaces ё itself, while the suggestions are asked
        // for with the replaced form, so that both sides answer for the same word.
        EXPECT_EQ(spell.CheckWord(asked[i]), oracle[i].correct) << asked[i].toStdString();
        if (!oracle[i].correct) {
            QStringList ours;
            spell.GetDictionaries().GetSuggestions(normalised[i], ours);
            EXPECT_EQ(ours, oracle[i].suggestions) << asked[i].toStdString();
        }
    }
    // Two fixed verdicts that don't depend on what the command answered.
    EXPECT_TRUE(spell.CheckWord(QString::fromUtf8("Ёлка")));
    EXPECT_FALSE(spell.CheckWord(QString::fromUtf8("лесс")));
}

// Without a library the check gives false even for a word the dictionary would accept. Each call
// of Load tries the library again, so a library that turns up later is used without building a new
// checker.
TEST_F(SpellTest, AMissingLibraryLeavesEveryDictionaryClosedAndIsTriedAgain)
{
    installFake();
    // Has to follow installFake, which replaces the whole state with a fresh one.
    fake().available = false;
    addFake("en", FakeDict{{"word"}, {}, "UTF-8"});
    TSpell spell(m_own);
    EXPECT_FALSE(spell.CheckWord("word"));
    QStringList s{"stale"};
    spell.GetDictionaries().GetSuggestions("wrd", s);
    EXPECT_TRUE(s.isEmpty());
    TDictionary *d = spell.GetDictionaries().Get(0);
    EXPECT_FALSE(d->IsLoaded());
    // The check above has already made attempts, so only the difference is tested.
    const int tries = fake().loads;
    EXPECT_FALSE(d->Load());
    EXPECT_EQ(fake().loads, tries + 1);

    fake().available = true;
    EXPECT_TRUE(d->Load());
    EXPECT_TRUE(spell.CheckWord("word"));
    EXPECT_EQ(d->Encoding, "UTF-8");
}

// The loader reports success but fills in one of the six operations. LoadSpellLibrary has to look
// at the binding itself and not rely on the returned value.
TEST_F(SpellTest, AnIncompleteLibraryCountsAsMissing)
{
    SetSpellLibraryLoader([](TSpellLibraryBinding &b) {
        b.initialize = [](const char *, const char *) -> THunspellHandle { return nullptr; };
        return true; // five operations missing
    });
    EXPECT_FALSE(LoadSpellLibrary());
}

// Three pairs of files give two dictionaries: the system en_US is hidden by the one in the data
// folder, so its "hello" is unknown. Those of the data folder come first in the list. Names are
// found in any case, and -1 means not found.
TEST_F(SpellTest, DictionariesOfTheDataFolderWinOverTheSystemFolderOnEqualNames)
{
    writeDictionary(m_own, "en_US", {"zzyzx"});
    writeDictionary(m_system, "en_US", {"hello"});
    writeDictionary(m_system, "de_TEST", {"hallo"});
    TSpell spell(m_own);
    TDictionaries &ds = spell.GetDictionaries();
    ASSERT_EQ(ds.Count(), 2);
    EXPECT_EQ(ds.IndexOfName("EN_us"), 0);
    EXPECT_EQ(ds.IndexOfName("de_test"), 1);
    EXPECT_EQ(ds.IndexOfName("fr"), -1);
    EXPECT_EQ(ds.Get(0)->DictionaryFolder(), m_own);
    EXPECT_EQ(ds.Get(1)->DictionaryFolder(), m_system);
    EXPECT_TRUE(spell.CheckWord("zzyzx"));
    EXPECT_FALSE(spell.CheckWord("hello"));
    EXPECT_TRUE(spell.CheckWord("hallo"));
}

// The setting is a comma-separated list, and each entry is compared as a whole name in any case,
// with blanks and quotes around it ignored. An entry such as "e" or "fr" that matches no
// dictionary closes nothing.
TEST_F(SpellTest, NotActiveDictionariesAreMatchedByWholeName)
{
    writeDictionary(m_own, "en", {"alpha"});
    writeDictionary(m_own, "en_US", {"beta"});
    writeDictionary(m_own, "ru", {"gamma"});
    struct Case
    {
        QString setting;
        QString open; // the dictionaries open after the first check, in list order
    } cases[] = {
        {"", "en,en_US,ru"}, {"en_US", "en,ru"}, // "en" is not switched off by "en_US"
        {"EN_us", "en,ru"},  {"en", "en_US,ru"},      {"e", "en,en_US,ru"},
        {"en_US,ru", "en"},  {"\"ru\", en", "en_US"}, {"fr", "en,en_US,ru"},
    };
    for (const Case &c : cases) {
        Settings::Options.SpellNotActiveDict = c.setting;
        TSpell spell(m_own);
        // The verdict is of no interest here; the check is made because it opens the dictionaries
        // that the setting allows.
        spell.CheckWord("zeta");
        QStringList open;
        for (int i = 0; i < spell.GetDictionaries().Count(); ++i)
            if (spell.GetDictionaries().Get(i)->IsLoaded())
                open << spell.GetDictionaries().Get(i)->Name;
        EXPECT_EQ(open.join(','), c.open) << c.setting.toStdString();
    }
    EXPECT_TRUE(SpellNameInList("en_US,ru", "RU"));
    EXPECT_FALSE(SpellNameInList("en_US,ru", "en"));
}

// A dictionary closed by hand stays closed through later checks. Switching off has to collect the
// closed names before it closes the rest, or the setting would read "en,en_US,ru" and nothing
// would open again. The next check switches the set back on and reads the names from the setting.
TEST_F(SpellTest, SwitchingTheSetOffRemembersTheClosedDictionaries)
{
    writeDictionary(m_own, "en", {"alpha"});
    writeDictionary(m_own, "en_US", {"beta"});
    writeDictionary(m_own, "ru", {"gamma"});
    TSpell spell(m_own);
    TDictionaries &ds = spell.GetDictionaries();
    EXPECT_FALSE(ds.Active);
    EXPECT_TRUE(spell.CheckWord("beta"));
    ds.Get(0)->SetLoaded(false);
    ds.Get(2)->SetLoaded(false);
    EXPECT_EQ(ds.InactiveNames(), "en,ru");
    EXPECT_FALSE(spell.CheckWord("alpha"));
    EXPECT_FALSE(spell.CheckWord("gamma"));
    ds.SetActive(false);
    EXPECT_EQ(Settings::Options.SpellNotActiveDict, "en,ru");
    for (int i = 0; i < ds.Count(); ++i)
        EXPECT_FALSE(ds.Get(i)->IsLoaded());
    // Back on: the stored names stay closed.
    EXPECT_TRUE(spell.CheckWord("beta"));
    EXPECT_FALSE(spell.CheckWord("alpha"));
}

// Load returns true for a dictionary without a name although nothing is opened, so only IsLoaded
// tells whether it can be used.
TEST_F(SpellTest, LoadingByNameReopensAndAnEmptyNameOpensNothing)
{
    installFake();
    addFake("one", FakeDict{{"one"}, {}, "UTF-8"});
    addFake("two", FakeDict{{"two"}, {}, "UTF-8"});
    TDictionaries ds;
    ds.Folder = m_own;
    TDictionary *unnamed = ds.AddDictionary();
    EXPECT_TRUE(unnamed->Load());
    EXPECT_FALSE(unnamed->IsLoaded());
    EXPECT_EQ(fake().opened, 0);

    TDictionary *d = ds.AddDictionary();
    ASSERT_TRUE(d->Load("one"));
    // Asking again for the name that is already open, or for no name, keeps the handle: the
    // library is opened once in three calls.
    EXPECT_TRUE(d->Load("one"));
    EXPECT_TRUE(d->Load());
    EXPECT_EQ(fake().opened, 1);
    // Another name closes the old handle first, which the count of closed handles shows.
    ASSERT_TRUE(d->Load("two"));
    EXPECT_EQ(fake().closed, 1);
    EXPECT_EQ(d->Name, "two");
    EXPECT_TRUE(d->IsCorrect("two"));
    EXPECT_FALSE(d->IsCorrect("one"));
    // Closing keeps the name, so SetLoaded(true) can open the same dictionary again.
    d->SetLoaded(false);
    EXPECT_FALSE(d->IsLoaded());
    d->SetLoaded(true);
    EXPECT_TRUE(d->IsCorrect("two"));
    // A pair of files that is not there stays closed.
    TDictionary *gone = ds.AddDictionary();
    EXPECT_FALSE(gone->Load("absent"));
}

// The scripted library turns down an unknown name by itself, which says nothing about missing
// files with the real one. Here one dictionary lacks only its .aff file and the other lacks both;
// once the pair is complete, the same name opens.
TEST_F(SpellTest, APairOfFilesThatIsNotThereStaysClosedWithTheRealLibrary)
{
    writeDictionary(m_own, "real", {"present"});
    QFile::remove(m_own + "real.aff");
    TDictionaries ds;
    ds.Folder = m_own;
    EXPECT_FALSE(ds.AddDictionary()->Load("real"));
    EXPECT_FALSE(ds.AddDictionary()->Load("absent"));
    writeDictionary(m_own, "real", {"present"});
    TDictionary *d = ds.AddDictionary();
    ASSERT_TRUE(d->Load("real"));
    EXPECT_EQ(d->Encoding, "UTF-8");
    EXPECT_TRUE(d->IsCorrect("present"));
    EXPECT_FALSE(d->IsCorrect("absent"));
}

// The first spelling met is kept and later ones that differ only in case are dropped, also within
// one dictionary: "card" gives way to "Card" from the first, and "CAT" to "cat" just before it.
TEST_F(SpellTest, SuggestionsOfSeveralDictionariesAreJoinedWithoutRepeats)
{
    installFake();
    addFake("a", FakeDict{{}, {"cart", "Card", "care"}, "UTF-8"});
    addFake("b", FakeDict{{}, {"card", "cat", "cart", "CAT"}, "UTF-8"});
    TSpell spell(m_own);
    QStringList s{"stale"};
    spell.GetDictionaries().GetSuggestions("carx", s);
    EXPECT_EQ(s, QStringList({"cart", "Card", "care", "cat"}));
}

TEST_F(SpellTest, TheSuggestionUnionOfTwoRealDictionariesFollowsTheCommand)
{
    writeDictionary(m_own, "d1", {"cart", "care", "core"}, "SET UTF-8\nTRY aecrt\n");
    writeDictionary(m_own, "d2", {"card", "cart", "curd"}, "SET UTF-8\nTRY aecrtdu\n");
    TSpell spell(m_own);
    bool ok1 = false, ok2 = false;
    // The command is asked about each dictionary alone, and the lists are then joined by the rule
    // the checker should follow.
    const auto a = askHunspell(m_own + "d1", {"carx"}, ok1);
    const auto b = askHunspell(m_own + "d2", {"carx"}, ok2);
    ASSERT_TRUE(ok1 && ok2);
    QStringList expected = a[0].suggestions;
    for (const QString &w : b[0].suggestions)
        if (!expected.contains(w, Qt::CaseInsensitive))
            expected << w;
    // Makes sure the two lists have enough in them for the join to mean something.
    ASSERT_GE(expected.size(), 3);
    QStringList ours;
    spell.GetDictionaries().GetSuggestions("carx", ours);
    EXPECT_EQ(ours, expected);
}

// No dictionary exists here, so a word is correct only through one of the two lists. The signal
// goes through the event loop, so it arrives only after processEvents: one for the ignored word,
// one for "Foobaz", and none for the repeat in capitals.
TEST_F(SpellTest, IgnoredAndUserWordsAreCorrectInAnyCaseAndPostOneSignalEach)
{
    installFake();
    TSpell spell(m_own);
    QSignalSpy changed(&spell, &TSpell::SpellDictChanged);
    EXPECT_FALSE(spell.CheckWord("Qrvl"));
    spell.IgnoreList().Add("qrvl");
    spell.GetUserWords().Add("Foobaz");
    spell.GetUserWords().Add("FOOBAZ"); // already there: no change
    EXPECT_EQ(changed.count(), 0) << "the signal is posted, not sent";
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 2);
    for (const char *w : {"qrvl", "QRVL", "Qrvl", "foobaz", "FooBaz"})
        EXPECT_TRUE(spell.CheckWord(w)) << w;
    EXPECT_TRUE(spell.UserWordsChanged);
    EXPECT_EQ(spell.GetUserWords().Count(), 1);
}

// The byte order mark at the start of the file decides the encoding, and saving keeps both.
// Whatever the line ends were before, the words are written back sorted, one to a line, each
// closed by CR LF. A last line without a break, as in the utf-16be case, is still a word.
TEST_F(SpellTest, TheUserWordFileKeepsItsEncoding)
{
    const auto utf16 = [](const QString &text, bool le) {
        QByteArray b = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (QChar c : text) {
            // Each 16-bit unit is split into two bytes, and the byte order decides which of them
            // goes first.
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            b.append(le ? lo : hi).append(le ? hi : lo);
        }
        return b;
    };
    struct Case
    {
        const char *name;
        QByteArray before; // empty: no file
        QString added;
        QByteArray after;
    } cases[] = {
        {"new file", {}, "beta", "beta\r\n"},
        {"ansi", "caf\xE9\r\nalpha\r\n", "beta", "alpha\r\nbeta\r\ncaf\xE9\r\n"},
        {"ansi, lf lines", "zulu\nalpha\n", "Beta", "alpha\r\nBeta\r\nzulu\r\n"},
        {"utf-8",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9\n",
         "beta",
         "\xEF\xBB\xBF"
         "beta\r\ncaf\xC3\xA9\r\n"},
        {"utf-16le", utf16("ab\n", true), "c", utf16("ab\r\nc\r\n", true)},
        {"utf-16be", utf16("xy", false), "z", utf16("xy\r\nz\r\n", false)},
        // A word the code page cannot hold is kept in UTF-8 rather than turned into "?".
        {"ansi, word outside the code page", "alpha\r\n", QString::fromUtf8("ёж"),
         "\xEF\xBB\xBF"
         "alpha\r\n\xD1\x91\xD0\xB6\r\n"},
    };
    for (const Case &c : cases) {
        QFile::remove(m_own + "userdic.dat");
        if (!c.before.isEmpty())
            writeUserDic(c.before);
        {
            // The end of this scope destroys the checker, which writes the file; the comparison
            // below depends on that.
            TSpell spell(m_own);
            spell.GetUserWords().Add(c.added);
            EXPECT_TRUE(spell.CheckWord(c.added)) << c.name;
        }
        EXPECT_EQ(readUserDic(), c.after) << c.name;
        TSpell again(m_own);
        EXPECT_TRUE(again.GetUserWords().Contains(c.added)) << c.name;
        // Reading words from the file doesn't count as a change, so this second checker has
        // nothing to save.
        EXPECT_FALSE(again.UserWordsChanged) << c.name;
    }
}

// The file is unsorted, has bare LF line ends and a blank line. Any save would turn it into
// "alpha", "zulu" with CR LF, so equal bytes prove that none took place.
TEST_F(SpellTest, AnUnchangedListIsNeverRewrittenAndAnEmptiedOneIsDeleted)
{
    const QByteArray original = "zulu\nalpha\n\n";
    writeUserDic(original);
    {
        TSpell spell(m_own);
        EXPECT_EQ(spell.GetUserWords().Words(), QStringList({"alpha", "zulu"}));
        EXPECT_TRUE(spell.CheckWord("Zulu"));
        spell.GetUserWords().Add("ALPHA");
        EXPECT_FALSE(spell.UserWordsChanged);
    }
    EXPECT_EQ(readUserDic(), original);
    {
        TSpell spell(m_own);
        // Delete finds a word in any case and returns false once it is gone. Removing the last
        // word removes the file instead of leaving an empty one.
        EXPECT_TRUE(spell.GetUserWords().Delete("alpha"));
        EXPECT_TRUE(spell.GetUserWords().Delete("ZULU"));
        EXPECT_FALSE(spell.GetUserWords().Delete("zulu"));
    }
    EXPECT_FALSE(QFile::exists(m_own + "userdic.dat"));
}

// The added word still counts for this session. After the failed save the change flag stays set,
// so the words remain marked as unsaved.
TEST_F(SpellTest, AnUnreadableUserFileIsSwallowedAndAFailedSaveIsReported)
{
    // A folder where the file should be: nothing can be read, nothing can be written.
    ASSERT_TRUE(QDir().mkpath(m_own + "userdic.dat"));
    TSpell spell(m_own);
    EXPECT_EQ(spell.GetUserWords().Count(), 0);
    spell.GetUserWords().Add("beta");
    EXPECT_TRUE(spell.CheckWord("beta"));
    EXPECT_FALSE(spell.SaveUserWords());
    EXPECT_TRUE(spell.UserWordsChanged);
    EXPECT_TRUE(QFileInfo(m_own + "userdic.dat").isDir());
}

// The whole word has to match, so "then" is left as it is. The replacement is inserted as it was
// stored and doesn't take over the case of the typed word: "Teh" becomes "the".
TEST_F(SpellTest, AutoReplaceTakesTheFirstPairWithoutRegardToCase)
{
    TSpell spell(m_own);
    spell.AddAutoReplace("teh", "the");
    spell.AddAutoReplace("TEH", "THE");
    spell.AddAutoReplace("adn", "and");
    const struct
    {
        QString in, out;
        bool found;
    } cases[] = {{"teh", "the", true}, {"Teh", "the", true}, {"ADN", "and", true}, {"then", "then", false}};
    for (const auto &c : cases) {
        QString w = c.in;
        EXPECT_EQ(spell.FindAutoReplace(w), c.found) << c.in.toStdString();
        EXPECT_EQ(w, c.out) << c.in.toStdString();
    }
}

// The checker is created by the first call and takes its folders from DataFolder, so that must be
// set before. It is destroyed before DataFolder is put back, which writes the words and leaves no
// checker with this test's folder behind.
TEST_F(SpellTest, TheProgramHasOneCheckerThatSavesItsWordsWhenDestroyed)
{
    const QString savedData = DataFolder;
    DataFolder = m_dir.path() + "/";
    TSpell *a = SpellChecker();
    EXPECT_EQ(a, SpellChecker());
    EXPECT_EQ(a->DictFolder, m_own);
    EXPECT_EQ(a->UserDicFileName, m_own + "userdic.dat");
    a->GetUserWords().Add("gamma");
    DestroySpellChecker();
    DataFolder = savedData;
    EXPECT_EQ(readUserDic(), QByteArray("gamma\r\n"));
}

// Damaged or foreign user word files: whatever bytes the file holds, reading it gives a clean word
// list (no empty or padded words, no line breaks, no duplicates), and the list written back after
// one more word reads back the same. The random files are made from fixed seeds, so a failure
// names a seed that repeats it.
TEST_F(SpellTest, AnyUserWordFileReadsAsACleanListThatSurvivesBeingWrittenBack)
{
    const QByteArray boms[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    // Line breaks, blanks, a zero byte and bytes that are lead or trail bytes in the encodings.
    static const char alphabetBytes[] = "ab\r\n \t\0\xC3\xA9\x80\x81\xD8\xDC\xFF\xFEzZ";
    // The length is given explicitly because the bytes include a zero, at which a plain C string
    // would end; the 1 taken off is the closing zero.
    const QByteArray alphabet(alphabetBytes, sizeof(alphabetBytes) - 1);
    for (quint32 seed = 1; seed <= 400; ++seed) {
        QRandomGenerator random(seed);
        QByteArray bytes = boms[random.bounded(4)];
        const int length = random.bounded(60);
        // About one byte in three is fully random and the others come from the alphabet, so that
        // line breaks and broken multi-byte sequences turn up often even in files of at most 59
        // random bytes.
        for (int i = 0; i < length; ++i)
            bytes.append(random.bounded(3) == 0 ? char(random.bounded(256))
                                                : alphabet.at(random.bounded(alphabet.size())));
        QFile::remove(m_own + "userdic.dat");
        writeUserDic(bytes);
        QStringList first;
        {
            TSpell spell(m_own);
            first = spell.GetUserWords().Words();
            for (const QString &w : std::as_const(first)) {
                EXPECT_FALSE(w.isEmpty()) << seed;
                EXPECT_EQ(w, w.trimmed()) << seed;
                EXPECT_FALSE(w.contains(u'\n')) << seed;
                EXPECT_EQ(first.indexOf(w), first.lastIndexOf(w)) << seed;
            }
            spell.GetUserWords().Add("fuzzword");
            // Saving explicitly makes a failure visible here, which the save on destruction could
            // not report.
            ASSERT_TRUE(spell.SaveUserWords()) << seed;
        }
        TSpell again(m_own);
        QStringList expected = first;
        // Adding a word that is already there in any case changes nothing, so it is expected only
        // once.
        if (!expected.contains("fuzzword", Qt::CaseInsensitive))
            expected << "fuzzword";
        QStringList read = again.GetUserWords().Words();
        // Both sides are sorted alike, since the expected list has the new word at its end and not
        // in its sorted place.
        expected.sort(Qt::CaseInsensitive);
        read.sort(Qt::CaseInsensitive);
        EXPECT_EQ(read, expected) << "seed " << seed << " file " << bytes.toHex().toStdString();
    }
}
