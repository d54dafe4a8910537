#pragma once

// The printing the modules reach without a dialog: the main window's quick print of a module's
// items, the quick print of the cross-module lists and of the to-do editor, and the table report
// of the global search, the References tab and the tag explorer.

class QPrinter;

void InstallQuickPrintServices();

// The printer a quick print goes to: the default printer. With no printer installed it writes a
// PDF; the user names the file unless one is set already.
QPrinter &QuickPrintPrinter();
