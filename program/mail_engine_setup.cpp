#include "program/mail_engine_setup.h"
#include "program/mail_activity_setup.h"

#include "mail/engine/mail_check.h"
#include "mail/engine/mail_engine.h"

void InstallMailEngineServices()
{
    RegisterMailEngine();
    // The automatic check starts through the main window's engine hook when the database's
    // background threads start, and stops with them.
    RegisterAutoMailCheck();
    InstallMailActivityWindow();
}
