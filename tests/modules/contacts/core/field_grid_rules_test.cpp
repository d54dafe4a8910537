// The field grid's decisions as tables for the card and the two editors: row controls, heights,
// where the controls go and when they show, the keys of the grid, its address grids, the row
// editors and the notes, the wheel over an address, and the grid's small texts.

#include "modules/contacts/core/field_grid_rules.h"

#include "items/data/field_packing.h"

#include "tests/items/modules/module_database.h"

#include <gtest/gtest.h>

namespace {

using namespace Contacts;

// The same cell or key often has a different answer in the card, the contact editor and the group
// editor, so nearly every table names its host. These short aliases keep a case on one or two
// lines.
constexpr TGridHost fgtCard = TGridHost::Card;
constexpr TGridHost fgtContact = TGridHost::ContactEditor;
constexpr TGridHost fgtGroup = TGridHost::GroupEditor;

// Key rules compare modifiers as well as the key, since End and Shift+End, or Down and Ctrl+Down,
// have different results. A keypad Enter carries Qt::KeypadModifier, so its case passes that flag
// instead of one of these.
const Qt::KeyboardModifiers fgtNone = Qt::NoModifier;
const Qt::KeyboardModifiers fgtShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers fgtCtrl = Qt::ControlModifier;

// GoogleTest cannot print a QRect in readable form, so the geometry tests add this text to their
// failure messages. It gives width and height rather than right and bottom, because QRect::right()
// is x + width - 1 and would not match the way the expected values are written.
std::string fgtRectText(const QRect &R)
{
    return QStringLiteral("(%1, %2, %3 x %4)")
        .arg(R.x())
        .arg(R.y())
        .arg(R.width())
        .arg(R.height())
        .toStdString();
}

// A control depends on the field type, and for an address also on whether the row is its head: the
// head row gets the whole address grid and the other rows get nothing, so one address never has
// two grids. Only dates and phones combine a control with editing in the grid's own cell. A yes/no
// row has no control at all; its value is switched with Space, which the grid key table covers.
TEST(FieldGridRules, EachFieldTypeKeepsItsControl)
{
    struct Case
    {
        // A plain int rather than an enum lets the table also pass 42, which must give no control
        // and no in-place editing instead of falling into one of the named types.
        int type;
        bool head;
        TRowControl control;
        bool inPlace;
    };
    const Case cases[] = {
        {ftText, false, TRowControl::RowEditor, false},
        {ftDate, false, TRowControl::DateFrame, true},
        {ftComboBox, false, TRowControl::ComboBox, false},
        {ftYesNo, false, TRowControl::None, false},
        {ftCheckBox, false, TRowControl::CheckBox, false},
        {ftPhone, false, TRowControl::PhoneButton, true},
        {ftInternet, false, TRowControl::RowEditor, false},
        {ftAddress, true, TRowControl::AddressGrid, false},
        {ftAddress, false, TRowControl::None, false},
        {ftCheckList, false, TRowControl::CheckListButton, false},
        {42, false, TRowControl::None, false},
    };
    for (const Case &c : cases) {
        // Two expectations share each case, so the trace names the type and head for whichever of
        // them fails.
        SCOPED_TRACE(testing::Message() << "type " << c.type << " head " << c.head);
        EXPECT_EQ(RowControlOf(c.type, c.head), c.control);
        EXPECT_EQ(GridEditsInPlace(c.type), c.inPlace);
    }
}

// Card notes take what is left of the client area, 500 - 220 = 280, but never less than 100: 300 -
// 250 = 50 and 300 - 400 = -100 both give 100. A card address needs 25 for each line. The editors
// add one pixel between lines, so 3 lines need 3 * 25 + 2 = 77 and 5 lines need 5 * 25 + 4 = 129,
// while a single line stays at 25.
TEST(FieldGridRules, RowHeightsFollowTheNotesAndTheAddressLines)
{
    struct Case
    {
        const char *what;
        TRowHeightInput in;
        int height;
    };
    // Lines is -1 for a row without an address grid and 0 for a grid that has no lines yet. Both
    // must end at the default height of 25, since multiplying by the line count would otherwise
    // collapse the empty grid to nothing. The client height and cell top count only for the card's
    // notes.
    const auto in = [](TGridHost Host, bool Notes, int Client, int Top, int Lines) {
        TRowHeightInput r;
        r.Host = Host;
        r.DefaultRowHeight = 25;
        // The flag is also set for the group editor in one case. There 500 - 100 would leave 400
        // for notes, yet the expected height is 25, so the host has to be checked before the notes
        // rule applies.
        r.NotesRow = Notes;
        r.ClientHeight = Client;
        r.CellTop = Top;
        r.AddressLines = Lines;
        return r;
    };
    const Case cases[] = {
        {"card notes fill the rest", in(fgtCard, true, 500, 220, -1), 280},
        {"card notes at least 100", in(fgtCard, true, 300, 250, -1), 100},
        {"card notes below the client area", in(fgtCard, true, 300, 400, -1), 100},
        {"card address, DRH a line", in(fgtCard, false, 500, 0, 3), 75},
        {"card address of one line", in(fgtCard, false, 500, 0, 1), 25},
        {"card address grid without lines", in(fgtCard, false, 500, 0, 0), 25},
        {"card plain row", in(fgtCard, false, 500, 0, -1), 25},
        {"contact editor address with grid lines", in(fgtContact, false, 500, 0, 3), 77},
        {"group editor address with grid lines", in(fgtGroup, false, 500, 0, 5), 129},
        {"group editor one-line address", in(fgtGroup, false, 500, 0, 1), 25},
        {"editors have no notes row", in(fgtGroup, true, 500, 100, -1), 25},
        {"editor plain row", in(fgtContact, false, 500, 0, -1), 25},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FieldRowHeight(c.in), c.height) << c.what;
}

// One cell for every host: r = (100, 50) 400 x 25, so r.R = 500; DRH 25, the field buttons 78 wide
// from x 420, the grid 30 below its parent's top.
TPlaceInput fgtPlace(TGridHost Host, TRowControl Control, QRect Cell = QRect(100, 50, 400, 25))
{
    TPlaceInput in;
    in.Host = Host;
    in.Control = Control;
    in.Cell = Cell;
    in.DefaultRowHeight = 25;
    // The control's own height is less than the row height, so a case shows whether it is kept,
    // raised or replaced: the card's date frame keeps 19, a 15 high one is raised to 25 - 8 = 17,
    // and the group editor's frame is 21.
    in.OwnHeight = 19;
    // The two text widths differ, so using the wrong one shows up in the result. Date frames start
    // at 100 + 70 + 14 = 184 and run to the cell's end at 500, which makes them 316 wide. Combo
    // boxes are 80 + 36 = 116 wide whatever the width of the cell.
    in.DateTextWidth = 70;
    in.ComboTextWidth = 80;
    in.LeftTextMargin = 10;
    // The field buttons limit controls on the editors' rows. On the current row the contact
    // editor's row editor runs from 108 to 419, just short of 420; on another row it runs to 499.
    // The check-list buttons end at 397 + 21 = 418.
    in.ButtonPanelLeft = 420;
    in.ButtonPanelWidth = 78;
    // This offset matters where a control is placed in the coordinates of the grid's parent. The
    // editors' check-list button has y = 50 + 30 + 2 = 82, whereas the card's has y = 55 and
    // ignores the offset.
    in.GridTop = 30;
    return in;
}

// Each expected rectangle is written out as x, y, width and height, so a change of one pixel in
// any host fails with the name of its case. The hosts differ on purpose: for one phone cell the
// button starts at 473 in the card, 475 in the contact editor and 474 in the group editor. Do not
// merge their formulas without checking each row.
TEST(FieldGridRules, RowControlsTakeTheirPlaceInEachHost)
{
    struct Case
    {
        const char *what;
        TPlaceInput in;
        QRect rect;
    };
    // The width brings out the card's limit at 600: a phone button would start at 1000 - 27 = 973
    // and is held at 600, while in the normal cell 500 - 27 = 473 stays below it. The height of 50
    // shows which controls follow the row: the phone button becomes 50 x 50, but the check-list
    // button keeps its 23 x 23.
    const QRect wide(100, 50, 900, 50); // r.R = 1000, taller than DRH
    const QRect address(100, 50, 400, 75);
    // The input is taken by value, so a change affects only the copy for that case and the shared
    // defaults stay as they are. The auto parameter accepts any lambda that takes the struct by
    // reference.
    const auto with = [](TPlaceInput In, auto Change) {
        Change(In);
        return In;
    };
    const Case cases[] = {
        {"card date frame", fgtPlace(fgtCard, TRowControl::DateFrame), QRect(184, 57, 316, 19)},
        {"card date frame at least DRH - 8 high",
         with(fgtPlace(fgtCard, TRowControl::DateFrame), [](TPlaceInput &p) { p.OwnHeight = 15; }),
         QRect(184, 59, 316, 17)},
        {"contact editor date frame", fgtPlace(fgtContact, TRowControl::DateFrame), QRect(184, 53, 316, 19)},
        {"group editor date frame", fgtPlace(fgtGroup, TRowControl::DateFrame), QRect(184, 52, 316, 21)},
        {"card check box", fgtPlace(fgtCard, TRowControl::CheckBox), QRect(113, 54, 13, 25)},
        {"card check box takes the row's height", fgtPlace(fgtCard, TRowControl::CheckBox, wide),
         QRect(113, 54, 13, 50)},
        {"contact editor check box after the text margin", fgtPlace(fgtContact, TRowControl::CheckBox),
         QRect(112, 50, 25, 25)},
        {"group editor check box", fgtPlace(fgtGroup, TRowControl::CheckBox), QRect(103, 52, 21, 21)},
        {"card combo box", fgtPlace(fgtCard, TRowControl::ComboBox), QRect(113, 57, 116, 19)},
        {"contact editor combo box", fgtPlace(fgtContact, TRowControl::ComboBox), QRect(100, 53, 116, 19)},
        {"group editor combo box", fgtPlace(fgtGroup, TRowControl::ComboBox), QRect(99, 50, 116, 19)},
        {"card phone button at the cell's end", fgtPlace(fgtCard, TRowControl::PhoneButton),
         QRect(473, 54, 25, 25)},
        {"card phone button stops at 600, square of the taller row",
         fgtPlace(fgtCard, TRowControl::PhoneButton, wide), QRect(600, 54, 50, 50)},
        {"contact editor phone button", fgtPlace(fgtContact, TRowControl::PhoneButton),
         QRect(475, 50, 25, 25)},
        {"group editor phone button", fgtPlace(fgtGroup, TRowControl::PhoneButton), QRect(474, 50, 25, 25)},
        {"card check-list button", fgtPlace(fgtCard, TRowControl::CheckListButton), QRect(473, 55, 23, 23)},
        {"card check-list button stops at 600", fgtPlace(fgtCard, TRowControl::CheckListButton, wide),
         QRect(600, 55, 23, 23)},
        {"contact editor check-list button left of the field buttons",
         fgtPlace(fgtContact, TRowControl::CheckListButton), QRect(397, 82, 21, 21)},
        {"group editor check-list button", fgtPlace(fgtGroup, TRowControl::CheckListButton),
         QRect(397, 82, 21, 21)},
        {"card address grid", fgtPlace(fgtCard, TRowControl::AddressGrid, address), QRect(114, 54, 380, 75)},
        {"contact editor address grid", fgtPlace(fgtContact, TRowControl::AddressGrid, address),
         QRect(100, 50, 400, 75)},
        {"group editor address grid", fgtPlace(fgtGroup, TRowControl::AddressGrid, address),
         QRect(100, 50, 400, 75)},
        {"card row editor", fgtPlace(fgtCard, TRowControl::RowEditor), QRect(112, 55, 380, 25)},
        {"contact editor row editor on the current row ends at the field buttons",
         with(fgtPlace(fgtContact, TRowControl::RowEditor), [](TPlaceInput &p) { p.CurrentRow = true; }),
         QRect(108, 52, 311, 23)},
        {"contact editor row editor on another row", fgtPlace(fgtContact, TRowControl::RowEditor),
         QRect(108, 52, 391, 23)},
        {"group editor row editor", fgtPlace(fgtGroup, TRowControl::RowEditor), QRect(108, 55, 385, 20)},
    };
    for (const Case &c : cases) {
        const QRect got = RowControlRect(c.in);
        EXPECT_EQ(got, c.rect) << c.what << ": " << fgtRectText(got);
    }
    // A row without a control must give a null rectangle, with width and height both 0. Comparing
    // with one particular QRect would also fix a position that has no meaning here.
    EXPECT_TRUE(RowControlRect(fgtPlace(fgtCard, TRowControl::None)).isNull());
}

// In the editors the field buttons cover the right end of a row only while it is current and
// writable. Then the contact editor's map button moves left by their width, to 500 - 78 - 25 =
// 397, and otherwise sits at 500 - 25 = 475. The group editor's positions are one pixel further
// left. The card ignores both flags and uses 500 - 31 = 469.
TEST(FieldGridRules, TheMapButtonStepsAsideForTheFieldButtons)
{
    struct Case
    {
        const char *what;
        TGridHost host;
        QRect cell;
        bool current, readOnly;
        QRect rect;
    };
    // The cell is three lines high, but the button must stay 25 high beside the first line. A
    // result of 75 would mean the cell's height was used instead of the default row height.
    const QRect cell(100, 50, 400, 75);
    // Without the limit the card's button would start at 1000 - 31 = 969. It stops at 596, 4
    // pixels before the card's other buttons.
    const QRect wide(100, 50, 900, 75);
    const Case cases[] = {
        {"card", fgtCard, cell, true, false, QRect(469, 54, 31, 25)},
        {"card stops at 600 - 4", fgtCard, wide, false, false, QRect(596, 54, 31, 25)},
        {"contact editor, current and writable", fgtContact, cell, true, false, QRect(397, 50, 25, 25)},
        {"contact editor, current but read-only", fgtContact, cell, true, true, QRect(475, 50, 25, 25)},
        {"contact editor, another row", fgtContact, cell, false, false, QRect(475, 50, 25, 25)},
        {"group editor, current and writable", fgtGroup, cell, true, false, QRect(396, 50, 25, 25)},
        {"group editor, current but read-only", fgtGroup, cell, true, true, QRect(474, 50, 25, 25)},
        {"group editor, another row", fgtGroup, cell, false, false, QRect(474, 50, 25, 25)},
    };
    for (const Case &c : cases) {
        TPlaceInput in = fgtPlace(c.host, TRowControl::AddressGrid, c.cell);
        in.CurrentRow = c.current;
        in.ReadOnly = c.readOnly;
        const QRect got = MapButtonRect(in);
        EXPECT_EQ(got, c.rect) << c.what << ": " << fgtRectText(got);
    }
}

// The membership button is placed like the card's check-list button: 500 - 27 = 473, 5 below the
// cell's top, 25 - 2 = 23 on each side, and held at 600 where a wide cell would give 973. The
// field button panel ends at the cell's right edge, 500 - 78 = 422, and adds the grid's top to the
// cell's, 50 + 30 = 80. That left edge is also where the contact editor's map button ends, 397 +
// 25 = 422.
TEST(FieldGridRules, HostControlsSitOnTheirRows)
{
    const QRect cell(100, 50, 400, 25);
    EXPECT_EQ(MembershipButtonRect(cell, 25), QRect(473, 55, 23, 23));
    EXPECT_EQ(MembershipButtonRect(QRect(100, 50, 900, 25), 25), QRect(600, 55, 23, 23)) << "stops at 600";
    EXPECT_EQ(NotesEditorRect(QRect(100, 300, 400, 200), 200, 520), QRect(114, 308, 407, 193));
    EXPECT_EQ(ButtonPanelRect(cell, 25, 78, 30), QRect(422, 80, 78, 25));
}

// With top row 10 and 5 visible rows, the strict test accepts 10 to 14. The card's test also
// accepts 15 without asking whether it can be seen, and the editors accept 15 only when its cell
// is shown. Swapping one function for another therefore changes just that one row, which is easy
// to miss when testing by hand.
TEST(FieldGridRules, InViewTestsDifferForTheRowBelowTheShownOnes)
{
    struct Case
    {
        const char *what;
        int row;
        // This flag decides only for the row just below the full ones. Row 10 stays in view when
        // it is false, and rows 9 and 16 stay out when it is true, so it must not be tested before
        // the range.
        bool cellShown;
        bool card, strict, editor;
    };
    // Rows 10 .. 14 shown in full; row 15 is the one below them.
    const Case cases[] = {
        {"above the view", 9, true, false, false, false},
        {"the top row", 10, true, true, true, true},
        {"the top row, whose cell starts at 0", 10, false, true, true, true},
        {"the last full row", 14, true, true, true, true},
        {"the row below, partly shown", 15, true, true, false, true},
        {"the row below, not shown at all", 15, false, true, false, false},
        {"further below", 16, true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CardRowInView(c.row, 10, 5), c.card);
        EXPECT_EQ(RowFullyInView(c.row, 10, 5), c.strict);
        EXPECT_EQ(EditorRowInView(c.row, 10, 5, c.cellShown), c.editor);
    }
}

// Three conditions are mixed here. Most controls only need their row in view, by the host's own
// test. A phone button also needs a value that is not blank, so it goes away once the number is
// deleted. A row editor shows only on the current row or the in-place editor's row, so row 5 has
// none although it is in view.
TEST(FieldGridRules, RowControlsShowInViewAndPhoneButtonsOnlyWithANumber)
{
    struct Case
    {
        const char *what;
        TShowInput in;
        bool shown;
    };
    const auto show = [](TGridHost Host, TRowControl Control, int Row, QString Value = QString(),
                         bool CellShown = true) {
        TShowInput in;
        in.Host = Host;
        in.Control = Control;
        in.Row = Row;
        // The current row and the in-place editor's row are different, so each of the two reasons
        // for showing a row editor is tested alone: row 3 passes by the first and row 4 by the
        // second.
        in.CurrentRow = 3;
        in.EditorRow = 4;
        // Rows 2 to 6 are fully visible. Row 7 is the one below, where the card and the editors
        // differ, and rows 1 and 8 are out of view for every host.
        in.TopRow = 2;
        in.VisibleRows = 5;
        in.Value = Value;
        in.CellShown = CellShown;
        return in;
    };
    const Case cases[] = {
        {"phone with a number", show(fgtCard, TRowControl::PhoneButton, 3, QStringLiteral("+1 555 0100")),
         true},
        {"phone whose number was deleted", show(fgtCard, TRowControl::PhoneButton, 3, QString()), false},
        {"phone of blanks only", show(fgtGroup, TRowControl::PhoneButton, 3, QStringLiteral("  \t")), false},
        {"phone scrolled out", show(fgtCard, TRowControl::PhoneButton, 1, QStringLiteral("555")), false},
        {"row editor on the current row", show(fgtCard, TRowControl::RowEditor, 3), true},
        {"row editor on the in-place editor's row", show(fgtContact, TRowControl::RowEditor, 4), true},
        {"row editor on another row", show(fgtCard, TRowControl::RowEditor, 5), false},
        {"date frame on the card's row below the view", show(fgtCard, TRowControl::DateFrame, 7), true},
        {"date frame on the editor's row below, not shown",
         show(fgtContact, TRowControl::DateFrame, 7, QString(), false), false},
        {"date frame on the editor's row below, partly shown", show(fgtGroup, TRowControl::DateFrame, 7),
         true},
        {"check box above the view", show(fgtCard, TRowControl::CheckBox, 1), false},
        {"combo box in view", show(fgtCard, TRowControl::ComboBox, 6), true},
        {"check-list button in view", show(fgtGroup, TRowControl::CheckListButton, 2), true},
        {"address grid past the view", show(fgtCard, TRowControl::AddressGrid, 8), false},
        {"no control", show(fgtCard, TRowControl::None, 3), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RowControlShown(c.in), c.shown) << c.what;

    // The map button follows the same two conditions as a phone button, row in view and text
    // present. Row 7 = 2 + 5 is the row below the full ones, so the card accepts it even when its
    // cell is not shown and the group editor follows the last argument.
    const QString address = QStringLiteral("Main St 1,Springfield");
    EXPECT_TRUE(MapButtonShown(fgtCard, 3, 2, 5, address));
    // The text comes from AddressFieldText to check the two functions together. Blank parts are
    // left out before joining, so the result is empty; joining them as they are would give a lone
    // comma between blanks, which would count as an address and show the button.
    EXPECT_FALSE(MapButtonShown(fgtCard, 3, 2, 5, AddressFieldText({QStringLiteral(" "), QString()})))
        << "an address of blank lines has no map button";
    EXPECT_FALSE(MapButtonShown(fgtCard, 8, 2, 5, address)) << "scrolled out of view";
    EXPECT_TRUE(MapButtonShown(fgtCard, 7, 2, 5, address, false)) << "the card's simple range test";
    EXPECT_FALSE(MapButtonShown(fgtGroup, 7, 2, 5, address, false));
    EXPECT_TRUE(MapButtonShown(fgtGroup, 7, 2, 5, address, true));
}

// With the default of 4 rows, row 3 is the last. Passing a count of 1 makes row 0 both first and
// last, the one place where Tab and Shift+Tab can both leave the grid and only the direction
// decides.
TGridKeyInput fgtKey(TGridHost Host, int Key, Qt::KeyboardModifiers Mods, int Row, int RowCount = 4)
{
    TGridKeyInput in;
    in.Host = Host;
    in.Key = Key;
    in.Modifiers = Mods;
    in.Row = Row;
    in.RowCount = RowCount;
    return in;
}

// Qt usually reports Shift+Tab as Key_Backtab, but it can also arrive as Key_Tab with Shift held,
// so both forms must leave backwards from row 0. Shift therefore has to be looked at before the
// last-row rule for Tab. Enter moves down in every host, but on the last row only the card stores
// the value; the editors pass the key on. Esc restores the value only in the card.
TEST(FieldGridRules, GridKeysOfEachHost)
{
    struct Case
    {
        const char *what;
        TGridKeyInput in;
        TGridKey action;
    };
    const auto with = [](TGridKeyInput In, auto Change) {
        Change(In);
        return In;
    };
    const auto selected = [](TGridKeyInput &k) { k.WholeTextSelected = true; };
    const auto toggles = [](TGridKeyInput &k) { k.Toggles = true; };
    // Both flags are set so that read-only is the only possible reason for the key to be passed
    // on. With ReadOnly alone the row would not toggle anyway, and the case would prove nothing.
    const auto readOnlyToggle = [](TGridKeyInput &k) {
        k.Toggles = true;
        k.ReadOnly = true;
    };
    const Case cases[] = {
        {"Right with the whole text selected", with(fgtKey(fgtCard, Qt::Key_Right, fgtNone, 1), selected),
         TGridKey::DropSelection},
        {"Right in the group editor, whole text selected",
         with(fgtKey(fgtGroup, Qt::Key_Right, fgtNone, 1), selected), TGridKey::DropSelection},
        {"Right with part of the text", fgtKey(fgtCard, Qt::Key_Right, fgtNone, 1), TGridKey::PassOn},
        {"End", fgtKey(fgtContact, Qt::Key_End, fgtNone, 1), TGridKey::ReopenEditor},
        {"Shift+End selects", fgtKey(fgtCard, Qt::Key_End, fgtShift, 1), TGridKey::PassOn},
        {"Enter with a row below", fgtKey(fgtCard, Qt::Key_Return, fgtNone, 1), TGridKey::NextRow},
        {"keypad Enter with a row below", fgtKey(fgtGroup, Qt::Key_Enter, Qt::KeypadModifier, 2),
         TGridKey::NextRow},
        {"Enter on the card's last row", fgtKey(fgtCard, Qt::Key_Return, fgtNone, 3), TGridKey::StoreRow},
        {"Enter on the contact editor's last row", fgtKey(fgtContact, Qt::Key_Return, fgtNone, 3),
         TGridKey::PassOn},
        {"Enter on the group editor's last row", fgtKey(fgtGroup, Qt::Key_Return, fgtNone, 3),
         TGridKey::PassOn},
        {"Tab on the last row", fgtKey(fgtCard, Qt::Key_Tab, fgtNone, 3), TGridKey::LeaveForward},
        {"Tab above the last row", fgtKey(fgtCard, Qt::Key_Tab, fgtNone, 2), TGridKey::PassOn},
        {"Tab on the only row", fgtKey(fgtGroup, Qt::Key_Tab, fgtNone, 0, 1), TGridKey::LeaveForward},
        {"Shift+Tab on row 0", fgtKey(fgtCard, Qt::Key_Backtab, fgtShift, 0), TGridKey::LeaveBackward},
        {"Tab with Shift held on row 0", fgtKey(fgtContact, Qt::Key_Tab, fgtShift, 0),
         TGridKey::LeaveBackward},
        {"Shift+Tab on the last row", fgtKey(fgtCard, Qt::Key_Backtab, fgtShift, 3), TGridKey::PassOn},
        {"Shift+Tab on the only row", fgtKey(fgtGroup, Qt::Key_Backtab, fgtShift, 0, 1),
         TGridKey::LeaveBackward},
        {"Esc on the card", fgtKey(fgtCard, Qt::Key_Escape, fgtNone, 1), TGridKey::RestoreValue},
        {"Esc in the contact editor", fgtKey(fgtContact, Qt::Key_Escape, fgtNone, 1), TGridKey::PassOn},
        {"Esc in the group editor", fgtKey(fgtGroup, Qt::Key_Escape, fgtNone, 1), TGridKey::PassOn},
        {"Space on a yes/no row", with(fgtKey(fgtCard, Qt::Key_Space, fgtNone, 1), toggles),
         TGridKey::ToggleValue},
        {"Space in the group editor", with(fgtKey(fgtGroup, Qt::Key_Space, fgtNone, 1), toggles),
         TGridKey::ToggleValue},
        {"Space on a read-only item", with(fgtKey(fgtCard, Qt::Key_Space, fgtNone, 1), readOnlyToggle),
         TGridKey::PassOn},
        {"Space on a read-only group", with(fgtKey(fgtGroup, Qt::Key_Space, fgtNone, 1), readOnlyToggle),
         TGridKey::PassOn},
        {"Space on a text row", fgtKey(fgtContact, Qt::Key_Space, fgtNone, 1), TGridKey::PassOn},
        {"a letter", fgtKey(fgtCard, Qt::Key_A, fgtNone, 1), TGridKey::PassOn},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GridKeyAction(c.in), c.action) << c.what;
}

// The card sends both directions to the membership button, or to the notes if the button cannot
// take the focus. The editors go back to the read-only box. Going forward, the contact editor
// tries its membership button before the notes, while the group editor goes straight to the notes
// even when the button could take the focus.
TEST(FieldGridRules, LeavingTheGridByTabGoesToEachHostsNeighbour)
{
    struct Case
    {
        const char *what;
        TGridHost host;
        bool backward;
        // The row matters in the contact editor: leaving forward from row 0 goes to the read-only
        // box even though the button can take the focus, but from row 9 it goes to the button. Row
        // 0 has to be tested before the direction.
        int row;
        bool buttonCanFocus;
        TLeaveTarget target;
    };
    const Case cases[] = {
        {"card forward, button visible", fgtCard, false, 6, true, TLeaveTarget::MembershipButton},
        {"card forward, button hidden", fgtCard, false, 6, false, TLeaveTarget::NotesEditor},
        {"card backward from row 0, button visible", fgtCard, true, 0, true, TLeaveTarget::MembershipButton},
        {"card backward from row 0, button hidden", fgtCard, true, 0, false, TLeaveTarget::NotesEditor},
        {"contact editor backward from row 0", fgtContact, true, 0, true, TLeaveTarget::ReadOnlyBox},
        {"contact editor forward from its only row", fgtContact, false, 0, true, TLeaveTarget::ReadOnlyBox},
        {"contact editor forward, button can focus", fgtContact, false, 9, true,
         TLeaveTarget::MembershipAllButton},
        {"contact editor forward, button cannot", fgtContact, false, 9, false, TLeaveTarget::NotesEditor},
        {"group editor forward", fgtGroup, false, 5, true, TLeaveTarget::NotesEditor},
        {"group editor backward", fgtGroup, true, 0, true, TLeaveTarget::ReadOnlyBox},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LeaveTarget(c.host, c.backward, c.row, c.buttonCanFocus), c.target) << c.what;
}

// Only an exact match with the first text counts as yes; an empty value, other letter case or
// unknown text is shown as the second. Toggling turns the first text into the second and anything
// else into the first. So an empty row shows No, and the first Space gives Yes, a visible change.
TEST(FieldGridRules, YesNoValuesSwitchBetweenTheirTwoTexts)
{
    // The order carries the meaning: the first entry is the yes state and the second is the
    // fallback. Swapping them would reverse how empty values are shown.
    const QStringList values{QStringLiteral("Yes"), QStringLiteral("No")};
    struct Case
    {
        QString from, toggled, shown;
    };
    const Case cases[] = {
        {QString(), QStringLiteral("Yes"), QStringLiteral("No")},
        {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Yes")},
        {QStringLiteral("No"), QStringLiteral("Yes"), QStringLiteral("No")},
        {QStringLiteral("yes"), QStringLiteral("Yes"), QStringLiteral("No")},
        {QStringLiteral("maybe"), QStringLiteral("Yes"), QStringLiteral("No")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toStdString());
        EXPECT_EQ(ToggledYesNo(c.from, values), c.toggled);
        EXPECT_EQ(ShownYesNo(c.from, values), c.shown);
    }
    EXPECT_EQ(ToggledYesNo(ToggledYesNo(QString(), values), values), QStringLiteral("No"))
        << "a second Space shows the second text";
    // A list that is too short must give an empty string rather than an index out of range. Here
    // "Yes" matches the first entry and asks for a second one that does not exist; the next check
    // does the same with an empty list.
    EXPECT_EQ(ToggledYesNo(QStringLiteral("Yes"), {QStringLiteral("Yes")}), QString());
    EXPECT_EQ(ShownYesNo(QStringLiteral("x"), {}), QString());
}

// Two positions are involved: Line within the address, 0 to 2 by default, and FieldRow in the
// field grid around it, 0 to 4. A key can leave the address only at the edge of the first, and can
// move the field grid only if the second has a row in that direction.
TAddressKeyInput fgtAddressKey(TGridHost Host, int Key, Qt::KeyboardModifiers Mods, int Line, int FieldRow,
                               int LineCount = 3)
{
    TAddressKeyInput in;
    in.Host = Host;
    in.Key = Key;
    in.Modifiers = Mods;
    in.Line = Line;
    in.LineCount = LineCount;
    in.FieldRow = FieldRow;
    in.FieldRowCount = 5;
    return in;
}

TEST(FieldGridRules, AddressGridKeys)
{
    struct Case
    {
        const char *what;
        TAddressKeyInput in;
        TAddressKey action;
    };
    // The helper has no parameter for the selection, so the flag is set here. The next Right case
    // uses the same arguments without it, which leaves the selection as the only difference
    // between the two results.
    TAddressKeyInput selected = fgtAddressKey(fgtCard, Qt::Key_Right, fgtNone, 1, 2);
    selected.WholeTextSelected = true;
    const Case cases[] = {
        {"Right with the whole text selected", selected, TAddressKey::DropSelection},
        {"Right with part of the text", fgtAddressKey(fgtCard, Qt::Key_Right, fgtNone, 1, 2),
         TAddressKey::PassOn},
        {"Enter on the first line", fgtAddressKey(fgtCard, Qt::Key_Return, fgtNone, 0, 2),
         TAddressKey::NextLine},
        {"Enter on the last line", fgtAddressKey(fgtCard, Qt::Key_Return, fgtNone, 2, 2),
         TAddressKey::FieldNextRow},
        {"Enter on the last line of the last row", fgtAddressKey(fgtCard, Qt::Key_Return, fgtNone, 2, 4),
         TAddressKey::PassOn},
        {"End", fgtAddressKey(fgtGroup, Qt::Key_End, fgtNone, 1, 2), TAddressKey::ReopenEditor},
        {"Shift+End", fgtAddressKey(fgtGroup, Qt::Key_End, fgtShift, 1, 2), TAddressKey::PassOn},
        {"Down on another line stays", fgtAddressKey(fgtCard, Qt::Key_Down, fgtNone, 1, 2),
         TAddressKey::PassOn},
        {"Down on the last line", fgtAddressKey(fgtCard, Qt::Key_Down, fgtNone, 2, 2),
         TAddressKey::FieldNextRow},
        {"Ctrl+Down on the last line", fgtAddressKey(fgtCard, Qt::Key_Down, fgtCtrl, 2, 2),
         TAddressKey::PassOn},
        {"Tab on the last line", fgtAddressKey(fgtCard, Qt::Key_Tab, fgtNone, 2, 1),
         TAddressKey::FieldNextRow},
        {"Tab on the card's last row", fgtAddressKey(fgtCard, Qt::Key_Tab, fgtNone, 2, 4),
         TAddressKey::PassOn},
        {"Tab on the group editor's last row", fgtAddressKey(fgtGroup, Qt::Key_Tab, fgtNone, 2, 4),
         TAddressKey::ToNotes},
        {"Tab on another line of the group editor's last row",
         fgtAddressKey(fgtGroup, Qt::Key_Tab, fgtNone, 1, 4), TAddressKey::PassOn},
        {"Tab on the group editor's last line, rows below",
         fgtAddressKey(fgtGroup, Qt::Key_Tab, fgtNone, 2, 1), TAddressKey::FieldNextRow},
        {"Down on the group editor's last row", fgtAddressKey(fgtGroup, Qt::Key_Down, fgtNone, 2, 4),
         TAddressKey::PassOn},
        {"Up on the first line", fgtAddressKey(fgtCard, Qt::Key_Up, fgtNone, 0, 2),
         TAddressKey::FieldPrevRow},
        {"Up on another line stays", fgtAddressKey(fgtCard, Qt::Key_Up, fgtNone, 1, 2), TAddressKey::PassOn},
        {"Up on the first line of row 0", fgtAddressKey(fgtCard, Qt::Key_Up, fgtNone, 0, 0),
         TAddressKey::PassOn},
        {"Shift+Tab on the first line", fgtAddressKey(fgtGroup, Qt::Key_Backtab, fgtShift, 0, 3),
         TAddressKey::FieldPrevRow},
        {"Shift+Tab on another line", fgtAddressKey(fgtCard, Qt::Key_Backtab, fgtShift, 1, 3),
         TAddressKey::PassOn},
        {"Page Down moves one row up", fgtAddressKey(fgtCard, Qt::Key_PageDown, fgtNone, 1, 3),
         TAddressKey::FieldPrevRow},
        {"Page Down on row 0", fgtAddressKey(fgtCard, Qt::Key_PageDown, fgtNone, 1, 0), TAddressKey::PassOn},
        {"Page Up goes to the first row", fgtAddressKey(fgtGroup, Qt::Key_PageUp, fgtNone, 2, 3),
         TAddressKey::FieldFirstRow},
        {"Page Up on row 0", fgtAddressKey(fgtCard, Qt::Key_PageUp, fgtNone, 0, 0),
         TAddressKey::FieldFirstRow},
        {"Up on a one-line address", fgtAddressKey(fgtCard, Qt::Key_Up, fgtNone, 0, 2, 1),
         TAddressKey::FieldPrevRow},
        {"Down on a one-line address", fgtAddressKey(fgtCard, Qt::Key_Down, fgtNone, 0, 2, 1),
         TAddressKey::FieldNextRow},
        {"Enter on a one-line address", fgtAddressKey(fgtCard, Qt::Key_Return, fgtNone, 0, 2, 1),
         TAddressKey::FieldNextRow},
        {"a letter", fgtAddressKey(fgtCard, Qt::Key_B, fgtNone, 0, 2), TAddressKey::PassOn},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AddressKeyAction(c.in), c.action) << c.what;
}

TEST(FieldGridRules, TheWheelGoesThroughAnAddressBeforeTheRows)
{
    struct Case
    {
        const char *what;
        TWheelInput in;
        TWheelResult result;
    };
    const auto wheel = [](TGridHost Host, bool Down, int Line, int FieldRow) {
        TWheelInput in;
        in.Host = Host;
        in.Down = Down;
        in.SenderIsAddressGrid = true;
        in.Line = Line;
        in.LineCount = 3;
        in.FieldRow = FieldRow;
        in.FieldRowCount = 5;
        return in;
    };
    const auto with = [](TWheelInput In, auto Change) {
        Change(In);
        return In;
    };
    const auto readOnly = [](TWheelInput &w) { w.ItemReadOnly = true; };
    const auto rowEditor = [](TWheelInput &w) {
        w.SenderIsAddressGrid = false;
        w.RowEditorInDecidingRow = true;
    };
    const TWheelResult keep{TWheelStep::KeepInSender, false};
    const TWheelResult nothing{TWheelStep::Nothing, false};
    const TWheelResult move{TWheelStep::MoveRow, true};
    const Case cases[] = {
        {"down with lines below", wheel(fgtCard, true, 0, 2), keep},
        {"down on the last line", wheel(fgtCard, true, 2, 2), move},
        {"down on the last line of the last row", wheel(fgtCard, true, 2, 4), nothing},
        {"down over a read-only item's address on the card", with(wheel(fgtCard, true, 0, 2), readOnly),
         move},
        {"down over a read-only group's address in the editor", with(wheel(fgtGroup, true, 0, 2), readOnly),
         keep},
        {"down while the grid cannot take the focus",
         with(wheel(fgtCard, true, 2, 2), [](TWheelInput &w) { w.GridCanFocus = false; }), nothing},
        {"up with lines above", wheel(fgtGroup, false, 2, 2), keep},
        {"up on the first line", wheel(fgtGroup, false, 0, 2), move},
        {"up on the first line of row 0", wheel(fgtCard, false, 0, 0), nothing},
        {"down from a row editor that stays in the deciding row", with(wheel(fgtCard, true, 0, 2), rowEditor),
         TWheelResult{TWheelStep::MoveRow, false}},
        {"up from a row editor on row 0", with(wheel(fgtCard, false, 2, 0), rowEditor), nothing},
        {"down from a row editor, no row editor in the deciding row",
         with(wheel(fgtGroup, true, 0, 1), [](TWheelInput &w) { w.SenderIsAddressGrid = false; }), move},
    };
    for (const Case &c : cases) {
        // The whole result is compared, so a correct step with the wrong focus flag still fails.
        // The step is printed as an integer because the enum has no text form here.
        const TWheelResult got = AddressWheelStep(c.in);
        EXPECT_EQ(got, c.result) << c.what << ": step " << int(got.Step) << " focus " << got.FocusGrid;
    }
}

// The swallow flag is separate from the action: it is set for each Tab in the table, even with
// Ctrl or on the last row where the grid does not move, and never for other keys. Up and Shift+Tab
// on row 0 hand the focus to the grid, since no row lies above. Shift stops Enter and Down from
// moving, which leaves Shift+Down to the editor for selecting text.
TEST(FieldGridRules, RowEditorKeysMoveTheGridAndSwallowTabs)
{
    struct Case
    {
        const char *what;
        int key;
        Qt::KeyboardModifiers mods;
        int row;
        TRowEditorKeyResult result;
    };
    // Rows 0 .. 5.
    const Case cases[] = {
        {"Enter", Qt::Key_Return, fgtNone, 2, {TRowEditorKey::NextRow, false}},
        {"Enter on the last row", Qt::Key_Return, fgtNone, 5, {TRowEditorKey::PassOn, false}},
        {"Shift+Enter", Qt::Key_Return, fgtShift, 2, {TRowEditorKey::PassOn, false}},
        {"Down", Qt::Key_Down, fgtNone, 2, {TRowEditorKey::NextRow, false}},
        {"Shift+Down selects", Qt::Key_Down, fgtShift, 2, {TRowEditorKey::PassOn, false}},
        {"Tab", Qt::Key_Tab, fgtNone, 2, {TRowEditorKey::NextRow, true}},
        {"Tab on the last row", Qt::Key_Tab, fgtNone, 5, {TRowEditorKey::SwallowOnly, true}},
        {"Ctrl+Tab", Qt::Key_Tab, fgtCtrl, 2, {TRowEditorKey::SwallowOnly, true}},
        {"Up", Qt::Key_Up, fgtNone, 2, {TRowEditorKey::PrevRow, false}},
        {"Up on row 0", Qt::Key_Up, fgtNone, 0, {TRowEditorKey::FocusGrid, false}},
        {"Shift+Tab", Qt::Key_Backtab, fgtShift, 2, {TRowEditorKey::PrevRow, true}},
        {"Shift+Tab on row 0", Qt::Key_Backtab, fgtShift, 0, {TRowEditorKey::FocusGrid, true}},
        {"Tab with Shift held", Qt::Key_Tab, fgtShift, 3, {TRowEditorKey::PrevRow, true}},
        {"Page Up", Qt::Key_PageUp, fgtNone, 3, {TRowEditorKey::FirstRow, false}},
        {"Page Down", Qt::Key_PageDown, fgtNone, 1, {TRowEditorKey::LastRow, false}},
        {"a key the editor took", 0, fgtNone, 1, {TRowEditorKey::PassOn, false}},
        {"a letter", Qt::Key_X, fgtNone, 1, {TRowEditorKey::PassOn, false}},
    };
    for (const Case &c : cases) {
        // The last argument is the row count, so row 5 is the last one. Passing the last index
        // instead would let Enter and Down step past the end.
        const TRowEditorKeyResult got = RowEditorKeyAction(c.key, c.mods, c.row, 6);
        EXPECT_EQ(got, c.result) << c.what << ": action " << int(got.Action) << " swallow " << got.SwallowTab;
    }
}

// Up leaves the notes only from the first line, while Shift+Tab leaves from any line. Both aim at
// the grid row above the current one, so with the grid on row 0 the key is swallowed, even if the
// membership button could take the focus. That button is only the second choice for Shift+Tab when
// the grid itself cannot take the focus.
TEST(FieldGridRules, NotesKeysGoBackToTheGrid)
{
    struct Case
    {
        const char *what;
        int key;
        Qt::KeyboardModifiers mods;
        // The caret line counts from 1, but an empty editor reports 0, so the first-line test must
        // accept both. Testing for 1 alone would trap the focus of anyone pressing Up in empty
        // notes.
        int caretLine, gridRow;
        bool gridCanFocus, membershipCanFocus;
        TNotesKey action;
    };
    const Case cases[] = {
        {"Up on the first line", Qt::Key_Up, fgtNone, 1, 6, true, true, TNotesKey::GridRowAbove},
        {"Up on an empty editor", Qt::Key_Up, fgtNone, 0, 6, true, true, TNotesKey::GridRowAbove},
        {"Up on the second line", Qt::Key_Up, fgtNone, 2, 6, true, true, TNotesKey::PassOn},
        {"Up with the grid on row 0", Qt::Key_Up, fgtNone, 1, 0, true, true, TNotesKey::Swallow},
        {"Shift+Tab", Qt::Key_Backtab, fgtShift, 3, 6, true, true, TNotesKey::GridRowAbove},
        {"Shift+Tab, grid cannot take the focus", Qt::Key_Backtab, fgtShift, 3, 6, false, true,
         TNotesKey::MembershipButton},
        {"Shift+Tab, nothing can take the focus", Qt::Key_Backtab, fgtShift, 3, 6, false, false,
         TNotesKey::Swallow},
        {"Tab with Shift held", Qt::Key_Tab, fgtShift, 3, 6, false, true, TNotesKey::MembershipButton},
        {"Shift+Tab with the grid on row 0", Qt::Key_Backtab, fgtShift, 3, 0, true, true, TNotesKey::Swallow},
        {"Tab", Qt::Key_Tab, fgtNone, 1, 6, true, true, TNotesKey::PassOn},
        {"Down", Qt::Key_Down, fgtNone, 1, 6, true, true, TNotesKey::PassOn},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NotesKeyAction(c.key, c.mods, c.caretLine, c.gridRow, c.gridCanFocus, c.membershipCanFocus),
                  c.action)
            << c.what;
}

// The group's name is removed from the part's name once, with letter case respected, and the rest
// is trimmed. "Home Street Home" thus becomes "Street Home", and "ZIP code (Business)" keeps its
// empty brackets. An empty group name removes nothing and leaves only the trimming.
TEST(FieldGridRules, AddressPlaceholdersAndText)
{
    struct Case
    {
        const char *part, *group, *placeholder;
    };
    const Case cases[] = {
        {"Home City", "Home", "City"},
        {"City", "Home", "City"},
        {"home City", "Home", "home City"}, // letter case counts
        {"Home Street Home", "Home", "Street Home"},
        {"ZIP code (Business)", "Business", "ZIP code ()"},
        {"  Street", "", "Street"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AddressPartPlaceholder(QString::fromUtf8(c.part), QString::fromUtf8(c.group)),
                  QString::fromUtf8(c.placeholder))
            << c.part << " in " << c.group;

    // Empty and blank parts are dropped before joining, so four parts give two names and one
    // comma. An address of blanks only must give an empty string, because the map button uses that
    // to decide whether to show.
    EXPECT_EQ(AddressFieldText({QStringLiteral("Main St 1"), QString(), QStringLiteral("  "),
                                QStringLiteral("Springfield")}),
              QStringLiteral("Main St 1,Springfield"));
    EXPECT_EQ(AddressFieldText({QStringLiteral(" \t"), QString()}), QString());
    EXPECT_EQ(AddressFieldText({}), QString());
}

// The hint test needs a fixture, and GoogleTest does not allow TEST and TEST_F to share a suite
// name, so it cannot join the FieldGridRules suite.
class FieldGridTextsTest : public ::testing::Test
{
protected:
    // The expected hints are English sentences, so the texts have to be in place before the test
    // body runs. GoogleTest builds a new fixture for each test, which limits this member's
    // lifetime to that test.
    ScopedEnglishTexts texts;
};

// An item of this database is described by its own text, and without text there is no hint at all,
// not even the click line. Any other link is shown as it is, followed by the line about opening a
// link. An empty link gives an empty hint.
TEST_F(FieldGridTextsTest, LinkHintsNameWhatAClickOpens)
{
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines << QStringLiteral("line %1").arg(i);
    const QString itemText = lines.join(u'\n');
    const QString eight = lines.mid(0, 8).join(u'\n');
    struct Case
    {
        const char *what;
        QString link;
        // This flag, not the form of the link, decides which hint is built. The same item link
        // with false is shown as plain link text, and the item text passed with it is ignored.
        bool ofDatabase;
        QString itemText;
        QString hint;
    };
    const QString itemLink = QStringLiteral("qrvl://item/123");
    const Case cases[] = {
        {"an item shows its first 8 lines", itemLink, true, itemText,
         eight + QStringLiteral("\r\n\r\n  Ctrl+click to open the item")},
        {"an item without text shows nothing", itemLink, true, QString(), QString()},
        {"a web link", QStringLiteral("https://example.org"), false, QString(),
         QStringLiteral("https://example.org\r\n\r\n  Ctrl+click to open the link")},
        {"an item of another database is any link", itemLink, false, itemText,
         itemLink + QStringLiteral("\r\n\r\n  Ctrl+click to open the link")},
        {"no link", QString(), false, QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GridLinkHint(c.link, c.ofDatabase, c.itemText), c.hint) << c.what;
}

TEST(FieldGridRules, ReferencesGetEachAddressOnceInLowerCase)
{
    EXPECT_EQ(ReferencesAddresses({QStringLiteral("Zed@Example.com"), QStringLiteral("+1 555 0100"),
                                   QStringLiteral("ann@example.com"), QStringLiteral("ANN@EXAMPLE.COM"),
                                   QStringLiteral("no address"), QString(), QStringLiteral(" bob@x.org "),
                                   QStringLiteral("Bob@X.org")}),
              QStringLiteral("ann@example.com,bob@x.org,zed@example.com"));
    EXPECT_EQ(ReferencesAddresses({QStringLiteral("Springfield"), QStringLiteral("www.example.org")}),
              QString());
    EXPECT_EQ(ReferencesAddresses({}), QString());
}

// A tag starts at the beginning of the text or after a blank, tab, line break, comma or semicolon;
// a letter or an opening bracket before the # rules it out. A closing full stop is not part of the
// tag. A second # spoils the whole word, so "#a#b" gives neither a nor b.
TEST(FieldGridRules, HashTagsOfAGroupName)
{
    struct Case
    {
        const char *text;
        // Lists are compared in order, so tags must come in the order of the text: the mixed
        // separators case expects y, z, w, v, which a sorted result would fail.
        QStringList tags;
    };
    const Case cases[] = {
        {"Team #vip", {QStringLiteral("vip")}},
        {"Team#vip", {}},
        {"#vip", {QStringLiteral("vip")}},
        {"Team #vip.", {QStringLiteral("vip")}},
        {"#a #b", {QStringLiteral("a"), QStringLiteral("b")}},
        {"x,#y;#z\t#w\r\n#v",
         {QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("w"), QStringLiteral("v")}},
        {"#a#b", {}},
        {"##x", {}},
        {"Team # vip", {}},
        {"Team (#no)", {}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GroupNameHashTags(QString::fromUtf8(c.text)), c.tags) << c.text;
}

} // namespace
