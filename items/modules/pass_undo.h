#pragma once

// What undo needs of password entries and groups beyond the base item: copies of entries with all
// their field values, and of groups with their member lists, which are written back with the row.
// Registered once at start-up (and by tests that undo password edits).
void RegisterPassUndoKind();
