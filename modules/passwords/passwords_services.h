#pragma once

// What the passwords window needs of the windows above it beyond the main window's services
// (ui/common/main_window_services.h: the status bar, the password clipboard). program/ fills the
// members; an empty one leaves the feature out.

#include <QtGlobal>

#include <functional>

class QPoint;
class QString;
class QWidget;
class TDB;
class TQRVLItem;

// The passwords module's entry of the per-module settings.
constexpr int PasswordsModule = 6;
// The status bar panels the window writes: the item counts, the copy notice.
constexpr int passStatusItemsPanel = 1;
constexpr int passStatusNoticePanel = 3;

struct TPasswordsServices
{
    // The window's top row changed: the main window fits its module tool bar again.
    std::function<void()> ModuleToolbarChanged;
    // Opens the entry's editor; false when the program has none to open, and the window then
    // edits the focused cell in place.
    std::function<bool(qint64 ID)> EditEntry;
    // Opens the editor of a new entry; false without one, and the new-entry line takes the typing.
    std::function<bool()> AddEntry;
    // The entry editor's References page for Item, made by the window that owns it; null for none.
    std::function<QWidget *(QWidget *Parent, TDB &DB, TQRVLItem *Item)> CreateLinksFrame;
    // The tag picker over Owner for Item's tags (kept with the item until its editor stores it);
    // true on OK. Empty, the editor offers no tag picker.
    std::function<bool(QWidget *Owner, TDB &DB, TQRVLItem &Item)> ChooseItemTags;
    // The tag explorer on the item's tags (a comma list) with Tag chosen.
    std::function<void(const QString &Tags, const QString &Tag)> OpenTagExplorer;
    // An entry came back from the trash: the trash window shows it no more.
    std::function<void()> TrashChanged;
};

TPasswordsServices &PasswordsServices();
