#pragma once

// What the to-do window needs of the windows above it. program/ fills the members; an empty one
// hides or disables the command that would call it.

#include <QString>
#include <QStringList>

#include <functional>

class QPoint;
class QWidget;
class TAttachmentList;
class TBaseTaskList;
class TDB;
class TQRVLItem;
class TSyncForm;

// The status bar panel that carries the item counts.
constexpr int statusItemsPanel = 1;

struct TToDosServices
{
    // The add-account dialog for to-do accounts (the lists pane's account entry).
    std::function<void(int ItemKind)> ShowAddAccountDialog;
    // The main status bar's panel text (panel 1 carries the item counts).
    std::function<void(int Panel, const QString &Text)> SetStatusPanelText;
    // Prints the window's selection as the main window's print command does.
    std::function<void()> PrintSelected;
    // A new note from an item: the title (HTML), the text (HTML), the attachments to copy and the
    // source item; Silent stores it without opening its editor. Empty, Save as note is hidden.
    std::function<void(TDB &DB, const QString &TitleHTML, const QString &TextHTML,
                       TAttachmentList *Attachments, TQRVLItem *Source, bool Silent)>
        CreateNoteFromItem;
    // The move-dates dialog for the items of IDs (a comma list) in List; true when it closed with
    // OK and changed them (the caller stores the list). Empty, Adjust dates is disabled.
    std::function<bool(TBaseTaskList *List, const QString &IDs, QWidget *Owner)> MoveItemsDates;
    // The iCalendar import of Source (a file name) into the container SelectedID, to-dos when not
    // IsEvents; true when the user confirmed it. Empty, calendar files are not taken by drops.
    std::function<bool(TDB &DB, const QString &Source, bool IsEvents, qint64 SelectedID)>
        ImportiCalendarSource;
    // The tags submenu's dialogs: a new tag's name, and the tags picked for the selection (preset
    // with the focused to-do's); true on OK. Empty, their entries stay disabled.
    std::function<bool(QString &TagName)> NewTag;
    std::function<bool(const QPoint &At, QStringList &Tags)> ChooseTags;
    // The main window's side pane while it shows (it lists to-dos too and reloads after a filter
    // change), else null.
    std::function<TSyncForm *()> SideBarPane;
    // The window's tool bar changed: the main window fits its search box beside it.
    std::function<void()> ModuleToolbarChanged;
};

TToDosServices &ToDosServices();
