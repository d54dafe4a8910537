// The trash window's filling: reading the trash, the search, the sort, the sections and the rows,
// in steps queued on the event loop so that typing and clicks go on; and what the rows, the
// header, the find label and the status bar show.

#include "modules/crossviews/trash_form.h"

#include "modules/crossviews/core/trash_form_rules.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/utils/list_find_texts.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/trash.h"
#include "items/modules/item_texts.h"
#include "items/views/trash_views.h"
#include "ui/common/find_row.h"
#include "ui/common/main_window_services.h"
#include "ui/common/search_edit.h"
#include "ui/common/table_pictures.h"

#include <QAction>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Numbers of language texts. The column hint and the nothing-matches text contain a %s, which is
// replaced by the field name and by the query.
enum : int {
    tffTxtColumnHint = 2320,
    tffTxtNothingMatches = 8840,
    tffTxtFilter = 1924,
    tffTxtFilterOn = 1925,
};
constexpr int tffAttachmentPicture = 33;
constexpr int tffTypeHeaderPicture = 4;
constexpr int tffAttachmentsHeaderPicture = 0;

// Kept across refills and across a new window, so that the list scrolls where it was.
int g_trashScrollOffset = 0;

// The sort kind and the column id modulo 100 share these numbers, so a row's section and its date
// cell read the same date. Callers pass date kinds; anything but 2 and 3 gives the deletion date.
TDateTime tffSortDate(const TDeletedItem &Entry, int Kind)
{
    switch (Kind) {
    case 2:
        return Entry.Created();
    case 3:
        return Entry.LastChanged();
    default:
        return Entry.Deleted();
    }
}

} // namespace

// First part of a filling: it remembers selection and scroll position, empties the list and starts
// the read. The loading state set here lasts until finishFilling(), across all queued steps, and
// turns further calls into a restart mark.
void TTrashForm::ShowItems(bool KeepSelected, bool RebuildColumns)
{
    // Done before the loading check, so the filter button and the clear command follow a new
    // filter even when the call only marks a running filling.
    updateFilterIndicator();
    if (Loading()) {
        // The running filling starts over with the newest search and filters.
        FReloadAgain = true;
        // A wish to keep the selection is never lost by a later call: true followed by false stays
        // true. FTakenSelection is left alone, because the list is already empty and the selection
        // could not be read again.
        FKeepSelected = FKeepSelected || KeepSelected;
        return;
    }
    setLoading(true);
    FKeepSelected = KeepSelected;
    // Must run before the model is cleared, as the selection goes with the rows. The ids stay
    // decimal text and are compared with idItem() as such. SkipEmptyParts makes an empty selection
    // an empty list instead of a list with one empty string.
    FTakenSelection = GetSelection(false).split(u',', Qt::SkipEmptyParts);
    // A list without rows has no position worth keeping, so after a search without results the
    // offset of the last filled list still stands.
    if (ItemsModel->root()->childCount() > 0)
        g_trashScrollOffset = ItemsVT->verticalScrollBar()->value();
    // The rows point into the entry list the reload replaces.
    FEntryOfNode.clear();
    FShownEntries.clear();
    FSectionNodes.clear();
    // The node map is emptied first, so cellData() finds no entry for a row the view may still ask
    // about while the model clears.
    ItemsModel->clear();
    // An entry may read differently after the refill.
    FHintID = 0;
    FSectionCount = 0;
    if (RebuildColumns)
        updateColumns();
    startFilling();
}

// Entered from ShowItems() and again from either later step when a refill was asked meanwhile. The
// selection and scroll offset taken by ShowItems() stay valid for the restart.
void TTrashForm::startFilling()
{
    // Cleared before the read, so that a request arriving later sets it anew and the next step
    // sees it.
    FReloadAgain = false;
    FView->DeletedItems().LoadAll();
    // Queued, so waiting input is handled before the next step. With the form as context, Qt drops
    // the call if the form is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { fillStepSearchAndSort(); }, Qt::QueuedConnection);
}

