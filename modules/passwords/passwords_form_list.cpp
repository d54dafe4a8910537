// The entry list: its controls, its rebuild (the entries the filters and the search let through,
// in the view's order, the new-entry line's placeholder first), its columns from the view of the
// chosen group, what its cells say, its focus, the sort menu of the card layout and the find box's
// feedback in the label and the status bar.

#include "modules/passwords/passwords_form.h"

#include "modules/passwords/pass_entry_delegate.h"
#include "modules/passwords/pass_tree_rows.h"
#include "modules/passwords/passwords_services.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/list_find_texts.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/list_header.h"
#include "app/widgets/pane_layout.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "modules/passwords/core/password_generator.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/views/contact_views.h"
#include "items/views/search_text_cache.h"
#include "modules/passwords/core/pass_group_rules.h"
#include "modules/passwords/core/pass_list_rules.h"
#include "ui/common/find_row.h"
#include "ui/common/letters_bar.h"
#include "ui/common/letters_bar_logic.h"
#include "ui/common/main_window_services.h"
#include "ui/common/search_edit.h"
#include "ui/common/table_pictures.h"
#include "ui/common/view_header_layout.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

using namespace Passwords;

namespace {

// Text numbers for LangText. Two of the texts hold "%s", which their callers fill with replace(),
// so a translation that loses the mark also loses the column's name or the searched words.
enum : int {
    lstTxtColumnHint = 2320, // Column "%s"
    lstTxtAllEntries = 6801,
    lstTxtNewEntry = 1898,
    lstTxtNewestFirst = 248,
    lstTxtLastUsed = 6856,
    lstTxtChanged = 406,
    lstTxtLetters = 6858,
    lstTxtNothingMatches = 8840, // Nothing matches "%s".
};

// The fields of the find box's field menu: every column but the two shown by pictures.
QList<qint32> lstMenuFields(const TPassEntryView &View)
{
    // The ids come in the order of the view's fields. fillEntryRows searches these fields and puts
    // them in the listing's key, and HighlightsField resolves the find field against the same
    // list, so what is searched and what is marked follow one choice.
    QList<qint32> fields;
    for (int i = 0; i < View.Fields().Count(); ++i) {
        const qint32 id = View.Fields().Get(i)->idField();
        if (id != pfAccess && id != pfAttachments)
            fields << id;
    }
    return fields;
}

// The four fields the card layout's sort menu offers, in its order.
constexpr qint32 lstSortMenuFields[] = {pfTitle, pfLastUsed, pfLastChanged, pfCreated};

} // namespace

