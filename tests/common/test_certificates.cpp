/*
 * Makes a small set of EC keys and X.509 certificates with OpenSSL and writes them as PEM files
 * for TLS tests. Two self-signed CAs come first, because the server certificates take their issuer
 * name and signature from one of them. The four server certificates share one key file and differ
 * in names, dates or issuer. OpenSSL objects are held by smart pointers, so an early return frees
 * them. The fingerprint function works on its own, reading such a PEM file back.
 */
#include "tests/common/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QCryptographicHash>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

Key newKey()
{
    return Key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
}

// The extension is built from OpenSSL's text form of its value. The context hands over issuer and
// subject, which values such as "hash" are computed from, so the subject's public key must be set
// before this is called. X509_add_ext stores a copy, hence the free on success and failure alike.
bool addExtension(X509 *cert, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    const bool ok = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return ok;
}

// A certificate for Subject with the key's public half, signed by IssuerKey (self-signed when
// Issuer is null), valid from NotBefore to NotAfter seconds from now.
Cert makeCertificate(EVP_PKEY *key, const char *subject, const char *altNames, X509 *issuer,
                     EVP_PKEY *issuerKey, long notBefore, long notAfter, long serial)
{
    Cert cert(X509_new(), &X509_free);
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), notBefore);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), notAfter);
    X509_set_pubkey(cert.get(), key);
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(subject), -1,
                               -1, 0);
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    // A self-signed certificate is its own issuer, both for the name above and for the extension
    // context.
    X509 *signer = issuer ? issuer : cert.get();
    bool ok = true;
    // Alternative names decide the kind: with them the certificate is a server's, without them a
    // CA that may sign certificates and revocation lists.
    if (altNames) {
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        ok = ok && addExtension(cert.get(), signer, NID_subject_alt_name, altNames);
        ok = ok && addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    } else {
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        ok = ok && addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    ok = ok && addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers every field and extension set above; a later
    // change would make it invalid. A failure gives a null Cert, which callers must test.
    if (!ok || X509_sign(cert.get(), issuerKey, EVP_sha256()) == 0)
        return Cert(nullptr, &X509_free);
    return cert;
}

// Writes one object per file: the certificate when cert is given, otherwise the key. The null
// cipher leaves the key unencrypted, so a server can load it without a passphrase.
bool writePem(const QString &path, X509 *cert, EVP_PKEY *key)
{
    FILE *file = std::fopen(path.toLocal8Bit().constData(), "w");
    if (!file)
        return false;
    const bool ok = cert ? PEM_write_X509(file, cert) == 1
                         : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // fclose stands first so that the file is closed even after a failed write, and an error while
    // flushing the last bytes also counts as failure.
    return std::fclose(file) == 0 && ok;
}

} // namespace

// Each early return leaves m_ok false; it turns true only once the last file, the CA's, is
// written.
TTestCertificates::TTestCertificates(const QString &folder)
{
    constexpr long day = 24 * 60 * 60;
    Key caKey = newKey();
    Key otherCaKey = newKey();
    Key serverKey = newKey();
    if (!caKey || !otherCaKey || !serverKey)
        return;
    Cert ca = makeCertificate(caKey.get(), "Quorvantelix Test CA", nullptr, nullptr, caKey.get(), -day,
                              30 * day, 1);
    // This second CA has its own key and name, and its certificate is never written to the folder,
    // so a client given only ca.pem finds no issuer for "unknown-ca".
    Cert otherCa = makeCertificate(otherCaKey.get(), "Untrusted Test CA", nullptr, nullptr, otherCaKey.get(),
                                   -day, 30 * day, 1);
    if (!ca || !otherCa)
        return;
    const char *localNames = "DNS:localhost,IP:127.0.0.1";
    // One row per server certificate, each departing from "localhost" in one respect. Times are
    // seconds from now: "expired" runs from -10 * day to -day, so it was valid for nine days and
    // ended yesterday.
    struct
    {
        TTestCertificate *Target;
        const char *Name;
        const char *Subject;
        const char *AltNames;
        X509 *Issuer;
        EVP_PKEY *IssuerKey;
        long NotBefore, NotAfter;
    } const servers[] = {
        {&m_localhost, "localhost", "localhost", localNames, ca.get(), caKey.get(), -day, 30 * day},
        {&m_otherHost, "other-host", "mail.other.example", "DNS:mail.other.example", ca.get(), caKey.get(),
         -day, 30 * day},
        {&m_expired, "expired", "localhost", localNames, ca.get(), caKey.get(), -10 * day, -day},
        {&m_unknownCA, "unknown-ca", "localhost", localNames, otherCa.get(), otherCaKey.get(), -day,
         30 * day},
    };
    const QString keyFile = folder + QStringLiteral("/server-key.pem");
    if (!writePem(keyFile, nullptr, serverKey.get()))
        return;
    // The CAs carry serial 1, so the server certificates get 2 to 5 and no issuer uses a number
    // twice.
    long serial = 2;
    for (const auto &server : servers) {
        Cert cert = makeCertificate(serverKey.get(), server.Subject, server.AltNames, server.Issuer,
                                    server.IssuerKey, server.NotBefore, server.NotAfter, serial++);
        const QString certFile = folder + QStringLiteral("/%1.pem").arg(QLatin1String(server.Name));
        if (!cert || !writePem(certFile, cert.get(), nullptr))
            return;
        *server.Target = {certFile, keyFile};
    }
    m_caFile = folder + QStringLiteral("/ca.pem");
    m_ok = writePem(m_caFile, ca.get(), nullptr);
}

QString CertificateFingerprint(const QString &PemFile)
{
    QFile pem(PemFile);
    if (!pem.open(QIODevice::ReadOnly))
        return QString();
    // The lines between the "-----" markers are the base64 of the DER bytes. They are joined
    // before decoding, so the file should hold a single certificate. Digest bytes 0x0a 0xff would
    // come out as "0A:FF".
    QByteArray base64;
    for (const QByteArray &line : pem.readAll().split('\n'))
        if (!line.startsWith("-----"))
            base64 += line.trimmed();
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromBase64(base64), QCryptographicHash::Sha256)
            .toHex(':')
            .toUpper());
}
