#include "modules/todos/todos_form.h"
#include "modules/todos/todos_form_lists_pane.h"

#include "modules/todos/kanban_frame.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/list_header.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_sources.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/tags.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_quick_filter.h"
#include "modules/todos/todos_services.h"
#include "ui/common/quick_filter_panel.h"
#include "ui/common/table_pictures.h"
#include "ui/common/view_header_layout.h"

#include <QAction>
#include <QBoxLayout>
#include <QCursor>
#include <QEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>

namespace {

// Also the index into PrivateHiddenInModule. With it the group below comes to (2 + 1) × 256 + 2 =
// 770.
const int toDosFilterModule = 2;
// The main window merges a module's menus by group: (module + 1) × 256 + the menu's position; the
// View menu is the third.
const int toDosViewMenuGroup = (toDosFilterModule + 1) * 256 + 2;
// Numbers for LangText, looked up again in filterLanguageChanged at each change of language.
const int textClose = 41;
const int textQuickFilterPanel = 2019;
const int textHideEmptyFilters = 856;
const int tagsTextMenu = 225;
const int tagsTextAdd = 46;
const int tagsTextEdit = 8606;
const int tagsTextRemoveAll = 8607;

} // namespace

void TToDosForm::setupFilter()
{
    FilterPan = new QWidget(ListsPan);
    FilterPan->setObjectName(QStringLiteral("FilterPan"));
    TQuickFilterPanel panel = MakeQuickFilterPanel(
        FilterPan, this, FilterHeadingKind,
        {QStringLiteral("FilterAllMI"), QStringLiteral("MenuItem12"), QStringLiteral("MenuItem13"),
         QStringLiteral("MenuItem14")},
        [this] {
            // The heading's real height is used once the tree has a heading; before the first fill
            // the font height plus 6 stands in, the same sum filterCellData gives as a row's size
            // hint.
            return FilterModel && FilterModel->root()->childCount() > 0
                       ? FilterVT->visualRect(FilterModel->indexOf(FilterModel->root()->child(0))).height()
                       : FilterPan->fontMetrics().height() + 6;
        });
    FilterVT = panel.Tree;
    FilterModel = panel.Model;
    FilterMoreBtn = panel.MoreBtn;
    FiltersPM = panel.Menu;
    // The model holds only a kind per row. Text, picture and count are asked for at painting time,
    // so a new language or count needs no change to the nodes.
    FilterModel->setCellData(
        [this](const TTreeNode &Node, int, int Role) { return filterCellData(Node, Role); });
    auto *listsLayout = qobject_cast<QBoxLayout *>(ListsPan->layout());
    // Position 0 puts the panel above everything the lists pane already holds.
    listsLayout->insertWidget(0, FilterPan);
    connect(FilterMoreBtn, &QToolButton::clicked, this, [this] { FilterMoreBtnClick(); });

    // Addresses of the named members, in the order of the kinds, so that one loop fills both these
    // and FilterKindEntries. A new kind needs its place in this array and in the two further down.
    QAction **entries[] = {&FilterAllMI, &MenuItem12, &MenuItem13, &MenuItem14};
    for (int kind = 0; kind < ToDos::QuickFilterKinds; ++kind) {
        QAction *entry = panel.KindEntries.at(kind);
        // The entry itself is passed on because FilterAllMIClick reads the kind from the entry's
        // data.
        connect(entry, &QAction::triggered, this, [this, entry] { FilterAllMIClick(entry); });
        *entries[kind] = entry;
        FilterKindEntries[kind] = entry;
    }
    FiltersAutoHideMI = panel.AutoHideEntry;
    connect(FiltersAutoHideMI, &QAction::triggered, this, [this] { FiltersAutoHideMIClick(); });
    SmartCloseMI = panel.CloseEntry;
    connect(SmartCloseMI, &QAction::triggered, this, [this] { FilterCloseBtnClick(); });
    connect(FiltersPM, &QMenu::aboutToShow, this, [this] { FiltersPMPopup(); });

    ViewToDosFilter = new QAction(this);
    ViewToDosFilter->setObjectName(QStringLiteral("ViewToDosFilter"));
    ViewToDosFilter->setCheckable(true);
    connect(ViewToDosFilter, &QAction::triggered, this, [this] { ViewToDosFilterExecute(); });
    const char *actionNames[] = {"FilterAll", "FilterImportant", "FilterFlagged", "FilterCompleted"};
    QAction **actions[] = {&FilterAll, &FilterImportant, &FilterFlagged, &FilterCompleted};
    for (int kind = 0; kind < ToDos::QuickFilterKinds; ++kind) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(actionNames[kind]));
        action->setCheckable(true);
        action->setData(kind);
        // The menu command takes the same way as a click on a panel row, so both leave the same
        // state behind.
        connect(action, &QAction::triggered, this, [this, kind] { ActivateQuickFilter(kind); });
        *actions[kind] = action;
        FilterKindActions[kind] = action;
    }

    // FFillingFilter is the flag that FilterBtnClick raises while it refills the tree, when a
    // change of the current row is not the user's choice.
    ConnectQuickFilterChoice(panel, FilterHeadingKind, FFillingFilter, this, [this] { FilterVTFocusChanged(); });
    // Needed beside the change of the current row: a click on the heading, or on the row that is
    // current already, brings no such change.
    connect(FilterVT, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &Index) { FilterVTClick(Index); });
    // The counts follow every rebuild of the tree, which also follows every merge of loaded to-dos.
    connect(this, &TToDosForm::treeRebuilt, this, [this] { FilterBtnClick(nullptr); });
    // The filter commands show only while the to-dos do.
    installEventFilter(new TEventFilterFunction(this, [this](QObject *Watched, QEvent *Event) {
        if (Watched == this && (Event->type() == QEvent::Show || Event->type() == QEvent::Hide))
            FilterAllUpdate();
        // The event is only watched here; false lets it go on to the form.
        return false;
    }));
    // Sets marks and visibility once by hand, without waiting for the first show event.
    FilterAllUpdate();
    setupTags();
    setupColumnFilter();
    fillViewMenu();
}

