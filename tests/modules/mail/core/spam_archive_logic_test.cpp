/*
 * Checks the decisions behind moving mail to spam, out of it or to the archive, and the rule draft
 * made from a message. The functions under test take plain values and return plain values, so no
 * database or window is set up and the tests do not depend on each other. One table feeds each
 * move to five functions together, so a change to one that leaves the others behind shows up. The
 * rule test alters one message step by step instead, so its later expectations rest on the earlier
 * assignments.
 */
#include "modules/mail/core/spam_archive_logic.h"

#include "mail/model/mail_folders.h"
#include "mail/model/mail_rules.h"

#include <gtest/gtest.h>

using namespace MailSpam;

namespace {

TEST(SpamArchiveLogicTest, EachMoveGoesToItsFolderWithItsReadStateAndServerAction)
{
    // The delete flag changes the target of Spam only, from mftSpam to mftDeletedItems; read
    // state, server action and training stay the same. NotSpam is listed with both values to show
    // that it ignores the flag.
    const struct
    {
        TSpecialMove Move;
        bool DeleteSpam;
        int Target;
        const char *ReadState; // what the statement sets, empty: kept
        TServerMove Server;
        bool Trains, AsSpam;
    } cases[] = {
        {TSpecialMove::Spam, false, mftSpam, "Unread=0,", TServerMove::SeenAndMove, true, true},
        {TSpecialMove::Spam, true, mftDeletedItems, "Unread=0,", TServerMove::SeenAndMove, true, true},
        {TSpecialMove::NotSpam, false, mftInbox, "Unread=1,", TServerMove::UnseenAndMove, true, false},
        {TSpecialMove::NotSpam, true, mftInbox, "Unread=1,", TServerMove::UnseenAndMove, true, false},
        {TSpecialMove::Archive, true, mftArchive, "", TServerMove::Move, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Move) * 10 + int(c.DeleteSpam));
        EXPECT_EQ(TargetFolderType(c.Move, c.DeleteSpam), c.Target);
        // The folder id is written into the text while the message id stays a bound parameter.
        // ReadState brings its own trailing comma, so for Archive the list closes up to
        // "idFolder=77,idParent=-1".
        EXPECT_EQ(MoveStatement(c.Move, 77),
                  QStringLiteral("update MessageView set LastChanged=current_timestamp,idFolder=77,%1"
                                 "idParent=-1 where idMessage=:P0")
                      .arg(QLatin1String(c.ReadState)));
        EXPECT_EQ(ServerMoveOf(c.Move), c.Server);
        EXPECT_EQ(TrainsSpamFilter(c.Move), c.Trains);
        EXPECT_EQ(TrainsAsSpam(c.Move), c.AsSpam);
    }
}

