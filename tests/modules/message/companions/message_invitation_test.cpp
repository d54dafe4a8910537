// The invitation bar of the message window on a real database: its states for each kind of
// calendar message, the replies it writes (read back by Python's own iCalendar reader, and one sent
// to a real SMTP peer), the meeting imported when accepted, received answers and cancellations
// applied to the user's meetings, and forged ones that change nothing.

#include "tests/common/screenshot.h"
#include "tests/modules/mail/companions/invitation_fixture.h"
#include "tests/modules/message/companions/message_companion_fixture.h"

#include "mail/model/mail_rules.h"
#include "mail/model/mail_services.h"
#include "modules/mail/invitation_panel.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace mailviewtest;

// Drives the invitation bar through real message windows: a test stores a calendar mail with
// calendarMail, opens it with openInvitation, clicks a button of the bar and then checks the bar,
// the mail's processed flag and the stored meetings. A click that makes the window show its
// message again goes through clickAndReload, the other clicks through clickAnswer. Replies are
// looked up in the outbox by subject, so mails whose replies are read back need distinct subjects.
// The tests share the fixture's database and the global offline switch, which TearDown puts back.
class MessageInvitationTest : public InvitationTestOn<messagecompaniontest::MessageCompanionTest>
{
protected:
    void TearDown() override
    {
        // Set here and not at the end of the test that goes online, because a failed ASSERT leaves
        // that test early while TearDown still runs.
        MailServices::OfflineMode = true;
        InvitationTestOn::TearDown();
    }
    // Opens a message of account idB. It returns a value, so it can only use EXPECT; callers must
    // ASSERT the result themselves before they touch the bar.
    TMessageForm *openInvitation(qint64 Id)
    {
        TMessageForm *window = openWindow(idB, Id);
        EXPECT_NE(window, nullptr);
        // A fixed size keeps the layout and the screenshots the same from run to run; a null
        // window is passed on to the caller.
        if (window)
            window->resize(900, 600);
        return window;
    }
    // Clicks the button (left of a drop-down's arrow) and waits until the window shows its
    // message again.
    static bool clickAndReload(TMessageForm *Window, QToolButton *Button)
    {
        int shown = 0;
        // Connected before the click, so that a body shown while the click is still being handled
        // is counted as well.
        const QMetaObject::Connection connection =
            QObject::connect(Window, &TMessageForm::bodyShown, Window, [&shown] { ++shown; });
        QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(Button->width() / 3, Button->height() / 2));
        const bool reloaded = qrvltest::waitUntil([&] { return shown > 0; });
        // The slot holds a reference to the local counter and the window outlives this call, so a
        // later bodyShown would write to a dead variable if the connection stayed.
        QObject::disconnect(connection);
        return reloaded;
    }
    // The same click without waiting for a new display, for answers whose result is checked
    // directly or awaited in another way, such as the arrival at the SMTP peer.
    static void clickAnswer(QToolButton *Button)
    {
        QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(Button->width() / 3, Button->height() / 2));
    }
    // The reply of the outbox whose subject answers Subject.
    QByteArray replyTo(const QString &Subject)
    {
        // The first exact match wins and an empty array means that there is none, so callers check
        // for emptiness before they parse the source.
        TMessageList queued(fresh.get());
        for (TMessage *reply : outbox(queued))
            if (reply->Subject() == QStringLiteral("Re: ") + Subject)
                return reply->SourceFull();
        return {};
    }
};