// Builds the widgets from the outside in and wires them last. The order matters in places: a view
// gets its selection model from setModel and its header from setHeader, so connections to either
// have to come after those calls. Most handlers test Loading(), because ReloadEntries moves the
// focus, the selection and the columns itself and must not be answered as if the user had done it.
void TPasswordsForm::createLists()
{
    ListsPan = AddSplitPane(Splitter1, QStringLiteral("ListsPan"), QStringLiteral("Splitter2"), Splitter2);

    GroupsVT = NewHeaderlessTree(Splitter2, QStringLiteral("GroupsVT"), GroupsModel);
    GroupsVT->setRootIsDecorated(false);
    GroupsVT->setItemDelegate(new TTreeRowDelegate(GroupsVT));
    // Only the shown text and the text for screen readers are given; for other roles an empty
    // value leaves the choice to the delegate and the view. A row without a group gets the text
    // for all entries.
    GroupsModel->setCellData([](const TTreeNode &Node, int, int Role) -> QVariant {
        if (Role != Qt::DisplayRole && Role != Qt::AccessibleTextRole)
            return {};
        if (TPassGroup *group = RowGroup(&Node))
            return group->Subject();
        return LangText(lstTxtAllEntries);
    });
    Splitter2->addWidget(GroupsVT);

    PassEntriesPan = new QWidget(Splitter2);
    PassEntriesPan->setObjectName(QStringLiteral("PassEntriesPan"));
    auto *entries = SetFlatColumnLayout(PassEntriesPan);
    Splitter3 = new QSplitter(Qt::Horizontal, PassEntriesPan);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    Splitter3->setChildrenCollapsible(true);
    Splitter3->setHandleWidth(ScaleToDPI(3));
    entries->addWidget(Splitter3);
    Splitter2->addWidget(PassEntriesPan);
    // Width gained by the window goes to the entries; the groups keep theirs until the user drags
    // the handle.
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);

    BtnPan = new TLettersBar(Splitter3);
    BtnPan->setObjectName(QStringLiteral("BtnPan"));
    BtnPan->setAccessibleName(LangText(lstTxtLetters));
    // Set before lettersLangsChanged is connected, so taking the value from the settings can't
    // write it straight back to them.
    BtnPan->SetLettersLangs(Settings::Passwords.LettersLangs);
    Splitter3->addWidget(BtnPan);
    EntriesArea = new QWidget(Splitter3);
    EntriesArea->setObjectName(QStringLiteral("EntriesArea"));
    auto *area = new QVBoxLayout(EntriesArea);
    area->setContentsMargins(0, 0, 0, 0);
    Splitter3->addWidget(EntriesArea);
    Splitter3->setStretchFactor(0, 0);
    Splitter3->setStretchFactor(1, 1);
    connect(BtnPan, &TLettersBar::letterClicked, this, [this](QChar Letter) { LetterButtonClick(Letter); });
    connect(BtnPan, &TLettersBar::lettersLangsChanged, this,
            [](const QString &Text) { Settings::Passwords.LettersLangs = Text; });
    ConnectLettersBarSplitter(Splitter3, BtnPan);

    PassEntriesVT = new TListTreeView(EntriesArea);
    PassEntriesVT->setObjectName(QStringLiteral("PassEntriesVT"));
    EntriesModel = new TTreeModel(1, PassEntriesVT);
    PassEntriesVT->setModel(EntriesModel);
    // The list's own header replaces the default one before anything is connected to it:
    // sortClicked and setSortOrderSource below belong to this class, and rebuildEntryColumns casts
    // the view's header back to it.
    auto *header = new TListHeaderView(PassEntriesVT);
    PassEntriesVT->setHeader(header);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    header->setSectionsMovable(true);
    PassEntriesVT->setRootIsDecorated(false);
    // Rows may differ in height, so the view has to ask for each one; with uniform heights Qt
    // would take the first row's height for the whole list.
    PassEntriesVT->setUniformRowHeights(false);
    PassEntriesVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PassEntriesVT->setItemDelegate(new TPassEntryDelegate(this, PassEntriesVT));
    // Without tracking, the view gets mouse moves only while a button is held down.
    PassEntriesVT->setMouseTracking(true);
    PassEntriesVT->setExpandsOnDoubleClick(false);
    area->addWidget(PassEntriesVT, 1);

    // The new-entry line: a one-row list over the entry list's first row (a placeholder there),
    // a sibling of the list rather than its child, so screen readers find it.
    PassEntriesAddNewVT = new TListTreeView(EntriesArea);
    PassEntriesAddNewVT->setObjectName(QStringLiteral("PassEntriesAddNewVT"));
    AddNewModel = new TTreeModel(1, PassEntriesAddNewVT);
    PassEntriesAddNewVT->setModel(AddNewModel);
    PassEntriesAddNewVT->setHeaderHidden(true);
    PassEntriesAddNewVT->setRootIsDecorated(false);
    PassEntriesAddNewVT->setFrameShape(QFrame::NoFrame);
    // Both scroll bars stay hidden, but the horizontal one still works: its value is set from the
    // entry list's bar below, which moves this line sideways together with the columns.
    PassEntriesAddNewVT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PassEntriesAddNewVT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PassEntriesAddNewVT->setSelectionMode(QAbstractItemView::SingleSelection);
    PassEntriesAddNewVT->setItemDelegate(new TPassEntryDelegate(this, PassEntriesAddNewVT));
    PassEntriesAddNewVT->hide();

    // Both models draw on entryCell, which tells the rows apart by their kind. The placeholder and
    // the line above it therefore get the same texts.
    for (TTreeModel *model : {EntriesModel, AddNewModel})
        model->setCellData(
            [this](const TTreeNode &Node, int Column, int Role) { return entryCell(Node, Column, Role); });

    ListSortBtn = new QToolButton(EntriesArea);
    ListSortBtn->setObjectName(QStringLiteral("ListSortBtn"));
    ListSortBtn->setAutoRaise(true);
    ListSortBtn->setPopupMode(QToolButton::InstantPopup);
    ListSortBtn->setText(QStringLiteral("\u21C5"));
    ListSortPM = new QMenu(ListSortBtn);
    ListSortPM->setObjectName(QStringLiteral("ListSortPM"));
    ListSortBtn->setMenu(ListSortPM);
    ListSortBtn->hide();
    // Filled each time it opens, so the ticks, arrows and field names match the view in use at
    // that moment.
    connect(ListSortPM, &QMenu::aboutToShow, this, [this] { fillSortMenu(); });

    connect(PassEntriesVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &Now) { entriesFocusChanged(Now); });
    connect(PassEntriesVT->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (Loading())
            return;
        // The placeholder never stays selected beside entries.
        TTreeNode *root = EntriesModel->root();
        // More than one child means that entries follow the placeholder. Taking it out of the
        // selection raises this signal once more; by then the row is no longer selected, so the
        // nested call goes straight on to the status text.
        if (root->childCount() > 1 && root->child(0)->kind != prEntry) {
            const QModelIndex first = EntriesModel->indexOf(root->child(0));
            if (PassEntriesVT->selectionModel()->isRowSelected(first.row(), first.parent()) &&
                PassEntriesVT->selectionModel()->selectedRows().size() > 1)
                PassEntriesVT->selectionModel()->select(first, QItemSelectionModel::Deselect |
                                                                   QItemSelectionModel::Rows);
        }
        UpdateStatusText();
    });
    connect(GroupsVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &Now, const QModelIndex &Before) {
                const TTreeNode *before = GroupsModel->nodeOf(Before);
                const TTreeNode *now = GroupsModel->nodeOf(Now);
                // Noted even while loading, with 0 for the row of all entries. The new-group line
                // is passed over: going from group 5 to that line and on to group 8 leaves 5 as
                // the previous group.
                if (before && before->kind != gkNewGroupLine) {
                    const TPassGroup *group = RowGroup(before);
                    FPreviousGroupID = group ? group->idItem() : 0;
                }
                // The new-group line only edits; the list stays as it is.
                if (Loading() || FFillingGroups || !now || now->kind == gkNewGroupLine)
                    return;
                // The group's focus has already moved when this runs, so SelectedGroupIDs gives
                // the new selection. Only the user's own moves get here; moves made while the
                // groups are being filled ended at the test above.
                groupsFocusChanging();
                FGroupSelection = SelectedGroupIDs().split(u',', Qt::SkipEmptyParts);
                ReloadEntries(QString(), false);
            });
    connect(header, &TListHeaderView::sortClicked, this,
            [this](int Column, Qt::KeyboardModifiers Modifiers) { headerClicked(Column, Modifiers); });
    // A column without a field gets 0, the value for no sort mark.
    header->setSortOrderSource([this](int Column) {
        const qint32 field = ColumnField(Column);
        return field == 0 ? 0 : SecondarySortOrder(field, FEntryView->SortFields());
    });
    // A width the user drags is the column's own; the new-entry line follows every change.
    connect(header, &QHeaderView::sectionResized, this, [this, header] {
        // FitHeaderColumns resizes sections too, and so does a reload; neither may drop the stored
        // widths. Only a resize from elsewhere clears them, while the new-entry line is brought
        // into step after every one.
        if (!IsFittingHeader(header) && !Loading() && FEntryView->PersistentWidths())
            FEntryView->PersistentWidths()->clear();
        copyColumnsToNewEntryLine();
        placeNewEntryLine();
    });
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (!Loading() && FEntryView->PersistentWidths())
            FEntryView->PersistentWidths()->clear();
        copyColumnsToNewEntryLine();
        PassEntriesAddNewVT->viewport()->update();
    });
    // One way only: the line has no visible bar of its own, so the list leads and the line
    // follows.
    connect(PassEntriesVT->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int Value) { PassEntriesAddNewVT->horizontalScrollBar()->setValue(Value); });
    // A list that changes its width fits its columns again, and the line, the sort button and the
    // empty list's text follow it.
    PassEntriesVT->viewport()->installEventFilter(
        new TEventFilterFunction(this, [this, alive = FAlive](QObject *, QEvent *Event) {
            // The view can still send events while the form is being taken down, so the captured
            // flag is read before any member is touched. Each path returns false, which lets the
            // view handle its own resize as well.
            if (!*alive || Event->type() != QEvent::Resize)
                return false;
            // An empty FColumnFields means cards, whose single column is stretched by the header
            // and needs no fitting. During a reload ReloadEntries does the fitting itself.
            if (!FColumnFields.empty() && !Loading()) {
                TViewHeaderLayout layout(*FEntryView);
                FitHeaderColumns(PassEntriesVT->header(), &layout, PassEntriesVT->viewport()->width(),
                                 PassEntriesAddNewVT->header());
                if (layout.PersistentWidths)
                    FEntryView->EnsurePersistentWidths() = *layout.PersistentWidths;
            }
            placeNewEntryLine();
            updateEmptyText();
            return false;
        }));
}

// The one entry behind the new-entry line, owned by FNewEntryList. It is null until
// prepareNewEntry has run, and that method replaces it, so a pointer to it must not be kept across
// a reload.
TPassEntry *TPasswordsForm::templateEntry() const
{
    return FNewEntryList->Count() > 0 ? FNewEntryList->Get(0) : nullptr;
}

