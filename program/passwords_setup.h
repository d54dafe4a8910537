#pragma once

// Registers the passwords module window for its slot of the main window, fills its services and
// puts the password generator into the Tools menu.
void InstallPasswordsModuleServices();
