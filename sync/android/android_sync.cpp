#include "sync/android/android_sync.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/utils/log_files.h"
#include "db/db_connection.h"
#include "sync/android/android_qrvl_contacts.h"
#include "sync/android/android_phonebook.h"
#include "sync/android/android_attachments.h"
#include "sync/android/android_notes.h"
#include "sync/android/android_passwords.h"
#include "sync/android/android_qrvl_events.h"
#include "sync/android/android_server_ext.h"
#include "sync/android/android_tasks.h"
#include "sync/android/android_sync_events.h"
#include "sync/android/android_sync_passwords.h"
#include "sync/android/android_sync_attachments.h"
#include "sync/android/android_sync_todos.h"
#include "sync/framework/sync_registry.h"
#include "sync/iphone/iphone_scramble.h"

#include <chrono>
#include <thread>

namespace {

enum : int {
    txtErrorCaption = 80,
    txtWrongPassword = 93,
    txtMasterPassPrompt = 4247,
    txtOldApp = 4250,
    txtDisconnected = 4292,
};
// The message box's flags: one OK button and the error icon.
constexpr unsigned ErrorBoxFlags = 0x10;
// The oldest app that syncs with this program.
constexpr qint32 OldestSyncVersion = 9;

// The kinds in the order a run syncs them: the bit, its status text and its step count.
struct TKindStep
{
    TItemType Kind;
    int Text;
    int Steps;
};
const TKindStep KindSteps[] = {
    {itContact, 1030, 4}, {itTask, 1032, 4}, {itToDo, 1033, 4}, {itNote, 1031, 5}, {itPassEntry, 1036, 3}};

} // namespace

std::map<TItemType, TAndroidKindPass> &AndroidKindPasses()
{
    static std::map<TItemType, TAndroidKindPass> passes;
    return passes;
}

TAndroidContactForms &AndroidContactForms()
{
    static TAndroidContactForms forms;
    return forms;
}

const TAndroidKindPass *TAndroidSync::passOf(TItemType Kind) const
{
    if (Kind == itContact) {
        const TAndroidContactForms &forms = AndroidContactForms();
        return FServer->NewContactsType ? &forms.Full : &forms.PhoneBook;
    }
    const auto pass = AndroidKindPasses().find(Kind);
    return pass == AndroidKindPasses().end() ? nullptr : &pass->second;
}

TAndroidSyncThread::TAndroidSyncThread(qint32 ProfileID, const TDB &Connection, bool Background)
    : TSynchrThread(ProfileID, Connection, Background)
{
}

TAndroidSyncThread::~TAndroidSyncThread()
{
    StopAndWait();
}

std::unique_ptr<TSynchrThread> NewAndroidSyncThread(qint32 ProfileID, const TDB &Connection, bool Background)
{
    return std::make_unique<TAndroidSyncThread>(ProfileID, Connection, Background);
}

