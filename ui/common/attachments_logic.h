#pragma once

// What the attachments frame decides without widgets: the private folder its temporary copies go
// to, which files count as coming from the program's own temporary folder, whether added files are
// stored as copies or as links, which of its commands show and work, whether a file runs code when
// it is opened, and when a press in its lists turns into a drag. QtCore only; UI thread unless said.

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

// The folder of this user's temporary attachment copies: "<TempFolder>att-<uid>/", made with mode
// 0700. A folder of that name that is a link, belongs to someone else or cannot be made raises
// Exception: copies of private files must not land where others can read or replace them.
QString AttachmentTempFolder();
// True when every name lies in the program's temporary folder (its private attachment folder
// included); false for an empty list.
bool AllFilesInTempFolder(const QStringList &Files);
bool IsInTempFolder(const QString &FileName);

// A free name in the private folder for a copy of an attachment named Name.
QString AttachmentCopyFileName(const QString &Name);

// Comma text of file names: commas separate, double quotes group (a doubled quote stands for one);
// blanks belong to the names.
QStringList SplitFileCommaText(const QString &Text);

// How added files are kept.
enum class TAddMode { Ask, StoreCopies, StoreLinks };
// ForceLink -1 asks (unless the frame is a template's, the parent is a message, or every file comes
// from the temporary folder: those are stored as copies), 0 stores copies, a positive value stores
// links; a parent id of -1 always stores copies.
TAddMode StoreOrLinkDecision(int ForceLink, qint64 idParent, bool ForTemplate, bool ParentIsMessage,
                             bool AllInTempFolder);

// What the command states depend on.
struct TAttachmentCommandInput
{
    qint64 idParent = 0;
    int SelectedCount = 0;
    bool AllSelectedArePGP = false;   // every selected name ends in ".pgp" (and something is selected)
    bool SelectionCanBeSaved = false; // a selected attachment is stored or lies in the temp folder
    bool ReadOnly = false;
    bool DisableAdd = false;
    bool ParentModuleShowsFrame = true; // for a positive parent id: its module shows this frame
    bool ViewHasFocus = false;
    bool ForTemplate = false;
};
struct TActionState
{
    bool Visible = true;
    bool Enabled = true;
    bool operator==(const TActionState &) const = default;
};
struct TAttachmentCommandStates
{
    TActionState Open, DecrOpen, DecrSaveAs, SaveAs, AddAttachm, Delete, AttManager;
};
TAttachmentCommandStates AttachmentCommandStates(const TAttachmentCommandInput &In);

// True when opening the file would run code rather than show a document: programs, scripts,
// desktop entries, files with an execute bit, and types whose MIME type runs (by content and name).
// Such files are started only after the user confirms.
bool FileRunsCode(const QString &FileName);

// Turns a press in a list into a drag: a hold of 500 ms starts one, and a move out of the drag
// rectangle around the press point does once 200 ms have passed since the press; a button press
// or release, Escape or a lost capture ends the wait without a drag. Times in milliseconds of any
// one clock (the caller's, so tests inject theirs).
class TDragStartDetector
{
public:
    enum TResult { Waiting, StartDrag, NoDrag };
    static constexpr qint64 HoldMs = 500;
    static constexpr qint64 MoveAfterMs = 200;

    void Press(QPoint Point, qint64 Now, QSize DragDistance);
    TResult Move(QPoint Point, qint64 Now);
    // Called by the caller's timer; StartDrag once the hold has lasted long enough.
    TResult Tick(qint64 Now);
    TResult Cancel();
    bool Active() const { return m_active; }

private:
    bool m_active = false;
    QPoint m_start;
    QSize m_distance;
    qint64 m_startTime = 0;
};
