// The idle pass, the idle lock, the two tray icons, new-mail notices and the notice queue, the
// clipboard countdown, private items and the unlock questions, auto-save, the trash command, a
// lost connection, the hand-over of a second start and the desktop entry's new-item commands.

#include "ui/main/main_form.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/startup_window.h"
#include "db/database.h"
#include "db/engine/ib_database.h"
#include "items/core/item_url.h"
#include "app/utils/file_utils.h"
#include "items/core/trash.h"
#include "items/modules/busy_counts.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "items/modules/todo_lists.h"
#include "platform/desktop/desktop_entry.h"
#include "platform/desktop/notifications.h"
#include "app/widgets/base_forms.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_form_log.h"
#include "ui/main/main_idle_hooks.h"
#include "ui/main/main_idle_logic.h"
#include "ui/main/main_idle_parts.h"
#include "ui/main/main_window_logic.h"
#include "ui/main/navigation_panel.h"
#include "ui/main/navigation_panel_glyphs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <cstdlib>

namespace {

enum : int {
    txtErrorCaption = 81,
    txtBackupFailed = 2616,
    txtConnectionLost = 3305,
    txtConnectionLostCaption = 3306,
    txtNewMailTip = 6035,
    txtNewMessages = 6152,
    txtClipboardCleared = 6803,
    txtClipboardSeconds = 6816,
    txtPasswordCopied = 6829,
    txtTrayRestore = 19480,
    txtTrayMinimize = 19481,
};

// Module numbers serve both as view modes and as bit positions in the lock masks: mail is tested
// as 1u << 5, which is 32.
const int MailModule = 5;
// The new-mail tray icon and notice picture: the mail glyph in a colour that stands out.
const QColor NewMailColor(0xe0, 0x6c, 0x00);
const int TrashModule = 7;
const int CalendarModule = 1;

// Wall clock in milliseconds unless a test set its own.
qint64 wallNow()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString oneLine(const QString &text)
{
    QString s = text;
    // The pair goes first: replaced singly, a "\r\n" would leave six spaces instead of three.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("   "));
    s.replace(u'\n', QStringLiteral("   "));
    s.replace(u'\r', QStringLiteral("   "));
    return s.trimmed();
}

void repaintWithChildren(QWidget *widget)
{
    widget->update();
    // findChildren() descends through all levels, so nested widgets are reached too. update() only
    // queues a repaint; nothing is drawn before control returns to the event loop.
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->update();
}

} // namespace

TNewMailHooks &NewMailHooks()
{
    static TNewMailHooks hooks;
    return hooks;
}

// The members are tested before use in this code. An empty one either selects the built-in
// behaviour, as for the clock, or skips the step.
TIdleHooks &IdleHooks()
{
    static TIdleHooks hooks;
    return hooks;
}

// Input times, lock decisions and tray clicks take their time from here, so a replaced clock moves
// them together and their differences stay meaningful.
qint64 IdleNow()
{
    return IdleHooks().Now ? IdleHooks().Now() : wallNow();
}

