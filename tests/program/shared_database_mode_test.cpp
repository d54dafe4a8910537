// The item boxes' multi-user mode as start-up fills it: it follows the database the main window has
// open now, and a local file is never shared. A database on a server needs a server of its own,
// which this program does not start; the name rule itself is GetDBServerName's, tested with the
// connection.

#include "program/main_window_start.h"
#include "tests/ui/main/main_form_fixture.h"

#include "db/db_connection.h"
#include "ui/common/calendar_logic.h"

namespace {

class MultiUserModeTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // The answer a server database would have left: the install must replace it.
        ItemStatusValues().MultiUserMode = [] { return true; };
        InstallMainWindow();
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        ItemStatusValues().MultiUserMode = TItemStatusValues().MultiUserMode;
    }
};

TEST_F(MultiUserModeTest, FollowsTheMainWindowsDatabaseAndALocalFileIsNotShared)
{
    const auto &multiUser = ItemStatusValues().MultiUserMode;
    EXPECT_FALSE(multiUser()) << "no database open";
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    ASSERT_TRUE(GetDBServerName(form->Database().DatabaseName()).isEmpty());
    EXPECT_FALSE(multiUser()) << "a local file";
    form->DBClose();
    EXPECT_FALSE(multiUser()) << "closed again";
    form.reset();
    EXPECT_FALSE(multiUser()) << "no main window";
}

} // namespace
