#pragma once

// What the mail window's editing commands decide without a display: which question a Delete asks,
// what happens to each folder's share of the selection (moved to its account's Deleted Items,
// deleted for good or kept), the guard against a Delete pressed twice, and when Copy, Cut, Delete,
// Paste, Select all and the read toggles are offered. UI thread only.

#include <QtGlobal>

#include <vector>

namespace MailEdit {

// ---- delete

enum class TDeleteQuestion {
    None,
    WholeAccount, // text 6694: the list of an account node mixes its folders
    ForGood,      // text 6012: the messages are gone for good
};

struct TDeleteInput
{
    bool FolderSelected = false; // a folder row, not an account row or All Inboxes
    bool AllInboxes = false;
    bool ThreadMode = false;
    bool Shift = false;
    // Run by the program, not by the user's key or menu: never asks.
    bool Unattended = false;
    // The user already said Yes to deleting a whole section.
    bool GroupConfirmed = false;
    // Cut: the messages went to the clipboard first and must not be lost with it.
    bool Cut = false;
    // Flat list of one folder: that folder is its account's Deleted Items.
    bool InDeletedItems = false;
};

// The list shows messages of more than one folder, each going its own way.
bool DeletesAcrossFolders(const TDeleteInput &Input);
TDeleteQuestion DeleteQuestion(const TDeleteInput &Input);

enum class TDeleteAction { MoveToDeletedItems, DeleteForGood, Keep };

// What becomes of the messages of one folder: FolderCanMoveToDeletedItems is false when the folder
// is its account's Deleted Items or the account has none to move to.
TDeleteAction DeleteActionFor(const TDeleteInput &Input, bool FolderCanMoveToDeletedItems);

// A whole Delete once the folders of its messages are known: the questions it asks first, in
// order (a No to any of them leaves every message where it was), and each folder's action.
struct TDeletePlan
{
    std::vector<TDeleteQuestion> Questions;
    std::vector<TDeleteAction> Actions; // one per entry of Movable, in its order
};
// Movable[i] as FolderCanMoveToDeletedItems for the i-th folder of the selection. Whatever would
// go for good is asked about (text 6012) unless the user said so with Shift, the program runs the
// delete itself, or the user already agreed to a whole section of Deleted Items.
TDeletePlan PlanDelete(const TDeleteInput &Input, const std::vector<bool> &Movable);

// Messages grouped by the folder they lie in, folders in the order first met.
struct TFolderGroup
{
    qint64 Folder = 0;
    std::vector<qint64> Ids;
};
std::vector<TFolderGroup> GroupByFolder(const std::vector<qint64> &Ids, const std::vector<qint64> &Folders);

// A Delete less than 500 ms after the last accepted one is the same key pressed twice: ignored.
// Last is 0 before the first; Now a monotonic millisecond count above 0.
bool AcceptDeletePress(qint64 &Last, qint64 Now);

// ---- update rules

enum class TCopyCommand { Copy, Cut, Other };

struct TCopyState
{
    bool ListFocused = false;
    int Selected = 0;
    bool TemplatesFolder = false; // the folder's nearest special folder is Templates
    bool AnyFullLoaded = false;   // a selected message has its body here
    bool PreviewCanCopy = false;  // the preview has the focus and a selection
    bool EditCanCopy = false;     // the focused editing control has a selection
    bool EditCanDelete = false;
};
// Copy, Cut and the commands sharing their rule (Copy link, Open, Add sender, Print).
bool CopyEnabled(TCopyCommand Command, const TCopyState &State);

struct TDeleteState
{
    bool ListFocused = false;
    bool PreviewOrTreeFocused = false;
    int SelectedMessages = 0;
    bool EditCanDelete = false;
    bool GroupHeaderFocused = false;
};
bool DeleteEnabled(const TDeleteState &State);

bool PasteEnabled(bool FolderSelected, bool ClipboardHasMessages, bool EditCanPaste);
bool SelectAllEnabled(bool ListFocused, bool PreviewFocused, bool EditCanSelectAll);

// Only one of Mark as read and Mark as unread is shown, the one that changes the focused message.
enum class TReadToggle { None, MarkRead, MarkUnread };
TReadToggle VisibleReadToggle(bool HasFocusedMessage, bool FocusedUnread, bool AnySelected);

} // namespace MailEdit
