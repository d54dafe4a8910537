// The notes window's note commands: adding, deleting, indenting, moving, sorting, expanding,
// properties, editor windows, favourites, read-only, icons, undo and redo, and the rows' menu with
// its enabling. The decisions are the notes core's (note_command_rules.h).

#include "modules/notes/notes_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/undo_stack.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_services.h"
#include "items/core/undo_database.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/views/tree_views.h"
#include "items/views/view.h"
#include "modules/notes/core/note_command_rules.h"
#include "modules/notes/core/note_tree_rules.h"
#include "modules/notes/note_prop_dialog.h"
#include "modules/notes/note_tree_rows.h"
#include "modules/notes/notes_services.h"
#include "ui/common/calendar_logic.h"
#include "ui/common/view_load_threads.h"
#include "ui/common/item_status_menu.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

// The actions of the window: name, caption, tip (0: the caption's own, by the tag rule). Indent and
// outdent share their captions with the to-do window, whose tips speak of to-dos.
const struct TCommandRow
{
    // Becomes the action's object name, the key CommandAction finds it by, so two rows must not
    // share one.
    const char *Name;
    // Caption text id; its negative is kept as the action's tag.
    int Text;
    // Applied in commandsLanguageChanged, which passes over the rows that leave it 0.
    int Tip = 0;
} commandRows[] = {
    {"AddToRoot", 410},    {"AddAsChild", 1921}, {"AddAsSibling", 3265}, {"Edit", 3260},
    {"Modify", 184},       {"Delete", 802},      {"DeleteTB", 802},      {"Right", 1922, 19728},
    {"Left", 1923, 19729}, {"Up", 1936},         {"Down", 1937},         {"ExpandCollapseAll", 527},
    {"Favorite", 16166},   {"ReadOnly", 3456},   {"RemoveIcon", 2513},   {"Undo", 111},
    {"Redo", 112},
};

// The sort entries: field, caption.
const struct TSortRow
{
    // Compared with the absolute value of the view's sort field, whose sign carries the direction;
    // 0 is the notes' own order.
    int Field;
    int Text;
} sortRows[] = {{3, 1902}, {2, 186}, {4, 185}, {0, 2004}};

// Handed to treeMove as a plain int, because the enum is local to this source file.
enum TMove { moveRight, moveLeft, moveUp, moveDown };

} // namespace

void TNotesForm::commandsLanguageChanged()
{
    // Sets the tips in the current language: Right gets text 19728 and Left 19729, while a row
    // such as Up, with Tip 0, is left as it is.
    for (const TCommandRow &row : commandRows)
        if (row.Tip != 0)
            CommandAction(row.Name)->setToolTip(LangText(row.Tip));
}

QAction *TNotesForm::CommandAction(const char *Name) const
{
    // Null when the window has no direct child action of that name. Callers use the result
    // unchecked, so an action must exist, with exactly this object name, before its first use.
    return findChild<QAction *>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
}

void TNotesForm::setupCommands()
{
    // Asks for the keys held at this moment, not at the last event. It is a replaceable function:
    // CutMIClick swaps in one that reports no keys, so that its delete cannot turn final.
    CommandModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    for (const TCommandRow &row : commandRows) {
        auto *action = new QAction(LangText(row.Text), this);
        action->setObjectName(QLatin1String(row.Name));
        // The negated text id, so Delete with caption 802 carries tag -802.
        SetTag(action, -row.Text);
        // The keys work wherever the focus is inside the window; a text field takes its own first.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut with a widget context works through the widget that holds the action, so the
        // action has to be added to the window and not merely be owned by it.
        addAction(action);
    }
    // Has to come before fillNotePM and UpdateCommands: those look up PickIcon, Sticky, LeafAdd,
    // SelectAll and AccessToggle, which are not in commandRows.
    setupMoreCommands();
    for (const char *name : {"Favorite", "ReadOnly"})
        CommandAction(name)->setCheckable(true);
    // Shift+Del deletes for good: the command reads the keys held.
    CommandAction("Delete")->setShortcuts(
        {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
    CommandAction("Undo")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    CommandAction("Redo")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));

    // The inner lambda drops the checked flag that triggered sends, since the handlers take no
    // argument.
    const auto bind = [this](const char *Name, void (TNotesForm::*Run)()) {
        connect(CommandAction(Name), &QAction::triggered, this, [this, Run] { (this->*Run)(); });
    };
    bind("AddToRoot", &TNotesForm::AddToRootMIClick);
    bind("AddAsChild", &TNotesForm::AddMIClick);
    bind("AddAsSibling", &TNotesForm::AddSibSBClick);
    bind("Edit", &TNotesForm::EditMIClick);
    bind("Modify", &TNotesForm::ModifyMIClick);
    bind("Delete", &TNotesForm::DeleteMIClick);
    bind("DeleteTB", &TNotesForm::DeleteMIClick);
    bind("Right", &TNotesForm::RightSBClick);
    bind("Left", &TNotesForm::LeftSBClick);
    bind("Up", &TNotesForm::UpSBClick);
    bind("Down", &TNotesForm::DownSBClick);
    bind("ExpandCollapseAll", &TNotesForm::ExpandCollapseMIClick);
    bind("Favorite", &TNotesForm::FavoriteExecute);
    bind("ReadOnly", &TNotesForm::ReadOnlyMIClick);
    bind("RemoveIcon", &TNotesForm::RemoveIconExecute);
    bind("Undo", &TNotesForm::UndoExecute);
    bind("Redo", &TNotesForm::RedoExecute);

    // Needs the actions made above, because the menu shows these same objects instead of copies.
    fillNotePM();

    // The states follow the focus, the selection and the rebuilds once the events of a change have
    // run, so that a key finds its command enabled or not as the menus show it.
    FCommandUpdateTimer = new QTimer(this);
    // Starting a running timer only restarts it, so several signals from one change end in a
    // single update. Moving to another row, for instance, sends both currentChanged and
    // selectionChanged, yet UpdateCommands runs once after them.
    FCommandUpdateTimer->setSingleShot(true);
    FCommandUpdateTimer->setInterval(0);
    // An open menu holds the focus while it shows: the states it opened with stay until it closes
    // (the focus coming back runs the update again).
    connect(FCommandUpdateTimer, &QTimer::timeout, this, [this] {
        if (!QApplication::activePopupWidget())
            UpdateCommands();
    });
    // The timer is also the context object of the connections below. They end when it is deleted,
    // so the application's focus signal, which outlives the window, cannot reach a dead timer.
    QTimer *timer = FCommandUpdateTimer;
    const auto later = [timer] { timer->start(); };
    connect(qApp, &QApplication::focusChanged, timer, later);
    connect(this, &TNotesForm::treeRebuilt, timer, later);
    connect(NotesVT->selectionModel(), &QItemSelectionModel::selectionChanged, timer, later);
    connect(NotesVT->selectionModel(), &QItemSelectionModel::currentChanged, timer, later);
    // Run directly this once, so the states are right before the first event is handled.
    UpdateCommands();
}

