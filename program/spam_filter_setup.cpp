/*
 * Lets the spam filter ask for the main window's database at each use, with null while the service
 * is unset.
 */
#include "program/spam_filter_setup.h"

#include "mail/model/spam_filter.h"
#include "ui/common/main_window_services.h"

void InstallSpamFilterServices()
{
    SpamFilterConnection = []() -> TDB * {
        const auto &database = MainWindowServices().Database;
        return database ? database() : nullptr;
    };
}
