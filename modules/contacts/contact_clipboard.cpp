// Copy and paste of contacts and contact groups through the clipboard.

#include "modules/contacts/contact_clipboard.h"

#include "app/widgets/clipboard.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_paste.h"
#include "items/core/item_stream.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "modules/contacts/contact_clipboard_stream.h"
#include "modules/contacts/core/contact_copy_names.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace {

// What the copy-name rule compares: the trimmed plain values of the enabled definitions of the
// stored book, in their order.
QStringList clipComparedValues(TContact &Contact, const std::vector<qint32> &Fields)
{
    QStringList values;
    values.reserve(qsizetype(Fields.size()));
    for (qint32 field : Fields)
        values << Contact.GetFieldByID(field).trimmed();
    return values;
}

// Renames pasted contacts that equal a stored one. It changes only the first name, and only in the
// Pasted list, so it has to run before those contacts are handed to the target list.
void clipApplyCopyNames(TDB &DB, TContactList &Pasted, const QString &CopyWord)
{
    // A paste of groups alone ends here, without loading the whole book.
    if (Pasted.Count() == 0)
        return;
    // Every live contact of the ordinary book, as the rule asks; a cut contact lies in the trash
    // and so keeps its name.
    TContactList stored(&DB, false, false, false);
    stored.LoadAll();
    // One list of field ids serves both sides. The values of a stored and a pasted contact then
    // line up position by position, even if the stream brought its own field definitions.
    std::vector<qint32> fields;
    for (int i = 0; i < stored.Fields().EnabledCount(); ++i)
        fields.push_back(stored.Fields().Get(i)->idField());
    // First names go in and come out as HTML, so the plain copy word is escaped to match them.
    Contacts::TContactCopyNames names(CopyWord.toHtmlEscaped());
    for (int i = 0; i < stored.Count(); ++i) {
        TContact *contact = stored.Get(i);
        names.AddStored(clipComparedValues(*contact, fields),
                        contact->GetFieldByIDHTML(ContactField::FirstName));
    }
    for (int i = 0; i < Pasted.Count(); ++i) {
        TContact *contact = Pasted.Get(i);
        const QString first = contact->GetFieldByIDHTML(ContactField::FirstName);
        const QString name = names.PastedName(clipComparedValues(*contact, fields), first);
        if (name != first)
            contact->SetFieldByIDHTML(ContactField::FirstName, name);
    }
}

} // namespace

bool CopyContactsToClipboard(TDB *DB, bool Collected, const QString &TextGroupIDs,
                             const QString &StreamGroupIDs, const QString &ContactIDs)
{
    const bool groupsMode = !TextGroupIDs.isEmpty();
    if (!groupsMode && ContactIDs.isEmpty())
        return false;
    TContactList groups(DB, true, Collected, false);
    TContactList contacts(DB, false, Collected, false);
    // LoadCopiedStreamLists is not given ContactIDs, so when contacts are copied it relies on what
    // LoadCopiedText left in the lists. Keep the text step first.
    if (!PutTextOnClipboard(LoadCopiedText(groups, contacts, TextGroupIDs, ContactIDs), true))
        return false;
    LoadCopiedStreamLists(groups, contacts, TextGroupIDs, StreamGroupIDs);
    return PutStreamOnClipboard(WriteContactClipboardStream(groups, contacts), ContactClipboardFormat, false);
}

bool GetContactClipboardStream(QByteArray &Stream)
{
    return GetClipboardStream(Stream, ContactClipboardFormat);
}

