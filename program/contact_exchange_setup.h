#pragma once

// Start-up gives the contact and password exchanges (exchange/importexport/contacts) their
// questions and the switch to the contacts module, which live in the window layers above them.
void InstallContactExchangeServices();
