#pragma once

// Tags across the database: counting and collecting the tags of many items, finding the items of a
// tag, setting the tags of a selection, renaming or removing a tag everywhere (messages included,
// with their server flags), and the three program-wide tag tables of the open database: the known
// tags, the tag colours and the tag keyboard shortcuts.
//
// Tag-bearing kinds are visited in one fixed order: contacts, groups, notes, events, to-dos,
// messages, password entries; each only while its module is enabled, except when a tag is renamed.
// Tag names are matched ignoring case unless a function says "exactly".
//
// The tables are process-wide and unlocked: the user-interface thread uses them. The colour table
// is shared by every user of the database; the known tags and the shortcuts belong to one user and
// are kept as the database parameters "Tags" and "TagsShortcuts".
//
// Threading: the user-interface thread, on its own connection.

#include "items/core/item_types.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class TDB;

// A name-value list with the character code 1 between tag and value, one entry per tag, looked up
// ignoring case. Every change sets Modified.
class TTagValueList
{
public:
    static constexpr QChar Separator = QChar(1);

    // The value of the tag's entry; empty when there is none.
    QString Value(const QString &Tag) const;
    // An empty value removes the entry.
    void SetValue(const QString &Tag, const QString &Value);
    void Clear();
    bool IsEmpty() const { return m_entries.isEmpty(); }
    int Count() const { return int(m_entries.size()); }
    QString Name(int Index) const;
    QString ValueAt(int Index) const;
    // The entries as "tag<1>value" lines, in list order.
    const QStringList &Entries() const { return m_entries; }
    void SetEntries(const QStringList &Entries);
    // After a rename: NewTag carries OldTag's value and loses its own; an empty NewTag removes the
    // entry. Names compared exactly.
    void RenameEntry(const QString &OldTag, const QString &NewTag);

    bool Modified = false;

private:
    qsizetype indexOf(const QString &Tag) const;
    QStringList m_entries;
};

struct TTagTables
{
    // Sorted, no two names equal ignoring case.
    QStringList KnownTags;
    TTagValueList Colors;
    TTagValueList Shortcuts;
    // The colour rows as this program last read or wrote them (exact tag -> colour), so that storing
    // the table touches only the rows this user changed.
    QMap<QString, int> StoredColors;
};
TTagTables &TagTables();

void AddKnownTags(const QStringList &Names);

// Comma text of the "Tags" and "TagsShortcuts" parameters: an element holding a character from
// code 1 to the blank, a double quote or a comma is enclosed in double quotes, inner quotes doubled.
QString TagListToCommaText(const QStringList &List);

// A tag with the number of items that carry it.
struct TTagCount
{
    QString Tag;
    int Count = 0;
};
using TTagCountList = QList<TTagCount>;

// Counts the tags of the items named in IDs into Tags (whose counters start again at 0; tags not yet
// in the list are appended). The result is the number of items found.
int CountTagUse(TDB &DB, const QString &IDs, TTagCountList &Tags);
// Every tag in use with the number of items carrying it; items in the trash do not count.
void CollectAllTags(TDB &DB, TTagCountList &Tags);
// The tag text of a single carriage return stands for any tag.
inline const QString AnyTag = QStringLiteral("\r");
// Comma list of the ids of live items carrying the tag, by kind in the fixed order.
QString IDsOfItemsWithTag(TDB &DB, const QString &Tag);
// The tag dialog for a selection: every item ends up carrying Wanted, keeps its tags in Kept and
// loses the others. Items whose tags do not change are not written. Returns the items found.
int StoreItemsTags(TDB &DB, const QString &IDs, const QStringList &Wanted, const QStringList &Kept);
// An empty NewTag removes the tag. Colour and shortcut of OldTag follow the new name; the tables
// themselves are written when the database state is saved (SaveTagTables).
void RenameTagEverywhere(TDB &DB, const QString &OldTag, const QString &NewTag);

void LoadTagColorTable(TDB &DB);
// Writes the colour rows this user changed, added or removed (only while Colors.Modified is set);
// rows of other users' tags stay. Raises before writing anything when a tag is longer than the
// table's 60-byte TAG column.
void StoreTagColorTable(TDB &DB);
int LookupTagColor(const QString &Tag);
void AssignTagColor(TDB &DB, const QString &Tag, int Color);
int LookupTagShortcut(const QString &Tag);
// Memory only: the shortcuts are written with the database state.
void AssignTagShortcut(const QString &Tag, int ShortCut);

// Opening a database: the known tags, the shortcuts and the colours. Saving the database state:
// the known tags, the colours when changed, the shortcuts when changed.
void LoadTagTables(TDB &DB);
void SaveTagTables(TDB &DB);

// A message whose tags were renamed, as the mail model reports it.
struct TTaggedMessage
{
    qint64 idMessage = 0;
    qint32 idAccount = 0;
    qint32 idFolder = 0;
    // IMAP flag words followed by the tags as keywords.
    QString FlagsStr;
};

// What the tag functions need of higher layers. Unset members keep their defaults: every kind
// enabled, no mail windows to tell, no messages to load, no server to tell.
struct TTagServices
{
    std::function<bool(TItemType Kind)> ItemTypeEnabled;
    // Messages changed their tags: the mail window and the open message windows reload.
    std::function<void()> MessagesChanged;
    std::function<QList<TTaggedMessage>(TDB &DB, const QString &MessageIDs)> LoadMessages;
    // Queues a change of server flags for the messages of one folder; with Replace the flags become
    // exactly FlagText.
    std::function<void(qint32 Account, qint32 FolderID, const QString &MessageIDs, const QString &FlagText,
                       int FlagValue, bool Replace)>
        QueueIMAPChangeFlags;
};
void SetTagServices(TTagServices Services);
const TTagServices &TagServices();

// Fills the item kernel's tag hooks (known tags, tag colours) from these tables.
void InstallTagHooks();
