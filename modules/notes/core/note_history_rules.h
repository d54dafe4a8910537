#pragma once

// The notes window's navigation history: the notes shown one after another, oldest first, with the
// position of the current one; how showing, stepping, deleting and clearing change it, and its
// stored form (the database parameter "NoteNavHistory").

#include <QString>
#include <QStringList>

#include <functional>

namespace Notes {

// At most this many entries before the position and as many after it.
inline constexpr int NavHistorySide = 30;

struct TNavHistory
{
    QStringList Entries; // note ids in decimal, oldest first
    int Index = -1;      // the current entry; -1 while there is none
};

// Records a shown note: a note other than the current one drops the entries after the position,
// goes last and becomes current, and the list is trimmed. False when nothing changed (the current
// note again, as stepping back or forward shows it).
bool RecordNavHistory(TNavHistory &History, const QString &NoteID);
// Keeps at most NavHistorySide entries before the position and as many after it.
void TrimNavHistory(TNavHistory &History);
// Drops the entries whose note Exists() no longer finds, from the last to the first; the position
// moves back by one for each dropped entry at or before it.
void PurgeNavHistory(TNavHistory &History, const std::function<bool(const QString &ID)> &Exists);
// After "clear history": the focused note alone (0: none, the list empty).
TNavHistory ClearedNavHistory(qint64 FocusedNoteID);

// The stored text: the position, then one id a line, each line ended by CR LF; empty (which
// removes the parameter) for fewer than two entries.
QString NavHistoryText(const TNavHistory &History);
// Reads the stored text strictly: lines that are not note ids are dropped (the position follows
// the entries it pointed at), an unreadable position takes the last entry, a position outside the
// entries is clamped, and the list is trimmed. Both CR LF and LF line ends are read.
TNavHistory ParseNavHistory(const QString &Stored);

} // namespace Notes