// The other methods here use FIdle without a null test, so this has to run before input, a timer
// or a tray click can reach them. The menu actions shared with the tray menu must exist by then as
// well.
void TMainForm::buildIdle()
{
    FIdle = std::make_unique<TIdleParts>();
    // Idleness is counted from the start of the window, before any input has been seen.
    FIdle->Input.LastInputTick = IdleNow();
    FIdle->LastDate = QDate::currentDate();
    // Qt has no "queue ran empty" event: a short timer stands in for it.
    FIdle->IdleTimer.setInterval(250);
    // The timer also ticks while a modal dialog runs its own event loop. AppIdle() therefore has
    // to expect being entered in the middle of other work.
    connect(&FIdle->IdleTimer, &QTimer::timeout, this, &TMainForm::AppIdle);
    FIdle->IdleTimer.start();
    // Notices keep their five-second rhythm: a coarse timer may run up to 5 % early.
    FIdle->ToastTimer.setSingleShot(true);
    FIdle->ToastTimer.setTimerType(Qt::PreciseTimer);
    connect(&FIdle->ToastTimer, &QTimer::timeout, this, &TMainForm::ToastTimerTimer);
    FIdle->Win10MailTimer.setSingleShot(true);
    FIdle->Win10MailTimer.setTimerType(Qt::PreciseTimer);
    connect(&FIdle->Win10MailTimer, &QTimer::timeout, this, &TMainForm::Win10MailTimerTimer);
    FIdle->ClearCBTimer.setInterval(1000);
    connect(&FIdle->ClearCBTimer, &QTimer::timeout, this, &TMainForm::ClearCBTimerTimer);
    FIdle->ReconnectTimer.setSingleShot(true);
    FIdle->ReconnectTimer.setTimerType(Qt::PreciseTimer);
    FIdle->ReconnectTimer.setInterval(3000);
    // There is one attempt per lost connection, three seconds after the report. If it fails, the
    // user is told and the process ends, because the rest of the program cannot work without the
    // database.
    connect(&FIdle->ReconnectTimer, &QTimer::timeout, this, [this] {
        try {
            if (IdleHooks().Reconnect)
                IdleHooks().Reconnect();
            else
                FDB->DB().Open();
        } catch (...) {
            question(LangText(txtConnectionLost), txtConnectionLostCaption, MB_OK | MB_ICONERROR);
            // _Exit() runs no static destructors and no exit handlers, so no clean-up code gets to
            // use the dead connection. The hook lets a caller observe this end without losing the
            // process.
            if (IdleHooks().ExitProcess)
                IdleHooks().ExitProcess();
            else
                std::_Exit(1);
        }
    });
    // The option is in minutes: 5 gives 300000 ms. Zero or less leaves the timer stopped, and the
    // value is read only at this point.
    if (Settings::Options.AutoSaveTime > 0) {
        FIdle->AutoSaveTimer.setInterval(Settings::Options.AutoSaveTime * 60000);
        connect(&FIdle->AutoSaveTimer, &QTimer::timeout, this, &TMainForm::AutoSaveTimerTimer);
        FIdle->AutoSaveTimer.start();
    }
    // Another program's copy ends the countdown: the clipboard keeps what it put there.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        // After the clearing (seconds left 0 or less) the desktop's late notice of it changes nothing.
        if (!FIdle->Countdown.Active() || FIdle->Countdown.SecondsLeft() <= 0 ||
            QGuiApplication::clipboard()->ownsClipboard())
            return;
        // Copies made by this program raise the same signal but are filtered out by
        // ownsClipboard(), so copying a second password does not cancel its countdown here.
        FIdle->Countdown.ClipboardChanged();
        FIdle->ClearCBTimer.stop();
        SetClipboardCountdown(QString());
    });

    TrayPM = new QMenu(this);
    TrayPM->setObjectName(QStringLiteral("TrayPM"));
    QAction *restore = TrayPM->addAction(LangText(txtTrayRestore), this, &TMainForm::TrayRestoreMIClick);
    restore->setObjectName(QStringLiteral("TrayRestoreMI"));
    QAction *minimize = TrayPM->addAction(LangText(txtTrayMinimize), this, &TMainForm::TrayMinimizeMIClick);
    minimize->setObjectName(QStringLiteral("TrayMinimizeMI"));
    TrayPM->addSeparator();
    // The tray menu shows the same QAction objects as the main menu, so text, enabled state and
    // effect agree in both. A name without an action is left out.
    for (const char *name :
         {"InsertTask", "InsertToDo", "InsertNote", "InsertContact", "InsertMessage", "InsertPass"})
        if (QAction *a = Action(QLatin1String(name)))
            TrayPM->addAction(a);
    TrayPM->addSeparator();
    if (QAction *about = Action(QStringLiteral("HelpAboutMI")))
        TrayPM->addAction(about);
    if (QAction *exit = Action(QStringLiteral("FileExitMI")))
        TrayPM->addAction(exit);
    connect(TrayPM, &QMenu::aboutToShow, this, &TMainForm::TrayPMPopup);

    // A tray icon without a picture does not show at all: the program has no icon file yet, so the
    // navigation panel's glyphs stand in.
    const QIcon mainIcon =
        windowIcon().isNull() ? NavGlyphIcon(ngToday, QColor(0x2d, 0x6c, 0xc0), 32) : windowIcon();
    FIdle->TrayIcon = std::make_unique<QSystemTrayIcon>(mainIcon);
    // The icon does not take ownership of the menu; the window, as its parent, deletes it.
    FIdle->TrayIcon->setContextMenu(TrayPM);
    connect(FIdle->TrayIcon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) {
                // Other activation reasons, such as the request for the context menu, must not
                // toggle the window.
                if (r == QSystemTrayIcon::Trigger)
                    TrayIconClick();
            });
    FIdle->MailTrayIcon = std::make_unique<QSystemTrayIcon>(NavGlyphIcon(ngMail, NewMailColor, 32));
    connect(FIdle->MailTrayIcon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) {
                if (r == QSystemTrayIcon::Trigger)
                    MailTrayIconClick();
            });
    ::MainFormCommandLine = [this](const QString &tail) { return MainFormCommandLine(tail); };
    // Commands left in the entry by a run that ended without closing its database would start
    // a new item in no database.
    UpdateJumpList(true);
}

// Only a flag is set here. However many alerts arrive between two idle passes, AppIdle() recounts
// once.
void TMainForm::DayCountsChanged(const QString &AlertName)
{
    if (AlertName.compare(QLatin1String("TASK"), Qt::CaseInsensitive) == 0 ||
        AlertName.compare(QLatin1String("TODO"), Qt::CaseInsensitive) == 0)
        FIdle->DayCountsStale = true;
}

bool TMainForm::DayCountsStale() const
{
    return FIdle->DayCountsStale;
}

bool TMainForm::ClosedByIdleLock() const
{
    return FIdle->Input.ClosedByIdleLock;
}

void TMainForm::InputSeen()
{
    // FMinimized is needed beside isMinimized() because a window hidden in the tray need not be in
    // the minimized state.
    FIdle->Input.Input(IdleNow(), Settings::Lock.Interval, FMinimized || isMinimized());
}

// The closed-by-lock mark is cleared before the opening, so an idle pass that ticks during it does
// not start a second one. The reopen request is cleared afterwards, which also drops one recorded
// while the opening ran.
void TMainForm::reopenAfterLock()
{
    FIdle->Input.ClosedByIdleLock = false;
    DBOpen(Settings::Files.OpenFile, false, -1, true);
    FIdle->Input.ReopenAfterLock = false;
}

void TMainForm::hidePrivateAgain()
{
    // Reset even when private items are hidden in all modules already. The early return after it
    // only saves the needless reload of the module window.
    Settings::Options.ExportPrivate = false;
    if (PrivateHiddenEverywhere())
        return;
    PrivateHiddenInModule.fill(true);
    if (FActiveForm)
        FActiveForm->UpdateData();
}

