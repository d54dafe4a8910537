#pragma once

// What start-up registers of the sync wizard: the main window's File > Sync entries and the
// account-kind chooser open it on the program's database; the profile's thread and the mail check
// it asks for after Finish go to the main window's commands.
void InstallSyncWizardServices();
