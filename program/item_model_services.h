#pragma once

// What start-up registers between the layers of the item model: the hooks through which it asks
// the start-up environment about modules and private items, and its copy of the settings it reads.

// The answers follow the settings variables (enabled modules, modules hiding private items).
void InstallItemModelServices();

class TDatabase;

// Asks the open database for the change events the item model's caches follow (contact dates,
// busy counts, kept link-target rows). The database forgets the request when it closes: call again
// after each open.
void RegisterItemEventAlerts(TDatabase &Database);

// Copies what the item model reads of the settings into its own settings records. Called once the
// settings are read, on the user-interface thread before worker threads run.
void CopySettingsToItemModel();
