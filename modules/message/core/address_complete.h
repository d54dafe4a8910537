#pragma once

// What the composer's address fields decide without a display: the suggestions offered while an
// address is typed, the lists they read, and which entries of a typed address list are no e-mail
// address. The suggestions run on every key, over lists built once when the window is set up, so
// they read the lists in place and allocate only for what they return. Plain functions; the list
// building reads the database on the connection's thread.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

class TContact;
class TContactList;
class TDB;

namespace ComposerAddresses {

// One entry of the address index: "Name <address>" of a contact's e-mail field, with its contact.
struct TAddressEntry
{
    QString Text;
    qint64 idContact = 0;
};

// The suggestion stages stop adding groups once the list holds more than this many entries.
inline constexpr int SuggestionLimit = 40;

// Typed (already upper case) begins a word of Entry: at the entry's start or after a blank, once
// blanks, quotes, apostrophes, parentheses and angle brackets are skipped.
bool MatchesWordStart(QStringView Typed, QStringView Entry);
// Entry holds Typed (already upper case) anywhere, upper case compared with upper case.
bool ContainsUpper(QStringView Typed, QStringView Entry);

// "Name <address>" for each value of the contact that is an e-mail address, in field order; none
// for a contact without subject.
QStringList ContactAddressTexts(TContact &Contact);
// The lists the suggestions read: ContactAddresses from the ordinary contacts in the order the
// contact list shows them, Index from those and the contacts of Collected (the collected
// addresses, loaded), sorted. Read once when the composer is set up.
void BuildAddressLists(TDB &DB, TContactList &Collected, QStringList &ContactAddresses,
                       std::vector<TAddressEntry> &Index);
// Adds the contact's addresses to the index (kept sorted).
void AddToIndex(TContact &Contact, std::vector<TAddressEntry> &Index);

// Sorts the index as Suggestions reads it and drops repeated texts (the first keeps its contact).
void SortIndex(std::vector<TAddressEntry> &Index);

// The suggestions for the typed text. Index: sorted by SortIndex, every contact's
// addresses; ContactAddresses: the addresses of the ordinary contacts in view order; Collected:
// the member contact ids of the sending account's collected-addresses group. In this order:
// collected then all index entries matching at a word start, then ordinary contacts matching at a
// word start; while the list holds SuggestionLimit or fewer, collected then all index entries
// holding the text anywhere; while it still does, ordinary contacts holding it anywhere. A stage is
// never cut short, and no text is listed twice.
QStringList Suggestions(const QString &Typed, const std::vector<TAddressEntry> &Index,
                        const QStringList &ContactAddresses, const QSet<qint64> &Collected);

// Suggestions over lists read once: upper-case copies and the contact texts already in the index
// are worked out when it is made, so a key only scans. Holds copies: make it anew when the lists
// change.
class TAddressSuggester
{
public:
    TAddressSuggester() = default;
    TAddressSuggester(const std::vector<TAddressEntry> &Index, const QStringList &ContactAddresses);
    QStringList Suggestions(const QString &Typed, const QSet<qint64> &Collected) const;

private:
    struct TRow
    {
        QString Text, Upper;
        quint32 StartsBegin = 0, StartsEnd = 0; // its word starts in m_starts
    };
    struct TIndexRow : TRow
    {
        qint64 idContact = 0;
    };
    // Typed (upper case) begins one of the row's words.
    bool startsWord(const TRow &Row, QStringView Typed) const;

    std::vector<TIndexRow> m_index;
    std::vector<TRow> m_contacts; // only those the index does not hold, each text once
    std::vector<quint32> m_starts;
};

// The entries of an address list (',' or ';' separated, names and brackets understood) that are
// no e-mail address: each by its address, or by its name when it has none, joined by ", ". Empty
// when every entry is an address.
QString InvalidAddresses(const QString &Text);

// The addresses of an address list with their display names (the address when it has none).
struct TNamedAddress
{
    QString Name, Address;
};
std::vector<TNamedAddress> ParseAddresses(const QString &Text);

// Some ordinary contact shows this address: an entry holds "<" + Address + ">" (any case).
bool ShownByContact(const QStringList &ContactAddresses, const QString &Address);

} // namespace ComposerAddresses
