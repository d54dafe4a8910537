// The readers text of items in a database shared by two users, the users read from a real Users
// table.

#include "items/core/item_readers.h"
#include "items/core/item_services.h"
#include "items/core/users.h"

#include "test_items.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include "app/core/language.h"

#include <gtest/gtest.h>

namespace {

// Items of the test kind on a real connection, so that the users come from its database.
class ConnectedItems : public TQRVLItemList
{
public:
    explicit ConnectedItems(TDB *DB) : TQRVLItemList(DB, itNote) {}
    TTestItem *add(quint64 readAccess)
    {
        // The list takes over the new item and hands back a pointer to its own item type; the cast
        // holds because the object was built as a TTestItem just here.
        auto *item = static_cast<TTestItem *>(Add(std::make_unique<TTestItem>(this, itNote)));
        item->SetMasks(readAccess, readAccess);
        return item;
    }

protected:
    void LoadFromSQL(TIBSQL &) override {}
};

// The user rights are one shared object that outlives a test, so they are saved after the base
// set-up and put back before the base tear-down; a NetworkMode set here would otherwise reach
// later tests.
class ItemReaders : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        m_rights = ItemUserRights();
    }
    void TearDown() override
    {
        ItemUserRights() = m_rights;
        FreshDatabaseTest::TearDown();
    }
    EnglishTexts m_texts;
    TItemUserRights m_rights;
};

TEST_F(ItemReaders, SharedAndPrivateItemsWithTwoUsers)
{
    TUserList users(fresh.get());
    users.Load();
    TUser *ann = users.AddNew();
    ann->SetName(QStringLiteral("ann"));
    ann->SetFullName(QStringLiteral("Ann Lee"));
    ann->SetActive(1);
    TUser *bob = users.AddNew();
    bob->SetName(QStringLiteral("bob"));
    bob->SetActive(1);
    TUser *gone = users.AddNew();
    gone->SetName(QStringLiteral("gone"));
    gone->SetActive(0);
    // The masks are read only after a round trip through the table, and the users are looked up by
    // name again instead of through the pointers from before the reload.
    users.Store();
    users.Load();
    const quint64 annBit = quint64(users.FindUserByName(QStringLiteral("ann"))->Mask());
    const quint64 bobBit = quint64(users.FindUserByName(QStringLiteral("bob"))->Mask());
    const quint64 goneBit = quint64(users.FindUserByName(QStringLiteral("gone"))->Mask());
    // With overlapping bits, a mask meant for one user would name the other too.
    ASSERT_EQ(annBit & bobBit, 0u);
    ASSERT_NE(annBit, 1u) << "the first user's bit is never listed";
    // An empty text would make the everybody case look the same as a case that lists nobody.
    ASSERT_FALSE(LangText(3404).isEmpty());

    // readAccess is a bit mask: with both bits set the two names are joined by a comma, while the
    // bit of the inactive user and bit 1 add no name. Without NetworkMode the text is empty for
    // either mask tried.
    const struct
    {
        const char *name;
        bool network;
        quint64 readAccess;
        QString expected;
    } cases[] = {
        {"single user: nothing", false, annBit, QString()},
        {"single user, everybody: nothing", false, AccessEverybody, QString()},
        {"everybody", true, AccessEverybody, LangText(3404)},
        {"one reader, by full name", true, annBit, QStringLiteral("Ann Lee")},
        {"one reader without full name", true, bobBit, QStringLiteral("bob")},
        {"both, in the users' order", true, annBit | bobBit, QStringLiteral("Ann Lee, bob")},
        {"an inactive user is no reader", true, bobBit | goneBit, QStringLiteral("bob")},
        {"private: nobody else", true, 0, QString()},
        {"only the first user's bit", true, 1, QString()},
    };
    ConnectedItems items(fresh.get());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ItemUserRights().NetworkMode = c.network;
        EXPECT_EQ(ItemReadersText(items.add(c.readAccess)), c.expected);
    }
    ItemUserRights().NetworkMode = true;
    EXPECT_EQ(ItemReadersText(nullptr), QString());
    TTestItem loose(nullptr, itNote);
    loose.SetMasks(annBit, annBit);
    EXPECT_EQ(ItemReadersText(&loose), QString()) << "no list, no database to ask";
}

} // namespace