void TNotesForm::fillNotePM()
{
    // The section folds come first (made with the tree); the note entries follow.
    NotePM->addSeparator();
    // The menu has an edit entry of its own beside the Edit action, because UpdateCommands enables
    // the two by different states. PropMI below stands apart from Modify likewise: it is hidden,
    // where Modify is disabled.
    EditNoteMI = new QAction(LangText(3260), NotePM);
    EditNoteMI->setObjectName(QStringLiteral("EditNoteMI"));
    SetTag(EditNoteMI, -3260);
    connect(EditNoteMI, &QAction::triggered, this, [this] { EditMIClick(); });
    NotePM->addAction(EditNoteMI);
    NotePM->addAction(CommandAction("AddAsChild"));
    NotePM->addAction(CommandAction("AddAsSibling"));
    NotePM->addSeparator();
    // The menu is filled once. An action that is still null at this point gets no entry here, so
    // the clipboard commands must be made before setupCommands runs if they are to show.
    for (QAction *action : {Cut, Copy, Paste, CopyLink})
        if (action)
            NotePM->addAction(action);
    NotePM->addAction(CommandAction("Delete"));
    NotePM->addSeparator();
    if (TagsMI)
        NotePM->addMenu(TagsMI);
    if (FormatFontSMI)
        NotePM->addMenu(FormatFontSMI);
    StatusMI = NotePM->addMenu(LangText(242));
    StatusMI->setObjectName(QStringLiteral("StatusMI"));
    SetTag(StatusMI->menuAction(), -242);
    // Built anew at each opening, so the entries follow the note focused at that time and whether
    // there is a selection.
    connect(StatusMI, &QMenu::aboutToShow, this, [this] {
        BuildItemStatusSubmenu(StatusMI, FocusedNote(), !GetSelection(true).isEmpty(),
                               [this](int Status) { StatusMIClick(Status); });
    });
    IconSMI = NotePM->addMenu(LangText(2307));
    IconSMI->setObjectName(QStringLiteral("IconSMI"));
    SetTag(IconSMI->menuAction(), -2307);
    IconSMI->addAction(CommandAction("PickIcon"));
    IconSMI->addAction(CommandAction("RemoveIcon"));
    NotePM->addAction(CommandAction("Favorite"));
    NotePM->addAction(CommandAction("ReadOnly"));
    NotePM->addAction(CommandAction("Sticky"));
    NotePM->addSeparator();
    SortMI = NotePM->addMenu(LangText(8614));
    SortMI->setObjectName(QStringLiteral("SortMI"));
    SetTag(SortMI->menuAction(), -8614);
    for (const TSortRow &row : sortRows) {
        QAction *entry = SortMI->addAction(LangText(row.Text));
        // Being checkable is also what tells a sort field from the other entries when the menu
        // opens.
        entry->setCheckable(true);
        entry->setData(row.Field);
        SetTag(entry, -row.Text);
        // The field is copied into the lambda, so the handler does not depend on the loop
        // variable.
        connect(entry, &QAction::triggered, this, [this, Field = row.Field] { SortMIClick(Field); });
    }
    SortMI->addSeparator();
    SortSubItemsNameMI = SortMI->addAction(LangText(6688));
    SortSubItemsNameMI->setObjectName(QStringLiteral("SortSubItemsNameMI"));
    SetTag(SortSubItemsNameMI, -6688);
    connect(SortSubItemsNameMI, &QAction::triggered, this, [this] { SortSubItemsNameMIClick(); });
    connect(SortMI, &QMenu::aboutToShow, this, [this] {
        // The checked entry names its direction.
        const int field = FView->SortField();
        // The list also holds the separator and the sub-items entry, which are not checkable and
        // keep their captions.
        for (QAction *entry : SortMI->actions()) {
            if (!entry->isCheckable())
                continue;
            const int entryField = entry->data().toInt();
            // With a sort field of -2 the entry whose data is 2 is checked and gets an arrow for
            // the negative direction; the entries for 3, 4 and 0 are unchecked. Setting the mark
            // here also overrides the toggle that Qt makes when a checkable entry is clicked.
            const bool checked = std::abs(field) == entryField;
            entry->setChecked(checked);
            // Taken afresh from the text id in the tag, not from the shown text, or an arrow would
            // be added to the last one at each opening.
            QString caption = LangText(-Tag(entry));
            if (checked)
                caption += Notes::NoteSortArrow(field);
            entry->setText(caption);
        }
    });
    NotePM->addAction(CommandAction("ExpandCollapseAll"));
    if (ConvertToSMI)
        NotePM->addMenu(ConvertToSMI);
    for (QAction *action : {SendMail, Print, WordsCount})
        if (action)
            NotePM->addAction(action);
    NotePM->addSeparator();
    PropMI = new QAction(LangText(184), NotePM);
    PropMI->setObjectName(QStringLiteral("PropMI"));
    SetTag(PropMI, -184);
    connect(PropMI, &QAction::triggered, this, [this] { ModifyMIClick(); });
    NotePM->addAction(PropMI);
    // The mouse position is turned into viewport coordinates, which indexAt expects in
    // NotePMPopup.
    connect(NotePM, &QMenu::aboutToShow, this,
            [this] { NotePMPopup(NotesVT->viewport()->mapFromGlobal(QCursor::pos())); });
}

