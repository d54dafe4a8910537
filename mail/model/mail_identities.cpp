#include "mail/model/mail_identities.h"

#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/last_index.h"
#include "items/core/row_store.h"
#include "items/core/sync_profiles.h"
#include "mail/mime/email_address.h"

#include <iterator>

namespace {

// Case-sensitive substring tests in this order; each fragment begins with a dot so that a host of
// another domain that merely ends in the provider's name does not match.
struct TProviderFragment
{
    const char *Fragment;
    TMailOAuthService Service;
};
constexpr TProviderFragment ProviderFragments[] = {
    {".yahoo.com", mosYahoo},     {".yandex.", mosYandex},          {".gmail.com", mosGoogle},
    {".outlook.com", mosOutlook}, {".office365.com", mosOffice365},
};

const QString IdentityLoadFields = QStringLiteral(
    "I.idIdentity,I.idAccount,I.LastChanged,UserName,Organization,Email,Reply,Signature,SignatureHTML,"
    "AlwaysRequest,idServer");
const QString ServerLoadFields = QStringLiteral("idServer,LastChanged,Server,Port,SSL,Login");

template <class T, class V> bool changeField(T &Field, const V &Value)
{
    if (Field == Value)
        return false;
    Field = Value;
    return true;
}

void runInTransaction(TDB &DB, bool InTransaction, const std::function<void()> &Body)
{
    TWriteTransaction tr(DB, 1, InTransaction);
    Body();
    tr.Commit();
}

} // namespace

TMailOAuthService OAuthServiceOfHost(const QString &Host)
{
    for (const TProviderFragment &p : ProviderFragments)
        if (Host.contains(QLatin1String(p.Fragment)))
            return p.Service;
    return mosUnknown;
}

// --- TMailIdentity ---

TMailIdentity::TMailIdentity(TMailIdentityList *List)
    : FList(List), FidIdentity(RandomIntNotBelow(100)), FLastChanged(NowDateTime())
{
}

void TMailIdentity::touch()
{
    FLastChanged = NowDateTime();
    FModified = true;
}

#define QRVL_IDENTITY_SETTER(Setter, Type, Field)                                                            \
    void TMailIdentity::Setter(Type Value)                                                                   \
    {                                                                                                        \
        if (changeField(Field, Value))                                                                       \
            touch();                                                                                         \
    }
QRVL_IDENTITY_SETTER(SetidAccount, qint32, FidAccount)
QRVL_IDENTITY_SETTER(SetUserName, const QString &, FUserName)
QRVL_IDENTITY_SETTER(SetOrganization, const QString &, FOrganization)
QRVL_IDENTITY_SETTER(SetEmail, const QString &, FEmail)
QRVL_IDENTITY_SETTER(SetReply, const QString &, FReply)
QRVL_IDENTITY_SETTER(SetSignature, bool, FSignature)
QRVL_IDENTITY_SETTER(SetSignatureHTML, const QString &, FSignatureHTML)
QRVL_IDENTITY_SETTER(SetAlwaysRequestReadReceipt, bool, FAlwaysRequest)
QRVL_IDENTITY_SETTER(SetidServer, qint32, FidServer)
#undef QRVL_IDENTITY_SETTER

QString TMailIdentity::FromText() const
{
    if (FEmail.isEmpty())
        return FUserName;
    return (FUserName + QStringLiteral(" <") + FEmail + u'>').trimmed();
}

void TMailIdentity::LoadFromSQL(TIBSQL &Query)
{
    FidIdentity = Query.Fields(0).AsInteger();
    FidAccount = Query.Fields(1).AsInteger();
    FLastChanged = Query.Fields(2).AsDateTime();
    FUserName = Query.Fields(3).AsUTF8String();
    FOrganization = Query.Fields(4).AsUTF8String();
    FEmail = Query.Fields(5).AsString();
    FReply = Query.Fields(6).AsString();
    FSignature = Query.Fields(7).AsInteger() == 1;
    FSignatureHTML = Query.Fields(8).AsUTF8String();
    FAlwaysRequest = Query.Fields(9).AsInteger() == 1;
    FidServer = Query.Fields(10).AsInteger();
    FModified = false;
}

void TMailIdentity::bindParams(TIBSQL &Query) const
{
    TIBXSQLDA &p = Query.Params();
    p[0].SetAsInteger(FidAccount);
    p[1].SetAsDateTime(FLastChanged);
    p[2].SetAsUTF8String(FUserName);
    p[3].SetAsUTF8String(FOrganization);
    p[4].SetAsString(FEmail);
    p[5].SetAsString(FReply);
    p[6].SetAsShort(FSignature ? 1 : 0);
    p[7].SetAsUTF8String(FSignatureHTML);
    p[8].SetAsShort(FAlwaysRequest ? 1 : 0);
    p[9].SetAsInteger(FidServer);
    p[10].SetAsInteger(FidIdentity);
}