// The pass has two halves. The first handles the lock and also runs with a closed database, since
// it must notice the request to reopen. The second needs a connection and works off flags that
// other methods set, so that a pass with nothing to do costs little.
void TMainForm::AppIdle()
{
    // A tick that falls into an opening, a closing or a change of module is dropped whole. The
    // flags it would have served stay set for the next one.
    if (FOpening || FClosing || FSetViewMode)
        return;
    TInputTracker &input = FIdle->Input;
    // The mark alone is not enough: the database stays closed until the tracker has also recorded
    // a wish to reopen.
    if (input.ClosedByIdleLock && input.ReopenAfterLock) {
        reopenAfterLock();
        return;
    }
    const qint64 now = IdleNow();
    const bool hasPassword = FDB->Connected() && !FDB->Password().isEmpty();
    // This step can only add lock bits. They are taken away again where the module is shown after
    // the password check, as in TrayRestoreMIClick().
    LockedModuleSet |= ModulesToLock(Settings::Lock.Modules, FViewMode, FLastActivityModules, now,
                                     Settings::Lock.Interval, hasPassword);

    TIdleLockState lock;
    lock.Interval = Settings::Lock.Interval;
    lock.ModuleLockMask = Settings::Lock.Modules;
    // After an idle lock the database is closed and hasPassword is false, yet the closed database
    // did have a password. The mark keeps that fact for the decision.
    lock.HasPassword = hasPassword || input.ClosedByIdleLock;
    // isEnabled() can stay true while a modal dialog is open, so the dialog is looked for
    // separately.
    lock.WindowEnabled = isEnabled() && !QApplication::activeModalWidget();
    lock.Connected = FDB->Connected();
    lock.ClosedByIdleLock = input.ClosedByIdleLock;
    lock.ReopenAfterLock = input.ReopenAfterLock;
    lock.HidePrivateOnLock = Settings::Lock.Private;
    lock.PrivateHiddenEverywhere = PrivateHiddenEverywhere();
    lock.Now = now;
    lock.LastInputTick = input.LastInputTick;
    switch (IdleLockAction(lock)) {
    case TIdleLockAction::CloseDatabase:
        // Both calls can refuse, and the second is made only when the first agrees. After a
        // refusal the database stays open and the time of the last input is left alone.
        if (CloseItemWindows() && CheckSaveTempDB()) {
            MainLogStep(QStringLiteral("Idle lock"));
            // Set before the closing, so that code asking ClosedByIdleLock() while DBClose() runs
            // already gets the right answer.
            input.ClosedByIdleLock = true;
            DBClose();
            input.LastInputTick = now;
        }
        break;
    case TIdleLockAction::HidePrivate:
        hidePrivateAgain();
        break;
    case TIdleLockAction::None:
        break;
    }

    // Tested here because the lock above may just have closed the database.
    if (!FDB->Connected() || FOpening || FClosing)
        return;
    if (FIdle->Backup.WarningDue(FDB->BackupRunning(), FDB->BackupSize())) {
        question(LangText(txtBackupFailed), txtErrorCaption, MB_OK | MB_ICONWARNING);
        // The message box ran an event loop, in which the database may have been closed or another
        // one opened, so the state is checked again.
        if (!FDB->Connected() || FOpening || FClosing)
            return;
    }
    // Either backup target is enough: a folder type of 0 with an online type of -1 passes, both at
    // -1 do not. CheckStartBackup() comes last because it may start the backup, and the watcher is
    // told only if it did.
    if ((Settings::Backup.FolderType >= 0 || Settings::Backup.OnlineType >= 0) &&
        !IsTemporaryFile(FDB->DatabaseName()) && FDB->CheckStartBackup(false))
        FIdle->Backup.Started();
    // While events are disabled the flag stays set, so the recount is made up for once they are
    // enabled again.
    if (FIdle->DayCountsStale && IsItemTypeEnabled(itTask)) {
        FIdle->DayCountsStale = false;
        // The month calendars recount the days around the one they show as they repaint.
        MarkBusyCountsStale();
        if (FViewMode == CalendarModule && FActiveForm)
            repaintWithChildren(FActiveForm);
        if (FSubCalFrame)
            repaintWithChildren(FSubCalFrame.get());
    }
    const QDate today = QDate::currentDate();
    // Compared for inequality, so a clock set back counts as a new day too. The date is stored
    // first, which keeps a tick during the work below from doing it twice.
    if (today != FIdle->LastDate) {
        FIdle->LastDate = today;
        AdvanceFloatingToDos(FDB.get());
        if (FActiveForm) {
            // Edits are saved before the reload, which would otherwise replace them with the
            // stored data.
            FActiveForm->SaveData();
            FActiveForm->UpdateData();
        }
    }
    if (FMailUnreadChanged) {
        // Cleared before the query, so that a change reported from now on leads to another count.
        FMailUnreadChanged = false;
        // Folders whose InToday has the bit of value 2 are not counted: 1 is included, 2 and 3 are
        // left out. Folders with a negative SyncType are skipped as well.
        const int unread = FDB->ReadFieldAsInteger(QStringLiteral(
            "select count(idMessage) from MailFolderView F left join MessageView M on F.idFolder=M.idFolder "
            "where BIN_AND(InToday,2)=0 and SyncType>=0 and Unread=1"));
        FNavPanel->setMailUnreadCount(unread);
    }
    // With the trash switched off the flag is kept, and the panel catches up after it is switched
    // on. One row is enough to tell full from empty, so the query does not count.
    if (FItemsChanged && Settings::Trash.Enabled) {
        FItemsChanged = false;
        FNavPanel->setTrashFull(
            FDB->ReadFieldAsInt64(QStringLiteral("select first 1 idItem from TrashView")) != 0);
    }
}

