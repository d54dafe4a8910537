/*
 * Moves keys between three forms: rows of PGPKeyView, entries of a TPGPKeyList and a live keyring.
 * LoadAll turns rows into entries and FillKeyring loads these into a keyring; the way back is
 * ImportKeyring and then StoreAll, since importing changes memory only. Modified ties the halves
 * together: the entry's own changing methods set it, and Store writes only entries that carry it.
 * The free functions at the end choose a key for an address, which takes keyring and entries
 * together, and describe keys in words.
 */
#include "mail/pgp/pgp_store.h"

#include "app/core/language.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/row_store.h"
#include "mail/model/mail_utils.h"
#include "mail/pgp/pgp_keyring.h"

#include <QDateTime>

namespace {

TDateTime nowDateTime()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

// When Body throws, Commit is not reached and the exception goes on to the caller.
void inWriteTransaction(TDB &DB, bool InTransaction, const std::function<void()> &Body)
{
    TWriteTransaction tr(DB, 1, InTransaction);
    Body();
    tr.Commit();
}

} // namespace

// LoadFromSQL reads these columns by number, so the order here and the numbers there must change
// together.
const QString TPGPKeyList::FieldList = QStringLiteral("idKey,LastChanged,PublicData,PrivateData,Emails");

TPGPKey::TPGPKey(TPGPKeyList *Owner) : LastChanged(nowDateTime()), FOwner(Owner)
{
}

void TPGPKey::touch()
{
    LastChanged = nowDateTime();
    Modified = true;
}

void TPGPKey::SetEmails(const QStringList &Value)
{
    FEmails = Value;
    touch();
}

bool TPGPKey::HasEmail(const QString &Address) const
{
    return FEmails.contains(Address.trimmed(), Qt::CaseInsensitive);
}

void TPGPKey::UpdateFromKey(const TPGPKeyring &Keyring, const TPGPPublicKey &Key)
{
    // Binary, not armoured: FillKeyring joins the public and secret bytes end to end, and plain
    // packets can simply follow one another.
    PublicData = Keyring.ExportPublic(Key.idKey, false);
    if (Key.HasSecret)
        PrivateData = Keyring.ExportSecret(Key.idKey, false);
    for (const TPGPUserID &uid : Key.UserIDs) {
        if (uid.Photo)
            continue;
        const QString address = FirstEmailAddress(uid.Text);
        if (!address.isEmpty() && !FEmails.contains(address, Qt::CaseInsensitive))
            FEmails.append(address);
    }
    touch();
}

void TPGPKey::AssignPublicKey(const TPGPKeyring &Keyring, const TPGPPublicKey &Key)
{
    idKey = Key.idKey;
    FEmails.clear();
    // Has to be cleared here, as UpdateFromKey leaves old secret packets in place when the key
    // brings none.
    PrivateData.clear();
    UpdateFromKey(Keyring, Key);
}

void TPGPKey::LoadFromSQL(TIBSQL &Query)
{
    idKey = Query.Fields(0).AsInt64();
    PublicData = Query.Fields(2).AsBytes();
    PrivateData = Query.Fields(3).AsBytes();
    FEmails.clear();
    // Blanks and empty pieces are tolerated: "a, ,b" gives a and b.
    for (const QString &e : Query.Fields(4).AsString().split(u',', Qt::SkipEmptyParts))
        if (!e.trimmed().isEmpty())
            FEmails.append(e.trimmed());
    LastChanged = Query.Fields(1).AsDateTime();
    // A new entry starts out as modified, so without this StoreAll would write back every row just
    // read.
    Modified = false;
}

void TPGPKey::Store(bool InTransaction)
{
    if (!Modified)
        return;
    TDB &db = *FOwner->Database();
    inWriteTransaction(db, InTransaction, [&] {
        // idKey is the last parameter of both statements, so one binder serves the update and the
        // insert.
        UpdateElseInsert(
            db,
            QStringLiteral("update PGPKeyView set LastChanged=:P0,PublicData=:P1,PrivateData=:P2,"
                           "Emails=:P3 where idKey=:P4"),
            QStringLiteral("insert into PGPKeyView (LastChanged,PublicData,PrivateData,Emails,idKey) "
                           "values(:P0,:P1,:P2,:P3,:P4)"),
            [this](TSQL &Query) {
                TIBXSQLDA &p = Query.Params();
                p[0].SetAsDateTime(LastChanged);
                p[1].SetAsBytes(PublicData);
                p[2].SetAsBytes(PrivateData);
                p[3].SetAsString(FEmails.join(u',').trimmed());
                p[4].SetAsInt64(idKey);
            });
    });
    // Reached only when the write raised nothing; after an exception the entry stays modified and
    // a later Store tries again.
    Modified = false;
}

TPGPKeyList::TPGPKeyList(TDB *Database) : FDatabase(Database)
{
}

TPGPKeyList::~TPGPKeyList() = default;

// Should two entries share an id, the later one is found.
int TPGPKeyList::IndexOfID(qint64 idKey) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (m_items[size_t(i)]->idKey == idKey)
            return i;
    return -1;
}

TPGPKey *TPGPKeyList::FindByID(qint64 idKey) const
{
    const int i = IndexOfID(idKey);
    return i < 0 ? nullptr : Get(i);
}

TPGPKey *TPGPKeyList::Add()
{
    m_items.push_back(std::make_unique<TPGPKey>(this));
    return m_items.back().get();
}

