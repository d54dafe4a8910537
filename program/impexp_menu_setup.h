#pragma once

// Start-up puts the File menu's Import and Export submenus into the main window and lets their
// commands reach the main window's database, modules and password questions.

class QWidget;

void InstallImportExportMenus(QWidget *mainForm);
