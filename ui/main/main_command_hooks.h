#pragma once

// The later subsystems behind the File and Tools menus' database commands, the address menu and
// the weather place: the sync framework and its wizards, the mail engine, the cloud sign-in, the
// tool windows, printing, CSV import, the rule editor and the location services. Each is filled by
// its owner at start-up; an empty one means the command does nothing. Tests fill them to watch
// what the main window asks for. User-interface thread only.

#include <QString>

#include <functional>

class QObject;
class QWidget;
class TSyncForm;

// What File > Print preview and File > Print hand a module's printing: the main window as owner,
// the module window shown, its selection and what it displays (comma-separated ids), the ids the
// preview prints, and for the calendar its view mode and the range (days since 1899-12-30).
struct TModulePrintRequest
{
    QWidget *Owner = nullptr;
    TSyncForm *Form = nullptr;
    QString Selection;
    QString Displayed;
    QString Ids;
    int CalendarViewMode = 0;
    double From = 0;
    double To = 0;
};

struct TMainCommandHooks
{
    // Sync framework.
    std::function<void(qint32 profileId)> StartSyncThread;
    std::function<bool(qint32 profileId)> IsSyncThreadFinished;
    // Whether profiles of the kind sync in this program; the others' commands stay disabled.
    std::function<bool(int kind)> SyncKindRuns;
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
    // File > Page setup: the page defaults of later reports.
    std::function<void(QWidget *owner)> PageSetup;
    // File > Print preview and Print by module; a module whose members are empty has both commands
    // disabled. The mail view brings its own print commands.
    // Preview…: the module's report at once; Print…: its print dialog.
    std::function<void(const TModulePrintRequest &request)> PreviewToday;
    std::function<void(const TModulePrintRequest &request)> PrintToday;
    std::function<void(const TModulePrintRequest &request)> PreviewCalendar;
    std::function<void(const TModulePrintRequest &request)> PrintCalendar;
    std::function<void(const TModulePrintRequest &request)> PreviewToDos;
    std::function<void(const TModulePrintRequest &request)> PrintToDos;
    std::function<void(const TModulePrintRequest &request)> PreviewNotes;
    std::function<void(const TModulePrintRequest &request)> PrintNotes;
    std::function<void(const TModulePrintRequest &request)> PreviewContacts;
    std::function<void(const TModulePrintRequest &request)> PrintContacts;
    std::function<void(const TModulePrintRequest &request)> PreviewPasswords;
    std::function<void(const TModulePrintRequest &request)> PrintPasswords;
    // The offset from a date of its Count-th printed day (0 the first), for the printed week.
    std::function<int(int count, double from)> PrintedDayOffset;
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
