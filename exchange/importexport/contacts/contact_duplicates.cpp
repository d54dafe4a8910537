/*
 * Settles what happens to new contacts that were paired with stored ones: one question yields a
 * choice, and each choice ends in dropping contacts from Fresh, merging them into Stored, or
 * leaving both lists alone. Pairs hold indexes into New and Existing, whose pointers are owned by
 * the two lists, so a contact must not be used once it has been dropped.
 */
#include "exchange/importexport/contacts/contact_duplicates.h"

#include "app/core/language.h"
#include "exchange/importexport/contacts/contact_exchange.h"
#include "exchange/importexport/contacts/vcard_files.h"
#include "items/modules/contacts.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

// Drops new contacts from the import, in one pass over the list (an import may drop tens of
// thousands). One that a reminder entry had stored already loses its row as well (inside the
// import's transaction): a skipped or merged duplicate must not stay behind.
void dropContacts(TContactList &List, const std::vector<TContact *> &Contacts)
{
    QSet<const TQRVLItem *> dropped;
    dropped.reserve(qsizetype(Contacts.size()));
    for (TContact *contact : Contacts) {
        if (contact->IsStored())
            List.DeleteItems(QString::number(contact->idItem()), false, true);
        dropped.insert(contact);
    }
    if (!dropped.isEmpty())
        List.DeleteWhere([&](TQRVLItem *Item) { return dropped.contains(Item); });
}

} // namespace

bool ResolveContactDuplicates(TDB &DB, TContactList &Fresh, TContactList &Stored,
                              const std::vector<TContact *> &New, const std::vector<TContact *> &Existing,
                              TVCardPairs Pairs, int CaptionText, const TContactMerge &Merge,
                              const TMergedContactPair &OnMergedPair)
{
    const size_t pairCount = Pairs.Equal.size() + Pairs.Similar.size();
    if (pairCount == 0)
        return true;
    // Option 0 is preselected and also stands when no hook is installed: the paired contacts are
    // then skipped without a question.
    int choice = 0;
    const auto &choose = ContactExchangeHooks().ChooseRadioOption;
    const QString text = LangText(680).replace(QStringLiteral("%d"), QString::number(pairCount));
    // LangText gives the option list with CR between the options.
    if (choose && !choose(LangText(CaptionText), text, LangText(681), LangText(682).split(u'\r'), choice))
        return false;
    std::vector<TContact *> dropped;
    if (choice == 0) {
        for (const auto *list : {&Pairs.Equal, &Pairs.Similar})
            for (const auto &pair : *list)
                dropped.push_back(New[size_t(pair.first)]);
        dropContacts(Fresh, dropped);
        return true;
    }
    if (choice != 2)
        return true;

    for (const auto &pair : Pairs.Equal)
        dropped.push_back(New[size_t(pair.first)]);
    dropContacts(Fresh, dropped);
    // Emptied because the next dropContacts call reads through every pointer in it, and the equal
    // pairs' contacts have already left Fresh.
    dropped.clear();
    auto line = [&](const std::pair<int, int> &p) {
        return QString::number(New[size_t(p.first)]->idItem()) + u'=' +
               QString::number(Existing[size_t(p.second)]->idItem());
    };
    // The lines are compared as text, not as numbers: "10=5" comes before "9=3". The order matters
    // when two sources merge into the same target.
    std::sort(Pairs.Similar.begin(), Pairs.Similar.end(),
              [&](const auto &a, const auto &b) { return line(a) < line(b); });
    TContactList trash(&DB, false, false, false);
    trash.SetDefaultidAccount(Fresh.DefaultidAccount());
    QStringList trashIds;
    for (const auto &[n, e] : Pairs.Similar) {
        TContact *source = New[size_t(n)];
        TContact *target = Existing[size_t(e)];
        const bool merged = Merge(*source, *target);
        if (merged) {
            TContact *copy = trash.AddNew();
            // The id from AddNew is put back after Assign, so the copy carries the target's merged
            // content under an id of its own.
            const qint64 id = copy->idItem();
            copy->Assign(*target, true);
            copy->SetidItem(id);
            copy->SetModified(true);
            trashIds << QString::number(id);
        }
        if (OnMergedPair)
            OnMergedPair(source, target, merged);
        dropped.push_back(source);
    }
    // The sources leave only after the loop, because Merge and OnMergedPair still work on them. A
    // source whose merge changed nothing is dropped as well.
    dropContacts(Fresh, dropped);
    // The copies are stored before DeleteItems is given their ids.
    trash.Store(true);
    if (!trashIds.isEmpty())
        trash.DeleteItems(trashIds.join(u','), true, true);
    Stored.Store(true);
    return true;
}