// The number of entries without the placeholder, which can only be the first row. With quick
// adding on, 13 rows give 12, and a lone placeholder gives 0, so an empty search result is
// recognised in either mode.
int TPasswordsForm::EntryCount() const
{
    const TTreeNode *root = EntriesModel->root();
    const int count = root->childCount();
    return count > 0 && root->child(0)->kind != prEntry ? count - 1 : count;
}

// The field shown in a logical column, 0 if there is none. Cards have no column fields, so there
// column 0 counts as the title. Callers have to treat 0 as "no field" and not look it up.
qint32 TPasswordsForm::ColumnField(int Column) const
{
    if (FColumnFields.empty())
        return Column == 0 ? pfTitle : 0;
    return Column >= 0 && Column < int(FColumnFields.size()) ? FColumnFields[size_t(Column)] : 0;
}

// The reverse of ColumnField, giving -1 for a field the table doesn't have. With cards it is -1
// even for the title, since the list of column fields is empty then.
int TPasswordsForm::ColumnOfField(qint32 Field) const
{
    const auto it = std::find(FColumnFields.begin(), FColumnFields.end(), Field);
    return it == FColumnFields.end() ? -1 : int(it - FColumnFields.begin());
}

// Tells whether search matches are marked in a field. A find field of 0 searches everything, so
// every field is marked; otherwise the setting is resolved by SearchedField, as fillEntryRows does
// it.
bool TPasswordsForm::HighlightsField(qint32 Field) const
{
    const int findField = Settings::Passwords.FindField;
    if (findField == 0)
        return true;
    return SearchedField(findField, lstMenuFields(*FEntryView)) == Field;
}

// Replaces the template behind the new-entry line with a fresh one. Three things point down a
// chain: rows to row items, and row items to the entry. They are let go in that order, and
// ReloadEntries relies on FNewEntryRows holding exactly one item afterwards.
void TPasswordsForm::prepareNewEntry()
{
    // The rows that name the old template go before it does.
    AddNewModel->clear();
    TTreeNode *root = EntriesModel->root();
    // The placeholder's row stays for now and only forgets its item; the rebuild that follows in
    // ReloadEntries drops the row. Left as it was, it would point into the row items freed just
    // below.
    if (root->childCount() > 0 && root->child(0)->kind != prEntry)
        root->child(0)->item = nullptr;
    FNewEntryRows.clear();
    FNewEntryColumn = -1;
    FNewEntryList->Clear();
    if (FDB && FDB->Connected())
        FNewEntryList->Fields().LoadAll();
    TPassEntry *entry = FNewEntryList->AddNew();
    try {
        // Made here, so the password is already in the template when the user starts a new entry.
        entry->SetFieldByID(pfPassword, MakeDefaultPassword());
    } catch (const ERandomSourceError &) {
        // Without random bytes the line offers no password rather than a guessable one.
    }
    // Setting the password counts as a change. Both marks are taken back, so that a template
    // nobody has typed into doesn't pass for the user's input.
    entry->SetModified(false);
    entry->SetUserDataModified(false);
    FNewEntryRows.push_back(std::make_unique<TPassEntryRowItem>(entry));
}