TEST_F(MessageInvitationTest, TheBarShowsEachStateOfTheMessage)
{
    const qint64 own = storedMeeting(QStringLiteral("me@example.org"));
    const qint64 others = storedMeeting(QStringLiteral("org@example.net"));
    const QByteArray invite = inviteFixture("invite.ics");
    // The meeting's item number goes in as the identifier, which is how the bar finds the stored
    // meeting the answer belongs to.
    const QByteArray reply =
        inviteFixture("reply.ics", QByteArray::number(own), "bob@example.net", "ACCEPTED");
    const QByteArray cancel = inviteFixture("cancel.ics", QByteArray::number(others));
    const QByteArray org = "Olga <org@example.net>", bob = "Bob <bob@example.net>";
    const QString hidden;
    // Buttons: A accept and tentative, R the reject button. Shot: the screenshot's name.
    const struct
    {
        const char *Name;
        qint64 Folder;
        QByteArray From, Ics;
        // True stores the mail as already dealt with: the same invitation then shows another label
        // and no buttons.
        bool Processed;
        QString Label; // empty: no bar
        const char *Buttons;
        QString RejectCaption;
        const char *Shot;
    } cases[] = {
        {"invitation", inboxB, org, invite, false, LangText(6122), "AR", LangText(6124), "invitation"},
        {"answered invitation", inboxB, org, invite, true, LangText(6190), "", {}, "answered"},
        {"invitation in Sent", sentB, org, invite, false, hidden, "", {}, nullptr},
        {"received answer", inboxB, bob, reply, false, LangTextPart(6179, 0), "R", inviteLower(22), "answer"},
        {"cancellation", inboxB, org, cancel, false, LangText(6191), "R", inviteLower(22), "cancellation"},
        {"unknown meeting cancelled",
         inboxB,
         org,
         inviteFixture("cancel.ics", "unknown-meeting@example.net"),
         false,
         LangText(6126),
         "",
         {},
         nullptr},
    };
    // The case name serves both as the trace text and as the mail's subject.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const qint64 id = calendarMail(c.Folder, c.From, c.Name, c.Ics, false, c.Processed);
        // Both ways open the same kind of window; the Sent case has no bar to measure or picture,
        // so it does without the fixed size.
        TMessageForm *window = c.Folder == inboxB ? openInvitation(id) : openWindow(idB, id);
        ASSERT_NE(window, nullptr);
        TInvitationPanel *bar = window->EventPnl;
        expectInvitationBar(bar, c.Label, c.Buttons, c.RejectCaption);
        // An ASSERT inside the helper leaves only the helper, so the loop has to look for a fatal
        // failure itself before it goes on.
        if (HasFatalFailure())
            return;
        // A hidden bar has no position worth comparing with the body's.
        if (c.Label.isEmpty())
            continue;
        // Above the body, below the header.
        EXPECT_GT(window->Body->mapTo(window, QPoint()).y(), bar->mapTo(window, QPoint()).y());
        if (c.Shot)
            qrvltest::saveScreenshot(window, QStringLiteral("message_invitation_") + QLatin1String(c.Shot));
    }
}

// Each decline writes a reply with the user's line only (added right after the event begins when
// the invitation does not name the user, with a name only when one is known), folded to 75 octets,
// and imports nothing.
TEST_F(MessageInvitationTest, DecliningWritesTheUsersLineAndImportsNothing)
{
    const QByteArray invite = inviteFixture("invite.ics");
    QByteArray unnamed = invite;
    // Cuts the user's whole line together with its line end. With the line starting at 200 and its
    // CRLF at 260, 260 + 2 - 200 = 62 bytes go. The assertion keeps a missing line (-1) from
    // reaching remove.
    const qsizetype own = unnamed.indexOf("ATTENDEE;CN=\"Me Myself\"");
    ASSERT_GE(own, 0);
    unnamed.remove(own, unnamed.indexOf("\r\n", own) + 2 - own);
    // The invitation's line with its role and RSVP kept and the status set to DECLINED. It is 94
    // octets long, so a reply that carries it must fold it.
    const QByteArray listedLine =
        "ATTENDEE;CN=\"Me Myself\";ROLE=REQ-PARTICIPANT;PARTSTAT=DECLINED;RSVP=TRUE:mailto:me@example.org";
    const struct
    {
        const char *Name;
        QByteArray Ics;
        bool IdentityName;
        // The leading CRLF ties the match to the start of a line. For an unlisted user
        // BEGIN:VEVENT is included, which also fixes the place of the added line. The invitation
        // in capitals expects the lower-case address: the user is matched without regard to case
        // and written with the account's own spelling.
        QByteArray Expected; // the user's line, unfolded, with the line before it
    } cases[] = {
        {"listed", invite, true, "\r\n" + listedLine + "\r\n"},
        {"listed in capitals", QByteArray(invite).replace("mailto:me@example.org", "mailto:ME@Example.ORG"),
         true, "\r\n" + listedLine + "\r\n"},
        {"not listed, with a name", unnamed, true,
         "\r\nBEGIN:VEVENT\r\nATTENDEE;CN=\"Me Myself\";PARTSTAT=DECLINED:mailto:me@example.org\r\n"},
        {"not listed, without a name", unnamed, false,
         "\r\nBEGIN:VEVENT\r\nATTENDEE;PARTSTAT=DECLINED:mailto:me@example.org\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The names are stored as empty and not put back within the loop, so the case without a
        // name has to stay the last one.
        if (!c.IdentityName) {
            TMailIdentity *identity = accounts->FindAccount(idB)->DefIdentity();
            identity->SetUserName(QString());
            identity->SetOrganization(QString());
            identity->Store(false);
        }
        const qint64 id = calendarMail(inboxB, "Olga <org@example.net>", c.Name, c.Ics);
        TMessageForm *window = openInvitation(id);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->EventPnl->RejectEventBtn->isVisible());
        clickAnswer(window->EventPnl->RejectEventBtn);
        // Read straight after the click, so the mail must be marked by the time the click returns.
        EXPECT_TRUE(processed(id));
        // Answered: only the state is told now.
        EXPECT_FALSE(window->EventPnl->RejectEventBtn->isVisible());
        EXPECT_EQ(window->EventPnl->EventLab->text(), LangText(6190));

        const QByteArray source = replyTo(QString::fromLatin1(c.Name));
        ASSERT_FALSE(source.isEmpty());
        // Skips only the first of the two CRLFs that end the headers. The body then starts with a
        // CRLF, and patterns beginning with one also match its first line.
        const QByteArray body = source.mid(source.indexOf("\r\n\r\n") + 2);
        for (const QByteArray &line : body.split('\n')) {
            EXPECT_LE(line.size(), 76) << line.constData(); // 75 octets and the CR
            // Unfolding takes away one space per continuation line, so a second one would remain
            // inside the value.
            EXPECT_FALSE(line.startsWith("  ")) << line.constData();
        }
        // Works on a copy, because replace changes the array in place and the folded body was
        // checked above.
        const QByteArray unfolded = QByteArray(body).replace("\r\n ", "");
        EXPECT_TRUE(unfolded.contains(c.Expected)) << unfolded.constData();
        // Exactly one attendee line may remain: the other invited people do not belong in the
        // user's answer.
        EXPECT_EQ(unfolded.count("\r\nATTENDEE"), 1) << unfolded.constData();
        EXPECT_EQ(pythonReadsReply(source), QByteArray("REPLY 1 mailto:me@example.org DECLINED REPLY True"));
    }
    // The user's own long line needed folding.
    EXPECT_TRUE(replyTo(QStringLiteral("listed")).contains("\r\n "));
    // Checked once after all four declines; 0 means that no item carries the invitation's
    // identifier.
    EXPECT_EQ(InvitationItemOfKey(*fresh, QStringLiteral("budget-2027@example.net")), 0);
}

