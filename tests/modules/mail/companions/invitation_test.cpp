// The invitation panel over the preview on a real database: which messages show it and in which
// state, the answers to an invitation (the reply queued in the Outbox and sent to a real SMTP peer,
// the meeting imported when accepted), received replies and cancellations applied to the user's
// meetings, and the forged ones that change nothing.

#include "tests/common/screenshot.h"
#include "tests/modules/mail/companions/invitation_fixture.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "items/modules/base_task.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/participants.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_rules.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "mail/model/mail_account_list.h"
#include "modules/mail/core/invitation_logic.h"
#include "modules/mail/invitation_panel.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_preview_pane.h"
#include "ui/common/attachments_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

namespace {

using namespace mailviewtest;

// Drives the invitation panel through the mail form: each test stores its messages and meetings
// first, calls open(), brings a message into the preview with showMessage and then works the
// panel's buttons. What happened is read back from the panel's label and buttons, from the
// processed mark of the message, and from the database, where queued answers are looked up through
// a TMessageList of their own. Tests that send an answer replace form->StartAccountRun after
// open() and before the click, which decides whether a send run is recorded, ignored or really
// started.
class InvitationTest : public InvitationTestOn<CompanionTest>
{
protected:
    // The message focused in its folder and shown in the preview.
    bool showMessage(qint64 Folder, qint64 Id)
    {
        // The folder has to be focused before the message is looked up, because the row selected
        // below is taken from the form's message model. A message that is not listed ends the
        // helper with false, before a null pointer gets to indexOf.
        if (!focusFolder(Folder))
            return false;
        TMessage *message = listed(Id);
        if (!message)
            return false;
        form->MessagesVT->setCurrentIndex(form->MessageModel->indexOf(message, 0));
        // Selecting the row is not enough: the preview may follow later, so the helper waits until
        // it reports this very message. Callers assert the result, otherwise their clicks could
        // land on the panel of the message shown before.
        return qrvltest::waitUntil([&] { return form->PreviewPane->ShownMessageId() == Id; });
    }
};

// All messages are stored first and the form is opened once; the rows are then shown one after
// another in the same window. This also checks that nothing of one message's panel, such as a
// button or its caption, stays behind for the next.
TEST_F(InvitationTest, WhatThePanelShowsForEachMessage)
{
    const qint64 own = storedMeeting(QStringLiteral("me@example.org"));
    const qint64 others = storedMeeting(QStringLiteral("org@example.net"));
    const QByteArray ownUid = QByteArray::number(own), othersUid = QByteArray::number(others);
    const QByteArray invite = inviteFixture("invite.ics");
    const auto reply = [](const QByteArray &Uid, const char *Status) {
        return inviteFixture("reply.ics", Uid, "bob@example.net", Status);
    };
    const QByteArray unknownCancel = inviteFixture("cancel.ics", "unknown-meeting@example.net");
    const QByteArray cancel = inviteFixture("cancel.ics", othersUid);
    const QByteArray org = "org@example.net", bob = "Bob <bob@example.net>", mallory = "mallory@example.net";
    // The string named hidden is left empty on purpose: an empty Label in the table stands for a
    // panel that is not shown at all.
    const QString apply = inviteLower(22), hidden;
    const QString accepted = LangTextPart(6179, 0);
    // Buttons: A accept and tentative, R the reject button.
    const struct
    {
        // Used twice: as the subject of the stored message and as the trace text that tells which
        // row failed.
        const char *Name;
        qint64 Folder;
        QByteArray From, Ics;
        bool Processed;
        QString Label; // empty: the panel is hidden
        const char *Buttons;
        QString RejectCaption;
    } cases[] = {
        {"invitation", inboxB, org, invite, false, LangText(6122), "AR", LangText(6124)},
        {"invitation in Sent", sentB, org, invite, false, hidden, "", {}},
        {"processed invitation", inboxB, org, invite, true, LangText(6190), "", {}},
        {"cancellation of an unknown meeting", inboxB, org, unknownCancel, false, LangText(6126), "", {}},
        {"reply to the user's meeting", inboxB, bob, reply(ownUid, "ACCEPTED"), false, accepted, "R", apply},
        {"processed reply", inboxB, bob, reply(ownUid, "DECLINED"), true, LangText(6190), "", {}},
        {"cancellation by the organizer", inboxB, org, cancel, false, LangText(6191), "R", apply},
        // Forged: the panel says why nothing is offered.
        {"cancellation not from the organizer", inboxB, mallory, cancel, false, LangText(6277), "", {}},
        {"reply for another", inboxB, mallory, reply(ownUid, "DECLINED"), false, LangText(6277), "", {}},
        {"reply on another's meeting",
         inboxB,
         bob,
         reply(othersUid, "TENTATIVE"),
         false,
         LangText(6277),
         "",
         {}},
        {"reply for a made-up item", inboxB, bob, reply("999999999", "ACCEPTED"), false, hidden, "", {}},
    };
    // Filled in the order of the table, so ids[i] is the message of cases[i]. Both loops below
    // rely on this pairing.
    std::vector<qint64> ids;
    for (const auto &c : cases)
        ids.push_back(calendarMail(c.Folder, c.From, c.Name, c.Ics, false, c.Processed));
    open();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(showMessage(c.Folder, ids[i]));
        expectInvitationBar(form->EventPnl, c.Label, c.Buttons, c.RejectCaption);
        // A fatal assertion inside the helper leaves only the helper, not this test. Without this
        // check the loop would go on to the next message after a broken row.
        if (HasFatalFailure())
            return;
    }
    // The forged ones change nothing even when their button is called for.
    for (size_t i : {7u, 8u, 9u}) {
        // The indices 7, 8 and 9 are the three forged rows, counted from 0: the cancellation not
        // from the organizer, the reply for another and the reply on another's meeting. A row
        // inserted above them shifts the numbers, and they must be changed with it.
        SCOPED_TRACE(cases[i].Name);
        ASSERT_TRUE(showMessage(inboxB, ids[i]));
        // The handler is called by the button's name because these rows show no button to click.
        // The refusal has to come from the handler itself, not just from the hidden button.
        form->TentEventBtnClick(QStringLiteral("RejectEventBtn"));
        EXPECT_FALSE(processed(ids[i]));
    }
    // Checked after all rows were shown, so it also proves that merely displaying the genuine
    // reply and cancellation leaves both meetings alone; they are applied only by a click.
    for (qint64 id : {own, others})
        expectMeetingUntouched(id);
    TMessageList queued(fresh.get());
    EXPECT_TRUE(outbox(queued).isEmpty());
}

