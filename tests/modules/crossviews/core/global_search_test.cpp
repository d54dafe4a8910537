// The global search as data: finding a text with and without whole words and case, the row
// operators, the server keys as tables, and on a real database the walk over every module with
// the General page's query language, the Advanced page's rows, masked values, locked modules and
// private items, the servers' answers joining once, and the Replace page's substitution.

#include "tests/modules/crossviews/core/global_search_items.h"

#include "app/utils/search_query.h"

#include <gtest/gtest.h>

namespace {

// Page stays at its default here, which is what the General page tests rely on; a test that needs
// the Replace page sets Page to 2 on the result. As the table of server keys shows, SearchIn 0
// takes subject, tags and body, 1 the subject, 2 the body and 3 the attachment names.
GlobalSearchQuery gstGeneral(const QString &Text, int SearchIn = 0, bool WholeWord = false,
                             bool MatchCase = false)
{
    GlobalSearchQuery q;
    q.SearchText = Text;
    q.SearchIn = SearchIn;
    q.WholeWord = WholeWord;
    q.MatchCase = MatchCase;
    return q;
}

// Field is the number of the row's field, and Operator is an index into that field's own list, so
// the same index can mean different things: 1 is "is not" for an account but "smaller" for a size.
// Value carries whatever is not text, such as an account id, a size or the index of a choice.
GlobalSearchRow gstRow(int Field, int Operator, const QString &Text = QString(), int Value = 0)
{
    GlobalSearchRow row;
    row.Field = Field;
    row.Operator = Operator;
    row.Text = Text;
    row.Value = Value;
    return row;
}

// The rows are taken by value and moved in, so a table entry can pass a braced list. MatchAll true
// asks for every row to hold, false for at least one.
GlobalSearchQuery gstAdvanced(std::vector<GlobalSearchRow> Rows, bool MatchAll = true)
{
    GlobalSearchQuery q;
    q.Page = 1;
    q.MatchAll = MatchAll;
    q.Rows = std::move(Rows);
    return q;
}

// The keys as the words the client sends, for readable tables.
QString gstWords(const TIdIMAP4SearchRecArray &Keys)
{
    // The table is indexed directly by the SearchKey value, so its order and length must follow
    // that enumeration. A word missing in the middle would rename all the keys after it, and one
    // missing at the end would be read out of bounds.
    static const char *const words[] = {
        "ALL",    "ANSWERED",   "BCC",       "BEFORE",  "BODY",      "CC",        "DELETED",
        "DRAFT",  "FLAGGED",    "FROM",      "HEADER",  "KEYWORD",   "LARGER",    "NEW",
        "NOT",    "OLD",        "ON",        "OR",      "RECENT",    "SEEN",      "SENTBEFORE",
        "SENTON", "SENTSINCE",  "SINCE",     "SMALLER", "SUBJECT",   "TEXT",      "TO",
        "UID",    "UNANSWERED", "UNDELETED", "UNDRAFT", "UNFLAGGED", "UNKEYWORD", "UNSEEN"};
    QStringList out;
    for (const TIdIMAP4SearchRec &rec : Keys) {
        QString word = QString::fromLatin1(words[rec.SearchKey]);
        if (!rec.Text.isEmpty())
            word += u' ' + rec.Text;
        // Size is written only for the two keys that carry a number. Text is written for any key
        // that has one, so a header key comes out as its name followed by the header line sought.
        if (rec.SearchKey == skLarger || rec.SearchKey == skSmaller)
            word += u' ' + QString::number(rec.Size);
        out << word;
    }
    return out.join(QStringLiteral(", "));
}

TEST(GlobalSearchText, WholeWordsAndCase)
{
    struct Case
    {
        const char *Sub, *Text;
        bool MatchCase, WholeWord;
        // Counted from 1, with 0 for not found.
        int Position;
    };
    // Under whole words a rejected place must not end the search: in "concat cat" the match at 4
    // follows a letter and is passed over, and the one at 8 counts. A bar does not serve as a
    // word's edge, while guillemets, a dash, a full stop and the ends of the text do. The mail
    // subjects further down depend on the rule for the bar.
    const Case cases[] = {
        {"cat", "concatenate", false, false, 4}, {"cat", "concatenate", false, true, 0},
        {"cat", "a cat.", false, true, 3},       {"cat", "cat", false, true, 1},
        {"cat", "concat cat", false, true, 8},   {"cat", "The CAT", false, true, 5},
        {"cat", "The CAT", true, true, 0},       {"Cat", "the Cat", true, false, 5},
        {"cat", "x|cat|y", false, true, 0},      {"cat", "\u00ABcat\u00BB", false, true, 2},
        {"cat", "cat\u2014dog", false, true, 1}, {"cat", "cats", false, true, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            FindSearchText(QString::fromUtf8(c.Sub), QString::fromUtf8(c.Text), 1, c.MatchCase, c.WholeWord),
            c.Position)
            << c.Sub << " in " << c.Text;
}

// The General page's terms against texts whose letters fold within Latin-1 and beyond it: the
// answer is the one of folding the whole text first.
TEST(GlobalSearchText, TermsMatchAsTheFoldedText)
{
    struct Case
    {
        const char *Term, *Text;
        bool WholeWord;
    };
    // The division and multiplication signs lie 0x20 apart, just like the two cases of a Latin-1
    // letter, so folding by that offset alone would wrongly match them. "aab" in "aaab" needs the
    // search to resume inside a failed attempt: the one at the first letter breaks at the third,
    // and the match starts at the second.
    const Case cases[] = {
        {"cat", "The CAT sat", false},
        {"cat", "The CAT sat", true},
        {"cat", "CONCATENATE", true},
        {"\u00E4pfel", "\u00C4PFEL und Birnen", true},
        {"\u00E4pfel", "\u00E4PFEL", false},
        // The multiplication sign has no lower case; the sharp s is lower case already.
        {"\u00F7", "a \u00D7 b", false},
        {"stra\u00DFe", "STRA\u00DFE", false},
        {"\u00FE", "\u00DE", false},
        // Beyond Latin-1 the whole text is folded as before.
        {"k", "\u212A", false},
        {"\u0434\u043E\u043C", "\u0414\u041E\u041C \u0438 \u0441\u0430\u0434", true},
        {"i", "\u0130", false},
        // A term beyond Latin-1 in a Latin-1 text.
        {"\u0434", "da", false},
        {"cat", "\u00ABcat\u00BB", true},
        {"cat", "\u00C0cat", true},
        {"ab", "xxabxab", true},
        {"aab", "aaab", false},
        {"cat NOT dog", "CAT and DOG", false},
        {"cat OR \u00E9t\u00E9", "\u00C9T\u00C9", true},
    };
    for (const Case &c : cases) {
        const GlobalSearchQuery q = gstGeneral(QString::fromUtf8(c.Term), 0, c.WholeWord);
        // The reference folds the text once with toLower and then searches with case matched, so
        // FindSearchText does no folding of its own here. Each term is folded in the callback,
        // while MatchSearchQuery deals with NOT and OR and asks only about single terms.
        const QString folded = QString::fromUtf8(c.Text).toLower();
        const bool expected = qrvl::MatchSearchQuery(q.SearchText, [&](const QString &Term) {
            return FindSearchText(Term.toLower(), folded, 1, true, c.WholeWord) > 0;
        });
        EXPECT_EQ(MatchSearchTerms(q, QString::fromUtf8(c.Text)), expected) << c.Term << " in " << c.Text;
    }
    // Fixed answers too, so that the reference itself is checked.
    EXPECT_TRUE(MatchSearchTerms(gstGeneral(QString::fromUtf8("\u00E4pfel"), 0, true),
                                 QString::fromUtf8("\u00C4PFEL und Birnen")));
    // The Kelvin sign lies beyond Latin-1 but its lower case is the plain letter k, so a text must
    // not be ruled out merely because the term is Latin-1 and the character is not.
    EXPECT_TRUE(MatchSearchTerms(gstGeneral(QStringLiteral("k")), QString::fromUtf8("\u212A")));
    EXPECT_FALSE(MatchSearchTerms(gstGeneral(QStringLiteral("cat"), 0, true), QStringLiteral("CONCATENATE")));
    EXPECT_TRUE(MatchSearchTerms(gstGeneral(QStringLiteral("aab")), QStringLiteral("AAAB")));
    // With the case matched the text is taken as it is.
    EXPECT_FALSE(MatchSearchTerms(gstGeneral(QStringLiteral("cat"), 0, false, true), QStringLiteral("CAT")));
    EXPECT_TRUE(MatchSearchTerms(gstGeneral(QStringLiteral("Cat"), 0, true, true), QStringLiteral("a Cat.")));
}

// The meaning of an operator depends on OperatorCount. In a list of four, 0 is equals, 1 is not
// equal, 2 contains and 3 does not contain; in a list of two, 0 contains and 1 does not. An index
// past the list, such as 2 of 2, is never met, even where the text holds the value.
TEST(GlobalSearchText, RowOperators)
{
    struct Case
    {
        int Operator, Count;
        const char *Value, *Text;
        bool WholeWord, Met;
    };
    // An empty value counts as contained in every text, so "contains" holds for it and "does not
    // contain" fails. Whole words affect only the containing operators: "cat" is in "concatenate"
    // without them and not with them.
    const Case cases[] = {
        // Equality compares whole texts and ignores whole words.
        {0, 4, "Cat", "cat", true, true},
        {0, 4, "cat", "cat food", false, false},
        {1, 4, "cat", "cat food", false, true},
        {2, 4, "cat", "concatenate", false, true},
        {2, 4, "cat", "concatenate", true, false},
        {2, 4, "", "anything", false, true},
        {3, 4, "", "anything", false, false},
        {3, 4, "dog", "cat", false, true},
        {3, 4, "cat", "a cat", false, false},
        // The two-entry list of the mail body.
        {0, 2, "cat", "a cat", false, true},
        {1, 2, "cat", "a cat", false, false},
        {1, 2, "dog", "a cat", false, true},
        {2, 2, "cat", "a cat", false, false},
    };
    for (const Case &c : cases) {
        GlobalSearchQuery q;
        q.WholeWord = c.WholeWord;
        GlobalSearchRow row = gstRow(700, c.Operator, QString::fromLatin1(c.Value));
        // gstRow leaves the count at its default, so it is set here for each case; without it the
        // lists of two and of four could not be told apart.
        row.OperatorCount = c.Count;
        EXPECT_EQ(MatchRowText(q, row, QString::fromLatin1(c.Text)), c.Met)
            << c.Operator << "/" << c.Count << " " << c.Value << " in " << c.Text;
    }
}

// The keys are in prefix order: OR takes the next two keys, NOT the next one, and keys standing
// side by side must all hold. Three rows of which any may match therefore need two ORs, the second
// being the right operand of the first: "OR, FROM ann, OR, SUBJECT cat, CC dora".
TEST(GlobalSearchKeys, GeneralAndAdvancedPages)
{
    struct Case
    {
        const char *Name;
        GlobalSearchQuery Query;
        const char *Keys;
    };
    // An operand of OR is a single key, so a row that needs several keys at once cannot stand
    // there as it is. It is turned round into NOT of an OR of the negated parts. That is why
    // "recipients do not contain bob" gives a NOT over two ORs with doubled NOTs, and "about
    // equal" negates both of its bounds. Sizes are given in units of 1024 bytes, and "about equal"
    // reaches half a unit either way: 2 gives 1536 to 2560.
    const Case cases[] = {
        {"subject, tags or body", gstGeneral(QStringLiteral("cat")), "OR, SUBJECT cat, BODY cat"},
        {"subject", gstGeneral(QStringLiteral("cat"), 1), "SUBJECT cat"},
        {"body", gstGeneral(QStringLiteral("cat"), 2), "BODY cat"},
        {"attachments", gstGeneral(QStringLiteral("cat"), 3), "ALL"},
        {"no server row", gstAdvanced({gstRow(1003, 0)}), ""},
        {"one row", gstAdvanced({gstRow(704, 2, QStringLiteral("ann"))}), "FROM ann"},
        {"negated", gstAdvanced({gstRow(706, 3, QStringLiteral("cat"))}), "NOT, SUBJECT cat"},
        {"all of two",
         gstAdvanced({gstRow(704, 2, QStringLiteral("ann")), gstRow(706, 2, QStringLiteral("cat"))}),
         "ALL, FROM ann, SUBJECT cat"},
        {"any of three",
         gstAdvanced({gstRow(704, 2, QStringLiteral("ann")), gstRow(706, 2, QStringLiteral("cat")),
                      gstRow(750, 2, QStringLiteral("dora"))},
                     false),
         "OR, FROM ann, OR, SUBJECT cat, CC dora"},
        {"recipients, positive", gstAdvanced({gstRow(798, 2, QStringLiteral("bob"))}),
         "OR, TO bob, OR, CC bob, BCC bob"},
        {"recipients, negative", gstAdvanced({gstRow(798, 3, QStringLiteral("bob"))}),
         "NOT, TO bob, NOT, CC bob, NOT, BCC bob"},
        {"a negative conjunction in match-any",
         gstAdvanced({gstRow(798, 3, QStringLiteral("bob")), gstRow(706, 2, QStringLiteral("cat"))}, false),
         "OR, NOT, OR, OR, NOT, NOT, TO bob, NOT, NOT, CC bob, NOT, NOT, BCC bob, SUBJECT cat"},
        {"about equal size", gstAdvanced({gstRow(709, 0, QString(), 2)}), "SMALLER 2560, LARGER 1536"},
        {"about equal in match-any",
         gstAdvanced({gstRow(709, 0, QString(), 2), gstRow(706, 2, QStringLiteral("cat"))}, false),
         "OR, NOT, OR, NOT, SMALLER 2560, NOT, LARGER 1536, SUBJECT cat"},
        {"smaller", gstAdvanced({gstRow(709, 1, QString(), 3)}), "SMALLER 3072"},
        {"priority is not", gstAdvanced({gstRow(701, 1, QString(), 1)}), "NOT, HEADER X-Priority: 2"},
        {"read", gstAdvanced({gstRow(703, 0, QString(), 2)}), "SEEN"},
        {"not unread", gstAdvanced({gstRow(703, 1, QString(), 3)}), "SEEN"},
        {"not forwarded", gstAdvanced({gstRow(703, 1, QString(), 1)}), "NOT, RECENT"},
        {"replied", gstAdvanced({gstRow(703, 0, QString(), 0)}), "ANSWERED"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gstWords(BuildServerSearchKeys(c.Query)), QString::fromLatin1(c.Keys)) << c.Name;
}

// Adds nothing to its base and only names the suite. The stored items, their ids such as pets and
// catMail, and run() are inherited; run() yields a set of ids, so a test that cares about repeated
// hits or their order has to look at Hits() itself.
class GlobalSearchTest : public GlobalSearchItemsTest
{
};

TEST_F(GlobalSearchTest, GeneralPageFindsAWordInEveryModule)
{
    struct Case
    {
        const char *Name;
        GlobalSearchQuery Query;
        QSet<qint64> Expected;
    };
    // The case "cat NOT the" searches inside words, so the note with "concatenate them" drops out
    // because "them" holds "the". The to-do keeps its place even under whole words in the subject,
    // since its subject is not joined with bars as a message's is.
    const Case cases[] = {
        // A message's subject is sought in its address and subject fields joined by bars, so a
        // whole word never stands at a field's edge there.
        {"whole word",
         gstGeneral(QStringLiteral("cat"), 0, true),
         {pets, event, todo, contact, entry, invoice}},
        {"inside words too",
         gstGeneral(QStringLiteral("cat")),
         {pets, strings, event, todo, contact, entry, catMail, invoice, workMail}},
        {"subjects: the message fields joined by bars hold no whole word",
         gstGeneral(QStringLiteral("cat"), 1, true),
         {todo}},
        {"subjects, inside words", gstGeneral(QStringLiteral("cat"), 1), {todo, catMail, workMail}},
        {"body", gstGeneral(QStringLiteral("cat"), 2, true), {pets, event, contact, entry, invoice}},
        {"match case", gstGeneral(QStringLiteral("CAT"), 0, false, true), {}},
        {"two words", gstGeneral(QStringLiteral("cat news")), {workMail}},
        {"a phrase", gstGeneral(QStringLiteral("\"the cat\"")), {pets, event, invoice}},
        {"not", gstGeneral(QStringLiteral("cat NOT the")), {todo, contact, entry, catMail, workMail}},
        {"or", gstGeneral(QStringLiteral("vet OR concatenate")), {event, strings}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.Query), c.Expected) << c.Name;
}

// Module 6 keeps the walk to the password entries, so the expected list is just the two stored
// ones. The same query gives nothing once Page is 2: there an empty text would otherwise offer
// every item for replacement.
TEST_F(GlobalSearchTest, AnEmptyTextListsEverythingOnTheGeneralPageAndNothingOnTheReplacePage)
{
    GlobalSearchQuery q = gstGeneral(QString());
    q.Module = 6;
    EXPECT_EQ(run(q), (QSet<qint64>{entry, bareEntry}));
    q.Page = 2;
    EXPECT_EQ(run(q), QSet<qint64>{});
}

TEST_F(GlobalSearchTest, MaskedValuesAreFoundOnlyByThePasswordRow)
{
    struct Case
    {
        const char *Name;
        GlobalSearchQuery Query;
        QSet<qint64> Expected;
    };
    // Row 603 reads the password field, 600 all the fields of an entry and 1007 the body. The last
    // case shows that row 600 does reach this entry, so its empty answer for the password text
    // comes from the masking and not from an entry that was skipped.
    const Case cases[] = {
        {"general page", gstGeneral(QStringLiteral("zebra42")), {}},
        {"entry, all fields", gstAdvanced({gstRow(600, 2, QStringLiteral("zebra42"))}), {}},
        {"body", gstAdvanced({gstRow(1007, 2, QStringLiteral("zebra42"))}), {}},
        {"password", gstAdvanced({gstRow(603, 2, QStringLiteral("zebra42"))}), {entry}},
        {"all fields still read the rest", gstAdvanced({gstRow(600, 2, QStringLiteral("anna"))}), {entry}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.Query), c.Expected) << c.Name;
}

TEST_F(GlobalSearchTest, AdvancedRowsCombineAndLimitTheAccountsWalked)
{
    struct Case
    {
        const char *Name;
        GlobalSearchQuery Query;
        QSet<qint64> Expected;
        // 0 leaves all modules in the walk, so most cases need not set it; 5 keeps it to the
        // messages and 6 to the password entries.
        int Module = 0;
    };
    // With all rows required, the account row admits both messages of Home and the subject row
    // leaves only catMail. In the case "account is not" the second row matches no item, so the
    // result rests on the account row alone.
    const Case cases[] = {
        {"all: account and subject",
         gstAdvanced({gstRow(711, 0, QString(), home), gstRow(706, 2, QStringLiteral("cat"))}),
         {catMail}},
        // The account row holds for every message of Home; Work is not walked at all, so its
        // matching subject is never seen.
        {"any: account or subject",
         gstAdvanced({gstRow(711, 0, QString(), home), gstRow(706, 2, QStringLiteral("cat"))}, false),
         {catMail, invoice}},
        {"any: account is not",
         gstAdvanced({gstRow(711, 1, QString(), home), gstRow(1002, 0, QStringLiteral("nothing"))}, false),
         {workMail}},
        {"folder",
         gstAdvanced({gstRow(790, 2, QStringLiteral("inbox")), gstRow(704, 2, QStringLiteral("carl"))}),
         {workMail}},
        {"subject equals ignores case", gstAdvanced({gstRow(1002, 0, QStringLiteral("PETS"))}), {pets}},
        {"note pages", gstAdvanced({gstRow(599, 2, QStringLiteral("feeding"))}), {pets}},
        {"to-do subject only", gstAdvanced({gstRow(306, 2, QStringLiteral("cat"))}), {todo}},
        // Attachment rows test any item: the module choice keeps the list short.
        {"no attachment name holds",
         gstAdvanced({gstRow(702, 3, QStringLiteral("pdf"))}),
         {catMail, invoice, workMail},
         5},
        {"has no attachments", gstAdvanced({gstRow(606, 1)}), {entry, bareEntry}, 6},
        {"has attachments", gstAdvanced({gstRow(606, 0)}), {}, 6},
    };
    for (const Case &c : cases) {
        GlobalSearchQuery q = c.Query;
        q.Module = c.Module;
        EXPECT_EQ(run(q), c.Expected) << c.Name;
    }
}

TEST_F(GlobalSearchTest, AContactDateWithoutYearMeetsTheDayInAnyYear)
{
    struct Case
    {
        TDateTime Date;
        int Operator;
        bool Met;
    };
    // The contact's date is 17 May, so that day matches in 2031 and in 1987 alike, and "is not"
    // fails for it. A comparison that took the year into account would fail one of the first two
    // cases.
    const Case cases[] = {
        {qrvl::EncodeDate(2031, 5, 17), 0, true},  {qrvl::EncodeDate(1987, 5, 17), 0, true},
        {qrvl::EncodeDate(2031, 5, 18), 0, false}, {qrvl::EncodeDate(2031, 5, 18), 2, true},
        {qrvl::EncodeDate(2031, 5, 17), 1, false},
    };
    for (const Case &c : cases) {
        GlobalSearchRow row = gstRow(10015, c.Operator);
        row.Date = c.Date;
        GlobalSearchQuery q = gstAdvanced({row});
        // The module is limited to contacts, and only the presence of the one contact is checked,
        // so other contacts in the result do not matter.
        q.Module = 4;
        EXPECT_EQ(run(q).contains(contact), c.Met)
            << qrvl::DateOf(c.Date).toString().toStdString() << " op " << c.Operator;
    }
}

TEST_F(GlobalSearchTest, LockedModulesAndPrivateItemsStayUnseen)
{
    {
        // The block stores the changed status and releases the list before the search begins, so
        // the walk meets the private note as the database holds it.
        TNoteList notes(db.get());
        notes.Load(QString::number(pets));
        notes.Get(0)->SetStatus(isPrivate);
        notes.Get(0)->Store(false);
    }
    // The hooks are installed through a free function and not handed to the search, so they must
    // be set before run() starts. Only the password module is locked. Private items are hidden in
    // every module, yet strings and event are still found, because being hidden also takes the
    // private status on the item.
    TItemVisibilityHooks hooks;
    hooks.ModuleLocked = [](TItemType Kind) { return Kind == itPassEntry; };
    hooks.PrivateHidden = [](TItemType) { return true; };
    SetItemVisibilityHooks(hooks);
    const QSet<qint64> found = run(gstGeneral(QStringLiteral("cat")));
    EXPECT_FALSE(found.contains(entry));
    EXPECT_FALSE(found.contains(pets));
    EXPECT_TRUE(found.contains(strings));
    EXPECT_TRUE(found.contains(event));
}

TEST_F(GlobalSearchTest, TheTimeFilterLimitsTheWalkAndTheServersAnswers)
{
    // This puts workMail before the start of the range set below, while the other two messages
    // keep the date they were stored with. The upper end lies a day ahead, so messages stored just
    // before the search fall inside it.
    execSQL(QStringLiteral("update Messages set Created='2020-01-01' where idMessage=%1").arg(workMail));
    GlobalSearchQuery q = gstGeneral(QStringLiteral("cat"));
    q.Module = 5;
    q.TimeFilter = true;
    q.From = qrvl::EncodeDate(2021, 1, 1);
    q.To = NowDateTime() + 1;
    EXPECT_EQ(run(q), (QSet<qint64>{catMail, invoice}));

    // The server's answer for the same run: new ids join once and within the filter.
    TGlobalSearchRun search(*db, q);
    // RunSearch does a part of the walk per call and returns true when it is finished, hence the
    // empty loop. The server's answer is given only after that, when the local hits are complete.
    while (!search.RunSearch(5)) {
    }
    // catMail is already a hit and workMail lies outside the range, so neither may be added and
    // the count stays at two.
    search.ServerSearchResult(QStringLiteral("%1,%2").arg(catMail).arg(workMail));
    EXPECT_EQ(search.Hits().size(), 2u);
    q.TimeFilter = false;
    TGlobalSearchRun unfiltered(*db, gstAdvanced({gstRow(706, 2, QStringLiteral("invoice"))}));
    while (!unfiltered.RunSearch(5)) {
    }
    ASSERT_EQ(unfiltered.Hits().size(), 1u);
    // invoice is already a hit and is named twice, so only workMail joins, at the end of the list.
    // Its subject does not match the local row; the server's word is enough.
    unfiltered.ServerSearchResult(QStringLiteral("%1,%2,%1").arg(invoice).arg(workMail));
    ASSERT_EQ(unfiltered.Hits().size(), 2u);
    EXPECT_EQ(unfiltered.Hits().back().Item->idItem(), workMail);
}

TEST_F(GlobalSearchTest, ServerSearchesAreQueuedForIMAPFoldersOnlyWhileOnline)
{
    // This makes Work an IMAP account. Home is left as it was, so its id must not appear among the
    // queued accounts.
    execSQL(QStringLiteral("update MailAccountView set InProtocol=1 where idAccount=%1").arg(work));
    struct Case
    {
        const char *Name;
        GlobalSearchQuery Query;
        bool Offline;
        bool Queued;
    };
    GlobalSearchQuery replace = gstGeneral(QStringLiteral("cat"));
    replace.Page = 2;
    // The attachment case is not held back by a lack of keys, since BuildServerSearchKeys gives
    // ALL for it; the search has to refuse it by what is sought. The row 1003 case does give an
    // empty list of keys, which must not be sent.
    const Case cases[] = {
        {"general page", gstGeneral(QStringLiteral("cat")), false, true},
        {"offline", gstGeneral(QStringLiteral("cat")), true, false},
        {"attachment names", gstGeneral(QStringLiteral("cat"), 3), false, false},
        {"advanced, no server row", gstAdvanced({gstRow(1003, 0)}), false, false},
        {"advanced, a subject row", gstAdvanced({gstRow(706, 2, QStringLiteral("cat"))}), false, true},
        {"replace page", replace, false, false},
    };
    for (const Case &c : cases) {
        // A set, because several requests may come for one account and only the account matters
        // here.
        QSet<qint32> accounts;
        TGlobalSearchServer server;
        server.Offline = [&] { return c.Offline; };
        // The callback for the answer is ignored, so nothing the server might say enters the
        // result.
        server.QueueServerSearch = [&](TMailAccount &Account, qint32, const TIdIMAP4SearchRecArray &Keys,
                                       std::function<void(const QString &)>) {
            accounts.insert(Account.idAccount());
            EXPECT_FALSE(Keys.isEmpty());
        };
        run(c.Query, server);
        EXPECT_EQ(accounts, c.Queued ? QSet<qint32>{work} : QSet<qint32>{}) << c.Name;
    }
}

TEST_F(GlobalSearchTest, AnIMAPMessageWithoutItsBodyIsLeftToTheServer)
{
    execSQL(QStringLiteral("update MailAccountView set InProtocol=1 where idAccount=%1").arg(work));
    // With both body columns null the walk cannot decide whether the text is there, so the message
    // must not become a hit until the server has answered.
    execSQL(QStringLiteral("update Messages set Body=null, BodyText=null where idMessage=%1").arg(workMail));
    std::function<void(const QString &)> answer;
    TGlobalSearchServer server;
    server.QueueServerSearch = [&](TMailAccount &, qint32 Folder, const TIdIMAP4SearchRecArray &,
                                   std::function<void(const QString &)> Done) {
        // Keeps the callback of the first request that names a folder and passes over those with
        // folder 0, so a later request cannot replace it.
        if (!answer && Folder != 0)
            answer = Done;
    };
    TGlobalSearchRun search(*db, gstGeneral(QStringLiteral("hello")), server);
    while (!search.RunSearch(5)) {
    }
    EXPECT_TRUE(search.Hits().empty());
    ASSERT_TRUE(answer);
    // The answer arrives after the walk has ended and still adds to the same run, so the run has
    // to be alive at this point.
    answer(QString::number(workMail));
    ASSERT_EQ(search.Hits().size(), 1u);
    EXPECT_EQ(search.Hits().front().Item->idItem(), workMail);
}

// The walk's page reads on a plain database and on one with a data password.
class GlobalSearchCipherTest : public GlobalSearchItemsTest,
                               public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        // A failure to open the database ends SetUp here, before db is used. The password is set
        // before storeItems so that the items are written under it; the empty parameter gives the
        // plain database.
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("search.fdb"), db));
        db->SetPassword(GetParam(), 0);
        storeItems();
    }
};

