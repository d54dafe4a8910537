#pragma once

// Input routines the to-do window and the to-do pane share for their trees: a section's rows
// selected, a row's check box toggled as a click on it does, and a drag of the tree's own rows
// followed to its end. UI thread only.

#include <functional>

class QModelIndex;
class QObject;
class QTreeView;
class TTreeModel;
struct TTreeNode;

// Selects every row below Section (folded ones too) and nothing else; the first of them becomes
// current, unselected rows staying as they are.
void SelectSectionRows(QTreeView *Tree, TTreeModel *Model, TTreeNode *Section);

// Toggles the check box of Index's row in Model's check column as the user's click does (through
// the model's veto); false when the row has no box or the veto kept it.
bool ToggleRowCheckBox(TTreeModel *Model, const QModelIndex &Index);

// Child is an object the tree just made as its child: when it is the drag of the tree's rows, it
// shows the program's move and copy cursors and Ended runs once it is gone (while Context lives).
// The tree makes its drag and runs it at once, so the drag is looked at from Watcher's queue.
void FollowTreeDrag(QObject *Watcher, QObject *Child, QObject *Context, std::function<void()> Ended);
