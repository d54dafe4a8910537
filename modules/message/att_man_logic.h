#pragma once

// What the attachment manager decides without widgets: the item kinds behind each module entry,
// which items and files its filters let through, the extension entries, the status texts, how a
// background reload's result is merged into its list, and whether files may be moved onto an item.
// QtCore and the item model only; UI thread.

#include "items/core/item_types.h"

#include <QString>
#include <QStringList>

#include <vector>

class TAttachment;
class TAttachmentList;

// An inline picture of a message body: it has a content id and its parent is a message.
bool IsInlineMessagePart(const TAttachment &Attachment);

// The upper-cased extension with its dot ("" when none), as the extension box lists it.
QString AttachmentExtensionEntry(const QString &FileName);

// Tab 1: the item is of a kind of the module and its subject holds Search (any case).
bool ItemPassesFilter(TItemType Type, const QString &Subject, int Module, const QString &Search);
// Tab 2: the name without its folder holds Search (any case), and the extension is Extension
// exactly (empty: any).
bool FilePassesFilter(const QString &FileName, const QString &Search, const QString &Extension);

// Text with its "%d" and "%s" markers replaced in order.
QString FormatLangText(QString Text, const QStringList &Values);
// Tab 1 (7207): files listed and items selected, or with nothing selected all files and all items.
QString ItemsStatusText(int SelectedItems, int FilesShown, int AllFiles, int ItemsShown);
// Tab 2 (7208): total size and number of the selected files, or of all when none is selected.
QString FilesStatusText(qint64 TotalSize, int Count);

// Merges a background reload into List: changed attachments replace the entry of the same id or
// are appended, inline message parts are left out, and every deleted id is removed, in the same
// pass as the appends (deletions reported beside new files must not be lost). True when anything
// changed.
bool MergeAttachmentReload(TAttachmentList &List, const TAttachmentList &Changed, const QStringList &Deleted);

// Whether files of the items Sources may be moved onto Target: never onto their own item, onto a
// message or a read-only item, and never out of a read-only item.
struct TMoveItemFacts
{
    qint64 idItem = 0;
    TItemType Type = itContact;
    bool ReadOnly = false;
};
bool CanMoveFilesTo(const TMoveItemFacts &Target, const std::vector<TMoveItemFacts> &Sources);
// The file menu's open and save commands for the selected file names. Encrypted ".pgp" files get
// the decrypting pair instead, shown only when every selected file is one; saving needs a file
// stored in the database (links are not copies to save).
struct TFileCommandStates
{
    bool OpenVisible = true, OpenEnabled = false;
    bool DecrVisible = false;
    bool SaveAsEnabled = false;
    bool operator==(const TFileCommandStates &) const = default;
};
TFileCommandStates FileCommandStates(const QStringList &SelectedNames, bool HasFocusedRow);
// Whether files may be added to the item: one item, not a message, not read-only.
bool CanAddFilesTo(int SelectedItems, TItemType Type, bool ReadOnly);
