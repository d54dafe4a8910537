#pragma once

// What the idle pass, the notices and the hand-over need of the mail engine and of later
// subsystems. Each member is filled by its owner at start-up; an empty one is the least form: no
// new mail, nothing imported, the update check and the weather not run. Tests fill them to watch
// the main window. User-interface thread only.

#include <QString>

#include <functional>

class TSyncForm;

// The engine's list of new mail. Empty: the list is empty. (Named apart from the engine's own
// TNewMail: both are linked into one program, and two classes of one name there share one
// destructor.)
struct TNewMailHooks
{
    std::function<int()> Count;
    std::function<QString(int index)> MessageId;
    std::function<int()> UnacknowledgedCount;
    // Sender's display name, subject and body text of a new message; false when it is gone.
    std::function<bool(const QString &messageId, QString &sender, QString &subject, QString &body)> Load;
    // The mail module window selects the folder of the first new mail and acknowledges its account.
    std::function<void(TSyncForm *mailForm)> SelectNewMailFolder;
    // Empties the list and its cached folder facts: they belong to the database that closes.
    std::function<void()> ClearAll;
};
TNewMailHooks &NewMailHooks();

struct TIdleHooks
{
    // Milliseconds; the wall clock when empty.
    std::function<qint64()> Now;
    // Import and open files handed over or named on the command line.
    std::function<void(const QString &file)> ImportIcsFile;
    std::function<void(const QString &file)> ImportVcfFileAsk;
    std::function<void(const QString &file)> ShowMessageWindowFromFile;
    // The first idle pass: the default mail client question and the weather location.
    std::function<void()> CheckDefaultMailClient;
    std::function<void()> RefreshWeatherLocation;
    // Ends the process at once after a lost connection could not be restored.
    std::function<void()> ExitProcess;
    // Reconnects the lost database connection; throws when it cannot.
    std::function<void()> Reconnect;
    // The mail engine's queues, for the mail trash emptied at close.
    std::function<void(qint32 account)> QueueIMAPSyncFolderList;
    std::function<void(qint32 account, qint64 folder)> QueueIMAPSyncFolder;
    std::function<bool(qint32 account)> HasThreadManager;
    std::function<void(qint32 account, qint64 folder)> QueueIMAPExpunge;
    // What the close waits for: an expunge queued or running, an account sending (0: any).
    std::function<bool()> IMAPExpungePending;
    std::function<bool(qint32 account)> IsAccountSending;
};
TIdleHooks &IdleHooks();

// The clock the idle pass reads.
qint64 IdleNow();
