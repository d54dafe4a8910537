#include "modules/todos/core/todo_edit_rules.h"

#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_input_rules.h"
#include "modules/todos/core/todo_tree_rules.h"

#include <cmath>

namespace ToDos {

namespace {

bool editWholeDate(TDateTime Value)
{
    return Value == std::floor(Value);
}

} // namespace

TToDoCellEditor ToDoCellEditor(qint32 Field, int CustomType, bool QuickAddRow)
{
    if (Field >= tfFirstCustom) {
        switch (CustomType) {
        case ftText:
            return ceTagText;
        case ftDate:
            return ceCustomDate;
        case ftComboBox:
            return ceCustomChoice;
        case ftYesNo:
        case ftCheckBox:
        // A custom id that comes with NoCustomType gets no editor instead of the plain-text
        // default.
        case NoCustomType:
            return ceNone;
        default:
            return ceText;
        }
    }
    switch (Field) {
    case tfPriority:
        return cePriority;
    case tfCategory:
        return ceCategory;
    case tfStart:
    case tfDue:
    case tfCompleted:
        return ceDateTime;
    case tfTitle:
        return ceTagText;
    case tfCompletion:
        return ceCompletion;
    case tfLocation:
    case tfTags:
        return ceText;
    case tfList:
        return QuickAddRow ? ceNone : ceList;
    default:
        return ceNone;
    }
}

bool ToDoCellEditAllowed(qint32 Field, int CustomType, int RowKind, bool ListReadOnly, bool ToDoReadOnly)
{
    if (ListReadOnly || ToDoRowIsSection(RowKind) || RowKind == rkNoRow)
        return false;
    if (RowKind == rkToDo && ToDoReadOnly)
        return false;
    if (Field >= tfFirstCustom)
        return CustomType != ftYesNo && CustomType != ftCheckBox && CustomType != NoCustomType;
    return (Field >= tfPriority && Field <= tfCompletion) || Field == tfAccess || Field == tfLocation ||
           Field == tfCompleted || (Field >= tfInSchedule && Field <= tfTags);
}

bool ToDoEditAsksInvite(qint32 Field)
{
    switch (Field) {
    case tfPriority:
    case tfStart:
    case tfDue:
    case tfTitle:
    case tfCompletion:
    case tfLocation:
    case tfCompleted:
        return true;
    default:
        return false;
    }
}

TDateTime ToDoEditDuration(TDateTime Start, TDateTime Due)
{
    return Start != 0 && Due != 0 ? Due - Start : -1;
}

TDateTime ToDoDueAfterStartEdit(TDateTime NewStart, TDateTime Due, TDateTime Duration)
{
    if (NewStart == 0 || Due == 0 || Duration == -1)
        return Due;
    return NewStart + Duration;
}

TDateTime ToDoDueStored(TDateTime Typed)
{
    return Typed != 0 && editWholeDate(Typed) ? Typed + 1 : Typed;
}

TDateTime ToDoDueShown(TDateTime Stored)
{
    return Stored != 0 && editWholeDate(Stored) ? Stored - 1 : Stored;
}

TDateTime ToDoDueLowest(TDateTime Start)
{
    return Start != 0 ? std::floor(Start) : 0;
}

TToDoCellToggle ToDoCellToggle(qint32 Field, int CustomType, bool FollowsUp)
{
    if (Field >= tfFirstCustom) {
        if (CustomType == ftCheckBox)
            return ctCustomCheck;
        if (CustomType == ftYesNo)
            return ctCustomYesNo;
        return ctNone;
    }
    switch (Field) {
    case tfFollowUp:
        return FollowsUp ? ctFollowUp : ctNone;
    case tfAccess:
        return ctAccess;
    case tfInSchedule:
        return ctInSchedule;
    case tfFloating:
        return ctFloating;
    default:
        return ctNone;
    }
}

QString CustomCheckAfterClick(const QString &Value, const QString &TickedText)
{
    return Value.isEmpty() ? TickedText : QString();
}

QString CustomYesNoAfterClick(const QString &Value, const QStringList &Values)
{
    // value() yields an empty string past the end of the list, so a field with fewer than two
    // values does not fail here.
    const QString first = Values.value(0);
    return Value == first ? Values.value(1) : first;
}

TToDoDblClickResult ToDoDblClickAction(int RowKind, qint64 NowMs, qint64 LastToggleMs, bool OnCheckBox)
{
    if (ToDoRowIsAddNew(RowKind))
        return {dcAddNewTimer, false};
    if (ToDoRowIsSection(RowKind))
        return {dcFoldSection, false};
    // Tested after the quick-add and section rows, so those two act even right after a toggle.
    if (ClickSwallowedByToggle(NowMs, LastToggleMs, true))
        return {dcIgnored, false};
    if (OnCheckBox)
        return {dcIgnored, true};
    return {RowKind == rkNoRow ? dcAdd : dcEdit, true};
}

bool TypedKeyStartsEdit(const QString &Text, bool Keypad)
{
    // The size test comes first because at(0) needs a character to read.
    if (Text.size() != 1 || Text.at(0).unicode() <= 32 || Text.at(0).unicode() == 127)
        return false;
    return !(Keypad && (Text == QLatin1String("+") || Text == QLatin1String("-")));
}

} // namespace ToDos
