// The computer's own IPv4 addresses, against what the system's interface list says.

#include "platform/local_addresses.h"

#include <gtest/gtest.h>

#include <QSet>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace {

TEST(LocalAddressesTest, EveryIPv4AddressOfTheInterfacesButLoopback)
{
    QSet<QString> expected;
    ifaddrs *list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test must come before the
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const in_addr address = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr)->sin_addr;
        if ((ntohl(address.s_addr) >> 24) == 127)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, text, sizeof text);
        expected << QString::fromLatin1(text);
    }
    freeifaddrs(list);

    const QStringList addresses = LocalIPv4Addresses();
    // Compared as sets, so neither the order of the list nor a repeated address matters.
    EXPECT_EQ(QSet<QString>(addresses.begin(), addresses.end()), expected);
    for (const QString &address : addresses)
        EXPECT_FALSE(address.startsWith("127.")) << address.toStdString();
}

} // namespace
