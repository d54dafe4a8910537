// The state of a meeting's calendar for one attendee, as the invitation panel reads it: the
// attendee's own answer, a cancellation over any answer, and the meeting's key after a line's
// parameters, with the occurrence in front.

#include "modules/mail/core/invitation_logic.h"

#include <gtest/gtest.h>

namespace {

TEST(InvitationLogic, ReadsTheStateAndKeyForAnAttendee)
{
    const struct
    {
        const char *Name;
        const char *Data;
        const char *Address;
        int State;
        const char *Key;
    } cases[] = {
        {"accepted",
         "METHOD:REPLY\r\nBEGIN:VEVENT\r\nUID:m1\r\nATTENDEE;PARTSTAT=ACCEPTED:mailto:bob@x.net\r\n",
         "bob@x.net", 1, "m1"},
        {"tentative, folded",
         "BEGIN:VEVENT\r\nUID:m1\r\nATTENDEE;CN=Bob;PARTSTAT=TENT\r\n ATIVE:mailto:Bob@X.net\r\n",
         "BOB@x.net", 2, "m1"},
        {"declined", "UID:m1\nATTENDEE;PARTSTAT=DECLINED:mailto:bob@x.net\n", "bob@x.net", 3, "m1"},
        {"another attendee's answer", "UID:m1\r\nATTENDEE;PARTSTAT=DECLINED:mailto:eve@x.net\r\n",
         "bob@x.net", 0, "m1"},
        {"cancelled over an answer",
         "METHOD:CANCEL\r\nUID:m2\r\nATTENDEE;PARTSTAT=ACCEPTED:mailto:bob@x.net\r\n", "bob@x.net", 4, "m2"},
        {"key after parameters", "UID;X-SOURCE=\"a:b\";X-N=2:m3@x.net\r\n", "bob@x.net", 0, "m3@x.net"},
        {"occurrence in front", "UID:m4\r\nRECURRENCE-ID;TZID=Europe/Oslo:20270105T100000\r\n", "bob@x.net",
         0, "20270105T100000m4"},
        {"no key", "METHOD:CANCEL\r\nDTSTART:20270105T100000\r\n", "bob@x.net", 4, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QString key = QStringLiteral("left over");
        EXPECT_EQ(MailInvitation::ReadInviteReplyState(c.Data, QString::fromLatin1(c.Address), key), c.State);
        EXPECT_EQ(key, QString::fromLatin1(c.Key));
    }
}

} // namespace
