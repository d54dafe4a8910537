#pragma once

// What start-up registers of the note editor: the main window's note and page editors (non-modal
// and modal), the new note with its properties, the notes made from messages and calendar items,
// and the notes window's double click on note rows.
void InstallNoteEditorHooks();
