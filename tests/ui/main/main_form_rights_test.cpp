// What opening a database tells the item model about the user: the rights a shared database
// opened before left must not outlive it.

#include "tests/ui/main/main_form_fixture.h"

#include "items/core/item_services.h"

namespace {

class MainFormRightsTest : public MainFormTest
{
protected:
    void TearDown() override
    {
        MainFormTest::TearDown();
        ItemUserRights() = {};
    }
};

TEST_F(MainFormRightsTest, AnOpenGivesTheItemsTheRightsOfTheDatabasesUser)
{
    // As a database shared through a server leaves them: another user, read-only new items.
    TItemUserRights &rights = ItemUserRights();
    rights.UserID = 3;
    rights.UserMask = 4;
    rights.WriteMask = 0;
    rights.FullAccess = false;
    rights.NetworkMode = true;
    rights.NewItemAccess = 4;
    rights.NewItemReadOnly = true;

    ASSERT_TRUE(form->DBOpen(file, true, 0));
    // A local file: its one user, with every right, alone on it.
    EXPECT_FALSE(rights.NetworkMode);
    EXPECT_EQ(rights.UserID, form->Database().UserID());
    EXPECT_EQ(rights.UserID, 1);
    EXPECT_EQ(rights.UserMask, 1u);
    EXPECT_EQ(rights.WriteMask, 1u);
    EXPECT_TRUE(rights.FullAccess);
    EXPECT_EQ(rights.NewItemAccess, ~quint64(0));
    EXPECT_FALSE(rights.NewItemReadOnly);
}

} // namespace
