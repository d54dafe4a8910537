#include "platform/dns_sd_announcer.h"

#include <gtest/gtest.h>

// A library that is not there, or one without the DNS-SD entry points, announces nothing and
// says which library failed; withdrawing then does nothing.
TEST(DnsSdAnnouncer, MissingLibraryAnnouncesNothing)
{
    struct TCase
    {
        const char *Library;
        const char *Says;
    };
    const TCase cases[] = {
        {"libqrvl-no-such-dns-sd.so.1", "is not there"},
        {"libm.so.6", "lacks its entry points"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Library);
        TDnsSdAnnouncer announcer{QString::fromLatin1(c.Library)};
        EXPECT_EQ(announcer.Register("_qrvl._tcp.", 21108), -1);
        EXPECT_FALSE(announcer.Registered());
        EXPECT_TRUE(announcer.LastError().contains(QLatin1StringView(c.Library)));
        EXPECT_TRUE(announcer.LastError().contains(QLatin1StringView(c.Says)))
            << announcer.LastError().toStdString();
        announcer.Unregister();
        EXPECT_FALSE(announcer.Registered());
    }
}