// The mail is stored with the flag for a missing body, which the other tests leave off. The
// preview then fills its text view with lines made from the calendar data, one labelled line for
// each property.
TEST_F(InvitationTest, AnInvitationWithoutBodyShowsTheMeetingAsText)
{
    const qint64 id =
        calendarMail(inboxB, "Olga <org@example.net>", "Budget review", inviteFixture("invite.ics"), true);
    open();
    ASSERT_TRUE(showMessage(inboxB, id));
    ASSERT_TRUE(form->EventPnl->isVisible());
    EXPECT_EQ(form->EventPnl->EventLab->text(), LangText(6122));
    TMessageBodyView *body = form->PreviewPane->Body();
    EXPECT_EQ(body->Shown(), TMessageBodyView::TShown::Text);
    const QStringList lines = body->TextView()->toPlainText().split(u'\n');
    // Fatal, since the checks below index up to lines[6]; with fewer than seven lines they would
    // read past the end of the list.
    ASSERT_GE(lines.size(), 7) << body->TextView()->toPlainText().toStdString();
    EXPECT_EQ(lines[0], LangText(6128));
    EXPECT_EQ(lines[1], LangText(6129) + QStringLiteral(" Budget review"));
    EXPECT_EQ(lines[2], LangText(6130) + QStringLiteral(" Room 4"));
    // The date line is checked in pieces: its label, the dash between start and end, and the year.
    // The exact wording of the date and time is left open.
    EXPECT_TRUE(lines[3].startsWith(LangText(6131) + u' ')) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains(QStringLiteral(" - "))) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains(QStringLiteral("2027"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith(LangText(6132) + u' ')) << lines[4].toStdString();
    EXPECT_TRUE(lines[4].contains(QStringLiteral("bob@example.net"))) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].startsWith(LangText(6133) + u' ')) << lines[5].toStdString();
    // Either the organizer's name or the address is accepted here.
    EXPECT_TRUE(lines[5].contains(QStringLiteral("Olga Organizer")) ||
                lines[5].contains(QStringLiteral("org@example.net")))
        << lines[5].toStdString();
    EXPECT_EQ(lines[6], LangText(6134) + QStringLiteral(" Numbers for the new year."));
    // Tall enough for the meeting's lines under the panel.
    form->resize(1000, 1100);
    // The new size reaches the text view only once the layout has been worked through, so the
    // picture is taken after the view has grown beyond 150 pixels.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return body->TextView()->height() > 150; }));
    qrvltest::saveScreenshot(form->PreviewPane, QStringLiteral("invitation_panel_invitation"));
}

