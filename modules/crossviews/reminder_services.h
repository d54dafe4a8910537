#pragma once

// What the reminders window asks of the main window and of other modules, filled by program/.
// An empty member means "not there": the command it serves is not offered, or nothing happens.
// User-interface thread only.

#include "app/core/datetime.h"

#include <QString>

#include <functional>

class QWidget;

struct TReminderServices
{
    // Writes the number of active reminders into panel 2 of the main window's status bar and lets
    // the bar lay out its panels again.
    std::function<void(int ActiveCount)> SetReminderPanel;
    // Opens the item's editor; the reminder stays.
    std::function<void(qint64 idItem)> EditItem;
    // Shows the item in its module (ViewMode 1 calendar, 2 to-dos, 4 contacts, 0 Today) and brings
    // the main window to the front.
    std::function<void(int ViewMode, qint64 idItem)> SelectRecord;
    // The main window's active module view reloads (after Dismiss all).
    std::function<void()> UpdateActiveModule;
    // Sets 100 % completion on the events and to-dos of the comma list.
    std::function<void(const QString &IDs)> SetEventsCompletion;
    // Cancels the meetings among the items (false: the user refused) and moves the events and
    // to-dos to the trash.
    std::function<bool(const QString &IDs)> DeleteItems;
    // The lead-time question of the snooze box's last entry: false on cancel; ExactTime other than 0
    // snoozes until then, else Minutes.
    std::function<bool(int &Minutes, TDateTime &ExactTime)> AskReminderLeadTime;
    // Asks for the user's attention without taking the focus; by default QApplication::alert, or on
    // a desktop without attention hints a desktop notice.
    std::function<void(QWidget *Window)> Alert;
};
TReminderServices &ReminderServices();
