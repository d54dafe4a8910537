// A user's way through the message window's companions on one real database: an invitation opened
// in its window is accepted (the reply reaches a real SMTP peer and reads as an iCalendar REPLY to
// Python's own reader, the meeting joins the calendar), then another message is answered from the
// window's quick reply through the real composer and the same peer.

#include "tests/modules/mail/companions/invitation_fixture.h"
#include "tests/modules/mail/companions/quick_reply_helpers.h"
#include "tests/modules/message/companions/message_companion_fixture.h"

#include "app/start/settings.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_services.h"
#include "modules/mail/invitation_panel.h"
#include "modules/mail/quick_reply_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace mailviewtest;

class MessageCompanionsFlowTest
    : public InvitationTestOn<quickreplytest::QuickReplyTestOn<messagecompaniontest::MessageCompanionTest>>
{
protected:
    void TearDown() override
    {
        StopAllMailThreads();
        MailServices::OfflineMode = true;
        // The windows go before the composers they may own.
        CloseMessageWindows();
        InvitationTestOn::TearDown();
    }
};

TEST_F(MessageCompanionsFlowTest, AnInvitationIsAcceptedThenAnotherMessageAnsweredFromTheQuickReply)
{
    TMailAccount &b = *accounts->FindAccount(idB);
    startSmtpSink(b);
    ASSERT_FALSE(HasFatalFailure());
    Settings::Mail.SendImmediately = true;
    Settings::Contacts.CollectEmails = false;
    realComposer();
    MailServices::OfflineMode = false;

    const qint64 invitation =
        calendarMail(inboxB, "Olga <org@example.net>", "Budget review", inviteFixture("invite.ics"));
    TMessageForm *window = openWindow(idB, invitation);
    ASSERT_NE(window, nullptr);
    QToolButton *accept = window->EventPnl->AcceptEventBtn;
    ASSERT_TRUE(window->EventPnl->isVisible());
    ASSERT_TRUE(accept->isVisible() && accept->isEnabled());
    // Left of the drop-down's arrow: the button itself.
    QTest::mouseClick(accept, Qt::LeftButton, {}, QPoint(accept->width() / 3, accept->height() / 2));
    ASSERT_TRUE(waitSent(1));
    const QByteArray reply = sentMessages().at(0);
    EXPECT_TRUE(reply.contains("Subject: Re: Budget review")) << reply.constData();
    EXPECT_EQ(pythonReadsReply(reply), QByteArray("REPLY 1 mailto:me@example.org ACCEPTED REPLY True"));
    expectImportedWith(tpsAccepted);
    EXPECT_TRUE(processed(invitation));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return !accept->isVisible(); }));
    window->close();

    const qint64 question =
        quickMessage(b, inboxB, QStringLiteral("lunch"), QStringLiteral("me@example.org"));
    window = openWindow(idB, question);
    ASSERT_NE(window, nullptr);
    TQuickReplyPanel *panel = window->QuickReplyPnl;
    ASSERT_TRUE(qrvltest::waitUntil([&] { return panel->isVisible() && panel->MessageId() == question; }));
    quickreplytest::typeInto(panel, QStringLiteral("Noon at the usual place."));
    ASSERT_TRUE(panel->QRSendBtn->isEnabled());
    QTest::mouseClick(panel->QRSendBtn, Qt::LeftButton);
    ASSERT_TRUE(waitSent(2));
    const QString answer = sentSummary(sentMessages().at(1));
    EXPECT_TRUE(answer.contains(u"carol@example.net")) << answer.toStdString();
    EXPECT_TRUE(answer.contains(u"Re: lunch")) << answer.toStdString();
    EXPECT_TRUE(answer.contains(u"<lunch@example.net>")) << answer.toStdString();
    EXPECT_TRUE(answer.contains(u"Noon at the usual place.")) << answer.toStdString();
    EXPECT_EQ(quickreplytest::visibleComposer(), nullptr);
    // Sent: the panel is empty again.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return panel->QREditEd->RichViewEdit->toPlainText().isEmpty(); }));
}

} // namespace