TEST_F(InvitationTest, DecliningQueuesTheReplyAndImportsNothing)
{
    const qint64 id =
        calendarMail(inboxB, "Olga <org@example.net>", "Budget review", inviteFixture("invite.ics"));
    open();
    std::vector<std::pair<qint32, int>> runs;
    // Records the account and the kind of run instead of starting one. The reply therefore stays
    // in the Outbox, where the checks below can read it.
    form->StartAccountRun = [&runs](TMailAccount &Account, int Kind) {
        runs.emplace_back(Account.idAccount(), Kind);
    };
    ASSERT_TRUE(showMessage(inboxB, id));
    ASSERT_TRUE(form->EventPnl->RejectEventBtn->isVisible());
    QTest::mouseClick(form->EventPnl->RejectEventBtn, Qt::LeftButton);

    // Exactly one run is expected, for the account that received the invitation and of kind 1. No
    // waiting is needed, as the click is handled before mouseClick returns.
    EXPECT_EQ(runs, (std::vector<std::pair<qint32, int>>{{idB, 1}}));
    EXPECT_TRUE(processed(id));
    // Counts every item with an id above 0, so a meeting imported under any name would be noticed.
    EXPECT_EQ(readInt(QStringLiteral("select count(*) from Tasks where idTask>:P0"), 0), 0);
    TMessageList queued(fresh.get());
    const QList<TMessage *> replies = outbox(queued);
    ASSERT_EQ(replies.size(), 1);
    TMessage &reply = *replies[0];
    EXPECT_TRUE(reply.Unread());
    EXPECT_EQ(reply.FromAddress(), QStringLiteral("me@example.org"));
    EXPECT_TRUE(reply.FromFull().contains(QStringLiteral("Me Myself"))) << reply.FromFull().toStdString();
    EXPECT_EQ(reply.RecipientAddresses(), QStringLiteral("org@example.net"));
    EXPECT_EQ(reply.Subject(), QStringLiteral("Re: Budget review"));
    const QByteArray source = reply.SourceFull();
    EXPECT_TRUE(source.toLower().contains("\r\nmessage-id: <" + QByteArray::number(reply.idItem()) +
                                          "@example.org>\r\n"))
        << source.constData();
    EXPECT_TRUE(source.contains("\r\nReferences: <m1@example.net>\r\n")) << source.constData();
    EXPECT_TRUE(source.contains("\r\nContent-Type: text/calendar; method=REPLY; charset=utf-8\r\n"))
        << source.constData();
    EXPECT_EQ(pythonReadsReply(reply.SourceFull()),
              QByteArray("REPLY 1 mailto:me@example.org DECLINED REPLY True"));
    // Answered: only the state is told now.
    EXPECT_FALSE(form->EventPnl->RejectEventBtn->isVisible());
    // The message was not selected again after the click, so the panel has to refresh itself once
    // the answer is queued.
    EXPECT_FALSE(form->EventPnl->AcceptEventBtn->isVisible());
    EXPECT_EQ(form->EventPnl->EventLab->text(), LangText(6190));
}

