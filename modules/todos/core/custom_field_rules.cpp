/*
 * Translates custom-field values between their stored text and what a grid row shows. FieldRowOf
 * leads from the stored value to the row and FieldStoreOf back again, while the remaining
 * functions handle what happens in between: toggling, checking a typed date, moving by key and
 * recognising a link. All are stateless, so the caller holds the row and passes its current text
 * in.
 */
#include "modules/todos/core/custom_field_rules.h"

#include "app/core/language.h"
#include "app/tagtext/url_scan.h"
#include "items/core/item_types.h"

namespace ToDos {

TFieldRow FieldRowOf(TFieldType Type, const QStringList &Values, const QString &Stored)
{
    TFieldRow row;
    row.Text = Stored;
    switch (Type) {
    case ftText:
        row.Editor = TFieldEditorKind::Text;
        break;
    case ftDate:
        row.Editor = TFieldEditorKind::Date;
        row.EditInCell = true;
        break;
    case ftComboBox:
        row.Editor = TFieldEditorKind::Combo;
        // A stored value that is no longer among the choices gives -1, yet Text still carries it,
        // so the row can show it.
        row.ComboIndex = int(Values.indexOf(Stored));
        break;
    case ftYesNo:
        // Anything but the first text, an empty value too, reads as the second.
        row.Text = !Values.isEmpty() && Stored == Values.at(0) ? Values.at(0) : Values.value(1);
        row.Toggles = true;
        break;
    case ftCheckBox:
        row.Editor = TFieldEditorKind::CheckBox;
        row.Text.clear();
        // Any non-empty text counts as ticked, so the check does not depend on which text
        // FieldStoreOf wrote.
        row.Checked = !Stored.isEmpty();
        row.Toggles = true;
        break;
    case ftCheckList:
        row.Editor = TFieldEditorKind::CheckList;
        break;
    case ftPhone:
    case ftInternet:
    case ftAddress:
        row.EditInCell = true;
        break;
    }
    return row;
}

TFieldStore FieldStoreOf(TFieldType Type, const QString &Text, bool Checked, const QString &ComboText)
{
    switch (Type) {
    case ftComboBox:
        return {true, ComboText};
    case ftCheckBox:
        return {true, Checked ? LangTextPart(27, 0) : QString()};
    default:
        return {false, Text};
    }
}

QString ToggledYesNo(const QStringList &Values, const QString &Shown)
{
    const QString first = Values.value(0);
    return Shown == first ? Values.value(1) : first;
}

std::optional<QString> NormalizedDateText(const QString &Text)
{
    const QString typed = Text.trimmed();
    // Blank text returns an engaged optional holding an empty string, which callers must tell
    // apart from nullopt, the refusal below.
    if (typed.isEmpty())
        return QString();
    const TDateTime date = TextToContactDate(typed);
    if (date == 0)
        return std::nullopt;
    return ContactDateToText(date);
}

int FieldRowAfterKey(int Row, int Count, int Key, bool Shift)
{
    const int last = Count - 1;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        return Row < last ? Row + 1 : Row;
    case Qt::Key_Tab:
        // Qt usually reports Shift+Tab as Key_Backtab, handled below; this covers a plain Tab key
        // arriving with the shift flag.
        if (Shift)
            return Row > 0 ? Row - 1 : Row;
        return Row < last ? Row + 1 : Row;
    case Qt::Key_Backtab:
    case Qt::Key_Up:
        return Row > 0 ? Row - 1 : Row;
    case Qt::Key_PageUp:
        return 0;
    case Qt::Key_PageDown:
        return last;
    default:
        return -1;
    }
}

QString FieldValueLink(const QString &Text)
{
    const QString text = Text.trimmed();
    if (text.isEmpty() || !(LooksLikeEmail(text) || LooksLikeURL(text)))
        return QString();
    return AddressToURL(text);
}

} // namespace ToDos
