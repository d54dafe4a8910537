/*
 * Supplies a link picker with its data and turns loaded records into a flat list of rows that
 * refer to their parents by index. LoadWorkingLists comes first, because container checks read the
 * groups and accounts it loads. LoadRecords then collects the records of a module or container,
 * and a TLinkPickerWalk built afterwards resolves each one through FindListedItem. That lookup
 * loads the module lists on first use and marks them in m_loaded, so later lookups reuse them. The
 * free functions work out the preselected id, names and URLs around that list.
 */
#include "modules/crossviews/core/link_picker_data.h"

#include "modules/crossviews/core/crossmodule_columns.h"

#include "app/core/exception.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "items/core/anchors.h"
#include "items/core/item_url.h"
#include "items/core/item_visibility.h"
#include "items/core/trash.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/contact_views.h"
#include "items/views/task_view.h"
#include "items/views/todo_view.h"
#include "items/views/tree_views.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"

#include <algorithm>

namespace {

// The event range of the date box's first entry.
constexpr int lpdDaysBack = 365;
constexpr int lpdDaysOn = 3650;

// Module is used directly as an array index, so it must be a real module number.
bool lpdHidesPrivate(int Module)
{
    return PrivateHiddenInModule[size_t(Module)];
}

// The private setting has to precede LoadAll, which reads by it. Loaded is set last, so a load
// that throws is tried again on the next call.
template <class TList> TList &lpdLoaded(TList &List, bool &Loaded, int Module)
{
    if (!Loaded) {
        List.SetLoadPrivate(!lpdHidesPrivate(Module));
        List.LoadAll();
        Loaded = true;
    }
    return List;
}

} // namespace

// The row keeps a reference to the anchor, not a copy, so the anchor must outlive it. The parent
// is the page's id, by which AnchorRows finds the row again.
TLinkAnchorItem::TLinkAnchorItem(TAnchor &Anchor) : TQRVLItem(nullptr, itAnchor), m_anchor(Anchor)
{
    SetidItem(Anchor.idAnchor());
    FidParent = Anchor.idParent();
    LoadSubject(Anchor.Name(), QString());
}

QString TLinkAnchorItem::FullText()
{
    return m_anchor.Name();
}

// Rows are built from anchors that TAnchorList has already loaded, so reading or storing one
// through the item interface is a programming error and throws.
void TLinkAnchorItem::LoadFromSQL(TIBSQL &)
{
    throw Exception(QStringLiteral("An anchor row is not read from the database"));
}

void TLinkAnchorItem::Store(bool)
{
    throw Exception(QStringLiteral("An anchor row is not stored"));
}

TItemTypes LinkPickerCountedTypes(int Module)
{
    switch (Module) {
    case cmEvents:
        return {itTask};
    case cmToDos:
        return {itToDo};
    case cmNotes:
        // Pages are requested together with notes because the walk finds a note's pages only among
        // the loaded records.
        return {itNote, itNoteTab};
    case cmContacts:
        return {itContact, itContGroup};
    case cmMail:
        return {itMessage};
    case cmPasswords:
        return {itPassEntry};
    default:
        return {itContact, itContGroup, itNote, itTask, itToDo, itNoteTab, itMessage, itPassEntry};
    }
}

TItemTypes LinkPickerListedTypes(int Module)
{
    // Groups count for the contacts' node, but only contacts are listed: a group is picked as a
    // container in the look-in tree.
    return Module == cmContacts ? TItemTypes{itContact} : LinkPickerCountedTypes(Module);
}

bool IsLinkPickerContainer(const TQRVLItem *Item)
{
    if (!Item)
        return false;
    // The kind is encoded in the id, so no list has to be loaded to tell it.
    const TItemType kind = ItemTypeOfID(Item->idItem());
    return kind == itContGroup || kind == itNote || kind == itToDo;
}

// Changes the caller's string: "A,B" becomes "A", and the id is then taken from "A" alone.
qint64 LinkPickerPreselect(QString &Links)
{
    const int comma = Links.indexOf(u',');
    if (comma >= 0)
        Links.truncate(comma);
    if (Links.isEmpty())
        return 0;
    if (ItemURLItemType(Links) == itNote) {
        // toLongLong gives 0 for a missing or non-numeric parameter, so 0 means "not given" and
        // the search falls back from anchor to page to the note itself.
        const qint64 anchor = ItemURLParam2(Links).toLongLong();
        if (anchor != 0)
            return anchor;
        const qint64 page = ItemURLParam(Links).toLongLong();
        if (page != 0)
            return page;
    }
    return ItemURLItemID(Links);
}

