#pragma once

// TMainForm: the program's one top-level window. It owns the database object and the eight module
// windows (made on first use, freed when the database closes), merges the shown module's menus and
// toolbar into its own, opens, creates, saves and closes databases, and hands every request to open
// or select an item to the module or editor that shows it.
//
// The handlers are split by concern: main_form.cpp (frame, module host, caption),
// main_form_menus.cpp (menus and actions), main_form_db.cpp (database life cycle),
// main_form_items.cpp (item editing and the item-window registry), main_form_statusbar.cpp (status
// bar and online state), main_form_view.cpp (View menu, splitters, toolbar fitting, theme and
// language), main_form_keys.cpp (shortcuts, global hot keys, session end, Help menu).
//
// User-interface thread only.

#include "app/start/settings.h"
#include "ui/main/main_keys_logic.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class QAction;
struct TModulePrintRequest;
class QLabel;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class QWidget;
class TDatabase;
class QKeyEvent;
class TAccountErrors;
class TGlobalHotKeys;
class TSessionEnd;
class TSoundPlayer;
struct TViewContext;
enum class TViewCommand;
class TNavigationPanel;
class TStatusPanels;
class TSyncForm;
class TUndoStack;
class QPainter;
class TContact;
class TContactPictures;
class TMailIcon;

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    TDatabase &Database() const { return *FDB; }
    bool Opening() const { return FOpening; }
    bool Closing() const { return FClosing; }

    // Module host.
    TSyncForm *GetViewForm(int Index);
    // The module window of a slot when it was made, else null.
    TSyncForm *ModuleForm(int Index) const;
    int SlotCount() const { return int(FForms.size()); }
    int ViewMode() const { return FViewMode; }
    // Switches the shown module, asking the password of a locked one.
    void setViewMode(int Index) { SetViewMode(Index, true); }
    void SetViewMode(int Index, bool AskPassword);
    TSyncForm *ActiveForm() const { return FActiveForm; }
    void CreateModuleSlots();
    void FreeModuleForms();
    void ShowWorkArea(bool Value);
    void UpdateSideBar();
    // The side bar's visible panes reload with the options and data now set (after the options
    // window applied its settings).
    void UpdateSideBarPanes();
    void UpdateCaption();
    QString ApplicationTitle() const { return FApplicationTitle; }
    void MergeModuleMenus(TSyncForm *Form);
    void ShowModuleMenus();
    void ToNextModule();
    // The frame's parts, for the panels that other files add and for tests.
    TNavigationPanel *NavigationPanel() const { return FNavPanel; }
    QWidget *CenterPanel() const;
    QWidget *ModuleArea() const { return FormPan; }
    QToolBar *ModuleToolbar() const { return TBXToolbar2; }
    QAction *Action(const QString &Name) const;
    QMenu *TopMenu(const QString &Name) const;
    // Enables and shows the actions for the present state (run before a menu opens).
    void UpdateActions();

    // Database life cycle.
    bool DBOpen(const QString &FileName, bool ResetCalendarDate = true, int ViewMode = -1,
                bool ReadCloudState = true);
    void DBClose();
    void DBSave();
    void DBNew(const QString &FileName);
    bool DBSaveAs();
    void DBReopen();
    bool CheckSaveTempDB();
    void AddToFileHistory();
    void DBStartThreads(bool RunStartup);
    void DBStopThreads();
    bool DBCheckPassword(bool ToEdit);
    void DeleteGoogleSharedCategories();
    QString ExpandDBFileName(const QString &Name) const;
    // The first open of a run: the command-line argument, else the last database; on the very
    // first start the sample database "test".
    void OpenAtStart(const QStringList &Arguments);
    // Per-database values read at open and stored at save.
    struct TDatabaseState
    {
        bool Offline = false;
        int TodayToDosArrangeBy = 300;
        int ToDosSubArrangeBy = 300;
        QString MeetEMail;
        QString MeetRefreshToken;
        QString CloudName;
        QString CloudToken;
        QString CloudRefreshToken;
    };
    TDatabaseState &DatabaseState() { return FState; }
    // Flags the idle pass reads.
    bool ItemsChanged() const { return FItemsChanged; }
    void setItemsChanged(bool Value) { FItemsChanged = Value; }
    bool ContactsChanged() const { return FContactsChanged; }

    // Item editing and selection.
    void EditItem(qint64 idItem, int ItemType, bool Deleted = false, const QString &Params = QString(),
                  TUndoStack *UndoStack = nullptr);
    bool EditItemModal(qint64 idItem, int ItemType, bool Deleted = false, const QString &Params = QString());
    void EditItems(const QString &IDs, int ItemType, TUndoStack *UndoStack = nullptr);
    void SelectRecord(int ViewMode, qint64 ID, const QString &Params = QString());
    qint64 SelectedIDOfType(int ItemType);

    // Item windows.
    void AddItemWindow(qint64 idItem, QWidget *Form);
    void DeleteItemWindow(QWidget *Form);
    QWidget *FindItemWindow(qint64 idItem) const;
    bool CloseItemWindows();

    // Row heights of the list views from the font size setting.
    void FontSizeChanged();

    // Status bar and online state (main_form_statusbar.cpp).
    // Records or removes a worker thread's status line; any thread.
    void StatusbarText(const QString &Text, quintptr ThreadId, bool OfMail);
    void ResetStatusText();
    void StatusBar1Resize(bool Repaint = true);
    // True when online, or when the user agreed to go online now.
    bool CheckOnline(QWidget *ParentWnd, bool DontSaveUpdate);
    bool Offline() const { return FState.Offline; }
    // DontSaveUpdate: the caller goes online for a command of its own; nothing is stored or reloaded.
    void SetOffline(bool Value, bool DontSaveUpdate);
    void ShowAccountError(int idAccount);
    // Panel 1 (the module's counts) and panel 2 (pending reminders) are written by their owners.
    void SetStatusPanelText(int Panel, const QString &Text);
    // The clipboard-clear countdown owns the status line while Text is not empty.
    void SetClipboardCountdown(const QString &Text);
    TStatusPanels *StatusPanels() const { return StatusBar1; }
    QMenu *StatusMenu() const { return StatusPM; }
    bool StatusTextRunning() const;
    int StatusTextCount() const;
    void StatusTextTimerTimer();
    void StatusBar1Click(int Panel);

    // View menu, side-bar splitters, toolbar fitting, theme and language (main_form_view.cpp).
    void UpdateViewActions();
    void ViewCommandExecute(TViewCommand Command);
    void TBXToolbar2Resize();
    // The side-bar pane beside the module windows (the to-do pane), null while none is shown.
    QWidget *SideBarPane() const { return FSubForm.get(); }
    void FitModuleToolbar(QToolBar *Bar, int Width);
    // Re-applies the light or dark look to every window.
    void ApplyTheme();
    void UpdateLanguage();
    void LanguageMIClick(int LanguageIndex);
    void PostSpellDictChanged();

    // Keyboard, global hot keys, session end and Help (main_form_keys.cpp).
    void UpdateShortCuts();
    void UnregisterHotKeys(int FirstCommand);
    void WMHotKey(int Id);
    bool InsertDateTimeIntoFocused(bool ShowDialog);
    // The stored shortcuts the desktop refused at the last UpdateShortCuts.
    QList<int> RefusedHotKeys() const { return FRefusedHotKeys; }
    // While set, the end of the desktop session is refused (a database operation must finish).
    void SetBlockClosing(bool Value);
    bool BlockClosing() const { return FBlockClosing; }
    void EndSession();
    // The options dialog at that page (empty: the default one), and what its OK changes.
    void ToolsOptionsMIClick(const QString &Page = QString());
    // The weather place menu (also the calendar's and Today's): rebuilt before it opens.
    void WeatherPMPopup(QMenu *Menu);
    void WeatherMIClick(int Tag);
    void HelpContentsMIClick();
    void HelpSubscribeMIClick();
    void HelpSuppForumMIClick();
    void HelpEmailSuppMIClick();
    void HelpNewVerMIClick();

    // The application dialogs and the update check (main_form_dialogs.cpp).
    void FileDBManExecute();
    void HelpAboutMIClick();
    // True when an update was offered or the check failed; false when this version is current.
    bool CheckNewVersion(bool ShowError);
    // The quiet check of the first idle pass, once a day when the settings allow it.
    void DailyUpdateCheck();
    // The first start after the first open: the account chooser, and without a new account the
    // sample data.
    void FirstStartSteps();

    // When each module was last left (milliseconds since the epoch); the idle lock reads them.
    std::array<qint64, ModuleCount> LastActivityModules() const { return FLastActivityModules; }

    // Idle pass, idle lock, tray, notices, clipboard, private items, hand-over (main_form_idle.cpp).
    void AppIdle();
    void AppMinimize();
    void AppRestore();
    bool Minimized() const { return FMinimized; }
    bool ClosedByIdleLock() const;
    // Keyboard or mouse input (the application's event filter calls it).
    void InputSeen();
    void TrayIconClick();
    void MailTrayIconClick();
    void TrayPMPopup();
    void TrayRestoreMIClick();
    void TrayMinimizeMIClick();
    QMenu *TrayMenu() const { return TrayPM; }
    bool TrayIconShown() const;
    bool MailTrayIconShown() const;
    // The main (Mail false) or the new-mail tray icon.
    const QSystemTrayIcon *TrayIcon(bool Mail) const;
    void UpdateNewMail();
    // A change notice for events or to-dos: the next idle pass recounts the busy days and repaints
    // the month calendars shown.
    void DayCountsChanged(const QString &AlertName);
    bool DayCountsStale() const;
    void Win10MailTimerTimer();
    // No new-mail batch is running.
    bool NewMailNoticesIdle() const;
    void WMMailUnreadChanged() { FMailUnreadChanged = true; }
    void ShowToast(const QString &Title, const QString &Text, const QString &Action, int Kind);
    // Queued notices appear five seconds apart (worker results reach here on the UI thread).
    void QueueToast(const QString &Title, const QString &Text);
    void ToastTimerTimer();
    void MailToastClick();
    // A ".wav" file, an ".mp3" file (one at a time; false when ignored) or a sound of the theme.
    void PlaySomeSound(const QString &FileName);
    bool PlayMP3Sound(const QString &FileName);
    const TSoundPlayer &Sounds() const;
    // Puts a password on the clipboard, marked so that clipboard managers keep no copy, and starts
    // the countdown that clears it.
    void PutPasswordOnClipboard(const QString &Password);
    void StartClearCBTimer();
    void ClearCBTimerTimer();
    bool ClipboardCountdownRunning() const;
    void ShowPrivateExecute();
    bool ShowPrivateChecked() const;
    void HidePrivateExecute();
    bool UnlockModule(int ViewMode);
    bool UnlockPrivateItems(int ItemType, bool ListHoldsPrivate);
    void AutoSaveTimerTimer();
    void EmptyTrashExecute();
    // The deleted-items folders of the accounts that ask for it are emptied at close.
    void EmptyMailTrashesOnExit();
    void DBConnectionLost();
    // A second start's command line; false when it was not taken.
    bool MainFormCommandLine(const QString &Text);
    // The desktop entry's new-item commands; ClearOnly or no database: none.
    void UpdateJumpList(bool ClearOnly);
    // The picture of a module's new-item command (module numbers as the view modes); empty when the
    // database folder cannot hold it.
    QString ModuleIconFile(int Module) const;

    // Sync, subscription, cloud, mail and tool commands, printing (main_form_sync_menu.cpp).
    void FileSyncMIPopup();
    void FileSyncAddMIClick(int Kind);
    void FileSyncAllMIClick();
    void SyncThrMIClick(qint32 Id, int Kind);
    void RemoveAllSyncProfiles();
    void FileSubscriptionsMIPopup();
    void SubsThrMIClick(qint32 Id);
    void FileMIPopup();
    void CloudSMIPopup(QMenu *Menu, bool InFileMenu);
    void CloudSingInMIClick();
    void CloudSingOutMIClick();
    void MoveFromDropboxExecute();
    void ToolsMIPopup();
    void SendReceiveUpdate();
    // Account 0: every account.
    void ReceiveMIClick(qint32 Account);
    void SendMIClick(qint32 Account);
    void SendReceiveMIClick(qint32 Account);
    void NewAccountExecute();
    void QuickPrint(int ViewMode, const QString &IDs, int TasksViewMode, double StartDate, double EndDate);
    void PrintSelected();
    // File > Page setup, Print preview and Print (main_form_print.cpp), routed to the module shown;
    // FilePrintUpdate enables the two print commands.
    void FilePageSetupExecute();
    void FilePrintPreviewExecute();
    void FilePrintExecute();
    void FilePrintUpdate();
    void CancelTask(qint64 Item);
    void FileImportCSV(bool ToDos);

    // Address menu, contact and sender pictures, tag shortcuts (address_menu.cpp,
    // main_form_pictures.cpp).
    // Opens the address menu of a control whose text is "Name <address>"; Flags bit 0: the rule
    // condition is the sender field, bit 1: an outgoing message.
    void PopupAddressMenu(QWidget *Control, int Flags, const QPoint &GlobalPos);
    QMenu *AddressMenu() const { return AddrTBXPM; }
    void AddrAddToContMIClick(const QString &Text, bool FromButton);
    TContact *ContactsWithText(const QString &Text);
    bool DrawContactAva(QPainter &Canvas, const QRect &Rect, TContact *Contact, bool NoCache);
    TMailIcon *MailIconsFindIcon(const QString &EMail, const QString &Name);
    void DrawMailIcon(QPainter &Canvas, const QRect &Rect, const QString &EMail, const QString &Name);
    TContactPictures *ContactPictures();
    void UpdateTagShortcuts();
    void TagShortcutExecute(const QString &Tag);
    // The start-up question whether the program should handle "mailto:" links.
    void CheckDefaultMailClient();
    // The weather place from the device or the network address (main_form_weather_place.cpp).
    void UpdateWeatherLocation();
    void ResolveWeatherPlace();
    void WeatherPlaceChanged(double Lat, double Lng, const QString &Place);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    bool event(QEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private slots:
    void FileNewExecute();
    void FileOpenExecute();
    void FileSaveExecute();
    void FileSaveAsExecute();
    void FileCloseExecute();
    void FilePasswordExecute();
    void FileHistoryExecute();
    void FileExitExecute();
    void InsertModeMIClick();
    void ViewModeMIClick();

private:
    // The picture of new-mail notices, written to the temporary folder; empty when it cannot be.
    QString newMailImage();
    void buildFrame();
    void buildStatusBar();
    void unhookStatusBar();
    void StatusBar1MouseMove(int Panel, QPoint GlobalPos);
    void StatusPMPopup();
    void ApplyOfflineLook();
    void buildViewMenu();
    TViewContext viewContext() const;
    // A named control of the shown module, also inside its toolbar in the main window's strip.
    QWidget *moduleChild(const QString &Name) const;
    void Splitter2Moved();
    void Splitter1Moved();
    void buildKeys();
    bool AppKey(QKeyEvent *Key);
    // Back or forward in the notes module's history; false elsewhere.
    bool NotesHistoryStep(bool Forward);
    void closeForExit();
    void storeWindowRect();
    void buildMenus();
    void buildDialogCommands();
    void changeDatabasePassword(const QString &Password, int Algorithm);
    void fillRecentFileMenu();
    // File > Print preview (Preview) or Print for the module shown.
    void runModulePrint(bool Preview);
    // The calendar's view mode and printed range into Request; false when the calendar cannot tell.
    bool calendarPrintRange(TModulePrintRequest &Request, bool *Known);
    bool preparedToReplaceDatabase();
    void registerAlerts();
    void handleAlert(const QString &Name);
    void readDatabaseState(bool ReadCloudState);
    void storeDatabaseState();
    int editCheckAndAsk(qint64 idItem, int &ItemType);
    int question(const QString &Text, int Caption, unsigned Flags);
    void installServices();
    void installEditorServices();
    void moduleToolbarFor(TSyncForm *Form);

    std::unique_ptr<TDatabase> FDB;
    std::vector<std::unique_ptr<TSyncForm>> FForms;
    int FViewMode = -1;
    TSyncForm *FActiveForm = nullptr;
    bool FSetViewMode = false;
    bool FOpening = false;
    bool FClosing = false;
    bool FExitRequested = false;
    bool FLeaveDetachToEngine = false;
    bool FLeftToEngine = false;
    bool FItemsChanged = false;
    bool FContactsChanged = false;
    bool FMailUnreadChanged = false;
    std::array<qint64, ModuleCount> FLastActivityModules{};
    struct TItemWindow
    {
        qint64 Id;
        QPointer<QWidget> Form;
    };
    std::vector<TItemWindow> FItemWindows;
    TDatabaseState FState;
    QString FApplicationTitle;

    TNavigationPanel *FNavPanel = nullptr;
    QLabel *CenterPan = nullptr;
    QWidget *FormPan = nullptr;
    QWidget *FormPan2 = nullptr;
    QToolBar *TBXToolbar2 = nullptr;
    QSplitter *Splitter2 = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWidget *SubFormPan = nullptr;
    QWidget *SubCalendarPan = nullptr;
    QWidget *SubToDoPan = nullptr;
    std::unique_ptr<QWidget> FSubCalFrame;
    std::unique_ptr<QWidget> FSubForm;
    std::vector<QAction *> FFileHistory;

    struct TStatusSink;
    std::shared_ptr<TStatusSink> FStatusSink;
    std::unique_ptr<TAccountErrors> FErrorAccounts;
    bool FClipboardCountdown = false;
    TStatusPanels *StatusBar1 = nullptr;
    QMenu *StatusPM = nullptr;
    QTimer *StatusTextTimer = nullptr;

    std::unique_ptr<TGlobalHotKeys> FHotKeys;
    std::unique_ptr<TSessionEnd> FSessionEnd;
    bool FBlockClosing = false;
    QList<int> FRefusedHotKeys;
    TDateTimeKeyGate FDateTimeGate;

    void buildCommandMenus();
    // The cloud submenu's four commands into Menu, their object names with Suffix.
    void addCloudItems(QMenu *Menu, const char *Suffix);
    void fillAccountsMenu(QMenu *Menu, void (TMainForm::*Click)(qint32));
    void applyIPLocation(bool Valid, double Lat, double Lng);
    void takeWeatherCoordinates(double Lat, double Lng);
    QMenu *AddrTBXPM = nullptr;
    QPointer<QWidget> FAddrControl;
    int FAddrFlags = 0;
    std::unique_ptr<TContactPictures> FPictures;
    std::vector<QAction *> FTagActions;

    void buildIdle();
    void reopenAfterLock();
    void hidePrivateAgain();
    void runJumpListWord(const QString &Word);
    void openAtStartWith(const QString &Raw, bool MailTo, const QString &Ext);
    // The rest of the first idle pass after the first open.
    void firstIdleSteps(bool StartedByAutorun);
    struct TIdleParts;
    std::unique_ptr<TIdleParts> FIdle;
    QMenu *TrayPM = nullptr;
    bool FMinimized = false;
    bool FRestoring = false;
};

// Makes the main window program-wide: CreateMainForm builds a TMainForm, the command-line
// hand-over reaches it, and the shared windows reach it through MainWindowServices.
void InstallMainForm();
// The main window while it exists, else null.
TMainForm *MainForm();
