#pragma once

// How the module windows build their list panes: panes whose children sit edge to edge, the
// pane of the groups tree and the item list side by side, and the groups tree itself.
// UI thread only; every widget made here is owned by its Qt parent.

#include <QString>

class QSplitter;
class QVBoxLayout;
class QWidget;
class TListTreeView;
class TTreeModel;

// Gives Pane a layout that stacks its children top to bottom with no margins and no gaps.
QVBoxLayout *SetFlatColumnLayout(QWidget *Pane);

// Makes a pane named PaneName as the next part of Parent, filled by one horizontal splitter named
// SplitterName whose parts never collapse; returns the pane and, in Splitter, that splitter.
QWidget *AddSplitPane(QSplitter *Parent, const QString &PaneName, const QString &SplitterName,
                      QSplitter *&Splitter);

// A tree named Name in Parent with a one-column model (returned in Model), no header and no
// editing in place.
TListTreeView *NewHeaderlessTree(QWidget *Parent, const QString &Name, TTreeModel *&Model);