TEST_F(MessageInvitationTest, AcceptingImportsTheMeetingAndTheReplyReachesTheServer)
{
    startSmtpSink(*accounts->FindAccount(idB));
    ASSERT_TRUE(m_sink && m_sink->Started());
    // Goes online only once the local peer is known to be listening, so that the reply has
    // somewhere to go.
    MailServices::OfflineMode = false;
    const qint64 id =
        calendarMail(inboxB, "Olga <org@example.net>", "Budget review", inviteFixture("invite.ics"));
    TMessageForm *window = openInvitation(id);
    ASSERT_NE(window, nullptr);
    QToolButton *accept = window->EventPnl->AcceptEventBtn;
    ASSERT_TRUE(accept->isVisible() && accept->isEnabled());
    clickAnswer(accept);

    // The reply leaves through the mail engine while the test goes on, so its arrival has to be
    // awaited before the received messages are read.
    ASSERT_TRUE(waitSent(1));
    const QList<QByteArray> sent = sentMessages();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].contains("Subject: Re: Budget review")) << sent[0].constData();
    EXPECT_EQ(pythonReadsReply(sent[0]), QByteArray("REPLY 1 mailto:me@example.org ACCEPTED REPLY True"));
    // Unlike a decline, accepting also stores the meeting, with the user's status set to accepted.
    expectImportedWith(tpsAccepted);
    EXPECT_TRUE(processed(id));
    EXPECT_FALSE(accept->isVisible());
    EXPECT_EQ(window->EventPnl->EventLab->text(), LangText(6190));
}

TEST_F(MessageInvitationTest, TheOrganizersCancellationMarksThenDeletes)
{
    const qint64 event = storedMeeting(QStringLiteral("org@example.net"));
    // The sender is the meeting's organizer, which is the condition for the bar to offer anything
    // here.
    const qint64 id = calendarMail(inboxB, "Olga <org@example.net>", "Cancelled: Budget review",
                                   inviteFixture("cancel.ics", QByteArray::number(event)));
    TMessageForm *window = openInvitation(id);
    ASSERT_NE(window, nullptr);
    QToolButton *reject = window->EventPnl->RejectEventBtn;
    ASSERT_TRUE(reject->isVisible());
    // The same button works in two steps. The first click only marks the meeting as cancelled; the
    // mail stays unprocessed and the bar stays, with a new caption on the button.
    ASSERT_TRUE(clickAndReload(window, reject));
    expectMeetingMarkedCancelled(event);
    EXPECT_FALSE(processed(id));
    ASSERT_TRUE(reject->isVisible());
    EXPECT_EQ(reject->text(), inviteLower(6193));
    EXPECT_EQ(window->EventPnl->EventLab->text(), LangText(6191));
    qrvltest::saveScreenshot(window, QStringLiteral("message_invitation_cancelled"));

    // The second click deletes: the meeting's Status becomes 1 and only now is the mail marked as
    // processed.
    ASSERT_TRUE(clickAndReload(window, reject));
    EXPECT_EQ(readInt(QStringLiteral("select Status from Tasks where idTask=:P0"), event), 1);
    EXPECT_TRUE(processed(id));
    // The meeting went to the trash: nothing is left to apply the cancellation to.
    EXPECT_FALSE(window->EventPnl->isVisible());
}