TEST_P(GlobalSearchCipherTest, MessagesAreReadAPageAtATimeAndFoundAtEveryPlaceOfTheFolder)
{
    // More messages than two pages of the walk's reads; each carries a word of its own in its
    // sender, its body and its copy header, and one word all share. Every other row keeps no
    // address texts of its own (as rows the upgrade could not fill), so those come from the header
    // lines.
    constexpr int count = 600;
    const qint32 bulk = addAccount(QStringLiteral("Bulk"));
    QHash<qint64, int> numberOf;
    {
        // The lists in this block are released at its end, so what is checked below is loaded
        // afresh from the database and not left over from the writing.
        TMailAccountList accounts(db.get());
        accounts.LoadAll();
        const qint32 inbox = accounts.FindAccount(bulk)->GetSpecialFolders(mftInbox);
        TMessageList messages(db.get());
        for (int i = 0; i < count; ++i) {
            TMessage *m = messages.AddNew();
            m->SetidFolder(inbox);
            m->SetidAccount(bulk);
            // The number has a fixed width and a closing x, as in "word007x", so no word is part
            // of another and a search inside words still finds exactly one message.
            m->SetSourceText(QStringLiteral("From: from%1x@example.org\r\nTo: bob@example.org\r\nCc: "
                                            "copy%1x@example.org\r\nSubject: report\r\n\r\nbody word%1x "
                                            "shared\r\n")
                                 .arg(i, 3, 10, QLatin1Char('0'))
                                 .toLatin1());
        }
        messages.Store(false);
        // The transaction, the prepared statement and the commit all name the same slot 1. The
        // statement is prepared once, and only its parameter changes between rows.
        db->StartTransaction(1);
        TSQL *drop = db->PrepareWriteSQL(
            1, QStringLiteral("update MessageView set Sender=null,Recipients=null where idMessage=:P0"));
        for (int i = 0; i < count; ++i) {
            numberOf.insert(messages.Get(i)->idItem(), i);
            // Odd numbers lose their stored address texts, which is 300 of the 600 messages.
            if (i % 2 == 1) {
                drop->Params()[0].SetAsInt64(messages.Get(i)->idItem());
                drop->ExecQuery();
            }
        }
        db->CommitTransaction(1);
    }
    // The folder's messages in the order the walk takes them.
    TMailAccountList accounts(db.get());
    accounts.LoadAll();
    TMessageList folder(db.get());
    folder.LoadFromFolder(accounts.FindAccount(bulk)->GetSpecialFolders(mftInbox), false);
    ASSERT_EQ(folder.Count(), count);
    QSet<qint64> all;
    int withoutTexts = 0;
    for (int i = 0; i < count; ++i) {
        all.insert(folder.Get(i)->idItem());
        withoutTexts += !static_cast<TMessage *>(folder.Get(i))->AddressesRead();
    }
    // Makes sure the cleared columns really show as unread addresses. Without this the searches
    // below could pass without ever falling back to the header lines.
    ASSERT_EQ(withoutTexts, count / 2);

    GlobalSearchQuery shared = gstGeneral(QStringLiteral("shared"), 2, true);
    shared.Module = 5;
    EXPECT_EQ(run(shared), all);
    // The first and last messages and those on both sides of each page's edge.
    for (const int place : {0, 1, 255, 256, 257, 511, 512, 513, count - 2, count - 1}) {
        const qint64 id = folder.Get(place)->idItem();
        // An id that was not stored above gives -1 and stops the test at the next line.
        const int number = numberOf.value(id, -1);
        ASSERT_GE(number, 0);
        // "word" stands in the body, "copy" in the Cc line and "from" in the sender, so each
        // message is sought through three different sources, and for odd numbers the last two come
        // from its header lines.
        for (const char *word : {"word", "copy", "from"}) {
            GlobalSearchQuery q = gstGeneral(
                QStringLiteral("%1%2x").arg(QLatin1String(word)).arg(number, 3, 10, QLatin1Char('0')));
            q.Module = 5;
            EXPECT_EQ(run(q), QSet<qint64>{id}) << word << " of the message at " << place;
        }
    }
}

