// The main window's keyboard: the user's shortcuts, the global hot keys, the date/time key that
// works in any text field, the search-box key, back and forward in the notes module, the end of the
// desktop session, and the Help menu.

#include "ui/main/main_form.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/mail_handoff.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/message_dialog.h"
#include "app/widgets/window_utils.h"
#include "db/database.h"
#include "platform/desktop/global_hotkeys.h"
#include "platform/desktop/session_end.h"
#include "ui/common/popup_hints.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_window_logic.h"
#include "ui/main/navigation_panel.h"
#include "ui/main/main_keys_hooks.h"
#include "ui/main/main_keys_logic.h"
#include "ui/main/main_weather_logic.h"
#include "app/start/startup.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSessionManager>
#include <QTextEdit>
#include <QToolBar>

namespace {

// Text numbers for LangText. The captions are looked up when the window is built, the two message
// texts when their dialog is shown.
enum : int {
    txtErrorCaption = 81,
    txtHotKeysRefused = 2604,
    txtCurrentLocation = 8214,
    txtHelp = 19461,
    txtHelpContents = 19462,
    txtHelpSubscribe = 19463,
    txtHelpForum = 19464,
    txtHelpEmail = 19465,
    txtShowStickies = 19466,
    txtCheckNewVersion = 19467,
};
// The Help menu's group index. It lies above the 0 to 3 of the other main menus and below 256, the
// limit up to which MergeModuleMenus and ShowModuleMenus treat a top menu as one of the main
// window's own.
enum : int { posHelp = 99 };

// Object names of the actions buildMenus creates, indexed by hot key command minus hkFirstModule.
// The order has to follow the hk constants, and a name changed here must change in InsertRows too,
// because WMHotKey finds the action by its name.
const char *const InsertActionNames[] = {"InsertTask",    "InsertToDo",    "InsertNote",
                                         "InsertContact", "InsertMessage", "InsertPass"};

// Milliseconds for the date/time key's gate. The count starts at 0 on the first call and doesn't
// jump when the system time is changed; a Clock hook, when set, replaces it entirely.
qint64 steadyMs()
{
    if (MainKeyHooks().Clock)
        return MainKeyHooks().Clock();
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

// One shared set of hooks, built on the first call, so it can be filled before the window exists.
// A hook may stay empty; the code here tests each one before calling it.
TMainKeyHooks &MainKeyHooks()
{
    static TMainKeyHooks hooks;
    return hooks;
}

// An empty factory selects the real implementation. This one has to return an object, since
// UnregisterHotKeys and UpdateShortCuts use FHotKeys without a test; SessionEndFactory may return
// null, which leaves the window without logind's announcement.
std::function<std::unique_ptr<TGlobalHotKeys>()> GlobalHotKeysFactory;
std::function<std::unique_ptr<TSessionEnd>(QObject *parent)> SessionEndFactory;

// Needs FNavPanel to exist already, and has to run before UpdateShortCuts, which registers keys
// through the FHotKeys object created here.
void TMainForm::buildKeys()
{
    FHotKeys = GlobalHotKeysFactory ? GlobalHotKeysFactory() : CreateGlobalHotKeys();
    connect(FHotKeys.get(), &TGlobalHotKeys::activated, this, &TMainForm::WMHotKey);

    // Sticky notes have no window of their own here; the key still has an action to run.
    auto *stickies = new QAction(LangText(txtShowStickies), this);
    // WMHotKey looks the action up under this name when the hkLast hot key arrives.
    stickies->setObjectName(QStringLiteral("ViewShowStickies"));
    QWidget::addAction(stickies);

    // Ctrl+Shift+0 resets the zoom; a window shortcut, so it exists only while the window is active.
    auto *zoom = new QAction(this);
    zoom->setObjectName(QStringLiteral("ZoomReset"));
    zoom->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0));
    connect(zoom, &QAction::triggered, this, [this] {
        // The view mode is tested when the key is pressed, so the one action serves both mail (5)
        // and notes (3) and does nothing in the other modules.
        if (FActiveForm && (FViewMode == 5 || FViewMode == 3) && MainKeyHooks().ResetZoom)
            MainKeyHooks().ResetZoom(FActiveForm, FViewMode);
    });
    QWidget::addAction(zoom);