// Works in three steps: the window's state is gathered into a plain input,
// Notes::NoteCommandStates decides, and the answers are put on the actions and menus. A new rule
// belongs in the notes core; a new fact it needs is gathered here. It changes no note, so it may
// be run at will.
void TNotesForm::UpdateCommands()
{
    Notes::TNoteCommandInput in;
    in.FilterType = Settings::Notes.FilterType;
    // The rows' menu takes the focus while it is open; its entries act on the tree's selection.
    in.TreeFocused = NotesVT->hasFocus() || NotePM->isVisible();
    in.TreeReadOnly = FocusedTreeReadOnly();
    TNote *focused = FocusedNote();
    TTreeNode *node = NotesModel->nodeOf(NotesVT->currentIndex());
    in.HasFocused = focused != nullptr;
    if (focused) {
        in.FocusedReadOnly = focused->ReadOnly();
        in.FocusedOwnReadOnly = focused->StatusReadOnly();
        in.FocusedNetworkReadOnly = focused->NetworkReadOnly();
        in.FocusedFavorite = focused->Favorite();
        in.FocusedPrivate = focused->Status() == isPrivate;
        // A note with id 0 has not been stored yet and counts as not sticky, without being asked.
        in.FocusedSticky = focused->idItem() != 0 && focused->IsSticky();
        in.FocusedHasChildren = node->childCount() > 0;
        // Only note rows count: the tree may hold rows of its own around them.
        const TTreeNode *before = node->previousSibling();
        while (before && !NodeNote(before))
            before = before->previousSibling();
        const TTreeNode *after = node->nextSibling();
        while (after && !NodeNote(after))
            after = after->nextSibling();
        // With the rows section, A, B and A focused, the walk back passes the section and ends at
        // null, so A is the first sibling; the walk forward stops at B, so it has a next one.
        in.FocusedIsFirstSibling = before == nullptr;
        in.FocusedHasNextSibling = after != nullptr;
    }
    // Rows without a note are not counted: a selection of one section row leaves Selected at 0.
    for (const QModelIndex &row : NotesVT->selectionModel()->selectedRows())
        if (TNote *note = NodeNote(NotesModel->nodeOf(row))) {
            ++in.Selected;
            in.SelectionHasReadOnly = in.SelectionHasReadOnly || note->ReadOnly();
            // An icon index of -1 means no icon, the value RemoveIconExecute sets.
            in.SelectionHasIcon = in.SelectionHasIcon || note->IconIndex() != -1;
        }
    in.MultiUser = ItemStatusValues().MultiUserMode();
    // The count is tested first, so with no note selected the tree's own checks are skipped.
    in.CanIndent = in.Selected > 0 && CanIndentSelection(NotesVT);
    in.CanOutdent = in.Selected > 0 && CanOutdentSelection(NotesVT);
    in.Editing = NotesVT->IsEditing();
    in.NoteRows = DisplayedNoteCount();
    const Notes::TNoteCommandStates s = Notes::NoteCommandStates(in);

    CommandAction("AddToRoot")->setEnabled(s.AddToRoot);
    CommandAction("AddAsChild")->setEnabled(s.AddAsChild);
    CommandAction("AddAsSibling")->setEnabled(s.AddAsSibling);
    CommandAction("Right")->setEnabled(s.Right);
    CommandAction("Left")->setEnabled(s.Left);
    CommandAction("Up")->setEnabled(s.Up);
    CommandAction("Down")->setEnabled(s.Down);
    CommandAction("Edit")->setEnabled(s.Edit);
    CommandAction("Modify")->setEnabled(s.Modify);
    // This action also serves text fields: with the focus outside the tree it is enabled when the
    // active edit has something to delete, and DeleteMIClick then tries that edit first. DeleteTB
    // follows the notes' state alone.
    CommandAction("Delete")->setEnabled(s.Delete || (!in.TreeFocused && ActiveEditCanDelete()));
    CommandAction("DeleteTB")->setEnabled(s.DeleteTB);
    CommandAction("ExpandCollapseAll")->setEnabled(s.ExpandCollapseAll);
    // The two flags share one visibility and one enabled state; just their check marks differ.
    for (const char *name : {"Favorite", "ReadOnly"}) {
        QAction *action = CommandAction(name);
        action->setVisible(s.FavoriteVisible);
        action->setEnabled(s.Favorite);
    }
    CommandAction("Favorite")->setChecked(s.FavoriteChecked);
    CommandAction("ReadOnly")->setChecked(s.ReadOnlyChecked);
    CommandAction("RemoveIcon")->setEnabled(s.RemoveIcon);
    const bool ownUndo = !in.TreeFocused;
    // Enabled by either source: a step on the notes' stack, or a text field that can undo while
    // the tree does not have the keyboard. UndoExecute asks the text field first.
    CommandAction("Undo")->setEnabled((NoteUndoStack && NoteUndoStack->CanUndo()) ||
                                      (ownUndo && ActiveEditCanUndo()));
    CommandAction("Redo")->setEnabled(NoteUndoStack && NoteUndoStack->CanRedo());
    // This and the following menu members are tested because they may still be null when an update
    // runs.
    if (SortMI)
        SortMI->setEnabled(s.Sort);
    if (EditNoteMI)
        EditNoteMI->setEnabled(s.EditNoteMI);
    if (IconSMI)
        IconSMI->menuAction()->setVisible(s.IconSMIVisible);
    if (SortSubItemsNameMI)
        SortSubItemsNameMI->setVisible(s.SortSubItemsVisible);
    if (PropMI)
        PropMI->setVisible(s.PropMIVisible);
    if (StatusMI)
        StatusMI->menuAction()->setVisible(s.StatusMIVisible);
    if (TagsMI)
        TagsMI->menuAction()->setVisible(s.StatusMIVisible);
    if (ConvertToSMI)
        ConvertToSMI->setEnabled(s.ConvertEnabled);
    if (FormatFontSMI)
        FormatFontSMI->menuAction()->setVisible(in.HasFocused);
    CommandAction("PickIcon")->setEnabled(true);
    CommandAction("LeafAdd")->setEnabled(s.LeafAdd);
    CommandAction("SelectAll")->setEnabled(in.TreeFocused || ActiveEditCanSelectAll());
    CommandAction("Sticky")->setEnabled(s.Sticky);
    CommandAction("Sticky")->setChecked(s.StickyChecked);
    CommandAction("AccessToggle")->setEnabled(s.AccessToggle);
    CommandAction("AccessToggle")->setChecked(s.AccessToggleChecked);
    UpdateFormatCommands();
}

