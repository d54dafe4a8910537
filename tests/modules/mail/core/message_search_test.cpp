/*
 * Tests the find box for messages: what a typed query matches, which fields it reads and in what
 * order, and which words it marks. TMessageQuery is built once from the text and a field number
 * and then asked about a message through a function that returns a field's upper-cased text.
 * SearchFakeMessage supplies that function from a map and notes each request, so tests can check
 * reads as well as results. Matching looks for upper-cased substrings, which is why the mapping
 * itself is checked at the end.
 */
#include "modules/mail/core/message_search.h"

#include "modules/mail/core/message_fields.h"

#include "app/utils/search_query.h"

#include <gtest/gtest.h>

#include <map>

using namespace MailView;

namespace {

// A message as the find box sees it: its field texts, and which fields were asked for.
struct SearchFakeMessage
{
    std::map<qint32, QString> Fields;
    // Mutable because the tests hold their messages as const while the function from text() adds
    // to this list. Repeats are kept, so a field fetched twice shows.
    mutable std::vector<qint32> Asked;

    TFindFieldText text() const
    {
        // The function holds a pointer to this message, so the message must outlive it. A field
        // missing from the map gives an empty text rather than a failure.
        return [this](qint32 field) {
            Asked.push_back(field);
            const auto it = Fields.find(field);
            return it == Fields.end() ? QString() : UpperFindText(it->second);
        };
    }
};

// The header text is put together by hand from two addresses and the subject, without the body:
// that is why "bob@" is found in field 0 and "noon" is not.
SearchFakeMessage searchInvoice(const QString &Subject, const QString &Body = QString())
{
    return {{{mfSubject, Subject},
             {mfAnyHeader, QStringLiteral("ann@example.org|bob@example.org|") + Subject},
             {mfBody, Body}},
            {}};
}

} // namespace

TEST(MessageSearch, QueryOverTheChosenField)
{
    // The field numbers stand for the subject (-2), the body (-6), several fields in turn (-1) and
    // the headers (0). "invoice NOT paid" fails on "Invoice 42 paid, thanks" because PAID occurs.
    // "paid NOT yet" fails on "Invoice paid, not yet filed" twice over: YET occurs, and the comma
    // breaks up the literal text.
    const struct
    {
        const char *Find;
        int FindField;
        const char *Subject;
        const char *Body;
        bool Matches;
    } cases[] = {
        {"invoice NOT paid", -2, "Invoice 42 for March", "", true},
        {"invoice NOT paid", -2, "Invoice 42 paid, thanks", "", false},
        {"invoice NOT paid", -2, "Reminder for March", "", false},
        // A blank means AND; OR takes either.
        {"invoice march", -2, "Invoice 42 for March", "", true},
        {"invoice april", -2, "Invoice 42 for March", "", false},
        {"invoice OR april", -2, "April plans", "", true},
        // A quoted phrase is one substring, blank included.
        {"\"for march\"", -2, "Invoice 42 for March", "", true},
        {"\"march for\"", -2, "Invoice 42 for March", "", false},
        {"\"for  march\"", -2, "Invoice 42 for March", "", false},
        // No expression matches, but the text as typed occurs literally.
        {"paid NOT yet", -2, "Invoice paid NOT yet", "", true},
        {"paid NOT yet", -2, "Invoice paid, not yet filed", "", false},
        {"paid NOT yet", -2, "Invoice paid", "", true},
        // An empty text matches everything.
        {"", -2, "anything", "", true},
        {"   ", -6, "", "", true},
        // The body is searched only where the field names it.
        {"lunch", -2, "Invoice", "Lunch at noon", false},
        {"lunch", -6, "Invoice", "Lunch at noon", true},
        {"lunch", -1, "Invoice", "Lunch at noon", true},
        // The headers field holds the addresses, not the body.
        {"bob@", 0, "Invoice", "", true},
        {"noon", 0, "Invoice", "Lunch at noon", false},
        // A stored value no entry has searches the headers.
        {"bob@", 99, "Invoice", "", true},
    };
    for (const auto &c : cases) {
        const SearchFakeMessage m = searchInvoice(QString::fromUtf8(c.Subject), QString::fromUtf8(c.Body));
        const TMessageQuery query(QString::fromUtf8(c.Find), c.FindField);
        EXPECT_EQ(query.Matches(m.text()), c.Matches) << c.Find << " / " << c.FindField << " / " << c.Subject;
    }
}

