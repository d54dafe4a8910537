/*
 * Shows the items linked to one item, split into a tab for each module, and merges in mail found
 * by addresses. Load takes the item; LoadReferences collects the linked ids with their link kinds,
 * loadLists turns them into one list per kind, and FillList puts the rows of the current tab on
 * screen in slices through fillStep. The lists own the items while rows and pending rows hold
 * plain pointers into them, so rows go before a list is replaced. A mail search may report later
 * through mailFound, which extends the message list and fills again. Done ends the work until the
 * next Load.
 */
#include "modules/crossviews/links_frame.h"

#include "modules/crossviews/core/links_frame_rules.h"
#include "modules/crossviews/crossmodule_item_list.h"
#include "modules/crossviews/crossviews_print_services.h"
#include "modules/crossviews/link_picker_services.h"
#include "modules/crossviews/links_frame_tabs.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/widgets/list_header.h"
#include "app/widgets/tree_model.h"
#include "db/db_connection.h"
#include "items/core/database_params.h"
#include "items/core/id_lists.h"
#include "items/core/item_references.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_url.h"
#include "items/core/links.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/trash_views.h"
#include "items/views/view.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "ui/common/view_header_layout.h"

#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

// Owns the loaded items, one list per kind. A list stays null when its item type is disabled, so
// readers test the pointer before using it.
struct TLinksFrame::TModuleLists
{
    std::unique_ptr<TContactList> Contacts;
    std::unique_ptr<TContactList> Groups;
    std::unique_ptr<TNoteList> Notes;
    std::unique_ptr<TTaskList> Events;
    std::unique_ptr<TToDoList> ToDos;
    std::unique_ptr<TPassEntryList> PassEntries;
    std::unique_ptr<TMessageList> Messages;
    // The rows a fill still has to add, and how many it has added; rows point into the lists.
    std::vector<TLinksFrame::TPendingRow> Pending;
    // Index of the next pending row to add, which is also where a paused fill resumes; reset to 0
    // whenever Pending is rebuilt or cleared.
    size_t Added = 0;
};

namespace {

// Language texts of the tab captions, by tab module.
constexpr int lfTabTexts[LinksModuleCount] = {241, 121, 122, 123, 124, 127, 128, 126};
// Takes the place of the first caption, that of the tab for all items, while the frame is narrower
// than NarrowWidth.
constexpr int lfNarrowAllText = 8037;
// A fill adds this many rows before it lets the event loop run.
constexpr size_t lfSliceRows = 250;
// From this many back links a second connection reads half of them.
constexpr size_t lfHelperRows = 500;

// The type test must come first, since the cast is valid just for tasks and to-dos. Items of other
// kinds count as not completed, so hiding completed items leaves them in.
bool lfCompleted(TQRVLItem *Item)
{
    if (Item->ItemType() != itTask && Item->ItemType() != itToDo)
        return false;
    return static_cast<TBaseTask *>(Item)->Completion() >= 100;
}

} // namespace

// The columns must exist before createControls, which hands them to the item list, and
// LanguageChanged comes last because it writes into the widgets created there.
TLinksFrame::TLinksFrame(TDB &DB, QWidget *Parent)
    : QWidget(Parent), m_db(DB),
      m_columns(std::make_unique<CrossModuleColumns>(&DB, TCrossModuleHost::References)),
      m_lists(std::make_unique<TModuleLists>()), m_helper(std::make_unique<TSecondConnection>(DB))
{
    setObjectName(QStringLiteral("LinksFrame"));
    setMinimumWidth(440);
    // The tab sits in the preview panes of module windows: its rows must not push the host's
    // splitter and squeeze the list above it, so it takes the height it is given.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    createControls();
    LanguageChanged();
}

// Done returns at once when the owner has already called it, so destroying the frame after an
// explicit Done repeats nothing.
TLinksFrame::~TLinksFrame()
{
    Done();
}

