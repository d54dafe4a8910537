#pragma once

// What the to-do editor decides about its participants without a display: who is owed a notice
// when removed. QtCore only.

namespace ToDoEditor {

// A participant removed from a stored to-do after its invitation went is told so when the to-do
// is stored; one never invited, or of a to-do not stored yet, leaves silently.
bool RemovalOwesNotice(bool ToDoStored, bool InviteSent);

} // namespace ToDoEditor
