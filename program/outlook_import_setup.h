#pragma once

class QWidget;

// Attaches the Outlook data-file import to its row of File > Import (after the menus are built).
void InstallOutlookImportCommand(QWidget *mainForm);
