#pragma once

// The commands fixture set up for item-file exchange: a fixed program version, no same-user
// warning, the database hooks of the parameters only, and the export folder in the test's own
// temporary folder. The hooks and version are put back afterwards.

#include "tests/exchange/importexport/commands/commands_fixture.h"

#include "app/core/program_folders.h"
#include "db/database.h"
#include "items/core/database_params.h"

class ItemFileTest : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        m_hooks = DatabaseHooks;
        m_version = ProgramVersionText;
        ProgramVersionText = QStringLiteral("12.1.0");
        Settings::Options.DBSameUserWarning = false;
        Settings::Files.FileClosed = true;
        Settings::Backup.Error = false;
        DatabaseHooks = {};
        InstallDatabaseParamHooks();
        Settings::Files.LastExportDir = tmp.path() + u'/';
    }
    void TearDown() override
    {
        DatabaseHooks = m_hooks;
        ProgramVersionText = m_version;
        CommandsTest::TearDown();
    }

private:
    TDatabaseHooks m_hooks;
    QString m_version;
};
