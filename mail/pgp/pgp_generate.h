#pragma once

// Making a new key pair: an RSA primary key that signs and certifies with an RSA subkey that
// encrypts (key type 0), or a DSA primary key with an Elgamal subkey (key type 1). The work runs on
// a thread of its own; the generator reports on the thread that started it by a queued signal, so
// the window that waits stays responsive without a waiting loop.

#include "app/core/datetime.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QThread;

struct TPGPKeyParams
{
    QString UserName;      // the user id of the new key
    QString Passphrase;    // protects the secret key
    int KeyType = 0;       // 0 RSA, 1 ElGamal/DSS
    int KeySizeIndex = 1;  // into PGPKeySizes
    TDateTime Expires = 0; // a date after today, or 0 for never
};

// The generated key's packets, unarmoured, as the key store keeps them.
struct TPGPKeyPair
{
    qint64 idKey = 0;
    QByteArray PublicData;
    QByteArray SecretData;
    bool IsEmpty() const { return PublicData.isEmpty(); }
};

// Text number of the reason the values cannot make a key, 0 when they can: an empty passphrase
// would leave the secret key unprotected in the database, and an expiry on or before Today would
// make a key that is dead (or, read as zero days, one that never expires).
int PGPKeyParamsError(const TPGPKeyParams &Params, TDateTime Today);
// Sizes of the primary key and the subkey. A DSA primary key is 1024 bits; Elgamal subkeys above
// 4096 bits are made with 4096, the largest size that the peers accept.
int PGPPrimaryKeyBits(int KeyType, int KeySizeIndex);
int PGPSubkeyBits(int KeyType, int KeySizeIndex);
// Expiry in whole days from Today, 0 for no expiry.
int PGPExpiryDays(TDateTime Expires, TDateTime Today);

// Runs on the calling thread; raises EPGPError.
TPGPKeyPair GeneratePGPKeyPair(const TPGPKeyParams &Params);

class TPGPKeyGenerator : public QObject
{
    Q_OBJECT
public:
    explicit TPGPKeyGenerator(QObject *parent = nullptr);
    ~TPGPKeyGenerator() override;

    // Starts one generation; false while one is running or when the values are refused (Error
    // then holds the reason).
    bool Start(const TPGPKeyParams &Params);
    bool Running() const;
    // The last result; empty after a failure.
    const TPGPKeyPair &Result() const { return m_result; }
    const QString &Error() const { return m_error; }

signals:
    void Finished(bool Ok);

private:
    std::unique_ptr<QThread> m_thread;
    TPGPKeyPair m_result;
    QString m_error;
};
