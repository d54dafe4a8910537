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
        const QString title = Passwords::MakeCopyTitle(entry->GetFieldByIDHTML(Passwords::pfTitle),
                                                       CopyWord.toHtmlEscaped(), titles);
        entry->SetFieldByIDHTML(Passwords::pfTitle, title);
        titles.insert(title);
    }
}

} // namespace

bool CopyPassEntriesToClipboard(TDB *DB, const QString &TextGroupIDs, const QString &StreamGroupIDs,
                                const QString &EntryIDs)
{
    const bool groupsMode = !TextGroupIDs.isEmpty();
    if (!DB || (!groupsMode && EntryIDs.isEmpty()))
        return false;
    TPassGroupList groups(DB, false);
    TPassEntryList entries(DB, false);
    if (groupsMode) {
        groups.Load(TextGroupIDs);
        entries.LoadGroups(TextGroupIDs);
    } else {
        entries.Load(EntryIDs);
    }
    const QString text = (groups.FullText() + QStringLiteral("\r\n\r\n") + entries.FullText()).trimmed();
    if (!PutTextOnClipboard(text, true))
        return false;
    if (groupsMode) {
        // The text names the chosen groups; the stream carries their whole subtrees.
        const QString streamIDs = StreamGroupIDs.isEmpty() ? TextGroupIDs : StreamGroupIDs;
        groups.Clear();
        groups.Load(streamIDs);
        groups.SortByLevel(false);
        entries.Clear();
        entries.LoadGroups(streamIDs);
    }
    LoadItemStreamParts(groups);
    LoadItemStreamParts(entries);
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
    return GetPassEntryClipboardStream(stream) && !stream.isEmpty();
}

TPassPasteResult PastePassEntryStream(const QByteArray &Stream, const TPassPasteTarget &Target)
{
    TPassEntryList &into = *Target.Entries;
    TDB &db = *into.DB();
    TPassGroupList groups(&db, false);
    TPassEntryList entries(&db, false);
    ReadPassEntryStream(Stream, groups, entries);
    if (!Target.Groups)
        groups.Clear();
    if (entries.Count() == 0 && groups.Count() == 0)
        return {};

    QSet<qint64> entryIDs;
    QSet<qint64> trashedEntries;
    ReadStoredAndTrashedIDs(db, QStringLiteral("select idPassEntry,Status from PassEntryEditView"), entryIDs,
                 trashedEntries);
    QSet<qint64> groupIDs;
    QSet<qint64> trashedGroups;
    if (groups.Count() > 0)
        ReadStoredAndTrashedIDs(db, QStringLiteral("select idPassGroup,Status from PassGroupEditView"), groupIDs,
                     trashedGroups);

    pclApplyCopyTitles(db, entries, Target.CopyWord);
    RenewPastedIDs(entries, trashedEntries, itPassEntry);
    const QHash<qint64, qint64> renamedGroups = RenewPastedIDs(groups, trashedGroups, itPassGroup);

    // Parents first, each pasted group under its pasted parent; one whose parent stayed behind comes
    // to the top level.
    groups.SortByLevel(false);
    QSet<qint64> pastedGroups;
    for (int i = 0; i < groups.Count(); ++i)
        pastedGroups.insert(groups.Get(i)->idItem());
    for (int i = 0; i < groups.Count(); ++i) {
        TPassGroup *group = groups.Get(i);
        qint64 parent = renamedGroups.value(group->idParent(), group->idParent());
        if (!pastedGroups.contains(parent))
            parent = 0;
        group->LoadBaseFields(parent, group->ReadAccess(), group->WriteAccess(), group->idEditor());
    }

    TPassPasteResult result;
    QStringList restoredEntries;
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
            Target.Group->LoadPassEntries();
    };
    try {
        for (int i = 0; i < entries.Count(); ++i) {
            TPassEntry *entry = TakeOverPasted(into, *entries.Get(i));
            const QString id = QString::number(entry->idItem());
            added.push_back(entry->idItem());
            result.EntryIDs << id;
            if (trashedEntries.contains(entry->idItem()))
                restoredEntries << id;
            if (Target.Group)
                Target.Group->AddPassEntry(id);
        }
        for (int i = 0; i < groups.Count(); ++i) {
            TPassGroup *group = TakeOverPasted(*Target.Groups, *groups.Get(i));
            const QString id = QString::number(group->idItem());
            addedGroups.push_back(group->idItem());
            result.GroupIDs << id;
            if (trashedGroups.contains(group->idItem()))
                restoredGroups << id;
            // The members as copied, as far as they are entries of this database; a group back from
            // the trash kept its own.
            for (const QString &member : groups.Get(i)->PassEntries())
                if (entryIDs.contains(member.toLongLong()))
                    group->AddPassEntry(member);
        }

        TWriteTransaction transaction(db, 1);
        // Back from the trash in the paste's own transaction, so that a failing store leaves them there.
        RunForIDs(db, QStringLiteral("update PassEntryEditView set Status=0 where idPassEntry=:P0"),
                  restoredEntries.join(u','), QString(), true);
        RunForIDs(db, QStringLiteral("update PassGroupEditView set Status=0 where idPassGroup=:P0"),
                  restoredGroups.join(u','), QString(), true);
        into.Store(true);
        if (Target.Group)
            Target.Group->StorePassEntries(true);
        if (Target.Groups && !addedGroups.empty())
            Target.Groups->Store(true);
        transaction.Commit();
    } catch (...) {
        undo();
        throw;
    }
    return result;
}
