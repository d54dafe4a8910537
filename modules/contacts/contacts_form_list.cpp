// The contact list: its refresh (the visibility test over every contact, in slices on long lists,
// a newer refresh starting the pass over), its columns from the view of the chosen group, its
// cells, its focus and the find box's feedback in the label and the status bar.

#include "modules/contacts/contacts_form.h"
#include "modules/contacts/contacts_form_fill.h"

#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/contacts_services.h"
#include "modules/contacts/core/contact_filter_rules.h"
#include "modules/contacts/core/contacts_layout_rules.h"
#include "modules/contacts/core/sliced_scan.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/list_find_texts.h"
#include "app/widgets/list_header.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/templates.h"
#include "items/modules/contact_fields.h"
#include "items/views/contact_views.h"
#include "items/views/tree_views.h"
#include "ui/common/search_edit.h"
#include "ui/common/table_pictures.h"
#include "ui/common/find_row.h"
#include "ui/common/view_header_layout.h"
#include "ui/common/view_load_threads.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>

#include <optional>

// Fills the contact list and answers what its rows, label and status text show. A refresh prepares
// a fill, scans the source list slice by slice on the event loop, publishes the rows found so far
// and then finishes with columns, selection and scroll position. The state of a running fill lives
// in FFill, and FColumnFields ties the column numbers to field ids for the cells, the captions and
// the sort mark. Requests that arrive during a fill or a store are noted in pending members and
// taken up later.
std::function<qint64()> TContactsForm::FillClock;

namespace {

enum : int {
    lstTxtStatuses = 239,
    lstTxtColumnHint = 2320, // Column "%s"
};

} // namespace

namespace {

// The fields of the find box's field menu: every column but the two shown by pictures.
QList<qint32> menuFields(const TContactView &View)
{
    QList<qint32> fields;
    for (int i = 0; i < View.Fields().Count(); ++i) {
        const qint32 id = View.Fields().Get(i)->idField();
        if (id != ContactField::Access && id != ContactField::Attachments)
            fields << id;
    }
    return fields;
}

} // namespace

// SelectIDs is a comma-separated list of contact ids. The call ends in one of three ways: noted
// for after a store, noted for the running pass, or a new fill whose first slice runs before the
// call returns. ShowSelected keeps the contacts of those ids in the list even when they fail the
// filters.
void TContactsForm::RefreshContacts(const QString &SelectIDs, bool ShowSelected)
{
    ShowContactsTimer->stop();
    if (FStoringLists > 0) {
        // Ids are kept when the caller gave some, so a later plain refresh does not wipe out the
        // selection an earlier one asked for.
        FRefreshAfterStore = true;
        if (!SelectIDs.isEmpty()) {
            FPendingSelectIDs = SelectIDs;
            FPendingShowSelected = ShowSelected;
        }
        return;
    }
    if (Loading()) {
        // The pass under way starts over with the later request's contacts to select.
        FReloadRequested = true;
        if (!SelectIDs.isEmpty()) {
            FPendingSelectIDs = SelectIDs;
            FPendingShowSelected = ShowSelected;
        }
        return;
    }
    UpdateQuickFilterButtons();
    setLoading(true);
    FPendingSelectIDs.clear();
    FPendingShowSelected = false;
    FReloadRequested = false;
    FRefreshAfterStore = false;
    // The filter is emptied first, so a group without a template of its own does not inherit the
    // filter of the group shown before. Templates are found by the group's id as text: group 12
    // looks up "12".
    if (FFilter) {
        FFilter->clear();
        if (FFilterTemplates) {
            const int index = FFilterTemplates->IndexOfTemplate(QString::number(FocusedGroupID()));
            if (index >= 0)
                *FFilter = FFilterTemplates->Get(index)->Text();
        }
    }
    // A contact set in FSelectAfterRefresh wins over the caller's ids. With neither given,
    // FSelectIDs keeps what it held, and the former selection is looked for again.
    if (FSelectAfterRefresh != 0)
        FSelectIDs = QStringList{QString::number(FSelectAfterRefresh)};
    else if (!SelectIDs.isEmpty())
        FSelectIDs = SelectIDs.split(u',', Qt::SkipEmptyParts);
    if (FDB && FDB->Connected())
        ContactList().LoadIndex(FocusedGroup());
    // The offset is read before rows are replaced, and not from an empty list, whose zero would
    // overwrite the position that finishFill restores.
    if (ContactsModel->root()->childCount() > 0)
        ContactsListOffset = ContactsVT->verticalScrollBar()->value();
    renewQuickAdd();

    // The number marks this fill. The slices queued for it carry the number along, and runFill
    // drops a call whose number is no longer the current one.
    const quint64 generation = ++FFillGeneration;
    FFill = std::make_unique<TFill>(FillClock);
    FFill->ShowSelected = ShowSelected;
    startFill();
    runFill(generation);
}

