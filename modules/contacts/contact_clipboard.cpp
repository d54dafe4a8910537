// Copy and paste of contacts and contact groups through the clipboard.

#include "modules/contacts/contact_clipboard.h"

#include "app/widgets/clipboard.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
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

constexpr qint32 clipFirstNameField = 1;

void clipLoadStreamParts(TContactList &List)
{
    for (int i = 0; i < List.Count(); ++i)
        LoadAttachments(List.Get(i)->Attachments(), true);
    List.LoadNonTextLinks();
}

// The ids of a kind's rows: all of them, and those lying in the trash.
void clipStoredIDs(TDB &DB, const QString &View, QSet<qint64> &All, QSet<qint64> &Trashed)
{
    TSQL *sql = DB.ExecReadSQL(QStringLiteral("select idContact,Status from %1").arg(View));
    while (!sql->Eof()) {
        const qint64 id = sql->Fields(0).AsInt64();
        All.insert(id);
        if (sql->Fields(1).AsInteger() == 1)
            Trashed.insert(id);
        sql->Next();
    }
    sql->Close();
}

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

void clipApplyCopyNames(TDB &DB, TContactList &Pasted, const QString &CopyWord)
{
    if (Pasted.Count() == 0)
        return;
    // Every live contact of the ordinary book, as the rule asks; a cut contact lies in the trash
    // and so keeps its name.
    TContactList stored(&DB, false, false, false);
    stored.LoadAll();
    std::vector<qint32> fields;
    for (int i = 0; i < stored.Fields().EnabledCount(); ++i)
        fields.push_back(stored.Fields().Get(i)->idField());
    Contacts::TContactCopyNames names(CopyWord.toHtmlEscaped());
    for (int i = 0; i < stored.Count(); ++i) {
        TContact *contact = stored.Get(i);
        names.AddStored(clipComparedValues(*contact, fields), contact->GetFieldByIDHTML(clipFirstNameField));
    }
    for (int i = 0; i < Pasted.Count(); ++i) {
        TContact *contact = Pasted.Get(i);
        const QString first = contact->GetFieldByIDHTML(clipFirstNameField);
        const QString name = names.PastedName(clipComparedValues(*contact, fields), first);
        if (name != first)
            contact->SetFieldByIDHTML(clipFirstNameField, name);
    }
}

// Gives every record not lying in the trash a new id: its original (if any) stays as it is, and an
// id the user cannot see (another user's private row, a row of another database) must not make
// the insert clash with it. Returns old id -> new id.
QHash<qint64, qint64> clipRenewIDs(TContactList &Read, const QSet<qint64> &Trashed, TItemType Kind)
{
    QHash<qint64, qint64> renamed;
    for (int i = 0; i < Read.Count(); ++i) {
        TContact *item = Read.Get(i);
        const qint64 id = item->idItem();
        if (Trashed.contains(id)) {
            item->SetIsStored(true);
            continue;
        }
        const qint64 newID = NewItemID(Kind);
        item->SetidItem(newID);
        item->SetIsStored(false);
        renamed.insert(id, newID);
    }
    return renamed;
}

TContact *clipTakeOver(TContactList &Into, TContact &Source)
{
    const bool stored = Source.IsStored();
    TContact *item = Into.AddNew();
    item->Assign(Source, true);
    item->SetIsStored(stored);
    item->SetModified(true);
    return item;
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
    if (groupsMode) {
        groups.Load(TextGroupIDs);
        contacts.LoadGroups(TextGroupIDs);
    } else {
        contacts.Load(ContactIDs);
    }
    const QString text = (groups.FullText() + QStringLiteral("\r\n\r\n") + contacts.FullText()).trimmed();
    if (!PutTextOnClipboard(text, true))
        return false;

    if (groupsMode) {
        // The text names the chosen groups; the stream carries their whole subtrees.
        const QString streamIDs = StreamGroupIDs.isEmpty() ? TextGroupIDs : StreamGroupIDs;
        groups.Clear();
        groups.Load(streamIDs);
        groups.SortByLevel(false);
        contacts.Clear();
        contacts.LoadGroups(streamIDs);
    }
    clipLoadStreamParts(groups);
    clipLoadStreamParts(contacts);
    return PutStreamOnClipboard(WriteContactClipboardStream(groups, contacts), ContactClipboardFormat, false);
}

bool GetContactClipboardStream(QByteArray &Stream)
{
    return GetClipboardStream(Stream, ContactClipboardFormat);
}

