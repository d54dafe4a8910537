/*
 * Exercises the replaceable hooks for mail sign-in, the composer and notices, together with the
 * toast queue and the scope text for Microsoft sign-in. The hooks are static state shared by the
 * whole process, so the fixture resets them around each of its tests, and a test can assign its
 * own function without changing the next one. The scope test touches no hook and does without the
 * fixture.
 */
#include "mail/model/mail_services.h"

#include <gtest/gtest.h>

namespace {

class MailServicesTest : public ::testing::Test
{
protected:
    void SetUp() override { MailServices::ResetMailServices(); }
    // GoogleTest also runs this after a failed assertion, so a fake installed by a test can't
    // outlive it.
    void TearDown() override { MailServices::ResetMailServices(); }
};

TEST_F(MailServicesTest, WithoutWindowsTheHooksDoTheLeast)
{
    QString login = QStringLiteral("user"), password;
    bool remember = true;
    EXPECT_FALSE(MailServices::AskLogin(QStringLiteral("Account"), login, password, remember));
    EXPECT_NO_THROW(MailServices::ShowAccountError(-2));
    EXPECT_NO_THROW(MailServices::UpdateNewMail());
    EXPECT_NO_THROW(MailServices::NotifyMessageWindowChanged(7));
    EXPECT_EQ(MailServices::DetectMailService(QStringLiteral("someone@example.org")), 0);
    EXPECT_FALSE(MailServices::OfflineMode.load());
}

TEST_F(MailServicesTest, MissingSignInAndComposerAreClearErrors)
{
    QString address, access = QStringLiteral("a"), refresh = QStringLiteral("r");
    // The sign-in calls share these strings by reference, so the checks after the loop notice a
    // default that clears or changes a token before it throws.
    const std::function<void()> calls[] = {
        [&] { MailServices::GoogleFetchAccountEmail(address, access, refresh); },
        [&] { MailServices::MicrosoftMailAccountEmail(address, access, refresh, false); },
        [&] { MailServices::YandexMailTokens(access, refresh, address); },
        [&] { MailServices::YahooMailTokens(access, refresh, address); },
        [&] { MailServices::ShowMessageEditor(100, nullptr, 1, 5, QStringLiteral("$$$qr$$$=")); },
    };
    for (const auto &call : calls) {
        try {
            call();
            // Reached only if the call returned normally. The failure is recorded and the loop
            // goes on, so one silent hook doesn't hide the rest.
            ADD_FAILURE() << "no error";
        } catch (const EMailServiceMissing &e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("is not available in this program"))) << e.what();
        }
    }
    EXPECT_EQ(access, QStringLiteral("a"));
    EXPECT_EQ(refresh, QStringLiteral("r"));
}

TEST_F(MailServicesTest, InstalledFakesAreCalled)
{
    // Results come back through the reference parameters. Here the address is last, while the
    // Google and Microsoft hooks take it first; all are QString, so the compiler can't notice a
    // swap.
    MailServices::YahooMailTokens = [](QString &access, QString &refresh, QString &address) {
        access = QStringLiteral("new access");
        refresh = QStringLiteral("new refresh");
        address = QStringLiteral("me@example.org");
    };
    QString access, refresh, address;
    MailServices::YahooMailTokens(access, refresh, address);
    EXPECT_EQ(access, QStringLiteral("new access"));
    EXPECT_EQ(address, QStringLiteral("me@example.org"));
}

TEST_F(MailServicesTest, ToastsAreTakenOnce)
{
    MailServices::AppendToast(QStringLiteral("Meeting"), QStringLiteral("accepted"));
    MailServices::AppendToast(QStringLiteral("Meeting"), QStringLiteral("cancelled"));
    // Order is kept, and entries with the same title aren't merged.
    EXPECT_EQ(MailServices::TakeToasts(),
              (QStringList{QStringLiteral("Meeting=accepted"), QStringLiteral("Meeting=cancelled")}));
    EXPECT_TRUE(MailServices::TakeToasts().isEmpty());
}

TEST(MicrosoftOAuthScope, ListsTheAskedAreasThenTheFixedScopes)
{
    const QString fixed = QStringLiteral("Mail.ReadWrite User.ReadBasic.All User.Read offline_access");
    EXPECT_EQ(MicrosoftOAuthScope(false, false, false, false, true),
              QStringLiteral("IMAP.AccessAsUser.All SMTP.Send POP.AccessAsUser.All Mail.Send ") + fixed);
    EXPECT_EQ(MicrosoftOAuthScope(false, false, false, false, false), fixed);
    // Four flags give five scopes, so one flag adds two.
    EXPECT_EQ(MicrosoftOAuthScope(true, true, true, true, false),
              QStringLiteral("Calendars.ReadWrite Contacts.ReadWrite Tasks.ReadWrite "
                             "Files.ReadWrite.AppFolder Sites.ReadWrite.All ") +
                  fixed);
}

} // namespace
