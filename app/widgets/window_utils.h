#pragma once

// Small window and control operations other windows share: the modal display of the
// background-threads window, tab strips that mirror item lists, UTF-8 resources, in-place grid
// editing, dropped file names, tests on a control's surroundings, and raising a window.
// UI thread only.

#include "app/core/colors.h"
#include "app/core/exception.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QDialog;
class QMimeData;
class QTabBar;
class QWidget;

// Set by the main window when the desktop session is ending; modal loops stop waiting then.
extern bool SessionEnding;

// Shows the form with the program's other windows disabled until it finishes (or the session
// ends) and returns its result; the window that was active before is activated again.
int ShowThreadsFormModal(QDialog *form);

// What a tab shows of one item: the caption, the colour of colour-carrying kinds (note trees, to-do
// lists, note pages; clNone for none), whether it is a container shared from a subscription, and
// the item's access image. The item layer fills these from its lists.
struct TTabItem
{
    QString Subject;
    bool HasColor = false;
    TColor Color = clNone;
    bool Subscribed = false;
    int AccessImage = -1;
};

// The tab's data is a QVariantMap with "color" (QColor, invalid for none) and "image" (image index
// in the main window's table images, -1 for none); the program's tab control paints from it.
void UpdateTabFromItem(QTabBar *tabs, const TTabItem &item, int index);
// One tab per item, in item order; surplus tabs are removed.
void SyncTabsWithItems(QTabBar *tabs, const QList<TTabItem> &items);
// The image a subscribed container's tab shows.
inline constexpr int SubscribedTabImage = 38;

class EResNotFound : public Exception
{
public:
    using Exception::Exception;
};

// The text of a resource compiled into the program (":/" + name), decoded from UTF-8; a byte order
// mark at its start stays in the text. Raises EResNotFound when there is none.
QString ReadUTF8Resource(const QString &name);

// Switches in-place editing of the grid on or off and opens or closes the editor of the current
// cell to match; unless leaveAutoComplete, an open line editor loses its completion pop-up.
void SetGridEditing(QAbstractItemView *grid, bool editing, bool leaveAutoComplete);
// No completion pop-up or completed text in a line editor (nothing for other controls).
void DisableShellAutoComplete(QWidget *editor);

// The list is cleared and filled with the local files the dropped or pasted data names, in order.
void FileNamesFromDataObject(const QMimeData *data, QStringList &list);

// The id of the message whose contents a drag started from (0 for none); the mail and attachment
// views set it when a drag begins.
extern qint64 DraggedMessageID;
// Answers whether the window is a message editor and, when it is, the ids of the first two
// messages it holds (0 where there is none). The message editor layer installs it.
using TMessageEditorMessagesFn = std::function<bool(QWidget *window, qint64 &first, qint64 &second)>;
void SetMessageEditorMessagesHook(TMessageEditorMessagesFn fn);
// False only when the control sits in a message editor that holds neither of its first two
// messages as the dragged one; drop targets refuse a dragged message when it is true.
bool FrameBelongsToMessageEditor(QWidget *control);

// The control or one of its parents has that object name (compared exactly).
bool NameInParentChain(const QString &name, QWidget *control);

// Raises the window above the others and activates it, restoring it first when minimised.
void BringWindowToFront(QWidget *window);
