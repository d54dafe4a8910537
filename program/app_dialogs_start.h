#pragma once

// The application dialogs' part of start-up: on the first start the language choice before the
// main window shows, and after the first open of the run the daily update check and, on a
// first start, the sample data.

class QWidget;

void RunApplicationDialogsAtStart(QWidget *mainForm);
