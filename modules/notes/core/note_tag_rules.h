#pragma once

// The tags of a note as a list and back: a note keeps them as one comma-separated text.

#include <QString>
#include <QStringList>

namespace Notes {

// The tags of a Tags text: trimmed, empty entries dropped, the first of names equal but for case
// kept, in their order.
QStringList NoteTagNames(const QString &Tags);
// A Tags text of names, joined by ", " after the same clean-up.
QString NoteTagsText(const QStringList &Names);

} // namespace Notes
