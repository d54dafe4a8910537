#pragma once

// What start-up registers for the options window's pages: the update check and File > Password of
// the main window, and the translation languages named in the interface language.
void InstallOptionsPageServices();
