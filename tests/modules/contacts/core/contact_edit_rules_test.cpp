// The contact list's in-place edit rules as tables: which cells open which editor, typed keys,
// Tab through the quick-add row, when an edit finishes the row, stored values and the row's
// layout arithmetic.

#include "modules/contacts/core/contact_edit_rules.h"

#include "app/core/datetime_format.h"
#include "items/core/item_types.h"
#include "items/data/field_packing.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

using namespace Contacts;

TEST(ContactEditRules, EachCellOpensTheEditorOfItsColumnOrNone)
{
    struct Case
    {
        const char *what;
        TContactEditCell cell;
        TContactCellEditor editor;
    };
    // Only the members a plain contact row needs are set, so the row is writable, in a one-line
    // list and not the quick-add row unless a case changes that.
    const auto contact = [](qint32 Field, int Type) {
        TContactEditCell cell;
        cell.HasContact = true;
        cell.Field = Field;
        cell.FieldType = Type;
        return cell;
    };
    // The cell is taken by value, so the change is made to a copy and each case stays independent.
    const auto with = [](TContactEditCell Cell, auto Change) {
        Change(Cell);
        return Cell;
    };
    // The field number comes before the type: 90 and 95 are ftText like the first name, but open
    // no editor. A quick-add row does without a contact, yet still refuses column 91. In the
    // two-line list this turns round: contacts open nothing, and the quick-add box opens a plain
    // editor even for field 0 without a type.
    const Case cases[] = {
        {"first name", contact(1, ftText), ceTagText},
        {"e-mail", contact(5, ftInternet), ceTagText},
        {"birthday", contact(15, ftDate), ceDate},
        {"value list", contact(10001, ftComboBox), ceValueList},
        {"phone", contact(3, ftPhone), cePlainText},
        {"address part", contact(7, ftAddress), cePlainText},
        {"yes/no switches by a click", contact(10002, ftYesNo), ceNone},
        {"check box switches by a click", contact(10003, ftCheckBox), ceNone},
        {"check list", contact(10004, ftCheckList), ceNone},
        {"group names", contact(90, ftText), ceNone},
        {"access", contact(91, NoContactFieldType), ceNone},
        {"attachments", contact(92, NoContactFieldType), ceNone},
        {"tags", contact(95, ftText), ceNone},
        {"created date shows no field", contact(93, NoContactFieldType), ceNone},
        {"notes", contact(99, ftText), ceTagText},
        {"read-only contact", with(contact(1, ftText), [](auto &C) { C.ReadOnly = true; }), ceNone},
        {"no contact", with(contact(1, ftText), [](auto &C) { C.HasContact = false; }), ceNone},
        {"quick-add row without a contact row",
         with(contact(3, ftPhone), [](auto &C) { C.HasContact = false, C.QuickAddRow = true; }), cePlainText},
        {"quick-add row keeps the column's rules",
         with(contact(91, NoContactFieldType), [](auto &C) { C.QuickAddRow = true; }), ceNone},
        {"two-line list: contacts never", with(contact(1, ftText), [](auto &C) { C.TwoLineList = true; }),
         ceNone},
        {"two-line list: the quick-add box",
         with(contact(0, NoContactFieldType), [](auto &C) { C.TwoLineList = true, C.QuickAddRow = true; }),
         cePlainText},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ContactCellEditor(c.cell), c.editor) << c.what;
}

