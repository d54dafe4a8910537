#pragma once

// Text and RTF files into notes of a database, in one write transaction that a cancel (the
// calling thread's status) or an error rolls back whole.
//
// User-interface thread; the caller has opened the progress window.

#include <QString>
#include <QStringList>

class TDB;

// Mode 0: a new note per file at the top of tree idTree (0: the note list's default tree);
// 1: a new note per file under note idNote; 2: a new page per file added to note idNote.
// A file named *.rtf is read as RTF, every other one as text. A single RTF file holding
// "<|>Name:" lines (an export with headers) becomes one note with a page per such line.
// Returns the number of files, or -1 when cancelled; Files then holds the ids of the notes made,
// one per entry (none in mode 2).
int ImportNoteTextFiles(TDB *DB, QStringList &Files, qint64 idNote, int Mode, qint32 idTree);

// The lines of a text file: a UTF-8 or UTF-16 BOM chooses that encoding, else Fallback is used
// ("UTF-8", which falls back to Windows-1252 for bytes that are no UTF-8, or "Windows-1252");
// lines end at CR LF, LF or CR. Ok false when it cannot be opened.
QStringList ReadTextFileLines(const QString &FileName, const char *Fallback, bool *Ok = nullptr);

// A tree file (".hjt") into notes of the note list's default tree, parents by level. Returns the
// number of nodes (0 for a file without nodes), or -1 when cancelled.
int ImportTreePadFile(TDB *DB, const QString &FileName);
// A tabbed outline file (".knt"): a new note tree per note of the file, holding a note per node
// (or one note with the note's own text). Returns the number of notes made, or -1 when cancelled.
int ImportKeyNoteFile(TDB *DB, const QString &FileName);
