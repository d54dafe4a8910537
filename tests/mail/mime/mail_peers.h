#pragma once

// The real peers of the protocol client tests, started once per test suite that asks for them: a
// private dovecot (POP3 in clear with STLS and with TLS from the first byte, APOP on, XOAUTH2 taking
// "good-token") and the SMTP
// sink, both with certificates of a test CA that the client connections trust for the suite.

#include "tests/common/peer_process.h"
#include "tests/common/test_certificates.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

inline constexpr int PeerWait = 30000;

class MailPeerSuite : public ::testing::Test
{
protected:
    // Call from SetUpTestSuite / TearDownTestSuite of the derived suite.
    static void startPeers(bool dovecot, bool smtp);
    static void stopPeers();
    void SetUp() override;

    static std::unique_ptr<QTemporaryDir> folder;
    static std::unique_ptr<TTestCertificates> certificates;
    static std::unique_ptr<TPeerProcess> dovecot;
    static std::unique_ptr<QTemporaryDir> smtpFolder;
    static std::unique_ptr<TPeerProcess> smtp;
};
