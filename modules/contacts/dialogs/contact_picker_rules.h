#pragma once

// What the contact pickers decide without a display: which contacts a search keeps, which rows
// the recipient tree shows, and how recipient entries are read and written. QtCore only.

#include <QString>
#include <QStringList>

#include <vector>

class TContact;
class TContactGroup;

// The search text is matched ignoring case; an empty one keeps everything.
// PickContacts: one of the contact's switched-on fields contains Filter.
bool ContactMatchesFilter(const TContact &Contact, const QString &Filter);
// One of the contact's switched-on fields holds an e-mail address.
bool ContactHasEmail(const TContact &Contact);
// A recipient row's value at FieldIndex passes: it contains Filter, or a switched-on field of the
// contact that holds no e-mail address does.
bool EmailMatchesFilter(const TContact &Contact, int FieldIndex, const QString &Filter);

// The entries of an address list as the recipient lists show them, one per address: read with the
// header reader (quoted names with commas stay one), empty pieces skipped.
QStringList ReadRecipientEntries(const QString &Text);
// "Name <address>" with the name quoted where a header needs it; the bare address without a name.
QString RecipientEntry(const QString &Name, const QString &Address);

// What a row of the recipient tree stands for. Each part has a field of its own: no packing, so
// neither the number of items nor of fields is limited.
enum class TRecipientKind : quint8 { Contact, Group, Collected };
struct TRecipientNode
{
    TRecipientKind Kind = TRecipientKind::Contact;
    // Position of the e-mail field among the contact field definitions.
    int FieldIndex = 0;
    // Position of the item in its list of TRecipientBook.
    int ItemIndex = 0;
    bool operator==(const TRecipientNode &) const = default;
};

// Which entry of the address-book box is chosen.
enum class TAddrBookChoice { Everything, GroupsAndContacts, Group, Collected };

// The items the tree is filled from, in their shown order (not owned).
struct TRecipientBook
{
    std::vector<TContact *> Contacts;
    std::vector<TContactGroup *> Groups;
    std::vector<TContact *> Collected;
};

// The switched-on fields (in field order) in which at least one member of Group found among the
// book's contacts holds an e-mail address.
std::vector<int> GroupEmailFields(const TRecipientBook &Book, TContactGroup &Group);
// The book's contacts that are members of Group, in the book's order.
std::vector<int> GroupMembersInBook(const TRecipientBook &Book, TContactGroup &Group);
// The tree's rows in filling order: groups (one row per e-mail field of their members), contacts
// (one per e-mail field), collected addresses (one per e-mail field, a field repeating the value of
// the field with id 1 left out). Group: the chosen group's position in Book.Groups, for
// TAddrBookChoice::Group.
std::vector<TRecipientNode> FillRecipientNodes(const TRecipientBook &Book, TAddrBookChoice Choice, int Group,
                                               const QString &Filter);
// The entries choosing Node adds: a group row adds every member with an address in its field.
QStringList RecipientEntriesOf(const TRecipientBook &Book, const TRecipientNode &Node);
