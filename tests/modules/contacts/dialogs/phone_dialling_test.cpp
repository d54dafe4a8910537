#include "modules/contacts/dialogs/phone_dialling.h"

#include "tel_link_catcher.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace {

struct DialCase
{
    const char *Number;
    const char *Link; // empty: nothing is dialled
};

// What reaches the handler: the number's dialable characters only, so a stored value cannot add a
// query, a parameter or a fragment.
const DialCase dialCases[] = {
    {"+49 (30) 1234-56", "tel:+49(30)1234-56"},
    {"#31#", "tel:%2331%23"},
    {"1?x=2&y", "tel:12"},
    {"", ""},
    {"   ", ""},
    {"- ( ) .", ""},
    {"+", ""},
    {"*21*0171.555#", "tel:*21*0171.555%23"},
    {"0171 555;ext=1 x", "tel:01715551"},
    {"1+2", "tel:12"},
    {"030/1234, call after 5", "tel:03012345"},
    {"tel:+1 555 0100", "tel:+15550100"},
    {"\xd9\xa1\xd9\xa2 12", "tel:12"},
};

TEST(PhoneDiallingTest, TheHandlerReceivesOnlyTheDialableCharacters)
{
    for (const DialCase &c : dialCases) {
        SCOPED_TRACE(c.Number);
        TelLinkCatcher catcher;
        DialContactNumber(QStringLiteral("Ann Smith"), QString::fromUtf8(c.Number));
        if (*c.Link) {
            EXPECT_EQ(catcher.Links, QStringList{QString::fromLatin1(c.Link)});
            EXPECT_EQ(PhoneNumberTelUrl(QString::fromUtf8(c.Number)).toString(QUrl::FullyEncoded),
                      QString::fromLatin1(c.Link));
        } else {
            EXPECT_TRUE(catcher.Links.isEmpty()) << catcher.Links.join(u' ').toStdString();
            EXPECT_TRUE(PhoneNumberTelUrl(QString::fromUtf8(c.Number)).isEmpty());
        }
    }
}

// The link is one number: no query, no fragment, whatever the stored value held.
TEST(PhoneDiallingTest, TheLinkHasNoQueryOrFragment)
{
    for (const DialCase &c : dialCases) {
        const QUrl link = PhoneNumberTelUrl(QString::fromUtf8(c.Number));
        if (link.isEmpty())
            continue;
        SCOPED_TRACE(c.Number);
        EXPECT_TRUE(link.isValid());
        EXPECT_EQ(link.scheme(), QStringLiteral("tel"));
        EXPECT_FALSE(link.hasQuery());
        EXPECT_FALSE(link.hasFragment());
    }
}

TEST(PhoneDiallingTest, DiallingWithoutAHandlerIsSilent)
{
    // Offscreen, nothing on the desktop answers: the call neither raises nor blocks.
    EXPECT_NO_THROW(
        DialPhoneNumber(QStringLiteral("Ann"), QStringLiteral("+49 30 1234"), QStringLiteral("Call")));
    EXPECT_NO_THROW(DialContactNumber(QStringLiteral("Ann"), QString()));
}

} // namespace
