#pragma once

// The find row over a module window's list (its tool bar, the find label and the search box) and
// the feedback a refresh leaves there, shared by the windows that search their list as one types.

#include <QStringList>

class QLabel;
class QToolBar;
class QWidget;
class TMySearchEdit;
struct TFindLabel;

struct TFindRow
{
    QWidget *Pan = nullptr;
    QToolBar *TB = nullptr;
    QLabel *Lbl = nullptr;
    TMySearchEdit *Edit = nullptr;
};

// Makes the row inside Parent; the box offers History, and a search the user leaves goes first
// into it (History must outlive the row: a settings list).
TFindRow CreateFindRow(QWidget *Parent, QStringList &History);

// Shows the find label as Found says: red when nothing is found, green with the count.
void ShowFindLabel(QLabel &Label, const TFindLabel &Found);
// Paints the search box's text red while its search finds nothing.
void MarkSearchNotFound(TMySearchEdit &Box, bool NothingFound);
