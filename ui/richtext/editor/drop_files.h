#pragma once

// Files dropped onto the page editor: one picture dropped into the text is inserted there; other
// drops go to the note's attachment pane (as files or as links, by the zone they were dropped on).
// User-interface thread.

#include <QRect>
#include <QStringList>

#include <array>

class QTextCursor;
class TDropForm;
class TRichEditFrame;

// The zone under the mouse at the drop: none, insert into the text, attach, attach as links.
enum TDropZoneHit { dzNone = -1, dzInsert = 0, dzAttach = 1, dzAttachLink = 2 };

// Every file is a picture by its extension (the drag then offers the insert zone as well).
bool IsPicturesOnlyDrag(const QStringList &Files);
// True: the editor inserts the files itself (pictures as pictures); false: they are attached.
bool DropFilesIntoText(const QStringList &Files, TDropZoneHit Zone);
// How the attachment pane takes them: 0 as files, 1 as links, -1 the pane decides.
int DropForceLink(TDropZoneHit Zone);

// Where the zones stand over Area (the editor's visible area): stacked from its top, spanning its
// width less 20 pixels on each side. Pictures only: three zones; otherwise the insert zone is empty
// and the two attach zones share the height.
std::array<QRect, 3> DropZoneRects(const QRect &Area, bool PicturesOnly);
// The first zone the cursor was over, dzNone without one.
TDropZoneHit DropZoneHit(const std::array<bool, 3> &Over);

// Handles a drop of Files at the cursor: inserted as pictures, or handed to the attachment pane of
// the frame's window. False when nothing was done (no files, no pane, nothing readable).
bool RichViewEditDropFiles(TRichEditFrame &Frame, QTextCursor &Cursor, const QStringList &Files,
                           TDropZoneHit Zone);

// Binds file drops on the page editor to a new frame: only a writable editor takes them, and the
// drop zones show over it while files are dragged.
void AttachDropFiles(TRichEditFrame &Frame);
// The frame's three drop zones (insert, attach, attach as links).
std::array<TDropForm *, 3> FrameDropZones(TRichEditFrame &Frame);