void TNotesForm::NotePMPopup(const QPoint &Pos)
{
    // Called directly and not through the timer: the timer's turn would come with the menu already
    // open, and it does nothing while a popup is active.
    UpdateCommands();
    // The section folds belong to section rows only.
    const TTreeNode *under = NotesModel->nodeOf(NotesVT->indexAt(Pos));
    // A click below the last row gives no node, so the fold entries are hidden there too.
    const bool section = under && Notes::NoteRowIsSection(under->kind);
    GrCollapseMI->setVisible(section);
    GrExpandMI->setVisible(section);
}

int TNotesForm::askCommand(int TextID, int TitleID, unsigned Flags)
{
    const QString text = LangText(TextID);
    const QString title = LangText(TitleID);
    // A hook that is set answers in place of the message box. It has to return a button id such as
    // IDYES, which DeleteMIClick compares against.
    return CommandsMessageHook ? CommandsMessageHook(text, title, Flags)
                               : ShowWindowMessageBox(this, text, title, Flags);
}

void TNotesForm::storeLoadedNotes()
{
    Notes().Store(false);
}

// ---- adding

qint64 TNotesForm::AddNote(TTreeNode *Parent, int Index)
{
    // Adds a note under Parent at place Index, or after its siblings when Index is negative, and
    // returns its id, or 0 if the dialog was not confirmed. The editor's pending text is stored
    // first, because the rebuilds at the end can show another note.
    RichEditFrame1->SaveNote();
    findNotesChanged();
    // The dialog and the store run the event loop while the new note is only ours.
    TMergeHold hold(*this);
    TNoteList &notes = Notes();
    TNote *note = notes.AddNew();
    // The root, a null parent and a row that shows no note all lead to parent id 0, which makes a
    // top-level note. AddSibSBClick relies on this when it passes the parent of a top-level row.
    const TNote *parentNote = Parent && Parent != NotesModel->root() ? NodeNote(Parent) : nullptr;
    note->SetidParent(parentNote ? parentNote->idItem() : 0);
    note->SetidTree(TreeForNewNote());
    std::vector<TNote *> moved;
    if (Index < 0) {
        std::vector<int> level;
        for (int i = 0; i < notes.Count(); ++i) {
            TNote *other = notes.Items(i);
            // The notebook is compared as well as the parent, since the top-level notes of
            // different notebooks all have parent 0.
            if (other != note && other->idParent() == note->idParent() && other->idTree() == note->idTree())
                level.push_back(other->Index());
        }
        Index = Notes::NoteNextIndex(level);
    } else {
        // Room at the asked place: the siblings from there on move one down.
        for (int i = 0; i < notes.Count(); ++i) {
            TNote *other = notes.Items(i);
            if (other != note && other->idParent() == note->idParent() && other->idTree() == note->idTree() &&
                other->Index() >= Index) {
                // With siblings at 0, 1, 2 and Index 1 they become 0, 2, 3 and the new note takes
                // 1. This happens in memory; storeLoadedNotes writes it once the dialog is
                // confirmed. The notes touched are remembered so that a cancel can move them back.
                other->SetIndex(other->Index() + 1);
                moved.push_back(other);
            }
        }
    }
    note->SetIndex(Index);
    // The note gets its first page before the dialog opens.
    note->Tabs().AddNew();
    const bool stored = NotePropertiesHook
                            ? NotePropertiesHook(note)
                            : ShowNotePropertiesDialog(note, nullptr, NoteUndoStack, false, this);
    if (!stored) {
        // Never stored: the list forgets it, and the siblings keep their stored places.
        notes.Delete(notes.IndexOfItem(note));
        // Reverses the shift exactly: the siblings at 2 and 3 return to 1 and 2. When the note was
        // to go last, nothing was moved and the list is empty.
        for (TNote *other : moved)
            other->SetIndex(other->Index() - 1);
        return 0;
    }
    // Pages that still have id 0 have not been stored, so they are stored one by one here.
    for (int i = 0; i < note->Tabs().Count(); ++i)
        if (note->Tabs().Items(i)->idItem() == 0)
            note->Tabs().Items(i)->Store(false);
    storeLoadedNotes();
    const qint64 id = note->idItem();
    const QString ids = QString::number(id);
    // A filter might leave the new note out, so it is switched back to nqfAll. The id is put into
    // FSelectedIDs before UpdateData so that the reload can select the note.
    if (Settings::Notes.FilterType > 0) {
        Settings::Notes.FilterType = Notes::nqfAll;
        FSelectedIDs = {ids};
        UpdateData();
    } else if (note->idTree() == FocusedTreeID()) {
        FFocusEditor = note->ReadOnly() ? 0 : 1;
        RebuildNoteTree(false, ids);
    } else {
        // The pane moves to the note's notebook (it takes notebook ids); the note is then selected
        // there.
        FFocusEditor = note->ReadOnly() ? 0 : 1;
        LoadTreesPane(QString::number(note->idTree()));
        RebuildNoteTree(false, ids);
    }
    return id;
}

