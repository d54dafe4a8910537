#pragma once

// How every kind of the app's items is merged with the program's: the mappings (phone id,
// program id) of a kind, kept per app (its ClientID) and kind (the database numbers below); the
// change test of a mapped pair; the direction and delete rules of the profile; the single pass
// of the small kinds and the two passes, with a request by ids between them, of the main kinds.
//
// A kind is a table of what differs (TAnSSmallKind, TAnSItemKind): its equality, its copies, how
// its items are made and deleted, its range and log words. The merges keep their own hash indexes
// beside the indexed mapping list, so that a pass over many thousand items stays linear.

#include "app/core/progress_status.h"
#include "items/core/mem_list.h"
#include "items/core/sync_info.h"
#include "items/core/sync_profiles.h"
#include "sync/android/android_records.h"
#include "sync/framework/sync_items.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <vector>

// The mappings' database number of each kind (attachments: AnSAttachmentsMap of the owner).
enum : qint32 {
    AnSMapAppGroups = -3,
    AnSMapAppContacts = -4,
    AnSMapToDoLists = -5,
    AnSMapToDos = -6,
    AnSMapPasswords = -7,
    AnSMapNoteTrees = -8,
    AnSMapNotes = -9,
    AnSMapNoteSheets = -10,
    AnSMapCategories = -11,
    AnSMapEvents = -12,
    AnSMapContactGroups = -13,
    AnSMapContacts = -14,
    AnSMapContactFieldTypes = -15,
    AnSMapPasswordGroups = -16,
    AnSMapToDoFieldTypes = -17,
    AnSMapPasswordFieldTypes = -18,
};
inline qint32 AnSAttachmentsMap(qint32 OwnerItemType)
{
    return 100 + OwnerItemType;
}

// The app's change times travel in whole seconds and its clock is only roughly the program's:
// a phone change counts once it is this much later than the mapping's last store.
inline constexpr TDateTime AnSPhoneChangeTolerance = 5.0 / 86400.0;
inline bool AnSChangedOnPhone(TDateTime PhoneTime, TDateTime MapTime)
{
    return PhoneTime - MapTime > AnSPhoneChangeTolerance;
}
inline bool AnSChangedInProgram(TDateTime LocalTime, TDateTime MapTime)
{
    return MapTime < LocalTime;
}

// The other side's id of a mapping; false when the list (or no list) holds none.
inline bool AnSMappedLocal(const TSyncInfoList *Map, qint64 PhoneId, qint64 &LocalId)
{
    const int m = Map ? Map->IndexOfSyncInfo(PhoneId, false) : -1;
    if (m >= 0)
        LocalId = Map->Get(m)->idLocalRecord();
    return m >= 0;
}
inline bool AnSMappedPhone(const TSyncInfoList *Map, qint64 LocalId, qint64 &PhoneId)
{
    const int m = Map ? Map->IndexOfSyncInfo(LocalId, true) : -1;
    if (m >= 0)
        PhoneId = Map->Get(m)->idRecord();
    return m >= 0;
}

// What the two passes decided about a phone record.
enum : quint8 {
    psMapped = 0,
    // New on the phone: its full record is asked for.
    psNew = 1,
    // The phone's version is taken (full record asked for).
    psTakePhone = 2,
    // Changed on both sides (full record asked for).
    psBoth = 3,
};

// One work record per phone record of a pass.
struct TPhoneItemInfo
{
    qint64 Key = 0;
    quint8 State = psMapped;
    // The program's item, once known; the kind's type.
    void *LocalItem = nullptr;
    TAnSQRVLBaseItem *PhoneItem = nullptr;
    // Freed from the pass: nothing more happens to it.
    bool Dropped = false;
    // Its place in the list.
    int Position = 0;
};

// The work records in phone order, found by Key (the last live one, as a scan from the end finds
// it). A dropped record keeps its place, so positions stay valid while a pass walks.
class TPhoneItemList
{
public:
    TPhoneItemInfo *Add(qint64 Key, TAnSQRVLBaseItem *PhoneItem, quint8 State);
    int Count() const { return FItems.Count(); }
    TPhoneItemInfo *Get(int Index) const { return FItems.Get(Index); }
    int IndexOf(qint64 Key) const { return FLast.value(Key, -1); }
    void Drop(TPhoneItemInfo *Item);
    int LiveCount() const { return FItems.Count() - FDropped; }

private:
    TMemList<TPhoneItemInfo> FItems;
    QHash<qint64, int> FLast;
    int FDropped = 0;
};

