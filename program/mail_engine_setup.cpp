#include "program/mail_engine_setup.h"
#include "program/mail_activity_setup.h"

#include "db/db_events.h"
#include "mail/engine/mail_check.h"
#include "mail/engine/mail_engine.h"
#include "ui/common/main_window_services.h"

void InstallMailEngineServices()
{
    RegisterMailEngine();
    // The automatic check and scheduled sending run while the database's background threads do.
    static const int key = 0;
    TDBEvents::RegisterEvent(dbeStartThreads, &key, [] {
        const auto &database = MainWindowServices().Database;
        if (TDB *db = database ? database() : nullptr)
            StartAutoMailCheck(*db, true);
    });
    RegisterAutoMailCheck();
    InstallMailActivityWindow();
}
