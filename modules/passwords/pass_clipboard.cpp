/*
 * Copies groups and entries to the clipboard as text plus a binary stream, and pastes such a
 * stream back into the database. A paste reads the stream into temporary lists, compares them with
 * what is stored, settles ids, titles and parents there, and only then adds the items to the
 * target's lists. The database writes follow in one transaction. When a step from the takeover on
 * throws, the target's lists are put back and the exception goes on to the caller.
 */
#include "modules/passwords/pass_clipboard.h"

#include "modules/passwords/core/pass_command_rules.h"
#include "modules/passwords/core/pass_entry_stream.h"
#include "modules/passwords/core/pass_list_rules.h"

#include "app/widgets/clipboard.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_paste.h"
#include "items/core/item_stream.h"
#include "items/core/item_types.h"
#include "items/modules/field_items.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace {

// Clipboard managers keep no history of data that carries this hint.
const QString pclSecretHint = QStringLiteral("x-kde-passwordManagerHint");

// A pasted entry equal to a stored live one is a copy and says so in its title; a cut entry lies in
// the trash and so keeps its title.
void pclApplyCopyTitles(TDB &DB, TPassEntryList &Pasted, const QString &CopyWord)
{
    if (Pasted.Count() == 0)
        return;
    TPassEntryList stored(&DB, false);
    stored.LoadAll();
    QSet<QString> titles;
    for (int i = 0; i < stored.Count(); ++i)
        titles.insert(stored.Get(i)->GetFieldByIDHTML(Passwords::pfTitle));
    for (int i = 0; i < Pasted.Count(); ++i) {
        TPassEntry *entry = Pasted.Get(i);
        bool equal = false;
        for (int j = 0; j < stored.Count() && !equal; ++j)
            equal = entry->IsEqual(*stored.Get(j));
        if (!equal)
            continue;
        // Titles are handled as HTML here, so the plain copy word is escaped before it is joined
        // to one.
        const QString title = Passwords::MakeCopyTitle(entry->GetFieldByIDHTML(Passwords::pfTitle),
                                                       CopyWord.toHtmlEscaped(), titles);
        entry->SetFieldByIDHTML(Passwords::pfTitle, title);
        // Later rounds must also see the titles given in this paste, not just the stored ones.
        titles.insert(title);
    }
}

} // namespace

bool CopyPassEntriesToClipboard(TDB *DB, const QString &TextGroupIDs, const QString &StreamGroupIDs,
                                const QString &EntryIDs)
{
    // Group ids choose the mode. With them EntryIDs may be empty; without them an empty EntryIDs
    // leaves nothing to copy.
    const bool groupsMode = !TextGroupIDs.isEmpty();
    if (!DB || (!groupsMode && EntryIDs.isEmpty()))
        return false;
    TPassGroupList groups(DB, false);
    TPassEntryList entries(DB, false);
    if (!PutTextOnClipboard(LoadCopiedText(groups, entries, TextGroupIDs, EntryIDs), true))
        return false;
    // The same two lists serve the text first and the stream second, as StreamGroupIDs may name
    // other groups than TextGroupIDs.
    LoadCopiedStreamLists(groups, entries, TextGroupIDs, StreamGroupIDs);
    if (!PutStreamOnClipboard(WritePassEntryStream(groups, entries), PassEntryClipboardFormat, false))
        return false;
    return PutStreamOnClipboard(QByteArrayLiteral("secret"), pclSecretHint, false);
}

bool GetPassEntryClipboardStream(QByteArray &Stream)
{
    return GetClipboardStream(Stream, PassEntryClipboardFormat);
}

bool ClipboardHasPassEntries()
{
    QByteArray stream;
    // The format being present without any bytes counts as nothing to paste.
    return GetPassEntryClipboardStream(stream) && !stream.isEmpty();
}