void TToDosForm::fillViewMenu()
{
    // The main window appends these to its View menu while the to-dos show: the leading
    // separator asks for the end of its own entries.
    if (!ToDosTBX)
        return;
    ToDoViewMI = ToDosTBX->addMenu(QString());
    ToDoViewMI->setObjectName(QStringLiteral("ToDoViewMI"));
    ToDoViewMI->menuAction()->setProperty("groupIndex", toDosViewMenuGroup);
    ToDoViewMI->addSeparator();
    ToDoViewMI->addAction(ViewToDosFilter);
    ToDoViewMI->addSeparator();
    for (QAction *action : FilterKindActions)
        ToDoViewMI->addAction(action);
    ToDoViewMI->addSeparator();
    ToDoViewMI->addAction(Filter);
    // Runs after the last entry is added, so that the separators carry the group number as well.
    for (QAction *action : ToDoViewMI->actions())
        action->setProperty("groupIndex", toDosViewMenuGroup);
    // The marks are brought up to date just before the menu opens, whatever changed the settings
    // since.
    connect(ToDoViewMI, &QMenu::aboutToShow, this, [this] {
        FilterAllUpdate();
        FilterUpdate();
    });
}

// setupTags creates its menu and entries with empty captions, so this has to run once after the
// setup as well as after each change of language.
void TToDosForm::filterLanguageChanged()
{
    const QString heading = ToDos::QuickFilterHeading();
    FilterVT->setAccessibleName(heading);
    FilterMoreBtn->setAccessibleName(heading);
    FilterMoreBtn->setToolTip(heading);
    for (int kind = 0; kind < ToDos::QuickFilterKinds; ++kind) {
        FilterKindEntries[kind]->setText(ToDos::QuickFilterCaption(kind));
        FilterKindActions[kind]->setText(ToDos::QuickFilterCaption(kind));
    }
    FiltersAutoHideMI->setText(LangText(textHideEmptyFilters));
    SmartCloseMI->setText(LangText(textClose));
    ViewToDosFilter->setText(LangText(textQuickFilterPanel));
    columnFilterLanguageChanged();
    TagsMI->setTitle(LangText(tagsTextMenu));
    TagsAddMI->setText(LangText(tagsTextAdd));
    TagsEditMI->setText(LangText(tagsTextEdit));
    TagsRemoveAllMI->setText(LangText(tagsTextRemoveAll));
    // The rows' texts come from filterCellData at painting time, so a repaint is enough and the
    // tree need not be refilled.
    FilterVT->viewport()->update();
}

