#pragma once

// The mail engine and the mail model behind the main window's hooks: send and receive, the
// automatic check, the new-mail list, the status bar's accounts and workers, the server queues that
// the idle pass, the tags and the mail rules use, and the mail rule editor of the address menu.
// Each reaches the database the main window has open; without one it does nothing.

struct TTagServices;

void InstallMailProgramHooks();
// The tag services the program installs, kept so that the program test can tell which it filled
// (the item model's own copy always holds its defaults).
const TTagServices &ProgramTagServices();
