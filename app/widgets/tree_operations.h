#pragma once

// The commands every module window runs on the selected rows of its tree (delete, copy links,
// indent, outdent, move, drop, restore the selection after a reload), in one place so that all
// lists behave alike. They translate between rows and item ids: an id text is decimal ids joined
// by commas. Trees are QTreeViews on a TTreeModel; "selected" and "focused" are the view's
// selection and current row. UI thread only.

#include "app/core/exception.h"
#include "app/widgets/tree_model.h"

#include <QStringList>

#include <functional>
#include <vector>

class QTreeView;

// A stored id text that is not a number.
class ETreeIdConvertError : public Exception
{
public:
    using Exception::Exception;
};

TTreeNode *FindNodeByData(QTreeView *tree, const void *object);
TTreeNode *FindNodeByID(QTreeView *tree, qint64 id);
// The id of a row: an account row's account id, an item row's item id (0 for a read-only item
// with skipReadOnly), 0 for anything else.
qint64 NodeItemID(QTreeView *tree, const TTreeNode *node, bool skipReadOnly = false);

// The selected rows' ids in tree order (the focused one first with focusedFirst); with nothing
// selected, the focused row's id.
QString SelectedIDsText(QTreeView *tree, bool skipReadOnly, bool focusedFirst);
// What a module window hands on as its selection: SelectedIDsText with the focused row first
// (writable items only forEdit); with no row and not forEdit, the item the view remembers when
// remembered is not 0.
QString SelectedOrRememberedIDs(QTreeView *tree, bool forEdit, qint64 remembered);
// Two comma lists as one; either may be empty.
QString JoinIDLists(const QString &first, const QString &second);
// The selected items (mode 1), with every descendant found in items (mode 0), or with only the
// descendants that may be changed (mode 2: neither read-only nor above a read-only item). Sorted
// as text, each id once.
QString SelectedIDsWithChildren(QTreeView *tree, const std::vector<TTreeItem *> &items, int mode);
bool SelectionHasReadOnly(QTreeView *tree);
bool AnySelectedHasChildren(QTreeView *tree);
int CountBranchNodes(QTreeView *tree, const TTreeNode *node, bool checkedOnly);
QString AllNodeIDsText(QTreeView *tree);
// Every item's per-user order := its row's position among its siblings.
void StoreNodeOrder(QTreeView *tree);
// Deletes the selected rows and then hands each of their items to removeFromList (which frees
// them when the list owns its items).
void DeleteSelectedFromList(QTreeView *tree, const std::function<void(TTreeItem *)> &removeFromList);
// The row to focus once the selected rows are gone: a following sibling, the parent, the first
// row of the next section, a preceding sibling or the last row of the previous section; 0 for none.
qint64 NextUnselectedItemID(QTreeView *tree);
// Puts the selected items' link records on the clipboard as the link format, and their links,
// joined by ", ", as text.
void CopySelectedItemLinks(QTreeView *tree, bool emptyClipboard);
// The same for links and link records gathered from a list that is no item tree (the mail
// window's message list): the records as the link format, the links joined by ", " as text.
void CopyItemLinks(const QStringList &links, const QByteArray &stream, bool emptyClipboard);

bool CanIndentSelection(QTreeView *tree);
void IndentSelection(QTreeView *tree);
bool CanOutdentSelection(QTreeView *tree);
void OutdentSelection(QTreeView *tree);
// A block of selected rows moves together and stops as a block at the first or last place.
void MoveSelectionUp(QTreeView *tree);
void MoveSelectionDown(QTreeView *tree);
// Moves the selected rows to the target: several rows keep their order, children of a moved row
// travel inside it. With changeParent the items get the new parent id; parentAllowed (when set)
// may refuse a parent id, which then makes the items top-level (contact groups under an account).
void MoveNodesOnDrop(QTreeView *tree, TTreeNode *target, TDropMode mode, bool changeParent,
                     const std::function<bool(qint64 parentId)> &parentAllowed = {});

// Rebuilds the selection; the first row found becomes the current one. Returns true when that row
// came from the first id; false (and nothing changes) when exactly these ids are already selected.
bool SelectNodesByIDs(QTreeView *tree, const QStringList &ids);
bool SelectNodesByIDText(QTreeView *tree, const QString &idText);
// Deletes the rows of the ids; throws ETreeIdConvertError at the first id that is not a number,
// after the rows before it were deleted.
void DeleteNodesByIDs(QTreeView *tree, const QStringList &ids);
void DeleteNodesByIDText(QTreeView *tree, const QString &idText);