TEST_P(GlobalSearchCipherTest, NotePagesAreReadAPageOfNotesAtATime)
{
    // More notes than a page of the walk's reads, each with its own word on its last page of three
    // and one word on its second and third pages: a hit opens on the first page that holds it.
    constexpr int count = 300;
    const qint32 tree = addTree(QStringLiteral("Bulk"));
    QHash<qint64, int> numberOf;
    for (int i = 0; i < count; ++i) {
        const QString own = QStringLiteral("note%1x").arg(i, 3, 10, QLatin1Char('0'));
        numberOf.insert(addNote(QStringLiteral("N"),
                                {QStringLiteral("first"), QStringLiteral("second both"),
                                 QStringLiteral("third both ") + own},
                                tree),
                        i);
    }
    // A note without pages among them.
    numberOf.insert(addNote(QStringLiteral("Empty note"), {}, tree), count);
    // Loaded without private notes to learn the order of the walk. The notes the fixture stored
    // itself are filtered out below, so a place counts only the notes added here.
    TNoteList walked(db.get(), false);
    walked.SetLoadPrivate(false);
    walked.LoadAll();
    QList<qint64> order;
    for (int i = 0; i < walked.Count(); ++i)
        if (numberOf.contains(walked.Get(i)->idItem()))
            order << walked.Get(i)->idItem();
    ASSERT_EQ(order.size(), count + 1);

    const auto hits = [&](const QString &Text) {
        GlobalSearchQuery q = gstGeneral(Text, 2);
        q.Module = 3;
        // The hits only point at their items, so the whole run is returned and must be kept for as
        // long as they are read.
        auto search = std::make_unique<TGlobalSearchRun>(*db, q);
        while (!search->RunSearch(5)) {
        }
        return search;
    };
    // SelectedTab holds the id of a page and not its index, so the page is looked up by id. An
    // unknown id gives an empty text, which then fails the comparison.
    const auto pageText = [](TNote &Note, qint64 Page) {
        for (int i = 0; i < Note.Tabs().Count(); ++i)
            if (Note.Tabs().Items(i)->idItem() == Page)
                return Note.Tabs().Items(i)->Text();
        return QString();
    };
    {
        const auto search = hits(QStringLiteral("both"));
        // One fewer than the notes stored: the note without pages has no body to match and must
        // not shift the pages of its neighbours.
        ASSERT_EQ(search->Hits().size(), size_t(count));
        for (const GlobalSearchHit &hit : search->Hits()) {
            auto &note = static_cast<TNote &>(*hit.Item);
            ASSERT_EQ(note.Tabs().Count(), 3) << numberOf.value(note.idItem());
            // Both the second and the third page hold the word, so this fails if the last matching
            // page is selected, or if the selection merely stays on the first page.
            EXPECT_EQ(pageText(note, note.SelectedTab()), QStringLiteral("second both"))
                << numberOf.value(note.idItem());
        }
    }
    for (const int place : {0, 1, 255, 256, 257, count - 1}) {
        const int number = numberOf.value(order.at(place));
        // The note without pages carries the number count and has no word of its own, so none of
        // the chosen places may fall on it.
        ASSERT_LT(number, count);
        const auto search = hits(QStringLiteral("note%1x").arg(number, 3, 10, QLatin1Char('0')));
        ASSERT_EQ(search->Hits().size(), 1u) << place;
        auto &note = static_cast<TNote &>(*search->Hits().front().Item);
        EXPECT_EQ(note.idItem(), order.at(place));
        EXPECT_EQ(pageText(note, note.SelectedTab()),
                  QStringLiteral("third both note%1x").arg(number, 3, 10, QLatin1Char('0')));
    }
}

