#pragma once

// The two contact pickers other windows open modally: PickContacts chooses contacts by id (the
// group-members frame, the to-do assignees), ChooseRecipientsFromContacts chooses e-mail addresses
// of contacts, groups and collected addresses into To, Cc and Bcc (the composer) or into one
// participants list (the event and to-do editors). Both read every contact once when they open
// and again only after an add, edit or delete; searching filters what was read.
// User-interface thread only.

#include <QtGlobal>

#include <functional>

class QString;
class QWidget;
class TDB;

// What the pickers need of the contact editor, which lives above this library. program/ fills the
// members at start-up; while one is empty its command is disabled.
struct TContactPickerServices
{
    // The contact editor on a new contact of DB, modal; on OK true with the stored contact's id.
    std::function<bool(QWidget *Owner, TDB &DB, qint64 &idContact)> NewContact;
    // The contact editor (or, for a group's id, the group editor) on a stored item, modal; true on
    // OK. CollectedAdr: the item is a collected address.
    std::function<bool(QWidget *Owner, TDB &DB, qint64 idItem, bool CollectedAdr)> EditContact;
};

TContactPickerServices &ContactPickerServices();

// IDs, in and out: a comma list of decimal contact ids, on entry the chosen contacts, on OK those
// of the chosen list in its order (ids no longer stored are left out). IncludeCollected offers the
// collected addresses as a last group entry; RedWithoutEmail draws contacts without an e-mail
// address in red. True on OK.
bool PickContacts(QWidget *Owner, TDB &DB, const QString &Caption, QString &IDs,
                  bool IncludeCollected = false, bool RedWithoutEmail = false);

// ToList, CcList, BccList, in and out: address lists as a header holds them; on OK each becomes its
// list's entries joined by ", ". SingleList shows only one participants list, edits ToList and
// leaves CcList and BccList as given. True on OK.
bool ChooseRecipientsFromContacts(QWidget *Owner, TDB &DB, QString &ToList, QString &CcList, QString &BccList,
                                  bool SingleList);