void TMainForm::firstIdleSteps(bool StartedByAutorun)
{
    // Without a system tray the window has to stay visible, since nothing else could bring it
    // back. FMinimized is set directly because AppMinimize() would also save, free module windows
    // and lock modules.
    if (StartedByAutorun && Settings::Options.MinimizeToTray && QSystemTrayIcon::isSystemTrayAvailable()) {
        FIdle->TrayIcon->setToolTip(FApplicationTitle);
        FIdle->TrayIcon->show();
        FMinimized = true;
        // Delayed to the next turn of the event loop, so that a show() still to come from the
        // running start-up code does not undo it.
        QTimer::singleShot(0, this, &QWidget::hide);
    }
    if (IdleHooks().CheckDefaultMailClient)
        IdleHooks().CheckDefaultMailClient();
    else
        CheckDefaultMailClient();
    if (Settings::Tasks.WeatherEnabled && IdleHooks().RefreshWeatherLocation)
        IdleHooks().RefreshWeatherLocation();
    else if (Settings::Tasks.WeatherEnabled)
        UpdateWeatherLocation();
}

void TMainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The desktop's locale changed: dates, times and texts follow it.
    if (event->type() == QEvent::LocaleChange && !FOpening && !FClosing) {
        BuildDateTimeFormats();
        UpdateLanguage();
        if (isVisible() && FDB->Connected()) {
            // View mode 1 is the calendar, whose contents are laid out with the date and time
            // formats rebuilt above.
            if (FViewMode == 1 && FActiveForm)
                FActiveForm->UpdateData();
            UpdateSideBar();
        }
        return;
    }
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    // The event also reports maximizing and other changes, so the old state is compared: only the
    // step into or out of the minimized state matters.
    if (isMinimized() && !(change->oldState() & Qt::WindowMinimized)) {
        AppMinimize();
    } else if (!isMinimized() && (change->oldState() & Qt::WindowMinimized) && FMinimized && !FRestoring) {
        // Restored from the taskbar: a locked module shown before asks the password first, and the
        // window goes back down when it is wrong. Asked after this event, not inside it, and only
        // once the window system's own report of the restore has come in (it is delivered after
        // posted events): a report arriving after a wrong answer would restore the window again
        // and ask a second time.
        FRestoring = true;
        QTimer::singleShot(0, this, [this] {
            QTimer::singleShot(0, this, [this] {
                FRestoring = false;
                // Two turns of the event loop have passed. The window may have gone down again, or
                // another path may have finished the restore and cleared FMinimized.
                if (isMinimized() || !FMinimized)
                    return;
                // The range test comes before the shift, as shifting by a negative view mode is
                // undefined. For view mode 5 the bit tested is 32.
                const bool locked =
                    FViewMode >= 0 && FViewMode < ModuleCount && (LockedModuleSet & (1u << FViewMode));
                if (locked && !DBCheckPassword(false)) {
                    // FMinimized is still true here, so the state change this causes makes
                    // AppMinimize() return at once.
                    showMinimized();
                    return;
                }
                // Only the module now on view is unlocked; the others keep their bits and ask when
                // they are opened.
                if (locked)
                    LockedModuleSet &= ~(1u << FViewMode);
                AppRestore();
            });
        });
    }
}

void TMainForm::AppMinimize()
{
    // A module window that is still loading must not be saved or freed under its loader. The other
    // two flags stop repeated calls, which occur because both the menu command and the window
    // event lead here.
    if ((FActiveForm && FActiveForm->Loading()) || FRestoring || FMinimized)
        return;
    MainLogStep(QStringLiteral("AppMinimize"));
    // Kept for AppRestore(), which chooses between showMaximized() and showNormal() by it.
    Settings::MainForm.Maximized = isMaximized();
    const bool toTray = Settings::Options.MinimizeToTray && QSystemTrayIcon::isSystemTrayAvailable();
    if (toTray) {
        if (FDB->Connected()) {
            // Saving comes first, as freeing the module windows would take unsaved edits with
            // them. AppRestore() makes their slots again.
            DBSave();
            FreeModuleForms();
        }
        FIdle->TrayIcon->setToolTip(FApplicationTitle);
        FIdle->TrayIcon->show();
        hide();
    }
    // Minimizing locks the chosen modules at once, without waiting for the idle interval. Without
    // a password there is nothing to ask for, so no bits are set.
    if (FDB->Connected() && !FDB->Password().isEmpty())
        LockedModuleSet |= unsigned(Settings::Lock.Modules);
    FMinimized = true;
    MainLogStep(QStringLiteral("AppMinimize OK"));
}

void TMainForm::AppRestore()
{
    if (!FMinimized || (FActiveForm && FActiveForm->Loading()))
        return;
    MainLogStep(QStringLiteral("AppRestore"));
    // Both flags change before the window is shown. The resulting state change then neither starts
    // the delayed restore in changeEvent() nor falls into AppMinimize().
    FRestoring = true;
    FMinimized = false;
    // A visible tray icon is the sign that the window went to the tray and its module windows may
    // have been freed. After an ordinary minimize they still exist.
    if (FIdle->TrayIcon->isVisible()) {
        FIdle->TrayIcon->hide();
        if (FDB->Connected())
            CreateModuleSlots();
    }
    if (Settings::MainForm.Maximized)
        showMaximized();
    else
        showNormal();
    raise();
    activateWindow();
    // A database closed by the idle lock is opened again. One that stayed open only has its
    // private items hidden, if the lock settings ask for it and it has a password.
    if (FIdle->Input.ClosedByIdleLock)
        reopenAfterLock();
    else if (FDB->Connected() && !FDB->Password().isEmpty() && Settings::Lock.Private)
        hidePrivateAgain();
    FRestoring = false;
    MainLogStep(QStringLiteral("AppRestore OK"));
}

