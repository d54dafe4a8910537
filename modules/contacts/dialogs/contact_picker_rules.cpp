/*
 * Turns the contacts, groups and collected addresses of a TRecipientBook into tree rows, and a
 * chosen row back into recipient entries. Rows carry positions in the book's lists and not
 * pointers, so a row is only meaningful with the same unchanged book it was made from. Group ids
 * are resolved to contact positions through a hash, then the members' fields are tested for
 * addresses. The filter functions decide row by row what a search keeps, and nothing is cached
 * between calls.
 */
#include "modules/contacts/dialogs/contact_picker_rules.h"

#include "app/tagtext/url_scan.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "mail/mime/email_address.h"

#include <QHash>

#include <algorithm>

namespace {

// The loops below use 0 up to this count as field indices, so they rely on the switched-on fields
// standing first in the field list.
int pickEnabledCount(const TContact &Contact)
{
    return Contact.Fields().EnabledCount();
}

QString pickValue(const TContact &Contact, int Index)
{
    QString converted;
    return Contact.ShownField(Index, converted);
}

// Maps a contact's id to its position in Book.Contacts. Should an id occur twice, the later
// position replaces the earlier one.
QHash<qint64, int> pickBookIndex(const TRecipientBook &Book)
{
    QHash<qint64, int> index;
    index.reserve(qsizetype(Book.Contacts.size()));
    for (size_t i = 0; i < Book.Contacts.size(); ++i)
        index.insert(Book.Contacts[i]->idItem(), int(i));
    return index;
}

// Positions of the group's members in the book. Ids the book doesn't hold are skipped.
std::vector<int> pickMembers(const QHash<qint64, int> &Index, TContactGroup &Group)
{
    std::vector<int> members;
    for (const QString &id : Group.Contacts())
        if (const auto found = Index.constFind(id.toLongLong()); found != Index.constEnd())
            members.push_back(*found);
    // Sorting gives the book's order and puts duplicates side by side, which std::unique needs:
    // positions 4, 1, 4 become 1, 4.
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    return members;
}

std::vector<int> pickGroupFields(const TRecipientBook &Book, const std::vector<int> &Members)
{
    std::vector<int> fields;
    // Without this test, front() below would be called on an empty vector.
    if (Book.Contacts.empty())
        return fields;
    // The first contact's count serves for all members, so the contacts are taken to share one set
    // of field definitions.
    const int count = pickEnabledCount(*Book.Contacts.front());
    for (int f = 0; f < count; ++f)
        for (const int m : Members)
            if (LooksLikeEmail(pickValue(*Book.Contacts[size_t(m)], f))) {
                fields.push_back(f);
                // One member with an address is enough; going on would add the field again.
                break;
            }
    return fields;
}

// The rows of one contact or collected address: each switched-on field holding an address.
void pickAddItemRows(std::vector<TRecipientNode> &Rows, const TContact &Contact, TRecipientKind Kind,
                     int Item, const QString &Filter)
{
    const int count = pickEnabledCount(Contact);
    // Stays -1 for ordinary contacts, so they skip the duplicate test in the loop.
    const int nameIndex =
        Kind == TRecipientKind::Collected ? Contact.Fields().IndexOfField(ContactField::FirstName, true) : -1;
    const QString nameAddress = nameIndex >= 0 ? pickValue(Contact, nameIndex) : QString();
    for (int f = 0; f < count; ++f) {
        const QString value = pickValue(Contact, f);
        if (!LooksLikeEmail(value))
            continue;
        // A collected address often holds its address as its name too: shown once.
        if (Kind == TRecipientKind::Collected && f != nameIndex && value == nameAddress)
            continue;
        if (EmailMatchesFilter(Contact, f, Filter))
            Rows.push_back({Kind, f, Item});
    }
}

} // namespace

bool ContactMatchesFilter(const TContact &Contact, const QString &Filter)
{
    // Needed for contacts without switched-on fields, which the loop would otherwise reject.
    if (Filter.isEmpty())
        return true;
    const int count = pickEnabledCount(Contact);
    QString converted;
    for (int f = 0; f < count; ++f)
        if (Contact.ShownField(f, converted).contains(Filter, Qt::CaseInsensitive))
            return true;
    return false;
}

bool ContactHasEmail(const TContact &Contact)
{
    const int count = pickEnabledCount(Contact);
    for (int f = 0; f < count; ++f)
        if (LooksLikeEmail(pickValue(Contact, f)))
            return true;
    return false;
}

