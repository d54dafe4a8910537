/*
 * Turns the notebooks pane's rows, keys and inputs into the forms of the shared ContainersPane
 * code, lets that code fill, count, order and delete, and converts the results back. Rows only
 * point at accounts and notebooks, so a rename made through a row changes the listed object itself
 * and is stored at once. The small predicates answer what the focused or hovered row permits, and
 * they treat a missing row or notebook as a normal case. The one long procedure lands dragged
 * notes in a notebook; there the order of the database steps matters.
 */
#include "modules/notes/core/notebooks_rules.h"

#include "app/core/language.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/accounts.h"
#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <QHash>

#include <algorithm>

namespace NotebooksPane {

namespace {

// A null notebook counts as read-only, so callers may pass a row's pointer unchecked, and a false
// result guarantees that the pointer can be used.
bool isReadOnly(const TTreeInfo *Notebook)
{
    return !Notebook || Notebook->ReadOnly();
}

ContainersPane::TPaneRow sharedRow(const TNotebooksRow &Row)
{
    // The kind is cast by number, so the values of both enums must stay aligned; the same holds
    // for the cast back in Key().
    return {ContainersPane::TRowKind(Row.Kind), Row.Account, Row.Notebook, Row.Expanded};
}

// A copy takes the pages as stored: a page loaded without its formatted text reads it first.
void loadPagesForCopy(TNote &Note)
{
    if (Note.Tabs().Count() == 0) {
        Note.LoadTabs(true);
        return;
    }
    for (int i = 0; i < Note.Tabs().Count(); ++i) {
        TNoteTab *page = Note.Tabs().Items(i);
        // An empty page that was modified is left alone, since loading the stored text would undo
        // an edit not yet stored.
        if (page->FormatedText().isEmpty() && !page->Modified())
            page->LoadFormatedText();
    }
}

} // namespace

// A colour's position is its menu entry number: NotebookColorMenu lists the table in this order
// and ColorOfMenuEntry indexes it the same way. Change NotebookColorCount together with the table,
// because an initializer list that is too short compiles and fills the rest with zeros.
const std::array<qint32, NotebookColorCount> NotebookColors = {
    0xE6C09A, 0x75D2F3, 0xA0D28A, 0xA6A6F4, 0xD3A6D6, 0xDFD099, 0x7FB8F1, 0xD1A8F2, 0xE1B29F,
    0xDFAFB4, 0x98B2D4, 0x82DAC1, 0x8BD5AB, 0xC2D488, 0xB5B5F1, 0xCFC9C3, NoColor,
};

qint32 TNotebooksRow::idAccount() const
{
    return ContainersPane::AccountIDOf(sharedRow(*this));
}

qint64 TNotebooksRow::idNotebook() const
{
    // 0 stands for no notebook, so account and add rows return it whatever their pointers hold.
    return Kind == TRowKind::Notebook && Notebook ? Notebook->idTree() : 0;
}

TRowKey TNotebooksRow::Key() const
{
    const ContainersPane::TRowKey key = ContainersPane::KeyOf(sharedRow(*this));
    return {TRowKind(key.Kind), key.ID};
}

void LoadNotebooksPaneData(TAccountList &Accounts, TNoteTreeInfoList &Notebooks, bool HidePrivate)
{
    ContainersPane::LoadPaneData(Accounts, Notebooks, HidePrivate);
}

qint64 TNotebooksFill::FocusedNotebookID() const
{
    const TNotebooksRow *row = FocusedRow();
    return row ? row->idNotebook() : 0;
}

TNotebooksFill FillNotebooksPane(const TAccountList &Accounts, const TNoteTreeInfoList &Notebooks,
                                 const TNotebooksFillInput &Input)
{
    ContainersPane::TPaneFillInput input;
    input.HidePrivate = Input.HidePrivate;
    // Only the pointer is handed on, so the caller's set has to live until the fill returns; null
    // means that no search is active.
    input.ContainersWithHits = Input.NotebooksWithHits;
    input.Wanted = ContainersPane::SharedKeys(Input.Wanted.Rows);
    input.FocusedContainerBefore = Input.FocusedNotebookBefore;
    input.ChooseFirst = Input.NotebookMode;
    return ContainersPane::ModuleFill<TNotebooksFill>(ContainersPane::FillPane(Accounts, Notebooks, input));
}

QSet<qint64> NotebooksWithSearchHits(const TNoteList &Notes, const std::function<bool(TNote &)> &Matches)
{
    QSet<qint64> hits;
    for (int i = 0; i < Notes.Count(); ++i) {
        TNote *note = Notes.Items(i);
        // The set is tested first because Matches may be costly. If the second of three notes in
        // notebook 7 matches, Matches runs twice and the third note is skipped.
        if (!hits.contains(note->idTree()) && Matches(*note))
            hits.insert(note->idTree());
    }
    return hits;
}

QString RowText(const TNotebooksRow &Row)
{
    return ContainersPane::RowText(sharedRow(Row));
}

int PaneCursor(const TNotebooksRow *Hovered)
{
    return Hovered && Hovered->Kind == TRowKind::AddRow ? AddRowCursor : 0;
}

int RowDragCursor(bool Copy)
{
    return Copy ? CopyDragCursor : MoveDragCursor;
}

std::vector<TColorMenuEntry> NotebookColorMenu(qint32 FocusedColor)
{
    std::vector<TColorMenuEntry> entries;
    for (qint32 color : NotebookColors)
        entries.push_back({color, color == NoColor ? LangText(899) : QString(), color == FocusedColor});
    // This entry lands at index 17, which is MoreColorsEntry. A focused colour outside the table
    // leaves every entry unchecked, this one included.
    entries.push_back({FocusedColor, LangText(1437), false});
    return entries;
}

std::optional<qint32> ColorOfMenuEntry(int Entry)
{
    // Entry 17 and negative entries give no value, while entry 16 gives NoColor, a real choice.
    // Callers must therefore test whether there is a value, not compare the colour.
    if (Entry < 0 || Entry >= NotebookColorCount)
        return std::nullopt;
    return NotebookColors[size_t(Entry)];
}

TNotebookCounts::TCounter TNotebookCounts::DatabaseCounter(TDB &DB)
{
    return ContainersPane::PaneCounter<TRowKey>(DB, CountNotesOfAccount, CountNotesOfTree);
}

TNotebookCounts::TAllCounter TNotebookCounts::DatabaseAllCounter(TDB &DB)
{
    // The connection is captured by reference, so it must outlive the returned counter.
    return [&DB] {
        // Both statements need the same Status filter, or an account's number would not match its
        // notebooks. Grouping yields no row for a notebook without live notes, so an empty
        // notebook is absent from the result and not listed with 0.
        return ContainersPane::ReadPaneCounts<TRowKey>(
            DB,
            QStringLiteral(
                "select idNoteTree, count(idNote) from NoteEditView where Status=0 group by idNoteTree"),
            QStringLiteral("select t.idAccount, count(n.idNote) from NoteEditView n join NoteTreeEditView t "
                           "on t.idNoteTree=n.idNoteTree where n.Status=0 group by t.idAccount"));
    };
}

QHash<TRowKey, int> TNotebookCounts::ListCounts(const TNoteList &Notes, const TNoteTreeInfoList &Notebooks)
{
    // Notes are tallied once per notebook and the tallies are then added up per account. With 3
    // notes in notebook 5 and 4 in notebook 6, both of account 1, the result is 3, 4 and 7 under
    // three keys.
    QHash<qint64, int> perNotebook;
    for (int i = 0; i < Notes.Count(); ++i)
        ++perNotebook[Notes.Items(i)->idTree()];
    QHash<TRowKey, int> counts;
    for (auto it = perNotebook.cbegin(); it != perNotebook.cend(); ++it)
        counts.insert(TRowKey{TRowKind::Notebook, it.key()}, it.value());
    for (int i = 0; i < Notebooks.Count(); ++i) {
        const TTreeInfo *notebook = Notebooks.Items(i);
        const int count = perNotebook.value(notebook->idTree(), 0);
        // Without this test the [] operator would create a zero entry for an account that has no
        // notes.
        if (count > 0)
            counts[TRowKey{TRowKind::Account, notebook->idAccount()}] += count;
    }
    return counts;
}

QString CountText(TNotebookCounts &Counts, const TNotebooksRow &Row, bool ShowCount)
{
    return ContainersPane::RowCountText(Counts, Row, ShowCount);
}

bool RowEditable(const TNotebooksRow &Row)
{
    switch (Row.Kind) {
    case TRowKind::Account:
        // The pointer is tested here because RenameRow relies on a true result to dereference it.
        return Row.Account && Row.idAccount() != LocalAccountID;
    case TRowKind::Notebook:
        return !isReadOnly(Row.Notebook);
    case TRowKind::AddRow:
        break;
    }
    return true;
}

QString TypedName(const QString &Text, bool CapitalizeFirstLetter)
{
    if (!CapitalizeFirstLetter || Text.isEmpty())
        return Text;
    return Text.left(1).toUpper() + Text.mid(1);
}

void RenameRow(const TNotebooksRow &Row, const QString &Text)
{
    // RowEditable accepts the add row, so it is refused by kind here; it would otherwise reach the
    // else branch, where its Notebook is null.
    if (Text.isEmpty() || Row.Kind == TRowKind::AddRow || !RowEditable(Row))
        return;
    if (Row.Kind == TRowKind::Account) {
        Row.Account->SetName(Text);
        Row.Account->Store(false);
    } else {
        Row.Notebook->SetName(Text);
        Row.Notebook->Store(false);
    }
}

void SetNotebookColor(TTreeInfo &Notebook, qint32 Color)
{
    if (Notebook.ReadOnly())
        return;
    Notebook.SetColor(Color);
    Notebook.Store(false);
}

TNotebookMenuStates NotebookMenuStates(const TNotebooksFill &Fill)
{
    TNotebookMenuStates states;
    const TNotebooksRow *focused = Fill.FocusedRow();
    if (!focused)
        return states;
    // The size test has to come first, as first() needs a non-empty list. Edit, colour and moving
    // act on a single notebook, so they also require that the selected row is the focused one;
    // renaming looks at the focused row alone.
    const bool onlySelected = Fill.Selected.size() == 1 && Fill.Selected.first() == Fill.Focused;
    const bool notebook = focused->Kind == TRowKind::Notebook;
    states.Edit = notebook && onlySelected;
    states.Color = states.Edit && !isReadOnly(focused->Notebook);
    states.Rename = RowEditable(*focused);
    states.MoveUp = notebook && onlySelected && Fill.PreviousSibling(Fill.Focused) >= 0;
    states.MoveDown = notebook && onlySelected && Fill.NextSibling(Fill.Focused) >= 0;
    return states;
}

bool NotebookDeleteEnabled(const TNotebooksFill &Fill, bool Editing, int WritableNotebooks)
{
    const TNotebooksRow *focused = Fill.FocusedRow();
    return !Editing && WritableNotebooks >= 2 && focused && focused->Kind == TRowKind::Notebook &&
           !isReadOnly(focused->Notebook);
}

int WritableNotebookCount(const TNoteTreeInfoList &Notebooks)
{
    return ContainersPane::WritableCount(Notebooks);
}

TDeleteQuestion NotebookDeleteQuestion(const TTreeInfo &Focused)
{
    return ContainersPane::DeleteQuestion(Focused);
}

void DeleteChosenNotebooks(TNoteTreeInfoList &Notebooks, const TNotebooksSelection &Chosen, bool Shift)
{
    ContainersPane::DeleteContainers(Notebooks, Chosen.NotebookIDsText(), Shift);
}

QString NewNotebookName(TNoteTreeInfoList &Notebooks)
{
    // The default name is set by AddNew, so a notebook is really added for a moment. Its name is
    // copied before the discard, after which probe must not be used.
    TTreeInfo *probe = Notebooks.AddNew();
    const QString name = probe->Name();
    DiscardNewNotebook(Notebooks, probe);
    return name;
}

TTreeInfo *AddNotebookFromAddRow(TNoteTreeInfoList &Notebooks, const QString &Name)
{
    // Tested before AddNew, so a refused name leaves no unnamed notebook in the list.
    if (Name.isEmpty())
        return nullptr;
    TTreeInfo *notebook = Notebooks.AddNew();
    notebook->SetidAccount(LocalAccountID);
    notebook->SetName(Name);
    notebook->Store(false);
    return notebook;
}

TTreeInfo *AddNewNotebook(TNoteTreeInfoList &Notebooks, qint32 idAccount)
{
    return ContainersPane::AddNew(Notebooks, idAccount);
}

void DiscardNewNotebook(TNoteTreeInfoList &Notebooks, TTreeInfo *Notebook)
{
    ContainersPane::DiscardNew(Notebooks, Notebook);
}

bool ClickChoosesOnly(const TNotebooksFill &Fill, int Row, bool Filling)
{
    // The range test guards the indexing below it, and a click beside the rows (-1) gives false.
    return !Filling && Row >= 0 && Row < int(Fill.Rows.size()) && Row != Fill.Focused &&
           Fill.Rows[size_t(Row)].Kind != TRowKind::AddRow;
}

bool RowFocusable(const TNotebooksRow &Row, bool LeftButtonDown)
{
    return Row.Kind != TRowKind::AddRow || LeftButtonDown;
}

bool FocusShowsNotes(const TNotebooksRow *Focused, bool Filling)
{
    // A null Focused still shows notes: only the add row and a running fill hold them back.
    return !Filling && !(Focused && Focused->Kind == TRowKind::AddRow);
}

TDblClickAction NotebooksDblClickAction(qint64 NowMs, qint64 LastMs, bool OnRow, const TNotebooksRow *Focused)
{
    // Comes before the row test, so a double click right after a fold cannot add a notebook by
    // landing on empty space.
    if (ContainersPane::DblClickIgnored(NowMs, LastMs))
        return TDblClickAction::Ignore;
    if (!OnRow)
        return TDblClickAction::AddNotebook;
    return Focused && Focused->Kind == TRowKind::Notebook ? TDblClickAction::EditNotebook
                                                          : TDblClickAction::Nothing;
}

TPaneOrder PaneOrder(const TNotebooksFill &Fill)
{
    std::vector<ContainersPane::TPaneRow> rows;
    rows.reserve(Fill.Rows.size());
    for (const TNotebooksRow &row : Fill.Rows)
        rows.push_back(sharedRow(row));
    return ContainersPane::PaneOrderOf(rows);
}

bool NotesDropAllowed(const TNotebooksRow *Target)
{
    return Target && Target->Kind == TRowKind::Notebook && !isReadOnly(Target->Notebook);
}

// Runs in three passes: collect the notes that land, detach children that stay behind (moves
// only), then set parent and notebook and store. Say note 10 has children 11 and 12, and 10 and 11
// are moved: 12 becomes a root note in the old notebook, 11 stays under 10, and 10 becomes a root
// note in the new one.
QList<qint64> DropNotesOnNotebook(TNoteList &Notes, const QList<qint64> &Dragged, qint32 idNotebook,
                                  bool Copy)
{
    // Dragged note id to the note that lands for it, so a landed child hangs under its landed parent.
    QHash<qint64, TNote *> landedFor;
    // Keeps the dragged order for the returned ids, which the hash above does not preserve.
    QList<TNote *> landed;
    for (qint64 id : Dragged) {
        auto *note = static_cast<TNote *>(Notes.FindItem(id));
        // Unknown and read-only notes are skipped, and a repeated id is taken once, so a copy
        // never yields two twins of one note.
        if (!note || note->ReadOnly() || landedFor.contains(id))
            continue;
        TNote *target = note;
        if (Copy) {
            // Must precede Assign, which takes over what the source holds in memory.
            loadPagesForCopy(*note);
            target = Notes.AddNew();
            target->Assign(*note, false);
        }
        landedFor.insert(id, target);
        landed << target;
    }
    if (landed.isEmpty())
        return {};

    // The database takes a note's children along into its new notebook: children that were not
    // dragged become root notes where they are first, so they stay.
    if (!Copy) {
        TDB *db = Notes.DB();
        QStringList staying;
        for (auto it = landedFor.cbegin(); it != landedFor.cend(); ++it) {
            // Children are looked up in the database, not in Notes, because a child need not be
            // loaded there.
            TSQL *sql = db->PrepareReadSQL(
                QStringLiteral("select idNote from NoteEditView where idParent=:P0 and Status=0"));
            sql->Params()[0].SetAsInt64(it.key());
            sql->ExecQuery();
            while (!sql->Eof()) {
                const qint64 child = sql->Fields(0).AsInt64();
                if (child != it.key() && !landedFor.contains(child))
                    staying << QString::number(child);
                sql->Next();
            }
            sql->Close();
        }
        if (!staying.isEmpty()) {
            // A separate list, since the staying children may be absent from Notes. It is stored
            // before Notes.Store below writes the new notebook, or the children would already have
            // moved along.
            TNoteList children(db);
            children.Load(staying.join(u','));
            for (int i = 0; i < children.Count(); ++i)
                children.Items(i)->SetidParent(0);
            children.Store(false);
            // Loaded copies of these children get the same parent, so the list agrees with what
            // was just stored.
            for (const QString &id : staying)
                if (auto *loaded = static_cast<TNote *>(Notes.FindItem(id.toLongLong())))
                    loaded->SetidParent(0);
        }
    }

    for (auto it = landedFor.cbegin(); it != landedFor.cend(); ++it) {
        auto *source = static_cast<TNote *>(Notes.FindItem(it.key()));
        TNote *note = it.value();
        // The hash is keyed by source ids, so the parent is looked up through the source note,
        // even for a copy.
        TNote *parent = landedFor.value(source->idParent(), nullptr);
        // A moved note whose parent landed too already names the right parent. A copy must be
        // pointed at its parent's copy, which has an id of its own.
        if (Copy || !parent)
            note->SetidParent(parent ? parent->idItem() : 0);
        note->SetidTree(idNotebook);
    }
    Notes.Store(false);
    QList<qint64> ids;
    for (TNote *note : landed)
        ids << note->idItem();
    return ids;
}

} // namespace NotebooksPane
