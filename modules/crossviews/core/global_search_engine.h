#pragma once

// The global search's way to the IMAP servers: the mail engine's workers search a folder and answer
// on the thread of Context, only while Context still exists. Offline mode asks no server.

#include "modules/crossviews/core/global_search.h"

#include <functional>

class QObject;

// Answered runs after each server's answer has been handed to the run (on Context's thread).
TGlobalSearchServer MailEngineSearchServer(QObject *Context, std::function<void()> Answered = {});
