#pragma once

// What start-up registers of the mail module window: its factory for the main window's module 5,
// the status bar it writes to, and the answers other parts ask of it (the current account for new
// messages, the current folder for exports, the folder-changed notices of the retention pass, the
// folder of the first new mail).
void InstallMailModuleServices();