    QMenu *help = menuBar()->addMenu(LangText(txtHelp));
    help->setObjectName(QStringLiteral("HelpMI"));
    // The property name has to equal GroupIndex in main_form_menus.cpp. Without the property the
    // index would read as 0, the File menu's position.
    help->menuAction()->setProperty("groupIndex", posHelp);
    struct THelpItem
    {
        const char *Name;
        int TextId;
        void (TMainForm::*Slot)();
    };
    const THelpItem items[] = {
        {"HelpContentsMI", txtHelpContents, &TMainForm::HelpContentsMIClick},
        {"HelpNewVerMI", txtCheckNewVersion, &TMainForm::HelpNewVerMIClick},
        {"HelpSubscribeMI", txtHelpSubscribe, &TMainForm::HelpSubscribeMIClick},
        {"HelpSuppForumMI", txtHelpForum, &TMainForm::HelpSuppForumMIClick},
        {"HelpEmailSuppMI", txtHelpEmail, &TMainForm::HelpEmailSuppMIClick},
    };
    for (const THelpItem &item : items) {
        QAction *action = help->addAction(LangText(item.TextId));
        action->setObjectName(QLatin1String(item.Name));
        connect(action, &QAction::triggered, this, item.Slot);
    }

    // The desktop session: a session manager's question, and logind's shut-down announcement.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        // The window comes forward whether or not the logout is stopped. FBlockClosing is read at
        // the moment of the request, so the latest SetBlockClosing call decides; cancel() asks the
        // session manager to call the logout off.
        activateWindow();
        if (FBlockClosing)
            manager.cancel();
    });
    connect(FNavPanel, &TNavigationPanel::optionsRequested, this, &TMainForm::ToolsOptionsMIClick);
    // Asked anew on each call, so the dialog's hook may be installed after the window has been
    // built.
    FNavPanel->OptionsAvailable = [] { return bool(MainKeyHooks().OpenOptionsDialog); };

    FSessionEnd = SessionEndFactory ? SessionEndFactory(this)
                                    : std::make_unique<TSessionEnd>(QDBusConnection::systemBus(), this);
    if (FSessionEnd)
        connect(FSessionEnd.get(), &TSessionEnd::sessionEnding, this, &TMainForm::EndSession);
}

// Keeps both session paths in step: the session manager's question reads FBlockClosing, while
// logind's side has to be told through FSessionEnd, which may not exist.
void TMainForm::SetBlockClosing(bool Value)
{
    FBlockClosing = Value;
    if (FSessionEnd)
        FSessionEnd->setBlockClosing(Value);
}

// Both flags are set before close(), because close() delivers the close event at once and the code
// that handles it has to find them already set.
void TMainForm::EndSession()
{
    SessionEnding = true;
    FExitRequested = true;
    close();
}

// Releases the commands from FirstCommand up to and including hkLast. Starting at hkShowHide
// releases the whole range; a higher start leaves the commands below it registered.
void TMainForm::UnregisterHotKeys(int FirstCommand)
{
    for (int command = FirstCommand; command <= hkLast; ++command)
        FHotKeys->Unregister(command);
}

// Applies the current shortcut settings, and can be called again after each change. All hot keys
// are released first, so a key that was changed, cleared or belongs to a module now switched off
// doesn't stay taken. Refusals are gathered into one message, and the window's own shortcuts are
// set even when hot keys were refused.
void TMainForm::UpdateShortCuts()
{
    UnregisterHotKeys(hkShowHide);
    QList<int> refused;
    for (int command : HotKeyCommands(ModuleEnabled)) {
        const int code = LookupShortcut(command, false);
        // A command without a key counts as registered.
        if (code != 0 && !FHotKeys->Register(command, code))
            refused << code;
    }
    // Stored before the message and also when the message is switched off; a run without refusals
    // empties the list.
    FRefusedHotKeys = refused;
    if (!refused.isEmpty() && Settings::Options.RegHKErrorMessage)
        ShowMessageDialogEx(
            LangText(txtHotKeysRefused).replace(QLatin1String("%s"), ShortcutListText(refused)),
            Settings::Options.RegHKErrorMessage, 0, 0, 0, nullptr);
    // A binding whose action doesn't exist is skipped. For the others the key set here replaces
    // the one the action had, including a default from buildMenus.
    for (const TShortcutBinding &binding : MainShortcutBindings())
        if (QAction *action = Action(QLatin1String(binding.ActionName))) {
            action->setShortcut(ShortCutToKeySequence(LookupShortcut(binding.Command, false)));
            // Keys must work while the menus that hold the actions are hidden.
            if (!actions().contains(action))
                QWidget::addAction(action);
        }
}

