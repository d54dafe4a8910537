#pragma once

// Certificates for TLS tests, made fresh in a folder with OpenSSL: a test CA and server
// certificates signed by it (for "localhost" and 127.0.0.1, for another host, one that expired
// yesterday) and one signed by a CA nobody trusts. EC P-256 keys, so making them is quick.

#include <QString>

struct TTestCertificate
{
    QString Certificate; // PEM file
    QString Key;         // PEM file, unencrypted
};

class TTestCertificates
{
public:
    // Writes the files into Folder; Ok() tells whether that worked.
    explicit TTestCertificates(const QString &folder);
    bool Ok() const { return m_ok; }

    QString CAFile() const { return m_caFile; }
    TTestCertificate Localhost() const { return m_localhost; }
    TTestCertificate OtherHost() const { return m_otherHost; }
    TTestCertificate Expired() const { return m_expired; }
    TTestCertificate UnknownCA() const { return m_unknownCA; }

private:
    bool m_ok = false;
    QString m_caFile;
    TTestCertificate m_localhost, m_otherHost, m_expired, m_unknownCA;
};

// The SHA-256 fingerprint of a PEM certificate file as the connection's errors show it: the
// digest of its DER bytes in upper-case hexadecimal pairs joined by ":". Empty when unreadable.
QString CertificateFingerprint(const QString &PemFile);
