#pragma once

// The global search window, reached from the main window's Tools command and the mail window's
// advanced search.
void InstallGlobalSearchServices();