void TLinksFrame::createControls()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 6, 6);
    // Fills in the member passed by reference and appends the button to the top row, so the order
    // of the four calls below is the order on screen.
    const auto button = [&](QPushButton *&Button, const char *Name) {
        Button = new QPushButton(this);
        Button->setObjectName(QLatin1String(Name));
        Button->setMinimumSize(90, 26);
        top->addWidget(Button);
    };
    button(DetailsBtn, "DetailsBtn");
    button(GoToItemBtn, "GoToItemBtn");
    button(AddBtn, "AddBtn");
    button(CreateBtn, "CreateBtn");
    CountLab = new QLabel(this);
    CountLab->setObjectName(QStringLiteral("CountLab"));
    top->addWidget(CountLab, 1);
    FindEd = new QLineEdit(this);
    FindEd->setObjectName(QStringLiteral("FindEd"));
    FindEd->setClearButtonEnabled(true);
    top->addWidget(FindEd);
    root->addLayout(top);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_tabs = new TLinksTabBar(this);
    QRVLTabControl = m_tabs;
    QRVLTabControl->setObjectName(QStringLiteral("QRVLTabControl"));
    body->addWidget(QRVLTabControl, 0, Qt::AlignTop);
    ItemsVT = new TCrossModuleItemList(*m_columns, this);
    ItemsVT->setObjectName(QStringLiteral("ItemsVT"));
    ItemsVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ItemsVT->setContextMenuPolicy(Qt::CustomContextMenu);
    body->addWidget(ItemsVT, 1);
    root->addLayout(body, 1);

    CreatePM = new QMenu(this);
    CreatePM->setObjectName(QStringLiteral("CreatePM"));
    static constexpr struct
    {
        int Text;
        TItemType Kind;
    } creates[] = {{131, itTask}, {132, itToDo}, {133, itNote}, {134, itContact}, {6805, itPassEntry}};
    // The actions are created without being put in the menu; CreatePMPopup picks those that apply
    // each time it opens. The textNumber property lets LanguageChanged set the texts later, and
    // the kind is kept both as data for that choice and in the lambda for the click.
    for (const auto &c : creates) {
        QAction *a = new QAction(this);
        a->setData(int(c.Kind));
        a->setProperty("textNumber", c.Text);
        connect(a, &QAction::triggered, this, [this, kind = c.Kind] { NewItemClick(kind); });
        m_createActions << a;
    }
    connect(CreatePM, &QMenu::aboutToShow, this, &TLinksFrame::CreatePMPopup);
    CreateBtn->setMenu(CreatePM);

    ResultsPM = new QMenu(this);
    ResultsPM->setObjectName(QStringLiteral("ResultsPM"));
    QAction *open = ResultsPM->addAction(QString(), this, &TLinksFrame::DetailsBtnClick);
    open->setProperty("textNumber", 37);
    QAction *goTo = ResultsPM->addAction(QString(), this, &TLinksFrame::GoToItemBtnClick);
    goTo->setProperty("textNumber", 8508);
    QAction *add = ResultsPM->addAction(QString(), this, &TLinksFrame::AddBtnClick);
    add->setProperty("textNumber", 1138);
    PrintMI = ResultsPM->addAction(QString(), this, &TLinksFrame::PrintMIClick);
    PrintMI->setProperty("textNumber", 3514);
    DeleteMI = ResultsPM->addAction(QString(), this, [this] {
        // Shift is read at the moment the entry is triggered, so holding it while choosing the
        // entry changes what is passed on.
        DeleteMIClick(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
    });
    DeleteMI->setProperty("textNumber", 34);
    DeleteLinkMI = ResultsPM->addAction(QString(), this, &TLinksFrame::DeleteLinkMIClick);
    DeleteLinkMI->setProperty("textNumber", 8587);
    DeleteLinkMI->setShortcut(QKeySequence::Delete);
    DeleteLinkMI->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the action to the frame as well makes the Delete key work while the menu is closed,
    // as long as the focus is in the frame or one of its children.
    addAction(DeleteLinkMI);
    ResultsPM->addSeparator();
    HideCompletedMI = ResultsPM->addAction(QString(), this, &TLinksFrame::HideCompletedMIClick);
    HideCompletedMI->setProperty("textNumber", 1928);
    HideCompletedMI->setCheckable(true);
    ResultsPM->addSeparator();
    PrintListMI = ResultsPM->addAction(QString(), this, &TLinksFrame::PrintListMIClick);
    PrintListMI->setProperty("textNumber", 8604);
    // The entry only shows the key: Ctrl+P recomputes the menu's state first, which a disabled
    // entry's own shortcut would never get to.
    PrintListMI->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PrintListMI->setShortcutContext(Qt::WidgetShortcut);
    auto *printKey = new QAction(this);
    printKey->setShortcut(PrintListMI->shortcut());
    printKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(printKey, &QAction::triggered, this, &TLinksFrame::PrintListMIClick);
    addAction(printKey);
    connect(ItemsVT, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) {
        // The entries' states are brought up to date before the menu shows.
        resultsMenuPopup();
        ResultsPM->popup(ItemsVT->viewport()->mapToGlobal(At));
    });

    SearchTimer = new QTimer(this);
    SearchTimer->setObjectName(QStringLiteral("SearchTimer"));
    SearchTimer->setInterval(500);
    connect(SearchTimer, &QTimer::timeout, this, &TLinksFrame::searchTimerTimer);

    connect(DetailsBtn, &QPushButton::clicked, this, &TLinksFrame::DetailsBtnClick);
    connect(GoToItemBtn, &QPushButton::clicked, this, &TLinksFrame::GoToItemBtnClick);
    connect(AddBtn, &QPushButton::clicked, this, &TLinksFrame::AddBtnClick);
    connect(FindEd, &QLineEdit::textChanged, this, &TLinksFrame::FillList);
    // The ordinary tabs share one set of lists, so moving between them is just a new fill. Going
    // into or out of the trash tab needs other lists and therefore a reload, which also starts the
    // mail search again. Without tabs or an item there is nothing to do.
    connect(QRVLTabControl, &QTabBar::currentChanged, this, [this] {
        if (m_tabModules.isEmpty() || !m_item)
            return;
        const bool trash = CurrentModule() == LinksTrashModule;
        if (trash != m_trashMode)
            LoadReferences(trash, true);
        FillList();
    });
    connect(ItemsVT, &QAbstractItemView::doubleClicked, this, [this] { DetailsBtnClick(); });
    connect(ItemsVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TLinksFrame::UpdateButtons);
    connect(ItemsVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TLinksFrame::UpdateButtons);
}

// Falls back to the tab for all items when no tab is current or the index lies outside
// m_tabModules, as before the first buildTabs.
int TLinksFrame::CurrentModule() const
{
    const int tab = QRVLTabControl->currentIndex();
    return tab >= 0 && tab < m_tabModules.size() ? m_tabModules[tab] : LinksAllTab;
}

// Gives -1 for a module that has no tab, so callers must handle that before using it as an index.
int TLinksFrame::TabOfModule(int Module) const
{
    return int(m_tabModules.indexOf(Module));
}

