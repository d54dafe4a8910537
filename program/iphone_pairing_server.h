#pragma once

// The iPhone app's pairing server of the sync wizard (see pairing_server_thread.h).

#include "program/pairing_server_thread.h"
#include "sync/iphone/iphone_server.h"

class TiPhonePairingServer final : public TPairingServerThread<TiPhoneServer>
{
public:
    TiPhonePairingServer();
};
