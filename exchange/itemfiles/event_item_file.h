#pragma once

// Chosen calendar events exported into the program's own item file (".qrvl"), a new one or an
// existing one: the merge carries them with their calendars, categories and links, and its records
// make a repeated export bring updates instead of duplicates.

class QMenu;
class QWidget;
class TTaskView;

// Asks which events to export (all of them, or the ones selected in the calendar module) and fills
// the view's event list with them; private events only when private items are exported. False
// when the user cancelled.
bool PrepareEventExport(QWidget *Owner, TTaskView &View);

void FileExpTasksQRVLMIClick(QWidget *Owner, bool NewFile);

// Gives the two event rows of File > Export their command and shows them.
void RegisterEventItemFileCommands(QMenu *FileMenu, QWidget *Owner);