// Runs the command behind a global hot key, which can arrive while another program has the focus.
// Apart from show/hide, commands are carried out by triggering the menu action of that name, so
// key and menu share one path.
void TMainForm::WMHotKey(int Id)
{
    if (Id == hkShowHide) {
        // The test is for minimized or hidden, not for active: a window that is merely covered by
        // others gets minimized. While a modal dialog is open, a visible window is left as it is.
        if (isMinimized() || !isVisible()) {
            showNormal();
            raise();
            activateWindow();
        } else if (!QApplication::activeModalWidget()) {
            showMinimized();
        }
        return;
    }
    const char *name = nullptr;
    // With Id equal to hkFirstModule + 2 the index is 2 and the name "InsertNote". hkLast is
    // excluded because the sticky notes action isn't in the array; an Id outside the range leaves
    // name null and nothing runs.
    if (Id >= hkFirstModule && Id < hkLast)
        name = InsertActionNames[Id - hkFirstModule];
    else if (Id == hkLast)
        name = "ViewShowStickies";
    if (QAction *action = name ? Action(QLatin1String(name)) : nullptr)
        action->trigger();
}

// The result says whether the key was used up, not whether text was inserted. It is false when no
// text field has the focus, so the key travels on, and true for a read-only field or an empty
// pick.
bool TMainForm::InsertDateTimeIntoFocused(bool ShowDialog)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    // A combo box holding the focus stands for its inner edit. One that isn't editable has no line
    // edit, so it counts as no text field.
    QLineEdit *line = qobject_cast<QLineEdit *>(focus);
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        line = combo->lineEdit();
    auto *text = qobject_cast<QTextEdit *>(focus);
    auto *plain = qobject_cast<QPlainTextEdit *>(focus);
    if (!line && !text && !plain)
        return false;
    // Tested before the picker, so no dialog opens for a field that can't take the text.
    if ((line && line->isReadOnly()) || (text && text->isReadOnly()) || (plain && plain->isReadOnly()))
        return true;
    // The target field was fixed above, so the text goes where the focus was at the key press even
    // if a dialog moves the focus. Without the hook ShowDialog has no effect and the current time
    // is used in the locale's short format.
    const QString value = MainKeyHooks().PickDateTimeText
                              ? MainKeyHooks().PickDateTimeText(focus->window(), ShowDialog)
                              : QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    if (value.isEmpty())
        return true;
    // Each of these inserts at the cursor and replaces a selection.
    if (line)
        line->insert(value);
    else if (text)
        text->insertPlainText(value);
    else
        plain->insertPlainText(value);
    return true;
}

// Sees events before the watched widgets do. Input is noted for every watched object, while the
// key handling further down runs just for the widget with the focus. Returning true withholds the
// event from the widget.
bool TMainForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // False lets the toolbar go on to handle its own resize.
    if (Watched == TBXToolbar2 && Event->type() == QEvent::Resize) {
        TBXToolbar2Resize();
        return false;
    }
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        HidePopupHint();
        InputSeen();
        break;
    case QEvent::MouseMove:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
        InputSeen();
        break;
    default:
        break;
    }
    // A key reaches the filter once for each widget it propagates through; the focus widget sees
    // it first.
    if (Watched != QApplication::focusWidget())
        return QMainWindow::eventFilter(Watched, Event);
    // Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes the
    // key arrive as an ordinary key press, so a Delete shortcut on an action doesn't fire. With a
    // modifier held, the shortcut keeps its precedence.
    if (Event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(Event);
        // Delete in a combo box's edit deletes text, never the module's selected item.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier &&
            (qobject_cast<QComboBox *>(Watched) || qobject_cast<QComboBox *>(Watched->parent()))) {
            key->accept();
            return true;
        }
    }
    if (Event->type() == QEvent::KeyPress && AppKey(static_cast<QKeyEvent *>(Event)))
        return true;
    return QMainWindow::eventFilter(Watched, Event);
}