// Brings the list up to date in fixed steps: note what to select and where the list was scrolled,
// renew the template, pick the entries, sort them, rebuild the rows, fit the columns, then restore
// selection and scroll position. SelIDs holds ids parted by commas; KeepListed lets those ids stay
// listed although the filters reject them. A call made during a load does nothing.
void TPasswordsForm::ReloadEntries(const QString &SelIDs, bool KeepListed)
{
    if (Loading())
        return;
    // From here to setLoading(false) the handlers for focus, selection and columns stand still. An
    // early return in between would leave them dead and would block every later reload.
    setLoading(true);
    ShowPassEntryTimer->stop();
    // The entries are read again: the next build shows what they hold now.
    FLastDetailBuild = {};
    // An entry to scroll to wins over the ids passed in. With neither, FPendingSelection keeps
    // what entriesFocusChanged noted, so the focused entry is looked for again in the new list.
    if (FScrollToID != 0)
        FPendingSelection = QStringList{QString::number(FScrollToID)};
    else if (!SelIDs.isEmpty())
        FPendingSelection = SelIDs.split(u',', Qt::SkipEmptyParts);
    // Saved only while entries are listed. A search that finds nothing has no position worth
    // keeping, and storing it would lose the place the user had in the full list.
    if (EntryCount() != 0)
        PassEntriesOffset = PassEntriesVT->verticalScrollBar()->value();
    // Rebuilt rows drop their editors; the callers end the user's edits before they rebuild.
    PassEntriesVT->CancelEditNode();
    PassEntriesAddNewVT->CancelEditNode();
    prepareNewEntry();

    bool sorted = false;
    std::vector<TPassEntry *> shown = fillEntryRows(KeepListed, sorted);
    // This has to come before the sort, because loading the view of another group can bring other
    // sort fields. It also sets the column count that the rows and the new-entry line are built
    // for.
    if (PassFieldsChanged) {
        rebuildEntryColumns();
        if (QStringList *widths = FEntryView->PersistentWidths())
            widths->clear();
    }
    std::vector<void *> order(shown.begin(), shown.end());
    // A narrowed listing was cut from one already in order, so it is not sorted again.
    if (!sorted) {
        try {
            FEntryView->SortItems(order);
        } catch (const EConvertError &) {
            // A stored sort key that is no number: the list keeps the entries' own order.
        }
    }
    // fillEntryRows left one text for each shown entry, in the order before sorting. If B, A with
    // texts b, a is sorted to A, B, the hash gives A the old place 1 and B the old place 0, and
    // the texts become a, b. Without a search there are no texts and nothing to move.
    if (!sorted && !FLastListing.Texts.empty()) {
        // The texts follow their entries into the sorted order.
        QHash<const void *, size_t> at;
        at.reserve(qsizetype(shown.size()));
        for (size_t i = 0; i < shown.size(); ++i)
            at.insert(shown[i], i);
        std::vector<QString> texts;
        texts.reserve(order.size());
        for (void *item : order)
            texts.push_back(FLastListing.Texts[at.value(item)]);
        FLastListing.Texts = std::move(texts);
    }
    // Shown must match Texts position by position, since the next narrowing search reads Texts[i]
    // for Shown[i].
    FLastListing.Shown.clear();
    FLastListing.Shown.reserve(order.size());
    for (void *item : order)
        FLastListing.Shown.push_back(static_cast<TPassEntry *>(item));
    FHasEntryIcons = std::any_of(shown.begin(), shown.end(),
                                 [](const TPassEntry *Entry) { return Entry->IconIndex() != -1; });

    const bool quickAdd = Settings::Passwords.QuickAdd;
    TPassEntry *blank = templateEntry();
    // Painting stops until the selection is back, so the user sees neither a half-built list nor
    // one without a focused row.
    PassEntriesVT->setUpdatesEnabled(false);
    EntriesModel->rebuildRows([&](TTreeNode &Root) {
        // Rows of entries still listed in the same order are kept: typing narrows a long list, and
        // its rows are not made again at every key.
        std::vector<std::unique_ptr<TTreeNode>> old = std::move(Root.children);
        Root.children.clear();
        Root.children.reserve(order.size() + 1);
        // The placeholder is made anew each time: the loop below passes over the old one because
        // its kind is not prEntry.
        if (quickAdd) {
            auto node = std::make_unique<TTreeNode>();
            node->parent = &Root;
            node->kind = prNewEntry;
            node->item = FNewEntryRows.front().get();
            Root.children.push_back(std::move(node));
        }
        // Both lists are walked forward once and next never goes back. From old rows A, B, C, D
        // and the new order A, C, D, the rows A, C and D are kept and B is skipped. For D, A only
        // D is kept: reaching it used up the old rows, so A gets a new one. Rows passed over are
        // freed together with old.
        size_t next = 0;
        for (void *item : order) {
            auto *entry = static_cast<TPassEntry *>(item);
            while (next < old.size() && (old[next]->kind != prEntry || RowEntry(old[next].get()) != entry))
                ++next;
            if (next < old.size()) {
                Root.children.push_back(std::move(old[next++]));
                continue;
            }
            auto node = std::make_unique<TTreeNode>();
            node->parent = &Root;
            // FEntryRowItems owns one row item per entry and keeps it between rebuilds, also for
            // entries not listed now. The tree rows hold plain pointers to these items, so an item
            // must not be freed while a row still names it.
            std::unique_ptr<TPassEntryRowItem> &row = FEntryRowItems[entry];
            if (!row)
                row = std::make_unique<TPassEntryRowItem>(entry);
            node->item = row.get();
            Root.children.push_back(std::move(node));
        }
    });
    // The line needs the list's column count before its row is added and before the widths are
    // copied.
    AddNewModel->setColumnCount(EntriesModel->columnCount());
    if (quickAdd && blank) {
        AddNewModel->addItem(AddNewModel->root(), FNewEntryRows.front().get(), prNewEntry);
        blank->SetModified(false);
    }
    PassEntriesAddNewVT->setVisible(quickAdd);
    copyColumnsToNewEntryLine();
    // A hidden list has no dependable width to fit to. When it gets its size, the resize filter
    // set in createLists does the fitting.
    if (!FColumnFields.empty() && PassEntriesVT->isVisible()) {
        TViewHeaderLayout layout(*FEntryView);
        FitHeaderColumns(PassEntriesVT->header(), &layout, PassEntriesVT->viewport()->width(),
                         PassEntriesAddNewVT->header());
        if (layout.PersistentWidths)
            FEntryView->EnsurePersistentWidths() = *layout.PersistentWidths;
    }

    // Still within the load: the focus change made here is ignored by its handler and dealt with
    // once, by the direct call at the end.
    selectAfterReload();
    PassEntriesVT->setUpdatesEnabled(true);
    // An entry asked for by FScrollToID is centred; any other reload goes back to the saved
    // position. The request holds for one reload and is reset just below.
    if (FScrollToID != 0 && PassEntriesVT->currentIndex().isValid())
        PassEntriesVT->scrollTo(PassEntriesVT->currentIndex(), QAbstractItemView::PositionAtCenter);
    else
        PassEntriesVT->verticalScrollBar()->setValue(PassEntriesOffset);
    FScrollToID = 0;
    // The load has to end before the calls below: the find label takes the loading state into
    // account, and entriesFocusChanged would return at once.
    setLoading(false);
    UpdateStatusText();
    updateSortButton();
    placeNewEntryLine();
    // Emptied before entriesFocusChanged, so that an entry that stayed focused counts as new
    // there. With entry 42 still current, "42" is compared with an empty text rather than with
    // "42", the timer starts, and the pane shows the values read again.
    FPendingSelection.clear();
    entriesFocusChanged(PassEntriesVT->currentIndex());
    PassEntriesVT->viewport()->update();
    emit entriesReloaded();
    if (FMergePending && !editing()) {
        // A reload that came while the list was rebuilt is taken in now.
        FMergePending = false;
        // Queued, so the data change is handled after this reload and its caller have finished and
        // not inside them. The mark is cleared first, so one change isn't handled twice.
        QMetaObject::invokeMethod(
            this, [this] { WMDataChanged(); }, Qt::QueuedConnection);
    }
}

