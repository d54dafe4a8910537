#pragma once

// What the calendar's libraries (the event editor, the module window, the agenda pane) need of
// each other and of the windows above them. Declared here, in the lowest of the three, so each can
// call through it; the program fills the members at start-up. An empty member means the service
// is not there: callers then do nothing. User-interface thread only.

#include "app/core/datetime.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QObject;
class QWidget;
class TAttachmentList;
class TDB;
class TQRVLItem;

struct TCalendarServices
{
    // The calendar module's current date (with time of day) and the move of its views to a date.
    std::function<TDateTime()> GetCalendarCurrentDate;
    std::function<void(TDateTime Date)> SetCalendarCurrentDate;
    // A new note or to-do from an item: the title (HTML), the text (HTML), the attachments to copy
    // and the source item; Silent stores it without opening its editor.
    std::function<void(TDB &DB, const QString &TitleHTML, const QString &TextHTML,
                       TAttachmentList *Attachments, TQRVLItem *Source, bool Silent)>
        CreateNoteFromItem;
    std::function<void(TDB &DB, const QString &TitleHTML, const QString &TextHTML,
                       TAttachmentList *Attachments, TQRVLItem *Source, bool Silent)>
        CreateToDoFromItem;
    // The to-do module's completion of the to-dos of a comma list (-1 ... 100), with what
    // completing a to-do brings along there.
    std::function<void(TDB &DB, const QString &IDs, int Completion)> SetToDosCompletion;

    // ---- what the module window asks of the main window
    // The add-account chooser for calendar accounts.
    std::function<void()> AddCalendarAccount;
    // A subscription to an internet calendar, and whether the program can make one now.
    std::function<void()> SubscribeCalendar;
    std::function<bool()> SubscribeCalendarAvailable;
    // The main window's side-bar pane beside the calendar (the to-do pane), null while none.
    std::function<class TSyncForm *()> SideBarPane;
    // The module toolbar's buttons changed: the main window fits its strip again.
    std::function<void()> ModuleToolbarChanged;
    // Asks the database password and shows the calendar's private items; true when they show.
    std::function<bool()> ShowPrivateItems;
    // Fills the weather places menu (the current place checked) just before it opens.
    std::function<void(QMenu *Menu)> WeatherPMPopup;
    // The main window's print of a selection: the events and scheduled to-dos of the comma list
    // printed at once. Empty, the agenda pane's Print stays disabled.
    std::function<void(const QString &IDs)> PrintSelected;
    // The anonymous usage event of a module command (Action: the command's name).
    std::function<void(const QString &Action)> PostUsageEvent;

    // The to-do editor for a new to-do from Start, due at Due, its changes on UndoStack.
    std::function<void(class TUndoStack *UndoStack, TDateTime Start, TDateTime Due)> ShowNewToDoEditor;
    // The iCalendar import of a file with idCalendar preselected: reads the file and asks the
    // user; true when the import was confirmed. A file that cannot be read is said so there.
    std::function<bool(TDB &DB, const QString &FileName, qint64 idCalendar)> ImportiCalendarFile;

    // ---- what the event editor asks of other windows and services
    // Place suggestions for a query typed into a location field: Offset is the caret position,
    // Session the editor's identifier shared by all its requests. Runs in the background; Done is
    // called once on the user-interface thread with the query and one suggestion per line (empty
    // on any failure). Context ties Done to the caller: when it is gone, Done is dropped.
    std::function<void(const QString &Session, const QString &Query, int Offset, QObject *Context,
                       std::function<void(const QString &Query, const QString &Result)> Done)>
        PlacesAutocomplete;
    // The contact picker: the recipients text in and, on OK (true), the chosen recipients out.
    std::function<bool(QWidget *Owner, QString &Recipients)> ChooseRecipientsFromContacts;
    // A to-do editor made inside Parent (to-do mode of a new event), starting from the event
    // editor's title, description and times; null when none could be made.
    std::function<QWidget *(QWidget *Parent, const QString &TitleHTML, const QString &TextHTML,
                            TDateTime Start, TDateTime End)>
        CreateEmbeddedToDoEditor;
    // The references list of an item, made inside Parent; null when none could be made.
    std::function<QWidget *(QWidget *Parent, TDB &DB, TQRVLItem *Item)> CreateLinksFrame;
    // The tag explorer for Tags (comma list), opened at Tag.
    std::function<void(const QString &Tags, const QString &Tag)> OpenTagExplorer;
    // The tag dialogs. EditTagProperties: a new tag's name and look; true when confirmed with the
    // name in TagName. ChooseTags: the tags list at At, preset with Tags; true on OK with the chosen
    // tags in Tags. ChooseItemTags: the tags of Item at At, storing the item itself; true when they
    // changed.
    std::function<bool(QWidget *Owner, QString &TagName)> EditTagProperties;
    std::function<bool(QWidget *Owner, const QPoint &At, QStringList &Tags)> ChooseTags;
    std::function<bool(QWidget *Owner, const QPoint &At, TQRVLItem *Item)> ChooseItemTags;
};
TCalendarServices &CalendarServices();