TAndroidSync::TAndroidSync(TDB &DB, TThreadParam &Param, TSynchrThread &Thread)
    : FDB(&DB), FParam(&Param), FThread(&Thread), FServer(std::make_unique<TAndroidServerExt>()),
      FWatch(Thread)
{
    TAndroidServerExt &server = *FServer;
    server.OnClientConnect = [this](TAndroidServer *) { ClientConnected(); };
    server.OnClientDisconnect = [this](TAndroidServer *) { ClientDisconnected(); };
    server.OnInfoReceived = [this](TAndroidServer *) { InfoReceived(); };
    server.OnAskPassword = [this](TAndroidServer *) { AskPassword(); };
    server.OnPasswordCheckEmpty = [this](TAndroidServer *) {
        // The app's list cannot be checked, so nothing of it can be merged: the run goes on without it.
        log(QStringLiteral("The app sent no password check: the passwords are skipped"));
        KindDone(itPassEntry);
    };
    server.OnProcessMessages = [this] { ProcessMessages(); };
    server.OnDescriptorsChanged = [this] { FWatch.Watch(*FServer); };
    const auto progress = [this](int Done, int Total, bool &Stop) { Progress(Done, Total, Stop); };
    server.OnContactsProgress = progress;
    server.OnContactsSendProgress = progress;
    server.OnEventsProgress = progress;
    server.OnEventsSendProgress = progress;
    for (TAnSFullKind &kind : server.Kinds) {
        kind.OnProgress = progress;
        kind.OnSendProgress = progress;
    }
    FQRVLEvents = std::make_unique<TAnSQRVLEventStore>(server);
    FQRVLEvents->Install();
    FQRVLEvents->OnQRVLEventsSendProgress = progress;
    FQRVLContacts = std::make_unique<TAnSQRVLContactStore>(server);
    FQRVLContacts->Install();
    FQRVLContacts->OnQRVLContactsSendProgress = progress;
    FPhoneBook = std::make_unique<TAnSPhoneBook>(server);
    FPhoneBook->Install();
    FTasks = std::make_unique<TAnSTaskStore>(server);
    FTasks->Install();
    FTasks->OnTasksSendProgress = progress;
    FAttachments = std::make_unique<TAnSAttachmentStore>(server);
    FAttachments->Install();
    FAttachments->OnAttachmentsSendProgress = progress;
    FNotes = std::make_unique<TAnSNoteStore>(server);
    FNotes->Install();
    FPasswords = std::make_unique<TAnSPasswordStore>(server);
    FPasswords->Install();
    server.OnContactsReceived = [this](TAndroidServer *) { kindReceived(itContact); };
    server.Kind(TAndroidServerExt::kiQRVLContacts).OnReceived = [this](TAndroidServer *) {
        kindReceived(itContact);
    };
    server.Kind(TAndroidServerExt::kiQRVLEvents).OnReceived = [this](TAndroidServer *) {
        kindReceived(itTask);
    };
    server.Kind(TAndroidServerExt::kiTasks).OnReceived = [this](TAndroidServer *) { kindReceived(itToDo); };
    server.Kind(TAndroidServerExt::kiNotes).OnReceived = [this](TAndroidServer *) { kindReceived(itNote); };
    server.Kind(TAndroidServerExt::kiPasswords).OnReceived = [this](TAndroidServer *) {
        kindReceived(itPassEntry);
    };
    server.Kind(TAndroidServerExt::kiAttachments).OnReceived = [this](TAndroidServer *) {
        AttachmentsReceived();
    };
    Thread.OnMessageException = [this](TSynchrThread *) { MessageError(std::current_exception()); };
    if (auto *android = dynamic_cast<TAndroidSyncThread *>(&Thread))
        android->Server = FServer.get();

    if (Settings::Sync.FullLogs) {
        FLog = std::make_unique<TLog>(QStringLiteral("AndroidSync"));
        server.OnLog = [log = FLog.get()](TAndroidServer *, const QString &Text) { log->Add(Text); };
    }
    server.LogAllText = Settings::Sync.FullLogs;
    server.WinVersion = ProgramVersionText;
    // An app told not to send attachments is not asked for them either.
    server.NoAttachments =
        Param.Params().Value(QStringLiteral("SyncAttachm")).trimmed() == QLatin1String("0");

    ItemTypes = Param.ItemTypes();
    Direction = Param.Direction();
    DeleteItems = Param.DeleteItems();
    server.Port = AndroidSyncPort(Param.Params());

    const QString paired = Param.Params().Value(QStringLiteral("DeviceID"));
    FWatch.Listen(server, [&server, &paired] { server.Start(paired); });
}

TAndroidSync::~TAndroidSync()
{
    // A thread stopped in the middle of a run still ends its session on the way out.
    setSession(false);
    resetKinds();
    FWatch.Clear();
    FThread->OnMessageException = nullptr;
    if (auto *android = dynamic_cast<TAndroidSyncThread *>(FThread))
        android->Server = nullptr;
    FQRVLContacts.reset();
    FAttachments.reset();
    FTasks.reset();
    FNotes.reset();
    FPasswords.reset();
    FQRVLEvents.reset();
    FPhoneBook.reset();
    FServer.reset();
}

void TAndroidSync::log(const QString &Text)
{
    FServer->Log(Text);
}

void TAndroidSync::setSession(bool Open)
{
    if (FSessionOpen == Open)
        return;
    FSessionOpen = Open;
    // Between the app's replies the thread idles in its loop: while a run is under way that must
    // not let the status window close itself, and once it is over the wait for the next
    // connection must not keep the window open.
    SetSyncStatusWaitingHidden(!Open);
}

bool TAndroidSync::Stopped() const
{
    return !FThread->StatusText().isEmpty() || StatusCancelled() || FThread->Terminated();
}

void TAndroidSync::ClientConnected()
{
    SetStatusText(QStringLiteral("Client connected"));
    FThread->SetStatusText(QString());
    if (TStatus *status = FThread->GetStatusInfo()) {
        status->Finished = false;
        status->Cancel = false;
    }
    ListStage = true;
    Finished = false;
    resetKinds();
}

void TAndroidSync::resetKinds()
{
    FEventRun.reset();
    PasswordRun.reset();
    FNewCategories.clear();
    CategoryMap.reset();
    ToDoRun.reset();
    AttachmentItems = nullptr;
    AttachmentOwner.reset();
    AttachmentSyncInfos.reset();
    AttachmentIDsToRequest.clear();
    ContactRun.reset();
}

void TAndroidSync::ClientDisconnected()
{
    TStatus *status = FThread->GetStatusInfo();
    if (status)
        status->Cancel = true;
    setSession(false);
    // Uncommitted writes of a kind go with the close; what the kind held is let go when the next
    // app connects (this may run nested in the kind's own send).
    if (FDB->Connected())
        FDB->CloseDataBase();
    if (Finished) {
        if (status)
            status->Finished = true;
    } else if (FThread->StatusText().isEmpty()) {
        // Shown as the thread's failure; the server goes on listening for the next connection.
        FThread->SetStatusText(LangText(txtDisconnected));
        log(QStringLiteral("Error: ") + LangText(txtDisconnected));
    }
    SetStatusText(QStringLiteral("Waiting for connection..."));
}

