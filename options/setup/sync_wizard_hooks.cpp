#include "options/setup/sync_wizard_hooks.h"

#include <QHostAddress>
#include <QNetworkInterface>

TSyncWizardHooks &SyncWizardHooks()
{
    static TSyncWizardHooks hooks;
    return hooks;
}

QStringList GetLocalIPs()
{
    QStringList addresses;
    for (const QHostAddress &address : QNetworkInterface::allAddresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            addresses << address.toString();
    return addresses;
}
