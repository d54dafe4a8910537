/*
 * Checks the decisions behind a quick reply as plain functions and value types, building no window
 * and no database. A draft is kept per message, its text and files decide whether sending is
 * offered, and identity, text, files and quote then go to the composer as name and value pairs.
 * Many tests run a local table through one function, with SCOPED_TRACE naming the row that failed.
 * Those rows are independent of each other, while the draft test and the identity match test build
 * on what their earlier steps left behind.
 */
#include "modules/mail/core/quick_reply_logic.h"

#include <gtest/gtest.h>

namespace {

using namespace MailQuickReply;

TEST(QuickReplyLogicTest, DraftsAreKeptPerMessageAndEmptyValuesLeaveNoEntry)
{
    TDraftLists lists;
    // The values stand in the order sender, text, files. The files are one string, with the second
    // name quoted because it holds a comma itself, and it must come back character for character.
    lists.Store(7, {QStringLiteral("Ann <ann@example.org>"), QStringLiteral("<b>hi</b>"),
                    QStringLiteral("/tmp/a.txt,\"/tmp/b,c.txt\"")});
    lists.Store(8, {QString(), QStringLiteral("other"), QString()});
    EXPECT_TRUE(lists.Has(7));
    EXPECT_EQ(lists.Find(7).Sender, QStringLiteral("Ann <ann@example.org>"));
    EXPECT_EQ(lists.Find(7).Text, QStringLiteral("<b>hi</b>"));
    EXPECT_EQ(lists.Find(7).Files, QStringLiteral("/tmp/a.txt,\"/tmp/b,c.txt\""));
    // The containers are asked directly, because an empty value from Find would not show whether
    // an empty entry had been stored.
    EXPECT_FALSE(lists.QuickReplySenders.contains(8));
    EXPECT_FALSE(lists.QuickReplyFiles.contains(8));
    EXPECT_EQ(lists.Find(8).Text, QStringLiteral("other"));

    // Storing an emptied panel over a kept draft removes what was kept.
    lists.Store(7, {QStringLiteral("Ann <ann@example.org>"), QString(), QString()});
    EXPECT_FALSE(lists.QuickReplyTexts.contains(7));
    EXPECT_FALSE(lists.QuickReplyFiles.contains(7));
    // One part that is not empty is enough for a draft to count as kept; here only the sender is
    // left.
    EXPECT_TRUE(lists.Has(7));

    lists.Drop(7);
    EXPECT_FALSE(lists.Has(7));
    // Find on a message without a draft gives empty values, so a caller may read it without asking
    // Has first.
    EXPECT_TRUE(lists.Find(7).Sender.isEmpty());
    EXPECT_TRUE(lists.Has(8));
    EXPECT_FALSE(lists.Has(9));
}

TEST(QuickReplyLogicTest, SendIsOfferedForTextOrAFile)
{
    // Qt puts this character into a document's plain text where an inline picture stands, so a
    // picture reaches SendEnabled as one ordinary character.
    const QChar picture = QChar::ObjectReplacementCharacter;
    const struct
    {
        const char *Name;
        // A file enables sending whatever the text is. Without one, the rows fit a rule where the
        // first character that is not a line break decides: "\n\nlater" counts because of the l, a
        // leading picture does not count even with a caption behind it, and "see " before a
        // picture does.
        QString Text;
        int Files;
        bool Enabled;
    } cases[] = {
        {"empty", QString(), 0, false},
        {"empty with a file", QString(), 1, true},
        {"one word", QStringLiteral("ok"), 0, true},
        {"empty lines only", QStringLiteral("\n\n"), 0, false},
        {"text on the third line", QStringLiteral("\n\nlater"), 0, true},
        {"paragraph separators", QString(QChar::ParagraphSeparator) + QStringLiteral("x"), 0, true},
        {"a blank counts as text", QStringLiteral(" "), 0, true},
        {"a picture alone", QString(picture), 0, false},
        {"a picture before text", QString(picture) + QStringLiteral("caption"), 0, false},
        {"text before a picture", QStringLiteral("see ") + picture, 0, true},
        {"a picture with a file", QString(picture), 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SendEnabled(c.Text, c.Files), c.Enabled);
    }
}

TEST(QuickReplyLogicTest, WhiteTextGoesBlackWhateverItsSpelling)
{
    const struct
    {
        // The opening tag is found in any case and replaced as a whole by one fixed spelling,
        // while the closing tag stays as typed. That is why a lower-case pair comes out as FONT
        // and /font. A colour one step off white, another tag or the bare colour in running text
        // must stay untouched.
        QString In, Out;
    } cases[] = {
        {QStringLiteral("<font color=\"#FFFFFF\">a</font>"),
         QStringLiteral("<FONT color=\"#000000\">a</font>")},
        {QStringLiteral("<FONT COLOR=\"#ffffff\">a</FONT>"),
         QStringLiteral("<FONT color=\"#000000\">a</FONT>")},
        {QStringLiteral("<font color=\"#FFFFFF\">a</font> <font color=\"#fFfFfF\">b</font>"),
         QStringLiteral("<FONT color=\"#000000\">a</font> <FONT color=\"#000000\">b</font>")},
        {QStringLiteral("<font color=\"#FFFFFE\">a</font>"),
         QStringLiteral("<font color=\"#FFFFFE\">a</font>")},
        {QStringLiteral("<fb color=\"#FFFFFF\">a</fb>"), QStringLiteral("<fb color=\"#FFFFFF\">a</fb>")},
        {QStringLiteral("plain #ffffff"), QStringLiteral("plain #ffffff")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.In.toStdString());
        EXPECT_EQ(WhiteTextToBlack(c.In), c.Out);
    }
}

TEST(QuickReplyLogicTest, TheForgottenAttachmentQuestionNamesTheFirstKeywordFound)
{
    // The blank entry is there on purpose: it would be found in "a b" and returned as the keyword
    // if it were not skipped.
    const QStringList keywords{QStringLiteral("attach"), QStringLiteral(" "), QStringLiteral("Anlage"),
                               QStringLiteral("enclosed")};
    const struct
    {
        const char *Name;
        bool On;
        QString Text;
        int Files;
        // The result is the keyword as the list spells it, not as the text does, so "I ATTACHED
        // it" gives "attach". List order beats text order: "enclosed: the anlage" gives "Anlage",
        // which comes earlier in the list though later in the text. An empty result means there is
        // nothing to ask.
        QString Keyword;
    } cases[] = {
        {"no keyword", true, QStringLiteral("see you"), 0, QString()},
        {"any case", true, QStringLiteral("I ATTACHED it"), 0, QStringLiteral("attach")},
        {"the first in list order", true, QStringLiteral("enclosed: the anlage"), 0,
         QStringLiteral("Anlage")},
        {"switched off", false, QStringLiteral("attached"), 0, QString()},
        {"a file is there", true, QStringLiteral("attached"), 1, QString()},
        {"a blank keyword never matches", true, QStringLiteral("a b"), 0, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MissingAttachmentKeyword(c.On, c.Text, keywords, c.Files), c.Keyword);
    }
    EXPECT_TRUE(MissingAttachmentKeyword(true, QStringLiteral("attach"), {QString()}, 0).isEmpty());
}

TEST(QuickReplyLogicTest, TheReplyBoxGivesTheComposerMode)
{
    EXPECT_EQ(ComposerModeOf(0), 1);
    EXPECT_EQ(ComposerModeOf(1), 2);
    EXPECT_EQ(ComposerModeOf(2), 3);
    // An index of -1 is what a Qt combo box reports when nothing is selected; it falls back to the
    // mode of the first entry.
    EXPECT_EQ(ComposerModeOf(-1), 1);
    EXPECT_FALSE(ModeIsForward(ComposerModeOf(1)));
    EXPECT_TRUE(ModeIsForward(ComposerModeOf(2)));
}

TEST(QuickReplyLogicTest, TheComposerGetsIdentityBlackTextFilesAndAQuoteOnlyWhenThere)
{
    const auto pairs = SendPairs(412, QStringLiteral("<font color=\"#FFFFFF\">hi</font>"),
                                 QStringLiteral("/tmp/x.txt"), QString());
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs[0], qMakePair(QStringLiteral("Ident"), QStringLiteral("412")));
    EXPECT_EQ(pairs[1],
              qMakePair(QStringLiteral("Text"), QStringLiteral("<FONT color=\"#000000\">hi</font>")));
    EXPECT_EQ(pairs[2], qMakePair(QStringLiteral("Files"), QStringLiteral("/tmp/x.txt")));