// Prepares a pass from its beginning, both for a new fill and for one that starts over. It has to
// run before the scan, since it sets the source, the pass context and the count that runFill works
// with. Rows found by an abandoned pass are thrown away.
void TContactsForm::startFill()
{
    TFill &fill = *FFill;
    FReloadRequested = false;
    ++FFillPasses;
    fill.Rows.clear();
    // What changed in the database is read first: the groups tree, the collected addresses or the
    // group names the contacts show. The contacts themselves come with the background reload.
    if (FDB && FDB->Connected()) {
        // ContactsChanged takes the group change along with it. The flag stays set until a started
        // reload is no longer pending, so passes before that read the collected addresses again.
        if (ContactsChanged) {
            if (GroupsChanged)
                FillGroupsTree();
            FCollectedContacts->LoadAll();
            // A reload that ended without a result found nothing new (the window's own stores
            // come back that way): the change is in, and the next refresh reads nothing again.
            if (FContactsReloadStarted && !ViewLoadPending(&ContactList())) {
                ContactsChanged = false;
                FContactsReloadStarted = false;
            }
        } else if (GroupsChanged) {
            FillGroupsTree();
            // Group names are read for the contact list alone; when the collected addresses are
            // shown, the list does not draw on them.
            if (!ShowsCollectedAddresses())
                ContactList().LoadGroupNames();
        }
    }
    fill.Source = ShowsCollectedAddresses() ? FCollectedContacts.get() : &ContactList();
    fill.Pass = makePassContext(FocusedGroup(), AccountForNewItem(), FindCB->text());
    fill.Selected.clear();
    // Ids are compared as numbers, so "12, 15" gives 12 and 15 despite the space.
    if (fill.ShowSelected)
        for (const QString &id : FSelectIDs)
            fill.Selected.insert(id.trimmed().toLongLong());
    // The scan takes the count once. If contacts are added or removed between slices, the pass has
    // to start over through here, or its indexes would no longer fit the list.
    fill.Scan.Start(fill.Source->Count());
}

// Does one slice of the fill and queues itself again until the scan reports its end. A queued call
// whose fill has ended or been replaced returns without touching anything.
void TContactsForm::runFill(quint64 Generation)
{
    if (Generation != FFillGeneration || !FFill)
        return;
    TFill &fill = *FFill;
    // While a list is being stored the restart is put off by queueing the same call again, without
    // scanning, so no slice runs over lists that are about to be read anew.
    if (FReloadRequested && FStoringLists > 0) {
        // The pass starts over, reading the lists again, once the list being stored is written.
        QTimer::singleShot(0, this, [this, Generation] { runFill(Generation); });
        return;
    }
    if (FReloadRequested) {
        // A restart without ids of its own leaves the selection and ShowSelected of the first
        // request in force.
        if (!FPendingSelectIDs.isEmpty()) {
            FSelectIDs = FPendingSelectIDs.split(u',', Qt::SkipEmptyParts);
            fill.ShowSelected = FPendingShowSelected;
            FPendingSelectIDs.clear();
        }
        startFill();
    }
    // Run works through indexes until its slice is used up and returns true once the end is
    // reached. The rows gathered stay in the source's order here; sorting waits for publishRows.
    const bool done = fill.Scan.Run([&](int Index) {
        auto *contact = static_cast<TContact *>(fill.Source->Get(Index));
        const bool shown = passes(*fill.Pass, *contact, 0);
        if (shown || (fill.ShowSelected && fill.Selected.contains(contact->idItem())))
            fill.Rows.push_back(contact);
    });
    if (!done) {
        // What was found so far shows while the event loop runs; a newer refresh asked meanwhile
        // starts the pass over at the next slice.
        publishRows(fill.Rows, false);
        fill.Scan.NextSlice();
        QTimer::singleShot(0, this, [this, Generation] { runFill(Generation); });
        return;
    }
    // finishFill destroys the fill, so the reference held above must not be used after this call.
    finishFill();
}