// Rebuilds the tab bar when the order or the enabled state of the modules has changed, and
// otherwise leaves it untouched, so it is cheap to call often.
void TLinksFrame::buildTabs()
{
    std::array<int, LinksModuleCount> order{};
    std::array<bool, LinksModuleCount> enabled{};
    for (int m = 0; m < LinksModuleCount; ++m) {
        order[size_t(m)] = ModuleOrder[size_t(m)];
        enabled[size_t(m)] = ModuleEnabled[size_t(m)];
    }
    const QList<int> modules = LinksTabModules(order, enabled);
    const int current = CurrentModule();
    if (modules == m_tabModules)
        return;
    // Removing and adding tabs changes the current index. Without the blocker each change would
    // run the handler that reloads and fills, while m_tabModules and the bar disagree.
    const QSignalBlocker block(QRVLTabControl);
    while (QRVLTabControl->count())
        QRVLTabControl->removeTab(0);
    m_tabModules = modules;
    for (int i = 0; i < m_tabModules.size(); ++i)
        QRVLTabControl->addTab(QString());
    updateTabIcons();
    // Returns to the module that was current before. If its tab is gone, TabOfModule gives -1 and
    // max turns that into 0, the first tab.
    QRVLTabControl->setCurrentIndex(std::max(0, TabOfModule(current)));
}

// Icons follow m_tabModules by position, so this must run after the tabs exist. While the
// ModuleIcon service is unset, module tabs get an empty icon.
void TLinksFrame::updateTabIcons()
{
    const auto &moduleIcon = LinkPickerServices().ModuleIcon;
    for (int i = 0; i < m_tabModules.size(); ++i) {
        const int m = m_tabModules[i];
        QIcon icon;
        if (m == LinksAllTab)
            icon = style()->standardIcon(QStyle::SP_FileDialogListView);
        else if (moduleIcon)
            icon = moduleIcon(m);
        QRVLTabControl->setTabIcon(i, icon);
    }
}

void TLinksFrame::saveLayout()
{
    TView *view = ItemsVT->CurrentView();
    // The layout is saved just when the header has as many sections as the view has fields;
    // otherwise widths and positions would be stored against the wrong fields.
    if (view && ItemsVT->header()->count() == view->Fields().Count()) {
        TViewHeaderLayout layout(*view);
        SaveHeaderLayout(ItemsVT->header(), &layout);
    }
}

// Shows another item, or nothing when Item is null. The frame keeps the plain pointer without
// owning it, so the item must stay alive until the next Load or Done. Clearing m_released here
// makes a frame usable again after Done.
void TLinksFrame::Load(TQRVLItem *Item, const QString &EMails, bool StoreOnChange, bool SearchMail)
{
    saveLayout();
    m_released = false;
    m_counts.fill(0);
    // Comes before CurrentModule is asked, because a changed set of modules can move or remove the
    // current tab.
    buildTabs();
    // A reload from the trash tab starts from all items again.
    if (CurrentModule() == LinksTrashModule) {
        const QSignalBlocker block(QRVLTabControl);
        QRVLTabControl->setCurrentIndex(0);
    }
    m_item = Item;
    m_emails = EMails;
    m_readOnly = Item && Item->ReadOnly();
    // Just a stored item reloads its links; an unsaved one keeps those held in memory, which
    // LoadReferences then reads directly.
    if (Item && Item->IsStored())
        Item->NonTextLinks().Load();
    m_storeOnChange = StoreOnChange;
    LoadReferences(CurrentModule() == LinksTrashModule, SearchMail);
    LanguageChanged();
    FillList();
}

void TLinksFrame::freeLists()
{
    // Rows and a pausing fill point into the lists: let go of them first.
    ItemsVT->ClearRows();
    m_lists->Pending.clear();
    m_lists->Added = 0;
    // A fill waiting for its next slice would otherwise go on with an empty pending list and count
    // as finished. The flag makes it collect its rows anew from the new lists.
    if (m_busy)
        m_again = true;
    m_lists->Contacts.reset();
    m_lists->Groups.reset();
    m_lists->Notes.reset();
    m_lists->Events.reset();
    m_lists->ToDos.reset();
    m_lists->PassEntries.reset();
    m_lists->Messages.reset();
}

