#pragma once

// Files dropped onto the page editor: one picture dropped into the text is inserted there; other
// drops go to the note's attachment pane (as files or as links, by the zone they were dropped on).
// User-interface thread.

#include <QStringList>

class QTextCursor;
class TRichEditFrame;

// The zone under the mouse at the drop: none, insert into the text, attach, attach as links.
enum TDropZoneHit { dzNone = -1, dzInsert = 0, dzAttach = 1, dzAttachLink = 2 };

// Every file is a picture by its extension (the drag then offers the insert zone as well).
bool IsPicturesOnlyDrag(const QStringList &Files);
// True: the editor inserts the files itself (pictures as pictures); false: they are attached.
bool DropFilesIntoText(const QStringList &Files, TDropZoneHit Zone);
// How the attachment pane takes them: 0 as files, 1 as links, -1 the pane decides.
int DropForceLink(TDropZoneHit Zone);

// Handles a drop of Files at the cursor: inserted as pictures, or handed to the attachment pane of
// the frame's window. False when nothing was done (no files, no pane, nothing readable).
bool RichViewEditDropFiles(TRichEditFrame &Frame, QTextCursor &Cursor, const QStringList &Files,
                           TDropZoneHit Zone);

// Binds file drops on the page editor to a new frame: only a writable editor takes them.
void AttachDropFiles(TRichEditFrame &Frame);
