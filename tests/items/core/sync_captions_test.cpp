// Display names of the sync kinds: fixed names, language texts, and none.

#include "items/core/sync_captions.h"

#include "tests/items/english_texts.h"

#include "app/core/language.h"

#include <gtest/gtest.h>

namespace {

TEST(SyncCaptions, FixedNamesLanguageTextsAndKindsWithoutName)
{
    // Stands before the table because the LangText calls run while the table is being filled.
    EnglishTexts texts;
    // The two casts test numbers outside the named values used here, one just above stExchange and
    // one negative; both must give an empty name.
    const struct
    {
        TSyncType type;
        QString expected;
    } cases[] = {
        {stOutlook, QStringLiteral("Outlook")},
        {stImpiCal, QStringLiteral("iCal Import")},
        {stEgroupware, QStringLiteral("Stylite/Egroupware")},
        {stiPhone, QStringLiteral("iPhone, iPad")},
        {stOwnCloud, QStringLiteral("ownCloud, NextCloud")},
        {stiCalFeed, QStringLiteral("iCal Feed")},
        {stExchange, QStringLiteral("Microsoft 365")},
        {stQRVLSync, LangText(2421)},
        {stQRVLServer, LangText(4231)},
        {stUnknown, QString()},
        {stPPC, QString()},
        {stYahoo, QString()},
        {stBackPack, QString()},
        {TSyncType(stExchange + 1), QString()},
        {TSyncType(-1), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SyncTypeCaption(c.type), c.expected) << int(c.type);
    // The table compares language texts with LangText itself, so two empty or equal texts would
    // pass there; these checks rule that out.
    EXPECT_FALSE(SyncTypeCaption(stQRVLSync).isEmpty());
    EXPECT_NE(SyncTypeCaption(stQRVLSync), SyncTypeCaption(stQRVLServer));
    // Only a part of this name is fixed here, so the kind is not in the table.
    EXPECT_TRUE(SyncTypeCaption(stOutlookCom).contains(QStringLiteral("Office 365")));
}

} // namespace
