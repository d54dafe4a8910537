#pragma once

// What the to-do tree decides when the user edits a row in place: which cells open which editor,
// which cells toggle by a click instead and what the click makes of the value, how a start edit
// keeps the due date's distance and how due dates without a time are kept, which edits ask about
// invitation updates, what a double click and a typed key do. Plain values in and out; the window
// applies them. QtCore only.

#include "app/core/datetime.h"
#include "items/data/field_packing.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace ToDos {

// A built-in field has no custom type: its editor and click follow its id alone.
inline constexpr int NoCustomType = -1;

// The in-place editor of a cell; ceNone for cells that are toggled by a click or not edited at all.
enum TToDoCellEditor {
    ceNone,
    cePriority,     // 302
    ceCategory,     // 303
    ceDateTime,     // 304 start, 305 due, 315 completion date: date and time
    ceTagText,      // 306 title, custom text fields
    ceCompletion,   // 307
    ceText,         // 311 location, 320 tags, other custom fields as plain text
    ceList,         // 319: the to-do lists, not in the quick-add row
    ceCustomDate,   // custom date fields: the date alone
    ceCustomChoice, // custom choice fields: the field's values
};
// CustomType: the TFieldType of a custom field (ids from 1000), NoCustomType for built-in fields.
TToDoCellEditor ToDoCellEditor(qint32 Field, int CustomType, bool QuickAddRow);

// Whether the window lets a cell be edited at all: never while the focused list is read-only, on a
// section row, or on the row of a read-only to-do; of the built-in fields only the value fields
// (302 to 307, 310, 311, 315, 318 to 320); custom check-box and yes/no fields toggle by a click.
bool ToDoCellEditAllowed(qint32 Field, int CustomType, int RowKind, bool ListReadOnly, bool ToDoReadOnly);

// An edit of priority, start, due date, title, completion, location or completion date of a
// to-do with participants asks whether to send them an update.
bool ToDoEditAsksInvite(qint32 Field);

// ---- dates

// The start editor remembers how far the due date lies after the start (-1: no due date to follow).
TDateTime ToDoEditDuration(TDateTime Start, TDateTime Due);
// The due date after the start was edited: the same distance after the new start, when both are set.
TDateTime ToDoDueAfterStartEdit(TDateTime NewStart, TDateTime Due, TDateTime Duration);
// A due date without a time includes its whole day: it is stored as the next midnight and shown,
// and offered to the editor, as the day itself.
TDateTime ToDoDueStored(TDateTime Typed);
TDateTime ToDoDueShown(TDateTime Stored);
// The due editor offers no day before the start's day (0: no lower bound).
TDateTime ToDoDueLowest(TDateTime Start);

// ---- clicks on value cells

enum TToDoCellToggle {
    ctNone,
    ctFollowUp,    // 397 of a to-do that follows up a message: the to-do goes
    ctAccess,      // 310: private and normal
    ctInSchedule,  // 318
    ctFloating,    // 321
    ctCustomCheck, // a custom check box: ticked and cleared
    ctCustomYesNo, // a custom yes/no field: its first and second value
};
TToDoCellToggle ToDoCellToggle(qint32 Field, int CustomType, bool FollowsUp);
// A ticked box (any value) is cleared, an empty one takes TickedText.
QString CustomCheckAfterClick(const QString &Value, const QString &TickedText);
// The first value becomes the second; anything else the first.
QString CustomYesNoAfterClick(const QString &Value, const QStringList &Values);

// ---- double clicks and typed keys

enum TToDoDblClick {
    dcIgnored,     // too soon after a toggle or fold, or on the check box
    dcAddNewTimer, // the quick-add row: its editor opens through the timer
    dcFoldSection, // a section row folds or unfolds
    dcEdit,        // the to-do under the mouse opens in its editor
    dcAdd,         // no row under the mouse: a new to-do
};
struct TToDoDblClickResult
{
    TToDoDblClick Action = dcIgnored;
    bool TakeTick = false; // counts as handled: the next clicks wait again
    bool operator==(const TToDoDblClickResult &) const = default;
};
// RowKind: rkNoRow for empty space. Times in milliseconds.
TToDoDblClickResult ToDoDblClickAction(int RowKind, qint64 NowMs, qint64 LastToggleMs, bool OnCheckBox);

// A character typed on a focused row starts the cell's editor with it: any above the blank, but
// not "+" and "-" of the number pad, which fold.
bool TypedKeyStartsEdit(const QString &Text, bool Keypad);

} // namespace ToDos
