#pragma once

// The run of an Android profile (sync kind 21) on its sync thread. TAndroidSync owns the server
// the app connects to and serves one app at a time but any number of runs: each connection is a
// run, from the app's hello to its disconnect. A run checks that the app is the paired device and
// recent enough, opens the database, syncs the attachments and then the selected kinds in a fixed
// order (contacts, events, to-dos, notes, passwords), and ends with 4/2. Everything here runs on
// the sync thread: the server's sockets are polled by the thread's message loop.
//
// The kinds' own work (what is compared, copied and sent) is each kind's pass in
// AndroidKindPasses(); a selected kind without a pass is skipped. The categories and events kind
// is the driver's own (android_sync_events.cpp): the to-dos map their categories through the
// category mappings it leaves.

#include "items/core/item_types.h"
#include "items/core/sync_profiles.h"
#include "sync/framework/sync_server_watch.h"
#include "sync/framework/sync_thread.h"

#include <QString>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TAndroidServerExt;
class TAnSQRVLContactStore;
class TAnSNoteStore;
class TAnSPasswordStore;
class TAnSQRVLEventStore;
class TAnSPhoneBook;
class TAnSTaskStore;
class TContactList;
struct TAnSPhoneBookPass;
class TAnSAttachmentStore;
struct TAnSEventRun;
struct TAnSPasswordRun;
struct TAnSToDoRun;
class TQRVLItemList;
struct TAnSNoteRun;
class TAnSContactRun;
class TAnSQRVLCategory;
class TSyncInfo;
class TSyncInfoList;
class TAndroidSync;
class TDB;
class TLog;

inline constexpr quint16 AnSDefaultPort = 21114;

// "Port" of the profile; missing or no port number: 21114.
inline quint16 AndroidSyncPort(const TStringList_ &Params)
{
    return SyncProfilePort(Params, AnSDefaultPort);
}

// What a kind's pass gives the run.
struct TAndroidKindPass
{
    // Sends the kind's first request; the run has set its status text and steps.
    std::function<void(TAndroidSync &Sync)> Start;
    // The kind's whole answer arrived: merges it, sends the desktop's changes and then calls
    // Sync.KindDone. Without it the answer is dropped and the kind counts as done.
    std::function<void(TAndroidSync &Sync)> Received;
};
// By kind bit (itContact, itTask, itToDo, itNote, itPassEntry). Filled at start-up, before any
// run.
std::map<TItemType, TAndroidKindPass> &AndroidKindPasses();
// The contacts kind comes in two forms, by the app's hello: the app's own full contacts (the hello
// holds "newContactsType") or the phone's address book. Each form registers its pass here; the
// contacts kind runs the one the connected app speaks (AndroidKindPasses()[itContact] is not used).
struct TAndroidContactForms
{
    TAndroidKindPass Full;
    TAndroidKindPass PhoneBook;
};
TAndroidContactForms &AndroidContactForms();

class TAndroidSyncThread : public TSynchrThread
{
public:
    TAndroidSyncThread(qint32 ProfileID, const TDB &Connection, bool Background);
    ~TAndroidSyncThread() override;

    // The server of the running driver, whose sockets the message loop polls and whose commands
    // it handles as they come; null outside a run. The thread's own.
    TAndroidServerExt *Server = nullptr;
};

std::unique_ptr<TSynchrThread> NewAndroidSyncThread(qint32 ProfileID, const TDB &Connection, bool Background);

class TAndroidSync
{
public:
    // Starts the server on the profile's port. A taken port leaves the status text 4254 and a
    // server that does not listen: the thread then idles until it is stopped.
    TAndroidSync(TDB &DB, TThreadParam &Param, TSynchrThread &Thread);
    ~TAndroidSync();
    TAndroidSync(const TAndroidSync &) = delete;
    TAndroidSync &operator=(const TAndroidSync &) = delete;

    TAndroidServerExt &Server() { return *FServer; }
    // The category and event records of the run, read from the app's pages into the server's row.
    TAnSQRVLEventStore &QRVLEvents() { return *FQRVLEvents; }
    // The contact, group and field-type records of the run, read from the app's pages into the
    // server's row of contacts.
    TAnSQRVLContactStore &QRVLContacts() { return *FQRVLContacts; }
    // The phone's own address book and calendar of the run, read from pages 1 and 5.
    TAnSPhoneBook &PhoneBook() { return *FPhoneBook; }
    // The to-do lists, custom to-do fields and to-dos of the run.
    TAnSTaskStore &Tasks() { return *FTasks; }
    // The app's attachments of the run, which every kind's copies match.
    TAnSAttachmentStore &Attachments() { return *FAttachments; }
    // The note tree, note and sheet records of the run, likewise.
    TAnSNoteStore &NoteRecords() { return *FNotes; }
    // The password field types, groups and entries of the run, read from the app's pages.
    TAnSPasswordStore &Passwords() { return *FPasswords; }
    TDB &DB() { return *FDB; }
    TThreadParam &Param() { return *FParam; }
    TSynchrThread &Thread() { return *FThread; }

    TItemTypes ItemTypes;
    TSyncDirection Direction = sd2Way;
    bool DeleteItems = false;
    // The master password of the app's password store for this run.
    QString MasterPass;
    // The master password in use came from the profile (no box before the first prompt).
    bool PassFromProfile = false;
    // The next answer of the current kind is its whole-list answer.
    bool ListStage = false;
    // Kinds finished in this run.
    TItemTypes KindsDone;
    // The run ended with 4/2.
    bool Finished = false;