bool TMainForm::NewMailNoticesIdle() const
{
    return !FIdle->Win10MailTimer.isActive();
}

bool TMainForm::TrayIconShown() const
{
    return FIdle->TrayIcon->isVisible();
}

const QSystemTrayIcon *TMainForm::TrayIcon(bool Mail) const
{
    return Mail ? FIdle->MailTrayIcon.get() : FIdle->TrayIcon.get();
}

bool TMainForm::MailTrayIconShown() const
{
    return FIdle->MailTrayIcon->isVisible();
}

void TMainForm::TrayIconClick()
{
    // Both tray icons share this gate, so a click on one of them also counts for the other.
    if (!FIdle->TrayGate.Accept(IdleNow()))
        return;
    if (FMinimized || isMinimized() || !isVisible())
        TrayRestoreMIClick();
    else
        TrayMinimizeMIClick();
}

void TMainForm::MailTrayIconClick()
{
    if (!FIdle->TrayGate.Accept(IdleNow()))
        return;
    MailToastClick();
    MainLogStep(QStringLiteral("WMMailTrayIconNotify OK"));
}

void TMainForm::TrayPMPopup()
{
    // The same test as in TrayIconClick(), so the menu offers what a click would do. The two
    // entries are found by the object names given in buildIdle(), and just one of them is visible
    // at a time.
    const bool iconic = FMinimized || isMinimized() || !isVisible();
    for (QAction *a : TrayPM->actions()) {
        if (a->objectName() == QLatin1String("TrayRestoreMI"))
            a->setVisible(iconic);
        else if (a->objectName() == QLatin1String("TrayMinimizeMI"))
            a->setVisible(!iconic);
    }
}

void TMainForm::TrayRestoreMIClick()
{
    // A locked module waits for the password before any of it shows again.
    if (FViewMode >= 0 && FViewMode < ModuleCount && (LockedModuleSet & (1u << FViewMode)) &&
        !DBCheckPassword(false))
        return;
    // Reached only when the module was not locked or the password was right. The range test is
    // repeated because the view mode can be negative.
    if (FViewMode >= 0 && FViewMode < ModuleCount)
        LockedModuleSet &= ~(1u << FViewMode);
    // AppRestore() does nothing unless FMinimized is set, so a window that was merely hidden is
    // shown directly.
    if (FMinimized)
        AppRestore();
    else
        showNormal();
}

void TMainForm::TrayMinimizeMIClick()
{
    if (!isMinimized())
        showMinimized();
    // The state change from showMinimized() may already have done this, in which case FMinimized
    // makes the call return. For a window minimized before, no event comes and this call is
    // needed.
    AppMinimize();
}

// Notices and the tray icon follow different counts: the listed message ids feed the batch of
// notices, while the number of unacknowledged messages alone decides whether the icon is visible.
void TMainForm::UpdateNewMail()
{
    const TNewMailHooks &mail = NewMailHooks();
    QStringList ids;
    const int count = mail.Count ? mail.Count() : 0;
    for (int i = 0; i < count; ++i)
        ids << (mail.MessageId ? mail.MessageId(i) : QString());
    // The notice service is looked for only once there is something to announce.
    if (TDesktopNotifications *n = ids.isEmpty() ? nullptr : FIdle->notices(); n && n->available())
        if (FIdle->Batch.Add(ids, FIdle->Win10MailTimer.isActive()))
            FIdle->Win10MailTimer.start(FIdle->Batch.Interval());
    if ((mail.UnacknowledgedCount ? mail.UnacknowledgedCount() : 0) <= 0) {
        if (FIdle->MailTrayIcon->isVisible()) {
            FIdle->MailTrayIcon->hide();
            // The pointer is tested instead of calling notices(), since there is nothing to close
            // if no notice was ever needed.
            if (FIdle->Notices)
                FIdle->Notices->closeAll();
        }
        return;
    }
    if (!FIdle->MailTrayIcon->isVisible()) {
        FIdle->MailTrayIcon->setToolTip(LangText(txtNewMailTip));
        FIdle->MailTrayIcon->show();
    }
}

void TMainForm::Win10MailTimerTimer()
{
    // Queued notices go first. The batch stays as it is and is tried again after another interval.
    if (FIdle->ToastTimer.isActive()) {
        FIdle->Win10MailTimer.start(FIdle->Batch.Interval());
        return;
    }
    TNewMailBatch::TOptions options;
    options.ShowToasts = Settings::Mail.ShowToasts;
    options.ShowIndividual = Settings::Mail.ShowIndividual;
    // Set while the database is closed, after an idle lock, or while the mail module's bit is
    // locked, so that the batch knows when message contents should not reach the desktop.
    options.Private =
        !FDB->Connected() || FIdle->Input.ClosedByIdleLock || (LockedModuleSet & (1u << MailModule));
    const std::optional<TNewMailBatch::TNotice> notice = FIdle->Batch.Fire(options);
    if (notice) {
        // An empty message id stands for a summary: with a count of 3 the "%d" in the text becomes
        // 3. Otherwise one message is shown with its sender and subject.
        if (notice->MessageId.isEmpty()) {
            ShowToast(QString(),
                      LangText(txtNewMessages).replace(QStringLiteral("%d"), QString::number(notice->Count)),
                      QString(), 0);
        } else if (NewMailHooks().Load) {
            QString sender, subject, body;
            // A message that can no longer be loaded gets no notice at all.
            if (NewMailHooks().Load(notice->MessageId, sender, subject, body))
                ShowToast(sender, subject, oneLine(body), 0);
        }
    }
    if (FIdle->Batch.TimerShouldRun())
        FIdle->Win10MailTimer.start(FIdle->Batch.Interval());
}

