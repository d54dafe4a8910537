#pragma once

// What the passwords window needs of the windows above it beyond the main window's services
// (ui/common/main_window_services.h: the status bar, the password clipboard). program/ fills the
// members; an empty one leaves the feature out.

#include <QStringList>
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
    // The References page of the entry the pane shows (its links, stored as they change), made
    // for each entry by the window that owns the link lists; null for none.
    std::function<QWidget *(QWidget *Parent, TDB &DB, TQRVLItem *Item)> CreateLinksFrame;
    // The tag picker for the stored entry Item near At, storing the item itself; true when its
    // tags changed. Empty, the pane's add button is left out.
    std::function<bool(QWidget *Owner, const QPoint &At, TQRVLItem *Item)> ChooseItemTags;
    // The tag explorer with the entry's tags (a comma list), Tag the one clicked. Empty, the strip's
    // tag buttons do nothing.
    std::function<void(const QString &Tags, const QString &Tag)> OpenTagExplorer;
    // The groups the stored entry idItem belongs to, picked and stored on OK; true then. Empty,
    // the pane's groups button is left out.
    std::function<bool(QWidget *Owner, qint64 idItem)> ChooseGroupMembership;
    // The entry editor's References page for Item, its links stored with the entry on OK; null for
    // none.
    std::function<QWidget *(QWidget *Parent, TDB &DB, TQRVLItem *Item)> CreateEditorLinksFrame;
    // The entry editor's tag picker over Owner for Item's tags, kept with the item until the editor
    // stores it; true when they changed. Empty, the editor offers no tag picker.
    std::function<bool(QWidget *Owner, TDB &DB, TQRVLItem &Item)> ChooseEditorTags;
    // Starts the main window's clipboard clearing countdown after entries were copied (their
    // passwords go with the copy). Empty, the copy stays.
    std::function<void()> StartClearCBTimer;
    // An entry came back from the trash: the trash window shows it no more.
    std::function<void()> TrashChanged;
    // The tag dialogs: a new tag's name and look (true when confirmed with a name), and the tag
    // picker near At editing a tag list. Empty, the entry menu's items for them are off.
    std::function<bool(QWidget *Owner, QString &TagName)> NewTag;
    std::function<bool(QWidget *Owner, const QPoint &At, QStringList &Tags)> ChooseTags;
    // The date range box; on OK From and To become the whole days chosen. Empty, the custom date
    // filter is off.
    std::function<bool(double &From, double &To)> AskDateRange;
    // Asks for the database password and shows private items again; true when they show.
    std::function<bool()> ShowPrivateItems;
};

TPasswordsServices &PasswordsServices();