TEST_F(MessageInvitationTest, AnAnswerFromANewAttendeeAddsItOptional)
{
    const qint64 event = storedMeeting(QStringLiteral("me@example.org"));
    // Carl is not yet an attendee of the stored meeting, and his address is both the sender and
    // the one who answers, so the answer may be applied.
    const qint64 id =
        calendarMail(inboxB, "Carl <carl@example.net>", "Accepted: Budget review",
                     inviteFixture("reply.ics", QByteArray::number(event), "carl@example.net", "TENTATIVE"));
    TMessageForm *window = openInvitation(id);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->EventPnl->EventLab->text(), LangTextPart(6179, 1));
    // The reject button doubles as the button that applies a received answer; the expected result
    // is Carl added as an optional attendee with the tentative status.
    ASSERT_TRUE(clickAndReload(window, window->EventPnl->RejectEventBtn));
    expectOptionalAnswer(event, QStringLiteral("carl@example.net"), tpsTentative);
    EXPECT_TRUE(processed(id));
    EXPECT_FALSE(window->EventPnl->RejectEventBtn->isVisible());
    EXPECT_EQ(window->EventPnl->EventLab->text(), LangText(6190));
}

// Answers only from the answering attendee to the user's own meeting, cancellations only from the
// organizer: the bar says why nothing is offered, and the click changes nothing.
TEST_F(MessageInvitationTest, ForgedAnswersChangeNothing)
{
    const qint64 own = storedMeeting(QStringLiteral("me@example.org"));
    const qint64 others = storedMeeting(QStringLiteral("org@example.net"));
    // The answering attendee is fixed to bob, so a case becomes a forgery through its sender or
    // through the meeting it names.
    const auto reply = [](qint64 Uid, const char *Status) {
        return inviteFixture("reply.ics", QByteArray::number(Uid), "bob@example.net", Status);
    };
    const struct
    {
        const char *Name;
        QByteArray From, Ics;
    } cases[] = {
        {"cancellation not from the organizer", "mallory@example.net",
         inviteFixture("cancel.ics", QByteArray::number(others))},
        {"answer sent for another attendee", "mallory@example.net", reply(own, "DECLINED")},
        {"answer on another's meeting", "Bob <bob@example.net>", reply(others, "TENTATIVE")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const qint64 id = calendarMail(inboxB, c.From, c.Name, c.Ics);
        TMessageForm *window = openInvitation(id);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->EventPnl->isVisible());
        EXPECT_EQ(window->EventPnl->EventLab->text(), LangText(6277));
        EXPECT_FALSE(window->EventPnl->RejectEventBtn->isVisible());
        // The button is hidden and cannot be clicked, so the handler is called by the button's
        // name. This shows that the handler checks the sender itself and does not rely on the
        // button being out of sight.
        window->TentEventBtnClick(QStringLiteral("RejectEventBtn"));
        EXPECT_FALSE(processed(id));
    }
    // Checked after all cases, so that a change made by one of them shows on either meeting.
    for (qint64 id : {own, others})
        expectMeetingUntouched(id);
}

// Without a body of its own, the window's text view shows the meeting.
TEST_F(MessageInvitationTest, AnInvitationWithoutBodyShowsTheMeetingAsText)
{
    // The last argument stores the mail with the calendar part and no text body.
    const qint64 id =
        calendarMail(inboxB, "Olga <org@example.net>", "Budget review", inviteFixture("invite.ics"), true);
    TMessageForm *window = openInvitation(id);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->EventPnl->isVisible());
    ASSERT_EQ(window->Body->Shown(), TMessageBodyView::TShown::Text);
    const QStringList lines = window->Body->TextView()->toPlainText().split(u'\n');
    // Guards the index 6 used below, which needs at least seven lines; the text is printed when
    // there are fewer.
    ASSERT_GE(lines.size(), 7) << window->Body->TextView()->toPlainText().toStdString();
    EXPECT_EQ(lines[0], LangText(6128));
    EXPECT_EQ(lines[1], LangText(6129) + QStringLiteral(" Budget review"));
    EXPECT_EQ(lines[2], LangText(6130) + QStringLiteral(" Room 4"));
    EXPECT_EQ(lines[6], LangText(6134) + QStringLiteral(" Numbers for the new year."));
}

} // namespace