TEST(MessageSearch, AllFieldsAreTriedInTurnAndStopAtTheFirstHit)
{
    const SearchFakeMessage m{{{mfSubject, QStringLiteral("Hello")},
                               {mfTags, QStringLiteral("travel")},
                               {mfFromHeader, QStringLiteral("Ann <ann@example.org>")},
                               {mfAllRecipients, QStringLiteral("team@example.org")},
                               {mfBody, QStringLiteral("the agenda")}},
                              {}};
    const struct
    {
        const char *Word;
        bool Matches;
        std::vector<qint32> Asked;
    } cases[] = {
        {"hello", true, {mfSubject}},
        {"TRAVEL", true, {mfSubject, mfTags}},
        {"ann@", true, {mfSubject, mfTags, mfFromHeader}},
        {"team", true, {mfSubject, mfTags, mfFromHeader, mfAllRecipients}},
        {"agenda", true, {mfSubject, mfTags, mfFromHeader, mfAllRecipients, mfBody}},
        {"nowhere", false, {mfSubject, mfTags, mfFromHeader, mfAllRecipients, mfBody}},
    };
    for (const auto &c : cases) {
        m.Asked.clear();
        EXPECT_EQ(MatchFindWord(-1, QString::fromUtf8(c.Word), m.text()), c.Matches) << c.Word;
        // The comparison includes the order: "travel" is found in the tags after the subject alone
        // was tried, and the body, which comes last, is read just when the four fields before it
        // miss.
        EXPECT_EQ(m.Asked, c.Asked) << c.Word;
    }
}

TEST(MessageSearch, EachFieldIsFetchedOncePerMessage)
{
    const SearchFakeMessage m = searchInvoice(QStringLiteral("Invoice"), QStringLiteral("big body"));
    // Four words, the last failing, and the literal retry: still one fetch per field.
    const TMessageQuery query(QStringLiteral("big OR body OR huge OR tiny"), -1);
    EXPECT_TRUE(query.Matches(m.text()));
    // Sorting puts equal field numbers side by side, so adjacent_find reaching the end means no
    // field was fetched twice.
    std::vector<qint32> sorted = m.Asked;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // Keeps the check above from passing merely because the body was never asked for.
    EXPECT_NE(std::find(sorted.begin(), sorted.end(), qint32(mfBody)), sorted.end());

    // The subject alone never reads the body.
    m.Asked.clear();
    EXPECT_FALSE(TMessageQuery(QStringLiteral("body"), -2).Matches(m.text()));
    EXPECT_EQ(m.Asked, std::vector<qint32>{mfSubject});
}

TEST(MessageSearch, FieldMenuTable)
{
    const struct
    {
        int MenuPos;
        std::vector<qint32> Fields;
        int Caption;
        bool Marks;
    } cases[] = {
        {2, {mfAnyHeader}, 6085, false},
        {3, {mfSubject, mfTags, mfFromHeader, mfAllRecipients, mfBody}, 208, true},
        {4, {mfSubject}, 1902, false},
        {5, {mfFromHeader}, 6001, false},
        {6, {mfToHeader}, 6002, false},
        {7, {mfAllRecipients}, 6056, false},
        {8, {mfBody}, 6010, true},
        {9, {mfTags}, 225, false},
    };
    ASSERT_EQ(FindFieldEntries().size(), std::size(cases));
    for (const auto &c : cases) {
        // The field number comes from the code under test, not from the table, so the round trip
        // shows that the two functions undo each other; the entry's fields then tie the position
        // to what it searches.
        const int findField = FindFieldOfMenuPos(c.MenuPos);
        EXPECT_EQ(MenuPosOfFindField(findField), c.MenuPos);
        const TFindFieldEntry &entry = FindFieldEntry(findField);
        EXPECT_EQ(entry.MenuPos, c.MenuPos);
        EXPECT_EQ(entry.FindField, findField);
        EXPECT_EQ(entry.Fields, c.Fields) << c.MenuPos;
        EXPECT_EQ(entry.CaptionText, c.Caption) << c.MenuPos;
        // True in the two rows whose fields include the body, at positions 3 and 8.
        EXPECT_EQ(FindFieldMarksText(findField), c.Marks) << c.MenuPos;
    }
}

