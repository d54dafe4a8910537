/*
 * Hangs a painter on the notebooks tree that writes note counts beside its rows. The count text
 * and the count tooltip are both answered by that one delegate, so setupBooksPaint has to run
 * before treesCountHint.
 */
#include "modules/notes/notes_form.h"
#include "modules/notes/notes_form_books_pane.h"

#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "items/modules/item_containers.h"
#include "modules/notes/note_tree_rows.h"

using NotebooksPane::TNotebooksRow;

const TNotebooksRow *NotebooksPaneRow(const TTreeNode *Node)
{
    // One shared object, so the pointer handed out stays valid until the program ends.
    static const TNotebooksRow addRow{};
    return PaneRowOfNode<TNotebooksPaneRowItem>(Node, addRow);
}

TNotebooksPaneDelegate::TNotebooksPaneDelegate(NotebooksPane::TNotebookCounts &Counts, QObject *Parent)
    : TContainersPaneDelegate(
          ModulePaneSource(&NotebooksPaneRow, &TNotebooksRow::Notebook, Counts, Settings::Notes.ShowCount),
          Parent)
{
}

void TNotesForm::setupBooksPaint()
{
    FBooksDelegate = new TNotebooksPaneDelegate(*FTreeCounts, TreesVT);
    FBooksDelegate->Install(TreesVT);
}

QString TNotesForm::TreesRowCountText(const QModelIndex &Row) const
{
    // Empty text until the delegate exists.
    return FBooksDelegate ? FBooksDelegate->CountText(Row) : QString();
}

bool TNotesForm::treesCountHint(QHelpEvent *Event)
{
    return FBooksDelegate->ShowCountHint(TreesVT, Event);
}
