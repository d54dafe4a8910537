// Identities and outgoing servers against a real database, plain and with a data password: the
// login column with its enciphered password, OAuth logins, identity look-up by address text, and
// the provider guess from host names.

#include "mail/model/mail_identities.h"

#include "db/db_connection.h"
#include "tests/db/schema/isql.h"
#include "tests/mail/model/mail_account_fixture.h"

#include <gtest/gtest.h>

namespace {

using mailmodeltest::MailAccountTest;

// The test parameter is the data password, empty for a plain database. It may change what stands
// in the login column, but not what the classes give back.
class MailIdentitiesTest : public MailAccountTest
{
};

TEST_P(MailIdentitiesTest, ServerLoginsRoundTripWithThePasswordEnciphered)
{
    struct Case
    {
        const char *login;
        const char *pass;
        const char *shownLogin;   // Login
        const char *displayLogin; // DisplayLogin
    };
    // Login and password share one column as login, "|", password. "XOA2_" in front marks an OAuth
    // login: Login() then gives the fixed word XOAUTH2, DisplayLogin() the rest after the prefix,
    // and StoredLogin() the whole. For a plain login all three agree.
    const Case cases[] = {
        {"ann", "secret pw", "ann", "ann"},
        {"ann", "pa|ss|word", "ann", "ann"}, // only the first "|" separates
        {"XOA2_bob@example.org", "refresh-token-1", "XOAUTH2", "bob@example.org"},
        {"", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.login);
        TMailSMTPServerList servers(fresh.get());
        TMailSMTPServer *server = servers.AddNew();
        server->SetServer(QStringLiteral("smtp.example.org"));
        server->SetPort(587);
        server->SetSSL(1);
        server->SetLogin(QString::fromUtf8(c.login));
        server->SetPass(QString::fromUtf8(c.pass));
        server->Store(false);
        EXPECT_FALSE(server->Modified());

        // The column is read by a plain query, as the classes would hand back the deciphered
        // password.
        const QString column = fresh->ReadFieldAsString(
            QStringLiteral("select Login from MailSMTPServerView where idServer=:P0"), server->idServer());
        EXPECT_TRUE(column.startsWith(QString::fromUtf8(c.login) + u'|')) << column.toStdString();
        // Every string contains the empty one, so the check would fail for the row without a
        // password.
        if (*c.pass) {
            EXPECT_FALSE(column.contains(QString::fromUtf8(c.pass))) << column.toStdString();
        }

        // A second list holds nothing in memory yet, so the values below must have come through
        // the database.
        TMailSMTPServerList loaded(fresh.get());
        loaded.Load(server->idServer());
        ASSERT_EQ(loaded.Count(), 1);
        const TMailSMTPServer &back = *loaded.Get(0);
        EXPECT_EQ(back.StoredLogin(), QString::fromUtf8(c.login));
        EXPECT_EQ(back.Pass(), QString::fromUtf8(c.pass));
        EXPECT_EQ(back.Login(), QString::fromUtf8(c.shownLogin));
        EXPECT_EQ(back.DisplayLogin(), QString::fromUtf8(c.displayLogin));
        EXPECT_EQ(back.Server(), QStringLiteral("smtp.example.org"));
        EXPECT_EQ(back.Port(), 587);
        EXPECT_EQ(back.SSL(), 1);
        EXPECT_FALSE(back.Modified());
    }
}

TEST_P(MailIdentitiesTest, RowsWrittenBeforeEncipheringAndMalformedColumnsRead)
{
    // Written with plain SQL, so the login text stays exactly as given and the enciphering done by
    // Store is passed by. The fixed ids serve to find the rows again.
    execWrite(QStringLiteral("insert into MailSMTPServerView (idServer, Server, Port, SSL, Login) "
                             "values (501, 'old.example.org', 25, 0, :P0)"),
              {QStringLiteral("carl|plain pw")});
    execWrite(QStringLiteral("insert into MailSMTPServerView (idServer, Server, Port, SSL, Login) "
                             "values (502, 'x.example.org', 25, 0, :P0)"),
              {QStringLiteral("nobar")});
    // A password of hex digits alone is the user's own, not enciphered text.
    execWrite(QStringLiteral("insert into MailSMTPServerView (idServer, Server, Port, SSL, Login) "
                             "values (503, 'hex.example.org', 25, 0, :P0)"),
              {QStringLiteral("dora|ABCDEF12")});
    TMailSMTPServerList servers(fresh.get());
    servers.LoadAll();
    ASSERT_EQ(servers.Count(), 3);
    const TMailSMTPServer *old = servers.FindServer(501);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->Login(), QStringLiteral("carl"));
    EXPECT_EQ(old->Pass(), QStringLiteral("plain pw"));
    const TMailSMTPServer *bare = servers.FindServer(502);
    ASSERT_NE(bare, nullptr);
    // Without a bar the column yields neither part; "nobar" is not taken for a login.
    EXPECT_EQ(bare->Login(), QString());
    EXPECT_EQ(bare->Pass(), QString());
    const TMailSMTPServer *hex = servers.FindServer(503);
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->Login(), QStringLiteral("dora"));
    // Hex digits could pass for an enciphered value, so reading has to tell the two apart and
    // return this text unchanged.
    EXPECT_EQ(hex->Pass().toStdString(), "ABCDEF12");
}

