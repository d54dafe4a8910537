#pragma once

// Gives the contacts, notes, calendar and to-do windows and editors their References tab.
void InstallLinksFrameServices();
