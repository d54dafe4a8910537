#pragma once

// What undo needs of contacts and contact groups beyond the base item: copies that carry the
// picture and, for a group, its member list, both written back with the row; and the address
// book of each copy, so that a collected address comes back as a collected address (its row is
// written through that book's own statements). Registered once at start-up (and by tests that
// undo contacts).
void RegisterContactUndoKind();
