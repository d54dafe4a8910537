// Meeting replies and cancellations received by mail, applied to stored events and to-dos; the
// forged ones (a reply for another attendee, a cancellation not sent by the organizer) refused.

#include "mail/model/mail_rules.h"

#include "app/core/datetime.h"
#include "db/sql_log.h"
#include "items/core/attachments.h"
#include "items/modules/base_task.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/participants.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "tests/mail/model/mail_account_fixture.h"
#include "tests/mail/model/message_fixture.h"

namespace {

using mailmodeltest::crlf;

// The sender is given apart from the calendar text, so a test can pair any sender with any
// attendee. The calendar goes in as base64, which carries its own line ends through untouched when
// message() converts those of the mail. The Message-ID is a hash of the calendar text, so the same
// text from two senders yields the same id.
QByteArray calendarMail(const QByteArray &from, const QByteArray &ics)
{
    return "From: " + from + "\nTo: me@example.org\nSubject: answer\nMessage-ID: <r" +
           QByteArray::number(qHash(ics)) +
           "@x>\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b1\"\n\n--b1\n"
           "Content-Type: text/plain\n\nsee\n--b1\nContent-Type: text/calendar; name=\"invite.ics\"\n"
           "Content-Disposition: attachment; filename=\"invite.ics\"\nContent-Transfer-Encoding: base64\n\n" +
           ics.toBase64() + "\n--b1--\n";
}

QByteArray reply(const QByteArray &uid, const QByteArray &attendee, const QByteArray &partstat)
{
    return "BEGIN:VCALENDAR\r\nMETHOD:REPLY\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nATTENDEE;PARTSTAT=" + partstat + ":mailto:" + attendee +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The organizer is fixed in the text, so a genuine and a false cancellation differ in the sender
// of the mail alone.
QByteArray cancel(const QByteArray &uid)
{
    return "BEGIN:VCALENDAR\r\nMETHOD:CANCEL\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nORGANIZER:mailto:org@example.org\r\nATTENDEE;PARTSTAT=NEEDS-ACTION:mailto:me@example.org\r\n"
           "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

class InvitationReplyTest : public mailmodeltest::MailAccountTest
{
protected:
    void SetUp() override
    {
        MailAccountTest::SetUp();
        TMailAccount &account = storedAccount(QStringLiteral("A"));
        TMailIdentity *identity = account.DefIdentity();
        // This address decides whose meetings are the user's own: items organised by it take
        // replies, those organised by somebody else do not.
        identity->SetEmail(QStringLiteral("me@example.org"));
        identity->Store(false);
        account.SetName(QStringLiteral("A2"));
        account.Store(false);
        idAccount = account.idAccount();
        inbox = account.GetSpecialFolders(mftInbox);
        // TakeToasts hands out the waiting toasts and empties the queue. Whatever the set-up or an
        // earlier test left behind has to go, or the later counts would be off.
        MailServices::TakeToasts();
    }

    // A stored meeting (or to-do) organised by the organizer (by default someone else) with bob as
    // attendee.
    qint64 storedItem(bool todo, const QString &organizer = QStringLiteral("org@example.org"))
    {
        TTaskList events(fresh.get(), false);
        TToDoList todos(fresh.get(), false);
        TBaseTask *task = todo ? static_cast<TBaseTask *>(todos.AddNew()) : events.AddNew();
        task->SetTitle(QStringLiteral("Planning"));
        task->SetStartTime(qrvl::EncodeDate(2025, 3, 3) + qrvl::EncodeTime(9, 0));
        task->SetEndTime(qrvl::EncodeDate(2025, 3, 3) + qrvl::EncodeTime(10, 0));
        if (todo)
            static_cast<TToDo *>(task)->SetidList(todos.DefaultidList());
        else
            task->idCalendar();
        task->SetOrganizerEMail(organizer);
        // Bob's status is left at its default, which reads back as tpsNeedsAction as long as no
        // reply has been applied.
        TParticipant *bob = task->Participants().AddNew();
        bob->SetEmail(QStringLiteral("bob@example.org"));
        bob->SetName(QStringLiteral("Bob"));
        // The number becomes the UID of the calendar texts, which is how a reply finds its item.
        // It is taken here because the lists end with this function.
        const qint64 id = task->idItem();
        events.Store(false);
        todos.Store(false);
        return id;
    }
    // Loads into a new list each time, so a check sees what was written to the database. The item
    // belongs to the returned list, and the caller has to keep that while it uses the item. The
    // count is checked with EXPECT because ASSERT cannot leave a function that returns a value.
    std::unique_ptr<TBaseTaskList> load(qint64 id, bool todo)
    {
        std::unique_ptr<TBaseTaskList> list;
        if (todo)
            list = std::make_unique<TToDoList>(fresh.get(), false);
        else
            list = std::make_unique<TTaskList>(fresh.get(), false);
        list->Load(QString::number(id));
        EXPECT_EQ(list->Count(), 1);
        return list;
    }
    // The message is made in the caller's list and is not stored; the reference is good for as
    // long as that list lives.
    TMessage &message(TMessageList &list, const QByteArray &source)
    {
        TMessage *m = list.AddNew();
        m->SetidAccount(idAccount);
        m->SetidFolder(inbox);
        m->SetSourceText(crlf(source));
        return *m;
    }

    qint32 idAccount = 0, inbox = 0;
};

TEST(InvitationReplyValue, Table)
{
    // The codes are 0 for no valid answer, 1 accepted, 2 tentative, 3 declined and 4 cancelled. An
    // answer counts when the ATTENDEE address equals the sender's, case aside; METHOD:CANCEL
    // outranks the ACCEPTED beside it. The key is filled even when the code is 0. It is the
    // RECURRENCE-ID value followed by the UID: the folded "lo" and "ng" join to "long" and give
    // "20250303T090000long". A colon inside a quoted parameter does not start the value.
    struct Case
    {
        const char *data;
        const char *sender;
        int code;
        const char *key;
    } cases[] = {
        {"UID:k1\r\nATTENDEE;PARTSTAT=ACCEPTED:mailto:Bob@X.org\r\n", "bob@x.org", 1, "k1"},
        {"UID:k1\r\nATTENDEE;PARTSTAT=TENTATIVE:mailto:bob@x.org\r\n", "BOB@x.org", 2, "k1"},
        {"UID:k1\r\nATTENDEE;PARTSTAT=DECLINED:mailto:bob@x.org\r\n", "bob@x.org", 3, "k1"},
        {"UID:k1\r\nATTENDEE;PARTSTAT=DECLINED:mailto:bob@x.org\r\n", "eve@x.org", 0, "k1"},
        {"METHOD:CANCEL\r\nUID:k2\r\nATTENDEE;PARTSTAT=ACCEPTED:mailto:bob@x.org\r\n", "bob@x.org", 4, "k2"},
        {"UID:lo\r\n ng\r\nRECURRENCE-ID:20250303T090000\r\nATTENDEE;PARTSTAT=ACCEPTED:mailto:b\r\n "
         "@x.org\r\n",
         "b@x.org", 1, "20250303T090000long"},
        {"ATTENDEE;PARTSTAT=ACCEPTED:mailto:bob@x.org\r\n", "bob@x.org", 1, ""},
        // Values stand after the parameters, whatever their length.
        {"UID;X-A=1:abc\r\nATTENDEE;PARTSTAT=ACCEPTED:mailto:bob@x.org\r\n", "bob@x.org", 1, "abc"},
        {"UID;X-A=\"p:q\":abc\r\n", "bob@x.org", 0, "abc"},
        {"UID:k3\r\nRECURRENCE-ID;TZID=Europe/Berlin:20250303T090000\r\n", "bob@x.org", 0,
         "20250303T090000k3"},
        {"uid:k4\r\nattendee;partstat=declined:MAILTO:bob@x.org\r\n", "bob@x.org", 3, "k4"},
        // Neither another property that starts alike nor another address that contains the sender's.
        {"UIDX:no\r\nUID:k5\r\n", "bob@x.org", 0, "k5"},
        {"UID:k6\r\nATTENDEE;PARTSTAT=ACCEPTED:mailto:jimbob@x.org\r\n", "bob@x.org", 0, "k6"},
        {"UID:k7\r\nATTENDEE;PARTSTAT=ACCEPTED:mailto:bob@x.org.evil\r\n", "bob@x.org", 0, "k7"},
    };
    for (const Case &c : cases) {
        QString key;
        EXPECT_EQ(InvitationReplyValue(c.data, QString::fromLatin1(c.sender), key), c.code) << c.data;
        EXPECT_EQ(key, QString::fromLatin1(c.key)) << c.data;
    }
}

TEST_P(InvitationReplyTest, RepliesChangeOnlyTheSendersAnswer)
{
    for (bool todo : {false, true}) {
        SCOPED_TRACE(todo ? "to-do" : "event");
        // The capitals differ from the identity's address, and the item must still count as the
        // user's own.
        const qint64 id = storedItem(todo, QStringLiteral("Me@Example.org"));
        const QByteArray uid = QByteArray::number(id);
        TMessageList messages(fresh.get());

        // Bob accepts.
        TMessage &accept = message(
            messages, calendarMail("Bob <bob@example.org>", reply(uid, "bob@example.org", "ACCEPTED")));
        ApplyInvitationReply(accept);
        EXPECT_TRUE(accept.HasProcessedInvite());
        {
            auto list = load(id, todo);
            TParticipant *bob = list->Get(0)->Participants().FindByAddress(QStringLiteral("bob@example.org"));
            ASSERT_NE(bob, nullptr);
            EXPECT_EQ(bob->Status(), tpsAccepted);
        }
        const QStringList toasts = MailServices::TakeToasts();
        ASSERT_EQ(toasts.size(), 1);
        // The text is the outcome, "=" and the sender as the From line shows him. A to-do gets the
        // same wording as an event.
        EXPECT_EQ(toasts[0], QStringLiteral("Meeting accepted=Bob <bob@example.org>"));

        // Mallory sends a reply in Bob's name: refused. A reply naming Mallory herself is hers.
        TMessage &forged =
            message(messages, calendarMail("mallory@example.org", reply(uid, "bob@example.org", "DECLINED")));
        // Sender and ATTENDEE differ, so the reply holds no valid answer; Bob's status and the
        // message's mark stay as they were.
        ApplyInvitationReply(forged);
        EXPECT_FALSE(forged.HasProcessedInvite());
        TMessage &carl =
            message(messages, calendarMail("carl@example.org", reply(uid, "carl@example.org", "DECLINED")));
        ApplyInvitationReply(carl);
        EXPECT_TRUE(carl.HasProcessedInvite());
        {
            auto list = load(id, todo);
            TParticipantList &people = list->Get(0)->Participants();
            EXPECT_EQ(people.FindByAddress(QStringLiteral("bob@example.org"))->Status(), tpsAccepted);
            // Carl was not among the attendees but answers for himself, so he is added as an
            // optional one together with his answer.
            TParticipant *added = people.FindByAddress(QStringLiteral("carl@example.org"));
            ASSERT_NE(added, nullptr);
            EXPECT_EQ(added->Status(), tpsDeclined);
            EXPECT_TRUE(added->Optional());
            EXPECT_EQ(people.FindByAddress(QStringLiteral("mallory@example.org")), nullptr);
        }
        // Clears what the later replies left, since the next pass of the loop expects exactly one
        // toast.
        MailServices::TakeToasts();
    }
}

// A meeting somebody else organised is not the user's to keep answers for: a reply to it, even
// from its own attendee, changes nothing; neither does a reply to a message id or a made-up id.
TEST_P(InvitationReplyTest, RepliesToOthersMeetingsChangeNothing)
{
    const qint64 id = storedItem(false);
    TMessageList messages(fresh.get());
    // First a real item of another organizer, then a number without an item, then a UID that is no
    // number. Bob answers for himself each time, so the refusal cannot come from the comparison of
    // sender and attendee.
    for (const QByteArray &uid : {QByteArray::number(id), QByteArray("999999999"), QByteArray("unknown")}) {
        SCOPED_TRACE(uid.constData());
        TMessage &answer =
            message(messages, calendarMail("bob@example.org", reply(uid, "bob@example.org", "ACCEPTED")));
        ApplyInvitationReply(answer);
        EXPECT_FALSE(answer.HasProcessedInvite());
    }
    auto list = load(id, false);
    EXPECT_EQ(list->Get(0)->Participants().FindByAddress(QStringLiteral("bob@example.org"))->Status(),
              tpsNeedsAction);
    EXPECT_TRUE(MailServices::TakeToasts().isEmpty());
}

TEST_P(InvitationReplyTest, OnlyTheOrganizerCancels)
{
    const qint64 id = storedItem(false);
    const QByteArray uid = QByteArray::number(id);
    TMessageList messages(fresh.get());
    TMessage &forged = message(messages, calendarMail("mallory@example.org", cancel(uid)));
    ApplyInvitationReply(forged);
    // The temporary list lives until the end of the full expression, long enough for the item it
    // owns.
    EXPECT_FALSE(load(id, false)->Get(0)->OrganizerCancelled());
    EXPECT_TRUE(MailServices::TakeToasts().isEmpty());

    TMessage &real = message(messages, calendarMail("Org <org@example.org>", cancel(uid)));
    ApplyInvitationReply(real);
    auto list = load(id, false);
    EXPECT_TRUE(list->Get(0)->OrganizerCancelled());
    EXPECT_TRUE(list->Get(0)->TitleHTML().startsWith(QStringLiteral("<b>")))
        << list->Get(0)->TitleHTML().toStdString();
    // The cancellation took effect, yet the mark stays false, unlike after an applied answer of an
    // attendee.
    EXPECT_FALSE(real.HasProcessedInvite());
    // The toast names the item's title, whereas that of a reply names the sender. Taking it
    // empties the queue, so the check after the second cancellation starts from nothing.
    EXPECT_EQ(MailServices::TakeToasts(), QStringList{QStringLiteral("Meeting cancelled=Planning")});
    EXPECT_TRUE(list->Get(0)->TitleHTML().startsWith(QStringLiteral("<b>Cancelled: </b>")));
    // A second cancellation does nothing more.
    ApplyInvitationReply(real);
    EXPECT_TRUE(MailServices::TakeToasts().isEmpty());
}

// Wherever the reply stands in the message (a calendar part, an .ics file, an alternative, the
// whole message, or only among the stored files), it is found; a message without calendar data,
// however large its other files, changes nothing.
TEST_P(InvitationReplyTest, RepliesAreFoundWhereverTheyStand)
{
    // The item has no organizer, and it takes replies like one of the user's own.
    const qint64 id = storedItem(false, QString());
    const QByteArray uid = QByteArray::number(id);
    // 1 << 20 bytes are 1 MiB, left uninitialised, so the loop has to write each of them. The
    // pattern starts 0, 16, 32, 49 and is the same in each run; as base64 it grows to 1,398,104
    // characters.
    QByteArray large(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char((i * 131) >> 3);
    const QByteArray pdf = "--b1\nContent-Type: application/pdf\nContent-Transfer-Encoding: base64\n"
                           "Content-Disposition: attachment; filename=\"big.pdf\"\n\n" +
                           large.toBase64() + "\n";
    const auto head = [](const QByteArray &from, const QByteArray &type) {
        return "From: " + from + "\nTo: me@example.org\nSubject: answer\nMessage-ID: <" + from +
               ">\nMIME-Version: 1.0\nContent-Type: " + type + "\n\n";
    };
    const struct
    {
        const char *Name;
        QByteArray Source; // %1: the reply of the case's sender
        bool Stored;       // stored and read back first: its files live only in the database
        bool Answered;
        // Made ready for its store first, as a range of the intake does: its files are taken out
        // of its source and parse already, and the store writes the list the check reads.
        bool Prepared = false;
    } cases[] = {
        {"calendar part",
         "--b1\nContent-Type: text/plain\n\nsee\n--b1\nContent-Type: text/calendar; "
         "method=REPLY\n\n%1\n--b1--\n",
         false, true},
        {".ics file",
         "--b1\nContent-Type: text/plain\n\nsee\n--b1\nContent-Type: application/octet-stream\n"
         "Content-Transfer-Encoding: base64\nContent-Disposition: attachment; "
         "filename=\"reply.ics\"\n\n%b\n--b1--\n",
         false, true},
        {"alternative",
         "--b1\nContent-Type: multipart/alternative; boundary=\"b2\"\n\n--b2\nContent-Type: "
         "text/plain\n\nsee\n"
         "--b2\nContent-Type: text/html\n\n<p>see</p>\n--b2\nContent-Type: text/calendar; "
         "method=REPLY\n\n%1\n"
         "--b2--\n--b1--\n",
         false, true},
        {"whole message", "%1\n", false, true},
        {"none", "--b1\nContent-Type: text/plain\n\nno calendar here\n--b1--\n", false, false},
        {"large file only", "--b1\nContent-Type: text/plain\n\nsee\n" + pdf + "--b1--\n", false, false},
        {"large file and .ics",
         "--b1\nContent-Type: text/plain\n\nsee\n" + pdf +
             "--b1\nContent-Type: text/calendar; name=\"invite.ics\"\nContent-Disposition: attachment; "
             "filename=\"invite.ics\"\n\n%1\n--b1--\n",
         false, true},
        {"stored large file and .ics",
         "--b1\nContent-Type: text/plain\n\nsee\n" + pdf +
             "--b1\nContent-Type: text/calendar; name=\"invite.ics\"\nContent-Disposition: "
             "attachment; filename=\"invite.ics\"\n\n%1\n--b1--\n",
         true, true},
        {"stored large file only", "--b1\nContent-Type: text/plain\n\nsee\n" + pdf + "--b1--\n", true, false},
        {".ics file, made ready for its store",
         "--b1\nContent-Type: text/plain\n\nsee\n--b1\nContent-Type: application/octet-stream\n"
         "Content-Transfer-Encoding: base64\nContent-Disposition: attachment; "
         "filename=\"reply.ics\"\n\n%b\n--b1--\n",
         false, true, true},
        {"large file only, made ready for its store",
         "--b1\nContent-Type: text/plain\n\nsee\n" + pdf + "--b1--\n", false, false, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case has an attendee of its own, p1 to p11, because all of them share one stored
        // item: finding p7 on it proves case 7 and not an earlier one.
        const QByteArray sender = "p" + QByteArray::number(++n) + "@example.org";
        const QByteArray ics = reply(uid, sender, "TENTATIVE");
        QByteArray body = c.Source;
        // "%1" stands for the reply as text, "%b" for its base64 form. Base64 has no percent sign,
        // so the large file in the same body cannot be hit by mistake. replace changes the array
        // in place, which is why the case's source was copied first.
        body.replace("%1", ics).replace("%b", ics.toBase64());
        // One case has the calendar text as its whole body, so its header must name that type; the
        // others are built around the boundary b1.
        const QByteArray type =
            c.Source.startsWith("%1") ? "text/calendar; method=REPLY" : "multipart/mixed; boundary=\"b1\"";
        TMessageList messages(fresh.get());
        TMessage *m = &message(messages, head(sender, type) + body);
        // Declared outside the block because m points into this list for the rest of the case.
        std::unique_ptr<TMessageList> reloaded;
        if (c.Stored) {
            m->Store(false, true, true);
            reloaded = std::make_unique<TMessageList>(fresh.get());
            reloaded->Load(QString::number(m->idItem()));
            ASSERT_EQ(reloaded->Count(), 1);
            m = reloaded->Get(0);
            // Precondition of the stored cases: the reply no longer stands in the source, so it
            // has to be found through the stored files.
            ASSERT_FALSE(m->Source().Text().contains("METHOD:REPLY"));
        }
        if (c.Prepared) {
            m->SetKnownNew();
            m->PrepareNewForStore();
        }
        ApplyInvitationReply(*m);
        EXPECT_EQ(m->HasProcessedInvite(), c.Answered);
        // Both prepared cases have a single file. The search for a reply must leave the list at 1,
        // since the store still has to write from it.
        if (c.Prepared)
            EXPECT_EQ(m->Attachments().Count(), 1) << "the files the store writes stay";
        auto list = load(id, false);
        TParticipant *p = list->Get(0)->Participants().FindByAddress(QString::fromLatin1(sender));
        // An answered case must have added its sender, and the others must not; for those the
        // pointer is null, hence the test before Status is read.
        EXPECT_EQ(p != nullptr, c.Answered);
        if (p)
            EXPECT_EQ(p->Status(), tpsTentative);
        EXPECT_EQ(MailServices::TakeToasts().size(), c.Answered ? 1 : 0);
    }
}

// A message taken in without attachments of its own: a stored one has its stored files looked at,
// one just made with a new id asks the database nothing about a row that cannot be there.
TEST_P(InvitationReplyTest, NewMessageAsksNoRowOfItself)
{
    const QByteArray plain = "From: bob@example.org\nTo: me@example.org\nSubject: hello\n\nno meeting\n";
    // The log is searched for this exact text. The first message shows that the text is the right
    // one; without that, its absence later would prove nothing.
    const QString rowQuery = QStringLiteral("select idMessage from MessageView where idMessage=:P0");
    TMessageList messages(fresh.get());

    TMessage &asked = message(messages, plain);
    ApplyInvitationReply(asked);
    EXPECT_TRUE(GetRecentSQLLog().contains(rowQuery)) << "an unmarked message is looked up";
    // The message was not stored, so the look-up finds no row and the flag stays false.
    EXPECT_FALSE(asked.StoredAsKnown());

    // The first message's query would otherwise still be in the log, and the check for its absence
    // would fail.
    FreeSQLLog();
    TMessage &made = message(messages, plain);
    made.SetKnownNew();
    ApplyInvitationReply(made);
    EXPECT_FALSE(GetRecentSQLLog().contains(rowQuery)) << GetRecentSQLLog().toStdString();
    EXPECT_FALSE(made.StoredAsKnown());
    // Storing sets the flag, which marking the message as new and looking for a reply had left
    // false.
    made.StoreNew(false);
    EXPECT_TRUE(made.StoredAsKnown());
}

INSTANTIATE_TEST_SUITE_P(Plain, InvitationReplyTest, ::testing::Values(""));

} // namespace