    // The thread shows an error already, or the user stopped the run.
    bool Stopped() const;
    // The kind's pass is through: the next selected kind starts, or the run ends.
    void KindDone(TItemType Kind);
    void FinishSync();

    void ClientConnected();
    void ClientDisconnected();
    void InfoReceived();
    // The attachment step, and the router to the next kind.
    void AttachmentsReceived();
    void AskPassword();
    void Progress(int Done, int Total, bool &Stop);
    void ProcessMessages();
    // A failure while a command or the socket was handled: shown as the status text, logged, and
    // the app is told to abort. The thread goes on waiting.
    void MessageError(const std::exception_ptr &Failure);

    // The categories and events kind. The category mappings stay for the to-dos until the app
    // leaves; null until the categories were merged in this run.
    std::unique_ptr<TSyncInfoList> CategoryMap;
    // The single pass of the categories, in a transaction of its own, committed at its end; the
    // mappings are loaded and changed but not stored. False when the run stopped (nothing is
    // committed then).
    bool CategoriesSync(TSyncInfoList &Map);
    // The event passes of the kind's run (false when stopped); the first gives the phone ids
    // whose full records are needed.
    bool TasksSync1(QStringList &Ask);
    bool TasksSync2();
    void ApplyTaskConflicts();
    // The app's answer to a category and event request is complete.
    void QRVLEventsReceived();
    // For the to-dos: the categories alone (18/0) when this run has not merged them yet, else
    // the to-dos at once.
    void RequestToDoCategories();
    // The passwords kind between its two answers; made when the kind starts.
    std::unique_ptr<TAnSPasswordRun> PasswordRun;

    // The attachments of the kind under way: its mappings (null when the profile does not sync
    // attachments), the app's ids whose data it needs, and, while those are asked for, the kind's
    // items (kept alive by AttachmentOwner, the kind's run) and the kind, which is done once the
    // data are stored.
    std::unique_ptr<TSyncInfoList> AttachmentSyncInfos;
    QStringList AttachmentIDsToRequest;
    TQRVLItemList *AttachmentItems = nullptr;
    std::shared_ptr<void> AttachmentOwner;
    TItemType AttachmentKind = itToDo;

    // The to-dos kind (android_sync_todos.cpp): the lists' and the fields' single passes, in
    // transactions of their own, and the to-dos' two passes in one transaction with the sends and
    // the mapping store. False when the run stopped.
    std::unique_ptr<TAnSToDoRun> ToDoRun;
    bool SyncToDoLists(TSyncInfoList &Map);
    bool SyncTaskFields(TSyncInfoList &Map);
    bool ToDosSync1(QStringList &Ask);
    bool ToDosSync2();
    void ApplyToDoConflicts();
    // The app's answer to a to-do request is complete.
    void TasksReceived();

    // The phone's own address book. The contacts pass stores the program contacts and leaves the
    // mappings loaded and changed, not stored; false when the run stopped.
    bool SyncPhoneContacts(TContactList &Contacts, TSyncInfoList &Map, TAnSPhoneBookPass &Pass);
    void ApplyPhoneContactChoices(TContactList &Contacts, TSyncInfoList &Map, TAnSPhoneBookPass &Pass);
    // The groups in a transaction of their own, committed at the end; false (nothing committed)
    // when the run stopped.
    bool SyncPhoneGroups(TSyncInfoList &Map, const TSyncInfoList &ContactMap, TAnSPhoneBookPass &Pass);
    // The app's address book is complete.
    void PhoneBookReceived();
    // The notes kind between its two answers (android_sync_notes.h).
    std::shared_ptr<TAnSNoteRun> NoteRun;

    // The full contacts kind between its two answers; null outside it.
    std::shared_ptr<TAnSContactRun> ContactRun;

private:
    void startNextKind();
    // The pass of a kind for the connected app; null when the program does not carry it.
    const TAndroidKindPass *passOf(TItemType Kind) const;
    void kindReceived(TItemType Kind);
    void log(const QString &Text);
    // Opens or closes the run's session with the status window, once each way.
    void setSession(bool Open);

    TDB *FDB;
    TThreadParam *FParam;
    TSynchrThread *FThread;
    std::unique_ptr<TAndroidServerExt> FServer;
    // After the server, which it fills: it goes first.
    std::unique_ptr<TAnSQRVLEventStore> FQRVLEvents;
    std::unique_ptr<TAnSQRVLContactStore> FQRVLContacts;
    std::unique_ptr<TAnSPhoneBook> FPhoneBook;
    std::unique_ptr<TAnSTaskStore> FTasks;
    std::unique_ptr<TAnSAttachmentStore> FAttachments;
    std::unique_ptr<TAnSNoteStore> FNotes;
    std::unique_ptr<TAnSPasswordStore> FPasswords;
    std::unique_ptr<TLog> FLog;
    TSyncServerWatch FWatch;
    // From the checked hello to 4/2, an abort or the app's leaving.
    bool FSessionOpen = false;
    // The events kind between its two answers.
    std::unique_ptr<TAnSEventRun> FEventRun;
    // The categories the single pass made, until the send gave them the app's ids.
    std::vector<std::pair<TSyncInfo *, TAnSQRVLCategory *>> FNewCategories;
    // Forgets what the events kind held of an earlier connection.
    void resetKinds();
};

// The profile's run on its thread; returns when the thread is stopped.
void AndroidSyncRun(TDB &DB, TThreadParam &Param, TSynchrThread &Thread);