// The last live work record of the id; -1 when none.
inline int IndexOfPhoneItem(const TPhoneItemList &List, qint64 ID)
{
    return List.IndexOf(ID);
}

// What a pass takes from the run.
struct TAnSRules
{
    TSyncDirection Direction = sd2Way;
    bool DeleteItems = false;
    // Both sides changed: the later change wins unasked.
    bool ConflictReplace = false;
    std::function<void(const QString &)> Log;
    // The program's own log file (the unasked conflict choices).
    std::function<void(const QString &)> LogFile;
    std::function<bool()> Stopped;

    void log(const QString &Text) const
    {
        if (Log)
            Log(Text);
    }
    bool stopped() const { return Stopped && Stopped(); }
};

class TAndroidSync;
// The rules of a pass in the run: the profile's direction and deletions, the program's
// ConflictReplace, the run's log and stop.
TAnSRules AnSRunRules(TAndroidSync &Sync);

// A small kind (categories, groups, field types, to-do lists, note trees): one pass.
template <class Local, class Record> struct TAnSSmallKind
{
    // "DeleteCategory ", the program side's deletion; "Category.Delete ", the phone's.
    QString DeleteWord;
    QString PhoneDeleteWord;
    QString StoreWord;
    std::function<qint64(const Local &)> Id;
    std::function<TDateTime(const Local &)> LastChanged;
    std::function<bool(const Record &, const Local &)> Same;
    std::function<void(const Record &, Local &)> FromPhone;
    std::function<void(Local &, Record &)> ToPhone;
    // Null when the user may not add one: the phone record then stays unmapped.
    std::function<Local *()> AddLocal;
    // When set, in place of AddLocal: the item for that record, or null when it gets none (a field
    // that may not take a name the program holds already).
    std::function<Local *(const Record &)> AddLocalFor;
    std::function<void(Local &)> DeleteLocal;
    std::function<Record *()> AddPhone;
    // When set and true for a paired item (a private one while private items stay home): the pair
    // sits the run out, neither side copied and the mapping not renewed, so that a change on the
    // phone is still there to take once the item may travel again.
    std::function<bool(const Local &)> SitsOut;
};

// The mappings of the records a pass made, with their records.
template <class Record> using TAnSMadeRecords = std::vector<std::pair<TSyncInfo *, Record *>>;
// After the send: those mappings take the ids the app gave the records.
template <class Record> void AnSTakeSentIds(TAnSMadeRecords<Record> &Made)
{
    for (const auto &[info, record] : Made)
        if (info->idRecord() != record->ID && record->ID > 0)
            info->SetidRecord(record->ID);
    Made.clear();
}

// The single pass. Items: the program's items of the kind in list order; Phone: the kind's
// records in list order; Made gets the records made for new program items. The caller opens the
// transaction, stores the items and commits. False when the run stopped.
template <class Local, class Record>
bool AnSSinglePass(TSyncInfoList &Map, const std::vector<Local *> &Items, const std::vector<Record *> &Phone,
                   const TAnSSmallKind<Local, Record> &Kind, const TAnSRules &Rules,
                   TAnSMadeRecords<Record> &Made);

// A main kind (events, to-dos, contacts, notes, passwords): two passes.
template <class Local, class Record> struct TAnSItemKind
{
    // The kind's log words: "Tasks" gives "TasksSync1", "TasksCount=", ...; "QRVLEvents" the
    // count of the phone's records.
    QString Word;
    QString PhoneWord;
    std::function<qint64(const Local &)> Id;
    std::function<TDateTime(const Local &)> LastChanged;
    // May go to the phone at all.
    std::function<bool(const Local &)> CanExport;
    std::function<bool(const Local &)> InRange;
    std::function<bool(const Record &)> PhoneInRange;
    std::function<bool(const Record &, const Local &)> Same;
    // False when the item may not be written: it then keeps its data.
    std::function<bool(const Record &, Local &)> FromPhone;
    std::function<void(Local &, Record &)> ToPhone;
    std::function<Local *()> AddLocal;
    std::function<Record *()> AddPhone;
    // The kind's record of a phone id now (an answer by ids renews records).
    std::function<Record *(qint64)> FindPhone;
    // WholeSeries: the item and everything that belongs to it.
    std::function<void(Local &, bool WholeSeries)> DeleteLocal;
    // The change list's texts of the phone's version, as the program would show it.
    std::function<void(const Record &, QString &Short, QString &Full)> PhoneTexts;
    // The attachments of an item, after its other fields were copied; empty for kinds without.
    std::function<void(const Record &, Local &)> AttachmentsFromPhone;
    std::function<void(Local &, Record &)> AttachmentsToPhone;
    // True when the phone's version of a mapped pair still has to come although nothing changed
    // (files of the record that never arrived); empty: never.
    std::function<bool(const Record &, const Local &)> PhoneUnsettled;
};

