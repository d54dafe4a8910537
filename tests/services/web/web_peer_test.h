#pragma once

// A test against the local web-services peer: the peer started and reset, its request log
// forgotten, and the requests going out online or offline as the test's `offline` says.

#include "services/web/web_services.h"
#include "tests/services/web/web_services_peer.h"

#include <gtest/gtest.h>

class WebPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.Started());
        WebServicesEnv().Access = [this] { return TWebAccess{offline, {}}; };
        peer.Control({});
        peer.Forget();
    }
    void TearDown() override { WebServicesEnv().Access = nullptr; }

    WebServicesPeer peer;
    bool offline = false;
};
