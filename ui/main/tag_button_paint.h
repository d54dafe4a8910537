#pragma once

// Paint and hint handlers that windows with tag buttons or list headers hand to their controls,
// so every tag bar and header looks and behaves alike. User-interface thread only.

#include <QPoint>
#include <QString>

#include <optional>

class QAbstractButton;
class QPainter;
class QTreeView;
class QWidget;

// A tag button's background and caption (the tag name) in the program's theme.
void PaintTagBtnBack(QAbstractButton *Button, QPainter &Painter, bool Hovered);

// The small delete cross on a tag button takes the colour its parent shows at (5, 2), so it blends
// into whatever colour that tag has.
void PaintTagDelBtnBack(QWidget *DelButton, QPainter &Painter);

// Where and what the header hint of Tree shows for the mouse at (X, Y) in header coordinates:
// the column's tool-tip text at the tree's client point (X + 8, Y - header height + 16) on the
// screen; nothing beside the columns, below the header or for a column without a hint.
struct THeaderHint
{
    QPoint ScreenPoint;
    QString Text;
};
std::optional<THeaderHint> HeaderHintAt(QTreeView *Tree, int X, int Y);

// The header's mouse-move handler: shows HeaderHintAt through the shared pop-up hint, else hides it.
void VTHeaderMouseMove(QTreeView *Tree, int X, int Y);
