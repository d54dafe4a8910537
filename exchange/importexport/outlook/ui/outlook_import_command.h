#pragma once

// File > Import > Outlook: asks for a .pst or .ost file and the kinds to take, then runs the
// import into the open database and reports the result. UI thread only.

class QMenu;
class QWidget;

void FileImpOutlMIClick(QWidget *Owner);
// Gives the Outlook row of the Import submenu below FileMenu its command; false without that row.
bool RegisterOutlookImportCommand(QMenu *FileMenu, QWidget *Owner);
