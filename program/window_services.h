#pragma once

// What start-up registers of the shared windows for the layers below them: the prompts the
// database object shows while it opens a file.
void InstallUserInterfaceServices();