QVariant TToDosForm::filterCellData(const TTreeNode &Node, int Role) const
{
    // The heading's kind is no filter kind, so it must be told apart before the kind is used as an
    // index into FFilterCounts or handed to the caption and picture lookups.
    const bool heading = Node.kind == FilterHeadingKind;
    switch (Role) {
    case Qt::DisplayRole:
        return heading ? ToDos::QuickFilterHeading() : ToDos::QuickFilterCaption(Node.kind);
    case Qt::DecorationRole:
        if (heading)
            return {};
        return TableIconPixmap(ToDos::QuickFilterImage(Node.kind), FilterVT->darkTheme());
    case Qt::SizeHintRole:
        // The width of -1 sets no wish for a width. The height must stay the same sum as rowHeight
        // in FilterBtnClick, or the fixed height of the tree would no longer fit its rows.
        return QSize(-1, FilterVT->fontMetrics().height() + 6);
    case Qt::UserRole:
        return int(Node.kind);
    // The count is kept in a role of its own beside the kind; the heading gives 0.
    case Qt::UserRole + 1:
        return heading ? 0 : FFilterCounts[Node.kind];
    default:
        return {};
    }
}

// With a sender the heading was clicked and the panel folds or unfolds first; with null the panel
// is only counted and filled again. Callers that just changed a setting must therefore pass null.
void TToDosForm::FilterBtnClick(QObject *Sender)
{
    if (Sender)
        Settings::ToDos.FilterExpanded = !Settings::ToDos.FilterExpanded;
    FilterPan->setVisible(Settings::ToDos.Filter);

    // The counts are worked out under the view's own restrictions: hidden completed to-dos, hidden
    // private ones and the categories shown.
    ToDos::TQuickFilterCountState state;
    state.HideCompleted = FView->HideCompleted();
    state.HidePrivate = PrivateHiddenInModule[toDosFilterModule];
    state.ShownCategories = FView->ShowCategories();
    std::vector<ToDos::TToDoShownFacts> loaded;
    TToDoList &toDos = ToDos();
    loaded.reserve(size_t(toDos.Count()));
    for (int i = 0; i < toDos.Count(); ++i)
        loaded.push_back(ToDos::ToDoShownFactsOf(*toDos.Get(i)));
    const ToDos::TQuickFilterCounts counts = ToDos::QuickFilterCounts(state, loaded);
    const std::vector<ToDos::TQuickFilterRow> rows =
        ToDos::QuickFilterRows(counts, Settings::ToDos.FiltersHidden, Settings::ToDos.FiltersAutoHide);

    // Clearing the model and setting the current row below would otherwise look like a choice by
    // the user and start ActivateQuickFilter in the middle of the fill.
    FFillingFilter = true;
    FilterModel->clear();
    // -1 stands for a kind without a row. The loop below overwrites it for the rows shown, so a
    // count of 0 still differs from a row that is left out.
    for (int kind = 0; kind < ToDos::QuickFilterKinds; ++kind)
        FFilterCounts[kind] = -1;
    TTreeNode *heading = FilterModel->addRow(FilterModel->root(), FilterHeadingKind);
    TTreeNode *active = nullptr;
    for (const ToDos::TQuickFilterRow &row : rows) {
        TTreeNode *node = FilterModel->addRow(heading, quint8(row.Kind));
        FFilterCounts[row.Kind] = row.Count;
        if (row.Kind == Settings::ToDos.FilterType)
            active = node;
    }
    // Done after the rows are added, when the heading has children to unfold.
    FilterVT->setExpanded(FilterModel->indexOf(heading), Settings::ToDos.FilterExpanded);
    QItemSelectionModel *selection = FilterVT->selectionModel();
    // In a folded panel the active row cannot be seen, so nothing is made current there. The same
    // goes for an active filter whose row is hidden.
    if (active && Settings::ToDos.FilterExpanded)
        selection->setCurrentIndex(FilterModel->indexOf(active), QItemSelectionModel::ClearAndSelect);
    else
        selection->clear();
    FFillingFilter = false;

    const int rowHeight = FilterVT->fontMetrics().height() + 6;
    // The tree is held at the height of its rows, so the panel takes no more room in the lists
    // pane than it needs, folded or not.
    FilterVT->setFixedHeight(
        ToDos::QuickFilterTreeHeight(rowHeight, int(rows.size()), Settings::ToDos.FilterExpanded));
    FilterAllUpdate();
}

int TToDosForm::QuickFilterRowCount(int Kind) const
{
    // A kind out of range gives -1, the same answer as a kind that has no row at present.
    return Kind >= 0 && Kind < ToDos::QuickFilterKinds ? FFilterCounts[Kind] : -1;
}

