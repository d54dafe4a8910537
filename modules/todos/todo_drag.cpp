/*
 * Carries out a drop of to-dos in a tree. The drop rules turn the tree's drop mode into a parent
 * and an attach position; each placed to-do gets a new row there, and once the last one is in
 * place the rows under the touched parents are numbered and the list is stored. Copying works on
 * the list alone: it appends the copies, points them at each other and hands back their ids, which
 * can then serve as the ids to place.
 */
#include "modules/todos/todo_drag.h"

#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/core/attachment_store.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/todo_tree_rows.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

namespace {

TAttachMode attachModeOf(ToDos::TToDoAttach Attach)
{
    switch (Attach) {
    case ToDos::TToDoAttach::Before:
        return TAttachMode::InsertBefore;
    case ToDos::TToDoAttach::After:
        return TAttachMode::InsertAfter;
    case ToDos::TToDoAttach::LastChild:
        break;
    }
    return TAttachMode::AddChildLast;
}

// 0 stands for no to-do: a null node, a row of another kind such as a section, or a row that
// carries no item.
qint64 rowToDoID(const TTreeNode *Node)
{
    return Node && Node->kind == ToDos::rkToDo && Node->item ? Node->item->idItem() : 0;
}

QSet<qint64> idSet(const QStringList &IDs)
{
    QSet<qint64> ids;
    for (const QString &id : IDs)
        ids.insert(id.toLongLong());
    return ids;
}

} // namespace

ToDos::TToDoDropAt ToDoDropAtOf(TDropMode Mode)
{
    switch (Mode) {
    case TDropMode::Above:
        return ToDos::TToDoDropAt::Above;
    case TDropMode::OnNode:
        return ToDos::TToDoDropAt::On;
    case TDropMode::Below:
        return ToDos::TToDoDropAt::Below;
    case TDropMode::Nowhere:
        break;
    }
    return ToDos::TToDoDropAt::Nowhere;
}

void MoveDroppedToDos(TListTreeView *Tree, TDropMode Mode, TToDoList &ToDos, const QStringList &IDs,
                      qint32 ListID, const std::function<TTreeItem *(TToDo &ToDo)> &MakeRow)
{
    TTreeModel *model = TreeModelOf(Tree);
    if (!model)
        return;
    TTreeNode *target = model->nodeOf(Tree->dropTarget());
    const ToDos::TToDoDropAt at = ToDoDropAtOf(Mode);
    TAttachMode attach = attachModeOf(ToDos::ToDoDropAttach(at));
    // Without a target row only an append can go on, and it goes to the end of the top level.
    if (!target && attach != TAttachMode::AddChildLast)
        return; // above or below nothing
    const qint64 newParent = ToDos::ToDoDropParent(at, target != nullptr, rowToDoID(target),
                                                   target ? rowToDoID(target->parent) : 0);

    const QSet<qint64> chosen = idSet(IDs);
    TTreeNode *placeAt = target ? target : model->root();
    QSet<TTreeNode *> parents;
    QHash<const TTreeNode *, TToDo *> placed;
    for (int i = 0; i < ToDos.Count(); ++i) {
        TToDo *toDo = ToDos.Get(i);
        if (!chosen.contains(toDo->idItem()) || toDo->ReadOnly() || toDo->HasReadOnlyChild())
            continue;
        // Set before the parent check, so that a to-do that stays under a travelling parent
        // changes its list too.
        toDo->SetidList(ListID);
        if (toDo->idParent() != 0 && chosen.contains(toDo->idParent()))
            continue; // stays under its parent, which travels
        toDo->SetidParent(newParent);
        TTreeNode *row = model->addItem(model->root(), MakeRow ? MakeRow(*toDo) : nullptr);
        // Dropping A and B below X puts A after X and then B after A, giving X, A, B; dropping
        // them above X gives A, B, X. Appending needs no such chain, as each new row goes to the
        // end.
        model->moveNode(row, placeAt, attach);
        // Several to-dos keep their order: each further one follows the one placed before it.
        if (attach != TAttachMode::AddChildLast) {
            placeAt = row;
            attach = TAttachMode::InsertAfter;
        }
        // Read after the move: until then the row's parent is the root. The map to the to-do is
        // needed because a row made without an adapter has no item to lead back to it.
        parents.insert(row->parent);
        placed.insert(row, toDo);
    }
    // Numbered only when the last row is in place, since each insert shifts the rows after it.
    // Rows that are no to-dos get no index but still count as a position, so the indexes may have
    // gaps.
    for (TTreeNode *parent : parents)
        for (int r = 0; r < parent->childCount(); ++r) {
            TTreeNode *sibling = parent->child(r);
            if (TToDo *toDo = placed.value(sibling))
                toDo->SetIndex(r);
            else if (sibling->kind == ToDos::rkToDo && sibling->item)
                sibling->item->setIndex(r);
        }
    if (target && Mode == TDropMode::OnNode)
        Tree->expand(model->indexOf(target));
    ToDos.Store(false);
}

// Works in two passes: the first makes the copies, the second sets their parents, because a
// sub-to-do may come before its parent in the list and the parent's copy would not exist yet.
void CopyDraggedToDos(std::optional<QStringList> &IDs, QTreeView *Tree, TToDoList &ToDos,
                      QStringList *SelectIDs)
{
    // Null and empty differ: null asks for the tree's selection, while an empty list copies
    // nothing. The row items live only for this block, which is as long as the raw pointers to
    // them are used.
    if (!IDs && Tree) {
        std::vector<std::unique_ptr<TToDoRowItem>> rows;
        std::vector<TTreeItem *> items;
        rows.reserve(size_t(ToDos.Count()));
        for (int i = 0; i < ToDos.Count(); ++i) {
            rows.push_back(std::make_unique<TToDoRowItem>(ToDos.Get(i)));
            items.push_back(rows.back().get());
        }
        IDs = SelectedIDsWithChildren(Tree, items, 0).split(u',', Qt::SkipEmptyParts);
    }
    if (!IDs)
        return;
    const QSet<qint64> chosen = idSet(*IDs);
    std::vector<std::pair<TToDo *, TToDo *>> copies; // (source, copy)
    QHash<qint64, qint64> copyOf;
    // Taken before the loop, because the copies are appended to the list being walked.
    const int count = ToDos.Count();
    for (int i = 0; i < count; ++i) {
        TToDo *source = ToDos.Get(i);
        if (!chosen.contains(source->idItem()))
            continue;
        // With the bytes, so that storing the copy writes attachments of its own.
        LoadAttachments(source->Attachments(), true);
        TToDo *copy = ToDos.AddNew();
        copy->Assign(*source, false);
        // For now the source's own parent, so a copy whose parent is not copied too ends up beside
        // its source.
        copy->LoadidParent(source->idParent());
        copy->SetIndex(source->Index());
        copy->SetExpanded(source->Expanded());
        copies.emplace_back(source, copy);
        copyOf.insert(source->idItem(), copy->idItem());
        if (SelectIDs)
            for (QString &id : *SelectIDs)
                if (id.toLongLong() == source->idItem())
                    id = QString::number(copy->idItem());
    }
    QStringList copied;
    for (const auto &[source, copy] : copies) {
        // With 5 and its sub-to-do 7 copied as 101 and 102, copy 102 moves from parent 5 to 101.
        // With 7 alone copied, the lookup gives 0 and the copy stays under 5.
        if (const qint64 parentCopy = copyOf.value(source->idParent(), 0))
            copy->LoadidParent(parentCopy);
        copied << QString::number(copy->idItem());
    }
    IDs = copied;
}
