/*
 * Checks the rules for meeting participants: finding addresses while typing, and deciding which
 * invitations, cancellations and replies go out. The address tests build a TParticipantAddressBook
 * and query it through ParticipantCompletions, which relies on the book's entries and IDs being
 * parallel lists. The remaining tests are tables over plain status values and flags, so they need
 * no stored event and no mail. Apart from the shared helper that fills a book, the tests are
 * independent of each other.
 */
#include "modules/calendar/core/participant_rules.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

// IDs are handed out from 1 in the order of the input, while the book sorts its entries. Tests
// must therefore look an ID up through the entry's position in the book, not through its place in
// the input list.
TParticipantAddressBook participantBook(const QStringList &Entries)
{
    TParticipantAddressBook book;
    qint64 id = 1;
    for (const QString &entry : Entries)
        book.Add(entry, id++);
    return book;
}

// Entries and typed texts are upper case on both sides, so this table covers the word test alone;
// that lower case input matches too is checked with the completions. Empty typed text matches
// nothing, which keeps an empty field from listing the whole book.
TEST(ParticipantRulesTest, WordBeginMatches)
{
    struct Case
    {
        const char *Entry;
        const char *Typed;
        bool Match;
    };
    const Case cases[] = {
        {"JOHN SMITH <SMITH@EXAMPLE.ORG>", "SM", true},
        {"JOHN SMITH <JS@EXAMPLE.ORG>", "SMI", true},
        {"ANN OSMITH <ANN@EXAMPLE.ORG>", "SMI", false},
        {"ANN OSMITH <SMITTY@EXAMPLE.ORG>", "SMI", true}, // the address after "<"
        {"\"(BOB)\" <B@X.ORG>", "BOB", true},             // quotes and parentheses passed over
        {"JOHN SMITH", "JOHN", true},
        {"JOHN SMITH", "OHN", false},
        {"JOHN  SMITH", "SMITH", true}, // two blanks
        {"JOHN SMITH", "", false},
        {"", "A", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindInWordBegin(QString::fromLatin1(c.Entry), QString::fromLatin1(c.Typed)), c.Match)
            << c.Entry << " / " << c.Typed;
}

TEST(ParticipantRulesTest, BookSortsWithoutCaseAndKeepsFirstRecord)
{
    TParticipantAddressBook book;
    EXPECT_TRUE(book.Add(QStringLiteral("zed <z@x.org>"), 5));
    EXPECT_TRUE(book.Add(QStringLiteral("Ann <a@x.org>"), 6));
    EXPECT_TRUE(book.Add(QStringLiteral("bob <b@x.org>"), 7));
    // Refusing the duplicate must also drop its ID: the lists below still hold three items, and
    // Ann keeps 6 rather than 8.
    EXPECT_FALSE(book.Add(QStringLiteral("ANN <A@X.ORG>"), 8)) << "the same text in another case";
    EXPECT_EQ(book.Entries(), (QStringList{"Ann <a@x.org>", "bob <b@x.org>", "zed <z@x.org>"}));
    // The IDs move together with their entries when sorted: zed was added first with 5 and ends up
    // last, as does its ID.
    EXPECT_EQ(book.IDs(), (std::vector<qint64>{6, 7, 5}));
    EXPECT_TRUE(book.Mentions(QStringLiteral("b@x.org")));
    EXPECT_FALSE(book.Mentions(QStringLiteral("B@X.ORG"))) << "the substring test keeps the case";
    // Both parts are trimmed, and without a name no blank is left before the angle bracket.
    EXPECT_EQ(ParticipantAddressEntry(QString(), QStringLiteral(" c@x.org ")), QStringLiteral("<c@x.org>"));
    EXPECT_EQ(ParticipantAddressEntry(QStringLiteral("Carl "), QStringLiteral("c@x.org")),
              QStringLiteral("Carl <c@x.org>"));
}

// Matches at the beginning of a word come before matches inside one, each group in book order. For
// "smi", Ann Osmith stands first in the book but comes last in the list, because the text is found
// in the middle of her surname.
TEST(ParticipantRulesTest, CompletionsWordBeginsFirst)
{
    const TParticipantAddressBook book = participantBook(
        {QStringLiteral("Ann Osmith <ann@example.org>"), QStringLiteral("John Smith <js@example.org>"),
         QStringLiteral("Smilla Berg <sb@example.org>"), QStringLiteral("Zoe <zoe@example.org>")});
    struct Case
    {
        const char *Typed;
        QStringList Entries;
    };
    const Case cases[] = {
        {"smi",
         {"John Smith <js@example.org>", "Smilla Berg <sb@example.org>", "Ann Osmith <ann@example.org>"}},
        {"SMI",
         {"John Smith <js@example.org>", "Smilla Berg <sb@example.org>", "Ann Osmith <ann@example.org>"}},
        {"example",
         {"Ann Osmith <ann@example.org>", "John Smith <js@example.org>", "Smilla Berg <sb@example.org>",
          "Zoe <zoe@example.org>"}},
        {"zoe", {"Zoe <zoe@example.org>"}},
        {"qq", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        const TParticipantCompletion list = ParticipantCompletions(book, QString::fromLatin1(c.Typed));
        EXPECT_EQ(list.Entries, c.Entries) << c.Typed;
        // ASSERT rather than EXPECT, since the loop below indexes IDs by the position in Entries
        // and would read past the end of a shorter list.
        ASSERT_EQ(list.IDs.size(), size_t(list.Entries.size())) << c.Typed;
        for (qsizetype i = 0; i < list.Entries.size(); ++i)
            EXPECT_EQ(list.IDs[size_t(i)], book.IDs()[size_t(book.Entries().indexOf(list.Entries[i]))])
                << c.Typed << " entry " << i;
    }
}

TEST(ParticipantRulesTest, CompletionsStopAfterFortyOne)
{
    QStringList entries;
    // The number is padded to two digits, and arg fills both %1 places. This makes "p5" match
    // exactly p50 to p59; without the padding, p5 itself would be an eleventh match.
    for (int i = 0; i < 60; ++i)
        entries << QStringLiteral("Person %1 <p%1@example.org>").arg(i, 2, 10, QLatin1Char('0'));
    const TParticipantAddressBook book = participantBook(entries);
    EXPECT_EQ(ParticipantCompletions(book, QStringLiteral("person")).Entries.size(), 41);
    // Here the text stands in the address instead of at the start of the entry, and the same limit
    // has to hold.
    EXPECT_EQ(ParticipantCompletions(book, QStringLiteral("example")).Entries.size(), 41);
    EXPECT_EQ(ParticipantCompletions(book, QStringLiteral("p5")).Entries.size(), 10);
}

// In these rows a participant is offered again when there is no answer yet or our invitation was
// sent. A cancellation needs a stored meeting and a participant who has not declined, and who
// either answered or got our invitation. That is why "never invited, no answer" is offered again
// but gets no cancellation: there is nothing to call off.
TEST(ParticipantRulesTest, InvitationFlags)
{
    struct Case
    {
        const char *Name;
        int Status;
        bool InviteSent;
        bool Stored;
        bool AskedAfterChoice; // the status menu's flags
        bool OfferedAgain;     // after an edit of the stored meeting
        bool Cancellation;     // removed with the delete button
    };
    const Case cases[] = {
        {"invited, no answer", paNeedsAction, true, true, false, true, true},
        {"never invited, no answer", paNeedsAction, false, true, false, true, false},
        {"accepted without our invitation", paAccepted, false, true, true, false, true},
        {"accepted after our invitation", paAccepted, true, true, true, true, true},
        {"tentative", paTentative, false, true, true, false, true},
        {"declined", paDeclined, false, true, true, false, false},
        {"declined after our invitation", paDeclined, true, true, true, true, false},
        {"new event: nobody to cancel", paAccepted, true, false, true, true, false},
    };
    for (const Case &c : cases) {
        // Both flags follow from the chosen status alone and are equal: set for an answer, clear
        // for paNeedsAction.
        const TParticipantInviteFlags flags = InviteFlagsForStatus(c.Status);
        EXPECT_EQ(flags.InviteAsked, c.AskedAfterChoice) << c.Name;
        EXPECT_EQ(flags.InviteSent, c.AskedAfterChoice) << c.Name;
        EXPECT_EQ(ParticipantOfferedAgain(c.Status, c.InviteSent), c.OfferedAgain) << c.Name;
        EXPECT_EQ(ParticipantNeedsCancellation(c.Stored, c.Status, c.InviteSent), c.Cancellation) << c.Name;
    }
}

TEST(ParticipantRulesTest, OwnRepliesToForeignOrganizer)
{
    struct Case
    {
        const char *Name;
        std::vector<TOwnParticipant> Loaded;
        std::vector<TOwnParticipant> Current;
        bool Silent;
        std::vector<TOwnParticipant> Replies;
        int Declined;
        bool Delete;
    };
    const QString me = QStringLiteral("me@example.org");
    const QString work = QStringLiteral("me@work.example");
    const Case cases[] = {
        {"unchanged answer sends nothing", {{me, paAccepted}}, {{me, paAccepted}}, false, {}, 0, false},
        {"accepted to tentative",
         {{me, paAccepted}},
         {{me, paTentative}},
         false,
         {{me, paTentative}},
         0,
         false},
        {"back to no answer sends nothing", {{me, paAccepted}}, {{me, paNeedsAction}}, false, {}, 0, false},
        {"silent sends the current answer",
         {{me, paAccepted}},
         {{me, paAccepted}},
         true,
         {{me, paAccepted}},
         0,
         false},
        {"declined alone deletes",
         {{me, paAccepted}},
         {{QStringLiteral("ann@x.org"), paAccepted}, {me, paDeclined}},
         false,
         {{me, paDeclined}},
         1,
         true},
        {"address case ignored",
         {{me, paNeedsAction}},
         {{QStringLiteral("ME@Example.org"), paAccepted}},
         false,
         {{me, paAccepted}},
         0,
         false},
        {"one of two identities declined keeps the event",
         {{me, paAccepted}, {work, paAccepted}},
         {{me, paDeclined}, {work, paAccepted}},
         false,
         {{me, paDeclined}},
         1,
         false},
        {"both identities declined, in list order",
         {{me, paAccepted}, {work, paAccepted}},
         {{work, paDeclined}, {me, paDeclined}},
         false,
         {{work, paDeclined}, {me, paDeclined}},
         2,
         true},
        {"declined at load: nothing to send, still deleted",
         {{me, paDeclined}},
         {{me, paDeclined}},
         false,
         {},
         1,
         true},
        {"removed own participant sends nothing",
         {{me, paAccepted}},
         {{QStringLiteral("ann@x.org"), paDeclined}},
         false,
         {},
         0,
         false},
    };
    for (const Case &c : cases) {
        const TOwnReplies replies = OwnRepliesToSend(c.Loaded, c.Current, c.Silent);
        ASSERT_EQ(replies.Replies.size(), c.Replies.size()) << c.Name;
        for (size_t i = 0; i < c.Replies.size(); ++i) {
            EXPECT_EQ(replies.Replies[i].Address, c.Replies[i].Address) << c.Name;
            EXPECT_EQ(replies.Replies[i].Status, c.Replies[i].Status) << c.Name;
        }
        EXPECT_EQ(replies.Declined, c.Declined) << c.Name;
        EXPECT_EQ(replies.DeleteEvent, c.Delete) << c.Name;
    }
}

TEST(ParticipantRulesTest, InvitationQuestion)
{
    struct Case
    {
        int Remembered;
        bool Offline;
        TInviteQuestion Answer;
    };
    // A remembered yes (1) still asks when offline, whereas a remembered no (-1) holds in both
    // states, and 0 asks in both.
    const Case cases[] = {
        {0, false, iqAsk}, {0, true, iqAsk},  {1, false, iqYes},
        {1, true, iqAsk},  {-1, false, iqNo}, {-1, true, iqNo},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InviteQuestionAnswer(c.Remembered, c.Offline), c.Answer)
            << c.Remembered << " " << c.Offline;
    EXPECT_EQ(InviteQuestionPart(true, true), 2);
    EXPECT_EQ(InviteQuestionPart(true, false), 3);
    EXPECT_EQ(InviteQuestionPart(false, true), 3);
}

} // namespace