// Collects the entries that pass the filters and the search, either from all entries or, if the
// search only got narrower, from the last listing. Sorted tells the caller that the result is in
// the view's order already. It also stores the texts, key and search of this listing;
// ReloadEntries has to add the sorted entries in Shown before the next call.
std::vector<TPassEntry *> TPasswordsForm::fillEntryRows(bool KeepListed, bool &Sorted)
{
    // Group changes that wait are taken in first: the members decide what the list shows.
    if (FDB && FDB->Connected()) {
        // A raised generation stops the last listing from being narrowed: its entries were picked
        // by the old groups, and an entry that has since joined the group would be left out.
        if (PassEntriesChanged && PassGroupsChanged) {
            LoadGroups();
            ++FEntriesGeneration;
        } else if (PassGroupsChanged) {
            LoadGroups();
            Entries().LoadGroupNames();
            ++FEntriesGeneration;
        }
    }
    // Asked for only after LoadGroups, so the group and its members are those just loaded.
    TPassGroup *group = FocusedGroup();
    QSet<qint64> members;
    // The filter keeps pointers to members, search and kept, which are locals of this method, so
    // it must not be used after the method returns.
    TEntryFilter filter;
    filter.AttachmentsOnly = FAttachmentsOnly;
    filter.ModifiedFrom = FModifiedFrom;
    filter.ModifiedTo = FModifiedTo;
    filter.TagFilter = FTagFilter;
    filter.HidePrivate = PrivateHiddenInModule[PasswordsModule];
    if (group) {
        // The ids are turned into a set of numbers once, as every entry is looked up in it.
        // Without a group GroupMembers stays unset, and membership limits nothing.
        const QStringList &ids = group->PassEntries();
        members.reserve(ids.size());
        for (const QString &id : ids)
            members.insert(id.toLongLong());
        filter.GroupMembers = &members;
    }
    // Each group keeps the order the user dragged its entries into.
    if (FDB && FDB->Connected() && FEntryView->SortFields().contains(QStringLiteral("0"))) {
        // The sort field "0" stands for that dragged order. The places are loaded here because
        // ReloadEntries sorts right after this method returns; they belong to the shown group, or
        // to 0 when no group is chosen.
        if (group)
            Entries().LoadItemIndexes(group->idItem(), &group->PassEntries());
        else
            Entries().LoadItemIndexes(0);
    }
    const QString text = FindCB->text();
    const qrvl::TSearchQuery search(text);
    filter.Search = &search;
    QSet<qint64> kept;
    // The ids ReloadEntries has just put into FPendingSelection, so an entry the caller wants
    // selected doesn't vanish because the filters no longer let it through.
    if (KeepListed) {
        for (const QString &id : FPendingSelection)
            kept.insert(id.toLongLong());
        filter.KeepListed = &kept;
    }
    const QList<qint32> menu = lstMenuFields(*FEntryView);
    const qint32 field = SearchedField(Settings::Passwords.FindField, menu);
    // A field of 0 means all menu fields together; otherwise only the one.
    const QList<qint32> fields = field == 0 ? menu : QList<qint32>{field};

    // A search that only narrows the last one (a word typed on, another word added) tests only the
    // entries listed last and keeps their order: typing into a long list stays quick.
    QStringList keyParts{
        QString::number(group ? group->idItem() : 0), QString::number(field),
        FEntryView->SortFields().join(u','),          FTagFilter.join(u','),
        QString::number(FModifiedFrom, 'g', 17),      QString::number(FModifiedTo, 'g', 17),
        QString::number(int(FAttachmentsOnly)),       QString::number(int(filter.HidePrivate))};
    // The key names everything but the search text and the data that decides the result: group,
    // searched field, sort, filters and the view's fields. A filter added later has to go in too,
    // or an old listing would be narrowed under new rules. The dates are written with 17 digits so
    // that two different values never give the same text.
    for (qint32 id : menu)
        keyParts << QString::number(id);
    const QString key = keyParts.join(u';');
    // Every part has to hold. After "ban" left 40 of 2000 entries, "bank" tests just those 40.
    // Going back to "ba" can match more than the last listing holds, so all 2000 are tested again.
    const bool narrowing = !KeepListed && FLastListing.Valid &&
                           FLastListing.Generation == FEntriesGeneration && FLastListing.Key == key &&
                           SearchNarrows(FLastListing.Text, text);

    std::vector<TPassEntry *> shown;
    std::vector<QString> texts;
    const bool searching = !search.IsEmpty();
    // Tests one entry. Known is its text from the last listing; without it the text comes from
    // FSearchTexts, with searchedText as the source. When nothing is searched, upper may stay
    // null, so the lambda passed to EntryIsListed may only be called for a term of the search.
    const auto test = [&](TPassEntry *Entry, const QString *Known) {
        const QString *upper = Known;
        if (searching && !upper)
            upper = &FSearchTexts->UpperText(*Entry, field, [&] { return searchedText(*Entry, fields); });
        if (!EntryIsListed(*Entry, filter, [upper](const QString &Term) { return upper->contains(Term); }))
            return;
        // Both lists grow together, so place i means the same entry in each. With an empty search
        // the texts stay empty.
        shown.push_back(Entry);
        if (searching)
            texts.push_back(*upper);
    };
    if (narrowing) {
        const size_t count = FLastListing.Shown.size();
        // The last listing has texts only if it was a search. After an empty search with 40
        // entries there are 0 texts, so each entry's text is fetched this time.
        const bool known = FLastListing.Texts.size() == count;
        shown.reserve(count);
        for (size_t i = 0; i < count; ++i)
            test(FLastListing.Shown[i], known ? &FLastListing.Texts[i] : nullptr);
    } else {
        TPassEntryList &list = Entries();
        shown.reserve(size_t(list.Count()));
        for (int i = 0; i < list.Count(); ++i)
            test(list.Get(i), nullptr);
    }
    // The last listing was stored in sorted order and the loop kept that order. The sort fields
    // are part of the key, so it is still the right one.
    Sorted = narrowing;
    // Replaced only after the loop, because the narrowing test reads the old texts through
    // pointers into this list.
    FLastListing.Texts = std::move(texts);
    FLastListing.Key = key;
    FLastListing.Text = text;
    FLastListing.Generation = FEntriesGeneration;
    // Kept entries are no match; a listing that holds them is not narrowed again.
    FLastListing.Valid = !KeepListed;
    return shown;
}

// Joins the given fields into the one text that the search terms are looked for in.
QString TPasswordsForm::searchedText(TPassEntry &Entry, const QList<qint32> &Fields) const
{
    // Every searched field's text as the list shows it, apart, so no term matches across two
    // fields. Masked values show only their mask, which nobody searches for.
    const TPassEntryFieldList &definitions = Entry.Fields();
    QString text;
    for (qint32 field : Fields) {
        const int index = definitions.IndexOfField(field, false);
        if (index >= 0 && definitions.Get(index)->Masked())
            continue;
        // Each field ends with a separator character. The title "Mail" and the user name "box" are
        // kept apart, so "lbo" does not match across them.
        text += FEntryView->GetFieldText(&Entry, field, false);
        text += QChar(0x1F);
    }
    return text;
}

