#pragma once

// The Android app's pairing server of the sync wizard (see pairing_server_thread.h). It announces
// itself on the local network while it listens, unpaired, so the app can find it.

#include "program/pairing_server_thread.h"
#include "sync/android/android_server.h"

class TAndroidPairingServer final : public TPairingServerThread<TAndroidServer>
{
public:
    TAndroidPairingServer();
    // What the server info tells the app this program is.
    void SetVersionText(const QString &Text) override;
};
