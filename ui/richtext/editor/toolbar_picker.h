#pragma once

// The editor toolbar's button choice: a right click on the toolbar opens the button chooser; each
// change there updates the hidden-buttons list or the row mode of the notes settings and lays the
// toolbar out again. User-interface thread.

#include <QList>
#include <QStringList>

class QAbstractButton;
class QPoint;
class TRichEditFrame;
class TSelTBItemsDialog;
struct TToolbarChoice;

// The chooser's entries for the frame's toolbar, in toolbar order: a separator where an overflow
// submenu ends a group; commands the frame does not offer are left out.
QList<TToolbarChoice> ToolbarChoices(TRichEditFrame &Frame);
// A chooser click: Item checked takes its id off HiddenIds, unchecked adds it (the list stays
// sorted); no item (the row mode changed) leaves the list alone.
void ToolbarItemsPicked(QStringList &HiddenIds, const QAbstractButton *Item);
// Opens the chooser for the frame at the screen point of a right click.
TSelTBItemsDialog *TBXToolbar1MouseDown(TRichEditFrame &Frame, const QPoint &GlobalPos);

void AttachToolbarPicker(TRichEditFrame &Frame);
