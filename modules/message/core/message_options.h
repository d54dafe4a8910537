#pragma once

// What the composer's message options decide without a display: the priority scale behind each
// e-mail priority and whether a body has anything that plain text would lose. QtCore only.

#include <QString>

namespace ComposerOptions {

// The value on the program's priority scale (3 highest .. -3 lowest) that an e-mail priority
// (0 highest .. 4 lowest) stands for: 3, 2, 0, -1, -2; 0 for anything outside.
int PriorityScaleValue(int MessagePriority);

// Whether the HTML body holds text (a no-break space counts as none), a picture, a table, a rule
// or an embedded object; a body without these loses nothing when it becomes plain text.
bool HTMLBodyHasContent(const QString &Html);

} // namespace ComposerOptions
