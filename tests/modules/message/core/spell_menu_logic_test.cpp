/*
 * Pins the decisions behind a spelling menu as functions of plain values: whether live spelling is
 * on, whether a word gets marked, when the dictionaries submenu shows, what a popup choice means
 * and how the list of switched-off dictionaries changes. The speller's verdict, the module bits
 * and the loaded state are passed in, so no test needs a dictionary or a widget. The tables name
 * their rows, and a failure prints that name.
 */
#include "modules/message/core/spell_menu_logic.h"

#include <gtest/gtest.h>

using namespace SpellMenu;

namespace {

// PopupAnswer recognises the two commands by comparing the chosen text with these captions, so a
// row must pass the very same string that goes in as the caption.
const QString spellAdd = QStringLiteral("Add to dictionary");
const QString spellIgnore = QStringLiteral("Ignore all");

TEST(SpellMenuLogicTest, OnlyTheComposerBitSwitchesLiveSpellingOn)
{
    EXPECT_TRUE(LiveSpellingOn(0x80));
    // 0x7FFF holds the bit 0x80 among fourteen others, so the check has to mask that bit and not
    // compare the whole number.
    EXPECT_TRUE(LiveSpellingOn(0x7FFF));
    EXPECT_FALSE(LiveSpellingOn(0x7F));  // every other module on
    EXPECT_FALSE(LiveSpellingOn(0x100)); // the bit above
    EXPECT_FALSE(LiveSpellingOn(0));
}

TEST(SpellMenuLogicTest, PlainEditorMarksOnlyRejectedWordsOfMoreThanOneCharacter)
{
    // Length counts what a reader sees as one character, not QString units. U+1D4B3 takes two
    // UTF-16 units and "e" with U+0301 two code points, yet both stay unmarked; a test for size()
    // > 1 would mark them.
    const struct
    {
        const char *name;
        int modules;
        QString word;
        bool rejected;
        bool misspelt;
    } cases[] = {
        {"rejected word", 0x80, QStringLiteral("qwzx"), true, true},
        {"accepted word", 0x80, QStringLiteral("house"), false, false},
        {"one letter", 0x80, QStringLiteral("q"), true, false},
        {"two letters", 0x80, QStringLiteral("qx"), true, true},
        {"one letter outside the basic plane", 0x80, QString::fromUcs4(U"\U0001D4B3"), true, false},
        {"two letters outside the basic plane", 0x80, QString::fromUcs4(U"\U0001D4B3\U0001D4B4"), true, true},
        {"one letter with a combining accent", 0x80, QStringLiteral("e\u0301"), true, false},
        {"two letters with combining accents", 0x80, QStringLiteral("e\u0301a\u0300"), true, true},
        {"live spelling off", 0x7F, QStringLiteral("qwzx"), true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WordMisspelt(c.modules, c.word, c.rejected), c.misspelt) << c.name;
}

TEST(SpellMenuLogicTest, DictionariesSubmenuNeedsLiveSpellingAndAChoice)
{
    EXPECT_TRUE(DictionariesMenuVisible(0x80, 2));
    EXPECT_FALSE(DictionariesMenuVisible(0x80, 1));
    EXPECT_FALSE(DictionariesMenuVisible(0x80, 0));
    EXPECT_FALSE(DictionariesMenuVisible(0x7F, 3));
}

TEST(SpellMenuLogicTest, PopupAnswerFollowsWhatTheChosenEntryLeft)
{
    // Result is 0 when the text still equals the original word, 2 when it was replaced and 1 for
    // either command. With 1 the original "teh" comes back, or the caption itself would be taken
    // for the word.
    const struct
    {
        const char *name;
        QString misspelling;
        int result;
        QString word;
    } cases[] = {
        {"nothing chosen", QStringLiteral("teh"), 0, QStringLiteral("teh")},
        {"a suggestion", QStringLiteral("the"), 2, QStringLiteral("the")},
        {"a suggestion differing in case only", QStringLiteral("Teh"), 2, QStringLiteral("Teh")},
        {"add", spellAdd, 1, QStringLiteral("teh")},
        {"ignore", spellIgnore, 1, QStringLiteral("teh")},
    };
    for (const auto &c : cases) {
        const TPopupAnswer answer = PopupAnswer(c.misspelling, QStringLiteral("teh"), spellAdd, spellIgnore);
        EXPECT_EQ(answer.Result, c.result) << c.name;
        EXPECT_EQ(answer.Word, c.word) << c.name;
    }
}

TEST(SpellMenuLogicTest, SwitchedOffListFollowsTheSwitch)
{
    const struct
    {
        const char *name;
        QString before;
        QString dictionary;
        // False appends the dictionary to the list unless it is there already, true takes it out.
        bool loaded;
        QString after;
    } cases[] = {
        {"closed joins an empty list", {}, QStringLiteral("en_US"), false, QStringLiteral("en_US")},
        {"closed joins at the end", QStringLiteral("de_DE"), QStringLiteral("en_US"), false,
         QStringLiteral("de_DE,en_US")},
        {"loaded leaves the list", QStringLiteral("de_DE,en_US,fr_FR"), QStringLiteral("en_US"), true,
         QStringLiteral("de_DE,fr_FR")},
        {"names compare without regard to case", QStringLiteral("EN_us,de_DE"), QStringLiteral("en_US"), true,
         QStringLiteral("de_DE")},
        {"a name that contains the other stays", QStringLiteral("en,en_US"), QStringLiteral("en_US"), true,
         QStringLiteral("en")},
        {"closed twice is listed once", QStringLiteral("en_US"), QStringLiteral("en_US"), false,
         QStringLiteral("en_US")},
        {"blanks and empty entries go", QStringLiteral(" de_DE ,, en_US"), QStringLiteral("en_US"), true,
         QStringLiteral("de_DE")},
        {"loaded and never listed", QStringLiteral("de_DE"), QStringLiteral("en_US"), true,
         QStringLiteral("de_DE")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SwitchedOffList(c.before, c.dictionary, c.loaded), c.after) << c.name;
}

TEST(SpellMenuLogicTest, OffAndOnAgainGivesTheListBack)
{
    // Switching off appends, giving "de_DE,fr_FR,en_AU", so the order of the others survives and
    // the strings can be compared whole. The inequality keeps a function that merely returns its
    // input from passing.
    const QString before = QStringLiteral("de_DE,fr_FR");
    const QString off = SwitchedOffList(before, QStringLiteral("en_AU"), false);
    EXPECT_NE(off, before);
    EXPECT_EQ(SwitchedOffList(off, QStringLiteral("en_AU"), true), before);
}

TEST(SpellMenuLogicTest, MenuCaptionShowsAmpersands)
{
    // Qt reads a single ampersand in a menu text as the mark of a shortcut key and shows a doubled
    // one as a plain ampersand.
    EXPECT_EQ(PlainMenuCaption(QStringLiteral("AT&T")), QStringLiteral("AT&&T"));
    EXPECT_EQ(PlainMenuCaption(QStringLiteral("word")), QStringLiteral("word"));
}

} // namespace