void TMailIdentity::Store(bool InTransaction)
{
    if (!FModified)
        return;
    TDB &db = *FList->DB();
    runInTransaction(db, InTransaction, [&] {
        UpdateElseInsert(
            db,
            QStringLiteral("update MailIdentityView set idAccount=:P0,LastChanged=:P1,UserName=:P2,"
                           "Organization=:P3,Email=:P4,Reply=:P5,Signature=:P6,SignatureHTML=:P7,"
                           "AlwaysRequest=:P8,idServer=:P9 where idIdentity=:P10"),
            QStringLiteral("insert into MailIdentityView (idAccount,LastChanged,UserName,Organization,Email,"
                           "Reply,Signature,SignatureHTML,AlwaysRequest,idServer,idIdentity) "
                           "values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10)"),
            [this](TSQL &Query) { bindParams(Query); });
    });
    FModified = false;
}

// --- TMailIdentityList ---

TMailIdentityList::TMailIdentityList(TDB *DB, qint32 idAccount) : FDB(DB), FidAccount(idAccount)
{
}

TMailIdentityList::~TMailIdentityList() = default;

void TMailIdentityList::LoadAll()
{
    Clear();
    TSQL *sql;
    if (FidAccount != 0) {
        sql = FDB->PrepareReadSQL(
            QStringLiteral("select %1 from MailIdentityView I where idAccount=:P0").arg(IdentityLoadFields));
        sql->Params()[0].SetAsInteger(FidAccount);
    } else
        sql = FDB->PrepareReadSQL(
            QStringLiteral("select %1 from MailIdentityView I left join MailAccountView A "
                           "on I.idAccount=A.idAccount order by A.AccountIndex")
                .arg(IdentityLoadFields));
    sql->ExecQuery();
    while (!sql->Eof()) {
        AddNew()->LoadFromSQL(*sql);
        sql->Next();
    }
    sql->Close();
}

void TMailIdentityList::Load(qint32 idIdentity)
{
    TSQL *sql = FDB->PrepareReadSQL(
        QStringLiteral("select %1 from MailIdentityView I where idIdentity=:P0").arg(IdentityLoadFields));
    sql->Params()[0].SetAsInteger(idIdentity);
    sql->ExecQuery();
    while (!sql->Eof()) {
        AddNew()->LoadFromSQL(*sql);
        sql->Next();
    }
    sql->Close();
}

int TMailIdentityList::IndexOfIdentity(qint32 idIdentity) const
{
    return LastIndexWhere(m_items,
                          [idIdentity](const TMailIdentity &i) { return i.FidIdentity == idIdentity; });
}

TMailIdentity *TMailIdentityList::FindIdentity(qint32 idIdentity) const
{
    const int i = IndexOfIdentity(idIdentity);
    return i < 0 ? nullptr : Get(i);
}

int TMailIdentityList::IndexOfIdentity(const QString &Text) const
{
    int i = LastIndexWhere(m_items, [&Text](const TMailIdentity &id) { return id.FromText() == Text; });
    if (i >= 0)
        return i;
    TIdEMailAddressList addresses;
    addresses.SetEMailAddresses(Text.toLower());
    if (addresses.Count() == 0)
        return -1;
    const TIdEMailAddressItem &first = *addresses[0];
    i = LastIndexWhere(m_items,
                       [&first](const TMailIdentity &id) { return id.FEmail.toLower() == first.Address; });
    if (i >= 0 || first.Name.isEmpty())
        return i;
    return LastIndexWhere(m_items,
                          [&first](const TMailIdentity &id) { return id.FUserName.toLower() == first.Name; });
}

TMailIdentity *TMailIdentityList::AddNew()
{
    m_items.push_back(std::make_unique<TMailIdentity>(this));
    m_items.back()->FidAccount = FidAccount;
    return m_items.back().get();
}

void TMailIdentityList::DeleteIdentity(qint32 idIdentity)
{
    FDB->ExecWriteSQL(1, QStringLiteral("delete from MailIdentityView where idIdentity=:P0"), idIdentity,
                      false);
    const int i = IndexOfIdentity(idIdentity);
    if (i >= 0)
        m_items.erase(m_items.begin() + i);
}

void TMailIdentityList::Store(bool InTransaction)
{
    if (m_items.empty())
        return;
    runInTransaction(*FDB, InTransaction, [this] {
        for (const auto &identity : m_items)
            identity->Store(true);
    });
}

// --- TMailSMTPServer ---

TMailSMTPServer::TMailSMTPServer(TMailSMTPServerList *List)
    : FList(List), FidServer(RandomIntNotBelow(100)), FLastChanged(NowDateTime())
{
}

void TMailSMTPServer::touch()
{
    FLastChanged = NowDateTime();
    FModified = true;
}

#define QRVL_SERVER_SETTER(Setter, Type, Field)                                                              \
    void TMailSMTPServer::Setter(Type Value)                                                                 \
    {                                                                                                        \
        if (changeField(Field, Value))                                                                       \
            touch();                                                                                         \
    }