void TToDosForm::FilterVTClick(const QModelIndex &Index)
{
    const TTreeNode *node = FilterModel->nodeOf(Index);
    if (!node)
        return;
    if (node->kind == FilterHeadingKind) {
        // Any non-null sender means folding or unfolding; the tree is passed for that reason
        // alone.
        FilterBtnClick(FilterVT);
        return;
    }
    // A click on the focused row chooses it again when the lists pane took the choice meanwhile.
    if (node->kind != Settings::ToDos.FilterType) {
        // If the row was not current yet, this change already activates the filter through
        // FilterVTFocusChanged. If it was current, no signal comes, and the second test calls the
        // method directly. Either way the filter is activated once.
        FilterVT->selectionModel()->setCurrentIndex(Index, QItemSelectionModel::ClearAndSelect);
        if (node->kind != Settings::ToDos.FilterType)
            FilterVTFocusChanged();
    }
}

void TToDosForm::FilterVTFocusChanged()
{
    const TTreeNode *node = FilterModel->nodeOf(FilterVT->currentIndex());
    // The heading can become current by keyboard too, but it names no filter.
    if (!node || node->kind == FilterHeadingKind)
        return;
    ActivateQuickFilter(node->kind);
}

// The one place where a quick filter takes effect, for panel rows and menu commands alike. A kind
// out of range changes nothing.
void TToDosForm::ActivateQuickFilter(int Kind)
{
    if (Kind < 0 || Kind >= ToDos::QuickFilterKinds)
        return;
    NotesMemExit(this);
    // The widths and order of the columns belong to the tree, so they are kept only when the tree
    // and not the board is showing.
    if (!BoardShown()) {
        TViewHeaderLayout layout(*FView);
        SaveHeaderLayout(ToDosVT->header(), &layout);
    }
    // No list stays chosen: the filter takes the to-dos of every list.
    FUpdatingLists = true;
    // FUpdatingLists is up just around this call, to mark the clearing as the form's own and not a
    // choice in the lists pane.
    ListsVT->selectionModel()->clear();
    FUpdatingLists = false;
    // The remembered choice goes along with the visible one; otherwise the lists pane and its
    // stored state would disagree.
    FListsFill->Focused = -1;
    FListsFill->Selected.clear();
    FSelectedListIDs.clear();
    FSelectedAccountIDs.clear();
    // The view is stored only when its mode really changes, so choosing one filter after another
    // writes nothing here.
    if (FView->ViewMode() != ToDos::tvmAllLists) {
        FView->SetViewMode(ToDos::tvmAllLists);
        FView->Store();
    }
    Settings::ToDos.FilterType = Kind;
    FilterAllUpdate();
    // Starting a running timer begins its wait anew, so quick changes of the filter put the
    // loading off until the last one.
    ShowToDosTimer->start();
}

void TToDosForm::FilterMoreBtnClick()
{
    // The menu opens near the button's lower edge, raised by 12 scaled units: for a height of 30
    // and no scaling at y = 18.
    FiltersPM->popup(FilterMoreBtn->mapToGlobal(QPoint(0, FilterMoreBtn->height() - ScaleToDPI(12))));
}

void TToDosForm::FiltersPMPopup()
{
    // FiltersHidden has one bit per kind, set when the kind is hidden. With the value 5 (bits 0
    // and 2) kinds 0 and 2 are unchecked and kinds 1 and 3 checked.
    for (int kind = 0; kind < ToDos::QuickFilterKinds; ++kind)
        FilterKindEntries[kind]->setChecked((Settings::ToDos.FiltersHidden & (1 << kind)) == 0);
    FiltersAutoHideMI->setChecked(Settings::ToDos.FiltersAutoHide);
}

void TToDosForm::FilterAllMIClick(QAction *Entry)
{
    // The entry's own check mark is not read, though the click has flipped it; the settings
    // decide, and FiltersPMPopup sets the marks again at the next opening.
    const ToDos::TQuickFilterPanelState state = ToDos::ToggleQuickFilterHidden(
        {Settings::ToDos.Filter, Settings::ToDos.FiltersHidden}, Entry->data().toInt());
    Settings::ToDos.Filter = state.Filter;
    Settings::ToDos.FiltersHidden = state.Hidden;
    FilterBtnClick(nullptr);
}