// Takes the accepted answer the whole way: the click queues it, a real mail thread sends it, and
// the message is examined as the SMTP peer received it.
TEST_F(InvitationTest, AcceptingImportsTheMeetingAndTheReplyReachesTheServer)
{
    TMailAccount &b = *accounts->FindAccount(idB);
    startSmtpSink(b);
    // The pointer is tested before it is used, and the test stops here if the peer is not
    // listening; otherwise the failure would only show later as a wait that runs out.
    ASSERT_TRUE(m_sink && m_sink->Started());
    const qint64 id =
        calendarMail(inboxB, "Olga <org@example.net>", "Budget review", inviteFixture("invite.ics"));
    open();
    // Only the send run's start is online; the list's folder refreshes stay offline.
    form->StartAccountRun = [](TMailAccount &Account, int Kind) {
        // OfflineMode is shared by the whole program, so it is lifted for this one call and set
        // again before the lambda returns. Left off, it would let the folder refreshes of the list
        // go online too.
        MailServices::OfflineMode = false;
        StartMailThread(Account, Kind, false);
        MailServices::OfflineMode = true;
    };
    ASSERT_TRUE(showMessage(inboxB, id));
    QToolButton *accept = form->EventPnl->AcceptEventBtn;
    ASSERT_TRUE(accept->isVisible() && accept->isEnabled());
    // Clicks at a third of the width to stay clear of the drop-down arrow: on a button 90 pixels
    // wide that is x = 30. A click on the arrow would open the menu instead of accepting.
    QTest::mouseClick(accept, Qt::LeftButton, {}, QPoint(accept->width() / 3, accept->height() / 2));

    // The message is sent on another thread, so its arrival is waited for. Only then is the list
    // of received messages read, which must hold this one message.
    ASSERT_TRUE(waitSent(1));
    const QList<QByteArray> sent = sentMessages();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].contains("Subject: Re: Budget review")) << sent[0].constData();
    // The same summary as for a declined invitation, with ACCEPTED as the only difference.
    EXPECT_EQ(pythonReadsReply(sent[0]), QByteArray("REPLY 1 mailto:me@example.org ACCEPTED REPLY True"));

    expectImportedWith(tpsAccepted);
    EXPECT_TRUE(processed(id));
}

// Carrying out a cancellation takes two clicks on the same button. The first marks the meeting as
// cancelled and leaves the message open; the second trashes the meeting and marks the message
// processed.
TEST_F(InvitationTest, TheOrganizersCancellationMarksThenTrashes)
{
    const qint64 event = storedMeeting(QStringLiteral("org@example.net"));
    // The cancellation names the meeting by its row id as UID and comes from the meeting's
    // organizer. Both must fit, or the panel would offer no button.
    const qint64 id = calendarMail(inboxB, "Olga <org@example.net>", "Cancelled: Budget review",
                                   inviteFixture("cancel.ics", QByteArray::number(event)));
    open();
    ASSERT_TRUE(showMessage(inboxB, id));
    qrvltest::saveScreenshot(form->PreviewPane, QStringLiteral("invitation_panel_cancellation"));
    QToolButton *reject = form->EventPnl->RejectEventBtn;
    ASSERT_TRUE(reject->isVisible());
    EXPECT_EQ(reject->text(), inviteLower(22));
    QTest::mouseClick(reject, Qt::LeftButton);
    expectMeetingMarkedCancelled(event);
    // Still unprocessed after the first click: a processed message loses its buttons, and the
    // second step could no longer be reached.
    EXPECT_FALSE(processed(id));
    ASSERT_TRUE(reject->isVisible());
    EXPECT_EQ(reject->text(), inviteLower(6193));
    EXPECT_EQ(form->EventPnl->EventLab->text(), LangText(6191));

    QTest::mouseClick(reject, Qt::LeftButton);
    // The meeting is not deleted: its row is still found by id, with Status now 1.
    EXPECT_EQ(readInt(QStringLiteral("select Status from Tasks where idTask=:P0"), event), 1);
    EXPECT_TRUE(processed(id));
    EXPECT_FALSE(reject->isVisible());
}