// Restores the selection after a rebuild: the ids in FPendingSelection, else the entry the view
// remembers, else the first one. It doesn't scroll, since ReloadEntries decides on the position
// afterwards.
void TPasswordsForm::selectAfterReload()
{
    TTreeNode *root = EntriesModel->root();
    if (root->childCount() == 0)
        return;
    // The rows of the ids to select, found in one pass over the rows (a long list would be walked
    // once per id otherwise); the first id's row becomes the current one.
    QHash<qint64, int> wanted;
    // An id given twice keeps its first place; text that is no number reads as 0 and is left out.
    for (int i = 0; i < FPendingSelection.size(); ++i)
        if (const qint64 id = FPendingSelection[i].trimmed().toLongLong(); id != 0 && !wanted.contains(id))
            wanted.insert(id, i);
    const qint64 remembered = FEntryView->SelectedID();
    QItemSelection selection;
    int currentRow = -1;
    int currentRank = int(wanted.size());
    int rememberedRow = -1;
    for (int row = 0; row < root->childCount(); ++row) {
        const TTreeNode *node = root->child(row);
        const TPassEntry *entry = node->kind == prEntry ? RowEntry(node) : nullptr;
        if (!entry)
            continue;
        const qint64 id = entry->idItem();
        if (id == remembered)
            rememberedRow = row;
        const auto it = wanted.constFind(id);
        if (it == wanted.constEnd())
            continue;
        const QModelIndex index = EntriesModel->indexOf(node);
        // The range reaches from the first column to the last, hidden ones included. The table
        // selects single cells, so a row counts as selected only if all its cells are.
        selection.select(index, index.siblingAtColumn(EntriesModel->columnCount() - 1));
        if (it.value() < currentRank) {
            currentRank = it.value();
            currentRow = row;
        }
    }
    QItemSelectionModel *model = PassEntriesVT->selectionModel();
    if (currentRow >= 0) {
        // The focus moves first and leaves the selection alone; the collected rows then replace
        // whatever was selected. A focus change that also selected would put its own single row in
        // their place.
        model->setCurrentIndex(EntriesModel->indexOf(root->child(currentRow)), QItemSelectionModel::NoUpdate);
        model->select(selection, QItemSelectionModel::ClearAndSelect);
        return;
    }
    // Nothing asked is listed: the remembered entry, else the first entry past the placeholder.
    int row = rememberedRow;
    // With a placeholder the first entry is row 1, without one it is row 0. If the placeholder is
    // alone the result is -1 and nothing gets the focus, so an empty list doesn't move the user
    // into the new-entry line.
    if (row < 0)
        row = root->child(0)->kind != prEntry ? (root->childCount() > 1 ? 1 : -1) : 0;
    if (row < 0)
        return;
    model->setCurrentIndex(EntriesModel->indexOf(root->child(row)),
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Sets up the list for the view of the focused group, as cards or as a table. It runs inside
// ReloadEntries, whose loading state keeps the section moves and resizes made here from being
// taken for the user's. Both ways out clear PassFieldsChanged, or the columns would be rebuilt at
// every reload.
void TPasswordsForm::rebuildEntryColumns()
{
    TPassGroup *group = FocusedGroup();
    if (FDB && FDB->Connected())
        FEntryView->Load(group ? group->idItem() : 0);
    // An empty list is also the sign for cards that ColumnField, entryCell and the fitting code go
    // by, so it stays empty when the card branch returns.
    FColumnFields.clear();
    // The search texts were made from the fields of the view before, and another view may show
    // other ones.
    FSearchTexts->Clear();
    auto *header = static_cast<TListHeaderView *>(PassEntriesVT->header());
    if (CardMode()) {
        // Two-line cards: one cell per entry, no header, nothing edited in place.
        EntriesModel->setColumnCount(1);
        EntriesModel->setHeaderTexts({});
        PassEntriesVT->setHeaderHidden(true);
        PassEntriesVT->setSelectionBehavior(QAbstractItemView::SelectRows);
        header->setStretchLastSection(true);
        PassEntriesVT->setEditTriggers(QAbstractItemView::NoEditTriggers);
        PassFieldsChanged = false;
        return;
    }
    QStringList texts, hints;
    const TFieldList &fields = FEntryView->Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const qint32 id = fields.Get(i)->idField();
        FColumnFields.push_back(id);
        const QString name = FEntryView->GetFieldName(id);
        // The two picture columns get no text, only an image below. Their tooltips still name the
        // field.
        texts << (id == pfAccess || id == pfAttachments ? QString() : name.toUpper());
        hints << LangText(lstTxtColumnHint).replace(QLatin1String("%s"), name);
    }
    EntriesModel->setColumnCount(int(FColumnFields.size()));
    EntriesModel->setHeaderTexts(texts);
    EntriesModel->setHeaderToolTips(hints);
    const bool dark = PassEntriesVT->darkTheme();
    for (int i = 0; i < int(FColumnFields.size()); ++i) {
        const qint32 id = FColumnFields[size_t(i)];
        // Every column is set, also those without a picture: an empty value takes away an image
        // left there by the previous view.
        EntriesModel->setHeaderImage(
            i, id == pfAccess        ? QVariant(QIcon(TableIconPixmap(TablePicture::picPrivate, dark)))
               : id == pfAttachments ? QVariant(QIcon(TableIconPixmap(TablePicture::picAttachment, dark)))
                                     : QVariant());
    }
    PassEntriesVT->setHeaderHidden(false);
    PassEntriesVT->setSelectionBehavior(QAbstractItemView::SelectItems);
    header->setStretchLastSection(false);
    // A click on the focused cell or F2 edits it; typed characters are handled by the window.
    PassEntriesVT->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    for (int i = 0; i < int(FColumnFields.size()); ++i) {
        // Column i is the view's field i, because FColumnFields was filled in that order. Only the
        // header's visual order differs from it.
        const TField *field = fields.Get(i);
        // The second password stays out of the table: the entry's pane shows it.
        PassEntriesVT->setColumnHidden(i, !field->Visible() || field->idField() == pfSecondPassword);
        // A width of 0 means none is stored, and the column keeps the one it has.
        if (field->Width() > 0)
            PassEntriesVT->setColumnWidth(i, field->Width());
    }
    // The header's order is the view's.
    std::vector<std::pair<int, int>> order;
    // A field without a stored place uses its own number. Places 2, 0 and -1 for columns 0, 1 and
    // 2 give the pairs (2,0), (0,1) and (2,2), which sort to the columns 1, 0, 2.
    for (int i = 0; i < int(FColumnFields.size()); ++i)
        order.emplace_back(fields.Get(i)->Index() < 0 ? i : fields.Get(i)->Index(), i);
    std::stable_sort(order.begin(), order.end());
    // Filled from the left: each move puts one section in its final place, and later moves touch
    // only sections to the right of it. The section's visual index is asked for each time, since
    // earlier moves shift it.
    for (int visual = 0; visual < int(order.size()); ++visual)
        header->moveSection(header->visualIndex(order[size_t(visual)].second), visual);
    // The sign of the sort field holds the direction, negative for descending. No arrow is shown
    // if nothing is sorted or if the view has no column for the field.
    const int primary = FEntryView->SortField();
    const int column = ColumnOfField(std::abs(primary));
    header->setSortIndicatorShown(primary != 0 && column >= 0);
    if (primary != 0 && column >= 0)
        header->setSortIndicator(column, primary < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    PassFieldsChanged = false;
}

// Makes the new-entry line's columns match the list's in number, visibility, width and order, so
// that its cells stand exactly above those of the entries. It is called after each change to the
// list's header.
void TPasswordsForm::copyColumnsToNewEntryLine()
{
    if (AddNewModel->columnCount() != EntriesModel->columnCount())
        AddNewModel->setColumnCount(EntriesModel->columnCount());
    QHeaderView *from = PassEntriesVT->header();
    QHeaderView *to = PassEntriesAddNewVT->header();
    for (int c = 0; c < EntriesModel->columnCount(); ++c) {
        PassEntriesAddNewVT->setColumnHidden(c, PassEntriesVT->isColumnHidden(c));
        PassEntriesAddNewVT->setColumnWidth(c, PassEntriesVT->columnWidth(c));
    }
    for (int visual = 0; visual < from->count(); ++visual) {
        const int logical = from->logicalIndex(visual);
        // Sections already in place are left alone. Going from left to right, a move never
        // disturbs the places done before.
        if (to->visualIndex(logical) != visual)
            to->moveSection(to->visualIndex(logical), visual);
    }
    to->setStretchLastSection(from->stretchLastSection());
}

// Lays the new-entry line over the placeholder, or hides it when there is no placeholder. It has
// to run again whenever the list's size, rows or columns change.
void TPasswordsForm::placeNewEntryLine()
{
    // The button comes first, because the line's width below depends on whether it shows and how
    // wide it is.
    updateSortButton();
    TTreeNode *root = EntriesModel->root();
    if (!Settings::Passwords.QuickAdd || root->childCount() == 0 || root->child(0)->kind == prEntry) {
        PassEntriesAddNewVT->hide();
        return;
    }
    // The line stays at the top of the list (below the header); the placeholder keeps its room
    // free while the list is scrolled to the top.
    const int height = PassEntriesAddNewVT->sizeHintForRow(0) > 0 ? PassEntriesAddNewVT->sizeHintForRow(0)
                                                                  : ListRowHeight + ScaleToDPI(4) + 3;
    // The line is a child of EntriesArea and not of the list, so the corner of the list's viewport
    // is converted to that widget's coordinates.
    const QPoint topLeft = PassEntriesVT->viewport()->mapTo(EntriesArea, QPoint(0, 0));
    int width = PassEntriesVT->viewport()->width();
    if (ListSortBtn->isVisible())
        width -= ListSortBtn->width() + ScaleToDPI(4);
    PassEntriesAddNewVT->setGeometry(topLeft.x(), topLeft.y(), std::max(0, width), height);
    PassEntriesAddNewVT->show();
    // Siblings overlap in stacking order. The line is raised over the list, then the button over
    // the line; the other way round the line could cover the button.
    PassEntriesAddNewVT->raise();
    if (ListSortBtn->isVisible())
        ListSortBtn->raise();
}

// Shows the sort button with cards only, as they have no header to click, and puts it at the
// list's right edge. Its hint names the current sort and is also what a screen reader reads, since
// the button's own text is just an arrow sign.
void TPasswordsForm::updateSortButton()
{
    const bool card = CardMode();
    ListSortBtn->setVisible(card);
    if (!card)
        return;
    const int sort = FEntryView->SortField();
    const QString name = FEntryView->GetFieldName(std::abs(sort));
    ListSortBtn->setToolTip(SortButtonHint(sort, name));
    ListSortBtn->setAccessibleName(ListSortBtn->toolTip());
    const QPoint topRight =
        PassEntriesVT->viewport()->mapTo(EntriesArea, QPoint(PassEntriesVT->viewport()->width(), 0));
    const QSize size = ListSortBtn->sizeHint();
    // With a list 400 wide, a button of 24 and no scaling, the left edge is 400 - 4 - 24 = 372.
    // placeNewEntryLine cuts its line to the same 372, so the two meet without overlapping.
    ListSortBtn->setGeometry(topRight.x() - ScaleToDPI(4) - size.width(), ScaleToDPI(6), size.width(),
                             size.height());
    ListSortBtn->raise();
}

// Builds the card layout's sort menu from scratch, with the current sort ticked.
void TPasswordsForm::fillSortMenu()
{
    ListSortPM->clear();
    const int sort = FEntryView->SortField();
    for (qint32 field : lstSortMenuFields) {
        QString caption;
        switch (field) {
        case pfCreated:
            caption = LangText(lstTxtNewestFirst);
            break;
        case pfLastUsed:
            caption = LangText(lstTxtLastUsed);
            break;
        case pfLastChanged:
            caption = LangText(lstTxtChanged);
            break;
        default:
            caption = FEntryView->GetFieldName(field);
            break;
        }
        const bool ticked = std::abs(sort) == field;
        // The arrow gives the direction of the ticked sort, down for a negative field. The
        // creation date goes without, as its caption already names the direction.
        if (ticked && field != pfCreated)
            caption += sort < 0 ? QStringLiteral(" \u2193") : QStringLiteral(" \u2191");
        QAction *item = ListSortPM->addAction(caption);
        item->setCheckable(true);
        item->setChecked(ticked);
        connect(item, &QAction::triggered, this, [this, field] { sortMenuClicked(field); });
    }
}

// From the title ascending, choosing the title again gives descending; choosing "last used" then
// gives that date descending. Choosing "newest first" twice leaves it as it is.
void TPasswordsForm::sortMenuClicked(qint32 Field)
{
    const int sort = FEntryView->SortField();
    // The title sorts from A, the dates newest first; choosing the sort again turns it around,
    // except "newest first", which stays what it says.
    if (std::abs(sort) != Field || Field == pfCreated)
        FEntryView->SetSortField(Field == pfTitle ? Field : -Field);
    else
        FEntryView->SetSortField(-sort);
    try {
        FEntryView->Store();
    } catch (const EViewError &) {
        // More sort fields than the stored view holds: the list still sorts by all of them.
    }
    // The selected entries are handed over so they stay selected in the new order. The sort fields
    // are part of the listing's key, so this reload can't take the narrowing path and does sort.
    ReloadEntries(SelectedEntryIDs(false), false);
}

// Gives the text, accessible text and tooltip of a cell for both the list and the new-entry line.
// Rows come in three sorts: the line at rest shows its prompt, the line in use shows the template,
// and the others show their entry. The row's kind is tested before its entry, because the
// placeholder has to answer while its item is null.
QVariant TPasswordsForm::entryCell(const TTreeNode &Node, int Column, int Role) const
{
    if (Role != Qt::DisplayRole && Role != Qt::AccessibleTextRole && Role != Qt::ToolTipRole)
        return {};
    TPassEntry *entry = RowEntry(&Node);
    if (IsNewEntryKind(Node.kind)) {
        // The line at rest says what it is for in its first text column; in use it shows the
        // template's values as an entry's.
        if (Role == Qt::ToolTipRole)
            return {};
        if (Node.kind == prNewEntry) {
            // The visible columns are gathered in the order the user sees, not in logical order,
            // so the prompt moves along when columns are dragged or hidden. FirstTextColumn
            // answers with a place in this list, and columns turns that back into the logical
            // column.
            QList<qint32> visible;
            QList<int> columns;
            const QHeaderView *header = PassEntriesVT->header();
            for (int v = 0; v < header->count(); ++v) {
                const int logical = header->logicalIndex(v);
                if (!PassEntriesVT->isColumnHidden(logical)) {
                    visible << ColumnField(logical);
                    columns << logical;
                }
            }
            const int first = FirstTextColumn(visible);
            // Without a suitable column the lookup gives -1, which equals no column, so the prompt
            // isn't shown.
            const bool prompt = FColumnFields.empty() ? Column == 0 : columns.value(first, -1) == Column;
            return prompt ? QVariant(LangText(lstTxtNewEntry)) : QVariant(QString());
        }
    }
    if (!entry)
        return {};
    const bool showMasked = Settings::Passwords.ShowPassField;
    if (FColumnFields.empty()) {
        // The card: the title, then the web address or user name.
        if (Role == Qt::ToolTipRole)
            return Settings::Options.DisableTooltips ? QVariant() : QVariant(entry->FullText());
        // One cell carries both parts. "Mail" and "user1" give "Mail  user1", and without a title
        // the second part stands alone.
        const QString title = entry->Subject().trimmed();
        const QString second = CardSecondLine(entry->GetFieldByID(pfURL), entry->GetFieldByID(pfUserName));
        if (title.isEmpty())
            return second;
        return second.isEmpty() ? title : title + QStringLiteral("  ") + second;
    }
    const qint32 field = ColumnField(Column);
    if (Role == Qt::ToolTipRole) {
        if (Settings::Options.DisableTooltips || field == pfAccess || field == pfAttachments)
            return {};
        const QString text = TPassEntryDelegate::CellText(*entry, field, showMasked, *FEntryView);
        // A masked value gets no tooltip, since one would only repeat the mask.
        return text == MaskedListText() ? QVariant() : QVariant(text);
    }
    return TPassEntryDelegate::CellText(*entry, field, showMasked, *FEntryView);
}

// The listed entries in row order without the placeholder. A place in this list is therefore one
// less than the row number while the placeholder shows, and must not be used as a row.
std::vector<TPassEntry *> TPasswordsForm::ShownEntries() const
{
    std::vector<TPassEntry *> shown;
    const TTreeNode *root = EntriesModel->root();
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->kind == prEntry)
            if (TPassEntry *entry = RowEntry(root->child(i)))
                shown.push_back(entry);
    return shown;
}

TTreeNode *TPasswordsForm::EntryNode(qint64 ID) const
{
    return FindNodeByID(PassEntriesVT, ID);
}

// Reacts to a move of the focus: onto the placeholder it opens the new-entry line, onto an entry
// it schedules the pane. ReloadEntries also calls it directly, because moves during a load are
// ignored here.
void TPasswordsForm::entriesFocusChanged(const QModelIndex &Now)
{
    if (Loading() || !isVisible())
        return;
    const TTreeNode *node = EntriesModel->nodeOf(Now);
    if (node && IsNewEntryKind(node->kind)) {
        // Arrow keys onto the placeholder move into the new-entry line.
        const int column = Now.column();
        // Queued, so the view finishes its own handling of the key before the focus goes
        // elsewhere. By then things may have changed, so the row is looked up again, and the line
        // opens only if the list still has the keyboard focus.
        QMetaObject::invokeMethod(
            this,
            [this, column] {
                const TTreeNode *current = EntriesModel->nodeOf(PassEntriesVT->currentIndex());
                if (current && IsNewEntryKind(current->kind) && PassEntriesVT->hasFocus())
                    startNewEntry(column, true);
            },
            Qt::QueuedConnection);
        return;
    }
    TPassEntry *entry = FocusedEntry();
    // The pane goes on showing the entry left until its timer: not a secret revealed there.
    if (!entry || entry->idItem() != FShownEntryID)
        maskDetailSecrets();
    const QString id = entry ? QString::number(entry->idItem()) : QString();
    // An entry already noted doesn't start the timer again. A new one restarts it, so running
    // through the list with an arrow key puts off building the pane at each step. The id noted
    // here is also what the next reload selects if it is given no other.
    if (id != FPendingSelection.join(u',')) {
        ShowPassEntryTimer->start();
        FPendingSelection = id.isEmpty() ? QStringList() : QStringList{id};
    }
}

// Shows the number of entries found beside the find box. The toolbar's callback is optional and is
// tested before the call.
void TPasswordsForm::UpdateFindLabel()
{
    ShowFindLabel(*FindLbl, FindLabel(FindCB->text(), Loading(), EntryCount()));
    if (PasswordsServices().ModuleToolbarChanged)
        PasswordsServices().ModuleToolbarChanged();
}

// Brings everything that depends on the number of listed or selected entries up to date: find
// label, find box, status bar and the empty list's text. It runs after each reload and each change
// of the selection.
void TPasswordsForm::UpdateStatusText()
{
    UpdateFindLabel();
    MarkSearchNotFound(*FindCB, EntryCount() == 0 && !FindCB->text().trimmed().isEmpty());
    // selectedRows counts only rows whose cells are all selected, so a single marked cell in the
    // table is not a selected entry.
    const int selected = int(PassEntriesVT->selectionModel()->selectedRows().size());
    FStatusText = ListStatusText(EntryCount(), selected, Settings::Statusbar.ItemsInViewShow,
                                 Settings::Statusbar.SelectedInViewShow);
    // The status bar is shared with the rest of the main window, so a hidden form only keeps its
    // text in FStatusText.
    if (isVisible() && MainWindowServices().SetStatusText)
        MainWindowServices().SetStatusText(passStatusItemsPanel, FStatusText);
    updateEmptyText();
}

// The text appears only if a search finds nothing. A group that is simply empty shows none, and
// blanks in the find box don't count as a search.
void TPasswordsForm::updateEmptyText()
{
    const QString search = FindCB->text().trimmed();
    const bool shown = !search.isEmpty() && EntryCount() == 0;
    EmptyLbl->setVisible(shown);
    if (!shown)
        return;
    EmptyLbl->setText(LangText(lstTxtNothingMatches).replace(QLatin1String("%s"), search));
    QPalette look = EmptyLbl->palette();
    // Colour and font are taken from the list each time, so the text follows a change of either.
    look.setColor(QPalette::WindowText, PassEntriesVT->palette().color(QPalette::Disabled, QPalette::Text));
    EmptyLbl->setPalette(look);
    EmptyLbl->setFont(PassEntriesVT->font());
    // Below the new-entry line, whether it shows or not.
    const int line = ListRowHeight + ScaleToDPI(4) + 2;
    const int width = std::max(0, PassEntriesVT->viewport()->width() - 2 * ScaleToDPI(10));
    // Without scaling, a viewport 300 wide gives a label 280 wide that starts at 10, with the same
    // margin on both sides. A list narrower than the margins gives 0 rather than a negative width.
    EmptyLbl->setGeometry(ScaleToDPI(10), ScaleToDPI(20) + line, width, EmptyLbl->sizeHint().height());
}

// Jumps to the entry that belongs to a letter, judged by the field the list is sorted by, or by
// the title if it has no sort field. The direction is passed on because in a descending list the
// letters run backwards.
void TPasswordsForm::LetterButtonClick(QChar Letter)
{
    const std::vector<TPassEntry *> shown = ShownEntries();
    if (shown.empty())
        return;
    const int sort = FEntryView->SortField();
    const qint32 field = std::abs(sort);
    const int target = LetterJumpTarget(
        int(shown.size()),
        [&](int Row) {
            return FEntryView->GetFieldText(shown[size_t(Row)], field == 0 ? pfTitle : field, false);
        },
        Letter, sort > 0);
    if (target < 0)
        return;
    // The target is a place among the shown entries, which is not the row number while the
    // placeholder is there, so the row is found by the entry's id.
    TTreeNode *node = EntryNode(shown[size_t(target)]->idItem());
    if (!node)
        return;
    const QModelIndex index = EntriesModel->indexOf(node);
    PassEntriesVT->selectionModel()->clearSelection();
    PassEntriesVT->setFocus(Qt::OtherFocusReason);
    // Centred before the focus moves: making a row current scrolls only as far as needed to show
    // it, so it stays in the middle.
    PassEntriesVT->scrollTo(index, QAbstractItemView::PositionAtCenter);
    PassEntriesVT->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
}
