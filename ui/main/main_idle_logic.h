#pragma once

// What the idle pass, the tray, the notices, the clipboard countdown, the unlock questions and the
// hand-over decide, without widgets or timers of their own: every clock value is passed in
// (milliseconds), so tests drive them as tables. The main window (main_form_idle.cpp) owns the
// timers and calls these. User-interface thread only.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The idle lock of a password-protected database.
struct TIdleLockState
{
    int Interval = 0;       // minutes without input before the lock; 0: no idle lock
    int ModuleLockMask = 0; // -1: the whole database is protected
    bool HasPassword = false;
    bool WindowEnabled = true; // no modal dialog is up
    bool Connected = false;
    bool ClosedByIdleLock = false;
    bool ReopenAfterLock = false;
    bool HidePrivateOnLock = false; // setting Lock/Private
    bool PrivateHiddenEverywhere = false;
    qint64 Now = 0;
    qint64 LastInputTick = 0;
};

enum class TIdleLockAction {
    None,
    CloseDatabase, // the whole database closes (after the item windows and a temporary file agree)
    HidePrivate,   // private items hide again in every module
};

TIdleLockAction IdleLockAction(const TIdleLockState &State);

// The modules that lock because they were left longer than Interval minutes ago: bit n for module
// n. The shown module never locks; with Interval 0 every other protected module locks at once.
unsigned ModulesToLock(int ModuleLockMask, int ShownModule, const std::array<qint64, 8> &LastActivity,
                       qint64 Now, int Interval, bool HasPassword);

// Input while the database is closed by the idle lock asks for the reopen: more than 100 ms after
// the previous input and not while minimised. LastInputTick moves in every case.
struct TInputTracker
{
    bool ClosedByIdleLock = false;
    bool ReopenAfterLock = false;
    qint64 LastInputTick = 0;
    void Input(qint64 Now, int Interval, bool Minimized);
};

// Clicks on either tray icon within 2000 ms of the previous accepted click are ignored.
class TTrayClickGate
{
public:
    static constexpr qint64 DebounceMs = 2000;
    bool Accept(qint64 Now);

private:
    std::optional<qint64> m_last;
};

// The notice queue: entries appear five seconds apart, the first five seconds after queuing; the
// timer stops five seconds after the last. The owner runs a single-shot timer of Interval() ms
// while Running() and calls Fire() when it runs out.
class TToastQueue
{
public:
    static constexpr int ShowInterval = 5000;
    static constexpr int JustShown = 5001;
    struct TEntry
    {
        QString Title;
        QString Text;
    };
    void Push(const QString &Title, const QString &Text);
    // The entry to show now, if any; afterwards Running() tells whether to start the timer again.
    std::optional<TEntry> Fire();
    bool Running() const { return m_running; }
    int Interval() const { return m_interval; }
    int Pending() const { return int(m_queue.size()); }

private:
    void changed();
    QList<TEntry> m_queue;
    int m_interval = ShowInterval;
    bool m_running = false;
};

// The new-mail notice batch: idle → armed (200 ms) → running (5000 ms, again while new ids keep
// arriving) → idle. Add() takes the ids of the new-mail list; Fire() is the timer's run.
class TNewMailBatch
{
public:
    static constexpr int Idle = 9999;
    static constexpr int Armed = 200;
    static constexpr int Running = 5000;

    struct TNotice
    {
        QString MessageId; // one message to show, or empty for the count
        int Count = 0;     // the count notice (text 6152) when MessageId is empty
    };
    struct TOptions
    {
        bool ShowToasts = true;
        bool ShowIndividual = true;
        // The mail module is locked or the idle lock closed the database: no sender, subject or
        // body may show, only the count.
        bool Private = false;
    };

    // True when the timer must start now with Interval().
    bool Add(const QStringList &Ids, bool TimerActive);
    // The notice to show (if any); afterwards Interval() and TimerShouldRun() tell the timer.
    std::optional<TNotice> Fire(const TOptions &Options);
    int Interval() const { return m_interval; }
    bool TimerShouldRun() const { return m_run; }
    void Reset();

private:
    QStringList m_batch;
    QStringList m_showed;
    int m_lastCount = 0;
    int m_interval = Idle;
    bool m_run = false;
};

// The clipboard countdown after a password was copied. Start() with the setting (seconds); then
// one Tick() at once and one a second; ClipboardChanged() when another copy replaced the password.
class TClipboardCountdown
{
public:
    enum class TStep { Nothing, ShowSeconds, Clear, Stop };
    // False when the setting switches clearing off (0 or less).
    bool Start(int Seconds);
    TStep Tick();
    void ClipboardChanged() { m_active = false; }
    bool Active() const { return m_active; }
    int SecondsLeft() const { return m_tag; }

private:
    int m_tag = 0;
    bool m_active = false;
};

// The answer of UnlockPrivateItems before the password question.
enum class TUnlockDecision { Allow, AskPassword };
TUnlockDecision UnlockPrivateItemsDecision(bool PrivateHiddenForType, bool ModuleIsCurrent,
                                           bool ModuleIsLocked, bool ListHoldsPrivate);

// Watches the scheduled backup across idle passes. A backup may start and end between two passes,
// so a start is reported as well as the running state; the warning is due once a backup that was
// seen has ended and its recorded size says it failed (-1; -2 is a cancel, not a fault).
class TBackupWatch
{
public:
    void Started() { FSeen = true; }
    // True once per failed backup.
    bool WarningDue(bool Running, qint64 LastSize)
    {
        if (Running) {
            FSeen = true;
            return false;
        }
        const bool ended = FSeen;
        FSeen = false;
        return ended && LastSize == -1;
    }

private:
    bool FSeen = false;
};

// A second start's command-line tail, as the running instance reads it.
struct THandOverCommand
{
    enum TKind { None, JumpList, MailTo, ItemURL, MessageFile, CalendarFile, ContactsFile };
    TKind Kind = None;
    QString Word;   // JumpList: "newtask", "newtodo", "newnote", "newcontact", "newmessage", "newpassword"
    QString Params; // MailTo: the address and its safe parameters
};
// DatabaseMatches says whether an item URL names the open database.
THandOverCommand ClassifyHandOver(const QString &Text, bool URLOfOpenDatabase, bool HasMailAccount);

// A "mailto:" tail without the parameters that would make the composer read local files
// ("attach", "attachment"): any local program may hand the running instance a mail address.
QString DropAttachmentParameters(const QString &MailTo);

// The new-item commands of the desktop entry, in their order, each under its condition.
struct TJumpListTask
{
    int TitleText; // language text
    int Module;    // module index, also the icon's
    QString Word;  // "/jumplist <Word>"
};
QList<TJumpListTask> JumpListTasks(bool Connected, bool HasMailAccount);
