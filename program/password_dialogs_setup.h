#pragma once

// Opens the password group dialog for the main window's generic edit commands of password groups
// (from item links, the trash and the group commands).
void InstallPasswordDialogServices();
