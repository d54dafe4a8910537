#pragma once

// What undo needs of notes beyond the base item: a note list for the copies, and the pages, which
// are rows of their own: read before a change (with their formatted text) and written again with
// the note when the change is undone or redone. Registered once at start-up (and by tests that undo
// notes).
void RegisterNoteUndoKind();
