/*
 * Decides how cells of the contact list and its quick-add row are edited, and where the row's
 * parts are drawn. ContactCellEditor settles the kind of row and its lock first, then leaves the
 * choice by column to ContactColumnEditor. The rectangle functions share fixed offsets, among them
 * a 3 pixel band at the row's bottom that holds the separator, so a change to one of them has to
 * be carried through the others.
 */
#include "modules/contacts/core/contact_edit_rules.h"

#include "items/core/item_types.h"
#include "items/data/field_packing.h"
#include "items/modules/contact_field_ids.h"

#include <algorithm>

namespace Contacts {

namespace {

// The pseudo columns no editor opens on: group names, access, attachments, tags.
bool editRulesFixedColumn(qint32 Field)
{
    return Field == ContactField::GroupNames || Field == ContactField::Access ||
           Field == ContactField::Attachments || Field == ContactField::Tags;
}

} // namespace

TContactCellEditor ContactColumnEditor(qint32 Field, int FieldType)
{
    // Tested by field before the type is looked at, so these columns stay closed whatever type
    // they carry.
    if (editRulesFixedColumn(Field))
        return ceNone;
    switch (FieldType) {
    case ftDate:
        return ceDate;
    case ftComboBox:
        return ceValueList;
    case ftText:
    case ftInternet:
        return ceTagText;
    case ftPhone:
    case ftAddress:
        return cePlainText;
    default:
        // Yes/no, check boxes and check lists switch by a click; the rest show no contact field.
        return ceNone;
    }
}

TContactCellEditor ContactCellEditor(const TContactEditCell &Cell)
{
    // Settled before the contact's lock is looked at: a contact row of the two-line list never
    // opens, writable or not.
    if (Cell.TwoLineList)
        return Cell.QuickAddRow ? cePlainText : ceNone;
    // The quick-add row skips this test because it has no contact yet to be missing or locked.
    if (!Cell.QuickAddRow && (!Cell.HasContact || Cell.ReadOnly))
        return ceNone;
    return ContactColumnEditor(Cell.Field, Cell.FieldType);
}

bool CapitalizedField(qint32 Field)
{
    return Field == ContactField::FirstName || Field == ContactField::LastName ||
           Field == ContactField::Company;
}

bool TypedKeyStartsEdit(const QString &Text, bool CommandModifier)
{
    // The DEL character (127) lies above the blank but is not printable, so it needs its own test.
    return !CommandModifier && !Text.isEmpty() && Text.at(0).unicode() > 32 && Text.at(0) != QChar(0x7f);
}

bool QuickAddTakesWholeName(int Column, bool TwoLineList)
{
    return TwoLineList || Column == 0;
}

TQuickAddTab QuickAddTabTarget(int From, const QList<int> &Visible, bool Backward,
                               const std::function<bool(int Column)> &Editable)
{
    TQuickAddTab step;
    const qsizetype count = Visible.size();
    if (count == 0)
        return step;
    // For a column that is not visible, the start is set so that the first step lands on the first
    // column going forward, or the last going backward.
    qsizetype at = Visible.indexOf(From);
    if (at < 0)
        at = Backward ? 0 : count - 1;
    const qsizetype start = at;
    // Steps before it tests, so the starting column is tried last and the loop ends after one
    // round. With columns 0, 3, 5 all editable, Tab from 0 gives Column 3 and FocusColumn 5; from
    // 3 it gives 5 and 5; from 5 it wraps to 0 and 0.
    for (qsizetype tries = 0; tries < count; ++tries) {
        at = Backward ? (at == 0 ? count - 1 : at - 1) : (at == count - 1 ? 0 : at + 1);
        // An empty Editable accepts every column.
        if (!Editable || Editable(Visible[at])) {
            step.Column = Visible[at];
            // The list shows one column beyond, so the edited one is not at the very edge.
            const qsizetype beyond = Backward ? at - 1 : at + 1;
            const bool wrapped = Backward ? at == count - 1 : at == 0;
            step.FocusColumn = !wrapped && beyond >= 0 && beyond < count ? Visible[beyond] : Visible[at];
            return step;
        }
        if (at == start)
            break;
    }
    return step;
}

bool QuickAddFinishesAfterEdit(bool DoneWithEnter, bool MouseOverRow, bool Tabbing)
{
    // Without Enter, the row stays open as long as the mouse is over it.
    return !Tabbing && (DoneWithEnter || !MouseOverRow);
}

// The result is a position in VisibleTypes, not a column number: a date followed by a text gives
// 1, a date followed by a check box falls back to 0.
int QuickAddPromptIndex(const QList<int> &VisibleTypes)
{
    if (VisibleTypes.isEmpty())
        return -1;
    for (qsizetype i = 0; i < VisibleTypes.size(); ++i)
        switch (VisibleTypes[i]) {
        case ftText:
        case ftComboBox:
        case ftPhone:
        case ftInternet:
        case ftAddress:
            return int(i);
        default:
            break;
        }
    return 0;
}

QString EditedDateText(TDateTime Value)
{
    // The contact's own date text: a date of year 1900 is a day without a year.
    return Value == 0 ? QString() : ContactDateToText(Value);
}

QString EditedChoiceText(const QStringList &Values, int Index)
{
    // An index of -1, meaning no choice, gives the empty text too.
    return Index >= 0 && Index < Values.size() ? Values[Index] : QString();
}

int QuickAddRowHeight(int ListRowHeight)
{
    // List rows of 20 give 27.
    return ListRowHeight + 4 + 3;
}

QRect QuickAddCellEditorRect(const QRect &Cell, bool FirstVisible, bool LastVisible, bool TagText)
{
    QRect rect = Cell;
    if (!FirstVisible)
        rect.setLeft(rect.left() - 3);
    if (TagText)
        rect.setLeft(rect.left() - 2);
    if (LastVisible)
        rect.setRight(rect.right() - 3);
    rect.setTop(rect.top() + 1);
    // Ends one pixel above the separator: in a row from 0 to 26 the editor ends at 23 and the line
    // is at 24.
    rect.setBottom(rect.bottom() - 3);
    // Never left of the row.
    rect.setLeft(std::max(rect.left(), 0));
    return rect;
}

QRect QuickAddBoxEditorRect(const QRect &Row)
{
    return Row.adjusted(5, 4, 0, -4);
}

QRect QuickAddPromptRect(const QRect &Cell, const QRect &Row, bool TwoLineList, int TextHeight)
{
    QRect rect = TwoLineList ? Row.adjusted(12, 0, 0, 0) : Cell.adjusted(7, 0, 0, 0);
    rect.setRight(Row.right());
    // The separator below the row is not part of the text's room.
    const int room = Row.height() - 3;
    // A row of 27 leaves room for 24, so text 14 high starts 5 below the top. Text taller than the
    // room starts at the top instead of above the row.
    rect.setTop(Row.top() + std::max(0, (room - TextHeight) / 2));
    rect.setBottom(Row.top() + room - 1);
    return rect;
}

QRect QuickAddFrameRect(const QRect &Cell, bool LastVisible, int ListRowHeight)
{
    QRect rect(Cell.left(), Cell.top() + 2, Cell.width() - 1, ListRowHeight);
    if (LastVisible)
        rect.setRight(rect.right() - 3);
    return rect;
}

int QuickAddSeparatorY(const QRect &Row)
{
    // Right below the editor, which ends 3 above the row's end.
    return Row.bottom() + 1 - (2 + 1);
}

} // namespace Contacts