void TAndroidSync::InfoReceived()
{
    log(QStringLiteral("InfoReceived"));
    TAndroidServerExt &server = *FServer;
    // An empty pairing matches no app, also one that sends no id.
    const QString paired = FParam->Params().Value(QStringLiteral("DeviceID"));
    if (paired.isEmpty() || paired != server.UUID) {
        log(QStringLiteral("The app is not the paired device"));
        server.SendSyncAbort();
        return;
    }
    if (server.SyncVersion < OldestSyncVersion) {
        server.SendSyncAbort();
        FThread->MessageBox(LangText(txtOldApp), LangText(txtErrorCaption), ErrorBoxFlags);
        return;
    }
    setSession(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    MasterPass = SecretSyncParam(FParam->Params(), QStringLiteral("MasterPass"));
    server.SetMasterPassword(MasterPass);
    PassFromProfile = true;
    KindsDone = TItemTypes();
    if (!FDB->Connected())
        FDB->OpenDataBase();
    if (server.NoAttachments)
        AttachmentsReceived();
    else
        server.RequestAllAttachments();
}

void TAndroidSync::AttachmentsReceived()
{
    log(QStringLiteral("AttachmentsReceived"));
    // A run aborted meanwhile (an error was shown, the user stopped it) goes no further.
    if (Stopped())
        return;
    if (AttachmentItems) {
        // The data a kind asked for after its send: stored, and the kind is through.
        log(QStringLiteral("AttachmentsReceived2"));
        KindDone(AnSStoreKindAttachments(*this));
        return;
    }
    // The whole list, right after the hello: the kinds match it as they copy their items.
    log(QStringLiteral("AttachmentsReceived1"));
    ListStage = true;
    startNextKind();
}

void TAndroidSync::startNextKind()
{
    for (const TKindStep &step : KindSteps) {
        if (!ItemTypes.contains(step.Kind) || KindsDone.contains(step.Kind))
            continue;
        const TAndroidKindPass *pass = passOf(step.Kind);
        if (!pass || !pass->Start) {
            // This program does not carry the kind yet.
            KindsDone.insert(step.Kind);
            continue;
        }
        SetStatusText(LangText(step.Text));
        const bool newContacts = step.Kind == itContact && FServer->NewContactsType;
        SetStatusStepCount(newContacts ? 8 : step.Steps);
        StatusStep();
        pass->Start(*this);
        return;
    }
    FinishSync();
}

void TAndroidSync::kindReceived(TItemType Kind)
{
    const TAndroidKindPass *pass = passOf(Kind);
    if (pass && pass->Received) {
        pass->Received(*this);
        return;
    }
    KindDone(Kind);
}

void TAndroidSync::KindDone(TItemType Kind)
{
    KindsDone.insert(Kind);
    if (Stopped())
        return;
    ListStage = true;
    startNextKind();
}

void TAndroidSync::FinishSync()
{
    Finished = true;
    FServer->SendSyncDone();
    setSession(false);
}

void TAndroidSync::AskPassword()
{
    if (!PassFromProfile)
        FThread->MessageBox(LangText(txtWrongPassword), LangText(txtErrorCaption), ErrorBoxFlags);
    PassFromProfile = false;
    MasterPass.clear();
    QString answer;
    // The app cannot mask with a longer key: the prompt refuses one.
    if (!FThread->AskPassword(LangText(txtMasterPassPrompt), answer, FParam->Name(), QString(),
                              iPSMaxKeyBytes))
        answer.clear();
    MasterPass = answer;
    FServer->SetMasterPassword(answer);
    if (answer.isEmpty()) {
        FinishSync();
        return;
    }
    SetSecretSyncParam(FParam->Params(), QStringLiteral("MasterPass"), answer);
    FParam->Store(false);
}

void TAndroidSync::Progress(int Done, int Total, bool &Stop)
{
    SyncTransferProgress(*FThread, Done, Total, Stop);
}

void TAndroidSync::ProcessMessages()
{
    FThread->ProcessMessages();
    if (SyncRunStopAsked(*FThread)) {
        FServer->Waiting = false;
        return;
    }
    // The replies arrive on the server's own descriptors: waiting on them stands for the pause.
    FServer->Poll(50);
}

void TAndroidSync::MessageError(const std::exception_ptr &Failure)
{
    if (!Stopped()) {
        const QString text = SyncFailureText(Failure);
        FThread->SetStatusText(text);
        log(QStringLiteral("Error: ") + text);
    }
    FServer->SendSyncAbort();
    setSession(false);
    // What a failed kind left uncommitted goes now, not with the next run's first write.
    for (int tr = 1; tr <= MaxWriteTransaction; ++tr)
        if (FDB->Connected() && FDB->InTransaction(tr))
            FDB->RollbackTransaction(tr);
}

void AndroidSyncRun(TDB &DB, TThreadParam &Param, TSynchrThread &Thread)
{
    RunPhoneSyncThread<TAndroidSync>(DB, Param, Thread);
}
