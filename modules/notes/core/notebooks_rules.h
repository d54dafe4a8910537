#pragma once

// What the notes window's notebooks pane decides without a display: its rows (accounts, their
// notebooks and the add row), which rows are chosen, the note counts beside them, renaming,
// colouring, the order of rows, deleting and adding notebooks, which of its commands are enabled,
// and what a drop of rows or of notes does. The window owns the account and notebook objects;
// rows point at them.
//
// Accounts and notebooks are numbered apart, so an account and a notebook may carry the same id:
// every key here names the kind beside the id.
//
// User-interface thread, with the window's connection.

#include "items/containers/containers_pane.h"

#include <QHash>
#include <QList>
#include <QRect>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class TAccount;
class TAccountList;
class TDB;
class TNote;
class TNoteList;
class TNoteTreeInfoList;
class TTreeInfo;

namespace NotebooksPane {

using ContainersPane::AddRowKind;

enum class TRowKind { Account, Notebook, AddRow };
static_assert(int(TRowKind::Notebook) == int(ContainersPane::TRowKind::Container) &&
              int(TRowKind::AddRow) == int(ContainersPane::TRowKind::AddRow));

using TRowKey = ContainersPane::TModuleRowKey<TRowKind>;

struct TNotebooksRow
{
    TRowKind Kind = TRowKind::AddRow;
    TAccount *Account = nullptr;   // account rows, and the account a notebook row hangs under
    TTreeInfo *Notebook = nullptr; // notebook rows
    bool Expanded = false;         // account rows: unfolded unless the user folded the account