TEST_P(MailIdentitiesTest, ALoginWithABarDoesNotSurvive)
{
    TMailSMTPServerList servers(fresh.get());
    TMailSMTPServer *server = servers.AddNew();
    // The column becomes "a|b|" followed by the enciphered password. Split at the first bar, it
    // reads back as login "a", and the rest of the login falls to the password's side.
    server->SetLogin(QStringLiteral("a|b"));
    server->SetPass(QStringLiteral("c"));
    server->Store(false);
    servers.Load(server->idServer());
    ASSERT_EQ(servers.Count(), 1);
    EXPECT_EQ(servers.Get(0)->Login(), QStringLiteral("a"));
}

TEST_P(MailIdentitiesTest, DisplayLoginChangesOnlyOAuthLogins)
{
    TMailSMTPServerList servers(fresh.get());
    TMailSMTPServer *plain = servers.AddNew();
    plain->SetLogin(QStringLiteral("ann"));
    plain->SetDisplayLogin(QStringLiteral("other"));
    EXPECT_EQ(plain->StoredLogin(), QStringLiteral("ann"));

    TMailSMTPServer *oauth = servers.AddNew();
    oauth->SetLogin(QStringLiteral("XOA2_ann@example.org"));
    // Stored first so that Modified starts out false; otherwise the checks after it could not tell
    // a real change from the login set above. When the shown login does change, the "XOA2_" prefix
    // is kept and just the part behind it exchanged.
    oauth->Store(false);
    ASSERT_FALSE(oauth->Modified());
    oauth->SetDisplayLogin(QStringLiteral("ann@example.org"));
    EXPECT_FALSE(oauth->Modified()) << "the same shown login is no change";
    oauth->SetDisplayLogin(QStringLiteral("bob@example.org"));
    EXPECT_EQ(oauth->StoredLogin(), QStringLiteral("XOA2_bob@example.org"));
    EXPECT_TRUE(oauth->Modified());
}

TEST_P(MailIdentitiesTest, ServerListLoadReplacesIdentityListLoadAppends)
{
    TMailSMTPServerList servers(fresh.get());
    TMailSMTPServer *a = servers.AddNew();
    TMailSMTPServer *b = servers.AddNew();
    servers.Store(false);
    const qint32 idA = a->idServer(), idB = b->idServer();
    TMailSMTPServerList loaded(fresh.get());
    // The second Load drops A and leaves B alone, so the count is 1. The identity list further
    // down does the reverse: its second Load adds y behind x and the count is 2.
    loaded.Load(idA);
    loaded.Load(idB);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.Get(0)->idServer(), idB);

    TMailIdentityList identities(fresh.get(), 0);
    TMailIdentity *x = identities.AddNew();
    TMailIdentity *y = identities.AddNew();
    x->SetEmail(QStringLiteral("x@example.org"));
    y->SetEmail(QStringLiteral("y@example.org"));
    identities.Store(false);
    TMailIdentityList back(fresh.get(), 0);
    back.Load(x->idIdentity());
    back.Load(y->idIdentity());
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Get(0)->Email(), QStringLiteral("x@example.org"));

    loaded.DeleteServer(idB);
    EXPECT_EQ(loaded.Count(), 0);
    EXPECT_EQ(fresh->ReadFieldAsInteger(
                  QStringLiteral("select count(*) from MailSMTPServerView where idServer=:P0"), idB),
              0);
}