bool EmailMatchesFilter(const TContact &Contact, int FieldIndex, const QString &Filter)
{
    if (Filter.isEmpty() || pickValue(Contact, FieldIndex).contains(Filter, Qt::CaseInsensitive))
        return true;
    const int count = pickEnabledCount(Contact);
    for (int f = 0; f < count; ++f) {
        const QString value = pickValue(Contact, f);
        // The contact's other addresses don't count. A search text found in only one of two e-mail
        // fields keeps that row alone, while one found in the name keeps both.
        if (!LooksLikeEmail(value) && value.contains(Filter, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList ReadRecipientEntries(const QString &Text)
{
    TIdEMailAddressList list;
    list.SetEMailAddresses(Text);
    QStringList entries;
    for (qsizetype i = 0; i < list.Count(); ++i) {
        // Works on a copy, so clearing the name leaves the parsed list as it was.
        TIdEMailAddressItem item;
        item.Assign(*list[i]);
        // The reader hands the separators of an empty piece to the next address as its name.
        if (item.Name.trimmed().remove(u',').remove(u';').trimmed().isEmpty())
            item.Name.clear();
        if (const QString entry = item.Text(); !entry.isEmpty())
            entries << entry;
    }
    return entries;
}

QString RecipientEntry(const QString &Name, const QString &Address)
{
    TIdEMailAddressItem item;
    item.Name = Name;
    item.Address = Address;
    return item.Text();
}

std::vector<int> GroupMembersInBook(const TRecipientBook &Book, TContactGroup &Group)
{
    return pickMembers(pickBookIndex(Book), Group);
}

std::vector<int> GroupEmailFields(const TRecipientBook &Book, TContactGroup &Group)
{
    return pickGroupFields(Book, GroupMembersInBook(Book, Group));
}

std::vector<TRecipientNode> FillRecipientNodes(const TRecipientBook &Book, TAddrBookChoice Choice, int Group,
                                               const QString &Filter)
{
    std::vector<TRecipientNode> rows;
    // A Group outside the list leaves this false, and the rows are then filled from all groups and
    // contacts.
    const bool oneGroup =
        Choice == TAddrBookChoice::Group && Group >= 0 && size_t(Group) < Book.Groups.size();
    if (Choice != TAddrBookChoice::Collected) {
        // Built once here and used for every group, where GroupMembersInBook would build it again
        // each time.
        const QHash<qint64, int> index = pickBookIndex(Book);
        for (size_t g = 0; g < Book.Groups.size(); ++g) {
            if (oneGroup && int(g) != Group)
                continue;
            TContactGroup &group = *Book.Groups[g];
            // A group is searched by its name only, not by its members' names or addresses.
            if (!Filter.isEmpty() && !group.Subject().contains(Filter, Qt::CaseInsensitive))
                continue;
            for (const int f : pickGroupFields(Book, pickMembers(index, group)))
                rows.push_back({TRecipientKind::Group, f, int(g)});
        }
        // Runs even if the filter dropped the group's own rows, so members can still be found by
        // their own fields.
        if (oneGroup) {
            for (const int m : pickMembers(index, *Book.Groups[size_t(Group)]))
                pickAddItemRows(rows, *Book.Contacts[size_t(m)], TRecipientKind::Contact, m, Filter);
        } else {
            for (size_t c = 0; c < Book.Contacts.size(); ++c)
                pickAddItemRows(rows, *Book.Contacts[c], TRecipientKind::Contact, int(c), Filter);
        }
    }
    if (Choice == TAddrBookChoice::Everything || Choice == TAddrBookChoice::Collected)
        for (size_t c = 0; c < Book.Collected.size(); ++c)
            pickAddItemRows(rows, *Book.Collected[c], TRecipientKind::Collected, int(c), Filter);
    return rows;
}

QStringList RecipientEntriesOf(const TRecipientBook &Book, const TRecipientNode &Node)
{
    QStringList entries;
    const auto add = [&](const TContact &Contact) {
        const QString value = pickValue(Contact, Node.FieldIndex);
        // A group's field needs an address in just one member, so each member is tested again
        // here.
        if (LooksLikeEmail(value))
            entries << RecipientEntry(Contact.Subject(), value);
    };
    switch (Node.Kind) {
    case TRecipientKind::Group:
        // The cast turns a negative index into a huge one, so this single comparison covers both
        // ends.
        if (size_t(Node.ItemIndex) < Book.Groups.size())
            for (const int m : GroupMembersInBook(Book, *Book.Groups[size_t(Node.ItemIndex)]))
                add(*Book.Contacts[size_t(m)]);
        break;
    case TRecipientKind::Contact:
        if (size_t(Node.ItemIndex) < Book.Contacts.size())
            add(*Book.Contacts[size_t(Node.ItemIndex)]);
        break;
    case TRecipientKind::Collected:
        if (size_t(Node.ItemIndex) < Book.Collected.size())
            add(*Book.Collected[size_t(Node.ItemIndex)]);
        break;
    }
    return entries;
}
