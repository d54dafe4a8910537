#pragma once

// What start-up registers of the message window: the mail window's double click and source
// command, item links, attached messages and ".eml" files handed to the program open it, and the
// mail threads' change notices reach it. Each works on the main window's open database and does
// nothing while none is open.
void InstallMessageWindowServices();
