#pragma once

// What start-up registers of the mail account windows: the key manager's and the OpenPGP
// wizard's "add an account" opens the account wizard on the open database; discovery downloads
// autoconfiguration documents with the program's web settings; the wizard's finish
// may start the OpenPGP set-up and rebuilds the jump list; the editor's junk-mail options open the
// program's options.
void InstallMailSetupServices();
