// One UID FETCH for a set of whole messages against scripted servers: the answers dovecot does not
// give (a UID missing, flag news in between, answers nobody asked for, a NO after some messages, a
// literal arriving in pieces), a cancel in the middle, the size limit and the budget for sources
// not taken.

#include "mail/engine/imap4_commands.h"
#include "tests/mail/engine/scripted_imap.h"
#include "tests/mail/mime/print_qstring.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RangeFetchGot
{
    QString UID;
    QByteArray Source;
    QString Flags;
};

QByteArray rangeSource(int AIndex, int ABodyBytes = 20)
{
    return "Subject: m" + QByteArray::number(AIndex) + "\r\n\r\n" +
           QByteArray(ABodyBytes, char('a' + AIndex % 26)) + "\r\n";
}

QByteArray rangeLiteral(const QByteArray &ASource)
{
    return "{" + QByteArray::number(ASource.size()) + "}\r\n" + ASource;
}

const QByteArray RangeCommand = "C1 UID FETCH 5:8 (UID FLAGS INTERNALDATE BODY.PEEK[])\r\n";

// Every message of the set that was answered comes once, with its flags wherever they stand; what
// else the server says in between is read past, and the connection stays in step for the next
// command.
TEST(IMAPRangeFetch, TakesEachAnsweredMessageOnceAndReadsPastTheRest)
{
    const QByteArray m5 = rangeSource(5), m6 = rangeSource(6), m8 = rangeSource(8, 5000),
                     other = rangeSource(99);
    ScriptedIMAP s([&](TScriptedPeer &p) {
        p.Expect(RangeCommand)
            .Send("* 1 FETCH (UID 5 FLAGS (\\Seen $Work) BODY[] " + rangeLiteral(m5) + ")\r\n")
            // Flag news of another message, an expunge (UID 7 is gone) and news of one in the set.
            .Send(
                "* 9 FETCH (UID 30 FLAGS (\\Flagged))\r\n* 3 EXPUNGE\r\n* 1 FETCH (UID 5 FLAGS (\\Seen))\r\n")
            .Send("* 2 FETCH (UID 6 BODY[] " + rangeLiteral(m6) + " FLAGS (\\Answered))\r\n")
            // Answers nobody asked for: a UID outside the set, one seen before, a header literal.
            .Send("* 40 FETCH (UID 99 FLAGS () BODY[] " + rangeLiteral(other) + ")\r\n")
            .Send("* 1 FETCH (UID 5 FLAGS () BODY[] " + rangeLiteral(other) + ")\r\n")
            .Send("* 2 FETCH (UID 6 RFC822.HEADER " + rangeLiteral(other) + ")\r\n")
            .Send("* 3 FETCH (UID 8 FLAGS () BODY[] {" + QByteArray::number(m8.size()) + "}\r\n")
            .SendSplit(m8, 700)
            .Send(")\r\nC1 OK done\r\n")
            .Expect("C2 UID FETCH 9 (UID FLAGS INTERNALDATE BODY.PEEK[])\r\n")
            .Send("* 4 FETCH (UID 9 FLAGS () BODY[] " + rangeLiteral(m5) + ")\r\nC2 OK\r\n");
    });
    std::vector<RangeFetchGot> got;
    const auto keep = [&](const QString &AUID, const QByteArray &ASource, const QString &AFlags, bool &,
                          qint32 ASize) {
        EXPECT_EQ(ASize, 0);
        got.push_back({AUID, ASource, AFlags});
    };
    int delivered = -1;
    ASSERT_TRUE(s.client.FetchMessages(QStringLiteral("5:8"), keep, &delivered));
    EXPECT_EQ(delivered, 3);
    ASSERT_EQ(got.size(), 3u);
    const RangeFetchGot expected[] = {{QStringLiteral("5"), m5, QStringLiteral("\\Seen $Work")},
                                      {QStringLiteral("6"), m6, QStringLiteral("\\Answered")},
                                      {QStringLiteral("8"), m8, QString()}};
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].UID, expected[i].UID) << i;
        EXPECT_EQ(got[i].Source, expected[i].Source) << i;
        EXPECT_EQ(got[i].Flags, expected[i].Flags) << i;
    }
    got.clear();
    ASSERT_TRUE(s.client.FetchMessages(QStringLiteral("9"), keep, &delivered));
    EXPECT_EQ(delivered, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Source, m5);
    EXPECT_EQ(s.Finish(), QString());
}

