#pragma once

// The OpenPGP key store: one row of PGPKeyView per key (the connected database user's own keys),
// holding its public packets, its secret packets when the user owns the key, and the addresses the
// key serves. Lists are short-lived: each caller loads its own, works on it and drops it.
//
// Threading: a list uses the connection it is given, on the calling thread.

#include "app/core/datetime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDB;
class TIBSQL;
class TPGPKeyList;
class TPGPKeyring;
class TPGPPublicKey;
struct TPGPKeyPart;

// Key sizes by the dialogs' size index.
inline constexpr int PGPKeySizes[4] = {1024, 2048, 4096, 8192};

class TPGPKey
{
public:
    explicit TPGPKey(TPGPKeyList *Owner);

    TPGPKeyList *Owner() const { return FOwner; }
    qint64 idKey = 0;
    TDateTime LastChanged = 0;
    bool Modified = true;
    QByteArray PublicData;
    QByteArray PrivateData;

    const QStringList &Emails() const { return FEmails; }
    // Any change of the addresses flags the key as changed now.
    void SetEmails(const QStringList &Value);
    // Letter case ignored.
    bool HasEmail(const QString &Address) const;

    // Rewrites the packets from the keyring's key and appends the first address of each user id
    // that is not yet listed; hand-added addresses stay. The secret packets are replaced only when
    // the keyring holds the secret part: importing one's own public key must not drop the secret.
    void UpdateFromKey(const TPGPKeyring &Keyring, const TPGPPublicKey &Key);
    // Takes the key's id, clears the addresses, then UpdateFromKey.
    void AssignPublicKey(const TPGPKeyring &Keyring, const TPGPPublicKey &Key);

    // Columns in TPGPKeyList::FieldList order.
    void LoadFromSQL(TIBSQL &Query);
    // Update by id, else insert; nothing unless Modified. Write transaction 1 of its own unless
    // InTransaction.
    void Store(bool InTransaction);

private:
    void touch();

    TPGPKeyList *FOwner;
    QStringList FEmails;
};

class TPGPKeyList
{
public:
    explicit TPGPKeyList(TDB *Database);
    ~TPGPKeyList();
    TPGPKeyList(const TPGPKeyList &) = delete;
    TPGPKeyList &operator=(const TPGPKeyList &) = delete;

    static const QString FieldList;

    TDB *Database() const { return FDatabase; }
    int Count() const { return int(m_items.size()); }
    TPGPKey *Get(int Index) const { return m_items[size_t(Index)].get(); }

    // From the last entry down; -1 when absent.
    int IndexOfID(qint64 idKey) const;
    TPGPKey *FindByID(qint64 idKey) const;
    TPGPKey *Add();
    // Deletes the row and the entry; nothing when no entry has that id.
    void DeleteKey(qint64 idKey, bool InTransaction);
    // Updates held entries and adds new ones for every key of the keyring; stores nothing.
    void ImportKeyring(const TPGPKeyring &Keyring);
    // Clears the keyring and loads every entry's packets, in list order.
    void FillKeyring(TPGPKeyring &Keyring) const;
    // Every row of the user's store, in the order the database returns them.
    void LoadAll();
    void StoreAll(bool InTransaction);

private:
    TDB *FDatabase;
    std::vector<std::unique_ptr<TPGPKey>> m_items;
};

void PGPKeyringFromDatabase(TDB *Database, TPGPKeyring &Keyring);

// The key or subkey to encrypt to for Address: the first key in keyring order whose stored entry
// lists the address, that is neither revoked nor expired, and whose primary key (else first such
// subkey) may encrypt. Null when none qualifies.
const TPGPKeyPart *PGPKeyForEncryption(const TPGPKeyring &Keyring, const TPGPKeyList &Keys,
                                       const QString &Address);
// The key pair to sign with for Address: the first key in keyring order with a secret part, able
// to sign (itself or a subkey), whose stored entry lists the address. Null when none qualifies.
const TPGPPublicKey *PGPKeyForSigning(const TPGPKeyring &Keyring, const TPGPKeyList &Keys,
                                      const QString &Address);

// Null: "Unknown Key"; a primary key: its first user id or "No name"; a subkey: its primary's name.
QString PGPKeyDisplayName(const TPGPKeyPart *Key);
// The display name, " - " and the public word of text 239; with the secret part " & " and the
// private word.
QString PGPKeyListText(const TPGPPublicKey &Key);
// Any revocation among the key's direct signatures, the signatures of its user ids (photos not
// counted) and of its subkeys.
bool IsKeyRevoked(const TPGPPublicKey &Key);