namespace {

// The top-level row above Node (Node itself at the top).
TTreeNode *topLevelRow(TTreeNode *Node, const TTreeNode *Root)
{
    // For root > A > B > C, starting at C climbs to B and then A, and stops there because A's
    // parent is the root. A null Node comes back as null.
    while (Node && Node->parent && Node->parent != Root)
        Node = Node->parent;
    return Node;
}

} // namespace

void TNotesForm::AddToRootMIClick()
{
    // A disabled action does not send triggered, but this method can also be called directly; the
    // test covers that way in.
    if (!CommandAction("AddToRoot")->isEnabled())
        return;
    RichEditFrame1->SaveNote();
    Notes::TNoteAddInput in;
    in.Kind = Notes::TNoteAddKind::Root;
    in.SortField = FView->SortField();
    TNote *focused = FocusedNote();
    in.HasFocused = focused != nullptr;
    // The place of the focused note's top-level row matters only in the notes' own order. Under
    // another sort field the rows' order says nothing about the stored indexes, so they are left
    // alone.
    if (focused && in.SortField == 0) {
        // The places are the rows' order first.
        StoreNodeOrder(NotesVT);
        storeLoadedNotes();
        TTreeNode *top = topLevelRow(NotesModel->nodeOf(NotesVT->currentIndex()), NotesModel->root());
        if (TNote *topNote = NodeNote(top))
            in.FocusedTopIndex = topNote->Index();
        else
            in.HasFocused = false;
    }
    // A null parent makes it a top-level note.
    AddNote(nullptr, Notes::NoteAddIndex(in));
}

void TNotesForm::AddMIClick()
{
    if (!CommandAction("AddAsChild")->isEnabled() || !FocusedNote())
        return;
    // -1 lets AddNote put the new note after the existing sub-notes.
    AddNote(NotesModel->nodeOf(NotesVT->currentIndex()), -1);
}