// Second step: it puts the entries that pass the search into FShownEntries in sorted order. The
// kind and Modified filters are applied later, in fillStepRows().
void TTrashForm::fillStepSearchAndSort()
{
    if (FReloadAgain) {
        startFilling();
        return;
    }
    // Sorting comes before the search, so FShownEntries takes over the order and neither rows nor
    // sections are sorted again.
    FView->Sort();
    const QString query = FindCB->text();
    TDeletedItemList &entries = FView->DeletedItems();
    // After a restart this may still hold pointers to entries the reload has replaced, so it is
    // built from empty.
    FShownEntries.clear();
    for (int i = 0; i < entries.Count(); ++i) {
        TDeletedItem *entry = entries.Get(i);
        if (!query.isEmpty()) {
            // Being kept spares an entry the text match only; the type check below still drops it.
            const bool kept = FKeepSelected && FTakenSelection.contains(QString::number(entry->idItem()));
            if (!IsItemTypeEnabled(entry->ItemType()))
                continue;
            const auto text = [&](int Field) { return FView->GetFieldText(entry, Field, false); };
            if (!kept && !TrashRules::MatchesSearch(query, Settings::Trash.FindField, text))
                continue;
        }
        FShownEntries.push_back(entry);
    }
    QMetaObject::invokeMethod(
        this, [this] { fillStepRows(); }, Qt::QueuedConnection);
}