void TMainForm::ShowToast(const QString &Title, const QString &Text, const QString &Action, int Kind)
{
    TDesktopNotifications *n = FIdle->notices();
    if (!n || !n->available() || (Title.isEmpty() && Text.isEmpty()))
        return;
    // Text and action are cut separately, so a long text cannot push the action line out.
    QString body = Text.left(TDesktopNotifications::MaxTextUnits);
    if (!Action.isEmpty())
        body += u'\n' + Action.left(TDesktopNotifications::MaxTextUnits);
    // Kind 0 is new mail and gets the sound and the picture. Notices from the queue come with kind
    // 1 and get neither.
    const bool mail = Kind == 0;
    if (mail && Settings::Mail.PlaySound && QFileInfo(Settings::Mail.SoundFile).isFile())
        PlaySomeSound(Settings::Mail.SoundFile);
    // Connected once for the whole run: a connection per notice would run the handler several
    // times for a single click.
    if (!FIdle->NoticeClickConnected) {
        FIdle->NoticeClickConnected = true;
        connect(n, &TDesktopNotifications::actionInvoked, this, [this](uint, const QString &action) {
            if (action == QLatin1String("default"))
                MailToastClick();
        });
    }
    n->notify(Title, body, mail, mail ? newMailImage() : QString());
}

QString TMainForm::newMailImage()
{
    // Written once per run: the picture is the same for every notice.
    if (TempFolder.isEmpty())
        return QString();
    // The file name is appended directly, so TempFolder has to end with a separator.
    const QString path = TempFolder + QStringLiteral("MailNew.png");
    // After the first success the short circuit skips the disk. A failed write leaves the flag
    // false: that notice goes without a picture and the next one tries again.
    if (FIdle->NewMailImageWritten ||
        (QDir().mkpath(TempFolder) && NavGlyphIcon(ngMail, NewMailColor, 64).pixmap(64).save(path, "PNG")))
        FIdle->NewMailImageWritten = true;
    return FIdle->NewMailImageWritten ? path : QString();
}

void TMainForm::PlaySomeSound(const QString &FileName)
{
    FIdle->Sounds.PlaySomeSound(FileName);
}

bool TMainForm::PlayMP3Sound(const QString &FileName)
{
    return FIdle->Sounds.PlayMP3Sound(FileName);
}

const TSoundPlayer &TMainForm::Sounds() const
{
    return FIdle->Sounds;
}

void TMainForm::QueueToast(const QString &Title, const QString &Text)
{
    FIdle->Toasts.Push(Title, Text);
    // A running timer is left alone, because restarting it with each new entry would keep
    // postponing the notices already waiting.
    if (!FIdle->ToastTimer.isActive())
        FIdle->ToastTimer.start(FIdle->Toasts.Interval());
}

void TMainForm::ToastTimerTimer()
{
    if (const auto entry = FIdle->Toasts.Fire())
        ShowToast(entry->Title, entry->Text, QString(), 1);
    // The single-shot timer is started again only while the queue says it is running. Its active
    // state also tells Win10MailTimerTimer() to hold back the mail notices.
    if (FIdle->Toasts.Running())
        FIdle->ToastTimer.start(TToastQueue::ShowInterval);
}

void TMainForm::MailToastClick()
{
    if (FMinimized || isMinimized() || !isVisible())
        TrayRestoreMIClick();
    // A wrong password leaves the window down and FMinimized set, and a reopening may have failed.
    // In both cases the click ends here without showing any mail.
    if (FMinimized || !FDB->Connected())
        return;
    raise();
    activateWindow();
    setViewMode(MailModule);
    // The switch can fail, so the view mode is checked before the mail window is handed to the
    // hook.
    if (FViewMode == MailModule && NewMailHooks().SelectNewMailFolder)
        NewMailHooks().SelectNewMailFolder(FActiveForm);
    MainLogStep(QStringLiteral("Mail Notification click OK"));
}

void TMainForm::PutPasswordOnClipboard(const QString &Password)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(Password);
    // Clipboard managers keep no history entry of data carrying this hint.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    // The clipboard takes ownership of the data, hence the release().
    QGuiApplication::clipboard()->setMimeData(data.release());
    StartClearCBTimer();
}

void TMainForm::StartClearCBTimer()
{
    // When the countdown does not start with the configured number of seconds, the password stays
    // on the clipboard and no timer runs.
    if (!FIdle->Countdown.Start(Settings::Passwords.ClearCBSecondsAfter))
        return;
    // The first tick is made by hand, so the seconds show at once instead of one second later.
    ClearCBTimerTimer();
    FIdle->ClearCBTimer.start();
}

bool TMainForm::ClipboardCountdownRunning() const
{
    return FIdle->Countdown.Active();
}

