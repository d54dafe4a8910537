#include "program/iphone_pairing_server.h"

#include "program/android_pairing_server.h"

TiPhonePairingServer::TiPhonePairingServer()
    : TPairingServerThread<TiPhoneServer>(
          [](const TiPhoneServer &Server) { return std::make_pair(Server.DeviceName, Server.DeviceUUID); })
{
}

std::unique_ptr<ISyncPairingServer> MakePairingServer(TSyncType Kind)
{
    if (Kind == stiPhone)
        return std::make_unique<TiPhonePairingServer>();
    if (Kind == stAndroid)
        return std::make_unique<TAndroidPairingServer>();
    return nullptr;
}
