/*
 * Pins down the text conversions behind the recipient and tag fields with fixed inputs and exact
 * expected results. Two parameterised tables carry most cases: one splits a text into entries and
 * joins those entries again, the other encodes address text and decodes it. Plain tests cover
 * comma quoting, comparing a text with stored tags, pasted addresses and typed text. Nothing is
 * shared between cases, so they can run in any order.
 */
#include "modules/message/tags_text.h"

#include <gtest/gtest.h>

namespace {

struct TagsTextCase
{
    // Used as the test name suffix, so it may hold only letters, digits and underscores and must
    // be unique within the table.
    const char *Name;
    // Chooses the splitting rules. Addresses keep empty entries, lose one blank after a comma and
    // ignore commas inside quotes; tags are trimmed and empty parts are dropped.
    bool EMail;
    QString Written;
    QStringList Entries;
    QString Read;
};

class TagsTextTable : public ::testing::TestWithParam<TagsTextCase>
{
};

TEST_P(TagsTextTable, WrittenTextGivesEntriesAndReadsBack)
{
    const TagsTextCase &c = GetParam();
    const QStringList entries = TagsTextToEntries(c.Written, c.EMail);
    EXPECT_EQ(entries, c.Entries);
    // Joins the entries just computed, not the expected ones, so this checks the whole round trip.
    EXPECT_EQ(TagsEntriesToText(entries, c.EMail), c.Read);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TagsTextTable,
    ::testing::Values(
        TagsTextCase{"QuotedNameWithCommaThenBareAddress",
                     true,
                     QStringLiteral("\"Doe, John\" <john@x.org>, bare@x.org"),
                     {QStringLiteral("\"Doe, John\" <john@x.org>"), QStringLiteral("bare@x.org")},
                     QStringLiteral("\"Doe, John\" <john@x.org>,bare@x.org")},
        TagsTextCase{"TwoCommasGiveAnEmptyEntry",
                     true,
                     QStringLiteral("a@x.org,,b@x.org"),
                     {QStringLiteral("a@x.org"), QString(), QStringLiteral("b@x.org")},
                     QStringLiteral("a@x.org,,b@x.org")},
        TagsTextCase{"CommaAndTwoBlanksKeepALeadingBlank",
                     true,
                     QStringLiteral("a@x.org,  b@x.org"),
                     {QStringLiteral("a@x.org"), QStringLiteral(" b@x.org")},
                     QStringLiteral("a@x.org, b@x.org")},
        TagsTextCase{"TrailingCommaGivesAnEmptyLastEntry",
                     true,
                     QStringLiteral("a@x.org,"),
                     {QStringLiteral("a@x.org"), QString()},
                     QStringLiteral("a@x.org,")},
        TagsTextCase{"EmptyTextNoEntries", true, QString(), {}, QString()},
        TagsTextCase{"TagsTrimmedEmptyPartsDropped",
                     false,
                     QStringLiteral(" work, home,,  far away "),
                     {QStringLiteral("work"), QStringLiteral("home"), QStringLiteral("far away")},
                     QStringLiteral("work,home,far away")}),
    [](const ::testing::TestParamInfo<TagsTextCase> &info) { return std::string(info.param.Name); });

TEST(TagsCommaText, QuotesEntriesHoldingCommasOrQuotesOnly)
{
    const QStringList entries{QStringLiteral("x,y"), QStringLiteral("say \"hi\""),
                              QStringLiteral("two words"), QStringLiteral("plain")};
    // A quoted entry gets outer quotes and its inner quotes doubled, so say "hi" becomes "say
    // ""hi""". A blank alone is no reason to quote, as "two words" shows.
    EXPECT_EQ(TagsCommaText(entries), QStringLiteral("\"x,y\",\"say \"\"hi\"\"\",two words,plain"));
    EXPECT_EQ(TagsEntriesToText(entries, false), TagsCommaText(entries));
    // In address mode entries are joined as they stand, since an address entry already carries its
    // own quotes.
    EXPECT_EQ(TagsEntriesToText(entries, true), entries.join(u','));
}

TEST(TagsCommaText, WritingTheSameTagsIsRecognised)
{
    const QStringList entries{QStringLiteral("work"), QStringLiteral("home")};
    EXPECT_TRUE(TagsTextMatchesEntries(QStringLiteral("work, home"), entries));
    EXPECT_TRUE(TagsTextMatchesEntries(QStringLiteral("work,home"), entries));
    // Order counts: the same tags in another order are a change, while the blank after the comma
    // above is not.
    EXPECT_FALSE(TagsTextMatchesEntries(QStringLiteral("home,work"), entries));
    EXPECT_FALSE(TagsTextMatchesEntries(QStringLiteral("work,home,far"), entries));
}

struct TagsProtectCase
{
    const char *Name;
    QString Dropped;
    // Quotes, commas, semicolons and blanks that belong to a name become _qt_, _cm_, _sc_ and
    // _sp_, so the separators left in the text are those following an address.
    QString Protected;
    // Differs from Dropped where blanks were reduced: three blanks before the bracket come back as
    // one.
    QString Restored;
};

class ProtectAddressTable : public ::testing::TestWithParam<TagsProtectCase>
{
};

TEST_P(ProtectAddressTable, OnlySeparatorsAfterAddressesStay)
{
    const TagsProtectCase &c = GetParam();
    EXPECT_EQ(ProtectAddressText(c.Dropped), c.Protected);
    EXPECT_EQ(UnprotectAddressText(ProtectAddressText(c.Dropped)), c.Restored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProtectAddressTable,
    ::testing::Values(
        TagsProtectCase{"DraggedChips", QStringLiteral("a@x.org,b@y.org,"),
                        QStringLiteral("a@x.org,b@y.org,"), QStringLiteral("a@x.org,b@y.org,")},
        TagsProtectCase{"QuotedNameWithCommaAndSemicolon",
                        QStringLiteral("\"Doe, John; Jr\" <j@x.org>,b@y.org,"),
                        QStringLiteral("_qt_Doe_cm__sp_John_sc__sp_Jr_qt__sp_<j@x.org>,b@y.org,"),
                        QStringLiteral("\"Doe, John; Jr\" <j@x.org>,b@y.org,")},
        TagsProtectCase{"BareNameBlanksBeforeTheAddress", QStringLiteral("Ann Lee <ann@x.org>; bob@y.org"),
                        QStringLiteral("Ann_sp_Lee_sp_<ann@x.org>;_sp_bob@y.org"),
                        QStringLiteral("Ann Lee <ann@x.org>; bob@y.org")},
        TagsProtectCase{"BlanksBeforeBracketReducedToOne", QStringLiteral("Ann   <ann@x.org>,"),
                        QStringLiteral("Ann_sp_<ann@x.org>,"), QStringLiteral("Ann <ann@x.org>,")},
        TagsProtectCase{"AtSignInsideQuotesIsNoAddress", QStringLiteral("\"a@b\" <c@d.org>,"),
                        QStringLiteral("_qt_a@b_qt__sp_<c@d.org>,"), QStringLiteral("\"a@b\" <c@d.org>,")}),
    [](const ::testing::TestParamInfo<TagsProtectCase> &info) { return std::string(info.param.Name); });

TEST(TagsPastedText, QuotedPartsStandAloneAndTheRestFollows)
{
    // The quoted part loses its outer quotes and its doubled quotes become single. What follows is
    // an entry of its own and keeps its leading blank.
    EXPECT_EQ(
        SplitPastedAddresses(QStringLiteral("\"Doe, \"\"J\"\"\" <j@x.org>,b@y.org")),
        (QStringList{QStringLiteral("Doe, \"J\""), QStringLiteral(" <j@x.org>"), QStringLiteral("b@y.org")}));
    EXPECT_EQ(SplitPastedAddresses(QStringLiteral("a@x.org, b@y.org")),
              (QStringList{QStringLiteral("a@x.org"), QStringLiteral(" b@y.org")}));
}

TEST(TagsTypedText, SeparatorsBecomeOneBlankAndQuotesGo)
{
    // The comma and blank inside the name collapse into one blank, and the trailing comma becomes
    // a blank at the end.
    EXPECT_EQ(CleanTypedTagsText(QStringLiteral("\"Doe, John\" <j@x.org>,")),
              QStringLiteral("Doe John <j@x.org> "));
    // A mixed run counts as one separator: two semicolons and two blanks give a single blank.
    EXPECT_EQ(CleanTypedTagsText(QStringLiteral("a;;  b")), QStringLiteral("a b"));
}

} // namespace
