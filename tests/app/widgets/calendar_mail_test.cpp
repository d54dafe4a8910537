/*
 * These tests follow calendar items from a list of ids to a finished mail. The fixture replaces
 * the services around the code: items come from a small catalogue, each request for a calendar is
 * recorded and answered with a recognisable text, and the mail editor stores what it was asked to
 * show or send. A test makes one call and then reads the recorded requests and mails. The
 * arguments decide what kind of mail results: files for the composer, a plain reminder, an
 * invitation, a cancellation or a reply to an organizer.
 */
#include "app/widgets/calendar_mail.h"

#include "app/core/language.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

struct Sent
{
    qint64 account;
    QString subject, body, recipients;
    TMailAttachmentFiles attachments;
    // Tells a missing attachment list from an empty one, which look the same once copied into
    // attachments.
    bool hadAttachmentList, sendAtOnce;
};

// Loaded items and written calendars come from the item and import layers; here a small catalogue
// stands in for them and every writer request is recorded.
class CalendarMail : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The services are given by position, so their order here has to match that of the
        // structure.
        SetCalendarMailServices({
            [] { return nullptr; },
            [this](bool mustSend) { return mustSend && hasAccount; },
            [this] { ++staleRemovals; },
            [this](const QString &ids, QList<TCalendarMailItem> &events, QList<TCalendarMailItem> &todos) {
                // The ids are taken one by one, so an id named twice loads its item twice. Ids
                // from 100 up are to-dos, lower ones events, and an unknown id adds nothing.
                for (const QString &id : ids.split(',')) {
                    const qint64 n = id.toLongLong();
                    for (const TCalendarMailItem &i : catalogue)
                        if (i.ID == n)
                            (n >= 100 ? todos : events) << i;
                }
            },
            [this](const TICalendarRequest &r) {
                requests << r;
                // Mimics the writer's second way: attachments not put inside the calendar are
                // handed back as files, provided the caller gave a list for them.
                if (!r.AttachmentsInside && r.Attachments)
                    r.Attachments->append(TMailAttachmentFile{"agenda.pdf", "pdf"});
                // Echoes the ids, so a test can see which items went into which file.
                return QByteArray("BEGIN:VCALENDAR ") + r.IDs.toUtf8();
            },
            [](qint64 id) { return id == 2 ? QString("20261214T090000Z:abc@host") : QString(); },
            [] {
                // Accounts 2 and 3 share an address that differs in letter case, to show which of
                // them is chosen.
                return QList<QPair<qint64, QStringList>>{
                    {1, {"me@work.example"}}, {2, {"Me@Home.example"}}, {3, {"me@home.example", "x@y"}}};
            },
        });
        TMailHandoffServices mail;
        mail.ReadDefaultMailAccountId = [](TDB *) { return qint64(1); };
        mail.ShowNewMessageEditor = [this](qint64 account, const QString &s, const QString &b,
                                           const TMailAttachmentFiles *a, const QString &r, bool now, bool) {
            // The attachments are copied at once, since the pointer belongs to the caller and need
            // not outlive the call.
            sent << Sent{account, s, b, r, a ? *a : TMailAttachmentFiles{}, a != nullptr, now};
        };
        SetMailHandoffServices(mail);
    }
    void TearDown() override
    {
        // The services hold pointers to this fixture, so they must be gone before it is destroyed.
        SetCalendarMailServices({});
        SetMailHandoffServices({});
    }
    QStringList names(const Sent &s)
    {
        QStringList n;
        for (const auto &a : s.attachments)
            n << a.FileName;
        return n;
    }

    bool hasAccount = true;
    int staleRemovals = 0;
    // Item 3 is the one marked as having attachments, which brings up the question box; its title
    // has a slash in it, and like item 100 it names no organizer.
    QList<TCalendarMailItem> catalogue = {
        {1, "Team meeting", "Team meeting\r\nRoom 4", false, "boss@work.example"},
        {2, "Dentist", "Dentist", false, "dentist@example.org"},
        {3, "Trip: Paris/Lyon", "Trip", true, ""},
        {100, "Buy tickets", "Buy tickets", false, ""},
    };
    QList<TICalendarRequest> requests;
    QList<Sent> sent;
};

} // namespace

TEST_F(CalendarMail, EventAndToDoGoToTheComposer)
{
    MailCalendarItems("1,100", "", false, nullptr, false);
    ASSERT_EQ(sent.size(), 1);
    // One event and one to-do make two files, each the single item of its kind and so named after
    // its title.
    EXPECT_EQ(names(sent[0]), QStringList({"Team meeting.ics", "Buy tickets.ics"}));
    EXPECT_EQ(sent[0].attachments[0].Data, "BEGIN:VCALENDAR 1");
    // With two items no title fits the whole mail, so the subject stays empty.
    EXPECT_EQ(sent[0].subject, "");
    EXPECT_EQ(sent[0].body, "Team meeting\r\nRoom 4\r\n\r\n-------------------------\r\n\r\nBuy tickets");
    EXPECT_FALSE(sent[0].sendAtOnce);
    EXPECT_EQ(staleRemovals, 0);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_FALSE(requests[0].ToDos);
    EXPECT_TRUE(requests[1].ToDos);
    EXPECT_TRUE(requests[0].AttachmentsInside);
}

