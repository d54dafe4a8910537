/*
 * Translates between the contact view's settings and its menus, and reads view templates and
 * toolbar rules. Settings become entry lists with captions, ticks and tags, and a chosen position
 * or entry is translated back into a setting. Each such pair has to agree on the order of its
 * entries. The sign of a sort field is its direction, and 0 in the group sort is an entry of its
 * own without direction.
 */
#include "modules/contacts/core/contact_view_rules.h"

#include "app/core/language.h"
#include "items/modules/contact_field_ids.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace Contacts {

namespace {

enum : int {
    cvrTxtNewestFirst = 248,
};

// Only membership counts here: the sort menu follows the order of the view's columns, not of this
// array.
constexpr qint32 cvrQuickSortFields[] = {ContactField::FirstName, ContactField::LastName, ContactField::EMail,
                                         ContactField::Company, ContactField::Created};

const QString cvrArrowDown = QStringLiteral(" \u2193");
const QString cvrArrowUp = QStringLiteral(" \u2191");

} // namespace

QList<TFindFieldEntry> FindFieldEntries(const QList<TViewColumn> &Columns)
{
    QList<TFindFieldEntry> entries;
    for (int i = 0; i < Columns.size(); ++i) {
        const TViewColumn &column = Columns.at(i);
        // The entry keeps the column's own index i, because skipped columns make menu places and
        // column indexes differ. With the access column first, the first entry has index 1.
        if (column.Field != ContactField::Access && column.Field != ContactField::Attachments)
            entries.append({column.Field, i, column.Name});
    }
    return entries;
}

int FindFieldOfMenuPosition(int Position, const QList<TFindFieldEntry> &Entries)
{
    if (Position == FindMenuAllFieldsPosition)
        return 0;
    const int entry = Position - FindMenuFirstFieldPosition;
    // -1 says the position names no field, which must stay distinct from 0 for all fields.
    return entry >= 0 && entry < Entries.size() ? Entries.at(entry).Field : -1;
}

QList<int> CheckedFindMenuPositions(int FindField, const QList<TFindFieldEntry> &Entries)
{
    // Zero and negative settings are counted on from the all-fields position: 0 ticks that
    // position, -1 the one after it.
    if (FindField <= 0)
        return {FindMenuAllFieldsPosition - FindField};
    // This is a list because a field shown in two columns is ticked at both places.
    QList<int> positions;
    for (int i = 0; i < Entries.size(); ++i)
        if (Entries.at(i).Field == FindField)
            positions << FindMenuFirstFieldPosition + i;
    return positions;
}

QStringList RecentSearchEntries(const QStringList &History)
{
    // Takes the front of the history, and a shorter history comes back whole.
    return History.mid(0, RecentSearchesShown);
}

QList<TSortEntry> QuickSortEntries(const QList<TViewColumn> &Columns, int SortField)
{
    QList<TSortEntry> entries;
    for (const TViewColumn &column : Columns) {
        if (std::find(std::begin(cvrQuickSortFields), std::end(cvrQuickSortFields), column.Field) ==
            std::end(cvrQuickSortFields))
            continue;
        TSortEntry entry;
        // Both directions tick the entry, and the arrow tells them apart.
        entry.Checked = std::abs(SortField) == column.Field;
        if (column.Field == ContactField::Created) {
            entry.Caption = LangText(cvrTxtNewestFirst);
            // The creation date has one fixed direction. Its tag stays negative even when it is
            // the current order, so a click does not turn it round, and it gets no arrow.
            entry.Tag = -ContactField::Created;
        } else {
            entry.Caption = column.Name;
            entry.Tag = column.Field;
            if (entry.Checked) {
                // Sorted by last name ascending, the entry shows the up arrow and its tag is the
                // negative field. Sorted descending, it shows the down arrow and the tag stays
                // positive.
                entry.Caption += SortField < 0 ? cvrArrowDown : cvrArrowUp;
                // A click on the current order turns it round.
                if (SortField > 0)
                    entry.Tag = -column.Field;
            }
        }
        entries.append(entry);
    }
    return entries;
}

