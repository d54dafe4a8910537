#pragma once

// What the shared windows ask of the main window, which lies above them: opening and selecting
// items, the item-window registry and the password question of the open database. The main window
// fills the struct when it is created and empties it when it goes; until then every member is
// empty and callers treat that as "no main window" (nothing opens, nothing is found).
// User-interface thread only.

#include <QtGlobal>
#include <QString>

#include <functional>

class QMenu;
class QWidget;
class TDB;
class TSyncForm;
class TUndoStack;

struct TMainWindowServices
{
    // The non-modal editor of an item (idItem 0: a new one); ItemType -1 takes it from the id.
    std::function<void(qint64 idItem, int ItemType, bool Deleted, const QString &Params,
                       TUndoStack *UndoStack)>
        EditItem;
    // The modal editor; true when closed with OK.
    std::function<bool(qint64 idItem, int ItemType, bool Deleted, const QString &Params)> EditItemModal;
    // Shows the module (asking the password of a locked one) and selects the record in it.
    std::function<void(int ViewMode, qint64 ID, const QString &Params)> SelectRecord;
    // Shows the module (asking the password of a locked one) as the user left it: its view, search
    // text and selection stay.
    std::function<void(int ViewMode)> ShowModule;
    // The open item windows, keyed by item id.
    std::function<void(qint64 idItem, QWidget *Form)> AddItemWindow;
    std::function<void(QWidget *Form)> DeleteItemWindow;
    std::function<QWidget *(qint64 idItem)> FindItemWindow;
    // Asks the database password; true when it was given right (or the database has none).
    std::function<bool(bool ToEdit)> CheckPassword;
    // The open database, null while none is open.
    std::function<TDB *()> Database;
    // The module window on show, null when none.
    std::function<TSyncForm *()> CurrentModuleWindow;
    // Rebuilds the side bar (its saved views and folders) after they changed.
    std::function<void()> UpdateSideBar;
    // Offline: asks the user whether to go online (Parent owns the question); true when online now.
    std::function<bool(QWidget *Parent)> CheckOnline;
    // Keeps the address of a header button ("Name <address>") among the contacts without opening
    // an editor; a known address opens its contact instead.
    std::function<void(const QString &Text)> AddAddressToContacts;
    // The address menu pointed at a control whose text is "Name <address>" (Flags bit 0: the rule
    // condition is the sender, bit 1: an outgoing message), ready to pop up; null without one.
    std::function<QMenu *(QWidget *Control, int Flags)> AddressMenu;
    // The focus lies in the side bar beside the module windows.
    std::function<bool()> SidebarFocused;
    // A module window's text in a panel of the main window's status bar.
    std::function<void(int Panel, const QString &Text)> SetStatusText;
    // Puts a password on the clipboard marked as a secret (clipboard managers keep no history of
    // it) and clears it after the user's countdown (Passwords.ClearCBSecondsAfter).
    std::function<void(const QString &Password)> PutPasswordOnClipboard;
    // Some module waits for the database password (or is switched off), so a window that lists
    // items of every module asks the password before it lists any.
    std::function<bool()> HasHiddenModule;
};

inline TMainWindowServices &MainWindowServices()
{
    static TMainWindowServices services;
    return services;
}

// For a window that lists the items of every module: true when nothing is hidden (no module
// waits for the database password and private items show everywhere) or the user has just
// given the password; false without a main window to ask.
bool PasswordAllowsEveryModule();