TEST_P(MailIdentitiesTest, IdentityColumnsRoundTrip)
{
    // Account 123 and server 777 are bare numbers for which nothing here creates a row; the
    // identity carries them as values. The account number comes from the list, not from a setter.
    TMailIdentityList identities(fresh.get(), 123);
    TMailIdentity *identity = identities.AddNew();
    EXPECT_GE(identity->idIdentity(), 100);
    identity->SetUserName(QStringLiteral("Zoë Ünal"));
    identity->SetOrganization(QStringLiteral("Büro"));
    identity->SetEmail(QStringLiteral("zoe@example.org"));
    identity->SetReply(QStringLiteral("reply@example.org"));
    identity->SetSignature(true);
    identity->SetSignatureHTML(QStringLiteral("<p>Grüße</p>"));
    identity->SetAlwaysRequestReadReceipt(true);
    identity->SetidServer(777);
    identity->Store(false);

    TMailIdentityList loaded(fresh.get(), 123);
    loaded.LoadAll();
    ASSERT_EQ(loaded.Count(), 1);
    const TMailIdentity &back = *loaded.Get(0);
    EXPECT_EQ(back.idAccount(), 123);
    EXPECT_EQ(back.UserName(), identity->UserName());
    EXPECT_EQ(back.Organization(), identity->Organization());
    EXPECT_EQ(back.Email(), identity->Email());
    EXPECT_EQ(back.Reply(), identity->Reply());
    EXPECT_TRUE(back.Signature());
    EXPECT_EQ(back.SignatureHTML(), identity->SignatureHTML());
    EXPECT_TRUE(back.AlwaysRequestReadReceipt());
    EXPECT_EQ(back.idServer(), 777);
    EXPECT_FALSE(back.Modified());

    loaded.DeleteIdentity(identity->idIdentity());
    EXPECT_EQ(loaded.Count(), 0);
    // This list still holds the deleted identity in memory. LoadAll reads anew, so a count of 0
    // shows both that the row is gone and that the old entry does not linger.
    identities.LoadAll();
    EXPECT_EQ(identities.Count(), 0);
}