// Sorts the contacts by the view and replaces the whole set of rows. Rows comes by value because
// the scan goes on adding to its own vector after an interim call, while the last call moves it
// in. With Final set, painting stays switched off on return and finishFill switches it on again.
void TContactsForm::publishRows(std::vector<TContact *> Rows, bool Final)
{
    std::vector<void *> order(Rows.begin(), Rows.end());
    try {
        FContactView->SortItems(order);
    } catch (const EConvertError &) {
        // A stored sort key that is no number: the list keeps the contacts' own order.
    }
    std::vector<std::unique_ptr<TContactRowItem>> rows;
    rows.reserve(order.size());
    ContactsVT->setUpdatesEnabled(false);
    ContactsModel->rebuildRows([&](TTreeNode &Root) {
        Root.children.clear();
        Root.children.reserve(order.size());
        for (void *item : order) {
            rows.push_back(std::make_unique<TContactRowItem>(static_cast<TContact *>(item)));
            auto node = std::make_unique<TTreeNode>();
            node->parent = &Root;
            // The node holds a plain pointer; the adapter is owned by the vector. Swapping the
            // vectors later moves the owning pointers and not the adapters, so these addresses
            // stay valid.
            node->item = rows.back().get();
            Root.children.push_back(std::move(node));
        }
    });
    // The old rows' adapters go only after their rows did.
    FContactRows.swap(rows);
    if (!Final)
        ContactsVT->setUpdatesEnabled(true);
}

// Ends the fill. The order matters: columns before rows, rows before selection, selection before
// scrolling, and the loading state off before the focus is announced.
void TContactsForm::finishFill()
{
    std::vector<TContact *> rows = std::move(FFill->Rows);
    // The columns come first because rebuilding them may load another view, and publishRows sorts
    // by that view. Stored widths are dropped, since they belong to the previous columns.
    if (FieldsChanged) {
        rebuildListColumns();
        if (QStringList *widths = FContactView->PersistentWidths())
            widths->clear();
    }
    publishRows(std::move(rows), true);
    selectAfterFill();
    // The two-line list leaves FColumnFields empty and has no header to fit. A hidden list is
    // skipped as well.
    if (!FColumnFields.empty() && ContactsVT->isVisible()) {
        TViewHeaderLayout layout(*FContactView);
        FitHeaderColumns(ContactsVT->header(), &layout, ContactsVT->width(), nullptr);
        if (layout.PersistentWidths)
            FContactView->EnsurePersistentWidths() = *layout.PersistentWidths;
    }
    quickAddRefreshed();
    ContactsVT->setUpdatesEnabled(true);
    // A contact asked for through FSelectAfterRefresh is brought to the middle; otherwise the list
    // returns to the offset saved when the refresh began.
    if (FSelectAfterRefresh != 0 && ContactsVT->currentIndex().isValid())
        ContactsVT->scrollTo(ContactsVT->currentIndex(), QAbstractItemView::PositionAtCenter);
    else
        ContactsVT->verticalScrollBar()->setValue(ContactsListOffset);
    FSelectAfterRefresh = 0;
    FFill.reset();
    // contactsFocusChanged returns at once while Loading() is true, so this has to come before it.
    setLoading(false);
    UpdateStatusText();
    UpdateCustomizedPnl();
    // With the ids emptied, the current contact's id differs from them, and contactsFocusChanged
    // starts its timer even if the same contact is selected as before the refresh.
    FSelectIDs.clear();
    contactsFocusChanged();
    emit contactsRefreshed();
    if (FMergePending) {
        // A reload that came while the list was filled is taken in now.
        FMergePending = false;
        // Queued, so the data change is handled after this function and its callers have returned,
        // not in the middle of finishing.
        QMetaObject::invokeMethod(
            this, [this] { WMDataChanged(); }, Qt::QueuedConnection);
    }
}