// The stored meeting belongs to the user but does not list Carl. His reply is genuine, as sender
// and attendee agree, so he is added as an optional attendee with the status he sent.
TEST_F(InvitationTest, AReplyFromANewAttendeeAddsItOptional)
{
    const qint64 event = storedMeeting(QStringLiteral("me@example.org"));
    const qint64 id =
        calendarMail(inboxB, "Carl <carl@example.net>", "Accepted: Budget review",
                     inviteFixture("reply.ics", QByteArray::number(event), "carl@example.net", "TENTATIVE"));
    open();
    ASSERT_TRUE(showMessage(inboxB, id));
    qrvltest::saveScreenshot(form->PreviewPane, QStringLiteral("invitation_panel_reply"));
    // The part of text 6179 follows the status in the reply: part 0 was expected for ACCEPTED in
    // the table above, part 1 belongs to TENTATIVE.
    EXPECT_EQ(form->EventPnl->EventLab->text(), LangTextPart(6179, 1));
    // The reject button doubles as the button that applies replies and cancellations, with another
    // caption, so this click applies the answer rather than declining anything.
    QTest::mouseClick(form->EventPnl->RejectEventBtn, Qt::LeftButton);
    expectOptionalAnswer(event, QStringLiteral("carl@example.net"), tpsTentative);
    EXPECT_TRUE(processed(id));
    EXPECT_FALSE(form->EventPnl->RejectEventBtn->isVisible());
    EXPECT_EQ(form->EventPnl->EventLab->text(), LangText(6190));
}

// Without a name in the invitation, the user answers under the default identity's address and
// name, in a line of their own.
TEST_F(InvitationTest, AnInvitationToAnyAttendeeIsAnsweredUnderTheDefaultIdentity)
{
    QByteArray ics = inviteFixture("invite.ics");
    const qsizetype own = ics.indexOf("ATTENDEE;CN=\"Me Myself\"");
    // If the fixture no longer held this line, indexOf would give -1 and the removal below would
    // work with a wrong position.
    ASSERT_GE(own, 0);
    // Removes the line together with its line end: with the line at 400 and its CRLF at 480, 480 +
    // 2 - 400 = 82 bytes go. The line must stay unfolded in the fixture, since only the part up to
    // the first CRLF is cut.
    ics.remove(own, ics.indexOf("\r\n", own) + 2 - own);
    const qint64 id = calendarMail(inboxB, "Olga <org@example.net>", "Budget review", ics);
    open();
    form->StartAccountRun = [](TMailAccount &, int) {};
    ASSERT_TRUE(showMessage(inboxB, id));
    ASSERT_TRUE(form->EventPnl->TentEventBtn->isVisible());
    QTest::mouseClick(
        form->EventPnl->TentEventBtn, Qt::LeftButton, {},
        QPoint(form->EventPnl->TentEventBtn->width() / 3, form->EventPnl->TentEventBtn->height() / 2));
    TMessageList queued(fresh.get());
    const QList<TMessage *> replies = outbox(queued);
    ASSERT_EQ(replies.size(), 1);
    const QByteArray source = replies[0]->SourceFull();
    // Unfolds a copy first, because replace changes the array it is called on and source is still
    // needed below. The check then holds no matter where the attendee line was folded.
    EXPECT_TRUE(QByteArray(source)
                    .replace("\r\n ", "")
                    .contains("\r\nATTENDEE;CN=\"Me Myself\";PARTSTAT=TENTATIVE:mailto:me@example.org\r\n"))
        << source.constData();
    EXPECT_EQ(pythonReadsReply(source), QByteArray("REPLY 1 mailto:me@example.org TENTATIVE REPLY True"));
    // Tentatively accepted: imported too.
    EXPECT_NE(InvitationItemOfKey(*fresh, QStringLiteral("budget-2027@example.net")), 0);
}