TEST(MailIdentity, FromTextAndLookUpByAddressText)
{
    TMailIdentityList list(nullptr, 0);
    // No database takes part: list and identities are built on null. The order of the AddNew calls
    // sets the indexes expected below, 0 for Ann, 1 for Bob and 2 for Carl; spaced stands outside
    // the list.
    TMailIdentity *named = list.AddNew();
    named->SetUserName(QStringLiteral("Ann Smith"));
    named->SetEmail(QStringLiteral("Ann@Example.org"));
    TMailIdentity *nameOnly = list.AddNew();
    nameOnly->SetUserName(QStringLiteral("Bob"));
    TMailIdentity spaced(nullptr);
    spaced.SetUserName(QStringLiteral(" Bob "));
    TMailIdentity *addressOnly = list.AddNew();
    addressOnly->SetEmail(QStringLiteral("carl@example.org"));

    EXPECT_EQ(named->FromText(), QStringLiteral("Ann Smith <Ann@Example.org>"));
    EXPECT_EQ(spaced.FromText(), QStringLiteral(" Bob ")) << "a name without address stays untrimmed";
    spaced.SetEmail(QStringLiteral("bob@example.org"));
    // The result is that of trimming the joined text: " Bob ", a separating space and the address
    // lose the leading space and keep the two inner ones. An identity without a name loses its
    // separator the same way.
    EXPECT_EQ(spaced.FromText(), QStringLiteral("Bob  <bob@example.org>"));
    EXPECT_EQ(addressOnly->FromText(), QStringLiteral("<carl@example.org>"));

    struct Case
    {
        const char *text;
        int index;
    };
    // An address decides whatever name stands before it, so "Someone" with Ann's address finds 0.
    // The identity that has just a name is found by it, even beside an unknown address. Case does
    // not matter, and an empty text finds nothing.
    const Case cases[] = {
        {"Ann Smith <Ann@Example.org>", 0},
        {"ANN@EXAMPLE.ORG", 0},
        {"Someone <ann@example.ORG>", 0},
        {"\"bob\" <elsewhere@example.org>", 1},
        {"<carl@example.org>", 2},
        {"nobody@example.org", -1},
        {"", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(list.IndexOfIdentity(QString::fromUtf8(c.text)), c.index) << c.text;
    EXPECT_EQ(list.IndexOfIdentity(addressOnly->idIdentity()), 2);
    EXPECT_EQ(list.FindIdentity(1), nullptr);
}

TEST(MailIdentity, ProviderOfHostNames)
{
    struct Case
    {
        const char *host;
        TMailOAuthService service;
    };
    // The provider's domain must follow a dot: "gmail.com" alone and "notgmail.com" stay unknown.
    // Case counts, so callers have to pass the host in lower case to get a match.
    // "outlook.office365.com" goes by its domain, not by the word in front.
    const Case cases[] = {
        {"smtp.mail.yahoo.com", mosYahoo},       {"smtp.yandex.ru", mosYandex},
        {"imap.gmail.com", mosGoogle},           {"smtp-mail.outlook.com", mosOutlook},
        {"outlook.office365.com", mosOffice365}, {"smtp.office365.com", mosOffice365},
        {"mail.example.org", mosUnknown},        {"gmail.com", mosUnknown},
        {"smtp.notgmail.com", mosUnknown},       {"IMAP.GMAIL.COM", mosUnknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OAuthServiceOfHost(QString::fromLatin1(c.host)), c.service) << c.host;
}

// What another program sees in the file: no password or token in clear, with or without a data
// password.
TEST_P(MailIdentitiesTest, RawRowsShowNoSecretInClear)
{
    TMailSMTPServerList servers(fresh.get());
    TMailSMTPServer *server = servers.AddNew();
    server->SetLogin(QStringLiteral("XOA2_ann@example.org"));
    server->SetPass(QStringLiteral("TokenSecret42"));
    server->Store(false);
    TMailAccount *account = accounts->AddNew();
    account->SetInLogin(QStringLiteral("ann"));
    account->SetInPass(QStringLiteral("AccountSecret42"));
    account->Store(false);
    // The file name is fetched while the connection is still open; the connection is then closed
    // so that isql can open the file by itself.
    const QString path = fresh->DatabaseName();
    fresh->CloseDataBase();

    schematest::FirebirdRoot root;
    ASSERT_TRUE(root.isValid());
    const schematest::IsqlResult r =
        root.run({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), path},
                 QStringLiteral("select Login from MailSMTPServers; select InLogin from MailAccounts;\n"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // An error text or an empty output would also pass the search for secrets below without
    // proving anything, so both are ruled out first.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_FALSE(r.out.isEmpty());
    for (const char *secret : {"TokenSecret42", "AccountSecret42"})
        EXPECT_FALSE(r.out.contains(QLatin1String(secret))) << r.out.toStdString();
    // Without a data password the login stands readable in front of the bar, which also shows that
    // the output holds the rows meant. With a data password nothing is expected of the login here.
    if (!*GetParam()) {
        EXPECT_TRUE(r.out.contains(QStringLiteral("XOA2_ann@example.org|"))) << r.out.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Plain, MailIdentitiesTest, ::testing::Values(""));
INSTANTIATE_TEST_SUITE_P(DataPassword, MailIdentitiesTest, ::testing::Values("data-pw"));

} // namespace
