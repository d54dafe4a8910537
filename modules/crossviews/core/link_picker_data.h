#pragma once

// What the link picker lists, free of widgets: the kinds each module shows, the working lists it
// reads (groups, lists, trees, accounts, anchors and the module lists through the column engine's
// views), which item a record stands for, which records a container holds, and the walk that turns
// the records into rows (a series under its first occurrence, a note with its pages and their
// anchors). The walk goes a slice at a time so that the window can take the user's typing between
// slices and start over instead of nesting.
//
// Belongs to the thread of the column engine's connection.

#include "items/core/item.h"
#include "items/core/item_types.h"

#include <QHash>
#include <QMultiHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CrossModuleColumns;
class TAllItemList;
class TAnchor;
class TAnchorList;
class TContactList;
class TDeletedItem;
class TMailAccountList;
class TMessageList;
class TNoteList;
class TNoteTreeInfoList;
class TPassEntryList;
class TPassGroupList;
class TTask;
class TTaskList;
class TToDoList;
class TToDoListInfoList;
class TTreeInfo;

// An anchor shown as a row of the list: its name is the subject, its URL the anchor's.
class TLinkAnchorItem : public TQRVLItem
{
public:
    explicit TLinkAnchorItem(TAnchor &Anchor);
    TAnchor &Anchor() const { return m_anchor; }
    QString FullText() override;
    void LoadFromSQL(TIBSQL &Query) override;
    void Store(bool InTransaction) override;

private:
    TAnchor &m_anchor;
};

// The kinds whose items make a module appear in the look-in tree, and the kinds it lists
// (module 0: all items).
TItemTypes LinkPickerCountedTypes(int Module);
TItemTypes LinkPickerListedTypes(int Module);
// A contact group, note or to-do chosen in the look-in tree is itself the link target.
bool IsLinkPickerContainer(const TQRVLItem *Item);
// Cuts Links at its first comma (the caller's current link is one link) and answers the id to
// preselect: the anchor of a note URL, else its page, else the item id; 0 for no item URL.
qint64 LinkPickerPreselect(QString &Links);
// Names as a comma list that quotes exactly the names holding a comma or a double quote.
QString LinkPickerNamesText(const QStringList &Names);
// The name a picked row gives back: an anchor's name, "Note (Page)" for a page (ParentRow the
// page's note row), else the subject.
QString LinkPickerItemName(TQRVLItem &Item, TQRVLItem *ParentRow);
QString LinkPickerItemURL(TQRVLItem &Item);
// The event range of the date box's first entry, around Today: a year back, ten years on.
void LinkPickerEventRange(double Today, double &From, double &To);

class TLinkPickerData
{
public:
    explicit TLinkPickerData(CrossModuleColumns &Columns);
    ~TLinkPickerData();
    TLinkPickerData(const TLinkPickerData &) = delete;
    TLinkPickerData &operator=(const TLinkPickerData &) = delete;

    CrossModuleColumns &Columns() const { return m_columns; }

    // The lists the look-in tree and the containers need, read once when the picker first shows:
    // groups, collected-address groups named after their accounts, password groups, accounts
    // with their folders, every live anchor.
    void LoadWorkingLists();
    TContactList &Groups() const { return *m_groups; }
    TContactList &CollectedGroups() const { return *m_collected; }
    TPassGroupList &PassGroups() const { return *m_passGroups; }
    TMailAccountList &Accounts() const { return *m_accounts; }
    TToDoListInfoList &ToDoLists();
    TNoteTreeInfoList &NoteTrees();

    // The module lists of the engine's views, loaded on first use (private items only where
    // their module shows them). Events: the first entry of the date box loads the range around
    // today, the second all; ForgetEvents lets the next use load again.
    TTaskList &Events();
    TToDoList &ToDos();
    TNoteList &Notes();
    TContactList &Contacts();
    TMessageList &Messages();
    TPassEntryList &PassEntries();
    void SetAllEvents(bool All) { m_allEvents = All; }
    void ForgetEvents();
    void SetToday(double Today) { m_today = Today; }

    // The live item a record of the kind in ID stands for; null when it is not listed (outside
    // the loaded dates, private and hidden, gone).
    TQRVLItem *FindListedItem(qint64 ID, qint64 ParentID);
    bool IsInContainer(qint64 ID, qint64 ContainerID, TItemType ItemType);
    // Whether some listed to-do (note) lies in the to-do list (note tree).
    bool ContainerHasItems(TTreeInfo &Container);
    // Whether some item of Item's own list has it as parent.
    bool HasChildItems(TQRVLItem &Item);
    // No other listed plain occurrence of the series starts earlier.
    bool IsFirstListedOccurrence(TTask &Event);
    // The anchors of a page as rows, in anchor-list order.
    std::vector<TQRVLItem *> AnchorRows(qint64 idPage);
    TQRVLItem *AnchorRow(qint64 idAnchor);

    // The records of Module (0: all), without deleted ones, with event occurrences; inside a
    // container (ContainerID not 0) only what it holds, events and pages kept.
    void LoadRecords(int Module, qint64 ContainerID);
    const std::vector<TDeletedItem *> &Records() const { return m_records; }

private:
    TQRVLItem *notePage(qint64 idPage, qint64 idNote);
    bool memberOf(const QStringList &Members, qint64 ID) const;

    CrossModuleColumns &m_columns;
    std::unique_ptr<TAllItemList> m_allItems;
    std::vector<TDeletedItem *> m_records;
    std::unique_ptr<TContactList> m_groups;
    std::unique_ptr<TContactList> m_collected;
    std::unique_ptr<TPassGroupList> m_passGroups;
    std::unique_ptr<TMailAccountList> m_accounts;
    std::unique_ptr<TToDoListInfoList> m_todoLists;
    std::unique_ptr<TNoteTreeInfoList> m_noteTrees;
    std::unique_ptr<TAnchorList> m_anchors;
    std::vector<std::unique_ptr<TLinkAnchorItem>> m_anchorRows;
    QHash<qint64, int> m_anchorRowOf;
    bool m_loaded[7] = {};
    bool m_allEvents = false;
    double m_today = 0;
};

// One row of the list: an item and the index of its parent row (-1 for a top-level row).
struct TLinkPickerRow
{
    TQRVLItem *Item;
    int Parent;
};

// The rows of the loaded records that pass the find text, a slice at a time.
class TLinkPickerWalk
{
public:
    // FindText is compared upper-cased against each item's full text; KeepID stays listed
    // whatever it holds.
    TLinkPickerWalk(TLinkPickerData &Data, const QString &FindText, qint64 KeepID);
    // Walks up to Count more records; false once every record was walked.
    bool Step(int Count);
    bool Done() const { return m_next >= m_records.size(); }
    const std::vector<TLinkPickerRow> &Rows() const { return m_rows; }

private:
    bool taken(TQRVLItem &Item) const;
    void addSeries(TTask &First);
    void addNote(TQRVLItem &Note, int Row);

    TLinkPickerData &m_data;
    const std::vector<TDeletedItem *> &m_records;
    size_t m_next = 0;
    QString m_find;
    qint64 m_keepID;
    QHash<qint64, bool> m_seriesSeen;
    QMultiHash<qint64, TDeletedItem *> m_byParent;
    std::vector<TLinkPickerRow> m_rows;
};
