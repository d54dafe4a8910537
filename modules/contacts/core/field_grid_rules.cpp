/*
 * Decides how a grid of contact fields lays controls over its cells, what keys and wheel turns do
 * there, and how a few related texts are built. It returns rectangles, flags and action codes and
 * leaves carrying them out to the caller. Three hosts share the rules (card, contact editor, group
 * editor) and differ in offsets, in the test for a row in view and in where focus goes at the
 * grid's ends. For a row, RowControlOf picks the control, RowControlRect places it and
 * RowControlShown tells whether it is visible. The key functions test their cases in a fixed
 * order, and the first match wins.
 */
#include "modules/contacts/core/field_grid_rules.h"

#include "items/core/tags.h"
#include "items/data/field_packing.h"

#include "app/core/language.h"
#include "app/tagtext/url_scan.h"
#include "app/utils/text_utils.h"

#include <algorithm>

namespace Contacts {

namespace {

enum : int {
    txtOpenLinkHint = 416, // Ctrl+click to open the link
    txtOpenItemHint = 587, // Ctrl+click to open the item
};

// The sizes below are pixels at 96 DPI; Qt scales for the screen itself.
constexpr int fgrS(int n)
{
    return n;
}

// The card keeps its controls and buttons left of this line even in a wide grid.
constexpr int fgrCardButtonLimit = fgrS(600);

// The lines a hint shows of a linked item's text.
constexpr int fgrHintLines = 8;

// Keypad Enter carries the keypad flag; it is the same key here.
Qt::KeyboardModifiers fgrMods(Qt::KeyboardModifiers Modifiers)
{
    return Modifiers & ~Qt::KeypadModifier;
}

bool fgrIsEnter(int Key)
{
    return Key == Qt::Key_Return || Key == Qt::Key_Enter;
}

bool fgrPlain(Qt::KeyboardModifiers Modifiers)
{
    return fgrMods(Modifiers) == Qt::NoModifier;
}

// Shift+Tab arrives as Backtab; a Tab with Shift held is the same key.
bool fgrIsBackTab(int Key, Qt::KeyboardModifiers Modifiers)
{
    return Key == Qt::Key_Backtab || (Key == Qt::Key_Tab && (Modifiers & Qt::ShiftModifier));
}

bool fgrIsTab(int Key)
{
    return Key == Qt::Key_Tab || Key == Qt::Key_Backtab;
}

int fgrRight(const QRect &R)
{
    // QRect::right() gives one less: for x 10 and width 5 it returns 14, this returns 15.
    return R.x() + R.width(); // the first pixel right of the cell, as the tables measure
}

bool fgrInView(TGridHost Host, int Row, int TopRow, int VisibleRows, bool CellShown)
{
    // The card ignores CellShown; only the two editors ask for it.
    return Host == TGridHost::Card ? CardRowInView(Row, TopRow, VisibleRows)
                                   : EditorRowInView(Row, TopRow, VisibleRows, CellShown);
}

bool fgrHashTagEnd(QChar Ch)
{
    // Other punctuation, such as "!" or "-", does not end a tag and becomes part of it.
    return Ch == u' ' || Ch == u'\r' || Ch == u'\n' || Ch == u'\t' || Ch == u',' || Ch == u'.' || Ch == u';';
}

} // namespace

TRowControl RowControlOf(int FieldType, bool AddressHead)
{
    switch (FieldType) {
    case ftText:
    case ftInternet:
        return TRowControl::RowEditor;
    case ftDate:
        return TRowControl::DateFrame;
    case ftComboBox:
        return TRowControl::ComboBox;
    case ftCheckBox:
        return TRowControl::CheckBox;
    case ftPhone:
        return TRowControl::PhoneButton;
    case ftCheckList:
        return TRowControl::CheckListButton;
    case ftAddress:
        // Only the head row of an address carries the nested grid; the address's other rows get no
        // control.
        return AddressHead ? TRowControl::AddressGrid : TRowControl::None;
    default:
        return TRowControl::None; // yes/no rows switch in the cell itself
    }
}

bool GridEditsInPlace(int FieldType)
{
    // Text and internet rows are missing here because RowControlOf gives them a RowEditor laid
    // over the cell.
    return FieldType == ftDate || FieldType == ftPhone;
}

int FieldRowHeight(const TRowHeightInput &In)
{
    const int drh = In.DefaultRowHeight;
    // With a row height of 20, three address lines take 60 pixels on the card and 62 in the
    // editors, where two dividing lines are added. Zero lines gives the plain row height.
    const int lines = In.AddressLines;
    if (In.Host == TGridHost::Card) {
        // The notes row takes what is left below its top, but at least 100 pixels: a client height
        // of 500 gives 150 for a top at 350 and 100 for a top at 450.
        if (In.NotesRow)
            return std::max(In.ClientHeight - In.CellTop, 100);
        // An address grid without lines would make its row vanish; it keeps one row's height.
        return lines >= 1 ? drh * lines : drh;
    }
    // The editors' grid draws a one-pixel line between the address lines.
    return lines >= 1 ? drh * lines + lines - 1 : drh;
}

QRect RowControlRect(const TPlaceInput &In)
{
    const QRect &r = In.Cell;
    const int L = r.x(), T = r.y(), W = r.width(), H = r.height(), R = fgrRight(r);
    const int drh = In.DefaultRowHeight, own = In.OwnHeight, D = In.DateTextWidth;
    const int M = In.ComboTextWidth, pw = In.ButtonPanelWidth;
    // The host's numeric value indexes every table below, so TGridHost must count card, contact
    // editor, group editor from 0. A reordered enumerator would pick another host's place, and an
    // added one would read past the arrays.
    const int host = static_cast<int>(In.Host);
    // One entry per host: card, contact editor, group editor.
    switch (In.Control) {
    case TRowControl::DateFrame: {
        // The frame starts right of the date's text and gives up that much width. On the card and
        // in the contact editor it is centred by its own height; the group editor ignores that
        // height and fits it to the row.
        const QRect places[] = {
            {L + D + fgrS(14), T + (drh - own) / 2 + 4, W - D - fgrS(14), std::max(own, drh - 8)},
            {L + D + fgrS(14), T + (drh - own) / 2, W - D - fgrS(14), own},
            {L + D + fgrS(14), T + 2, W - D - fgrS(14), drh - 4},
        };
        return places[host];
    }
    case TRowControl::CheckBox: {
        const QRect places[] = {
            {L + fgrS(14) - 1, T + 4, fgrS(13), H},
            {L + In.LeftTextMargin + 2, T, drh, drh},
            {L + 3, T + 2, drh - 4, drh - 4},
        };
        return places[host];
    }
    case TRowControl::ComboBox: {
        // The width follows the combo's text, not the cell. A control taller than the row gets a
        // negative centring offset: row 20 and own height 24 move it up by 2.
        const QRect places[] = {
            {L + fgrS(14) - 1, T + (drh - own) / 2 + 4, M + 36, own},
            {L, T + (drh - own) / 2, M + 36, own},
            {L - 1, T, M + 36, own},
        };
        return places[host];
    }
    case TRowControl::PhoneButton: {
        const int side = std::max(drh, H);
        // On the card the button keeps to the cell's right end until the 600 limit: with a row
        // height of 20, a right end of 500 puts it at 478, one of 900 at 600.
        const QRect places[] = {
            {std::min(fgrCardButtonLimit, R - drh - 2), T + 4, side, side},
            {R - drh, T, drh, drh},
            {R - drh - 1, T, drh, drh},
        };
        return places[host];
    }
    case TRowControl::CheckListButton: {
        // In the editors the panel's width comes off on every row, whereas MapButtonRect subtracts
        // it only for the current row of a writable grid.
        const QRect places[] = {
            {std::min(fgrCardButtonLimit, R - drh - 2), T + 5, drh - 2, drh - 2},
            {R - drh - pw, T + In.GridTop + 2, drh - 4, drh - 4},
            {R - drh - pw, T + In.GridTop + 2, drh - 4, drh - 4},
        };
        return places[host];
    }
    case TRowControl::AddressGrid: {
        const QRect places[] = {
            {L + fgrS(14), T + 4, W - 20, H},
            {L, T, W, H},
            {L, T, W, H},
        };
        return places[host];
    }
    case TRowControl::RowEditor: {
        // On the current row the editor stops one pixel short of the button panel: with the cell
        // at 100 and the panel at 300 it starts at 108 and is 191 wide, so the first pixel after
        // it is 299. On other rows it stops one pixel short of the cell's end.
        const int contactEditorWidth = In.CurrentRow ? In.ButtonPanelLeft - L - 9 : W - 9;
        const QRect places[] = {
            {L + fgrS(17) - 5, T + 5, W - 20, drh},
            {L + 8, T + 2, contactEditorWidth, drh - 2},
            {L + 8, T + 5, W - 15, drh - 5},
        };
        return places[host];
    }
    case TRowControl::None:
        break;
    }
    // Rows without a control get a null rectangle.
    return QRect();
}

QRect MapButtonRect(const TPlaceInput &In)
{
    const int T = In.Cell.y(), R = fgrRight(In.Cell), drh = In.DefaultRowHeight;
    // In the editors the button steps aside for the field buttons of the current row.
    const int panel = In.CurrentRow && !In.ReadOnly ? In.ButtonPanelWidth : 0;
    switch (In.Host) {
    case TGridHost::Card:
        // In a narrow card the button ends exactly at the cell's right end, since R - drh - 6 plus
        // its width of drh + 6 is R.
        return QRect(std::min(fgrCardButtonLimit - 4, R - drh - 6), T + 4, drh + 6, drh);
    case TGridHost::ContactEditor:
        return QRect(R - drh - panel, T, drh, drh);
    case TGridHost::GroupEditor:
        return QRect(R - drh - panel - 1, T, drh, drh);
    }
    return QRect();
}

QRect MembershipButtonRect(const QRect &Cell, int DefaultRowHeight)
{
    const int drh = DefaultRowHeight;
    // This is the same left edge and size as the card's check-list button in RowControlRect, so
    // the two line up; a change to one needs the other.
    return QRect(std::min(fgrCardButtonLimit, fgrRight(Cell) - drh - 2), Cell.y() + 5, drh - 2, drh - 2);
}

QRect NotesEditorRect(const QRect &Cell, int RowHeight, int GridClientWidth)
{
    // The width is taken from the grid's client width, not the cell's, while the offsets add up to
    // 14 pixels right and 8 down from the cell's corner.
    return QRect(Cell.x() + fgrS(17) - 3, Cell.y() + 3 + fgrS(7) - 2, GridClientWidth - Cell.x() - fgrS(13),
                 RowHeight - fgrS(7));
}

QRect ButtonPanelRect(const QRect &Cell, int DefaultRowHeight, int PanelWidth, int GridTop)
{
    return QRect(fgrRight(Cell) - PanelWidth, Cell.y() + GridTop, PanelWidth, DefaultRowHeight);
}

bool CardRowInView(int Row, int TopRow, int VisibleRows)
{
    // The upper bound is inclusive, so the row after the last full one counts too, as it may show
    // in part. With top row 2 and 5 visible rows this accepts 2 to 7, RowFullyInView 2 to 6.
    return TopRow <= Row && Row <= TopRow + VisibleRows;
}

bool RowFullyInView(int Row, int TopRow, int VisibleRows)
{
    return TopRow <= Row && Row < TopRow + VisibleRows;
}

bool EditorRowInView(int Row, int TopRow, int VisibleRows, bool CellShown)
{
    // The top row is taken as shown without asking CellShown; the rows below it need both tests.
    return CardRowInView(Row, TopRow, VisibleRows) && (Row == TopRow || CellShown);
}

bool RowControlShown(const TShowInput &In)
{
    const bool inView = fgrInView(In.Host, In.Row, In.TopRow, In.VisibleRows, In.CellShown);
    switch (In.Control) {
    case TRowControl::None:
        return false;
    case TRowControl::PhoneButton:
        // A number of blanks alone counts as none, so there is no button for it.
        return inView && !In.Value.trimmed().isEmpty();
    case TRowControl::RowEditor:
        // Either match is enough, so the editor also shows in EditorRow when the current row is a
        // different one.
        return inView && (In.Row == In.CurrentRow || In.Row == In.EditorRow);
    case TRowControl::DateFrame:
    case TRowControl::CheckBox:
    case TRowControl::ComboBox:
    case TRowControl::CheckListButton:
    case TRowControl::AddressGrid:
        return inView;
    }
    return false;
}

bool MapButtonShown(TGridHost Host, int Row, int TopRow, int VisibleRows, const QString &AddressText,
                    bool CellShown)
{
    return !AddressText.trimmed().isEmpty() && fgrInView(Host, Row, TopRow, VisibleRows, CellShown);
}

TGridKey GridKeyAction(const TGridKeyInput &In)
{
    const int key = In.Key;
    // With no rows at all this is true as well, so Tab leaves the grid instead of looking for a
    // next row.
    const bool lastRow = In.Row >= In.RowCount - 1;
    if (key == Qt::Key_Right && In.WholeTextSelected)
        return TGridKey::DropSelection;
    if (key == Qt::Key_End && fgrPlain(In.Modifiers))
        return TGridKey::ReopenEditor;
    if (fgrIsEnter(key)) {
        // Enter moves down whatever modifiers are held. In the last row the card stores the value,
        // while the editors pass the key on.
        if (!lastRow)
            return TGridKey::NextRow;
        return In.Host == TGridHost::Card ? TGridKey::StoreRow : TGridKey::PassOn;
    }
    // This has to come before the Tab test: Shift+Tab may arrive as Key_Tab, and in the last row
    // it would otherwise leave the grid forward.
    if (fgrIsBackTab(key, In.Modifiers))
        return In.Row == 0 ? TGridKey::LeaveBackward : TGridKey::PassOn;
    if (key == Qt::Key_Tab)
        return lastRow ? TGridKey::LeaveForward : TGridKey::PassOn;
    if (key == Qt::Key_Escape)
        return In.Host == TGridHost::Card ? TGridKey::RestoreValue : TGridKey::PassOn;
    if (key == Qt::Key_Space && In.Toggles && !In.ReadOnly)
        return TGridKey::ToggleValue;
    return TGridKey::PassOn;
}

TLeaveTarget LeaveTarget(TGridHost Host, bool Backward, int Row, bool ButtonCanFocus)
{
    switch (Host) {
    case TGridHost::Card:
        // On the card neither the direction nor the row matters; only the button's ability to take
        // focus does.
        return ButtonCanFocus ? TLeaveTarget::MembershipButton : TLeaveTarget::NotesEditor;
    case TGridHost::ContactEditor:
        // The row decides, not the direction: row 0 lies next to the read-only box.
        if (Row == 0)
            return TLeaveTarget::ReadOnlyBox;
        return ButtonCanFocus ? TLeaveTarget::MembershipAllButton : TLeaveTarget::NotesEditor;
    case TGridHost::GroupEditor:
        return Backward ? TLeaveTarget::ReadOnlyBox : TLeaveTarget::NotesEditor;
    }
    return TLeaveTarget::NotesEditor;
}

QString ShownYesNo(const QString &Value, const QStringList &Values)
{
    if (!Values.isEmpty() && Value == Values.at(0))
        return Value;
    // Whatever is not exactly the first value, an empty one included, shows as the second.
    // value(1) gives an empty string when the list has fewer than two entries, where at(1) would
    // be out of range.
    return Values.value(1);
}

TAddressKey AddressKeyAction(const TAddressKeyInput &In)
{
    const int key = In.Key;
    // An address with no lines is on its first and last line at once, so Enter, Down and Up go
    // straight to the neighbouring field rows.
    const bool firstLine = In.Line <= 0;
    const bool lastLine = In.Line >= In.LineCount - 1;
    const bool firstRow = In.FieldRow <= 0;
    const bool lastRow = In.FieldRow >= In.FieldRowCount - 1;
    if (key == Qt::Key_Right && In.WholeTextSelected)
        return TAddressKey::DropSelection;
    // Enter steps through the address's lines first; the block for the last line below sees it
    // only when none is left.
    if (fgrIsEnter(key) && !lastLine)
        return TAddressKey::NextLine;
    if (key == Qt::Key_End && fgrPlain(In.Modifiers))
        return TAddressKey::ReopenEditor;
    // Modifiers rule out Down and Tab but not Enter. This keeps a Shift+Tab that arrives as
    // Key_Tab out of the forward branch, so it can reach the backward test further down.
    const bool plainDownOrTab = (key == Qt::Key_Down || key == Qt::Key_Tab) && fgrPlain(In.Modifiers);
    if (lastLine && (fgrIsEnter(key) || plainDownOrTab)) {
        // In the other hosts Tab on the last line of the last field row matches nothing here and
        // ends as PassOn.
        if (In.Host == TGridHost::GroupEditor && key == Qt::Key_Tab && lastRow)
            return TAddressKey::ToNotes;
        if (!lastRow)
            return TAddressKey::FieldNextRow;
    }
    // Going up leaves the address only from its first line; on later lines Up and Shift+Tab are
    // passed on.
    const bool upOnFirst = firstLine && (key == Qt::Key_Up || fgrIsBackTab(key, In.Modifiers));
    if ((key == Qt::Key_PageDown || upOnFirst) && !firstRow)
        return TAddressKey::FieldPrevRow;
    if (key == Qt::Key_PageUp)
        return TAddressKey::FieldFirstRow;
    return TAddressKey::PassOn;
}

TWheelResult AddressWheelStep(const TWheelInput &In)
{
    const bool lineLeft = In.Down ? In.Line < In.LineCount - 1 : In.Line > 0;
    // On the card a read-only item's address has nothing to edit, so the wheel moves the rows.
    const bool senderKeeps = In.Host != TGridHost::Card || !In.ItemReadOnly;
    if (In.SenderIsAddressGrid && lineLeft && senderKeeps)
        return {TWheelStep::KeepInSender, false};
    const bool rowLeft = In.Down ? In.FieldRow < In.FieldRowCount - 1 : In.FieldRow > 0;
    // At the first or last field row, or when the grid cannot take focus, the turn has no effect.
    if (!In.GridCanFocus || !rowLeft)
        return {TWheelStep::Nothing, false};
    return {TWheelStep::MoveRow, !In.RowEditorInDecidingRow};
}

TRowEditorKeyResult RowEditorKeyAction(int Key, Qt::KeyboardModifiers Modifiers, int Row, int RowCount)
{
    TRowEditorKeyResult result;
    result.SwallowTab = fgrIsTab(Key);
    const bool forward =
        (fgrIsEnter(Key) || Key == Qt::Key_Down || Key == Qt::Key_Tab) && fgrPlain(Modifiers);
    // A forward key in the last row stops in this branch with no action set. Enter and Down then
    // stay PassOn, while Tab is turned into SwallowOnly at the end.
    if (forward) {
        if (Row < RowCount - 1)
            result.Action = TRowEditorKey::NextRow;
    } else if (Key == Qt::Key_Up || fgrIsBackTab(Key, Modifiers)) {
        // Up and Shift+Tab ignore other modifiers; from row 0 they hand the focus to the grid, as
        // there is no row above.
        result.Action = Row > 0 ? TRowEditorKey::PrevRow : TRowEditorKey::FocusGrid;
    } else if (Key == Qt::Key_PageUp) {
        result.Action = TRowEditorKey::FirstRow;
    } else if (Key == Qt::Key_PageDown) {
        result.Action = TRowEditorKey::LastRow;
    }
    // Catches each Tab that found no target, such as one in the last row or one with Ctrl held, so
    // it is not passed on as an ordinary key.
    if (result.SwallowTab && result.Action == TRowEditorKey::PassOn)
        result.Action = TRowEditorKey::SwallowOnly;
    return result;
}

TNotesKey NotesKeyAction(int Key, Qt::KeyboardModifiers Modifiers, int CaretLine, int GridRow,
                         bool GridCanFocus, bool MembershipCanFocus)
{
    // Caret lines up to 1 count as the top one; lower down Up is passed on and moves within the
    // notes. With the grid at row 0 the key is swallowed. GridCanFocus is not asked here, unlike
    // for Shift+Tab.
    if (Key == Qt::Key_Up && CaretLine <= 1)
        return GridRow > 0 ? TNotesKey::GridRowAbove : TNotesKey::Swallow;
    if (fgrIsBackTab(Key, Modifiers)) {
        if (GridCanFocus)
            return GridRow > 0 ? TNotesKey::GridRowAbove : TNotesKey::Swallow;
        return MembershipCanFocus ? TNotesKey::MembershipButton : TNotesKey::Swallow;
    }
    return TNotesKey::PassOn;
}

QString AddressPartPlaceholder(const QString &PartName, const QString &GroupName)
{
    QString text = PartName;
    if (!GroupName.isEmpty()) {
        // Cuts the group's name out once, matching case: "Home street" in the group "Home" becomes
        // "street". A part name without the group's name stays whole.
        const qsizetype at = text.indexOf(GroupName, 0, Qt::CaseSensitive);
        if (at >= 0)
            text.remove(at, GroupName.size());
    }
    return text.trimmed();
}

QString AddressFieldText(const QStringList &Lines)
{
    QStringList parts;
    // Blank lines are dropped so no empty places appear between commas; the kept lines are not
    // trimmed. "A", " " and "B" give "A,B".
    for (const QString &line : Lines)
        if (!line.trimmed().isEmpty())
            parts << line;
    return parts.join(u',');
}

QString GridLinkHint(const QString &Link, bool ItemOfOpenDatabase, const QString &ItemText)
{
    const QString gap = QStringLiteral("\r\n\r\n  ");
    // For an item of the open database the link itself is not shown, and an item without text gets
    // no hint even when Link is filled.
    if (ItemOfOpenDatabase) {
        const QString lines = LeadingLines(ItemText, fgrHintLines);
        return lines.isEmpty() ? QString() : lines + gap + LangText(txtOpenItemHint);
    }
    return Link.isEmpty() ? QString() : Link + gap + LangText(txtOpenLinkHint);
}

QString ReferencesAddresses(const QStringList &Values)
{
    QStringList addresses;
    for (const QString &value : Values)
        if (LooksLikeEmail(value))
            addresses << value.trimmed().toLower();
    // std::unique drops only neighbouring equals, so the list must be sorted first; the result is
    // therefore alphabetical, not in the order of Values.
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    return TagListToCommaText(addresses);
}

// Reads the text once, collecting a tag from a "#" at the start of a word up to an end character.
// "#a b#c #d, #e#f" gives "a" and "d": the "#" in "b#c" is not at a word's start, and the second
// one in "#e#f" discards that word. A lone "#" gives nothing, and repeated tags are kept in text
// order.
QStringList GroupNameHashTags(const QString &Text)
{
    QStringList tags;
    bool atWordStart = true;
    bool inTag = false;
    QString tag;
    for (const QChar ch : Text) {
        if (fgrHashTagEnd(ch)) {
            if (inTag && !tag.isEmpty())
                tags << tag;
            inTag = false;
            tag.clear();
            atWordStart = true;
            continue;
        }
        if (ch == u'#') {
            inTag = atWordStart; // a second "#" inside the word drops it
            tag.clear();
        } else if (inTag) {
            tag += ch;
        }
        // Cleared after the "#" test, so the first character of a word still sees the flag set.
        atWordStart = false;
    }
    // A tag that runs to the end of the text has no end character after it and is added here.
    if (inTag && !tag.isEmpty())
        tags << tag;
    return tags;
}

} // namespace Contacts
