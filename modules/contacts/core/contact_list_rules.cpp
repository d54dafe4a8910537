/*
 * Works out texts, rectangles and click results for the contact list from plain values, keeping no
 * state between calls. A row's height comes from ContactRowHeight, and the layout functions then
 * place text, avatar or photo inside the rectangle they are given. For a click, CellLinkURL finds
 * the URL, CellClickAction picks the action, and the Toggled functions compute the new value
 * without storing it. Sort fields carry their direction in the sign, so the functions here compare
 * absolute values.
 */
#include "modules/contacts/core/contact_list_rules.h"

#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "app/tagtext/url_scan.h"
#include "app/utils/list_find_texts.h"
#include "items/core/item_url.h"
#include "items/modules/contacts.h"
#include "items/data/field_packing.h"

#include <cstdlib>

namespace Contacts {

namespace {

enum : int {
    clrTxtBy = 188,            // "by"
    clrTxtNothingFound = 8840, // Nothing matches "%s".
};

// A rectangle from its edges, the right and bottom ones just past it.
QRect clrEdges(int Left, int Top, int Right, int Bottom)
{
    // QRect's own right() and bottom() are one less than left plus width and top plus height. The
    // callers therefore compute the outer edges themselves, and this turns them back into a size.
    return QRect(Left, Top, Right - Left, Bottom - Top);
}

} // namespace

QString ContactDisplayName(TContact &Contact, int SortField)
{
    // The sign is dropped, so ascending and descending order by last name both give "Berg Anna",
    // and any other order gives "Anna Berg".
    const bool lastFirst = std::abs(SortField) == ContactField::LastName;
    const qint32 order[] = {lastFirst ? ContactField::LastName : ContactField::FirstName,
                            ContactField::MiddleName,
                            lastFirst ? ContactField::FirstName : ContactField::LastName};
    QStringList parts;
    for (qint32 field : order) {
        const QString part = Contact.GetFieldByIDHTML(field).trimmed();
        // Skipping empty parts keeps a missing middle part from leaving two blanks in a row.
        if (!part.isEmpty())
            parts << part;
    }
    const QString name = parts.join(u' ').trimmed();
    return name.isEmpty() ? Contact.GetFieldByIDHTML(ContactField::Company).trimmed() : name;
}

QString ContactInfoLine(TContact &Contact, int SortField, const QString &Name,
                        const std::function<QString(qint32 Field)> &FieldText)
{
    // Name is tag text while the values below are plain, so it must be converted before the two
    // can be compared.
    const QString plainName = TagTextToPlainText(Name).trimmed();
    const int sorted = std::abs(SortField);
    // Only the first and last name count as name orders. Sorting by the middle part goes on to
    // FieldText like any other field.
    if (sorted == ContactField::FirstName || sorted == ContactField::LastName) {
        const QString mail = Contact.FirstEMail().trimmed();
        if (!mail.isEmpty())
            return mail;
        const QString phone = Contact.FirstPhone().trimmed();
        if (!phone.isEmpty())
            return phone;
        const QString company = Contact.GetFieldByID(ContactField::Company).trimmed();
        return company == plainName ? QString() : company;
    }
    // Without a sort field there is nothing to look up, so FieldText is not asked for field 0.
    if (sorted == 0)
        return QString();
    const QString value = FieldText(sorted).trimmed();
    return value == plainName ? QString() : value;
}

// For a row at 0,0 that is 49 high, with RowHeight 24, the avatar covers 8 to 40 vertically and
// the text starts at x 55. The name covers 2 to 26 and the info 22 to 46, so the two line boxes
// overlap by 4 pixels.
TTwoLineEntry TwoLineEntryLayout(const QRect &Row, int ClientWidth, bool HasName, bool HasInfo, int RowHeight)
{
    TTwoLineEntry entry;
    const int left = Row.left();
    const int top = Row.top();
    const int right = Row.left() + Row.width();
    const int bottom = Row.top() + Row.height();
    entry.Background = clrEdges(left + 3, top + 1, right - 4, bottom - 2);
    // ClientWidth is used as an x coordinate, so the focus frame's right edge does not depend on
    // the row's width.
    entry.Focus = clrEdges(left + 3, top + 1, ClientWidth - 4, bottom - 2);

    const int contentTop = top + 4;
    const int contentLeft = left + 10;
    const int contentRight = right - 10;
    entry.Avatar = QRect(contentLeft, contentTop + 4, EntryAvatarSize, EntryAvatarSize);
    const int textLeft = contentLeft + EntryAvatarSize + 10 + 3;
    const int nameTop = contentTop - 2;
    // HasInfo sets the name's height and HasName the info's place and height: a line standing
    // alone stretches towards the bottom of the row.
    entry.Name = clrEdges(textLeft, nameTop, contentRight, HasInfo ? nameTop + RowHeight : bottom - 3);
    const int infoTop = HasName ? contentTop + RowHeight - 6 : contentTop;
    entry.Info = clrEdges(textLeft, infoTop, contentRight, HasName ? infoTop + RowHeight : bottom - 6);
    return entry;
}

int ContactRowHeight(bool TwoLine, bool QuickAddRow, bool TallRow, int RowHeight)
{
    // The two-line list ignores TallRow. With RowHeight 20 its rows are 41 high and its quick-add
    // row 25. In the table a tall row is 38 whatever RowHeight is.
    if (TwoLine)
        return QuickAddRow ? RowHeight + 4 + 1 : 2 * RowHeight + 1;
    const int height = TallRow ? TallPhotoRowHeight : RowHeight;
    return QuickAddRow ? height + 4 + 1 : height;
}

QRect TableTextRect(const QRect &Cell, bool FirstColumn, bool LastColumn, bool TallRow, int RowHeight)
{
    int left = Cell.left();
    int right = Cell.left() + Cell.width();
    if (FirstColumn)
        left += 3;
    if (LastColumn)
        right -= 3;
    // Only the tall row sets its text lower: on rows one list row high it would pass the bottom.
    const int top = Cell.top() + (TallRow ? 5 : 0);
    // The height is one list row even in a taller cell. A last-column cell from x 100 that is 80
    // wide gives text from 100 to 177.
    return clrEdges(left, top, right, top + RowHeight);
}

QRect TablePhotoRect(const QRect &Cell, bool FirstColumn)
{
    // The photo ends 32 pixels below the cell's top, which leaves 6 free in a tall row of 38.
    return QRect(Cell.left() + (FirstColumn ? 11 : 5), Cell.top() + 2, TablePhotoSize, TablePhotoSize);
}

QString UserDateCellText(const QString &DateText, const QString &UserName, int DateTextWidth, int CellWidth)
{
    // Only the date is measured, not the user's name. A date 60 wide stays alone in a cell of 65
    // and gets the user from 66 on.
    if (UserName.isEmpty() || DateTextWidth + 5 >= CellWidth)
        return DateText;
    return DateText + u' ' + LangText(clrTxtBy) + u' ' + UserName;
}

QList<qint32> FindMenuFields(const QList<qint32> &ColumnFields)
{
    QList<qint32> fields;
    for (qint32 field : ColumnFields)
        if (field != ContactField::Access && field != ContactField::Attachments)
            fields << field;
    return fields;
}

bool ColumnHighlightsSearch(qint32 ColumnField, int FindField, const QList<qint32> &MenuFields)
{
    if (FindField == 0)
        return true;
    const qint32 searched = SearchedField(FindField, MenuFields);
    // A result of 0 means that no column is searched, so nothing is highlighted.
    return searched != 0 && searched == ColumnField;
}

QString CellLinkURL(const QString &FoundLink, const QString &PlainValue)
{
    return FoundLink.isEmpty() ? AddressToURL(PlainValue) : FoundLink;
}

TCellClick CellClickAction(qint32 Field, int FieldType, const QString &Link, int X, int RightEdge,
                           bool ReadOnly)
{
    const bool textColumn = FieldType == ftText || FieldType == ftInternet;
    // Links are tested before ReadOnly so that they also open in a read-only contact. With
    // RightEdge 100, a click at x 96 opens the link and one at 97 goes on to the checks below.
    if (textColumn && !Link.isEmpty() && InsideLinkArea(X, RightEdge))
        return TCellClick::OpenLink;
    if (ReadOnly)
        return TCellClick::Nothing;
    // The access column is recognised by its field id, before the field type is looked at.
    if (Field == ContactField::Access)
        return TCellClick::ToggleAccess;
    if (FieldType == ftCheckBox)
        return TCellClick::ToggleCheckBox;
    if (FieldType == ftYesNo)
        return TCellClick::ToggleYesNo;
    return TCellClick::Nothing;
}

TItemStatus ToggledAccess(TItemStatus Status)
{
    // Two clicks bring back public or private. A status that is neither becomes private first and
    // public after that.
    return Status == isPrivate ? isPublic : isPrivate;
}

QString ToggledCheckBox(const QString &Value, const QString &TickText)
{
    return Value.isEmpty() ? TickText : QString();
}

QString ToggledYesNo(const QString &Value, const QStringList &ValueTexts)
{
    const QString first = ValueTexts.value(0);
    // With the texts "Yes" and "No", an empty value, "No" or an unknown text becomes "Yes", and
    // "Yes" becomes "No". A missing text counts as empty because value() accepts positions outside
    // the list.
    return Value != first ? first : ValueTexts.value(1);
}

QString LinkHint(const QString &Link, const QString &OpenDatabaseName,
                 const std::function<QString()> &LinkedItemText, const QString &Fallback)
{
    if (Link.isEmpty())
        return Fallback;
    // LinkedItemText is called only in this branch, so the item is not looked up for other links.
    if (IsItemURL(Link) && ItemURLMatchesDatabase(Link, OpenDatabaseName))
        return LinkedItemText();
    return Link;
}

bool EmptySearchTextShown(const QString &FindText, int ContactCount)
{
    // Blanks alone do not count as a search, so an empty list then shows no message.
    return ContactCount == 0 && !FindText.trimmed().isEmpty();
}

QString EmptySearchText(const QString &FindText)
{
    // The text goes in as typed, and a "%s" inside it is not replaced again.
    return LangText(clrTxtNothingFound).replace(QLatin1String("%s"), FindText);
}

} // namespace Contacts
