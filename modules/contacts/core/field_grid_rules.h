#pragma once

// What the field grid of a contact or group decides without painting: which control a row gets,
// row heights, where each row control goes in each host, what a key, the wheel or Space does in
// the grid, its nested address grids, the rich-text row editors and the card's notes editor, the
// hint texts of links, and the small texts the grid derives (address placeholders, the address
// text, the References addresses, the #tags of a group's name). Three hosts show the same grid:
// the contacts window's card (each row stored as it is left), the contact editor (each keystroke
// into a working copy) and the group editor (only the modified flag). QtCore only; sizes are
// pixels at the screen's own scale.

#include <QRect>
#include <QString>
#include <QStringList>
#include <Qt>

namespace Contacts {

enum class TGridHost { Card, ContactEditor, GroupEditor };

// The control a row keeps over its value cell.
enum class TRowControl {
    None,            // yes/no rows, membership and notes rows: the cell itself
    DateFrame,       // ftDate
    CheckBox,        // ftCheckBox
    ComboBox,        // ftComboBox
    PhoneButton,     // ftPhone: the dial button
    CheckListButton, // ftCheckList: the "..." button
    AddressGrid,     // the head of an address group: the nested grid of its parts
    RowEditor        // ftText, ftInternet: a rich-text editor attached while the row is current
};
// The control for a field of that type (TFieldType as int); AddressHead for an ftAddress head (a
// part that is not the head gets no row at all, and None here).
TRowControl RowControlOf(int FieldType, bool AddressHead);
// Rows whose value the grid's own in-place editor takes (dates and phones).
bool GridEditsInPlace(int FieldType);

// ---- heights

struct TRowHeightInput
{
    TGridHost Host = TGridHost::Card;
    int DefaultRowHeight = 25; // DRH
    bool NotesRow = false;     // the card's notes row
    int ClientHeight = 0;      // the grid's client height (card notes row)
    int CellTop = 0;           // the top of the row's value cell within the client area
    int AddressLines = -1;     // lines of the row's nested address grid; -1 when it has none
};
// Card: the notes row fills the rest of the grid, at least 100; an address row DRH per line;
// editors: DRH per line plus one pixel of grid line between lines; every other row DRH.
int FieldRowHeight(const TRowHeightInput &In);

// ---- placing the row controls

struct TPlaceInput
{
    TGridHost Host = TGridHost::Card;
    TRowControl Control = TRowControl::None;
    QRect Cell;                // the row's value cell (r), in the coordinates of the grid's parent
    int DefaultRowHeight = 25; // DRH
    int OwnHeight = 0;         // H: the control's own height (date frame, combo box)
    int DateTextWidth = 0;     // D: the width of 31 December 1899 as a short date, plus 4
    int ComboTextWidth = 0;    // M: the widest of the combo box's items
    int LeftTextMargin = 0;    // the in-place editor's left margin (contact editor's check box)
    int ButtonPanelLeft = 0;   // P.Left, in the grid's parent (editors)
    int ButtonPanelWidth = 0;  // P.Width (editors)
    int GridTop = 0;           // the grid's top within its parent: the editors' check-list button
                               // and field-button panel add it to the cell's top
    bool CurrentRow = false;
    bool ReadOnly = false;
};
// Where the row's control goes.
QRect RowControlRect(const TPlaceInput &In);
// The map button over the first line of an address row.
QRect MapButtonRect(const TPlaceInput &In);
// The card's membership button on the membership row.
QRect MembershipButtonRect(const QRect &Cell, int DefaultRowHeight);
// The card's notes editor on the notes row (Cell: the row's value cell; RowHeight: its height).
QRect NotesEditorRect(const QRect &Cell, int RowHeight, int GridClientWidth);
// The editors' field-button panel on the current row.
QRect ButtonPanelRect(const QRect &Cell, int DefaultRowHeight, int PanelWidth, int GridTop);

// In view: the card's simple range test TopRow <= Row <= TopRow + VisibleRows (the row below the
// fully shown ones counts, shown or not); the card's membership button tests strictly (Row <
// TopRow + VisibleRows); the editors count the row below only when its cell is at least partly
// inside the grid (CellShown), so a partly shown row keeps its controls and a row past the
// grid's bottom does not.
bool CardRowInView(int Row, int TopRow, int VisibleRows);
bool RowFullyInView(int Row, int TopRow, int VisibleRows);
bool EditorRowInView(int Row, int TopRow, int VisibleRows, bool CellShown);

// Whether a row control shows. Value: the row's value text (phone: trimmed not empty); AddressText:
// the row's address text (map button: not blank); EditorRow: the row of the grid's in-place
// editor. Card rows use CardRowInView, editor rows EditorRowInView. A phone button is in view too:
// a scrolled-out row must not leave its button standing over the grid.
struct TShowInput
{
    TGridHost Host = TGridHost::Card;
    TRowControl Control = TRowControl::None;
    int Row = 0;
    int CurrentRow = -1;
    int EditorRow = -1;
    int TopRow = 0;
    int VisibleRows = 0;
    QString Value;
    bool CellShown = true; // editors: the row's value cell lies at least partly inside the grid
};
bool RowControlShown(const TShowInput &In);
// The map button of an address row.
bool MapButtonShown(TGridHost Host, int Row, int TopRow, int VisibleRows, const QString &AddressText,
                    bool CellShown = true);

// ---- keys of the field grid

enum class TGridKey {
    PassOn,        // the grid's own handling
    DropSelection, // only the editor's selection is removed; the key goes no further
    ReopenEditor,  // End: the in-place editor is closed and opened again
    NextRow,       // Enter with a row below
    StoreRow,      // Enter on the card's last row: the row is written back
    LeaveForward,  // Tab on the last row: the focus leaves the grid (see LeaveTarget)
    LeaveBackward, // Shift+Tab on row 0
    RestoreValue,  // Esc on the card: the stored value comes back
    ToggleValue    // Space on a yes/no or check-box row of a writable item
};
struct TGridKeyInput
{
    TGridHost Host = TGridHost::Card;
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    int Row = 0;
    int RowCount = 0;
    bool WholeTextSelected = false; // the in-place editor shows with all its text selected
    bool Toggles = false;           // the row is a yes/no or check-box row
    bool ReadOnly = false;
};
TGridKey GridKeyAction(const TGridKeyInput &In);

// Where the focus goes when it leaves the grid (or an address grid, or the notes) by Tab.
enum class TLeaveTarget { MembershipButton, NotesEditor, ReadOnlyBox, MembershipAllButton };
// Card: the membership button when it can take the focus, else the notes; contact editor: from
// row 0 the read-only box, else the all-members button when it can take the focus, else the
// notes; group editor: Tab to the notes, Shift+Tab to the read-only box.
TLeaveTarget LeaveTarget(TGridHost Host, bool Backward, int Row, bool ButtonCanFocus);

// The text a yes/no row shows after Space or a click: the first value text unless it showed it,
// then the second. The contact list switches its yes/no cells the same way: this is its function
// (contact_list_rules.h), declared here for the grid's readers.
QString ToggledYesNo(const QString &Shown, const QStringList &Values);
// What a yes/no value shows on the card: the first text only when it equals it, else the second.
QString ShownYesNo(const QString &Value, const QStringList &Values);

// ---- keys and wheel of the nested address grids and the row editors

enum class TAddressKey {
    PassOn,        // the address grid's own handling
    DropSelection, // Right with all text selected: only the selection goes
    NextLine,      // Enter on a line other than the last
    ReopenEditor,  // End without modifiers
    FieldNextRow,  // the field grid takes the focus and its next row becomes current
    FieldPrevRow,  // ... its previous row
    FieldFirstRow, // Page Up: ... its first row
    ToNotes        // group editor: Tab on the last line of the grid's last row
};
struct TAddressKeyInput
{
    TGridHost Host = TGridHost::Card;
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    int Line = 0;
    int LineCount = 0;
    int FieldRow = 0; // the field grid's current row (the address row)
    int FieldRowCount = 0;
    bool WholeTextSelected = false;
};
// Page Down moves the field grid one row up, as the card always did.
TAddressKey AddressKeyAction(const TAddressKeyInput &In);

enum class TWheelStep {
    KeepInSender, // the address grid moves through its own lines
    Nothing,      // no row to go to, or the grid cannot take the focus
    MoveRow       // the field grid's row moves one (FocusGrid: the grid takes the focus first)
};
struct TWheelInput
{
    TGridHost Host = TGridHost::Card;
    bool Down = true;
    bool SenderIsAddressGrid = false;
    int Line = 0; // the address grid's current line
    int LineCount = 0;
    bool ItemReadOnly = false; // card: over a read-only item the wheel moves the row at once
    bool GridCanFocus = true;
    int FieldRow = 0;
    int FieldRowCount = 0;
    // A rich-text row editor sits in the deciding row: the card's current row, the group editor's
    // row about to become current.
    bool RowEditorInDecidingRow = false;
};
struct TWheelResult
{
    TWheelStep Step = TWheelStep::Nothing;
    bool FocusGrid = false;
    bool operator==(const TWheelResult &) const = default;
};
TWheelResult AddressWheelStep(const TWheelInput &In);

enum class TRowEditorKey {
    PassOn,
    NextRow,    // Enter, Down, Tab without modifiers below the last row
    PrevRow,    // Up, Shift+Tab below row 0
    FocusGrid,  // Up, Shift+Tab on row 0: the grid takes the focus
    FirstRow,   // Page Up
    LastRow,    // Page Down
    SwallowOnly // a Tab that moves nothing
};
// The card's rich-text row editor, after the editor's own key handling; a Tab is always swallowed
// (SwallowTab).
struct TRowEditorKeyResult
{
    TRowEditorKey Action = TRowEditorKey::PassOn;
    bool SwallowTab = false;
    bool operator==(const TRowEditorKeyResult &) const = default;
};
TRowEditorKeyResult RowEditorKeyAction(int Key, Qt::KeyboardModifiers Modifiers, int Row, int RowCount);

enum class TNotesKey {
    PassOn,
    GridRowAbove,     // the grid takes the focus and moves to the row above its current row
    MembershipButton, // Shift+Tab while the grid cannot take the focus
    Swallow           // Up or Shift+Tab that moves nothing: the key goes no further
};
// Keys of the card's notes editor: Up on its first line (CaretLine <= 1), Shift+Tab (GridRow: the
// grid's current row; a row above 0 is needed to move).
TNotesKey NotesKeyAction(int Key, Qt::KeyboardModifiers Modifiers, int CaretLine, int GridRow,
                         bool GridCanFocus, bool MembershipCanFocus);

// ---- texts

// An empty address line's grey prompt: the part's name without the first occurrence of the
// group's name (letter case counting), trimmed ("Home City" in "Home" gives "City").
QString AddressPartPlaceholder(const QString &PartName, const QString &GroupName);
// The address text of a row: its non-blank lines joined by ",".
QString AddressFieldText(const QStringList &Lines);
// The hint of a link in the grid: an item of the open database shows its first 8 lines, two line
// breaks, two blanks and text 587 (nothing when the item has no text); any other link itself, two
// line breaks, two blanks and text 416.
QString GridLinkHint(const QString &Link, bool ItemOfOpenDatabase, const QString &ItemText);
// The References page's addresses: the values that look like e-mail addresses, lower-cased,
// sorted, each once, as comma text.
QString ReferencesAddresses(const QStringList &Values);
// The #tags of a group's first row, without the "#", in text order: words starting with "#" at the
// start or after a blank, line break, tab, comma, full stop or semicolon, each ended by one of
// those ("Team #vip" gives vip; "Team#vip" and "#a#b" nothing).
QStringList GroupNameHashTags(const QString &Text);

} // namespace Contacts
