#pragma once

// The program's own mouse cursors, made once at start-up and shared by every widget that shows
// them: the format painter, drags, the zoom of pictures and the jump over links in rich text.
// Where the desktop has a cursor of that meaning its own is used; the others are drawn here.
// UI thread only.

class QCursor;

// Indexes of the cursor table, as the windows name them.
enum TProgramCursor {
    crCopyFormat = 1,
    crDrag = 2,
    crDragCopy = 3,
    crZoomIn = 4,
    crZoomOut = 5,
    crJump = 101,
};

// Makes the cursor table; needs the GUI application. Running it again changes nothing.
void RegisterCursors();
// The cursor of an index; the arrow for an index without one or before RegisterCursors.
const QCursor &ProgramCursor(int Index);
