#pragma once

// Opening a link the user clicked. Mail links go to the composer, item URLs of the open database
// into the program, web and mail addresses to the desktop. Everything else (local files and
// folders, other schemes, item URLs of other databases) is opened by the desktop only after the
// user agreed: a link in a received text must not start programs or open files unasked.
// UI thread only.

#include <QString>

#include <functional>

class TDB;

struct TLinkOpeningServices
{
    // The main window exists (mail links then open the program's composer).
    std::function<bool()> MainWindowExists;
    // The main window's connection while a database is open, else null.
    std::function<TDB *()> MainDatabase;
    // The text is an item URL of the open database.
    std::function<bool(const QString &URL)> IsItemOfOpenDatabase;
    // Opens the item's editor, or with SelectInModule (Alt held) selects it in its module window.
    std::function<void(const QString &URL, bool SelectInModule)> OpenItem;
};
void SetLinkOpeningServices(TLinkOpeningServices Services);

enum class TLinkAction {
    None,            // empty link
    ComposeMail,     // "mailto:" while the main window exists
    OpenItem,        // item URL of the open database: its editor
    SelectItem,      // the same with Alt held: selected in its module
    AskMissingFile,  // a file link whose file or folder is gone (check-file flag set)
    OpenWithDesktop, // http, https and mailto
    AskThenOpen,     // anything else
};

// What OpenLinkTarget does with the link.
TLinkAction LinkActionFor(const QString &Link, bool CheckFile, bool AltDown);

// Opens the link as LinkActionFor decides. For a missing file it asks whether to remove the link and
// raises Exception("remove") or Exception("dontremove"); the link editors catch these. Params is
// kept for callers that pass program arguments: the desktop opener takes none.
void OpenLinkTarget(const QString &Link, const QString &Params = QString(), bool CheckFile = false);
// OpenLinkTarget with the file check, the answer taken in: true when the user chose to remove the
// link to a missing file (the caller takes it out of its text), false when it opened or the user
// kept it. Other failures are passed on.
bool OpenLinkTargetOrRemove(const QString &Link);

// A link the desktop opens as a local file: an absolute or home path, a "file:" URL, or a drive
// or network path written on another system. (The item model's IsFilePathLink is the stored-link
// test, which leaves short item links such as "/notes/1" alone.)
bool IsLocalFileLink(const QString &Link);

// The desktop's opener (QDesktopServices); tests and other platforms replace it (null restores).
void SetDesktopOpenHandler(std::function<bool(const QString &Link)> Handler);
// The question asked before AskThenOpen links, answered true to open; null restores the message box.
void SetOpenLinkQuestionHandler(std::function<bool(const QString &Link)> Handler);
// Replaces the whole dispatch (windows under test record the links they would open); null restores.
void SetOpenLinkTargetHandler(std::function<void(const QString &url)> handler);
