#pragma once

// What the to-do editor and its assignee chips need of windows above them that the program fills
// at start-up. An empty member means the service is not there: the control that would call it is
// disabled or left out. The generic services both editors share (place suggestions, the recipient
// picker, the references list, the tag dialogs) come through CalendarServices(). User-interface
// thread only.

#include <QString>

#include <functional>

class QWidget;
class TDB;

struct TToDoEditorServices
{
    // The modal contact picker: IDs (comma list of contact ids) preselected; on OK (true) the ids
    // of the chosen contacts in their order.
    std::function<bool(QWidget *Owner, TDB &DB, const QString &Caption, QString &IDs)> PickContacts;
    // Prints the listed items (comma list of ids) of an item kind at once, without a dialog.
    std::function<void(int Kind, const QString &IDs)> QuickPrint;
    // The anonymous usage event of an editor feature (event name, value).
    std::function<void(const QString &Name, const QString &Value)> PostUsageEvent;
};
TToDoEditorServices &ToDoEditorServices();