// The server's refusal ends the fetch with false; what came before it was handed over, and a
// cancel stops the hand-over while the rest of the answer is still read.
TEST(IMAPRangeFetch, RefusalsAndACancelKeepWhatCameAndTheConnectionInStep)
{
    const QByteArray m5 = rangeSource(5), m6 = rangeSource(6), m7 = rangeSource(7, 3000);
    struct Case
    {
        const char *Name;
        QByteArray Ending;
        int CancelAfter; // 0: never
        bool Ok;
        std::vector<QString> Taken;
    };
    const Case cases[] = {
        {"NO after two", "C1 NO [SERVERBUG] lost the rest\r\n", 0, false, {"5", "6"}},
        {"BAD after two", "C1 BAD what\r\n", 0, false, {"5", "6"}},
        {"cancel after the first", "C1 OK\r\n", 1, true, {"5"}},
        {"cancel after the second", "C1 OK\r\n", 2, true, {"5", "6"}},
        {"no cancel", "C1 OK\r\n", 0, true, {"5", "6", "7"}},
    };
    for (const Case &c : cases) {
        const bool third = c.Ending.startsWith("C1 OK");
        ScriptedIMAP s([&](TScriptedPeer &p) {
            p.Expect(RangeCommand)
                .Send("* 1 FETCH (UID 5 FLAGS () BODY[] " + rangeLiteral(m5) + ")\r\n")
                .Send("* 2 FETCH (UID 6 FLAGS () BODY[] " + rangeLiteral(m6) + ")\r\n");
            if (third)
                p.Send("* 3 FETCH (UID 7 FLAGS () BODY[] " + rangeLiteral(m7) + ")\r\n");
            p.Send(c.Ending).Expect("C2 UID STORE 5 +FLAGS.SILENT (\\Seen)\r\n").Send("C2 OK\r\n");
        });
        // Sources of the set read after a cancel are not answers nobody asked for: the 3,000-byte
        // one passes a budget of 1,024 bytes.
        s.client.ReplyBudget = 1024;
        std::vector<QString> taken;
        int delivered = -1;
        const bool ok = s.client.FetchMessages(
            QStringLiteral("5:8"),
            [&](const QString &AUID, const QByteArray &, const QString &, bool &ACancel, qint32) {
                taken.push_back(AUID);
                ACancel = c.CancelAfter != 0 && int(taken.size()) >= c.CancelAfter;
            },
            &delivered);
        EXPECT_EQ(ok, c.Ok) << c.Name;
        EXPECT_EQ(taken, c.Taken) << c.Name;
        EXPECT_EQ(delivered, int(c.Taken.size())) << c.Name;
        EXPECT_TRUE(s.client.StoreFlags(QStringLiteral("5"), QStringLiteral("\\Seen"), true)) << c.Name;
        EXPECT_EQ(s.Finish(), QString()) << c.Name;
    }
}

// A message above the size limit raises before its bytes are read, as the single fetch does; a
// handler that raises leaves the connection closed, since its answer was not read to the end.
TEST(IMAPRangeFetch, TooLargeMessagesAndFailingHandlersEndTheFetch)
{
    const QByteArray m5 = rangeSource(5, 400);
    {
        ScriptedIMAP s([&](TScriptedPeer &p) {
            p.Expect(RangeCommand)
                .Send("* 1 FETCH (UID 5 FLAGS () BODY[] {" + QByteArray::number(m5.size()) + "}\r\n")
                .Stall();
        });
        s.client.MaxLiteralSize = m5.size() - 1;
        int calls = 0;
        EXPECT_THROW(
            s.client.FetchMessages(QStringLiteral("5:8"), [&](const QString &, const QByteArray &,
                                                              const QString &, bool &, qint32) { ++calls; }),
            EIdReplyIMAP4Error);
        EXPECT_EQ(calls, 0);
    }
    {
        ScriptedIMAP s([&](TScriptedPeer &p) {
            p.Expect(RangeCommand)
                .Send("* 1 FETCH (UID 5 FLAGS () BODY[] " + rangeLiteral(m5) + ")\r\n")
                .Send("* 2 FETCH (UID 6 FLAGS () BODY[] " + rangeLiteral(m5) + ")\r\nC1 OK\r\n");
        });
        int calls = 0;
        EXPECT_THROW(
            s.client.FetchMessages(QStringLiteral("5:8"),
                                   [&](const QString &, const QByteArray &, const QString &, bool &, qint32) {
                                       ++calls;
                                       throw Exception(QStringLiteral("store failed"));
                                   }),
            Exception);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(s.client.ConnectionState(), icsDisconnected);
        EXPECT_FALSE(s.client.Connected());
    }
}

// Sources asked for are bounded by the set and do not use up the reply budget; sources nobody
// asked for do, so a server repeating answers ends at the budget with the connection closed.
TEST(IMAPRangeFetch, OnlySourcesNotTakenCountAgainstTheReplyBudget)
{
    const QByteArray big = rangeSource(1, 3000);
    {
        ScriptedIMAP s([&](TScriptedPeer &p) {
            p.Expect(RangeCommand);
            for (int uid = 5; uid <= 8; ++uid)
                p.Send("* 1 FETCH (UID " + QByteArray::number(uid) + " FLAGS () BODY[] " + rangeLiteral(big) +
                       ")\r\n");
            p.Send("C1 OK\r\n");
        });
        s.client.ReplyBudget = 4096;
        int delivered = 0;
        EXPECT_TRUE(s.client.FetchMessages(QStringLiteral("5:8"), {}, &delivered));
        EXPECT_EQ(delivered, 4);
        EXPECT_EQ(s.Finish(), QString());
    }
    {
        ScriptedIMAP s([&](TScriptedPeer &p) {
            p.Expect(RangeCommand)
                .Flood("* 1 FETCH (UID 50 FLAGS () BODY[] " + rangeLiteral(big) + ")\r\n",
                       qint64(64) * 1024 * 1024);
        });
        s.client.ReplyBudget = 64 * 1024;
        int delivered = -1;
        EXPECT_THROW(s.client.FetchMessages(QStringLiteral("5:8"), {}, &delivered), EIdReplyTooLong);
        EXPECT_EQ(delivered, 0);
        EXPECT_EQ(s.client.ConnectionState(), icsDisconnected);
    }
}

} // namespace
