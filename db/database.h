#pragma once

// TDatabase: the program's main connection, opened on the database the user works with. Opening
// restores a backup file first, chooses the login, checks the data password against the stored
// digest, brings the schema up to date, and loads the connected user's rights into the program-wide
// variables below. Creating a database builds a new file from the schema script.
//
// What opening needs of the user interface and of higher layers comes through TDatabaseHooks; the
// defaults fail safely (no password given = cancel, no restore, no upgrade of another version).
//
// Threading: the user-interface thread; on any other thread every message becomes an exception.

#include "db/db_connection.h"
#include "db/db_events.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QDateTime;
class QThread;
class TIBEvents;
class TDatabase;

// The connected user's rights, set at every open.
extern std::int64_t CurrentUserMask;
extern std::int64_t CurrentWriteAccessMask;
extern bool CurrentFullAccess;
extern bool CategoriesReadOnly;
extern bool ContactFieldsReadOnly;
extern bool NoteIconsReadOnly;
// The login of the last open by file name; the restore and the upgrade read them.
extern QString DBLoginUser;
extern QString DBLoginPassword;
// The embedded engine's administrator login, used for every local file. The engine does not check
// the password of a local attach; it is a setting so that it is written nowhere in the code.
extern QString LocalDBUser;
extern QString LocalDBPassword;

// The schema version this program reads and writes: major × 16 + minor (12.1).
inline constexpr int CurrentDBVersion = 193;

// Message flags of ShowOpenMessage, and its answers (the numbers of the message box answers).
// omYesNo: a question with Yes and No, Escape answering No.
enum TOpenMessageFlags { omError = 1, omOKCancel = 2, omYesNo = 4 };
enum TOpenMessageAnswer { omaOK = 1, omaCancel = 2, omaYes = 6, omaNo = 7 };

struct TDatabaseHooks
{
    // The password dialog with Caption (the file name); false = cancelled.
    std::function<bool(QString &Password, const QString &Caption)> AskPasswordSimple;
    // The server login dialog; false = cancelled.
    std::function<bool(const QString &Caption, const QString &Prompt, QString &UserName, QString &Password,
                       bool &Remember)>
        AskLogin;
    // A message box on the user-interface thread; its answer.
    std::function<int(const QString &Text, const QString &Caption, int Flags)> ShowMessage;
    // The same user is connected twice: 1 = open anyway, anything else = do not open. The check box
    // that turns the warning off is the dialog's own business.
    std::function<int(const QString &Text)> AskSameUser;
    // Brings an older schema up to date. Version receives the version found; false = not opened.
    std::function<bool(TDatabase &Db, int &Version)> UpgradeDatabase;
    // Validates a file that was not closed cleanly or whose last backup failed; false = not opened.
    std::function<bool(TDatabase &Db)> CheckError;
    // Restores the backup file FileName into Target; false = failed or cancelled.
    std::function<bool(const QString &FileName, const QString &Target)> RunRestore;
    // The item model's removal of old completed to-dos.
    std::function<void(TDatabase &Db)> PurgeCompletedToDos;
    // A per-database parameter (Param2View) by name; empty when there is none.
    std::function<QString(TDB &Db, const QString &Name, std::int64_t Parent)> ReadDatabaseParam;
    // Stores a per-database parameter in its own write transaction 1 (an empty value deletes it).
    // Called from the backup thread on that thread's own connection.
    std::function<void(TDB &Db, const QString &Name, const QString &Value, std::int64_t Parent)>
        WriteDatabaseParam;
};
extern TDatabaseHooks DatabaseHooks;

class TDatabase : public TDB
{
public:
    TDatabase();
    ~TDatabase() override;

    // The main window's entry: restores a backup file first (FileName becomes the restored file),
    // chooses the login and opens. False: closed again, the user has been told why (or cancelled).
    bool Open(QString &FileName, const QString &DataPassword);
    bool Open(const QString &FileName, const QString &UserName, const QString &UserPassword,
              const QString &DataPassword);
    void OpenDataBase() override;
    void Close() override;

    // Creates and fills a new database file and leaves the connection detached with its name set.
    void CreateDatabase(const QString &DatabaseName);
    void StoreDBVersionHistory();
    int ShowOpenMessage(const QString &Text, const QString &Caption, int Flags);
    bool ChooseLogin(const QString &Name);
    // Attachments to the open file other than this connection, from any process (engine threads
    // not counted). A file others use was not left by a crash and must never be repaired.
    int OtherAttachmentCount();

    bool Locked() const { return FLocked; }
    void SetLocked(bool Value) { FLocked = Value; }
    bool BackupServiceEnabled() const { return FBackupServiceEnabled; }
    bool SecurityServiceEnabled() const { return FSecurityServiceEnabled; }
    // The time of the last scheduled backup (TDateTime) and its size (-1 failed, -2 cancelled).
    double BackupLast() const { return FBackupLast; }
    std::int64_t BackupSize() const { return FBackupSize; }
    // The event listener of this connection; registered again after every re-attachment.
    TIBEvents &Events();

    // Asks to be called when the engine posts one of the comma-separated EventName. Key identifies
    // the owner: a second request of the same owner with the same kind of procedure changes
    // nothing. Close forgets every request; owners ask again after the next open. The procedures
    // run on this object's thread, never while the file is being replaced (Locked).
    void AddEventAlert(const QString &EventName, const void *Key, TOnEventAlertP1 OnAlert);
    void AddEventAlert(const QString &EventName, const void *Key, TOnEventAlertP2 OnAlert);
    // The listener's handler: every request that names EventName, in request order.
    void DispatchEventAlert(const QString &EventName);

    // Starts the scheduled backup on a thread of its own when the backup service is at hand, the
    // connection is attached, no backup runs, and Force is set or more than Backup/Interval hours
    // have passed since the last one. True when a backup was started. The thread writes the backup
    // parameters through a connection of its own.
    bool CheckStartBackup(bool Force);
    bool CheckStartBackup(bool Force, const QDateTime &Now);
    // True from the start of a backup until its parameters are written.
    bool BackupRunning() const { return FBackupRunning; }
    // The running backup's status thread id (for cancelling it), 0 when none runs.
    quintptr BackupThreadID() const { return FBackupThreadID; }
    // Waits until a running backup has ended. Close and the destructor wait too.
    void WaitForBackup();

private:
    bool OpenChecked(const QString &FileName, const QString &UserName, const QString &DataPassword);
    void PrepareConnectionsTable();

    std::unique_ptr<TIBEvents> FEvents;
    TEventAlertList FEventAlerts;
    std::unique_ptr<QThread> FBackupThread;
    std::atomic<bool> FBackupRunning{false};
    std::atomic<quintptr> FBackupThreadID{0};
    std::atomic<double> FBackupLast{0};
    std::atomic<std::int64_t> FBackupSize{0};
    bool FLocked = false;
    bool FBackupServiceEnabled = false;
    bool FSecurityServiceEnabled = false;
};

// Prepares the private engine root in DataFolder so that several processes may open one local file;
// call at start-up before anything touches a database. False: the engine was already loaded or the
// folder could not be made.
bool PrepareDatabaseEngine();
// A free file name "tmp<random>.qrvl" in the system's temporary folder.
QString NewTempDatabaseName();
// A random integer from Minimum to 2^31-1.
int RandomIntNotBelow(int Minimum);
// The default database of a first start: DatabaseFolder + "Quorvantelix Mail.qrvl", created from
// the schema script when it does not exist yet.
QString DefaultDatabaseName();
// Opens FileName, creating it first when it does not exist. False: not opened.
bool OpenOrCreateDatabase(TDatabase &Db, QString &FileName);
