#include "program/android_pairing_server.h"

TAndroidPairingServer::TAndroidPairingServer()
    : TPairingServerThread<TAndroidServer>([](const TAndroidServer &Server) {
          // The question names the phone by its maker and model.
          return std::make_pair((Server.Manufacturer + QLatin1Char(' ') + Server.Model).trimmed(),
                                Server.UUID);
      })
{
}

void TAndroidPairingServer::SetVersionText(const QString &Text)
{
    call([Text](TAndroidServer &Server) { Server.VersionText = Text; });
}
