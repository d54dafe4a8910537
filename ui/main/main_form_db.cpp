// The database life cycle of the main window: open, close, save, new, save as, reopen, the
// temporary database, the recent files, the background threads around them and the engine alerts.

#include "ui/main/main_form.h"

#include "app/core/ansi.h"
#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/core/program_folders.h"
#include "app/utils/file_utils.h"
#include "app/start/environment.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/control_routines.h"
#include "db/database.h"
#include "db/db_events.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_events.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/database_params.h"
#include "items/core/item_services.h"
#include "items/core/tags.h"
#include "items/core/trash.h"
#include "items/core/item_url.h"
#include "items/core/item_types.h"
#include "items/modules/todo_lists.h"
#include "ui/main/contact_avatars.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_commands_logic.h"
#include "ui/main/main_idle_hooks.h"
#include "ui/main/main_idle_logic.h"
#include "ui/main/main_idle_parts.h"
#include "ui/main/main_form_log.h"
#include "ui/main/main_window_logic.h"
#include "ui/main/navigation_panel.h"
#include "ui/main/status_bar_logic.h"
#include "ui/main/status_panels.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

namespace {

enum : int {
    txtErrorCaption = 80,
    txtWarningCaption = 81,
    txtQuestionCaption = 82,
    txtInfoCaption = 83,
    txtWrongPassword = 93,
    txtAlreadyOpen = 190,
    txtSaveTempDB = 191,
    txtCloseForNew = 197,
    txtFileVanished = 198,
    txtWaitingForBackup = 2615,
    txtRecentMissing = 2634,
    txtNetworkShare = 3323,
};

const int AlertKey = 0;

// A re-entry guard: set for the scope, cleared on every way out.
class TScopedFlag
{
public:
    explicit TScopedFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~TScopedFlag() { m_flag = false; }
    TScopedFlag(const TScopedFlag &) = delete;
    TScopedFlag &operator=(const TScopedFlag &) = delete;

private:
    bool &m_flag;
};

bool isServerName(const QString &name)
{
    return name.contains(u':');
}

// Mail sent and trash expunged at close run on the engine's threads: they must finish before the
// threads are told to stop. A server that never answers must not hold the close for ever.
void waitForMailWork()
{
    const qint64 limitMs = 60000;
    const TIdleHooks &h = IdleHooks();
    auto busy = [&h] {
        return (h.IMAPExpungePending && h.IMAPExpungePending()) ||
               (h.IsAccountSending && h.IsAccountSending(0));
    };
    const qint64 deadline = IdleNow() + limitMs;
    // Wakes the wait when the workers post nothing.
    QTimer tick;
    tick.start(20);
    while (busy() && IdleNow() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int arrangeBy(const QString &stored)
{
    bool ok = false;
    const int value = stored.toInt(&ok);
    return ok ? value : 300;
}

} // namespace

int TMainForm::question(const QString &Text, int Caption, unsigned Flags)
{
    return MainFormDialogs().MessageBox(this, Text, LangText(Caption), Flags);
}

QString TMainForm::ExpandDBFileName(const QString &Name) const
{
    return ::ExpandDBFileName(Name, ProgramFolder(), DatabaseFolder);
}

bool TMainForm::preparedToReplaceDatabase()
{
    return CloseItemWindows() && CheckSaveTempDB();
}

bool TMainForm::DBOpen(const QString &FileName, bool ResetCalendarDate, int ViewMode, bool ReadCloudState)
{
    if (FileName.isEmpty() || FOpening)
        return false;
    const TScopedFlag opening(FOpening);
    MainLogStep(QStringLiteral("DBOpen"));
    QString name = ExpandDBFileName(FileName);

    if (FDB->Connected()) {
        if (!isServerName(name) && name.compare(FDB->DatabaseName(), Qt::CaseInsensitive) == 0) {
            question(LangText(txtAlreadyOpen), txtInfoCaption, MB_OK | MB_ICONINFORMATION);
            return true;
        }
        if (!preparedToReplaceDatabase())
            return true;
        DBClose();
    }
    if (!FDB->Open(name, QString())) {
        FOpening = false;
        UpdateActions();
        return false;
    }
    // Before any window reads an item: its read-only state follows this user's rights.
    LoadItemUserRights(*FDB);
    Settings::Files.FileClosed = false;
    AddToFileHistory();
    readDatabaseState(ReadCloudState);
    // Icons hidden in the last run are dropped from every note once: they show again from now on.
    if (!Settings::Notes.ShowIcon) {
        Settings::Notes.ShowIcon = true;
        FDB->ExecWriteSQL(1, QStringLiteral("update Notes set IconIndex=-1"), false);
    }
    UpdateCaption();
    registerAlerts();
    FIdle->DayCountsStale = true;
    if (ResetCalendarDate && CalendarHooks().SetCalendarCurrentDate)
        CalendarHooks().SetCalendarCurrentDate(NowDateTime());
    FNavPanel->setMailUnreadCount(0);
    // Floating to-dos are brought forward below; the idle pass moves them again only on a new day.
    FIdle->LastDate = QDate::currentDate();

    ShowWorkArea(true);
    FNavPanel->LayoutNavPanel(false);
    FNavPanel->NavPanResizeBtnClick(TNavSender::None);
    const int stored = FDB->ReadFieldAsInteger(QStringLiteral("select ViewMode from ParamView"));
    CurrentViewMode = StartViewMode(ViewMode, Settings::Options.StartModule, stored, ModuleEnabled);
    FLastActivityModules.fill(QDateTime::currentMSecsSinceEpoch());
    LockedModuleSet = 0;
    LoadTagTables(*FDB);
    UpdateTagShortcuts();
    FMailUnreadChanged = true;
    FItemsChanged = true;
    FViewMode = -1;
    CreateModuleSlots();

    AdvanceFloatingToDos(FDB.get());
    TDBEvents::DoEvent(dbeAfterOpen);
    DBStartThreads(true);
    FDB->DB().OnConnectionLost = [this] { DBConnectionLost(); };
    FOpening = false;
    UpdateActions();
    UpdateJumpList(false);
    UpdateNewMail();
    StatusBar1Resize();
    UpdateShortCuts();
    MainLogStep(QStringLiteral("DBOpen OK"));
    return true;
}

void TMainForm::readDatabaseState(bool ReadCloudState)
{
    TDatabaseState state;
    state.Offline = !ReadDatabaseParam(*FDB, QStringLiteral("OfflineMode")).isEmpty();
    state.TodayToDosArrangeBy = arrangeBy(ReadDatabaseParam(*FDB, QStringLiteral("TodayToDosArrangeBy")));
    state.ToDosSubArrangeBy = arrangeBy(ReadDatabaseParam(*FDB, QStringLiteral("ToDosSubArrangeBy")));
    state.MeetEMail = ReadDatabaseParam(*FDB, QStringLiteral("TasksGoogleMeetEMail"));
    if (!state.MeetEMail.isEmpty())
        state.MeetRefreshToken =
            RefreshTokenFromStored(ReadDatabaseParam(*FDB, QStringLiteral("TasksGoogleMeetRefreshToken")));
    if (ReadCloudState && !isServerName(FDB->DatabaseName())) {
        TSQL *s = FDB->ExecReadSQL(QStringLiteral(
            "select DropboxName,DropboxToken,DropboxTokenSecret,DropboxRevision from ParamView"));
        if (!s->Eof()) {
            state.CloudName = s->Fields(0).AsString();
            const TCloudTokens tokens = SplitCloudToken(s->Fields(1).AsString());
            state.CloudToken = tokens.Token;
            state.CloudRefreshToken = tokens.RefreshToken;
        }
        s->Close();
    }
    FState = state;
}

void TMainForm::storeDatabaseState()
{
    const bool hasPassword = !FDB->Password().isEmpty();
    WriteDatabaseParam(*FDB, QStringLiteral("OfflineMode"), FState.Offline ? QStringLiteral("1") : QString());
    WriteDatabaseParam(*FDB, QStringLiteral("TodayToDosArrangeBy"),
                       QString::number(FState.TodayToDosArrangeBy));
    WriteDatabaseParam(*FDB, QStringLiteral("TasksGoogleMeetRefreshToken"),
                       StoredRefreshToken(FState.MeetRefreshToken, hasPassword));
    WriteDatabaseParam(*FDB, QStringLiteral("TasksGoogleMeetEMail"), FState.MeetEMail);
    WriteDatabaseParam(*FDB, QStringLiteral("ToDosSubArrangeBy"), QString::number(FState.ToDosSubArrangeBy));
}

void TMainForm::registerAlerts()
{
    // One request for every name: each request re-registers the connection's listener.
    FDB->AddEventAlert(QStringLiteral("CONTACT,GROUP,NOTE,PASSENTRY,TASK,TODO,TAGCOLORS"), &AlertKey,
                       TOnEventAlertP1([this](const QString &Name) { handleAlert(Name); }));
}

void TMainForm::handleAlert(const QString &Name)
{
    if (Name.compare(QLatin1String("TAGCOLORS"), Qt::CaseInsensitive) == 0) {
        LoadTagColorTable(*FDB);
        for (QWidget *w : QApplication::topLevelWidgets())
            w->update();
        if (FActiveForm) {
            FActiveForm->SaveData();
            FActiveForm->UpdateData();
        }
        return;
    }
    FItemsChanged = true;
    DayCountsChanged(Name);
    if (Name.compare(QLatin1String("CONTACT"), Qt::CaseInsensitive) == 0) {
        FContactsChanged = true;
        if (FPictures)
            FPictures->ContactsChanged();
        if (FActiveForm && (FViewMode == 4 || FViewMode == 5))
            FActiveForm->update();
    }
}

void TMainForm::DBClose()
{
    if (FClosing || FLeftToEngine || !FDB->Connected())
        return;
    const TScopedFlag closing(FClosing);
    MainLogStep(QStringLiteral("DBClose"));
    // Cleared first, so that a send or sync that fails during the close stays shown afterwards,
    // and the launcher offers no commands for a database on its way out.
    ResetStatusText();
    UpdateJumpList(true);
    // The focused editor hands its pending edit over before the module state is saved.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    if (IsItemTypeEnabled(itMessage) && !LoadMailAccounts(FDB.get()).empty()) {
        if (Settings::Mail.SendAllOnExit)
            SendMIClick(0);
        EmptyMailTrashesOnExit();
        waitForMailWork();
    }
    TDBEvents::DoEvent(dbeBeforeClose);
    DBSave();
    // The pictures' own connection goes before the main one closes.
    FPictures.reset();
    FreeModuleForms();
    ShowModuleMenus();
    ShowWorkArea(false);
    if (MainEngineHooks().RunExitSyncProfiles)
        MainEngineHooks().RunExitSyncProfiles();
    DBStopThreads();

    if (Settings::Trash.DeleteDays == 0)
        EmptyUserTrash(FDB.get());
    FDB->ExecWriteSQL(1, QStringLiteral("delete from ThreadView where SyncType=0"), false);
    DeleteGoogleSharedCategories();
    PruneItemHistory(FDB.get(), Settings::Options.PrevVersionsDays, Settings::Options.PrevVersionsSteps);
    FState.CloudName.clear();

    if (FLeaveDetachToEngine)
        FLeftToEngine = true;
    else
        FDB->Close();
    Settings::Files.FileClosed = true;
    statusBar()->clearMessage();
    StatusBar1->panel(spCount).Caption.clear();
    StatusBar1->panel(spReminders).Caption.clear();
    StatusBar1Resize();
    TDBEvents::DoEvent(dbeAfterClose);
    try {
        WriteSettings();
    } catch (const Exception &e) {
        question(e.message(), txtErrorCaption, MB_OK | MB_ICONERROR);
    }
    UpdateCaption();
    UpdateActions();
    UnregisterHotKeys(hkFirstModule);
    MainLogStep(QStringLiteral("DBClose OK"));
}

void TMainForm::DBSave()
{
    MainLogStep(QStringLiteral("DBSave"));
    if (!FDB->Connected())
        return;
    const QString name = FDB->DatabaseName();
    if (!isServerName(name) && !QFileInfo::exists(name)) {
        question(LangText(txtFileVanished), txtErrorCaption, MB_OK | MB_ICONERROR);
        return;
    }
    if (FActiveForm)
        FActiveForm->SaveData();
    SaveTagTables(*FDB);
    PurgeTrashOlderThan(FDB.get(), Settings::Trash.DeleteDays);
    if (FViewMode >= 0 &&
        FDB->ReadFieldAsInteger(QStringLiteral("select ViewMode from ParamView")) != FViewMode)
        FDB->ExecWriteSQL(1, QStringLiteral("update ParamView set ViewMode=:P0"), FViewMode, false);
    storeDatabaseState();
    MainLogStep(QStringLiteral("DBSave OK"));
}

void TMainForm::DBNew(const QString &FileName)
{
    const QString name = FileName.isEmpty() ? NewTempDBFileName(DatabaseFolder) : FileName;
    QDir().mkpath(QFileInfo(name).absolutePath());
    FDB->CreateDatabase(UNCToServerFileName(name));
    DBOpen(name, true, -1, true);
    Settings::Files.FileNew = true;
}

bool TMainForm::DBSaveAs()
{
    const QString current = FDB->DatabaseName();
    const QString target = MainFormDialogs().SaveDatabaseName(this, current);
    if (target.isEmpty())
        return false;
    if (target.startsWith(QStringLiteral("\\\\"))) {
        question(LangText(txtNetworkShare), txtErrorCaption, MB_OK | MB_ICONERROR);
        return false;
    }
    Settings::Files.FileNew = false;
    if (target.compare(current, Qt::CaseInsensitive) == 0)
        return true;
    DBStopThreads();
    DBSave();
    const QStringList params = FDB->DBParams();
    const QByteArray password = FDB->Password();
    const int cryptoAlg = FDB->CryptoAlg();
    // The listener's requests belong to this attachment: they go before it, and the next attach
    // registers them again.
    FDB->Events().UnRegisterEvents();
    FDB->CloseDataBase();
    try {
        if (QFile::exists(target) && !QFile::remove(target))
            throw Exception(QStringLiteral("%1: %2").arg(target, QFile(target).errorString()));
        QFile source(current);
        if (!source.copy(target))
            throw Exception(QStringLiteral("%1: %2").arg(target, source.errorString()));
    } catch (...) {
        FDB->TDB::Open(current);
        FDB->SetPassword(password, cryptoAlg);
        DBStartThreads(false);
        throw;
    }
    if (IsTemporaryFile(current))
        QFile::remove(current);
    Settings::Files.LastDir = QFileInfo(target).absolutePath();
    FDB->SetDBParams(params);
    FDB->TDB::Open(UNCToServerFileName(target));
    FDB->SetPassword(password, cryptoAlg);
    DBStartThreads(false);
    UpdateCaption();
    AddToFileHistory();
    return true;
}

void TMainForm::DBReopen()
{
    if (!CloseItemWindows())
        return;
    const QString name = FDB->DatabaseName();
    DBClose();
    QCoreApplication::processEvents();
    DBOpen(name, true, -1, true);
}

bool TMainForm::CheckSaveTempDB()
{
    if (!FDB->Connected() || !Settings::Files.FileNew || !IsTemporaryFile(FDB->DatabaseName()))
        return true;
    switch (question(LangText(txtSaveTempDB), txtQuestionCaption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return DBSaveAs();
    case IDNO: {
        const QString name = FDB->DatabaseName();
        DBClose();
        Settings::Files.FileNew = false;
        QFile::remove(name);
        return true;
    }
    default:
        return false;
    }
}

void TMainForm::AddToFileHistory()
{
    const QString name = FDB->DatabaseName();
    Settings::Files.OpenFile = ShortDBFileName(name, ProgramFolder(), DatabaseFolder);
    if (!IsTemporaryFile(name))
        Settings::Files.Recent = RecentFilesWith(Settings::Files.Recent, Settings::Files.OpenFile);
    try {
        WriteSettings();
    } catch (const Exception &) {
        // The list is written again at the next close; a locked settings file must not stop an open.
    }
    fillRecentFileMenu();
}

void TMainForm::DBStartThreads(bool RunStartup)
{
    if (MainEngineHooks().StartAutoMailCheck)
        MainEngineHooks().StartAutoMailCheck();
    if (MainEngineHooks().StartSyncScheduler)
        MainEngineHooks().StartSyncScheduler(RunStartup);
    TDBEvents::DoEvent(dbeStartThreads);
}

void TMainForm::DBStopThreads()
{
    TDBEvents::DoEvent(dbeStopThreads);
    // A thread told to stop usually ends at once; only one still busy after a moment is waited for.
    QThread::msleep(50);
    if (MainEngineHooks().WaitForSyncThreads)
        MainEngineHooks().WaitForSyncThreads(!isVisible() || isMinimized());
    // A running backup holds its own connection to the file: it must end before the file goes.
    // The window keeps painting meanwhile, and says why the close takes a while.
    if (FDB->BackupRunning()) {
        OpenStatusWithText(QString(), LangText(txtWaitingForBackup), false);
        QTimer tick;
        tick.start(20);
        while (FDB->BackupRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        CloseStatus();
    }
    FDB->WaitForBackup();
    if (MainEngineHooks().StopSyncScheduler)
        MainEngineHooks().StopSyncScheduler();
    if (NewMailHooks().ClearAll)
        NewMailHooks().ClearAll();
    UpdateNewMail();
}

bool TMainForm::DBCheckPassword(bool ToEdit)
{
    Q_UNUSED(ToEdit);
    if (FDB->Password().isEmpty())
        return true;
    QString entered;
    if (!DatabaseHooks.AskPasswordSimple || !DatabaseHooks.AskPasswordSimple(entered, FDB->DatabaseName()))
        return false;
    if (ToAnsi(entered) == FDB->Password())
        return true;
    if (!entered.isEmpty())
        question(LangText(txtWrongPassword), txtErrorCaption, MB_OK | MB_ICONERROR);
    return false;
}

void TMainForm::DeleteGoogleSharedCategories()
{
    if (FDB->UserID() != 1 ||
        FDB->ReadFieldAsInt64(QStringLiteral("select idThread from Threads where SyncType=6")) > 0)
        return;
    // The names are enciphered when the database has a password, so a LIKE pattern would compare
    // cipher bytes (where "%" and "_" are wildcards too): the names are matched after deciphering.
    QList<qint64> ids;
    TSQL *s = FDB->ExecReadSQL(QStringLiteral("select idCategory,Name from Categories"));
    while (!s->Eof()) {
        if (IsGoogleSharedCategoryName(s->Fields(1).AsString()))
            ids << s->Fields(0).AsInt64();
        s->Next();
    }
    s->Close();
    if (ids.isEmpty())
        return;
    FDB->StartTransaction(1);
    try {
        for (qint64 id : ids) {
            FDB->ExecWriteSQL(1, QStringLiteral("delete from Tasks where Category=:P0"), id, true);
            FDB->ExecWriteSQL(1, QStringLiteral("delete from Categories where idCategory=:P0"), id, true);
        }
        FDB->CommitTransaction(1);
    } catch (...) {
        FDB->RollbackTransaction(1);
        throw;
    }
}

void TMainForm::OpenAtStart(const QStringList &Arguments)
{
    const QString raw = Arguments.value(0);
    const QString a = raw.toLower();
    const QString ext = QFileInfo(a).suffix();
    static const QStringList fileKinds{"ics", "ical", "ifb", "icalendar", "vcs", "vcf", "vcard", "eml"};
    const bool mailto = a.startsWith(QLatin1String("/mailto:"));
    if (!mailto && (a.isEmpty() || IsStartSwitch(raw))) {
        if (SettingsFileIsNew) {
            const QString sample = DatabaseFolder + QStringLiteral("test.qrvl");
            if (QFileInfo::exists(sample)) {
                DBOpen(sample, true, -1, true);
                SettingsFileIsNew = false;
            } else {
                DBNew(sample);
                Settings::Files.FileNew = false;
            }
        } else {
            DBOpen(Settings::Files.OpenFile, true, -1, true);
        }
    } else if (mailto || fileKinds.contains(ext)) {
        if (!Settings::Files.OpenFile.isEmpty())
            openAtStartWith(raw, mailto, ext);
    } else if (IsItemURL(raw)) {
        const int type = ItemURLItemType(raw);
        const int mode = type >= 0 ? ModuleOfItemType(TItemType(type)) : -1;
        if (DBOpen(ItemURLDatabaseName(raw), true, mode, true))
            EditItem(ItemURLItemID(raw), type, false, ItemURLParam(raw));
    } else if (ext == QLatin1String("qrvl")) {
        DBOpen(QFileInfo(raw).canonicalFilePath().isEmpty() ? raw : QFileInfo(raw).canonicalFilePath(), true,
               -1, true);
    } else {
        DBOpen(Settings::Files.OpenFile, true, -1, true);
    }
    CenterPanel()->setProperty("text", LangText(2603));
    firstIdleSteps(a == QLatin1String("/autorun"));
}

void TMainForm::openAtStartWith(const QString &Raw, bool MailTo, const QString &Ext)
{
    if (MailTo) {
        const bool account = MainEngineHooks().HasMailAccount && MainEngineHooks().HasMailAccount();
        if (DBOpen(Settings::Files.OpenFile, true, 5, true) && ModuleEnabled[5] && account) {
            // The address keeps its letter case; the switch is found in any case.
            const qsizetype at = Raw.indexOf(QLatin1String("/mailto:"), 0, Qt::CaseInsensitive);
            EditItem(0, itMessage, false, DropAttachmentParameters(Raw.mid(at + 8)));
        }
        return;
    }
    if (!DBOpen(Settings::Files.OpenFile, true, -1, true))
        return;
    const TIdleHooks &h = IdleHooks();
    if (Ext == QLatin1String("eml")) {
        if (h.ShowMessageWindowFromFile)
            h.ShowMessageWindowFromFile(Raw);
    } else if (Ext == QLatin1String("vcf") || Ext == QLatin1String("vcard")) {
        if (h.ImportVcfFileAsk)
            h.ImportVcfFileAsk(Raw);
    } else if (h.ImportIcsFile) {
        h.ImportIcsFile(Raw);
    }
}

void TMainForm::FileNewExecute()
{
    if (FOpening || !preparedToReplaceDatabase())
        return;
    if (FDB->Connected()) {
        if (question(LangText(txtCloseForNew), txtQuestionCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        DBClose();
    }
    DBNew(QString());
}

void TMainForm::FileOpenExecute()
{
    const QString folder = Settings::Files.LastDir.isEmpty() ? DatabaseFolder : Settings::Files.LastDir;
    const QString name = MainFormDialogs().OpenDatabaseName(this, folder);
    if (name.isEmpty())
        return;
    Settings::Files.LastDir = QFileInfo(name).absolutePath();
    DBOpen(name, true, -1, true);
}

void TMainForm::FileSaveExecute()
{
    if (!FDB->Connected())
        return;
    if (IsTemporaryFile(FDB->DatabaseName()))
        DBSaveAs();
    else
        DBSave();
}

void TMainForm::FileSaveAsExecute()
{
    if (FDB->Connected())
        DBSaveAs();
}

void TMainForm::FileCloseExecute()
{
    if (!FDB->Connected() || (FActiveForm && FActiveForm->Loading()) || !preparedToReplaceDatabase())
        return;
    DBClose();
}

void TMainForm::FileHistoryExecute()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action || FOpening)
        return;
    const int tag = action->data().toInt();
    if (tag >= Settings::Files.Recent.size())
        return;
    const QString entry = Settings::Files.Recent[tag];
    const QString name = ExpandDBFileName(entry);
    if (isServerName(name) || QFileInfo::exists(name)) {
        DBOpen(name, true, -1, true);
        return;
    }
    if (question(LangText(txtRecentMissing).replace(QStringLiteral("%s"), name), txtWarningCaption,
                 MB_YESNO | MB_ICONWARNING) == IDYES) {
        Settings::Files.Recent.removeAll(entry);
        fillRecentFileMenu();
    }
}

void TMainForm::FileExitExecute()
{
    close();
}
