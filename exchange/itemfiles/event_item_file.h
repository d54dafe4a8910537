#pragma once

// Chosen calendar events exported into the program's own item file (".qrvl"), a new one or an
// existing one: the merge carries them with their calendars, categories and links, and its records
// make a repeated export bring updates instead of duplicates.

class QMenu;
class QWidget;

// The events are chosen by the preparation step of the other event exports (date range, calendar,
// categories, or the calendar module's selection); private events only when private items are
// exported.
void FileExpTasksQRVLMIClick(QWidget *Owner, bool NewFile);

// Gives the two event rows of File > Export their command and shows them.
void RegisterEventItemFileCommands(QMenu *FileMenu, QWidget *Owner);
