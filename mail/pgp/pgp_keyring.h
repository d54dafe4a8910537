#pragma once

// Our layer over the OpenPGP library: a keyring held in memory only (no home folder, no agent),
// filled from key packets that the key store keeps in the database, and read-only snapshots of its
// keys for lists and trees. The keyring keeps its keys in the order they were first loaded, which
// is the order every key search goes by.
//
// Threading: one keyring belongs to one thread at a time.

#include "app/core/exception.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

struct rnp_ffi_st;

class EPGPError : public Exception
{
public:
    using Exception::Exception;
};

// OpenPGP signature types that revoke something.
inline constexpr int PGPSigKeyRevocation = 0x20;
inline constexpr int PGPSigSubkeyRevocation = 0x28;
inline constexpr int PGPSigCertRevocation = 0x30;

struct TPGPSignature
{
    int Type = 0;        // OpenPGP signature type
    QString SignerKeyID; // 16 upper-case hexadecimal digits; empty when the packet names none
    qint64 Created = 0;  // seconds since 1970, UTC
    // The library's check of the signature: valid, not valid, or why it could not be checked.
    enum { Valid, NotValid, Unchecked } Check = Unchecked;
    QString CheckError;
    bool IsRevocation() const
    {
        return Type == PGPSigKeyRevocation || Type == PGPSigSubkeyRevocation || Type == PGPSigCertRevocation;
    }
};

struct TPGPUserID
{
    QString Text; // empty for a photo entry
    bool Photo = false;
    QList<TPGPSignature> Signatures;
};

class TPGPPublicKey;

// A primary key or a subkey.
struct TPGPKeyPart
{
    QString KeyID;       // 16 upper-case hexadecimal digits, as the key id stands in the packets
    QString Fingerprint; // upper-case hexadecimal
    int Algorithm = 0;   // OpenPGP public-key algorithm number
    int Bits = 0;
    qint64 Created = 0;      // seconds since 1970, UTC
    quint32 Expiration = 0;  // seconds after creation; 0: never
    bool CanEncrypt = false; // the key's usage flags allow it
    bool CanSign = false;
    bool Revoked = false;
    bool Expired = false;
    QList<TPGPSignature> Signatures;        // direct signatures on a primary key, bindings on a subkey
    const TPGPPublicKey *Primary = nullptr; // set on subkeys only
};

class TPGPPublicKey : public TPGPKeyPart
{
public:
    qint64 idKey = 0; // the key id's eight bytes in packet order read as a little-endian integer
    bool HasSecret = false;
    QList<TPGPUserID> UserIDs;
    std::vector<TPGPKeyPart> Subkeys;
};

// The stored form of a key id and back.
qint64 PGPKeyIDToInt(const QString &KeyID);
QString PGPIntToKeyID(qint64 idKey);
// "RSA", "DSA" ... for an algorithm number, "Unknown" for any other.
QString PGPAlgorithmName(int Algorithm);

class TPGPKeyring
{
public:
    TPGPKeyring();
    ~TPGPKeyring();
    TPGPKeyring(const TPGPKeyring &) = delete;
    TPGPKeyring &operator=(const TPGPKeyring &) = delete;

    void Clear();
    // Adds the keys of Data (armoured or binary, public and/or secret blocks, several keys) without
    // clearing; a key already held is merged with the new copy. Raises EPGPError when Data holds no
    // key or is damaged; keys read before the damage stay.
    void Load(const QByteArray &Data);
    void LoadFile(const QString &FileName);

    int Count() const { return int(m_keys.size()); }
    const TPGPPublicKey &Key(int Index) const { return *m_keys[size_t(Index)]; }
    int IndexOfID(qint64 idKey) const;
    // The primary key or subkey with that key id (16 hexadecimal digits), or null.
    const TPGPKeyPart *FindPart(const QString &KeyID) const;

    // The key's packets: public with user ids, subkeys and signatures; secret (empty when the
    // keyring holds no secret part). Armoured exports carry our one-line "Version: " header.
    QByteArray ExportPublic(qint64 idKey, bool Armoured) const;
    QByteArray ExportSecret(qint64 idKey, bool Armoured) const;
    // Drops the key with its subkeys and secret part.
    void Remove(qint64 idKey);

    rnp_ffi_st *Handle() const { return m_ffi; }
    // Reads the key's state again after the library changed it (a signature was added).
    void Refresh(qint64 idKey);

private:
    void appendNewPrimaries(const QByteArray &ImportResult);
    void readKey(const QString &Fingerprint, TPGPPublicKey &Key) const;

    rnp_ffi_st *m_ffi = nullptr;
    std::vector<std::unique_ptr<TPGPPublicKey>> m_keys;
};

// The armour's one-line header list: "Version: " with the program's name and version, placed
// after the first line of each armoured block of Text (not into a signed text's cleartext header,
// which may hold only "Hash:" lines).
QByteArray AddArmourVersionHeader(const QByteArray &Text);