void TNotesForm::AddSibSBClick()
{
    TNote *focused = FocusedNote();
    if (!CommandAction("AddAsSibling")->isEnabled() || !focused)
        return;
    RichEditFrame1->SaveNote();
    Notes::TNoteAddInput in;
    in.Kind = Notes::TNoteAddKind::Sibling;
    in.SortField = FView->SortField();
    in.HasFocused = true;
    // In the notes' own order the indexes are first made to match the rows, so that the new note
    // lands beside the row the user sees.
    if (in.SortField == 0) {
        StoreNodeOrder(NotesVT);
        storeLoadedNotes();
    }
    // Read after StoreNodeOrder, which may have renumbered the note; an earlier value could point
    // to the wrong place.
    in.FocusedIndex = focused->Index();
    TTreeNode *node = NotesModel->nodeOf(NotesVT->currentIndex());
    // For a top-level row the parent is the tree's root, which AddNote turns into parent id 0.
    AddNote(node ? node->parent : nullptr, Notes::NoteAddIndex(in));
}

// ---- editing

void TNotesForm::EditMIClick()
{
    if (!CommandAction("Edit")->isEnabled())
        return;
    RichEditFrame1->SaveNote();
    // An optional callback: when it is not set, the command does no more than save the editor's
    // text.
    if (NotesServices().EditNotes)
        NotesServices().EditNotes(GetSelection(false));
}

void TNotesForm::ModifyMIClick()
{
    TNote *focused = FocusedNote();
    if (!focused)
        return;
    RichEditFrame1->SaveNote();
    const bool stored = NotePropertiesHook
                            ? NotePropertiesHook(focused)
                            : ShowNotePropertiesDialog(focused, nullptr, NoteUndoStack, false, this);
    if (!stored)
        return;
    // The id is kept as text because UpdateData reads the notes again, after which the focused
    // pointer must not be used.
    const QString ids = QString::number(focused->idItem());
    if (Settings::Notes.FilterType > 0) {
        FSelectedIDs = {ids};
        UpdateData();
    } else if (focused->idTree() == FocusedTreeID()) {
        RebuildNoteTree(false, ids);
    } else {
        // The dialog can move the note to another notebook; the pane then follows it there before
        // the notes are rebuilt, or the id would not be among the rows to select.
        LoadTreesPane(QString::number(focused->idTree()));
        RebuildNoteTree(false, ids);
    }
}

// ---- deleting

std::vector<TTreeItem *> TNotesForm::deleteRows() const
{
    // The pointers are borrowed from FRowItems, which keeps ownership. They hold until the rows
    // are rebuilt, so DeleteMIClick asks for them again after its question and does not keep the
    // first list.
    std::vector<TTreeItem *> items;
    items.reserve(FRowItems.size());
    for (const auto &row : FRowItems)
        items.push_back(row.get());
    return items;
}

QString TNotesForm::writableForDelete(const QString &IDs)
{
    // Narrows a comma-separated id list to what may be deleted. Ids that are not loaded, or that
    // belong to something other than a note, drop out here; the core then decides from each note's
    // parent and read-only state.
    std::vector<Notes::TNoteDeleteRow> rows;
    for (const QString &id : IDs.split(u',', Qt::SkipEmptyParts))
        if (auto *note = dynamic_cast<TNote *>(Notes().FindItem(id.toLongLong())))
            rows.push_back({note->idItem(), note->idParent(), note->ReadOnly()});
    QStringList ids;
    for (qint64 id : Notes::NoteWritableForDelete(rows))
        ids << QString::number(id);
    return ids.join(u',');
}