INSTANTIATE_TEST_SUITE_P(Ciphers, GlobalSearchCipherTest, ::testing::Values("", "a data password"),
                         [](const ::testing::TestParamInfo<const char *> &Info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // password itself, with its spaces, cannot serve as one. An empty
                             // string has the terminator as its first character and gives "Plain".
                             return std::string(*Info.param ? "DataPassword" : "Plain");
                         });

TEST_F(GlobalSearchTest, ReplaceChangesTheNamedFieldsOnly)
{
    GlobalSearchQuery q = gstGeneral(QStringLiteral("cat"), 2, true);
    q.Page = 2;
    q.ReplaceText = QStringLiteral("dog");
    {
        TGlobalSearchRun search(*db, q);
        while (!search.RunSearch(5)) {
        }
        int changed = 0;
        // The search also returns items of other modules, so the cast picks out the notes.
        // ReplaceInItem reports whether it changed anything, and storing the pages is left to the
        // caller.
        for (const GlobalSearchHit &hit : search.Hits())
            if (auto *note = dynamic_cast<TNote *>(hit.Item); note && ReplaceInItem(q, *note)) {
                note->Tabs().Store(false);
                ++changed;
            }
        EXPECT_EQ(changed, 1);
    }
    TNoteList notes(db.get());
    notes.Load(QStringLiteral("%1,%2").arg(pets).arg(strings));
    // The pages have to be loaded before they are read. The notes are fetched by id afterwards, so
    // the order in which the list returns them does not matter.
    for (int i = 0; i < notes.Count(); ++i)
        static_cast<TNote *>(notes.Get(i))->LoadTabs(false);
    auto *petsNote = static_cast<TNote *>(notes.FindItem(pets));
    auto *stringsNote = static_cast<TNote *>(notes.FindItem(strings));
    ASSERT_TRUE(petsNote && stringsNote);
    // "The cat sat." has changed, while "concatenate them" stays as it was because the query asks
    // for whole words. Both are read back from the database, so the stored text is what is
    // checked.
    EXPECT_EQ(petsNote->Tabs().Items(1)->Text(), QStringLiteral("The dog sat."));
    EXPECT_EQ(petsNote->Subject(), QStringLiteral("Pets"));
    EXPECT_EQ(stringsNote->Tabs().Items(0)->Text(), QStringLiteral("concatenate them"));
    // A second replace finds nothing left to change.
    EXPECT_FALSE(ReplaceInItem(q, *petsNote));

    // SearchIn 1 aims the replacement at the subject, and Page keeps its default, so ReplaceInItem
    // does not depend on the Replace page being set. The new subject is checked on the item in
    // memory, without storing it.
    GlobalSearchQuery subject = gstGeneral(QStringLiteral("cat"), 1);
    subject.ReplaceText = QStringLiteral("dog");
    TToDoList todos(db.get(), false);
    todos.Load(QString::number(todo));
    ASSERT_EQ(todos.Count(), 1);
    EXPECT_TRUE(ReplaceInItem(subject, *todos.Get(0)));
    EXPECT_EQ(todos.Get(0)->Subject(), QStringLiteral("dog food"));
}

} // namespace
