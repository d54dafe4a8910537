#pragma once

// What start-up registers of the OpenPGP key store: its passphrase prompts and error boxes.
void InstallPGPServices();