// Inner double quotes are doubled: the names Ann, Lee, Bob and 5" disk, where "Lee, Bob" is one
// name, become Ann,"Lee, Bob","5"" disk".
QString LinkPickerNamesText(const QStringList &Names)
{
    QStringList parts;
    for (const QString &name : Names) {
        if (name.contains(u',') || name.contains(u'"'))
            parts << u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
        else
            parts << name;
    }
    return parts.join(u',');
}

QString LinkPickerItemName(TQRVLItem &Item, TQRVLItem *ParentRow)
{
    // Without a parent row a page falls through to its bare subject.
    if (ItemTypeOfID(Item.idItem()) == itNoteTab && ParentRow)
        return ParentRow->Subject() + QStringLiteral(" (") + Item.Subject() + u')';
    return Item.Subject();
}

QString LinkPickerItemURL(TQRVLItem &Item)
{
    // Anchors carry their own link, so they are told apart by class before the general item link
    // is used.
    if (auto *anchor = dynamic_cast<TLinkAnchorItem *>(&Item))
        return anchor->Anchor().Link();
    return Item.Link();
}

// Values count in days: Today 45000 gives 44635 to 48650.
void LinkPickerEventRange(double Today, double &From, double &To)
{
    From = Today - lpdDaysBack;
    To = Today + lpdDaysOn;
}

// Only creates the list objects; nothing is loaded until LoadWorkingLists, LoadRecords or one of
// the list accessors runs.
TLinkPickerData::TLinkPickerData(CrossModuleColumns &Columns) : m_columns(Columns)
{
    TDB *db = Columns.DB();
    m_allItems = std::make_unique<TAllItemList>(db);
    m_groups = std::make_unique<TContactList>(db, true, false, false);
    m_collected = std::make_unique<TContactList>(db, true, true, false);
    m_passGroups = std::make_unique<TPassGroupList>(db, false);
    m_accounts = std::make_unique<TMailAccountList>(db);
    m_anchors = std::make_unique<TAnchorList>(db, 0);
    // Dropping the fraction leaves the whole day, so the event range does not depend on the time
    // of day.
    m_today = int(NowDateTime());
}

TLinkPickerData::~TLinkPickerData() = default;

void TLinkPickerData::LoadWorkingLists()
{
    // Accounts come before the collected groups, which look up their account's name below.
    m_accounts->LoadAll();
    m_accounts->LoadFolders();
    m_groups->SetLoadPrivate(!lpdHidesPrivate(cmContacts));
    m_groups->LoadAll();
    m_collected->SetLoadPrivate(!lpdHidesPrivate(cmContacts));
    m_collected->LoadAll();
    // A collected-address group belongs to an account and reads as its name.
    for (int i = 0; i < m_collected->Count(); ++i) {
        TContact *group = m_collected->Get(i);
        // A group whose account is not found keeps the name it was loaded with.
        if (TMailAccount *account = m_accounts->FindAccount(qint32(group->idParent())))
            group->SetFieldByID(ContactField::GroupName, account->Name());
    }
    m_passGroups->SetLoadPrivate(!lpdHidesPrivate(cmPasswords));
    m_passGroups->LoadAll();
    m_anchors->LoadAll();
    // The rows refer to the anchors just loaded, so they are rebuilt with them. Row i belongs to
    // anchor i, and m_anchorRowOf stores that position by anchor id.
    m_anchorRows.clear();
    m_anchorRowOf.clear();
    for (int i = 0; i < m_anchors->Count(); ++i) {
        m_anchorRows.push_back(std::make_unique<TLinkAnchorItem>(*m_anchors->Get(i)));
        m_anchorRowOf.insert(m_anchors->Get(i)->idAnchor(), i);
    }
}

// Created and loaded on the first call; later calls return the same list without reading again.
TToDoListInfoList &TLinkPickerData::ToDoLists()
{
    if (!m_todoLists) {
        m_todoLists = std::make_unique<TToDoListInfoList>(m_columns.DB());
        m_todoLists->SetLoadPrivate(!lpdHidesPrivate(cmToDos));
        m_todoLists->Load();
    }
    return *m_todoLists;
}

TNoteTreeInfoList &TLinkPickerData::NoteTrees()
{
    if (!m_noteTrees) {
        m_noteTrees = std::make_unique<TNoteTreeInfoList>(m_columns.DB());
        m_noteTrees->SetLoadPrivate(!lpdHidesPrivate(cmNotes));
        m_noteTrees->Load();
    }
    return *m_noteTrees;
}

