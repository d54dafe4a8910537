// Cancellation notices and invitation recipients of meetings stored in a database made from the
// schema script.

#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/participants.h"
#include "tests/items/fresh_database.h"
#include "tests/items/modules/participant_rows.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Stores meetings in a new database and checks who gets mail about them, when the user is asked
// and which answer is remembered. The tested functions reach settings, questions and mail through
// hooks, which the tests fill with lambdas working on their own locals. In the parameterized test
// the mail hook packs its arguments into this struct, and the checks follow after the call. Three
// of the tests share one meeting with two active invitees, one not yet invited and one who
// declined.
struct Mail
{
    QString ids, recipients;
    bool cancel = false;
    QStringList participants;
    bool occurrenceOnly = false;
};

class MeetingNotices : public FreshDatabaseTest
{
protected:
    // Hooks set by a test refer to locals of its body, which are gone by now, so they are cleared
    // before anything else can call them.
    void TearDown() override
    {
        SetMeetingNoticeHooks({});
        FreshDatabaseTest::TearDown();
    }
    // Ann and Carl were sent an invitation and accepted or may come, so they count as active; Bob
    // was sent none and Dee declined. The participants are added before Store, so that another
    // list can load them with the meeting.
    TTask *meeting(TTaskList &list)
    {
        TTask *task = list.AddNew();
        task->SetTitle(QStringLiteral("Budget"));
        task->SetStartTime(EncodeDate(2033, 6, 1) + EncodeTime(10, 0));
        task->SetEndTime(EncodeDate(2033, 6, 1) + EncodeTime(11, 0));
        add(*task, QStringLiteral("Lee, Ann"), QStringLiteral("ann@example.org"), tpsAccepted, true);
        add(*task, QStringLiteral("Bob"), QStringLiteral("bob@example.org"), tpsNeedsAction, false);
        add(*task, QString(), QStringLiteral("carl@example.org"), tpsTentative, true);
        add(*task, QStringLiteral("Dee"), QStringLiteral("dee@example.org"), tpsDeclined, true);
        task->Store(false);
        return task;
    }
    static void add(TTask &task, const QString &name, const QString &email, TParticipantStatus status,
                    bool sent)
    {
        AddTestParticipant(task, name, email, status, sent);
    }
};

// The cases fill this by position, and six flags stand in a row, so two swapped values would still
// compile.
struct NoticeCase
{
    const char *name;
    // 1 is always send, -1 is never send and 0 is no remembered answer. While offline, a
    // remembered 1 still leads to the question.
    int remembered;
    bool offline;
    bool silent;
    bool userSaysYes;
    bool userTicks;
    bool expectAsked;
    bool expectMail;
    int expectRemembered; // 0: nothing remembered
};

class CancelNotice : public MeetingNotices, public ::testing::WithParamInterface<NoticeCase>
{
};

TEST_P(CancelNotice, HandsTheActiveInviteesToTheMailLayer)
{
    const NoticeCase &c = GetParam();
    bool asked = false;
    int remembered = 0;
    // Starts as a kind other than itTask, so the last check can hold only if the hook has set it.
    TItemType rememberedFor = itAttachment;
    std::optional<Mail> mail;
    TMeetingNoticeHooks hooks;
    hooks.RememberedAnswer = [&](TItemType kind) { return kind == itTask ? c.remembered : 0; };
    hooks.RememberAnswer = [&](TItemType kind, int answer) {
        rememberedFor = kind;
        remembered = answer;
    };
    hooks.WorkOffline = [&] { return c.offline; };
    hooks.AskYesNoCheck = [&](const QString &, bool &dontAsk) {
        asked = true;
        dontAsk = c.userTicks;
        return c.userSaysYes;
    };
    hooks.MailCalendarItems = [&](const QString &ids, const QString &recipients, bool cancel,
                                  const TParticipantList *participants, bool occurrenceOnly, bool) {
        Mail m{ids, recipients, cancel, {}, occurrenceOnly};
        // With a null list the condition ends the loop before its first pass.
        for (int i = 0; participants && i < participants->Count(); ++i)
            m.participants << participants->Items(i)->Email();
        mail = m;
    };
    SetMeetingNoticeHooks(hooks);

    TTaskList list(fresh.get(), false);
    TTask *task = meeting(list);
    // The notice is requested for a copy loaded by id, so its participants come from the database
    // and not from the object that made them.
    TTaskList loaded(fresh.get(), false);
    loaded.Load(QString::number(task->idItem()));
    ASSERT_EQ(loaded.Count(), 1);
    // The last argument reappears as occurrenceOnly in the mail. The result is true in every case,
    // also when the user says no to the mail.
    EXPECT_TRUE(AskCancelMeeting(loaded.Get(0), c.silent, true));

    EXPECT_EQ(asked, c.expectAsked);
    ASSERT_EQ(mail.has_value(), c.expectMail);
    if (mail) {
        EXPECT_EQ(mail->ids, QString::number(task->idItem()));
        EXPECT_TRUE(mail->cancel);
        EXPECT_TRUE(mail->occurrenceOnly);
        EXPECT_EQ(mail->participants,
                  (QStringList{QStringLiteral("ann@example.org"), QStringLiteral("carl@example.org")}));
        EXPECT_TRUE(mail->recipients.contains(QStringLiteral("carl@example.org")));
        EXPECT_FALSE(mail->recipients.contains(QStringLiteral("bob@example.org")));
    }
    EXPECT_EQ(remembered, c.expectRemembered);
    if (c.expectRemembered != 0) {
        EXPECT_EQ(rememberedFor, itTask);
    }
}