    qint32 idAccount() const;
    qint64 idNotebook() const;
    TRowKey Key() const;
    quint8 KindByte() const { return Kind == TRowKind::AddRow ? AddRowKind : 0; }
    bool TopLevel() const { return Kind != TRowKind::Notebook; }
};

// The pane's chosen rows in the order the user chose them.
struct TNotebooksSelection : ContainersPane::TModuleSelection<TRowKey>
{
    bool HasNotebook(qint64 idNotebook) const { return HasContainer(idNotebook); }
    // The chosen notebooks as a comma list, for deleting: account rows never name a notebook.
    QString NotebookIDsText() const { return ContainerIDsText(); }
    // Apart from the accounts, as the test of which notes show takes them.
    QSet<qint32> NotebookIDs() const { return ContainerIDs(); }
};

// Loads the accounts and the notebooks (private ones only when they are shown); a database without
// any notebook gets one, stored here.
void LoadNotebooksPaneData(TAccountList &Accounts, TNoteTreeInfoList &Notebooks, bool HidePrivate);

// One refill of the pane.
// The focused account is the one above the focused row, account 1 when the add row comes first.
struct TNotebooksFill : ContainersPane::TModulePaneFill<TNotebooksRow, TNotebooksSelection, true>
{
    // 0 when nothing or an account is focused.
    qint64 FocusedNotebookID() const;
};

struct TNotebooksFillInput
{
    bool HidePrivate = false;
    // Set while a search text is given: the notebooks that hold a hit. Others are left out.
    const QSet<qint64> *NotebooksWithHits = nullptr;
    TNotebooksSelection Wanted;       // the rows to select
    qint64 FocusedNotebookBefore = 0; // selected when Wanted is empty
    // The notes shown are those of the chosen notebooks (no quick filter): something is chosen.
    bool NotebookMode = true;
};

// Accounts in their order, each with its shown notebooks in the notebooks' order, then the add row.
// An account without a shown notebook has no row; notebooks of an unknown account are not shown.
TNotebooksFill FillNotebooksPane(const TAccountList &Accounts, const TNoteTreeInfoList &Notebooks,
                                 const TNotebooksFillInput &Input);

// The ids of the notebooks that hold at least one of the loaded notes that Matches accepts: one pass
// over the notes, no note of a notebook already found is asked.
QSet<qint64> NotebooksWithSearchHits(const TNoteList &Notes, const std::function<bool(TNote &)> &Matches);

// The normal text of a row; the count is apart.
QString RowText(const TNotebooksRow &Row);

using TNotebooksRowMetrics = ContainersPane::TRowMetrics;
inline TNotebooksRowMetrics NotebooksRowMetrics(int DefaultHeight, bool FirstVisible, bool AddRow)
{
    return ContainersPane::RowMetrics(DefaultHeight, FirstVisible, AddRow);
}
inline QRect NotebookColorBar(const QRect &TextRect)
{
    return ContainersPane::ColorBar(TextRect);
}
inline constexpr int NotebookColorBarRadius = ContainersPane::ColorBarRadius;

// The program's cursors over the pane: the add row's, and the drag cursors of a move and a copy.
inline constexpr int AddRowCursor = 101;
inline constexpr int MoveDragCursor = 2;
inline constexpr int CopyDragCursor = 3;
// 0: the default cursor.
int PaneCursor(const TNotebooksRow *Hovered);
int RowDragCursor(bool Copy);

// The colours a notebook can take from its menu, blue-green-red; the last means none.
inline constexpr int NotebookColorCount = 17;
extern const std::array<qint32, NotebookColorCount> NotebookColors;
// The menu's entries: the table, then one that asks for any colour.
inline constexpr int MoreColorsEntry = NotebookColorCount;
struct TColorMenuEntry
{
    qint32 Color = 0; // the swatch; for the last entry the notebook's own colour
    QString Text;     // the no-colour entry and the last entry only
    bool Checked = false;
};
std::vector<TColorMenuEntry> NotebookColorMenu(qint32 FocusedColor);
// The colour an entry gives; none for the entry that opens the colour dialog.
std::optional<qint32> ColorOfMenuEntry(int Entry);

// The number of live notes of an account or notebook, read once per key until cleared (the window
// clears at every rebuild of the note tree and when counts are switched on or off).
class TNotebookCounts : public ContainersPane::TCountCache<TRowKey>
{
public:
    using TCountCache::TCountCache;
    // Counts read from the database, one row at a time, or all rows in two grouped statements (a
    // statement per row would read the notes once per row).
    static TCounter DatabaseCounter(TDB &DB);
    static TAllCounter DatabaseAllCounter(TDB &DB);
    // Counts of the notes loaded in memory (every live note the user reads): no statement at all.
    // An account counts the notes of its notebooks in the list; a note of an unknown notebook
    // counts for its notebook only.
    static QHash<TRowKey, int> ListCounts(const TNoteList &Notes, const TNoteTreeInfoList &Notebooks);
};

// The static text of a row: its count, nothing for 0, for the add row or while counts are off
// (the database is not asked then).
QString CountText(TNotebookCounts &Counts, const TNotebooksRow &Row, bool ShowCount);
using ContainersPane::CountHint;

// Editing in place: the add row; a notebook that is not read-only; an account other than account 1.
bool RowEditable(const TNotebooksRow &Row);
// A typed name with its first letter made upper case when the user wants that.
QString TypedName(const QString &Text, bool CapitalizeFirstLetter);
// Stores the new name of an editable account or notebook row; an empty name changes nothing.
void RenameRow(const TNotebooksRow &Row, const QString &Text);
// Stores a notebook's new colour (NoColor: none); nothing for a read-only notebook.
void SetNotebookColor(TTreeInfo &Notebook, qint32 Color);

struct TNotebookMenuStates
{
    bool Edit = false;
    bool Color = false;
    bool Rename = false;
    bool MoveUp = false;
    bool MoveDown = false;
};
TNotebookMenuStates NotebookMenuStates(const TNotebooksFill &Fill);
// WritableNotebooks counts the notebooks of the pane's notebook list that are not read-only: the
// last one is never deleted.
bool NotebookDeleteEnabled(const TNotebooksFill &Fill, bool Editing, int WritableNotebooks);
int WritableNotebookCount(const TNoteTreeInfoList &Notebooks);

using ContainersPane::TDeleteQuestion;
TDeleteQuestion NotebookDeleteQuestion(const TTreeInfo &Focused);
// Deletes the chosen notebooks with their notes: to the trash, for good when Shift was held.
// Read-only notebooks stay.
void DeleteChosenNotebooks(TNoteTreeInfoList &Notebooks, const TNotebooksSelection &Chosen, bool Shift);

// The name the add row's editor starts with: a new notebook's default name (nothing is added).
QString NewNotebookName(TNoteTreeInfoList &Notebooks);
// The add row's typed name: a notebook of that name in the local account, stored; null for an empty
// name. The window then chooses it.
TTreeInfo *AddNotebookFromAddRow(TNoteTreeInfoList &Notebooks, const QString &Name);
// The menu's new notebook, in the focused row's account, appended and not stored: the properties
// dialog stores it on OK; on Cancel DiscardNewNotebook takes it out again.
TTreeInfo *AddNewNotebook(TNoteTreeInfoList &Notebooks, qint32 idAccount);
void DiscardNewNotebook(TNoteTreeInfoList &Notebooks, TTreeInfo *Notebook);
using ContainersPane::StoreAccountFolded;

// A click on a row other than the focused one and other than the add row chooses only that row
// and focuses it; not while the pane is filled.
bool ClickChoosesOnly(const TNotebooksFill &Fill, int Row, bool Filling);
// The add row takes the focus only from a click (left button down), never from the keyboard.
bool RowFocusable(const TNotebooksRow &Row, bool LeftButtonDown);
// A newly focused row shows the chosen notebooks' notes (quick filter off, the show timer
// restarted), except while the pane is filled or for the add row.
bool FocusShowsNotes(const TNotebooksRow *Focused, bool Filling);
inline constexpr int NotebookFilterType = -1;
inline constexpr int ShowNotesDelayMs = 200;

// Double clicks within a second of a fold or of the previous double click are ignored. LastMs:
// the later of the two on the same clock as NowMs, negative when neither happened yet.
enum class TDblClickAction { Ignore, AddNotebook, EditNotebook, Nothing };
TDblClickAction NotebooksDblClickAction(qint64 NowMs, qint64 LastMs, bool OnRow,
                                        const TNotebooksRow *Focused);

// The pane's rows as the tree they form, for moving them. Points at the window's objects.
using ContainersPane::TPaneAccount;
using ContainersPane::TPaneOrder;
TPaneOrder PaneOrder(const TNotebooksFill &Fill);

// Moves the row one place up (-1) or down (+1) among its siblings; false when it has none there.
using ContainersPane::MoveRow;

using ContainersPane::TDropPos;
// An account row lands only above or below another account row; a notebook row only on an account
// row, or above or below another notebook row. Every dragged row must land; none on itself.
using ContainersPane::RowsDropAllowed;
// Moves the dragged rows (accounts first, then notebooks, each in the given order) to the drop
// position, where they keep that order; a notebook takes the account it lands in. Copy: each
// dragged notebook stays and an empty twin (its settings, none of its notes), new in Notebooks,
// lands instead. False, and nothing changed, when refused.
using ContainersPane::DropRows;
// Writes the row order into the notebooks' and accounts' order (and each notebook's account) and
// stores the notebooks and the accounts' order.
using ContainersPane::StorePaneOrder;

// Notes dragged from the note tree land only on a notebook that is not read-only.
bool NotesDropAllowed(const TNotebooksRow *Target);
// Moves (or with Copy copies, with their pages) the dragged notes that are not read-only into the
// target notebook and stores the loaded notes. Sub-notes that were not dragged stay where they are;
// a landed note whose parent did not land with it becomes a root note there. The ids of the notes
// that are now in the notebook: the moved ones or the new copies, in the dragged order.
QList<qint64> DropNotesOnNotebook(TNoteList &Notes, const QList<qint64> &Dragged, qint32 idNotebook,
                                  bool Copy);

} // namespace NotebooksPane