void TPGPKeyList::DeleteKey(qint64 idKey, bool InTransaction)
{
    const int i = IndexOfID(idKey);
    if (i < 0)
        return;
    inWriteTransaction(*FDatabase, InTransaction, [&] {
        TSQL *sql = FDatabase->PrepareWriteSQL(1, QStringLiteral("delete from PGPKeyView where idKey=:P0"));
        sql->Params()[0].SetAsInt64(idKey);
        sql->ExecQuery();
    });
    // The entry goes only after the delete has succeeded, so an exception leaves it in the list.
    m_items.erase(m_items.begin() + i);
}

void TPGPKeyList::ImportKeyring(const TPGPKeyring &Keyring)
{
    for (int i = 0; i < Keyring.Count(); ++i) {
        const TPGPPublicKey &key = Keyring.Key(i);
        if (TPGPKey *entry = FindByID(key.idKey))
            entry->UpdateFromKey(Keyring, key);
        else
            Add()->AssignPublicKey(Keyring, key);
    }
}

void TPGPKeyList::FillKeyring(TPGPKeyring &Keyring) const
{
    Keyring.Clear();
    for (const auto &entry : m_items)
        Keyring.Load(entry->PublicData + entry->PrivateData);
}

void TPGPKeyList::LoadAll()
{
    m_items.clear();
    TSQL *sql = FDatabase->ExecReadSQL(QStringLiteral("select %1 from PGPKeyView").arg(FieldList));
    while (!sql->Eof()) {
        Add()->LoadFromSQL(*sql);
        sql->Next();
    }
    sql->Close();
}

void TPGPKeyList::StoreAll(bool InTransaction)
{
    if (m_items.empty())
        return;
    inWriteTransaction(*FDatabase, InTransaction, [&] {
        // True, because the transaction around the loop already covers every entry.
        for (const auto &entry : m_items)
            entry->Store(true);
    });
}

void PGPKeyringFromDatabase(TDB *Database, TPGPKeyring &Keyring)
{
    TPGPKeyList keys(Database);
    keys.LoadAll();
    keys.FillKeyring(Keyring);
}

namespace {

bool usable(const TPGPKeyPart &Part)
{
    return !Part.Revoked && !Part.Expired;
}

} // namespace

// The result points into Keyring and is good only while the keyring keeps that key. A revoked or
// expired primary key rules out its subkeys as well; a usable primary that cannot encrypt, such as
// a signing key with an encryption subkey, yields the first usable subkey that can.
const TPGPKeyPart *PGPKeyForEncryption(const TPGPKeyring &Keyring, const TPGPKeyList &Keys,
                                       const QString &Address)
{
    for (int i = 0; i < Keyring.Count(); ++i) {
        const TPGPPublicKey &key = Keyring.Key(i);
        const TPGPKey *entry = Keys.FindByID(key.idKey);
        if (!entry || !entry->HasEmail(Address) || !usable(key))
            continue;
        if (key.CanEncrypt)
            return &key;
        for (const TPGPKeyPart &sub : key.Subkeys)
            if (sub.CanEncrypt && usable(sub))
                return &sub;
    }
    return nullptr;
}

// Returns the primary key even when only a subkey can sign.
const TPGPPublicKey *PGPKeyForSigning(const TPGPKeyring &Keyring, const TPGPKeyList &Keys,
                                      const QString &Address)
{
    for (int i = 0; i < Keyring.Count(); ++i) {
        const TPGPPublicKey &key = Keyring.Key(i);
        if (!key.HasSecret)
            continue;
        bool canSign = key.CanSign;
        for (const TPGPKeyPart &sub : key.Subkeys)
            canSign = canSign || sub.CanSign;
        if (!canSign)
            continue;
        const TPGPKey *entry = Keys.FindByID(key.idKey);
        if (entry && entry->HasEmail(Address))
            return &key;
    }
    return nullptr;
}

QString PGPKeyDisplayName(const TPGPKeyPart *Key)
{
    if (!Key)
        return QStringLiteral("Unknown Key");
    if (Key->Primary)
        return PGPKeyDisplayName(Key->Primary);
    // The cast rests on Primary being null on primary keys alone: a part without it must be the
    // base of a TPGPPublicKey. A subkey whose Primary was left unset would be read here as an
    // object it is not.
    const auto *primary = static_cast<const TPGPPublicKey *>(Key);
    for (const TPGPUserID &uid : primary->UserIDs)
        if (!uid.Photo)
            return uid.Text;
    return QStringLiteral("No name");
}

QString PGPKeyListText(const TPGPPublicKey &Key)
{
    QString text = PGPKeyDisplayName(&Key) + QStringLiteral(" - ") + LangTextPart(239, 0);
    if (Key.HasSecret)
        text += QStringLiteral(" & ") + LangTextPart(239, 1);
    return text;
}

// One revoked subkey or user id marks the whole key. PGPKeyForEncryption goes by the Revoked flags
// of single parts instead, so it can still choose a key that counts as revoked here.
bool IsKeyRevoked(const TPGPPublicKey &Key)
{
    auto anyRevocation = [](const QList<TPGPSignature> &Signatures) {
        for (const TPGPSignature &s : Signatures)
            if (s.IsRevocation())
                return true;
        return false;
    };
    if (Key.Revoked || anyRevocation(Key.Signatures))
        return true;
    for (const TPGPUserID &uid : Key.UserIDs)
        if (!uid.Photo && anyRevocation(uid.Signatures))
            return true;
    for (const TPGPKeyPart &sub : Key.Subkeys)
        if (sub.Revoked || anyRevocation(sub.Signatures))
            return true;
    return false;
}
