#pragma once

// What undo needs of calendar events beyond the base item: an event list for the copies, and the
// recurrence rule of a series head, which is not a column of the event and so must be deleted,
// rewritten or stored again when a change of the series is undone or redone. Registered once at
// start-up (and by tests that undo events).
void RegisterEventUndoKind();

// The same for to-dos: a to-do list for the copies, and their reminders read before a change and
// written again when it is undone or redone.
void RegisterToDoUndoKind();
