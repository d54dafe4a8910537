#pragma once

// The quick-filter panel of a module window: a borderless tree of one heading row over one row per
// filter (drawn by TQuickFilterRowDelegate), the "⠇" button at the heading's right end, and the
// panel's menu: one checkable entry per filter kind, then hide-empty and close. The window fills
// the tree's rows and texts and connects the entries; what the panel shares is built here. UI
// thread only.

#include <QList>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QObject;
class QToolButton;
class QWidget;
class TListTreeView;
class TTreeModel;

struct TQuickFilterPanel
{
    TListTreeView *Tree = nullptr;
    TTreeModel *Model = nullptr;
    QToolButton *MoreBtn = nullptr;
    QMenu *Menu = nullptr;
    // One per kind in kind order, its kind as data.
    QList<QAction *> KindEntries;
    QAction *AutoHideEntry = nullptr;
    QAction *CloseEntry = nullptr;
};

// Builds the parts in Panel (given a layout of its own); the menu is MenuOwner's child. EntryNames
// name the kind entries (one per kind). RowHeight: the heading row's height, which the square
// button takes.
TQuickFilterPanel MakeQuickFilterPanel(QWidget *Panel, QWidget *MenuOwner, quint8 HeadingKind,
                                       const QStringList &EntryNames, std::function<int()> RowHeight);

// Runs Chosen when the tree's current row moves onto a filter while Filling is false; a move onto
// the heading goes back to the row it came from. Filling outlives the connection (a member of
// Context, which ends it).
void ConnectQuickFilterChoice(const TQuickFilterPanel &Panel, quint8 HeadingKind, bool &Filling, QObject *Context,
                              std::function<void()> Chosen);
