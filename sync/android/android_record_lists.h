#pragma once

// What the stores of the app's record kinds share: a record's operation in a page of the
// desktop's changes, the pages themselves, the reading of the app's elements, the operations
// awaiting the app's status and the order of parents before children.

#include "app/core/xml_document.h"
#include "sync/android/android_records.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TAndroidServerExt;
struct TAnSFullKind;

// Under Container, the record's element with "opNum" OpNum: a deletion names only its id, any
// other change carries the whole record (operation 1 for a record the app has, else 0). Returns
// the element.
TXMLNode *AnSWriteOperation(TAnSQRVLBaseItem &Record, TXMLNode *Container, qint64 OpNum);

// A list that holds a kind's records (a to-do list, a note tree): its title, its place among the
// store's lists and the phone's change time (UTC, in the element TimeElement).
class TAnSTitledList : public TAnSQRVLBaseItem
{
public:
    TAnSTitledList(TAndroidServerExt *AServer, const char *ATimeElement);

    // Clamped to the store's lists; the list moves to that place among them.
    void SetIndex(qint32 Value) override;
    void Change(bool NoSend) override;

protected:
    // The lists of the store; -1 without a store.
    virtual int storeListCount() const = 0;
    // Moves the list to Index in the store.
    virtual void moveInStore() = 0;
    // Hands the changes to the store's sender.
    virtual void requestSend() = 0;
    void writeFields(TXMLNode *Root) override;
    void resetFields() override;
    void readField(const QString &Name, const QByteArray &Content, bool Start) override;

private:
    const char *FTimeElement;
};

// Puts Record in the place of Existing (which it frees); the change state is the desktop's and
// stays. Returns the record now in the list.
template <class TRecord>
TRecord *AnSRenewInPlace(std::vector<std::unique_ptr<TRecord>> &Records, TRecord *Existing,
                         std::unique_ptr<TRecord> Record)
{
    Record->Changed = Existing->Changed;
    Record->Deleted = Existing->Deleted;
    Record->ReplyCode = Existing->ReplyCode;
    for (auto &slot : Records)
        if (slot.get() == Existing) {
            slot = std::move(Record);
            return slot.get();
        }
    return nullptr;
}

// Runs Read, a record's read of the app's element (raising for a date that is no date, false for
// no usable id): false, with the log line "What dropped: ...", when the record is to be dropped.
template <class TRead> bool AnSReadLogged(TAndroidServer &Server, const QString &What, TRead Read)
{
    try {
        if (Read())
            return true;
        Server.Log(QStringLiteral("%1 dropped: no id").arg(What));
    } catch (const std::exception &e) {
        Server.Log(QStringLiteral("%1 dropped: %2").arg(What, QString::fromUtf8(e.what())));
    }
    return false;
}

// Reads the app's element into Record, which stands aside so that a broken element wipes nothing:
// false (with the log line "What dropped: ...") for a date that is no date or no usable id.
bool AnSReadAside(TAndroidServerExt &Server, TAnSQRVLBaseItem &Record, const QByteArray &ElementText,
                  const QString &What);
// A new record of the store read aside; null when it was dropped.
template <class TRecord, class TStore>
std::unique_ptr<TRecord> AnSReadRecord(TAndroidServerExt &Server, TStore *Store,
                                       const QByteArray &ElementText, const QString &What)
{
    auto record = std::make_unique<TRecord>(&Server, Store);
    if (!AnSReadAside(Server, *record, ElementText, What))
        return nullptr;
    return record;
}

// Moves up to Room ids from the front of Ids under List, each as Element holding one "id" (with
// Trim, its blanks left out). The number moved.
int AnSMoveIds(TXMLNode *List, const QString &Element, QStringList &Ids, int Room = TAndroidServer::PageSize,
               bool Trim = true);

// A record's element as a document of its own: the XML declaration and the empty root element.
std::unique_ptr<TXMLDocument> AnSElementDocument(const QString &RootName);

// Frees Record from the operations; with the kind's Pending given, the page no longer waits for
// the status of the operations that stood for it.
void AnSForgetOps(TAnSRecordOps &Ops, const TAnSQRVLBaseItem *Record, TAnSOutgoingList *Pending = nullptr);
// What stood for Existing stands for Renewed: its status settles the renewed record.
void AnSMoveOps(TAnSRecordOps &Ops, const TAnSQRVLBaseItem *Existing, TAnSQRVLBaseItem *Renewed);