QList<TSortEntry> GroupSortEntries(int SortField, const QStringList &Captions)
{
    // Captions must come in this order, and GroupSortFieldAfterClick repeats the same order to
    // interpret the click. Change both arrays together.
    const int fields[] = {GroupSortByName, GroupSortByChange, GroupSortByCreation, 0};
    QList<TSortEntry> entries;
    for (int i = 0; i < 4; ++i) {
        TSortEntry entry;
        // A missing caption gives an empty text, as value() accepts positions beyond the list.
        entry.Caption = Captions.value(i);
        entry.Tag = fields[i];
        entry.Checked = fields[i] == 0 ? SortField == 0 : std::abs(SortField) == fields[i];
        if (entry.Checked && fields[i] != 0) {
            // The dates' arrows point the other way: up is the newest first, as the tree reads.
            const bool up = fields[i] == GroupSortByName ? SortField > 0 : SortField < 0;
            entry.Caption += up ? cvrArrowUp : cvrArrowDown;
        }
        entries.append(entry);
    }
    return entries;
}

int GroupSortFieldAfterClick(int SortField, int Entry)
{
    const int fields[] = {GroupSortByName, GroupSortByChange, GroupSortByCreation, 0};
    // An entry outside the four leaves the sort order as it is.
    if (Entry < 0 || Entry > 3)
        return SortField;
    const int field = fields[Entry];
    // Clicking the name entry repeatedly alternates between the positive and the negative field.
    // Changing to another entry starts with the positive one, and the entry for 0 stays 0.
    return field != 0 && SortField == field ? -field : field;
}

int SplitModeOfEntry(int Entry)
{
    // Entries 0, 1 and 2 stand for modes 0, 1 and 3. SplitModeEntry goes the other way, so the two
    // must change together.
    return Entry == 2 ? 3 : Entry;
}

int SplitModeEntry(int SplitMode)
{
    return SplitMode == 3 ? 2 : SplitMode;
}

TContactViewTemplate ParseContactViewTemplate(const QStringList &Lines)
{
    TContactViewTemplate view;
    for (const QString &line : Lines) {
        const QString name = line.section(u'=', 0, 0);
        // Takes everything after the first equals sign, so a value may contain more of them.
        const QString value = line.section(u'=', 1);
        // Names must match exactly, including case and blanks. Any other line that is not blank is
        // kept as a filter line, and when a name occurs twice the last one wins.
        if (name == QLatin1String("HidePrivate"))
            view.HidePrivate = value.trimmed().toInt() != 0;
        else if (name == QLatin1String("SortFields"))
            view.SortFields = value;
        else if (name == QLatin1String("Fields"))
            view.Fields = value;
        else if (!line.trimmed().isEmpty())
            view.FilterLines << line.trimmed();
    }
    return view;
}

bool ContactsToolbarItemRemovable(int Index, bool Separator)
{
    // The first two toolbar items are fixed, and separators cannot be removed at any position.
    return Index >= 2 && !Separator;
}

int CaptionItemToSwitch(const QList<TCaptionItem> &Items, bool Shrink)
{
    // The nearest qualifying button to the end the change starts at: the right end while
    // shrinking, the left end while widening.
    const int count = int(Items.size());
    for (int step = 0; step < count; ++step) {
        const int i = Shrink ? count - 1 - step : step;
        const TCaptionItem &item = Items.at(i);
        if (!item.Visible)
            continue;
        // With three visible buttons showing text, image, text, shrinking picks index 2 and
        // widening picks index 1. A button marked ImageOnlyAlways is passed over when widening.
        if (Shrink ? item.ShowsText : !item.ShowsText && !item.ImageOnlyAlways)
            return i;
    }
    // No button can change any more in this direction, so a caller that repeats the call must stop
    // here.
    return -1;
}

} // namespace Contacts