// Rebuilds everything derived from m_item: first the map from linked id to link kinds, then the
// lists, then the counts. TrashMode selects deleted items instead of live ones, and SearchMail
// decides whether the message search starts.
void TLinksFrame::LoadReferences(bool TrashMode, bool SearchMail)
{
    // One stored setting for each of the modules 0 to 2, named HideCompletedLinks0 to
    // HideCompletedLinks2. A value other than 1 leaves completed items visible.
    for (int m = 0; m < 3; ++m)
        m_hideCompleted[size_t(m)] = ReadDatabaseParam(m_db, QStringLiteral("HideCompletedLinks") +
                                                                 QString::number(m)) == QLatin1String("1");
    m_trashMode = TrashMode;
    // Every reload replaces the lists, so nothing shown may keep pointing into them.
    freeLists();
    m_listsTrashMode = TrashMode;
    m_counts[0] = 0;
    // Just the side about to be loaded is zeroed. The trash tab keeps its number while the live
    // lists reload, and the module tabs keep theirs while the trash is shown.
    if (TrashMode)
        m_counts[LinksTrashModule] = 0;
    else
        std::fill(m_counts.begin() + 1, m_counts.begin() + LinksTrashModule, 0);
    m_search.reset();
    SearchTimer->stop();
    CountLab->clear();
    m_references.clear();
    if (!m_item)
        return;

    // The query comes last so that it is skipped when mail is disabled or there are no addresses;
    // without a mail account no search is started.
    const bool searchable =
        ModuleEnabled[size_t(cmMail)] && !m_emails.isEmpty() &&
        m_db.ReadFieldAsInteger(QStringLiteral("select first 1 idAccount from MailAccountView")) != 0;
    if (searchable) {
        if (SearchMail) {
            m_search = std::make_unique<TMailSearchThread>(m_db, m_emails, TrashMode);
            // Connected before the thread starts, so its report cannot be missed, and queued, so
            // mailFound runs in the thread of the frame, where touching lists and widgets is
            // allowed.
            connect(m_search.get(), &TMailSearchThread::Found, this, &TLinksFrame::mailFound,
                    Qt::QueuedConnection);
            m_animation = 0;
            SearchTimer->start();
            m_search->start();
        }
    }

    // Bits are combined, so an item linked in both directions ends up with lkOwnLink and
    // lkBackLink together. A reference of another direction adds 0, which still creates the entry
    // and so still lists the item.
    const auto addReferences = [this](const TItemReferences &References) {
        for (const TItemReference &r : References) {
            const int bit = r.Direction == rdForward       ? lkOwnLink
                            : r.Direction == rdBackNonText ? lkBackLink
                                                           : 0;
            m_references[r.ID] |= bit;
        }
    };
    // Drops a list left from an earlier load; loadLists takes a non-null pointer to mean that the
    // back links of this item were already read.
    m_backLinking.reset();
    if (m_item->IsStored()) {
        TItemReferences references;
        if (TQRVLItemList *list = m_item->List(); list && !TrashMode && IsItemTypeEnabled(itNote)) {
            // Most linked items are notes holding back links: one statement reads the back links
            // and those notes together.
            TBackLinkRows rows;
            loadBackLinking(list->ItemType(), m_item->idItem(), rows);
            GetReferencesItemsID(*list->DB(), list->ItemType(), m_item->idItem(),
                                 m_item->HasNonTextLinks() ? &m_item->NonTextLinks() : nullptr, references,
                                 false, &rows);
        } else {
            GetReferencesItemsID(*m_item, references, false);
        }
        // An occurrence without references of its own shows those of its series. The test against
        // its own id leaves out the series head, for which the same query would just run again.
        if (references.empty() && m_item->ItemType() == itTask && m_item->idParent() != 0 &&
            m_item->idParent() != m_item->idItem())
            GetReferencesItemsID(m_db, itTask, m_item->idParent(), nullptr, references, false);
        addReferences(references);
    } else {
        // An unsaved item has no rows in the database yet, so just the links in memory count. A
        // link for which ItemURLItemID gives 0 is skipped.
        TLinkList &links = m_item->NonTextLinks();
        for (int i = 0; i < links.Count(); ++i)
            if (const qint64 id = ItemURLItemID(links.Get(i)->Link()); id != 0)
                m_references[id] |= lkOwnLink;
    }
    // References of a note's pages count as the note's own. Entries already found for the note
    // keep their bits, and back links to a page get 0, not lkBackLink.
    if (m_item->ItemType() == itNote) {
        auto *note = static_cast<TNote *>(m_item);
        note->LoadTabs(false);
        for (int i = 0; i < note->Tabs().Count(); ++i) {
            TItemReferences references;
            GetReferencesItemsID(*note->Tabs().Items(i), references, false);
            for (const TItemReference &r : references)
                if (!m_references.contains(r.ID))
                    m_references.insert(r.ID, r.Direction == rdForward ? lkOwnLink : 0);
        }
    }
    // The item never lists itself, even if one of its pages or links points back to it. This must
    // follow all the steps that add references.
    m_references.remove(m_item->idItem());
    loadLists();
    // Until the search reports, the mail tab counts the messages the addresses find beside the
    // linked ones; a message that is both is counted once.
    if (searchable && !TrashMode) {
        // This number is a start value to which updateCounts adds the linked messages. With 3
        // linked messages and 5 others found by address, 5 is stored here and the tab shows 8.
        QList<qint64> linked;
        if (const TMessageList *messages = m_lists->Messages.get())
            for (int i = 0; i < messages->Count(); ++i)
                linked << messages->Get(i)->idItem();
        m_counts[cmMail] = RelatedMessagesCount(m_db, m_emails, linked);
    }
    updateCounts(false);
}

// Creates a list for each enabled kind and loads it by id. It relies on m_references being
// complete and on freeLists having run, since kinds that are disabled keep whatever pointer they
// had.
void TLinksFrame::loadLists()
{
    // The ids of each kind once, in the order of the references.
    QHash<int, QList<qint64>> byKind;
    for (auto it = m_references.cbegin(); it != m_references.cend(); ++it)
        byKind[int(ItemTypeOfID(it.key()))] << it.key();
    const auto ids = [&byKind](TItemType Kind) { return IDListToText(byKind.value(int(Kind))); };
    const bool deleted = m_trashMode;
    auto &l = *m_lists;
    if (IsItemTypeEnabled(itContact)) {
        l.Contacts = std::make_unique<TContactList>(&m_db, false, false, deleted);
        l.Contacts->Load(ids(itContact));
        l.Groups = std::make_unique<TContactList>(&m_db, true, false, deleted);
        l.Groups->Load(ids(itContGroup));
    }
    if (IsItemTypeEnabled(itNote)) {
        QStringList notes = ids(itNote).split(u',', Qt::SkipEmptyParts);
        // A linked page is shown as the note that holds it. A note reached both directly and
        // through a page is added once, and pages of the shown item itself are left out.
        for (const QString &page : ids(itNoteTab).split(u',', Qt::SkipEmptyParts)) {
            const qint64 note = m_db.ReadFieldAsInt64(
                QStringLiteral("select idNote from NoteTabEditView where idNoteTab=:P0"), page.toLongLong());
            if (note > 0 && note != m_item->idItem() && !notes.contains(QString::number(note)))
                notes << QString::number(note);
        }
        // The flag is taken before the move, which leaves m_backLinking null; loadNotes needs it
        // to know that the back links need not be read again.
        const bool backLinking = m_backLinking != nullptr;
        l.Notes = backLinking ? std::move(m_backLinking) : std::make_unique<TNoteList>(&m_db, deleted);
        loadNotes(notes, backLinking);
    }
    if (IsItemTypeEnabled(itTask))
        loadEvents(ids(itTask));
    if (IsItemTypeEnabled(itToDo)) {
        l.ToDos = std::make_unique<TToDoList>(&m_db, deleted);
        l.ToDos->Load(ids(itToDo));
        m_completedToDos = 0;
        for (int i = 0; i < l.ToDos->Count(); ++i)
            m_completedToDos += lfCompleted(l.ToDos->Get(i));
    }
    if (IsItemTypeEnabled(itMessage)) {
        // In trash mode the message list is created but left empty, so the trash shows no mail.
        l.Messages = std::make_unique<TMessageList>(&m_db);
        if (!m_trashMode)
            l.Messages->Load(ids(itMessage));
    }
    if (IsItemTypeEnabled(itPassEntry)) {
        l.PassEntries = std::make_unique<TPassEntryList>(&m_db, deleted);
        l.PassEntries->Load(ids(itPassEntry));
    }
}

