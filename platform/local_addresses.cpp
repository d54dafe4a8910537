/*
 * Walks the addresses Qt reports, keeping their order; a computer with nothing but loopback yields
 * an empty list.
 */
#include "platform/local_addresses.h"

#include <QHostAddress>
#include <QNetworkInterface>

QStringList LocalIPv4Addresses()
{
    QStringList addresses;
    for (const QHostAddress &address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            addresses << address.toString();
    return addresses;
}
