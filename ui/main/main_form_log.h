#pragma once

// The main window's step lines ("DBOpen", "DBOpen OK" ...): read in a user's log to see where a
// start or a close stopped.

#include <QString>

void MainLogStep(const QString &step);