// The drop-down's item opens the invitation in the calendar's editor with the answer of the
// button it was opened from; only an editor closed with OK marks the invitation answered, and no
// reply is written.
TEST_F(InvitationTest, EditingOpensTheInvitationWithTheAnswerOfItsButton)
{
    const qint64 id =
        calendarMail(inboxB, "Olga <org@example.net>", "Budget review", inviteFixture("invite.ics"));
    const auto previous = AttachmentsFrameHooks.ImportIcs;
    struct TRestore
    {
        // The hook is global, so its old value is put back by a destructor. That also happens when
        // a failed ASSERT leaves the test early.
        std::function<bool(TAttachment &)> Hook;
        ~TRestore() { AttachmentsFrameHooks.ImportIcs = Hook; }
    } restore{previous};
    AttachmentsFrameHooks.ImportIcs = nullptr;
    open();
    ASSERT_TRUE(showMessage(inboxB, id));
    TInvitationPanel *panel = form->EventPnl;
    EXPECT_FALSE(panel->InviteEditMI->isEnabled());
    // Without the calendar functions no answer can be written either.
    MailCompanionHooks().FoldiCalLines = nullptr;
    // The panel looks at the hooks when it is updated, so a changed hook shows only after this
    // call. The answers stay visible but can no longer be used.
    form->UpdateInvitationPanel(listed(id));
    EXPECT_TRUE(panel->AcceptEventBtn->isVisible());
    EXPECT_FALSE(panel->AcceptEventBtn->isEnabled());
    EXPECT_FALSE(panel->TentEventBtn->isEnabled());
    EXPECT_FALSE(panel->RejectEventBtn->isEnabled());
    fillInvitationHooks();

    QList<QByteArray> opened;
    bool editorOk = false;
    // Stands in for the calendar's editor: it keeps the unfolded calendar data it was given, and
    // its result tells whether the editor was closed with OK.
    AttachmentsFrameHooks.ImportIcs = [&](TAttachment &Attachment) {
        opened << QByteArray(AttachmentData(Attachment)).replace("\r\n ", "");
        return editorOk;
    };
    form->UpdateInvitationPanel(listed(id));
    ASSERT_TRUE(panel->InviteEditMI->isEnabled());
    const struct
    {
        // The order of the rows matters. The editor closed without OK comes first, because the one
        // closed with OK marks the invitation answered and hides the buttons.
        QToolButton *From;
        bool Ok;
        const char *Status;
    } cases[] = {{panel->TentEventBtn, false, "TENTATIVE"}, {panel->AcceptEventBtn, true, "ACCEPTED"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Status);
        // A key pressed on a button makes the drop-down its own, as a press on its arrow does.
        QTest::keyClick(c.From, Qt::Key_Shift);
        editorOk = c.Ok;
        const qsizetype before = opened.size();
        panel->InviteEditMI->trigger();
        ASSERT_EQ(opened.size(), before + 1);
        // What the editor receives is still the invitation, not a reply: the user's line has the
        // new status but keeps RSVP=TRUE, the other attendee remains and the method is still
        // REQUEST.
        EXPECT_TRUE(
            opened.back().contains(QByteArray(";PARTSTAT=") + c.Status + ";RSVP=TRUE:mailto:me@example.org"))
            << opened.back().constData();
        EXPECT_TRUE(opened.back().contains("mailto:bob@example.net"));
        EXPECT_TRUE(opened.back().contains("\r\nMETHOD:REQUEST\r\n"));
        EXPECT_EQ(processed(id), c.Ok);
    }
    EXPECT_FALSE(panel->AcceptEventBtn->isVisible());
    TMessageList queued(fresh.get());
    EXPECT_TRUE(outbox(queued).isEmpty());
}

