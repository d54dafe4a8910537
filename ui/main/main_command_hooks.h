#pragma once

// The later subsystems behind the File and Tools menus' database commands, the address menu and
// the weather place: the sync framework and its wizards, the mail engine, the cloud sign-in, the
// tool windows, printing, CSV import, the rule editor and the location services. Each is filled by
// its owner at start-up; an empty one means the command does nothing. Tests fill them to watch
// what the main window asks for. User-interface thread only.

#include <QString>

#include <functional>

class QObject;
class TSyncForm;

struct TMainCommandHooks
{
    // Sync framework.
    std::function<void(qint32 profileId)> StartSyncThread;
    std::function<bool(qint32 profileId)> IsSyncThreadFinished;
    // The sync wizard for a kind of sync, limited to one item type (-1: every module).
    std::function<void(int kind, int filter)> RunSyncWizard;
    // The account-kind chooser (-1: every kind).
    std::function<void(int kind)> ShowAddAccountDialog;
    std::function<void()> CloudSignIn;
    std::function<void()> SubscribeCalendar;
    // Mail engine: receive one account, send one account's outbox.
    std::function<void(qint32 accountId)> CheckAccountMail;
    std::function<void(qint32 accountId, bool showProgress)> StartMailThread;
    // Tool windows.
    std::function<void()> OpenGlobalSearch;
    std::function<void()> OpenAttachmentManager;
    std::function<void()> OpenTagExplorer;
    std::function<void()> ShowPasswordGenerator;
    std::function<void()> ShowPGPKeyManager;
    std::function<void()> ShowPGPWizard;
    // Printing of items without dialogs, by view mode; dates as days since 1899-12-30.
    std::function<void(int viewMode, const QString &ids, int tasksViewMode, double startDate, double endDate)>
        PrintItems;
    // The calendar window's print state (view mode, planner, dates); false when it cannot tell.
    std::function<bool(TSyncForm *calendar, int &viewMode, double &plannerFirst, double &current,
                       double &rangeFrom, double &rangeTo)>
        CalendarPrintState;
    // Mails the cancellation of a calendar event to its participants.
    std::function<void(qint64 eventId)> CancelTask;
    // Imports the CSV file as events (ToDos false) or to-dos; true when something was imported.
    std::function<bool(const QString &file, bool toDos)> ImportCSV;
    // A new mail rule with one condition on the address (field 0 or 1) for the rule editor.
    std::function<void(const QString &address, int field, bool outgoing)> ShowMailRuleEditor;
    // A new contact with that name and address in its editor; false when the editor was cancelled.
    std::function<bool(qint64 contactId)> EditNewContact;
    // The anonymous usage event of a tool command.
    std::function<void(const QString &category, const QString &action)> PostUsageEvent;
    // Location services: the device's position (false: none), the position by network address
    // (answered later, on the user-interface thread, only while context lives) and the place name
    // at a position.
    std::function<bool(double &lat, double &lng)> DeviceLocation;
    std::function<void(QObject *context, std::function<void(bool valid, double lat, double lng)> done)>
        RequestIPLocation;
    std::function<void(QObject *context, double lat, double lng,
                       std::function<void(double lat, double lng, const QString &place)> done)>
        ReverseGeocode;
    std::function<void()> RefreshWeather;
};
TMainCommandHooks &MainCommandHooks();