TEST_F(CalendarMail, NamesAndSubjects)
{
    struct Case
    {
        QString ids;
        QStringList names;
        // A single item lends its title to file and subject; several of a kind get a general file
        // name and no subject. An item named twice counts twice, so "100,100" already gives
        // "Tasks.ics".
        QString subject;
    } cases[] = {
        {"1", {"Team meeting.ics"}, "Team meeting"},
        {"1,2,1", {"Calendar.ics"}, ""},
        {"100", {"Buy tickets.ics"}, "Buy tickets"},
        {"100,100", {"Tasks.ics"}, ""},
    };
    for (const Case &c : cases) {
        sent.clear();
        MailCalendarItems(c.ids, "", false, nullptr, false);
        ASSERT_EQ(sent.size(), 1) << c.ids.toStdString();
        EXPECT_EQ(names(sent[0]), c.names) << c.ids.toStdString();
        EXPECT_EQ(sent[0].subject, c.subject) << c.ids.toStdString();
    }
    // A title with path characters never makes a path of the attachment's name.
    sent.clear();
    // Queued before the call, which blocks in the question box. Yes lets the mail go on.
    QTimer::singleShot(0, qApp, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    MailCalendarItems("3", "", false, nullptr, false);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FALSE(sent[0].attachments[0].FileName.contains('/'));
}

TEST_F(CalendarMail, ReminderMailCarriesNoAttachment)
{
    // An address with neither invitation nor cancellation makes a reminder. With a to-do named,
    // the mail is about that to-do and uses text part 1; the event alone below uses part 0.
    MailCalendarItems("100,1", "ann@example.org", false, nullptr, false);
    MailCalendarItems("1", "ann@example.org", false, nullptr, false);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].subject, LangTextPart(922, 1) + ": Buy tickets");
    EXPECT_EQ(sent[0].body, LangTextPart(923, 1) + "\r\n\r\nBuy tickets");
    EXPECT_FALSE(sent[0].hadAttachmentList);
    EXPECT_TRUE(sent[0].sendAtOnce);
    EXPECT_EQ(sent[1].subject, LangTextPart(922, 0) + ": Team meeting");
    EXPECT_TRUE(requests.isEmpty());
}

TEST_F(CalendarMail, InvitationsAndCancellations)
{
    MailCalendarItems("3", "guest@example.org", true, nullptr, true);
    ASSERT_EQ(sent.size(), 1);
    // Invitations carry the items' attachments as mail attachments and go out at once.
    EXPECT_EQ(names(sent[0]), QStringList({"invite.ics", "agenda.pdf"}));
    EXPECT_EQ(sent[0].subject, "Trip: Paris/Lyon");
    EXPECT_TRUE(sent[0].sendAtOnce);
    EXPECT_TRUE(requests[0].Request);
    EXPECT_TRUE(requests[0].SingleOccurrence);
    // Invitations and cancellations each trigger this once, while the plain mailing to the
    // composer leaves it at 0.
    EXPECT_EQ(staleRemovals, 1);

    const QStringList cancelled{"guest@example.org"};
    MailCalendarItems("1", "guest@example.org", false, &cancelled, false);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].subject, LangText(6307) + ": Team meeting");
    // Compares addresses: the request points at the caller's own list, which therefore has to live
    // as long as the request is used.
    EXPECT_EQ(requests[1].Cancel, &cancelled);
    EXPECT_EQ(staleRemovals, 2);

    // Without an account to send from, the invitation is dropped and the count stays at 2.
    hasAccount = false;
    MailCalendarItems("1", "guest@example.org", true, nullptr, false);
    EXPECT_EQ(sent.size(), 2);
}

TEST_F(CalendarMail, CancelInTheAttachmentQuestionSendsNothing)
{
    QString question;
    QTimer::singleShot(0, qApp, [&question] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        question = box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    // Of the two items just one has attachments, which is enough for the question; Cancel then
    // stops the mail for both.
    MailCalendarItems("1,3", "", false, nullptr, false);
    EXPECT_EQ(question, LangText(1746));
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(CalendarMail, MeetingResponses)
{
    QString rec, uid;
    SplitICalendarIdentifier("R1:U:2", rec, uid);
    EXPECT_EQ(rec, "R1");
    EXPECT_EQ(uid, "U:2");
    // Only the first colon divides, so "U:2" above kept its own. With no colon the whole text is
    // the UID, and the "R1" left from before must be cleared.
    SplitICalendarIdentifier("plain-uid", rec, uid);
    EXPECT_EQ(rec, "");
    EXPECT_EQ(uid, "plain-uid");

    SendMeetingResponse(2, "me@home.example", cpsAccepted, true);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].account, 3); // the last account with that address, letter case ignored
    EXPECT_EQ(sent[0].recipients, "dentist@example.org");
    EXPECT_EQ(names(sent[0]), QStringList{"invite.ics"});
    EXPECT_TRUE(sent[0].sendAtOnce);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].Reply);
    EXPECT_EQ(requests[0].UID, "abc@host");
    EXPECT_EQ(requests[0].RecurrenceID, "20261214T090000Z");
    EXPECT_EQ(requests[0].Status, cpsAccepted);
    EXPECT_EQ(requests[0].Attendee, "me@home.example");

    SendMeetingResponse(1, "nobody@example.org", cpsDeclined, false);
    ASSERT_EQ(sent.size(), 2);
    // No account has this address, so 0 is passed on and the reply still goes out.
    EXPECT_EQ(sent[1].account, 0);
    // Item 1 has no stored identifier, so its id serves as the UID.
    EXPECT_EQ(requests[1].UID, "1");

    // Without an organizer nothing is sent.
    SendMeetingResponse(3, "me@home.example", cpsAccepted, false);
    SendMeetingResponse(100, "me@home.example", cpsAccepted, false);
    EXPECT_EQ(sent.size(), 2);
}
