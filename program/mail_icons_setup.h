#pragma once

// What start-up registers of the sender pictures: the picture decoder with its allocation limit,
// and the main window's offline switch with the proxy settings for their downloads.
void InstallMailIconServices();

struct TWebAccess;
// The main window's offline switch and the proxy settings, for downloads started by the program.
TWebAccess MainWindowWebAccess();