QRVL_SERVER_SETTER(SetServer, const QString &, FServer)
QRVL_SERVER_SETTER(SetPort, quint16, FPort)
QRVL_SERVER_SETTER(SetSSL, qint8, FSSL)
QRVL_SERVER_SETTER(SetLogin, const QString &, FLogin)
QRVL_SERVER_SETTER(SetPass, const QString &, FPass)
#undef QRVL_SERVER_SETTER

QString TMailSMTPServer::Login() const
{
    return FLogin.startsWith(QLatin1String(OAuthLoginPrefix)) ? QString::fromLatin1(OAuthLoginName) : FLogin;
}

QString TMailSMTPServer::DisplayLogin() const
{
    const QLatin1String prefix(OAuthLoginPrefix);
    return FLogin.startsWith(prefix) ? FLogin.mid(prefix.size()) : FLogin;
}

void TMailSMTPServer::SetDisplayLogin(const QString &Value)
{
    if (Login() != QLatin1String(OAuthLoginName) || Value == DisplayLogin())
        return;
    SetLogin(QLatin1String(OAuthLoginPrefix) + Value);
}

void TMailSMTPServer::LoadFromSQL(TIBSQL &Query)
{
    FidServer = Query.Fields(0).AsInteger();
    FLastChanged = Query.Fields(1).AsDateTime();
    FServer = Query.Fields(2).AsString();
    FPort = quint16(Query.Fields(3).AsInteger());
    FSSL = qint8(Query.Fields(4).AsInteger());
    SplitSyncLogin(Query.Fields(5).AsString(), FLogin, FPass);
    FModified = false;
}

void TMailSMTPServer::bindParams(TIBSQL &Query) const
{
    TIBXSQLDA &p = Query.Params();
    p[0].SetAsDateTime(FLastChanged);
    p[1].SetAsString(FServer);
    p[2].SetAsInteger(FPort);
    p[3].SetAsShort(FSSL);
    p[4].SetAsString(JoinSyncLogin(FLogin, FPass));
    p[5].SetAsInteger(FidServer);
}

void TMailSMTPServer::Store(bool InTransaction)
{
    if (!FModified)
        return;
    TDB &db = *FList->DB();
    runInTransaction(db, InTransaction, [&] {
        UpdateElseInsert(db,
                         QStringLiteral("update MailSMTPServerView set LastChanged=:P0,Server=:P1,Port=:P2,"
                                        "SSL=:P3,Login=:P4 where idServer=:P5"),
                         QStringLiteral("insert into MailSMTPServerView (LastChanged,Server,Port,SSL,Login,"
                                        "idServer) values(:P0,:P1,:P2,:P3,:P4,:P5)"),
                         [this](TSQL &Query) { bindParams(Query); });
    });
    FModified = false;
}

// --- TMailSMTPServerList ---

TMailSMTPServerList::~TMailSMTPServerList() = default;

void TMailSMTPServerList::loadRows(TIBSQL &Query)
{
    while (!Query.Eof()) {
        AddNew()->LoadFromSQL(Query);
        Query.Next();
    }
    Query.Close();
}

void TMailSMTPServerList::LoadAll()
{
    Clear();
    loadRows(*FDB->ExecReadSQL(QStringLiteral("select %1 from MailSMTPServerView").arg(ServerLoadFields)));
}

void TMailSMTPServerList::Load(qint32 idServer)
{
    Clear();
    TSQL *sql = FDB->PrepareReadSQL(
        QStringLiteral("select %1 from MailSMTPServerView where idServer=:P0").arg(ServerLoadFields));
    sql->Params()[0].SetAsInteger(idServer);
    sql->ExecQuery();
    loadRows(*sql);
}

int TMailSMTPServerList::IndexOfServer(qint32 idServer) const
{
    return LastIndexWhere(m_items, [idServer](const TMailSMTPServer &s) { return s.FidServer == idServer; });
}

TMailSMTPServer *TMailSMTPServerList::FindServer(qint32 idServer) const
{
    const int i = IndexOfServer(idServer);
    return i < 0 ? nullptr : Get(i);
}

TMailSMTPServer *TMailSMTPServerList::AddNew()
{
    m_items.push_back(std::make_unique<TMailSMTPServer>(this));
    return m_items.back().get();
}

void TMailSMTPServerList::DeleteServer(qint32 idServer)
{
    FDB->ExecWriteSQL(1, QStringLiteral("delete from MailSMTPServerView where idServer=:P0"), idServer,
                      false);
    const int i = IndexOfServer(idServer);
    if (i >= 0)
        m_items.erase(m_items.begin() + i);
}

void TMailSMTPServerList::Store(bool InTransaction)
{
    if (m_items.empty())
        return;
    runInTransaction(*FDB, InTransaction, [this] {
        for (const auto &server : m_items)
            server->Store(true);
    });
}
