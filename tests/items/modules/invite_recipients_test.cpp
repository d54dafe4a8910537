// Invitation recipient lists read back by a mail header parser of its own (python's email.utils):
// one recipient per participant, with the name and address the participant had, whatever a
// received invitation put into the names.

#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/meeting_notices.h"
#include "tests/items/fresh_database.h"
#include "tests/items/modules/participant_rows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// One participant as entered and as the parser must report it. The wanted fields differ from the
// entered ones just where characters have to be dropped or replaced.
struct RecipientCase
{
    const char *label;
    QString name;
    QString email;
    // What a reader must get back.
    QString wantName;
    QString wantEmail;
};

// Each line of stdin one header value; each line of stdout the JSON list of (name, address).
QStringList recipientsParsedByPython(const QStringList &Headers)
{
    // Sends all headers through one python process and returns one JSON text per header, in the
    // same order. An empty list means that python3 did not start, ran out of time or exited with
    // an error, so callers compare the sizes before they index the result.
    QProcess python;
    // The script travels on the command line, which leaves stdin free for the headers. It skips
    // empty lines, so an empty header gives no answer and shows up as a missing line.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import sys, json\n"
                                                       "from email.utils import getaddresses\n"
                                                       "for line in sys.stdin.read().split('\\n'):\n"
                                                       "    if line:\n"
                                                       "        print(json.dumps(getaddresses([line])))\n")});
    if (!python.waitForStarted(60000))
        return {};
    // The line break separates the records. A header that contained one would be read as two and
    // shift each answer after it.
    python.write((Headers.join(u'\n') + u'\n').toUtf8());
    // The script reads stdin up to its end, so it would wait until the timeout if the channel
    // stayed open.
    python.closeWriteChannel();
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class InviteRecipients : public FreshDatabaseTest
{
};

TEST_F(InviteRecipients, PythonReadsOneRecipientPerParticipant)
{
    // Names keep quotes, commas, brackets and backslashes. A run of control characters becomes a
    // single space: CR LF before "Bcc" gives one, and so do U+0001 and U+2028 together before the
    // X. In the last address the comma, semicolon, brackets, colon, space and line break vanish
    // without a replacement.
    const RecipientCase cases[] = {
        {"plain", "Ann Lee", "ann@example.org", "Ann Lee", "ann@example.org"},
        {"comma", "Lee, Ann", "lee@example.org", "Lee, Ann", "lee@example.org"},
        {"angle brackets", "Eve <eve@evil.example>", "e@example.org", "Eve <eve@evil.example>",
         "e@example.org"},
        {"quotes", "Ann \"The Boss\" Lee", "boss@example.org", "Ann \"The Boss\" Lee", "boss@example.org"},
        {"backslash", "Back\\slash", "b@example.org", "Back\\slash", "b@example.org"},
        {"lone quote", "\"", "q@example.org", "\"", "q@example.org"},
        {"line break", "Line\r\nBcc: x@evil.example", "l@example.org", "Line Bcc: x@evil.example",
         "l@example.org"},
        {"controls", QStringLiteral("Tab\tName") + QChar(1) + QChar(0x2028) + u'X', "t@example.org",
         "Tab Name X", "t@example.org"},
        {"non-ASCII", QStringLiteral("Zoë Ünal"), "z@example.org", QStringLiteral("Zoë Ünal"),
         "z@example.org"},
        {"no name", "", "plain@example.org", "", "plain@example.org"},
        {"address that would split", "Split", "a,b;c<d>@example.org\r\nBcc: y", "Split",
         "abcd@example.orgBccy"},
    };
    TTaskList list(fresh.get(), false);
    TTask *task = list.AddNew();
    task->SetTitle(QStringLiteral("Review"));
    // Participants are added in table order, so entry i of a parsed list belongs to cases[i].
    for (const RecipientCase &c : cases)
        AddTestParticipant(*task, c.name, c.email, tpsAccepted, true);

    // Each recipient alone, then the whole list of both modes.
    QStringList headers;
    // Headers 0 to n-1 hold one recipient each. The two whole lists follow at n and n+1.
    for (const RecipientCase &c : cases)
        headers << InviteRecipient(c.name, c.email);
    headers << InviteRecipientList(task, true) << InviteRecipientList(task, false);
    // This has to hold before python is asked, as a break would spoil the pairing of headers and
    // answers. In a mail it would also begin a new header line, such as a Bcc.
    for (const QString &header : headers)
        ASSERT_FALSE(header.contains(u'\n') || header.contains(u'\r')) << header.toStdString();

    const QStringList parsed = recipientsParsedByPython(headers);
    ASSERT_EQ(parsed.size(), headers.size()) << "python3 did not answer";
    // A failed ASSERT leaves just this lambda, so the loops go on to the next recipient.
    const auto check = [](const QJsonArray &Pair, const RecipientCase &c) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(Pair.size(), 2);
        EXPECT_EQ(Pair.at(0).toString(), c.wantName);
        EXPECT_EQ(Pair.at(1).toString(), c.wantEmail);
    };
    const int n = int(std::size(cases));
    for (int i = 0; i < n; ++i) {
        const QJsonArray one = QJsonDocument::fromJson(parsed.at(i).toUtf8()).array();
        // A comma that was not quoted would turn "Lee, Ann" into two entries here.
        ASSERT_EQ(one.size(), 1) << cases[i].label << ": " << parsed.at(i).toStdString();
        check(one.at(0).toArray(), cases[i]);
    }
    for (int l = n; l < n + 2; ++l) {
        SCOPED_TRACE(headers.at(l).toStdString());
        const QJsonArray all = QJsonDocument::fromJson(parsed.at(l).toUtf8()).array();
        ASSERT_EQ(all.size(), n);
        for (int i = 0; i < n; ++i)
            check(all.at(i).toArray(), cases[i]);
    }
}

