/*
 * Checks the plain rules behind the custom-field dialogs with no window and no database: when OK
 * is enabled, how field types map to kind entries, how yes/no formats and comma lists split and
 * join, and how a check list's text turns into ticks and back. Three of the rules run from case
 * tables, each row a test of its own; the others are single tests with their values inline. The
 * splitter is also a step in the check-list tests, which take their choices from it, so a break
 * there shows up in both places. No state is shared, so the tests can run in any order.
 */
#include "modules/contacts/dialogs/custom_field_rules.h"

#include <gtest/gtest.h>

namespace {

struct OKRuleCase
{
    // Becomes the suffix of the test's name through the generator at the suite's instantiation, so
    // it must be unique in its table and hold nothing but letters, digits and underscores.
    const char *Name;
    const char *FieldName;
    // An int and not the enum, so that a row can hold codes outside the list: -1 for no choice and
    // FieldKindCodeCount for one past the end.
    int KindCode;
    int ValueCount;
    bool Enabled;
};

// A drop-down or check list needs at least one value besides its name: fkComboBox with 0 values
// keeps OK off, with 1 it is on, and with 3 but no name it is off again. The other kinds pass with
// 0. The name is not trimmed, so a single blank counts.
const OKRuleCase okRuleCases[] = {
    {"TextNamed", "Room", fkText, 0, true},
    {"TextUnnamed", "", fkText, 0, false},
    {"NoKind", "Room", -1, 0, false},
    {"KindBeyondList", "Room", FieldKindCodeCount, 0, false},
    {"DateNamed", "Due", fkDate, 0, true},
    {"YesNoNeedsNoValues", "Paid", fkYesNo, 0, true},
    {"CheckBoxNamed", "Packed", fkCheckBox, 0, true},
    {"DropDownWithoutValues", "Colour", fkComboBox, 0, false},
    {"DropDownWithOneValue", "Colour", fkComboBox, 1, true},
    {"DropDownUnnamed", "", fkComboBox, 3, false},
    {"CheckListWithoutValues", "Rooms", fkCheckList, 0, false},
    {"CheckListWithValues", "Rooms", fkCheckList, 2, true},
    {"BlankIsAName", " ", fkText, 0, true},
};

class CustomFieldOKRuleTest : public ::testing::TestWithParam<OKRuleCase>
{
};

TEST_P(CustomFieldOKRuleTest, OKNeedsNameKindAndValuesOfLists)
{
    const OKRuleCase &c = GetParam();
    EXPECT_EQ(CustomFieldOKEnabled(QString::fromUtf8(c.FieldName), c.KindCode, c.ValueCount), c.Enabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, CustomFieldOKRuleTest, ::testing::ValuesIn(okRuleCases),
                         [](const ::testing::TestParamInfo<OKRuleCase> &info) {
                             return std::string(info.param.Name);
                         });

TEST(CustomFieldKindTest, KindsMapToTheirEntriesAndBack)
{
    const std::pair<TFieldType, TFieldKindCode> kinds[] = {
        {ftText, fkText},         {ftPhone, fkPhone}, {ftAddress, fkAddress},   {ftDate, fkDate},
        {ftComboBox, fkComboBox}, {ftYesNo, fkYesNo}, {ftCheckBox, fkCheckBox}, {ftCheckList, fkCheckList},
    };
    // Both directions are checked per pair, so two types sharing one entry, or an entry leading
    // back to another type, would fail here.
    for (const auto &[type, code] : kinds) {
        EXPECT_EQ(FieldKindCodeOf(type), code) << int(type);
        EXPECT_EQ(FieldTypeOfKindCode(code, false), type) << int(code);
    }
    // Internet fields have no entry of their own and stay internet fields through the text entry.
    EXPECT_EQ(FieldKindCodeOf(ftInternet), fkText);
    // With the flag set, the text entry gives back an internet field; the date entry ignores it.
    EXPECT_EQ(FieldTypeOfKindCode(fkText, true), ftInternet);
    EXPECT_EQ(FieldTypeOfKindCode(fkDate, true), ftDate);
    EXPECT_FALSE(FieldKindOfferedOutsideContacts(fkPhone));
    EXPECT_FALSE(FieldKindOfferedOutsideContacts(fkAddress));
    EXPECT_TRUE(FieldKindOfferedOutsideContacts(fkCheckList));
}

struct YesNoCase
{
    const char *Format;
    QStringList Values;
};

TEST(CustomFieldYesNoTest, FormatSplitsAtTheFirstSlashOnly)
{
    // An empty side is kept as an empty value, so "/No" gives two values. A format without a slash
    // gives just one, so a caller must not count on a second.
    const YesNoCase cases[] = {
        {"Yes/No", {"Yes", "No"}}, {"Paid/Open/unpaid", {"Paid", "Open/unpaid"}},
        {"/No", {"", "No"}},       {"Yes/", {"Yes", ""}},
        {"Done", {"Done"}},
    };
    for (const YesNoCase &c : cases)
        EXPECT_EQ(YesNoValuesOfFormat(QString::fromUtf8(c.Format)), c.Values) << c.Format;
    EXPECT_EQ(YesNoFormatOf({QStringLiteral("Paid"), QStringLiteral("Open/unpaid")}),
              QStringLiteral("Paid/Open/unpaid"));
    // The way back works because the extra slash is in the second value. The split takes the first
    // slash, so one in the first value would move the border between the two.
    EXPECT_EQ(YesNoValuesOfFormat(YesNoFormatOf({QStringLiteral("a"), QStringLiteral("b/c")})),
              (QStringList{QStringLiteral("a"), QStringLiteral("b/c")}));
}

struct SplitCase
{
    const char *Name;
    const char *Text;
    QStringList Pieces;
};

// A quote opens a quoted piece only as the piece's first character: in a, "b,c" a blank comes
// before it, so the quote is plain text and the comma inside splits, giving three pieces. A
// closing quote ends its piece even without a comma, so "a"b,c gives a, b and c. Empty text has no
// pieces, while a lone comma has two empty ones.
const SplitCase splitCases[] = {
    {"Empty", "", {}},
    {"One", "kitchen", {"kitchen"}},
    {"CommasOnly", "kitchen,hall,attic", {"kitchen", "hall", "attic"}},
    {"BlanksKept", "kitchen, hall ,attic", {"kitchen", " hall ", "attic"}},
    {"BlankDoesNotSplit", "living room,hall", {"living room", "hall"}},
    {"QuotedComma", "\"Smith, John\",hall", {"Smith, John", "hall"}},
    {"DoubledQuote", "\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
    {"QuoteOnlyAtTheStart", "a, \"b,c\"", {"a", " \"b", "c\""}},
    {"TextAfterClosingQuote", "\"a\"b,c", {"a", "b", "c"}},
    {"TrailingComma", "a,", {"a", ""}},
    {"EmptyBetween", "a,,b", {"a", "", "b"}},
    {"UnclosedQuote", "\"a,b", {"a,b"}},
    {"CommaAlone", ",", {"", ""}},
};

class StrictCommaTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(StrictCommaTest, SplitsAtCommasOnly)
{
    const SplitCase &c = GetParam();
    EXPECT_EQ(SplitStrictCommaText(QString::fromUtf8(c.Text)), c.Pieces);
}

TEST(StrictCommaJoin, ValuesComeBackFromTheJoinedText)
{
    // One value that can stay bare, and three that need quotes: for a comma, for quotes (doubled
    // inside) and for blanks at the ends.
    const QStringList values{QStringLiteral("Chess"), QStringLiteral("Go, the board game"),
                             QStringLiteral("say \"hi\""), QStringLiteral(" padded ")};
    EXPECT_EQ(JoinStrictCommaText(values),
              QStringLiteral("Chess,\"Go, the board game\",\"say \"\"hi\"\"\",\" padded \""));
    EXPECT_EQ(SplitStrictCommaText(JoinStrictCommaText(values)), values);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrictCommaTest, ::testing::ValuesIn(splitCases),
                         [](const ::testing::TestParamInfo<SplitCase> &info) {
                             return std::string(info.param.Name);
                         });

struct TickCase
{
    const char *Name;
    const char *Values;
    const char *Value;
    // One tick for each choice, in the order of the choices and not of the stored value.
    QList<bool> Ticks;
    const char *Joined; // the ticks joined again
};

// Matching drops one blank after a comma and ignores case. In "kitchen,  hall" the second piece
// keeps a blank, so it matches nothing and the ticks join to "kitchen". Joining takes spelling and
// order from the choices: "HALL" comes back as "hall", and "attic, kitchen" as "kitchen, attic".
const TickCase tickCases[] = {
    {"NoneTicked", "kitchen,hall,attic", "", {false, false, false}, ""},
    {"JoinedWithBlank", "kitchen,hall,attic", "kitchen, attic", {true, false, true}, "kitchen, attic"},
    {"CaseIgnored", "kitchen,hall,attic", "HALL", {false, true, false}, "hall"},
    {"OnlyOneLeadingBlankDropped", "kitchen,hall", "kitchen,  hall", {true, false}, "kitchen"},
    {"UnknownValueIgnored", "kitchen,hall", "cellar, hall", {false, true}, "hall"},
    {"QuotedChoiceTickedByQuotedValue",
     "\"Smith, John\",hall",
     "\"Smith, John\"",
     {true, false},
     "\"Smith, John\""},
    {"QuotedChoiceAfterBlank",
     "hall,\"Smith, John\"",
     "hall, \"Smith, John\"",
     {true, true},
     "hall, \"Smith, John\""},
    {"QuoteInsideQuotedChoiceDoubled",
     "\"Bar \"\"Jo\"\", Inc\",hall",
     "\"BAR \"\"JO\"\", INC\"",
     {true, false},
     "\"Bar \"\"Jo\"\", Inc\""},
    {"QuoteWithoutCommaNotQuoted", "say \"hi\",hall", "say \"hi\"", {true, false}, "say \"hi\""},
    // Joined without quotes, a choice holding a comma is not found again.
    {"JoinedChoiceWithCommaLost", "\"Smith, John\",hall", "Smith, John", {false, false}, ""},
    {"OrderOfTheListKept", "kitchen,hall,attic", "attic, kitchen", {true, false, true}, "kitchen, attic"},
};

class CheckListValueTest : public ::testing::TestWithParam<TickCase>
{
};

TEST_P(CheckListValueTest, TicksAndJoins)
{
    const TickCase &c = GetParam();
    // The choices go through the strict splitter, but the value is read by CheckListTicks, which
    // accepts a blank after the comma, even before a quoted choice.
    const QStringList items = SplitStrictCommaText(QString::fromUtf8(c.Values));
    const QList<bool> ticks = CheckListTicks(items, QString::fromUtf8(c.Value));
    EXPECT_EQ(ticks, c.Ticks);
    const QString joined = CheckListValue(items, ticks);
    EXPECT_EQ(joined, QString::fromUtf8(c.Joined));
    // What was written is ticked again the next time.
    EXPECT_EQ(CheckListTicks(items, joined), ticks);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckListValueTest, ::testing::ValuesIn(tickCases),
                         [](const ::testing::TestParamInfo<TickCase> &info) {
                             return std::string(info.param.Name);
                         });

} // namespace
