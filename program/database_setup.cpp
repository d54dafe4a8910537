#include "program/database_setup.h"

#include "app/start/settings.h"
#include "app/widgets/message_dialog.h"
#include "db/database.h"
#include "mail/model/spam_filter.h"
#include "ui/main/db_man_dialog.h"
#include "ui/main/main_form.h"

namespace {

constexpr int txtYes = 25;
constexpr int txtNo = 26;

// The warning has a box that turns it off for good; only Yes opens the database.
int askSameUser(const QString &Text)
{
    bool show = Settings::Options.DBSameUserWarning;
    const bool open = ShowMessageDialogEx(Text, show, 0, txtYes, txtNo, {});
    Settings::Options.DBSameUserWarning = show;
    return open ? 1 : 0;
}

} // namespace

bool MainDatabaseHasCloudCopy()
{
    TMainForm *form = MainForm();
    return form && !form->DatabaseState().CloudName.isEmpty();
}

void InstallDatabaseServices()
{
    DatabaseHooks.AskSameUser = askSameUser;
    TDBManHooks &manager = DBManHooks();
    // The filter belongs to the main window's database; another file's compress leaves it alone.
    manager.OptimizeSpamFilter = [](TDatabase &Db) {
        if (SpamFilterConnection && SpamFilterConnection() == &Db)
            OptimizeSpamFilter();
    };
    manager.StopThreads = [] {
        if (TMainForm *form = MainForm())
            form->DBStopThreads();
    };
    manager.StartThreads = [] {
        if (TMainForm *form = MainForm())
            form->DBStartThreads(false);
    };
    manager.HasCloudCopy = MainDatabaseHasCloudCopy;
}