// Frees the records flagged deleted that the app never had: they need no operation. Drop frees
// one (and what the store keeps of it).
template <class TRecord, class TDrop>
void AnSDropUnsent(std::vector<std::unique_ptr<TRecord>> &Records, TDrop Drop)
{
    std::vector<TRecord *> unsent;
    for (const auto &record : Records)
        if (record->Deleted && !record->OnPhone)
            unsent.push_back(record.get());
    for (TRecord *record : unsent)
        Drop(record);
}

// Up to Room records that Take accepts, changed or deleted and without an error answer, each with
// the next OpNum: Write puts its operation under the page, Added hears of it after. The records
// are walked as they stood before, whatever Write changes elsewhere. The number of operations.
template <class TRecord, class TTake, class TWrite, class TAdded>
int AnSAddOperations(qint64 &OpNum, const std::vector<std::unique_ptr<TRecord>> &Records, int Room,
                     TTake Take, TWrite Write, TAdded Added)
{
    std::vector<TRecord *> records;
    records.reserve(Records.size());
    for (const auto &record : Records)
        records.push_back(record.get());
    int n = 0;
    for (TRecord *record : records) {
        if (n >= Room)
            break;
        if (!Take(*record) || record->ReplyCode != 0 || !(record->Deleted || record->Changed))
            continue;
        const qint64 number = ++OpNum;
        Write(*record, number);
        Added(*record, number);
        ++n;
    }
    return n;
}

// The same with every record taken and each written by AnSWriteOperation under Container.
template <class TRecord, class TAdded>
int AnSAddOperations(qint64 &OpNum, const std::vector<std::unique_ptr<TRecord>> &Records, TXMLNode *Container,
                     TAdded Added)
{
    return AnSAddOperations(
        OpNum, Records, TAndroidServer::PageSize, [](const TRecord &) { return true; },
        [Container](TRecord &Record, qint64 Number) { AnSWriteOperation(Record, Container, Number); }, Added);
}

// A new send cycle tries every record of the lists again.
template <class... TLists> void AnSRetryAll(TLists &...Lists)
{
    const auto retry = [](auto &Records) {
        for (const auto &record : Records)
            record->ReplyCode = 0;
    };
    (retry(Lists), ...);
}

// The records changed or deleted.
template <class TRecord> int AnSCountChanges(const std::vector<std::unique_ptr<TRecord>> &Records)
{
    return int(std::count_if(Records.begin(), Records.end(),
                             [](const auto &Record) { return Record->Deleted || Record->Changed; }));
}

// The start of every page of the desktop's changes: raises "No client connected" without an app;
// the kind's last page awaits nothing more, and a first page forgets the cycle before.
void AnSBeginChanges(TAndroidServerExt &Server, TAnSFullKind &Kind, TAnSRecordOps &Ops, bool First);

// The steps up from Record through Parent() (null at the top): at most Bound, so that parents that
// form a loop end the walk.
template <class TRecord> int AnSBoundedLevel(const TRecord &Record, int Bound)
{
    int level = 0;
    for (const TRecord *parent = Record.Parent(); parent && level < Bound; parent = parent->Parent())
        ++level;
    return level;
}

// The ancestors of Record through Parent(), each once: a loop of parents ends where it comes round.
template <class TRecord> int AnSAncestorCount(const TRecord &Record)
{
    std::unordered_set<const TRecord *> passed{&Record};
    int level = 0;
    for (const TRecord *parent = Record.Parent(); parent && passed.insert(parent).second;
         parent = parent->Parent())
        ++level;
    return level;
}

// Parents before children, otherwise in the order they came: Level gives each record's level
// once, before the sort.
template <class TRecord, class TLevel>
void AnSSortByLevel(std::vector<std::unique_ptr<TRecord>> &Records, TLevel Level)
{
    std::unordered_map<const TRecord *, int> levels;
    for (const auto &record : Records)
        levels.emplace(record.get(), Level(*record));
    std::stable_sort(Records.begin(), Records.end(),
                     [&levels](const auto &A, const auto &B) { return levels[A.get()] < levels[B.get()]; });
}
