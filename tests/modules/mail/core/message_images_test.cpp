/*
 * Tests when the remote pictures of a message are held back: by the download setting, a sender
 * found among the stored contacts, a permission given to one message, and offline mode. Sender
 * lookups go through an address index that outlives a single call, so a contact stored after the
 * index was built is seen once InvalidateContactAddressIndex has dropped it. Index, settings and
 * offline flag are shared beyond one test, so the fixture resets them when a test ends.
 */
#include "modules/mail/core/message_images.h"

#include "tests/modules/mail/mail_view_fixture.h"

#include "app/start/settings.h"
#include "items/modules/contacts.h"
#include "mail/model/mail_services.h"

#include <gtest/gtest.h>

namespace {

class MessageImagesTest : public mailviewtest::MailViewDatabaseTest
{
protected:
    void SetUp() override
    {
        MailViewDatabaseTest::SetUp();
        InvalidateContactAddressIndex();
        m_saved = Settings::Mail;
    }
    void TearDown() override
    {
        Settings::Mail = m_saved;
        // Unlike the settings, the flag is not saved but set to false, the state the offline test
        // expects at its start.
        MailServices::OfflineMode = false;
        InvalidateContactAddressIndex();
        MailViewDatabaseTest::TearDown();
    }
    // A stored contact (or collected address) whose e-mail field holds Address.
    void storeContact(const QString &address, bool collected)
    {
        TContactList list(fresh.get(), false, collected, false);
        TContact *contact = list.AddNew();
        contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Someone"));
        contact->SetFieldByID(ContactField::EMail, address);
        list.Store(false);
    }

private:
    Settings::TMailSection m_saved;
};

TEST_F(MessageImagesTest, KnownAddressesTable)
{
    // The mixed case here against the lower and upper case in the table asks for a match that
    // ignores case. The first name "Someone" and the shortened "ann@example" must not count as
    // hits.
    storeContact(QStringLiteral("Ann@Example.org"), false);
    storeContact(QStringLiteral("collected@example.org"), true);
    const struct
    {
        const char *Address;
        bool Known;
    } cases[] = {
        {"ann@example.org", true},  {"ANN@EXAMPLE.ORG", true}, {"collected@example.org", true},
        {"bob@example.org", false}, {"Someone", false},        {"", false},
        {"ann@example", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AddressKnownAsContact(fresh.get(), QString::fromLatin1(c.Address)), c.Known) << c.Address;
}

TEST_F(MessageImagesTest, TheIndexIsBuiltOnceUntilContactsChange)
{
    storeContact(QStringLiteral("ann@example.org"), false);
    // Counted from the present value, since earlier tests may have built the index already. The
    // fifty lookups add one build, the miss after them none, and the lookup after the invalidation
    // the second.
    const int before = ContactAddressIndexBuilds();
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(AddressKnownAsContact(fresh.get(), QStringLiteral("ann@example.org")));
    EXPECT_EQ(ContactAddressIndexBuilds(), before + 1) << "one contact load for fifty displays";
    EXPECT_FALSE(AddressKnownAsContact(fresh.get(), QStringLiteral("new@example.org")));
    storeContact(QStringLiteral("new@example.org"), false);
    InvalidateContactAddressIndex(); // what the database's "CONTACT" alert does
    EXPECT_TRUE(AddressKnownAsContact(fresh.get(), QStringLiteral("new@example.org")));
    EXPECT_EQ(ContactAddressIndexBuilds(), before + 2);
}

TEST_F(MessageImagesTest, BlockingRuleTable)
{
    storeContact(QStringLiteral("friend@example.org"), false);
    AllowImagesForMessage(QStringLiteral("<allowed@example.org>"));
    // Allowing the same message twice must do no harm, and the empty id given next must not be
    // remembered, or messages without an id would show their pictures.
    AllowImagesForMessage(QStringLiteral("<allowed@example.org>"));
    AllowImagesForMessage(QString());
    const struct
    {
        const char *Name;
        bool DontDownload;
        bool Collected;
        const char *MessageID;
        const char *From;
        bool Blocked;
    } cases[] = {
        {"downloading allowed", false, true, "<m1@x>", "stranger@example.org", false},
        {"stranger", true, true, "<m1@x>", "stranger@example.org", true},
        {"known sender", true, true, "<m1@x>", "Friend@Example.org", false},
        {"known sender, contacts not trusted", true, false, "<m1@x>", "friend@example.org", true},
        {"message allowed", true, false, "<allowed@example.org>", "stranger@example.org", false},
        {"no message id", true, true, "", "stranger@example.org", true},
    };
    for (const auto &c : cases) {
        Settings::Mail.DontDownloadImages = c.DontDownload;
        Settings::Mail.ImagesCollected = c.Collected;
        EXPECT_EQ(
            ImagesBlockedFor(fresh.get(), QString::fromLatin1(c.MessageID), QString::fromLatin1(c.From)),
            c.Blocked)
            << c.Name;
    }
    EXPECT_FALSE(ImagesAllowedForMessage(QString()));
}

TEST_F(MessageImagesTest, OfflineBlocksWhateverTheCallerAsked)
{
    const QString html = QStringLiteral("<img src=\"http://a.invalid/p.png\">");
    EXPECT_FALSE(PrepareHTMLForView(html, false).contains(QLatin1String("about:disabled_")));
    MailServices::OfflineMode = true;
    // The argument is still false, yet the address now carries the prefix, with the original
    // address kept whole behind it.
    EXPECT_TRUE(
        PrepareHTMLForView(html, false).contains(QLatin1String("about:disabled_http://a.invalid/p.png")));
    EXPECT_FALSE(PrepareHTMLForView(html, false).contains(QLatin1String("<script")))
        << "no decoder script is ever added";
}

} // namespace