TEST(ContactEditRules, TypedCharactersAboveTheBlankStartAnEdit)
{
    struct Case
    {
        QString text;
        bool command;
        bool starts;
    };
    // The blank itself and the control characters below it start nothing. \x7f lies above the
    // blank and still must not start an edit, so a plain comparison with the blank is not enough.
    const Case cases[] = {
        {QStringLiteral("a"), false, true},
        {QStringLiteral("7"), false, true},
        {QStringLiteral("\u00e9"), false, true},
        {QStringLiteral(" "), false, false},
        {QString(), false, false},
        {QStringLiteral("\t"), false, false},
        {QStringLiteral("\r"), false, false},
        {QStringLiteral("a"), true, false},
        {QStringLiteral("\x7f"), false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TypedKeyStartsEdit(c.text, c.command), c.starts) << c.text.toStdString() << c.command;
    EXPECT_TRUE(CapitalizedField(1));
    EXPECT_TRUE(CapitalizedField(2));
    EXPECT_TRUE(CapitalizedField(21));
    // Field 5 is the e-mail field of the table above, where a capital first letter would be
    // unwanted.
    EXPECT_FALSE(CapitalizedField(5));
}

TEST(ContactEditRules, TabGoesAroundTheVisibleColumnsSkippingThoseThatCannotBeEdited)
{
    // Columns 4, 0, 2, 3 on screen in that order; 2 cannot be edited.
    const QList<int> visible{4, 0, 2, 3};
    const auto editable = [](int Column) { return Column != 2; };
    struct Case
    {
        int from;
        bool backward;
        int column, focus;
    };
    // All numbers are column numbers, not positions. From 4 forward, the target is 0 and the focus
    // goes one further, to 2, although 2 cannot be edited. After a wrap the focus is the target
    // itself.
    const Case cases[] = {
        {4, false, 0, 2}, // the view shows the column beyond, editable or not
        {0, false, 3, 3}, // 2 is skipped; 3 is the last: nothing beyond it
        {3, false, 4, 4}, // from the last around to the first
        {4, true, 3, 3},  // from the first back around to the last
        {3, true, 0, 4},  // 2 is skipped backwards
        {0, true, 4, 4},  // the first has nothing before it
        {7, false, 4, 4}, // a column that is not shown: from the start
    };
    for (const Case &c : cases) {
        const TQuickAddTab step = QuickAddTabTarget(c.from, visible, c.backward, editable);
        EXPECT_EQ(step.Column, c.column) << c.from << (c.backward ? " back" : "");
        EXPECT_EQ(step.FocusColumn, c.focus) << c.from << (c.backward ? " back" : "");
    }
    // 2 is skipped and the search wraps to 0, so the start column counts as the last candidate.
    EXPECT_EQ(QuickAddTabTarget(0, {0, 2}, false, editable).Column, 0) << "the start column opens again";
    // The search must stop after one round and report -1, or it would go round for ever when no
    // column can be edited.
    EXPECT_EQ(QuickAddTabTarget(2, {2}, false, editable).Column, -1) << "nothing to edit";
    EXPECT_EQ(QuickAddTabTarget(0, {}, false, editable).Column, -1);
}

TEST(ContactEditRules, AnEndedEditFinishesTheRowOnEnterOrWhenTheMouseLeftItButNeverOnTab)
{
    struct Case
    {
        bool enter, overRow, tabbing, finishes;
    };
    // Tab overrides the other two flags. Without it, either Enter or a mouse outside the row
    // finishes, so only an edit ended over the row without Enter keeps it open.
    const Case cases[] = {
        {true, true, false, true},  {false, false, false, true}, {false, true, false, false},
        {true, false, true, false}, {false, false, true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuickAddFinishesAfterEdit(c.enter, c.overRow, c.tabbing), c.finishes)
            << c.enter << c.overRow << c.tabbing;
    // A first argument of 0 or a true second argument is enough. With the second one set, the 3
    // does not matter.
    EXPECT_TRUE(QuickAddTakesWholeName(0, false));
    EXPECT_FALSE(QuickAddTakesWholeName(1, false));
    EXPECT_TRUE(QuickAddTakesWholeName(3, true));
}

TEST(ContactEditRules, ThePromptStandsInTheFirstTextLikeColumn)
{
    EXPECT_EQ(QuickAddPromptIndex({}), -1);
    // The result is a position in the list: the phone field at 2 comes before the text field at 3.
    // A combo box counts as text-like too. An empty list gives -1, while a list without such a
    // field gives 0.
    EXPECT_EQ(QuickAddPromptIndex({NoContactFieldType, ftDate, ftPhone, ftText}), 2);
    EXPECT_EQ(QuickAddPromptIndex({ftYesNo, ftComboBox}), 1);
    EXPECT_EQ(QuickAddPromptIndex({ftDate, NoContactFieldType}), 0) << "else the first column";
}

TEST(ContactEditRules, EditedValuesAreStoredAsTheContactsTexts)
{
    // The format settings are global to the process. They are copied here and put back below, so
    // tests that run later do not see this date format. The date checks must stay between the two
    // steps.
    qrvl::TFormatSettings saved = qrvl::GlobalFormatSettings();
    qrvl::GlobalFormatSettings().ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    qrvl::GlobalFormatSettings().DateSeparator = u'.';
    EXPECT_EQ(EditedDateText(0), QString());
    EXPECT_EQ(EditedDateText(qrvl::EncodeDate(1984, 3, 7)), QStringLiteral("07.03.1984"));
    // The year 1900 stands for a birthday without a year, so writing and reading must agree on it.
    EXPECT_EQ(TextToContactDate(EditedDateText(qrvl::EncodeDate(1900, 3, 7))), qrvl::EncodeDate(1900, 3, 7))
        << "a day without a year reads back as one";
    qrvl::GlobalFormatSettings() = saved;
    const QStringList values{QStringLiteral("Gold"), QStringLiteral("Silver")};
    EXPECT_EQ(EditedChoiceText(values, 1), QStringLiteral("Silver"));
    // -1 and 2 both lie outside the two values, and both must give an empty text instead of
    // reading past the list.
    EXPECT_EQ(EditedChoiceText(values, -1), QString()) << "no choice clears the field";
    EXPECT_EQ(EditedChoiceText(values, 2), QString());
}

TEST(ContactEditRules, TheQuickAddRowsLayout)
{
    EXPECT_EQ(QuickAddRowHeight(21), 28);
    const QRect row(0, 0, 400, 28);
    const QRect cell(100, 0, 80, 28);
    // The corners are inclusive. The cell covers 100 to 179, so the editor starts 3 pixels left of
    // it and ends on its last pixel.
    EXPECT_EQ(QuickAddCellEditorRect(cell, false, false, false), QRect(QPoint(97, 1), QPoint(179, 24)));
    // With the last two flags set, the left edge moves 2 pixels further out and the right edge 3
    // pixels in.
    EXPECT_EQ(QuickAddCellEditorRect(cell, false, true, true), QRect(QPoint(95, 1), QPoint(176, 24)));
    // This cell starts at 0, so the shift to the left would give a negative position and has to be
    // cut off.
    EXPECT_EQ(QuickAddCellEditorRect(QRect(0, 0, 80, 28), true, false, true).left(), 0)
        << "never left of the row";
    EXPECT_EQ(QuickAddBoxEditorRect(row), QRect(QPoint(5, 4), QPoint(399, 23)));
    const QRect prompt = QuickAddPromptRect(cell, row, false, 15);
    // The prompt starts 7 pixels inside the cell but ends at the row's right edge, not the cell's
    // 179.
    EXPECT_EQ(prompt.left(), 107);
    EXPECT_EQ(prompt.right(), 399) << "the prompt runs on over the next columns";
    EXPECT_EQ(prompt.top(), 5);
    // With the flag set the cell's 100 no longer counts, and the prompt starts near the left edge
    // of the row.
    EXPECT_EQ(QuickAddPromptRect(cell, row, true, 15).left(), 12);
    // A width of 79 ends the frame at 178, one pixel before the cell does. With the flag set it
    // ends 3 pixels earlier.
    EXPECT_EQ(QuickAddFrameRect(cell, false, 21), QRect(100, 2, 79, 21));
    EXPECT_EQ(QuickAddFrameRect(cell, true, 21).right(), 175);
    EXPECT_EQ(QuickAddSeparatorY(row), 25);
    // The editor's last line is 24 and the separator is drawn at 25. A change to either height has
    // to keep them touching without overlap.
    EXPECT_EQ(QuickAddCellEditorRect(cell, true, false, false).bottom() + 1, QuickAddSeparatorY(row))
        << "the line runs right below the editor";
}

} // namespace