// Neither silent case asks: online the mail goes out although the prepared answer is no, offline
// it does not although that answer is yes. A ticked no is remembered as -1, the value NeverSend
// starts from.
INSTANTIATE_TEST_SUITE_P(
    Cases, CancelNotice,
    ::testing::Values(NoticeCase{"AlwaysSend", 1, false, false, false, false, false, true, 0},
                      NoticeCase{"AlwaysSendButOfflineAsks", 1, true, false, true, false, true, true, 0},
                      NoticeCase{"NeverSend", -1, false, false, true, false, false, false, 0},
                      NoticeCase{"AskedYesAndRemembered", 0, false, false, true, true, true, true, 1},
                      NoticeCase{"AskedNoAndRemembered", 0, false, false, false, true, true, false, -1},
                      NoticeCase{"SilentOnline", 0, false, true, false, false, false, true, 0},
                      NoticeCase{"SilentOffline", 0, true, true, true, false, false, false, 0}),
    [](const ::testing::TestParamInfo<NoticeCase> &info) { return std::string(info.param.name); });

TEST_F(MeetingNotices, NoActiveInviteeMeansNoQuestion)
{
    bool asked = false;
    TMeetingNoticeHooks hooks;
    hooks.AskYesNoCheck = [&](const QString &, bool &) { return asked = true; };
    SetMeetingNoticeHooks(hooks);
    TTaskList list(fresh.get(), false);
    TTask *task = list.AddNew();
    task->SetTitle(QStringLiteral("Alone"));
    task->SetStartTime(EncodeDate(2033, 6, 2));
    task->SetEndTime(EncodeDate(2033, 6, 2) + EncodeTime(1, 0));
    add(*task, QStringLiteral("Bob"), QStringLiteral("bob@example.org"), tpsNeedsAction, false);
    task->Store(false);
    // Bob was sent no invitation, so he counts only when the second argument is true.
    EXPECT_FALSE(HasActiveInvitees(task, false));
    EXPECT_TRUE(HasActiveInvitees(task, true));
    EXPECT_TRUE(AskCancelMeeting(task, false, false));
    EXPECT_FALSE(asked);
}

TEST_F(MeetingNotices, RecipientListsQuoteNamesAndMarkInvitations)
{
    TTaskList list(fresh.get(), false);
    TTask *task = meeting(list);
    // The comma in "Lee, Ann" would read as a separator between recipients, hence the quotes. Carl
    // has no name and appears as a bare address.
    EXPECT_EQ(InviteRecipientList(task, true),
              QStringLiteral("\"Lee, Ann\" <ann@example.org>,carl@example.org"));
    EXPECT_FALSE(task->Participants().Items(1)->InviteSent());
    // With false all four are listed, Dee included, and the call marks each as asked and sent.
    // Bob's flag is therefore checked before it.
    EXPECT_EQ(InviteRecipientList(task, false),
              QStringLiteral("\"Lee, Ann\" <ann@example.org>,Bob <bob@example.org>,carl@example.org,"
                             "Dee <dee@example.org>"));
    for (int i = 0; i < task->Participants().Count(); ++i) {
        EXPECT_TRUE(task->Participants().Items(i)->InviteSent()) << i;
        EXPECT_TRUE(task->Participants().Items(i)->InviteAsked()) << i;
    }
}

TEST_F(MeetingNotices, UpdateQuestionNeedsAMailAccountAndOwnMeeting)
{
    TMeetingNoticeHooks hooks;
    // The hooks hold these by reference, so changing a flag changes their answer without setting
    // them again.
    bool canSend = false, foreign = false;
    hooks.CanSendMail = [&] { return canSend; };
    hooks.IsForeignOrganizer = [&](TBaseTask &) { return foreign; };
    hooks.AskYesNoCheck = [](const QString &, bool &) { return true; };
    SetMeetingNoticeHooks(hooks);
    TTaskList list(fresh.get(), false);
    TTask *task = meeting(list);
    // The question hook always says yes, so -1 comes from the missing mail account here and from
    // the foreign organizer at the end.
    EXPECT_EQ(AskSendInviteUpdates(task, true), -1);
    canSend = true;
    EXPECT_EQ(AskSendInviteUpdates(task, true), NoticeYes);
    EXPECT_EQ(AskSendInviteUpdates(task, false), NoticeYes) << "Bob has not answered";
    foreign = true;
    EXPECT_EQ(AskSendInviteUpdates(task, true), -1);
}

} // namespace