void TNotesForm::DeleteMIClick()
{
    // With the focus outside the tree, a text field that can delete takes the command and the
    // notes stay untouched.
    if (!NotesVT->hasFocus() && ActiveEditDelete())
        return;
    RichEditFrame1->SaveNote();
    // Shift held means a final delete; with no modifier function set, the delete counts as one to
    // the trash. The keys are read before the question, so what is held while answering does not
    // matter.
    const bool toTrash = !(CommandModifiers && (CommandModifiers() & Qt::ShiftModifier));
    const QString all = SelectedIDsWithChildren(NotesVT, deleteRows(), 0);
    if (all.isEmpty())
        return;
    // Compared with the full list as text below, so the two are equal only when every id was kept
    // in the same order.
    QString writable = writableForDelete(all);
    Notes::TNoteDeleteInput in;
    // A read-only note below a selected one counts as much as a selected one.
    in.HasReadOnly = SelectionHasReadOnly(NotesVT) || writable != all;
    in.WritableEmpty = writable.isEmpty();
    in.HasChildren = AnySelectedHasChildren(NotesVT);
    const Notes::TNoteDeleteQuestions asked = Notes::NoteDeleteQuestions(in);
    // A nonzero warning means that nothing will be deleted: the user can just acknowledge it.
    // Otherwise the delete goes on after a yes and after no other answer.
    if (asked.Warning != 0) {
        askCommand(asked.Warning, Notes::WarningTitleText, MB_ICONWARNING | MB_OK);
        return;
    }
    if (askCommand(asked.Question, Notes::ConfirmTitleText, MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    // The question may have waited while the tree changed.
    writable = writableForDelete(SelectedIDsWithChildren(NotesVT, deleteRows(), 0));
    if (writable.isEmpty())
        return;
    // Found before the delete, while the selected rows are still in the tree to search from; 0
    // means there is no such note, and the rebuild then gets an empty selection.
    const qint64 next = NextUnselectedItemID(NotesVT);
    // The notes go to the trash only if Shift was not held and the trash is enabled. With the
    // trash switched off, a plain Delete is final as well.
    Notes().DeleteItems(writable, toTrash && ItemModelSettings().TrashEnabled, false);
    findNotesChanged();
    PurgeNavHistory();
    RebuildNoteTree(false, next != 0 ? QString::number(next) : QString());
}

// ---- indenting and moving

void TNotesForm::treeMove(int Move)
{
    // The rows are moved in the tree first; StoreNodeOrder then carries the new order over to the
    // notes, and storeLoadedNotes writes them. The last two must stay in that order, or the old
    // places would be stored.
    RichEditFrame1->SaveNote();
    findNotesChanged();
    switch (Move) {
    case moveRight:
        // Leaves before anything is stored when the selection cannot go this way.
        if (!CanIndentSelection(NotesVT))
            return;
        IndentSelection(NotesVT);
        break;
    case moveLeft:
        if (!CanOutdentSelection(NotesVT))
            return;
        OutdentSelection(NotesVT);
        break;
    case moveUp:
    case moveDown:
        if (!FocusedNote())
            return;
        // Under another sort field the moved row would jump back at the next rebuild, because the
        // sort and not the stored index decides its place.
        if (FView->SortField() != 0) {
            // A move needs the notes' own order: the shown order becomes it.
            FView->SetSortField(0);
            try {
                FView->Store();
            } catch (const EViewError &) {
                // Kept in the window until the view can be stored.
            }
        }
        if (Move == moveUp)
            MoveSelectionUp(NotesVT);
        else
            MoveSelectionDown(NotesVT);
        RecalcNodeHeights(NotesVT);
        break;
    }
    StoreNodeOrder(NotesVT);
    storeLoadedNotes();
    UpdatePathBar();
    // Run at once, because a move can change what is possible next without changing the selection:
    // a note that has just become the first sibling can no longer go up.
    UpdateCommands();
}

void TNotesForm::RightSBClick()
{
    if (CommandAction("Right")->isEnabled())
        treeMove(moveRight);
}

void TNotesForm::LeftSBClick()
{
    if (CommandAction("Left")->isEnabled())
        treeMove(moveLeft);
}

void TNotesForm::UpSBClick()
{
    if (CommandAction("Up")->isEnabled())
        treeMove(moveUp);
}

void TNotesForm::DownSBClick()
{
    if (CommandAction("Down")->isEnabled())
        treeMove(moveDown);
}

// ---- sorting and folding

void TNotesForm::SortMIClick(int Field)
{
    // With these filters the choice is ignored and the view's sort field stays as it was.
    if (Settings::Notes.FilterType >= 2)
        return;
    RichEditFrame1->SaveNote();
    // The new value depends on both the current field and the chosen one, and its sign gives the
    // direction the menu's arrow shows.
    FView->SetSortField(Notes::NoteSortAfterChoice(FView->SortField(), Field));
    findNotesChanged();
    try {
        FView->Store();
    } catch (const EViewError &) {
        // Kept in the window until the view can be stored.
    }
    RebuildNoteTree(false, GetSelection(false));
}

void TNotesForm::SortSubItemsNameMIClick()
{
    TTreeNode *node = NotesModel->nodeOf(NotesVT->currentIndex());
    // Needs a focused note with at least one row below it; otherwise nothing is saved or sorted.
    if (!FocusedNote() || !node || node->childCount() == 0)
        return;
    RichEditFrame1->SaveNote();
    findNotesChanged();
    std::vector<TNote *> children;
    // Takes the direct sub-notes; deeper levels keep their order.
    for (int r = 0; r < node->childCount(); ++r)
        if (TNote *child = NodeNote(node->child(r)))
            children.push_back(child);
    // Titles are compared by the rules of the user's language. The sort is stable, so notes with
    // equal titles stay in the order they had: b, a(1), a(2) becomes a(1), a(2), b with the
    // indexes 0, 1, 2.
    std::stable_sort(children.begin(), children.end(), [](TNote *A, TNote *B) {
        return QString::localeAwareCompare(A->Title(), B->Title()) < 0;
    });
    // The sorted order becomes the notes' own order.
    for (int i = 0; i < int(children.size()); ++i)
        children[size_t(i)]->SetIndex(i);
    storeLoadedNotes();
    // The new indexes would not show under another sort field, so the view goes over to the notes'
    // own order. If it cannot be stored, the window still keeps field 0.
    if (FView->SortField() != 0) {
        FView->SetSortField(0);
        try {
            FView->Store();
        } catch (const EViewError &) {
        }
    }
    RebuildNoteTree(false, GetSelection(false));
}

void TNotesForm::ExpandCollapseMIClick()
{
    // A single open note with sub-notes is enough to make the command collapse; it expands when
    // none is open. An open section row does not count, though it is folded along with the rest.
    bool anyExpanded = false;
    for (TTreeNode *node : NotesModel->allNodes())
        if (NodeNote(node) && node->childCount() > 0 && NotesVT->isExpanded(NotesModel->indexOf(node)))
            anyExpanded = true;
    if (anyExpanded)
        NotesVT->collapseAll();
    else
        NotesVT->expandAll();
    // The loaded notes keep the state as well, so the flag is set on the note of every row,
    // including notes without sub-notes, and then stored.
    for (TTreeNode *node : NotesModel->allNodes())
        if (TNote *note = NodeNote(node))
            note->SetExpanded(!anyExpanded);
    storeLoadedNotes();
}

// ---- flags and icons

void TNotesForm::FavoriteExecute()
{
    TNote *focused = FocusedNote();
    if (!focused || !CommandAction("Favorite")->isEnabled())
        return;
    // The focused note decides for the whole selection: with one favourite and one other note
    // selected and the other focused, both become favourites; they are not swapped.
    const bool value = !focused->Favorite();
    RichEditFrame1->SaveNote();
    for (const QModelIndex &row : NotesVT->selectionModel()->selectedRows())
        if (TNote *note = NodeNote(NotesModel->nodeOf(row)))
            note->SetFavorite(value);
    // The focused note can lie outside the selection, so it is set separately.
    focused->SetFavorite(value);
    storeLoadedNotes();
    // Under the favourites filter a note that lost its mark has to leave the list, which takes a
    // rebuild; elsewhere a repaint is enough for the rows.
    if (Settings::Notes.FilterType == Notes::nqfFavorites) {
        RebuildNoteTree(false, GetSelection(false));
    } else {
        NotesVT->viewport()->update();
        FilterBtnClick(nullptr);
    }
    UpdateCommands();
}

void TNotesForm::ReadOnlyMIClick()
{
    TNote *focused = FocusedNote();
    if (!focused || !CommandAction("ReadOnly")->isEnabled())
        return;
    RichEditFrame1->SaveNote();
    // Turns the note's own flag around, not ReadOnly(), which UpdateCommands keeps as a separate
    // fact. The selected notes all get this one value.
    const bool value = !focused->StatusReadOnly();
    const QString ids = GetSelection(ItemStatusValues().MultiUserMode());
    if (ids.isEmpty())
        return;
    // One undo step for the whole selection, taken while the notes are still as they were; the
    // changes below must not open a second one.
    recordUndoGroup(ids);
    {
        const TMergeHandlerGuard quiet(Notes());
        for (const QString &id : ids.split(u',', Qt::SkipEmptyParts))
            if (auto *note = dynamic_cast<TNote *>(Notes().FindItem(id.toLongLong())))
                note->SetStatusReadOnly(value);
        storeLoadedNotes();
    }
    NotesVT->viewport()->update();
    // The editor shows the focused note too, so it is shown again with its changed flag.
    ShowFocusedNote(true);
    UpdateCommands();
}

void TNotesForm::StatusMIClick(int Status)
{
    // Keeps the cast below to the values 0, 1 and 2.
    if (Status < 0 || Status > 2)
        return;
    RichEditFrame1->SaveNote();
    const QString ids = GetSelection(true);
    if (ids.isEmpty())
        return;
    // Written to the database by id, past the loaded notes. The undo step that follows relies on
    // this and has to be taken before UpdateData replaces the old values.
    StoreItemsStatus(*FDB, itNote, TItemStatus(Status), ids);
    // The loaded notes still hold the access they had: that is what undo brings back.
    recordUndoGroup(ids);
    // The access columns changed under the loaded notes: they are read again.
    UpdateData();
}

void TNotesForm::recordUndoGroup(const QString &IDs)
{
    // The cast is unchecked, so a stack given to this window has to be a TItemUndoStack. Without a
    // stack no step is recorded and the change itself still goes ahead.
    if (auto *undo = static_cast<TItemUndoStack *>(NoteUndoStack))
        undo->AddItems(IDs, Notes(), iaModify);
}

void TNotesForm::RemoveIconExecute()
{
    bool changed = false;
    for (const QModelIndex &row : NotesVT->selectionModel()->selectedRows())
        if (TNote *note = NodeNote(NotesModel->nodeOf(row)); note && note->IconIndex() != -1) {
            note->SetIconIndex(-1);
            changed = true;
        }
    // When no selected note had an icon, nothing is stored or repainted.
    if (!changed)
        return;
    storeLoadedNotes();
    NotesVT->viewport()->update();
    UpdateCommands();
}

// ---- undo

void TNotesForm::UndoExecute()
{
    // With the focus outside the tree, a text field's own undo comes first; the notes' stack is
    // used if it had nothing to take back.
    if (!NotesVT->hasFocus() && ActiveEditUndo())
        return;
    if (!NoteUndoStack || !NoteUndoStack->CanUndo())
        return;
    // The pending text is stored before the step is undone, because UpdateData then reads the
    // notes again.
    RichEditFrame1->SaveNote();
    NoteUndoStack->Undo();
    UpdateData();
}

void TNotesForm::RedoExecute()
{
    // The same order as in UndoExecute: the text field first, then the notes' stack.
    if (!NotesVT->hasFocus() && ActiveEditRedo())
        return;
    if (!NoteUndoStack || !NoteUndoStack->CanRedo())
        return;
    RichEditFrame1->SaveNote();
    NoteUndoStack->Redo();
    UpdateData();
}
