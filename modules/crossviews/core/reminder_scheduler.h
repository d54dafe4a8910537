#pragma once

// The reminder scheduler: finds the next reminder of the connected user that falls due, waits for
// it on a timer thread, and when it comes sets it to shown for the user, plays its sound, opens its
// program, mails its item and hands it to the reminders window. Reminders that fell due while the
// program was closed are raised when the database opens (the catch-up, earliest first).
//
// It works on a connection of its own (ReminderDB, cloned from the main one), so its status writes
// commit apart from the module windows' transactions. Everything it touches of the main window, the
// desktop and the clock comes through TReminderSchedulerServices, which program/ fills and tests
// replace (an injectable clock above all).
//
// Threading: the user-interface thread only; the timer thread calls back on it.

#include "app/core/datetime.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TDB;
class TSQL;
class TTimerThread;

namespace RemSched {

// One due or waiting reminder as the window shows it (items/modules/reminders.h has the editable
// reminder of an item; this is the scheduler's record).
struct TReminder
{
    std::int64_t idReminder = 0;
    std::int64_t idTask = 0;
    std::int32_t idField = 0;
    QString DisplayText;
    // 0 no sound, 1 the default sound, 2 the sound file.
    std::uint8_t SoundType = 0;
    QString SoundFile;
    // 2: the reminder shows its own MessageText instead of the item's text.
    std::uint8_t MessageType = 0;
    QString MessageText;
    // The program part of the stored value.
    QString RunProgram;
    // The module of the item as a view mode: 1 calendar, 2 to-dos, 4 contacts, 0 contact not found.
    std::int32_t ItemKind = 0;
    TDateTime StartTime = 0;
    TDateTime EndTime = 0;
    QString PeriodText;
    bool ItemReadOnly = false;
    // The address still to be mailed; emptied once sent.
    QString EmailTo;
    // Waiting for its show time (the user had no row or status 0 when it was read).
    bool Pending = false;
    // The user's show time, 0 when the user had no row.
    TDateTime ShowTime = 0;
    // The item type of the row (3 event, 4 to-do, 0 contact, 1 contact group).
    int ItemType = 0;
};

struct TReminderSchedulerServices
{
    // The main window's connection while a database is open, else null.
    std::function<TDB *()> MainDatabase;
    // The scheduler's own connection; by default CloneDBConnection of the main one.
    std::function<std::unique_ptr<TDB>(TDB &Main)> CloneConnection;
    // Registers the engine alert for "REMINDER,TASK,TODO" on the main connection; Key identifies it.
    std::function<void(TDB &Main, const void *Key, std::function<void()> OnAlert)> AddEventAlert;
    // The local date and time now.
    std::function<TDateTime()> Now;
    // The module of the item type is enabled (0 contacts, 3 calendar, 4 to-dos).
    std::function<bool(int ItemType)> ItemTypeEnabled;
    // Plays a sound file; "DefaultSound.wav" stands for the program's default sound.
    std::function<void(const QString &FileName)> PlaySound;
    // Opens a reminder's program or document (program/ fills it with OpenLinkTarget, which asks
    // before anything but web, mail and item links).
    std::function<void(const QString &Link)> OpenLink;
    // Mails the items (ids in decimal, comma list) to Recipients, once per call, without asking.
    std::function<void(const QString &IDs, const QString &Recipients)> MailItems;
    // A file exists (sound files).
    std::function<bool(const QString &FileName)> FileExists;

    // The reminders window: shows the record (unless pending with a show time ahead).
    std::function<void(TReminder &Reminder, bool Focus)> PresentReminder;
    // The window exists and is visible, and its focused reminder (0 none).
    std::function<bool()> WindowVisible;
    std::function<std::int64_t()> FocusedReminder;
    // Refills the window's rows keeping idFocus focused, or hides it when the list is empty.
    std::function<void(std::int64_t idFocus)> RefillWindow;
    std::function<void()> UpdateStatusPanel;
    // The window goes with the database (it stores its settings through ReminderDB first).
    std::function<void()> FreeWindow;
    // Something was logged (the catch-up that had to stop).
    std::function<void(const QString &Text)> Log;
};
TReminderSchedulerServices &ReminderSchedulerServices();

// The four item-type codes for NextReminder and the reminder queries ("-1,-1,3,-1" with only the
// calendar); empty when no module with reminders is enabled.
QString EnabledReminderItemTypes(const std::function<bool(int)> &ItemTypeEnabled);
// "yyyymmdd" (or an ISO date and time), else the short date; 0 when neither reads.
TDateTime ParseAnniversaryDate(const QString &Text);

class TReminderScheduler
{
public:
    explicit TReminderScheduler(TReminderSchedulerServices &Services);
    ~TReminderScheduler();
    TReminderScheduler(const TReminderScheduler &) = delete;
    TReminderScheduler &operator=(const TReminderScheduler &) = delete;

    void StartReminders();
    void StopReminders();
    void ResumeReminderTimer();
    void PauseReminderTimer();
    void HandleRemindersDBEvent();
    void ArmReminderTimer();
    void ReminderTimerFired();
    void ReloadAllReminders(bool Show);
    void ReloadReminder(std::int64_t idReminder);
    void ReadReminderRows(TSQL &Query, bool Show, bool Focus);

    // Newest first, as the records were read.
    std::vector<std::unique_ptr<TReminder>> &ReminderList() { return FReminderList; }
    TDB *ReminderDB() const { return FReminderDB.get(); }
    std::int64_t NextReminderID() const { return FNextReminderID; }
    TTimerThread *ReminderTimer() const { return FReminderTimer.get(); }
    // When the catch-up had to stop: the timer is armed for this moment to try again.
    static constexpr TDateTime RetryAfter = 1.0 / 1440.0;

private:
    TDateTime now() const;
    bool openOwnConnection();
    bool readOne(TSQL &Query, TReminder &R, bool &Dismissed);
    void setShown(std::int64_t idReminder);
    void dismissForUser(std::int64_t idReminder);
    bool actsForOtherUser(std::int64_t idEditor) const;

    TReminderSchedulerServices &FServices;
    std::vector<std::unique_ptr<TReminder>> FReminderList;
    std::unique_ptr<TDB> FReminderDB;
    std::unique_ptr<TTimerThread> FReminderTimer;
    std::int64_t FNextReminderID = 0;
    // The item was last edited by another user of a shared database: its program and mail stay.
    bool FForeignEditor = false;
};

// The program's scheduler (created on first use) and the registration of its four database
// moments with TDBEvents; program/ calls RegisterReminderScheduler once at start-up.
TReminderScheduler &ReminderScheduler();
void RegisterReminderScheduler();

} // namespace RemSched
