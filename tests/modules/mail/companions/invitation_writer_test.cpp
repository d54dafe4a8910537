// The iCalendar reply written for the user's answer to an invitation: the method, the user's own
// attendee line carrying the answer (rewritten, made fresh or inserted), every other attendee gone,
// and the lines folded to 75 octets without cutting a character apart.

#include "tests/modules/mail/companions/invitation_hooks.h"

#include "modules/mail/core/invitation_logic.h"

#include <gtest/gtest.h>

namespace {

// Feeds the lines of an invitation to MailInvitation::WriteInvitationReply, together with a
// status, an address and a name, and compares the lines it returns. An empty list means that no
// reply could be written. The writer needs the calendar hooks, so the fixture fills them before
// each test, and the last test clears them to see the writer refuse. The table's texts are split
// at each line feed, so they carry no carriage returns.
QStringList writerLines(const char *Text)
{
    return QString::fromUtf8(Text).split(u'\n');
}

// The hooks are global, so they are cleared after each test and none can lean on what another left
// behind. Clearing only sets pointers to null, so a test may do it itself beforehand.
class InvitationWriter : public ::testing::Test
{
protected:
    void SetUp() override { mailviewtest::fillInvitationHooks(); }
    void TearDown() override { mailviewtest::clearInvitationHooks(); }
};

TEST_F(InvitationWriter, TheUsersOwnAttendeeLineCarriesTheAnswer)
{
    const struct
    {
        const char *Name;
        const char *In;
        const char *Status;
        const char *Address;
        // Used when the user is not listed and a line is inserted. Quotes and line breaks are
        // dropped from it, so Me "the", a line break and Boss become Me theBoss.
        const char *UserName;
        // A listed line with mailto keeps its other parameters and gets the new status. One
        // without mailto is made fresh and loses its CN. A user who is not listed gets a line
        // right after the last BEGIN:VEVENT or BEGIN:VTODO.
        const char *Out;
    } cases[] = {
        {"listed with mailto",
         "METHOD:REQUEST\nBEGIN:VEVENT\nUID:u1\nATTENDEE;PARTSTAT=NEEDS-ACTION;RSVP=TRUE:mailto:Me@Example."
         "org\n"
         "ATTENDEE;PARTSTAT=ACCEPTED:mailto:bob@x.net\nEND:VEVENT",
         "ACCEPTED", "me@example.org", "",
         "METHOD:REPLY\nBEGIN:VEVENT\nUID:u1\nATTENDEE;PARTSTAT=ACCEPTED;RSVP=TRUE:mailto:me@example."
         "org\nEND:VEVENT"},
        {"listed without a status",
         "METHOD:REQUEST\nBEGIN:VEVENT\nATTENDEE;CN=\"Me: myself\":MAILTO:me@example.org\nEND:VEVENT",
         "DECLINED", "me@example.org", "",
         "METHOD:REPLY\nBEGIN:VEVENT\nATTENDEE;CN=\"Me: myself\";PARTSTAT=DECLINED:mailto:me@example.org\n"
         "END:VEVENT"},
        {"listed without mailto",
         "METHOD:REQUEST\nBEGIN:VEVENT\nATTENDEE;CN=Me;PARTSTAT=NEEDS-ACTION:me@example.org\nEND:VEVENT",
         "TENTATIVE", "me@example.org", "Me",
         "METHOD:REPLY\nBEGIN:VEVENT\nATTENDEE;PARTSTAT=TENTATIVE:mailto:me@example.org\nEND:VEVENT"},
        {"not listed, with a name, after the last event",
         "METHOD:REQUEST\nBEGIN:VEVENT\nUID:u1\nEND:VEVENT\nBEGIN:VEVENT\nUID:u1\n"
         "RECURRENCE-ID:20270105T100000Z\nATTENDEE:mailto:bob@x.net\nEND:VEVENT",
         "DECLINED", "me@example.org", "Me Myself",
         "METHOD:REPLY\nBEGIN:VEVENT\nUID:u1\nEND:VEVENT\nBEGIN:VEVENT\nATTENDEE;CN=\"Me "
         "Myself\";PARTSTAT=DECLINED:"
         "mailto:me@example.org\nUID:u1\nRECURRENCE-ID:20270105T100000Z\nEND:VEVENT"},
        {"not listed, without a name, in a to-do", "METHOD:REQUEST\nBEGIN:VTODO\nUID:t1\nEND:VTODO",
         "ACCEPTED", "me@example.org", "",
         "METHOD:REPLY\nBEGIN:VTODO\nATTENDEE;PARTSTAT=ACCEPTED:mailto:me@example.org\nUID:t1\nEND:VTODO"},
        {"a name cannot break out of its quotes", "METHOD:REQUEST\nBEGIN:VEVENT\nEND:VEVENT", "ACCEPTED",
         "me@example.org", "Me \"the\"\r\nBoss",
         "METHOD:REPLY\nBEGIN:VEVENT\nATTENDEE;CN=\"Me theBoss\";PARTSTAT=ACCEPTED:mailto:me@example.org\n"
         "END:VEVENT"},
        {"another address that contains the user's is not the user's",
         "METHOD:REQUEST\nBEGIN:VEVENT\nATTENDEE;PARTSTAT=NEEDS-ACTION:mailto:jim.me@example.org\n"
         "ATTENDEE;CN=me@example.org:mailto:eve@x.net\nEND:VEVENT",
         "ACCEPTED", "me@example.org", "",
         "METHOD:REPLY\nBEGIN:VEVENT\nATTENDEE;PARTSTAT=ACCEPTED:mailto:me@example.org\nEND:VEVENT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QStringList out = MailInvitation::WriteInvitationReply(
            writerLines(c.In), QString::fromLatin1(c.Status), QString::fromLatin1(c.Address),
            QString::fromUtf8(c.UserName));
        // The whole text is compared, so a leftover attendee or a line in the wrong place fails as
        // well as a wrong status.
        EXPECT_EQ(out.join(u'\n').toStdString(), c.Out);
    }
}

TEST_F(InvitationWriter, LongLinesAreFoldedBetweenCharacters)
{
    // A 200-character line: three lines of at most 75 octets, the second and third after a blank.
    const QString description = QStringLiteral("DESCRIPTION:") + QString(188, u'x');
    ASSERT_EQ(description.size(), 200);
    QStringList out = MailInvitation::WriteInvitationReply(
        {QStringLiteral("METHOD:REQUEST"), QStringLiteral("BEGIN:VEVENT"), description,
         QStringLiteral("END:VEVENT")},
        QStringLiteral("ACCEPTED"), QStringLiteral("me@example.org"), QString());
    // Seven lines: METHOD, BEGIN, the inserted attendee, three pieces of the description and END.
    // The description therefore starts at index 3.
    ASSERT_EQ(out.size(), 7) << out.join(u'|').toStdString();
    EXPECT_EQ(out[3], description.left(75));
    // The leading blank counts towards the 75 octets, leaving 74 for text. The 200 characters
    // split into 75, 74 and 51, so the last piece starts at 149.
    EXPECT_EQ(out[4], u' ' + description.mid(75, 74));
    EXPECT_EQ(out[5], u' ' + description.mid(149));
    EXPECT_EQ(out[3] + out[4].mid(1) + out[5].mid(1), description);

    // A name of letters of two, three and four octets: no line longer than 75 octets, none ending
    // inside a character, and unfolded the name is whole.
    const QString name =
        QStringLiteral("Zoë Ærøskøbing 東京都 ") + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(12);
    out = MailInvitation::WriteInvitationReply(
        {QStringLiteral("METHOD:REQUEST"), QStringLiteral("BEGIN:VEVENT"), QStringLiteral("END:VEVENT")},
        QStringLiteral("TENTATIVE"), QStringLiteral("me@example.org"), name);
    QString unfolded;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QString &line = out[i];
        // Measured in UTF-8 octets, not in QString units: the emoji takes two units but four
        // octets.
        EXPECT_LE(line.toUtf8().size(), 75) << i;
        ASSERT_FALSE(line.isEmpty());
        // A cut inside the emoji would leave a high surrogate at the end of one line and a low
        // surrogate after the blank of the next. Both sides are checked.
        EXPECT_FALSE(line.back().isHighSurrogate()) << i;
        EXPECT_FALSE(line.size() > 1 && line[1].isLowSurrogate() && line[0] == u' ') << i;
        // Undoes the folding: a line starting with a blank continues the one before it, without
        // that blank. The first line has nothing to continue, hence the test on i.
        if (i > 0 && line.startsWith(u' '))
            unfolded += line.mid(1);
        else
            unfolded += (unfolded.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    }
    EXPECT_TRUE(unfolded.contains(QStringLiteral("ATTENDEE;CN=\"") + name +
                                  QStringLiteral("\";PARTSTAT=TENTATIVE:mailto:me@example.org")))
        << unfolded.toStdString();
    // Unfolded, the reply would have exactly four lines: METHOD, BEGIN, ATTENDEE and END. More
    // than four proves that the name was long enough to be folded.
    EXPECT_GT(out.size(), 4);
}

TEST_F(InvitationWriter, NothingIsWrittenThatCannotStandInTheCalendar)
{
    const QStringList in = {QStringLiteral("METHOD:REQUEST"), QStringLiteral("BEGIN:VEVENT"),
                            QStringLiteral("END:VEVENT")};
    // In turn: no address at all, one without an at sign, one with a line break that would start a
    // second attendee line, one with a semicolon and one with quotes. Each gives an empty reply
    // instead of a repaired address.
    for (const char *address :
         {"", "me", "me@example.org\r\nATTENDEE:mailto:x@y", "me;x=1@example.org", "\"me\"@example.org"})
        EXPECT_TRUE(MailInvitation::WriteInvitationReply(in, QStringLiteral("ACCEPTED"),
                                                         QString::fromLatin1(address), QString())
                        .isEmpty())
            << address;
    // Without the calendar functions the answer cannot be written.
    mailviewtest::clearInvitationHooks();
    // The same lines and address give a reply while the hooks are filled, so the empty result here
    // comes from the cleared hooks alone.
    EXPECT_TRUE(MailInvitation::WriteInvitationReply(in, QStringLiteral("ACCEPTED"),
                                                     QStringLiteral("me@example.org"), QString())
                    .isEmpty());
}

} // namespace
