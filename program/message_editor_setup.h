#pragma once

// What start-up registers of the composer: every way other parts of the program, the mail engine
// and callers outside the program open it, and its drop zones.
void InstallMessageEditorServices();
