// The mail preview's companions wired as start-up wires them, on a real database: an invitation's
// meeting read for the panel, an accepted invitation imported with the user's answer, and a reply's
// long line folded between characters.

#include "program/mail_companions_setup.h"

#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/participants.h"
#include "modules/mail/core/companion_hooks.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

namespace {

QStringList companionInvitation(const QString &PartStat)
{
    return {QStringLiteral("BEGIN:VCALENDAR"),
            QStringLiteral("VERSION:2.0"),
            QStringLiteral("PRODID:-//Test//Companions//EN"),
            QStringLiteral("METHOD:REQUEST"),
            QStringLiteral("BEGIN:VEVENT"),
            QStringLiteral("UID:companion-setup-1@example.org"),
            QStringLiteral("DTSTAMP:20261201T090000Z"),
            QStringLiteral("DTSTART:20261221T090000Z"),
            QStringLiteral("DTEND:20261221T100000Z"),
            QStringLiteral("SUMMARY:Budget review"),
            QStringLiteral("LOCATION:Room 4"),
            QStringLiteral("DESCRIPTION:Figures for next year"),
            QStringLiteral("ORGANIZER;CN=Olga Organizer:mailto:olga@example.org"),
            QStringLiteral("ATTENDEE;CN=Me;PARTSTAT=%1:mailto:me@example.org").arg(PartStat),
            QStringLiteral("END:VEVENT"),
            QStringLiteral("END:VCALENDAR")};
}

// Installs the companion hooks for each test once the database is set up. The hooks are shared by
// the whole process, so they are emptied before the database goes and no later test finds them
// still set.
class MailCompanionsSetupTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        InstallMailCompanionServices();
    }
    void TearDown() override
    {
        MailCompanionHooks() = {};
        FreshDatabaseTest::TearDown();
    }
};

} // namespace

TEST_F(MailCompanionsSetupTest, TheMeetingOfAnInvitationIsReadAndBrokenTextIsRefused)
{
    TInvitationMeeting meeting;
    ASSERT_TRUE(
        MailCompanionHooks().ReadMeeting(companionInvitation(QStringLiteral("NEEDS-ACTION")), meeting));
    EXPECT_EQ(meeting.Summary, QStringLiteral("Budget review"));
    EXPECT_EQ(meeting.Location, QStringLiteral("Room 4"));
    EXPECT_EQ(meeting.Description, QStringLiteral("Figures for next year"));
    EXPECT_EQ(meeting.Organizer, QStringLiteral("Olga Organizer"));
    EXPECT_TRUE(meeting.Participants.contains(QStringLiteral("me@example.org")));
    // The invitation runs from 09:00 to 10:00 UTC; only the order of the two times and that they
    // are set is checked, not their exact values.
    EXPECT_GT(meeting.End, meeting.Start);
    EXPECT_GT(meeting.Start, 0);

    // A calendar with no VEVENT inside has no meeting to read, so the call must return false.
    TInvitationMeeting none;
    EXPECT_FALSE(MailCompanionHooks().ReadMeeting(
        {QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("END:VCALENDAR")}, none));
}

TEST_F(MailCompanionsSetupTest, AnAcceptedInvitationBecomesAnEventWithTheUsersAnswer)
{
    MailCompanionHooks().ImportInvitation(*fresh, companionInvitation(QStringLiteral("ACCEPTED")));
    // The import hands back no id here, so the event is looked up in the view; the database is
    // new, and an id of 0 counts as nothing found.
    const qint64 id =
        fresh->ReadFieldAsInt64(QStringLiteral("select first 1 idTask from TaskEditView where Status=0"));
    ASSERT_NE(id, 0);
    TTaskList events(fresh.get(), false);
    events.Load(QString::number(id));
    ASSERT_EQ(events.Count(), 1);
    TBaseTask &event = *events.Get(0);
    EXPECT_TRUE(event.Title().contains(QStringLiteral("Budget review")));
    // The user is found by address, and the status must match the PARTSTAT passed in above.
    TParticipant *me = event.Participants().FindByAddress(QStringLiteral("me@example.org"));
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->Status(), tpsAccepted);
}

TEST_F(MailCompanionsSetupTest, LongLinesAreFoldedBetweenCharactersAndParametersReplaced)
{
    // The line has 124 characters but 194 bytes in UTF-8: 13 before the name, 70 times 2 for the
    // letters and 41 after. At 75 bytes a line that takes at least three lines, while counting
    // characters would give only two.
    QStringList lines{QStringLiteral("ATTENDEE;CN=\"") + QString(70, QChar(0x00e9)) +
                      QStringLiteral("\";PARTSTAT=ACCEPTED:mailto:me@example.org")};
    MailCompanionHooks().FoldiCalLines(lines);
    ASSERT_GE(lines.size(), 3);
    QString joined;
    for (int i = 0; i < lines.size(); ++i) {
        // The limit is measured in UTF-8 bytes, and the leading space of a continuation line
        // counts towards it.
        EXPECT_LE(lines[i].toUtf8().size(), 75) << i;
        if (i > 0) {
            EXPECT_TRUE(lines[i].startsWith(u' ')) << i;
            // Dropping the one space that marks a continuation restores the unfolded text.
            joined += lines[i].mid(1);
        } else {
            joined += lines[i];
        }
    }
    EXPECT_TRUE(joined.endsWith(QStringLiteral("mailto:me@example.org")));
    // A fold between the two bytes of a letter would damage that letter, so finding all 70 shows
    // that the cuts fell between characters.
    EXPECT_EQ(joined.count(QChar(0x00e9)), 70);
    EXPECT_EQ(MailCompanionHooks().ReplaceiCalParam(QStringLiteral("CN=Me;PARTSTAT=NEEDS-ACTION"),
                                                    QStringLiteral("PARTSTAT"), QStringLiteral("DECLINED")),
              QStringLiteral("CN=Me;PARTSTAT=DECLINED"));
}