TContactPasteResult PasteContactsStream(const QByteArray &Stream, const TContactPasteTarget &Target)
{
    TContactList &into = *Target.Contacts;
    TDB &db = *into.DB();
    TContactList groups(&db, true, false, false);
    TContactList contacts(&db, false, false, false);
    ReadContactClipboardStream(Stream, groups, contacts);
    if (!Target.Groups)
        groups.Clear();
    if (contacts.Count() == 0 && groups.Count() == 0)
        return {};

    QSet<qint64> contactIDs;
    QSet<qint64> trashedContacts;
    clipStoredIDs(db, QStringLiteral("ContactEditView"), contactIDs, trashedContacts);
    QSet<qint64> groupIDs;
    QSet<qint64> trashedGroups;
    if (groups.Count() > 0)
        clipStoredIDs(db, QStringLiteral("GroupEditView"), groupIDs, trashedGroups);

    clipApplyCopyNames(db, contacts, Target.CopyWord);
    clipRenewIDs(contacts, trashedContacts, itContact);
    const QHash<qint64, qint64> renamedGroups = clipRenewIDs(groups, trashedGroups, itContGroup);

    // Parents first, each pasted group under its pasted parent; a group whose parent stayed behind
    // comes to the top level.
    groups.SortByLevel(false);
    QSet<qint64> pastedGroups;
    for (int i = 0; i < groups.Count(); ++i)
        pastedGroups.insert(groups.Get(i)->idItem());
    for (int i = 0; i < groups.Count(); ++i) {
        TContact *group = groups.Get(i);
        qint64 parent = renamedGroups.value(group->idParent(), group->idParent());
        if (!pastedGroups.contains(parent))
            parent = 0;
        group->LoadBaseFields(parent, group->ReadAccess(), group->WriteAccess(), group->idEditor());
    }

    TContactPasteResult result;
    QStringList restoredContacts;
    QStringList restoredGroups;
    std::vector<qint64> added;
    std::vector<qint64> addedGroups;
    const auto undo = [&] {
        for (qint64 id : added)
            if (const int at = into.IndexOfItem(id); at >= 0)
                into.Delete(at);
        for (qint64 id : addedGroups)
            if (const int at = Target.Groups->IndexOfItem(id); at >= 0)
                Target.Groups->Delete(at);
        if (Target.Group)
            Target.Group->LoadContacts();
    };
    try {
        for (int i = 0; i < contacts.Count(); ++i) {
            TContact *contact = clipTakeOver(into, *contacts.Get(i));
            const QString id = QString::number(contact->idItem());
            added.push_back(contact->idItem());
            result.ContactIDs << id;
            if (trashedContacts.contains(contact->idItem()))
                restoredContacts << id;
            if (Target.Group)
                Target.Group->AddContact(id);
        }
        for (int i = 0; i < groups.Count(); ++i) {
            auto *group = static_cast<TContactGroup *>(clipTakeOver(*Target.Groups, *groups.Get(i)));
            const QString id = QString::number(group->idItem());
            addedGroups.push_back(group->idItem());
            result.GroupIDs << id;
            if (trashedGroups.contains(group->idItem()))
                restoredGroups << id;
            // The members as copied, as far as they are contacts of this database.
            const QStringList members = group->Contacts();
            for (const QString &member : members)
                if (!contactIDs.contains(member.toLongLong()))
                    group->DeleteContact(member);
            group->SetContactsModified(true);
        }

        TWriteTransaction transaction(db, 1);
        TContactList::RestoreContacts(db, restoredContacts.join(u','), true);
        if (!restoredContacts.isEmpty()) {
            // A contact cut from the other book comes back into the one pasted into.
            TSQL *book = db.PrepareWriteSQL(
                1, QStringLiteral("update ContactEditView set CollAdr=:P0 where idContact=:P1"));
            for (const QString &id : restoredContacts) {
                book->Params()[0].SetAsInteger(into.CollectedAdr() ? 1 : 0);
                book->Params()[1].SetAsInt64(id.toLongLong());
                book->ExecQuery();
            }
        }
        TContactList::RestoreContactGroups(db, restoredGroups.join(u','), true);
        into.Store(true);
        if (Target.Group)
            Target.Group->StoreContacts(true);
        if (Target.Groups && !addedGroups.empty())
            Target.Groups->Store(true);
        transaction.Commit();
    } catch (...) {
        undo();
        into.Fields().MarkUnstored();
        throw;
    }
    return result;
}