TEST(MessageSearch, WordsToMark)
{
    // The operators fall away, but a word after NOT stays: "invoice NOT paid" gives both words. A
    // quoted phrase remains one entry, and a doubled quote stands for a quote character in the
    // word.
    const struct
    {
        const char *Find;
        QStringList Words;
    } cases[] = {
        {"", {}},
        {"invoice", {"INVOICE"}},
        {"invoice NOT paid", {"INVOICE", "PAID"}},
        {"NOT paid", {"PAID"}},
        {"a OR b AND c", {"A", "B", "C"}},
        {"\"net 30\" due", {"NET 30", "DUE"}},
        {"say \"\"hi\"\" c:\\temp", {"SAY", "\"HI\"", "C:\\TEMP"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindWords(QString::fromUtf8(c.Find)), c.Words) << c.Find;
}

TEST(MessageSearch, SplitOnceTheQueryAnswersAsTheQueryEvaluationDoes)
{
    const char *const queries[] = {
        "invoice",
        "invoice NOT paid",
        "NOT paid",
        "a OR b AND c",
        "march OR NOT friday",
        "\"a OR b\"",
        "x|||y",
        "x &&& y",
        "||",
        "NOT",
        "  spaced out ",
        "^^lunch",
        "a AND NOT b OR c",
        "\"\"\"quoted\"\"\"",
        "paid NOT yet",
    };
    const char *const subjects[] = {"Invoice paid NOT yet", "A OR B", "lunch on friday", "x|||y", "",
                                    "\"quoted\" march",     "a c",    "x &&& y"};
    for (const char *q : queries) {
        const QString query = QString::fromUtf8(q);
        // Built once and then asked about eight subjects, so nothing remembered from one message
        // may affect the next.
        const TMessageQuery prepared(query, -2);
        for (const char *subject : subjects) {
            const SearchFakeMessage m{{{mfSubject, QString::fromUtf8(subject)}}, {}};
            const QString upper = UpperFindText(QString::fromUtf8(subject));
            // The expected answer is worked out anew from the query text each time. Testing the
            // subject alone is enough, since field -2 reads nothing else.
            const bool expected =
                qrvl::MatchSearchQuery(query, [&](const QString &term) { return upper.contains(term); });
            EXPECT_EQ(prepared.Matches(m.text()), expected) << q << " / " << subject;
        }
    }
}

// The find texts are upper-cased as the Unicode mapping does it, whether a text is all ASCII
// (mapped in one pass) or holds other characters anywhere.
TEST(MessageSearch, UpperFindTextIsTheUnicodeMapping)
{
    // The literal split before "e" is needed: a hex escape takes in the hex digits that follow,
    // and e is one of them.
    const struct
    {
        const char *text;
        const char *upper;
    } cases[] = {
        {"", ""},
        {"Anna <anna@example.org>|Bert", "ANNA <ANNA@EXAMPLE.ORG>|BERT"},
        {"az AZ `{@[ 09 ~", "AZ AZ `{@[ 09 ~"},
        {"stra\xc3\x9f"
         "e",
         "STRASSE"},
        {"abc \xc3\xa9mile", "ABC \xc3\x89MILE"},
        {"\xc3\xa9 then ascii", "\xc3\x89 THEN ASCII"},
        {"\xd1\x8f\xd0\xb1", "\xd0\xaf\xd0\x91"},
        // One character to two or more, past the characters mapped alone, and a surrogate pair.
        {"\xc7\xb0x", "J\xcc\x8cX"},
        {"\xce\x90", "\xce\x99\xcc\x88\xcc\x81"},
        {"\xef\xac\x81le", "FILE"},
        {"\xc3\xa9t\xc3\xa9 \xef\xac\x81", "\xc3\x89T\xc3\x89 FI"},
        {"\xc3\xbf\xc2\xb5 \xf0\x90\x90\xa8", "\xc5\xb8\xce\x9c \xf0\x90\x90\x80"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(UpperFindText(text), QString::fromUtf8(c.upper)) << c.text;
        EXPECT_EQ(UpperFindText(text), text.toUpper()) << c.text;
    }
    // Every character below the surrogates, after and before ASCII text.
    for (char16_t c = 0x80; c < 0xD800; ++c) {
        // ASCII on both sides makes the mapping pass from plain text to another character and
        // back. The range ends at 0xD7FF, as a lone surrogate is no character.
        const QString text = QStringLiteral("ab") + QChar(c) + QStringLiteral("cd");
        ASSERT_EQ(UpperFindText(text), text.toUpper()) << int(c);
    }
}
