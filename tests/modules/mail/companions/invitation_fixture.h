#pragma once

// The invitation bar's cases on a companions fixture (the mail window's or the message window's):
// account B answers as "Me Myself" <me@example.org>; meetings of the user's calendar; stored
// messages carrying an invitation, a reply or a cancellation from the fixtures folder; the Outbox
// and the processed flag read back; Python's own iCalendar reader over a sent reply.

#include "tests/modules/mail/companions/companion_fixture.h"
#include "tests/modules/mail/companions/invitation_hooks.h"

#include "app/core/language.h"
#include "items/modules/base_task.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/participants.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_identities.h"
#include "mail/model/mail_rules.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/invitation_panel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QToolButton>

namespace mailviewtest {

// A calendar of the fixtures folder with its placeholders filled.
inline QByteArray inviteFixture(const char *Name, const QByteArray &Uid = {}, const QByteArray &Attendee = {},
                                const QByteArray &PartStat = {})
{
    QFile file(QStringLiteral(QRVL_SOURCE_DIR "/tests/fixtures/mail/invitations/") + QLatin1String(Name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll()
        .replace("{UID}", Uid)
        .replace("{ATTENDEE}", Attendee)
        .replace("{PARTSTAT}", PartStat);
}

// A text as the bar's buttons show it.
inline QString inviteLower(int Id)
{
    return LangText(Id).remove(u'&').toLower();
}

// The bar shows Label (empty: the bar is hidden) with the buttons Buttons names (A accept and
// tentative, R the reject button, whose caption and accessible name are RejectCaption).
inline void expectInvitationBar(const TInvitationPanel *Bar, const QString &Label, const char *Buttons,
                                const QString &RejectCaption)
{
    ASSERT_EQ(Bar->isVisible(), !Label.isEmpty());
    if (Label.isEmpty())
        return;
    const QByteArray buttons(Buttons);
    EXPECT_EQ(Bar->EventLab->text(), Label);
    EXPECT_EQ(Bar->AcceptEventBtn->isVisible(), buttons.contains('A'));
    EXPECT_EQ(Bar->TentEventBtn->isVisible(), buttons.contains('A'));
    EXPECT_EQ(Bar->RejectEventBtn->isVisible(), buttons.contains('R'));
    if (buttons.contains('R')) {
        EXPECT_EQ(Bar->RejectEventBtn->text(), RejectCaption);
        EXPECT_EQ(Bar->RejectEventBtn->accessibleName(), RejectCaption);
    }
}

template <class Base> class InvitationTestOn : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        fillInvitationHooks();
        TMailAccount &b = *this->accounts->FindAccount(this->idB);
        TMailIdentity *identity = b.DefIdentity();
        identity->SetEmail(QStringLiteral("me@example.org"));
        identity->SetUserName(QStringLiteral("Me Myself"));
        identity->Store(false);
        // A changed name makes the account's row go out again, now naming its default identity.
        b.SetName(QStringLiteral("B2"));
        b.Store(false);
        outboxB = b.GetSpecialFolders(mftOutbox);
        sentB = b.GetSpecialFolders(mftSentItems);
    }
    void TearDown() override
    {
        StopAllMailThreads();
        clearInvitationHooks();
        Base::TearDown();
    }

    // A meeting of the user's calendar: "Budget review" organised by Organizer with Bob invited.
    qint64 storedMeeting(const QString &Organizer)
    {
        TTaskList events(this->fresh.get(), false);
        TTask *event = events.AddNew();
        event->SetTitle(QStringLiteral("Budget review"));
        event->SetStartTime(qrvl::EncodeDate(2027, 1, 5) + qrvl::EncodeTime(10, 0));
        event->SetEndTime(qrvl::EncodeDate(2027, 1, 5) + qrvl::EncodeTime(11, 0));
        event->idCalendar();
        event->SetOrganizerEMail(Organizer);
        TParticipant *bob = event->Participants().AddNew();
        bob->SetEmail(QStringLiteral("bob@example.net"));
        bob->SetName(QStringLiteral("Bob"));
        const qint64 id = event->idItem();
        events.Store(false);
        return id;
    }
    std::unique_ptr<TTaskList> meeting(qint64 Id)
    {
        auto list = std::make_unique<TTaskList>(this->fresh.get(), false);
        list->Load(QString::number(Id));
        return list;
    }
    // A stored message of account B from From carrying the calendar: as a file beside a text, or
    // (Bodyless) as the whole message.
    qint64 calendarMail(qint64 Folder, const QByteArray &From, const QByteArray &Subject,
                        const QByteArray &Ics, bool Bodyless = false, bool Processed = false)
    {
        QByteArray source = "From: " + From + "\r\nTo: me@example.org\r\nSubject: " + Subject +
                            "\r\nDate: Thu, 10 Dec 2026 10:00:00 +0000\r\nMessage-ID: <m" +
                            QByteArray::number(++m_mails) + "@example.net>\r\nMIME-Version: 1.0\r\n";
        if (Bodyless)
            source += "Content-Type: text/calendar; method=REQUEST; charset=utf-8\r\n\r\n" + Ics;
        else
            source +=
                "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n--b1\r\nContent-Type: text/plain; "
                "charset=utf-8\r\n\r\nSee the meeting attached.\r\n--b1\r\nContent-Type: text/calendar; "
                "charset=utf-8; name=\"invite.ics\"\r\nContent-Disposition: attachment; "
                "filename=\"invite.ics\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                Ics.toBase64() + "\r\n--b1--\r\n";
        TMessageList list(this->fresh.get());
        TMessage *message = list.AddNew();
        message->SetSourceText(source);
        message->SetidAccount(this->idB);
        message->SetidFolder(qint32(Folder));
        message->SetUnread(true);
        message->SetHasProcessedInvite(Processed);
        message->Store(false, true, true);
        return message->idItem();
    }
    QList<TMessage *> outbox(TMessageList &List)
    {
        List.LoadFromFolder(qint32(outboxB), false);
        QList<TMessage *> messages;
        for (int i = 0; i < List.Count(); ++i)
            messages << List.Get(i);
        return messages;
    }
    bool processed(qint64 Id)
    {
        TMessageList list(this->fresh.get());
        list.Load(QString::number(Id));
        return list.Count() == 1 && list.Get(0)->HasProcessedInvite();
    }
    // Python's own iCalendar reader on a reply message: the method, its one attendee, that
    // attendee's answer and the longest line in octets.
    QByteArray pythonReadsReply(const QByteArray &Message)
    {
        const typename Base::TPythonRun run = Base::runPython(
            QStringLiteral("import sys, email, icalendar\n"
                           "m = email.message_from_bytes(sys.stdin.buffer.read())\n"
                           "part = next(p for p in m.walk() if p.get_content_type() == 'text/calendar')\n"
                           "data = part.get_payload(decode=True)\n"
                           "cal = icalendar.Calendar.from_ical(data)\n"
                           "ev = next(c for c in cal.walk() if c.name in ('VEVENT', 'VTODO'))\n"
                           "att = ev.get('ATTENDEE')\n"
                           "att = att if isinstance(att, list) else [att]\n"
                           "longest = max(len(l) for l in data.splitlines())\n"
                           "print(cal['METHOD'], len(att), str(att[0]).lower(), "
                           "att[0].params['PARTSTAT'], part.get_param('method'), longest <= 75)\n"),
            Message);
        EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
        return run.Out.trimmed();
    }

    // The meeting as stored: its title, not cancelled, Bob the only participant and unanswered.
    void expectMeetingUntouched(qint64 Id)
    {
        auto list = meeting(Id);
        ASSERT_EQ(list->Count(), 1);
        TTask *event = list->Get(0);
        EXPECT_FALSE(event->OrganizerCancelled());
        EXPECT_EQ(event->Title(), QStringLiteral("Budget review"));
        EXPECT_EQ(event->Participants().Count(), 1);
        EXPECT_EQ(event->Participants().FindByAddress(QStringLiteral("bob@example.net"))->Status(),
                  tpsNeedsAction);
    }
    // The organizer's first cancellation applied: flagged, its title saying so.
    void expectMeetingMarkedCancelled(qint64 Id)
    {
        auto list = meeting(Id);
        ASSERT_EQ(list->Count(), 1);
        EXPECT_TRUE(list->Get(0)->OrganizerCancelled());
        EXPECT_EQ(list->Get(0)->TitleHTML(),
                  QStringLiteral("<b>") + LangText(6194) + QStringLiteral(": </b>Budget review"));
    }
    // An answer of someone not invited recorded: an optional participant with that answer, Bob's
    // unchanged.
    void expectOptionalAnswer(qint64 Id, const QString &Address, TParticipantStatus Status)
    {
        auto list = meeting(Id);
        ASSERT_EQ(list->Count(), 1);
        TParticipant *added = list->Get(0)->Participants().FindByAddress(Address);
        ASSERT_NE(added, nullptr);
        EXPECT_TRUE(added->Optional());
        EXPECT_EQ(added->Status(), Status);
        EXPECT_EQ(list->Get(0)->Participants().FindByAddress(QStringLiteral("bob@example.net"))->Status(),
                  tpsNeedsAction);
    }
    // The invitation of invite.ics imported with the user's answer.
    void expectImportedWith(TParticipantStatus Status)
    {
        const qint64 imported = InvitationItemOfKey(*this->fresh, QStringLiteral("budget-2027@example.net"));
        ASSERT_NE(imported, 0);
        auto list = meeting(imported);
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(list->Get(0)->Title(), QStringLiteral("Budget review"));
        TParticipant *me = list->Get(0)->Participants().FindByAddress(QStringLiteral("me@example.org"));
        ASSERT_NE(me, nullptr);
        EXPECT_EQ(me->Status(), Status);
    }

    qint64 outboxB = 0, sentB = 0;
    int m_mails = 0;
};

} // namespace mailviewtest