// m_allEvents and m_today are read only while the list is not loaded. After SetAllEvents or
// SetToday, ForgetEvents must run before the change shows in the list.
TTaskList &TLinkPickerData::Events()
{
    TTaskList &events = static_cast<TTaskView &>(m_columns.ModuleView(cmEvents)).Tasks();
    if (!m_loaded[cmEvents]) {
        events.SetLoadPrivate(!lpdHidesPrivate(cmEvents));
        if (m_allEvents) {
            events.Load(TItemTypes{itTask});
        } else {
            double from = 0, to = 0;
            LinkPickerEventRange(m_today, from, to);
            events.LoadTimeInterval(from, to, TItemTypes{itTask});
        }
        m_loaded[cmEvents] = true;
    }
    return events;
}

void TLinkPickerData::ForgetEvents()
{
    if (m_loaded[cmEvents])
        static_cast<TTaskView &>(m_columns.ModuleView(cmEvents)).Tasks().Clear();
    m_loaded[cmEvents] = false;
}

TToDoList &TLinkPickerData::ToDos()
{
    return lpdLoaded(static_cast<TToDoView &>(m_columns.ModuleView(cmToDos)).ToDos(), m_loaded[cmToDos],
                     cmToDos);
}

TNoteList &TLinkPickerData::Notes()
{
    return lpdLoaded(static_cast<TNoteView &>(m_columns.ModuleView(cmNotes)).Notes(), m_loaded[cmNotes],
                     cmNotes);
}

TContactList &TLinkPickerData::Contacts()
{
    return lpdLoaded(static_cast<TContactView &>(m_columns.ModuleView(cmContacts)).Contacts(),
                     m_loaded[cmContacts], cmContacts);
}

// Unlike the other module lists, this one is loaded without a private setting, so it does not go
// through lpdLoaded.
TMessageList &TLinkPickerData::Messages()
{
    TMessageList &messages = static_cast<TMessageView &>(m_columns.ModuleView(cmMail)).Messages();
    if (!m_loaded[cmMail]) {
        messages.LoadAll();
        m_loaded[cmMail] = true;
    }
    return messages;
}

TPassEntryList &TLinkPickerData::PassEntries()
{
    return lpdLoaded(static_cast<TPassEntryView &>(m_columns.ModuleView(cmPasswords)).PassEntries(),
                     m_loaded[cmPasswords], cmPasswords);
}

// Pages live inside their note, so the note must be listed for a page to be found.
TQRVLItem *TLinkPickerData::notePage(qint64 idPage, qint64 idNote)
{
    auto *note = static_cast<TNote *>(Notes().FindItem(idNote));
    if (!note)
        return nullptr;
    // Pages are read only when one of this note's is first wanted, which spares loading them for
    // notes nobody asks about.
    if (note->Tabs().Count() == 0)
        note->LoadTabs(false);
    return note->Tabs().FindItem(idPage);
}

// The kind held in ID picks the list, and the first lookup of a kind may load its whole module
// list. ParentID matters only for pages, where it names the note.
TQRVLItem *TLinkPickerData::FindListedItem(qint64 ID, qint64 ParentID)
{
    switch (ItemTypeOfID(ID)) {
    case itContact:
        return Contacts().FindItem(ID);
    case itContGroup:
        // Ordinary groups and collected-address groups are kept in separate lists, so both are
        // tried.
        if (TQRVLItem *group = m_groups->FindItem(ID))
            return group;
        return m_collected->FindItem(ID);
    case itNote:
        return Notes().FindItem(ID);
    case itTask:
        return Events().FindItem(ID);
    case itToDo:
        return ToDos().FindItem(ID);
    case itNoteTab:
        return notePage(ID, ParentID);
    case itMessage:
        return Messages().FindItem(ID);
    case itPassEntry:
        return PassEntries().FindItem(ID);
    default:
        return nullptr;
    }
}

bool TLinkPickerData::memberOf(const QStringList &Members, qint64 ID) const
{
    return Members.contains(QString::number(ID));
}