// Handles the keys that work on whatever has the focus, in any window. True means the key is used
// up and the field doesn't see it. The codes are looked up on each press, so a changed shortcut
// applies at once.
bool TMainForm::AppKey(QKeyEvent *Key)
{
    // A modifier pressed alone also arrives as a key press and can't be a shortcut.
    if (Key->key() == Qt::Key_Shift || Key->key() == Qt::Key_Control || Key->key() == Qt::Key_Alt)
        return false;
    const int code = KeySequenceToShortCut(QKeySequence(Key->keyCombination()));
    // Zero is also what LookupShortcut gives for a command without a key, so a key with no code
    // would otherwise match every unassigned command.
    if (code == 0)
        return false;
    // When both commands have the same key, the dialog wins.
    const bool dialog = code == LookupShortcut(cmdDateTimeDialog, false);
    if (dialog || code == LookupShortcut(cmdDateTimeLast, false)) {
        const qint64 now = steadyMs();
        // The gate is asked before anything is inserted and told only after the key was used up.
        // It gets the time of the key press, so time spent in the picker counts as elapsed. A
        // refused key returns false and goes on to the field.
        if (FDateTimeGate.Allowed(now) && InsertDateTimeIntoFocused(dialog)) {
            FDateTimeGate.Inserted(now);
            return true;
        }
        return false;
    }
    if (code == LookupShortcut(cmdFocusSearch, false)) {
        // The box is sought in the active window, so any window with a child named FindCB gets the
        // key for its own search. If the box is missing, hidden, disabled or can't take the focus,
        // the key goes on unused.
        QWidget *window = QApplication::activeWindow();
        QWidget *box = window ? window->findChild<QWidget *>(QStringLiteral("FindCB")) : nullptr;
        if (box && box->isVisible() && box->isEnabled() && box->focusPolicy() != Qt::NoFocus) {
            box->setFocus(Qt::ShortcutFocusReason);
            // The old search text is selected, so typing replaces it.
            if (auto *edit = qobject_cast<QLineEdit *>(box))
                edit->selectAll();
            else if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
                combo->lineEdit()->selectAll();
            return true;
        }
    }
    return false;
}

// Reached by keys that the focused child left unhandled, because Qt passes an ignored key press up
// to the parent.
bool TMainForm::event(QEvent *Event)
{
    // The keyboard's browser keys step through the notes module's history, like the mouse's.
    if (Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if ((key == Qt::Key_Back || key == Qt::Key_Forward) && NotesHistoryStep(key == Qt::Key_Forward))
            return true;
    }
    // F1 opens the online help unless a command took the key.
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent *>(Event)->modifiers() == Qt::NoModifier) {
        if (HelpKeyFree(ShortCutList)) {
            HelpContentsMIClick();
            return true;
        }
    }
    return QMainWindow::event(Event);
}

// Outside the notes module the step reports false, and the button gets the base class's usual
// treatment.
void TMainForm::mouseReleaseEvent(QMouseEvent *Event)
{
    if ((Event->button() == Qt::BackButton || Event->button() == Qt::ForwardButton) &&
        NotesHistoryStep(Event->button() == Qt::ForwardButton)) {
        Event->accept();
        return;
    }
    QMainWindow::mouseReleaseEvent(Event);
}

// True means the step was handed to the notes module, not that there was an entry to move to; the
// callers take it as the sign to stop handling the event.
bool TMainForm::NotesHistoryStep(bool Forward)
{
    if (FViewMode != 3 || !FActiveForm || !MainKeyHooks().NotesHistoryStep)
        return false;
    MainKeyHooks().NotesHistoryStep(FActiveForm, Forward);
    return true;
}

