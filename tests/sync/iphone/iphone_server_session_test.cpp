// The phone server's sync session, which the status window follows: it opens with the phone's
// device information and closes once, with the end or abort command or when the phone goes.

#include "tests/sync/iphone/iphone_server_rig.h"

#include <gtest/gtest.h>

namespace {

using iphonetest::TBareClient;

TEST(iPhoneServerSessionTest, OpensWithTheHelloAndClosesOnceWhicheverWayItEnds)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TiPhoneServer &, TBareClient &)> End;
    };
    const TCase cases[] = {
        {"the end command", [](TiPhoneServer &Server, TBareClient &) { Server.SendSyncDone(); }},
        {"the abort command", [](TiPhoneServer &Server, TBareClient &) { Server.SendSyncAbort(); }},
        {"the phone goes", [](TiPhoneServer &, TBareClient &Phone) { Phone.Close(); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        iphonetest::TServerRig<> rig;
        QList<bool> session;
        rig.Phone.OnSyncSession = [&session](TiPhoneServer *, bool Open) { session << Open; };
        TBareClient phone(rig.Port());
        ASSERT_GE(phone.Fd, 0);
        ASSERT_TRUE(rig.ServeUntil([&] { return rig.Phone.Connected(); }));
        EXPECT_TRUE(session.isEmpty()) << "a connection alone is no session";
        ASSERT_TRUE(phone.Send(iphonetest::helloDocument()));
        ASSERT_TRUE(rig.ServeUntil([&] { return !session.isEmpty(); }));
        EXPECT_EQ(session, QList<bool>{true});
        c.End(rig.Phone, phone);
        ASSERT_TRUE(rig.ServeUntil([&] { return session.size() == 2; }));
        EXPECT_EQ(session, (QList<bool>{true, false}));
        // The phone leaving after the end closes nothing more.
        phone.Close();
        ASSERT_TRUE(rig.ServeUntil([&] { return !rig.Phone.Connected(); }));
        rig.Phone.SendSyncDone();
        EXPECT_EQ(session, (QList<bool>{true, false}));
    }
}

} // namespace
