#pragma once

// How the note tree tells drags apart and where they land, decided without a display: the drop
// mode under the mouse, the data of a drag of notes (ids this process alone reads back, so a drag
// from another running copy of the program is never taken for a move inside this one) and the
// local files a drag from outside carries. QtCore only, any thread.

#include "modules/notes/core/note_tree_input.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace Notes {

// The data type of a drag of notes out of the note tree.
QString NoteDragMimeType();

// The drop mode at Y over a row of RowHeight starting at RowTop: its upper quarter drops above
// it, its lower quarter below it, the middle onto it.
TNoteDropMode NoteDropModeAt(int Y, int RowTop, int RowHeight);

// The note ids of a drag, stamped with the process that starts it.
QByteArray NoteDragPayload(const QStringList &IDs, qint64 ProcessID);
// The ids back; empty for data of another process or anything malformed.
QStringList NoteDragIDs(const QByteArray &Payload, qint64 ProcessID);

// The local files among dropped URLs, in order; other URLs (web pages, remote files) are left out.
QStringList NoteDroppedLocalFiles(const QList<QUrl> &Urls);

} // namespace Notes