// The active module's edits are saved before the dialog opens, so they aren't lost if the new
// options reload its data or reopen the database. When the dialog answers false, nothing after it
// runs.
void TMainForm::ToolsOptionsMIClick(const QString &Page)
{
    FNavPanel->NavPanResizeBtnClick(TNavSender::None);
    if (FActiveForm)
        FActiveForm->SaveData();
    bool reopen = false;
    if (!MainKeyHooks().OpenOptionsDialog || !MainKeyHooks().OpenOptionsDialog(this, Page, reopen))
        return;
    // Queued events run here, when the options have changed but aren't yet written, so their
    // handlers already see the new values.
    QCoreApplication::processEvents();
    try {
        // A failed write is reported and the method goes on, so the new options still apply to the
        // running program.
        WriteSettings();
    } catch (const Exception &e) {
        MainFormDialogs().MessageBox(this, e.message(), LangText(txtErrorCaption), MB_OK | MB_ICONERROR);
    }
    LockedModuleSet = 0;
    UpdateShortCuts();
    FontSizeChanged();
    // Shortcuts and font size apply without a database; the steps from here on refresh its views.
    if (!FDB->Connected())
        return;
    // Reopening takes the place of the refresh steps below.
    if (reopen) {
        DBReopen();
        return;
    }
    if (FActiveForm)
        FActiveForm->UpdateData();
    UpdateSideBar();
    UpdateSideBarPanes();
    FNavPanel->LayoutNavPanel(false);
    UpdateLanguage();
}

// Rebuilt from the settings each time, so the location history and the check mark are current. The
// tag is captured by value, because item is gone by the time the entry is clicked.
void TMainForm::WeatherPMPopup(QMenu *Menu)
{
    Menu->clear();
    auto *group = new QActionGroup(Menu);
    const QString here = LangText(txtCurrentLocation);
    for (const TWeatherMenuItem &item :
         WeatherMenuItems(Settings::TasksWeatherLocHistory, Settings::Tasks.WeatherLocation, here,
                          Settings::Tasks.WeatherCurrLocation)) {
        QAction *action = Menu->addAction(item.Caption);
        action->setCheckable(true);
        action->setChecked(item.Checked);
        action->setData(item.Tag);
        action->setActionGroup(group);
        connect(action, &QAction::triggered, this, [this, tag = item.Tag] { WeatherMIClick(tag); });
    }
}

void TMainForm::WeatherMIClick(int Tag)
{
    const TWeatherChoice choice = ApplyWeatherChoice(Tag, Settings::TasksWeatherLocHistory,
                                                     LangText(txtCurrentLocation), Settings::Tasks);
    if (choice == TWeatherChoice::None)
        return;
    // The stored weather belongs to the former place, so it is removed before new data is asked
    // for. In modules other than 0 and 1 a chosen place triggers no refresh here.
    QFile::remove(WeatherFileName);
    if (choice == TWeatherChoice::Located) {
        if (MainKeyHooks().LocateWeatherPosition)
            MainKeyHooks().LocateWeatherPosition();
    } else if (MainKeyHooks().RefreshWeather && FActiveForm && (FViewMode == 1 || FViewMode == 0)) {
        MainKeyHooks().RefreshWeather(FActiveForm, FViewMode);
    }
}

void TMainForm::HelpContentsMIClick()
{
    // An index outside the list, such as -1, gives the id 0 instead of reading past the list.
    const int id =
        CurrentLanguage >= 0 && CurrentLanguage < int(Languages.size()) ? Languages[CurrentLanguage].ID : 0;
    OpenLinkTarget(HelpContentsUrl(id));
}

void TMainForm::HelpSubscribeMIClick()
{
    OpenLinkTarget(MakerPageUrl(QStringLiteral("blog-and-news/newsletter")));
}

void TMainForm::HelpSuppForumMIClick()
{
    OpenLinkTarget(MakerPageUrl(QStringLiteral("forum/")));
}

void TMainForm::HelpEmailSuppMIClick()
{
    // A closed database is passed as null, so support can be written to without one.
    ComposeMail(FDB->Connected() ? FDB.get() : nullptr,
                SupportMailSubject(QStringLiteral("Quorvantelix Mail"), ProgramVersionText, BuildNumber),
                SupportMailBody(), 0, QLatin1String(SupportAddress));
}

void TMainForm::HelpNewVerMIClick()
{
    // The version is checked only after the online test succeeds, and the message appears when
    // that check answers false.
    if (CheckOnline(this, false) && !CheckNewVersion(true))
        MainFormDialogs().MessageBox(this, LangText(2614), LangText(83), MB_OK | MB_ICONINFORMATION);
}