// Membership is stored differently by kind. To-dos, notes and messages know their container, while
// contact and password groups hold the ids of their members. Kinds without containers, such as
// events and pages, answer false, so LoadRecords lets those through before asking.
bool TLinkPickerData::IsInContainer(qint64 ID, qint64 ContainerID, TItemType ItemType)
{
    switch (ItemType) {
    case itToDo: {
        auto *todo = static_cast<TToDo *>(ToDos().FindItem(ID));
        // ContainerID may name either another to-do or a to-do list, so both relations are
        // checked.
        return todo && (todo->HasParent(ContainerID) || todo->idList() == ContainerID);
    }
    case itNote: {
        auto *note = static_cast<TNote *>(Notes().FindItem(ID));
        return note && (note->HasParent(ContainerID) || note->idTree() == ContainerID);
    }
    case itContGroup: {
        TQRVLItem *group = m_groups->FindItem(ID);
        return group && group->HasParent(ContainerID);
    }
    case itContact: {
        auto *group = static_cast<TContactGroup *>(m_groups->FindItem(ContainerID));
        if (!group)
            group = static_cast<TContactGroup *>(m_collected->FindItem(ContainerID));
        return group && memberOf(group->Contacts(), ID);
    }
    case itPassEntry: {
        auto *group = static_cast<TPassGroup *>(m_passGroups->FindItem(ContainerID));
        return group && memberOf(group->PassEntries(), ID);
    }
    case itMessage: {
        auto *message = static_cast<TMessage *>(Messages().FindItem(ID));
        if (!message)
            return false;
        // The first built-in account holds the global folders, which messages of any account
        // may lie in.
        if (ContainerID == 1) {
            TMailAccount *global = m_accounts->FindAccount(1);
            return global && global->FindFolder(message->idFolder());
        }
        // The container may be a single folder or a whole account.
        return message->idFolder() == ContainerID || message->idAccount() == ContainerID;
    }
    default:
        return false;
    }
}

// Anything other than a to-do list is treated as a note tree, so callers must pass one of these
// two. The scan stops at the first match.
bool TLinkPickerData::ContainerHasItems(TTreeInfo &Container)
{
    if (ItemTypeOfID(Container.idItem()) == itToDoList) {
        TToDoList &todos = ToDos();
        for (int i = 0; i < todos.Count(); ++i)
            if (static_cast<TToDo *>(todos.Get(i))->idList() == Container.idTree())
                return true;
        return false;
    }
    TNoteList &notes = Notes();
    for (int i = 0; i < notes.Count(); ++i)
        if (static_cast<TNote *>(notes.Get(i))->idTree() == Container.idTree())
            return true;
    return false;
}

bool TLinkPickerData::HasChildItems(TQRVLItem &Item)
{
    TQRVLItemList *list = Item.List();
    // A mail folder's children are looked up in its folder list instead of the list it reports as
    // an item.
    if (auto *folder = dynamic_cast<TMailFolder *>(&Item))
        list = folder->FolderList();
    if (!list)
        return false;
    for (int i = 0; i < list->Count(); ++i)
        if (list->Get(i)->idParent() == Item.idItem())
            return true;
    return false;
}

// With occurrences starting on days 10, 17 and 24 only the first answers true; if the loaded range
// begins at day 15, the one on day 17 does. Two with the same earliest start both answer true,
// which is why Step also remembers the series it has shown.
bool TLinkPickerData::IsFirstListedOccurrence(TTask &Event)
{
    TTaskList &events = Events();
    for (int i = 0; i < events.Count(); ++i) {
        TTask *other = events.Get(i);
        // Moved occurrences (Repeating 2) are left out, so one moved to an earlier date does not
        // take the head's place.
        if (other != &Event && other->idParent() == Event.idParent() && other->Repeating() < 2 &&
            other->StartTime() < Event.StartTime())
            return false;
    }
    return true;
}

std::vector<TQRVLItem *> TLinkPickerData::AnchorRows(qint64 idPage)
{
    std::vector<TQRVLItem *> rows;
    for (const auto &row : m_anchorRows)
        if (row->Anchor().idParent() == idPage)
            rows.push_back(row.get());
    return rows;
}

// Answers null for an id without a row.
TQRVLItem *TLinkPickerData::AnchorRow(qint64 idAnchor)
{
    const auto at = m_anchorRowOf.constFind(idAnchor);
    return at == m_anchorRowOf.constEnd() ? nullptr : m_anchorRows[size_t(*at)].get();
}

// Replaces the records a running walk refers to, so a walk made earlier must be dropped and a new
// one built.
void TLinkPickerData::LoadRecords(int Module, qint64 ContainerID)
{
    // The vector points at records owned by m_allItems, so it is emptied before that list loads
    // again.
    m_records.clear();
    // This setting is global, while the module lists follow their own module's. A private record
    // loaded here but hidden in its module gets no item from FindListedItem, and the walk skips
    // it.
    m_allItems->SetLoadPrivate(!PrivateHiddenEverywhere());
    m_allItems->Load(LinkPickerListedTypes(Module), false, true);
    for (int i = 0; i < m_allItems->Count(); ++i) {
        TDeletedItem *record = m_allItems->Get(i);
        if (ContainerID != 0) {
            const TItemType kind = record->ItemType();
            if (kind == itTask || kind == itNoteTab) {
                // Events have no containers, and a note's pages follow their note.
            } else if (kind == itContact || kind == itContGroup || kind == itNote || kind == itToDo) {
                // The chosen group, note or to-do is kept along with its contents, since it can be
                // the link target itself.
                if (record->idItem() != ContainerID && !IsInContainer(record->idItem(), ContainerID, kind))
                    continue;
            } else if (!IsInContainer(record->idItem(), ContainerID, kind)) {
                continue;
            }
        }
        m_records.push_back(record);
    }
}

