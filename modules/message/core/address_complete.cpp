/*
 * Gathers "Name <address>" texts from contacts into a sorted index and matches typed text against
 * it. BuildAddressLists and AddToIndex both finish in SortIndex, whose order the binary search in
 * addrInIndex depends on, so an index must pass through SortIndex before a TAddressSuggester is
 * made from it. The suggester prepares upper-case copies and word positions once, and its
 * Suggestions then scans those rows in stages. Matching compares upper case with upper case, one
 * UTF-16 unit at a time, so a position means the same in an entry and in its copy.
 * InvalidAddresses and ParseAddresses stand apart: both split a typed list with
 * TIdEMailAddressList.
 */
#include "modules/message/core/address_complete.h"

#include "app/tagtext/url_scan.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "mail/mime/email_address.h"

#include <algorithm>

namespace ComposerAddresses {

namespace {

// One UTF-16 unit to upper case; letters keep their length, so positions in the upper-cased text
// stay those of the entry. Most addresses are ASCII, which skips the Unicode tables.
inline char16_t addrUpper(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    return QChar::toUpper(c);
}

// Skipped only in front of a word, never inside one or in the typed text: typing O'B still finds
// "O'Brien", while typed text that itself starts with a quote cannot match at a word start.
inline bool addrSkipped(char16_t c)
{
    return c == u' ' || c == u'"' || c == u'\'' || c == u'(' || c == u')' || c == u'<' || c == u'>';
}

// Entry from Pos on, upper-cased, begins with Typed.
inline bool addrMatchesAt(QStringView Typed, const char16_t *Entry, qsizetype Pos, qsizetype Size)
{
    // Only Entry is folded here, so a lower-case letter in Typed can never match. The length test
    // keeps the loop inside Entry.
    const qsizetype n = Typed.size();
    if (Pos + n > Size)
        return false;
    const char16_t *typed = reinterpret_cast<const char16_t *>(Typed.utf16());
    for (qsizetype i = 0; i < n; ++i)
        if (addrUpper(Entry[Pos + i]) != typed[i])
            return false;
    return true;
}

bool addrWordStart(QStringView Typed, QStringView Entry)
{
    const char16_t *entry = reinterpret_cast<const char16_t *>(Entry.utf16());
    const qsizetype size = Entry.size();
    qsizetype pos = 0;
    for (;;) {
        while (pos < size && addrSkipped(entry[pos]))
            ++pos;
        // Tried even when pos has reached the end, so an empty Typed matches every entry, an empty
        // one included.
        if (addrMatchesAt(Typed, entry, pos, size))
            return true;
        // Only a blank ends a word. In "Ann <bob>" the tries are at 0 and 5; in "Ann<bob>" there
        // is no try at "bob".
        while (pos < size && entry[pos] != u' ')
            ++pos;
        if (pos >= size)
            return false;
    }
}

QString addrUpperText(QStringView Text)
{
    // The buffer starts uninitialized, so the loop has to write every unit.
    QString upper(Text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(upper.data());
    for (qsizetype i = 0; i < Text.size(); ++i)
        out[i] = addrUpper(Text[i].unicode());
    return upper;
}

// The index is sorted this way: case ignored first, so suggestions read alphabetically, then exact
// text, so that equal texts and only those compare equal.
bool addrIndexLess(const QString &A, const QString &B)
{
    // "ann" and "Ann" tie in the first comparison and are told apart by the second, so both can
    // stay in the index as neighbours.
    const int folded = A.compare(B, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : A < B;
}

bool addrInIndex(const std::vector<TAddressEntry> &Index, const QString &Text)
{
    // Must search with the same comparison SortIndex sorts by. The search may stop at a greater
    // text, hence the equality test after it.
    const auto it =
        std::lower_bound(Index.begin(), Index.end(), Text,
                         [](const TAddressEntry &e, const QString &t) { return addrIndexLess(e.Text, t); });
    return it != Index.end() && it->Text == Text;
}

// Where the words of Entry begin, as MatchesWordStart tries them.
void addrWordStarts(QStringView Entry, std::vector<quint32> &Starts)
{
    const qsizetype size = Entry.size();
    qsizetype pos = 0;
    for (;;) {
        while (pos < size && addrSkipped(Entry[pos].unicode()))
            ++pos;
        // Tested before storing, so closing brackets or blanks at the end add no start. The
        // skipping rules must stay the same as in addrWordStart, or the suggester and
        // MatchesWordStart would disagree.
        if (pos >= size)
            return;
        Starts.push_back(quint32(pos));
        while (pos < size && Entry[pos] != u' ')
            ++pos;
    }
}

} // namespace

bool MatchesWordStart(QStringView Typed, QStringView Entry)
{
    return addrWordStart(Typed, Entry);
}

bool ContainsUpper(QStringView Typed, QStringView Entry)
{
    const qsizetype n = Typed.size();
    if (n == 0)
        return true;
    const char16_t *entry = reinterpret_cast<const char16_t *>(Entry.utf16());
    const char16_t first = Typed[0].unicode();
    // Negative when Typed is longer than Entry; the signed type then keeps the loop from running
    // at all.
    const qsizetype last = Entry.size() - n;
    for (qsizetype pos = 0; pos <= last; ++pos)
        if (addrUpper(entry[pos]) == first && addrMatchesAt(Typed, entry, pos, Entry.size()))
            return true;
    return false;
}

// The two-argument arg() fills both places in one pass, so a subject that contains "%2" is not
// expanded again.
QStringList ContactAddressTexts(TContact &Contact)
{
    QStringList texts;
    const QString subject = Contact.Subject();
    if (subject.isEmpty())
        return texts;
    QString converted;
    const int count = Contact.Fields().Count();
    for (int f = 0; f < count; ++f) {
        const QString &value = Contact.ShownField(f, converted);
        // Most values are no address; the "@" test spares them the full check.
        if (value.contains(u'@') && LooksLikeEmail(value))
            texts.append(QStringLiteral("%1 <%2>").arg(subject, value.trimmed()));
    }
    return texts;
}

void BuildAddressLists(TDB &DB, TContactList &Collected, QStringList &ContactAddresses,
                       std::vector<TAddressEntry> &Index)
{
    ContactAddresses.clear();
    Index.clear();
    TContactView view(&DB, false, false);
    view.Load(0);
    TContactList &ordinary = view.Contacts();
    ordinary.LoadAll();
    // Sorted before the loop, because ContactAddresses takes over the order in which the contacts
    // are walked.
    view.Sort();
    for (int i = 0; i < ordinary.Count(); ++i) {
        TContact &contact = *ordinary.Get(i);
        for (const QString &text : ContactAddressTexts(contact)) {
            ContactAddresses.append(text);
            Index.push_back({text.trimmed(), contact.idItem()});
        }
    }
    // Collected contacts come after the ordinary ones on purpose: when both have the same text,
    // SortIndex keeps the earlier entry, and with it the ordinary contact's id.
    for (int i = 0; i < Collected.Count(); ++i) {
        TContact &contact = *Collected.Get(i);
        for (const QString &text : ContactAddressTexts(contact))
            Index.push_back({text.trimmed(), contact.idItem()});
    }
    SortIndex(Index);
}

void AddToIndex(TContact &Contact, std::vector<TAddressEntry> &Index)
{
    const QStringList texts = ContactAddressTexts(Contact);
    if (texts.isEmpty())
        return;
    // Appended behind the existing entries, so a text already in the index keeps its old contact.
    for (const QString &text : texts)
        Index.push_back({text.trimmed(), Contact.idItem()});
    SortIndex(Index);
}

void SortIndex(std::vector<TAddressEntry> &Index)
{
    // Stability decides which duplicate survives: if "Ann" was added with id 5 and later with id
    // 9, id 5 stays in front and the erase below drops 9. Sorting also puts equal texts side by
    // side, which std::unique needs.
    std::stable_sort(Index.begin(), Index.end(), [](const TAddressEntry &a, const TAddressEntry &b) {
        return addrIndexLess(a.Text, b.Text);
    });
    // Equal texts: the first one added keeps its contact.
    Index.erase(std::unique(Index.begin(), Index.end(),
                            [](const TAddressEntry &a, const TAddressEntry &b) { return a.Text == b.Text; }),
                Index.end());
}

TAddressSuggester::TAddressSuggester(const std::vector<TAddressEntry> &Index,
                                     const QStringList &ContactAddresses)
{
    // All rows share m_starts, each owning a half-open range of it. If 7 starts are stored and the
    // text has two words, its row gets 7 to 9. Rows must therefore be prepared one after the
    // other, and m_starts never reordered.
    const auto prepared = [this](const QString &Text) {
        TRow row{Text, addrUpperText(Text), quint32(m_starts.size()), 0};
        addrWordStarts(row.Upper, m_starts);
        row.StartsEnd = quint32(m_starts.size());
        return row;
    };
    m_index.reserve(Index.size());
    for (const TAddressEntry &entry : Index)
        m_index.push_back({prepared(entry.Text), entry.idContact});
    // A contact's text that the index holds, or that came before, matches the same way there and
    // is listed already: marked once here instead of looked up on every key.
    QSet<QString> seen;
    m_contacts.reserve(size_t(ContactAddresses.size()));
    for (const QString &text : ContactAddresses) {
        const bool listed = addrInIndex(Index, text) || seen.contains(text);
        seen.insert(text);
        if (!listed)
            m_contacts.push_back(prepared(text));
    }
}

bool TAddressSuggester::startsWord(const TRow &Row, QStringView Typed) const
{
    const qsizetype n = Typed.size();
    if (n == 0)
        return true;
    const QStringView upper(Row.Upper);
    for (quint32 i = Row.StartsBegin; i < Row.StartsEnd; ++i) {
        const qsizetype at = m_starts[i];
        // The length test comes first because sliced() must not reach past the end of the text.
        if (at + n <= upper.size() && upper.sliced(at, n) == Typed)
            return true;
    }
    return false;
}

QStringList TAddressSuggester::Suggestions(const QString &Typed, const QSet<qint64> &Collected) const
{
    const QString typed = addrUpperText(Typed);
    const auto isCollected = [&Collected](const TIndexRow &Row) {
        return !Collected.isEmpty() && Collected.contains(Row.idContact);
    };

    // Word starts are few per entry and tried first. Most keys find more than the limit there,
    // and then no entry is searched through.
    std::vector<const TRow *> collectedStart, indexStart, contactStart;
    // The pointers refer to the rows in m_index and m_contacts, which do not change during this
    // const call; texts are copied only into the result.
    for (const TIndexRow &row : m_index)
        if (startsWord(row, typed))
            (isCollected(row) ? collectedStart : indexStart).push_back(&row);
    for (const TRow &row : m_contacts)
        if (startsWord(row, typed))
            contactStart.push_back(&row);

    QStringList list;
    list.reserve(qsizetype(collectedStart.size() + indexStart.size() + contactStart.size()));
    const auto add = [&list](const std::vector<const TRow *> &Rows) {
        for (const TRow *row : Rows)
            list.append(row->Text);
    };
    add(collectedStart);
    add(indexStart);
    add(contactStart);
    // Exactly 40 entries still go on to the next stage; 41 stop here.
    if (list.size() > SuggestionLimit)
        return list;

    // The text anywhere else: entries that matched at a word start are listed already.
    const auto anywhere = [&](const TRow &Row) {
        // Without the startsWord test, entries from the first stage would be listed again. With
        // empty typed text every row matched there, so this stage adds nothing.
        return QStringView(Row.Upper).contains(typed) && !startsWord(Row, typed);
    };
    std::vector<const TRow *> collectedAny, indexAny;
    for (const TIndexRow &row : m_index)
        if (anywhere(row))
            (isCollected(row) ? collectedAny : indexAny).push_back(&row);
    add(collectedAny);
    add(indexAny);
    if (list.size() > SuggestionLimit)
        return list;
    for (const TRow &row : m_contacts)
        if (anywhere(row))
            list.append(row.Text);
    return list;
}

// Prepares all rows anew on each call; for repeated keys over the same lists, keep a
// TAddressSuggester instead.
QStringList Suggestions(const QString &Typed, const std::vector<TAddressEntry> &Index,
                        const QStringList &ContactAddresses, const QSet<qint64> &Collected)
{
    return TAddressSuggester(Index, ContactAddresses).Suggestions(Typed, Collected);
}

QString InvalidAddresses(const QString &Text)
{
    TIdEMailAddressList parsed;
    parsed.SetEMailAddresses(Text);
    QStringList invalid;
    for (qsizetype i = 0; i < parsed.Count(); ++i) {
        const TIdEMailAddressItem *item = parsed[i];
        if (LooksLikeEmail(item->Address))
            continue;
        // An entry with neither address nor name, or only blanks, is passed over rather than
        // reported.
        const QString shown = item->Address.isEmpty() ? item->Name : item->Address;
        if (!shown.trimmed().isEmpty())
            invalid.append(shown);
    }
    return invalid.join(QLatin1String(", "));
}

std::vector<TNamedAddress> ParseAddresses(const QString &Text)
{
    TIdEMailAddressList parsed;
    parsed.SetEMailAddresses(Text);
    std::vector<TNamedAddress> addresses;
    for (qsizetype i = 0; i < parsed.Count(); ++i) {
        const TIdEMailAddressItem *item = parsed[i];
        // Only a missing address drops an entry; whether it looks like an e-mail address is not
        // checked here, unlike in InvalidAddresses.
        if (item->Address.trimmed().isEmpty())
            continue;
        const QString name = item->Name.trimmed();
        addresses.push_back({name.isEmpty() ? item->Address : name, item->Address});
    }
    return addresses;
}

bool ShownByContact(const QStringList &ContactAddresses, const QString &Address)
{
    // The brackets force a whole-address match: searching for "bob" finds "<bob>" but not
    // "<jimbob>".
    const QString needle = QLatin1Char('<') + Address + QLatin1Char('>');
    return std::any_of(ContactAddresses.begin(), ContactAddresses.end(),
                       [&](const QString &entry) { return entry.contains(needle, Qt::CaseInsensitive); });
}

} // namespace ComposerAddresses