// Reads the back links and their notes into m_backLinking, in two halves when the second
// connection is ready: half 0 here and half 1 there. Rows ends up with the link rows of both
// halves, whichever way the read went.
void TLinksFrame::loadBackLinking(TItemType Kind, qint64 ID, TBackLinkRows &Rows)
{
    m_backLinking = std::make_unique<TNoteList>(&m_db, false);
    std::unique_ptr<TNoteList> other;
    TBackLinkRows otherRows;
    const auto shared = m_helper->Share(
        [&](TDB &Helper) {
            other = std::make_unique<TNoteList>(&Helper, false);
            other->LoadBackLinking(Kind, ID, &otherRows, 1);
        },
        [&] { m_backLinking->LoadBackLinking(Kind, ID, &Rows, 0); });
    // Without a ready helper the whole read happens here. From 500 rows on the helper is opened
    // for later loads; with 499 it stays closed, as a split would gain little.
    if (shared == TSecondConnection::TShared::NotReady) {
        m_backLinking->LoadBackLinking(Kind, ID, &Rows);
        if (Rows.size() >= lfHelperRows)
            m_helper->Open();
        return;
    }
    // Half 0 is already in the list and in Rows, so just the half the helper could not deliver is
    // read on the own connection.
    if (shared == TSecondConnection::TShared::TheirsFailed) {
        m_backLinking->LoadBackLinking(Kind, ID, &Rows, 1);
        return;
    }
    Rows.insert(Rows.end(), otherRows.begin(), otherRows.end());
    // A note that links the item twice may come in both halves.
    other->DeleteWhere(
        [this](TQRVLItem *Note) { return m_backLinking->FindItem(Note->idItem()) != nullptr; });
    // Notes that cannot change lists stay behind; the load of the rest reads them by id.
    m_backLinking->TakeItems(*other);
}

bool TLinksFrame::SharesBackLinkReads() const
{
    return m_helper->Ready();
}

// Makes the note list hold the notes in IDs, in that order. A list already filled with back links
// is trimmed, completed by id and then put in order.
void TLinksFrame::loadNotes(const QStringList &IDs, bool BackLinkingLoaded)
{
    TNoteList &notes = *m_lists->Notes;
    // The list may already hold notes from the back link read, so it has to be emptied rather than
    // left as it is.
    if (IDs.isEmpty()) {
        notes.Clear();
        return;
    }
    // Most linked notes hold back links: they come in one statement, and the ids of the batches
    // are only those left (own links, pages' notes).
    if (!BackLinkingLoaded && !m_trashMode && m_item->IsStored() && m_item->List())
        notes.LoadBackLinking(m_item->List()->ItemType(), m_item->idItem());
    // Maps each id to its position, which serves both as the test for notes to keep and as the
    // sort key. The ids 7, 9, 4 give 7 the place 0, 9 the place 1 and 4 the place 2.
    QHash<qint64, int> place;
    for (const QString &id : IDs)
        place.insert(id.toLongLong(), int(place.size()));
    notes.DeleteWhere([&place](TQRVLItem *Note) { return !place.contains(Note->idItem()); });
    QStringList rest;
    for (const QString &id : IDs)
        if (!notes.FindItem(id.toLongLong()))
            rest << id;
    notes.Load(rest.join(u','));
    // In the order of the ids, as a load of them all gives it.
    std::vector<int> order(size_t(notes.Count()));
    // With those ids and a list holding 4, 7, 9, the ranks are 2, 0, 1. Sorting the positions by
    // rank gives 1, 2, 0, and Reorder turns the list into 7, 9, 4.
    std::vector<int> rank(size_t(notes.Count()));
    for (int i = 0; i < notes.Count(); ++i) {
        order[size_t(i)] = i;
        rank[size_t(i)] = place.value(notes.Get(i)->idItem());
    }
    std::stable_sort(order.begin(), order.end(),
                     [&rank](int A, int B) { return rank[size_t(A)] < rank[size_t(B)]; });
    notes.Reorder(order);
}