// Tries the wanted ids, then the contact the view remembers, then the top of the list. If the
// first row is no contact, the second one is taken. An empty list ends with no current row.
void TContactsForm::selectAfterFill()
{
    SelectNodesByIDs(ContactsVT, FSelectIDs);
    if (ContactsVT->currentIndex().isValid())
        return;
    TTreeNode *node = FindNodeByID(ContactsVT, FContactView->SelectedID());
    TTreeNode *root = ContactsModel->root();
    if (!node && root->childCount() > 0) {
        node = root->child(0);
        if (node->kind != rkItem && root->childCount() > 1)
            node = root->child(1);
    }
    if (node)
        ContactsVT->selectionModel()->setCurrentIndex(
            ContactsModel->indexOf(node), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Loads the view of the focused group and sets the columns, captions, widths, order and sort mark
// from it. Column numbers follow the view's field order; the visible order is applied to the
// header alone, so ColumnField stays right after columns are moved.
void TContactsForm::rebuildListColumns()
{
    const TTreeNode *focused = GroupsModel->nodeOf(GroupsVT->currentIndex());
    const bool firstOrNone = !focused || focused == GroupsModel->root()->child(0);
    if (FDB && FDB->Connected())
        FContactView->Load(Contacts::ColumnsLayoutParent(FocusedGroupID(), firstOrNone));
    // Left empty for the two-line list. contactCell and finishFill tell the two layouts apart by
    // this.
    FColumnFields.clear();
    auto *header = ContactsVT->header();
    if (Contacts::SplitLayout(Settings::Contacts.VerticalSplit2, Settings::Contacts.ShowQFBar).TwoLineList) {
        // The two-line list: one cell per contact, no header, the whole row selected.
        ContactsModel->setColumnCount(1);
        ContactsModel->setHeaderTexts({});
        ContactsVT->setHeaderHidden(true);
        header->setStretchLastSection(true);
        UpdateSortCaption();
        FieldsChanged = false;
        return;
    }
    QStringList texts, hints;
    columnCaptions(texts, hints);
    FColumnCaptions = texts + hints;
    const TFieldList &fields = FContactView->Fields();
    for (int i = 0; i < fields.Count(); ++i)
        FColumnFields.push_back(fields.Get(i)->idField());
    ContactsModel->setColumnCount(int(FColumnFields.size()));
    ContactsModel->setHeaderTexts(texts);
    ContactsModel->setHeaderToolTips(hints);
    // Lightness runs from 0 to 255, so a list background in the darker half gets the pictures for
    // dark colours.
    const bool dark = palette().color(QPalette::Base).lightness() < 128;
    for (int i = 0; i < int(FColumnFields.size()); ++i) {
        const qint32 id = FColumnFields[size_t(i)];
        ContactsModel->setHeaderImage(
            i, id == ContactField::Access ? QVariant(QIcon(TableIconPixmap(TablePicture::picPrivate, dark)))
               : id == ContactField::Attachments
                   ? QVariant(QIcon(TableIconPixmap(TablePicture::picAttachment, dark)))
                   : QVariant());
    }
    ContactsVT->setHeaderHidden(false);
    header->setStretchLastSection(false);
    for (int i = 0; i < int(FColumnFields.size()); ++i) {
        const TField *field = fields.Get(i);
        ContactsVT->setColumnHidden(i, !field->Visible());
        // A field without a stored width leaves the column at the width it has.
        if (field->Width() > 0)
            ContactsVT->setColumnWidth(i, field->Width());
    }
    // The header's order is the view's.
    std::vector<std::pair<int, int>> order;
    // A field with a negative Index takes its own position. Indexes 2, -1 and 0 give the pairs
    // (2,0), (1,1) and (0,2), which sort so that columns 2, 1, 0 stand from left to right.
    for (int i = 0; i < int(FColumnFields.size()); ++i)
        order.emplace_back(fields.Get(i)->Index() < 0 ? i : fields.Get(i)->Index(), i);
    std::stable_sort(order.begin(), order.end());
    // Places are filled from the left. The current visual index is asked for again at each step,
    // because a move shifts the sections in between.
    for (int visual = 0; visual < int(order.size()); ++visual)
        header->moveSection(header->visualIndex(order[size_t(visual)].second), visual);
    // The sign of the first sort field holds the direction: -5 means field 5, descending. An empty
    // list or text that is no number gives 0, and then no sort mark is shown.
    const int primary = FContactView->SortFields().isEmpty() ? 0 : FContactView->SortFields().first().toInt();
    const int column = ColumnOfField(std::abs(primary));
    header->setSortIndicatorShown(primary != 0 && column >= 0);
    if (primary != 0 && column >= 0)
        header->setSortIndicator(column, primary < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    FieldsChanged = false;
}

// The two picture columns get an empty caption, yet their hint still names them, so the user can
// find out what the picture stands for.
void TContactsForm::columnCaptions(QStringList &Texts, QStringList &Hints) const
{
    const TFieldList &fields = FContactView->Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const qint32 id = fields.Get(i)->idField();
        const QString name = fields.Get(i)->Name();
        Texts << (id == ContactField::Access || id == ContactField::Attachments ? QString() : name.toUpper());
        Hints << LangText(lstTxtColumnHint).replace(QLatin1String("%s"), name);
    }
}

// Gives 0 for a column out of range, and so for the single column of the two-line list too.
qint32 TContactsForm::ColumnField(int Column) const
{
    return Column >= 0 && Column < int(FColumnFields.size()) ? FColumnFields[size_t(Column)] : 0;
}

// The reverse of ColumnField, with -1 for a field that is not among the columns. Hidden columns
// are found as well.
int TContactsForm::ColumnOfField(qint32 idField) const
{
    const auto it = std::find(FColumnFields.begin(), FColumnFields.end(), idField);
    return it == FColumnFields.end() ? -1 : int(it - FColumnFields.begin());
}

QString TContactsForm::contactRowText(TContact &Contact, qint32 Field) const
{
    switch (Field) {
    case ContactField::Access:
        return LangTextPart(lstTxtStatuses, int(Contact.Status()));
    // Notes can have several lines, but a cell has one: a CR LF pair becomes a space, so "a" and
    // "b" on two lines read "a b".
    case ContactNotesFieldID:
        return FContactView->GetFieldText(&Contact, Field, false)
            .replace(QLatin1String("\r\n"), QLatin1String(" "));
    default:
        return FContactView->GetFieldText(&Contact, Field, false);
    }
}

// Answers the tree for one cell and role. An invalid value means there is nothing to show, which
// is also the answer for nodes that are not contacts.
QVariant TContactsForm::contactCell(const TTreeNode &Node, int Column, int Role) const
{
    TContact *contact = RowContact(&Node);
    if (!contact || Node.kind != rkItem)
        return {};
    const qint32 field = ColumnField(Column);
    // The access and attachment columns show pictures: a private contact's, a contact's files.
    if (Role == Qt::DecorationRole && (field == ContactField::Access || field == ContactField::Attachments)) {
        const bool dark = ContactsVT->palette().color(QPalette::Base).lightness() < 128;
        if (field == ContactField::Access && contact->Status() == isPrivate)
            return TableIconPixmap(TablePicture::picPrivate, dark);
        if (field == ContactField::Attachments && !contact->AttachmentNames().isEmpty())
            return TableIconPixmap(TablePicture::picAttachment, dark);
        return {};
    }
    // The picture columns draw no text, but the accessible text role passes on to contactRowText,
    // so a screen reader still gets words for them.
    if (Role == Qt::DisplayRole && (field == ContactField::Access || field == ContactField::Attachments))
        return {};
    if (Role != Qt::DisplayRole && Role != Qt::AccessibleTextRole && Role != Qt::ToolTipRole)
        return {};
    if (FColumnFields.empty()) {
        // The two-line list: the name, then the first address the contact has.
        if (Role == Qt::ToolTipRole)
            return contact->FullText();
        const QString name = contact->Subject().trimmed();
        const QString mail = contact->FirstEMail();
        if (name.isEmpty())
            return mail;
        return mail.isEmpty() ? name : name + QStringLiteral("  ") + mail;
    }
    if (Role == Qt::ToolTipRole)
        return {};
    return contactRowText(*contact, field);
}

// Follows the model, so the order is the one on screen. While a fill is running, it returns the
// rows published so far.
std::vector<TContact *> TContactsForm::ShownContacts() const
{
    std::vector<TContact *> shown;
    for (int i = 0; i < ContactsModel->root()->childCount(); ++i) {
        const TTreeNode *node = ContactsModel->root()->child(i);
        if (node->kind == rkItem)
            if (TContact *contact = RowContact(node))
                shown.push_back(contact);
    }
    return shown;
}

// Gathers what the test of a contact needs, so a scan works it out once and not per contact. In
// points into the Members, Search and Filter of the same context; the context therefore stays in
// one place on the heap and must outlive its use. Without a group or a filter, the matching
// pointer is not set.
std::unique_ptr<TContactsForm::TPassContext>
TContactsForm::makePassContext(TContactGroup *Group, qint32 idAccount, const QString &SearchText)
{
    auto context = std::make_unique<TPassContext>();
    Contacts::TContactPassInput &in = context->In;
    in.HidePrivate = PrivateHiddenInModule[ContactsModule];
    in.Quick = Contacts::QuickFilters();
    if (Group) {
        context->Members = Contacts::GroupMemberSet(*Group);
        in.GroupMembers = &context->Members;
    }
    in.idAccount = idAccount;
    context->Search.emplace(SearchText);
    in.Search = &*context->Search;
    if (FFilter) {
        context->Filter.emplace(*FFilter);
        in.Filter = &*context->Filter;
    }
    context->SearchField = SearchedField(Settings::Contacts.FindField, menuFields(*FContactView));
    return context;
}

// The texts are handed over as functions, so they are fetched when the rules ask for them. A
// SearchField of 0 searches the contact's full text, another value the text of that field.
bool TContactsForm::passes(TPassContext &Context, TContact &Contact, qint32 ExcludedField)
{
    return Contacts::ContactPasses(
        Contact, Context.In, ExcludedField,
        [&]() -> const QString & {
            return FSearchTexts->UpperText(Contact, Context.SearchField, [&] {
                return Context.SearchField == 0
                           ? Contact.FullText()
                           : FContactView->GetFieldText(&Contact, Context.SearchField, false);
            });
        },
        [&](qint32 Field) { return GetContactFieldText(Contact, Field); });
}

// Tests a single contact outside a fill. It builds a whole context per call, which lives until the
// statement ends; for many contacts, share one context through passes instead.
bool TContactsForm::ContactPasses(TContact &Contact, TContactGroup *Group, qint32 idAccount,
                                  const QString &SearchText, qint32 ExcludedField)
{
    return passes(*makePassContext(Group, idAccount, SearchText), Contact, ExcludedField);
}

// Looks at the search text alone and leaves out the group, account and filters that passes also
// applies.
bool TContactsForm::MatchSearchText(TContact &Contact, const QString &SearchText)
{
    const qint32 field = SearchedField(Settings::Contacts.FindField, menuFields(*FContactView));
    const QString &text = FSearchTexts->UpperText(Contact, field, [&] {
        return field == 0 ? Contact.FullText() : FContactView->GetFieldText(&Contact, field, false);
    });
    const qrvl::TSearchQuery query(SearchText);
    // contains is case-sensitive and the text is in upper case, so the match depends on the query
    // giving its terms in upper case too.
    return query.Matches([&text](const QString &Term) { return text.contains(Term); });
}

// Runs the timer when the current contact differs from the remembered ids. With "12" remembered
// and contact 12 current nothing happens, so the card is not loaded twice. Without a current row
// the remembered ids are left alone.
void TContactsForm::contactsFocusChanged()
{
    if (FFillingGroups || Loading() || !isVisible())
        return;
    const TTreeNode *node = ContactsModel->nodeOf(ContactsVT->currentIndex());
    const QString id = QString::number(NodeItemID(ContactsVT, node));
    if (id != FSelectIDs.join(u',').trimmed()) {
        ShowContactTimer->start();
        if (node)
            FSelectIDs = QStringList{id};
    }
}

// Hands the present selection to the refresh, so the same contacts are selected again if they are
// still in the list.
void TContactsForm::findTextChanged()
{
    RefreshContacts(GetSelectionOrCurrent(false));
    GroupsVT->viewport()->update();
    if (ContactsVT->currentIndex().isValid())
        ContactsVT->scrollTo(ContactsVT->currentIndex());
}

// Loading() goes into the label too, so it can differ between a running fill and a finished count.
void TContactsForm::UpdateFindLabel()
{
    ShowFindLabel(*FindLbl, FindLabel(FindCB->text(), Loading(), ContactCount()));
    if (ContactsServices().ModuleToolbarChanged)
        ContactsServices().ModuleToolbarChanged();
}

void TContactsForm::UpdateStatusText()
{
    UpdateFindLabel();
    // Blanks alone do not count as a search, so an empty group with only spaces in the box is not
    // marked as not found.
    MarkSearchNotFound(*FindCB, ContactCount() == 0 && !FindCB->text().trimmed().isEmpty());
    const int selected = int(ContactsVT->selectionModel()->selectedRows().size());
    FStatusText = ListStatusText(ContactCount(), selected, Settings::Statusbar.ItemsInViewShow,
                                 Settings::Statusbar.SelectedInViewShow);
    // The text is stored in any case, but a hidden form does not write to the status panel, which
    // another module may be using.
    if (isVisible() && ContactsServices().SetStatusPanelText)
        ContactsServices().SetStatusPanelText(contactsStatusItemsPanel, FStatusText);
}