void TToDosForm::FiltersAutoHideMIClick()
{
    Settings::ToDos.FiltersAutoHide = !Settings::ToDos.FiltersAutoHide;
    FilterBtnClick(nullptr);
}

void TToDosForm::FilterCloseBtnClick()
{
    // FilterType stays as it is: closing the panel does not lift the filter that is in force.
    Settings::ToDos.Filter = false;
    FilterPan->hide();
    FilterAllUpdate();
}

void TToDosForm::ViewToDosFilterExecute()
{
    // Panel and hidden kinds are worked out together and must be stored together, as the switch
    // may change both.
    const ToDos::TQuickFilterPanelState state =
        ToDos::SwitchQuickFilterPanel({Settings::ToDos.Filter, Settings::ToDos.FiltersHidden});
    Settings::ToDos.Filter = state.Filter;
    Settings::ToDos.FiltersHidden = state.Hidden;
    UpdateData();
}

void TToDosForm::FilterAllUpdate()
{
    for (int kind = 0; kind < ToDos::QuickFilterKinds; ++kind) {
        FilterKindActions[kind]->setVisible(isVisible());
        // setChecked does not emit triggered, so setting the marks cannot activate a filter again.
        FilterKindActions[kind]->setChecked(Settings::ToDos.FilterType == kind);
    }
    ViewToDosFilter->setChecked(Settings::ToDos.Filter);
}

// ---- tags

namespace {

// A to-do as the tags menu asks about it.
class TTagsMenuToDo : public TTaggedItem
{
public:
    explicit TTagsMenuToDo(const TToDo *ToDo) : m_toDo(ToDo) {}
    qint64 idItem() const override { return m_toDo->idItem(); }
    bool HasTag(const QString &Tag) const override { return m_toDo->HasTag(Tag); }

private:
    // Not owned. The wrapper is used only within one TagsMIPopup call and must not outlive the
    // loaded to-do.
    const TToDo *m_toDo;
};

// Splits at commas, trims and drops empty parts: "work, , home" gives "work" and "home".
QStringList tagNames(const QString &Tags)
{
    QStringList names;
    for (const QString &tag : Tags.split(u','))
        if (!tag.trimmed().isEmpty())
            names << tag.trimmed();
    return names;
}

// The tag dialogs: the window's own seam first (tests), else the program's.
const std::function<bool(QString &)> &newTagDialog(const TToDosForm &Form)
{
    // The result can be an empty function when neither dialog is set, so callers test it before
    // calling.
    return Form.TagsAddHook ? Form.TagsAddHook : ToDosServices().NewTag;
}

const std::function<bool(const QPoint &, QStringList &)> &chooseTagsDialog(const TToDosForm &Form)
{
    return Form.TagsChooseHook ? Form.TagsChooseHook : ToDosServices().ChooseTags;
}

} // namespace

// A row without a name in the table becomes a separator; the others are created, named, stored in
// their member and connected in one go.
void TToDosForm::setupTags()
{
    TagsMI = new QMenu(this);
    TagsMI->setObjectName(QStringLiteral("TagsMI"));
    const struct
    {
        const char *Name;
        QAction *TToDosForm::*Member;
        void (TToDosForm::*Click)();
    } fixed[] = {
        {"TagsAddMI", &TToDosForm::TagsAddMI, &TToDosForm::TagsAddMIClick},
        {"TagsEditMI", &TToDosForm::TagsEditMI, &TToDosForm::TagsEditMIClick},
        {nullptr, nullptr, nullptr},
        {"TagsRemoveAllMI", &TToDosForm::TagsRemoveAllMI, &TToDosForm::TagsRemoveAllMIClick},
        {nullptr, nullptr, nullptr},
    };
    for (const auto &entry : fixed) {
        if (!entry.Name) {
            TagsMI->addSeparator();
            continue;
        }
        QAction *action = TagsMI->addAction(QString());
        action->setObjectName(QString::fromLatin1(entry.Name));
        this->*entry.Member = action;
        connect(action, &QAction::triggered, this, entry.Click);
    }
    connect(TagsMI, &QMenu::aboutToShow, this, [this] { TagsMIPopup(); });
    // In the rows' menu after the value submenus.
    QAction *before = nullptr;
    // The submenu goes before the entry that follows StatusMI. If StatusMI is missing or stands
    // last, the position stays null and Qt appends the submenu at the end.
    const QList<QAction *> entries = ToDoPM->actions();
    for (int i = 0; i < entries.size(); ++i)
        if (StatusMI && entries[i] == StatusMI->menuAction() && i + 1 < entries.size())
            before = entries[i + 1];
    ToDoPM->insertMenu(before, TagsMI);
    connect(ToDoPM, &QMenu::aboutToShow, this, [this] {
        // Like the value submenus: for a selection of to-dos, not on a section row.
        TagsMI->menuAction()->setVisible(!FPopupNode && SomethingSelected());
    });
}

