#pragma once

// Puts the shared prompts where the database object asks for them: the password dialog for a
// database with a data password, the login dialog for a server database, and forgetting every
// remembered password when a database closes. Called once at start-up on the user-interface thread.
void InstallDatabasePrompts();
