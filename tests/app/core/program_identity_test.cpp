#include "app/core/program_folders.h"

#include <gtest/gtest.h>

// The version text names this build; the schema version of the database (193, that is 12.1) is
// a number of its own and does not follow it.
TEST(ProgramIdentity, VersionTextOfThisBuild)
{
    EXPECT_EQ(ProgramVersionText, QStringLiteral("12.5"));
    EXPECT_FALSE(BetaBuild());
}