void TLinksFrame::loadEvents(const QString &IDs)
{
    auto &events = m_lists->Events;
    events = std::make_unique<TTaskList>(&m_db, m_trashMode);
    events->Load(IDs);
    // A series the item links as a whole shows with all its occurrences.
    for (int i = events->Count() - 1; i >= 0; --i) {
        // Running backwards keeps the loop to the events loaded by id: occurrences are appended
        // behind them, and deleting at or beyond the old count shifts nothing still to be visited.
        auto *e = static_cast<TTask *>(events->Get(i));
        // Just a series head that the item itself links is expanded. A head known through a back
        // link alone stays a single row.
        if (e->Repeating() <= 0 || e->idParent() != e->idItem() || !(LinkKind(e->idItem()) & lkOwnLink))
            continue;
        const int before = events->Count();
        events->LoadSerie(e->idParent());
        for (int j = events->Count() - 1; j >= before; --j) {
            auto *o = static_cast<TTask *>(events->Get(j));
            // Drops what the list must not show twice. If events 10 and 12 are referenced and the
            // series of 10 brings 10, 11 and 12, then 11 stays, unless it has Repeating 2, and the
            // other two go as already listed.
            if ((o->Repeating() == 2 && o->idParent() != o->idItem()) || m_references.contains(o->idItem()))
                events->Delete(j);
        }
    }
    // Counted after the series are expanded, so completed occurrences are included.
    m_completedEvents = 0;
    for (int i = 0; i < events->Count(); ++i)
        m_completedEvents += lfCompleted(events->Get(i));
    std::vector<int> order(size_t(events->Count()));
    for (int i = 0; i < events->Count(); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
        return static_cast<TTask *>(events->Get(A))->StartTime() <
               static_cast<TTask *>(events->Get(B))->StartTime();
    });
    events->Reorder(order);
}

// Recomputes the tab numbers from the lists. The mail number is added to rather than set, so a
// call without Reset expects m_counts[cmMail] to hold just the messages that are not in the list.
void TLinksFrame::updateCounts(bool Reset)
{
    m_counts[0] = 0;
    if (Reset) {
        if (m_trashMode)
            m_counts[LinksTrashModule] = 0;
        else
            std::fill(m_counts.begin() + 1, m_counts.begin() + LinksTrashModule, 0);
    }
    const auto size = [](const auto &List) { return List ? List->Count() : 0; };
    auto &l = *m_lists;
    if (m_trashMode) {
        m_counts[LinksTrashModule] = size(l.Contacts) + size(l.Groups) + size(l.Notes) + size(l.Events) +
                                     size(l.ToDos) + size(l.PassEntries);
    } else {
        m_counts[cmContacts] = size(l.Contacts) + size(l.Groups);
        m_counts[cmNotes] = size(l.Notes);
        int events = 0;
        if (l.Events)
            for (int i = 0; i < l.Events->Count(); ++i) {
                const qint64 parent = l.Events->Get(i)->idParent();
                // An event counts when it has no parent or is its own parent. A series head listed
                // with three occurrences therefore adds 1, not 4.
                events += parent == 0 || parent == l.Events->Get(i)->idItem();
            }
        m_counts[cmEvents] = events;
        m_counts[cmToDos] = size(l.ToDos);
        m_counts[cmMail] += size(l.Messages);
        m_counts[cmPasswords] = size(l.PassEntries);
    }
    for (int m = 1; m < LinksModuleCount; ++m)
        m_counts[0] += m_counts[size_t(m)];
}

// Tells whether the current tab shows items of a module. The trash tab mixes all kinds except
// mail, the tab for all items takes everything, and the others take their own module.
bool TLinksFrame::listShown(int Module) const
{
    const int tab = CurrentModule();
    if (tab == LinksTrashModule)
        return Module != cmMail;
    return tab == LinksAllTab || tab == Module;
}

// Starts a fill, or asks the one in progress to start over. The call may return before the rows
// are complete; ListFilled tells when they are.
void TLinksFrame::FillList()
{
    if (m_busy) {
        m_again = true;
        return;
    }
    m_busy = true;
    const int tab = CurrentModule();
    const bool allItems = tab == LinksAllTab || tab == LinksTrashModule;
    TView &view = allItems ? static_cast<TView &>(m_columns->AllItemsView()) : m_columns->ModuleView(tab);
    // The tab's view takes over the header: the one leaving keeps what the user did to its columns.
    if (ItemsVT->CurrentView() != &view)
        saveLayout();
    ItemsVT->SetupColumns(view, allItems ? cmGeneral : tab);
    // Makes the first step collect the rows, so starting and restarting share one path.
    m_again = true;
    fillStep();
}

// Adds rows until the list is complete or FillPauseMs has passed. The time is checked between
// slices, so at least one slice is added per call: 600 rows go in as 250, 250 and 100, with a
// possible pause after the first two.
void TLinksFrame::fillStep()
{
    if (m_released) {
        m_busy = false;
        return;
    }
    auto &l = *m_lists;
    m_fillClock.start();
    do {
        if (m_again) {
            m_again = false;
            ItemsVT->ClearRows();
            l.Pending = pendingRows();
            l.Added = 0;
        }
        const size_t end = std::min(l.Pending.size(), l.Added + lfSliceRows);
        for (; l.Added < end; ++l.Added) {
            TTreeNode *node = ItemsVT->AddRow(l.Pending[l.Added].Item);
            for (TQRVLItem *child : l.Pending[l.Added].Children)
                ItemsVT->AddRow(child, node);
        }
    } while (l.Added < l.Pending.size() && m_fillClock.elapsed() < FillPauseMs);
    if (l.Added < l.Pending.size()) {
        // The rest comes from the event loop, so typing or a reload meanwhile starts over
        // instead of nesting a second fill.
        QTimer::singleShot(0, this, &TLinksFrame::fillStep);
        return;
    }
    // Sorting, captions and buttons wait until all rows are in, so they are done once per fill and
    // not once per slice.
    ItemsVT->SortRows();
    m_busy = false;
    UpdateCaptions();
    UpdateButtons();
    emit ListFilled();
}