// Works in three stages: read the stream into private lists, settle names, ids and parents there,
// then move the items into the target lists and store them. An exception in the first two stages
// needs no undo, because the target lists are still untouched.
TContactPasteResult PasteContactsStream(const QByteArray &Stream, const TContactPasteTarget &Target)
{
    TContactList &into = *Target.Contacts;
    TDB &db = *into.DB();
    TContactList groups(&db, true, false, false);
    TContactList contacts(&db, false, false, false);
    ReadContactClipboardStream(Stream, groups, contacts);
    // With the groups cleared, the loop below that dereferences Target.Groups runs zero times when
    // it is null.
    if (!Target.Groups)
        groups.Clear();
    if (contacts.Count() == 0 && groups.Count() == 0)
        return {};

    // Read before anything is stored, so contactIDs holds the contacts known before this paste.
    // The member check further down uses it.
    QSet<qint64> contactIDs;
    QSet<qint64> trashedContacts;
    ReadStoredAndTrashedIDs(db, QStringLiteral("select idContact,Status from ContactEditView"), contactIDs,
                            trashedContacts);
    QSet<qint64> groupIDs;
    QSet<qint64> trashedGroups;
    if (groups.Count() > 0)
        ReadStoredAndTrashedIDs(db, QStringLiteral("select idContact,Status from GroupEditView"), groupIDs,
                                trashedGroups);

    clipApplyCopyNames(db, contacts, Target.CopyWord);
    RenewPastedIDs(contacts, trashedContacts, itContact);
    // Only the groups' map of old to new ids is kept: a pasted child has to follow its parent to
    // the parent's new id.
    const QHash<qint64, qint64> renamedGroups = RenewPastedIDs(groups, trashedGroups, itContGroup);

    ReparentPastedGroups(groups, renamedGroups);

    TPastedIDs pastedContacts;
    TPastedIDs pastedGroups;
    // Takes the pasted items out of the target lists again. AddContact has changed Target.Group in
    // memory by then, so its members are reloaded from the database.
    const auto undo = [&] {
        pastedContacts.Drop(&into);
        pastedGroups.Drop(Target.Groups);
        if (Target.Group)
            Target.Group->LoadContacts();
    };
    // The try block begins before the transaction, because a failure while items are being moved
    // must also be undone in the lists.
    try {
        for (int i = 0; i < contacts.Count(); ++i) {
            // The loop runs by index over the source list, so it depends on that list keeping its
            // length while items are taken over.
            TContact *contact = TakeOverPasted(into, *contacts.Get(i));
            const QString id = pastedContacts.Add(contact->idItem(), trashedContacts);
            if (Target.Group)
                Target.Group->AddContact(id);
        }
        for (int i = 0; i < groups.Count(); ++i) {
            auto *group = static_cast<TContactGroup *>(TakeOverPasted(*Target.Groups, *groups.Get(i)));
            pastedGroups.Add(group->idItem(), trashedGroups);
            // The members as copied, as far as they are contacts of this database.
            const QStringList members = group->Contacts();
            // The loop runs over its own copy of the member list, since DeleteContact changes the
            // group's.
            for (const QString &member : members)
                if (!contactIDs.contains(member.toLongLong()))
                    group->DeleteContact(member);
            // Set even if no member was dropped, so that the membership counts as changed for the
            // store below.
            group->SetContactsModified(true);
        }

        TWriteTransaction transaction(db, 1);
        // Contacts cut to the trash come back first, and into.Store then writes the pasted values
        // over them.
        TContactList::RestoreContacts(db, pastedContacts.Restored.join(u','), true);
        if (!pastedContacts.Restored.isEmpty()) {
            // A contact cut from the other book comes back into the one pasted into.
            TSQL *book = db.PrepareWriteSQL(
                1, QStringLiteral("update ContactEditView set CollAdr=:P0 where idContact=:P1"));
            for (const QString &id : pastedContacts.Restored) {
                book->Params()[0].SetAsInteger(into.CollectedAdr() ? 1 : 0);
                book->Params()[1].SetAsInt64(id.toLongLong());
                book->ExecQuery();
            }
        }
        TContactList::RestoreContactGroups(db, pastedGroups.Restored.join(u','), true);
        into.Store(true);
        // Memberships follow the contacts they name, which into.Store has just written.
        if (Target.Group)
            Target.Group->StoreContacts(true);
        if (Target.Groups && !pastedGroups.Added.empty())
            Target.Groups->Store(true);
        // An exception on any line before this one leaves the transaction uncommitted.
        transaction.Commit();
    } catch (...) {
        undo();
        // The field definitions may have been written inside the transaction that was given up, so
        // they must count as unstored for the next attempt.
        into.Fields().MarkUnstored();
        throw;
    }
    return {pastedContacts.IDs, pastedGroups.IDs};
}