void TMainForm::ClearCBTimerTimer()
{
    // The countdown object decides and this method carries out its answer, once per second. With
    // 10 seconds left the "%d" in the text becomes 10.
    switch (FIdle->Countdown.Tick()) {
    case TClipboardCountdown::TStep::ShowSeconds: {
        const QString n = QString::number(FIdle->Countdown.SecondsLeft());
        SetClipboardCountdown(LangText(txtPasswordCopied) + QStringLiteral(". ") +
                              LangText(txtClipboardSeconds).replace(QStringLiteral("%d"), n));
        break;
    }
    case TClipboardCountdown::TStep::Clear:
        QGuiApplication::clipboard()->clear();
        SetClipboardCountdown(LangText(txtClipboardCleared));
        break;
    // The timer runs on after the clearing, so the message about it stays readable until the Stop
    // step.
    case TClipboardCountdown::TStep::Nothing:
        break;
    case TClipboardCountdown::TStep::Stop:
        FIdle->ClearCBTimer.stop();
        ShowAccountError(-1);
        break;
    }
}

bool TMainForm::ShowPrivateChecked() const
{
    return FViewMode >= 0 && FViewMode < ModuleCount && !PrivateHiddenInModule[FViewMode];
}

void TMainForm::ShowPrivateExecute()
{
    if (FViewMode < 0 || FViewMode >= ModuleCount)
        return;
    const bool hidden = PrivateHiddenInModule[FViewMode];
    // Only revealing asks for the password; hiding is free.
    if (hidden && !DBCheckPassword(false))
        return;
    PrivateHiddenInModule[FViewMode] = !hidden;
    if (FActiveForm) {
        FActiveForm->SaveData();
        FActiveForm->UpdateData();
    }
}

void TMainForm::HidePrivateExecute()
{
    // With private items visible in some modules and hidden in others, the command hides them in
    // all. Only from the fully hidden state does it ask for the password and reveal them
    // everywhere.
    if (PrivateHiddenEverywhere()) {
        if (!DBCheckPassword(false))
            return;
        PrivateHiddenInModule.fill(false);
    } else {
        PrivateHiddenInModule.fill(true);
    }
    if (FActiveForm) {
        FActiveForm->SaveData();
        FActiveForm->UpdateData();
    }
}

bool TMainForm::UnlockModule(int ViewMode)
{
    if (ViewMode == FViewMode)
        return true;
    // Tests the modules chosen in the settings, not the ones locked at the moment, so entering a
    // chosen module asks even shortly after the last use. With a mask of 32, module 5 asks and
    // module 3 (bit 8) does not. The range keeps the shift within 32 bits.
    if (ViewMode >= 0 && ViewMode < 32 && (unsigned(Settings::Lock.Modules) & (1u << ViewMode)))
        return DBCheckPassword(false);
    return true;
}

bool TMainForm::UnlockPrivateItems(int ItemType, bool ListHoldsPrivate)
{
    const int module = ModuleOfItemType(TItemType(ItemType));
    // An item type without a module gives a negative number, which must not reach the shift and
    // counts as not locked.
    const bool locked = module >= 0 && (unsigned(Settings::Lock.Modules) & (1u << module));
    // Any decision other than Allow leads to the password question, whose answer is then the
    // result.
    if (UnlockPrivateItemsDecision(PrivateHiddenForType(TItemType(ItemType)), module == FViewMode, locked,
                                   ListHoldsPrivate) == TUnlockDecision::Allow)
        return true;
    return DBCheckPassword(false);
}

void TMainForm::AutoSaveTimerTimer()
{
    // A tick during an open transaction is skipped, so work in progress is not saved half done.
    // The next try comes a full interval later.
    if (FDB->Connected() && !FDB->InTransaction(1) && !FDB->InTransaction(2))
        DBSave();
}

void TMainForm::EmptyTrashExecute()
{
    if (!FDB->Connected())
        return;
    EmptyUserTrash(FDB.get());
    // Makes the next idle pass look into the trash again and correct its picture in the navigation
    // panel.
    FItemsChanged = true;
    if (FViewMode == TrashModule && FActiveForm)
        FActiveForm->UpdateData();
}

void TMainForm::EmptyMailTrashesOnExit()
{
    TMailAccountList accounts(FDB.get());
    accounts.LoadAll();
    const TIdleHooks &h = IdleHooks();
    for (int i = 0; i < accounts.Count(); ++i) {
        const TMailAccount *account = accounts.Get(i);
        const qint64 folder = account->GetSpecialFolders(mftDeletedItems);
        if (folder == 0 || !account->EmptyTrashOnExit())
            continue;
        const qint32 id = account->idAccount();
        // Both counts are taken before the deletions. Afterwards they would be zero and could not
        // tell what has to be synchronized.
        const int messages = FDB->ReadFieldAsInteger(
            QStringLiteral("select count(*) from MessageView where idFolder=:P0"), folder);
        const int folders = FDB->ReadFieldAsInteger(
            QStringLiteral("select count(*) from MailFolderView where idParent=:P0"), folder);
        FDB->ExecWriteSQL(1, QStringLiteral("delete from MessageView where idFolder=:P0"), folder, false);
        FDB->ExecWriteSQL(1, QStringLiteral("delete from MailFolderView where idParent=:P0"), folder, false);
        // With subfolders gone the whole folder list is queued; otherwise the trash folder alone
        // is enough. Three messages and no subfolder queue the folder and the expunge, while two
        // subfolders and no message queue only the list.
        if (folders > 0) {
            if (h.QueueIMAPSyncFolderList)
                h.QueueIMAPSyncFolderList(id);
        } else if (messages > 0 && h.QueueIMAPSyncFolder) {
            h.QueueIMAPSyncFolder(id, folder);
        }
        if (messages > 0 && h.HasThreadManager && h.HasThreadManager(id) && h.QueueIMAPExpunge)
            h.QueueIMAPExpunge(id, folder);
    }
}