// Collects the rows of the current tab after filtering, without touching the view. The result
// holds pointers into the lists and becomes invalid when a list is freed.
std::vector<TLinksFrame::TPendingRow> TLinksFrame::pendingRows()
{
    std::vector<TPendingRow> rows;
    const int tab = CurrentModule();
    const bool trash = tab == LinksTrashModule;
    const QString filter = FindEd->text().toUpper();
    // The range test protects the index, as m_hideCompleted has no entries for the later modules.
    // On those tabs completed items are shown.
    const bool hideCompleted = tab <= cmToDos && m_hideCompleted[size_t(tab)];
    const auto accepted = [&](TQRVLItem *Item) {
        if (hideCompleted && lfCompleted(Item))
            return false;
        // The trash tab ignores the search text. Elsewhere both sides are put in upper case, so
        // the match ignores case.
        return trash || filter.isEmpty() || Item->FullText().toUpper().contains(filter);
    };
    const auto addList = [&](TQRVLItemList *List, int Module) {
        if (!List || !listShown(Module))
            return;
        for (int i = 0; i < List->Count(); ++i)
            if (accepted(List->Get(i)))
                rows.push_back({List->Get(i), {}});
    };
    auto &l = *m_lists;
    addList(l.Contacts.get(), cmContacts);
    addList(l.Groups.get(), cmContacts);
    addList(l.Notes.get(), cmNotes);
    if (l.Events && listShown(cmEvents)) {
        // The two vectors run in parallel: GroupLinkedEvents works on plain values and answers
        // with indexes, which lead back to the items. Filtering comes first, so a hidden event can
        // be neither a row nor a child.
        std::vector<TLinkedEvent> events;
        std::vector<TQRVLItem *> items;
        for (int i = 0; i < l.Events->Count(); ++i) {
            auto *e = static_cast<TTask *>(l.Events->Get(i));
            if (!accepted(e))
                continue;
            items.push_back(e);
            events.push_back({e->idItem(), e->idParent(), e->Repeating(), e->StartTime(),
                              bool(LinkKind(e->idItem()) & lkOwnLink)});
        }
        for (const TLinkedEventRow &row : GroupLinkedEvents(events)) {
            TPendingRow pending{items[size_t(row.Index)], {}};
            for (int child : row.Children)
                pending.Children.push_back(items[size_t(child)]);
            rows.push_back(std::move(pending));
        }
    }
    addList(l.ToDos.get(), cmToDos);
    addList(l.PassEntries.get(), cmPasswords);
    if (!trash)
        addList(l.Messages.get(), cmMail);
    return rows;
}

void TLinksFrame::UpdateCaptions()
{
    // While a mail search runs the label shows its progress and must be left alone.
    if (!SearchTimer->isActive())
        CountLab->clear();
    for (int i = 0; i < m_tabModules.size(); ++i) {
        const int m = m_tabModules[i];
        QString name = LangText(m == LinksAllTab && width() < NarrowWidth ? lfNarrowAllText : lfTabTexts[m]);
        int count = m_counts[size_t(m)];
        // The stored numbers include completed items, so they are taken off here when hidden: 12
        // to-dos with 4 completed show as 8. Switching the setting thus needs no recount.
        if (m == cmEvents && m_hideCompleted[cmEvents])
            count -= m_completedEvents;
        if (m == cmToDos && m_hideCompleted[cmToDos])
            count -= m_completedToDos;
        const QString caption = LinksTabCaption(QStringLiteral("  ") + name, count);
        QRVLTabControl->setTabText(i, caption);
        // Picture-only tabs still tell what they hold.
        QRVLTabControl->setTabToolTip(i, m_tabs->IconsOnly() ? caption.trimmed() : QString());
    }
}

QList<TQRVLItem *> TLinksFrame::selectedItems() const
{
    QList<TQRVLItem *> items;
    for (const QModelIndex &index : ItemsVT->selectionModel()->selectedRows())
        if (TQRVLItem *item = ItemsVT->ItemAt(index))
            items << item;
    return items;
}

// The current row can differ from the selection: it may exist while nothing is selected.
// UpdateButtons takes both into account.
TQRVLItem *TLinksFrame::focusedItem() const
{
    const QModelIndex current = ItemsVT->currentIndex();
    return current.isValid() ? ItemsVT->ItemAt(current) : nullptr;
}

void TLinksFrame::UpdateButtons()
{
    const TLinksButtons b = LinksButtonStates(focusedItem() != nullptr, int(selectedItems().size()),
                                              m_item != nullptr, m_readOnly);
    DetailsBtn->setEnabled(b.Open);
    GoToItemBtn->setEnabled(b.GoTo);
    DeleteMI->setEnabled(b.Delete);
    // Printing also depends on the print services having been filled in; with an empty function
    // the entry stays disabled.
    PrintMI->setEnabled(b.GoTo && bool(CrossViewsPrintServices().QuickPrint));
    PrintListMI->setEnabled(ItemsVT->Model().root()->childCount() > 0 &&
                            bool(CrossViewsPrintServices().PrintList));
    AddBtn->setEnabled(b.Add);
    CreateBtn->setEnabled(b.Add);
}