TEST_F(InviteRecipients, CancellationReachesEachActiveInviteeOnce)
{
    // The hook below writes to this string by reference, so it must live as long as the hook is
    // set.
    QString recipients;
    TMeetingNoticeHooks hooks;
    // Records the recipients of a cancellation. Other calls leave the string alone, so a filled
    // string later on proves that a cancellation was passed on.
    hooks.MailCalendarItems = [&](const QString &, const QString &Recipients, bool Cancel,
                                  const TParticipantList *, bool, bool) {
        if (Cancel)
            recipients = Recipients;
    };
    SetMeetingNoticeHooks(hooks);
    TTaskList list(fresh.get(), false);
    TTask *task = list.AddNew();
    task->SetTitle(QStringLiteral("Review"));
    AddTestParticipant(*task, QStringLiteral("Lee, Ann <x@evil.example>"), QStringLiteral("ann@example.org"),
                       tpsAccepted, true);
    // The quotes belong to the name and must survive, while the CR LF before "Cc:" has to come
    // back as one space.
    AddTestParticipant(*task, QStringLiteral("\"Bob\"\r\nCc: y@evil.example"),
                       QStringLiteral("bob@example.org"), tpsTentative, true);
    AddTestParticipant(*task, QStringLiteral("Declined"), QStringLiteral("no@example.org"), tpsDeclined,
                       true);
    task->Store(false);

    EXPECT_TRUE(AskCancelMeeting(task, true, false));
    // The hook refers to a local of this test. It is removed before the assertions, since a
    // failing one would return with the hook still set.
    SetMeetingNoticeHooks({});
    ASSERT_FALSE(recipients.isEmpty());
    const QStringList parsed = recipientsParsedByPython({recipients});
    ASSERT_EQ(parsed.size(), 1) << "python3 did not answer";
    const QJsonArray all = QJsonDocument::fromJson(parsed.at(0).toUtf8()).array();
    // Three participants were added and two are expected: the accepted and the tentative one, in
    // the order of adding, without the one who declined.
    ASSERT_EQ(all.size(), 2) << parsed.at(0).toStdString();
    EXPECT_EQ(all.at(0).toArray().at(0).toString(), QStringLiteral("Lee, Ann <x@evil.example>"));
    EXPECT_EQ(all.at(0).toArray().at(1).toString(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(all.at(1).toArray().at(0).toString(), QStringLiteral("\"Bob\" Cc: y@evil.example"));
    EXPECT_EQ(all.at(1).toArray().at(1).toString(), QStringLiteral("bob@example.org"));
}