template <class Local, class Record> class TAnSItemMerge
{
public:
    TAnSItemMerge(TSyncInfoList &Map, const TAnSItemKind<Local, Record> &Kind, const TAnSRules &Rules)
        : FMap(Map), FKind(Kind), FRules(Rules)
    {
    }

    // The program's items of the kind in the order the pass walks them.
    void SetLocal(const std::vector<Local *> &Items);
    // The first pass over the whole-list answer: the phone ids whose full records are needed.
    // False when the run stopped.
    bool Pass1(const std::vector<Record *> &Phone, QStringList &Ask);
    // The second pass, once those records are in: conflicts to ask about go to Conflicts (with
    // their records in ConflictRecords, at the same positions).
    bool Pass2(std::vector<TSyncItems> &Conflicts, std::vector<Record *> &ConflictRecords);
    // The user's choices of the change list.
    void ApplyConflicts(const std::vector<TSyncItems> &Conflicts,
                        const std::vector<Record *> &ConflictRecords);
    // After the send: the mappings of the records this run made take the ids the app gave them.
    void TakeSentIds();
    TPhoneItemList &Work() { return FWork; }
    // An item the kind deleted along with another (a sub-to-do with its parent): nothing more
    // happens to it in either pass.
    void DropLocal(qint64 Id)
    {
        if (TSlot *slot = slotOf(Id))
            slot->Dropped = true;
    }

private:
    struct TSlot
    {
        Local *Item = nullptr;
        TSyncInfo *Info = nullptr;
        bool Taken = false;
        bool Dropped = false;
    };
    TSlot *slotOf(qint64 Id)
    {
        const int at = FById.value(Id, -1);
        return at < 0 ? nullptr : &FSlots[size_t(at)];
    }
    int addSlot(Local *Item)
    {
        FSlots.push_back({Item});
        FById.insert(FKind.Id(*Item), int(FSlots.size()) - 1);
        return int(FSlots.size()) - 1;
    }
    // The phone's version into the item; one the user may not write sends its own instead.
    void fromPhone(Record &Rec, Local &Item)
    {
        if (FKind.FromPhone(Rec, Item)) {
            if (FKind.AttachmentsFromPhone)
                FKind.AttachmentsFromPhone(Rec, Item);
        } else {
            FRules.log(QStringLiteral("ReadOnly %1").arg(FKind.Id(Item)));
            toPhone(Item, Rec);
        }
    }
    void toPhone(Local &Item, Record &Rec)
    {
        FKind.ToPhone(Item, Rec);
        if (FKind.AttachmentsToPhone)
            FKind.AttachmentsToPhone(Item, Rec);
    }
    void addMapping(qint64 PhoneId, qint64 LocalId, Record *Made)
    {
        const int at = FMap.Add(PhoneId, LocalId, QString(), QString());
        if (Made)
            FAdded.push_back({FMap.Get(at), Made});
    }

    TSyncInfoList &FMap;
    const TAnSItemKind<Local, Record> &FKind;
    const TAnSRules &FRules;
    std::vector<TSlot> FSlots;
    QHash<qint64, int> FById;
    TPhoneItemList FWork;
    TAnSMadeRecords<Record> FAdded;
};

// The events' date range [From, To) of a profile: today - "DateRangeFrom" days to today +
// "DateRangeTo" days (9125 each when missing or no number).
void AnSDateRange(const TStringList_ &Params, TDateTime Today, TDateTime &From, TDateTime &To);
// An event lies in it when it ends after From (or is a moment at From) and starts before To.
bool AnSInDateRange(TDateTime Start, TDateTime End, TDateTime From, TDateTime To);

#include "sync/android/android_sync_scheme_impl.h"
