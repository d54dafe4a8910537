#include "program/mail_engine_setup.h"

#include "mail/engine/mail_engine.h"

void InstallMailEngineServices()
{
    RegisterMailEngine();
}