// Indexes events and pages by parent up front, so a series or note collects its children without
// scanning all records again. The find text is upper-cased once here, as every comparison needs
// it.
TLinkPickerWalk::TLinkPickerWalk(TLinkPickerData &Data, const QString &FindText, qint64 KeepID)
    : m_data(Data), m_records(Data.Records()), m_find(FindText.toUpper()), m_keepID(KeepID)
{
    for (TDeletedItem *record : m_records)
        if (record->ItemType() == itTask || record->ItemType() == itNoteTab)
            m_byParent.insert(record->idParent(), record);
}

// An empty find text takes everything. The text is tested on top-level candidates only;
// occurrences, pages and anchors follow the row they belong to.
bool TLinkPickerWalk::taken(TQRVLItem &Item) const
{
    return m_find.isEmpty() || Item.FullText().toUpper().contains(m_find) ||
           (m_keepID != 0 && Item.idItem() == m_keepID);
}

void TLinkPickerWalk::addSeries(TTask &First)
{
    // Parents are positions in m_rows, so they stay valid as the vector grows. If four rows exist,
    // the first occurrence becomes row 4 and the others get parent 4.
    const int root = int(m_rows.size());
    m_rows.push_back({&First, -1});
    // The hash gives a parent's records newest first; the list keeps the records' order.
    QList<TDeletedItem *> others = m_byParent.values(First.idParent());
    std::reverse(others.begin(), others.end());
    for (TDeletedItem *record : others) {
        if (record->ItemType() != itTask || record->idItem() == First.idItem())
            continue;
        // Occurrences outside the loaded dates have a record but no listed event, and give null
        // here.
        auto *event = dynamic_cast<TTask *>(m_data.FindListedItem(record->idItem(), record->idParent()));
        if (event && event->Repeating() == 1)
            m_rows.push_back({event, root});
    }
}

// For a note in row 7, its first page becomes row 8 with parent 7, and that page's anchors get
// parent 8. The next page again has parent 7.
void TLinkPickerWalk::addNote(TQRVLItem &Note, int Row)
{
    QList<TDeletedItem *> pages = m_byParent.values(Note.idItem());
    std::reverse(pages.begin(), pages.end());
    for (TDeletedItem *record : pages) {
        if (record->ItemType() != itNoteTab)
            continue;
        TQRVLItem *page = m_data.FindListedItem(record->idItem(), Note.idItem());
        if (!page)
            continue;
        const int pageRow = int(m_rows.size());
        m_rows.push_back({page, Row});
        for (TQRVLItem *anchor : m_data.AnchorRows(page->idItem()))
            m_rows.push_back({anchor, pageRow});
    }
}

// Count limits records, not rows, so skipped records use it up too. With 1200 records, calls of
// Step(500) answer true, true and false.
bool TLinkPickerWalk::Step(int Count)
{
    for (int walked = 0; walked < Count && m_next < m_records.size(); ++walked) {
        // m_next moves on before any test, so a skipped record is not visited again by the next
        // slice.
        TDeletedItem *record = m_records[m_next++];
        // Pages come with their note.
        if (record->ItemType() == itNoteTab)
            continue;
        TQRVLItem *item = m_data.FindListedItem(record->idItem(), record->idParent());
        if (!item || !taken(*item))
            continue;
        auto *event = dynamic_cast<TTask *>(item);
        // Only regular occurrences (Repeating 1) are grouped; single events and moved occurrences
        // become top-level rows below.
        if (event && event->Repeating() == 1) {
            // The hash lookup comes first because the second test scans the whole event list.
            if (m_seriesSeen.contains(event->idParent()) || !m_data.IsFirstListedOccurrence(*event))
                continue;
            m_seriesSeen.insert(event->idParent(), true);
            addSeries(*event);
            continue;
        }
        // Taken before the push, this is the index the new row will have, which addNote needs as
        // the parent.
        const int row = int(m_rows.size());
        m_rows.push_back({item, -1});
        if (ItemTypeOfID(item->idItem()) == itNote)
            addNote(*item, row);
    }
    return !Done();
}