    // The file list is empty here and there are still four pairs, so only an empty quote is left
    // out. The quote therefore sits at index 3 with or without files.
    const auto quoted = SendPairs(5, QStringLiteral("a"), QString(), QStringLiteral("the quote"));
    ASSERT_EQ(quoted.size(), 4);
    EXPECT_EQ(quoted[3], qMakePair(QStringLiteral("CustomQuote"), QStringLiteral("the quote")));
}

TEST(QuickReplyLogicTest, TheKeptSenderDecidesBeforeTheToHeader)
{
    // Without a kept sender the To header is used and lower-cased as a whole, display name
    // included. A kept sender is returned unchanged, capitals and all.
    EXPECT_EQ(AnsweringAddress(QString(), QStringLiteral("Bob <BOB@Example.org>")),
              QStringLiteral("bob <bob@example.org>"));
    EXPECT_EQ(AnsweringAddress(QStringLiteral("Ann <Ann@example.org>"), QStringLiteral("bob@example.org")),
              QStringLiteral("Ann <Ann@example.org>"));
}

TEST(QuickReplyLogicTest, OnlyAccountsThatCanSendOfferTheirIdentities)
{
    // The first argument says whether the account is IMAP, the second whether it has an Outbox.
    // Only an IMAP account depends on the Outbox.
    EXPECT_TRUE(AccountCanSend(false, false));
    EXPECT_TRUE(AccountCanSend(true, true));
    EXPECT_FALSE(AccountCanSend(true, false));

    // The values are the account's id, IMAP or not, Outbox or not, the id of its default identity,
    // its identities, and the identity matched to the message, with 0 for no match.
    const TSenderAccount global{1, false, true, 10, {{10, 0, QStringLiteral("global")}}, 0};
    const TSenderAccount imapNoOutbox{3, true, false, 30, {{30, 0, QStringLiteral("imap")}}, 0};
    const TSenderAccount imapOutbox{
        4, true, true, 40, {{40, 0, QStringLiteral("ann")}, {41, 0, QStringLiteral("ann work")}}, 0};
    const TSenderAccount pop{5, false, false, 50, {{50, 0, QStringLiteral("pop")}}, 0};

    const struct
    {
        const char *Name;
        QList<TSenderAccount> Accounts;
        qint32 Default;
        QList<qint32> Items;
        // Selected is an index into the joined list of identities, not an id: with accounts 4 and
        // 5 and default account 5 the list is 40, 41, 50 and the choice is index 2. It is -1 for
        // an empty list. Enabled needs at least two entries, since one leaves nothing to choose.
        int Selected;
        bool Enabled;
    } cases[] = {
        {"no account", {}, 0, {}, -1, false},
        {"a single identity", {pop}, 5, {50}, 0, false},
        {"the default account's default", {imapOutbox, pop}, 5, {40, 41, 50}, 2, true},
        {"an IMAP account without an Outbox is left out", {imapNoOutbox, pop}, 3, {50}, 0, false},
        {"the global folders' account is left out", {global, imapOutbox}, 4, {40, 41}, 0, true},
        {"no default: the first", {imapOutbox, pop}, 99, {40, 41, 50}, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TSenderChoice choice = ChooseSenders(c.Accounts, c.Default);
        QList<qint32> ids;
        for (const TSenderIdentity &identity : choice.Items)
            ids << identity.Id;
        EXPECT_EQ(ids, c.Items);
        EXPECT_EQ(choice.Selected, c.Selected);
        EXPECT_EQ(choice.Enabled, c.Enabled);
    }
}

TEST(QuickReplyLogicTest, TheFirstAccountWithAMatchChoosesTheIdentity)
{
    TSenderAccount imap{4, true, true, 40, {{40, 0, QStringLiteral("ann")}, {41, 0, QStringLiteral("work")}},
                        0};
    TSenderAccount pop{5, false, false, 50, {{50, 0, QStringLiteral("pop")}, {51, 0, QStringLiteral("pop2")}},
                       0};
    // Both accounts have a match, so the order of the accounts has to decide; the default account
    // 5 must not win over the earlier account 4.
    imap.Matched = 41;
    pop.Matched = 51;
    TSenderChoice choice = ChooseSenders({imap, pop}, 5);
    ASSERT_EQ(choice.Selected, 1);
    EXPECT_EQ(choice.Items[choice.Selected].Id, 41);
    EXPECT_EQ(choice.Items[choice.Selected].idAccount, 4);

    // In the other order the other account's match wins.
    choice = ChooseSenders({pop, imap}, 4);
    EXPECT_EQ(choice.Items[choice.Selected].Id, 51);
    EXPECT_EQ(choice.Items[choice.Selected].idAccount, 5);

    // A match in an account that cannot send: the default account's default identity.
    TSenderAccount closed{3, true, false, 30, {{30, 0, QStringLiteral("closed")}}, 30};
    // With this match cleared, the only one left is identity 30 of the closed account, which is
    // not among the offered items.
    pop.Matched = 0;
    choice = ChooseSenders({closed, pop}, 5);
    EXPECT_EQ(choice.Items[choice.Selected].Id, 50);
}

TEST(QuickReplyLogicTest, AFontColourThatWouldVanishTakesTheWindowText)
{
    const struct
    {
        // Colours are compared and returned without their alpha byte: 0xFF000000 counts as black,
        // and the window text 0xFFEEEEEE comes back as 0xEEEEEE. Only black on dark and white on
        // light are replaced.
        quint32 Font;
        bool Dark;
        quint32 Expected;
    } cases[] = {
        {0x000000, true, 0xEEEEEE}, {0x000000, false, 0x000000}, {0xFFFFFF, false, 0xEEEEEE},
        {0xFFFFFF, true, 0xFFFFFF}, {0x336699, true, 0x336699},  {0xFF000000, true, 0xEEEEEE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Font);
        EXPECT_EQ(EditorTextColor(c.Font, c.Dark, 0xFFEEEEEE), c.Expected);
    }
}

TEST(QuickReplyLogicTest, TheSpecialFoldersOfOwnMessagesAndSpamAreNotAnswered)
{
    // Inbox 0, Outbox 1, Sent 2, Deleted 3, Drafts 4, Templates 5, Spam 6, Archive 7, others -1.
    const struct
    {
        int HighType;
        bool Answers;
    } cases[] = {{0, true},  {1, false}, {2, false}, {3, false}, {4, false},
                 {5, false}, {6, false}, {7, true},  {-1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.HighType);
        EXPECT_EQ(FolderAnswers(c.HighType), c.Answers);
    }
}

TEST(QuickReplyLogicTest, TheSplitterCutsLargeRequestsAndClosesSmallOnes)
{
    // A fixed 38 plus 38 times the scale fits both results: 76 at 1.0 and 95 at 1.5.
    EXPECT_EQ(MinPanelHeight(14, 24, 1.0), 76);
    EXPECT_EQ(MinPanelHeight(14, 24, 1.5), 95);
    // 600 - 90 - 5 leaves 505, and taking off 110 times the scale gives 395 and 285. For a height
    // of 150 the same sum is -55, which is raised to 0.
    EXPECT_EQ(MaxPanelHeight(600, 90, 5, 1.0), 395);
    EXPECT_EQ(MaxPanelHeight(600, 90, 5, 2.0), 285);
    EXPECT_EQ(MaxPanelHeight(150, 90, 5, 1.0), 0);

    const struct
    {
        // The minimum is compared with the requested height, not with the height after the cut. A
        // request of 75 closes the panel, whereas 100 with a maximum of 50 gives 50, although that
        // is below the minimum of 76.
        int Requested, Max, Min, Height;
    } cases[] = {
        {152, 395, 76, 152}, {500, 395, 76, 395}, {75, 395, 76, 0},
        {76, 395, 76, 76},   {0, 395, 76, 0},     {100, 50, 76, 50},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Requested);
        EXPECT_EQ(PanelHeightFor(c.Requested, c.Max, c.Min), c.Height);
    }
}

} // namespace
