#pragma once

// What the note editor window decides, as plain values: where the shown note came from and what of
// it may be stored (the note, its LastViewed, its title and tags), the read-only state and the
// Delete button, what Delete and closing do, the dates panel's mode cycle and the tag bar beside
// the title. QtCore only; pixels at 96 dpi.

#include "modules/notes/core/note_header_rules.h"

#include <QString>

namespace Notes {

// Where the window's note comes from, decided by the first show.
enum class TEditedNoteSource {
    Live,            // a stored note read from the database (active rows)
    Trashed,         // a stored note read from the trash (the window was opened from the trash)
    History,         // a stored version shown from the item history
    TrashedPageCopy, // a trashed page opened alone: a copy of its live note carrying only that page
    PageWithoutNote, // a trashed page opened alone whose note is gone: the page alone, read-only
    NotStored,       // an id that is not stored (or none): an empty note carrying that id
};

struct TNoteLoadFacts
{
    bool History = false;       // a stored version was asked for
    bool Deleted = false;       // the window reads the trash
    bool Found = false;         // the note was read (from its notebook or by id)
    bool PageAlone = false;     // only a trashed page id was given
    bool PageNoteFound = false; // that page's note was read
};
TEditedNoteSource EditedNoteSource(const TNoteLoadFacts &Facts);

// Opening the window stores the note's LastViewed, and nothing else of it, only for a live note
// this user may write: a history version, a trashed note, the copy made for a trashed page or an
// id that is not stored are never written by merely looking at them.
bool StoresLastViewed(TEditedNoteSource Source, bool ReadOnly);
// The window's note record (title, tags, page order) may be written: the copy made for a trashed
// page stands for the live note and must not overwrite it, nor may a gone note come back.
bool StoresNoteRecord(TEditedNoteSource Source);
// The window stores anything at all (the text of its pages included).
bool StoresText(TEditedNoteSource Source);
// Read-only := (the note's read-only status outside multi-user mode) or network read-only; a page
// without its note and a history version are always read-only.
bool NoteEditorReadOnly(TEditedNoteSource Source, bool NoteReadOnly);
// Title and tags may be changed in the window.
bool TitleEditable(TEditedNoteSource Source, bool ReadOnly);
// Delete: enabled on a writable note, on a note just made from another item, and on a trashed page
// (it restores it); never on a page whose note is gone (there is nothing to restore it into).
bool DeleteEnabled(TEditedNoteSource Source, bool ReadOnly, bool FromItem);

enum class TNoteDeleteAction {
    DiscardNew,  // the note just made from an item goes for good (the close removes it)
    RestoreNote, // RestoreNotes with the note id
    RestorePage, // RestoreNoteTabs with the page id
    ToTrash,     // DeleteItem to the trash
    ForGood,     // DeleteItem for good (Shift held)
};
TNoteDeleteAction NoteDeleteAction(bool FromItem, bool Deleted, bool PageAlone, bool Shift);

// The close question of a modal window: asked only when it is closed without a result or with
// cancel (close box, Esc) while something is unsaved.
enum class TNoteCloseResult { None, OK, Cancel, No, Abort };
bool AsksBeforeClose(bool Modal, TNoteCloseResult Result, bool Modified);

// The dates panel: 0 changed, 1 created, 2 both; a click moves on, 0 -> 1 -> 2 -> 0. A stored value
// out of range starts again at changed.
int NextStatusMode(int Mode);
// The anchor of an item link's parameter text: a decimal anchor id, anything else is none (0).
int NoteAnchorID(const QString &AnchorText);
// The title line: empty while the note still has the name of an untitled note (text 410).
QString ShownTitleHTML(const QString &Subject, const QString &SubjectHTML, const QString &UntitledName);

// The tag bar right of the title: the notes window's strip layout (chips shrink together so the
// title keeps its width, never below 100 px for the bar); without a tag picker there is no add
// button.
struct TEditorTagBarInput
{
    TTagStripInput Strip;
    bool CanChooseTags = false; // a tag picker is there for the add button
};
TTagStripLayout EditorTagBarLayout(const TEditorTagBarInput &Input, const TTextWidth &CaptionWidth,
                                   const std::function<QString(const QString &Tag)> &Shorten);

} // namespace Notes
