#pragma once

// Moving a note page to another note, or putting a copy of it there, as the dragged page tab of the
// notes window does. The page comes last in the note's page order for the current user (index 0 in
// a note without pages) and takes the note's read and write masks, as every page shares its note's.
// The note gets a new change time, on a move the page's old note too. Everything happens in one write
// transaction 1 of its own: a failure (a page or note gone meanwhile, a right the user lacks) leaves the
// database as it was. Call on the thread of the connection.

#include <QtGlobal>

class TDB;

enum class TNotePageMove { Move, Copy };

// The id of the page now in the note: the page itself for Move, the new page for Copy. Raises
// Exception when the page or the note is not a live one the user sees.
qint64 MoveNotePage(TDB &DB, qint64 idPage, qint64 idNote, TNotePageMove How);