// Walks the tree with a stack of its own, so occurrences below a series head are found too. During
// a paused fill the rows not yet added are missing, and the result can be null for an item that is
// about to appear.
TTreeNode *TLinksFrame::FindItemNode(qint64 ID) const
{
    std::vector<TTreeNode *> stack{ItemsVT->Model().root()};
    while (!stack.empty()) {
        TTreeNode *node = stack.back();
        stack.pop_back();
        if (node != ItemsVT->Model().root())
            if (TQRVLItem *item = ItemsVT->NodeItem(node); item && item->idItem() == ID)
                return node;
        for (const auto &child : node->children)
            stack.push_back(child.get());
    }
    return nullptr;
}

void TLinksFrame::LanguageChanged()
{
    static constexpr struct
    {
        QPushButton *TLinksFrame::*Button;
        int Text;
    } buttons[] = {{&TLinksFrame::DetailsBtn, 37},
                   {&TLinksFrame::GoToItemBtn, 8508},
                   {&TLinksFrame::AddBtn, 1138},
                   {&TLinksFrame::CreateBtn, 448}};
    for (const auto &b : buttons) {
        (this->*b.Button)->setText(LangText(b.Text));
        (this->*b.Button)->setAccessibleName(LangText(b.Text));
    }
    FindEd->setPlaceholderText(LangText(1982));
    FindEd->setToolTip(LangText(1982));
    FindEd->setAccessibleName(LangText(1982));
    ItemsVT->setAccessibleName(LangText(243));
    // The create actions are listed separately because their menu is empty until it is opened.
    // Separators have no textNumber, read as 0, and are skipped.
    for (const QList<QAction *> &actions : {m_createActions, ResultsPM->actions()})
        for (QAction *a : actions)
            if (const int text = a->property("textNumber").toInt(); text > 0)
                a->setText(LangText(text));
    UpdateCaptions();
}

// Refreshes the tabs first, so a module enabled or disabled meanwhile is reflected in the menu.
// Clearing the menu does not delete the actions, since the frame owns them.
void TLinksFrame::CreatePMPopup()
{
    buildTabs();
    CreatePM->clear();
    for (TItemType kind : LinksCreateKinds(m_tabModules))
        for (QAction *a : m_createActions)
            if (a->data().toInt() == int(kind))
                CreatePM->addAction(a);
}

void TLinksFrame::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    FrameResize();
}

void TLinksFrame::FrameResize()
{
    LanguageChanged();
    m_tabs->SetIconsOnly(width() < NarrowWidth);
    // The captions depend on the look just set: picture-only tabs carry theirs as hints.
    UpdateCaptions();
}

void TLinksFrame::searchTimerTimer()
{
    // The number of dots runs 0, 1, 2, 3 and then 0 again, one step per timer tick of 500 ms.
    CountLab->setText(LangText(8507) + QString(m_animation, u'.'));
    m_animation = (m_animation + 1) % 4;
}

void TLinksFrame::mailFound(const TMailSearchResult &Result)
{
    // A replaced search's notice can still arrive: only the running search's counts.
    if (!m_search || Result.Serial != m_search->Serial() || m_released)
        return;
    // The queued call has its own copy of Result, so the messages remain readable after the search
    // object is gone.
    m_search.reset();
    SearchTimer->stop();
    CountLab->clear();
    if (TMessageList *messages = m_lists->Messages.get()) {
        QSet<qint64> listed;
        for (int i = 0; i < messages->Count(); ++i)
            listed.insert(messages->Get(i)->idItem());
        QList<qint64> found;
        for (const TMessageInfo &info : Result.Messages)
            found << info.idMessage;
        QStringList missing;
        // Messages already listed as links are not loaded again, so a message that is both linked
        // and found has one row.
        for (qint64 id : MessagesStillMissing(listed, found))
            missing << QString::number(id);
        if (!missing.isEmpty()) {
            // The rows point into the list that grows: let go of them first.
            ItemsVT->ClearRows();
            m_lists->Pending.clear();
            m_again = true;
            messages->Load(missing.join(u','));
            addStandInMessages(*messages, Result.Messages);
        }
        if (!m_trashMode)
            m_counts[cmMail] = messages->Count();
        m_counts[0] = 0;
        for (int m = 1; m < LinksModuleCount; ++m)
            m_counts[0] += m_counts[size_t(m)];
    }
    FillList();
    // Sent right after the fill was started, so the rows may still be incomplete; ListFilled marks
    // their completion.
    emit MailMerged();
}

void TLinksFrame::addStandInMessages(TMessageList &Messages, const QList<TMessageInfo> &Found)
{
    // A found message the list cannot load (deleted since the search, or its row unreadable) still
    // gets its row, so the tab's count and its rows agree.
    QSet<qint64> listed;
    for (int i = 0; i < Messages.Count(); ++i)
        listed.insert(Messages.Get(i)->idItem());
    for (const TMessageInfo &info : Found) {
        if (listed.contains(info.idMessage))
            continue;
        listed.insert(info.idMessage);
        TMessage *message = Messages.AddNew();
        message->SetidItem(info.idMessage);
        message->SetCharSet(info.CharSet);
        message->SetSize(1);
        // Last: the setters stamp the change time.
        message->SetLastChanged(info.LastChanged);
        message->SetModified(false);
    }
}

// Releases what depends on the item and the database. Load can bring the frame back to use
// afterwards.
void TLinksFrame::Done()
{
    if (m_released)
        return;
    // Must precede clearing, while the view and its header still belong together.
    saveLayout();
    // From here on a fill waiting in the event loop ends at its next step, and a late search
    // report is ignored.
    m_released = true;
    m_helper->Drop();
    m_again = true;
    m_search.reset();
    SearchTimer->stop();
    ItemsVT->ClearRows();
    m_lists->Pending.clear();
    freeLists();
    m_item = nullptr;
}