// Last step: it builds the sections and rows in one go, then restores expansion, selection and
// current row. Section slots must be prepared before the first call of sectionFor().
void TTrashForm::fillStepRows()
{
    // Tested before any row is made, so a restart has no rows to take back.
    if (FReloadAgain) {
        startFilling();
        return;
    }
    const int sortField = FView->SortField();
    const int sortKind = TrashRules::SortFieldKind(sortField);
    const bool grouped = TrashRules::IsGrouped(Settings::Trash.InGroups, sortField);
    FValueSections.clear();
    if (grouped && TrashRules::IsDateKind(sortKind)) {
        const TDateTime now = today();
        // The time of day is cut off, so the bounds count from midnight: 45000.75 becomes 45000.
        FSectionBounds = TrashRules::DateSectionBounds(std::floor(now), WeekStartDate(now));
        // One slot for each possible date section, null until an entry falls into it, so empty
        // sections get no row.
        FSectionNodes.assign(TrashRules::DateSectionCount, nullptr);
    } else if (grouped) {
        // Collects the distinct captions before the kind and Modified filters run. A caption whose
        // entries are all filtered out keeps an unused slot and gets no row.
        for (TDeletedItem *entry : FShownEntries) {
            const QString caption = TrashRules::ValueSectionCaption(
                TrashRules::GroupValueText(sortKind, entry->ItemType(), entry->Path(),
                                           sortKind == 7 && !entry->AttachmentNames().isEmpty()));
            if (!FValueSections.contains(caption))
                FValueSections << caption;
        }
        // The sorted position is just the slot number, not the place on screen. If the entries run
        // "B", "A", the slots are A=0 and B=1, yet the row of B is made first and stands on top.
        FValueSections.sort();
        FSectionNodes.assign(size_t(FValueSections.size()), nullptr);
    }

    QList<TTreeNode *> select;
    TTreeNode *focus = nullptr;
    for (TDeletedItem *entry : FShownEntries) {
        if (!TrashRules::PassesKindFilter(FTypeFilter, entry->ItemType()))
            continue;
        if (!TrashRules::PassesModifiedFilter(FModifiedFrom, FModifiedTo, entry->LastChanged()))
            continue;
        // Without grouping there is no section, and the row goes directly under the root.
        TTreeNode *parent = grouped ? sectionFor(*entry, sortKind) : nullptr;
        TTreeNode *node = ItemsModel->addRow(parent ? parent : ItemsModel->root(), rkItem);
        FEntryOfNode[node] = entry;
        // Selected entries that are gone or filtered out simply do not come back. The first one
        // found in list order becomes the current row.
        if (FTakenSelection.contains(QString::number(entry->idItem()))) {
            select << node;
            if (!focus)
                focus = node;
        }
    }
    // Selection-change events stay away from the sections while the rows are set up.
    for (TTreeNode *section : SectionNodes()) {
        const QModelIndex index = ItemsModel->indexOf(section);
        // cellData() gives a section its caption in column 0 alone, so that column spans the whole
        // row. Sections are top-level rows, hence the empty parent index.
        ItemsVT->setFirstColumnSpanned(index.row(), QModelIndex(), true);
        ItemsVT->setExpanded(index, !sectionCollapsed(section));
    }
    for (TTreeNode *node : select)
        ItemsVT->selectionModel()->select(ItemsModel->indexOf(node),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection just restored, which may hold
    // several rows.
    if (focus)
        ItemsVT->selectionModel()->setCurrentIndex(ItemsModel->indexOf(focus), QItemSelectionModel::NoUpdate);
    finishFilling();
}

// Ends the loading state before itemsShown() is emitted, so a receiver may call ShowItems() at
// once and start a new filling.
void TTrashForm::finishFilling()
{
    updateSortIndicator();
    // Needs the rows in place. The scroll bar limits the value to its range, so a shorter list
    // ends up at its bottom.
    ItemsVT->verticalScrollBar()->setValue(g_trashScrollOffset);
    FTakenSelection.clear();
    FKeepSelected = false;
    setLoading(false);
    updateStatusBar();
    emit itemsShown();
}

// Returns the section row for an entry and makes it on first use. A date section carries its slot
// in the row kind: slot 3 gives DateSectionKind + 3, from which the caption and the collapsed
// state are read back. Value sections share one kind and are told apart by their place in
// FSectionNodes.
TTreeNode *TTrashForm::sectionFor(TDeletedItem &Entry, int SortKind)
{
    int slot = 0;
    quint8 kind = TrashRules::ValueSectionKind;
    if (TrashRules::IsDateKind(SortKind)) {
        slot = TrashRules::DateSectionOf(FSectionBounds, tffSortDate(Entry, SortKind));
        kind = quint8(TrashRules::DateSectionKind + slot);
    } else {
        // The caption must be built exactly as in fillStepRows(); a differing one would not be
        // found, and the slot -1 would index outside FSectionNodes.
        const QString caption = TrashRules::ValueSectionCaption(TrashRules::GroupValueText(
            SortKind, Entry.ItemType(), Entry.Path(), SortKind == 7 && !Entry.AttachmentNames().isEmpty()));
        slot = int(FValueSections.indexOf(caption));
    }
    // A reference into the slot list, so assigning the new row below also stores it for the
    // section's next entries.
    TTreeNode *&node = FSectionNodes[size_t(slot)];
    if (!node) {
        // Sections stand in the order of their first entries in the sorted list.
        node = ItemsModel->addRow(ItemsModel->root(), kind);
        ++FSectionCount;
    }
    return node;
}

// Reads the model instead of FSectionNodes, which is ordered by slot and has null entries for
// sections without rows. The result is in display order, and empty when the list is not grouped.
QList<TTreeNode *> TTrashForm::SectionNodes() const
{
    QList<TTreeNode *> sections;
    const TTreeNode *root = ItemsModel->root();
    for (int i = 0; i < root->childCount(); ++i)
        if (TrashRules::IsSectionKind(root->child(i)->kind))
            sections << root->child(i);
    return sections;
}

QString TTrashForm::SectionCaption(const TTreeNode *Node, bool WithoutCount) const
{
    if (!Node || !TrashRules::IsSectionKind(Node->kind))
        return QString();
    QString caption;
    if (Node->kind == TrashRules::ValueSectionKind) {
        // FSectionNodes and FValueSections run in parallel. A node not found yields the index past
        // the end, for which value() returns an empty string.
        const auto slot = std::find(FSectionNodes.begin(), FSectionNodes.end(), Node);
        caption = FValueSections.value(int(slot - FSectionNodes.begin()));
    } else {
        caption = TrashRules::DateSectionCaption(Node->kind - TrashRules::DateSectionKind, today());
    }
    // The bare caption serves as part of the settings key, which must not change with the number
    // of entries.
    if (WithoutCount)
        return caption;
    const bool collapsed = !ItemsVT->isExpanded(ItemsModel->indexOf(Node));
    return TrashRules::SectionCaptionWithCount(caption, collapsed, Node->childCount());
}

// Value sections are remembered by sort kind and caption, date sections by slot. A date section
// therefore keeps its state while the days it covers move on.
bool TTrashForm::sectionCollapsed(const TTreeNode *Node) const
{
    const int sortKind = TrashRules::SortFieldKind(FView->SortField());
    if (Node->kind == TrashRules::ValueSectionKind)
        return Settings::TrashCollapsedFieldSections.contains(
            TrashRules::ValueSectionKey(sortKind, SectionCaption(Node, true)));
    return TrashRules::DateSectionCollapsed(Settings::Trash.CollapsedSections,
                                            Node->kind - TrashRules::DateSectionKind);
}

void TTrashForm::rememberSection(const TTreeNode *Node, bool Collapsed)
{
    if (!Node || !TrashRules::IsSectionKind(Node->kind))
        return;
    if (Node->kind == TrashRules::ValueSectionKind) {
        const QString key = TrashRules::ValueSectionKey(TrashRules::SortFieldKind(FView->SortField()),
                                                        SectionCaption(Node, true));
        // Removing first keeps the key from being listed twice when a section is collapsed again.
        Settings::TrashCollapsedFieldSections.removeAll(key);
        if (Collapsed)
            Settings::TrashCollapsedFieldSections << key;
    } else {
        Settings::Trash.CollapsedSections = TrashRules::WithDateSectionCollapsed(
            Settings::Trash.CollapsedSections, Node->kind - TrashRules::DateSectionKind, Collapsed);
    }
    // The caption shows the count only while collapsed.
    const QModelIndex index = ItemsModel->indexOf(Node);
    emit ItemsModel->dataChanged(index, index);
}

// Gives nullptr for a section row, a null node or a row of an earlier filling, so callers can pass
// the node of whatever index is current.
TDeletedItem *TTrashForm::EntryOfNode(const TTreeNode *Node) const
{
    const auto it = FEntryOfNode.find(Node);
    return it == FEntryOfNode.end() ? nullptr : it->second;
}

// Counts entry rows after all filters, without sections. If the search leaves 6 entries and the
// kind filter 4 of them, FShownEntries holds 6 and this returns 4.
int TTrashForm::ShownCount() const
{
    return int(FEntryOfNode.size());
}

// Selected section rows are left out, so each node returned has an entry; the restore and delete
// commands dereference it without a check.
QList<TTreeNode *> TTrashForm::selectedEntryNodes() const
{
    QList<TTreeNode *> nodes;
    for (const QModelIndex &index : ItemsVT->selectionModel()->selectedRows())
        if (TTreeNode *node = ItemsModel->nodeOf(index); EntryOfNode(node))
            nodes << node;
    return nodes;
}

QVariant TTrashForm::cellData(const TTreeNode &Node, int Column, int Role) const
{
    if (TrashRules::IsSectionKind(Node.kind)) {
        if (Column != 0)
            return QVariant();
        if (Role == Qt::DisplayRole)
            return SectionCaption(&Node, false);
        if (Role == Qt::DecorationRole)
            return SectionGlyphPixmap(ItemsVT->isExpanded(ItemsModel->indexOf(&Node)) ? 2 : 0,
                                      ItemsVT->darkTheme());
        if (Role == Qt::FontRole) {
            QFont font = ItemsVT->font();
            font.setWeight(QFont::DemiBold);
            return font;
        }
        return QVariant();
    }
    TDeletedItem *entry = EntryOfNode(&Node);
    // The model keeps one column even when no field is visible, so column 0 can be asked for
    // without a field behind it.
    if (!entry || Column < 0 || Column >= int(FColumnFields.size()))
        return QVariant();
    const qint32 field = FColumnFields[size_t(Column)];
    const bool dark = ItemsVT->darkTheme();
    // The last two digits of a column id tell its kind: 105 would be handled as 5. The full id is
    // what GetFieldText() receives.
    switch (field % 100) {
    case 1:
        if (Role == Qt::DecorationRole)
            return TableIconPixmap(ItemTypeIcons[entry->ItemType()], dark);
        // The cell shows just a picture, so the kind's name is given as text for screen readers.
        if (Role == Qt::AccessibleTextRole)
            return LangTextPart(2409, TrashRules::KindNamePart(entry->ItemType()));
        return QVariant();
    case 7:
        if (Role == Qt::DecorationRole && !entry->AttachmentNames().isEmpty())
            return TableIconPixmap(tffAttachmentPicture, dark);
        if (Role == Qt::ToolTipRole)
            return entry->AttachmentNames();
        return QVariant();
    case 2:
    case 3:
    case 4:
        if (Role == Qt::DisplayRole) {
            const TDateTime value = tffSortDate(*entry, field % 100);
            // Zero means no date and leaves the cell empty.
            if (value == 0)
                return QString();
            // Today's entries show their time, older ones their day.
            const bool isToday = std::floor(value) == std::floor(today());
            // With today at 45000.9, a value of 45000.3 shows as a time and 44999.99 as a day: the
            // calendar day counts, not the hours between.
            return FormatDateTimePicture(isToday ? ProgramShortTimeFormat() : ProgramShortDateFormat(),
                                         value);
        }
        return QVariant();
    default:
        if (Role == Qt::DisplayRole)
            return FView->GetFieldText(entry, field, false);
        return QVariant();
    }
}

// Rebuilds the header from the visible fields. FColumnFields is what cellData() and the sort arrow
// use to match columns to fields, so it has to change together with the model's columns.
void TTrashForm::updateColumns()
{
    TFieldList &fields = FView->Fields();
    std::vector<TField *> shown;
    for (int i = 0; i < fields.Count(); ++i)
        if (fields.Get(i)->Visible())
            shown.push_back(fields.Get(i));
    // Fields with the same index keep their order in the field list.
    std::stable_sort(shown.begin(), shown.end(),
                     [](TField *A, TField *B) { return A->Index() < B->Index(); });
    FColumnFields.clear();
    QStringList texts;
    QStringList hints;
    for (TField *field : shown) {
        FColumnFields.push_back(field->idField());
        const qint32 kind = field->idField() % 100;
        // The two picture columns get an image instead of a text; their names remain in the
        // tooltips.
        texts << (kind == 1 || kind == 7 ? QString() : field->Name().toUpper());
        hints << LangText(tffTxtColumnHint).replace(QLatin1String("%s"), field->Name());
    }
    ItemsModel->setColumnCount(std::max(1, int(FColumnFields.size())));
    ItemsModel->setHeaderTexts(texts);
    ItemsModel->setHeaderToolTips(hints);
    for (int column = 0; column < int(FColumnFields.size()); ++column) {
        const qint32 kind = FColumnFields[size_t(column)] % 100;
        if (kind == 1)
            ItemsModel->setHeaderImage(column, TableIconPixmap(tffTypeHeaderPicture, ItemsVT->darkTheme()));
        else if (kind == 7)
            ItemsModel->setHeaderImage(column,
                                       TableIconPixmap(tffAttachmentsHeaderPicture, ItemsVT->darkTheme()));
        // shown still runs parallel to FColumnFields here. The minimum keeps a column wide enough
        // to grab: a stored width of 0 becomes 20.
        ItemsVT->header()->resizeSection(column, std::max(20, shown[size_t(column)]->Width()));
    }
    // The subject's column holds the tree: entries under a section are indented there, so the
    // narrow picture columns keep their room.
    const auto subject = std::find_if(FColumnFields.begin(), FColumnFields.end(),
                                      [](qint32 Field) { return Field % 100 == 5; });
    ItemsVT->setTreePosition(subject != FColumnFields.end() ? int(subject - FColumnFields.begin()) : 0);
    updateSortIndicator();
}

// The sign of the sort field is the direction: -3 looks for column id 3 and shows it descending.
// When the sorted field is not among the columns, the arrow is hidden.
void TTrashForm::updateSortIndicator()
{
    const int sortField = FView->SortField();
    const auto sorted = std::find(FColumnFields.begin(), FColumnFields.end(), std::abs(sortField));
    if (sorted != FColumnFields.end())
        ItemsVT->header()->setSortIndicator(int(sorted - FColumnFields.begin()),
                                            sortField < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    ItemsVT->header()->setSortIndicatorShown(sorted != FColumnFields.end());
}

// One set bound of the Modified range is enough to count as filtered. The search text does not
// count.
void TTrashForm::updateFilterIndicator()
{
    const bool filtered = !FTypeFilter.isEmpty() || FModifiedFrom != 0 || FModifiedTo != 0;
    FilterTBSMI->setText(LangText(filtered ? tffTxtFilterOn : tffTxtFilter));
    ClearFilterTBMI->setEnabled(filtered);
}

// Relies on the current selection and on FShownEntries, so it has to run again after either
// changes.
void TTrashForm::updateActions()
{
    const bool selected = !selectedEntryNodes().isEmpty();
    Delete->setEnabled(selected);
    Restore->setEnabled(selected);
    // The search removes entries from the loaded list; the kind and Modified filters do not.
    Empty->setEnabled(!FShownEntries.empty());
    InGroups->setChecked(Settings::Trash.InGroups);
}

void TTrashForm::updateStatusBar()
{
    const int shown = ShownCount();
    const QString query = FindCB->text().trimmed();
    ShowFindLabel(*FindLbl, FindLabel(query, false, shown));
    // An empty list counts as a failed search only when something was typed; an empty trash
    // without a query is not marked.
    MarkSearchNotFound(*FindCB, shown == 0 && !query.isEmpty());
    EmptyLbl->setVisible(shown == 0 && !query.isEmpty());
    EmptyLbl->setText(LangText(tffTxtNothingMatches).replace(QLatin1String("%s"), query));
    FStatusText = ListStatusText(shown, int(selectedEntryNodes().size()), Settings::Statusbar.ItemsInViewShow,
                                 Settings::Statusbar.SelectedInViewShow)
                      .trimmed();
    // The text stays in FStatusText even when no main window service takes it, so StatusText()
    // works either way.
    if (MainWindowServices().SetStatusText)
        MainWindowServices().SetStatusText(1, FStatusText);
    updateActions();
}