TPassPasteResult PastePassEntryStream(const QByteArray &Stream, const TPassPasteTarget &Target)
{
    // Target.Entries is required and supplies the database, while Groups and Group may be null.
    TPassEntryList &into = *Target.Entries;
    TDB &db = *into.DB();
    TPassGroupList groups(&db, false);
    TPassEntryList entries(&db, false);
    // Damaged data raises EItemStreamError here, before the target's lists or the database are
    // touched.
    ReadPassEntryStream(Stream, groups, entries);
    // Clearing the groups also keeps the group loop below from running, which would dereference
    // the null Target.Groups.
    if (!Target.Groups)
        groups.Clear();
    // A stream without groups whose entries are of another item type ends here too, since reading
    // it gives no entries.
    if (entries.Count() == 0 && groups.Count() == 0)
        return {};

    // Read before anything is added: trashedEntries guides the handling of ids, and entryIDs later
    // tells which copied group members exist in this database.
    QSet<qint64> entryIDs;
    QSet<qint64> trashedEntries;
    ReadStoredAndTrashedIDs(db, QStringLiteral("select idPassEntry,Status from PassEntryEditView"), entryIDs,
                            trashedEntries);
    QSet<qint64> groupIDs;
    QSet<qint64> trashedGroups;
    if (groups.Count() > 0)
        ReadStoredAndTrashedIDs(db, QStringLiteral("select idPassGroup,Status from PassGroupEditView"),
                                groupIDs, trashedGroups);

    pclApplyCopyTitles(db, entries, Target.CopyWord);
    RenewPastedIDs(entries, trashedEntries, itPassEntry);
    const QHash<qint64, qint64> renamedGroups = RenewPastedIDs(groups, trashedGroups, itPassGroup);

    // A group's parent may itself be a pasted group that has just got a new id, so parents are
    // corrected once all groups have been through the renaming.
    ReparentPastedGroups(groups, renamedGroups);

    TPastedIDs pastedEntries;
    TPastedIDs pastedGroups;
    // Captures by reference, so it drops whatever had been added when the failure came, even
    // halfway through a loop. The target group is reloaded because AddPassEntry has already
    // changed its members in memory.
    const auto undo = [&] {
        pastedEntries.Drop(&into);
        pastedGroups.Drop(Target.Groups);
        if (Target.Group)
            Target.Group->LoadPassEntries();
    };
    try {
        for (int i = 0; i < entries.Count(); ++i) {
            TPassEntry *entry = TakeOverPasted(into, *entries.Get(i));
            // Recorded right after the takeover, because undo finds the entries to drop only
            // through pastedEntries.
            const QString id = pastedEntries.Add(entry->idItem(), trashedEntries);
            if (Target.Group)
                Target.Group->AddPassEntry(id);
        }
        for (int i = 0; i < groups.Count(); ++i) {
            TPassGroup *group = TakeOverPasted(*Target.Groups, *groups.Get(i));
            pastedGroups.Add(group->idItem(), trashedGroups);
            // The members as copied, as far as they are entries of this database; a group back from
            // the trash kept its own.
            for (const QString &member : groups.Get(i)->PassEntries())
                if (entryIDs.contains(member.toLongLong()))
                    group->AddPassEntry(member);
        }

        TWriteTransaction transaction(db, 1);
        // Back from the trash in the paste's own transaction, so that a failing store leaves them there.
        RunForIDs(db, QStringLiteral("update PassEntryEditView set Status=0 where idPassEntry=:P0"),
                  pastedEntries.Restored.join(u','), QString(), true);
        RunForIDs(db, QStringLiteral("update PassGroupEditView set Status=0 where idPassGroup=:P0"),
                  pastedGroups.Restored.join(u','), QString(), true);
        // The entries are stored first, so that the member list below is written after the entries
        // it names.
        into.Store(true);
        if (Target.Group)
            Target.Group->StorePassEntries(true);
        if (Target.Groups && !pastedGroups.Added.empty())
            Target.Groups->Store(true);
        // Commit has to stay the last step of the try block: an exception after it would make undo
        // drop items that are already stored.
        transaction.Commit();
    } catch (...) {
        // Stack unwinding has destroyed the transaction object by now, so the reload in undo runs
        // outside it.
        undo();
        throw;
    }
    return {pastedEntries.IDs, pastedGroups.IDs};
}
