#pragma once

// What start-up registers for the database and its manager: the question when the same user has
// the database open twice, and what the manager's compress needs of the program (the spam filter
// stored optimised, the main window's threads stopped and started, its cloud copy).
void InstallDatabaseServices();

// Whether the main window's database keeps a Dropbox name, that is lies in a Dropbox folder.
bool MainDatabaseHasCloudCopy();
