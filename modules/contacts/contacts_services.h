#pragma once

// What the contacts window needs of the windows above it. program/ fills the members; an empty one
// leaves the feature out (no status text, initials instead of pictures, an empty References page,
// a disabled command).

#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QPoint;
class QRect;
class QWidget;
class TAttachmentList;
class TContact;
class TDB;
class TQRVLItem;

// The contacts module's entry of the per-module settings.
constexpr int ContactsModule = 4;
// The status bar panel that carries the item counts.
constexpr int contactsStatusItemsPanel = 1;

struct TContactsServices
{
    // The main status bar's panel text (panel 1 carries the item counts).
    std::function<void(int Panel, const QString &Text)> SetStatusPanelText;
    // The window's top row changed: the main window fits its module tool bar again.
    std::function<void()> ModuleToolbarChanged;
    // Draws the contact's round picture into Rect; false when the contact has none (the window
    // then draws its initials). NoCache: made anew and not kept.
    std::function<bool(QPainter &Canvas, const QRect &Rect, TContact *Contact, bool NoCache)> DrawContactAva;
    // Shows the private items again (the main window asks the database password first); true when
    // they show now.
    std::function<bool()> ShowPrivateItems;
    // The account kinds that sync contacts, to add one (the groups tree's closing row).
    std::function<void()> AddAccount;
    // The References page of the shown contact or group (its links and the mail of its addresses),
    // made by the window that owns it; null for none.
    std::function<QWidget *(QWidget *Parent, TDB &DB, TQRVLItem *Item, const QString &EMails)>
        CreateLinksFrame;
    // The groups' tags submenu: a new tag's name from the tag properties box, and the tags picked
    // for the selected groups (preset with the focused group's); true on OK. Empty, their entries
    // stay disabled.
    std::function<bool(QString &TagName)> NewTag;
    std::function<bool(const QPoint &At, QStringList &Tags)> ChooseTags;
    // A contact came back from the trash: the trash window reloads when it shows.
    std::function<void()> TrashChanged;
    // Prints the window's selection as the main window's print command does; empty, Print is
    // disabled.
    std::function<void()> PrintSelected;
    // A contact made into a calendar event, a to-do or a note: the editor opens prefilled with the
    // linked title (tag text), the text and the attachments; Silent stores it unseen (a conversion
    // of several contacts). Empty, the entry is hidden.
    std::function<void(TDB &DB, const QString &TitleHTML, const QString &Text, TAttachmentList *Attachments,
                       TQRVLItem *Source, bool Silent)>
        CreateTaskFromItem;
    std::function<void(TDB &DB, const QString &TitleHTML, const QString &Text, TAttachmentList *Attachments,
                       TQRVLItem *Source, bool Silent)>
        CreateToDoFromItem;
    std::function<void(TDB &DB, const QString &TitleHTML, const QString &Text, TAttachmentList *Attachments,
                       TQRVLItem *Source, bool Silent)>
        CreateNoteFromItem;
    // The tag explorer on the item's tags (a comma list) with Tag chosen; empty, a chip click does
    // nothing.
    std::function<void(const QString &Tags, const QString &Tag)> OpenTagExplorer;
    // Counts a use of a feature in the program's usage statistics (when the user allows them).
    std::function<void(const QString &Event)> PostUsageEvent;
    // The tri-state tag picker for the items of IDs (a comma list): ticked tags are added, mixed
    // ones kept, cleared ones removed, and the items stored; true when it stored. Empty, the tag
    // command does nothing.
    std::function<bool(TDB &DB, const QString &IDs)> AssignTagsToItems;
};

TContactsServices &ContactsServices();

// Draws the contact's picture cut to a circle (through DrawContactAva), or its initials on a
// circle of its colour; the contacts window and the contact editor both show their avatars so.
void DrawContactAvatar(TContact *Contact, QPainter &Canvas, const QRect &Rect, bool NoCache,
                       bool LastNameFirst);