void TToDosForm::TagsMIPopup()
{
    const QString selection = GetSelection(false);
    std::vector<TTagsMenuToDo> toDos;
    // Ids that no longer lead to a loaded to-do are passed over, so the menu is built from what is
    // really there.
    for (const QString &id : selection.split(u',', Qt::SkipEmptyParts))
        if (auto *toDo = dynamic_cast<TToDo *>(ToDos().FindItem(id.toLongLong())))
            toDos.emplace_back(toDo);
    std::vector<const TTaggedItem *> items;
    for (const TTagsMenuToDo &toDo : toDos)
        items.push_back(&toDo);
    BuildTagsMenu(
        TagsMI, [this](QAction *Entry) { TagMenuItemClick(Entry); }, TagTables().KnownTags, items, selection);
    const bool any = !toDos.empty();
    // Adding and editing need a dialog as well as a to-do; removing needs only the to-do.
    TagsAddMI->setEnabled(any && bool(newTagDialog(*this)));
    TagsEditMI->setEnabled(any && bool(chooseTagsDialog(*this)));
    TagsRemoveAllMI->setEnabled(any);
}

void TToDosForm::TagMenuItemClick(QAction *Entry)
{
    const QString selection = GetSelection(true);
    // Never an empty selection: the list would take every writable to-do.
    if (selection.isEmpty())
        return;
    NotesMemExit(this);
    // The check has flipped already: an entry no longer checked was checked before.
    const QString tag = Entry->text();
    if (Entry->isChecked())
        ToDos().AddTag(tag, selection);
    else
        ToDos().RemoveTag(tag, selection);
    tagsStored();
}

void TToDosForm::TagsAddMIClick()
{
    const auto &newTag = newTagDialog(*this);
    if (!newTag)
        return;
    QString tag;
    // Giving up the dialog and entering nothing but blanks end alike, without a change.
    if (!newTag(tag) || tag.trimmed().isEmpty())
        return;
    // Read after the dialog has closed, so the tag goes to the to-dos selected at that moment.
    const QString selection = GetSelection(true);
    if (selection.isEmpty())
        return;
    NotesMemExit(this);
    ToDos().AddTag(tag.trimmed(), selection);
    tagsStored();
}

void TToDosForm::TagsEditMIClick()
{
    const auto &chooseTags = chooseTagsDialog(*this);
    if (!chooseTags)
        return;
    TToDo *focused = FocusedToDo();
    // The dialog starts with the tags of the focused to-do only, but its result replaces the tags
    // of the whole selection. If the focused one has "a" and another "b", choosing "a" and "c"
    // gives both "a, c".
    QStringList tags = focused ? tagNames(focused->Tags()) : QStringList();
    if (!chooseTags(QCursor::pos(), tags))
        return;
    const QString selection = GetSelection(true);
    if (selection.isEmpty())
        return;
    NotesMemExit(this);
    ToDos().SetTags(tags.join(QStringLiteral(", ")), selection);
    tagsStored();
}

void TToDosForm::TagsRemoveAllMIClick()
{
    const QString selection = GetSelection(true);
    if (selection.isEmpty())
        return;
    NotesMemExit(this);
    // An empty text as the new tags takes all of them away.
    ToDos().SetTags(QString(), selection);
    tagsStored();
}

// Stores the changed to-dos and repaints tree and board. The rows stay in place, without the
// rebuild that AddTag makes.
void TToDosForm::tagsStored()
{
    storeLoadedToDos();
    ToDosVT->viewport()->update();
    KanbanFrame1->update();
}

void TToDosForm::AddTag(const QString &TagName)
{
    // A focused to-do is the condition, yet the tag goes to the whole selection.
    if (!FocusedToDo() || TagName.trimmed().isEmpty())
        return;
    NotesMemExit(this);
    const QString selection = GetSelection(true);
    if (selection.isEmpty())
        return;
    ToDos().AddTag(TagName.trimmed(), selection);
    storeLoadedToDos();
    RebuildTree(false, QString());
}