// Further reports during the wait do not restart the timer, so the attempt comes three seconds
// after the first one.
void TMainForm::DBConnectionLost()
{
    // The wait runs on a timer: the window keeps painting while the server comes back.
    if (!FIdle->ReconnectTimer.isActive())
        FIdle->ReconnectTimer.start();
}

void TMainForm::runJumpListWord(const QString &Word)
{
    static const struct
    {
        const char *Word;
        const char *Action;
    } rows[] = {{"newtask", "InsertTask"},       {"newtodo", "InsertToDo"},
                {"newnote", "InsertNote"},       {"newcontact", "InsertContact"},
                {"newmessage", "InsertMessage"}, {"newpassword", "InsertPass"}};
    // The comparison is exact and case-sensitive. A word not in the table, or one whose action
    // does not exist, does nothing.
    for (const auto &r : rows)
        if (Word == QLatin1String(r.Word))
            if (QAction *a = Action(QLatin1String(r.Action)))
                a->trigger();
}

// True means that the text was taken over and its work queued; false leaves it to the caller.
// Without an open database nothing is accepted.
bool TMainForm::MainFormCommandLine(const QString &Text)
{
    if (!FDB->Connected())
        return false;
    // A link to an item of another database does not count as an own one, since its id could match
    // an unrelated item here.
    const bool ownURL = IsItemURL(Text) && ItemURLMatchesDatabase(Text, FDB.get());
    const bool account = MainEngineHooks().HasMailAccount && MainEngineHooks().HasMailAccount();
    const THandOverCommand c = ClassifyHandOver(Text, ownURL, account);
    // The answer goes back before any window opens: the sender waits for it.
    switch (c.Kind) {
    case THandOverCommand::JumpList:
        // The word is copied into the lambda because c no longer exists when the timer fires.
        QTimer::singleShot(0, this, [this, w = c.Word] { runJumpListWord(w); });
        return true;
    case THandOverCommand::MailTo:
        QTimer::singleShot(0, this, [this, p = c.Params] { EditItem(0, itMessage, false, p); });
        return true;
    case THandOverCommand::ItemURL:
        QTimer::singleShot(0, this, [this, Text] {
            const qint64 id = ItemURLItemID(Text);
            EditItem(id, -1, false, ItemURLParam(Text));
            // No window is found when the item could not be opened, and then nothing is raised.
            if (QWidget *w = FindItemWindow(id)) {
                w->raise();
                w->activateWindow();
            }
        });
        return true;
    case THandOverCommand::MessageFile:
        // The hook is tested before answering, so the sender is not told that a file was accepted
        // which nothing can open.
        if (!IdleHooks().ShowMessageWindowFromFile)
            return false;
        QTimer::singleShot(0, this, [Text] { IdleHooks().ShowMessageWindowFromFile(Text); });
        return true;
    case THandOverCommand::CalendarFile:
        if (!IdleHooks().ImportIcsFile)
            return false;
        QTimer::singleShot(0, this, [Text] { IdleHooks().ImportIcsFile(Text); });
        return true;
    case THandOverCommand::ContactsFile:
        if (!IdleHooks().ImportVcfFileAsk)
            return false;
        QTimer::singleShot(0, this, [this, Text] {
            raise();
            activateWindow();
            IdleHooks().ImportVcfFileAsk(Text);
        });
        return true;
    case THandOverCommand::None:
        break;
    }
    return false;
}

QString TMainForm::ModuleIconFile(int Module) const
{
    // Beside the database, named after the module; drawn from the module's glyph when missing.
    const QFileInfo database(FDB->DatabaseName());
    // A relative name or a missing folder gives no place to write to. The module range is tested
    // here because the number indexes ModuleNames below.
    if (!database.isAbsolute() || !database.dir().exists() || Module < 0 || Module >= ModuleCount)
        return QString();
    const QString path = database.dir().filePath(QLatin1String(ModuleNames[Module]) + QStringLiteral(".png"));
    // An existing picture is used as it is and never overwritten. An empty result means that none
    // exists and none could be written.
    if (QFileInfo(path).isFile() ||
        NavGlyphIcon(Module, QColor(0x2d, 0x6c, 0xc0), 48).pixmap(48).save(path, "PNG"))
        return path;
    return QString();
}

void TMainForm::UpdateJumpList(bool ClearOnly)
{
    const QString path = UserDesktopEntryPath();
    const QString exe = DesktopExecArgument(QCoreApplication::applicationFilePath());
    QList<TDesktopAction> actions;
    const bool account = MainEngineHooks().HasMailAccount && MainEngineHooks().HasMailAccount();
    // With ClearOnly the entry is still written, but without commands. Otherwise a command runs
    // the program with "/jumplist" and its word, such as "newtask", which comes back through
    // MainFormCommandLine(). The "&" is a menu shortcut mark and would show up in the launcher's
    // text.
    if (!ClearOnly)
        for (const TJumpListTask &t : JumpListTasks(FDB->Connected(), account))
            if (InsertEditorAvailable(t.Module))
                actions.append({t.Word, LangText(t.TitleText).remove(u'&'),
                                exe + QStringLiteral(" /jumplist ") + t.Word, ModuleIconFile(t.Module)});
    // Errors never reach the user: the launcher simply offers no commands then.
    WriteDesktopEntry(path, DesktopEntryText(QStringLiteral("Quorvantelix Mail"), exe + QStringLiteral(" %u"),
                                             QString(), actions));
}