TEST(SpamArchiveLogicTest, SpamAndNotSpamAreNeverOfferedTogether)
{
    // The state reads as filter on, message focused, folder type and number selected. The
    // selection decides only what is enabled: with 0 selected in the Inbox, Spam is still visible.
    const struct
    {
        const char *Name;
        TSpamState State;
        TSpamCommands Expected;
    } cases[] = {
        {"inbox", {true, true, mftInbox, 2}, {true, true, false, false}},
        {"ordinary folder", {true, true, OrdinaryFolderType, 1}, {true, true, false, false}},
        {"archive", {true, true, mftArchive, 1}, {true, true, false, false}},
        {"focused, nothing selected", {true, true, mftInbox, 0}, {true, false, false, false}},
        {"spam folder", {true, true, mftSpam, 1}, {false, false, true, true}},
        {"spam folder, nothing selected", {true, true, mftSpam, 0}, {false, false, true, false}},
        {"outbox", {true, true, mftOutbox, 1}, {}},
        {"sent items", {true, true, mftSentItems, 1}, {}},
        {"deleted items", {true, true, mftDeletedItems, 1}, {}},
        {"drafts", {true, true, mftDrafts, 1}, {}},
        {"templates", {true, true, mftTemplates, 1}, {}},
        {"filter off", {false, true, mftInbox, 1}, {}},
        {"filter off in spam", {false, true, mftSpam, 1}, {}},
        {"no focused message", {true, false, mftInbox, 1}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TSpamCommands got = SpamCommandsFor(c.State);
        EXPECT_EQ(got.SpamVisible, c.Expected.SpamVisible);
        EXPECT_EQ(got.SpamEnabled, c.Expected.SpamEnabled);
        EXPECT_EQ(got.NotSpamVisible, c.Expected.NotSpamVisible);
        EXPECT_EQ(got.NotSpamEnabled, c.Expected.NotSpamEnabled);
        // Checked apart from the table, so a row that wrongly expects both commands would fail as
        // well.
        EXPECT_FALSE(got.SpamVisible && got.NotSpamVisible);
    }
}

TEST(SpamArchiveLogicTest, ArchiveAndTheFilterOfTheGlobalFolders)
{
    EXPECT_TRUE(ArchiveEnabled(true, 1, mftInbox));
    EXPECT_TRUE(ArchiveEnabled(true, 3, OrdinaryFolderType));
    EXPECT_FALSE(ArchiveEnabled(true, 1, mftArchive)) << "in the Archive or a folder below it";
    EXPECT_FALSE(ArchiveEnabled(false, 1, mftInbox));
    EXPECT_FALSE(ArchiveEnabled(true, 0, mftInbox));

    // The first argument picks which of the other two counts. The one not picked has the opposite
    // value here, so reading the wrong one fails.
    EXPECT_TRUE(SpamFilterOn(false, true, false));
    EXPECT_FALSE(SpamFilterOn(false, false, true)) << "another account's filter is not this one's";
    EXPECT_TRUE(SpamFilterOn(true, false, true));
    EXPECT_FALSE(SpamFilterOn(true, true, false)) << "the global folders follow their users";
}

TEST(SpamArchiveLogicTest, RuleFromMessageNamesTheOtherSideAndTheAccountOnlyWhenItTells)
{
    TRuleMessage received;
    received.SenderAddress = QStringLiteral("ann@example.org");
    received.RecipientAddress = QStringLiteral("me@example.net");
    received.Subject = QStringLiteral("Offer");
    received.idAccount = 12;
    received.AccountCount = 2;
    TRuleDraft draft = RuleFromMessage(received);
    // The vectors are compared in order, so the sequence address, subject, account is part of the
    // expectation. The account id is held as text.
    EXPECT_EQ(draft.Conditions,
              (std::vector<TRuleCondition>{{rfFrom, rcContains, QStringLiteral("ann@example.org")},
                                           {rfSubject, rcEquals, QStringLiteral("Offer")},
                                           {rfAccount, 0, QStringLiteral("12")}}));
    EXPECT_FALSE(draft.ApplyToOutMessages);

    received.AccountCount = 1;
    draft = RuleFromMessage(received);
    ASSERT_EQ(draft.Conditions.size(), 2u) << "one account: the account condition says nothing";

    // The copy brings an account count of 1. Raising it to 3 shows that the account condition is
    // left out because of Sent Items and not because there is one account.
    TRuleMessage sent = received;
    sent.AccountCount = 3;
    sent.BelowSentItems = true;
    draft = RuleFromMessage(sent);
    EXPECT_EQ(draft.Conditions,
              (std::vector<TRuleCondition>{{rfTo, rcContains, QStringLiteral("me@example.net")},
                                           {rfSubject, rcEquals, QStringLiteral("Offer")}}));
    EXPECT_TRUE(draft.ApplyToOutMessages);

    // The message window keeps to the sender: the user's own messages of that subject.
    sent.SenderOfSent = true;
    draft = RuleFromMessage(sent);
    EXPECT_EQ(draft.Conditions,
              (std::vector<TRuleCondition>{{rfFrom, rcContains, QStringLiteral("ann@example.org")},
                                           {rfSubject, rcEquals, QStringLiteral("Offer")}}));
    // BelowSentItems is still set, so the rule keeps applying to outgoing mail although its
    // address condition has changed sides.
    EXPECT_TRUE(draft.ApplyToOutMessages);
}

} // namespace