// An account without an identity has no address to answer from: the panel offers the answers,
// but nothing is written, and no identity is made up for the window's accounts on the way.
TEST_F(InvitationTest, AnAccountWithoutIdentityWritesNoAnswer)
{
    QByteArray ics = inviteFixture("invite.ics");
    const qsizetype own = ics.indexOf("ATTENDEE;CN=\"Me Myself\"");
    ASSERT_GE(own, 0);
    ics.remove(own, ics.indexOf("\r\n", own) + 2 - own);
    TMessageList list(fresh.get());
    TMessage *message = list.AddNew();
    // Written out by hand to place the message in account A. The empty line after Content-Type
    // ends the headers, so the calendar data is the body itself.
    message->SetSourceText("From: org@example.net\r\nTo: someone@example.org\r\nSubject: Budget review\r\n"
                           "MIME-Version: 1.0\r\nContent-Type: text/calendar; method=REQUEST\r\n\r\n" +
                           ics);
    message->SetidAccount(idA);
    message->SetidFolder(qint32(inboxA));
    message->Store(false, true, true);
    open();
    int runs = 0;
    form->StartAccountRun = [&runs](TMailAccount &, int) { ++runs; };
    ASSERT_TRUE(showMessage(inboxA, message->idItem()));
    ASSERT_TRUE(form->EventPnl->RejectEventBtn->isVisible());
    // Taken from the window's own accounts, since those are the objects the panel could add an
    // identity to. The count is checked before and after the click.
    TMailAccount *a = form->FolderView().Accounts().FindAccount(idA);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Identities().Count(), 0);
    QTest::mouseClick(form->EventPnl->RejectEventBtn, Qt::LeftButton);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(processed(message->idItem()));
    EXPECT_EQ(a->Identities().Count(), 0);
    EXPECT_EQ(readInt(QStringLiteral("select count(*) from MessageView where idFolder=:P0"),
                      a->GetSpecialFolders(mftOutbox)),
              0);
}

// A meeting the calendar cannot take is passed over: the answer still goes out. An invitation
// whose file went away after it was shown leaves everything as it was.
TEST_F(InvitationTest, AFailingImportIsPassedOverAMissingFileChangesNothing)
{
    // Two equal invitations: the first meets an import that fails, the second loses its file after
    // it was shown.
    const qint64 first =
        calendarMail(inboxB, "Olga <org@example.net>", "Budget review", inviteFixture("invite.ics"));
    const qint64 second =
        calendarMail(inboxB, "Olga <org@example.net>", "Budget review", inviteFixture("invite.ics"));
    int imports = 0;
    // Counts the call before throwing, so the test can tell a failed import from one that was
    // never tried.
    MailCompanionHooks().ImportInvitation = [&imports](TDB &, const QStringList &) {
        ++imports;
        throw Exception(QStringLiteral("the calendar is read-only"));
    };
    open();
    int runs = 0;
    form->StartAccountRun = [&runs](TMailAccount &, int) { ++runs; };
    ASSERT_TRUE(showMessage(inboxB, first));
    QTest::mouseClick(
        form->EventPnl->AcceptEventBtn, Qt::LeftButton, {},
        QPoint(form->EventPnl->AcceptEventBtn->width() / 3, form->EventPnl->AcceptEventBtn->height() / 2));
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(processed(first));
    // The failed import is not reported to the user either; the answer is queued and sent as if
    // the import had worked.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    TMessageList queued(fresh.get());
    ASSERT_EQ(outbox(queued).size(), 1);

    ASSERT_TRUE(showMessage(inboxB, second));
    ASSERT_TRUE(form->EventPnl->RejectEventBtn->isVisible());
    TAttachmentList files(fresh.get(), second);
    LoadAttachments(files, false);
    ASSERT_EQ(files.Count(), 1);
    // The file goes away while the panel still offers its buttons, so the click below meets an
    // invitation it can no longer read. The count of 1 asserted before makes index 0 valid.
    DeleteAttachment(files, 0, false);
    QTest::mouseClick(form->EventPnl->RejectEventBtn, Qt::LeftButton);
    // Both counts still stem from the first invitation: one run and one reply. The second click
    // added nothing, and the panel is gone because the message has no calendar file left.
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(processed(second));
    TMessageList after(fresh.get());
    EXPECT_EQ(outbox(after).size(), 1);
    EXPECT_FALSE(form->EventPnl->isVisible());
}

} // namespace
