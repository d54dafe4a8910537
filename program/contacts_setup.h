#pragma once

// Registers the contacts module window for its slot of the main window and fills its services.
void InstallContactsModuleServices();
